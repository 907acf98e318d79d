#pragma once
// A simulated ORP controller (type codes "UM730", "UM732", "UKV52"): the basic
// controller with the family's eight variants, its mV and temperature readings
// (the UM732 ends each with its status letter, the others send none).
// Registered as family "orp".
#include <string>

#include "sim/BasicInstrument.h"

namespace kvsim {

class MVInstrument : public BasicInstrument {
public:
    MVInstrument(int address, const std::string& type = "UM732", const std::string& variant = "323",
                 const std::string& firmware = "14");

    double mV = 350, temperature = 25.0;

protected:
    std::string CodesOf(const std::string& type, const std::string& variant) const override;
    const SimSetting* Setting(const std::string& code) const override;
    std::string Reading(const std::string& mnemonic) const override;
    bool SendsLetter() const override { return Type() == "UM732"; }

private:
    mutable SimSetting adjusted_{};  // a variant's own width or range
};

}  // namespace kvsim
