#include "services/Help.h"

#include <cctype>
#include <filesystem>

#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"
#include "services/Messages.h"

namespace fs = std::filesystem;

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int HelpKv41700Html = 970;  // "help/kv41700.html"
}  // namespace Txt

// A local path as a file:// address, with everything but the unreserved
// characters and "/" percent-encoded.
std::string FileUrl(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

void OpenHelp(int16_t topic) {
    // HelpFilePath is a global: open it only while it still names a file inside
    // the program folder.
    const std::string& folder = Platform::ProgramFolder();
    if (HelpFilePath.size() <= folder.size() || HelpFilePath.compare(0, folder.size(), folder) != 0) return;
    if (Global::HelpFileInProgramFolder(HelpFilePath.substr(folder.size())) != HelpFilePath) return;
    if (!Global::IsOrdinaryFile(HelpFilePath)) return;
    const std::string file = HelpFilePath;
    const auto tell = [file] {
        Global::ShowTextMessage(Global::TextHelpNotShown, MessageStyle::Exclamation, 0, {file});
    };
    if (!Platform::Shell().OpenUrlWatched(Global::HelpTopicUrl(HelpFilePath, topic), tell)) tell();
}

}  // namespace

namespace Global {

std::string HelpFileInProgramFolder(const std::string& name) {
    if (name.empty() || name.find('\\') != std::string::npos) return {};
    fs::path rel(name);
    if (rel.is_absolute() || !rel.has_filename()) return {};
    for (const auto& part : rel)
        if (part == "..") return {};
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(Platform::ProgramFolder(), ec);
    if (ec) return {};
    const fs::path target = fs::weakly_canonical(folder / rel, ec);
    if (ec) return {};
    // Symbolic links must not lead out of the program folder either.
    auto f = folder.begin();
    auto t = target.begin();
    for (; f != folder.end(); ++f, ++t)
        if (t == target.end() || *f != *t) return {};
    return Platform::ProgramFolder() + rel.generic_string();
}

void SetHelpFilePath() { HelpFilePath = HelpFileInProgramFolder(LanguageTexts(Txt::HelpKv41700Html)); }

std::string HelpTopicUrl(const std::string& helpFile, int16_t topic) {
    std::string url = FileUrl(helpFile);
    if (topic > 0) url += "#topic" + std::to_string(topic);
    return url;
}

void ShowHelpTopic(int16_t topic) { OpenHelp(topic); }

void ShowHelpForDialog(const void* /*control*/, int16_t topic) { OpenHelp(topic); }

void ShowHelpContents() { OpenHelp(0); }

}  // namespace Global
