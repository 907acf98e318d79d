#include "families/ph/SetPHForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "engine/EngineState.h"
#include "families/common/SettingsReportWriter.h"
#include "families/ph/PHSettingsReport.h"
#include "platform/MessageBox.h"
#include "registry/DeviceRecord.h"
#include "registry/ModelCatalogue.h"
#include "services/LanguageTexts.h"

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

SetPHForm::SetPHForm(int deviceNo, QWidget* parent) : SettingsEditorBase(deviceNo, "BasicPH", 17, parent) {
    setObjectName("SetPHForm");
    BuildControls();
    InitModelSettings();
    LoadFormStrings();
    FinishOpening();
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

    AddCommands(top);

    // Every checked field reports its focus changes, clicks and keys here.
    WatchFields({TextSetPoint[0], TextSetPoint[1], TextHysteresis[0], TextHysteresis[1], TextDeviation[0],
                 TextDeviation[1], TextResetTime[0], TextResetTime[1], TextRateTime[0], TextRateTime[1],
                 TextMaxAlarm, TextMinAlarm, TextMaxOutputValue, TextMinOutputValue, TextPropControl,
                 TextRelayOnTime, MaskEdBoxTime, MaskEdBoxAlarm, MaskEdBoxDate, ComboRelay[0], ComboRelay[1],
                 ComboAnalogOutput});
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

void SetPHForm::LoadValues(bool overEdits) {
    loading_ = true;
    const auto& table = CommandTable[DeviceNo];
    const DeviceRecord& d = Devices[DeviceNo];
    LabelType->setText(Q(Global::GetModelName(d.DeviceType)));
    const std::string ident = table[25].Value.ToText();
    if (ident.size() >= 10) {
        LabelModel->setText(Q(ident.substr(5, 3)));
        LabelFirmware->setText(Q(ident.substr(8, 1) + "." + ident.substr(9, 1)));
    }
    if (ValidEntry(46)) LabelFactoryID->setText(Q(PHEditorRules::FormatPattern(Number(46), "0000")));
    LabelInstrID->setText(Q(PHEditorRules::FormatPattern(Number(47), "##00")));

    if (Wanted(CheckCtrlEnabled, overEdits)) CheckCtrlEnabled->setChecked(Number(Tag(CheckCtrlEnabled)) != 0);
    ShowNumber(TextMinAlarm, "#0.00", overEdits);
    ShowNumber(TextMaxAlarm, "#0.00", overEdits);
    for (int r = 0; r < 2; ++r) {
        // A relay mode the instrument accepts that this model's list does not
        // offer shows as its number; the loading goes on.
        ShowListItem(ComboRelay[r], overEdits);
        ShowNumber(TextSetPoint[r], "#0.00", overEdits);
        ShowNumber(TextHysteresis[r], "#0.00", overEdits);
        ShowNumber(TextDeviation[r], "#0.00", overEdits);
        ShowNumber(TextResetTime[r], "##0.0", overEdits);
        ShowNumber(TextRateTime[r], "##0.0", overEdits);
    }
    ShowNumber(TextPropControl, "#0", overEdits);
    ShowNumber(MaskEdBoxAlarm, "00:00", overEdits);
    ShowNumber(TextRelayOnTime, "#0", overEdits);
    ShowListItem(ComboAnalogOutput, overEdits);
    ShowNumber(TextMinOutputValue, "#0.00", overEdits);
    ShowNumber(TextMaxOutputValue, "#0.00", overEdits);
    ShowDate(MaskEdBoxDate, overEdits);
    ShowTime(MaskEdBoxTime, overEdits);
    if (ValidEntry(12)) {
        if (Number(12) != 1)
            LabelCalibDateTime->setText(Q(Text(3560)));
        else if (ValidEntry(13) && ValidEntry(14))
            LabelCalibDateTime->setText(Q(SettingsReportWriter::CalibrationDate(table[13].Value.ToText()) + "   " +
                                          table[14].Value.ToText()));
    }
    const auto calib = [&](QLabel* l, int e, const char* unit) {
        if (!ValidEntry(e)) return;
        const std::string v = SettingsReportWriter::CalibrationValue(table[e].Value.ToText());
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

std::vector<SettingsEditorBase::SaveField> SetPHForm::SaveFields() const {
    const std::array<QWidget*, static_cast<int>(SaveControl::Count)> order{
        CheckCtrlEnabled, TextMaxAlarm,      TextMinAlarm,       ComboRelay[0],   TextSetPoint[0], TextHysteresis[0],
        TextDeviation[0], TextResetTime[0],  TextRateTime[0],    ComboRelay[1],   TextSetPoint[1], TextHysteresis[1],
        TextDeviation[1], TextResetTime[1],  TextRateTime[1],    TextPropControl, MaskEdBoxAlarm,  TextRelayOnTime,
        ComboAnalogOutput, TextMaxOutputValue, TextMinOutputValue, MaskEdBoxDate, MaskEdBoxTime};
    std::vector<SaveField> fields;
    for (size_t i = 0; i < order.size(); ++i) {
        const PHEditorRules::SaveStep& step = PHEditorRules::SaveSteps()[i];
        fields.push_back({order[i], step.kind, step.messageText, step.tab});
    }
    return fields;
}

// The relay check reads the dialog's fields and the live view's relay settings.
bool SetPHForm::CheckBeforeStore() { return Checking::CheckRelaysConfiguration(DeviceNo); }

// ---------------------------------------------------------------- field checks

SettingsEditorBase::FieldRule SetPHForm::FieldOf(const QWidget* w) const {
    for (int r = 0; r < 2; ++r) {
        if (w == ComboRelay[r]) return {FieldKind::List};
        if (w == TextSetPoint[r] || w == TextHysteresis[r] || w == TextDeviation[r]) return {FieldKind::Scaled, "#0.00"};
        if (w == TextResetTime[r] || w == TextRateTime[r]) return {FieldKind::Scaled, "##0.0"};
    }
    if (w == TextMaxAlarm || w == TextMinAlarm) return {FieldKind::Scaled, "#0.00"};
    if (w == TextMaxOutputValue || w == TextMinOutputValue) return {FieldKind::Scaled};
    if (w == TextPropControl || w == TextRelayOnTime) return {FieldKind::Plain, "#0"};
    if (w == MaskEdBoxTime || w == MaskEdBoxAlarm) return {FieldKind::Time};
    if (w == MaskEdBoxDate) return {FieldKind::Date};
    if (w == ComboAnalogOutput) return {FieldKind::List};
    return {};
}

// A minimum whose maximum is not a number changes nothing.
bool SetPHForm::CheckWaits(const QLineEdit* edit) const {
    if (edit == TextMinAlarm) return !PHEditorRules::IsNumeric(S(TextMaxAlarm->text()));
    if (edit == TextMinOutputValue) return !PHEditorRules::IsNumeric(S(TextMaxOutputValue->text()));
    return false;
}

int SetPHForm::PartnerRefusal(const QLineEdit* edit, int& page) const {
    const std::string own = S(edit->text());
    page = 1;
    if (edit == TextMaxAlarm && !PHEditorRules::MaxAlarmAccepted(own, S(TextMinAlarm->text()))) return 754;
    if (edit == TextMinAlarm && !PHEditorRules::MinAlarmAccepted(own, S(TextMaxAlarm->text()))) return 753;
    page = 2;
    if (edit == TextMaxOutputValue && !PHEditorRules::MaxOutputAccepted(own, S(TextMinOutputValue->text())))
        return 756;
    if (edit == TextMinOutputValue && !PHEditorRules::MinOutputAccepted(own, S(TextMaxOutputValue->text())))
        return 755;
    return 0;
}

void SetPHForm::MinFieldTouched(QWidget* minField) {
    QLineEdit* maxField = minField == TextMinAlarm ? TextMaxAlarm : TextMaxOutputValue;
    if (PHEditorRules::IsNumeric(S(maxField->text()))) return;
    Platform::MsgBox(Text(minField == TextMinAlarm ? 749 : 750), Platform::MbOkOnly);
    if (const auto kept = FocusText(minField)) static_cast<QLineEdit*>(minField)->setText(Q(*kept));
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
    if (w && (w == TextMinAlarm || w == TextMinOutputValue)) {
        if (event->type() == QEvent::MouseButtonPress) MinFieldTouched(w);
        // A typed character; Tab and the other moving keys leave the field alone.
        if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty() &&
            static_cast<QKeyEvent*>(event)->text()[0].isPrint())
            MinFieldTouched(w);
    }
    return SettingsEditorBase::eventFilter(watched, event);
}

// ---------------------------------------------------------------- commands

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

std::vector<QWidget*> SetPHForm::PageFields(int page) const {
    switch (page) {
    case 1: {
        std::vector<QWidget*> fields{CheckCtrlEnabled, TextMaxAlarm, TextMinAlarm};
        for (int r = 0; r < 2; ++r)
            fields.insert(fields.end(), {ComboRelay[r], TextSetPoint[r], TextHysteresis[r], TextDeviation[r],
                                         TextResetTime[r], TextRateTime[r]});
        fields.insert(fields.end(), {TextPropControl, MaskEdBoxAlarm, TextRelayOnTime});
        return fields;
    }
    case 2: return {ComboAnalogOutput, TextMaxOutputValue, TextMinOutputValue};
    case 3: return {MaskEdBoxDate, MaskEdBoxTime};
    default: return {};
    }
}
