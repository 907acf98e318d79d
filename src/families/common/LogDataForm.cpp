/*
 * Shows one lot of a device's log in a modal window. The constructor expands the lot, sets up the
 * grid, stores the samples in table MeasLogData and reads them back, so the grid, the workbook
 * export and the graph work from that table. Text export and printing run a report chosen by lot
 * type through MeasCrysRpt. Lot type 0 means pH with temperature; type 1 means mV. The load leaves
 * its result in stored_ and shown_, and shown_ later decides which buttons may be enabled. The
 * device record points to the window until Unload, which acts once.
 */
#include "families/common/LogDataForm.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/EngineState.h"
#include "families/common/LogData.h"
#include "families/common/MeasLogSheets.h"
#include "graphs/GraphModel.h"
#include "graphs/GraphOpeners.h"
#include "graphs/GraphSources.h"
#include "logs/DeviceLogFiles.h"
#include "logs/ExportForm.h"
#include "logs/ReportMessages.h"
#include "logs/ReportTables.h"
#include "platform/CommonDialog.h"
#include "platform/Database.h"
#include "platform/Grid.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"
#include "platform/WidgetTwips.h"
#include "platform/Workbook.h"
#include "registry/FamilyDescriptor.h"
#include "registry/ModelCatalogue.h"
#include "registry/NetConfig.h"
#include "registry/StoredFields.h"
#include "services/FormatMessage.h"
#include "services/Help.h"
#include "services/LanguageTexts.h"
#include "services/UiUtilities.h"
#include "services/Utilities.h"

namespace {

using Platform::CellValue;
using Platform::WorkbookError;
using Platform::WorkbookErrorKind;

QString Text(int n) { return QString::fromStdString(LanguageTexts(n)); }

constexpr int GridRows = 25;
constexpr int ExportTitle = 3120;

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A file that is already gone counts as removed: std::remove fails on it, but FileExists is then
// false. A false result means the file is still there.
bool RemoveFile(const std::string& path) { return std::remove(path.c_str()) == 0 || !Global::FileExists(path); }

// The rows of MeasLogData in the order they were stored.
std::vector<Platform::DbRow> StoredRows() {
    try {
        // Readers index the columns by this order: 0 date, 1 time, 2 pH, 3 mV, 4 temperature.
        // Changing the list means changing FillLogDataGrid and WorkbookExport too.
        return Registry::OpenNetworkDatabase()->Query("SELECT \"Date\", \"Time\", pH, mV, temp FROM MeasLogData ORDER BY rowid");
    } catch (const Platform::DbError&) {
        // A database error looks like an empty table to the callers, who then handle zero rows and
        // no exception.
        return {};
    }
}

// A read-only failure names only the path; the other kinds add the error's own text.
void TellWorkbookFailure(const std::string& path, const WorkbookError& e) {
    if (e.kind() == WorkbookErrorKind::ReadOnly)
        Platform::MsgBox(Set671::FormatMessage(LanguageTexts(4715), {path}), Platform::MbCritical,
                         LanguageTexts(ExportTitle));
    else
        Platform::MsgBox(Set671::FormatMessage(LanguageTexts(4716), {path, e.what()}), Platform::MbCritical,
                         LanguageTexts(ExportTitle));
}

}  // namespace

LogDataForm::LogDataForm(int16_t deviceNo, int16_t lotNo, QWidget* parent)
    : QDialog(parent), DeviceNo(deviceNo), LotNo(lotNo) {
    setObjectName("LogDataForm");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(Platform::TwipsToPixels(7305), Platform::TwipsToPixels(6075));
    DevTypeLabel = new QLabel("KV XXX", this);
    DevTypeLabel->setObjectName("DevTypeLabel");
    Platform::PlaceTwips(DevTypeLabel, 120, 120, 1800, 255);
    DevModelLabel = new QLabel("YYY", this);
    DevModelLabel->setObjectName("DevModelLabel");
    Platform::PlaceTwips(DevModelLabel, 1920, 120, 2040, 255);
    LogRecNoLabel = new QLabel(this);
    LogRecNoLabel->setObjectName("LogRecNoLabel");
    LogRecNoLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Platform::PlaceTwips(LogRecNoLabel, 3960, 120, 2040, 255);
    LogRecNoLabel->setVisible(false);
    grid_ = std::make_unique<Platform::Grid>(this);
    grid_->Widget()->setObjectName("MLogDataGrid");
    grid_->Widget()->verticalHeader()->setDefaultSectionSize(Platform::TwipsToPixels(255));
    Platform::PlaceTwips(grid_->Widget(), 120, 360, 5895, 5295);
    // The empty entry 0 lets the loop index equal the Command values 1 to 5. These captions are
    // replaced by language texts further down.
    const char* design[6] = {"", "Export", "Print", "Graphic Log", "Close", "Help"};
    for (int i = 1; i <= 5; ++i) {
        QPushButton* b = CmdLogFile[static_cast<size_t>(i)] = new QPushButton(design[i], this);
        b->setObjectName(QString("CmdLogFile_%1").arg(i));
        // In a QDialog a push button is auto-default unless told otherwise, and Enter would press
        // it.
        b->setAutoDefault(false);
        // The buttons stand 720 twips apart, from 1320 for Export down to 1320 + 4 * 720 = 4200
        // for Help.
        Platform::PlaceTwips(b, 6120, 1320 + (i - 1) * 720, 1095, 375);
        connect(b, &QPushButton::clicked, this, [this, i] { CmdLogFile_Click(i); });
    }

    // Load.
    DeviceRecord& r = Devices.at(DeviceNo);
    // From here until Unload the device record and LogDataShown report this window as open, with
    // -1 for set and 0 for cleared.
    r.LogDataWindowOpen = -1;
    r.LogDataWindow = this;
    LogData::LogDataShown = -1;
    Black::PlaceOverMainWindow(this, Black::MainWindow(), 400);
    setWindowTitle(Text(4680) + " - " + Text(4681) + " " + QString::number(DeviceNo) + " - " + Text(4682) + " " +
                   QString::number(LotNo));
    LogRecNoLabel->setText(Text(4683));
    // Text 4690 belongs to button 1 and 4694 to button 5.
    for (int i = 1; i <= 5; ++i) CmdLogFile[static_cast<size_t>(i)]->setText(Text(4689 + i));
    Global::BusyPointer busy;
    // The expansion comes first because the later steps read the samples through LogData::Sample
    // and StoreLotSamples, neither of which is given a lot number.
    LogData::ExpandLogLot(LotNo);
    InitLogDataGrid();
    LoadInformation();
}

// Covers a window destroyed without reject; after a reject the second Unload does nothing.
LogDataForm::~LogDataForm() { Unload(); }

// Both kinds of lot get the same six columns. Those a lot does not use shrink to width 1 and are
// not left out, so the tab-separated lines of FillLogDataGrid fit either kind.
void LogDataForm::InitLogDataGrid() {
    Platform::Grid& g = *grid_;
    const bool pH = LogData::Lot(LotNo).LotType == 0;
    // A pH lot shares 4800 among date, time, pH and temperature, 1199 each; any other lot shares
    // it among date, time and mV, 1599 each.
    const int w = 4800 / (pH ? 4 : 3) - 1;
    g.SetCols(6);
    // Row 0 takes the headings. FillLogDataGrid never removes these first two rows, and ShowGraph
    // subtracts them again.
    g.SetRows(2);
    const std::string temperature = LanguageTexts(4139) + " (" + Registry::TemperatureUnitText(0) + ")";
    const std::string headings[6] = {LanguageTexts(4697), LanguageTexts(4658), LanguageTexts(4659),
                                     LanguageTexts(4137), LanguageTexts(4138), pH ? temperature : std::string()};
    const int widths[6] = {600, w, w, pH ? w : 1, pH ? 1 : w, pH ? w : 1};
    for (int c = 0; c < 6; ++c) {
        g.SetTextMatrix(0, c, headings[c]);
        g.SetColWidth(c, widths[c]);
    }
}

void LogDataForm::LoadInformation() {
    const DeviceRecord& r = Devices.at(DeviceNo);
    DevTypeLabel->setText(Text(4684) + " " + QString::fromStdString(Global::GetModelName(r.DeviceType)));
    // Characters 9 and 10 of entry 25 are the major and minor version: a text ending in "23" after
    // eight characters shows as "v2.3". A shorter text leaves the missing part empty.
    const std::string ident = CommandTable.at(DeviceNo).at(25).Value.ToText();
    const std::string major = ident.size() >= 9 ? ident.substr(8, 1) : std::string();
    const std::string minor = ident.size() >= 10 ? ident.substr(9, 1) : std::string();
    DevModelLabel->setText(Text(4685) + " " + QString::fromStdString(r.DeviceModel + " v" + major + "." + minor));
    // Must be set before FillLogDataGrid, which reads the table only when the store succeeded.
    stored_ = LogData::StoreLotSamples();
    FillLogDataGrid(LotNo);
    // RecordCount includes samples that are not valid, so a lot of 50 records with 3 invalid ones
    // shows 47 rows and brings up the message.
    if (stored_ && shown_ < LogData::Lot(LotNo).RecordCount) TellFewerRows(shown_);
}

// Pairs table rows with samples by position alone. The table is taken to hold the valid samples in
// order, so the row index moves on only for a valid one: with sample 2 of 3 invalid, the two rows
// are numbered 1 and 3.
void LogDataForm::FillLogDataGrid(int lot) {
    Platform::Grid& g = *grid_;
    while (g.Rows() > 2) g.RemoveItem(g.Rows() - 1);
    g.SetHighLight(false);
    // After a failed store the table still holds an earlier lot: nothing is read.
    const std::vector<Platform::DbRow> rows = stored_ ? StoredRows() : std::vector<Platform::DbRow>{};
    const LogImage::LogLot& l = LogData::Lot(lot);
    // A pH lot shows all five stored fields, an mV lot the first four without temperature. For any
    // other type the count is 0 and the loop does not run.
    const int fields = l.LotType == 0 ? 5 : l.LotType == 1 ? 4 : 0;
    int count = 0;
    size_t next = 0;
    for (int i = 1; fields > 0 && i <= l.RecordCount; ++i) {
        if (LogData::Sample(i).Valid == 0) continue;
        // The table may hold fewer rows than there are valid samples; the grid then ends early and
        // shown_ tells how far it got.
        if (next >= rows.size()) break;
        const Platform::DbRow& row = rows[next++];
        std::string line = std::to_string(i);
        // The sample number fills column 0, and the fields land in columns 1 to 5 under their
        // headings.
        for (int f = 0; f < fields; ++f) line += "\t" + row[static_cast<size_t>(f)].ToText();
        g.AddItem(line);
        ++count;
    }
    // Kept for EnableLogCommands, ShowGraph and the comparison in LoadInformation.
    shown_ = count;
    if (count > 0) {
        LogRecNoLabel->setVisible(true);
        LogRecNoLabel->setText(QString::number(count) + " " + Text(4683));
    } else {
        DisableLogCommands();
        LogRecNoLabel->setVisible(false);
    }
    while (g.Rows() < GridRows) g.AddItem(" \t \t \t \t \t ");
}

// Stops at GraphicLog, so Close and Help stay usable while an export or a report runs.
void LogDataForm::DisableLogCommands() {
    for (int i = Export; i <= GraphicLog; ++i) CmdLogFile[static_cast<size_t>(i)]->setEnabled(false);
}

// The export and print commands call this on their way out, also after a cancel or a failure.
// Testing shown_ here keeps that from enabling buttons the load had switched off.
void LogDataForm::EnableLogCommands() {
    // A lot without a sample shown offers nothing to export, print or graph.
    for (int i = Export; i <= HelpButton; ++i)
        CmdLogFile[static_cast<size_t>(i)]->setEnabled(i > GraphicLog || shown_ > 0);
}

// The count passed in is the rows shown when called at load, and the rows written when called
// after a workbook export.
void LogDataForm::TellFewerRows(int rows) {
    Platform::MsgBox(Set671::FormatMessage(LanguageTexts(4714), {rows, LogData::Lot(LotNo).RecordCount}),
                     Platform::MbExclamation, LanguageTexts(4680));
}

void LogDataForm::CmdLogFile_Click(int index) {
    if (index < Export || index > HelpButton) return;
    const DeviceRecord& r = Devices.at(DeviceNo);
    // Done before the switch, so the header is in place when Print or a text export runs its
    // report. The subtype goes in only for families whose model names carry one.
    Global::PutReportHeaderIntoMDB(DeviceNo, r.DeviceType, Registry::FamilyOfDevice(DeviceNo).NameWithSubType ? r.DevSubType : "",
                                   r.DeviceModel);
    switch (index) {
    case Export: {
        ExportCaller = 4;
        ExportForm dialog(this);
        dialog.exec();
        // The choice comes back in the global ExportChoice, not in exec's result: 1 for a
        // workbook, 2 for a text file. Any other value ends the command without an export.
        if (ExportChoice == 1)
            WorkbookExport();
        else if (ExportChoice == 2)
            TextExport();
        else
            EnableLogCommands();
        break;
    }
    case Print: PrintReport(); break;
    case GraphicLog: ShowGraph(); break;
    // Goes through the override below, so the window is unregistered before it closes.
    case CloseWindow: reject(); break;
    case HelpButton: Global::ShowHelpForDialog(nullptr, HelpContext); break;
    default: break;
    }
}

std::string LogDataForm::WorkbookFileName(const std::string& chosen) {
    if (Upper(chosen).find(".XLS") != std::string::npos) return chosen;
    const size_t slash = chosen.find_last_of("/\\");
    // Searching from behind the last separator keeps a dot in a folder name from cutting the path:
    // "my.logs/run.1.a" becomes "my.logs/run.xlsx".
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = chosen.find('.', nameStart);
    return (dot == std::string::npos ? chosen : chosen.substr(0, dot)) + ".xlsx";
}

// The outer loop asks for a name until one is accepted; the inner loop turns that name into a
// fresh copy. When an existing file has been deleted, the inner loop goes round again, finds the
// name free and copies. The result is empty after a cancel, a failed template check, a second
// failed copy or a file that cannot be deleted.
std::string LogDataForm::SetMeasLogFileName() {
    const DeviceRecord& r = Devices.at(DeviceNo);
    for (;;) {
        Platform::FileDialogRequest request;
        request.filter = "Excel (*.xlsx)";
        const std::optional<std::string> chosen = Platform::CommonDialogs().GetSaveFileName(request);
        if (!chosen) return {};
        const std::string& name = *chosen;
        // Keeps the template from being overwritten by its own copy. The part ".xls" also matches
        // ".xlsx", and case does not matter.
        if (Lower(name).find("template.xls") != std::string::npos) {
            Platform::MsgBox(LanguageTexts(2800) + "\r" + LanguageTexts(2801), Platform::MbCritical,
                             LanguageTexts(2802));
            continue;
        }
        // An existing file is opened for this test; a name that does not exist yet passes.
        if (IsKV41700MeasLogFile(name)) {
            Platform::MsgBox(Set671::FormatMessage(LanguageTexts(3124)), Platform::MbExclamation, LanguageTexts(3125));
            continue;
        }
        if (name.empty()) {
            Platform::MsgBox(LanguageTexts(2802), Platform::MbCritical, LanguageTexts(2802));
            continue;
        }
        // WorkbookExport assigns the return value to the same member, so a failed preparation
        // leaves it empty in the end.
        MLogFileName = WorkbookFileName(name);
        // Preparation: a fresh copy of the template under that name.
        int failures = 0;
        bool askAgain = false;
        while (!askAgain) {
            if (!Global::FileExists(MLogFileName)) {
                if (!Global::CheckLogTemplate()) return {};
                try {
                    Platform::CopyWorkbookFile(Platform::ProgramFile(LogTemplateName), MLogFileName);
                    return MLogFileName;
                } catch (const WorkbookError& e) {
                    // A partly written copy would be found by FileExists on the next turn and
                    // raise the overwrite question, so it is removed before the retry.
                    RemoveFile(MLogFileName);
                    // One failed copy is retried silently; the second one is reported and ends the
                    // export.
                    if (++failures < 2) continue;
                    TellWorkbookFailure(MLogFileName, e);
                    return {};
                }
            }
            int answer;
            // A log of this same device gets a milder question. For any other file the message is
            // critical and No is the default button.
            if (Global::IsLogFileOfDevice(DeviceNo, r.DeviceType, r.DevSubType, r.DeviceModel, MLogFileName))
                answer = Platform::MsgBox(LanguageTexts(923) + "\r" + LanguageTexts(925),
                                          Platform::MbYesNo | Platform::MbExclamation, LanguageTexts(926));
            else
                answer = Platform::MsgBox(LanguageTexts(890) + "\r" + LanguageTexts(892) + "\r" + LanguageTexts(891),
                                          Platform::MbYesNo | Platform::MbCritical | Platform::MbDefaultButton2,
                                          LanguageTexts(296));
            // Declining to overwrite leads back to the file dialog, not out of the export.
            if (answer != Platform::IdYes) {
                askAgain = true;
            } else if (!RemoveFile(MLogFileName)) {
                TellWorkbookFailure(MLogFileName, WorkbookError(WorkbookErrorKind::ReadOnly, "cannot be deleted"));
                return {};
            }
        }
    }
}

bool LogDataForm::PutWorkModeInMeasLogSheet(int16_t deviceNo, int16_t controlMode, const std::string& fileName) {
    const DeviceRecord& r = Devices.at(deviceNo);
    Platform::WorkbookBinding data;
    try {
        Global::EditDeviceSheetRow(data, fileName);
        data.SetField("DeviceNo", CellValue::Number(deviceNo));
        data.SetField("DeviceModel", CellValue::Text(r.DeviceModel));
        data.SetField("DeviceType", CellValue::Text(r.DeviceType));
        // Modes 3 and 4 also keep this workbook apart from device logs, which IsKV41700MeasLogFile
        // recognises by mode 0 or 1.
        data.SetField("CurrentMode", CellValue::Number(controlMode == 0 ? 3 : 4));
        data.Update();
        data.Close();
        return true;
    } catch (const WorkbookError& e) {
        // Closed before RemoveFile below, so that the binding does not still hold the file being
        // deleted.
        data.Close();
        if (e.kind() == WorkbookErrorKind::Damaged) {
            Platform::MsgBox(LanguageTexts(2803), Platform::MbOkOnly);
            // A damaged workbook is deleted, so exporting again under that name starts from a new
            // copy of the template.
            RemoveFile(fileName);
        } else {
            TellWorkbookFailure(fileName, e);
        }
        return false;
    }
}

bool LogDataForm::IsKV41700MeasLogFile(const std::string& path) {
    if (!Global::FileExists(path)) return false;
    try {
        Platform::WorkbookBinding check;
        check.DatabaseName = path;
        check.RecordSource = "Device$";
        check.Refresh();
        check.MoveFirst();
        // Rounding lets a cell that holds a number slightly off, such as 0.9999, still count as 1.
        const double mode = std::nearbyint(check.Field("CurrentMode").AsNumber());
        check.Close();
        return mode == 0 || mode == 1;
    } catch (const std::exception&) {
        // A workbook without the sheet or the field, or one that cannot be read, counts as no
        // device log.
        return false;
    }
}

// Works in a fixed order: find the sheet for the lot, prepare the file, write the device row,
// append the samples, save. Each way out calls EnableLogCommands, as the buttons may be disabled
// by then.
void LogDataForm::WorkbookExport() {
    const DeviceRecord& r = Devices.at(DeviceNo);
    const LogImage::LogLot& lot = LogData::Lot(LotNo);
    const std::string sheet = MeasLogSheets::SheetName(r.DeviceType, lot.LotType);
    if (sheet.empty()) {
        // Nothing could be written into the workbook: no empty copy is made.
        Platform::MsgBox(Set671::FormatMessage(LanguageTexts(4717)), Platform::MbExclamation, LanguageTexts(ExportTitle));
        EnableLogCommands();
        return;
    }
    MLogFileName = SetMeasLogFileName();
    if (MLogFileName.empty() || grid_->Rows() < 2) {
        EnableLogCommands();
        return;
    }
    DisableLogCommands();
    MLControlMode = lot.LotType;
    // Writes and closes the file through its own binding before the workbook is opened for the
    // samples below.
    if (!PutWorkModeInMeasLogSheet(DeviceNo, MLControlMode, MLogFileName)) {
        EnableLogCommands();
        return;
    }
    int written = 0;
    try {
        Global::BusyPointer busy;
        const std::vector<Platform::DbRow> rows = StoredRows();
        Platform::Workbook book = Platform::Workbook::Open(MLogFileName);
        Platform::WorkSheet& data = book.Sheet(sheet);
        // Both limits are needed: the table can be shorter than RecordCount when samples were
        // invalid, and empty when reading it failed.
        for (int i = 0; i < lot.RecordCount && i < static_cast<int>(rows.size()); ++i) {
            const Platform::DbRow& row = rows[static_cast<size_t>(i)];
            // A pH lot gives four cells per record, date, time, pH and temperature; any other
            // gives three, with mV last. All go in as text.
            std::vector<CellValue> cells{CellValue::Text(row[0].ToText()), CellValue::Text(row[1].ToText())};
            if (MLControlMode == 0) {
                cells.push_back(CellValue::Text(row[2].ToText()));
                cells.push_back(CellValue::Text(row[4].ToText()));
            } else {
                cells.push_back(CellValue::Text(row[3].ToText()));
            }
            data.AppendRecord(cells);
            ++written;
        }
        book.Save();
    } catch (const WorkbookError& e) {
        TellWorkbookFailure(MLogFileName, e);
        EnableLogCommands();
        return;
    }
    // Reached only after a successful save, so the number told is what the file holds.
    if (written < lot.RecordCount) TellFewerRows(written);
    EnableLogCommands();
}

// Print and text export both call this before running the report, since the report file depends on
// the lot's type.
void LogDataForm::SetMeasLogReportLocation() {
    const std::string database = Platform::ProgramFile("Network.mdb");
    for (std::string& f : MeasCrysRpt.DataFiles) f = database;
    MeasCrysRpt.ReportFileName =
        Platform::ProgramFile(LogData::Lot(LotNo).LotType == 0 ? "ph671ml.rpt" : "orp671ml.rpt");
}

// Failures leave as ReportError; TextExport catches them around both of its calls.
bool LogDataForm::RunTextExport(const std::string& path) {
    MeasCrysRpt.PrintFileName = path;
    MeasCrysRpt.PrintFileType = Platform::ReportFileText;
    MeasCrysRpt.Destination = Platform::ReportToFile;
    MeasCrysRpt.SetAction(1);
    return true;
}

// A refused name brings the dialog up again, while a cancel ends the command. After a refusal the
// buttons are already disabled, which is why the cancel path enables them.
void LogDataForm::TextExport() {
    for (;;) {
        Platform::FileDialogRequest request;
        request.filter = "Text (*.txt)";
        request.fileName = "*.txt";
        const std::optional<std::string> chosen = Platform::CommonDialogs().GetSaveFileName(request);
        if (!chosen) {
            EnableLogCommands();
            return;
        }
        DisableLogCommands();
        const std::string& name = *chosen;
        if (Lower(name).find("template.xls") != std::string::npos) {
            Platform::MsgBox(LanguageTexts(2800) + "\r" + LanguageTexts(2801), Platform::MbCritical,
                             LanguageTexts(2802));
            continue;
        }
        if (Global::IsDeviceLogFile(name)) {
            Platform::MsgBox(Set671::FormatMessage(LanguageTexts(3124)), Platform::MbExclamation, LanguageTexts(3125));
            continue;
        }
        SetMeasLogReportLocation();
        Global::BusyPointer busy;
        try {
            RunTextExport(name);
        } catch (const Platform::ReportError& e) {
            // Only an output file error offers to delete the file and try again. Other report
            // errors are shown and end the export.
            if (e.Code() != Platform::ReportErrOutputFile) {
                Reports::ShowReportError(e.Code(), MeasCrysRpt.ReportFileName, e.what());
            } else if (Platform::MsgBox(LanguageTexts(653) + "\r" + LanguageTexts(654),
                                        Platform::MbYesNo | Platform::MbCritical | Platform::MbDefaultButton2,
                                        LanguageTexts(655)) == Platform::IdYes) {
                RemoveFile(name);
                try {
                    // The single retry after the deletion; a second failure is reported and not
                    // repeated.
                    RunTextExport(name);
                } catch (const Platform::ReportError& again) {
                    Platform::MsgBox(Set671::FormatMessage(LanguageTexts(4716), {name, again.what()}),
                                     Platform::MbCritical, LanguageTexts(ExportTitle));
                }
            }
        }
        EnableLogCommands();
        return;
    }
}

void LogDataForm::PrintReport() {
    DisableLogCommands();
    // Without a printer chosen no report runs, but the buttons are still enabled again below.
    if (Global::ChoosePrinter()) {
        SetMeasLogReportLocation();
        MeasCrysRpt.WindowTitle = LanguageTexts(616);
        MeasCrysRpt.WindowWidth = 640;
        MeasCrysRpt.WindowHeight = 420;
        MeasCrysRpt.WindowParent = this;
        MeasCrysRpt.Destination = Platform::ReportToWindow;
        try {
            Global::BusyPointer busy;
            MeasCrysRpt.SetAction(1);
        } catch (const Platform::ReportError& e) {
            Reports::ShowReportError(e.Code(), MeasCrysRpt.ReportFileName, e.what());
        }
    }
    EnableLogCommands();
}

void LogDataForm::ShowGraph() {
    const DeviceRecord& r = Devices.at(DeviceNo);
    Modulo3::GraphSubject s;
    s.DeviceNo = DeviceNo;
    s.DeviceType = r.DeviceType;
    s.DeviceModel = r.DeviceModel;
    // For type codes without a row in MeasLogSheets the work mode keeps its default. A negative
    // one then falls back to the graph's current mode in the next line.
    if (MeasLogSheets::SetsGraphWorkMode(r.DeviceType)) s.WorkMode = LogData::Lot(LotNo).LotType;
    const int mode = s.WorkMode >= 0 ? s.WorkMode : Modulo3::Graph().GraphWorkMode;
    // Mode 0 draws two quantities, pH and temperature; any other mode draws mV alone.
    s.QuantityCount = mode == 0 ? 2 : 1;
    s.ItemLabels[3] = mode == 0 ? "pH" : "mV";
    s.ItemLabels[4] = mode == 0 ? "Temp" : "";
    s.ColumnCount = 10;
    s.TempUnit = r.TempUnit;
    // The grid's row count includes its padding: 10 samples fill 12 rows, are padded to 25 and
    // give 23 here, while shown_ passes the real 10 to the graph. The table object lives only
    // until this method returns.
    Modulo3::MeasLogTableSource table(Platform::ProgramFile("Network.mdb"), grid_->Rows() - 2);
    Modulo3::OpenMeasLogGraph(s, &table, shown_, this);
}

void LogDataForm::Unload() {
    // Both reject and the destructor come here; the flag makes the second call harmless to a
    // window opened since for the same device.
    if (unloaded_) return;
    unloaded_ = true;
    DeviceRecord& r = Devices.at(DeviceNo);
    r.LogDataWindowOpen = 0;
    // Clears the pointer only while it still names this window, so another window's entry is kept.
    if (r.LogDataWindow == this) r.LogDataWindow = nullptr;
    LogData::LogDataShown = 0;
}

// Escape and the title bar's close button arrive here too, as QDialog turns both into a reject.
void LogDataForm::reject() {
    Unload();
    QDialog::reject();
}

void LogDataForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Global::ShowHelpTopic(HelpContext);
        return;
    }
    QDialog::keyPressEvent(event);
}
