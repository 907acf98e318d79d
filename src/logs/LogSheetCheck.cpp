/*
 * Reads log sheets through to the end and remembers, by path and file version, which tables raised
 * no exception. RequireWholeWorkbook reads whatever is remembered, while RequireWhole skips the
 * reading when version and table both match. A ProgramWrite carries that memory across a save,
 * from the version it took when constructed to the one Saved finds.
 */
#include "logs/LogSheetCheck.h"

#include <sys/stat.h>

#include <map>
#include <set>
#include <utility>

#include "platform/StateRegistry.h"

namespace LogSheetCheck {

namespace {

std::optional<FileVersion> VersionOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileVersion{st.st_dev, st.st_ino, st.st_size,
                       static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

// The sheets (table names) of a workbook found whole, and the version of its
// file they were found whole in; by the workbook's path.
struct WholeSheets {
    FileVersion version;
    std::set<std::string> tables;
};
std::map<std::string, WholeSheets> found;
KV_REGISTER_START_VALUE(found, {});

void Remember(const std::string& path, const FileVersion& version, const std::string& table) {
    WholeSheets& whole = found[path];
    // Another version drops every table remembered for the old one.
    if (!(whole.version == version)) whole = WholeSheets{version, {}};
    whole.tables.insert(table);
}

}  // namespace

void RequireWholeWorkbook(const std::string& path) {
    // Taken before the reading: a file changed meanwhile stays filed under its old version and is
    // read again next time.
    const std::optional<FileVersion> version = VersionOf(path);
    Platform::Workbook book = Platform::Workbook::Open(path);
    for (const std::string& name : book.SheetNames()) {
        (void)book.Sheet(name).Unreadable();  // reads every row
        // The "$" makes the key match a binding's RecordSource.
        if (version) Remember(path, *version, name + "$");
    }
}

void RequireWhole(Platform::WorkbookBinding& data) {
    const std::optional<FileVersion> version = VersionOf(data.DatabaseName);
    const auto known = found.find(data.DatabaseName);
    if (version && known != found.end() && known->second.version == *version &&
        known->second.tables.count(data.RecordSource) != 0)
        return;
    (void)data.Unreadable();  // reads every row
    if (version) Remember(data.DatabaseName, *version, data.RecordSource);
}

ProgramWrite::ProgramWrite(std::string path) : path_(std::move(path)), before_(VersionOf(path_)) {}

void ProgramWrite::Saved() {
    const auto known = found.find(path_);
    if (known == found.end()) return;
    const std::optional<FileVersion> after = VersionOf(path_);
    // If the file changed between the check and this write, the entry goes and the next check
    // reads every row.
    if (before_ && after && known->second.version == *before_)
        known->second.version = *after;
    else
        found.erase(known);
}

}  // namespace LogSheetCheck
