/*
 * Gives the simulated conductivity and TDS controllers their settings, limits and readings on top
 * of BasicInstrument. CodesOf says which rows of the fixed table a type and variant have, Setting
 * returns one row with its scale and limits filled in, and Reading formats the measured values.
 * The range is kept twice: Reading takes its decimals from range, Setting takes its limits from
 * the value stored under "03", and SetRange writes both.
 */
#include "sim/ECInstrument.h"

#include <sstream>

namespace kvsim {

namespace {

// The settings as the instrument keeps them: code, width, scale, limits,
// default (wire units). A scale of 0 marks a setting of the range: its scale
// and limits come from the range setting.
const SimSetting Table[] = {
    {"00", 4, 1, 0, 9999, 1234}, {"01", 2, 1, 0, 99, 7},         {"02", 1, 1, 0, 1, 1},
    {"03", 1, 1, 1, 4, 2},       {"04", 2, 1, 20, 25, 25},       {"05", 4, 100, 0, 10, 200},
    {"06", 1, 1, 0, 1, 0},       {"07", 1, 1, 0, 1, 1},          {"08", 3, 100, 0, 1, 50},
    {"11", 1, 1, 0, 4, 1},       {"12", 4, 0, 0, 0, 1000},       {"13", 4, 0, 0, 0, 20},
    {"14", 4, 0, 0, 0, 50},      {"15", 4, 10, 0.1, 999.9, 100}, {"16", 4, 10, 0, 999.9, 0},
    {"21", 1, 1, 0, 4, 1},       {"22", 4, 0, 0, 0, 1500},       {"23", 4, 0, 0, 0, 20},
    {"24", 4, 0, 0, 0, 50},      {"25", 4, 10, 0.1, 999.9, 100}, {"26", 4, 10, 0, 999.9, 0},
    {"30", 4, 0, 0, 0, 1800},    {"31", 4, 0, 0, 0, 200},        {"32", 2, 1, 1, 30, 10},
    {"33", 2, 1, 1, 10, 5},      {"34", 4, 1, 0, 3000, 130},     {"40", 1, 1, 0, 5, 2},
    {"41", 4, 0, 0, 0, 0},       {"42", 4, 0, 0, 0, 1999},       {"60", 2, 1, 1, 31, 14},
    {"61", 2, 1, 1, 12, 3},      {"62", 4, 1, 1998, 9999, 2026}, {"63", 4, 1, 0, 2359, 930},
    {"72", 4, 1, 0, 9999, 24},   {"73", 2, 1, 1, 31, 1},         {"74", 2, 1, 1, 12, 1},
    {"75", 4, 1, 1998, 9999, 2026}, {"76", 4, 1, 0, 2359, 800},  {"77", 5, 1, 0, 19999, 60},
};

// Matches whole words only, so "22" is not found in "222 224".
bool Among(const std::string& v, const char* list) {
    std::istringstream in(list);
    std::string w;
    while (in >> w)
        if (w == v) return true;
    return false;
}

// Range 2 shows no decimals and range 3 two; every other number, 0 included, falls to one.
int DecimalsOfRange(int r) { return r == 2 ? 0 : r == 3 ? 2 : 1; }

}  // namespace

ECInstrument::ECInstrument(int address, const std::string& type, const std::string& variant,
                           const std::string& firmware)
    : BasicInstrument(address, "1 150626 0930 1000 0 0 0 0 0") {
    Start(type, variant, firmware);
}

void ECInstrument::SetRange(int r) {
    range = r;
    // Writes only where the model has the setting, since indexing the map would otherwise add "03"
    // to it.
    if (values.count("03")) values["03"] = r;
}

std::string ECInstrument::CodesOf(const std::string& type, const std::string& variant) const {
    if (!Among(type, "ZI810 DA820 VI815 UE53_ UE54_")) return "";
    // The settings a model lacks, as its documentation lists them.
    const bool tds = type == "VI815", single = Among(type, "ZI810 UE53_");
    std::string absent;
    // A ZI810 in variant 224 lacks 08, 40, 41 and 42, a DA820 only 40, 41 and 42. A variant
    // matched by no branch keeps the whole table, and so does a VI815 in 212.
    if (Among(variant, "222 224")) absent = tds || single ? "08 40 41 42" : "40 41 42";
    else if (Among(variant, "223 225")) absent = tds || single ? "08" : "";
    else if (variant == "212" && !tds) absent = std::string(single ? "08 " : "") + "14 15 16 24 25 26 32 40 41 42";
    std::string codes;
    for (const SimSetting& s : Table)
        if (!Among(s.code, absent.c_str())) codes += std::string(codes.empty() ? "" : " ") + s.code;
    return codes;
}

// For a setting of the range the result points into adjusted_, which the next such call
// overwrites, so copy it before asking for a second one. An unknown code gives null.
const SimSetting* ECInstrument::Setting(const std::string& code) const {
    const SimSetting* row = nullptr;
    for (const SimSetting& s : Table)
        if (code == s.code) row = &s;
    if (!row || row->scale != 0) return row;
    auto it = values.find("03");
    const long r = it == values.end() ? 4 : it->second;
    const bool tds = Type() == "VI815";
    // f is the full scale of the range, and the limits below are fractions of it: with "03" at 2
    // on a DA820 it is 1999, so code 13 runs from 0 to 99.95 and code 12 from 9.995 to 1989.005.
    const double f = r == 1 ? (tds ? 100 : 199.9) : r == 2 ? (tds ? 1000 : 1999) : r == 3 ? (tds ? 10 : 19.99)
                                                                                         : (tds ? 100 : 199.9);
    adjusted_ = *row;
    adjusted_.scale = r == 2 ? 1 : r == 3 ? 100 : 10;
    if (Among(code, "13 23")) {
        adjusted_.minimum = 0;
        adjusted_.maximum = 0.05 * f;
    } else if (Among(code, "14 24")) {
        adjusted_.minimum = 0.005 * f;
        adjusted_.maximum = 0.1 * f;
    } else if (Among(code, "41 42")) {
        adjusted_.minimum = 0;
        adjusted_.maximum = f;
    } else {
        adjusted_.minimum = 0.005 * f;
        adjusted_.maximum = 0.995 * f;
    }
    return &adjusted_;
}

std::string ECInstrument::Reading(const std::string& mnemonic) const {
    const int decimals = DecimalsOfRange(range);
    if (mnemonic == "RNG") return std::to_string(range);
    if (mnemonic == "CVR") return Number(conductivity, decimals);
    if (mnemonic == "TDR") return Number(tds, decimals);
    if (mnemonic == "TMR") return Number(temperature, 1);
    return "";
}

namespace {
FamilyRegistration ec("ec", [](int a) { return std::make_unique<ECInstrument>(a); });
}

}  // namespace kvsim
