/*
 * Draws one controller's readings, lamps and messages and lays out its log grid, taking the values
 * from the engine's device and command tables and the rules from KV880Code and pH671Code. The
 * constructor builds the panel and keypad from two fixed descriptions, whose order gives every
 * label, lamp and key its index. LoadPanel resets the window's state and marks the measurements as
 * changed; UpdateLCD then refreshes the labels, readings and messages, and UpdateLedsStatus the
 * colours. The KV880DisplayView methods are the way back: the family code calls them to show
 * labels, set units and lay out the log. UpdatingLCD keeps UpdateLCD from running inside itself,
 * and panelColour_ carries the last background over to the message labels.
 */
#include "families/k880/DevKV880.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <exception>

#include "engine/ChangeMarks.h"
#include "engine/EngineState.h"
#include "engine/Trace.h"
#include "families/common/editor/FieldRules.h"
#include "families/common/keypad/KeyCode.h"
#include "families/common/status/DisplayMessageLabels.h"
#include "families/k880/Answers880.h"
#include "families/k880/KV880Code.h"
#include "families/k880/LogRows880.h"
#include "families/k880/SetupCodes880.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogSheets.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/NetConfig.h"
#include "services/Globals.h"

namespace {

// Zero padding keeps all six digits, so 0x00C000 becomes #00c000 and does not lose its red part.
QString Css(uint32_t rgb) { return QString("#%1").arg(rgb, 6, 16, QChar('0')); }

constexpr uint32_t LampOff = 0x404040, ControlOn = 0x00C000, AlarmOn = 0xFF0000, RelayOn = 0xFFFF00;
constexpr uint32_t DisplayNormal = 0x000000, DisplayFlash = 0xFF0000, DisplayTransfer = 0xE0E0E0;
constexpr uint32_t DisplayText = 0x00FF00, MessageText = 0xC0FFFF;

// The display: the main reading and its unit, the temperature and its unit;
// the control and alarm lamps at the right, the four relay lamps below them.
PanelDescription Panel() {
    // The order of the entries is relied on elsewhere: labels 0 to 3 are the reading, its unit,
    // the temperature and its unit, and the constructor takes lamps 0 and 1 as control and alarm
    // and 2 to 5 as the relays. A new entry in between would shift them.
    return PanelDescription{30,
                            120,
                            4215,
                            1815,
                            {{120, 240, 2320, 615, "----", 27.75, true},
                             {2520, 360, -1, -1, "", 18, false},
                             {1400, 1080, 1345, 400, "----", 15.75, true},
                             {3000, 1035, -1, -1, "\u00B0C", 18, false}},
                            {{"ControlRelayShape", 3820, 405, 195},
                             {"AlarmRelayShape", 3820, 720, 195},
                             {"RelaysShape_0", 3680, 1005, 195},
                             {"RelaysShape_1", 3940, 1005, 195},
                             {"RelaysShape_2", 3680, 1320, 195},
                             {"RelaysShape_3", 3940, 1320, 195}}};
}

// Twelve keys: four in each of the first two rows, then three wide keys and
// Exit; key 10 ("K&%") is never shown and key 8 sends nothing.
KeypadDescription Keypad() {
    KeypadDescription k{4400, 0, 4935, 1935, {}, 11};
    const char* faces[8] = {"LCD", "CAL DATA", "\u25B2", "\u25BA", "SETUP", "CAL", "\u25BC", "CFM"};
    // The remainder gives the column and the half gives the row: key 5 lands in column 1 of the
    // second row, at 120 + 1200 = 1320 across and 840 down.
    for (int i = 0; i < 8; ++i) k.keys.push_back({faces[i], 120 + 1200 * (i % 4), i < 4 ? 240 : 840, 1095, 450});
    k.keys.push_back({"CFM+CAL", 120, 1395, 1575, 450});
    k.keys.push_back({"LCD+CAL+SETUP", 1800, 1395, 1815, 450});
    k.keys.push_back({"CFM + -->+ CAL", 4680, 1920, 1095, 450});
    k.keys.push_back({"E&XIT", 3720, 1395, 1095, 450});
    return k;
}

}  // namespace

DevKV880::DevKV880(QWidget* parent) : DeviceWindowBase("KV880", Panel(), Keypad(), parent) {
    setObjectName("DevKV880");
    // Hidden rather than left out of the description, so that Exit keeps index 11.
    SSCmdKeypad[10]->hide();
    const std::vector<QLabel*>& lamps = SSPanel1->Lamps;
    ControlRelayShape = lamps[0];
    AlarmRelayShape = lamps[1];
    for (size_t i = 0; i < 4; ++i) RelaysShape[i] = lamps[2 + i];
    LCDMessagesLabel = DisplayMessageLabels::Make(SSPanel1, this, 9.75);
    SSPanel1->SetColours(DisplayNormal, DisplayText, std::vector<uint32_t>(6, LampOff));
}

// ---------------------------------------------------------------- engine

bool DevKV880::valid(int paramIndex, std::string& pValue, int device, bool update) {
    return KV880Code::Valid(paramIndex, pValue, device, update, values_);
}

void DevKV880::InitDevEngine(int device) { KV880Code::InitDevEngine(device); }

// ---------------------------------------------------------------- display

void DevKV880::ShowLabel(int label, bool visible) {
    // An index outside the label array is ignored, so a caller in the family code needs no check
    // of its own.
    if (label >= 0 && label < static_cast<int>(LabelsArray.size())) LabelsArray[static_cast<size_t>(label)]->setVisible(visible);
}

void DevKV880::SetUnitCaption(int label, const std::string& caption) {
    if (label < 0 || label >= static_cast<int>(LabelsArray.size())) return;
    QLabel* l = LabelsArray[static_cast<size_t>(label)];
    l->setText(QString::fromStdString(caption));
    // The unit labels are described with a size of -1, so they are fitted to their text each time
    // it changes.
    l->adjustSize();
}

void DevKV880::RefreshPanel() { SSPanel1->update(); }

void DevKV880::ShowDisplayMessage(int line, const pH671Code::DisplayMessageLine& message) {
    // Uses the background last set by UpdateLedsStatus, so that a new message matches the panel
    // while it flashes or a log transfer runs.
    DisplayMessageLabels::Show(LCDMessagesLabel, line, message, MessageText, panelColour_);
}

void DevKV880::DrawReadings() {
    const DeviceRecord& r = Devices[static_cast<size_t>(NrOfDevice)];
    // While the keypad window is open both values show dashes, whatever the command table holds,
    // and the change marks are not looked at.
    if (r.KeypadWindowOpen != 0) {
        LabelsArray[0]->setText("----");
        LabelsArray[2]->setText("----");
        return;
    }
    const CommandEntry& reading = CommandTable[static_cast<size_t>(NrOfDevice)][KV880Code::Entry::Reading];
    // The text is rebuilt only for a changed entry. A valid value is formatted, an entry with an
    // error shows arrows, and one with neither shows dashes.
    if (Core::IsEntryChanged(NrOfDevice, KV880Code::Entry::Reading)) {
        std::string text = "----";
        if (reading.Valid != 0)
            text = FieldRules::FormatPattern(reading.Value.ToDouble(0), values_.KV880_1st_ReadingFormat);
        else if (reading.ErrorFlag != 0)
            text = ">>>>";
        LabelsArray[0]->setText(QString::fromStdString(text));
    }
    const CommandEntry& temperature = CommandTable[static_cast<size_t>(NrOfDevice)][KV880Code::Entry::Temperature];
    if (Core::IsEntryChanged(NrOfDevice, KV880Code::Entry::Temperature)) {
        std::string text = "----";
        if (temperature.Valid != 0) {
            double t = temperature.Value.ToDouble(0);
            // The table's value is in Celsius and is converted for display only: 25 becomes 25 * 9
            // / 5 + 32 = 77. The stored entry is not touched.
            if (TempUnit == 1) t = t * 9 / 5 + 32;
            text = FieldRules::FormatPattern(t, "####0.0");
            SetUnitCaption(3, TempUnit == 1 ? "\u00B0F" : "\u00B0C");
        } else if (temperature.ErrorFlag != 0) {
            text = ">>>" + LocaleDecimal + ">";
        }
        LabelsArray[2]->setText(QString::fromStdString(text));
    }
}

void DevKV880::UpdateLCD() {
    // UpdatingLCD is 0 while an update runs, so a call arriving in the middle of one returns at
    // once.
    if (NrOfDevice < 1 || NrOfDevice > MaxDevices || UpdatingLCD == 0) return;
    UpdatingLCD = 0;
    try {
        KV880Code::ShowReadingLabelsForMode(NrOfDevice);
        KV880Code::SetReadingUnitLabels(NrOfDevice);
        // Must come before DrawReadings, which skips entries that are not marked as changed; the
        // labels shown just above would otherwise keep their old texts.
        Core::MarkGroupChanged(NrOfDevice, 0);
        Global::UpdateKeypadFrame(static_cast<int16_t>(NrOfDevice));
        DrawReadings();
        if (Core::IsEntryChanged(NrOfDevice, KV880Code::Entry::StatusWord)) pH671Code::UpdateLcdMessages(NrOfDevice, *this);
    } catch (const std::exception&) {
        Trace::GaveUp("drawing a value");
        // A value that cannot be drawn leaves the labels drawn so far; the next
        // second draws again (the update is not left marked as running).
    }
    UpdatingLCD = -1;
    RefreshPanel();
}

void DevKV880::UpdateLedsStatus() {
    if (NrOfDevice < 1 || NrOfDevice > MaxDevices) return;
    const DeviceRecord& r = Devices[static_cast<size_t>(NrOfDevice)];
    // Every pass starts from dark lamps and the normal background, so a device that does not
    // answer shows no lamp, and neither does one whose log is being transferred.
    std::vector<uint32_t> lamps(6, LampOff);
    uint32_t panel = DisplayNormal;
    if (Global::IsLogTransferActive() != 0) {
        panel = DisplayTransfer;
    } else if (r.Answering != 0) {
        if (r.KeypadWindowOpen != 0) {
            ++LedsRefreshCount;
            // With the keypad window open only every fourth call goes on to draw: counts 1 to 3
            // give at most 900 and return, count 4 gives 1200 and starts again from 0.
            if (LedsRefreshCount * 300 < 1000) return;
            LedsRefreshCount = 0;
        }
        if (pH671Code::IsGreenLedOn(NrOfDevice) != 0) lamps[0] = ControlOn;
        switch (pH671Code::GetRedLedState(NrOfDevice)) {
        case 1:
            lamps[1] = AlarmOn;
            break;
        case 2:
            // State 2 alternates between two pictures from one drawn pass to the next: first the
            // alarm lamp lit on the normal background, then the lamp dark on a red one. BlinkingON
            // remembers which comes next.
            if (!SSPanel1->BlinkingON) {
                lamps[1] = AlarmOn;
                SSPanel1->BlinkingON = true;
            } else {
                panel = DisplayFlash;
                SSPanel1->BlinkingON = false;
            }
            break;
        default:
            break;
        }
        for (int n = 0; n < 4; ++n)
            if (pH671Code::IsRelayOn(NrOfDevice, n) != 0) lamps[static_cast<size_t>(2 + n)] = RelayOn;
    }
    // Kept for ShowDisplayMessage; the labels already on screen are restyled below, since their
    // style sheets hold their own background.
    panelColour_ = panel;
    SSPanel1->SetColours(panel, DisplayText, lamps);
    for (QLabel* l : LCDMessagesLabel)
        l->setStyleSheet(QString("color: %1; background: %2;").arg(Css(MessageText), Css(panel)));
}

// ---------------------------------------------------------------- log

void DevKV880::DoLog() {
    if (NrOfDevice < 1 || NrOfDevice > MaxDevices) return;
    try {
        // Before logging starts the grid's header still follows the work
        // mode; the workbook and its sheet are bound only while logging.
        const bool logging = BindLogSheet();
        Platform::Grid& grid = LogGrid();
        grid.SetCols(8);
        grid.SetRow(0);
        if (logging) grid.SetVisible(true);
        const auto columns = KV880Code::LogColumns(NrOfDevice, TempUnit);
        for (int c = 0; c < 8; ++c) {
            const KV880Code::LogColumn880& column = columns[static_cast<size_t>(c)];
            grid.SetCol(c);
            // A column without a caption keeps the header text it has, and a negative width keeps
            // the present width.
            if (column.caption) grid.SetText(*column.caption);
            if (column.width >= 0) grid.SetColWidth(c, column.width);
        }
    } catch (const std::exception&) {
        Trace::GaveUp("laying out the log grid");
        // A grid that cannot be laid out keeps its columns; the next work-mode
        // answer or options change lays it out again.
    }
}

std::vector<std::optional<std::string>> DevKV880::ComposeLogRow() {
    return KV880Code::ComposeSampleRow(NrOfDevice, values_, TempUnit);
}

// ---------------------------------------------------------------- window

void DevKV880::LoadPanel() {
    // The values are reset before SetReadingUnitLabels, which takes its unit captions from them
    // through Values(). Clearing UpdatingLCD as well lets the first update through.
    values_ = KV880WindowValues{};
    UpdatingLCD = -1;
    LedsRefreshCount = 0;
    KV880Code::SetReadingUnitLabels(NrOfDevice);
    // The measurement group counts as changed, so that the next second draws the display.
    Core::MarkGroupChanged(NrOfDevice, 0);
    // With WorkOnline at 0 the display is drawn here at once instead of being left to the next
    // periodic update.
    if (WorkOnline == 0) UpdateLCD();
}

int DevKV880::KeyCode(int key) const { return KeypadKeys::KeyCode(key); }

DevMenuState DevKV880::ValidatePopupMenu() const {
    // The shared window fills in the state first, so all entries but the three cleared below stay
    // as it decided.
    DevMenuState m = DeviceWindowBase::ValidatePopupMenu();
    // The special options, remote control and instrument log stay hidden; the
    // instrument log is offered unless a 910 runs a firmware below 20.
    m.specialOptionsShown = m.remoteControlShown = m.instrumentLogShown = false;
    return m;
}
