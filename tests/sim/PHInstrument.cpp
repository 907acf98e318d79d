/*
 * Supplies the pH-specific parts that the basic controller asks for through its virtual methods:
 * the settings each type and variant has, their bounds and the three readings. The list of codes
 * and the bounds are kept apart, so a setting added for a variant needs its code in the list and a
 * row in the table. Setting hands out table rows directly, except for two settings that it adjusts
 * in a copy.
 */
#include "sim/PHInstrument.h"

#include <map>

namespace kvsim {

namespace {

// The instrument's own table of its settings (PH642 bounds; PH640 differs below).
const SimSetting Table[] = {
    {"00", 5, 1, 0, 9999, 1234}, {"01", 3, 1, 0, 99, 7},        {"02", 2, 1, 0, 1, 1},
    {"11", 2, 1, 0, 4, 1},       {"12", 5, 100, 0, 14, 700},    {"13", 5, 100, 0, 14, 10},
    {"14", 5, 100, 0.5, 14, 100}, {"15", 5, 10, 0.1, 999.9, 100}, {"16", 5, 10, 0, 999.9, 0},
    {"21", 2, 1, 0, 4, 1},       {"22", 5, 100, 0, 14, 800},    {"23", 5, 100, 0, 14, 10},
    {"24", 5, 100, 0.5, 14, 100}, {"25", 5, 10, 0.1, 999.9, 100}, {"26", 5, 10, 0, 999.9, 0},
    {"30", 5, 100, 0, 14, 850},  {"31", 5, 100, 0, 14, 600},    {"32", 3, 1, 1, 30, 10},
    {"33", 3, 1, 1, 60, 30},     {"34", 5, 1, 0, 3000, 130},    {"40", 2, 1, 0, 5, 1},
    {"41", 5, 100, 0, 13, 400},  {"42", 5, 100, 1, 14, 1000},   {"60", 3, 1, 1, 31, 14},
    {"61", 3, 1, 1, 12, 3},      {"62", 5, 1, 1997, 2099, 2026}, {"63", 5, 1, 0, 2359, 930},
};

// A linear search by exact two-digit text; an unknown code gives null, which Setting passes on.
const SimSetting* Row(const std::string& code) {
    for (const auto& r : Table)
        if (code == r.code) return &r;
    return nullptr;
}

// Which settings each variant has.
std::string Codes(const std::string& type, const std::string& v) {
    const std::string all = "00 01 02 11 12 13 14 15 16 21 22 23 24 25 26 30 31 32 33 34 40 41 42 60 61 62 63";
    // UKV51 is settled before the general lists, so a variant such as 223, which they contain,
    // still gives an empty string for it. Other type codes are not checked and go by variant
    // alone.
    if (type == "UKV51") {
        if (v == "222") return "00 01 02 11 12 13 14 21 22 23 24 30 31 32 33 60 61 62 63";
        if (v == "523") return "00 01 02 11 12 14 15 16 30 31 34 40 60 61 62 63";
        return "";
    }
    static const std::map<std::string, std::string> lists = {
        {"112", "00 01 02 11 12 13 30 31 33 60 61 62 63"},
        {"122", "00 01 02 11 12 13 14 30 31 32 33 60 61 62 63"},
        {"212", "00 01 02 11 12 13 21 22 23 30 31 33 60 61 62 63"},
        {"222", "00 01 02 11 12 13 14 21 22 23 24 30 31 32 33 60 61 62 63"},
        {"113", "00 01 02 11 12 13 30 31 33 34 40 41 42 60 61 62 63"},
        {"115", "00 01 02 11 12 13 30 31 33 34 40 41 42 60 61 62 63"},
        {"123", "00 01 02 11 12 13 14 15 16 30 31 32 33 34 40 41 42 60 61 62 63"},
        {"213", "00 01 02 11 12 13 21 22 23 30 31 33 34 40 41 42 60 61 62 63"},
        {"223", all}, {"225", all}, {"423", all},
        {"322", "00 01 02 11 12 13 14 15 16 30 31 32 33 34 60 61 62 63"},
        {"323", "00 01 02 11 12 13 14 15 16 30 31 32 33 34 40 41 42 60 61 62 63"},
        {"422", "00 01 02 11 12 13 14 15 16 21 22 23 24 25 26 30 31 32 33 34 60 61 62 63"},
        {"523", "00 01 02 11 12 14 15 16 30 31 34 40 60 61 62 63"},
        {"525", "00 01 02 11 12 14 15 16 30 31 34 40 60 61 62 63"},
    };
    // Using find keeps an unknown variant from being added to the lists, and the empty string
    // reports that it has no settings.
    auto it = lists.find(v);
    return it == lists.end() ? "" : it->second;
}

bool IsPH640Variant(const std::string& v) { return v == "112" || v == "122" || v == "212" || v == "222"; }

}  // namespace

// Start has to wait for this body: by then virtual calls resolve to the overrides below, which
// they would not do inside the base constructor.
PHInstrument::PHInstrument(int address, const std::string& type, const std::string& variant,
                           const std::string& firmware)
    : BasicInstrument(address, "1 150626 0930 -3 58.5 59.0 4.01 7.00 N") {
    Start(type, variant, firmware);
}

std::string PHInstrument::CodesOf(const std::string& type, const std::string& variant) const {
    return Codes(type, variant);
}

const SimSetting* PHInstrument::Setting(const std::string& code) const {
    const SimSetting* row = Row(code);
    // The null test comes first because the copy below dereferences the row. Everything but
    // settings 01 and 33 keeps its table row in these variants too.
    if (!row || !IsPH640Variant(VariantCode()) || (code != "01" && code != "33")) return row;
    // Copying the whole row first keeps the fields not changed here. Setting 01 goes from 0..99 to
    // 0..9999 and setting 33 from 1..60 to 10..9999. The copy is shared by all calls on this
    // object, so a returned pointer shows the latest adjusted setting.
    adjusted_ = *row;
    adjusted_.width = 5;
    adjusted_.maximum = 9999;
    if (code == "33") adjusted_.minimum = 10;
    return &adjusted_;
}

std::string PHInstrument::Reading(const std::string& mnemonic) const {
    if (mnemonic == "PHR") return Number(pH, 2);
    if (mnemonic == "MVR") return Number(mV, 0);
    if (mnemonic == "TMR") return Number(temperature, 1);
    return "";
}

namespace {
FamilyRegistration ph("ph", [](int a) { return std::make_unique<PHInstrument>(a); });
}

}  // namespace kvsim
