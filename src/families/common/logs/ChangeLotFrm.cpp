/*
 * Asks for a logging interval in minutes and, when it is in range, queues the command that sets it
 * on the device. The constructor builds and labels the dialog, and the click handler does the
 * rest: it reads the box, refuses a bad number while leaving the dialog open, or records the new
 * download state, requests the interval entry again and closes. LogDownloadState and CommandTable
 * are shared with the rest of the program, and an open lots view is told to update its buttons.
 */
#include "families/common/logs/ChangeLotFrm.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "engine/ChangeMarks.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "families/common/logs/LogData.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "platform/WidgetTwips.h"
#include "services/Help.h"
#include "services/LanguageText.h"
#include "services/LanguageTexts.h"
#include "services/UiUtilities.h"

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int IntervalOutOfRange = 4665;  // "Enter a logging interval from 1 to 60 minutes."
constexpr int LogInterval = 4666;         // "Log Interval"
constexpr int ChangeLogInterval = 4671;   // "Change Log Interval"
constexpr int NewLoggingInterval = 4672;  // "New logging interval (1 to 60 minutes):"
constexpr int Ok = 4673;                  // "OK"
constexpr int Cancel = 4674;              // "Cancel"
}  // namespace Txt

}  // namespace

ChangeLotFrm::ChangeLotFrm(int16_t deviceNo, QWidget* parent) : QDialog(parent), DeviceNo(deviceNo) {
    setObjectName("ChangeLotFrm");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(Platform::TwipsToPixels(4725), Platform::TwipsToPixels(1320));
    LogIntervalLabel = new QLabel("Enter new logging interval (between 1 . . 60 minutes):", this);
    LogIntervalLabel->setObjectName("LogIntervalLabel");
    Platform::PlaceTwips(LogIntervalLabel, 120, 240, 3960, 255);
    IntervalMaskEdBox = new QLineEdit(this);
    IntervalMaskEdBox->setObjectName("IntervalMaskEdBox");
    // The mask admits two digits and shows an underscore for each position not yet filled.
    IntervalMaskEdBox->setInputMask("00;_");
    Platform::PlaceTwips(IntervalMaskEdBox, 4125, 210, 375, 255);
    // The filter is what lets eventFilter see the box gaining the focus.
    IntervalMaskEdBox->installEventFilter(this);
    const char* design[2] = {"OK", "Cancel"};
    for (int i = 0; i < 2; ++i) {
        QPushButton* b = ChangeLotCmd[static_cast<size_t>(i)] = new QPushButton(design[i], this);
        b->setObjectName(QString("ChangeLotCmd_%1").arg(i));
        Platform::PlaceTwips(b, i == 0 ? 720 : 2625, 720, 1335, 375);
        connect(b, &QPushButton::clicked, this, [this, i] { ChangeLotCmd_Click(i); });
    }
    ChangeLotCmd[0]->setDefault(true);

    // Load.
    Black::PlaceOverMainWindow(this, Black::MainWindow());
    setWindowTitle(LanguageText(Txt::ChangeLogInterval));
    LogIntervalLabel->setText(LanguageText(Txt::NewLoggingInterval));
    ChangeLotCmd[0]->setText(LanguageText(Txt::Ok));
    ChangeLotCmd[1]->setText(LanguageText(Txt::Cancel));
    IntervalMaskEdBox->clear();
}

// Reading stops at the first character that is not a digit, so "12" gives 1, then 1 * 10 + 2 = 12.
// The box's mask keeps the result at 99 or below; there is no overflow check for longer text from
// another caller.
int ChangeLotFrm::ReadMinutes(const std::string& boxText) {
    int n = 0;
    for (char c : boxText) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
    }
    return n;
}

void ChangeLotFrm::ChangeLotCmd_Click(int index) {
    // Cancelling leaves the download state and the command table as they were.
    if (index == 1) {
        reject();
        return;
    }
    if (index != 0) return;
    // displayText keeps the underscores where text would drop them. An entry of "_5" therefore
    // reads as 0 and is refused instead of passing as 5.
    const int n = ReadMinutes(IntervalMaskEdBox->displayText().toStdString());
    if (n < 1 || n > 60) {
        Platform::MsgBox(LanguageTexts(Txt::IntervalOutOfRange), Platform::MbOkOnly | Platform::MbCritical,
                         LanguageTexts(Txt::LogInterval));
        // The box is emptied and focused for another try, and the return skips accept, so the
        // dialog stays open.
        IntervalMaskEdBox->clear();
        IntervalMaskEdBox->setFocus();
        return;
    }
    // Set ahead of the call to the lots view below, which then finds the new state in place.
    LogDownloadState = LogDownload::IntervalSent;
    Core::MarkGroupChanged(DeviceNo, 5);
    CommandEntry& entry = CommandTable.at(DeviceNo).at(LogData::IntervalEntry);
    // The interval held so far is marked as not valid and requested again, because the command is
    // about to replace it.
    entry.Valid = 0;
    entry.Requested = -1;
    LogData::QueueIntervalCommand(DeviceNo, LogData::IntervalCommandText(n));
    // There may be no lots view, in which case the pointer is null and the interval is still sent.
    if (LogData::LotsView* lots = LogData::CurrentLotsView()) lots->SetLogLotsButtons();
    accept();
}

void ChangeLotFrm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Global::ShowHelpTopic(HelpContext);
        return;
    }
    QDialog::keyPressEvent(event);
}

// The selection is put off to the next turn of the event loop, because the filter runs before the
// box handles the focus event itself. With the box as the timer's context, the call is dropped if
// the box is destroyed first. The event is passed on, so normal focus handling still takes place.
bool ChangeLotFrm::eventFilter(QObject* watched, QEvent* event) {
    // Focus to the box selects its whole text, so typing replaces it.
    if (watched == IntervalMaskEdBox && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, IntervalMaskEdBox, [box = IntervalMaskEdBox] { box->selectAll(); });
    return QDialog::eventFilter(watched, event);
}
