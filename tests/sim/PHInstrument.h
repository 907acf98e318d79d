#pragma once
// A simulated basic pH controller (type codes "ZI640", "ZO642", "UKV51"): the
// basic controller with the family's settings and variants and its pH, mV and
// temperature readings (the ZO642 ends each with its status letter).
// Registered as family "ph".
#include <string>

#include "sim/BasicInstrument.h"

namespace kvsim {

class PHInstrument : public BasicInstrument {
public:
    PHInstrument(int address, const std::string& type = "ZO642", const std::string& variant = "223",
                 const std::string& firmware = "21");

    double pH = 7.0, mV = -12.0, temperature = 25.0;

protected:
    std::string CodesOf(const std::string& type, const std::string& variant) const override;
    const SimSetting* Setting(const std::string& code) const override;
    std::string Reading(const std::string& mnemonic) const override;
    bool SendsLetter() const override { return Type() == "ZO642"; }

private:
    mutable SimSetting adjusted_{};  // a PH640's wider setting
};

}  // namespace kvsim
