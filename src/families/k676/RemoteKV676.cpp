/*
 * Shows the remote keypad of one controller as a modal window with its display picture, lamps and
 * keys. Keypad676 describes the keys and the callbacks for the shared RemoteControl frame, which
 * the constructor extends with a column of lamps. LcdImageDisplay takes each new image answer from
 * the command table once and paints it scaled. UpdateLedsStatus recolours the lamps from the
 * status words, with a timer for the blinking control relay, and remoteStatusChanged follows the
 * edit or view mode.
 */
#include "families/k676/RemoteKV676.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "engine/EngineState.h"
#include "families/common/window/FrontPanel.h"
#include "engine/LifeState.h"
#include "families/k676/LcdImage676.h"
#include "families/k676/Panel676.h"
#include "families/k676/pH676Code.h"
#include "platform/Clock.h"
#include "platform/Twips.h"
#include "registry/DeviceRecord.h"
#include "registry/ModelCatalogue.h"
#include "services/LanguageTexts.h"
#include "services/UiUtilities.h"

namespace {

constexpr int TxtNoAnswer = 5825, TxtRemoteControl = 4193;

using Platform::TwipsToPixels;
int Px(int twips) { return TwipsToPixels(twips); }

std::string Caption(int16_t device) {
    return LanguageTexts(6) + " " + std::to_string(device) + " - " +
           Global::GetModelName(Devices.at(static_cast<size_t>(device)).DeviceType) + " - " +
           LanguageTexts(TxtRemoteControl);
}

RemoteKeypadDescription Keypad676(int16_t device) {
    RemoteKeypadDescription d;
    const char* faces[pH676Code::KeyCount] = {"U0", "U1", "U2", "MENU", "\u25B2", "HELP", "ESC", "\u25BC", "RH"};
    // A key's code is its position added to FirstKeyCode, so the order of the faces must match the
    // controller's codes: MENU, at position 3, sends FirstKeyCode + 3. The exit key has -1 and
    // lies outside that range.
    for (int i = 0; i < pH676Code::KeyCount; ++i) d.keys.push_back({faces[i], pH676Code::FirstKeyCode + i});
    d.keys.push_back({"E&XIT", -1});
    d.makeDisplay = [device](QWidget* parent) -> RemoteDisplay* { return new LcdImageDisplay(device, parent); };
    d.noDisplayText = TxtNoAnswer;
    d.caption = Caption;
    d.startingMode = [](int dev) {
        KeypadLineState& k = KeypadStates.at(static_cast<size_t>(dev));
        // The counters start from zero with each opening, so answers counted in an earlier session
        // do not carry over.
        k.LCDOkCounter = k.LCDConfirmCounter = k.LCDBadCounter = k.LCDNoAnswerCounter = 0;
        pH676Code::EnableRemoteKeypadEntries(dev);
    };
    d.keySent = [](int dev) { KeypadStates.at(static_cast<size_t>(dev)).RemoteControlLCDStatus = 4; };
    d.afterClosing = [](int dev) { pH676Code::PH676_RequestProbeInfo(dev); };
    return d;
}


}  // namespace

LcdImageDisplay::LcdImageDisplay(int device, QWidget* parent) : RemoteDisplay(parent), device_(device) {
    setObjectName("Picture1");
    setStyleSheet("background: #000000;");
}

void LcdImageDisplay::DrawNextImage() {
    CommandEntry& e = CommandTable.at(static_cast<size_t>(device_)).at(pH676Code::Entry::Image);
    // No new answer since the last call: the picture on show stays.
    if (e.Valid == 0) return;
    const std::string image = e.Value.ToText();
    QImage picture;
    // An image shorter than ImageBytes is not decoded. The picture then becomes null, and
    // paintEvent leaves just the background.
    if (image.size() >= static_cast<size_t>(pH676Code::ImageBytes)) {
        const std::string bitmap = pH676Code::BuildLCDBitmap(image);
        picture.loadFromData(reinterpret_cast<const uchar*>(bitmap.data()), static_cast<int>(bitmap.size()), "BMP");
    }
    picture_ = picture;
    // Marks the answer as used, so later calls return early until another one makes the entry
    // valid.
    e.Valid = 0;
    update();
}

void LcdImageDisplay::paintEvent(QPaintEvent* e) {
    RemoteDisplay::paintEvent(e);
    if (picture_.isNull()) return;
    // The controller's 128 x 64 pixels at their own proportions, as large as
    // the picture area takes them and in its middle.
    QRect target(QPoint(0, 0), picture_.size().scaled(size(), Qt::KeepAspectRatio));
    // The rectangle was made at the origin and is only now centred. In an area of 300 x 200 the
    // picture measures 300 x 150, which leaves about 25 pixels free above and below.
    target.moveCenter(rect().center());
    QPainter p(this);
    p.drawImage(target, picture_);
}

RemoteKV676::RemoteKV676(int16_t deviceNo, const std::string& deviceModel, QWidget* parent)
    : RemoteControl(deviceNo, deviceModel, Keypad676(deviceNo), parent) {
    setObjectName("RemoteKV676");
    baseCaption_ = Caption(deviceNo);
    // The lamps down the left edge with their names: alarm, relays 1..5, status, hold.
    const char* names[8] = {"ALARM", "REL 1", "REL 2", "REL 3", "REL 4", "REL 5", "STATUS", "HOLD"};
    // The order here is alarm, relays, control relay, hold. It differs from the lamp numbers in
    // Panel676.h, where the relays come first, so indices must not be carried from one to the
    // other.
    std::array<QLabel*, 8> lamps{};
    for (size_t i = 0; i < 8; ++i) {
        auto* lamp = new QLabel(this);
        lamp->setObjectName(QString("Lamp_%1").arg(i));
        // Lamps and labels share the same step: the first stands at 240 twips from the top, the
        // eighth at 240 + 7 * 420 = 3180.
        lamp->setGeometry(Px(120), Px(240 + 420 * static_cast<int>(i)), Px(195), Px(195));
        lamps[i] = lamp;
        auto* label = new QLabel(names[i], this);
        label->setObjectName(QString("CtrlLabels_%1").arg(i));
        label->move(Px(400), Px(240 + 420 * static_cast<int>(i)));
        label->adjustSize();
        CtrlLabels[i] = label;
    }
    AlarmRelayShape = lamps[0];
    for (size_t i = 0; i < 5; ++i) RelaysShape[i] = lamps[i + 1];
    ControlRelayShape = lamps[6];
    HoldShape = lamps[7];
    // Only the relays the device has are shown: with 3, the lamps and labels of relays 4 and 5 are
    // hidden. The label index is one higher because label 0 belongs to the alarm.
    const int relays = Devices.at(static_cast<size_t>(deviceNo)).Capabilities[pH676Code::Capability::Relays];
    for (int i = 0; i < 5; ++i) {
        RelaysShape[static_cast<size_t>(i)]->setVisible(i < relays);
        CtrlLabels[static_cast<size_t>(i + 1)]->setVisible(i < relays);
    }
    for (QLabel* lamp : lamps) Paint(lamp, pH676Code::Colour676::Off);
    // Created idle; UpdateLedsStatus starts and stops it.
    ControlRelayTimer = new QTimer(this);
    connect(ControlRelayTimer, &QTimer::timeout, this, [this] {
        ControlRelayBlinkOn = !ControlRelayBlinkOn;
        Paint(ControlRelayShape, ControlRelayBlinkOn ? pH676Code::Colour676::Red : pH676Code::Colour676::Off);
    });
    // Sets the first caption and the state of the third key from the mode known so far.
    remoteStatusChanged();
}

// The cast holds as long as makeDisplay in Keypad676 creates an LcdImageDisplay.
LcdImageDisplay* RemoteKV676::Display() const { return static_cast<LcdImageDisplay*>(Picture1); }

void RemoteKV676::Paint(QLabel* lamp, uint32_t colour) {
    lamp->setStyleSheet(QString("background: %1; border: 1px solid #404040; border-radius: %2px;")
                            .arg(FrontPanel::Css(colour))
                            .arg(lamp->width() / 2));
}

void RemoteKV676::remoteStatusChanged() {
    const uint8_t status = pH676Code::State(DeviceNo).RemoteStatus;
    // Values above 2 name no mode here; caption and key keep their last state.
    if (status > 2) return;
    SSCmdKeypad[2]->setEnabled(status != 2);
    // Built from the stored base caption each time, so the mode texts do not pile up.
    setWindowTitle(QString::fromStdString(baseCaption_ + (status == 2 ? " - View Mode" : " - Edit Mode")));
}

void RemoteKV676::UpdateLedsStatus() {
    using namespace pH676Code;
    Paint(AlarmRelayShape, IsAlarmRelayOn(DeviceNo) != 0 ? Colour676::Red : Colour676::Off);
    Paint(HoldShape, IsHoldOn(DeviceNo) != 0 ? Colour676::Yellow : Colour676::Off);
    const uint8_t control = GetControlRelayState(DeviceNo);
    if (control == 3) {
        // Starting a running QTimer restarts its interval. Updates arriving faster than 500 ms
        // would then keep putting off the next blink, hence the check.
        if (!ControlRelayTimer->isActive()) {
            ControlRelayTimer->start(Platform::TimerMs(500));
            Paint(ControlRelayShape, Colour676::Red);
            ControlRelayBlinkOn = true;
        }
    } else {
        // Stopped before painting, so no later tick paints over the steady colour.
        ControlRelayTimer->stop();
        ControlRelayBlinkOn = false;
        Paint(ControlRelayShape, control == 0 ? Colour676::Green : control == 1 ? Colour676::Yellow : Colour676::Red);
    }
    for (int i = 0; i < 5; ++i)
        Paint(RelaysShape[static_cast<size_t>(i)], IsRelayOn(DeviceNo, i) != 0 ? Colour676::Blue : Colour676::Off);
}

void ShowRemoteKV676(int16_t device, const std::string&) {
    // Must come first, as the operator[] below does not check the index.
    if (device < 1 || device > MaxDevices) return;
    RemoteKV676 window(device, Devices[static_cast<size_t>(device)].DeviceModel, Black::MainWindow());
    // Blocks until the window is closed; the window lives on the stack and is destroyed on return.
    window.exec();
}
