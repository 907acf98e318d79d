/*
 * Shows the lots of one instrument's log in a grid and turns button clicks into download, stop,
 * erase, interval and open requests. Control runs through the shared LogDownloadState: a command
 * sets it, and SetLogLotsButtons then enables the buttons that fit it. Separately, the first
 * button's Tag says whether a click on it starts or stops a download, and whether closing must ask
 * first. A download clears the grid, and LoadInformation fills it from LogData once the lots are
 * ready, recording in rowLots_ which lot each row shows. Closing by any route ends in Unload,
 * which withdraws the window from LogData and cancels its page requests.
 */
#include "families/common/logs/LogLotsForm.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include "engine/ChangeMarks.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "families/common/logs/ChangeLotFrm.h"
#include "families/common/logs/LogDataForm.h"
#include "families/common/logs/MeasLogSheets.h"
#include "platform/Grid.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "platform/WidgetTwips.h"
#include "registry/NetConfig.h"
#include "services/FormatMessage.h"
#include "services/Help.h"
#include "services/LanguageText.h"
#include "services/LanguageTexts.h"
#include "services/UiUtilities.h"

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int Temperature = 4139;                  // "Temperature"
constexpr int InstrumentLogData = 4650;            // "Instrument Log Data"
constexpr int LoggingLotsInstrument = 4651;        // "Logging lots in the instrument"
constexpr int GetLog = 4653;                       // "&Get Log"
constexpr int Stop = 4661;                         // "&Stop"
constexpr int LogStillBeingDownloadedStop = 4663;  // "The log is still being downloaded. Stop the download?"
constexpr int StopDownload = 4664;                 // "Stop Download"
constexpr int ReadingDataInstrument = 4669;        // "Reading data from the instrument..."
constexpr int Device = 4681;                       // "Device"
constexpr int EraseEveryLotInstrumentLog = 4704;   // "Erase every lot of the instrument's log? The lots cannot b ..."
constexpr int EraseLog = 4707;                     // "Erase Log"
constexpr int Present = 4708;                      // "Present"
constexpr int Absent = 4709;                       // "-"
}  // namespace Txt

constexpr int GridRows = 25;  // heading, blank row 1 and rows 2..24
// Red sits in the lowest byte here, so 255 is the same colour as the rgb(255, 0, 0) the erase
// command puts in the style sheet.
constexpr int RedColour = 255;

struct Column {
    int heading;  // -1: the temperature with the Celsius unit
    int width;
};
// Positions in Columns of the two columns that change when a device logs a single reading of its
// own: the first takes that reading's heading, the second is blanked and narrowed to nothing.
constexpr int ReadingColumn = 3, MVColumn = 4;
constexpr Column Columns[8] = {{4657, 600}, {4696, 1300}, {4695, 1300}, {4137, 600},
                               {4138, 600}, {-1, 600},    {4660, 700},  {4679, 910}};

}  // namespace

// Builds the controls first and then runs the load steps, which use them: button states, captions
// and grid all need the button array and the label to exist.
LogLotsForm::LogLotsForm(int16_t deviceNo, QWidget* parent)
    : LogLotsFormBase(deviceNo, {9270, 6075, 28, GridRows, HelpContext, "LogLotsForm", "LogLotsGrid"}, parent) {
    connect(LogLotsGrid().Widget(), &QTableWidget::cellClicked, this, [this](int row, int) { LogLotsGrid_Click(row); });
    connect(LogLotsGrid().Widget(), &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { LogLotsGrid_DblClick(row); });
    // These captions last until LoadFormStrings replaces them with the texts of the current
    // language. Their order must match the Command enumeration, because the loop index is what
    // LogLotsCmd_Click receives.
    const char* design[6] = {"Get Measurement Log", "Open Logging Lot", "Change Log Interval",
                             "Erase Log",           "Close",            "Help"};
    for (int i = 0; i < 6; ++i) {
        QPushButton* b = LogLotsCmd[static_cast<size_t>(i)] = new QPushButton(design[i], SSPanel1);
        b->setObjectName(QString("LogLotsCmd_%1").arg(i));
        b->setAutoDefault(false);
        // The buttons stand in one column 840 twips apart: button 0 at 600, button 5 at 600 + 5 *
        // 840 = 4800.
        Platform::PlaceTwips(b, 7320, 600 + i * 840, 1815, 375);
        connect(b, &QPushButton::clicked, this, [this, i] { LogLotsCmd_Click(i); });
    }
    LogLotsCmd[GetOrStop]->setEnabled(false);
    LogLotsCmd[OpenLot]->setEnabled(false);
    LogDataLotsLabel = new QLabel(SSPanel1);
    LogDataLotsLabel->setObjectName("LogDataLotsLabel");
    Platform::PlaceTwips(LogDataLotsLabel, 7320, 120, 1815, 375);
    LogDataLotsLabel->setWordWrap(true);

    // Load.
    LogData::SetLotsView(this);
    Black::PlaceOverMainWindow(this, Black::MainWindow());
    LogData::MarkLogCommandEntries(DeviceNo);
    SetLogLotsButtons();
    LoadFormStrings();
    LogData::ResetLogDownload();
    InitLotsGrid();
    // A click compares Tag with "1" and takes every other value as a request to stop, so the Tag
    // must hold "1" before the window is used, whatever state SetLogLotsButtons met above.
    SetTag("1");
}

// Covers a window destroyed without having been closed; after a normal close Unload returns at
// once.
LogLotsForm::~LogLotsForm() { Unload(); }

void LogLotsForm::LoadFormStrings() {
    setWindowTitle(LanguageText(Txt::InstrumentLogData) + " - " + LanguageText(Txt::Device) + " " +
                   QString::number(DeviceNo));
    LogDataLotsLabel->setText(LanguageText(Txt::LoggingLotsInstrument));
    const int captions[6] = {4653, 4676, 4654, 4652, 4662, 4675};
    for (int i = 0; i < 6; ++i) LogLotsCmd[static_cast<size_t>(i)]->setText(LanguageText(captions[i]));
}

void LogLotsForm::InitLotsGrid() {
    Platform::Grid& g = Grid();
    g.SetCols(8);
    g.SetRows(GridRows);
    SetLotsGridHeadings();
    for (int r = 1; r < GridRows; ++r) g.SetTextMatrix(r, 0, " ");
    // Row numbers index this list, so it starts with one zero for each of the 25 grid rows, zero
    // meaning no lot.
    rowLots_.assign(GridRows, 0);
}

// Runs again at each refill of the grid as well as at load, because the reading's heading depends
// on the device's current state. Each pass starts from the widths in Columns, so an mV column
// hidden earlier comes back when the device no longer has a reading of its own.
void LogLotsForm::SetLotsGridHeadings() {
    Platform::Grid& g = Grid();
    // A family that logs one reading of its own (by the device's state) heads
    // the reading's column with it and has no mV column.
    const auto target = MeasLogSheets::TargetFor(DeviceNo, Devices.at(DeviceNo).DeviceType, 0);
    const std::string reading = target ? target->readingHeading : std::string();
    for (int c = 0; c < 8; ++c) {
        const Column& col = Columns[c];
        std::string heading = col.heading < 0
                                  ? LanguageTexts(Txt::Temperature) + " (" + Registry::TemperatureUnitText(0) + ")"
                                  : LanguageTexts(col.heading);
        int width = col.width;
        if (!reading.empty() && c == ReadingColumn) heading = reading;
        if (!reading.empty() && c == MVColumn) {
            heading.clear();
            width = 0;
        }
        g.SetTextMatrix(0, c, heading);
        g.SetColWidth(c, width);
    }
}

void LogLotsForm::CloseForLostConnection() {
    // With the Tag at "1" reject sees no running download, so the window closes without a
    // question.
    SetTag("1");
    close();
}

std::string LogLotsForm::Tag() const { return LogLotsCmd[GetOrStop]->property("Tag").toString().toStdString(); }

void LogLotsForm::SetTag(const std::string& tag) { LogLotsCmd[GetOrStop]->setProperty("Tag", QString::fromStdString(tag)); }

// Blank rows appended below the lots have no entry in rowLots_, so a row past its end is a normal
// case and gives 0.
int LogLotsForm::LotOfRow(int row) const {
    if (row < 0 || row >= static_cast<int>(rowLots_.size())) return 0;
    return rowLots_[static_cast<size_t>(row)];
}

// The Help button is not touched in any state, so it stays usable throughout. A state without a
// case of its own leaves the buttons as they were.
void LogLotsForm::SetLogLotsButtons() {
    const bool answering = Devices.at(DeviceNo).Answering != 0;
    auto set = [this](int i, bool on) { LogLotsCmd[static_cast<size_t>(i)]->setEnabled(on); };
    switch (LogDownloadState) {
    case LogDownload::Idle:
    case LogDownload::NoAnswer:
        LogLotsCmd[GetOrStop]->setText(LanguageText(Txt::GetLog));
        // Back in these states the button offers a new download, so caption and Tag return
        // together. The other cases leave both alone, which is why the Get and Stop branches of
        // LogLotsCmd_Click set them themselves.
        SetTag("1");
        set(GetOrStop, answering);
        set(OpenLot, answering && LogData::LogLotSelected != 0);
        set(ChangeInterval, answering);
        set(EraseLog, answering);
        set(CloseWindow, true);
        break;
    case LogDownload::IntervalSent:
    case LogDownload::EraseSent:
        for (int i = GetOrStop; i <= EraseLog; ++i) set(i, false);
        set(CloseWindow, true);
        break;
    case LogDownload::ReadingPages:
        set(GetOrStop, true);
        // While pages are read the operator can stop or ask for help but not press Close; Escape
        // and the close box still reach reject, which asks.
        for (int i = OpenLot; i <= CloseWindow; ++i) set(i, false);
        break;
    case LogDownload::Stopped:
        set(GetOrStop, true);
        set(OpenLot, false);
        set(ChangeInterval, true);
        set(EraseLog, true);
        set(CloseWindow, true);
        break;
    default:
        break;
    }
}

// Called repeatedly, so it refreshes the buttons every time but rebuilds the rows only when new
// lots are flagged and the table is ready. Clearing the flag at the end keeps later calls from
// rebuilding the grid and losing the operator's selection.
void LogLotsForm::LoadInformation() {
    SetLogLotsButtons();
    if (LogData::NewLogLotsToShow == 0 || LogData::LogLotsReady == 0) return;
    SetLotsGridHeadings();
    RemoveRowsAfterBlank();
    // Keeps the entries of the heading and the blank row, so that the next push_back lands on
    // index 2, the row of the first lot added.
    rowLots_.resize(2);
    const std::string present = LanguageTexts(Txt::Present), absent = LanguageTexts(Txt::Absent);
    for (int i = 1; i <= LogData::LogLotCount; ++i) {
        const LogImage::LogLot& lot = LogData::Lot(i);
        // Skipped lots make row and lot numbers drift apart. With lots 1 and 3 valid and 2 not,
        // rowLots_ becomes 0, 0, 1, 3, and grid row 3 opens lot 3.
        if (lot.Valid == 0) continue;
        const bool orp = lot.LotType == 1;
        // The pH and temperature columns share text a, and the mV column takes b: a pH lot reads
        // present, absent, present, and an ORP lot the reverse.
        const std::string& a = orp ? absent : present;
        const std::string& b = orp ? present : absent;
        Grid().AddItem(std::to_string(i) + "\t" + LogImage::EndDateText(lot) + "\t" + LogImage::EndTimeText(lot) +
                       "\t" + a + "\t" + b + "\t" + a + "\t" + std::to_string(lot.Interval) + "\t" +
                       std::to_string(lot.RecordCount));
        rowLots_.push_back(i);
    }
    LogFrameGauge->setValue(28);
    AppendBlankRows();
    LogData::NewLogLotsToShow = 0;
}

void LogLotsForm::ClearLogLotsGrid() {
    RemoveRowsAfterBlank();
    rowLots_.resize(2);
    AppendBlankRows();
}

void LogLotsForm::SelectLotRow(int row) {
    Grid().SetHighLight(true);
    Grid().SelectRange(row, 1, row, 7);
}

void LogLotsForm::LogLotsGrid_Click(int row) {
    if (row < 0 || row >= Grid().Rows()) return;
    SelectLotRow(row);
    // Rows 0 and 1 are the heading and the blank row and never select a lot. The result is a flag,
    // -1 or 0, not a lot number; SetLogLotsButtons reads it to enable the open button.
    LogData::LogLotSelected = row > 1 && LogData::Lot(LotOfRow(row)).Valid != 0 ? -1 : 0;
    SetLogLotsButtons();
}

void LogLotsForm::LogLotsGrid_DblClick(int row) {
    if (row < 0 || row >= Grid().Rows()) return;
    SelectLotRow(row);
    if (row > 1) {
        LogData::LogLotSelected = LogData::Lot(LotOfRow(row)).Valid != 0 ? -1 : 0;
        if (LogData::LogLotSelected != 0) LogLotsCmd_Click(OpenLot);
    } else {
        LogData::LogLotSelected = 0;
        SetLogLotsButtons();
    }
}

// The second button, No, is the default, so pressing Enter by habit lets the download go on.
bool LogLotsForm::AskStop() {
    const int answer = Platform::MsgBox(Set671::FormatMessage(LanguageTexts(Txt::LogStillBeingDownloadedStop)),
                                        Platform::MbYesNo | Platform::MbDefaultButton2 | Platform::MbCritical,
                                        LanguageTexts(Txt::StopDownload));
    return answer == Platform::IdYes;
}

void LogLotsForm::MeasurementLogDownload() {
    Core::MarkGroupChanged(DeviceNo, 5);
    // Holds LoadInformation back from filling the grid with lots until the table is declared ready
    // again.
    LogData::LogLotsReady = 0;
    LogData::RequestAllLogPages(DeviceNo);
    Devices.at(DeviceNo).GroupChanged0 = -1;
    LastLogPage = 0;
}

void LogLotsForm::LogLotsCmd_Click(int index) {
    switch (index) {
    case GetOrStop:
        if (Tag() == "1") {
            LogLotsCmd[GetOrStop]->setText(LanguageText(Txt::Stop));
            SetTag("2");
            MeasurementLogDownload();
            LogFrameGauge->setVisible(true);
            LogFrameGauge->setValue(0);
            LogDownloadState = LogDownload::ReadingPages;
            LogData::ClearLogTables();
            ClearLogLotsGrid();
            // Comes last because it reads LogDownloadState, which must already be ReadingPages for
            // the other commands to be switched off.
            SetLogLotsButtons();
        } else if (AskStop()) {
            LogFrameGauge->setVisible(false);
            LogLotsCmd[GetOrStop]->setText(LanguageText(Txt::GetLog));
            SetTag("1");
            LogData::CancelLogPageRequests(DeviceNo);
            LogDownloadState = LogDownload::Stopped;
            SetLogLotsButtons();
        }
        break;
    case OpenLot: {
        // The row keeps the index of its lot, whatever rows stand before it.
        const int lot = LotOfRow(Grid().Row());
        if (lot == 0) break;
        LogDataForm form(DeviceNo, static_cast<int16_t>(lot), this);
        form.exec();
        break;
    }
    case ChangeInterval: {
        ChangeLotFrm dialog(DeviceNo, this);
        dialog.exec();
        break;
    }
    case EraseLog:
        if (Platform::MsgBox(LanguageTexts(Txt::EraseEveryLotInstrumentLog),
                             Platform::MbYesNo | Platform::MbDefaultButton2 | Platform::MbCritical,
                             LanguageTexts(Txt::EraseLog)) != Platform::IdYes)
            break;
        LogDownloadState = LogDownload::EraseSent;
        CommandTable.at(DeviceNo).at(LogData::EraseEntry).Valid = 0;
        CommandTable.at(DeviceNo).at(LogData::EraseEntry).Requested = -1;
        LogData::QueueEraseCommand(DeviceNo, "LDE");
        StatusBarSSPanel->setText(QString("   ") + LanguageText(Txt::ReadingDataInstrument));
        StatusBarSSPanel->setProperty("ForeColor", RedColour);
        StatusBarSSPanel->setStyleSheet("color: rgb(255, 0, 0);");
        LogEraseWaitOver = 0;
        SetLogLotsButtons();
        break;
    case CloseWindow:
        if (Tag() == "2" && !AskStop()) break;
        LogDownloadState = LogDownload::Idle;
        // Tells reject that the question has been asked, so the operator does not meet it twice.
        // It is lowered afterwards so that it covers this one call.
        closingByCommand_ = true;
        reject();
        closingByCommand_ = false;
        break;
    case HelpButton:
        Global::ShowHelpForDialog(nullptr, HelpContext);
        break;
    default:
        break;
    }
}

// Reached from both reject and the destructor; unloaded_ makes the second call do nothing, so it
// cannot reset a download state or cancel page requests that belong to a later window on the same
// device.
void LogLotsForm::Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    LeaveDeviceRecord();
    // Withdraws the registration only while it is still this window's own, so another view
    // registered since then keeps its place.
    if (LogData::CurrentLotsView() == this) LogData::SetLotsView(nullptr);
    CommandTable.at(DeviceNo).at(LogData::PageTemplate).Requested = 0;
    LogDownloadState = LogDownload::Idle;
    LogData::CancelLogPageRequests(DeviceNo);
}

void LogLotsForm::reject() {
    // The close box (through closeEvent), Escape, the engine's closing: while a
    // download runs the operator is asked first.
    if (!closingByCommand_ && Tag() == "2") {
        // Answering No returns before Unload, leaving the window open and the download running.
        if (!AskStop()) return;
        LogDownloadState = LogDownload::Idle;
    }
    Unload();
    QDialog::reject();
}
