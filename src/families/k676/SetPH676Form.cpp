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
#include "families/k676/pH676Code.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "registry/DeviceRecord.h"
#include "registry/ModelCatalogue.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"

using namespace Set676;
using pH676Code::Reading;

namespace {

constexpr const char* Blank = "-----";
constexpr const char* NoInfo = "----";
constexpr const char* NoCalLine = "- - - - -";

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
int AsInt(const Variant& v, int fallback = -1) {
    const auto n = v.ToNumber();
    return n ? static_cast<int>(std::lround(*n)) : fallback;
}

template <class W>
W* At(const ControlArray<W>& a, int i) {
    return EntryControls::At(a, i);
}

void SetItems(QComboBox* box, const std::vector<std::string>& items) {
    QSignalBlocker quiet(box);
    box->clear();
    for (const auto& t : items) box->addItem(Q(t));
    box->setCurrentIndex(-1);
}

}  // namespace

// ============================================================ building

namespace {

struct PageBuilder {
    QWidget* parent;
    QGridLayout* grid;
    int row = 0;
};

QGroupBox* Frame(const QString& title, QWidget* parent) {
    auto* g = new QGroupBox(title, parent);
    new QGridLayout(g);
    return g;
}
QGridLayout* Grid(QGroupBox* g) { return static_cast<QGridLayout*>(g->layout()); }

}  // namespace

SetPH676Form::SetPH676Form(int deviceNo, QWidget* parent)
    : SettingsEditorBase(deviceNo, "KV676", 55, parent, false) {
    setWindowTitle("Device Settings");
    transfer.WindowLoaded();
    BuildPages();
    SSTabDevice->setTabVisible(2, false);
    settingsShown = false;
    needSettings = true;
    DeviceRecord& d = Devices.at(static_cast<size_t>(DeviceNo));
    Core::InvalidateSettings(DeviceNo);
    d.RefreshRequest = -1;
    for (size_t i = 0; i < deviceCapabilities.size() && i < d.Capabilities.size(); ++i)
        deviceCapabilities[i] = static_cast<uint8_t>(d.Capabilities[i]);
    FitRelayFrame();
    GDeviceIDLabel[0]->setText(Q(d.DeviceType));
    GDeviceIDLabel[1]->setText(Q(d.DeviceModel));
    pH676Code::ResetSettingsWorkTable(DeviceNo, false);
    InitWindow();
    // Remote mode on while the editor is open (the family does not poll the
    // controller's mode, so it is asked for whatever entry 6 holds).
    Core::QueueDeviceCommand(DeviceNo, pH676Code::Template::RemoteOn, 0, Variant(d.Password), true);
    Core::RequestAllDeviceData(DeviceNo);
    FinishOpening();
}

SetPH676Form::~SetPH676Form() = default;

void SetPH676Form::BuildPages() {
    auto* layout = new QVBoxLayout(this);
    SSTabDevice = new QTabWidget(this);
    SSTabDevice->setObjectName("SSTabDevice");
    layout->addWidget(SSTabDevice);
    SSTabDevice->addTab(BuildGeneralPage(), "&General");
    SSTabDevice->addTab(BuildChannelPage(), "CH&1 Control");
    SSTabDevice->addTab(new QWidget(this), "CH&2 Control");
    SSTabDevice->addTab(BuildHoldPage(), "Hol&d Mode");
    SSTabDevice->addTab(BuildOutputsPage(), "&Outputs");
    SSTabDevice->addTab(BuildInputsPage(), "&Inputs");
    SSTabDevice->addTab(BuildCleaningPage(), "Cl&eaning");
    AddCommands(layout);
    const char* captions[] = {"&Set", "&Refresh", "&Print", "&Cancel", "&Help", "&Save", "&Load"};
    for (int i = 0; i < 7; ++i) {
        QPushButton* b = CmdInstrumentID[static_cast<size_t>(i)];
        b->disconnect();
        b->setText(captions[i]);
        connect(b, &QPushButton::clicked, this, [this, i] { CmdInstrumentID_Click(i); });
    }
    for (int i : {0, 1, 2, 5, 6}) CmdInstrumentID[static_cast<size_t>(i)]->setEnabled(false);
    WireHandlers();
}

namespace {

QLineEdit* Box(ControlArray<QLineEdit>& a, int i, QWidget* parent, const char* name) {
    auto* b = new QLineEdit(Blank, parent);
    b->setObjectName(QString("%1_%2").arg(name).arg(i));
    b->setMaximumWidth(90);
    a[i] = b;
    return b;
}
QComboBox* List(ControlArray<QComboBox>& a, int i, QWidget* parent, const char* name,
                const std::vector<std::string>& items = {}) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString("%1_%2").arg(name).arg(i));
    for (const auto& t : items) c->addItem(Q(t));
    c->setCurrentIndex(-1);
    a[i] = c;
    return c;
}
QCheckBox* Check(ControlArray<QCheckBox>& a, int i, QWidget* parent, const char* name, const QString& text) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString("%1_%2").arg(name).arg(i));
    a[i] = c;
    return c;
}
QLabel* Label(ControlArray<QLabel>& a, int i, QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString("%1_%2").arg(name).arg(i));
    a[i] = l;
    return l;
}
QTimeEdit* Picker(ControlArray<QTimeEdit>& a, int i, QWidget* parent, const char* name, const char* format,
                  QTime earliest, QTime latest) {
    auto* t = new QTimeEdit(parent);
    t->setObjectName(QString("%1_%2").arg(name).arg(i));
    t->setDisplayFormat(format);
    t->setTimeRange(earliest, latest);
    a[i] = t;
    return t;
}

}  // namespace

QWidget* SetPH676Form::BuildGeneralPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    QGroupBox* id = Frame("ID", page);
    const char* idCaptions[] = {"Type:", "Model:", "Firmware version:", "", "Controller ID:", "Serial number:"};
    for (int i : {0, 1, 2, 4, 5}) {
        Grid(id)->addWidget(new QLabel(idCaptions[i], id), i, 0);
        Grid(id)->addWidget(Label(GDeviceIDLabel, i, id, "GDeviceIDLabel", NoInfo), i, 1);
    }
    QGroupBox* remote = Frame("Remote Control", page);
    Grid(remote)->addWidget(Check(GCheckBox, 0, remote, "GCheckBox", "Remote Password"), 0, 0);
    Grid(remote)->addWidget(Box(GValues, 0, remote, "GValues"), 0, 1);
    Grid(remote)->addWidget(Check(GCheckBox, 1, remote, "GCheckBox", "Remote Control"), 1, 0);
    GCheckBox[1]->setTristate(true);
    QGroupBox* rs = Frame("RS485", page);
    Grid(rs)->addWidget(new QLabel("RS485 Address", rs), 0, 0);
    Grid(rs)->addWidget(Box(GValues, 2, rs, "GValues"), 0, 1);
    Grid(rs)->addWidget(new QLabel("RS485 Baudrate", rs), 1, 0);
    Grid(rs)->addWidget(List(GCombo, 0, rs, "GCombo", {"9600", "19200", "38400", "57600", "115200", "256000"}), 1, 1);
    QGroupBox* gen = Frame("General setup", page);
    int r = 0;
    auto row = [&](const char* caption, QWidget* w, const char* unit = nullptr) {
        Grid(gen)->addWidget(new QLabel(caption, gen), r, 0);
        Grid(gen)->addWidget(w, r, 1);
        if (unit) Grid(gen)->addWidget(new QLabel(unit, gen), r, 2);
        ++r;
    };
    row("Log Interval", List(GCombo, 1, gen, "GCombo",
                             {"10 s", "30 s", "1 min", "2 min", "5 min", "10 min", "15 min", "30 min", "60 min",
                              "120 min", "180 min"}));
    for (int i = 0; i < 2; ++i) {
        auto* s = new QSlider(Qt::Horizontal, gen);
        s->setObjectName(QString("G_Slider_%1").arg(i));
        s->setRange(0, 100);
        G_Slider[i] = s;
        row(i == 0 ? "LCD Contrast" : "LCD Backlight", s);
    }
    G_Slider[0]->setToolTip("Not setable");
    row("", Check(GCheckBox, 2, gen, "GCheckBox", "Key Beep"));
    row("", Check(GCheckBox, 3, gen, "GCheckBox", "Alarms and errors Beep"));
    GCheckBox[2]->setToolTip("Not setable");
    GCheckBox[3]->setToolTip("Not setable");
    for (int i = 0; i < 2; ++i) {
        auto* p = new QDateTimeEdit(gen);
        p->setObjectName(QString("G_Picker_%1").arg(i));
        G_Picker[i] = p;
    }
    G_Picker[0]->setDisplayFormat("  yyyy-MM-dd");
    G_Picker[1]->setDisplayFormat("     HH:mm:ss");
    row("Date", G_Picker[0]);
    row("Date format", List(GCombo, 2, gen, "GCombo",
                            {"yyyy-mm-dd", "dd-mm-yyyy", "mm-dd-yyyy", "yyyy/mm/dd", "dd/mm/yyyy", "mm/dd/yyyy"}));
    row("Time", G_Picker[1]);
    row("Time Format", List(GCombo, 3, gen, "GCombo", {"hh:mm:ss 24h", "hh:mm:ss 12h"}));
    row("Decimal", List(GCombo, 4, gen, "GCombo"));
    row("Temperature Unit", List(GCombo, 5, gen, "GCombo", {"\u00B0C", "\u00B0F"}));
    GCombo[4]->setToolTip("Not setable");
    GCombo[5]->setToolTip("Not setable");
    row("Startup Control Delay", Box(GValues, 3, gen, "GValues"), "min");
    row("Setup Timeout", Box(GValues, 4, gen, "GValues"), "min");
    grid->addWidget(id, 0, 0);
    grid->addWidget(remote, 1, 0);
    grid->addWidget(rs, 2, 0);
    grid->addWidget(gen, 0, 1, 3, 1);
    return page;
}

QWidget* SetPH676Form::BuildChannelPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    auto frame = [&](int i, const QString& title, QWidget* parent) {
        QGroupBox* g = Frame(title, parent);
        g->setObjectName(QString("Ch1Frames_%1").arg(i));
        Ch1Frames[i] = g;
        return g;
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

QWidget* SetPH676Form::BuildHoldPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    HFrame = Frame("Hold Mode", page);
    HFrame->setObjectName("HFrame");
    QGridLayout* g = Grid(HFrame);
    g->addWidget(Check(HCheckBox, 0, HFrame, "HCheckBox", "Hold Input Enabled"), 0, 0, 1, 3);
    g->addWidget(new QLabel("Hold release Delay", HFrame), 1, 0);
    HValue = new QLineEdit(Blank, HFrame);
    HValue->setObjectName("HValue");
    HValue->setMaximumWidth(90);
    g->addWidget(HValue, 1, 1);
    g->addWidget(new QLabel("s", HFrame), 1, 2);
    g->addWidget(new QLabel("Hold Input:", HFrame), 2, 0);
    g->addWidget(Label(HLabels, 6, HFrame, "HLabels", "N/A"), 2, 1);
    g->addWidget(new QLabel("Hold Output:", HFrame), 3, 0);
    g->addWidget(Label(HLabels, 4, HFrame, "HLabels", "N/A"), 3, 1);
    grid->addWidget(HFrame, 0, 0);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* SetPH676Form::BuildOutputsPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    QGroupBox* relays = Frame("Relays", page);
    relays->setObjectName("OFrames_0");
    OFrames[0] = relays;
    const char* relayCaptions[] = {"Relay 1 [NO / NC]", "Relay 2 [NO / NC]", "Relay 3 [NO]", "Relay 4 [NO]",
                                   "Relay 5 [NO]"};
    for (int i = 1; i <= 5; ++i) {
        Grid(relays)->addWidget(Label(OLabels, i - 1, relays, "OLabels", relayCaptions[i - 1]), i - 1, 0);
        Grid(relays)->addWidget(List(OCombo, i, relays, "OCombo"), i - 1, 1);
    }
    grid->addWidget(relays, 0, 0, 2, 1);
    grid->addWidget(List(OCombo, 0, page, "OCombo", {"Analog Output 1 & 2", "Analog Output 3 & 4"}), 0, 1, 1, 2);
    for (int k = 1; k <= 4; ++k) {
        QGroupBox* f = Frame(QString("Analog %1 Output").arg(k), page);
        f->setObjectName(QString("OFrames_%1").arg(k));
        OFrames[k] = f;
        QGridLayout* g = Grid(f);
        const char* captions[] = {"Mode", "Data Channel", "Parameter", "Output Range", "Value for 0mA",
                                  "Value for 20mA", "ValueIn-HOLD", "Fixed Value", "Out22ma-OnALARM"};
        for (int j = 0; j < 9; ++j) g->addWidget(Label(OLabels, 9 * k - 4 + j, f, "OLabels", captions[j]), j, 0);
        g->addWidget(List(OCombo, 5 * k + 1, f, "OCombo", {"Disabled", "Track Channel"}), 0, 1);
        g->addWidget(List(OCombo, 5 * k + 2, f, "OCombo", {"Channel 1", "Channel 2"}), 1, 1);
        g->addWidget(List(OCombo, 5 * k + 3, f, "OCombo"), 2, 1);
        g->addWidget(List(OCombo, 5 * k + 4, f, "OCombo", {"0-20mA", "4-20mA"}), 3, 1);
        g->addWidget(Box(OValues, 5 * k - 5, f, "OValues"), 4, 1);
        g->addWidget(Label(OParamUnitLabel, 3 * k - 3, f, "OParamUnitLabel", "--"), 4, 2);
        g->addWidget(Box(OValues, 5 * k - 4, f, "OValues"), 5, 1);
        g->addWidget(Label(OParamUnitLabel, 3 * k - 2, f, "OParamUnitLabel", "--"), 5, 2);
        g->addWidget(List(OCombo, 5 * k + 5, f, "OCombo", {"LastFroz", "Fixed Value"}), 6, 1);
        g->addWidget(Box(OValues, 5 * k - 3, f, "OValues"), 7, 1);
        g->addWidget(Label(OParamUnitLabel, 3 * k - 1, f, "OParamUnitLabel", "--"), 7, 2);
        g->addWidget(Check(OCheckBox, 5 * k - 5, f, "OCheckBox", ""), 8, 1);
        grid->addWidget(f, 1, 1 + (k - 1) % 2);
    }
    return page;
}

QWidget* SetPH676Form::BuildInputsPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    for (int i = 0; i < 2; ++i) {
        QGroupBox* f = Frame(QString("Input %1").arg(i + 1), page);
        f->setObjectName(QString("IFrame_%1").arg(i));
        IFrame[i] = f;
        Grid(f)->addWidget(new QLabel("Function", f), 0, 0);
        Grid(f)->addWidget(
            List(ICombo, 2 * i, f, "ICombo", {"Disabled", "Function: Hold", "Function: Cleaning"}), 0, 1);
        Grid(f)->addWidget(new QLabel("Active level", f), 1, 0);
        Grid(f)->addWidget(List(ICombo, 2 * i + 1, f, "ICombo", {"Low", "High"}), 1, 1);
        grid->addWidget(f, 0, i);
    }
    grid->setRowStretch(1, 1);
    return page;
}

QWidget* SetPH676Form::BuildCleaningPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    auto frame = [&](int i, const QString& title, QWidget* parent) {
        QGroupBox* g = Frame(title, parent);
        g->setObjectName(QString("CLFrames_%1").arg(i));
        CLFrames[i] = g;
        return g;
    };
    QGroupBox* cl = frame(0, "Cleaning", page);
    QGridLayout* g = Grid(cl);
    g->addWidget(Check(CLCheckBox, 0, cl, "CLCheckBox", "Enabled"), 0, 0);
    g->addWidget(new QLabel("Cleaning Type", cl), 1, 0);
    g->addWidget(List(CLCombo, 1, cl, "CLCombo", {"Simple", "Advanced"}), 1, 1);
    g->addWidget(new QLabel("Internal Trigger", cl), 2, 0);
    g->addWidget(List(CLCombo, 0, cl, "CLCombo", {"Disabled", "Timer", "Schedule"}), 2, 1);
    g->addWidget(new QLabel("External Trigger", cl), 3, 0);
    g->addWidget(Label(CLLabels, 20, cl, "CLLabels", "No external trigger"), 3, 1);
    g->addWidget(new QLabel("Cleaning Interval", cl), 4, 0);
    g->addWidget(Picker(CLTime, 3, cl, "CLTime", "mm:ss", QTime(0, 0, 0), QTime(0, 59, 59)), 4, 1);
    g->addWidget(new QLabel("HH:mm", cl), 4, 2);
    g->addWidget(new QLabel("Recovery Time", cl), 5, 0);
    g->addWidget(Box(CLValues, 1, cl, "CLValues"), 5, 1);
    g->addWidget(new QLabel("s", cl), 5, 2);
    g->addWidget(new QLabel("Rinse Relay:", cl), 6, 0);
    g->addWidget(Label(CLLabels, 36, cl, "CLLabels", "N/A"), 6, 1);
    g->addWidget(Label(CLLabels, 7, cl, "CLLabels", "Wash Relay:"), 7, 0);
    g->addWidget(Label(CLLabels, 37, cl, "CLLabels", "N/A"), 7, 1);
    QGroupBox* simple = frame(3, "Simple cleaning", cl);
    Grid(simple)->addWidget(new QLabel("Rinse Time", simple), 0, 0);
    Grid(simple)->addWidget(Box(CLValues, 2, simple, "CLValues"), 0, 1);
    Grid(simple)->addWidget(new QLabel("s", simple), 0, 2);
    QGroupBox* advanced = frame(1, "Advanced Cleaning", cl);
    const char* adv[] = {"Prewash rinse time", "Wash Time", "Post wash Rinse Time", "Wash cycles",
                         "Rinse only cycles No."};
    for (int i = 0; i < 5; ++i) {
        Grid(advanced)->addWidget(new QLabel(adv[i], advanced), i, 0);
        Grid(advanced)->addWidget(Box(CLValues, 3 + i, advanced, "CLValues"), i, 1);
    }
    g->addWidget(simple, 8, 0, 1, 3);
    g->addWidget(advanced, 9, 0, 1, 3);
    QGroupBox* schedule = frame(2, "Schedule Setup", page);
    QGridLayout* s = Grid(schedule);
    for (int i = 0; i < 3; ++i) {
        s->addWidget(new QLabel(QString("Start Time %1").arg(i + 1), schedule), 0, i);
        s->addWidget(Picker(CLTime, i, schedule, "CLTime", "HH:mm", QTime(0, 0), QTime(23, 59)), 1, i);
        s->addWidget(Check(CLCheckBox, 9 + i, schedule, "CLCheckBox", "Enabled"), 2, i);
    }
    const char* days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    for (int i = 0; i < 7; ++i) s->addWidget(Check(CLCheckBox, 2 + i, schedule, "CLCheckBox", days[i]), 3 + i / 3, i % 3);
    grid->addWidget(cl, 0, 0);
    grid->addWidget(schedule, 0, 1);
    return page;
}

// ============================================================ wiring

void SetPH676Form::WireHandlers() {
    auto wireCombos = [this](ControlArray<QComboBox>& a, void (SetPH676Form::*h)(int)) {
        for (auto& [i, c] : a) {
            const int index = i;
            connect(c, &QComboBox::currentIndexChanged, this, [this, h, index] { (this->*h)(index); });
        }
    };
    wireCombos(Ch1Combo, &SetPH676Form::Ch1Combo_Click);
    wireCombos(OCombo, &SetPH676Form::OCombo_Click);
    wireCombos(ICombo, &SetPH676Form::ICombo_Click);
    wireCombos(CLCombo, &SetPH676Form::CLCombo_Click);
    wireCombos(GCombo, &SetPH676Form::GCombo_Click);
    for (auto& [i, c] : Ch1CheckBox) {
        const int index = i;
        connect(c, &QCheckBox::stateChanged, this, [this, index] { Ch1CheckBox_Click(index); });
    }
    for (auto& [i, c] : CLCheckBox) {
        const int index = i;
        connect(c, &QCheckBox::stateChanged, this, [this, index] { CLCheckBox_Click(index); });
    }
    for (auto& [i, c] : OCheckBox) {
        const int k = i / 5 + 1;
        connect(c, &QCheckBox::stateChanged, this,
                [this, c = c, k] { Edited(DeviceNo, OutputEntry(k, 8)) = Variant(c->isChecked() ? 1 : 0); });
    }
    connect(HCheckBox[0], &QCheckBox::stateChanged, this,
            [this] { Edited(DeviceNo, 422) = Variant(HCheckBox[0]->isChecked() ? 1 : 0); });
    for (auto& [i, t] : Ch1Time) {
        const int index = i;
        connect(t, &QTimeEdit::timeChanged, this, [this, index] { Ch1Time_Change(index); });
    }
    for (auto& [i, t] : CLTime) {
        const int index = i;
        connect(t, &QTimeEdit::timeChanged, this, [this, index] { CLTime_Change(index); });
    }
    for (auto& [i, s] : G_Slider) {
        const int entry = 53 + i;
        connect(s, &QSlider::valueChanged, this, [this, entry](int v) { Edited(DeviceNo, entry) = Variant(v); });
    }
    auto watch = [this](ControlArray<QLineEdit>& a) {
        for (auto& [i, b] : a) b->installEventFilter(this);
    };
    watch(Ch1Values);
    watch(OValues);
    watch(CLValues);
    GValues[3]->installEventFilter(this);
    GValues[4]->installEventFilter(this);
    HValue->installEventFilter(this);
}

bool SetPH676Form::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn) {
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    } else if (box && event->type() == QEvent::FocusOut && box->isEnabled() && box->isVisible()) {
        if (!ValidateBox(box)) QTimer::singleShot(0, box, [box] { box->setFocus(); });
    }
    return QDialog::eventFilter(watched, event);
}

void SetPH676Form::InitWindow() {
    remoteStatusChanged();
    const int captions[] = {3501, 3507, 3503, 3504, 3505, 3506, 3514};
    for (int i = 0; i < 7; ++i) {
        const std::string t = LanguageTexts(captions[i]);
        if (!t.empty()) CmdInstrumentID[static_cast<size_t>(i)]->setText(Q(t));
    }
    SetItems(GCombo[4], {".", ","});
    OCombo[0]->setCurrentIndex(0);
    Ch1Combo[2]->setCurrentIndex(0);
    ClearSetpointParamLists();
    FillRelayFunctionLists();
    disableControls(false);
}

// ============================================================ frame

void SetPH676Form::disableControls(bool fromFile) {
    auto blankList = [](QComboBox* c) {
        c->setCurrentIndex(-1);
        c->setEnabled(false);
    };
    if (!fromFile) {
        for (auto& [i, c] : GCheckBox) {
            c->setEnabled(false);
            c->setCheckState(Qt::Unchecked);
        }
        for (auto& [i, c] : GCombo) blankList(c);
        for (auto& [i, b] : GValues) Show(b, Blank, false);
        for (auto& [i, s] : G_Slider) s->setEnabled(false);
        for (auto& [i, p] : G_Picker) {
            p->setDateTime(QDateTime(QDate(2020, 1, 1), QTime(8, 0)));
            p->setEnabled(false);
        }
    } else {
        blankList(GCombo[1]);
        Show(GValues[3], Blank, false);
        Show(GValues[4], Blank, false);
    }
    for (auto& [i, c] : Ch1CheckBox) {
        c->setEnabled(false);
        c->setChecked(false);
    }
    for (auto& [i, b] : Ch1Values) Show(b, Blank, false);
    for (auto& [i, c] : Ch1Combo) blankList(c);
    for (int i : {4, 9, 21, 25, 26, 27, 28}) SetItems(Ch1Combo[i], {});
    for (int f : {6, 7, 8, 10, 11, 12}) Ch1Frames[f]->setVisible(false);  // a setpoint's mode frames
    Ch1Frames[17]->setVisible(true);
    Ch1Frames[16]->setVisible(false);
    Ch1Frames[0]->setVisible(false);
    probeInfoTab->setVisible(false);
    Ch1Frames[1]->setVisible(true);
    Ch1Frames[2]->setVisible(true);
    for (auto& [i, l] : Ch1Labels)
        if (i <= 5 || (i >= 50 && i <= 53) || (i >= 90 && i <= 115)) l->setVisible(false);
    for (int i : {0, 1, 2, 70, 71, 72, 73, 80, 81, 82, 83, 84, 85, 86}) Ch1Values[i]->setVisible(false);
    for (int i : {0, 9, 10}) Ch1CheckBox[i]->setVisible(false);
    for (int i : {0, 1, 3, 20, 21, 25, 26, 27, 28}) Ch1Combo[i]->setVisible(false);
    if (!fromFile) {
        for (int i = 1; i <= 8; ++i) Ch1ProbeInfo[i]->setText(NoInfo);
        for (int i : {10, 11, 12, 13, 74, 75, 76, 77}) Ch1Labels[i]->setText(NoCalLine);
    }
    for (auto& [i, c] : OCombo) blankList(c);
    for (auto& [i, b] : OValues) Show(b, Blank, false);
    for (auto& [i, c] : OCheckBox) {
        c->setEnabled(false);
        c->setChecked(false);
    }
    for (auto& [i, c] : ICombo) blankList(c);
    Show(HValue, Blank, false);
    HCheckBox[0]->setChecked(false);
    HCheckBox[0]->setEnabled(false);
    for (auto& [i, c] : CLCombo) blankList(c);
    for (auto& [i, b] : CLValues) Show(b, Blank, false);
    for (auto& [i, c] : CLCheckBox) {
        c->setEnabled(false);
        c->setChecked(false);
    }
    for (int i = 1; i <= 3; ++i) CLFrames[i]->setVisible(false);
    CLLabels[20]->setText("No external trigger");
}

void SetPH676Form::settingsLoaded(bool fromFile) {
    if (!needSettings) return;
    needSettings = false;
    ShowLoadedRows(fromFile);
    OCombo[0]->setEnabled(deviceCapabilities[pH676Code::Capability::AnalogOutputs] > 2);
    OCombo[0]->setCurrentIndex(0);
    Ch1Combo[2]->setEnabled(true);
    Ch1Combo[2]->setCurrentIndex(0);
    FillChannelPages();
    FillAnalogOutputs();
    FillInputsPage();
    FillCleaningPage();
    FillRelays();
    if (!isSetting() && pH676Code::State(DeviceNo).RemoteStatus == 0) CmdInstrumentID[0]->setEnabled(true);
    for (int i : {1, 6, 5, 2}) CmdInstrumentID[static_cast<size_t>(i)]->setEnabled(true);
    RefreshControlOutputLabels();
    settingsShown = true;
}

bool SetPH676Form::SettingsLoaded(int) {
    settingsLoaded(false);
    return false;
}

void SetPH676Form::ShowLoadedRows(bool fromFile) {
    auto& table = pH676Code::SettingsWorkTable(DeviceNo);
    for (int e = table.FirstEntry(); e <= table.LastEntry(); ++e) {
        const auto& row = table.Row(e);
        if (fromFile) {
            if (row.SetResult == 5) ShowParamValue(e, true);
        } else if (CommandTable[DeviceNo][e].State != 0 && !row.Loaded) {
            ShowParamValue(e, false);
        }
    }
}

void SetPH676Form::LoadInformation() {
    if (!Core::IsGroupChanged(DeviceNo, 3)) return;
    for (int e = pH676Code::FirstSetupEntry; e <= pH676Code::LastSetupEntry; ++e)
        if (Core::IsEntryChanged(DeviceNo, e)) ShowParamValue(e, false);
}

void SetPH676Form::EnableSet(bool enabled) {
    // The engine's status step disables Set while reading; enabling is this window's.
    if (!enabled) CmdInstrumentID[0]->setEnabled(false);
}

void SetPH676Form::SetStatus(const std::string& caption, int foreColour) {
    SettingsEditorBase::SetStatus(caption, foreColour);
    if (closeWanted_ && !WriteUnderWay()) close();
}

void SetPH676Form::remoteStatusChanged() {
    const uint8_t status = pH676Code::State(DeviceNo).RemoteStatus;
    std::string caption = LanguageTexts(6) + " " + std::to_string(DeviceNo) + " - " +
                          Global::GetModelName(Devices.at(static_cast<size_t>(DeviceNo)).DeviceType) + " - " +
                          LanguageTexts(3500) + " - ";
    switch (status) {
    case 0:
        setWindowTitle(Q(caption + LanguageTexts(5833)));
        if (!CmdInstrumentID[0]->isEnabled() && !isSetting() && !needSettings) EnableCommandButtons(true);
        GCheckBox[1]->setCheckState(Qt::Checked);
        break;
    case 1:
        setWindowTitle(Q(caption + LanguageTexts(5834)));
        CmdInstrumentID[0]->setEnabled(false);
        GCheckBox[1]->setCheckState(Qt::PartiallyChecked);
        break;
    case 2:
        setWindowTitle(Q(caption + LanguageTexts(5834) + " - " + LanguageTexts(5822)));
        CmdInstrumentID[0]->setEnabled(false);
        GCheckBox[1]->setCheckState(Qt::Unchecked);
        break;
    default: break;
    }
    UpdateDOModeCombos();
}

void SetPH676Form::UpdateDOModeCombos() {
    const uint8_t status = pH676Code::State(DeviceNo).RemoteStatus;
    if (status == 0) {
        Ch1Combo[20]->setEnabled(true);
        Ch1Combo[21]->setEnabled(!IsDOUnitFixed());
    } else if (status == 1 || status == 2) {
        Ch1Combo[20]->setEnabled(false);
        Ch1Combo[21]->setEnabled(false);
    }
}

bool SetPH676Form::IsDOUnitFixed() const {
    if (ProbeType(DeviceNo) != ProbeDO || !settingsShown) return true;
    const int n = getProbeConstantIdx(10);
    return n < 0 || Edited(DeviceNo, n + ConstantValue).ToDouble(-1) != 1;
}

void SetPH676Form::handleNoProbe() {
    settingsShown = false;
    transfer.handleNoProbe();
}

void SetPH676Form::doRefresh() { transfer.doRefresh(); }

void SetPH676Form::EnableCommandButtons(bool enabled) {
    for (int i : {0, 1, 6, 5, 2}) CmdInstrumentID[static_cast<size_t>(i)]->setEnabled(enabled);
}

bool SetPH676Form::ScheduleTimeTicked(int entry) const {
    const int i = entry - 187;
    return i < 0 || i > 2 || CLCheckBox.at(9 + i)->isChecked();
}

// The transaction's steps and answers are the transfer's.
void SetPH676Form::doSave() { transfer.doSave(); }
void SetPH676Form::doDOprobeChange() { transfer.doDOprobeChange(); }
void SetPH676Form::doECprobeChange() { transfer.doECprobeChange(); }
void SetPH676Form::handle_SAV_ACK() { transfer.handle_SAV_ACK(); }
void SetPH676Form::handle_SAV_error(std::string& answer) { transfer.handle_SAV_error(answer); }
void SetPH676Form::handleDOprobeChangeSavOK() { transfer.handleDOprobeChangeSavOK(); }
void SetPH676Form::handleECprobeChangeSavOK() { transfer.handleECprobeChangeSavOK(); }
void SetPH676Form::FillSettingsReport() { pH676Code::PutPHSettings(DeviceNo); }

bool SetPH676Form::CheckValuesBeforeSet() {
    // A tracking output whose parameter is none the list offers (the instrument's
    // code 5, or a parameter the probe lacks) would send an empty option text.
    const int outputs = std::min<int>(deviceCapabilities[pH676Code::Capability::AnalogOutputs], 4);
    for (int k = 1; k <= outputs; ++k) {
        const int p = AsInt(Edited(DeviceNo, OutputEntry(k, 2)));
        if (AsInt(Edited(DeviceNo, OutputEntry(k, 0))) == 1 && (p < 0 || p >= OCombo[5 * k + 3]->count())) {
            Platform::MsgBox("Analog Output " + std::to_string(k) +
                                 ": its parameter is none the probe offers.\r\nChoose its parameter and try again.",
                             Platform::MbExclamation, "We can not SET this values !");
            SSTabDevice->setCurrentIndex(4);
            return false;
        }
    }
    const auto problem =
        TemperatureAlarmProblem(DeviceNo, Ch1CheckBox[5]->isChecked(), Ch1CheckBox[6]->isChecked(), tempParamName);
    if (!problem) return true;
    Platform::MsgBox(*problem, Platform::MbExclamation, "We can not SET this values !");
    return false;
}

void SetPH676Form::CmdInstrumentID_Click(int index) {
    QApplication::restoreOverrideCursor();
    switch (index) {
    case 0: {
        if (!HasChangedSettings()) {
            Platform::MsgBox("None of the values have changed. There is nothing to set.", Platform::MbExclamation,
                             "Nothing new to set");
            return;
        }
        if (!CheckValuesBeforeSet()) return;
        transfer.StartTransaction();
        break;
    }
    case 1: doRefresh(); break;
    case 2: pH676Code::printSettings(DeviceNo, SettingCrystalReport); break;
    case 3: close(); break;
    case 4: CmdHelp(); break;
    case 5: transfer.SaveSettingsFile(); break;
    case 6: transfer.LoadSettingsFile(); break;
    default: break;
    }
}

bool SetPH676Form::WriteUnderWay() const {
    const PH676Family::TransactionState& t = PH676Family::Transaction(DeviceNo);
    if (SettingsTransferPending != 0) return true;
    const bool answered = t.SaveAcknowledged != 0 || t.SaveRefused != 0 || t.Aborted != 0;
    return isSetting() && t.WriteTransaction != 0 && !answered &&
           Devices.at(static_cast<size_t>(DeviceNo)).Answering != 0;
}

void SetPH676Form::reject() {
    // A write under way is never cut short: the window closes once it ended.
    if (WriteUnderWay()) {
        closeWanted_ = true;
        return;
    }
    Unload();
    SettingsEditorBase::reject();
}

void SetPH676Form::closeEvent(QCloseEvent* event) {
    if (WriteUnderWay()) {
        closeWanted_ = true;
        event->ignore();
        return;
    }
    Unload();
    SettingsEditorBase::closeEvent(event);
}

void SetPH676Form::Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    DeviceLinks[DeviceNo].Unconnect();
    Core::QueueDeviceCommand(DeviceNo, pH676Code::Template::RemoteOff, 0,
                             Variant(Devices.at(static_cast<size_t>(DeviceNo)).Password), true);
}

// ============================================================ showing values

void SetPH676Form::Show(QLineEdit* box, const std::string& text, bool enabled) {
    box->setText(Q(text));
    box->setEnabled(enabled);
}

void SetPH676Form::ShowParamValue(int entry, bool fromFile) {
    auto& row = pH676Code::SettingsWorkTable(DeviceNo).Row(entry);
    row.Loaded = true;
    if (!fromFile) {
        row.ControllerValue = CommandTable[DeviceNo][entry].Value;
        row.EditedValue = row.ControllerValue;
    } else {
        row.EditedValue = Variant(row.FileValue);
    }
    const Variant& v = row.EditedValue;
    const std::string text = v.ToText();
    auto select = [&](QComboBox* c) { c->setCurrentIndex(AsInt(v)); };
    auto check = [&](QCheckBox* c) { c->setChecked(AsInt(v, 0) != 0); };
    switch (entry) {
    case 48: GDeviceIDLabel[2]->setText(Q(text)); break;
    case 49: Ch1ProbeInfo[4]->setText(Q(text)), Ch1ProbeInfo[8]->setText(Q(text)); break;
    case 51: GDeviceIDLabel[5]->setText(Q(text)); break;
    case 52: select(GCombo[1]), GCombo[1]->setEnabled(true); break;
    case 53: case 54: G_Slider[entry - 53]->setValue(AsInt(v, 0)); break;
    case 55: case 56: check(GCheckBox[entry - 53]); break;
    case 57:
        select(GCombo[4]);
        decimalSeparator = S(GCombo[4]->currentText());
        break;
    case 58: select(GCombo[5]); break;
    case 59: case 60: Show(GValues[entry - 56], text, true); break;
    case 61: GDeviceIDLabel[4]->setText(Q(Formatted(v.ToDouble(0), "0000"))); break;
    case 62: GValues[2]->setText(Q(Formatted(v.ToDouble(0), "00"))); break;
    case 63: select(GCombo[0]); break;
    case 64: select(GCombo[2]); break;
    case 65: select(GCombo[3]); break;
    case 176: case 178: select(ICombo[entry - 176]); break;
    case 177: case 179:
        if (Edited(DeviceNo, entry - 1).ToDouble(0) > 0) select(ICombo[entry - 176]);
        break;
    case 180: case 181: case 182: {
        QDate d = G_Picker[0]->date();
        const int n = AsInt(v, 1);
        if (entry == 180) d.setDate(d.year(), d.month(), n);
        if (entry == 181) d.setDate(d.year(), n, std::min(d.day(), QDate(d.year(), n, 1).daysInMonth()));
        if (entry == 182) d.setDate(n, d.month(), d.day());
        if (d.isValid()) G_Picker[0]->setDate(d);
        break;
    }
    case 183:
        if (text.size() >= 4) G_Picker[1]->setTime(QTime(std::atoi(text.substr(0, 2).c_str()),
                                                         std::atoi(text.substr(2, 2).c_str())));
        break;
    case 187: case 188: case 189: {
        const int i = entry - 187, n = AsInt(v, 2500);
        if (n != 2500) {
            CLTime[i]->setTime(QTime(n / 100 % 24, n % 100 % 60));
            CLCheckBox[9 + i]->setChecked(true);
            CLTime[i]->setEnabled(true);
        } else {
            CLTime[i]->setTime(QTime(0, 0));
            CLCheckBox[9 + i]->setChecked(false);
        }
        break;
    }
    case 190: case 191: case 192: case 193: case 194: case 195: case 196: check(CLCheckBox[entry - 188]); break;
    case 205: Ch1ProbeInfo[1]->setText(Q(text)), Ch1ProbeInfo[5]->setText(Q(text)); break;
    case 207: Ch1ProbeInfo[3]->setText(Q(text)), Ch1ProbeInfo[7]->setText(Q(text)); break;
    case 208: Ch1ProbeInfo[2]->setText(Q(text)), Ch1ProbeInfo[6]->setText(Q(text)); break;
    case 209: mainParamName = text; break;
    case 215: tempParamName = text; break;
    case 221: aux1ParamName = text; break;
    case 210: mainParamMin = v.ToDouble(0); break;
    case 211: mainParamMax = v.ToDouble(0); break;
    case 216: tempParamMin = v.ToDouble(0); break;
    case 217: tempParamMax = v.ToDouble(0); break;
    case 222: aux1ParamMin = v.ToDouble(0); break;
    case 223: aux1ParamMax = v.ToDouble(0); break;
    case 212:
        mainParamUnit = text;
        Ch1ParamUnit[8]->setText(Q(text)), Ch1ParamUnit[9]->setText(Q(text));
        break;
    case 218:
        tempParamUnit = text;
        Ch1ParamUnit[10]->setText(Q(text)), Ch1ParamUnit[11]->setText(Q(text));
        break;
    case 224: aux1ParamUnit = text; break;
    case 418: case 419: case 420: case 421:
        Ch1Labels[10 + entry - 418]->setText(Q(text));
        Ch1Labels[74 + entry - 418]->setText(Q(text));
        break;
    case 422:
        HCheckBox[0]->setEnabled(true);
        HCheckBox[0]->setChecked(AsInt(v, 0) != 0);
        break;
    case 423: Show(HValue, text, true); break;
    default: break;
    }
    // The resolutions give the readings' number formats.
    if (entry == pH676Code::ResolutionEntry(Reading::Primary)) mainParamFormat = FormatForResolution(v, mainParamFormat);
    if (entry == pH676Code::ResolutionEntry(Reading::Temperature))
        tempParamFormat = FormatForResolution(v, tempParamFormat);
    if (entry == pH676Code::ResolutionEntry(Reading::Aux1)) aux1ParamFormat = FormatForResolution(v, aux1ParamFormat);
}

double SetPH676Form::Res(Reading r) const { return Controller(DeviceNo, pH676Code::ResolutionEntry(r)).ToDouble(0); }

ProbeRanges SetPH676Form::Ranges() const {
    ProbeRanges r;
    r.probeType = ProbeType(DeviceNo);
    r.main = {TableValue(DeviceNo, 210).ToDouble(0), TableValue(DeviceNo, 211).ToDouble(0),
              TableValue(DeviceNo, pH676Code::ResolutionEntry(Reading::Primary)).ToDouble(0), mainParamFormat};
    r.temperature = {TableValue(DeviceNo, 216).ToDouble(0), TableValue(DeviceNo, 217).ToDouble(0),
                     TableValue(DeviceNo, pH676Code::ResolutionEntry(Reading::Temperature)).ToDouble(0),
                     tempParamFormat};
    return r;
}

std::array<ParameterRange, 3> SetPH676Form::OutputRanges() const {
    return {ParameterRange{mainParamMin, mainParamMax, 0, mainParamFormat},
            ParameterRange{tempParamMin, tempParamMax, 0, tempParamFormat},
            ParameterRange{aux1ParamMin, aux1ParamMax, 0, aux1ParamFormat}};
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

void SetPH676Form::ShowProbeLabels(std::initializer_list<int> labels) {
    for (int l : labels) Ch1Labels[l]->setVisible(true);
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
        if (name == "+0Cal. Timeout") {
            ShowProbeLabels({100, 101, 102});
            ShowOptionalProbeValue(10, 80, v);
        } else if (name == "+0Resolution") {
            ShowProbeLabels({103});
            showList(25, ECResolutionItems(m), m >= 0 && m <= 2, v);
        } else if (name == "+0*Meas.Mode") {
            ShowProbeLabels({104});
            showList(26, ECModeItems(ProbeType(DeviceNo)), true, v);
        } else if (name == "+0Temp. Offset") {
            ShowProbeLabels({105, 115});
            ShowProbeBox(81, v);
        } else if (name == "+0Temp. Comp.") {
            ShowProbeLabels({106});
            showList(27, ECCompensationItems(AsInt(Edited(DeviceNo, n + ConstantMax))), true, v);
        } else if (name == "+0*MTC value") {
            ShowProbeLabels({107, 108});
            ShowProbeBox(82, v);
        } else if (name == "+0Ref.Temp.[\u00B0C]") {
            ShowProbeLabels({109, 110});
            ShowProbeBox(83, v);
        } else if (name == "+0Temp.Coef[%/\u00B0C]") {
            ShowProbeLabels({111});
            ShowProbeBox(84, v);
        } else if (name == "+0****K Cell") {
            ShowProbeLabels({112});
            ShowProbeBox(85, v);
        } else if (name == "+0TDS factor") {
            ShowProbeLabels({113});
            ShowProbeBox(86, v);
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
        if (name == "+0Cal. Timeout") {
            ShowProbeLabels({90, 91, 96});
            ShowOptionalProbeValue(9, 70, v);
        } else if (name == "+0Temp. Offset") {
            ShowProbeLabels({92, 97});
            ShowProbeBox(71, v);
        } else if (name == "+0Salinity Factor[g/l]") {
            ShowProbeLabels({93});
            ShowProbeBox(72, v);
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
        } else if (name == "+0Meas.AverageSamp.") {
            ShowProbeLabels({98});
            ShowProbeBox(73, v);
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

// ============================================================ channel rules

namespace {
// Setpoint controls by setpoint 1 / 2.
struct SetpointControls {
    int enable, param, mode, onoff, prop, pid, value, minOn, overtimeCheck, overtimeBox, hyst, propDev, pidDev,
        propBand, pidBand, gain, frame, onoffFrame, propFrame, pidFrame;
    std::array<int, 6> units;  // value, hysteresis, prop dev, pid dev, prop band, pid band
    int propPeriod, pidPeriod, reset, rate;
};
const SetpointControls& Controls(int setpoint) {
    static const SetpointControls one{1, 4, 5, 6, 7, 8, 10, 11, 7, 29, 3, 4, 6, 62, 60, 61, 5, 6, 7, 8,
                                      {3, 0, 1, 2, 13, 12}, 0, 1, 4, 6};
    static const SetpointControls two{2, 9, 10, 11, 12, 13, 12, 13, 8, 30, 14, 15, 17, 65, 63, 64, 9, 10, 11, 12,
                                      {7, 6, 5, 4, 15, 14}, 2, 3, 5, 7};
    return setpoint == 2 ? two : one;
}
}  // namespace

void SetPH676Form::UpdateSetpointUnitLabels(int channel, int setpoint, bool clear) {
    if (channel != 1 || (setpoint != 1 && setpoint != 2)) return;
    const int p = Ch1Combo[Controls(setpoint).param]->currentIndex();
    const std::string text = clear ? "--" : p == 0 ? mainParamUnit : p == 1 ? tempParamUnit : "--";
    for (int u : Controls(setpoint).units) Ch1ParamUnit[u]->setText(Q(text));
}

void SetPH676Form::ShowTimeInPicker(int index) {
    const int setpoint = (index == 0 || index == 1 || index == 4 || index == 6) ? 1 : 2;
    const SetpointEntries& e = Setpoint(setpoint);
    ++pickerQuiet_;
    if (index <= 3) {
        const int v = AsInt(Edited(DeviceNo, e.period), 10);
        if (v == 1800) {
            Ch1Time[index]->setTime(QTime(0, 1, 0));
            Ch1Time[index]->setTime(QTime(0, 30, 0));
        } else {
            Ch1Time[index]->setTime(QTime(0, v / 60 % 60, v % 60));
        }
    } else if (index <= 7) {
        const int v = AsInt(Edited(DeviceNo, index <= 5 ? e.reset : e.rate), 0);
        Ch1Time[index]->setTime(QTime(v / 3600 % 24, v % 3600 / 60, v % 60));
    }
    --pickerQuiet_;
}

void SetPH676Form::Ch1Time_Change(int index) {
    if (pickerQuiet_ != 0) return;
    const int setpoint = (index == 0 || index == 1 || index == 4 || index == 6) ? 1 : 2;
    const SetpointEntries& e = Setpoint(setpoint);
    const QTime t = Ch1Time[index]->time();
    if (index <= 3) {
        Edited(DeviceNo, e.period) = Variant(t.minute() * 60 + t.second());
        return;
    }
    const int entry = index <= 5 ? e.reset : e.rate;
    const int old = AsInt(Edited(DeviceNo, entry), 0);
    const int picked = t.hour() * 3600 + t.minute() * 60 + t.second();
    if (picked == old) return;
    const int stored = SteppedTime(old, picked);
    ++pickerQuiet_;
    Ch1Time[index]->setTime(QTime(stored / 3600 % 24, stored % 3600 / 60, stored % 60));
    --pickerQuiet_;
    Edited(DeviceNo, entry) = Variant(stored);
}

int SetPH676Form::SetpointOfControl(int index) const {
    for (int sp = 1; sp <= 2; ++sp) {
        const SetpointControls& c = Controls(sp);
        if (index == c.enable || index == c.param || index == c.mode || index == c.onoff || index == c.prop ||
            index == c.pid || index == c.overtimeCheck)
            return sp;
    }
    return 0;
}

void SetPH676Form::Ch1CheckBox_Click(int index) {
    QCheckBox* box = Ch1CheckBox[index];
    const bool on = box->isChecked();
    if (index == 1 || index == 2) {
        const int sp = index;
        const SetpointControls& c = Controls(sp);
        const SetpointEntries& e = Setpoint(sp);
        if (on) {
            Ch1CheckBox[c.overtimeCheck]->setEnabled(true);
            Ch1Combo[c.param]->setEnabled(true);
            Ch1Combo[c.mode]->setEnabled(true);
            EditorControls::Reselect(Ch1Combo[c.param], AsInt(Edited(DeviceNo, e.parameter)));
            UpdateSetpointUnitLabels(1, sp, false);
            Ch1Values[c.value]->setEnabled(true);
            Show(Ch1Values[c.minOn], Edited(DeviceNo, e.minimumOn).ToText(), true);
            if (Edited(DeviceNo, e.overtime).ToDouble(0) >= 10) {
                Ch1CheckBox[c.overtimeCheck]->setChecked(true);
                Show(Ch1Values[c.overtimeBox], Edited(DeviceNo, e.overtime).ToText(), true);
            } else {
                Ch1CheckBox[c.overtimeCheck]->setChecked(false);
                Show(Ch1Values[c.overtimeBox], Blank, false);
            }
        } else {
            for (int i : {c.param, c.mode, c.onoff, c.prop, c.pid}) Ch1Combo[i]->setCurrentIndex(-1);
            Ch1CheckBox[c.overtimeCheck]->setEnabled(false);
            Ch1CheckBox[c.overtimeCheck]->setChecked(false);
            Ch1Combo[c.param]->setEnabled(false);
            Ch1Combo[c.mode]->setEnabled(false);
            for (int i : {c.value, c.minOn, c.overtimeBox}) Show(Ch1Values[i], Blank, false);
            UpdateSetpointUnitLabels(1, sp, true);
            for (int f : {c.onoffFrame, c.propFrame, c.pidFrame}) Ch1Frames[f]->setVisible(false);
            Edited(DeviceNo, e.mode) = Variant(0);
        }
        return;
    }
    if (index == 7 || index == 8) {
        const int sp = index - 6;
        const SetpointEntries& e = Setpoint(sp);
        QLineEdit* b = Ch1Values[Controls(sp).overtimeBox];
        if (on) {
            if (Edited(DeviceNo, e.overtime).ToDouble(0) < 10) Edited(DeviceNo, e.overtime) = Variant(10);
            Show(b, Edited(DeviceNo, e.overtime).ToText(), true);
        } else {
            Show(b, Blank, false);
            Edited(DeviceNo, e.overtime) = Variant(9);
        }
        return;
    }
    if (index >= 3 && index <= 6) {
        const bool main = index <= 4, high = index == 3 || index == 5;
        const int enable = main ? (high ? 111 : 113) : (high ? 117 : 119);
        const int value = enable + 1, mask = main ? 115 : 121, delay = mask + 1;
        const int valueBox = main ? (high ? 21 : 22) : (high ? 25 : 26), maskBox = main ? 23 : 27;
        const int other = main ? (high ? 4 : 3) : (high ? 6 : 5);
        Edited(DeviceNo, enable) = Variant(on ? 1 : 0);
        const auto showTimes = [&](bool shown) {
            Show(Ch1Values[maskBox], shown ? Edited(DeviceNo, mask).ToText() : Blank, shown);
            Show(Ch1Values[maskBox + 1], shown ? Edited(DeviceNo, delay).ToText() : Blank, shown);
        };
        if (on) {
            const int lo = main ? 210 : 216;
            const double min = Controller(DeviceNo, lo).ToDouble(0), max = Controller(DeviceNo, lo + 1).ToDouble(0);
            const double res = Res(main ? Reading::Primary : Reading::Temperature);
            double v = Edited(DeviceNo, value).ToDouble(0);
            v = high ? ClampAlarmHigh(v, min, max, res) : ClampAlarmLow(v, min, max, res);
            Edited(DeviceNo, value) = Variant(v);
            Show(Ch1Values[valueBox], Formatted(v, main ? mainParamFormat : tempParamFormat), true);
            showTimes(true);
        } else {
            Show(Ch1Values[valueBox], Blank, false);
            showTimes(Ch1CheckBox[other]->isChecked());
        }
        return;
    }
    if (index == 0) UpdateCalTimeoutBox(0, 0, getProbeConstantIdx(7));
    if (index == 9) UpdateCalTimeoutBox(9, 70, getProbeConstantIdx(7));
    if (index == 10) UpdateCalTimeoutBox(10, 80, getProbeConstantIdxByName("+0Cal. Timeout"));
}

void SetPH676Form::Ch1Combo_Click(int index) {
    QComboBox* box = Ch1Combo[index];
    const int sel = box->currentIndex();
    if (index == 2) {
        if (sel == 0 || sel == 1) {
            Ch1Frames[5]->setVisible(sel == 0);
            Ch1Frames[9]->setVisible(sel == 1);
        }
        return;
    }
    if (index == 0 || index == 1 || index == 3) {
        const int n = getProbeConstantIdx(index == 0 ? 8 : index == 1 ? 4 : 9);
        if (n >= 0) Edited(DeviceNo, n + ConstantValue) = Variant(sel);
        return;
    }
    if (index == 20 || index == 21 || index == 26) {
        ProbeSelectorChanged(index);
        return;
    }
    const int sp = SetpointOfControl(index);
    if (sp == 0) return;
    const SetpointControls& c = Controls(sp);
    const SetpointEntries& e = Setpoint(sp);
    if (index == c.param) {
        if (sel == 0 || sel == 1) Edited(DeviceNo, e.parameter) = Variant(sel);
        UpdateSetpointUnitLabels(1, sp, false);
        EditorControls::Reselect(Ch1Combo[c.mode], AsInt(pH676Code::NamedValue(DeviceNo, e.mode, "modeVal")));
        return;
    }
    if (index == c.mode) {
        if (sel < 0 || sel > 2) return;
        pH676Code::SetNamedValue(DeviceNo, e.mode, "modeVal", Variant(sel));
        Ch1Frames[c.onoffFrame]->setVisible(sel == 0);
        Ch1Frames[c.propFrame]->setVisible(sel == 1);
        Ch1Frames[c.pidFrame]->setVisible(sel == 2);
        const int direction = sel == 0 ? c.onoff : sel == 1 ? c.prop : c.pid;
        EditorControls::Reselect(Ch1Combo[direction],
                                 AsInt(pH676Code::NamedValue(DeviceNo, e.mode, "modeType")));
        return;
    }
    // The direction lists.
    const int base = index == c.onoff ? 1 : index == c.prop ? 3 : 5;
    if (sel == 0 || sel == 1) {
        Edited(DeviceNo, e.mode) = Variant(base + sel);
        pH676Code::SetNamedValue(DeviceNo, e.mode, "modeType", Variant(sel));
        const int p = Ch1Combo[c.param]->currentIndex();
        if (p == 0 || p == 1) {
            const std::string pre = p == 0 ? "main" : "temp";
            const std::string& fmt = p == 0 ? mainParamFormat : tempParamFormat;
            auto named = [&](int entry, const std::string& key) {
                return Formatted(pH676Code::NamedValue(DeviceNo, entry, key).ToDouble(0), fmt);
            };
            Ch1Values[c.value]->setText(Q(named(e.value, pre + "Sp")));
            if (index == c.onoff) Ch1Values[c.hyst]->setText(Q(named(e.hysteresis, pre + "Val")));
            if (index == c.prop) {
                Ch1Values[c.propDev]->setText(Q(named(e.deviation, pre + "Val")));
                Ch1Values[c.propBand]->setText(Q(named(e.deadBand, pre + "Val")));
            }
            if (index == c.pid) {
                Ch1Values[c.pidDev]->setText(Q(named(e.deviation, pre + "Val")));
                Ch1Values[c.pidBand]->setText(Q(named(e.deadBand, pre + "Val")));
            }
        }
    } else if (index == c.onoff) {
        return;
    }
    if (index == c.prop) ShowTimeInPicker(c.propPeriod);
    if (index == c.pid) {
        Ch1Values[c.gain]->setText(Q(Edited(DeviceNo, e.gain).ToText()));
        for (int i : {c.pidPeriod, c.reset, c.rate}) ShowTimeInPicker(i);
    }
}

void SetPH676Form::ProbeSelectorChanged(int index) {
    const int n = index == 20 ? getProbeConstantIdx(10)
                  : index == 21 ? getProbeConstantIdx(1)
                                : getProbeConstantIdxByName("+0*Meas.Mode");
    QComboBox* box = Ch1Combo[index];
    if (!settingsShown || n < 0) return;
    Variant& controller = Controller(DeviceNo, n + ConstantValue);
    const int sel = box->currentIndex();
    if (sel == AsInt(controller)) return;
    const std::string first = index == 21 ? "You are going to change the measure unit of the probe."
                                          : "You are trying to change the measure mode of the probe.";
    const std::string prompt =
        first + "\r\n\r\nDoing this will trigger the reset of this form and reloading new values from the "
                "controller.\r\n\r\nAll changes that you have made will be lost if the Set procedure was not "
                "done.\r\n\r\nAre you sure you want to continue ?\r\n";
    const int answer = Platform::MsgBox(prompt, Platform::MbYesNo | Platform::MbExclamation,
                                        "Are you sure you want to continue ?");
    if (answer != Platform::IdYes) {
        box->setCurrentIndex(AsInt(controller));
        return;
    }
    controller = Variant(sel);
    using Change = pH676Code::SettingsTransfer676::ProbeChange;
    StartProbeChange(index == 26 ? Change::ECMode : index == 21 ? Change::DOUnit : Change::DOMode);
}

void SetPH676Form::StartProbeChange(pH676Code::SettingsTransfer676::ProbeChange change) {
    settingsShown = false;
    transfer.StartProbeChange(change);
    disableControls(false);
}

// ============================================================ outputs

void SetPH676Form::FitRelayFrame() {
    if (deviceCapabilities[pH676Code::Capability::Relays] != 3) return;
    for (int i : {3, 4}) OLabels[i]->setVisible(false);
    for (int i : {4, 5}) OCombo[i]->setVisible(false);
    OFrames[0]->setFixedHeight(Platform::TwipsToPixels(2050));
}

void SetPH676Form::FillRelayFunctionLists() {
    const auto items = RelayFunctionItems(deviceCapabilities[pH676Code::Capability::Channels]);
    for (int i = 1; i <= 5; ++i) {
        QSignalBlocker quiet(OCombo[i]);
        OCombo[i]->clear();
        for (const auto& [text, code] : items) EntryControls::AddItem(OCombo[i], text, code);
        OCombo[i]->setCurrentIndex(-1);
        OCombo[i]->setEnabled(false);
    }
    OCombo[0]->setCurrentIndex(0);
    OCombo[0]->setEnabled(deviceCapabilities[pH676Code::Capability::AnalogOutputs] > 2);
}

std::vector<int> SetPH676Form::RelayCodes() const {
    std::vector<int> codes;
    const int n = std::min<int>(deviceCapabilities[pH676Code::Capability::Relays], 5);
    for (int i = 1; i <= n; ++i) {
        QComboBox* c = OCombo.at(i);
        codes.push_back(c->currentIndex() < 0 ? -1 : c->currentData().toInt());
    }
    return codes;
}

void SetPH676Form::FillRelays() {
    for (int i = 1; i <= 5; ++i) {
        OCombo[i]->setEnabled(true);
        const int code = AsInt(Edited(DeviceNo, 134 + i));
        OCombo[i]->setCurrentIndex(OCombo[i]->findData(code));
    }
    HLabels[4]->setText(Q(RelayAssignmentLabel(RelayCodes(), 7)));
}

void SetPH676Form::RefreshControlOutputLabels() {
    const int channels = deviceCapabilities[pH676Code::Capability::Channels];
    for (int c = 1; c <= channels; ++c) {
        ShowSetpointOutputs(c, 1);
        ShowSetpointOutputs(c, 2);
    }
}

void SetPH676Form::ShowSetpointOutputs(int channel, int setpoint) {
    std::vector<OutputSelection> outputs;
    const int n = std::min<int>(deviceCapabilities[pH676Code::Capability::AnalogOutputs], 4);
    for (int k = 1; k <= n; ++k)
        outputs.push_back({OCombo[5 * k + 1]->currentIndex(), OCombo[5 * k + 2]->currentIndex(),
                           OCombo[5 * k + 3]->currentIndex()});
    if (channel != 1) return;
    const auto [text, tip] = ControlOutputLabel(RelayCodes(), outputs, channel, setpoint);
    QLabel* l = Ch1Labels[setpoint == 1 ? 49 : 48];
    l->setText(Q(text));
    l->setToolTip(Q(tip));
}

void SetPH676Form::ShowRelayLabels() {
    const auto codes = RelayCodes();
    CLLabels[36]->setText(Q(RelayAssignmentLabel(codes, 5)));
    CLLabels[37]->setText(Q(RelayAssignmentLabel(codes, 6)));
    HLabels[4]->setText(Q(RelayAssignmentLabel(codes, 7)));
}

void SetPH676Form::FillAnalogOutputs() {
    for (int k = 1; k <= 4; ++k) SetItems(OCombo[5 * k + 3], {});
    for (int k = 1; k <= 4; ++k) CorrectOutputRange(DeviceNo, k);
    if (deviceCapabilities[pH676Code::Capability::Channels] != 1) return;
    const int count = AsInt(Controller(DeviceNo, pH676Code::Entry::F02), 0);
    std::vector<std::string> items{"Setpoint 1", "Setpoint 2", mainParamName};
    if (count > 1) items.push_back(tempParamName);
    if (count > 2) items.push_back(aux1ParamName);
    for (int k = 1; k <= 4; ++k) SetItems(OCombo[5 * k + 3], items);
    const int outputs = std::min<int>(deviceCapabilities[pH676Code::Capability::AnalogOutputs], 4);
    for (int k = 1; k <= outputs; ++k) {
        BuildOutputValueSets(DeviceNo, k);
        QComboBox* mode = OCombo[5 * k + 1];
        mode->setEnabled(true);
        {
            QSignalBlocker quiet(mode);  // clearing keeps the mode row's value
            mode->setCurrentIndex(-1);
        }
        OCombo[5 * k + 2]->setCurrentIndex(-1);
        mode->setCurrentIndex(AsInt(Edited(DeviceNo, OutputEntry(k, 0))));
        OCheckBox[5 * k - 5]->setChecked(AsInt(Edited(DeviceNo, OutputEntry(k, 8)), 0) != 0);
        OCombo[5 * k + 5]->setCurrentIndex(AsInt(Edited(DeviceNo, OutputEntry(k, 7))));
    }
}

void SetPH676Form::OCombo_Click(int index) {
    const int sel = OCombo[index]->currentIndex();
    if (index == 0) {
        if (sel == 0 || sel == 1) {
            OFrames[1]->setVisible(sel == 0), OFrames[2]->setVisible(sel == 0);
            OFrames[3]->setVisible(sel == 1), OFrames[4]->setVisible(sel == 1);
        }
        return;
    }
    if (index <= 5) {
        Edited(DeviceNo, 134 + index) = sel < 0 ? Variant(-1) : Variant(OCombo[index]->currentData().toInt());
        RefreshControlOutputLabels();
        ShowRelayLabels();
        return;
    }
    const int k = (index - 1) / 5, role = (index - 1) % 5;  // 0 mode, 1 channel, 2 parameter, 3 range, 4 hold
    switch (role) {
    case 0:
        Edited(DeviceNo, OutputEntry(k, 0)) = Variant(sel);
        OnOutputModeChanged(k);
        break;
    case 2: OnOutputParameterChanged(k); break;
    case 3:
        if (sel == 0 || sel == 1) {
            OLabels[9 * k]->setText(sel == 0 ? "Value for 0mA" : "Value for 4mA");
            Edited(DeviceNo, OutputEntry(k, 3)) = Variant(sel);
        }
        break;
    case 4:
        if (sel >= 0) Edited(DeviceNo, OutputEntry(k, 7)) = Variant(sel);
        OnHoldModeChanged(k);
        break;
    default: break;
    }
}

void SetPH676Form::OnOutputModeChanged(int k) {
    const int sel = OCombo[5 * k + 1]->currentIndex();
    QComboBox* channel = OCombo[5 * k + 2];
    if (sel == 1) {
        if (deviceCapabilities[pH676Code::Capability::Channels] == 1) {
            channel->setEnabled(false);
            channel->setCurrentIndex(0);
        } else {
            channel->setEnabled(true);
        }
        for (int role : {3, 4, 5}) {
            QComboBox* c = OCombo[5 * k + role];
            c->setEnabled(true);
            const int entry = OutputEntry(k, role == 3 ? 2 : role == 4 ? 3 : 7);
            EditorControls::Reselect(c, AsInt(Edited(DeviceNo, entry)));
        }
        OValues[5 * k - 5]->setEnabled(true);
        OValues[5 * k - 4]->setEnabled(true);
        OCheckBox[5 * k - 5]->setEnabled(true);
    } else if (sel == 0) {
        for (int role : {2, 3, 4, 5}) {
            OCombo[5 * k + role]->setEnabled(false);
            QSignalBlocker quiet(OCombo[5 * k + role]);
            OCombo[5 * k + role]->setCurrentIndex(-1);
        }
        RefreshControlOutputLabels();
        for (int i : {5 * k - 5, 5 * k - 4, 5 * k - 3}) Show(OValues[i], Blank, false);
        OCheckBox[5 * k - 5]->setEnabled(false);
        ShowOutputUnits(0, k, true);
    }
}

void SetPH676Form::OnOutputParameterChanged(int k) {
    const int p = OCombo[5 * k + 3]->currentIndex();
    if (p >= 0 && p <= 4) {
        Edited(DeviceNo, OutputEntry(k, 2)) = Variant(p);
        const auto limits = OutputLimitsOf(DeviceNo, p, OutputRanges());
        const std::string prefix = OutputPrefix(p);
        auto named = [&](int setting, const char* suffix) {
            const Variant& v = pH676Code::NamedValue(DeviceNo, OutputEntry(k, setting), prefix + suffix);
            return Q(Formatted(v.ToDouble(0), limits->format));
        };
        OValues[5 * k - 5]->setText(named(4, "Min"));
        OValues[5 * k - 4]->setText(named(5, "Max"));
        if (OCombo[5 * k + 5]->currentIndex() == 1) OValues[5 * k - 3]->setText(named(6, "HoldVal"));
    }
    RefreshControlOutputLabels();
    ShowOutputUnits(OCombo[5 * k + 2]->currentIndex() + 1, k, false);
}

void SetPH676Form::OnHoldModeChanged(int k) {
    const int sel = OCombo[5 * k + 5]->currentIndex();
    QLineEdit* fixed = OValues[5 * k - 3];
    if (sel == 0) {
        Show(fixed, Blank, false);
    } else if (sel == 1) {
        fixed->setEnabled(true);
        const int p = OCombo[5 * k + 3]->currentIndex();
        if (p >= 0 && p <= 4) {
            const auto limits = OutputLimitsOf(DeviceNo, p, OutputRanges());
            const Variant& v =
                pH676Code::NamedValue(DeviceNo, OutputEntry(k, 6), std::string(OutputPrefix(p)) + "HoldVal");
            fixed->setText(Q(Formatted(v.ToDouble(0), limits->format)));
        }
    }
}

void SetPH676Form::ShowOutputUnits(int channel, int k, bool clear) {
    std::string text;
    if (clear) {
        text = "--";
    } else if (channel == 1) {
        const int p = OCombo[5 * k + 3]->currentIndex();
        if (p == 0 || p == 1) text = "%";
        if (p == 2) text = TableValue(DeviceNo, 212).ToText();
        if (p == 3) text = TableValue(DeviceNo, 218).ToText();
        if (p == 4) text = TableValue(DeviceNo, 224).ToText();
    }
    for (int i = 3 * k - 3; i <= 3 * k - 1; ++i) OParamUnitLabel[i]->setText(Q(text));
}

// ============================================================ inputs, hold, cleaning, general

void SetPH676Form::FillInputsPage() {
    for (int i : {0, 2}) {
        ICombo[i]->setEnabled(true);
        EditorControls::Reselect(ICombo[i], AsInt(Edited(DeviceNo, 176 + i)));
    }
}

void SetPH676Form::ICombo_Click(int index) {
    QComboBox* box = ICombo[index];
    const int sel = box->currentIndex();
    if (index == 1 || index == 3) {
        if (sel == 0 || sel == 1) Edited(DeviceNo, 176 + index) = Variant(sel);
        return;
    }
    if (sel >= 0) Edited(DeviceNo, 176 + index) = Variant(sel);
    const int f1 = ICombo[0]->currentIndex(), f2 = ICombo[2]->currentIndex();
    HLabels[6]->setText(Q(HoldInputsLabel(f1, f2)));
    if (sel < 0) return;
    CLLabels[20]->setText(Q(ExternalTriggerLabel(f1, f2)));
    QComboBox* level = ICombo[index + 1];
    if (sel == 1 || sel == 2) {
        level->setEnabled(true);
        level->setCurrentIndex(AsInt(Edited(DeviceNo, 177 + index)));
    } else {
        level->setCurrentIndex(-1);
        level->setEnabled(false);
    }
}

void SetPH676Form::FillCleaningPage() {
    for (int i = 2; i <= 11; ++i) CLCheckBox[i]->setEnabled(true);
    CLCheckBox[0]->setEnabled(true);
    CLCheckBox[0]->setChecked(AsInt(Edited(DeviceNo, 184), 0) != 0);
    CLCombo[0]->setEnabled(true);
    CLCombo[0]->setCurrentIndex(AsInt(Edited(DeviceNo, 186)));
    CLCombo[1]->setEnabled(true);
    CLCombo[1]->setCurrentIndex(AsInt(Edited(DeviceNo, 185)));
}

void SetPH676Form::CLCheckBox_Click(int index) {
    const bool on = CLCheckBox[index]->isChecked();
    if (index == 0) {
        if (on)
            EnableCleaningValues();
        else
            DisableCleaningValues();
        Edited(DeviceNo, 184) = Variant(on ? 1 : 0);
    } else if (index >= 2 && index <= 8) {
        Edited(DeviceNo, 188 + index) = Variant(on ? 1 : 0);
    } else if (index >= 9 && index <= 11) {
        const int i = index - 9, entry = 187 + i;
        QTimeEdit* t = CLTime[i];
        if (on) {
            t->setEnabled(true);
            if (AsInt(Edited(DeviceNo, entry)) == 2500) Edited(DeviceNo, entry) = Variant(i == 0 ? 600 : i == 1 ? 1400 : 2200);
            const int v = AsInt(Edited(DeviceNo, entry), 0);
            t->setTime(QTime(v / 100 % 24, v % 100 % 60));
        } else {
            t->setEnabled(false);
            QSignalBlocker quiet(t);
            t->setTime(QTime(0, 0));
        }
    }
}

void SetPH676Form::CLTime_Change(int index) {
    const QTime t = CLTime[index]->time();
    if (index <= 2) {
        if (CLCheckBox[9 + index]->isChecked()) Edited(DeviceNo, 187 + index) = Variant(t.hour() * 100 + t.minute());
    } else {
        Edited(DeviceNo, 197) = Variant(t.minute() * 60 + t.second());
    }
}

void SetPH676Form::CLCombo_Click(int index) {
    const int sel = CLCombo[index]->currentIndex();
    if (index == 0) {
        if (sel < 0) return;
        Edited(DeviceNo, 186) = Variant(sel);
        CLTime[3]->setEnabled(sel == 1 && CLCheckBox[0]->isChecked());
        CLFrames[2]->setVisible(sel == 2);
        if (sel == 1 && CLCheckBox[0]->isChecked()) {
            const int v = AsInt(Edited(DeviceNo, 197), 0);
            CLTime[3]->setTime(QTime(0, v / 60 % 60, v % 60));
        }
    } else if (sel == 0 || sel == 1) {
        Edited(DeviceNo, 185) = Variant(sel);
        CLFrames[3]->setVisible(sel == 0);
        CLFrames[1]->setVisible(sel == 1);
        CLLabels[7]->setVisible(sel == 1);
        CLLabels[37]->setVisible(sel == 1);
    }
}

void SetPH676Form::EnableCleaningValues() {
    if (!CLCheckBox[0]->isChecked()) return;
    const int entries[] = {0, 203, 198, 198, 199, 200, 201, 202};
    for (int i = 1; i <= 7; ++i) Show(CLValues[i], Edited(DeviceNo, entries[i]).ToText(), true);
    CLTime[3]->setEnabled(true);
    CLCombo_Click(0);
    CLCombo_Click(1);
}

void SetPH676Form::DisableCleaningValues() {
    for (int i = 1; i <= 7; ++i) Show(CLValues[i], Blank, false);
    CLTime[3]->setEnabled(false);
}

void SetPH676Form::GCombo_Click(int index) {
    const int sel = GCombo[index]->currentIndex();
    if (index == 1 && sel >= 0) Edited(DeviceNo, 52) = Variant(sel);
    static const char* const dates[] = {"  yyy-MM-dd", "  dd-MM-yyy", "  MM-dd-yyy",
                                        "  yyy/MM/dd", "  dd/MM/yyy", "  MM/dd/yyy"};
    if (index == 2 && sel >= 0 && sel <= 5) G_Picker[0]->setDisplayFormat(dates[sel]);
    if (index == 3 && (sel == 0 || sel == 1)) G_Picker[1]->setDisplayFormat(sel == 0 ? "     HH:mm:ss" : "     hh:mm:ss");
}

// ============================================================ field checks

int SetPH676Form::Row(QLineEdit* box, const ControlArray<QLineEdit>& array) const {
    for (const auto& [i, b] : array)
        if (b == box) return i;
    return -1;
}

bool SetPH676Form::CheckBox(QLineEdit* box, double minimum, double maximum, bool integer, int decimals,
                            const std::string& format) {
    const auto check = FieldRules::CheckRange(S(box->text()), minimum, maximum,
                                              FieldRules::RangePattern(integer, decimals, format));
    EditorControls::ShowRangeCheck(box, check);
    return check.accepted;
}

void SetPH676Form::StoreEdited(int entry, QLineEdit* box) { Edited(DeviceNo, entry) = Variant(S(box->text())); }

bool SetPH676Form::ValidateBox(QLineEdit* box) {
    if (box == HValue) {
        if (!CheckBox(box, 0, 99, true, 0, "")) return false;
        StoreEdited(423, box);
        return true;
    }
    if (int g = Row(box, GValues); g == 3 || g == 4) {
        const CommandEntry& e = CommandTable[DeviceNo][56 + g];
        if (!CheckBox(box, e.MinValue.ToDouble(0), e.MaxValue.ToDouble(0), true, 0, "")) return false;
        StoreEdited(56 + g, box);
        return true;
    }
    if (int c = Row(box, CLValues); c >= 1) {
        struct Rule { int entry; double lo, hi; };
        static const Rule rules[] = {{0, 0, 0}, {203, 5, 120}, {198, 5, 300}, {198, 5, 300},
                                     {199, 5, 300}, {200, 5, 999}, {201, 1, 10}, {202, 0, 10}};
        const Rule& r = rules[c];
        if (!CheckBox(box, r.lo, r.hi, true, 0, "")) return false;
        StoreEdited(r.entry, box);
        if (c == 2) CLValues[3]->setText(box->text());
        if (c == 3) CLValues[2]->setText(box->text());
        return true;
    }
    if (int o = Row(box, OValues); o >= 0) {
        const int k = o / 5 + 1, setting = o % 5;  // 0 low end, 1 20 mA, 2 fixed
        const int p = OCombo[5 * k + 3]->currentIndex();
        const auto limits = OutputLimitsOf(DeviceNo, p, OutputRanges());
        if (!limits) return true;
        if (!CheckBox(box, limits->minimum, limits->maximum, false, 0, limits->format)) return false;
        const char* suffix = setting == 0 ? "Min" : setting == 1 ? "Max" : "HoldVal";
        pH676Code::SetNamedValue(DeviceNo, OutputEntry(k, 4 + setting), std::string(OutputPrefix(p)) + suffix,
                                 Variant(S(box->text())));
        return true;
    }
    const int i = Row(box, Ch1Values);
    if (i < 0) return true;
    // Probe constants.
    struct ConstantRule { int box; int type; const char* name; bool integer; int decimals; bool timeout; };
    static const ConstantRule constants[] = {
        {0, 7, nullptr, true, 0, true},         {1, 6, nullptr, false, 1, false},
        {2, 5, nullptr, false, 1, false},       {70, 0, "+0Cal. Timeout", true, 0, true},
        {71, 0, "+0Temp. Offset", false, 1, false}, {72, 0, "+0Salinity Factor[g/l]", true, 0, false},
        {73, 0, "+0Meas.AverageSamp.", true, 0, false}, {80, 0, "+0Cal. Timeout", true, 0, true},
        {81, 0, "+0Temp. Offset", false, 1, false}, {82, 0, "+0*MTC value", false, 1, false},
        {83, 0, "+0Ref.Temp.[\u00B0C]", false, 1, false}, {84, 0, "+0Temp.Coef[%/\u00B0C]", false, 2, false},
        {85, 0, "+0****K Cell", false, 2, false}, {86, 0, "+0TDS factor", false, 2, false}};
    for (const ConstantRule& r : constants) {
        if (r.box != i) continue;
        const int n = r.name ? getProbeConstantIdxByName(r.name) : getProbeConstantIdx(r.type);
        if (n < 0) return true;
        const double lo = TableValue(DeviceNo, n + ConstantMin).ToDouble(0) + (r.timeout ? 1 : 0);
        const double hi = TableValue(DeviceNo, n + ConstantMax).ToDouble(0);
        if (!CheckBox(box, lo, hi, r.integer, r.decimals, "")) return false;
        StoreEdited(n + ConstantValue, box);
        return true;
    }
    // Fixed-range whole numbers.
    struct FixedRule { int box, entry; double lo, hi; };
    static const FixedRule fixed[] = {{11, 80, 1, 10},    {13, 90, 1, 10},    {29, 79, 10, 120}, {30, 89, 10, 120},
                                      {61, 424, 0, 100},  {64, 425, 0, 100},  {23, 115, 0, 1800}, {24, 116, 5, 999},
                                      {27, 121, 0, 1800}, {28, 122, 5, 999}};
    for (const FixedRule& r : fixed) {
        if (r.box != i) continue;
        if (!CheckBox(box, r.lo, r.hi, true, 0, "")) return false;
        StoreEdited(r.entry, box);
        return true;
    }
    // Alarm values.
    if (i == 21 || i == 22 || i == 25 || i == 26) {
        const bool main = i <= 22, high = i == 21 || i == 25;
        const double res = Res(main ? Reading::Primary : Reading::Temperature);
        const double lo = main ? mainParamMin : tempParamMin, hi = main ? mainParamMax : tempParamMax;
        if (!CheckBox(box, high ? lo + res : lo, high ? hi : hi - res, false, 0,
                      main ? mainParamFormat : tempParamFormat))
            return false;
        StoreEdited(main ? (high ? 112 : 114) : (high ? 118 : 120), box);
        return true;
    }
    // Setpoint values, by the setpoint's parameter.
    for (int sp = 1; sp <= 2; ++sp) {
        const SetpointControls& c = Controls(sp);
        const SetpointEntries& e = Setpoint(sp);
        const bool valueBox = i == c.value, hyst = i == c.hyst, dev = i == c.propDev || i == c.pidDev,
                   band = i == c.propBand || i == c.pidBand;
        if (!(valueBox || hyst || dev || band)) continue;
        const int p = Ch1Combo[c.param]->currentIndex();
        if (p != 0 && p != 1) return true;
        const std::string pre = p == 0 ? "main" : "temp";
        const std::string& fmt = p == 0 ? mainParamFormat : tempParamFormat;
        auto named = [&](int entry, const std::string& key) {
            return pH676Code::NamedValue(DeviceNo, entry, key).ToDouble(0);
        };
        if (valueBox) {
            if (!CheckBox(box, p == 0 ? mainParamMin : tempParamMin, p == 0 ? mainParamMax : tempParamMax, false, 0,
                          fmt))
                return false;
            pH676Code::SetNamedValue(DeviceNo, e.value, pre + "Sp", Variant(S(box->text())));
            return true;
        }
        const int entry = hyst ? e.hysteresis : dev ? e.deviation : e.deadBand;
        const double lo = band ? 0 : named(entry, pre + "Min");
        if (!CheckBox(box, lo, named(entry, pre + "Max"), false, 0, fmt)) return false;
        pH676Code::SetNamedValue(DeviceNo, entry, pre + "Val", Variant(S(box->text())));
        if (dev) {
            const auto rule = DeadBandFor(FieldRules::ToNumber(S(box->text())).value_or(0),
                                          named(e.deadBand, pre + "Val"), fmt);
            pH676Code::SetNamedValue(DeviceNo, e.deadBand, pre + "Max", Variant(rule.maximum));
            if (rule.lowered) {
                pH676Code::SetNamedValue(DeviceNo, e.deadBand, pre + "Val", Variant(*rule.lowered));
                Ch1Values[c.propBand]->setText(Q(PlainText(*rule.lowered)));
                Ch1Values[c.pidBand]->setText(Q(PlainText(*rule.lowered)));
            }
        }
        return true;
    }
    return true;
}
