#pragma once
// A simulated conductivity or TDS controller (type codes "ZI810", "DA820",
// "VI815", "UE53_", "UE54_"): its identification, the range reading and the
// conductivity, TDS and temperature readings each ended by the status letter,
// the calibration record of nine values, the 39 settings whose ten
// range-dependent ones take the scale and limits of the range setting, the
// password and the keypad keys. Registered as family "ec".
#include <string>

#include "sim/BasicInstrument.h"

namespace kvsim {

class ECInstrument : public BasicInstrument {
public:
    ECInstrument(int address, const std::string& type = "DA820", const std::string& variant = "223",
                 const std::string& firmware = "12");

    std::string AnswerNative(const std::string& command) override;

    // The instrument's range, 1..4: the reading and the range setting ("03").
    void SetRange(int r);

    int range = 2;  // the range reading (RNG)
    double conductivity = 1234, tds = 617, temperature = 25.0;
    std::string status = "C";
    std::string calibration = "1 150626 0930 1000 0 0 0 0 0";

protected:
    Setting Limits(const std::string& code, const Setting& s) const override;

private:
    std::string type_;
};

}  // namespace kvsim
