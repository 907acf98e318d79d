/*
 * Builds the common log data window and runs its commands: workbook export, text export, print
 * preview, graph, close and help. CmdLogFile_Click is the entry for all buttons; it writes the
 * report header and then hands over to one method, which gets sheet, rows, report and graph from
 * the derived window's overrides. While an export or print is under way the three record buttons
 * are off, and each way out turns them on again through EnableLogFileCommands. Print and text
 * export share the one report control, so each sets its own destination. The constructor enters
 * the window in the device record and Unload takes it out once, whether by closing or by
 * destruction.
 */
#include "families/common/logs/LogDataFormBase.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <cstdio>

#include "logs/DeviceLogFiles.h"
#include "logs/ExportForm.h"
#include "logs/ReportMessages.h"
#include "logs/ReportTables.h"
#include "platform/CommonDialog.h"
#include "platform/FitText.h"
#include "platform/Grid.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"
#include "platform/WidgetTwips.h"
#include "registry/DeviceRecord.h"
#include "registry/FamilyDescriptor.h"
#include "services/FormatMessage.h"
#include "services/Help.h"
#include "services/LanguageText.h"
#include "services/LanguageTexts.h"
#include "services/UiUtilities.h"
#include "services/Utilities.h"

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int InstrumentLog = 616;                   // "Instrument log"
constexpr int ExportFileAlreadyExistsCould = 653;    // "The export file already exists or could not be written."
constexpr int DeleteFileTryAgain = 654;              // "Delete the file and try again?"
constexpr int Export = 655;                          // "Export"
constexpr int LogWorkbookTemplateCannotUsed = 2800;  // "The log workbook template cannot be used as a device log."
constexpr int ChooseAnotherFileName = 2801;          // "Choose another file name."
constexpr int FileNameNotAllowed = 2802;             // "File name not allowed"
constexpr int WorkbookDeviceLogWorkbookNot = 3124;   // "This workbook is a device log workbook and is not overwr ..."
constexpr int DeviceLogWorkbook = 3125;              // "Device log workbook"
constexpr int RecordsCouldNotExported = 4716;        // "The records could not be exported to %v (%v)."
}  // namespace Txt

// The title of the messages about an export that cannot be made or has failed.
constexpr int ExportTitle = 3120;
// Told when ExportSheet returns no name.
constexpr int NoExportSheet = 4717;

// A file that is already gone counts as removed, as the aim is that the name is free.
bool RemoveFile(const std::string& path) { return std::remove(path.c_str()) == 0 || !Global::FileExists(path); }

}  // namespace

LogDataFormBase::LogDataFormBase(int16_t deviceNo, const Design& design, QWidget* parent)
    : QDialog(parent), DeviceNo(deviceNo), helpContext_(design.helpContext) {
    setObjectName(design.name);
    // CustomizeWindowHint drops the default title bar buttons, so just the title and the close
    // button remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(Platform::TwipsToPixels(design.width), Platform::TwipsToPixels(design.height));
    DevTypeLabel = new QLabel("KV XXX", this);
    DevTypeLabel->setObjectName("DevTypeLabel");
    Platform::PlaceTwips(DevTypeLabel, 120, 120, 1800, 255);
    DevModelLabel = new QLabel("YYY", this);
    DevModelLabel->setObjectName("DevModelLabel");
    Platform::PlaceTwips(DevModelLabel, 1920, 120, 2040, 255);
    LogRecNoLabel = new QLabel(this);
    LogRecNoLabel->setObjectName("LogRecNoLabel");
    LogRecNoLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label stays hidden until the derived window has a record count to put in it.
    Platform::PlaceTwips(LogRecNoLabel, design.recordsLeft, 120, 2040, 255);
    LogRecNoLabel->setVisible(false);
    grid_ = std::make_unique<Platform::Grid>(this);
    grid_->Widget()->setObjectName(design.gridName);
    grid_->Widget()->verticalHeader()->setDefaultSectionSize(Platform::TwipsToPixels(255));
    Platform::PlaceTwips(grid_->Widget(), 120, 360, design.gridWidth, 5295);
    const char* captions[6] = {"", "Export", "Print", "Graphic Log", "Close", "Help"};
    // Button numbers start at 1, so slot 0 of captions and CmdLogFile stays unused. The tops step
    // by 720 twips: 1320 for Export, 2040 for Print, down to 4200 for Help.
    for (int i = Export; i <= HelpButton; ++i) {
        QPushButton* b = CmdLogFile[static_cast<size_t>(i)] = new QPushButton(captions[i], this);
        b->setObjectName(QString("CmdLogFile_%1").arg(i));
        // In a QDialog, Enter would otherwise press an auto-default button, so a stray Enter could
        // start an export.
        b->setAutoDefault(false);
        Platform::PlaceTwips(b, design.buttonLeft, 1320 + (i - 1) * 720, 1095, 375);
        connect(b, &QPushButton::clicked, this, [this, i] { CmdLogFile_Click(i); });
    }
    DeviceRecord& r = Devices.at(DeviceNo);
    // Marks this window as the device's open log data window. Unload must undo both fields, or the
    // record would keep a pointer to a destroyed window.
    r.LogDataWindowOpen = -1;
    r.LogDataWindow = this;
}

LogDataFormBase::~LogDataFormBase() { Unload(); }

void LogDataFormBase::ExportWritten(int) {}

std::string LogDataFormBase::ReportReading() const { return {}; }

void LogDataFormBase::SetButtonCaptions(int textBefore) {
    for (int i = Export; i <= HelpButton; ++i) {
        QPushButton& b = *CmdLogFile[static_cast<size_t>(i)];
        b.setText(LanguageText(textBefore + i));
        Platform::FitCaption(b);  // "Graphic Log" in its defined width
    }
}

void LogDataFormBase::PointReportAt(const std::string& reportName) {
    const std::string database = Platform::ProgramFile("Network.mdb");
    // Each data file entry of the report is pointed at the same database, replacing the paths
    // stored in the layout.
    for (std::string& f : MeasCrysRpt.DataFiles) f = database;
    MeasCrysRpt.ReportFileName = Platform::ProgramFile(reportName);
}

// Fills in just the device's part. The derived ShowGraph adds the work mode, the number of
// quantities, their labels and the unit.
Modulo3::GraphSubject LogDataFormBase::DeviceGraphSubject() const {
    const DeviceRecord& r = Devices.at(DeviceNo);
    Modulo3::GraphSubject s;
    s.DeviceNo = DeviceNo;
    s.DeviceType = r.DeviceType;
    s.DeviceSubType = r.DevSubType;
    s.DeviceModel = r.DeviceModel;
    s.TempUnit = r.TempUnit;
    return s;
}
void LogDataFormBase::Unloading() {}

void LogDataFormBase::DisableLogFileCommands() {
    // Stops at GraphicLog, so Close and Help stay usable during an export and in an empty window.
    for (int i = Export; i <= GraphicLog; ++i) CmdLogFile[static_cast<size_t>(i)]->setEnabled(false);
}

void LogDataFormBase::EnableLogFileCommands() {
    const bool records = RecordsShown() > 0;
    // Buttons 4 and 5 are turned on in either case, 1 to 3 when RecordsShown() is above 0. Callers
    // can therefore call this on each way out without checking for records.
    for (int i = Export; i <= HelpButton; ++i) CmdLogFile[static_cast<size_t>(i)]->setEnabled(i > GraphicLog || records);
}

void LogDataFormBase::CmdLogFile_Click(int index) {
    // Index 0 and numbers above 5 have no button and are ignored.
    if (index < Export || index > HelpButton) return;
    const DeviceRecord& r = Devices.at(DeviceNo);
    // Written before the choice of command, so that the printed report and the text export find
    // the header of this device and reading in the database.
    Global::PutReportHeaderIntoMDB(DeviceNo, r.DeviceType,
                                   Registry::FamilyOfDevice(DeviceNo).Windows.NameWithSubType ? r.DevSubType : "",
                                   r.DeviceModel, ReportReading());
    switch (index) {
    case Export: {
        ExportCaller = 4;
        ExportForm dialog(this);
        dialog.exec();
        // The dialog leaves its answer in the shared ExportChoice: 1 for a workbook, 2 for a text
        // file. Another value means no export, and the buttons are just set again.
        if (ExportChoice == 1)
            WorkbookExport();
        else if (ExportChoice == 2)
            TextExport();
        else
            EnableLogFileCommands();
        break;
    }
    case Print: PrintReport(); break;
    case GraphicLog: ShowGraph(); break;
    case CloseWindow: reject(); break;
    case HelpButton: Global::ShowHelpForDialog(nullptr, helpContext_); break;
    default: break;
    }
}

// The name is kept in MLogFileName as well as returned, because WorkbookExport reads it from
// there. The previous name is overwritten, also by an empty one.
std::string LogDataFormBase::SetMeasLogFileName() {
    const DeviceRecord& r = Devices.at(DeviceNo);
    MLogFileName = MeasLogWorkbook::SetMeasLogFileName({DeviceNo, r.DeviceType, r.DevSubType, r.DeviceModel});
    return MLogFileName;
}

// Runs in a fixed order: find the sheet, get the fresh copy, write its Device row, append the
// records, save. A failure at one step ends the export there.
void LogDataFormBase::WorkbookExport() {
    const std::string sheet = ExportSheet();
    if (sheet.empty()) {
        // Nothing could be written into the workbook: no empty copy is made.
        Platform::MsgBox(Set671::FormatMessage(LanguageTexts(NoExportSheet)), Platform::MbExclamation,
                         LanguageTexts(ExportTitle));
        EnableLogFileCommands();
        return;
    }
    SetMeasLogFileName();
    if (MLogFileName.empty() || grid_->Rows() < 2) {
        EnableLogFileCommands();
        return;
    }
    DisableLogFileCommands();
    // This writes to the file by name, so it comes before the workbook is opened below and the
    // opened book already contains the Device row.
    if (!MeasLogWorkbook::PutWorkModeInMeasLogSheet(ExportDeviceRow(), MLogFileName)) {
        EnableLogFileCommands();
        return;
    }
    int written = 0;
    try {
        Global::BusyPointer busy;
        Platform::Workbook book = Platform::Workbook::Open(MLogFileName);
        Platform::WorkSheet& data = book.Sheet(sheet);
        for (const std::vector<Platform::CellValue>& row : ExportRows()) {
            data.AppendRecord(row);
            // Counts appended rows for ExportWritten. If a lot has 40 records and 32 rows were
            // appended, the derived window can tell 32 of 40.
            ++written;
        }
        // Saving follows the last row, so an error while appending leaves the loop before the book
        // is saved.
        book.Save();
    } catch (const Platform::WorkbookError& e) {
        // told.
        MeasLogWorkbook::TellWorkbookFailure(MLogFileName, e);
        EnableLogFileCommands();
        return;
    }
    // Reached only after a successful save; a failed export has had its own message.
    ExportWritten(written);
    EnableLogFileCommands();
}

// The control takes its settings from these fields, so they are set before SetAction runs the
// report. A failure comes out as ReportError, which TextExport handles differently for the first
// and second attempt.
void LogDataFormBase::RunTextExport(const std::string& path) {
    MeasCrysRpt.PrintFileName = path;
    MeasCrysRpt.PrintFileType = Platform::ReportFileText;
    MeasCrysRpt.Destination = Platform::ReportToFile;
    MeasCrysRpt.SetAction(1);
}

void LogDataFormBase::TextExport() {
    // The loop repeats only for a refused name. Cancelling ends it, and so does an attempt to
    // write, whether it succeeds or not.
    for (;;) {
        Platform::FileDialogRequest request;
        request.filter = "Text (*.txt)";
        request.fileName = "*.txt";
        const std::optional<std::string> chosen = Platform::CommonDialogs().GetSaveFileName(request);
        if (!chosen) {
            EnableLogFileCommands();
            return;
        }
        DisableLogFileCommands();
        const std::string& name = *chosen;
        // Both name checks come before the report runs, since it would write its text over the
        // template or over a device log workbook.
        if (MeasLogWorkbook::NamesTemplate(name)) {
            Platform::MsgBox(
                LanguageTexts(Txt::LogWorkbookTemplateCannotUsed) + "\r" + LanguageTexts(Txt::ChooseAnotherFileName),
                Platform::MbCritical, LanguageTexts(Txt::FileNameNotAllowed));
            continue;
        }
        if (Global::IsDeviceLogFile(name)) {
            Platform::MsgBox(Set671::FormatMessage(LanguageTexts(Txt::WorkbookDeviceLogWorkbookNot)),
                             Platform::MbExclamation, LanguageTexts(Txt::DeviceLogWorkbook));
            continue;
        }
        SetMeasLogReportLocation();
        Global::BusyPointer busy;
        try {
            RunTextExport(name);
        } catch (const Platform::ReportError& e) {
            // told, or the file deleted and written again once.
            if (e.Code() != Platform::ReportErrOutputFile) {
                Reports::ShowReportError(e.Code(), MeasCrysRpt.ReportFileName, e.what());
            } else if (Platform::MsgBox(LanguageTexts(Txt::ExportFileAlreadyExistsCould) + "\r" +
                                            LanguageTexts(Txt::DeleteFileTryAgain),
                                        Platform::MbYesNo | Platform::MbCritical | Platform::MbDefaultButton2,
                                        LanguageTexts(Txt::Export)) == Platform::IdYes) {
                // The result is not needed: if the file is still there, the second attempt fails
                // and that is told.
                RemoveFile(name);
                try {
                    RunTextExport(name);
                } catch (const Platform::ReportError& again) {
                    // the second failure is told.
                    Platform::MsgBox(
                        Set671::FormatMessage(LanguageTexts(Txt::RecordsCouldNotExported), {name, again.what()}),
                        Platform::MbCritical, LanguageTexts(ExportTitle));
                }
            }
        }
        EnableLogFileCommands();
        return;
    }
}

void LogDataFormBase::PrintReport() {
    DisableLogFileCommands();
    // When no printer is chosen the report is left untouched and the buttons come back on.
    if (Global::ChoosePrinter()) {
        SetMeasLogReportLocation();
        MeasCrysRpt.WindowTitle = LanguageTexts(Txt::InstrumentLog);
        MeasCrysRpt.WindowWidth = 640;
        MeasCrysRpt.WindowHeight = 420;
        MeasCrysRpt.WindowParent = this;
        // Set each time, because a text export before it leaves the control directed to a file.
        MeasCrysRpt.Destination = Platform::ReportToWindow;
        // The preview's Print tells a print that failed by its cause.
        MeasCrysRpt.PreviewErrorHandler = [this](const Platform::ReportError& e) {
            Reports::ShowReportError(e, MeasCrysRpt.ReportFileName);
        };
        try {
            Global::BusyPointer busy;
            MeasCrysRpt.SetAction(1);
        } catch (const Platform::ReportError& e) {
            // told.
            Reports::ShowReportError(e, MeasCrysRpt.ReportFileName);
        }
    }
    EnableLogFileCommands();
}

void LogDataFormBase::Unload() {
    // Closing calls this through reject and the destructors call it again, so the flag keeps the
    // record and Unloading from being touched twice.
    if (unloaded_) return;
    unloaded_ = true;
    DeviceRecord& r = Devices.at(DeviceNo);
    r.LogDataWindowOpen = 0;
    // The pointer is cleared only if it is still this window's, so that another window entered for
    // the device keeps its entry.
    if (r.LogDataWindow == this) r.LogDataWindow = nullptr;
    Unloading();
}

// The Close button, Escape and the title bar's close button all end here, so the device record is
// released at closing even if the object lives on.
void LogDataFormBase::reject() {
    Unload();
    QDialog::reject();
}

void LogDataFormBase::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Global::ShowHelpTopic(helpContext_);
        return;
    }
    // Other keys must be passed on, since QDialog turns Escape into reject here.
    QDialog::keyPressEvent(event);
}
