/*
 * Builds the keypad dialog from a family's description and ties its lifetime to the remote mode of
 * one device. The constructor ends in Open, which reduces the polling and starts the redraw timer;
 * Close undoes this once, whether it is reached through done or the destructor. In between, key
 * clicks become queued commands, and the display status kept in KeypadStates decides whether the
 * picture or a text is shown. That state, CommandTable and Devices are shared with the engine, so
 * the order of the steps in Open and Close matters.
 */
#include "families/common/keypad/RemoteControl.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include "engine/ChangeMarks.h"
#include "engine/ConnectionLife.h"
#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "engine/SerialClass.h"
#include "families/common/keypad/LCD.h"
#include "families/common/keypad/Remote.h"
#include "families/common/window/StatusPanel.h"
#include "platform/Clock.h"
#include "platform/Twips.h"
#include "services/FormatMessage.h"
#include "services/Help.h"
#include "services/LanguageText.h"
#include "services/LanguageTexts.h"
#include "services/UiUtilities.h"

namespace {

constexpr int HelpTopic = 5;
constexpr int TxtCaption = 4211, TxtNoRemoteControl = 4195, TxtBadDisplay = 4199,
              TxtWaiting = 4172;
constexpr int DisplayEntry = 10;

int Px(int twips) { return Platform::TwipsToPixels(twips); }

KeypadLineState& State(int16_t device) { return KeypadStates.at(static_cast<size_t>(device)); }

}  // namespace

// The description is copied into the window, so its callbacks stay usable for as long as the
// window lives.
RemoteControl::RemoteControl(int16_t deviceNo, const std::string& deviceModel,
                             const RemoteKeypadDescription& description, QWidget* parent)
    : QDialog(parent), DeviceNo(deviceNo), DeviceModel(deviceModel), description_(description) {
    setObjectName("RemoteControl");
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(Px(8160), Px(5595));

    // Both a missing makeDisplay and one that returns null leave Picture1 null, which is why each
    // later use tests it.
    Picture1 = description_.makeDisplay ? description_.makeDisplay(this) : nullptr;
    if (Picture1) Picture1->setGeometry(Px(1440), Px(120), Px(5295), Px(3615));
    VirtualLCDText = new QLabel(this);
    VirtualLCDText->setObjectName("VirtualLCDText");
    VirtualLCDText->setAlignment(Qt::AlignCenter);
    VirtualLCDText->setWordWrap(true);
    VirtualLCDText->setFrameShape(QFrame::Panel);
    VirtualLCDText->setFrameShadow(QFrame::Sunken);
    VirtualLCDText->setAutoFillBackground(true);
    VirtualLCDText->setBackgroundRole(QPalette::Base);
    // The box shares the display's vertical middle: 1680 + 495 / 2 and 120 + 3615 / 2 both come to
    // about 1927 twips.
    VirtualLCDText->setGeometry(Px(1440), Px(1680), Px(5295), Px(495));
    QFont big = VirtualLCDText->font();
    big.setBold(true);
    big.setPointSizeF(12);
    VirtualLCDText->setFont(big);

    FrameKeypad = new QGroupBox(this);
    FrameKeypad->setObjectName("FrameKeypad");
    FrameKeypad->setGeometry(Px(1440), Px(3840), Px(5295), Px(1215));
    // Rows of four columns filled in order; a wide key takes more columns, a
    // hidden one lies below the frame's visible area.
    int slot = 0;
    for (size_t i = 0; i < description_.keys.size(); ++i) {
        const RemoteKeypadDescription::Key& k = description_.keys[i];
        auto* b = new QPushButton(FrameKeypad);
        b->setObjectName(QString("SSCmdKeypad_%1").arg(i));
        b->setText(k.faceText ? LanguageText(k.faceText) : QString::fromUtf8(k.face));
        // Without a focus policy the keys are out of reach of Tab and the space bar, so they
        // respond to the mouse.
        b->setFocusPolicy(Qt::NoFocus);
        const int span = std::max(1, k.columns);
        // A key that does not fit in the rest of its row starts the next one: at slot 3 with a
        // span of 2, the slot moves to 4, which is row 1, column 0.
        if (slot % 4 + span > 4) slot += 4 - slot % 4;
        const int row = slot / 4, column = slot % 4;
        // Columns repeat every 1290 twips and 120 of them are the gap, so one column gives a width
        // of 1170 and two give 2460. The 1500 for hidden keys exceeds the frame's height of 1215.
        b->setGeometry(Px(120 + column * 1290), Px(k.hidden ? 1500 : 180 + row * 330), Px(span * 1290 - 120), Px(300));
        if (!k.hidden) slot += span;
        b->setVisible(!k.hidden);
        // The captured i is the index in description_.keys and also in SSCmdKeypad, because one
        // button is appended for each key, hidden ones included.
        connect(b, &QPushButton::clicked, this, [this, i] { KeyClick(static_cast<int>(i)); });
        SSCmdKeypad.push_back(b);
    }
    NoRemoteControlLabel = new QLabel(this);
    NoRemoteControlLabel->setObjectName("NoRemoteControlLabel");
    NoRemoteControlLabel->move(Px(1440), Px(1200));
    StatusBarSSPanel = new StatusPanel(this);
    StatusBarSSPanel->setGeometry(0, Px(5595 - 330), Px(8160), Px(330));
    StatusBarSSPanel->setFrameShape(QFrame::Panel);
    StatusBarSSPanel->setFrameShadow(QFrame::Sunken);
    RemoteTimer = new QTimer(this);
    RemoteTimer->setObjectName("RemoteTimer");
    connect(RemoteTimer, &QTimer::timeout, this, [this] {
        if (Picture1) Picture1->DrawNextImage();
    });
    // This comes last because Open shows, hides and labels the widgets created above.
    Open();
}

// Covers a window destroyed without passing through done; after done, closed_ turns this call into
// a no-op.
RemoteControl::~RemoteControl() { Close(); }

void RemoteControl::Open() {
    Black::PlaceOverMainWindow(this, Black::MainWindow());
    LoadFormStrings();
    Remote::SetSessionTimers(DeviceNo);
    DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
    r.KeypadWindowOpen = -1;
    r.KeypadWindow = this;
    Core::MarkGroupChanged(DeviceNo, 1);
    LCD::StartKeypadSession(DeviceNo);
    CommandEntry& display = CommandTable.at(static_cast<size_t>(DeviceNo)).at(DisplayEntry);
    // This happens before the flags are saved, so the snapshot holds -1 for the display entry;
    // Close has to allow for that.
    display.Valid = 0;
    display.Requested = -1;
    VirtualLCDText->hide();
    if (Picture1) Picture1->show();
    FrameKeypad->show();
    NoRemoteControlLabel->hide();
    State(DeviceNo).WaitForLCDResponse = true;
    if (Picture1) Picture1->ScaleSegmentImages();
    // The buffers are cleared before the display is requested, so the clearing cannot affect that
    // request.
    DeviceLinks[DeviceNo].ClearTxBuffers();
    RemoteTimer->start(Platform::TimerMs(500));
    Remote::RequestLcdImage(DeviceNo);
    if (description_.readingsChanged) description_.readingsChanged(DeviceNo);
    // These three calls depend on their order: the save reads the flags that the suspend zeroes,
    // and the suspend would also wipe out the two entries enabled last. A family's startingMode
    // follows them so that the entries it requests survive.
    Remote::SaveParameterPollFlags(DeviceNo);
    Remote::SuspendParameterPolling(DeviceNo);
    Remote::EnableStatusAndLcdPolling(DeviceNo);
    if (description_.startingMode) description_.startingMode(DeviceNo);
    r.GroupChanged0 = -1;
}

void RemoteControl::Close() {
    // A second pass would copy the snapshot over flags that may have changed since the first one,
    // and would ask for the measurements again.
    if (closed_) return;
    closed_ = true;
    DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
    r.KeypadWindowOpen = 0;
    CommandEntry& display = CommandTable.at(static_cast<size_t>(DeviceNo)).at(DisplayEntry);
    display.Requested = 0;
    RemoteTimer->stop();
    const std::string mnemonic = CommandTemplates.at(static_cast<size_t>(DeviceNo)).at(Remote::DisplayTemplate).Mnemonic;
    // Waiting display requests are found by their mnemonic; when the template has none, the queue
    // is left alone.
    if (!mnemonic.empty()) {
        Core::RemoveQueuedCommands(DeviceNo, -1, mnemonic);
        Core::RemoveQueuedCommands(DeviceNo, 0, mnemonic);
    }
    Remote::RestoreParameterPollFlags(DeviceNo);
    if (description_.readingsChanged) description_.readingsChanged(DeviceNo);
    Core::MarkGroupChanged(DeviceNo, 0);
    // ResetLCDStatusWord: the display answer is neither polled nor kept.
    display.Requested = 0;
    display.Value = Variant(0);
    display.Valid = 0;
    Remote::RestoreSessionTimers();
    if (description_.leavingMode) description_.leavingMode(DeviceNo);
    Core::RequestMeasurements(DeviceNo, true);
    Core::RequestStatus(DeviceNo, true);
    if (description_.afterClosing) description_.afterClosing(DeviceNo);
}

// QDialog routes accept, reject and the title bar's close button through here, so the polling is
// restored before exec returns to the opener.
void RemoteControl::done(int result) {
    Close();
    QDialog::done(result);
}

// The texts are looked up anew on each call, so it can run again once the widgets exist. Keys with
// a fixed face keep the caption given by the constructor.
void RemoteControl::LoadFormStrings() {
    setWindowTitle(QString::fromStdString(description_.caption
                                              ? description_.caption(DeviceNo)
                                              : Set671::FormatMessage(" " + LanguageTexts(TxtCaption), {DeviceNo})));
    for (size_t i = 0; i < description_.keys.size(); ++i)
        if (description_.keys[i].faceText) SSCmdKeypad[i]->setText(LanguageText(description_.keys[i].faceText));
    NoRemoteControlLabel->setText(LanguageText(TxtNoRemoteControl));
    // The label was placed without a size, so it takes the size of its text here.
    NoRemoteControlLabel->adjustSize();
}

void RemoteControl::SetVirtualLCDStatus(int status) {
    if (status == 2 || status == 5 || status == 3) {
        VirtualLCDText->setText(LanguageText(status == 3 ? TxtBadDisplay : description_.noDisplayText));
        // The box keeps its width and its middle; it grows in height when the
        // text takes more than one line.
        const int height = std::max(Px(495), VirtualLCDText->heightForWidth(Px(5295)));
        VirtualLCDText->setGeometry(Px(1440), Px(1680) + Px(495) / 2 - height / 2, Px(5295), height);
        VirtualLCDText->show();
        if (Picture1) Picture1->hide();
    } else {
        VirtualLCDText->hide();
        if (Picture1) Picture1->show();
    }
}

// A device that does not answer has its status overwritten with 5 in the shared state, so
// RemoteControlLCDStatus reports 5 as well. After closing, the call leaves that state untouched.
void RemoteControl::LoadInformation() {
    if (closed_) return;
    KeypadLineState& state = State(DeviceNo);
    if (Devices.at(static_cast<size_t>(DeviceNo)).Answering == 0) state.RemoteControlLCDStatus = 5;
    SetVirtualLCDStatus(state.RemoteControlLCDStatus);
}

int RemoteControl::RemoteControlLCDStatus() const { return State(DeviceNo).RemoteControlLCDStatus; }

void RemoteControl::SetStatus(const std::string& caption, int foreColour) { StatusBarSSPanel->Show(caption, foreColour); }

void RemoteControl::KeyClick(int i) {
    // The index is checked because this method is public and can be called without a button.
    if (i < 0 || static_cast<size_t>(i) >= description_.keys.size()) return;
    const int code = description_.keys[static_cast<size_t>(i)].code;
    // Closing through done also ends the remote mode; the return keeps the negative code from
    // being sent as a key command.
    if (code < 0) {
        done(QDialog::Accepted);
        return;
    }
    Core::SendKeyCommand(DeviceNo, code);
    StatusBarSSPanel->Show(" " + LanguageTexts(TxtWaiting));
    State(DeviceNo).WaitForLCDResponse = true;
    if (description_.keySent) description_.keySent(DeviceNo);
}

void RemoteControl::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        Global::ShowHelpTopic(HelpTopic);
        return;
    }
    // Other keys keep the dialog's own handling, so Escape rejects the dialog and reaches Close
    // through done.
    QDialog::keyPressEvent(e);
}

void ShowRemoteControl(int16_t device, const RemoteKeypadDescription& description) {
    // Device numbers start at 1; one outside the range opens no window and gives no message.
    if (device < 1 || device > MaxDevices) return;
    RemoteControl window(device, Devices[static_cast<size_t>(device)].DeviceModel, description, Black::MainWindow());
    // exec blocks until the dialog ends, so the window can live on the stack and its destructor
    // runs on return.
    window.exec();
}
