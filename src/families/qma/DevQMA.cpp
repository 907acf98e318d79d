/*
 * Shows one analyzer on the device window, answers its keys and menu, and supplies its log rows.
 * UpdateLCD is the main path: it asks QMADisplay for the readings, then redraws mode, lamps,
 * message and measuring state from the device's command table. The colours in lamps_ and the
 * position in messages_ outlive a redraw, so a key press can page the messages without new data.
 * The constructor lays out what the models share; LoadPanel then needs the device number and type
 * to hide what a model group lacks.
 */
#include "families/qma/DevQMA.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "engine/EngineState.h"
#include "families/qma/QMA2XX/CommandSetQMA.h"
#include "families/qma/QMA2XX/QMAAnswers.h"
#include "families/qma/QMA2XX/RegisterMapQMA.h"
#include "families/qma/QMALogRecord.h"
#include "platform/FitText.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/FamilyDescriptor.h"
#include "registry/ModelCatalogue.h"
#include "registry/NetConfig.h"
#include "services/LanguageText.h"

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int Type = 290;  // "Type:"
}  // namespace Txt

int Px(int twips) { return Platform::TwipsToPixels(twips); }

// Labels of the display, by their index.
enum : int {
    // The values index LabelsArray and follow the order of the label list in Panel(), so a label
    // added in one place must be added in the other. TemperatureValue to MVUnit must also stay
    // adjacent, 7 to 12, since LoadPanel hides them as one range.
    ModeLabel = 0, HalogenValue = 1, HalogenUnit = 2, MessageLine = 3, StateLine = 4, EarlierArrow = 5,
    LaterArrow = 6, TemperatureValue = 7, PHValue = 8, MVValue = 9, TemperatureUnit = 10, PHUnit = 11, MVUnit = 12
};

// The display: the readings and their units, the controller-mode line, the
// message line between its arrows and the measuring-state line; four lamps at
// the right edge.
PanelDescription Panel() {
    // The lamps are listed in the order in which the constructor takes Lamps[0] to Lamps[3] and
    // ApplyColours passes their colours; swapping two here would give each the other's colour.
    PanelDescription p{0,
                       120,
                       4335,
                       2175,
                       {{240, 120, -1, -1, "-------", 12, true},
                        {240, 480, 900, 375, "----", 15.75, true},
                        {1200, 480, -1, -1, "mg/l", 14.25, false},
                        {840, 1440, 2760, 330, "---------------", 14.25, false},
                        {480, 1800, 3375, 330, "--------------------", 14.25, false},
                        {360, 1440, -1, -1, "<", 14.25, true},
                        {3600, 1440, -1, -1, ">", 14.25, true},
                        {2280, 480, 900, 375, "----", 15.75, true},
                        {240, 960, 900, 375, "----", 15.75, true},
                        {2280, 960, 900, 375, "----", 15.75, true},
                        {3240, 480, -1, -1, "", 14.25, false},
                        {1200, 960, -1, -1, "pH", 14.25, false},
                        {3240, 960, -1, -1, "mV", 14.25, false}},
                       {{"AlarmLEDShape", 4080, 720, 195},
                        {"DosingLEDShape", 4080, 960, 195},
                        {"DosingABShape", 4080, 1200, 195},
                        {"SysErrLEDShape", 4080, 1440, 195}}};
    p.noticeLeft = 2280;
    p.lostTop = 75;
    return p;
}

// Eight keys in two rows: 3 opens the settings editor, 4 and 6 page the
// messages; the others stay disabled.
KeypadDescription Keypad() {
    KeypadDescription k{4440, 840, 4935, 1455, {}, -1};
    const char* faces[8] = {"", "", "", "SET", "\u25C4", "", "\u25BA", ""};
    const int lefts[4] = {120, 1320, 2520, 3720};
    // i % 4 gives the column and i < 4 the upper row: key 6 lands at left 2520, top 840, and key
    // 3, the narrower SET key, at left 3720, top 240.
    for (int i = 0; i < 8; ++i) k.keys.push_back({faces[i], lefts[i % 4], i < 4 ? 240 : 840, i == 3 ? 1065 : 1095, 450});
    return k;
}

}  // namespace

DevQMA::DevQMA(QWidget* parent) : DeviceWindowBase("QMA", Panel(), Keypad(), parent) {
    setObjectName("DevQMA");
    AlarmLEDShape = SSPanel1->Lamps[0];
    DosingLEDShape = SSPanel1->Lamps[1];
    DosingABShape = SSPanel1->Lamps[2];
    SysErrLEDShape = SSPanel1->Lamps[3];
    for (int centred : {MessageLine, StateLine}) LabelsArray[centred]->setAlignment(Qt::AlignCenter);

    // The places of the analyzer window.
    LabelFullLog->setParent(this);
    LabelFullLog->move(Px(4440), Px(240));
    CmdClose->setGeometry(Px(6360), Px(2400), Px(1575), Px(375));
    DblClickLabel->setGeometry(0, Px(2400), Px(6240), Px(195));
    TypeLabel->move(Px(120), Px(2745));
    ModelLabel->move(Px(1560), Px(2745));
    LogGrid().Widget()->setGeometry(Px(135), Px(3100), Px(8775), Px(2295));
    LogFileLabel->move(Px(105), Px(5450));
    LogFileNameLabel->move(Px(1320), Px(5450));
    RecordsCountLabel()->setGeometry(Px(7590), Px(5450), Px(1500), Px(255));
    ApplyColours();
}

void DevQMA::ApplyColours() {
    SSPanel1->SetColours(lamps_.panel, lamps_.text, {lamps_.alarm, lamps_.dosing, lamps_.dosingAB, lamps_.sysErr});
    // The full-log notice stands on the window, not on the display.
    LabelFullLog->setStyleSheet("color: #800000; font-weight: bold;");
}

void DevQMA::SetLabelText(int label, const std::string& text) {
    QLabel* l = LabelsArray[static_cast<size_t>(label)];
    l->setText(QString::fromStdString(text));
    // The two lines keep their width: a long text is shown whole in a smaller font.
    if (label != MessageLine && label != StateLine) l->adjustSize();
    else Platform::FitCaption(*l);
}

QMADisplay::FirmwareRule DevQMA::Rule() const {
    // Worked out from the record at each call rather than kept, so a version that becomes known
    // while the window is open counts from the next redraw or log record.
    const DeviceRecord& r = Devices.at(static_cast<size_t>(NrOfDevice));
    return QMADisplay::RuleOf(r.Version, r.VersionClass);
}

// ---------------------------------------------------------------- engine

bool DevQMA::valid(int paramIndex, std::string& pValue, int device, bool update) {
    return QMA2XX::Valid(paramIndex, pValue, device, update);
}

void DevQMA::InitDevEngine(int device) { QMA2XX::InitDevEngine(device); }

void DevQMA::ShowTemperatureUnit(const std::string& unit) { SetLabelText(TemperatureUnit, unit); }

void DevQMA::ShowKeypadState(const std::string&, bool) {}

void DevQMA::ShowLostConnection(bool lost) {
    // Only a change of state does anything. When the connection returns, nothing is drawn here:
    // the measuring-state line stays empty until UpdateMeasuringState fills it again.
    if (lost == lost_) return;
    lost_ = lost;
    if (!lost) return;
    // The last readings and the message stay; the analyzer no longer measures.
    SetLabelText(StateLine, "");
}

// ---------------------------------------------------------------- display

void DevQMA::UpdateLCD() {
    const QMADisplay::FirmwareRule rule = Rule();
    // ComposeReadings needs a rule, so without one the whole display, lamps and messages included,
    // keeps what it showed.
    if (rule == QMADisplay::FirmwareRule::None) return;
    const QMADisplay::Readings d = QMADisplay::ComposeReadings(NrOfDevice, rule, TempUnit);
    const std::pair<const QMADisplay::Reading*, std::pair<int, int>> shown[] = {
        {&d.halogen, {HalogenValue, HalogenUnit}},
        {&d.pH, {PHValue, PHUnit}},
        {&d.temperature, {TemperatureValue, TemperatureUnit}},
        {&d.mV, {MVValue, MVUnit}}};
    for (const auto& [reading, labels] : shown)
        SSPanel1->ShowReading(labels.first, labels.second, reading->visible, reading->text,
                              reading->unit ? &*reading->unit : nullptr);
    UpdateControllerMode();
    UpdateLedsStatus();
    // The message words are taken over before ShowErrorMessage asks for the line to show; the
    // other way round the panel would be one redraw behind.
    UpdateErrorsAlarmsWarnings();
    ShowErrorMessage();
    UpdateMeasuringState();
    SSPanel1->repaint();
}

void DevQMA::UpdateControllerMode() {
    // A missing text leaves the previous mode on the display; it does not blank the label. Entry
    // 76 also goes to the messages in UpdateErrorsAlarmsWarnings.
    if (const auto text = QMADisplay::ControllerModeText(CommandTable.at(static_cast<size_t>(NrOfDevice))[76]))
        SetLabelText(ModeLabel, *text);
}

void DevQMA::UpdateMeasuringState() {
    // As with the mode, a missing text means no change, whereas an empty one would clear the line.
    if (const auto text = QMADisplay::MeasuringStateText(NrOfDevice)) SetLabelText(StateLine, *text);
}

void DevQMA::UpdateLedsStatus() {
    QMADisplay::UpdateLeds(NrOfDevice, Global::IsLogTransferActive() != 0, lamps_, SSPanel1->BlinkingON);
    ApplyColours();
}

void DevQMA::UpdateErrorsAlarmsWarnings() {
    const auto& t = CommandTable.at(static_cast<size_t>(NrOfDevice));
    messages_.Update(t[76], t[7], t[8], t[9]);
}

void DevQMA::ShowErrorMessage() {
    const QMAMessages::Line line = messages_.Shown();
    if (!line.visible) {
        for (int l : {MessageLine, EarlierArrow, LaterArrow}) LabelsArray[static_cast<size_t>(l)]->hide();
        return;
    }
    LabelsArray[MessageLine]->show();
    // Here the label comes back with the text it last had, and the arrows stay as they are, hidden
    // ones too.
    if (line.keepsCaption) return;
    SetLabelText(MessageLine, line.text);
    LabelsArray[EarlierArrow]->setVisible(line.earlier);
    LabelsArray[LaterArrow]->setVisible(line.later);
}

// ---------------------------------------------------------------- keypad and menu

void DevQMA::KeypadClick(int i) {
    // Keys count from 0, so 3 is the last of the upper row. Previous and Next change messages_,
    // not the labels; the ShowErrorMessage at the end is what makes the paged message visible.
    if (i == 3) {
        if (const auto& open = Registry::Services().OpenSettings) open(static_cast<int16_t>(NrOfDevice));
    } else if (i == 4) {
        messages_.Previous();
    } else if (i == 6) {
        messages_.Next();
    }
    ShowErrorMessage();
}

DevMenuState DevQMA::ValidatePopupMenu() const {
    DevMenuState m;
    m.instrumentLogShown = true;  // the analyzer's measurement log, in every state
    const int d = DeviceOfTreeSelection(NrOfDevice);
    const DeviceRecord& r = Devices.at(static_cast<size_t>(d));
    const bool logs = r.LogRequest != 0;
    // The log counts as unfolded when the window is exactly 9500 wide, so a change of that width
    // has to be made here too. A device without log requests or without a window gets no tick.
    const auto fullWithLog = [&](const DeviceWindow* w) { return logs && w && w->Width() == 9500; };
    // The branches go from the strongest hindrance down: disabled, working offline, not connected,
    // connected. Settings are enabled only in the last one, where Connected is -1.
    if (r.Enabled == 0) {
        m.enableEnabled = true;
    } else if (WorkOnline == 0) {
        m.disableEnabled = m.optionsEnabled = true;
        m.deviceLogEnabled = m.graphicLogEnabled = logs;
        m.deviceLogChecked = r.DeviceWindowOpen != 0 && fullWithLog(r.DeviceWindow.get());
    } else if (r.Connected != -1) {
        m.connectEnabled = m.disableEnabled = true;
    } else {
        m.disconnectEnabled = m.disableEnabled = m.optionsEnabled = m.settingsEnabled = true;
        m.specialOptionsShown = true;
        m.deviceLogEnabled = m.graphicLogEnabled = logs;
        m.deviceLogChecked = fullWithLog(this);
    }
    return m;
}

// ---------------------------------------------------------------- load

void DevQMA::LoadPanel() {
    DeviceRecord& r = Devices.at(static_cast<size_t>(NrOfDevice));
    SubTypeOfDevice = r.DevSubType;
    TypeLabel->setText(LanguageText(Txt::Type) + " " +
                       QString::fromStdString(Global::GetModelName(TypeOfDevice) + r.DevSubType));
    TypeLabel->adjustSize();
    // A long type text pushes the model text to the right: it starts 150 twips after the type's
    // right edge, but not before 1560. adjustSize has to come first, or the edge would be that of
    // the old text.
    ModelLabel->move(std::max(Px(1560), TypeLabel->geometry().right() + Px(150)), Px(2745));
    TypeLabel->move(Px(120), Px(2745));

    for (int k : {0, 1, 2, 5, 7}) SSCmdKeypad[static_cast<size_t>(k)]->setEnabled(false);
    for (int k : {3, 4, 6}) SSCmdKeypad[static_cast<size_t>(k)]->setEnabled(true);

    // What the model group's display has.
    const QMA2XX::ModelGroup group = QMA2XX::GroupOf(TypeOfDevice);
    // This group shows the halogen reading alone, in larger type. The font is set before the unit
    // text is written below, so SetLabelText fits the label to the new size.
    if (group == QMA2XX::ModelGroup::QMA26) {
        for (int l : {HalogenValue, HalogenUnit}) {
            QFont f = LabelsArray[static_cast<size_t>(l)]->font();
            f.setPointSizeF(18);
            LabelsArray[static_cast<size_t>(l)]->setFont(f);
            LabelsArray[static_cast<size_t>(l)]->adjustSize();
        }
        DosingLEDShape->move(DosingLEDShape->x(), Px(1100));
        for (int l = TemperatureValue; l <= MVUnit; ++l) LabelsArray[static_cast<size_t>(l)]->hide();
        DosingABShape->hide();
    } else if (group == QMA2XX::ModelGroup::QMA27 || group == QMA2XX::ModelGroup::QMA29) {
        for (int l : {MVValue, MVUnit}) LabelsArray[static_cast<size_t>(l)]->hide();
    }

    SetLabelText(HalogenUnit, "mg/L");
    SetLabelText(PHUnit, "pH");
    SetLabelText(MVUnit, "mV");
    messages_.LoadTables(r.DevSubType);

    r.ReqInstrSetting = 0;
    // An analyzer logs one sample in three minutes at most.
    if (r.LogRequest != 0 && r.LogTime < 180) r.LogTime = 180;
}

std::string DevQMA::ModelText() const {
    return ModelOfDevice + " v" + Devices.at(static_cast<size_t>(NrOfDevice)).Version;
}

// ---------------------------------------------------------------- log

void DevQMA::NewLogRecord() {
    // A firmware not identified or not served has no writer: nothing is logged.
    if (Rule() == QMADisplay::FirmwareRule::None) return;
    DeviceWindowBase::NewLogRecord();
}

std::vector<std::optional<std::string>> DevQMA::ComposeLogRow() {
    // WithFlags is passed as a yes or no, since NewLogRecord has already turned away a firmware
    // without a rule. TempUnit is the unit UpdateLCD uses too, so log and display agree.
    const auto row =
        QMALogRecord::ComposeSheetRow(NrOfDevice, Rule() == QMADisplay::FirmwareRule::WithFlags, TempUnit);
    return {row.begin(), row.end()};
}

// The grid shows the cells the model's log columns name, in their order; a
// column without a cell (-1) stays empty.
std::vector<std::string> DevQMA::GridItems(const std::vector<std::optional<std::string>>& row) {
    const Registry::FamilyModel* m = Registry::ModelOfCode(TypeOfDevice);
    if (!m || m->Log.GridCells.empty()) return DeviceWindowBase::GridItems(row);
    std::vector<std::string> items;
    // Each listed number yields one item, so the columns do not shift: {0, -1, 3} gives cell 0, an
    // empty text and cell 3. A number past the end of the row and a cell without a value also give
    // an empty text.
    for (int c : m->Log.GridCells)
        items.push_back(c >= 0 && c < static_cast<int>(row.size()) ? row[static_cast<size_t>(c)].value_or("") : "");
    return items;
}

// ---------------------------------------------------------------- closing

void DevQMA::closeEvent(QCloseEvent* e) {
    // Copied before the base class handles the event, so the restore below does not depend on
    // NrOfDevice being still set afterwards.
    const int device = NrOfDevice;
    DeviceWindowBase::closeEvent(e);
    // A refused close keeps the window and its unit. The range test also covers a window without a
    // device, so Devices is indexed from 1 to MaxDevices only.
    if (!e->isAccepted() || device < 1 || device > MaxDevices) return;
    // The unit shown at the network's load comes back.
    DeviceRecord& r = Devices[static_cast<size_t>(device)];
    if (r.TempUnit != r.TempUnitShown) r.TempUnit = r.TempUnitShown;
}
