// The KV 676 settings editor's general, hold, inputs and cleaning pages.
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
        auto* s = Keep(G_Slider, i, new QSlider(Qt::Horizontal, gen), "G_Slider");
        s->setRange(0, 100);
        row(i == 0 ? "LCD Contrast" : "LCD Backlight", s);
    }
    G_Slider[0]->setToolTip("Not setable");
    row("", Check(GCheckBox, 2, gen, "GCheckBox", "Key Beep"));
    row("", Check(GCheckBox, 3, gen, "GCheckBox", "Alarms and errors Beep"));
    GCheckBox[2]->setToolTip("Not setable");
    GCheckBox[3]->setToolTip("Not setable");
    for (int i = 0; i < 2; ++i) Keep(G_Picker, i, new QDateTimeEdit(gen), "G_Picker");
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

QWidget* SetPH676Form::BuildHoldPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    HFrame = Named(Frame("Hold Mode", page), "HFrame");
    QGridLayout* g = Grid(HFrame);
    g->addWidget(Check(HCheckBox, 0, HFrame, "HCheckBox", "Hold Input Enabled"), 0, 0, 1, 3);
    g->addWidget(new QLabel("Hold release Delay", HFrame), 1, 0);
    HValue = Named(new QLineEdit(Blank, HFrame), "HValue");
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

QWidget* SetPH676Form::BuildInputsPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    for (int i = 0; i < 2; ++i) {
        QGroupBox* f = Keep(IFrame, i, Frame(QString("Input %1").arg(i + 1), page), "IFrame");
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
        return Keep(CLFrames, i, Frame(title, parent), "CLFrames");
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
    static const char* const dates[] = {"  yyyy-MM-dd", "  dd-MM-yyyy", "  MM-dd-yyyy",
                                        "  yyyy/MM/dd", "  dd/MM/yyyy", "  MM/dd/yyyy"};
    if (index == 2 && sel >= 0 && sel <= 5) G_Picker[0]->setDisplayFormat(dates[sel]);
    if (index == 3 && (sel == 0 || sel == 1)) G_Picker[1]->setDisplayFormat(sel == 0 ? "     HH:mm:ss" : "     hh:mm:ss");
}
