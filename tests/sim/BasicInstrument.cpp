/*
 * Answers commands by their first three letters, trying the identification, the family's readings,
 * the calibration record, the password, the keys and the settings in that order. The family's
 * constructor calls Start, which has SetModel fill the values GET and SET work on. A right
 * password is remembered in a flag that the next key or setting command uses up.
 */
#include "sim/BasicInstrument.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace kvsim {

namespace {

const std::string Ack(1, '\x06'), Nak(1, '\x15');

// Sign, zero-padded digits, then blanks up to six characters: 70 in width 3 becomes "+070" and two
// blanks. The sign is written separately, hence the absolute value.
std::string Field(long value, int width) {
    char b[32];
    std::snprintf(b, sizeof b, "%c%0*ld", value < 0 ? '-' : '+', width, std::labs(value));
    return std::string(b) + std::string(static_cast<size_t>(std::max(0, 5 - width)), ' ');
}

}  // namespace

BasicInstrument::BasicInstrument(int address, std::string calibrationRecord)
    : Instrument(address), calibration(std::move(calibrationRecord)) {}

void BasicInstrument::Start(const std::string& type, const std::string& variant, const std::string& firmware) {
    // Set first, because SetModel takes the firmware from this string.
    identification = type + variant + firmware;
    SetModel(type, variant);
}

std::string BasicInstrument::Number(double v, int decimals) {
    char b[32];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

void BasicInstrument::SetModel(const std::string& type, const std::string& variant) {
    type_ = type;
    variant_ = variant;
    values.clear();
    std::istringstream codes(CodesOf(type, variant));
    std::string code;
    while (codes >> code)
        if (const SimSetting* s = Setting(code)) values[code] = s->initial;
    // The firmware starts after eight characters of type and variant and survives a change of
    // model; an identification under ten characters gets "21".
    const std::string firmware = identification.size() >= 10 ? identification.substr(8) : "21";
    identification = type + variant + firmware;
}

std::string BasicInstrument::AnswerNative(const std::string& command) {
    const std::string mnemonic = command.substr(0, 3);
    const std::string rest = command.size() > 3 ? command.substr(3) : std::string();
    if (mnemonic == "MDR") return identification;
    if (const std::string reading = Reading(mnemonic); !reading.empty())
        return silentReadings.count(mnemonic) ? std::string() : reading + (SendsLetter() ? status : std::string());
    if (mnemonic == "CAR") return calibration;
    if (mnemonic == "PWD") {
        const std::string answer = Instrument::AnswerNative(command);
        unlocked_ = answer == Ack;
        return answer;
    }
    // Each SET needs its own password; any other command locks again.
    const bool unlocked = unlocked_;
    // Cleared before the command is judged, so a refused SET uses up the password too.
    unlocked_ = false;
    if (mnemonic[0] == 'K' && rest.empty()) {
        static const char* known[] = {"KUP", "KST", "KRG", "KDW", "KDS", "KCL", "KCF", "KCD", "K02", "K01", "K00"};
        for (const char* k : known)
            if (mnemonic == k) {
                keys.push_back(mnemonic);
                return Ack;
            }
        return Nak;
    }
    if (mnemonic == "GET" || mnemonic == "SET") {
        const std::string code = rest.substr(0, 2);
        // A code must belong to the present variant as well as to the family.
        auto it = values.find(code);
        const SimSetting* row = Setting(code);
        if (it == values.end() || !row) return Nak;
        if (mnemonic == "GET") return Field(it->second, row->width);
        const std::string field = rest.substr(2);
        char* end = nullptr;
        const long v = std::strtol(field.c_str(), &end, 10);
        // The limits are in shown units: with a scale of 100, 700 is checked as 7. The small
        // margin absorbs binary rounding at the limits.
        const double shown = static_cast<double>(v) / row->scale;
        if (!unlocked || locked.count(code) || end == field.c_str() || shown < row->minimum - 1e-9 ||
            shown > row->maximum + 1e-9) {
            ++refusedSets;
            return Nak;
        }
        it->second = v;
        return Ack;
    }
    return Nak;
}

}  // namespace kvsim
