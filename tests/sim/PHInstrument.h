#pragma once
// A simulated basic pH controller (type codes "ZI640", "ZO642", "UKV51"): its
// identification, readings (the ZO642 ends each with its status letter), the
// calibration record, the settings of its variant with their widths and ranges,
// the password and the keypad keys. A SET is taken only right after the right
// password (PWD) and only within the setting's range. Registered as family "ph".
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sim/Instrument.h"

namespace kvsim {

class PHInstrument : public Instrument {
public:
    PHInstrument(int address, const std::string& type = "ZO642", const std::string& variant = "223",
                 const std::string& firmware = "21");

    std::string AnswerNative(const std::string& command) override;

    // Sets the model and variant; the settings table becomes that variant's,
    // with every value at its default.
    void SetModel(const std::string& type, const std::string& variant);

    double pH = 7.0, mV = -12.0, temperature = 25.0;
    std::string status = "C";  // sent by a ZO642 after each reading
    std::string calibration = "1 150626 0930 -3 58.5 59.0 4.01 7.00 N";
    // Setting values in wire units (value times scale), by two-digit code.
    std::map<std::string, long> values;
    // The keys received, as their mnemonics.
    std::vector<std::string> keys;
    // SET commands refused: without the password just before, out of range, or
    // of a setting locked at the instrument.
    int refusedSets = 0;
    // Two-digit codes of settings locked at the instrument: their SET is refused.
    std::set<std::string> locked;

private:
    std::string type_, variant_;
    bool unlocked_ = false;  // a right password came; the next SET may change a setting
};

}  // namespace kvsim
