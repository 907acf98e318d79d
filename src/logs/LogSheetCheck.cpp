#include "logs/LogSheetCheck.h"

#include <sys/stat.h>

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/StateRegistry.h"

namespace {

// What tells one version of a file from another: a save renames a new file
// over the old one, another program's write changes its time or size.
struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;
    bool operator==(const FileVersion&) const = default;
};

std::optional<FileVersion> VersionOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileVersion{st.st_dev, st.st_ino, st.st_size,
                       static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

// The sheets (workbook path, table name) found whole, with the version of the
// file they were found whole in.
std::map<std::pair<std::string, std::string>, FileVersion> wholeSheets;
KV_REGISTER_START_VALUE(wholeSheets, {});

}  // namespace

namespace LogSheetCheck {

void RequireWhole(Platform::WorkSheet& sheet) { (void)sheet.Unreadable(); }

void RequireWhole(Platform::WorkbookBinding& data) {
    const std::pair<std::string, std::string> key{data.DatabaseName, data.RecordSource};
    const std::optional<FileVersion> version = VersionOf(data.DatabaseName);
    const auto known = wholeSheets.find(key);
    if (version && known != wholeSheets.end() && known->second == *version) return;
    wholeSheets.erase(key);
    (void)data.Unreadable();
    if (version) wholeSheets[key] = *version;
}

void Appended(const Platform::WorkbookBinding& data) {
    const auto known = wholeSheets.find({data.DatabaseName, data.RecordSource});
    if (known == wholeSheets.end()) return;
    if (const std::optional<FileVersion> version = VersionOf(data.DatabaseName))
        known->second = *version;
    else
        wholeSheets.erase(known);
}

}  // namespace LogSheetCheck
