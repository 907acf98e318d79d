/*
 * Simulates an instrument whose three-character setup codes depend on type, variant and firmware.
 * SetModel fills values_ from the code table, leaving out what the model lacks, and from then on a
 * code exists exactly when values_ has it. AnswerNative takes each command; for GET and SET it
 * goes through Field and Take, which turn a stored number into its wire text and back. The measure
 * mode in G00 decides width, scale, range and defaults of the codes in Modal, so changing it
 * resets those codes. A SET is taken only directly after a correct PWD.
 */
#include "sim/K671Instrument.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <sstream>

namespace kvsim {

namespace {

// One setup code: 'N' number, 'L' list, 'T' text (digits), 'M' a number whose
// width, scale, range and default follow the measure mode.
struct S {
    const char* code;
    char kind;
    // Values are kept in display units; scale turns them into the whole number on the wire. Both
    // stay 0 for kind 'M', where the Modal row supplies them, so each 'M' row needs a partner
    // there.
    int width, scale;
    double lo, hi, initial;
    // The position of a text is the stored value, and its '*' characters are part of what goes on
    // the wire.
    const char* options;  // '|' between the list texts
};

const char* OffOn = "OFF|*On";
const char* Modes = "*OFF|OOHI|OOLO|PIdH|PIdL";

// The instrument's codes in the order of its table.
const S Table[] = {
    {"G00", 'L', 3, 1, 0, 1, 0, "*PH|OrP"}, {"G01", 'L', 4, 1, 0, 1, 0, "*AtC|USEr"},
    {"G02", 'N', 4, 10, -30, 130, 25, ""}, {"G10", 'N', 4, 1, 0, 9999, 1234, ""},
    {"G11", 'N', 2, 1, 0, 99, 7, ""}, {"C00", 'L', 3, 1, 0, 1, 1, OffOn},
    {"C10", 'L', 4, 1, 0, 4, 1, Modes}, {"C11", 'M', 0, 0, 0, 0, 0, ""},
    {"C12", 'M', 0, 0, 0, 0, 0, ""}, {"C13", 'M', 0, 0, 0, 0, 0, ""},
    {"C14", 'N', 4, 10, 0.1, 999.9, 10, ""}, {"C15", 'N', 4, 10, 0, 999.9, 0, ""},
    {"C20", 'L', 4, 1, 0, 4, 2, Modes}, {"C21", 'M', 0, 0, 0, 0, 0, ""},
    {"C22", 'M', 0, 0, 0, 0, 0, ""}, {"C23", 'M', 0, 0, 0, 0, 0, ""},
    {"C24", 'N', 4, 10, 0.1, 999.9, 10, ""}, {"C25", 'N', 4, 10, 0, 999.9, 0, ""},
    {"C30", 'M', 0, 0, 0, 0, 0, ""}, {"C31", 'M', 0, 0, 0, 0, 0, ""},
    {"C32", 'N', 2, 1, 1, 60, 10, ""}, {"C33", 'N', 4, 1, 0, 3000, 130, ""},
    {"C41", 'N', 4, 1, 0, 2359, 800, ""}, {"C42", 'N', 4, 1, 0, 2359, 1700, ""},
    {"C51", 'L', 3, 1, 0, 1, 0, OffOn}, {"C52", 'L', 3, 1, 0, 1, 1, OffOn},
    {"C53", 'L', 3, 1, 0, 1, 0, OffOn}, {"C54", 'L', 3, 1, 0, 1, 1, OffOn},
    {"C55", 'L', 3, 1, 0, 1, 0, OffOn}, {"C56", 'L', 3, 1, 0, 1, 0, OffOn},
    {"C57", 'L', 3, 1, 0, 1, 1, OffOn}, {"C60", 'N', 4, 1, 100, 3000, 200, ""},
    {"C70", 'N', 2, 1, 0, 99, 5, ""}, {"O01", 'L', 4, 1, 0, 4, 1, "*OFF|SEt1|SEt2|SCLE|HOLd"},
    {"O02", 'L', 4, 1, 0, 4, 2, "*OFF|SEt1|SEt2|SCLE|HOLd"}, {"O03", 'L', 4, 1, 0, 3, 0, "*OFF|SCLE|ACLE|HOLd"},
    {"O04", 'L', 4, 1, 0, 3, 3, "*OFF|SCLE|ACLE|HOLd"}, {"O05", 'L', 4, 1, 0, 1, 0, "*OFF|HOLd"},
    {"O10", 'L', 4, 1, 0, 1, 0, "rECO|*SEt"}, {"O11", 'L', 4, 1, 0, 1, 1, "0-20|4-20"},
    {"O12", 'M', 0, 0, 0, 0, 0, ""}, {"O13", 'M', 0, 0, 0, 0, 0, ""},
    {"O14", 'L', 4, 1, 0, 1, 0, "USEr|HOLd"}, {"O15", 'M', 0, 0, 0, 0, 0, ""},
    {"O20", 'L', 4, 1, 0, 3, 2, "rECO|*SEt|*OFF|*SEt"}, {"O21", 'L', 4, 1, 0, 1, 1, "0-20|4-20"},
    {"O22", 'N', 4, 10, -30, 130, 0, ""}, {"O23", 'N', 4, 10, -30, 130, 100, ""},
    {"O24", 'L', 4, 1, 0, 1, 1, "USEr|HOLd"}, {"O25", 'N', 4, 10, -30, 130, 50, ""},
    {"I00", 'L', 4, 1, 0, 1, 0, "Prob|trAn"}, {"I01", 'M', 0, 0, 0, 0, 0, ""},
    {"I02", 'M', 0, 0, 0, 0, 0, ""}, {"I03", 'N', 2, 1, 0, 99, 10, ""},
    {"I04", 'L', 3, 1, 0, 1, 0, OffOn}, {"I10", 'N', 2, 1, 0, 99, 5, ""},
    {"I11", 'L', 3, 1, 0, 3, 2, "OFF|**1|**2|**4"}, {"I12", 'N', 3, 10, 45, 75, 59.2, ""},
    {"I13", 'L', 3, 1, 0, 1, 1, OffOn}, {"I14", 'L', 3, 1, 0, 1, 0, OffOn},
    {"I15", 'N', 4, 10, 0.5, 100, 10, ""}, {"r00", 'N', 2, 1, 1, 31, 15, ""},
    {"r01", 'N', 2, 1, 1, 12, 6, ""}, {"r02", 'N', 4, 1, 2000, 2099, 2026, ""},
    {"r03", 'N', 4, 1, 0, 2359, 930, ""}, {"F00", 'N', 4, 1, 0, 14, 0, ""},
    {"F01", 'M', 0, 0, 0, 0, 0, ""}, {"F10", 'N', 4, 10, 0, 14, 0, ""},
    {"F11", 'N', 4, 10, -10, 10, 0.5, ""}, {"S00", 'L', 3, 1, 0, 1, 1, OffOn},
    {"S10", 'N', 4, 100, -2, 16, 7, ""}, {"S11", 'N', 4, 10, -30, 130, 25, ""},
    {"S20", 'N', 4, 100, -2, 16, 4, ""}, {"S21", 'N', 4, 10, -30, 130, 30, ""},
    {"L00", 'N', 2, 1, 5, 99, 30, ""}, {"L01", 'N', 4, 1, 10, 9999, 60, ""},
    {"L10", 'N', 2, 1, 0, 99, 5, ""}, {"L11", 'N', 2, 1, 0, 99, 5, ""},
    {"L12", 'N', 2, 1, 5, 99, 10, ""}, {"L13", 'N', 4, 1, 10, 9999, 100, ""},
    {"L14", 'N', 4, 1, 10, 9999, 50, ""}, {"L15", 'L', 4, 1, 0, 3, 2, "**ti|***E|ti E|tiEM"},
    {"L16", 'N', 2, 1, 0, 10, 2, ""}, {"L17", 'N', 2, 1, 0, 10, 3, ""},
    {"E00", 'T', 1, 1, 0, 29, 3, ""}, {"E01", 'T', 1, 1, 0, 29, 4, ""},
    {"E02", 'T', 1, 1, 0, 29, 5, ""}, {"E03", 'T', 2, 1, 0, 35, 11, ""},
    {"E10", 'T', 2, 1, 0, 35, 24, ""}, {"E11", 'T', 2, 1, 0, 47, 40, ""},
    {"E12", 'T', 2, 1, 0, 35, 0, ""}, {"E13", 'T', 2, 1, 0, 35, 1, ""},
    {"E14", 'T', 2, 1, 0, 35, 2, ""}, {"E20", 'T', 2, 1, 0, 35, 3, ""},
    {"E21", 'T', 2, 1, 0, 35, 4, ""}, {"E40", 'T', 2, 1, 0, 35, 5, ""},
    {"E90", 'T', 2, 1, 0, 35, 6, ""}, {"E91", 'T', 2, 1, 6, 35, 7, ""},
    {"E92", 'T', 2, 1, 0, 35, 8, ""}, {"E50", 'T', 2, 1, 0, 11, 9, ""},
    {"E99", 'L', 4, 1, 0, 1, 1, "**LE|PULS"}, {"I17", 'L', 2, 1, 0, 1, 0, "50|60"},
    {"U00", 'N', 4, 10, -30, 130, 60, ""}, {"U01", 'N', 4, 10, -30, 130, 10, ""},
};

// The codes whose number follows the measure mode: pH and ORP width, scale,
// range and default.
struct ByMode {
    const char* code;
    int width[2], scale[2];
    // Index 0 is pH and 1 is ORP, as Mode() returns them.
    double lo[2], hi[2], initial[2];
};
const ByMode Modal[] = {
    {"C11", {4, 4}, {100, 1}, {-2, -2000}, {16, 2000}, {7, 250}},
    {"C12", {4, 4}, {100, 1}, {0, 0}, {18, 4000}, {0.1, 10}},
    {"C13", {4, 4}, {100, 1}, {0.5, 25}, {18, 4000}, {1, 50}},
    {"C21", {4, 4}, {100, 1}, {-2, -2000}, {16, 2000}, {6, 200}},
    {"C22", {4, 4}, {100, 1}, {0, 0}, {18, 4000}, {0.1, 10}},
    {"C23", {4, 4}, {100, 1}, {0.5, 25}, {18, 4000}, {1, 50}},
    {"C30", {4, 4}, {100, 1}, {0.5, 25}, {18, 4000}, {0.5, 50}},
    {"C31", {4, 4}, {100, 1}, {0.5, 25}, {18, 4000}, {0.5, 50}},
    {"O12", {4, 4}, {100, 1}, {-2, -2000}, {16, 2000}, {4, -500}},
    {"O13", {4, 4}, {100, 1}, {-2, -2000}, {16, 2000}, {10, 500}},
    {"O15", {4, 4}, {100, 1}, {-2, -2000}, {16, 2000}, {7, 0}},
    {"I01", {5, 4}, {10, 1}, {-1999.9, -2000}, {1999.9, 2000}, {-100, -1000}},
    {"I02", {5, 4}, {10, 1}, {-1999.9, -2000}, {1999.9, 2000}, {100, 1000}},
    {"F01", {4, 4}, {100, 1}, {-1, -200}, {1, 200}, {0, 0}},
};

const S* RowOf(const std::string& code) {
    for (const auto& s : Table)
        if (code == s.code) return &s;
    return nullptr;
}

const ByMode* ModalOf(const std::string& code) {
    for (const auto& m : Modal)
        if (code == m.code) return &m;
    return nullptr;
}

// An empty text gives no parts, while a leading separator gives an empty first one.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep)) out.push_back(part);
    return out;
}

// Compares whole words, so an empty word from a leading blank matches no code.
bool Listed(const std::string& list, const std::string& word) {
    for (const auto& w : Split(list, ' '))
        if (w == word) return true;
    return false;
}

const std::string Variants16 = "112 114 122 124 212 214 222 224 812 814 822 824 912 914 922 924";
const std::string Present910 = "G00 G01 G02 G10 G11 I11 I12 I13 I14 I15 F01 F11 I17";

std::string Ack() { return std::string(1, '\x06'); }
std::string Refuse() { return std::string(1, '\x15'); }

// digits is a minimum: shorter values are filled with zeros, longer ones are not cut.
std::string Hex(unsigned value, int digits) {
    char b[16];
    std::snprintf(b, sizeof b, "%0*X", digits, value);
    return b;
}

std::string Fixed(double v, int decimals) {
    char b[32];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

}  // namespace

// Returns a reference to static storage; an unknown letter gives the empty list.
const std::string& K671Instrument::SetCodes(char set) {
    static const std::map<char, std::string> sets{
        {'A', "C13 C14 C15 C60 O10"},
        {'B', "C20 C21 C22 C31 O02 E01"},
        {'C', "C23 C24 C25"},
        {'D', "O03 O04 L10 L11 L12 L13 L14 L15 L16 L17"},
        {'E', "O20"},
        {'F', "O21 O22 O23 O24 O25"},
        {'G', "I01 I02 F00 F10 I17"},
        {'K', "I00 I03 E40"},
    };
    static const std::string none;
    auto it = sets.find(set);
    return it == sets.end() ? none : it->second;
}

std::string K671Instrument::AbsentSets(const std::string& type, const std::string& v) {
    // Other types, and variants outside the sixteen, lose no set here; SetModel treats variant 910
    // on its own.
    if ((type != "DI671" && type != "FKV55") || !Listed(Variants16, v)) return "";
    // First digit: relays and cleaning; second: the first relay's extras; third:
    // the second analog output.
    std::string sets;
    // For DI671, variant 112 collects "ABCDEFG" and so lacks the most, while 924 collects only
    // "G".
    const char first = v[0], second = v[1], third = v[2];
    if (second == '1') sets += 'A';
    if (first == '1' || first == '8') sets += 'B';
    if (!(v == "222" || v == "224" || v == "922" || v == "924")) sets += 'C';
    if (first == '1' || first == '2') sets += 'D';
    if (!(v == "224" || v == "924")) sets += 'E';
    if (third == '2') sets += 'F';
    sets += 'G';
    if (type == "FKV55") sets += 'K';
    return sets;
}

K671Instrument::K671Instrument(int address, const std::string& type, const std::string& variant,
                               const std::string& firmware)
    : Instrument(address) {
    SetModel(type, variant, firmware);
}

// Can be called again to change the model: set values are thrown away and the defaults come back,
// while readings, events and the other test state stay.
void K671Instrument::SetModel(const std::string& type, const std::string& variant, const std::string& firmware) {
    type_ = type;
    variant_ = variant;
    firmware_ = firmware;
    identification = type + variant + firmware;
    values_.clear();
    // Text that does not start with a number gives 0 and so counts as the oldest firmware.
    const int fw = std::atoi(firmware.c_str());
    const bool only910 = type == "DI671" && variant == "910";
    std::string absent;
    for (char set : AbsentSets(type, variant)) absent += " " + SetCodes(set);
    for (const auto& s : Table) {
        const std::string code = s.code;
        if (Listed(absent, code)) continue;
        const bool levels = code == "E21" || code == "U00" || code == "U01";
        if (levels && fw < 31) continue;
        // Variant 910 keeps its own short list, the r codes from firmware 20 on, and the level
        // codes, which the line above has already held to firmware 31. With firmware 25, r00 stays
        // and E21 is gone.
        if (only910 && !Listed(Present910, code) && !(fw >= 20 && code[0] == 'r') && !levels) continue;
        values_[code] = s.initial;
    }
    // Has to follow the loop: 'M' rows were just stored with a placeholder 0, and the mode is read
    // from the G00 value set there.
    ModeDefaults();
}

void K671Instrument::ModeDefaults() {
    const int mode = Mode();
    // The check matters because indexing would create codes the model lacks, and Has and Codes go
    // by what values_ holds.
    for (const auto& m : Modal)
        if (values_.count(m.code)) values_[m.code] = m.initial[mode];
}

std::vector<std::string> K671Instrument::Codes() const {
    std::vector<std::string> out;
    // Walks the table rather than values_, so the codes come in table order.
    for (const auto& s : Table)
        if (values_.count(s.code)) out.push_back(s.code);
    return out;
}

bool K671Instrument::Has(const std::string& code) const { return values_.count(code) > 0; }
// Throws std::out_of_range for a code the model lacks, as SetValue does.
double K671Instrument::Value(const std::string& code) const { return values_.at(code); }
// Stores the value as given, without the range check of Take. Setting G00 this way does not load
// the defaults of the other mode either.
void K671Instrument::SetValue(const std::string& code, double value) { values_.at(code) = value; }
int K671Instrument::Mode() const {
    auto it = values_.find("G00");
    // Anything but a stored 1, a missing G00 included, counts as pH.
    return it != values_.end() && it->second == 1 ? 1 : 0;
}

// The code has to be one the model has, since neither the row pointer nor the value is checked
// here; AnswerNative asks Has first.
std::string K671Instrument::Field(const std::string& code) const {
    const S& s = *RowOf(code);
    const double v = values_.at(code);
    int width = s.width, scale = s.scale;
    if (const ByMode* m = ModalOf(s.code)) {
        width = m->width[Mode()];
        scale = m->scale[Mode()];
    }
    // Blanks fill the field to six characters for values that fit their width: width 3 gives a
    // sign, four digits and one blank.
    const int blanks = width == 1 ? 3 : width == 2 ? 2 : width == 3 ? 1 : 0;
    std::string field;
    if (s.kind == 'L') {
        field = "+0" + Split(s.options, '|').at(static_cast<size_t>(v));
    } else if (s.kind == 'T') {
        std::string digits = std::to_string(static_cast<long>(v));
        // Text kinds are filled with '*' instead of zeros: 3 in width 2 becomes "+0*3" and two
        // blanks.
        if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '*');
        field = "+0" + digits;
    } else {
        const int digits = width == 1 ? 2 : width == 2 ? 3 : width == 3 ? 4 : 5;
        char b[32];
        // The sign is written apart from the magnitude so that the zeros stand between them: -100
        // at scale 10 gives "-01000", and 59.2 in width 3 gives "+0592 ".
        std::snprintf(b, sizeof b, "%c%0*ld", v < 0 ? '-' : '+', digits, std::lround(std::fabs(v) * scale));
        field = b;
    }
    return field + std::string(static_cast<size_t>(blanks), ' ');
}

// Parses what Field writes and checks it. Nothing is stored until every check has passed, so a
// refused field leaves the old value. As in Field, the code has to be in the table.
bool K671Instrument::Take(const std::string& code, const std::string& field) {
    const S& s = *RowOf(code);
    if (field.size() < 2 || (field[0] != '+' && field[0] != '-')) return false;
    std::string body = field.substr(1);
    while (!body.empty() && body.back() == ' ') body.pop_back();
    double value = 0;
    if (s.kind == 'L') {
        if (body.empty() || body[0] != '0') return false;
        const auto options = Split(s.options, '|');
        // The first equal text wins: O20 lists "*SEt" at 1 and 3, so setting it stores 1.
        size_t i = 0;
        while (i < options.size() && options[i] != body.substr(1)) ++i;
        if (i == options.size()) return false;
        value = static_cast<double>(i);
    } else {
        std::string digits;
        // Only kind 'T' may carry '*' as filler; elsewhere a character other than a digit, such as
        // a decimal point, refuses the field.
        for (char c : body)
            if (c >= '0' && c <= '9') digits += c;
            else if (c != '*' || s.kind != 'T') return false;
        if (digits.empty()) return false;
        int scale = s.scale;
        double lo = s.lo, hi = s.hi;
        if (const ByMode* m = ModalOf(s.code)) {
            scale = m->scale[Mode()];
            lo = m->lo[Mode()];
            hi = m->hi[Mode()];
        }
        // "+00700" for C11 becomes 700 / 100 = 7 in pH mode but 700 in ORP mode, where the scale
        // is 1.
        value = std::stod(digits) / scale * (field[0] == '-' ? -1 : 1);
        // The small margin lets values exactly on a limit pass in spite of floating-point
        // rounding.
        if (value < lo - 1e-9 || value > hi + 1e-9) return false;
    }
    // Compared before the store overwrites the old mode. Sending the present mode again therefore
    // keeps the values set for it, and ModeDefaults runs after the store because it reads the new
    // mode.
    const bool modeChange = std::string(s.code) == "G00" && value != values_.at("G00");
    values_[s.code] = value;
    if (modeChange) ModeDefaults();
    return true;
}

std::string K671Instrument::AnswerNative(const std::string& command) {
    const std::string mnemonic = command.substr(0, 3);
    const std::string rest = command.size() > 3 ? command.substr(3) : std::string();
    if (mnemonic == "PWD") {
        // The base class compares the password; a wrong one also takes back an earlier unlock.
        const std::string answer = Instrument::AnswerNative(command);
        unlocked_ = answer == Ack();
        return answer;
    }
    // Each SET needs its own password; any other command locks again.
    const bool unlocked = unlocked_;
    // Cleared before the command is looked at: after PWD, SET, SET the second SET is refused, and
    // a GET between PWD and SET uses up the unlock too.
    unlocked_ = false;
    if (mnemonic == "MDR") return identification;
    if (mnemonic == "PHR") return Fixed(pH, 2) + readingLetter;
    if (mnemonic == "MVR") return Fixed(mV, 0) + readingLetter;
    if (mnemonic == "TMR") return Fixed(temperature, 1) + readingLetter;
    if (mnemonic == "STS") return Hex(status, 4);
    if (mnemonic == "AER") {
        // Each AER takes the next scripted value and the last one stays: a script of 1, 2 answers
        // 000001, 000002, 000002 and so on.
        if (!alarmScript.empty()) {
            alarms = alarmScript.front();
            if (alarmScript.size() > 1) alarmScript.erase(alarmScript.begin());
        }
        return Hex(alarms, 6);
    }
    if (mnemonic == "LCD" && rest.empty()) return display.Answer();
    if (mnemonic == "GEN") {
        specials.push_back(mnemonic);
        return general;
    }
    if (mnemonic == "CAR") return calibration;
    if (mnemonic == "SNR") return serialNumber;
    if (mnemonic == "C*!") {
        // An empty number is refused, as is any change once serialNumberFixed is set.
        if (rest.empty() || serialNumberFixed) return Refuse();
        serialNumber = rest;
        return Ack();
    }
    if (mnemonic == "EVF") {
        // The count comes first, then the events, each after a blank; without events the answer is
        // "0".
        std::string answer = std::to_string(events.size());
        for (const auto& e : events) answer += " " + e;
        return answer;
    }
    // An empty result means the log does not know the command, and the search goes on below.
    if (auto answer = log.Answer(mnemonic, rest)) return *answer;
    if (mnemonic == "CLS" || mnemonic == "CLP" || mnemonic == "HLD" || mnemonic == "RST") {
        specials.push_back(mnemonic);
        // Toggles one bit that STS then reports, so a second HLD takes the first one back.
        if (mnemonic == "HLD") status ^= 0x4000u;  // hold mode on or off
        return Ack();
    }
    if (rest.empty()) {
        // The position in this list is handed to display.Key, so the order matters, and the loop
        // limit has to match the length.
        static const char* known[] = {"KDS", "KCD", "KUP", "KRG", "KST", "KCL", "KDW", "KCF", "K&%", "K02"};
        for (int k = 0; k < 10; ++k)
            if (mnemonic == known[k]) {
                keys.push_back(mnemonic);
                display.Key(mnemonic, k);
                return Ack();
            }
    }
    if (mnemonic == "GET" || mnemonic == "SET") {
        const std::string code = rest.substr(0, 3);
        // A GET has to be exactly the code; further characters refuse it.
        if (mnemonic == "GET") return Has(code) && rest.size() == 3 ? Field(code) : Refuse();
        // The order of the tests counts: Has keeps Take from a code without a row, and ensures
        // that rest has the three characters substr(3) needs. A failure of any of them raises
        // refusedSets.
        if (!Has(code) || !unlocked || !Take(code, rest.substr(3))) {
            ++refusedSets;
            return Refuse();
        }
        return Ack();
    }
    return Refuse();
}

namespace {
// Only the address is passed on, so the family name gives the constructor's default type, variant
// and firmware.
FamilyRegistration k671("k671", [](int a) { return std::make_unique<K671Instrument>(a); });
}

}  // namespace kvsim
