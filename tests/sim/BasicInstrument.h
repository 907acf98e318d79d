#pragma once
// What the simulated basic controllers (pH, ORP, conductivity) share: a
// settings table by two-digit code (wire width, scale, limits, value), the
// password that must come right before each SET, a SET taken only within the
// setting's limits, GET, and the eleven keypad keys. A family gives its
// table, its readings and, where they move, its limits.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sim/Instrument.h"

namespace kvsim {

class BasicInstrument : public Instrument {
public:
    struct Setting {
        int width;   // digits of the value field
        int scale;
        double minimum, maximum;
        long value;  // wire units (value times scale)
    };

    explicit BasicInstrument(int address) : Instrument(address) {}

    // Answers PWD, GET, SET and the keys; "" for any other command (the
    // family answers it).
    std::string AnswerBasic(const std::string& command);

    // The settings by code.
    std::map<std::string, Setting> table;
    // The keys received, as their mnemonics.
    std::vector<std::string> keys;
    // SET commands refused: without the password just before, out of range, or
    // of a setting locked at the instrument.
    int refusedSets = 0;
    std::set<std::string> locked;

protected:
    // The setting's limits and scale as the instrument checks them now.
    virtual Setting Limits(const std::string& /*code*/, const Setting& s) const { return s; }

private:
    bool unlocked_ = false;
};

// A GET answer's value field: sign, the digits, blanks up to five.
std::string SettingField(long value, int width);

}  // namespace kvsim
