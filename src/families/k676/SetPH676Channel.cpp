// The KV 676 settings editor's channel page: its frames and controls, and its
// filling with the setpoints, the alarms and the probe's own constants.
#include "families/k676/SetPH676Form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/ChangeMarks.h"
#include "engine/Core.h"
#include "engine/LifeState.h"
#include "engine/EngineState.h"
#include "engine/SerialClass.h"
#include "families/common/editor/EditorControls.h"
#include "families/common/editor/EditorPageRows.h"
#include "families/k676/Answers676.h"
#include "families/k676/PH676Family.h"
#include "families/k676/SettingsReport676.h"
#include "families/k676/SettingsWorkTable676.h"
#include "families/k676/SetPH676Pieces.h"
#include "families/k676/pH676Code.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "registry/DeviceRecord.h"
#include "registry/ModelCatalogue.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"

using namespace Set676;
using namespace SetPH676Pieces;
using pH676Code::Reading;

// Lays the page out in three columns: probe data, control settings and alarms. The frames for
// pH/ORP, EC and DO probes share the top left cell, so FillChannelPages has to show the one that
// fits the probe and hide the others.
QWidget* SetPH676Form::BuildChannelPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    // Probe information and calibration data (pH/ORP and DO probes).
    QGroupBox* infoFrame = EditorPages::Build(page, ChannelFrame(1, "Probe Info", ProbeInfoRows(ProbeFrameInfo)));
    QGroupBox* cal =
        EditorPages::Build(page, ChannelFrame(2, "Calibration Data", ProbeCalibrationRows(ProbeFrameCalibration)));
    BuildProbeInfoTab(page);
    QGroupBox* ph = BuildPHProbeFrame(page);
    QGroupBox* ec = BuildECProbeFrame(page);
    QGroupBox* dO = BuildDOProbeFrame(page);
    QGroupBox* controlFrame = BuildControlFrame(page);
    QGroupBox* alarms = BuildAlarmFrame(page);
    grid->addWidget(ph, 0, 0);
    // Spans three rows and so covers the cells of the probe information and calibration frames
    // below. Those two must be hidden while this one is shown; an EC probe has its data on the
    // tabs in row 3 instead.
    grid->addWidget(ec, 0, 0, 3, 1);
    grid->addWidget(dO, 0, 0);
    grid->addWidget(infoFrame, 1, 0);
    grid->addWidget(cal, 2, 0);
    grid->addWidget(probeInfoTab, 3, 0);
    // Control and alarm frames run over all four rows of the left column.
    grid->addWidget(controlFrame, 0, 1, 4, 1);
    grid->addWidget(alarms, 0, 2, 4, 1);
    return page;
}

// ============================================================ channel page parts

EditorPages::FrameRows SetPH676Form::ChannelFrame(int i, const char* title, std::vector<EditorPages::Row> rows) {
    // This and the helpers below record the widget they describe under the index i of a member
    // array. The filling code finds the controls by these numbers alone, so an index must be
    // unique within its array and the same in the building and filling code.
    return EditorPages::KeptFrame(Ch1Frames, i, "Ch1Frames", title, std::move(rows));
}
EditorPages::Part SetPH676Form::ChannelLabel(int i, const char* text) {
    return EditorPages::KeptLabel(Ch1Labels, i, "Ch1Labels", text);
}
// NoInfo stands in the label until the probe information is filled in.
EditorPages::Part SetPH676Form::ChannelInfo(int i) { return EditorPages::KeptLabel(Ch1ProbeInfo, i, "Ch1ProbeInfo", NoInfo); }
EditorPages::Part SetPH676Form::ChannelUnit(int i, const char* text) {
    return EditorPages::KeptLabel(Ch1ParamUnit, i, "Ch1ParamUnit", text);
}
EditorPages::Part SetPH676Form::ChannelBox(int i) { return EditorPages::KeptBox(Ch1Values, i, "Ch1Values", Blank); }
EditorPages::Part SetPH676Form::ChannelList(int i, std::vector<std::string> items) {
    return EditorPages::KeptList(Ch1Combo, i, "Ch1Combo", std::move(items));
}
EditorPages::Part SetPH676Form::ChannelCheck(int i, const char* text) {
    return EditorPages::KeptCheck(Ch1CheckBox, i, "Ch1CheckBox", text);
}
EditorPages::Part SetPH676Form::ChannelPeriod(int i, const char* format, QTime earliest, QTime latest) {
    // The two times bound what the picker accepts, so the range of a period is set where the page
    // is built.
    return EditorPages::KeptPicker(Ch1Time, i, "Ch1Time", format, earliest, latest);
}

// The label numbers come from the caller because the same four rows are built twice, once for the
// frame and once for the EC tab, each with labels of its own.
std::vector<EditorPages::Row> SetPH676Form::ProbeInfoRows(const ProbeInfoLabels& labels) {
    using EditorPages::Text;
    return {{Text("Model"), ChannelInfo(labels.model)},
            {Text("Firmware"), ChannelInfo(labels.firmware)},
            {Text("Serial No."), ChannelInfo(labels.serialNo)},
            {Text("Factory Cal."), ChannelInfo(labels.factoryCal)}};
}

// Makes one row per given label number, with an empty caption, as the text of the whole line goes
// into the label.
std::vector<EditorPages::Row> SetPH676Form::ProbeCalibrationRows(const std::array<int, 4>& lines) {
    std::vector<EditorPages::Row> rows;
    for (int line : lines) rows.push_back({{}, ChannelLabel(line, NoCalLine)});
    return rows;
}

void SetPH676Form::BuildProbeInfoTab(QWidget* page) {
    using EditorPages::Lay;
    // The probe information and calibration data of EC probes, on two tabs.
    probeInfoTab = new QTabWidget(page);
    probeInfoTab->setObjectName("probeInfoTab");
    auto* calTab = new QWidget(probeInfoTab);
    // Uses the EC set of label numbers; the frame on the page has another set, so both places must
    // be filled separately.
    EditorPages::AddRows(calTab, new QGridLayout(calTab), Lay::Grid, ProbeCalibrationRows(ECProbeTabCalibration));
    auto* infoTab = new QWidget(probeInfoTab);
    EditorPages::AddRows(infoTab, new QGridLayout(infoTab), Lay::Grid, ProbeInfoRows(ECProbeTabInfo));
    // The calibration data is added first and is therefore the tab shown at the start.
    probeInfoTab->addTab(calTab, " Calibration Data");
    probeInfoTab->addTab(infoTab, "Probe Info");
}

// Probe settings of a pH/ORP, an EC and a DO probe, one shown at a time.
QGroupBox* SetPH676Form::BuildPHProbeFrame(QWidget* page) {
    using EditorPages::Nested;
    const char* celsius = "\u00B0C";
    // Frame 17 is the outer frame, 18 the inner one that FillPHProbePage makes visible. The
    // numbers here must agree with that method: the calibration timeout has labels 0, 1 and 51,
    // check box 0 and value box 0. The order of the list items matters too, since the probe's
    // value is used directly as the position: a resolution of 0 selects "0.01pH".
    return EditorPages::Build(
        page, ChannelFrame(17, "Probe Settings",
                           {{{}, Nested(ChannelFrame(
                                     18, "pH/ORP",
                                     {{ChannelLabel(0, "Calibration Timeout Enabled"), ChannelCheck(0, "")},
                                      {ChannelLabel(1, "Calibration Timeout"), ChannelBox(0), ChannelLabel(51, "day(s)")},
                                      {ChannelLabel(2, "Resolution"), ChannelList(0, {"0.01pH", "0.1pH"})},
                                      {ChannelLabel(3, "Temperature Offset"), ChannelBox(1), ChannelLabel(52, celsius)},
                                      {ChannelLabel(4, "Temperature Compensation"), ChannelList(1, {"ATC", "MTC"})},
                                      {ChannelLabel(5, "MTC Value"), ChannelBox(2), ChannelLabel(53, celsius)},
                                      {ChannelLabel(50, "Calibration Buffer Group"),
                                       ChannelList(3, {"Corvane", "NIST"})}}))}}));
}

QGroupBox* SetPH676Form::BuildECProbeFrame(QWidget* page) {
    using EditorPages::Nested;
    const char* celsius = "\u00B0C";
    // Lists 25 to 28 start empty because their items depend on the probe's type, its measuring
    // mode or a limit of the constant; FillECProbePage supplies them.
    return EditorPages::Build(
        page,
        ChannelFrame(
            0, "Probe Settings",
            {{{}, Nested(ChannelFrame(
                      3, "EC",
                      {{ChannelLabel(100, "Calibration Timeout Enabled"), ChannelCheck(10, "")},
                       {ChannelLabel(101, "Calibration Timeout"), ChannelBox(80), ChannelLabel(102, "day(s)")},
                       {ChannelLabel(103, "Resolution"), ChannelList(25)},
                       {ChannelLabel(104, "Meas. Mode"), ChannelList(26)},
                       {ChannelLabel(105, "Temperature Offset"), ChannelBox(81), ChannelLabel(115, celsius)},
                       {ChannelLabel(106, "Temperature Compensation"), ChannelList(27)},
                       {ChannelLabel(107, "MTC Value"), ChannelBox(82), ChannelLabel(108, celsius)},
                       {ChannelLabel(109, "Ref. Temperature"), ChannelBox(83), ChannelLabel(110, celsius)},
                       {ChannelLabel(111, "Temp. Coefficient [%/\u00B0C]"), ChannelBox(84)},
                       {ChannelLabel(112, "K Cell"), ChannelBox(85)},
                       {ChannelLabel(113, "TDS factor"), ChannelBox(86)},
                       {ChannelLabel(114, "Meas. Unit"), ChannelList(28)}}))}}));
}

QGroupBox* SetPH676Form::BuildDOProbeFrame(QWidget* page) {
    using EditorPages::Nested;
    const char* celsius = "\u00B0C";
    // List 20 has fixed items whose positions are the values of the measuring mode, 0 for DO_Sat
    // and 1 for DO_Conc. List 21 is filled later, as its units depend on that mode.
    return EditorPages::Build(
        page, ChannelFrame(16, "Probe Settings",
                           {{{}, Nested(ChannelFrame(
                                     19, "DO",
                                     {{ChannelLabel(90, "Calibration Timeout Enabled"), ChannelCheck(9, "")},
                                      {ChannelLabel(91, "Calibration Timeout"), ChannelBox(70), ChannelLabel(96, "day(s)")},
                                      {ChannelLabel(92, "Temperature Offset"), ChannelBox(71), ChannelLabel(97, celsius)},
                                      {ChannelLabel(93, "Salinity Factor [g/l]"), ChannelBox(72)},
                                      {ChannelLabel(94, "Meas. Mode"), ChannelList(20, {"DO_Sat", "DO_Conc"})},
                                      {ChannelLabel(95, "Meas. Unit"), ChannelList(21)},
                                      {ChannelLabel(98, "Meas.AverageSamp."), ChannelBox(73)}}))}}));
}

// Control settings: two setpoints, one shown at a time.
QGroupBox* SetPH676Form::BuildControlFrame(QWidget* page) {
    using EditorPages::Row;
    // The list in the first row chooses which of the two setpoint frames added below it is on
    // view.
    std::vector<Row> control{{{}, ChannelList(2, {"Setpoint 1", "Setpoint 2"})}};
    for (int sp = 1; sp <= 2; ++sp) control.push_back(SetpointRow(sp));
    return EditorPages::Build(page, ChannelFrame(4, "Control Settings", std::move(control)));
}

// A setpoint's frame with its ON/OFF, proportional and PID frames.
EditorPages::Row SetPH676Form::SetpointRow(int sp) {
    using EditorPages::FrameRows;
    using EditorPages::Nested;
    using EditorPages::Text;
    // Holds the control numbers of the given setpoint, which lets one layout serve both. A control
    // added to the layout needs a number for each setpoint.
    const SetpointControls& c = Controls(sp);
    // The units of the value, the hysteresis, the two deviations and the two dead bands.
    const auto& [valueUnit, hystUnit, propDevUnit, pidDevUnit, propBandUnit, pidBandUnit] = c.units;
    // The limits of the pickers: control periods run from 10 seconds to 30 minutes, the reset time
    // from 1 minute to 16:40:00, which is 1000 minutes. The rate time has the same upper limit but
    // may be 0.
    const QTime tenSeconds(0, 0, 10), halfHour(0, 30, 0), minute(0, 1, 0), longest(16, 40, 0);
    FrameRows onoff = ChannelFrame(c.onoffFrame, "ON/OFF",
                                   {{.field = ChannelList(c.onoff, {"ON/OFF Low", "ON/OFF High"}), .columns = 3},
                                    {Text("Hysteresis"), ChannelBox(c.hyst), ChannelUnit(hystUnit, "--")}});
    FrameRows prop =
        ChannelFrame(c.propFrame, "Proportional",
                     {{.field = ChannelList(c.prop, {"Proportional Low", "Proportional High"}), .columns = 3},
                      {Text("Deviation"), ChannelBox(c.propDev), ChannelUnit(propDevUnit, "--")},
                      {Text("Control Period"), ChannelPeriod(c.propPeriod, "mm:ss", tenSeconds, halfHour), Text("mm:ss")},
                      {Text("Dead Band"), ChannelBox(c.propBand), ChannelUnit(propBandUnit, "--")}});
    FrameRows pid =
        ChannelFrame(c.pidFrame, "PID",
                     {{.field = ChannelList(c.pid, {"PID Low", "PID High"}), .columns = 3},
                      {Text("Deviation"), ChannelBox(c.pidDev), ChannelUnit(pidDevUnit, "--")},
                      {Text("Control Period"), ChannelPeriod(c.pidPeriod, "mm:ss", tenSeconds, halfHour), Text("mm:ss")},
                      {Text("Reset Time"), ChannelPeriod(c.reset, "HH:mm:ss", minute, longest), Text("H:m:s")},
                      {Text("Rate Time"), ChannelPeriod(c.rate, "HH:mm:ss", QTime(0, 0, 0), longest), Text("H:m:s")},
                      {Text("Dead Band"), ChannelBox(c.pidBand), ChannelUnit(pidBandUnit, "--")},
                      {Text("Dead Band Gain"), ChannelBox(c.gain), Text("%")}});
    // Each setpoint returns the same line number, so both frames occupy one place under the list
    // and the page does not grow with the second.
    return {.field = Nested(ChannelFrame(c.frame, sp == 1 ? "Setpoint 1" : "Setpoint 2",
                                {{{}, ChannelCheck(c.enable, "Enabled")},
                                 {Text("Parameter"), ChannelList(c.param)},
                                 {Text("Mode"), ChannelList(c.mode, {"ON/OFF", "Proportional", "PID"})},
                                 {Text("Value"), ChannelBox(c.value), ChannelUnit(valueUnit, "--")},
                                 {Text("Minimum ON Time"), ChannelBox(c.minOn), Text("s")},
                                 {ChannelCheck(c.overtimeCheck, "Overtime"), ChannelBox(c.overtimeBox), Text("min")},
                                 {.field = Nested(onoff), .columns = 3},
                                 {.field = Nested(prop), .columns = 3},
                                 {.field = Nested(pid), .columns = 3},
                                 {.caption = Text("Control Output:"),
                                  .field = ChannelLabel(c.output, "N/A"),
                                  .columns = 2}})),
            .line = 1};
}

// Alarm settings of the main parameter and of the temperature, side by side.
QGroupBox* SetPH676Form::BuildAlarmFrame(QWidget* page) {
    using EditorPages::Text;
    std::vector<EditorPages::Row> parameters;
    for (int p = 0; p < 2; ++p) {
        // Supplies the control numbers for parameter p, 0 for the main parameter and 1 for the
        // temperature. Their units start empty.
        const AlarmControls& a = Alarm(p);
        parameters.push_back(
            {.field = EditorPages::Nested(
                 ChannelFrame(a.frame, p == 0 ? "Main parameter" : "Temperature",
                              {{.field = ChannelCheck(a.highEnabled, "AlarmHigh Enabled"), .columns = 3},
                               {Text("AlarmHigh"), ChannelBox(a.high), ChannelUnit(a.highUnit, "")},
                               {.field = ChannelCheck(a.lowEnabled, "AlarmLow Enabled"), .columns = 3},
                               {Text("AlarmLow"), ChannelBox(a.low), ChannelUnit(a.lowUnit, "")},
                               {Text("Mask Time"), ChannelBox(a.maskTime), Text("s")},
                               {Text("DelayOff Time"), ChannelBox(a.delayOff), Text("s")}})),
             .line = 0,
             .column = p});
    }
    return EditorPages::Build(page, ChannelFrame(13, "Alarm Settings", std::move(parameters)));
}

// ============================================================ channel pages

void SetPH676Form::ClearSetpointParamLists() {
    // Lists 4 and 9 are the parameter lists of setpoints 1 and 2.
    SetItems(Ch1Combo[4], {});
    SetItems(Ch1Combo[9], {});
}

// Fills the page from the edited values in a fixed order: parameter lists, setpoints, alarms, then
// the frame of the connected probe type. An unknown probe type leaves the probe frames as they
// are.
void SetPH676Form::FillChannelPages() {
    ClearSetpointParamLists();
    // Decides which parameters a setpoint can control: 1 offers the main parameter, 2 and 3 add
    // the temperature, and other values leave both lists empty.
    const int count = AsInt(Edited(DeviceNo, pH676Code::Entry::F02));
    std::vector<std::string> params;
    if (count == 1) params = {mainParamName};
    if (count == 2 || count == 3) params = {mainParamName, tempParamName};
    SetItems(Ch1Combo[4], params);
    SetItems(Ch1Combo[9], params);
    for (int sp = 1; sp <= 2; ++sp) {
        const bool one = sp == 1;
        // The control numbers differ per setpoint, so each loop picks its own set; lists 6, 7 and
        // 8 belong to setpoint 1, and 11, 12 and 13 to setpoint 2.
        for (int i : one ? std::vector<int>{6, 7, 8} : std::vector<int>{11, 12, 13}) Ch1Combo[i]->setEnabled(true);
        for (int i : one ? std::vector<int>{3, 4, 6, 60, 61, 62} : std::vector<int>{14, 15, 17, 63, 64, 65})
            Ch1Values[i]->setEnabled(true);
        for (int i : one ? std::vector<int>{0, 1, 4, 6} : std::vector<int>{2, 3, 5, 7}) Ch1Time[i]->setEnabled(true);
        QCheckBox* enable = Ch1CheckBox[one ? 1 : 2];
        enable->setEnabled(true);
        // Runs before the mode is read and the enable box is set, so the setpoint's values are
        // prepared by the time its controls are shown.
        PrepareSetpointValues(DeviceNo, sp, Ranges());
        const int mode = AsInt(Edited(DeviceNo, Setpoint(sp).mode));
        // Mode 0 means the setpoint is off, and 1 to 6 mean it is on. Any other value leaves the
        // box unchanged.
        if (mode == 0) enable->setChecked(false);
        if (mode >= 1 && mode <= 6) {
            // Setting a box that is already checked emits no signal in Qt, so the handler is
            // called by hand; without it the controls would keep showing the previous values.
            if (enable->isChecked()) Ch1CheckBox_Click(one ? 1 : 2);  // show it anew
            enable->setChecked(true);
        }
    }
    // Entries of the four alarm switches in the order of check boxes 3 to 6: for i = 2, entry 117
    // sets check box 5.
    const int alarms[] = {111, 113, 117, 119};
    for (int i = 0; i < 4; ++i) {
        Ch1CheckBox[3 + i]->setEnabled(true);
        // An unreadable value counts as 0, which shows the alarm as disabled.
        Ch1CheckBox[3 + i]->setChecked(AsInt(Edited(DeviceNo, alarms[i]), 0) != 0);
    }
    switch (ProbeType(DeviceNo)) {
    case ProbePH: case ProbeORP: FillPHProbePage(); break;
    case ProbeEC: case ProbeECPlain:
        Ch1Frames[17]->setVisible(false);
        Ch1Frames[16]->setVisible(false);
        Ch1Frames[0]->setVisible(true);
        probeInfoTab->setVisible(true);
        // These two frames lie in the cells the EC frame spans, and the tabs made visible above
        // carry their data.
        Ch1Frames[1]->setVisible(false);
        Ch1Frames[2]->setVisible(false);
        FillECProbePage();
        break;
    case ProbeDO:
        Ch1Frames[17]->setVisible(false);
        Ch1Frames[0]->setVisible(false);
        Ch1Frames[16]->setVisible(true);
        FillDOProbePage();
        UpdateDOModeCombos();
        break;
    default: break;
    }
}

void SetPH676Form::ShowProbeLabels(const std::vector<int>& labels) {
    // Only makes labels visible; hiding those of another probe is not done here.
    for (int l : labels) Ch1Labels[l]->setVisible(true);
}

// Looks for the name in the table and, if found, shows the constant's labels and box. The result
// false tells the caller to try the constants that need a list or a check box. Names are compared
// exactly, including their leading characters and spaces.
bool SetPH676Form::ShowBoxConstant(const std::vector<ProbeBoxConstant>& table, const std::string& name, const Variant& v) {
    for (const ProbeBoxConstant& c : table)
        if (name == c.name) {
            ShowProbeLabels(c.labels);
            ShowProbeBox(c.box, v);
            return true;
        }
    return false;
}

void SetPH676Form::ShowProbeBox(int box, const Variant& v) {
    Ch1Values[box]->setVisible(true);
    Show(Ch1Values[box], v.ToText(), true);
}

void SetPH676Form::ShowProbeList(int list, const Variant& v, bool enabled) {
    Ch1Combo[list]->setVisible(true);
    Ch1Combo[list]->setEnabled(enabled);
    // The value is the position in the list, so the items must already be there: in an empty list
    // Qt would select nothing.
    Ch1Combo[list]->setCurrentIndex(AsInt(v));
}

// For a constant where 0 means switched off. A value of 30 checks the box and shows 30 in an
// enabled field; 0 or an unreadable value clears the check box and leaves the field blank and
// disabled. UpdateCalTimeoutBox keeps to the same rule when the user changes the check box.
void SetPH676Form::ShowOptionalProbeValue(int check, int box, const Variant& v) {
    Ch1CheckBox[check]->setVisible(true);
    Ch1CheckBox[check]->setEnabled(true);
    Ch1Values[box]->setVisible(true);
    const bool on = v.ToDouble(0) > 0;
    Ch1CheckBox[check]->setChecked(on);
    Show(Ch1Values[box], on ? v.ToText() : Blank, on);
}

namespace {

// The conductivity and oxygen probes' constants shown as one value box.
const std::vector<ProbeBoxConstant> ECBoxConstants = {
    {"+0Temp. Offset", {105, 115}, 81},        {"+0*MTC value", {107, 108}, 82},
    {"+0Ref.Temp.[\u00B0C]", {109, 110}, 83}, {"+0Temp.Coef[%/\u00B0C]", {111}, 84},
    {"+0****K Cell", {112}, 85},               {"+0TDS factor", {113}, 86},
};
// Each row gives the constant's name, its labels and its value box. The temperature offset has the
// same name in both tables but other controls, box 71 here and 81 for EC, so the tables cannot be
// merged.
const std::vector<ProbeBoxConstant> DOBoxConstants = {
    {"+0Temp. Offset", {92, 97}, 71}, {"+0Salinity Factor[g/l]", {93}, 72}, {"+0Meas.AverageSamp.", {98}, 73}};

}  // namespace

// Recognises the constants by their type number, so the order in which the probe lists them does
// not matter. Types without a case are not shown.
void SetPH676Form::FillPHProbePage() {
    Ch1Frames[18]->setVisible(true);
    const int count = ProbeConstantCount(DeviceNo);
    for (int k = 1; k <= count; ++k) {
        // Each constant takes six consecutive entries: the first starts at 352, the second at 358.
        // The name is at n itself, and the other fields are reached by adding offsets such as
        // ConstantValue.
        const int n = 346 + 6 * k;
        const Variant& v = Edited(DeviceNo, n + ConstantValue);
        switch (AsInt(Edited(DeviceNo, n + ConstantType))) {
        // Type 7 is the calibration timeout, the same number UpdateCalTimeoutBox tests for.
        case 7: ShowProbeLabels({0, 1, 51}), ShowOptionalProbeValue(0, 0, v); break;
        case 8: ShowProbeLabels({2}), ShowProbeList(0, v); break;
        case 6: ShowProbeLabels({3, 52}), ShowProbeBox(1, v); break;
        case 4: ShowProbeLabels({4}), ShowProbeList(1, v); break;
        case 5: ShowProbeLabels({5, 53}), ShowProbeBox(2, v); break;
        case 9: ShowProbeLabels({50}), ShowProbeList(3, v); break;
        default: break;
        }
    }
}

void SetPH676Form::FillECProbePage() {
    // The mode is looked up before the loop because the resolution and unit lists depend on it,
    // and the loop may meet them before the mode constant itself. Without a mode constant m is -1,
    // which disables both lists.
    const int modeConstant = getProbeConstantIdxByName("+0*Meas.Mode");
    const int m = modeConstant < 0 ? -1 : AsInt(Edited(DeviceNo, modeConstant + ConstantValue));
    const int count = ProbeConstantCount(DeviceNo);
    auto showList = [this](int i, const std::vector<std::string>& items, bool enabled, const Variant& v) {
        // Items go in before the selection, because the value is a position among them.
        SetItems(Ch1Combo[i], items);
        ShowProbeList(i, v, enabled);
    };
    for (int k = 1; k <= count; ++k) {
        const int n = 346 + 6 * k;
        const std::string name = Edited(DeviceNo, n).ToText();
        const Variant& v = Edited(DeviceNo, n + ConstantValue);
        // Constants that are a plain number are finished here; those below need a check box or a
        // list.
        if (ShowBoxConstant(ECBoxConstants, name, v)) continue;
        if (name == "+0Cal. Timeout") {
            ShowProbeLabels({100, 101, 102});
            ShowOptionalProbeValue(10, 80, v);
        } else if (name == "+0Resolution") {
            ShowProbeLabels({103});
            // The resolution can be changed only in modes 0 to 2; in other modes the list is shown
            // disabled.
            showList(25, ECResolutionItems(m), m >= 0 && m <= 2, v);
        } else if (name == "+0*Meas.Mode") {
            ShowProbeLabels({104});
            showList(26, ECModeItems(ProbeType(DeviceNo)), true, v);
        } else if (name == "+0Temp. Comp.") {
            ShowProbeLabels({106});
            // The constant's own maximum decides which kinds of compensation are offered.
            showList(27, ECCompensationItems(AsInt(Edited(DeviceNo, n + ConstantMax))), true, v);
        } else if (name == "+0Meas.Unit.") {
            ShowProbeLabels({114});
            // The unit can be chosen in mode 1 alone.
            showList(28, ECUnitItems(m), m == 1, v);
        }
    }
}

// Works like the EC page, by name, but with its own table and controls. The measuring mode is
// needed only for the unit and is looked up there.
void SetPH676Form::FillDOProbePage() {
    Ch1Frames[19]->setVisible(true);
    const int count = ProbeConstantCount(DeviceNo);
    for (int k = 1; k <= count; ++k) {
        const int n = 346 + 6 * k;
        const std::string name = Edited(DeviceNo, n).ToText();
        const Variant& v = Edited(DeviceNo, n + ConstantValue);
        if (ShowBoxConstant(DOBoxConstants, name, v)) continue;
        if (name == "+0Cal. Timeout") {
            ShowProbeLabels({90, 91, 96});
            ShowOptionalProbeValue(9, 70, v);
        } else if (name == "+0*Meas.Mode") {
            ShowProbeLabels({94});
            Ch1Combo[20]->setVisible(true);
            // The items were fixed when the page was built, so only the position is set; the
            // enabled state is not touched here.
            Ch1Combo[20]->setCurrentIndex(AsInt(v));
        } else if (name == "+0*Meas.Unit") {
            ShowProbeLabels({95});
            // Looked up separately, since the mode constant may come later in the loop than the
            // unit.
            const int modeConstant = getProbeConstantIdx(10);
            const int mode = modeConstant < 0 ? -1 : AsInt(Edited(DeviceNo, modeConstant + ConstantValue));
            SetItems(Ch1Combo[21], DOUnitItems(mode));
            // Enabled only in mode 1, which is DO_Conc in list 20; with DO_Sat, or without a mode
            // constant, the unit is only displayed.
            ShowProbeList(21, v, mode == 1);
        }
    }
}

// Carries a change of the timeout check box into both the value box and the edited value. The
// index n is the first entry of the constant; a negative one, or a constant of another type,
// changes nothing.
void SetPH676Form::UpdateCalTimeoutBox(int checkIndex, int valueIndex, int n) {
    if (n < 0 || AsInt(Edited(DeviceNo, n + ConstantType)) != 7) return;
    // A reference into the edited values, so the assignments below change what the editor holds
    // and not a copy.
    Variant& v = Edited(DeviceNo, n + ConstantValue);
    if (Ch1CheckBox[checkIndex]->isChecked()) {
        // Switching on needs a value above 0, since 0 would read as off again. A timeout of 0
        // becomes 1, while one of 30 is kept.
        if (v.ToDouble(0) == 0) v = Variant(1);
        Show(Ch1Values[valueIndex], v.ToText(), true);
    } else {
        Show(Ch1Values[valueIndex], Blank, false);
        // Storing 0 is what records the timeout as off; the former number of days is lost, and
        // switching on again starts from 1.
        v = Variant(0);
    }
}
