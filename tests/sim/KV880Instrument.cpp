/*
 * Simulates a KV 880 controller on the wire: AnswerNative takes one command text and returns the
 * answer text. Settings are kept as plain numbers in values_, which SetModel fills from the Items
 * table, leaving out the codes that the chosen variant lacks. Field turns a stored number into its
 * wire text and Take parses such a text back, both led by the item's row, so a change to one
 * format has to be made in both. A SET gets through only directly after an accepted PWD, while
 * readings, status words, keys and GET need no password.
 */
#include "sim/KV880Instrument.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace kvsim {

namespace sim880 {

// One item: 'N' a signed number, 'L' a list of answer texts, 'D' digits in the
// display form, 'V' a level in the units of the work mode.
struct Item {
    // The key in values_, matched with case: "b01" and "C10" are written just so.
    const char* code;
    char kind;
    // The width counts the digits of the display form, and for 'N' it picks the zero padding. The
    // scale is the fixed-point factor: 25 with scale 10 travels as 250. 'L' uses neither, and 'V'
    // takes its factor from the work mode or the indicator digit instead of this scale.
    int width, scale;
    // Limits are in real units, before scaling, and both ends are allowed. For 'L' the initial
    // value is a zero-based index into the options, and Take goes by the option texts without
    // reading the limits.
    double lo, hi, initial;
    // The order matters, since values_ holds the position of the text: moving an option changes
    // what stored and initial numbers mean. Stars and letter case are part of the text and must
    // match exactly in a SET.
    const char* options;  // '|' between the texts
};

// Shared by the on/off items, so 0 is off and 1 is on for each of them.
const char* OffOn = "+0OFF|+0*On";
// C10 starts at 1, "+0OOHI", and C20 at 2, "+0OOLO".
const char* SpModes = "+0*OFF|+0OOHI|+0OOLO|+0PIdH|+0PIdL";
const char* R12 = "+0*OFF|+0SEt1|+0SEt2|+0SCLE|+0HOLd";
const char* R34 = "+0*OFF|+0SCLE|+0ACLE|+0HOLd";

// AnswerNative and Field also read G00, G03 and G04 by their index, so a new order of those
// options needs a change there too.
const Item Items[] = {
    {"G00", 'L', 6, 1, 0, 2, 0, "+0Cond|+0Conc|+0*tdS"}, {"G01", 'L', 4, 1, 0, 4, 0, "+0Auto|+01999|+11999|+21999|+02000"},
    {"G02", 'L', 4, 1, 0, 3, 0, "+0Auto|+01000|+11000|+21000"}, {"G03", 'L', 6, 1, 0, 3, 1, "+0Auto|+0*PPM|+0*PPt|+0PErC"},
    {"G04", 'L', 6, 1, 0, 3, 2, "+0XXXX|+0XXXx|+0XXxx|+0Xxxx"}, {"G05", 'N', 3, 100, 0, 1, 0.5, ""},
    {"G06", 'N', 2, 1, 1, 30, 5, ""}, {"G10", 'N', 4, 1, 0, 9999, 1234, ""}, {"G11", 'N', 2, 1, 0, 99, 7, ""},
    {"G15", 'L', 3, 1, 0, 1, 0, OffOn}, {"b01", 'L', 4, 1, 0, 1, 0, "+0*AtC|+0USEr"},
    {"b02", 'N', 4, 10, -30, 130, 25, ""}, {"b03", 'L', 1, 1, 0, 1, 0, "C|F"},
    {"b10", 'L', 4, 1, 0, 2, 0, "+0LinE|+0nACL|+0USEr"}, {"b11", 'L', 2, 1, 0, 1, 1, "+020|+025"},
    {"b12", 'N', 4, 100, 0, 20, 2, ""}, {"b31", 'N', 2, 1, 2, 10, 2, ""}, {"b32", 'N', 2, 1, 0, 14, 1, ""},
    {"b33", 'V', 4, 1, 0, 1000000, 12, ""}, {"b34", 'N', 4, 10, -30, 130, 20, ""},
    {"b41", 'N', 4, 10, -30, 130, 100, ""}, {"b42", 'N', 4, 10, -30, 130, 0, ""}, {"b51", 'N', 3, 10, -10, 10, 0, ""},
    {"d00", 'N', 1, 1, 1, 4, 1, ""}, {"d01", 'N', 2, 1, 1, 25, 3, ""}, {"d02", 'N', 2, 1, 1, 25, 1, ""},
    {"d03", 'N', 2, 1, 1, 2000000, 100, ""}, {"d04", 'N', 3, 10, -30, 130, 25, ""},
    {"d05", 'D', 4, 100, 0, 200000, 5, ""}, {"C00", 'L', 3, 1, 0, 1, 1, OffOn},
    {"C10", 'L', 4, 1, 0, 4, 1, SpModes}, {"C11", 'V', 4, 1, 0, 1000000, 15, ""},
    {"C12", 'V', 4, 1, 0, 1000000, 0.5, ""}, {"C13", 'V', 4, 1, 0, 1000000, 1, ""},
    {"C14", 'N', 4, 10, 0.1, 999.9, 10, ""}, {"C15", 'N', 4, 10, 0, 999.9, 0, ""},
    {"C20", 'L', 4, 1, 0, 4, 2, SpModes}, {"C21", 'V', 4, 1, 0, 1000000, 5, ""},
    {"C22", 'V', 4, 1, 0, 1000000, 0.5, ""}, {"C23", 'V', 4, 1, 0, 1000000, 1, ""},
    {"C24", 'N', 4, 10, 0.1, 999.9, 10, ""}, {"C25", 'N', 4, 10, 0, 999.9, 0, ""},
    {"C30", 'V', 4, 1, 0, 1000000, 2, ""}, {"C31", 'V', 4, 1, 0, 1000000, 18, ""},
    {"C32", 'N', 2, 1, 1, 60, 10, ""}, {"C33", 'N', 4, 1, 0, 3000, 130, ""},
    {"C34", 'V', 4, 1, 0, 1000000, 0.2, ""}, {"C41", 'N', 4, 1, 0, 2359, 800, ""},
    {"C42", 'N', 4, 1, 0, 2359, 1700, ""}, {"C51", 'L', 3, 1, 0, 1, 0, OffOn}, {"C52", 'L', 3, 1, 0, 1, 1, OffOn},
    {"C53", 'L', 3, 1, 0, 1, 0, OffOn}, {"C54", 'L', 3, 1, 0, 1, 1, OffOn}, {"C55", 'L', 3, 1, 0, 1, 0, OffOn},
    {"C56", 'L', 3, 1, 0, 1, 0, OffOn}, {"C57", 'L', 3, 1, 0, 1, 1, OffOn}, {"C60", 'N', 4, 1, 100, 3000, 200, ""},
    {"C70", 'N', 2, 1, 0, 99, 5, ""}, {"C80", 'N', 4, 1, 0, 3000, 30, ""},
    {"O01", 'L', 4, 1, 0, 4, 1, R12}, {"O02", 'L', 4, 1, 0, 4, 2, R12}, {"O03", 'L', 4, 1, 0, 3, 0, R34},
    {"O04", 'L', 4, 1, 0, 3, 3, R34}, {"O05", 'L', 4, 1, 0, 1, 0, "+0*OFF|+0HOLd"},
    {"O10", 'L', 4, 1, 0, 1, 0, "+0rECO|+0*SEt"}, {"O11", 'L', 4, 1, 0, 1, 1, "+00-20|+04-20"},
    {"O12", 'V', 4, 1, 0, 1000000, 0, ""}, {"O13", 'V', 4, 1, 0, 1000000, 20, ""},
    {"O14", 'L', 4, 1, 0, 1, 0, "+0USEr|+0HOLd"}, {"O15", 'V', 6, 1, 0, 1000000, 10, ""},
    {"O20", 'L', 4, 1, 0, 1, 0, "+0rECO|+0*SEt"}, {"O21", 'L', 4, 1, 0, 1, 1, "+00-20|+04-20"},
    {"O22", 'N', 4, 10, -30, 130, 0, ""}, {"O23", 'N', 4, 10, -30, 130, 100, ""},
    {"O24", 'L', 4, 1, 0, 1, 1, "+0USEr|+0HOLd"}, {"O25", 'N', 4, 10, -30, 130, 50, ""},
    {"I00", 'L', 4, 1, 0, 1, 0, "+0Prob|+0trAn"}, {"I03", 'N', 2, 1, 0, 99, 10, ""},
    {"I04", 'L', 4, 1, 0, 4, 3, "+01200|+02400|+04800|+09600|+0{200"}, {"I10", 'N', 2, 1, 0, 12, 6, ""},
    {"I11", 'L', 3, 1, 0, 3, 2, "+0OFF|+0**1|+0**2|+0**4"}, {"I12", 'L', 3, 1, 0, 1, 0, OffOn},
    {"r00", 'N', 2, 1, 1, 31, 15, ""}, {"r01", 'N', 2, 1, 1, 12, 6, ""}, {"r02", 'N', 4, 1, 2000, 2099, 2026, ""},
    {"r03", 'N', 4, 1, 0, 2359, 930, ""}, {"L00", 'N', 2, 1, 5, 99, 30, ""}, {"L01", 'N', 4, 1, 10, 9999, 60, ""},
    {"L10", 'N', 2, 1, 0, 99, 5, ""}, {"L11", 'N', 2, 1, 0, 99, 5, ""}, {"L12", 'N', 2, 1, 5, 99, 10, ""},
    {"L13", 'N', 4, 1, 10, 9999, 100, ""}, {"L14", 'N', 4, 1, 10, 9999, 50, ""},
    {"L15", 'L', 4, 1, 0, 3, 2, "+0**ti|+0***E|+0ti E|+0tiEM"}, {"L16", 'N', 2, 1, 0, 10, 2, ""},
    {"L17", 'N', 2, 1, 0, 10, 3, ""}, {"E00", 'D', 1, 1, 0, 29, 3, ""}, {"E01", 'D', 1, 1, 0, 29, 4, ""},
    {"E02", 'D', 1, 1, 0, 29, 5, ""}, {"E03", 'D', 2, 1, 0, 35, 11, ""}, {"E10", 'D', 2, 1, 0, 35, 24, ""},
    {"E11", 'D', 2, 1, 0, 47, 40, ""}, {"E12", 'D', 2, 1, 0, 35, 0, ""}, {"E20", 'D', 2, 1, 0, 35, 3, ""},
    {"E21", 'D', 2, 1, 0, 35, 4, ""}, {"E40", 'D', 2, 1, 0, 35, 5, ""}, {"E50", 'D', 2, 1, 0, 47, 9, ""},
    {"E60", 'D', 2, 1, 0, 47, 1, ""}, {"E61", 'D', 2, 1, 0, 47, 2, ""}, {"E62", 'D', 2, 1, 0, 47, 3, ""},
    {"E63", 'D', 2, 1, 0, 47, 4, ""}, {"E90", 'D', 2, 1, 0, 35, 6, ""}, {"E91", 'D', 2, 1, 6, 35, 7, ""},
    {"E92", 'D', 2, 1, 0, 35, 8, ""}, {"E99", 'L', 4, 1, 0, 1, 1, "+0**LE|+0PULS"},
};

// What each variant lacks, as the instrument's data sheet lists it.
const std::map<std::string, std::string> Lacking{
    {"122", "G15 C20 C21 C22 C23 C24 C25 O02 O03 O04 O20 O21 O22 O23 O24 O25 I04 I12 L10 L11 L12 L13 L14 L15 L16 L17 E01 E11"},
    {"124", "G15 C20 C21 C22 C23 C24 C25 O02 O03 O04 O20 I04 I12 L10 L11 L12 L13 L14 L15 L16 L17 E01"},
    {"222", "G15 O03 O04 O20 O21 O22 O23 O24 O25 I04 I12 L10 L11 L12 L13 L14 L15 L16 L17"},
    {"224", "G15 O03 O04 I04 I12 L10 L11 L12 L13 L14 L15 L16 L17"},
    {"822", "G15 C20 C21 C22 C23 C24 C25 O02 O20 O21 O22 O23 O24 O25 I04 I12 E01"},
    {"824", "G15 C20 C21 C22 C23 C24 C25 O02 O20 I04 I12 E01"},
    {"922", "G15 O20 O21 O22 O23 O24 O25 I04 I12"},
    {"924", "G15 I04 I12 E11"},
};

// Returns null for a code outside the table. Field and Take use the result at once, so their
// callers must pass a code for which Has is true; values_ gets its codes from this table alone.
const Item* RowOf(const std::string& code) {
    for (const auto& i : Items)
        if (code == i.code) return &i;
    return nullptr;
}

// An empty text gives no parts, and a separator at the very end adds no empty part.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep)) out.push_back(part);
    return out;
}

// The blanks around both texts make only whole words match, including the first and the last of
// the list.
bool Listed(const std::string& list, const std::string& word) {
    return (" " + list + " ").find(" " + word + " ") != std::string::npos;
}

std::string Ack() { return std::string(1, '\x06'); }
std::string Refuse() { return std::string(1, '\x15'); }

// The digits are a minimum, padded with zeros: 10 in four digits gives "000A", while a larger
// value keeps all its digits.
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

// The display characters of a number: digits right-aligned in the width, "*" for blanks.
std::string Display(long digits, int width) {
    // A number longer than the width is left whole, so the answer grows instead of losing digits.
    std::string text = std::to_string(digits);
    if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<size_t>(width - static_cast<int>(text.size())), '*');
    return text;
}

}  // namespace sim880


KV880Instrument::KV880Instrument(int address, const std::string& variant, const std::string& firmware)
    : Instrument(address) {
    SetModel(variant, firmware);
}

// Starts over with the initial settings, dropping whatever was set before; the password state and
// the recorded commands stay. A variant that Lacking doesn't name gets the complete table.
void KV880Instrument::SetModel(const std::string& variant, const std::string& firmware) {
    variant_ = variant;
    firmware_ = firmware;
    identification = "DO880" + variant + firmware;
    values_.clear();
    auto lacking = sim880::Lacking.find(variant);
    for (const auto& i : sim880::Items)
        if (lacking == sim880::Lacking.end() || !sim880::Listed(lacking->second, i.code)) values_[i.code] = i.initial;
}

// Presence in values_ is what makes a code exist for the variant, so GET and SET refuse the
// lacking ones through this test.
bool KV880Instrument::Has(const std::string& code) const { return values_.count(code) > 0; }
double KV880Instrument::Value(const std::string& code) const { return values_.at(code); }
// Bypasses the password, the locked codes and the limits that a SET has to pass. A code the
// variant lacks throws instead of being added.
void KV880Instrument::SetValue(const std::string& code, double value) { values_.at(code) = value; }
// G00 is in no variant's list of lacking codes, so the lookup succeeds for each model: 0 is
// conductivity, 1 concentration, 2 TDS.
int KV880Instrument::Mode() const { return static_cast<int>(values_.at("G00")); }

// Builds the text from the stored number on each call. A 'V' level is therefore not converted when
// G00 or G04 changes; the same number is just written in another form.
std::string KV880Instrument::Field(const std::string& code) const {
    const sim880::Item& i = *sim880::RowOf(code);
    const double v = values_.at(code);
    if (i.kind == 'L') return sim880::Split(i.options, '|').at(static_cast<size_t>(v));
    // E20 at 3 with width 2 gives "+0*3"; d05 at 5 with scale 100 gives "+0*500".
    if (i.kind == 'D') return "+0" + sim880::Display(std::lround(v * i.scale), i.width);
    if (i.kind == 'V') {
        // Conductivity and TDS: indicator 1, two decimals; concentration: the
        // decimals of the display format (G04), indicator 0.
        if (Mode() == 1) {
            const int decimals = static_cast<int>(values_.at("G04"));
            // With G04 at 2, a level of 0.5 becomes 50 and reads "+0**50".
            return "+0" + sim880::Display(std::lround(v * std::pow(10, decimals)), i.width);
        }
        // A level of 15 becomes 1500 and reads "+11500"; Take sees the indicator 1 and divides by
        // 100 again.
        return "+1" + sim880::Display(std::lround(v * 100), i.width);
    }
    // Sign, digits and blanks add up to six characters for widths 1 to 4: b02 at 25 gives
    // "+00250", G05 at 0.5 gives "+0050" and one blank.
    const int digits = i.width == 1 ? 2 : i.width == 2 ? 3 : i.width == 3 ? 4 : 5;
    const int blanks = i.width == 1 ? 3 : i.width == 2 ? 2 : i.width == 3 ? 1 : 0;
    char b[32];
    std::snprintf(b, sizeof b, "%c%0*ld", v < 0 ? '-' : '+', digits, std::lround(std::fabs(v) * i.scale));
    return b + std::string(static_cast<size_t>(blanks), ' ');
}

// Stores the value only after every check has passed, so a refused text leaves the old setting in
// place.
bool KV880Instrument::Take(const std::string& code, const std::string& field) {
    const sim880::Item& i = *sim880::RowOf(code);
    double value = 0;
    if (i.kind == 'L') {
        const auto options = sim880::Split(i.options, '|');
        size_t k = 0;
        while (k < options.size() && options[k] != field) ++k;
        if (k == options.size()) return false;
        value = static_cast<double>(k);
    } else {
        // The sign is compulsory, and at least two more characters must follow it.
        if (field.size() < 3 || (field[0] != '+' && field[0] != '-')) return false;
        std::string body = field.substr(1);
        while (!body.empty() && body.back() == ' ') body.pop_back();
        std::string digits;
        // For 'D' and 'V' the first character is the indicator, not a digit of the number, and is
        // skipped. Stars count as blanks there but make an 'N' text invalid.
        for (char c : body.substr(i.kind == 'N' ? 0 : 1))
            if (c >= '0' && c <= '9') digits += c;
            else if (c != '*' || i.kind == 'N') return false;
        if (digits.empty()) return false;
        double scale = i.scale;
        // In concentration mode G04 alone sets the decimals and the indicator is ignored. In the
        // other modes "+11500" and "+2*150" both mean 15.
        if (i.kind == 'V') scale = Mode() == 1 ? std::pow(10, values_.at("G04")) : (body[0] == '1' ? 100 : body[0] == '2' ? 10 : 1);
        value = std::stod(digits) / scale * (field[0] == '-' ? -1 : 1);
        // The small margin keeps a rounding error in the division from refusing a value right at
        // its limit.
        if (value < i.lo - 1e-9 || value > i.hi + 1e-9) return false;
    }
    values_[i.code] = value;
    return true;
}

// Tries the commands in turn and refuses what no branch takes. The mnemonic is the first three
// characters, and the rest is its argument.
std::string KV880Instrument::AnswerNative(const std::string& command) {
    const std::string mnemonic = command.substr(0, 3);
    const std::string rest = command.size() > 3 ? command.substr(3) : std::string();
    if (mnemonic == "PWD") {
        const std::string answer = Instrument::AnswerNative(command);
        // The base class judges the password; an answer other than the acknowledge byte also
        // withdraws an earlier unlock.
        unlocked_ = answer == sim880::Ack();
        return answer;
    }
    // Each SET needs its own password; any other command locks again.
    const bool unlocked = unlocked_;
    // Cleared before the command is looked at, so even a refused SET uses up the password, and
    // PWD, GET, SET ends in a refusal.
    unlocked_ = false;
    if (mnemonic == "MDR") return identification;
    if (mnemonic == "ECR") {
        switch (Mode()) {
        case 0: return sim880::Fixed(conductivity, 3) + conductivityUnit + readingLetter;
        // Index 3 of G03 is "+0PErC"; the other choices answer in ppm.
        case 1: return sim880::Fixed(concentration, 2) + (values_.at("G03") == 3 ? "%" : "ppm") + readingLetter;
        default: return sim880::Fixed(tds, 0) + "ppm" + readingLetter;
        }
    }
    if (mnemonic == "TMR") return sim880::Fixed(temperature, 1) + readingLetter;
    if (mnemonic == "STS") return sim880::Hex(status, 4);
    if (mnemonic == "AER") return sim880::Hex(alarms, 6);
    if (mnemonic == "CAR") return calibration;
    if (mnemonic == "LCD" && rest.empty()) return display.Answer();
    // An empty result means the log doesn't handle this command, and the search goes on below.
    if (auto answer = log.Answer(mnemonic, rest)) return *answer;
    if (mnemonic == "CLS" || mnemonic == "CLP" || mnemonic == "HLD" || mnemonic == "RST") {
        // Recorded in order of arrival, together with EVF, EVN and GEN.
        specials.push_back(mnemonic);
        return sim880::Ack();
    }
    if (rest.empty() && (mnemonic == "EVF" || mnemonic == "EVN" || mnemonic == "GEN")) {
        specials.push_back(mnemonic);
        if (mnemonic == "GEN") return general;
        // EVN answers the count alone; EVF adds each event after a blank, so two events give "2
        // first second".
        std::string answer = std::to_string(events.size());
        if (mnemonic == "EVF")
            for (const std::string& e : events) answer += " " + e;
        return answer;
    }
    if (rest.empty()) {
        // The position in this list goes to the display along with the mnemonic, so the order
        // matters, and the loop's bound of 10 must follow its length.
        static const char* known[] = {"KDS", "KCD", "KUP", "KRG", "KST", "KCL", "KDW", "KCF", "K&%", "K02"};
        for (int k = 0; k < 10; ++k)
            if (mnemonic == known[k]) {
                keys.push_back(mnemonic);
                display.Key(mnemonic, k);
                return sim880::Ack();
            }
    }
    if (mnemonic == "GET" || mnemonic == "SET") {
        const std::string code = rest.substr(0, 3);
        if (mnemonic == "GET")
            return Has(code) && !untold.count(code) && rest.size() == 3 ? Field(code) : sim880::Refuse();
        // The order of the tests matters. Has comes first because it proves a three-character
        // code, without which substr(3) could throw and Take would have no row; Take comes last
        // because it stores the value.
        if (!Has(code) || !unlocked || locked.count(code) || !Take(code, rest.substr(3))) {
            ++refusedSets;
            return sim880::Refuse();
        }
        // Keeps the text as received, not the parsed number, for example "G06=+005" with its
        // trailing blanks.
        sets.push_back(code + "=" + rest.substr(3));
        return sim880::Ack();
    }
    return sim880::Refuse();
}

namespace {
// Runs during static initialization. The factory passes only the address, so variant and firmware
// come from the constructor's default arguments.
FamilyRegistration k880("k880", [](int a) { return std::make_unique<KV880Instrument>(a); });
}

}  // namespace kvsim
