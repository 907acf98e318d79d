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
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    auto frame = [&](int i, const QString& title, QWidget* parent) {
        return Keep(Ch1Frames, i, Frame(title, parent), "Ch1Frames");
    };
    // Probe information and calibration data (pH/ORP and DO probes).
    QGroupBox* info = frame(1, "Probe Info", page);
    const char* infoCaptions[] = {"Model", "Firmware", "Serial No.", "Factory Cal."};
    for (int i = 0; i < 4; ++i) {
        Grid(info)->addWidget(new QLabel(infoCaptions[i], info), i, 0);
        Grid(info)->addWidget(Label(Ch1ProbeInfo, 5 + i, info, "Ch1ProbeInfo", NoInfo), i, 1);
    }
    QGroupBox* cal = frame(2, "Calibration Data", page);
    for (int i = 0; i < 4; ++i) Grid(cal)->addWidget(Label(Ch1Labels, 10 + i, cal, "Ch1Labels", NoCalLine), i, 0);
    // The same for EC probes, on two tabs.
    probeInfoTab = new QTabWidget(page);
    probeInfoTab->setObjectName("probeInfoTab");
    auto* calTab = new QWidget(probeInfoTab);
    auto* calGrid = new QGridLayout(calTab);
    for (int i = 0; i < 4; ++i) calGrid->addWidget(Label(Ch1Labels, 74 + i, calTab, "Ch1Labels", NoCalLine), i, 0);
    auto* infoTab = new QWidget(probeInfoTab);
    auto* infoGrid = new QGridLayout(infoTab);
    for (int i = 0; i < 4; ++i) {
        infoGrid->addWidget(new QLabel(infoCaptions[i], infoTab), i, 0);
        infoGrid->addWidget(Label(Ch1ProbeInfo, 1 + i, infoTab, "Ch1ProbeInfo", NoInfo), i, 1);
    }
    probeInfoTab->addTab(calTab, " Calibration Data");
    probeInfoTab->addTab(infoTab, "Probe Info");

    // Probe settings: pH/ORP.
    auto probeRow = [&](QGroupBox* g, int r, int label, const char* caption, QWidget* w, int unit = -1,
                        const char* unitText = nullptr) {
        Grid(g)->addWidget(Label(Ch1Labels, label, g, "Ch1Labels", caption), r, 0);
        Grid(g)->addWidget(w, r, 1);
        if (unit >= 0) Grid(g)->addWidget(Label(Ch1Labels, unit, g, "Ch1Labels", unitText), r, 2);
    };
    QGroupBox* ph = frame(17, "Probe Settings", page);
    QGroupBox* phInner = frame(18, "pH/ORP", ph);
    Grid(ph)->addWidget(phInner, 0, 0);
    Grid(phInner)->addWidget(Check(Ch1CheckBox, 0, phInner, "Ch1CheckBox", ""), 0, 1);
    Grid(phInner)->addWidget(Label(Ch1Labels, 0, phInner, "Ch1Labels", "Calibration Timeout Enabled"), 0, 0);
    probeRow(phInner, 1, 1, "Calibration Timeout", Box(Ch1Values, 0, phInner, "Ch1Values"), 51, "day(s)");
    probeRow(phInner, 2, 2, "Resolution", List(Ch1Combo, 0, phInner, "Ch1Combo", {"0.01pH", "0.1pH"}));
    probeRow(phInner, 3, 3, "Temperature Offset", Box(Ch1Values, 1, phInner, "Ch1Values"), 52, "\u00B0C");
    probeRow(phInner, 4, 4, "Temperature Compensation", List(Ch1Combo, 1, phInner, "Ch1Combo", {"ATC", "MTC"}));
    probeRow(phInner, 5, 5, "MTC Value", Box(Ch1Values, 2, phInner, "Ch1Values"), 53, "\u00B0C");
    probeRow(phInner, 6, 50, "Calibration Buffer Group",
             List(Ch1Combo, 3, phInner, "Ch1Combo", {"Corvane", "NIST"}));
    // EC.
    QGroupBox* ec = frame(0, "Probe Settings", page);
    QGroupBox* ecInner = frame(3, "EC", ec);
    Grid(ec)->addWidget(ecInner, 0, 0);
    Grid(ecInner)->addWidget(Label(Ch1Labels, 100, ecInner, "Ch1Labels", "Calibration Timeout Enabled"), 0, 0);
    Grid(ecInner)->addWidget(Check(Ch1CheckBox, 10, ecInner, "Ch1CheckBox", ""), 0, 1);
    probeRow(ecInner, 1, 101, "Calibration Timeout", Box(Ch1Values, 80, ecInner, "Ch1Values"), 102, "day(s)");
    probeRow(ecInner, 2, 103, "Resolution", List(Ch1Combo, 25, ecInner, "Ch1Combo"));
    probeRow(ecInner, 3, 104, "Meas. Mode", List(Ch1Combo, 26, ecInner, "Ch1Combo"));
    probeRow(ecInner, 4, 105, "Temperature Offset", Box(Ch1Values, 81, ecInner, "Ch1Values"), 115, "\u00B0C");
    probeRow(ecInner, 5, 106, "Temperature Compensation", List(Ch1Combo, 27, ecInner, "Ch1Combo"));
    probeRow(ecInner, 6, 107, "MTC Value", Box(Ch1Values, 82, ecInner, "Ch1Values"), 108, "\u00B0C");
    probeRow(ecInner, 7, 109, "Ref. Temperature", Box(Ch1Values, 83, ecInner, "Ch1Values"), 110, "\u00B0C");
    probeRow(ecInner, 8, 111, "Temp. Coefficient [%/\u00B0C]", Box(Ch1Values, 84, ecInner, "Ch1Values"));
    probeRow(ecInner, 9, 112, "K Cell", Box(Ch1Values, 85, ecInner, "Ch1Values"));
    probeRow(ecInner, 10, 113, "TDS factor", Box(Ch1Values, 86, ecInner, "Ch1Values"));
    probeRow(ecInner, 11, 114, "Meas. Unit", List(Ch1Combo, 28, ecInner, "Ch1Combo"));
    // DO.
    QGroupBox* dO = frame(16, "Probe Settings", page);
    QGroupBox* doInner = frame(19, "DO", dO);
    Grid(dO)->addWidget(doInner, 0, 0);
    Grid(doInner)->addWidget(Label(Ch1Labels, 90, doInner, "Ch1Labels", "Calibration Timeout Enabled"), 0, 0);
    Grid(doInner)->addWidget(Check(Ch1CheckBox, 9, doInner, "Ch1CheckBox", ""), 0, 1);
    probeRow(doInner, 1, 91, "Calibration Timeout", Box(Ch1Values, 70, doInner, "Ch1Values"), 96, "day(s)");
    probeRow(doInner, 2, 92, "Temperature Offset", Box(Ch1Values, 71, doInner, "Ch1Values"), 97, "\u00B0C");
    probeRow(doInner, 3, 93, "Salinity Factor [g/l]", Box(Ch1Values, 72, doInner, "Ch1Values"));
    probeRow(doInner, 4, 94, "Meas. Mode", List(Ch1Combo, 20, doInner, "Ch1Combo", {"DO_Sat", "DO_Conc"}));
    probeRow(doInner, 5, 95, "Meas. Unit", List(Ch1Combo, 21, doInner, "Ch1Combo"));
    probeRow(doInner, 6, 98, "Meas.AverageSamp.", Box(Ch1Values, 73, doInner, "Ch1Values"));

    // Control settings: two setpoints, one shown at a time.
    QGroupBox* control = frame(4, "Control Settings", page);
    Grid(control)->addWidget(List(Ch1Combo, 2, control, "Ch1Combo", {"Setpoint 1", "Setpoint 2"}), 0, 0);
    for (int sp = 1; sp <= 2; ++sp) {
        const bool one = sp == 1;
        QGroupBox* f = frame(one ? 5 : 9, one ? "Setpoint 1" : "Setpoint 2", control);
        Grid(control)->addWidget(f, 1, 0);
        QGridLayout* g = Grid(f);
        const int paramCombo = one ? 4 : 9, modeCombo = one ? 5 : 10;
        g->addWidget(Check(Ch1CheckBox, one ? 1 : 2, f, "Ch1CheckBox", "Enabled"), 0, 0);
        g->addWidget(new QLabel("Parameter", f), 1, 0);
        g->addWidget(List(Ch1Combo, paramCombo, f, "Ch1Combo"), 1, 1);
        g->addWidget(new QLabel("Mode", f), 2, 0);
        g->addWidget(List(Ch1Combo, modeCombo, f, "Ch1Combo", {"ON/OFF", "Proportional", "PID"}), 2, 1);
        g->addWidget(new QLabel("Value", f), 3, 0);
        g->addWidget(Box(Ch1Values, one ? 10 : 12, f, "Ch1Values"), 3, 1);
        g->addWidget(Label(Ch1ParamUnit, one ? 3 : 7, f, "Ch1ParamUnit", "--"), 3, 2);
        g->addWidget(new QLabel("Minimum ON Time", f), 4, 0);
        g->addWidget(Box(Ch1Values, one ? 11 : 13, f, "Ch1Values"), 4, 1);
        g->addWidget(new QLabel("s", f), 4, 2);
        g->addWidget(Check(Ch1CheckBox, one ? 7 : 8, f, "Ch1CheckBox", "Overtime"), 5, 0);
        g->addWidget(Box(Ch1Values, one ? 29 : 30, f, "Ch1Values"), 5, 1);
        g->addWidget(new QLabel("min", f), 5, 2);
        // ON/OFF, Proportional, PID.
        QGroupBox* onoff = frame(one ? 6 : 10, "ON/OFF", f);
        Grid(onoff)->addWidget(List(Ch1Combo, one ? 6 : 11, onoff, "Ch1Combo", {"ON/OFF Low", "ON/OFF High"}), 0, 0,
                               1, 3);
        Grid(onoff)->addWidget(new QLabel("Hysteresis", onoff), 1, 0);
        Grid(onoff)->addWidget(Box(Ch1Values, one ? 3 : 14, onoff, "Ch1Values"), 1, 1);
        Grid(onoff)->addWidget(Label(Ch1ParamUnit, one ? 0 : 6, onoff, "Ch1ParamUnit", "--"), 1, 2);
        QGroupBox* prop = frame(one ? 7 : 11, "Proportional", f);
        Grid(prop)->addWidget(
            List(Ch1Combo, one ? 7 : 12, prop, "Ch1Combo", {"Proportional Low", "Proportional High"}), 0, 0, 1, 3);
        Grid(prop)->addWidget(new QLabel("Deviation", prop), 1, 0);
        Grid(prop)->addWidget(Box(Ch1Values, one ? 4 : 15, prop, "Ch1Values"), 1, 1);
        Grid(prop)->addWidget(Label(Ch1ParamUnit, one ? 1 : 5, prop, "Ch1ParamUnit", "--"), 1, 2);
        Grid(prop)->addWidget(new QLabel("Control Period", prop), 2, 0);
        Grid(prop)->addWidget(Picker(Ch1Time, one ? 0 : 2, prop, "Ch1Time", "mm:ss", QTime(0, 0, 10), QTime(0, 30, 0)),
                              2, 1);
        Grid(prop)->addWidget(new QLabel("mm:ss", prop), 2, 2);
        Grid(prop)->addWidget(new QLabel("Dead Band", prop), 3, 0);
        Grid(prop)->addWidget(Box(Ch1Values, one ? 62 : 65, prop, "Ch1Values"), 3, 1);
        Grid(prop)->addWidget(Label(Ch1ParamUnit, one ? 13 : 15, prop, "Ch1ParamUnit", "--"), 3, 2);
        QGroupBox* pid = frame(one ? 8 : 12, "PID", f);
        Grid(pid)->addWidget(List(Ch1Combo, one ? 8 : 13, pid, "Ch1Combo", {"PID Low", "PID High"}), 0, 0, 1, 3);
        Grid(pid)->addWidget(new QLabel("Deviation", pid), 1, 0);
        Grid(pid)->addWidget(Box(Ch1Values, one ? 6 : 17, pid, "Ch1Values"), 1, 1);
        Grid(pid)->addWidget(Label(Ch1ParamUnit, one ? 2 : 4, pid, "Ch1ParamUnit", "--"), 1, 2);
        Grid(pid)->addWidget(new QLabel("Control Period", pid), 2, 0);
        Grid(pid)->addWidget(Picker(Ch1Time, one ? 1 : 3, pid, "Ch1Time", "mm:ss", QTime(0, 0, 10), QTime(0, 30, 0)),
                             2, 1);
        Grid(pid)->addWidget(new QLabel("mm:ss", pid), 2, 2);
        Grid(pid)->addWidget(new QLabel("Reset Time", pid), 3, 0);
        Grid(pid)->addWidget(
            Picker(Ch1Time, one ? 4 : 5, pid, "Ch1Time", "HH:mm:ss", QTime(0, 1, 0), QTime(16, 40, 0)), 3, 1);
        Grid(pid)->addWidget(new QLabel("H:m:s", pid), 3, 2);
        Grid(pid)->addWidget(new QLabel("Rate Time", pid), 4, 0);
        Grid(pid)->addWidget(
            Picker(Ch1Time, one ? 6 : 7, pid, "Ch1Time", "HH:mm:ss", QTime(0, 0, 0), QTime(16, 40, 0)), 4, 1);
        Grid(pid)->addWidget(new QLabel("H:m:s", pid), 4, 2);
        Grid(pid)->addWidget(new QLabel("Dead Band", pid), 5, 0);
        Grid(pid)->addWidget(Box(Ch1Values, one ? 60 : 63, pid, "Ch1Values"), 5, 1);
        Grid(pid)->addWidget(Label(Ch1ParamUnit, one ? 12 : 14, pid, "Ch1ParamUnit", "--"), 5, 2);
        Grid(pid)->addWidget(new QLabel("Dead Band Gain", pid), 6, 0);
        Grid(pid)->addWidget(Box(Ch1Values, one ? 61 : 64, pid, "Ch1Values"), 6, 1);
        Grid(pid)->addWidget(new QLabel("%", pid), 6, 2);
        g->addWidget(onoff, 6, 0, 1, 3);
        g->addWidget(prop, 7, 0, 1, 3);
        g->addWidget(pid, 8, 0, 1, 3);
        g->addWidget(new QLabel("Control Output:", f), 9, 0);
        g->addWidget(Label(Ch1Labels, one ? 49 : 48, f, "Ch1Labels", "N/A"), 9, 1, 1, 2);
    }
    // Alarm settings.
    QGroupBox* alarms = frame(13, "Alarm Settings", page);
    for (int p = 0; p < 2; ++p) {
        QGroupBox* f = frame(14 + p, p == 0 ? "Main parameter" : "Temperature", alarms);
        Grid(alarms)->addWidget(f, 0, p);
        QGridLayout* g = Grid(f);
        const int c = 3 + 2 * p, v = 21 + 4 * p, u = 8 + 2 * p;
        g->addWidget(Check(Ch1CheckBox, c, f, "Ch1CheckBox", "AlarmHigh Enabled"), 0, 0, 1, 3);
        g->addWidget(new QLabel("AlarmHigh", f), 1, 0);
        g->addWidget(Box(Ch1Values, v, f, "Ch1Values"), 1, 1);
        g->addWidget(Label(Ch1ParamUnit, u, f, "Ch1ParamUnit", ""), 1, 2);
        g->addWidget(Check(Ch1CheckBox, c + 1, f, "Ch1CheckBox", "AlarmLow Enabled"), 2, 0, 1, 3);
        g->addWidget(new QLabel("AlarmLow", f), 3, 0);
        g->addWidget(Box(Ch1Values, v + 1, f, "Ch1Values"), 3, 1);
        g->addWidget(Label(Ch1ParamUnit, u + 1, f, "Ch1ParamUnit", ""), 3, 2);
        g->addWidget(new QLabel("Mask Time", f), 4, 0);
        g->addWidget(Box(Ch1Values, v + 2, f, "Ch1Values"), 4, 1);
        g->addWidget(new QLabel("s", f), 4, 2);
        g->addWidget(new QLabel("DelayOff Time", f), 5, 0);
        g->addWidget(Box(Ch1Values, v + 3, f, "Ch1Values"), 5, 1);
        g->addWidget(new QLabel("s", f), 5, 2);
    }
    grid->addWidget(ph, 0, 0);
    grid->addWidget(ec, 0, 0, 3, 1);
    grid->addWidget(dO, 0, 0);
    grid->addWidget(info, 1, 0);
    grid->addWidget(cal, 2, 0);
    grid->addWidget(probeInfoTab, 3, 0);
    grid->addWidget(control, 0, 1, 4, 1);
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
