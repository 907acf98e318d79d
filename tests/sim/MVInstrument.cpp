/*
 * Supplies the ORP-specific parts that the basic controller asks for through its virtual methods.
 * CodesOf says which settings a type and variant have, Setting gives the bounds of one setting,
 * and Reading formats the mV and temperature values. The bounds come from one shared table, and
 * Setting alters a copy of a row where a variant departs from it.
 */
#include "sim/MVInstrument.h"

#include <map>

namespace kvsim {

namespace {

// The instrument's own table of its settings, as most variants have them.
const SimSetting Table[] = {
    {"00", 5, 1, 0, 9999, 1234},      {"01", 3, 1, 0, 99, 7},         {"02", 2, 1, 0, 1, 1},
    {"11", 2, 1, 0, 4, 1},            {"12", 5, 1, -2000, 2000, 350}, {"13", 5, 1, 0, 4000, 10},
    {"14", 5, 1, 25, 4000, 100},      {"15", 5, 10, 0.1, 999.9, 100}, {"16", 5, 10, 0, 999.9, 0},
    {"30", 5, 1, -2000, 2000, 600},   {"31", 5, 1, -2000, 2000, 200}, {"32", 3, 1, 1, 30, 10},
    {"33", 5, 1, 10, 9999, 30},       {"34", 5, 1, 0, 3000, 130},     {"40", 2, 1, 0, 5, 1},
    {"41", 5, 1, -2000, 2000, 0},     {"42", 5, 1, -2000, 2000, 1000}, {"60", 3, 1, 1, 31, 14},
    {"61", 3, 1, 1, 12, 3},           {"62", 5, 1, 1997, 2099, 2026}, {"63", 5, 1, 0, 2359, 930},
};

const SimSetting* Row(const std::string& code) {
    for (const auto& r : Table)
        if (code == r.code) return &r;
    return nullptr;
}

bool Among(const std::string& v, std::initializer_list<const char*> list) {
    for (const char* x : list)
        if (v == x) return true;
    return false;
}

}  // namespace

// Start is called from this constructor's body because virtual calls reach this class's overrides
// from here on; during the base constructor they would not.
MVInstrument::MVInstrument(int address, const std::string& type, const std::string& variant,
                           const std::string& firmware)
    : BasicInstrument(address, "1 150626 0930 200 470 N") {
    Start(type, variant, firmware);
}

// An empty list means that the type does not have the variant: UKV52 knows just 122, and a type
// outside the three gets nothing.
std::string MVInstrument::CodesOf(const std::string& type, const std::string& v) const {
    const std::string s122 = "00 01 02 11 12 13 14 30 31 32 33 60 61 62 63";
    const std::string s123 = "00 01 02 11 12 13 14 15 16 30 31 32 33 34 40 41 42 60 61 62 63";
    if (type == "UKV52") return v == "122" ? s122 : "";
    if (type != "UM730" && type != "UM732") return "";
    static const std::map<std::string, std::string> lists = {
        {"112", "00 01 02 11 12 13 30 31 33 60 61 62 63"},
        {"122", s122},
        {"113", "00 01 02 11 12 13 30 31 33 34 40 41 42 60 61 62 63"},
        {"123", s123}, {"323", s123}, {"325", s123},
        {"322", "00 01 02 11 12 13 14 15 16 30 31 32 33 34 60 61 62 63"},
        {"324", "00 01 02 11 12 13 14 15 16 30 31 32 33 34 60 61 62 63"},
        {"523", "00 01 02 11 12 14 15 16 30 31 34 40 60 61 62 63"},
        {"525", "00 01 02 11 12 14 15 16 30 31 34 40 60 61 62 63"},
    };
    auto it = lists.find(v);
    return it == lists.end() ? "" : it->second;
}

// Gives null for a code outside the table, but does not check that the variant has the code;
// CodesOf tells that. An adjusted result points at the member adjusted_, so the next adjusted
// lookup overwrites it.
const SimSetting* MVInstrument::Setting(const std::string& code) const {
    const SimSetting* row = Row(code);
    if (!row) return row;
    const std::string& v = VariantCode();
    const bool mv730 = Type() != "UKV52" && Among(v, {"112", "122"});
    adjusted_ = *row;
    if (code == "01" && mv730) {
        adjusted_.width = 5;
        adjusted_.maximum = 9999;
    } else if (code == "11" && Among(v, {"112", "113", "523", "525"})) {
        // Setting 33 runs to 9999 in the table; here its width drops to 3 and its range to 1..60,
        // while 112, 122 and the UKV52 keep the table row.
        adjusted_.maximum = 2;
    } else if (code == "33" && Type() != "UKV52" && Among(v, {"113", "123", "322", "323", "324", "325"})) {
        adjusted_.width = 3;
        adjusted_.minimum = 1;
        adjusted_.maximum = 60;
    } else {
        return row;
    }
    return &adjusted_;
}

std::string MVInstrument::Reading(const std::string& mnemonic) const {
    if (mnemonic == "MVR") return Number(mV, 0);
    if (mnemonic == "TMR") return Number(temperature, 1);
    return "";
}

namespace {
// Only the address is passed, so the family starts as a UM732, variant 323, firmware 14.
FamilyRegistration orp("orp", [](int a) { return std::make_unique<MVInstrument>(a); });
}

}  // namespace kvsim
