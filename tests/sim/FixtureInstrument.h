#pragma once
// A simulated instrument of the fixture family (type codes "TF100", "TF200"):
// the generic instrument's protocol with the family's identification, its pH,
// mV and temperature readings each ended by a status letter, and its three
// settings. Registered as family "fixture".
#include <string>

#include "sim/Instrument.h"

namespace kvsim {

class FixtureInstrument : public Instrument {
public:
    explicit FixtureInstrument(int address, const std::string& type = "TF100", const std::string& variant = "123",
                               const std::string& firmware = "11");
};

}  // namespace kvsim
