#pragma once
// The one test of whether a log sheet can be shown or logged into: every row of
// it reads. The log viewer, the choice of a device's workbook and every sample
// appended ask it before they read or write anything, so a sheet that one of
// them refuses (rows out of order, a row past the last, a sheet cut short or
// missing from the archive, a cell that cannot be placed) is refused by all,
// and with nothing written into it.
//
// A sheet found whole is not read again while its file is the version found
// whole, or one the program wrote since (ProgramWrite): a sample costs a look
// at the file, not a reading of every row, unless another program wrote it.
#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/Workbook.h"

namespace LogSheetCheck {

// Reads every row of every sheet of the workbook at path (the choice of a
// device's workbook); throws Platform::WorkbookError (Damaged, with what is
// wrong) when one does not read, or as opening it does. Writes nothing.
void RequireWholeWorkbook(const std::string& path);

// The same for the sheet a binding has open (after its Refresh).
void RequireWhole(Platform::WorkbookBinding& data);

// One version of a file: a save renames a new file over the old one, another
// program's write changes its time or size.
struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;
    bool operator==(const FileVersion&) const = default;
};

// A write of the program into a log workbook (a sample, its Device record):
// made before the workbook is opened for it, told when the workbook is saved.
// The program writes back only the rows it read and the rows it adds, so the
// sheets found whole in the file as it was are as whole in the file written.
class ProgramWrite {
public:
    explicit ProgramWrite(std::string path);
    void Saved();

private:
    std::string path_;
    std::optional<FileVersion> before_;
};

}  // namespace LogSheetCheck
