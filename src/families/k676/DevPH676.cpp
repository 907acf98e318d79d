#include "families/k676/DevPH676.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <exception>

#include "engine/ChangeMarks.h"
#include "engine/EngineState.h"
#include "engine/Trace.h"
#include "families/common/window/FrontPanel.h"
#include "families/common/window/DeviceViews.h"
#include "families/k676/Answers676.h"
#include "families/k676/Panel676.h"
#include "families/k676/pH676Code.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogSheets.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "platform/Workbook.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/NetConfig.h"
#include "services/LanguageTexts.h"

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int FirstColumn = 4135;  // "Date", the first of the log grid's column captions
}  // namespace Txt

using Platform::TwipsToPixels;
int Px(int twips) { return TwipsToPixels(twips); }

// The display: main reading and unit in the middle, the auxiliary reading and
// its unit and the temperature and its unit below, the compensation mode at
// the right; relays 1..5 down the left edge under the alarm relay, the control
// relay and hold at the right.
PanelDescription Panel() {
    PanelDescription d{30,
                       120,
                       4215,
                       1815,
                       {{1760, 360, 1050, 405, "----", 18, true},
                        {2835, 360, 900, 405, "", 18, false},
                        {1500, 1130, -1, -1, "", 15.75, true},
                        {1740, 1085, -1, -1, "", 18, false},
                        {3160, 1130, -1, -1, "", 15.75, true},
                        {3400, 1080, -1, -1, "", 18, false},
                        {3300, 795, -1, -1, "", 12, false}},
                       {{"RelaysShape_0", 120, 359, 195},
                        {"RelaysShape_1", 120, 659, 195},
                        {"RelaysShape_2", 120, 959, 195},
                        {"RelaysShape_3", 120, 1259, 195},
                        {"RelaysShape_4", 120, 1559, 195},
                        {"AlarmRelayShape", 120, 59, 195},
                        {"ControlRelayShape", 3900, 405, 195},
                        {"HoldShape", 3900, 795, 195}}};
    d.noticeLeft = 420;
    d.lostTop = 45;
    d.fullTop = 435;
    return d;
}

// Nine keys in three rows of three, and the closing key beside them.
KeypadDescription Keypad() {
    KeypadDescription k{5050, 100, 3650, 2100, {}, 9};
    const char* faces[9] = {"U0", "U1", "U2", "MENU", "\u25B2", "HELP", "ESC", "\u25BC", "RH"};
    const int lefts[3] = {100, 1000, 1900}, tops[3] = {225, 825, 1440};
    for (int i = 0; i < 9; ++i) k.keys.push_back({faces[i], lefts[i % 3], tops[i / 3], 765, 570});
    k.keys.push_back({"E&XIT", 2800, 880, 750, 450});
    return k;
}

struct MessagePlace {
    int left, top;
    bool rightAligned;
    uint32_t background;
};
constexpr MessagePlace MessagePlaces[3] = {{3965, 45, true, 0x000000}, {420, 1500, false, 0x000080},
                                           {420, 795, false, 0x000000}};

}  // namespace

DevPH676::DevPH676(QWidget* parent) : DeviceWindowBase("PH676", Panel(), Keypad(), parent) {
    setObjectName("DevPH676");
    const std::vector<QLabel*>& lamps = SSPanel1->Lamps;
    for (size_t i = 0; i < 5; ++i) RelaysShape[i] = lamps[i];
    AlarmRelayShape = lamps[pH676Code::AlarmLamp];
    ControlRelayShape = lamps[pH676Code::ControlLamp];
    HoldShape = lamps[pH676Code::HoldLamp];
    LabelsArray[6]->hide();
    for (size_t i = 0; i < 3; ++i) {
        auto* l = new QLabel(SSPanel1);
        l->setObjectName(QString("LCDMessagesLabel_%1").arg(i));
        QFont f("MS Sans Serif");
        f.setBold(true);
        f.setPointSizeF(9.75);
        l->setFont(f);
        l->move(Px(MessagePlaces[i].left), Px(MessagePlaces[i].top));
        l->setStyleSheet(QString("color: #c0ffff; background: %1;").arg(FrontPanel::Css(MessagePlaces[i].background)));
        l->hide();
        l->installEventFilter(this);
        LCDMessagesLabel[i] = l;
    }
    const pH676Code::PanelColours676 start;
    SSPanel1->SetColours(start.panel, start.text, {start.lamps.begin(), start.lamps.end()});
}

// ---------------------------------------------------------------- engine

bool DevPH676::valid(int paramIndex, std::string& pValue, int device, bool update) {
    return pH676Code::Valid(paramIndex, pValue, device, update);
}

void DevPH676::InitDevEngine(int device) { pH676Code::InitDevEngine(device); }

bool DevPH676::CheckSettingsAnswer() { return pH676Code::SpecialValidation(NrOfDevice); }

void DevPH676::NewLogRecord() {
    // The family keeps no sample log.
}

// ---------------------------------------------------------------- display

void DevPH676::UpdateLCD() {
    if (NrOfDevice < 1 || NrOfDevice > MaxDevices) return;
    try {
        ApplyDisplayLabels(pH676Code::ComposeReadings(NrOfDevice));
        if (Core::IsEntryChanged(NrOfDevice, pH676Code::Entry::StatusWords)) pH676Code::UpdateLcdMessages(NrOfDevice);
        SSPanel1->update();
    } catch (const std::exception&) {
        Trace::GaveUp("drawing a reading");
        // A reading that cannot be drawn leaves the labels drawn so far; the
        // next second draws again.
    }
}

void DevPH676::UpdateLedsStatus() {
    if (NrOfDevice < 1 || NrOfDevice > MaxDevices) return;
    const pH676Code::PanelColours676 c =
        pH676Code::ComposeLamps(NrOfDevice, Global::IsLogTransferActive() != 0, SSPanel1->BlinkingON);
    panelColour_ = c.panel;
    textColour_ = c.text;
    coloured_ = true;
    SSPanel1->SetColours(c.panel, c.text, {c.lamps.begin(), c.lamps.end()});
    for (QLabel* l : LCDMessagesLabel) PaintMessageLine(l);
    if (Devices[static_cast<size_t>(NrOfDevice)].KeypadWindowOpen != 0)
        if (K676KeypadView* keypad = ViewOf<K676KeypadView>(NrOfDevice)) keypad->UpdateLedsStatus();
}

namespace {

// The main reading's unit keeps its box beside the reading, short of the
// control relay's lamp: a unit longer than the box ("+0uS/cm") is drawn in a
// smaller type, whole, where the box cut it off.
void FitToItsBox(QLabel* l) {
    constexpr double DesignPoints = 18, SmallestPoints = 7;
    QFont f = l->font();
    f.setPointSizeF(DesignPoints);
    const int needed = QFontMetrics(f).horizontalAdvance(l->text());
    if (needed > l->width() && needed > 0)
        f.setPointSizeF(std::max(SmallestPoints, DesignPoints * (l->width() - 2) / needed));
    l->setFont(f);
}

}  // namespace

void DevPH676::ApplyDisplayLabels(const DisplayLabels676& labels) {
    for (size_t i = 0; i < labels.shown.size() && i < LabelsArray.size(); ++i) {
        QLabel* l = LabelsArray[i];
        if (labels.text[i]) {
            l->setText(QString::fromStdString(*labels.text[i]));
            if (i == 1) FitToItsBox(l);
            if (i >= 2) {
                // Labels 2 to 6 take the size of their text; the right-aligned
                // ones keep their right edge.
                const int right = l->geometry().right();
                l->adjustSize();
                if (i == 2 || i == 4) l->move(right - l->width() + 1, l->y());
            }
        }
        if (labels.shown[i]) l->setVisible(*labels.shown[i]);
    }
}

// A message line is written like the readings: the display's text colour on
// the display's colour (grey on light grey while a log transfer runs). The
// colours the window opens with last until the first refresh.
void DevPH676::PaintMessageLine(QLabel* l) const {
    if (!coloured_) return;
    l->setStyleSheet(QString("color: %1; background: %2;").arg(FrontPanel::Css(textColour_), FrontPanel::Css(panelColour_)));
}

void DevPH676::ShowMessageLines(const MessageLines676& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        QLabel* l = LCDMessagesLabel[i];
        const MessagePlace& p = MessagePlaces[i];
        l->setText(QString::fromStdString(lines[i].value_or("")));
        l->adjustSize();
        l->move(p.rightAligned ? Px(p.left) - l->width() : Px(p.left), Px(p.top));
        PaintMessageLine(l);
        l->setVisible(lines[i].has_value());
    }
}

void DevPH676::ProbeLoaded() {
    // The device pop-up reads the probe state each time it opens.
}

// ---------------------------------------------------------------- window

void DevPH676::LoadPanel() {
    pH676Code::StartWindowState(NrOfDevice);
    const DeviceRecord& r = Devices[static_cast<size_t>(NrOfDevice)];
    for (size_t i = 0; i < RelaysShape.size(); ++i)
        RelaysShape[i]->setVisible(i < r.Capabilities[pH676Code::Capability::Relays]);
    Core::MarkGroupChanged(NrOfDevice, 0);
    if (WorkOnline == 0) UpdateLCD();
}

int DevPH676::KeyCode(int key) const {
    return key >= 0 && key < pH676Code::KeyCount ? pH676Code::FirstKeyCode + key : -1;
}

DevMenuState DevPH676::ValidatePopupMenu() const {
    DevMenuState m = DeviceWindowBase::ValidatePopupMenu();
    const bool connected = m.disconnectEnabled;
    m.settingsEnabled = connected && pH676Code::State(NrOfDevice).probeParamsLoaded;
    m.specialOptionsShown = m.remoteControlShown = connected;
    m.instrumentLogShown = false;
    m.deviceLogEnabled = m.deviceLogChecked = m.graphicLogEnabled = false;
    return m;
}

// ---------------------------------------------------------------- log

void DevPH676::DoLog() {
    if (NrOfDevice < 1 || NrOfDevice > MaxDevices || DeviceLogFiles[static_cast<size_t>(NrOfDevice)].Logging == 0) return;
    try {
        BindLogSheet();
        const DeviceRecord& r = Devices[static_cast<size_t>(NrOfDevice)];
        const double mode = CommandTable[NrOfDevice][pH676Code::Entry::G00].Value.ToDouble(0);
        const bool mv = mode == 0 ? (r.NeedmVOnLog != 0 && r.ParamReqShow2 != 0) : r.ParamReqShow2 != 0;
        const bool shown[9] = {r.DateShow != 0,     r.TimeShow != 0,       r.ParamReqShow1 != 0,
                               mv,                  r.ParamReqShow3 != 0,  r.MaxAlarmShow != 0,
                               r.MinAlarmShow != 0, r.R1SetPointShow != 0, r.R2SetPointShow != 0};
        int n = 0;
        for (bool s : shown) n += s ? 1 : 0;
        const int width = n >= 1 && n <= 7 ? 8800 / n : 1200;
        Platform::Grid& grid = LogGrid();
        grid.SetCols(9);
        grid.SetRow(0);
        grid.SetVisible(true);
        for (int c = 0; c < 9; ++c) {
            grid.SetCol(c);
            std::string caption = LanguageTexts(Txt::FirstColumn + c);
            if (c == 4 && shown[c]) caption += TempUnit == 1 ? " (\u00B0F)" : " (\u00B0C)";
            grid.SetText(caption);
            grid.SetColWidth(c, shown[c] ? width : 1);
        }
    } catch (const std::exception&) {
        Trace::GaveUp("laying out the log grid");
        // Columns laid out before the failure keep their captions and widths.
    }
}
