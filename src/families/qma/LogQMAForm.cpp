/*
 * Starts and cancels the download of an analyzer's measurement log, lists the days it holds and
 * opens the readings of a chosen range of days. The progress sits in the shared QMA2XX state, not
 * in the window: StartLogDownload sets it going, and LoadInformation turns it into button states,
 * gauge and, once parsed, day rows. The property "Tag" on the first button tells whether a press
 * gets ("1") or cancels ("2") and whether closing has to ask. Open resets the download state
 * before it builds the window; Unload detaches the window once, from reject or the destructor.
 */
#include "families/qma/LogQMAForm.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <cmath>
#include <cstdio>

#include "engine/EngineState.h"
#include "engine/Trace.h"
#include "families/qma/QMA2XX/QMADates.h"
#include "families/qma/QMA2XX/QMAState.h"
#include "families/qma/QMALogDataForm.h"
#include "families/qma/QMAMeasLog.h"
#include "platform/FitText.h"
#include "platform/Grid.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "platform/WidgetTwips.h"
#include "services/FormatMessage.h"
#include "services/Help.h"
#include "services/LanguageText.h"
#include "services/LanguageTexts.h"
#include "services/UiUtilities.h"

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int AutoLog = 4556;                            // "Auto log"
constexpr int Device = 4765;                             // "Device"
constexpr int Cancel = 4913;                             // "&Cancel"
constexpr int Help = 4914;                               // "Help"
constexpr int Close = 4915;                              // "&Close"
constexpr int ViewRecords = 4918;                        // "&View Records"
constexpr int AnalyzerMeasurementLog = 4919;             // "Analyzer Measurement Log"
constexpr int Get = 4920;                                // "&Get"
constexpr int AnalyzerLogStillBeingDownloaded = 4925;    // "The analyzer's log is still being downloaded. Stop t ..."
constexpr int StopDownload = 4926;                       // "Stop Download"
constexpr int EarlierDateThanDayAbove = 4929;            // "Earlier date than the day above"
constexpr int OverlapsDayAbove = 4930;                   // "Overlaps the day above"
constexpr int Download = 5241;                           // "Download"
constexpr int EntireLog = 5244;                          // "Entire log"
constexpr int Last24Hours = 5245;                        // "Last 24 hours"
constexpr int DaysEarlierDownloadListedDownload = 5260;  // "Days of an earlier download are listed. Download the ..."
constexpr int GetMeasurementLog = 5261;                  // "Get Measurement Log"
constexpr int LogMemoryEmpty = 5285;                     // "The analyzer's log memory is empty: there is nothing t ..."
constexpr int AnalyzerLog = 5286;                        // "Analyzer log"
constexpr int NoReadingsOfLast24Hours = 5350;            // "The analyzer's log holds no readings of the last 24 hours."
constexpr int DaysView = 5764;                           // "Days to view"
constexpr int FirstDay = 5765;                           // "First day"
constexpr int LastDay = 5766;                            // "Last day"
}  // namespace Txt

using QMA2XX::QMALogDownloadState::CancelRequested;
using QMA2XX::QMALogDownloadState::Idle;
using QMA2XX::QMALogDownloadState::LastDayStart;
using QMA2XX::QMALogDownloadState::Reading;

constexpr int GridRows = 25;  // heading, blank row 1 and day rows from row 2
constexpr int LogMemoryEntry = 156;
constexpr int DaysRefused = 5767;  // "Choose days from 1 to %v of the listed log, the first d ..."

struct Column {
    int heading;
    int width;
};
// The day's date ("2026/12/10") and the captions of the first and last record
// are shown whole.
constexpr Column Columns[6] = {{4657, 650}, {4768, 1300}, {4933, 1150}, {4934, 1150}, {4931, 1100}, {4932, 2000}};

QMA2XX::QMALogDownloadT& Download() { return QMA2XX::Current().QMALogDownload; }

// Fills the three places of the day boxes' mask "999": 7 becomes "007".
std::string ThreeDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", n);
    return buf;
}

// The number a day box holds, rounded to the nearest whole number (0 for none).
int DayOfBox(const QLineEdit* box) {
    // The mask admits digits alone, so "012" gives 12; an empty box fails the conversion and gives
    // 0, which OpenDays hands to the range check like other numbers.
    bool ok = false;
    const double v = box->text().trimmed().toDouble(&ok);
    return ok ? static_cast<int>(std::nearbyint(v)) : 0;
}

std::string DayRow(int d) {
    // Days count from 1, so d is both the number shown and the index; in the grid day d stands in
    // row d + 1.
    const QMA2XX::QMALogDay& day = QMA2XX::Current().QMALogDays[static_cast<size_t>(d)];
    // One remark fits: an earlier date is named before an overlap when both flags are set.
    const std::string remark = day.RemarkFlag1   ? LanguageTexts(Txt::EarlierDateThanDayAbove)
                               : day.RemarkFlag2 ? LanguageTexts(Txt::OverlapsDayAbove)
                                                 : "";
    return std::to_string(d) + "\t" + QMAMeasLog::StoredDate(day.Date) + "\t" + QMAMeasLog::StoredTime(day.StartTime) +
           "\t" + QMAMeasLog::StoredTime(day.EndTime) + "\t" + std::to_string(day.RecordCount) + "\t" + remark + "\t";
}

}  // namespace

LogQMAForm::LogQMAForm(int16_t deviceNo, QWidget* parent)
    : LogLotsFormBase(deviceNo, {9225, 6120, GaugeFull, GridRows, HelpContext, "LogQMAForm", "LogQMAGrid"}, parent) {
    Grid().Widget()->setToolTip("Select the first and last lot for readings view");
    // Mouse events of a table go to its viewport, so the filter has to sit there to see the button
    // released.
    Grid().Widget()->viewport()->installEventFilter(this);
    connect(Grid().Widget(), &QTableWidget::cellDoubleClicked, this, [this](int row, int) { LogQMAGrid_DblClick(row); });
    const QString grey = QStringLiteral("background-color: #C0C0C0;");
    LogOptionFrame = new QGroupBox(SSPanel1);
    LogOptionFrame->setObjectName("LogOptionFrame");
    LogOptionFrame->setStyleSheet("QGroupBox { font-weight: bold; background-color: #C0C0C0; }");
    Platform::PlaceTwips(LogOptionFrame, 7320, 30, 1815, 1365);
    for (int i = 0; i < 2; ++i) {
        QRadioButton* o = LogDownloadOption[static_cast<size_t>(i)] = new QRadioButton(LogOptionFrame);
        o->setObjectName(QString("LogDownloadOption_%1").arg(i));
        o->setStyleSheet(grey);
        Platform::PlaceTwips(o, 240, 360 + i * 480, 1455, 375);
    }
    LogDownloadOption[0]->setChecked(true);
    // The captions stand until LoadFormStrings runs, which replaces all but "Erase Log"; that
    // button is hidden below.
    const char* design[5] = {"Get", "View Records", "Erase Log", "Close", "Help"};
    const int tops[5] = {1560, 3840, 4260, 4680, 5280};
    for (int i = 0; i < 5; ++i) {
        QPushButton* b = LogQMACmd[static_cast<size_t>(i)] = new QPushButton(design[i], SSPanel1);
        b->setObjectName(QString("LogQMACmd_%1").arg(i));
        // In a dialog, Enter would otherwise press one of these buttons, so typing a day and Enter
        // could start a download.
        b->setAutoDefault(false);
        Platform::PlaceTwips(b, 7320, tops[i], 1815, 375);
        connect(b, &QPushButton::clicked, this, [this, i] { LogQMACmd_Click(i); });
    }
    LotsFrame = new QGroupBox(SSPanel1);
    LotsFrame->setObjectName("LotsFrame");
    LotsFrame->setStyleSheet("QGroupBox { font-weight: bold; background-color: #C0C0C0; }");
    Platform::PlaceTwips(LotsFrame, 7320, 2280, 1815, 1455);
    // The first day's label and box, and below them the last day's.
    for (int i = 0; i < 2; ++i) {
        QLabel* label = (i == 0 ? FirstLotLabel : LastLotLabel) = new QLabel(LotsFrame);
        label->setObjectName(i == 0 ? "FirstLotLabel" : "LastLotLabel");
        label->setStyleSheet(grey);
        Platform::PlaceTwips(label, 120, 360 + i * 480, 1035, 255);
        QLineEdit* box = (i == 0 ? FirstMaskBox : LastMaskBox) = new QLineEdit(LotsFrame);
        box->setObjectName(i == 0 ? "FirstMaskBox" : "LastMaskBox");
        box->setInputMask("999");
        Platform::PlaceTwips(box, 1200, 360 + i * 480, 495, 255);
    }

    // Load.
    QMA2XX::SetLogWindow(this);
    Black::PlaceOverMainWindow(this, Black::MainWindow());
    LogQMACmd[EraseLog]->setVisible(false);
    SetLogQMAButtons();
    LoadFormStrings();
    InitLogQMAGrid();
    // SetLogQMAButtons sets the tag only in the Idle state; this gives it a value in the others as
    // well.
    SetTag("1");
}

// For a window destroyed without reject; after reject, Unload returns at once.
LogQMAForm::~LogQMAForm() { Unload(); }

void LogQMAForm::Open(int16_t device, const std::string&) {
    {
        // The inner block ends the busy pointer before exec, which would otherwise keep it up for
        // as long as the window is open.
        Global::BusyPointer busy;
        QMA2XX::InitLogDownload();
    }
    LogQMAForm form(device, Black::MainWindow());
    form.exec();
}

bool LogQMAForm::TransferRunning() {
    const int16_t state = Download().State;
    return state == Reading || state == LastDayStart;
}

void LogQMAForm::LoadFormStrings() {
    setWindowTitle(LanguageText(Txt::AnalyzerMeasurementLog) + " - " + LanguageText(Txt::Device) + " " +
                   QString::number(DeviceNo));
    LogQMACmd[GetOrCancel]->setText(LanguageText(Txt::Get));
    LogQMACmd[ViewRecords]->setText(LanguageText(Txt::ViewRecords));
    // Close as in the instrument log window.
    LogQMACmd[CloseWindow]->setText(LanguageText(Txt::Close));
    LogQMACmd[HelpButton]->setText(LanguageText(Txt::Help));
    LogOptionFrame->setTitle(LanguageText(Txt::Download));
    LogDownloadOption[0]->setText(LanguageText(Txt::Last24Hours));
    LogDownloadOption[1]->setText(LanguageText(Txt::EntireLog));
    // The options keep their width in the frame: "Last 24 hours" in a
    // smaller type where it is longer.
    for (QRadioButton* option : LogDownloadOption) Platform::FitCaption(*option);
    LotsFrame->setTitle(LanguageText(Txt::DaysView));
    FirstLotLabel->setText(LanguageText(Txt::FirstDay));
    LastLotLabel->setText(LanguageText(Txt::LastDay));
}

void LogQMAForm::InitLogQMAGrid() {
    Platform::Grid& g = Grid();
    g.SetCols(6);
    g.SetRows(GridRows);
    for (int c = 0; c < 6; ++c) {
        g.SetTextMatrix(0, c, LanguageTexts(Columns[c].heading));
        g.SetColWidth(c, Columns[c].width);
    }
    // The space goes in column 0 only. Column 1 stays empty here, and that is how the click
    // handlers and the Get button know a row without a day.
    for (int r = 1; r < GridRows; ++r) g.SetTextMatrix(r, 0, " ");
}

void LogQMAForm::ClearLogQMAGrid() {
    RemoveRowsAfterBlank();
    AppendBlankRows();
}

std::string LogQMAForm::Tag() const {
    return LogQMACmd[GetOrCancel]->property("Tag").toString().toStdString();
}

void LogQMAForm::SetTag(const std::string& tag) {
    LogQMACmd[GetOrCancel]->setProperty("Tag", QString::fromStdString(tag));
}

int LogQMAForm::GaugeValue() const { return LogFrameGauge->value(); }

void LogQMAForm::SetGaugeValue(int value) { LogFrameGauge->setValue(value); }

void LogQMAForm::SetLogFrameControls(bool enabled) {
    LogOptionFrame->setEnabled(enabled);
    for (QRadioButton* o : LogDownloadOption) o->setEnabled(enabled);
}

void LogQMAForm::SetLogQMAButtons() {
    // Only the Idle state depends on the device answering and on a selection; the other states fix
    // the buttons outright or leave them.
    const bool answering = Devices.at(DeviceNo).Answering != 0;
    const bool selected = QMA2XX::Current().LogRowsSelected;
    auto set = [this](int i, bool on) { LogQMACmd[static_cast<size_t>(i)]->setEnabled(on); };
    switch (Download().State) {
    case Idle:
        set(GetOrCancel, answering);
        set(ViewRecords, answering && selected);
        set(CloseWindow, true);
        LotsFrame->setEnabled(answering && selected);
        if (answering) {
            FirstLotLabel->setEnabled(selected);
            LastLotLabel->setEnabled(selected);
        }
        LogQMACmd[GetOrCancel]->setText(LanguageText(Txt::Get));
        // Puts the tag back after a finished transfer, so that the next press gets a log again and
        // closing asks nothing.
        SetTag("1");
        SetLogFrameControls(true);
        break;
    // While pages arrive Close is disabled; the operator cancels first, or uses Escape or the
    // close box, where reject asks.
    case Reading:
        set(GetOrCancel, true);
        set(ViewRecords, false);
        set(CloseWindow, false);
        LotsFrame->setEnabled(false);
        break;
    case CancelRequested:
        set(GetOrCancel, true);
        set(ViewRecords, false);
        set(CloseWindow, true);
        LotsFrame->setEnabled(false);
        break;
    // Coming from Idle, Close thus stays enabled, and tag "2" makes it ask.
    default:  // waiting for the log pointer: as the buttons are
        break;
    }
}

void LogQMAForm::LoadInformation() {
    // Can be called again and again during a transfer: buttons and gauge follow each call, while
    // the day list is written once.
    SetLogQMAButtons();
    QMA2XX::State& s = QMA2XX::Current();
    // The entire log's progress is the last page received.
    if (s.QMALogDownload.State == Reading && s.QMALogDownload.Range == QMA2XX::LogRange::Entire)
        ShowGauge(true, s.QMALogDownload.LastPage);
    else if (s.QMALogDownload.State == Idle)
        LogFrameGauge->setVisible(false);
    // Both flags must be set: the days were found and they are parsed. Until then the grid stays
    // as it is.
    if (!s.LogLotsFound || !s.QMALogDownload.Parsed) return;
    RemoveRowsAfterBlank();
    for (int d = 1; d <= s.QMALogDownload.DayCount; ++d) Grid().AddItem(DayRow(d));
    LogFrameGauge->setValue(GaugeFull);
    // A list short of 24 rows is padded to 25; one of 24 rows is left as it is.
    if (Grid().Rows() < GridRows - 1) AppendBlankRows();
    // Listed once a transfer.
    s.LogLotsFound = false;
    // LogLotsFound is cleared before this box opens, since the box runs its own event loop and a
    // call arriving meanwhile would otherwise list the days again.
    if (s.QMALogDownload.DayCount == 0) {
        const bool lastDay = s.QMALogDownload.Range == QMA2XX::LogRange::LastDay;
        Platform::MsgBox(LanguageTexts(lastDay ? Txt::NoReadingsOfLast24Hours : Txt::LogMemoryEmpty),
                         Platform::MbExclamation, LanguageTexts(Txt::AutoLog));
    }
}

void LogQMAForm::QMAMeasurementLogDownload() {
    const int16_t range = LogDownloadOption[0]->isChecked() ? QMA2XX::LogRange::LastDay : QMA2XX::LogRange::Entire;
    QMA2XX::StartLogDownload(DeviceNo, range);
}

bool LogQMAForm::AskCancel(bool critical) {
    // No is the default button, so a careless Enter keeps the transfer. The critical flag changes
    // the icon, not the question.
    return Platform::MsgBox(Set671::FormatMessage(LanguageTexts(Txt::AnalyzerLogStillBeingDownloaded)),
                            Platform::MbYesNo | Platform::MbDefaultButton2 |
                                (critical ? Platform::MbCritical : Platform::MbExclamation),
                            LanguageTexts(Txt::StopDownload)) == Platform::IdYes;
}

void LogQMAForm::OpenDays(int firstDay, int lastDay) {
    // Days outside the listed log, or a range running backwards, have no
    // readings: earlier readings are not shown in their place.
    if (!QMAMeasLog::ValidDayRange(firstDay, lastDay)) {
        QMAMeasLog::ClearReadings();
        Platform::MsgBox(Set671::FormatMessage(LanguageTexts(DaysRefused), {Download().DayCount}),
                         Platform::MbExclamation, LanguageTexts(Txt::AnalyzerLog));
        return;
    }
    QMALogDataForm form(DeviceNo, static_cast<int16_t>(firstDay), static_cast<int16_t>(lastDay), this);
    form.exec();
}

void LogQMAForm::LogQMACmd_Click(int index) {
    switch (index) {
    case GetOrCancel:
        if (Tag() == "1") {
            Grid().SetHighLight(true);
            // Row 2 holds day 1; marking it shows which list the question below is about, and its
            // date cell tells whether there is one at all.
            Grid().SetRow(2);
            Grid().SetCol(1);
            Grid().SelectRange(2, 1, 2, 5);
            if (!QString::fromStdString(Grid().TextMatrix(2, 1)).trimmed().isEmpty() &&
                Platform::MsgBox(Set671::FormatMessage(LanguageTexts(Txt::DaysEarlierDownloadListedDownload)),
                                 Platform::MbYesNo | Platform::MbExclamation | Platform::MbDefaultButton2,
                                 LanguageTexts(Txt::GetMeasurementLog)) != Platform::IdYes)
                break;
            // Readings and page table are cleared before the start, so that pages of the new
            // transfer do not mix with the old ones.
            QMA2XX::ClearLogReadings();
            QMA2XX::InitLogPageTable();
            Global::TraceSent("--- Get Measurement Log ---");
            LogQMACmd[GetOrCancel]->setText(LanguageText(Txt::Cancel));
            SetTag("2");
            QMAMeasurementLogDownload();
            ShowGauge(true, 0);
            ClearLogQMAGrid();
            SetLogFrameControls(false);
            // The start must have moved the state on by now: in Idle this call would put "Get" and
            // tag "1" back over the values set above.
            SetLogQMAButtons();
        } else {
            Global::TraceSent("--- Cancel Measurement Log ---");
            // A no leaves the transfer, tag and gauge untouched.
            if (!AskCancel(false)) break;
            LogFrameGauge->setVisible(false);
            LogQMACmd[GetOrCancel]->setText(LanguageText(Txt::Get));
            SetTag("1");
            QMA2XX::CancelLogDownload(DeviceNo);
            SetLogFrameControls(true);
            SetLogQMAButtons();
        }
        break;
    case ViewRecords:
        OpenDays(DayOfBox(FirstMaskBox), DayOfBox(LastMaskBox));
        break;
    case CloseWindow:
        if (Tag() == "2" && !AskCancel(false)) break;
        Download().State = Idle;
        reject();
        break;
    case HelpButton:
        Global::ShowHelpForDialog(nullptr, HelpContext);
        break;
    default:
        break;
    }
}

void LogQMAForm::LogQMAGrid_MouseUp(bool leftButton, int topRow, int bottomRow) {
    if (leftButton) {
        // Day numbers are one less than grid rows: rows 3 to 5 stand for days 2 to 4.
        const int first = topRow - 1, last = bottomRow - 1;
        Platform::Grid& g = Grid();
        g.SetHighLight(true);
        // Row -1, meaning no current row, is raised to 0 for the grid; the blank test below still
        // sees it as -1.
        g.SetRow(std::max(topRow, 0));
        g.SetCol(1);
        g.SelectRange(first + 1, 1, last + 1, 5);
        // The range tests come first so that TextMatrix gets an existing row. Only the top row is
        // looked at: rows 2 to 20 marked over a list of three days put 19 in the last box, and
        // OpenDays has it checked.
        const bool blank = topRow < 0 || topRow >= g.Rows() ||
                           QString::fromStdString(g.TextMatrix(topRow, 1)).trimmed().isEmpty();
        // A first day below 1 means the heading or the blank row 1; these clear the selection, and
        // "000" in the boxes reads as 0.
        if (blank || first < 1) {
            QMA2XX::Current().LogRowsSelected = false;
            SetLogQMAButtons();
            FirstMaskBox->setText("000");
            LastMaskBox->setText("000");
        } else {
            FirstMaskBox->setText(QString::fromStdString(ThreeDigits(first)));
            LastMaskBox->setText(QString::fromStdString(ThreeDigits(last)));
            QMA2XX::Current().LogRowsSelected = true;
        }
    }
    SetLogQMAButtons();
}

void LogQMAForm::LogQMAGrid_DblClick(int row) {
    Platform::Grid& g = Grid();
    if (row < 0 || row >= g.Rows()) return;
    g.SetHighLight(true);
    g.SetRow(row);
    g.SetCol(1);
    g.SelectRange(row, 1, row, 5);
    // Rows 0 and 1 are no days, and an empty date cell is padding; neither opens anything, and
    // View Records goes off.
    if (row < 2 || QString::fromStdString(g.TextMatrix(row, 1)).trimmed().isEmpty()) {
        QMA2XX::Current().LogRowsSelected = false;
        SetLogQMAButtons();
        return;
    }
    QMA2XX::Current().LogRowsSelected = true;
    // A double click views a single day: row 4 opens day 3 to day 3, without using the boxes.
    OpenDays(row - 1, row - 1);
}

bool LogQMAForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Grid().Widget()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        int top = Grid().Widget()->currentRow(), bottom = top;
        const QList<QTableWidgetSelectionRange> ranges = Grid().Widget()->selectedRanges();
        if (!ranges.isEmpty()) {
            top = ranges.first().topRow();
            bottom = ranges.first().bottomRow();
            // Several separate blocks become one range from the topmost to the lowest row: rows 2
            // to 3 and row 6 give rows 2 to 6, so days 1 to 5.
            for (const QTableWidgetSelectionRange& r : ranges) {
                top = std::min(top, r.topRow());
                bottom = std::max(bottom, r.bottomRow());
            }
        }
        LogQMAGrid_MouseUp(mouse->button() == Qt::LeftButton, top, bottom);
    }
    return LogLotsFormBase::eventFilter(watched, event);
}

void LogQMAForm::CloseForLostConnection() {
    // Tag "1" makes reject skip its question, so the window closes without waiting for an answer.
    SetTag("1");
    reject();
}

void LogQMAForm::CloseWithoutAsking() {
    // Same means as for a lost connection: without the tag change, a running transfer would bring
    // up the question.
    SetTag("1");
    reject();
}

void LogQMAForm::Unload() {
    // Both reject and the destructor come here; the second call must do nothing, or it would
    // repeat the steps below on shared state.
    if (unloaded_) return;
    unloaded_ = true;
    LeaveDeviceRecord();
    // Takes this window back out of the place where the constructor registered it, so that no call
    // reaches it after it is gone.
    QMA2XX::SetLogWindow(nullptr);
    // Withdraws a request for the log memory entry that may still be waiting.
    CommandTable.at(DeviceNo).at(LogMemoryEntry).Requested = 0;
    QMA2XX::LogWindowClosed(DeviceNo);
}

void LogQMAForm::reject() {
    // The Close button (after its own question), the close box, Escape: while
    // a transfer started here runs the operator is asked first.
    if (Tag() == "2") {
        if (!AskCancel(true)) return;
    }
    Download().State = Idle;
    // Comes before QDialog::reject, which ends the exec in Open; the destructor that follows then
    // finds the work done.
    Unload();
    QDialog::reject();
}
