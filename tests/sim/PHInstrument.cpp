#include "sim/PHInstrument.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kvsim {

namespace {

struct SettingRow {
    const char* code;
    int width;  // digits of the value field
    int scale;
    double minimum, maximum;
    long initial;  // wire units
};
// The instrument's own table of its settings (PH642 bounds; PH640 differs below).
const SettingRow Table[] = {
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

const SettingRow* Row(const std::string& code) {
    for (const auto& r : Table)
        if (code == r.code) return &r;
    return nullptr;
}

// Which settings each variant has.
std::string CodesOf(const std::string& type, const std::string& v) {
    const std::string all = "00 01 02 11 12 13 14 15 16 21 22 23 24 25 26 30 31 32 33 34 40 41 42 60 61 62 63";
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
    auto it = lists.find(v);
    return it == lists.end() ? "" : it->second;
}

bool IsPH640Variant(const std::string& v) { return v == "112" || v == "122" || v == "212" || v == "222"; }

std::string Field(long value, int width) {
    char b[32];
    std::snprintf(b, sizeof b, "%c%0*ld", value < 0 ? '-' : '+', width, std::labs(value));
    return std::string(b) + std::string(static_cast<size_t>(std::max(0, 5 - width)), ' ');
}

std::string Number(double v, int decimals) {
    char b[32];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

}  // namespace

PHInstrument::PHInstrument(int address, const std::string& type, const std::string& variant,
                           const std::string& firmware)
    : Instrument(address) {
    SetModel(type, variant);
    identification = type + variant + firmware;
}

void PHInstrument::SetModel(const std::string& type, const std::string& variant) {
    type_ = type;
    variant_ = variant;
    values.clear();
    const std::string codes = CodesOf(type, variant);
    for (size_t i = 0; i + 1 < codes.size(); i += 3) values[codes.substr(i, 2)] = Row(codes.substr(i, 2))->initial;
    const std::string firmware = identification.size() >= 10 ? identification.substr(8) : "21";
    identification = type + variant + firmware;
}

std::string PHInstrument::AnswerNative(const std::string& command) {
    const std::string mnemonic = command.substr(0, 3);
    const std::string rest = command.size() > 3 ? command.substr(3) : std::string();
    const std::string letter = type_ == "ZO642" ? status : std::string();
    if (mnemonic == "MDR") return identification;
    if (mnemonic == "PHR") return Number(pH, 2) + letter;
    if (mnemonic == "MVR") return Number(mV, 0) + letter;
    if (mnemonic == "TMR") return Number(temperature, 1) + letter;
    if (mnemonic == "CAR") return calibration;
    if (mnemonic == "PWD") {
        const std::string answer = Instrument::AnswerNative(command);
        unlocked_ = answer == std::string(1, '\x06');
        return answer;
    }
    // Each SET needs its own password; any other command locks again.
    const bool unlocked = unlocked_;
    unlocked_ = false;
    if (mnemonic[0] == 'K' && rest.empty()) {
        static const char* known[] = {"KUP", "KST", "KRG", "KDW", "KDS", "KCL", "KCF", "KCD", "K02", "K01", "K00"};
        for (const char* k : known)
            if (mnemonic == k) {
                keys.push_back(mnemonic);
                return std::string(1, '\x06');
            }
        return std::string(1, '\x15');
    }
    if (mnemonic == "GET" || mnemonic == "SET") {
        const std::string code = rest.substr(0, 2);
        auto it = values.find(code);
        const SettingRow* row = Row(code);
        if (it == values.end() || !row) return std::string(1, '\x15');
        int width = row->width;
        double lo = row->minimum, hi = row->maximum;
        if (IsPH640Variant(variant_) && (code == "01" || code == "33")) {
            width = 5;
            hi = 9999;
            if (code == "33") lo = 10;
        }
        if (mnemonic == "GET") return Field(it->second, width);
        const std::string field = rest.substr(2);
        char* end = nullptr;
        const long v = std::strtol(field.c_str(), &end, 10);
        const double shown = static_cast<double>(v) / row->scale;
        if (!unlocked || locked.count(code) || end == field.c_str() || shown < lo - 1e-9 || shown > hi + 1e-9) {
            ++refusedSets;
            return std::string(1, '\x15');
        }
        it->second = v;
        return std::string(1, '\x06');
    }
    return std::string(1, '\x15');
}

namespace {
FamilyRegistration ph("ph", [](int a) { return std::make_unique<PHInstrument>(a); });
}

}  // namespace kvsim
