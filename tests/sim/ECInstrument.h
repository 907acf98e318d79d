#pragma once
// A simulated conductivity or TDS controller (type codes "ZI810", "DA820",
// "VI815", "UE53_", "UE54_"): the basic controller with the range reading and
// the conductivity, TDS and temperature readings each ended by the status
// letter, the calibration record of nine values, and the settings of its
// variant, the ten range-dependent ones taking the scale and limits of the
// range setting ("03"). Registered as family "ec".
#include <string>

#include "sim/BasicInstrument.h"

namespace kvsim {

class ECInstrument : public BasicInstrument {
public:
    ECInstrument(int address, const std::string& type = "DA820", const std::string& variant = "223",
                 const std::string& firmware = "12");

    // The instrument's range, 1..4: the reading and the range setting.
    void SetRange(int r);

    int range = 2;  // the range reading (RNG); 0 answers a range the program does not know
    double conductivity = 1234, tds = 617, temperature = 25.0;

protected:
    std::string CodesOf(const std::string& type, const std::string& variant) const override;
    const SimSetting* Setting(const std::string& code) const override;
    std::string Reading(const std::string& mnemonic) const override;
    bool SendsLetter() const override { return true; }

private:
    mutable SimSetting adjusted_{};  // a range-dependent setting in the present range
};

}  // namespace kvsim
