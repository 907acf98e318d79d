#include "logs/DeviceLogFiles.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "engine/Trace.h"
#include "logs/LogLinks.h"
#include "logs/LogSheetCheck.h"
#include "logs/LogWindow.h"
#include "logs/MeasLogWorkbook.h"
#include "platform/Clock.h"
#include "platform/CommonDialog.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/StateRegistry.h"
#include "platform/Workbook.h"
#include "registry/DeviceWindow.h"
#include "registry/FamilyDescriptor.h"
#include "registry/NetConfig.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"
#include "services/Messages.h"

std::array<DeviceLogFile, MaxDevices + 1> DeviceLogFiles;
KV_REGISTER_START_VALUE(DeviceLogFiles, {});
std::string LogTemplateName;
KV_REGISTER_START_VALUE(LogTemplateName, {});

using Platform::CellValue;
using Platform::WorkbookBinding;
using Platform::WorkbookError;
using Platform::WorkbookErrorKind;

LogWindow* LogWindowOf(int device)
{
    if (device < 0 || device > MaxDevices) return nullptr;
    const auto& rec = Devices[static_cast<std::size_t>(device)];
    if (!rec.DeviceWindowOpen) return nullptr;  // the reference may outlive the window
    return dynamic_cast<LogWindow*>(rec.DeviceWindow.get());
}

namespace {

namespace fs = std::filesystem;
using namespace Platform;

// The workbook's DeviceType carries the device's sub type after the type code.
bool typeCodeWithSubType(const std::string& type)
{
    const Registry::FamilyDescriptor* family = Registry::FamilyOfModel(type);
    return family && !family->Logs.SubTypeCodePrefix.empty();
}

bool fileExists(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// A workbook that cannot be written costs its device the log, not its window:
// with the device (1..) the text says it is still shown and polled.
std::string shownNotLogged(int16_t device)
{
    if (device < 1) return {};
    return "\r" + Set671::FormatMessage(LanguageTexts(LogTexts::ShownNotLogged), {static_cast<int>(device)});
}

void tellNotReached(const std::string& path, const std::string& reason, int16_t device = 0)
{
    MsgBox(Set671::FormatMessage(LanguageTexts(LogTexts::WorkbookNotReached), {path, reason}) + shownNotLogged(device),
           MbOkOnly | MbCritical);
}

void tellReadOnly(const std::string& path, int16_t device = 0)
{
    MsgBox(Set671::FormatMessage(LanguageTexts(LogTexts::WorkbookReadOnly), {path}) + shownNotLogged(device),
           MbOkOnly | MbCritical);
}

// A workbook the workbook layer cannot write: read-only, or out of reach.
void tellNotWritten(const std::string& path, const WorkbookError& e, int16_t device)
{
    if (e.kind() == WorkbookErrorKind::ReadOnly) tellReadOnly(path, device);
    else tellNotReached(path, e.what(), device);
}

// The lines that say the device met connecting is not connected and how to
// connect it once its file is mended (text: 2808 or 2809); through a modem,
// also when the Save dialog comes.
std::string notConnected(int text, int16_t device)
{
    std::string lines = "\r" + Set671::FormatMessage(LanguageTexts(text), {static_cast<int>(device)});
    if (CommMode == CommModes::RemoteModem) lines += "\r" + LanguageTexts(LogTexts::ConnectedWithTheCall);
    return lines;
}

// Names the workbook and its device, so that with several devices connecting
// the operator knows which file to move; met while the device is connected,
// it also says that the device stays unconnected and how to connect it.
void tellDamaged(const std::string& path, int16_t device, bool connecting)
{
    std::string text = Set671::FormatMessage(LanguageTexts(LogTexts::DamagedWorkbook), {path, static_cast<int>(device)});
    if (connecting) text += notConnected(LogTexts::NotConnected, device);
    MsgBox(text, MbOkOnly | MbCritical);
}

// The template at path is missing or damaged (the text that follows its name).
// Met as a device is connected (device 1..), it also says that the device
// stays unconnected and how to connect it once the template is back.
void tellTemplate(const std::string& path, int what, int16_t connecting)
{
    std::string text = LanguageTexts(LogTexts::TemplateMissing1) + " " + path + " " + LanguageTexts(what) + "\r" +
                       LanguageTexts(LogTexts::TemplateMissing3);
    if (connecting > 0) text += notConnected(LogTexts::NotConnectedTemplate, connecting);
    MsgBox(text, MbOkOnly | MbCritical);
}

// The Save dialog of step D: a name, or nothing when the operator cancelled.
std::optional<std::string> askWorkbookName(const std::string& proposed)
{
    for (;;) {
        FileDialogRequest r;
        r.title = LanguageTexts(LogTexts::SaveDialogTitle);
        r.filter = "Excel (*.xlsx)";
        r.fileName = proposed;
        // An existing workbook is the program's own question (add the samples
        // to its end?), not the dialog's: no replace prompt.
        r.confirmOverwrite = false;
        auto slash = proposed.rfind('/');
        r.initialDir = slash == std::string::npos ? ProgramFolder() : proposed.substr(0, slash + 1);
        auto chosen = CommonDialogs().GetSaveFileName(r);
        if (!chosen) return std::nullopt;
        // The workbook written is .xlsx content: the name gets that extension
        // as the export dialog gives it, and the template is refused under
        // the name the file would have.
        const std::string name = MeasLogWorkbook::WorkbookFileName(*chosen);
        if (MeasLogWorkbook::NamesTemplate(name)) {
            MsgBox(LanguageTexts(LogTexts::TemplateNameRefused1) + "\r" + LanguageTexts(LogTexts::TemplateNameRefused2),
                   MbOkOnly | MbCritical, LanguageTexts(LogTexts::TemplateNameRefusedTitle));
            continue;
        }
        return name;
    }
}

enum class Readable { Yes, Damaged, NotReached };

// Whether an existing file can be read as a workbook: every row of every
// sheet, by the check the log viewer and the samples make, so that a sheet
// the viewer refuses is refused here before a question or a write; tells the
// operator when it cannot. A workbook that cannot be read is never replaced on
// the way. A workbook without a Device sheet or record reads: it is another's.
Readable checkReadable(const std::string& path, int16_t device, bool connecting)
{
    try {
        LogSheetCheck::RequireWholeWorkbook(path);
        return Readable::Yes;
    } catch (const WorkbookError& e) {
        // told, with what the workbook layer said.
        if (e.kind() == WorkbookErrorKind::Damaged) {
            tellDamaged(path, device, connecting);
            return Readable::Damaged;
        }
        tellNotReached(path, e.what(), device);
        return Readable::NotReached;
    }
}

// Deletes the workbook the operator agreed to replace; false (and told) when
// the file stays.
bool removeForReplace(const std::string& path, int16_t device)
{
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) {
        tellNotReached(path, ec.message(), device);
        return false;
    }
    return true;
}

// True when the template reads as a log workbook (a Device sheet with the
// fields the header write fills in, every sheet whole); else tells the
// operator, naming the template.
bool templateReadable(const std::string& path, int16_t connecting)
{
    try {
        auto book = Workbook::Open(path);
        auto& device = book.Sheet("Device$");
        for (const char* field : {"DeviceNo", "DeviceModel", "DeviceType", "tempUnit"})
            if (device.ColumnIndex(field) < 0) throw WorkbookError(WorkbookErrorKind::NoField, field);
        // Every sheet is read to its end, so damage anywhere is found now and
        // not once samples are being logged into the copy.
        for (const auto& name : book.SheetNames()) {
            auto& sheet = book.Sheet(name);
            if (sheet.RecordCount() > 0 && !sheet.Columns().empty()) (void)sheet.Cell(sheet.RecordCount() - 1, 0);
        }
        return true;
    } catch (const WorkbookError&) {
        // told; the log goes without its template.
        tellTemplate(path, LogTexts::TemplateDamaged, connecting);
        return false;
    }
}

}  // namespace

namespace Global {

void SetLogTemplateName() { LogTemplateName = "template.xlsx"; }

void ClearDeviceLogFiles()
{
    for (std::size_t i = 1; i < DeviceLogFiles.size(); ++i) DeviceLogFiles[i] = DeviceLogFile{};
}

std::string DefaultLogFileName(int16_t device)
{
    auto now = Platform::Now();
    char name[32];
    std::snprintf(name, sizeof name, "D%02d_%02d%02d.xlsx", static_cast<int>(device), now.day, now.month);
    return Platform::ProgramFolder() + name;
}

bool CheckLogTemplate(int16_t connecting)
{
    std::string path = Platform::ProgramFolder() + LogTemplateName;
    if (!fileExists(path)) {
        tellTemplate(path, LogTexts::TemplateMissing2, connecting);
        return false;
    }
    return templateReadable(path, connecting);
}

bool CreateDeviceLogFile(int16_t device, bool connecting)
{
    using namespace Platform;
    if (device < 0 || device > MaxDevices) return false;
    auto& entry = DeviceLogFiles[static_cast<std::size_t>(device)];
    const auto& rec = Devices[static_cast<std::size_t>(device)];
    auto& links = LogLinks::Current();
    entry.Logging = 0;
    entry.Unwritable = false;
    entry.FileName = DefaultLogFileName(device);
    // The workbook cannot be created or written: the device goes on without
    // its log, and the operator hears of it once.
    auto unwritable = [&entry] {
        entry.Unwritable = true;
        return false;
    };
    bool askName = LogLinks::AskLogFileName() != 0 || (LogLinks::ConnectingAll() != 0 && links.AskFileName() != 0);
    for (;;) {
        if (askName) {
            auto chosen = askWorkbookName(entry.FileName);
            if (!chosen) return false;
            entry.FileName = *chosen;
        }
        askName = true;  // every way back leads to the dialog
        const std::string& path = entry.FileName;
        if (!fileExists(path)) {
            std::error_code ec;
            if (fs::exists(path, ec)) {  // a folder or other non-file under the name
                tellNotReached(path, "not a file", device);
                return unwritable();
            }
            if (!CheckLogTemplate(connecting ? device : int16_t{0})) return false;
            try {
                CopyWorkbookFile(ProgramFolder() + LogTemplateName, path);
            } catch (const WorkbookError& e) {
                tellNotWritten(path, e, device);  // told; the log is not written
                return unwritable();
            }
            break;
        }
        const Readable readable = checkReadable(path, device, connecting);
        if (readable == Readable::NotReached) return unwritable();
        if (readable != Readable::Yes) return false;
        // A workbook that cannot be written is told before any question: none
        // of them (add the samples to it, or replace it) can be carried out.
        try {
            CheckWorkbookWritable(path);
        } catch (const WorkbookError& e) {
            tellNotWritten(path, e, device);  // told; the device goes on without its log
            return unwritable();
        }
        if (!IsLogFileOfDevice(device, rec.DeviceType, rec.DevSubType, rec.DeviceModel, path)) {
            int a =
                MsgBox(LanguageTexts(LogTexts::ForeignWorkbook1) + "\r" + LanguageTexts(LogTexts::ForeignWorkbook2) +
                           "\r" + LanguageTexts(LogTexts::ForeignWorkbook3),
                       MbYesNo | MbCritical | MbDefaultButton2, LanguageTexts(LogTexts::ForeignWorkbookTitle));
            if (a == IdYes) {
                if (!removeForReplace(path, device)) return unwritable();
                askName = false;
            }
            continue;
        }
        // Asked before any window is open (Connect All): the text names the device and the file.
        int append = MsgBox(Set671::FormatMessage(LanguageTexts(LogTexts::AppendOwn1), {std::to_string(device), path}) +
                                "\r" + LanguageTexts(LogTexts::AppendOwn2),
                            MbYesNo | MbQuestion, LanguageTexts(LogTexts::OwnWorkbookTitle));
        if (append != IdYes) {
            int replace = MsgBox(LanguageTexts(LogTexts::ReplaceOwn), MbYesNo | MbExclamation | MbDefaultButton2,
                                 LanguageTexts(LogTexts::OwnWorkbookTitle));
            if (replace == IdYes) {
                if (!removeForReplace(path, device)) return unwritable();
                askName = false;
            }
            continue;
        }
        if (!IsLogFileSameTempUnit(links.TempUnit(), path)) {
            int a = MsgBox(Set671::FormatMessage(LanguageTexts(LogTexts::OtherUnit1)) + "\r" +
                               LanguageTexts(LogTexts::OtherUnit2) + "\r" + LanguageTexts(LogTexts::OtherUnit3),
                           MbYesNo | MbExclamation | MbDefaultButton2, LanguageTexts(LogTexts::OtherUnitTitle));
            if (a == IdYes) {
                if (!removeForReplace(path, device)) return unwritable();
                askName = false;
            }
            continue;
        }
        break;
    }
    entry.Logging = -1;
    LogLinks::AskLogFileName() = 0;
    return true;
}

void EditDeviceSheetRow(WorkbookBinding& data, const std::string& file)
{
    data.DatabaseName = file;
    data.RecordSource = "Device$";
    data.Refresh();
    data.MoveLast();
    if (data.RecordCount() >= 1) {
        data.MoveFirst();
        data.Edit();
    } else {
        data.AddNew();
    }
}

bool WriteLogFileHeader(int16_t device, const std::string& typeCode, const std::string& modelCode)
{
    if (device < 0 || device > MaxDevices) return false;
    const auto& rec = Devices[static_cast<std::size_t>(device)];
    if (!rec.DeviceWindowOpen) return false;
    LogWindow* window = LogWindowOf(device);
    if (!window) return false;
    WorkbookBinding& data = window->LogData();
    try {
        LogSheetCheck::ProgramWrite write(DeviceLogFiles[static_cast<std::size_t>(device)].FileName);
        EditDeviceSheetRow(data, DeviceLogFiles[static_cast<std::size_t>(device)].FileName);
        data.SetField("DeviceNo", CellValue::Number(device));
        data.SetField("DeviceModel", CellValue::Text(modelCode));
        const bool withSubType = typeCodeWithSubType(rec.DeviceType);
        data.SetField("DeviceType", CellValue::Text(withSubType ? typeCode + rec.DevSubType : typeCode));
        data.SetField("tempUnit", CellValue::Number(LogLinks::Current().TempUnit()));
        data.Update();
        write.Saved();
        data.Close();
        return true;
    } catch (const std::exception&) {
        Trace::GaveUp("writing a device's log workbook");
        data.Close();
        return false;
    }
}

bool WriteLogFileWorkMode(int16_t device)
{
    if (device < 0 || device > MaxDevices) return false;
    auto& links = LogLinks::Current();
    const auto& rec = Devices[static_cast<std::size_t>(device)];
    if (!links.EntryValid(device, 46) || !rec.DeviceWindowOpen) return false;
    LogWindow* window = LogWindowOf(device);
    if (!window) return false;
    auto& entry = DeviceLogFiles[static_cast<std::size_t>(device)];
    WorkbookBinding& data = window->LogData();
    try {
        double mode = CellValue::Text(links.EntryValue(device, 46)).AsNumber();
        LogSheetCheck::ProgramWrite write(entry.FileName);
        EditDeviceSheetRow(data, entry.FileName);
        data.SetField("CurrentMode", CellValue::Number(mode));
        data.Update();
        write.Saved();
        data.Close();
        return true;
    } catch (const WorkbookError& e) {
        data.Close();
        // The workbook is kept as it is; logging into it stops, and the
        // operator hears of it once.
        bool wasLogging = entry.Logging != 0;
        if (e.kind() == WorkbookErrorKind::Damaged || e.kind() == WorkbookErrorKind::ReadOnly ||
            e.kind() == WorkbookErrorKind::NoAccess) {
            entry.Logging = 0;
            if (wasLogging) {
                if (e.kind() == WorkbookErrorKind::Damaged) tellDamaged(entry.FileName, device, false);
                else if (e.kind() == WorkbookErrorKind::ReadOnly) tellReadOnly(entry.FileName, device);
                else tellNotReached(entry.FileName, e.what(), device);
            }
        }
        return false;
    } catch (const std::exception&) {
        Trace::GaveUp("writing a device's log workbook");
        data.Close();
        return false;
    }
}

bool IsLogFileOfDevice(int16_t device, const std::string& typeCode, const std::string& subType,
                       const std::string& modelCode, const std::string& path)
{
    try {
        WorkbookBinding check;
        check.DatabaseName = path;
        check.RecordSource = "Device$";
        check.Refresh();
        check.MoveFirst();
        std::string expected = typeCodeWithSubType(typeCode) ? typeCode + subType : typeCode;
        bool same = check.Field("DeviceNo").AsNumber() == device && check.Field("DeviceType").ToText() == expected &&
                    check.Field("DeviceModel").ToText() == modelCode;
        check.Close();
        return same;
    } catch (const std::exception&) {
        Trace::GaveUp("checking whether a log file is the device's");
        return false;
    }
}

bool IsLogFileSameTempUnit(int16_t unit, const std::string& path)
{
    try {
        WorkbookBinding check;
        check.DatabaseName = path;
        check.RecordSource = "Device$";
        check.Refresh();
        check.MoveFirst();
        bool same = check.Field("tempUnit").AsNumber() == unit;
        check.Close();
        return same;
    } catch (const std::exception&) {
        Trace::GaveUp("checking whether a log file is the device's");
        return false;
    }
}

bool IsDeviceLogFile(const std::string& path)
{
    if (!fileExists(path)) return false;
    try {
        WorkbookBinding check;
        check.DatabaseName = path;
        check.RecordSource = "Device$";
        check.Refresh();
        check.MoveFirst();
        (void)check.Field(0);
        return true;
    } catch (const std::exception&) {
        Trace::GaveUp("checking whether a log file is the device's");
        return false;
    }
}

void CloseDeviceLogData(int16_t device)
{
    if (device < 0 || device > MaxDevices) return;
    if (!Devices[static_cast<std::size_t>(device)].LogRequest) return;
    LogWindow* window = LogWindowOf(device);
    if (!window) return;
    auto& data = window->LogData();
    data.DatabaseName = DeviceLogFiles[static_cast<std::size_t>(device)].FileName;
    data.RecordSource = DeviceLogFiles[static_cast<std::size_t>(device)].SheetName;
    data.Close();
}

int16_t DeviceLoggingInto(const std::string& path, const std::string& sheet)
{
    for (int16_t d = 1; d <= MaxDevices; ++d) {
        const DeviceLogFile& entry = DeviceLogFiles[static_cast<std::size_t>(d)];
        if (Devices[static_cast<std::size_t>(d)].LogRequest == 0 || entry.Logging == 0 || entry.SheetName != sheet)
            continue;
        std::error_code ec;
        if (fs::equivalent(entry.FileName, path, ec)) return d;
    }
    return 0;
}

void StopDeviceLogging(int16_t device, const std::string& cause)
{
    if (device < 1 || device > MaxDevices) return;
    CloseDeviceLogData(device);
    Core::StopLoggingOnFailure(Devices[static_cast<std::size_t>(device)]);
    ShowLogFailure(device, DeviceLogFiles[static_cast<std::size_t>(device)].FileName, cause);
}

}  // namespace Global
