#include "services/Messages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/StateRegistry.h"
#include "services/LanguageTexts.h"

namespace {
// The database could not be written at start, and the operator was told.
bool readOnlyToldAtStart = false;
// The log failures whose message box is open.
std::set<std::string> openLogFailures;

// The language texts the code below writes.
namespace Txt {
constexpr int DeviceWindowCouldNotFinish = 4723;  // "The device window could not finish this step, so it was sto ..."
constexpr int DeviceWindow = 4724;                // "Device window"
constexpr int LoggingSwitchedOff = 4726;          // "Device %v: its log workbook %v could not be written or read, so ..."
constexpr int InvalidValue = 1630;                // "The value you entered is not valid. ..."
constexpr int InvalidValueTitle = 1631;           // "Invalid value"
}  // namespace Txt

}  // namespace

namespace Global {

int ShowTextMessage(int promptText, int style, int titleText, const std::vector<Set671::MessageValue>& values) {
    return Platform::MsgBox(Set671::FormatMessage(LanguageTexts(promptText), values), style, LanguageTexts(titleText));
}

void ShowWindowFailure(const std::string& cause) {
    std::string prompt = Set671::FormatMessage(LanguageTexts(Txt::DeviceWindowCouldNotFinish));
    if (!cause.empty()) prompt += "\r" + cause;
    Platform::MsgBox(prompt, MessageStyle::Critical, LanguageTexts(Txt::DeviceWindow));
}

void ShowLogFailure(int device, const std::string& workbook, const std::string& cause) {
    // A failure told while the same message waits in its box (a second tick
    // of the same device, its window activated by the box's closing) is the
    // same news: one box tells it.
    std::set<std::string>& open = openLogFailures;
    std::string prompt = Set671::FormatMessage(LanguageTexts(Txt::LoggingSwitchedOff), {device, workbook});
    if (!cause.empty()) prompt += "\r" + cause;
    if (!open.insert(prompt).second) return;
    struct Close {
        std::set<std::string>& open;
        const std::string& prompt;
        ~Close() { open.erase(prompt); }
    } close{open, prompt};
    Platform::MsgBox(prompt, MessageStyle::Critical, LanguageTexts(Txt::DeviceWindow));
}

void ShowInvalidValueMessage() { ShowTextMessage(Txt::InvalidValue, MessageStyle::Critical, Txt::InvalidValueTitle); }

bool IsOrdinaryFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const std::string name = std::filesystem::path(path).filename().string();
    return name.empty() || name[0] != '.';
}

int CheckDatabaseExists() {
    const std::string path = Platform::ProgramFile("Network.mdb");
    if (!IsOrdinaryFile(path)) {
        Platform::MsgBox(Set671::FormatMessage("The database file %v cannot be found !\\nPlease re-install the application !",
                                               {path}),
                         MessageStyle::Critical);
        return 0;
    }
    const std::string schemaPath = Platform::ProgramFile("network.sql");
    std::ifstream in(schemaPath, std::ios::binary);
    std::stringstream schema;
    if (!IsOrdinaryFile(schemaPath) || !(schema << in.rdbuf())) {
        ShowTextMessage(TxtDatabaseSchemaMissing, MessageStyle::Critical, TxtDatabaseTitle, {schemaPath});
        return 0;
    }
    try {
        Platform::Database::Upgrade(path, schema.str());
    } catch (const Platform::DbDamaged&) {
        // Each failure of the upgrade is told to the operator, and the start-up stops.
        ShowTextMessage(TxtDatabaseDamaged, MessageStyle::Critical, TxtDatabaseTitle, {path});
        return 0;
    } catch (const Platform::DbForeign&) {
        // told, as above
        ShowTextMessage(TxtDatabaseForeign, MessageStyle::Critical, TxtDatabaseTitle, {path});
        return 0;
    } catch (const Platform::DbError& e) {
        // told with the database's own words
        ShowTextMessage(TxtDatabaseNotUsable, MessageStyle::Critical, TxtDatabaseTitle, {path, std::string(e.what())});
        return 0;
    }
    readOnlyToldAtStart = NetworkDatabaseReadOnly();
    if (readOnlyToldAtStart) ShowTextMessage(TxtDatabaseReadOnly, MessageStyle::Exclamation, TxtDatabaseTitle, {path});
    return -1;
}

bool DatabaseReadOnlySinceStart() { return readOnlyToldAtStart && NetworkDatabaseReadOnly(); }

bool NetworkDatabaseReadOnly() {
    const std::string path = Platform::ProgramFile("Network.mdb");
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0 ||
           ::access(folder.empty() ? "." : folder.c_str(), W_OK) != 0;
}

}  // namespace Global

KV_REGISTER_STATE_RESET([] {
    readOnlyToldAtStart = false;
    openLogFailures.clear();
});
