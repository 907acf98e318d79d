/*
 * Chooses one ini section for a modem model, then reads that section's strings. Matching works on
 * lowercase copies, while the section's own spelling is kept for the reads.
 */
#include "ModemStrings.h"

#include <cctype>

#include "platform/Ini.h"

namespace {

constexpr const char* GenericSection = "Generic";
constexpr int ValueSize = 255;  // a report value holds at most 254 characters

std::string Lower(std::string s) {
    // tolower is undefined for negative values, which a plain char above 127 may have.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Value(const std::string& file, const std::string& section, const std::string& key) {
    std::string value;
    Platform::ReadProfileString(file, section, key, "", value, ValueSize);
    return value;
}

}  // namespace

std::optional<ModemStrings> StringsForModel(const std::string& iniFile, const std::string& model) {
    const std::vector<std::string> sections = Platform::ProfileSectionNames(iniFile);
    std::string chosen;
    const std::string lowerModel = Lower(model);
    for (const std::string& s : sections) {
        const std::string name = Lower(s);
        // An empty name would be found in every model.
        if (name == Lower(GenericSection) || name.empty()) continue;
        // File order decides, not length: with [V90] before [V90 Fax], model "v90 fax" gets [V90].
        if (lowerModel.find(name) != std::string::npos) {
            chosen = s;
            break;
        }
    }
    if (chosen.empty()) {
        for (const std::string& s : sections)
            if (Lower(s) == Lower(GenericSection)) chosen = s;
    }
    if (chosen.empty()) return std::nullopt;

    ModemStrings strings;
    // Gaps close up: InitString1 and InitString3 alone become entries 0 and 1.
    for (int j = 1; j <= MaxInitStrings; ++j) {
        const std::string init = Value(iniFile, chosen, "InitString" + std::to_string(j));
        if (!init.empty()) strings.InitStrings.push_back(init);
    }
    // Walking the keys tells an empty value from a missing key, which stays nullopt.
    for (const std::string& key : Platform::ProfileSectionKeys(iniFile, chosen))
        if (Lower(key) == "flowcontroloffstring") strings.FlowControlOff = Value(iniFile, chosen, key);
    return strings;
}
