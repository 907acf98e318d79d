#pragma once
// The language texts the log viewer (LogFile) writes, by what each says; the
// viewer's files share them.

namespace LogFileTexts {

constexpr int Caption = 63;              // "Logging records "
constexpr int FileLabel = 68;            // "Log records file:"
constexpr int Records = 295;             // "records"
constexpr int ForeignTitle = 296;        // "Log workbook of another device"
constexpr int NoSheet = 313;             // "The workbook has no sheet for these samples."
constexpr int PreviewTitle = 616;        // "Instrument log"
constexpr int NothingShown = 618;        // "(no log workbook shown)"
constexpr int Template = 645;            // "The log workbook template cannot be opened as a device log."
constexpr int TemplateHint = 646;        // "Choose a workbook written by a device window."
constexpr int ExportExists = 653;        // "The export file already exists or could not be written."
constexpr int ExportExistsHint = 654;    // "Delete the file and try again?"
constexpr int ExportTitle = 655;         // "Export"
constexpr int NotFound = 656;            // "The file or its folder cannot be found."
constexpr int NotFoundHint = 657;        // "Check the name and try again."
constexpr int ErrorTitle = 658;          // "Error"
constexpr int NullValue = 668;           // "A cell of the workbook holds no value where one is needed."
constexpr int ReportData = 676;          // "The report could not be produced."
constexpr int ReportDataHint = 677;      // "The report data in Network.mdb could not be read. ..."
constexpr int ReportTitle = 678;         // "Report error"
constexpr int UnknownDevice = 906;       // "This workbook does not belong to a device of this program, ..."
constexpr int UnknownDeviceHint = 907;   // "Choose another log workbook."
constexpr int ExportTemplate = 2800;     // "The log workbook template cannot be used as a device log."
constexpr int ExportTemplateHint = 2801; // "Choose another file name."
constexpr int ExportTemplateTitle = 2802;  // "File name not allowed"
constexpr int FirstButton = 3001;        // "&Open", the first of the seven command buttons
constexpr int DeviceWorkbook = 3124;     // "This workbook is a device log workbook and is not overwritten by an export. ..."
constexpr int DeviceWorkbookTitle = 3125;  // "Device log workbook"
constexpr int Date = 4135;               // "Date"
constexpr int Time = 4136;               // "Time"
constexpr int Temperature = 4139;        // "Temperature"
constexpr int DamagedSheet = 4236;       // "The log sheet ... is damaged and cannot be read"
constexpr int UnreadableCells = 4237;    // "In the log sheet ..., ... cell(s) cannot be read as values ..."
constexpr int RemarkTitle = 4230;        // "Remark"
constexpr int RemarkPrompt = 4231;       // "Enter the remark for this record."
constexpr int RemarkRecord = 4232;       // "Record %v"
constexpr int RemarkNotWritten = 4233;   // "The remark could not be written into the workbook. ..."
constexpr int NoReport = 4234;           // "The records of this log cannot be printed or exported: there is no report ..."
constexpr int ReportFile = 4345;         // "The report file %v is missing or cannot be read. ..."
constexpr int RecordNo = 4686;           // "No."
constexpr int StagingRefused = 7961;     // "The log could not be made ready for printing or export: Network.mdb ... refused its records ..."
// The halogen's name and setpoint: the chlorine texts ("Chlorine", "Chlorine
// setpoint"), the other halogens' texts below them by the device's sub type.
constexpr int HalogenName = 4970;
constexpr int HalogenSetPoint = 4960;

}  // namespace LogFileTexts
