#pragma once
// The init strings and the flow-control-off string of a modem, from modems.ini
// in the tool's folder: the first section (in file order, [Generic] aside)
// whose name the model holds, compared without case, else [Generic].
// A section holds InitString1 .. InitString9 in the report's form (ending
// "<cr>") and FlowControlOffString, the command fragment the supervisor adds
// after the chosen init string.
#include <optional>
#include <string>
#include <vector>

struct ModemStrings {
    std::vector<std::string> InitStrings;
    // None when the section has no FlowControlOffString.
    std::optional<std::string> FlowControlOff;
};

inline constexpr int MaxInitStrings = 9;

// The strings for the model; nothing when no section applies (no file, no
// matching section and no [Generic]).
std::optional<ModemStrings> StringsForModel(const std::string& iniFile, const std::string& model);
