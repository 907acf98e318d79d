#include "sim/ECInstrument.h"

#include <cstdio>

namespace kvsim {

namespace {

// The settings: code, width, scale, limits, value (wire units); a scale of 0
// is the range's.
struct Row {
    const char* code;
    int width, scale;
    double minimum, maximum;
    long value;
};
const Row Rows[] = {
    {"00", 4, 1, 0, 9999, 1234}, {"01", 2, 1, 0, 99, 7},        {"02", 1, 1, 0, 1, 1},
    {"03", 1, 1, 1, 4, 2},       {"04", 2, 1, 20, 25, 25},      {"05", 4, 100, 0, 10, 200},
    {"06", 1, 1, 0, 1, 0},       {"07", 1, 1, 0, 1, 1},         {"08", 3, 100, 0, 1, 50},
    {"11", 1, 1, 0, 4, 1},       {"12", 4, 0, 0, 0, 1000},      {"13", 4, 0, 0, 0, 20},
    {"14", 4, 0, 0, 0, 50},      {"15", 4, 10, 0.1, 999.9, 100}, {"16", 4, 10, 0, 999.9, 0},
    {"21", 1, 1, 0, 4, 1},       {"22", 4, 0, 0, 0, 1500},      {"23", 4, 0, 0, 0, 20},
    {"24", 4, 0, 0, 0, 50},      {"25", 4, 10, 0.1, 999.9, 100}, {"26", 4, 10, 0, 999.9, 0},
    {"30", 4, 0, 0, 0, 1800},    {"31", 4, 0, 0, 0, 200},       {"32", 2, 1, 1, 30, 10},
    {"33", 2, 1, 1, 10, 5},      {"34", 4, 1, 0, 3000, 130},    {"40", 1, 1, 0, 5, 2},
    {"41", 4, 0, 0, 0, 0},       {"42", 4, 0, 0, 0, 1999},      {"60", 2, 1, 1, 31, 14},
    {"61", 2, 1, 1, 12, 3},      {"62", 4, 1, 1998, 9999, 2026}, {"63", 4, 1, 0, 2359, 930},
    {"72", 4, 1, 0, 9999, 24},   {"73", 2, 1, 1, 31, 1},        {"74", 2, 1, 1, 12, 1},
    {"75", 4, 1, 1998, 9999, 2026}, {"76", 4, 1, 0, 2359, 800}, {"77", 5, 1, 0, 19999, 60},
};

std::string Number(double v, int decimals) {
    char b[32];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

int DecimalsOfRange(int r) { return r == 2 ? 0 : r == 3 ? 2 : 1; }

}  // namespace

ECInstrument::ECInstrument(int address, const std::string& type, const std::string& variant,
                           const std::string& firmware)
    : BasicInstrument(address), type_(type) {
    identification = type + variant + firmware;
    for (const Row& r : Rows) table[r.code] = {r.width, r.scale, r.minimum, r.maximum, r.value};
}

void ECInstrument::SetRange(int r) {
    range = r;
    table["03"].value = r;
}

BasicInstrument::Setting ECInstrument::Limits(const std::string& code, const Setting& s) const {
    if (s.scale != 0) return s;
    const int r = static_cast<int>(table.at("03").value);
    const bool tds = type_ == "VI815";
    const double f = r == 2 ? (tds ? 1000 : 1999) : r == 3 ? (tds ? 10 : 19.99) : (tds ? 100 : 199.9);
    Setting out = s;
    out.scale = r == 2 ? 1 : r == 3 ? 100 : 10;
    if (code == "13" || code == "23") {
        out.minimum = 0;
        out.maximum = 0.05 * f;
    } else if (code == "14" || code == "24") {
        out.minimum = 0.005 * f;
        out.maximum = 0.1 * f;
    } else if (code == "41" || code == "42") {
        out.minimum = 0;
        out.maximum = f;
    } else {
        out.minimum = 0.005 * f;
        out.maximum = 0.995 * f;
    }
    return out;
}

std::string ECInstrument::AnswerNative(const std::string& command) {
    const std::string mnemonic = command.substr(0, 3);
    const int decimals = DecimalsOfRange(range);
    if (mnemonic == "MDR") return identification;
    if (mnemonic == "RNG") return std::to_string(range) + status;
    if (mnemonic == "CVR") return Number(conductivity, decimals) + status;
    if (mnemonic == "TDR") return Number(tds, decimals) + status;
    if (mnemonic == "TMR") return Number(temperature, 1) + status;
    if (mnemonic == "CAR") return calibration;
    const std::string answer = AnswerBasic(command);
    return answer.empty() ? std::string(1, '\x15') : answer;
}

namespace {
FamilyRegistration ec("ec", [](int a) { return std::make_unique<ECInstrument>(a); });
}

}  // namespace kvsim
