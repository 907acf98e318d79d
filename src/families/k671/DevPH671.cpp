/*
 * Draws the device window from positions listed here and from texts, colours and layouts that the
 * pH671Code functions compute. The constructor gives both descriptions to the base window and
 * takes its lamps back by position. UpdateLCD then draws readings and UpdateLedsStatus colours,
 * while valid hands answers on with the window's first-mode flag. ApplyLcdLayout also keeps the
 * number format that ComposeLogRow uses later, so display and log rows share it.
 */
#include "families/k671/DevPH671.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <exception>

#include "engine/ChangeMarks.h"
#include "engine/EngineState.h"
#include "engine/Trace.h"
#include "families/common/keypad/KeyCode.h"
#include "families/common/status/DisplayMessageLabels.h"
#include "families/k671/Answers671.h"
#include "families/k671/LogRows671.h"
#include "families/k671/MeasureMode671.h"
#include "families/k671/Panel671.h"
#include "families/k671/SetupCodes671.h"
#include "families/k671/pH671Code.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogSheets.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "platform/Workbook.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/NetConfig.h"

namespace {

int Px(int twips) { return Platform::TwipsToPixels(twips); }
// Pads to six hexadecimal digits, so 0xFF becomes "#0000ff"; unpadded it would be "#ff", which is
// no colour. The value must fit in 24 bits.
QString Css(uint32_t rgb) { return QString("#%1").arg(rgb, 6, 16, QChar('0')); }

// The display: the main reading and its unit, the mV reading and "mV" (beside
// the pH in pH mode, the main reading in ORP mode; the measure-mode layout moves
// them), the temperature and its unit; the six lamps along the foot.
PanelDescription Panel() {
    // The order is fixed: even labels are values and odd ones their units, as LoadPanel and
    // ApplyLcdLayout assume, and the constructor assigns the lamps by position. Units carry no
    // size because they are fitted to their text.
    PanelDescription d{30,
                       120,
                       4215,
                       1815,
                       {{120, 240, 1650, 615, "---", 28, true},
                        {1800, 420, -1, -1, "pH", 14, false},
                        {2100, 240, 1200, 400, "----", 18, true},
                        {3340, 240, -1, -1, "mV", 18, false},
                        {2280, 1005, 900, 345, "---", 15.75, true},
                        {3240, 1005, -1, -1, "\u00B0C", 15.75, false}},
                       {{"ControlRelayShape", 2400, 1530, 165},
                        {"AlarmRelayShape", 2700, 1530, 165},
                        {"RelaysShape_0", 3060, 1530, 165},
                        {"RelaysShape_1", 3300, 1530, 165},
                        {"RelaysShape_2", 3540, 1530, 165},
                        {"RelaysShape_3", 3780, 1530, 165}}};
    d.fullTop = 75;
    return d;
}

// Twelve keys: four in each of the first two rows, then "CFM+CAL", the
// combined "LCD+CAL+SETUP" key and Exit; key 10 ("K&%") is never shown.
KeypadDescription Keypad() {
    KeypadDescription k{4400, 0, 4935, 1935, {}, 11};
    const char* faces[8] = {"LCD", "CAL DATA", "\u25B2", "\u25BA", "SETUP", "CAL", "\u25BC", "CFM"};
    const int lefts[4] = {120, 1320, 2520, 3720};
    // The column is i % 4 and the row changes at 4: key 5, "CAL", gets left 1320 and top 840.
    for (int i = 0; i < 8; ++i) k.keys.push_back({faces[i], lefts[i % 4], i < 4 ? 240 : 840, 1095, 450});
    k.keys.push_back({"CFM+CAL", 120, 1400, 1095, 450});
    k.keys.push_back({"LCD+CAL+SETUP", 1320, 1400, 2295, 450});
    // This is key 10, which the constructor hides. Taking it out of the list would move Exit from
    // 11 to 10, and Exit would be hidden instead.
    k.keys.push_back({"CFM + -->+ CAL", 120, 2100, 1095, 450});
    k.keys.push_back({"E&XIT", 3720, 1400, 1095, 450});
    return k;
}


}  // namespace

DevPH671::DevPH671(QWidget* parent) : DeviceWindowBase("PH671", Panel(), Keypad(), parent) {
    setObjectName("DevPH671");
    SSCmdKeypad[10]->hide();
    const std::vector<QLabel*>& lamps = SSPanel1->Lamps;
    ControlRelayShape = lamps[0];
    AlarmRelayShape = lamps[1];
    for (size_t i = 0; i < 4; ++i) RelaysShape[i] = lamps[2 + i];
    LCDMessagesLabel = DisplayMessageLabels::Make(SSPanel1, this, 9, "Courier New");
    // Default colours serve until UpdateLedsStatus computes the first real ones.
    const pH671Code::PanelColours671 start;
    SSPanel1->SetColours(start.panel, start.text, {start.lamps.begin(), start.lamps.end()});
}

// ---------------------------------------------------------------- engine

bool DevPH671::valid(int paramIndex, std::string& pValue, int device, bool update) {
    // The flag goes by reference, because the check clears it once a measure mode has been stored.
    return pH671Code::Valid(paramIndex, pValue, device, update, AwaitingFirstMeasureMode);
}

void DevPH671::InitDevEngine(int device) { pH671Code::InitDevEngine(device); }

void DevPH671::UpdateLCD() {
    // Devices count from 1, so a window without a valid number draws nothing.
    if (NrOfDevice < 1 || NrOfDevice > MaxDevices) return;
    try {
        pH671Code::SelectReadingsOnce(NrOfDevice, MeasureModeCheckPending, MeasureModeChecked);
        const bool keypad = Devices[static_cast<size_t>(NrOfDevice)].KeypadWindowOpen != 0;
        ApplyLcdLayout(pH671Code::ComposeReadings(NrOfDevice, TempUnit, keypad));
        // The message lines depend on the status word and are worked out again only when it counts
        // as changed; the readings above are composed at every call.
        if (Core::IsEntryChanged(NrOfDevice, pH671Code::Entry::StatusWord)) pH671Code::UpdateLcdMessages(NrOfDevice, *this);
        RefreshPanel();
    } catch (const std::exception&) {
        Trace::GaveUp("drawing a reading");
        // A reading that cannot be drawn leaves the labels drawn so far; the next
        // second draws again.
    }
}

void DevPH671::UpdateLedsStatus() {
    if (NrOfDevice < 1 || NrOfDevice > MaxDevices) return;
    const pH671Code::PanelColours671 c =
        pH671Code::ComposeLamps(NrOfDevice, Global::IsLogTransferActive() != 0, SSPanel1->BlinkingON);
    // Kept for ShowDisplayMessage, which runs at other moments and needs the current background.
    panelColour_ = c.panel;
    SSPanel1->SetColours(c.panel, c.text, {c.lamps.begin(), c.lamps.end()});
    for (QLabel* l : LCDMessagesLabel)
        l->setStyleSheet(QString("color: %1; background: %2;").arg(Css(c.text), Css(c.panel)));
}

// ---------------------------------------------------------------- display

void DevPH671::ApplyLcdLayout(const LcdLayout671& layout) {
    // Each field of a change is optional, and an absent one leaves that property of the label
    // alone. The loop stops at the shorter of the two lists.
    for (size_t i = 0; i < layout.labels.size() && i < LabelsArray.size(); ++i) {
        const LabelChange671& change = layout.labels[i];
        QLabel* l = LabelsArray[i];
        if (change.geometry) {
            // The font is set before the caption, since adjustSize below measures the text in the
            // font then in force. The top edge is kept: a layout moves labels sideways only.
            QFont f = l->font();
            f.setPointSizeF(change.geometry->fontSize);
            l->setFont(f);
            l->setGeometry(Px(change.geometry->left), l->y(), Px(change.geometry->width), Px(change.geometry->height));
        }
        if (change.caption) {
            l->setText(QString::fromStdString(*change.caption));
            if (i % 2 == 1) l->adjustSize();  // a unit takes the size of its text
        }
        if (change.visible) l->setVisible(*change.visible);
    }
    if (layout.measureUnitFormat) MeasureUnitFormat = *layout.measureUnitFormat;
}

void DevPH671::RefreshPanel() { SSPanel1->update(); }

void DevPH671::ShowDisplayMessage(int line, const pH671Code::DisplayMessageLine& message) {
    DisplayMessageLabels::Show(LCDMessagesLabel, line, message, pH671Code::Colour671::BrightGreen, panelColour_);
}

// ---------------------------------------------------------------- log

void DevPH671::DoLog() {
    if (NrOfDevice < 1 || NrOfDevice > MaxDevices || DeviceLogFiles[static_cast<size_t>(NrOfDevice)].Logging == 0) return;
    try {
        // The sheet is bound before LogGrid is used. Row 0 then takes the captions, and LogColumns
        // has to supply nine columns because they are indexed without a check.
        BindLogSheet();
        Platform::Grid& grid = LogGrid();
        grid.SetCols(9);
        grid.SetRow(0);
        grid.SetVisible(true);
        const auto columns = pH671Code::LogColumns(NrOfDevice, TempUnit);
        for (int c = 0; c < 9; ++c) {
            grid.SetCol(c);
            grid.SetText(columns[static_cast<size_t>(c)].caption);
            grid.SetColWidth(c, columns[static_cast<size_t>(c)].width);
        }
    } catch (const std::exception&) {
        Trace::GaveUp("laying out the log grid");
        // A grid that cannot be laid out keeps its columns; the next mode
        // answer or options change lays it out again.
    }
}

void DevPH671::RenewLogForMeasureMode() {
    if (NrOfDevice < 1 || NrOfDevice > MaxDevices) return;
    Global::WriteLogFileWorkMode(static_cast<int16_t>(NrOfDevice));
    // The name is fetched again once the new work mode has been written, so the device's log
    // record does not keep the sheet name of the earlier mode.
    DeviceLogFiles[static_cast<size_t>(NrOfDevice)].SheetName =
        Global::GetLogSheetName(static_cast<int16_t>(NrOfDevice), TypeOfDevice);
}

void DevPH671::ReloadLogGrid() { pH671Code::ReloadLogGrid(NrOfDevice); }

std::vector<std::optional<std::string>> DevPH671::ComposeLogRow() {
    // MeasureUnitFormat is the format of the last layout that carried one, or "##0.00" before
    // that.
    return pH671Code::ComposeSampleRow(NrOfDevice, MeasureUnitFormat, TempUnit);
}

std::vector<std::string> DevPH671::GridItems(const std::vector<std::optional<std::string>>& row) {
    return pH671Code::GridItems(NrOfDevice, row);
}

// ---------------------------------------------------------------- window

void DevPH671::LoadPanel() {
    // Makes the next stored measure mode count as new, even if the table already holds the same
    // one from before the window opened.
    AwaitingFirstMeasureMode = true;
    LabelsArray[1]->setText("pH");
    LabelsArray[3]->setText("mV");
    LabelsArray[5]->setText(TempUnit == 1 ? "\u00B0F" : "\u00B0C");
    for (int i : {1, 3, 5}) LabelsArray[static_cast<size_t>(i)]->adjustSize();
    // The measurement group counts as changed, so that the next second draws the display.
    Core::MarkGroupChanged(NrOfDevice, 0);
    // Offline, the display is drawn at once instead of waiting for the next second.
    if (WorkOnline == 0) UpdateLCD();
}

int DevPH671::KeyCode(int key) const { return KeypadKeys::KeyCode(key); }

DevMenuState DevPH671::ValidatePopupMenu() const {
    // The base state comes first, because the entries below are derived from its
    // disconnectEnabled.
    DevMenuState m = DeviceWindowBase::ValidatePopupMenu();
    // The family's dialogs and its instrument log show for a connected device.
    m.specialOptionsShown = m.remoteControlShown = m.disconnectEnabled;
    m.instrumentLogShown = m.disconnectEnabled;
    return m;
}
