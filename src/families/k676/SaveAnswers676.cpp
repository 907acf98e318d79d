/*
 * Translates between the texts a KV 676 controller or a settings file delivers and what the
 * settings editor works with. SaveErrorMessage reads the error word digit by digit, each digit
 * standing for one category and each of its bits for one fault. StoreFileValue checks and converts
 * a file value by the entry's ValueType and stages it in the work table, leaving the row alone if
 * the value is refused.
 */
#include "families/k676/SaveAnswers676.h"

#include <array>
#include <cctype>

#include "engine/Dispatch.h"
#include "engine/EngineState.h"
#include "families/k676/SettingsWorkTable676.h"

namespace pH676Code {

namespace {

constexpr const char* CrLf = "\r\n";

// The fault texts of a setpoint category; the alarm categories name the
// parameters in front of theirs.
const std::array<const char*, 4> SetpointFaults{"No output asociated with this setpoint",
                                                "Setpoint Time Related Items Error", "Alarm High Error",
                                                "Alarm Low Error"};

int HexDigit(char c) {
    // The casts matter: the ctype functions are undefined for negative char values.
    if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
    return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
}

}  // namespace

// The position of a digit selects the category and its bits select the texts. In "030000000" the
// second digit is 3, so the message gets the heading "CH1 Setpoint 1 Category:" and its first two
// texts. A word of zeros yields the opening lines alone.
std::optional<std::string> SaveErrorMessage(const std::string& word, const std::string& mainName,
                                            const std::string& tempName) {
    if (word.empty()) return std::nullopt;
    const std::array<std::string, 4> alarmFaults{mainName + " Parameter DelayOff Time Error",
                                                 tempName + " Parameter DelayOff Time Error",
                                                 mainName + " Parameter Alarm High < Alarm Low",
                                                 tempName + " Parameter Alarm High < Alarm Low"};
    // Takes at most four texts, one per bit of a digit; there is no bounds check, so a fifth would
    // write past the array.
    auto faults = [&](std::initializer_list<const char*> texts) {
        std::array<std::string, 4> out;
        size_t i = 0;
        for (const char* t : texts) out[i++] = t;
        return out;
    };
    const std::array<std::string, 4> setpoint = faults(
        {SetpointFaults[0], SetpointFaults[1], SetpointFaults[2], SetpointFaults[3]});
    struct Category {
        const char* heading;
        std::array<std::string, 4> texts;
    };
    const std::array<Category, 9> categories{{
        {"General Category:", faults({"Controller in remote view", "mask 0x2 NOT USED error",
                                      "mask 0x4 NOT USED error", "mask 0x8 NOT USED error"})},
        {"CH1 Setpoint 1 Category:", setpoint},
        {"CH1 Setpoint 2 Category:", setpoint},
        {"CH1 Alarm Category:", alarmFaults},
        {"CH2 Setpoint 1 Category:", setpoint},
        {"CH2 Setpoint 2 Category:", setpoint},
        {"CH2 Alarm Category:", alarmFaults},
        {"Clean Category:", faults({"No Output associated for Rinse",
                                    "No output associated for Wash (Advanced Cleaning)",
                                    "Internal trigger is disabled. No Input Associated",
                                    "Clean Cycle Time < Sum of Clean Phases Time"})},
        {"Hold Category:", faults({"mask 0x1 NOT USED error", "No Input Associated for external Hold",
                                   "mask 0x4 NOT USED error", "mask 0x8 NOT USED error"})},
    }};
    std::string message = std::string("There where issues setting the new values.") + CrLf +
                          "Please see the following issues:" + CrLf;
    for (size_t k = 0; k < categories.size(); ++k) {
        // Positions beyond the end of a short word count as 0, so their categories are left out.
        const int d = k < word.size() ? HexDigit(word[k]) : 0;
        if (d == 0) continue;
        message += std::string(CrLf) + categories[k].heading + CrLf;
        for (int bit = 0; bit < 4; ++bit)
            if (d & (1 << bit)) message += categories[k].texts[static_cast<size_t>(bit)] + CrLf;
    }
    return message;
}

bool StoreFileValue(int device, int entry, const std::string& text) {
    const CommandEntry& e = CommandTable.at(static_cast<size_t>(device)).at(static_cast<size_t>(entry));
    std::string value;
    if (e.ValueType == 4) {
        value = Core::FindOptionIndex(device, entry, text);
        // "255" is the answer of FindOptionIndex for a text that matches no option.
        if (value == "255") return false;
    } else if (e.ValueType == 3) {
        std::string dotted = text;
        // Only the first comma becomes a point, so "7,25" is read as 7.25.
        for (char& c : dotted)
            if (c == ',') {
                c = '.';
                break;
            }
        const auto n = ParseNumber(dotted);
        if (!n) return false;
        // A limit that is no number is not applied. The limits themselves are permitted values:
        // with 0 and 14, both 0 and 14 pass and 14.1 is refused.
        const auto lo = e.MinValue.ToNumber(), hi = e.MaxValue.ToNumber();
        if ((lo && *n < *lo) || (hi && *n > *hi)) return false;
        value = NumberText(*n);
    } else if (e.ValueType == 5) {
        value = Core::KeepDigits(text);
    }
    // The row is fetched only after every check that can refuse the value, which keeps a refused
    // value from leaving a half-changed row.
    SettingsWorkRow676& row = SettingsWorkTable(device).Row(entry);
    row.SetResult = 5;
    row.FileValue = value;
    return true;
}

}  // namespace pH676Code
