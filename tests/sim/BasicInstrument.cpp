#include "sim/BasicInstrument.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kvsim {

std::string SettingField(long value, int width) {
    char b[32];
    std::snprintf(b, sizeof b, "%c%0*ld", value < 0 ? '-' : '+', width, std::labs(value));
    return std::string(b) + std::string(static_cast<size_t>(std::max(0, 5 - width)), ' ');
}

std::string BasicInstrument::AnswerBasic(const std::string& command) {
    const std::string mnemonic = command.substr(0, 3);
    const std::string rest = command.size() > 3 ? command.substr(3) : std::string();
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
    if (mnemonic != "GET" && mnemonic != "SET") return "";
    const std::string code = rest.substr(0, 2);
    auto it = table.find(code);
    if (it == table.end()) return std::string(1, '\x15');
    const Setting s = Limits(code, it->second);
    if (mnemonic == "GET") return SettingField(it->second.value, s.width);
    const std::string field = rest.substr(2);
    char* end = nullptr;
    const long v = std::strtol(field.c_str(), &end, 10);
    const double shown = static_cast<double>(v) / s.scale;
    if (!unlocked || locked.count(code) || end == field.c_str() || shown < s.minimum - 1e-9 ||
        shown > s.maximum + 1e-9) {
        ++refusedSets;
        return std::string(1, '\x15');
    }
    it->second.value = v;
    return std::string(1, '\x06');
}

}  // namespace kvsim
