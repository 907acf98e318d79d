/*
 * Fetches numbered texts from an installed function or, while none is installed, from the ini
 * file; Prompt builds on Text and so follows the same source.
 */
#include "registry/RegistryText.h"

#include "platform/Ini.h"
#include "platform/ProgramFolder.h"

namespace Registry {
namespace {

// The function-local static is built on first use, so a source can be installed during static
// initialisation.
std::function<std::string(int)>& Source() {
    static std::function<std::string(int)> source;
    return source;
}

}  // namespace

std::string Text(int number) {
    if (Source()) return Source()(number);
    std::string out;
    Platform::ReadProfileString(Platform::ProgramFile("41700en.ini"), "Engl", std::to_string(number), "", out, 255);
    return out;
}

void SetTextSource(std::function<std::string(int)> source) { Source() = std::move(source); }

std::string Prompt(int number) {
    std::string t = Text(number);
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\\' && i + 1 < t.size() && t[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += t[i];
        }
    }
    return out;
}

}  // namespace Registry
