#include "families/ph/SetPHForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

#include "app/AppState.h"
#include "app/SettingsExport.h"
#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "families/ph/PHFamily.h"
#include "families/ph/PHSettingsReport.h"
#include "logs/ReportPrinting.h"
#include "platform/MessageBox.h"
#include "registry/DeviceRecord.h"
#include "registry/ModelCatalogue.h"
#include "registry/NetConfig.h"
#include "platform/DateText.h"
#include "services/FormatMessage.h"
#include "services/Help.h"
#include "services/IniFiles.h"
#include "services/LanguageTexts.h"
#include "services/Messages.h"
#include "services/UiUtilities.h"

using PHEditorRules::ControlContent;
using PHEditorRules::SaveControl;
namespace P = PHCode;

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
std::string Text(int n) { return LanguageTexts(n); }

QLineEdit* NewEdit(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}
QGroupBox* NewFrame(const char* name, const char* caption, QWidget* parent) {
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(name);
    return g;
}
QLabel* NewLabel(const char* name, const char* caption, QWidget* parent) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}
}  // namespace

SetPHForm::SetPHForm(int deviceNo, QWidget* parent) : QDialog(parent) {
    DeviceNo = deviceNo;
    setObjectName("SetPHForm");
    setModal(true);
    setWindowIcon(QApplication::windowIcon());
    BuildControls();
    DeviceRecord& d = Devices[DeviceNo];
    d.SettingsWindow = this;
    d.RefreshRequest = -1;
    d.SettingsWindowOpen = -1;
    d.GroupChanged3 = -1;
    registered_ = true;
    Core::RequestAllDeviceData(DeviceNo);
    InitModelSettings();
    LoadFormStrings();
    StatusBarSSPanel->Show("   " + Text(1700), StatusColour::Red);
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + area.width() / 4, area.top() + area.height() / 5);
    }
    if (!WorkOnline)
        for (int i : {0, 1, 2, 5, 6}) CmdInstrumentID[i]->setEnabled(false);
}

SetPHForm::~SetPHForm() { Unregister(); }

void SetPHForm::Unregister() {
    if (!registered_) return;
    registered_ = false;
    DeviceRecord& d = Devices[DeviceNo];
    d.SettingsWindowOpen = 0;
    if (d.SettingsWindow == this) d.SettingsWindow = nullptr;
    SettingsTransferPending = 0;
}

void SetPHForm::closeEvent(QCloseEvent* event) {
    Unregister();
    QDialog::closeEvent(event);
}

void SetPHForm::BuildControls() {
    auto* top = new QVBoxLayout(this);
    SSTabDevice = new QTabWidget(this);
    SSTabDevice->setObjectName("SSTabDevice");
    top->addWidget(SSTabDevice);

    // Page 0: identification.
    auto* p0 = new QWidget;
    auto* v0 = new QVBoxLayout(p0);
    InstrIdentifyFrame = NewFrame("InstrIdentifyFrame", "Instrument's Identification data", p0);
    auto* f0 = new QFormLayout(InstrIdentifyFrame);
    const auto identRow = [&](QLabel*& caption, const char* captionName, const char* text, QLabel*& value,
                              const char* valueName) {
        caption = NewLabel(captionName, text, InstrIdentifyFrame);
        value = NewLabel(valueName, "-", InstrIdentifyFrame);
        f0->addRow(caption, value);
    };
    identRow(TypeLabel, "TypeLabel", "Type:", LabelType, "LabelType");
    identRow(ModelLabel, "ModelLabel", "Model:", LabelModel, "LabelModel");
    identRow(FirmVerLabel, "FirmVerLabel", "Firmware version:", LabelFirmware, "LabelFirmware");
    identRow(LabelFactory, "LabelFactory", "Factory ID:", LabelFactoryID, "LabelFactoryID");
    identRow(LabelInstrument, "LabelInstrument", "Instrument ID:", LabelInstrID, "LabelInstrID");
    v0->addWidget(InstrIdentifyFrame);
    v0->addStretch();
    SSTabDevice->addTab(p0, "");

    // Page 1: relays, alarms and timing.
    auto* p1 = new QWidget;
    auto* v1 = new QVBoxLayout(p1);
    CheckCtrlEnabled = new QCheckBox("&Control Enabled", p1);
    CheckCtrlEnabled->setObjectName("CheckCtrlEnabled");
    v1->addWidget(CheckCtrlEnabled);
    connect(CheckCtrlEnabled, &QCheckBox::clicked, this, [this] {
        if (!loading_) Mark(Tag(CheckCtrlEnabled));
    });
    for (int r = 0; r < 2; ++r) {
        auto* frame = NewFrame(r == 0 ? "FrameRelay1" : "FrameRelay2", r == 0 ? "Relay 1" : "Relay 2", p1);
        (r == 0 ? FrameRelay1 : FrameRelay2) = frame;
        auto* f = new QFormLayout(frame);
        ComboRelay[r] = new QComboBox(frame);
        ComboRelay[r]->setObjectName(QString("ComboRelay_%1").arg(r));
        f->addRow(ComboRelay[r]);
        const std::string n = std::to_string(r + 1);
        auto row = [&](std::array<QLineEdit*, 2>& edits, std::array<QLabel*, 2>& labels, const char* ctl,
                       const char* lab, const char* caption) {
            edits[r] = NewEdit((std::string(ctl) + "_" + std::to_string(r)).c_str(), frame);
            labels[r] = NewLabel((std::string(lab) + n).c_str(), caption, frame);
            f->addRow(labels[r], edits[r]);
        };
        row(TextSetPoint, LabelSetpoint, "TextSetPoint", "LabelSetpoint", "Setpoint");
        row(TextHysteresis, LabelHysteresis, "TextHysteresis", "LabelHysteresis", "Hysteresis");
        row(TextDeviation, LabelDeviation, "TextDeviation", "LabelDeviation", "Deviation");
        row(TextResetTime, LabelResetTime, "TextResetTime", "LabelResetTime", "Reset time");
        row(TextRateTime, LabelRateTime, "TextRateTime", "LabelRateTime", "Rate time");
        v1->addWidget(frame);
    }
    AlarmFrame = NewFrame("AlarmFrame", "Alarm", p1);
    auto* fal = new QFormLayout(AlarmFrame);
    TextMaxAlarm = NewEdit("TextMaxAlarm", AlarmFrame);
    TextMinAlarm = NewEdit("TextMinAlarm", AlarmFrame);
    MaxAlarmLabel = NewLabel("MaxAlarmLabel", "Max Alarm", AlarmFrame);
    MinAlarmLabel = NewLabel("MinAlarmLabel", "Min Alarm", AlarmFrame);
    fal->addRow(MaxAlarmLabel, TextMaxAlarm);
    fal->addRow(MinAlarmLabel, TextMinAlarm);
    v1->addWidget(AlarmFrame);
    auto* fa = new QFormLayout;
    TextPropControl = NewEdit("TextPropControl", p1);
    LabelPropControl = NewLabel("LabelPropControl", "Proportional control mode period", p1);
    LabelPropMinutes = NewLabel("LabelPropMinutes", "min.", p1);
    auto* propRow = new QHBoxLayout;
    propRow->addWidget(TextPropControl);
    propRow->addWidget(LabelPropMinutes);
    fa->addRow(LabelPropControl, propRow);
    MaskEdBoxAlarm = NewEdit("MaskEdBoxAlarm", p1);
    MaskEdBoxAlarm->setInputMask("99:99;_");
    LabelAlarmMask = NewLabel("LabelAlarmMask", "Alarm mask time:", p1);
    fa->addRow(LabelAlarmMask, MaskEdBoxAlarm);
    TextRelayOnTime = NewEdit("TextRelayOnTime", p1);
    LabelRelayONTime = NewLabel("LabelRelayONTime", "Maximum relay ON time:", p1);
    SpinDown = new QToolButton(p1);
    SpinDown->setObjectName("SpinButtonRelayONTime_Down");
    SpinDown->setArrowType(Qt::DownArrow);
    SpinUp = new QToolButton(p1);
    SpinUp->setObjectName("SpinButtonRelayONTime_Up");
    SpinUp->setArrowType(Qt::UpArrow);
    // The arrows are worked with the mouse; the keyboard types into the field.
    SpinDown->setFocusPolicy(Qt::NoFocus);
    SpinUp->setFocusPolicy(Qt::NoFocus);
    auto* spinRow = new QHBoxLayout;
    spinRow->addWidget(TextRelayOnTime);
    spinRow->addWidget(SpinDown);
    spinRow->addWidget(SpinUp);
    fa->addRow(LabelRelayONTime, spinRow);
    connect(SpinDown, &QToolButton::clicked, this, [this] { SpinRelayOnTime(false); });
    connect(SpinUp, &QToolButton::clicked, this, [this] { SpinRelayOnTime(true); });
    v1->addLayout(fa);
    SSTabDevice->addTab(p1, "");

    // Page 2: analog output.
    auto* p2 = new QWidget;
    auto* v2 = new QVBoxLayout(p2);
    FrameAnalogOutput = NewFrame("FrameAnalogOutput", "Analog output type", p2);
    ComboAnalogOutput = new QComboBox(FrameAnalogOutput);
    ComboAnalogOutput->setObjectName("ComboAnalogOutput");
    (new QVBoxLayout(FrameAnalogOutput))->addWidget(ComboAnalogOutput);
    FrameMeasureRange = NewFrame("FrameMeasureRange", "Measure range", p2);
    auto* fr = new QFormLayout(FrameMeasureRange);
    TextMinOutputValue = NewEdit("TextMinOutputValue", FrameMeasureRange);
    TextMaxOutputValue = NewEdit("TextMaxOutputValue", FrameMeasureRange);
    LabelMinAnalogOutput = NewLabel("LabelMinAnalogOutput", "Min. analog output value", FrameMeasureRange);
    LabelMaxAnalogOutput = NewLabel("LabelMaxAnalogOutput", "Max. analog output value", FrameMeasureRange);
    fr->addRow(LabelMinAnalogOutput, TextMinOutputValue);
    fr->addRow(LabelMaxAnalogOutput, TextMaxOutputValue);
    LabelAnalogOutputCapability = NewLabel("LabelAnalogOutputCapability",
                                           "This model does not support analog output capability.", p2);
    LabelAnalogOutputCapability->setVisible(false);
    v2->addWidget(FrameAnalogOutput);
    v2->addWidget(FrameMeasureRange);
    v2->addWidget(LabelAnalogOutputCapability);
    SSTabDevice->addTab(p2, "");

    // Page 3: device date and time.
    auto* p3 = new QWidget;
    auto* v3 = new QVBoxLayout(p3);
    FrameDateTime = NewFrame("FrameDateTime", "Device's Date and Time", p3);
    auto* f3 = new QFormLayout(FrameDateTime);
    MaskEdBoxDate = NewEdit("MaskEdBoxDate", FrameDateTime);
    MaskEdBoxDate->setInputMask("99/99/9999;_");
    MaskEdBoxTime = NewEdit("MaskEdBoxTime", FrameDateTime);
    MaskEdBoxTime->setInputMask("99:99;_");
    DateLabel = NewLabel("DateLabel", "Date ( dd / mm / yyyy )", FrameDateTime);
    TimeLabel = NewLabel("TimeLabel", "Time ( hh : mm )", FrameDateTime);
    f3->addRow(DateLabel, MaskEdBoxDate);
    f3->addRow(TimeLabel, MaskEdBoxTime);
    v3->addWidget(FrameDateTime);
    v3->addStretch();
    SSTabDevice->addTab(p3, "");

    // Page 4: last calibration.
    auto* p4 = new QWidget;
    auto* v4 = new QVBoxLayout(p4);
    LastCalibrFrame = NewFrame("LastCalibrFrame", "Last Calibration Data", p4);
    auto* f4 = new QFormLayout(LastCalibrFrame);
    LastCalibrDTLabel = NewLabel("LastCalibrDTLabel", "Date and Time:", LastCalibrFrame);
    LabelCalibDateTime = NewLabel("LabelCalibDateTime", "", LastCalibrFrame);
    f4->addRow(LastCalibrDTLabel, LabelCalibDateTime);
    const char* bufferNames[] = {"Buffer1Label", "Buffer2Label", "Buffer3Label"};
    for (int i = 0; i < 3; ++i) {
        BufferLabel[i] = NewLabel(bufferNames[i], "", LastCalibrFrame);
        LabelCalibBuffer[i] = NewLabel(("LabelCalibBuffer_" + std::to_string(i)).c_str(), "", LastCalibrFrame);
        f4->addRow(BufferLabel[i], LabelCalibBuffer[i]);
    }
    OffsetLabel = NewLabel("OffsetLabel", "Offset:", LastCalibrFrame);
    LabelCalibOffset = NewLabel("LabelCalibOffset", "", LastCalibrFrame);
    f4->addRow(OffsetLabel, LabelCalibOffset);
    const char* slopeNames[] = {"Slope1Label", "Slope2Label"};
    for (int i = 0; i < 2; ++i) {
        SlopeLabel[i] = NewLabel(slopeNames[i], "", LastCalibrFrame);
        LabelCalibSlope[i] = NewLabel(("LabelCalibSlope_" + std::to_string(i)).c_str(), "", LastCalibrFrame);
        f4->addRow(SlopeLabel[i], LabelCalibSlope[i]);
    }
    v4->addWidget(LastCalibrFrame);
    v4->addStretch();
    SSTabDevice->addTab(p4, "");

    auto* buttons = new QHBoxLayout;
    const char* captions[] = {"&Set", "&Request", "&Print", "&Cancel", "&Help", "R&efresh", "&Save"};
    for (int i = 0; i < 7; ++i) {
        CmdInstrumentID[i] = new QPushButton(captions[i], this);
        CmdInstrumentID[i]->setObjectName(QString("CmdInstrumentID_%1").arg(i));
        buttons->addWidget(CmdInstrumentID[i]);
    }
    connect(CmdInstrumentID[0], &QPushButton::clicked, this, &SetPHForm::CmdSet);
    connect(CmdInstrumentID[1], &QPushButton::clicked, this, &SetPHForm::CmdRequest);
    connect(CmdInstrumentID[2], &QPushButton::clicked, this, &SetPHForm::CmdPrint);
    connect(CmdInstrumentID[3], &QPushButton::clicked, this, &QDialog::close);
    connect(CmdInstrumentID[4], &QPushButton::clicked, this, &SetPHForm::CmdHelp);
    connect(CmdInstrumentID[5], &QPushButton::clicked, this, &SetPHForm::CmdRefresh);
    connect(CmdInstrumentID[6], &QPushButton::clicked, this, &SetPHForm::CmdSave);
    connect(SSTabDevice, &QTabWidget::currentChanged, this, [this] { AdjustTabIndex(); });
    top->addLayout(buttons);
    StatusBarSSPanel = new StatusPanel(this);
    top->addWidget(StatusBarSSPanel);

    // Every checked field reports its focus changes, clicks and keys here.
    for (QWidget* w : std::initializer_list<QWidget*>{
             TextSetPoint[0], TextSetPoint[1], TextHysteresis[0], TextHysteresis[1], TextDeviation[0],
             TextDeviation[1], TextResetTime[0], TextResetTime[1], TextRateTime[0], TextRateTime[1],
             TextMaxAlarm, TextMinAlarm, TextMaxOutputValue, TextMinOutputValue, TextPropControl,
             TextRelayOnTime, MaskEdBoxTime, MaskEdBoxAlarm, MaskEdBoxDate, ComboRelay[0], ComboRelay[1],
             ComboAnalogOutput})
        w->installEventFilter(this);
}

void SetPHForm::LoadFormStrings() {
    setWindowTitle(Q(Text(183)));
    for (int i = 0; i < 5; ++i) SSTabDevice->setTabText(i, Q(Text(188 + i)));
    InstrIdentifyFrame->setTitle(Q(Text(210)));
    TypeLabel->setText(Q(Text(211)));
    ModelLabel->setText(Q(Text(212)));
    FirmVerLabel->setText(Q(Text(213)));
    LabelFactory->setText(Q(Text(214)));
    LabelInstrument->setText(Q(Text(554)));
    AlarmFrame->setTitle(Q(Text(243)));
    MinAlarmLabel->setText(Q(Text(157)));
    MaxAlarmLabel->setText(Q(Text(160)));
    FrameDateTime->setTitle(Q(Text(221)));
    DateLabel->setText(Q(Text(209)));
    TimeLabel->setText(Q(Text(208)));
    LastCalibrFrame->setTitle(Q(Text(234)));
    LastCalibrDTLabel->setText(Q(Text(191)));
    // Buffer 1 and 2 have always taken their texts this way round.
    BufferLabel[0]->setText(Q(Text(247)));
    BufferLabel[1]->setText(Q(Text(246)));
    BufferLabel[2]->setText(Q(Text(253)));
    OffsetLabel->setText(Q(Text(252)));
    SlopeLabel[0]->setText(Q(Text(250)));
    SlopeLabel[1]->setText(Q(Text(251)));
    FrameRelay1->setTitle(Q(Text(232)));
    FrameRelay2->setTitle(Q(Text(195)));
    CheckCtrlEnabled->setText(Q(Text(216)));
    for (int r = 0; r < 2; ++r) {
        LabelSetpoint[r]->setText(Q(Text(197)));
        LabelHysteresis[r]->setText(Q(Text(198)));
        LabelDeviation[r]->setText(Q(Text(199)));
        LabelResetTime[r]->setText(Q(Text(200)));
        LabelRateTime[r]->setText(Q(Text(201)));
    }
    LabelPropControl->setText(Q(Text(231)));
    LabelPropMinutes->setText(Q(Text(203)));
    LabelAlarmMask->setText(Q(Text(238)));
    LabelRelayONTime->setText(Q(Text(230)));
    FrameAnalogOutput->setTitle(Q(Text(217)));
    FrameMeasureRange->setTitle(Q(Text(218)));
    LabelMinAnalogOutput->setText(Q(Text(219)));
    LabelMaxAnalogOutput->setText(Q(Text(220)));
    LabelAnalogOutputCapability->setText(Q(Text(239)));
    const int buttonTexts[] = {1511, 1512, 1514, 1515, 1516, 1510, 1513};
    for (int i = 0; i < 7; ++i) CmdInstrumentID[i]->setText(Q(Text(buttonTexts[i])));
}

int SetPHForm::Tag(const QWidget* w) {
    bool ok = false;
    const int n = w->property("Tag").toString().toInt(&ok);
    return ok ? n : 0;
}

void SetPHForm::SetTag(QWidget* w, int entry) { w->setProperty("Tag", QString::number(entry)); }

// ---------------------------------------------------------------- model set-up

void SetPHForm::InitModelSettings() {
    const DeviceRecord& d = Devices[DeviceNo];
    setup_ = PHEditorRules::SetupFor(d.DeviceType, d.DeviceModel);
    if (setup_.procedure.empty()) return;  // unknown model: design state
    auto bind = [&](int setting, std::initializer_list<QWidget*> widgets) {
        const int entry = setup_.entry[setting];
        auto it = widgets.begin();
        if (entry) SetTag(*it, entry);
        for (QWidget* w : widgets) w->setEnabled(entry != 0);
    };
    bind(P::ControlEnable, {CheckCtrlEnabled});
    const int r1[] = {P::R1Mode, P::R1SetPoint, P::R1Hysteresis, P::R1Deviation, P::R1ResetTime, P::R1RateTime};
    const int r2[] = {P::R2Mode, P::R2SetPoint, P::R2Hysteresis, P::R2Deviation, P::R2ResetTime, P::R2RateTime};
    for (int r = 0; r < 2; ++r) {
        const int* s = r == 0 ? r1 : r2;
        bind(s[0], {ComboRelay[r]});
        bind(s[1], {TextSetPoint[r], LabelSetpoint[r]});
        bind(s[2], {TextHysteresis[r], LabelHysteresis[r]});
        bind(s[3], {TextDeviation[r], LabelDeviation[r]});
        bind(s[4], {TextResetTime[r], LabelResetTime[r]});
        bind(s[5], {TextRateTime[r], LabelRateTime[r]});
    }
    FrameRelay2->setEnabled(setup_.relay2Frame);
    bind(P::MaxAlarm, {TextMaxAlarm});
    bind(P::MinAlarm, {TextMinAlarm});
    bind(P::PropControlMode, {TextPropControl, LabelPropControl, LabelPropMinutes});
    bind(P::MaxRelayONTime, {TextRelayOnTime, LabelRelayONTime, SpinDown, SpinUp});
    bind(P::AlarmMask, {MaskEdBoxAlarm, LabelAlarmMask});
    bind(P::AnalogOutputSelection, {ComboAnalogOutput});
    bind(P::AnalogOutputLow, {TextMinOutputValue, LabelMinAnalogOutput});
    bind(P::AnalogOutputHigh, {TextMaxOutputValue, LabelMaxAnalogOutput});
    ComboAnalogOutput->setEnabled(setup_.analogFrame);
    FrameAnalogOutput->setEnabled(setup_.analogFrame);
    FrameMeasureRange->setEnabled(setup_.analogFrame);
    LabelAnalogOutputCapability->setVisible(setup_.noticeShown);
    bind(P::CurrentDay, {MaskEdBoxDate});
    bind(P::CurrentTime, {MaskEdBoxTime});

    for (int t : PHEditorRules::RelayListTexts(setup_.relay1List)) ComboRelay[0]->addItem(Q(Text(t)));
    for (int t : PHEditorRules::RelayListTexts(setup_.relay2List)) ComboRelay[1]->addItem(Q(Text(t)));
    if (setup_.analogList)
        for (const char* item : PHEditorRules::AnalogOutputItems()) ComboAnalogOutput->addItem(item);
}

// ---------------------------------------------------------------- loading

bool SetPHForm::Marked(int entry) const {
    return entry > 0 && entry <= MaxCommandEntry && CommandTable[DeviceNo][entry].State == 2;
}

void SetPHForm::Mark(int entry) {
    if (entry > 0 && entry <= MaxCommandEntry) CommandTable[DeviceNo][entry].State = 2;
}

void SetPHForm::LoadInformation() { LoadValues(false); }

void SetPHForm::SetStatus(const std::string& caption, int foreColour) { StatusBarSSPanel->Show(caption, foreColour); }

void SetPHForm::EnableSet(bool enabled) { CmdInstrumentID[0]->setEnabled(enabled); }

void SetPHForm::LoadValues(bool overEdits) {
    loading_ = true;
    const auto& table = CommandTable[DeviceNo];
    const DeviceRecord& d = Devices[DeviceNo];
    const auto valid = [&](int e) { return e > 0 && e <= MaxCommandEntry && table[e].Valid != 0; };
    const auto number = [&](int e) { return table[e].Value.ToDouble(); };
    LabelType->setText(Q(Global::GetModelName(d.DeviceType)));
    const std::string ident = table[25].Value.ToText();
    if (ident.size() >= 10) {
        LabelModel->setText(Q(ident.substr(5, 3)));
        LabelFirmware->setText(Q(ident.substr(8, 1) + "." + ident.substr(9, 1)));
    }
    if (valid(46)) LabelFactoryID->setText(Q(PHEditorRules::FormatPattern(number(46), "0000")));
    LabelInstrID->setText(Q(PHEditorRules::FormatPattern(number(47), "##00")));

    // A field is written unless the operator changed it and has not sent it.
    const auto wanted = [&](QWidget* w) {
        const int e = Tag(w);
        return w->isEnabled() && valid(e) && (overEdits || !Marked(e));
    };
    const auto text = [&](QLineEdit* w, const char* pattern) {
        if (wanted(w)) w->setText(Q(PHEditorRules::FormatPattern(number(Tag(w)), pattern)));
    };
    // A value the list lacks (a relay mode the instrument accepts that this
    // model's list does not offer) shows as its number, with no item chosen;
    // the loading goes on. Set then asks the operator to choose an item.
    const auto list = [&](QComboBox* w) {
        if (!wanted(w)) return;
        const double v = number(Tag(w));
        if (v >= 0 && v < w->count() && v == std::floor(v)) {
            w->setCurrentIndex(static_cast<int>(v));
            return;
        }
        w->setPlaceholderText(Q(PHEditorRules::GeneralForm(v)));
        w->setCurrentIndex(-1);
    };
    if (wanted(CheckCtrlEnabled)) CheckCtrlEnabled->setChecked(number(Tag(CheckCtrlEnabled)) != 0);
    text(TextMinAlarm, "#0.00");
    text(TextMaxAlarm, "#0.00");
    for (int r = 0; r < 2; ++r) {
        list(ComboRelay[r]);
        text(TextSetPoint[r], "#0.00");
        text(TextHysteresis[r], "#0.00");
        text(TextDeviation[r], "#0.00");
        text(TextResetTime[r], "##0.0");
        text(TextRateTime[r], "##0.0");
    }
    text(TextPropControl, "#0");
    text(MaskEdBoxAlarm, "00:00");
    text(TextRelayOnTime, "#0");
    list(ComboAnalogOutput);
    text(TextMinOutputValue, "#0.00");
    text(TextMaxOutputValue, "#0.00");
    const int day = Tag(MaskEdBoxDate);
    if (day && valid(day) && valid(day + 1) && valid(day + 2) && (overEdits || !Marked(day)))
        MaskEdBoxDate->setText(Q(PHEditorRules::FormatPattern(number(day), "00") + "/" +
                                 PHEditorRules::FormatPattern(number(day + 1), "00") + "/" +
                                 PHEditorRules::FormatPattern(number(day + 2), "0000")));
    const int time = Tag(MaskEdBoxTime);
    if (time && valid(time) && (overEdits || !Marked(time))) {
        // The text 0930 and the number 930 both show as 09:30.
        std::string t = table[time].Value.ToText();
        if (const auto n = table[time].Value.ToNumber()) t = PHEditorRules::FormatPattern(*n, "0000");
        if (t.size() >= 4) MaskEdBoxTime->setText(Q(t.substr(0, 2) + ":" + t.substr(2, 2)));
    }
    if (valid(12)) {
        if (number(12) != 1)
            LabelCalibDateTime->setText(Q(Text(3560)));
        else if (valid(13) && valid(14))
            LabelCalibDateTime->setText(
                Q(PHSettingsReport::CalibrationDate(table[13].Value.ToText()) + "   " + table[14].Value.ToText()));
    }
    const auto calib = [&](QLabel* l, int e, const char* unit) {
        if (!valid(e)) return;
        const std::string v = PHSettingsReport::CalibrationValue(table[e].Value.ToText());
        l->setText(Q(v == "N" ? v : v + unit));
    };
    for (int i = 0; i < 3; ++i) calib(LabelCalibBuffer[i], 18 + i, " pH");
    calib(LabelCalibOffset, 15, " mV");
    for (int i = 0; i < 2; ++i) calib(LabelCalibSlope[i], 16 + i, " mV/pH");
    loading_ = false;
}

// ---------------------------------------------------------------- saving

Checking::RelayTexts SetPHForm::RelayControlTexts() const {
    Checking::RelayTexts t;
    t.r1ListIndex = ComboRelay[0]->currentIndex();
    t.r2ListIndex = ComboRelay[1]->currentIndex();
    t.r1SetPoint = S(TextSetPoint[0]->text());
    t.r1Hysteresis = S(TextHysteresis[0]->text());
    t.r1Deviation = S(TextDeviation[0]->text());
    t.r2SetPoint = S(TextSetPoint[1]->text());
    t.r2Hysteresis = S(TextHysteresis[1]->text());
    t.r2Deviation = S(TextDeviation[1]->text());
    t.maxAlarm = S(TextMaxAlarm->text());
    t.minAlarm = S(TextMinAlarm->text());
    return t;
}

std::array<QWidget*, static_cast<int>(SaveControl::Count)> SetPHForm::SaveOrder() const {
    return {CheckCtrlEnabled, TextMaxAlarm, TextMinAlarm, ComboRelay[0], TextSetPoint[0], TextHysteresis[0],
            TextDeviation[0], TextResetTime[0], TextRateTime[0], ComboRelay[1], TextSetPoint[1],
            TextHysteresis[1], TextDeviation[1], TextResetTime[1], TextRateTime[1], TextPropControl,
            MaskEdBoxAlarm, TextRelayOnTime, ComboAnalogOutput, TextMaxOutputValue, TextMinOutputValue,
            MaskEdBoxDate, MaskEdBoxTime};
}

bool SetPHForm::SaveInformation() {
    const auto order = SaveOrder();
    std::array<ControlContent, static_cast<int>(SaveControl::Count)> contents;
    for (size_t i = 0; i < order.size(); ++i) {
        QWidget* w = order[i];
        ControlContent& c = contents[i];
        c.enabled = w->isEnabled();
        c.tag = S(w->property("Tag").toString());
        if (auto* e = qobject_cast<QLineEdit*>(w)) c.text = S(e->text());
        if (auto* b = qobject_cast<QComboBox*>(w)) c.listIndex = b->currentIndex();
        if (auto* x = qobject_cast<QCheckBox*>(w)) c.checked = x->isChecked();
    }
    const PHEditorRules::SaveOutcome out = PHEditorRules::CollectValues(contents);
    if (!out.ok) {
        const PHEditorRules::SaveStep& step = PHEditorRules::SaveSteps()[out.failedStep];
        SSTabDevice->setCurrentIndex(step.tab);
        Platform::MsgBox(Text(step.messageText) + "\r" + Text(723), Platform::MbCritical | Platform::MbOkOnly,
                         Text(667));
        order[out.failedStep]->setFocus();
        return false;
    }
    // The relay check reads the dialog's fields; the command table is changed
    // only once every check has passed.
    if (!Checking::CheckRelaysConfiguration(DeviceNo)) return false;
    for (const auto& [entry, value] : out.stores) CommandTable[DeviceNo][entry].Value = Variant(value);
    return true;
}

// ---------------------------------------------------------------- field checks

namespace {
enum class FieldKind { Scaled, Plain, Time, Date, List, None };
}

static FieldKind KindOf(const SetPHForm& f, const QWidget* w) {
    for (int r = 0; r < 2; ++r)
        if (w == f.TextSetPoint[r] || w == f.TextHysteresis[r] || w == f.TextDeviation[r] ||
            w == f.TextResetTime[r] || w == f.TextRateTime[r] || w == f.ComboRelay[r])
            return w == f.ComboRelay[r] ? FieldKind::List : FieldKind::Scaled;
    if (w == f.TextMaxAlarm || w == f.TextMinAlarm || w == f.TextMaxOutputValue || w == f.TextMinOutputValue)
        return FieldKind::Scaled;
    if (w == f.TextPropControl || w == f.TextRelayOnTime) return FieldKind::Plain;
    if (w == f.MaskEdBoxTime || w == f.MaskEdBoxAlarm) return FieldKind::Time;
    if (w == f.MaskEdBoxDate) return FieldKind::Date;
    if (w == f.ComboAnalogOutput) return FieldKind::List;
    return FieldKind::None;
}

void SetPHForm::FieldFocusIn(QWidget* field) {
    if (auto* e = qobject_cast<QLineEdit*>(field)) {
        FocusValue = S(e->text());
        e->selectAll();
    } else if (auto* b = qobject_cast<QComboBox*>(field)) {
        FocusValue = b->currentIndex();
    }
}

void SetPHForm::FieldFocusOut(QWidget* field) {
    const FieldKind kind = KindOf(*this, field);
    if (kind == FieldKind::None || !field->isEnabled()) return;
    const std::string kept = std::holds_alternative<std::string>(FocusValue) ? std::get<std::string>(FocusValue) : "";
    const int tag = Tag(field);

    if (kind == FieldKind::List) {
        if (!std::holds_alternative<int>(FocusValue)) return;
        if (static_cast<QComboBox*>(field)->currentIndex() != std::get<int>(FocusValue)) Mark(tag);
        return;
    }
    auto* edit = static_cast<QLineEdit*>(field);
    const auto restore = [&] { edit->setText(Q(kept)); };
    if (kind == FieldKind::Date) {
        if (!PHEditorRules::DateAccepted(S(edit->text()))) {
            restore();
            return;
        }
        if (S(edit->text()) != kept)
            for (int k = 0; k < 3; ++k) Mark(tag + k);
        return;
    }
    const int dev = AppState::SelectedDevice;
    const bool windowOpen = dev >= 1 && dev <= MaxDevices && Devices[dev].DeviceWindowOpen && Devices[dev].DeviceWindow;
    if (kind == FieldKind::Time) {
        CheckedEntry = tag;
        const auto v = PHEditorRules::TimeFieldValue(S(edit->text()));
        if (!v) return restore();
        if (!windowOpen) return;
        std::string value = *v;
        if (!Devices[dev].DeviceWindow->valid(CheckedEntry, value, dev, false)) return restore();
        if (S(edit->text()) != kept) Mark(tag);
        return;
    }

    // Numeric fields. A minimum whose maximum is not a number changes nothing.
    if (edit == TextMinAlarm && !PHEditorRules::IsNumeric(S(TextMaxAlarm->text()))) return;
    if (edit == TextMinOutputValue && !PHEditorRules::IsNumeric(S(TextMaxOutputValue->text()))) return;
    CheckedEntry = tag;
    if (kind == FieldKind::Scaled) {
        std::string t = S(edit->text());
        edit->setText(Q(Global::ToLocaleDecimal(t)));
    }
    const auto number = PHEditorRules::ToNumber(S(edit->text()));
    if (!number) return restore();
    double value = *number;
    if (kind == FieldKind::Scaled) {
        edit->setText(Q(PHEditorRules::GeneralForm(value)));
        if (dev >= 1 && dev <= MaxDevices && CheckedEntry > 0 && CheckedEntry <= MaxCommandEntry)
            value *= CommandTable[dev][CheckedEntry].Scale;
    }
    if (!windowOpen) return;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", value);
    std::string pValue = buf;
    if (!Devices[dev].DeviceWindow->valid(CheckedEntry, pValue, dev, false)) return restore();

    // Partner rules.
    const std::string own = S(edit->text());
    int refusal = 0, tab = 0;
    if (edit == TextMaxAlarm && !PHEditorRules::MaxAlarmAccepted(own, S(TextMinAlarm->text()))) refusal = 754, tab = 1;
    if (edit == TextMinAlarm && !PHEditorRules::MinAlarmAccepted(own, S(TextMaxAlarm->text()))) refusal = 753, tab = 1;
    if (edit == TextMaxOutputValue && !PHEditorRules::MaxOutputAccepted(own, S(TextMinOutputValue->text())))
        refusal = 756, tab = 2;
    if (edit == TextMinOutputValue && !PHEditorRules::MinOutputAccepted(own, S(TextMaxOutputValue->text())))
        refusal = 755, tab = 2;
    if (refusal) {
        SSTabDevice->setCurrentIndex(tab);
        Platform::MsgBox(Text(refusal), Platform::MbOkOnly);
        restore();
        edit->setFocus();
        FieldFocusIn(edit);
        return;
    }
    const char* pattern = nullptr;
    for (int r = 0; r < 2; ++r) {
        if (edit == TextSetPoint[r] || edit == TextHysteresis[r] || edit == TextDeviation[r]) pattern = "#0.00";
        if (edit == TextResetTime[r] || edit == TextRateTime[r]) pattern = "##0.0";
    }
    if (edit == TextMaxAlarm || edit == TextMinAlarm) pattern = "#0.00";
    if (edit == TextPropControl || edit == TextRelayOnTime) pattern = "#0";
    if (pattern) edit->setText(Q(PHEditorRules::FormatPattern(*PHEditorRules::ToNumber(own), pattern)));
    if (S(edit->text()) != kept) Mark(tag);
}

void SetPHForm::MinFieldTouched(QWidget* minField) {
    QLineEdit* maxField = minField == TextMinAlarm ? TextMaxAlarm : TextMaxOutputValue;
    if (PHEditorRules::IsNumeric(S(maxField->text()))) return;
    Platform::MsgBox(Text(minField == TextMinAlarm ? 749 : 750), Platform::MbOkOnly);
    if (std::holds_alternative<std::string>(FocusValue))
        static_cast<QLineEdit*>(minField)->setText(Q(std::get<std::string>(FocusValue)));
    maxField->setFocus();
    maxField->selectAll();
}

void SetPHForm::SpinRelayOnTime(bool up) {
    if (!TextRelayOnTime->isEnabled()) return;
    const int e = Tag(TextRelayOnTime);
    if (e <= 0 || e > MaxCommandEntry) return;
    const CommandEntry& entry = CommandTable[DeviceNo][e];
    const int low = static_cast<int>(std::lround(entry.MinValue.ToDouble()));
    const int high = static_cast<int>(std::lround(entry.MaxValue.ToDouble()));
    TextRelayOnTime->setText(Q(PHEditorRules::SpinStep(S(TextRelayOnTime->text()), low, high, up)));
}

bool SetPHForm::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w) {
        switch (event->type()) {
        case QEvent::FocusIn: FieldFocusIn(w); break;
        case QEvent::FocusOut: FieldFocusOut(w); break;
        case QEvent::MouseButtonPress:
            if (w == TextMinAlarm || w == TextMinOutputValue) MinFieldTouched(w);
            break;
        case QEvent::KeyPress:
            // A typed character; Tab and the other moving keys leave the field alone.
            if ((w == TextMinAlarm || w == TextMinOutputValue) && !static_cast<QKeyEvent*>(event)->text().isEmpty() &&
                static_cast<QKeyEvent*>(event)->text()[0].isPrint())
                MinFieldTouched(w);
            break;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- commands

void SetPHForm::CmdSet() {
    if (!SaveInformation()) {
        Global::ShowInvalidValueMessage();
        return;
    }
    CmdInstrumentID[0]->setEnabled(false);
    if (!Core::HasChangedSettings(DeviceNo)) {
        SettingsTransferPending = 0;
        return;
    }
    Core::SendChangedSettings(DeviceNo);
    Core::RequestAllSettings(DeviceNo, true);
    Core::DiscardChangedSettings(DeviceNo);
    SettingsTransferPending = -1;
}

void SetPHForm::CmdRequest() {
    Core::DiscardChangedSettings(DeviceNo);
    Core::RequestAllSettings(DeviceNo, true);
    SettingsTransferPending = -1;
    CmdInstrumentID[0]->setEnabled(false);
}

void SetPHForm::CmdPrint() {
    Global::BusyPointer busy;
    const DeviceRecord& d = Devices[DeviceNo];
    if (d.DeviceWindowOpen == 0 || !d.DeviceWindow) return;
    if (!PHFamily::IsFamilyCode(d.DeviceWindow->TypeOfDevice)) return;
    PutPHSettings(DeviceNo);
    SettingCrystalReport.WindowParent = this;
    SettingCrystalReport.PreviewErrorHandler = [this](const Platform::ReportError& e) {
        Reports::ShowReportError(e.Code(), SettingCrystalReport.ReportFileName, e.what());
    };
    Reports::PrintSettingsReport(SettingCrystalReport, static_cast<int16_t>(DeviceNo),
                                 Global::GetModelName(d.DeviceType),
                                 Global::GetModelVariantText(d.DeviceType, d.DeviceModel));
}

void SetPHForm::CmdHelp() { Global::ShowHelpForDialog(this, HelpContextID); }

void SetPHForm::CmdRefresh() {
    // Refresh shows the command table's values again, over the operator's edits.
    LoadValues(true);
}

void SetPHForm::CmdSave() {
    Global::BusyPointer busy;
    Menu::SaveSettingsToTXTFile();
}

void SetPHForm::PutPHSettings(int deviceNo) {
    PHSettingsReport::ListOptions lists;
    const auto items = [](const QComboBox* box) {
        std::vector<std::string> out;
        for (int i = 0; i < box->count(); ++i) out.push_back(S(box->itemText(i)));
        return out;
    };
    lists.relay1 = items(ComboRelay[0]);
    lists.relay2 = items(ComboRelay[1]);
    lists.analogOutput = items(ComboAnalogOutput);
    const PHCode::SettingItems* live = nullptr;
    if (deviceNo >= 1 && deviceNo <= MaxDevices)
        live = dynamic_cast<const PHCode::SettingItems*>(Devices[deviceNo].DeviceWindow.get());
    PHSettingsReport::PutPHSettings(deviceNo, live, lists);
}

// ---------------------------------------------------------------- tab order and keys

void SetPHForm::AdjustTabIndex() {
    std::vector<QWidget*> order{SSTabDevice};
    switch (SSTabDevice->currentIndex()) {
    case 0:
    case 4: break;
    case 1:
        order.insert(order.end(), {CheckCtrlEnabled, TextMaxAlarm, TextMinAlarm});
        for (int r = 0; r < 2; ++r)
            order.insert(order.end(), {ComboRelay[r], TextSetPoint[r], TextHysteresis[r], TextDeviation[r],
                                       TextResetTime[r], TextRateTime[r]});
        order.insert(order.end(), {TextPropControl, MaskEdBoxAlarm, TextRelayOnTime});
        break;
    case 2: order.insert(order.end(), {ComboAnalogOutput, TextMaxOutputValue, TextMinOutputValue}); break;
    case 3: order.insert(order.end(), {MaskEdBoxDate, MaskEdBoxTime}); break;
    default: return;
    }
    for (int i : {5, 0, 1, 6, 2, 3, 4}) order.push_back(CmdInstrumentID[i]);
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

bool SetPHForm::focusNextPrevChild(bool next) {
    // Tab from Help, the last button, goes back to the tab strip.
    if (next && focusWidget() == CmdInstrumentID[4]) {
        SSTabDevice->setFocus(Qt::TabFocusReason);
        return true;
    }
    return QDialog::focusNextPrevChild(next);
}

void SetPHForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Global::ShowHelpTopic(HelpContextID);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool SetPHForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && SSTabDevice->isEnabled()) {
        SSTabDevice->setFocus(Qt::ActiveWindowFocusReason);
        AdjustTabIndex();
    }
    return QDialog::event(event);
}
