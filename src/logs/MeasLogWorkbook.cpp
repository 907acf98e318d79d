#include "logs/MeasLogWorkbook.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/Trace.h"
#include "logs/DeviceLogFiles.h"
#include "platform/CommonDialog.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/TextHelpers.h"
#include "platform/Workbook.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"
#include "services/UiUtilities.h"
#include "services/Utilities.h"

namespace MeasLogWorkbook {

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int LogWorkbookAnotherDevice = 296;         // "Log workbook of another device"
constexpr int WorkbookBelongsAnotherDeviceNot = 890;  // "This workbook belongs to another device or is not a dev ..."
constexpr int DeleteStartNewLogUnder = 891;           // "Delete it and start a new log under the same name?"
constexpr int AllSamplesWillLostIf = 892;             // "All its samples will be lost if it is replaced."
constexpr int DeviceAlreadyLogsIntoWorkbook = 923;    // "Device %v already logs into the workbook %v."
constexpr int DeleteWorkbookStartNewLog = 925;        // "Delete this workbook and start a new log under the same ..."
constexpr int ReplaceTitle = 926;                     // "Device log workbook"
constexpr int LogWorkbookTemplateCannotUsed = 2800;   // "The log workbook template cannot be used as a device log."
constexpr int ChooseAnotherFileName = 2801;           // "Choose another file name."
constexpr int FileNameNotAllowed = 2802;              // "File name not allowed"
constexpr int WorkbookDeviceLogWorkbookNot = 3124;    // "This workbook is a device log workbook and is not overw ..."
constexpr int NotOverwrittenTitle = 3125;             // "Device log workbook"
}  // namespace Txt

using TextHelpers::Lower;
using TextHelpers::Upper;

using Platform::CellValue;
using Platform::WorkbookError;
using Platform::WorkbookErrorKind;

constexpr int ExportTitle = 3120;
constexpr int ReadOnlyExport = 4715, ExportFailed = 4716;
constexpr int NoSheet = 313, ErrorTitle = 658;
// Tries at preparing the copy before the failure is told (a file another
// program holds may be let go meanwhile).
constexpr int CopyAttempts = 2;

bool RemoveFile(const std::string& path) { return std::remove(path.c_str()) == 0 || !Global::FileExists(path); }

// The existing file may be replaced: the operator said Yes to the question
// that fits it.
bool MayReplace(const Owner& owner, const std::string& path) {
    if (Global::IsLogFileOfDevice(owner.DeviceNo, owner.DeviceType, owner.DevSubType, owner.DeviceModel, path))
        return Platform::MsgBox(Set671::FormatMessage(LanguageTexts(Txt::DeviceAlreadyLogsIntoWorkbook),
                                                      {std::to_string(owner.DeviceNo), path}) +
                                    "\r" + LanguageTexts(Txt::DeleteWorkbookStartNewLog),
                                Platform::MbYesNo | Platform::MbExclamation,
                                LanguageTexts(Txt::ReplaceTitle)) == Platform::IdYes;
    return Platform::MsgBox(LanguageTexts(Txt::WorkbookBelongsAnotherDeviceNot) + "\r" +
                                LanguageTexts(Txt::AllSamplesWillLostIf) + "\r" +
                                LanguageTexts(Txt::DeleteStartNewLogUnder),
                            Platform::MbYesNo | Platform::MbCritical | Platform::MbDefaultButton2,
                            LanguageTexts(Txt::LogWorkbookAnotherDevice)) == Platform::IdYes;
}

enum class Prepared { Done, AskAgain, Failed };

// A fresh copy of the template at path, after the question when a file is there.
Prepared PrepareCopy(const Owner& owner, const std::string& path) {
    for (int attempt = 1;; ++attempt) {
        if (Global::FileExists(path)) {
            if (!MayReplace(owner, path)) return Prepared::AskAgain;
            if (!RemoveFile(path)) {
                TellWorkbookFailure(path, WorkbookError(WorkbookErrorKind::ReadOnly, "cannot be deleted"));
                return Prepared::Failed;
            }
        }
        if (!Global::CheckLogTemplate()) return Prepared::Failed;
        try {
            Platform::CopyWorkbookFile(Platform::ProgramFile(LogTemplateName), path);
            return Prepared::Done;
        } catch (const WorkbookError& e) {
            // No file was at the path before the copy: whatever it left is its own.
            RemoveFile(path);
            if (attempt >= CopyAttempts) {
                TellWorkbookFailure(path, e);
                return Prepared::Failed;
            }
        }
    }
}

}  // namespace

std::string WorkbookFileName(const std::string& chosen) {
    const std::string upper = Upper(chosen);
    if (upper.size() > 5 && upper.compare(upper.size() - 5, 5, ".XLSX") == 0) return chosen;
    const size_t slash = chosen.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = chosen.find('.', nameStart);
    return (dot == std::string::npos ? chosen : chosen.substr(0, dot)) + ".xlsx";
}

bool NamesTemplate(const std::string& path) { return Lower(path).find("template.xls") != std::string::npos; }

bool IsKV41700MeasLogFile(const std::string& path) {
    if (!Global::FileExists(path)) return false;
    try {
        Platform::WorkbookBinding check;
        check.DatabaseName = path;
        check.RecordSource = "Device$";
        check.Refresh();
        check.MoveFirst();
        const double mode = std::nearbyint(check.Field("CurrentMode").AsNumber());
        check.Close();
        return mode == 0 || mode == 1;
    } catch (const std::exception&) {
        Trace::GaveUp("checking a measurement log file");
        return false;
    }
}

std::string SetMeasLogFileName(const Owner& owner) {
    for (;;) {
        Platform::FileDialogRequest request;
        request.filter = "Excel (*.xlsx)";
        const std::optional<std::string> chosen = Platform::CommonDialogs().GetSaveFileName(request);
        if (!chosen) return {};
        const std::string& name = *chosen;
        Global::BusyPointer busy;
        if (NamesTemplate(name)) {
            Platform::MsgBox(
                LanguageTexts(Txt::LogWorkbookTemplateCannotUsed) + "\r" + LanguageTexts(Txt::ChooseAnotherFileName),
                Platform::MbCritical, LanguageTexts(Txt::FileNameNotAllowed));
            continue;
        }
        if (IsKV41700MeasLogFile(name)) {
            Platform::MsgBox(Set671::FormatMessage(LanguageTexts(Txt::WorkbookDeviceLogWorkbookNot)),
                             Platform::MbExclamation, LanguageTexts(Txt::NotOverwrittenTitle));
            continue;
        }
        if (name.empty()) {
            Platform::MsgBox(LanguageTexts(Txt::FileNameNotAllowed), Platform::MbCritical,
                             LanguageTexts(Txt::FileNameNotAllowed));
            continue;
        }
        const std::string path = WorkbookFileName(name);
        switch (PrepareCopy(owner, path)) {
        case Prepared::Done: return path;
        case Prepared::Failed: return {};
        case Prepared::AskAgain: break;
        }
    }
}

bool PutWorkModeInMeasLogSheet(const DeviceRow& row, const std::string& path) {
    Platform::WorkbookBinding data;
    try {
        Global::EditDeviceSheetRow(data, path);
        data.SetField("DeviceNo", CellValue::Number(row.DeviceNo));
        data.SetField("DeviceModel", CellValue::Text(row.DeviceModel));
        data.SetField("DeviceType", CellValue::Text(row.DeviceType));
        data.SetField("CurrentMode", CellValue::Number(row.CurrentMode));
        if (row.TempUnit) data.SetField("tempUnit", CellValue::Number(*row.TempUnit));
        if (!row.ReadingUnit.empty()) data.SetField("ReadingUnit", CellValue::Text(row.ReadingUnit));
        data.Update();
        data.Close();
        return true;
    } catch (const WorkbookError& e) {
        // told; the caller hears false.
        data.Close();
        TellWorkbookFailure(path, e);
        return false;
    }
}

void TellWorkbookFailure(const std::string& path, const WorkbookError& e) {
    switch (e.kind()) {
    case WorkbookErrorKind::ReadOnly:
        Platform::MsgBox(Set671::FormatMessage(LanguageTexts(ReadOnlyExport), {path}), Platform::MbCritical,
                         LanguageTexts(ExportTitle));
        break;
    case WorkbookErrorKind::NoSheet:
        Platform::MsgBox(LanguageTexts(NoSheet), Platform::MbCritical, LanguageTexts(ErrorTitle));
        break;
    default:
        Platform::MsgBox(Set671::FormatMessage(LanguageTexts(ExportFailed), {path, e.what()}), Platform::MbCritical,
                         LanguageTexts(ExportTitle));
        break;
    }
}

}  // namespace MeasLogWorkbook
