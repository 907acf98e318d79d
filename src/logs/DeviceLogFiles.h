#pragma once
// The device log workbooks: which workbook and data sheet every device logs
// into, choosing or creating a workbook with the operator, and its Device
// sheet, the one record that says which instrument the workbook belongs to.
#include <array>
#include <cstdint>
#include <string>

#include "registry/DeviceRecord.h"

namespace Platform {
class WorkbookBinding;
}

struct DeviceLogFile {
    std::string FileName;   // full path of the device's log workbook
    std::string SheetName;  // table name of the current data sheet ("PH640$")
    int16_t Logging = 0;    // -1: samples may be appended to the workbook
    // The last choice of a workbook gave up because it could not be created or
    // written (a read-only folder or file): the device is shown and polled
    // without logging, never dropped for it.
    bool Unwritable = false;
};

// Slot 0 is never used; slots 1..31 are the devices of Devices.
extern std::array<DeviceLogFile, MaxDevices + 1> DeviceLogFiles;

// The template's file name in the program folder; set at start-up.
extern std::string LogTemplateName;

namespace LogTexts {
// Language texts of the log workbooks.
constexpr int SaveDialogTitle = 617;
constexpr int TemplateNameRefused1 = 2800, TemplateNameRefused2 = 2801, TemplateNameRefusedTitle = 2802;
constexpr int DamagedWorkbook = 2803;     // %v: the workbook's path, %v: the device
constexpr int WorkbookNotReached = 2804;  // %v: the workbook's path, %v: the reason
constexpr int WorkbookReadOnly = 2805;    // %v: the workbook's path
constexpr int ForeignWorkbook1 = 890, ForeignWorkbook2 = 892, ForeignWorkbook3 = 891, ForeignWorkbookTitle = 296;
constexpr int AppendOwn1 = 923, AppendOwn2 = 924, OwnWorkbookTitle = 926, ReplaceOwn = 925;
constexpr int OtherUnit1 = 5255, OtherUnit2 = 5256, OtherUnit3 = 5257, OtherUnitTitle = 5250;
constexpr int TemplateMissing1 = 311, TemplateMissing2 = 312, TemplateMissing3 = 911;
constexpr int TemplateDamaged = 2806;  // follows TemplateMissing1 and the path
constexpr int ShownNotLogged = 2807;   // %v: the device; follows a workbook that cannot be written
constexpr int NotConnected = 2808;     // %v: the device; follows a damaged workbook met while connecting
constexpr int NotConnectedTemplate = 2809;  // %v: the device; follows a template missing or damaged while connecting
// Follows 2808 or 2809 on a site reached through a dial-up modem: when the
// dialog comes there.
constexpr int ConnectedWithTheCall = 2810;
}  // namespace LogTexts

namespace Global {

// LogTemplateName := "template.xlsx".
void SetLogTemplateName();
// Empties the entries of devices 1..31.
void ClearDeviceLogFiles();
// The default workbook of the day for a device: program folder, "D", the slot
// in two digits, "_", day and month in two digits each, ".xlsx".
std::string DefaultLogFileName(int16_t device);
// Chooses or creates the device's workbook with the operator and fills its
// entry; true when the device may log into DeviceLogFiles[device].FileName.
// False with the entry's Unwritable set when the workbook cannot be created or
// written (the operator told so once, and that the device is shown without
// logging); false without it when the operator cancelled or the workbook is
// damaged. `connecting`: chosen as the device is connected, which a workbook
// that cannot be prepared leaves unconnected; the message of a damaged one, or
// of a template missing or damaged, says so, and how to connect the device once
// the file is out of the way or the template back.
bool CreateDeviceLogFile(int16_t device, bool connecting = false);
// Writes the record of the Device sheet through the device window's binding.
bool WriteLogFileHeader(int16_t device, const std::string& typeCode, const std::string& modelCode);
// Writes CurrentMode (command-table entry 46) into the Device sheet's record.
bool WriteLogFileWorkMode(int16_t device);
// True when the workbook's Device record names this device.
bool IsLogFileOfDevice(int16_t device, const std::string& typeCode, const std::string& subType,
                       const std::string& modelCode, const std::string& path);
// True when the workbook's tempUnit equals the expected unit.
bool IsLogFileSameTempUnit(int16_t unit, const std::string& path);
// True when the file exists and the first record of its Device sheet reads.
bool IsDeviceLogFile(const std::string& path);
// Opens the workbook's "Device" sheet and its one row for editing (a new row
// when the sheet has none); throws Platform::WorkbookError.
void EditDeviceSheetRow(Platform::WorkbookBinding& data, const std::string& file);
// True when the template is in the program folder and reads as a log workbook;
// else tells the operator, naming the template. Checked before every copy of
// it, so a damaged template leaves no copy behind. `connecting`: the device
// (1..) whose connect needs the copy, which the missing template leaves
// unconnected: the message names it and says how to connect it once the
// template is back; 0 for any other copy.
bool CheckLogTemplate(int16_t connecting = 0);
// Releases the device window's binding of its workbook.
void CloseDeviceLogData(int16_t device);
// The device that logs into the data sheet `sheet` (its table name, "PH640$")
// of the workbook at `path` now; 0 when none does.
int16_t DeviceLoggingInto(const std::string& path, const std::string& sheet);
// The device's workbook cannot take its samples: its logging is switched off
// (the workbook is left as it is, its window stays) and the operator is told
// so once, with the cause.
void StopDeviceLogging(int16_t device, const std::string& cause);

}  // namespace Global
