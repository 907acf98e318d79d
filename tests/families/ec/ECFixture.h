#pragma once
// The engine against the simulator on a pseudo-terminal, with a conductivity
// or TDS controller in the network and its window opened through the factory.
#include <string>

#include "SimWire.h"
#include "families/ec/DevEC.h"
#include "sim/ECInstrument.h"

namespace ECTest {

// A configured, enabled own-protocol conductivity device, stored in
// Network.mdb and known with its variant in ApplicationConfig.
void AddDevice(int device, int address, const std::string& type, const std::string& variant);

class Wire : public TestSupport::SimWire {
public:
    Wire();
    ~Wire() override;
    kvsim::ECInstrument& AddInstrument(int address, const std::string& type, const std::string& variant);
    // Connects the device and opens its window through the factory.
    DevEC* Open(int device);
};

}  // namespace ECTest
