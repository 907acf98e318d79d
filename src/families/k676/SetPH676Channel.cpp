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
#include "families/common/EditorControls.h"
#include "families/common/EditorPageRows.h"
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

QWidget* SetPH676Form::BuildChannelPage() {
    using EditorPages::FrameRows;
    using EditorPages::Lay;
    using EditorPages::Nested;
    using EditorPages::Part;
    using EditorPages::Row;
    using EditorPages::Text;
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    // The channel's frames (Ch1Frames) and parts of its arrays.
    const auto frame = [this](int i, const char* title, std::vector<Row> rows) {
        return EditorPages::KeptFrame(Ch1Frames, i, "Ch1Frames", title, std::move(rows));
    };
    const auto label = [this](int i, const char* text) { return EditorPages::KeptLabel(Ch1Labels, i, "Ch1Labels", text); };
    const auto info = [this](int i) { return EditorPages::KeptLabel(Ch1ProbeInfo, i, "Ch1ProbeInfo", NoInfo); };
    const auto unit = [this](int i, const char* text) {
        return EditorPages::KeptLabel(Ch1ParamUnit, i, "Ch1ParamUnit", text);
    };
    const auto box = [this](int i) { return EditorPages::KeptBox(Ch1Values, i, "Ch1Values", Blank); };
    const auto list = [this](int i, std::vector<std::string> items = {}) {
        return EditorPages::KeptList(Ch1Combo, i, "Ch1Combo", std::move(items));
    };
    const auto check = [this](int i, const char* text) { return EditorPages::KeptCheck(Ch1CheckBox, i, "Ch1CheckBox", text); };
    const auto period = [this](int i, const char* format, QTime earliest, QTime latest) {
        return EditorPages::KeptPicker(Ch1Time, i, "Ch1Time", format, earliest, latest);
    };
    const auto build = [page](const FrameRows& f) { return EditorPages::Build(page, f); };
    const char* infoCaptions[] = {"Model", "Firmware", "Serial No.", "Factory Cal."};
    const auto infoRows = [&](int first) {
        std::vector<Row> rows;
        for (int i = 0; i < 4; ++i) rows.push_back({Text(infoCaptions[i]), info(first + i)});
        return rows;
    };
    const auto calRows = [&](int first) {
        std::vector<Row> rows;
        for (int i = 0; i < 4; ++i) rows.push_back({{}, label(first + i, NoCalLine)});
        return rows;
    };
    const char* celsius = "\u00B0C";

    // Probe information and calibration data (pH/ORP and DO probes).
    QGroupBox* infoFrame = build(frame(1, "Probe Info", infoRows(5)));
    QGroupBox* cal = build(frame(2, "Calibration Data", calRows(10)));
    // The same for EC probes, on two tabs.
    probeInfoTab = new QTabWidget(page);
    probeInfoTab->setObjectName("probeInfoTab");
    auto* calTab = new QWidget(probeInfoTab);
    EditorPages::AddRows(calTab, new QGridLayout(calTab), Lay::Grid, calRows(74));
    auto* infoTab = new QWidget(probeInfoTab);
    EditorPages::AddRows(infoTab, new QGridLayout(infoTab), Lay::Grid, infoRows(1));
    probeInfoTab->addTab(calTab, " Calibration Data");
    probeInfoTab->addTab(infoTab, "Probe Info");

    // Probe settings of a pH/ORP, an EC and a DO probe, one shown at a time.
    QGroupBox* ph = build(frame(
        17, "Probe Settings",
        {{{}, Nested(frame(18, "pH/ORP",
                           {{label(0, "Calibration Timeout Enabled"), check(0, "")},
                            {label(1, "Calibration Timeout"), box(0), label(51, "day(s)")},
                            {label(2, "Resolution"), list(0, {"0.01pH", "0.1pH"})},
                            {label(3, "Temperature Offset"), box(1), label(52, celsius)},
                            {label(4, "Temperature Compensation"), list(1, {"ATC", "MTC"})},
                            {label(5, "MTC Value"), box(2), label(53, celsius)},
                            {label(50, "Calibration Buffer Group"), list(3, {"Corvane", "NIST"})}}))}}));
    QGroupBox* ec = build(frame(
        0, "Probe Settings",
        {{{}, Nested(frame(3, "EC",
                           {{label(100, "Calibration Timeout Enabled"), check(10, "")},
                            {label(101, "Calibration Timeout"), box(80), label(102, "day(s)")},
                            {label(103, "Resolution"), list(25)},
                            {label(104, "Meas. Mode"), list(26)},
                            {label(105, "Temperature Offset"), box(81), label(115, celsius)},
                            {label(106, "Temperature Compensation"), list(27)},
                            {label(107, "MTC Value"), box(82), label(108, celsius)},
                            {label(109, "Ref. Temperature"), box(83), label(110, celsius)},
                            {label(111, "Temp. Coefficient [%/\u00B0C]"), box(84)},
                            {label(112, "K Cell"), box(85)},
                            {label(113, "TDS factor"), box(86)},
                            {label(114, "Meas. Unit"), list(28)}}))}}));
    QGroupBox* dO = build(frame(
        16, "Probe Settings",
        {{{}, Nested(frame(19, "DO",
                           {{label(90, "Calibration Timeout Enabled"), check(9, "")},
                            {label(91, "Calibration Timeout"), box(70), label(96, "day(s)")},
                            {label(92, "Temperature Offset"), box(71), label(97, celsius)},
                            {label(93, "Salinity Factor [g/l]"), box(72)},
                            {label(94, "Meas. Mode"), list(20, {"DO_Sat", "DO_Conc"})},
                            {label(95, "Meas. Unit"), list(21)},
                            {label(98, "Meas.AverageSamp."), box(73)}}))}}));

    // Control settings: two setpoints, one shown at a time, each with its
    // ON/OFF, proportional and PID frames.
    std::vector<Row> control{{{}, list(2, {"Setpoint 1", "Setpoint 2"})}};
    for (int sp = 1; sp <= 2; ++sp) {
        const bool one = sp == 1;
        const QTime tenSeconds(0, 0, 10), halfHour(0, 30, 0), minute(0, 1, 0), longest(16, 40, 0);
        FrameRows onoff = frame(one ? 6 : 10, "ON/OFF",
                                {{{}, list(one ? 6 : 11, {"ON/OFF Low", "ON/OFF High"}), {}, 3},
                                 {Text("Hysteresis"), box(one ? 3 : 14), unit(one ? 0 : 6, "--")}});
        FrameRows prop = frame(one ? 7 : 11, "Proportional",
                               {{{}, list(one ? 7 : 12, {"Proportional Low", "Proportional High"}), {}, 3},
                                {Text("Deviation"), box(one ? 4 : 15), unit(one ? 1 : 5, "--")},
                                {Text("Control Period"), period(one ? 0 : 2, "mm:ss", tenSeconds, halfHour),
                                 Text("mm:ss")},
                                {Text("Dead Band"), box(one ? 62 : 65), unit(one ? 13 : 15, "--")}});
        FrameRows pid = frame(one ? 8 : 12, "PID",
                              {{{}, list(one ? 8 : 13, {"PID Low", "PID High"}), {}, 3},
                               {Text("Deviation"), box(one ? 6 : 17), unit(one ? 2 : 4, "--")},
                               {Text("Control Period"), period(one ? 1 : 3, "mm:ss", tenSeconds, halfHour),
                                Text("mm:ss")},
                               {Text("Reset Time"), period(one ? 4 : 5, "HH:mm:ss", minute, longest), Text("H:m:s")},
                               {Text("Rate Time"), period(one ? 6 : 7, "HH:mm:ss", QTime(0, 0, 0), longest),
                                Text("H:m:s")},
                               {Text("Dead Band"), box(one ? 60 : 63), unit(one ? 12 : 14, "--")},
                               {Text("Dead Band Gain"), box(one ? 61 : 64), Text("%")}});
        control.push_back(
            {{},
             Nested(frame(one ? 5 : 9, one ? "Setpoint 1" : "Setpoint 2",
                          {{{}, check(one ? 1 : 2, "Enabled")},
                           {Text("Parameter"), list(one ? 4 : 9)},
                           {Text("Mode"), list(one ? 5 : 10, {"ON/OFF", "Proportional", "PID"})},
                           {Text("Value"), box(one ? 10 : 12), unit(one ? 3 : 7, "--")},
                           {Text("Minimum ON Time"), box(one ? 11 : 13), Text("s")},
                           {check(one ? 7 : 8, "Overtime"), box(one ? 29 : 30), Text("min")},
                           {{}, Nested(onoff), {}, 3},
                           {{}, Nested(prop), {}, 3},
                           {{}, Nested(pid), {}, 3},
                           {Text("Control Output:"), label(one ? 49 : 48, "N/A"), {}, 2}})),
             {},
             1,
             1});
    }
    QGroupBox* controlFrame = build(frame(4, "Control Settings", std::move(control)));

    // Alarm settings of the main parameter and of the temperature, side by side.
    QGroupBox* alarms = build(frame(13, "Alarm Settings", {}));
    for (int p = 0; p < 2; ++p) {
        const int c = 3 + 2 * p, v = 21 + 4 * p, u = 8 + 2 * p;
        Grid(alarms)->addWidget(EditorPages::Build(alarms, frame(14 + p, p == 0 ? "Main parameter" : "Temperature",
                                                                 {{{}, check(c, "AlarmHigh Enabled"), {}, 3},
                                                                  {Text("AlarmHigh"), box(v), unit(u, "")},
                                                                  {{}, check(c + 1, "AlarmLow Enabled"), {}, 3},
                                                                  {Text("AlarmLow"), box(v + 1), unit(u + 1, "")},
                                                                  {Text("Mask Time"), box(v + 2), Text("s")},
                                                                  {Text("DelayOff Time"), box(v + 3), Text("s")}})),
                                0, p);
    }
    grid->addWidget(ph, 0, 0);
    grid->addWidget(ec, 0, 0, 3, 1);
    grid->addWidget(dO, 0, 0);
    grid->addWidget(infoFrame, 1, 0);
    grid->addWidget(cal, 2, 0);
    grid->addWidget(probeInfoTab, 3, 0);
    grid->addWidget(controlFrame, 0, 1, 4, 1);
    grid->addWidget(alarms, 0, 2, 4, 1);
    return page;
}

// ============================================================ channel pages

void SetPH676Form::ClearSetpointParamLists() {
    SetItems(Ch1Combo[4], {});
    SetItems(Ch1Combo[9], {});
}

void SetPH676Form::FillChannelPages() {
    ClearSetpointParamLists();
    const int count = AsInt(Edited(DeviceNo, pH676Code::Entry::F02));
    std::vector<std::string> params;
    if (count == 1) params = {mainParamName};
    if (count == 2 || count == 3) params = {mainParamName, tempParamName};
    SetItems(Ch1Combo[4], params);
    SetItems(Ch1Combo[9], params);
    for (int sp = 1; sp <= 2; ++sp) {
        const bool one = sp == 1;
        for (int i : one ? std::vector<int>{6, 7, 8} : std::vector<int>{11, 12, 13}) Ch1Combo[i]->setEnabled(true);
        for (int i : one ? std::vector<int>{3, 4, 6, 60, 61, 62} : std::vector<int>{14, 15, 17, 63, 64, 65})
            Ch1Values[i]->setEnabled(true);
        for (int i : one ? std::vector<int>{0, 1, 4, 6} : std::vector<int>{2, 3, 5, 7}) Ch1Time[i]->setEnabled(true);
        QCheckBox* enable = Ch1CheckBox[one ? 1 : 2];
        enable->setEnabled(true);
        PrepareSetpointValues(DeviceNo, sp, Ranges());
        const int mode = AsInt(Edited(DeviceNo, Setpoint(sp).mode));
        if (mode == 0) enable->setChecked(false);
        if (mode >= 1 && mode <= 6) {
            if (enable->isChecked()) Ch1CheckBox_Click(one ? 1 : 2);  // show it anew
            enable->setChecked(true);
        }
    }
    const int alarms[] = {111, 113, 117, 119};
    for (int i = 0; i < 4; ++i) {
        Ch1CheckBox[3 + i]->setEnabled(true);
        Ch1CheckBox[3 + i]->setChecked(AsInt(Edited(DeviceNo, alarms[i]), 0) != 0);
    }
    switch (ProbeType(DeviceNo)) {
    case ProbePH: case ProbeORP: FillPHProbePage(); break;
    case ProbeEC: case ProbeECPlain:
        Ch1Frames[17]->setVisible(false);
        Ch1Frames[16]->setVisible(false);
        Ch1Frames[0]->setVisible(true);
        probeInfoTab->setVisible(true);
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
    for (int l : labels) Ch1Labels[l]->setVisible(true);
}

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
    Ch1Combo[list]->setCurrentIndex(AsInt(v));
}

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
const std::vector<ProbeBoxConstant> DOBoxConstants = {
    {"+0Temp. Offset", {92, 97}, 71}, {"+0Salinity Factor[g/l]", {93}, 72}, {"+0Meas.AverageSamp.", {98}, 73}};

}  // namespace

void SetPH676Form::FillPHProbePage() {
    Ch1Frames[18]->setVisible(true);
    const int count = ProbeConstantCount(DeviceNo);
    for (int k = 1; k <= count; ++k) {
        const int n = 346 + 6 * k;
        const Variant& v = Edited(DeviceNo, n + ConstantValue);
        switch (AsInt(Edited(DeviceNo, n + ConstantType))) {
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
    const int modeConstant = getProbeConstantIdxByName("+0*Meas.Mode");
    const int m = modeConstant < 0 ? -1 : AsInt(Edited(DeviceNo, modeConstant + ConstantValue));
    const int count = ProbeConstantCount(DeviceNo);
    auto showList = [this](int i, const std::vector<std::string>& items, bool enabled, const Variant& v) {
        SetItems(Ch1Combo[i], items);
        ShowProbeList(i, v, enabled);
    };
    for (int k = 1; k <= count; ++k) {
        const int n = 346 + 6 * k;
        const std::string name = Edited(DeviceNo, n).ToText();
        const Variant& v = Edited(DeviceNo, n + ConstantValue);
        if (ShowBoxConstant(ECBoxConstants, name, v)) continue;
        if (name == "+0Cal. Timeout") {
            ShowProbeLabels({100, 101, 102});
            ShowOptionalProbeValue(10, 80, v);
        } else if (name == "+0Resolution") {
            ShowProbeLabels({103});
            showList(25, ECResolutionItems(m), m >= 0 && m <= 2, v);
        } else if (name == "+0*Meas.Mode") {
            ShowProbeLabels({104});
            showList(26, ECModeItems(ProbeType(DeviceNo)), true, v);
        } else if (name == "+0Temp. Comp.") {
            ShowProbeLabels({106});
            showList(27, ECCompensationItems(AsInt(Edited(DeviceNo, n + ConstantMax))), true, v);
        } else if (name == "+0Meas.Unit.") {
            ShowProbeLabels({114});
            showList(28, ECUnitItems(m), m == 1, v);
        }
    }
}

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
            Ch1Combo[20]->setCurrentIndex(AsInt(v));
        } else if (name == "+0*Meas.Unit") {
            ShowProbeLabels({95});
            const int modeConstant = getProbeConstantIdx(10);
            const int mode = modeConstant < 0 ? -1 : AsInt(Edited(DeviceNo, modeConstant + ConstantValue));
            SetItems(Ch1Combo[21], DOUnitItems(mode));
            ShowProbeList(21, v, mode == 1);
        }
    }
}

void SetPH676Form::UpdateCalTimeoutBox(int checkIndex, int valueIndex, int n) {
    if (n < 0 || AsInt(Edited(DeviceNo, n + ConstantType)) != 7) return;
    Variant& v = Edited(DeviceNo, n + ConstantValue);
    if (Ch1CheckBox[checkIndex]->isChecked()) {
        if (v.ToDouble(0) == 0) v = Variant(1);
        Show(Ch1Values[valueIndex], v.ToText(), true);
    } else {
        Show(Ch1Values[valueIndex], Blank, false);
        v = Variant(0);
    }
}
