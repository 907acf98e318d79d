#pragma once
// The export workbooks of the downloaded instrument and analyzer logs: the name
// the operator chooses (never the template, never a device log workbook, an
// existing file replaced only after a question), a fresh copy of the template
// under it, and its Device sheet's one row, which names the device and marks
// the workbook as an export by its CurrentMode (3 a pH lot, 4 an ORP lot, 5 an
// analyzer log), so that it is never taken for a device log (modes 0 and 1).
#include <cstdint>
#include <optional>
#include <string>

namespace Platform {
class WorkbookError;
}

namespace MeasLogWorkbook {

// The device a chosen workbook is checked against (its own earlier export is
// replaced after a milder question).
struct Owner {
    int16_t DeviceNo = 0;
    std::string DeviceType;
    std::string DevSubType;
    std::string DeviceModel;
};

// The Device sheet's row of an export.
struct DeviceRow {
    int16_t DeviceNo = 0;
    std::string DeviceModel;
    std::string DeviceType;        // with the analyzer's sub type ("QMA281")
    int CurrentMode = 0;
    std::optional<int16_t> TempUnit;  // written when given
    // The unit the exported reading was logged in ("mS"), written when not
    // empty: the log viewer captions the reading's graph by it.
    std::string ReadingUnit;
};

// The name a chosen export workbook gets: the extension of what is written,
// ".xlsx" (in any case) kept, else put after the file name's part before its
// first "." (so "lot.xls" becomes "lot.xlsx"); the folders are left as they are.
std::string WorkbookFileName(const std::string& chosen);
// The chosen name points at the log-workbook template ("template.xls" anywhere,
// in any case).
bool NamesTemplate(const std::string& path);
// The workbook's "Device$" row holds CurrentMode 0 or 1: a device log.
bool IsKV41700MeasLogFile(const std::string& path);

// Asks for the export workbook in the save dialog until a name is accepted and
// a fresh copy of the template is under it; "" when the operator cancels, the
// template is missing or the file cannot be prepared (then told).
std::string SetMeasLogFileName(const Owner& owner);
// Writes the row; false after a failure, which has been told (a read-only or
// damaged workbook is a failure and the file is left as it is).
bool PutWorkModeInMeasLogSheet(const DeviceRow& row, const std::string& path);

// Tells a failed export: a read-only workbook, or any other failure with its reason.
void TellWorkbookFailure(const std::string& path, const Platform::WorkbookError& e);

}  // namespace MeasLogWorkbook
