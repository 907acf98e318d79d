/*
 * Shows and stores the options of one device in a dialog with two tab pages, built from a
 * description that the device's family supplies. The constructor only makes and connects the
 * widgets; Load then sets the bars' ranges, the texts and the stored values, and the ranges must
 * come before the values. Most choices stay in the controls until the first button copies them
 * into the device record, saves the network and puts the old options back if that fails. Automatic
 * logging is different: its tick acts on the record, the log file and the device window at once.
 */
#include "families/common/window/OptionsDialogBase.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QPainter>
#include <QScrollBar>
#include <QTabWidget>

#include <algorithm>

#include "engine/EngineState.h"
#include "engine/Polling.h"
#include "engine/Trace.h"
#include "families/common/window/DeviceWindowBase.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogGrid.h"
#include "logs/LogLinks.h"
#include "platform/MessageBox.h"
#include "platform/TextHelpers.h"
#include "platform/Twips.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/FamilyDescriptor.h"
#include "registry/ModelCatalogue.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTable.h"
#include "services/FormatMessage.h"
#include "services/Help.h"
#include "services/LanguageText.h"
#include "services/LanguageTexts.h"
#include "services/Messages.h"

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int Enabled = 24;                          // "Enabled"
constexpr int Options = 139;                         // "Options"
constexpr int Display = 140;                         // "Display"
constexpr int Log = 141;                             // "Log"
constexpr int Keypad = 142;                          // "Keypad"
constexpr int AutomaticLogging = 146;                // "Automatic logging"
constexpr int AutomaticLoggingCheck = 147;           // "Automatic logging"
constexpr int MaximumSamples = 148;                  // "Maximum samples:"
constexpr int ManualCommands = 150;                  // "Manual commands"
constexpr int SampleDelay = 152;                     // "Sample delay:"
constexpr int DeviceAddress = 163;                   // "Device address"
constexpr int RS485Address = 165;                    // "RS-485 address:"
constexpr int DisplayUpdate = 166;                   // "Display update"
constexpr int UpdateDelay = 171;                     // "Update delay:"
constexpr int InstrumentSettings = 172;              // "Instrument settings"
constexpr int ReadSettingsAgainEvery = 173;          // "Read the settings again every"
constexpr int Min = 175;                             // "min"
constexpr int RowsEvery = 7997;                      // "Rows every %v s"
constexpr int KeypadEnabledKeysPressedDevice = 683;  // "With the keypad enabled, keys pressed in the device wind ..."
constexpr int EnableKeypad = 684;                    // "Enable the keypad?"
constexpr int KeypadTitle = 685;                     // "Keypad"
constexpr int MaximumNumberSamplesMayHold = 688;     // "The maximum number of samples may hold digits only."
constexpr int PleaseTypeWholeNumber = 689;           // "Please type a whole number."
constexpr int MaximumNumberSamplesCannotMore = 690;  // "The maximum number of samples cannot be more than"
constexpr int LeastOneLogColumnMust = 4205;          // "At least one log column must be ticked."
constexpr int DeviceWindow = 4724;                   // "Device window"
constexpr int LogWorkbookNotWritten = 4725;          // "The log workbook of the device could not be written.\nThe..."
}  // namespace Txt

int Px(int twips) { return Platform::TwipsToPixels(twips); }
// The device record keeps its flags as -1 for on and 0 for off. Code here that reads such a flag
// tests for not zero.
int16_t Flag(bool on) { return on ? -1 : 0; }
// The device window's height follows the logging flag; nothing while it is closed.
void ResizeDeviceWindow(int16_t device) {
    const DeviceRecord& r = Devices.at(device);
    if (r.DeviceWindowOpen != 0 && r.DeviceWindow) Global::ResizeSelectedDeviceWindow(device);
}

QString TwoDigits(int v) { return QString::fromStdString(TextHelpers::TwoDigits(v)); }

// The parent owns the label, and left and top are twips within that parent. The minimum width
// matters because the number labels are sized once, in LoadFormStrings, and may get longer numbers
// later.
QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, bool bold = false) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->move(Px(left), Px(top));
    l->setMinimumWidth(Px(480));  // room for a changing number
    if (bold) l->setStyleSheet("font-weight: bold;");
    return l;
}

// A scroll bar that shows when it has the focus: a dotted frame inside its
// edge, in the colour of the window's text, whatever the style draws (some
// draw no mark on a focused scroll bar, and the next key moves it).
class FocusMarkedBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void paintEvent(QPaintEvent* event) override {
        // The style draws first, so that the focus frame lies on top of the bar.
        QScrollBar::paintEvent(event);
        if (!hasFocus()) return;
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size. On a bar 100
        // pixels wide the adjusted rectangle is 97 wide from 1, so the line runs from 1 to 98 and
        // leaves one pixel free on both sides.
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
};

QScrollBar* MakeBar(QWidget* parent, const char* name, int left, int top, int width) {
    auto* b = new FocusMarkedBar(Qt::Horizontal, parent);
    b->setObjectName(name);
    // Set by the keyboard as by the mouse: the right arrow and Page Up make the
    // value larger, the left arrow and Page Down smaller, Home and End go to
    // the ends (a scroll bar's keys are otherwise turned round).
    b->setFocusPolicy(Qt::StrongFocus);
    b->setInvertedControls(false);
    b->setGeometry(Px(left), Px(top), Px(width), Px(255));
    return b;
}

}  // namespace

OptionsDialogBase::OptionsDialogBase(int16_t deviceNo, const std::string& deviceType,
                                     const OptionsDescription& description, QWidget* parent)
    : QDialog(parent), DeviceNo(deviceNo), DeviceType(deviceType), description_(description) {
    // No stored value is read here. The hooks of a derived dialog are also left to Load, since a
    // virtual call made from this constructor would not reach the derived class.
    Build();
}

// To be called before the dialog is shown. The two flags are cleared first, because the ticks set
// by LoadInformation send the same signals as the operator's clicks: with PrepareLog at 0 no log
// file is created, and with AskKeypad at 0 the keypad question is not asked. SetScrollbarStatus
// precedes LoadInformation, as a value set before its range would be cut to the old one.
// InitModelSettings comes after the stored values, so a family can still change what they left.
void OptionsDialogBase::Load() {
    PrepareLog = 0;
    AskKeypad = 0;
    SetScrollbarStatus();
    LoadFormStrings();
    LoadInformation();
    Global::UpdateKeypadFrame(DeviceNo);
    InitModelSettings();
    if (QScreen* s = screen()) move(s->geometry().width() / 4, s->geometry().height() / 5);
}

// A hook for families that adjust the controls after loading; the base has nothing to add.
void OptionsDialogBase::InitModelSettings() {}

// Gives the place of reading i in the device's command table. An entry above 0 in the description
// is used as it stands; otherwise the place follows the order of the readings, counted from 1, so
// reading 0 without an entry uses place 1.
size_t OptionsDialogBase::ReadingEntry(size_t i) const {
    const int entry = description_.readings[i].entry;
    return entry > 0 ? static_cast<size_t>(entry) : i + 1;
}

namespace {

// Puts back the options the dialog wrote over `stored`, and the reading requests
// (entry, flag), when they could not be stored.
void RestoreOptions(const OptionsDescription& description, int16_t device, const DeviceRecord& stored,
                    const std::vector<std::pair<size_t, int16_t>>& requested) {
    // The list below has to match what SaveInformation writes. An option added there and forgotten
    // here would keep its new value in the running program after a failed save.
    DeviceRecord& r = Devices.at(device);
    auto& table = CommandTable.at(device);
    // The request flags live outside the record, so the copy of the record cannot bring them back;
    // they come from the pairs gathered before the save.
    for (const auto& [entry, flag] : requested) table[entry].Requested = flag;
    for (const auto& reading : description.readings) r.*reading.request = stored.*reading.request;
    for (const auto& column : description.columns)
        if (column.Shown) r.*column.Shown = stored.*column.Shown;
    for (int16_t DeviceRecord::*field :
         {&DeviceRecord::DisplaySettingTime, &DeviceRecord::InstrSettingTime, &DeviceRecord::ReqInstrSetting,
          &DeviceRecord::EnableKeypad, &DeviceRecord::SpecialKeypad, &DeviceRecord::RemarksShow,
          &DeviceRecord::LogTime, &DeviceRecord::LogRequest, &DeviceRecord::LogStoppedByFailure,
          &DeviceRecord::MaxSamples})
        r.*field = stored.*field;
}

}  // namespace

// Runs after SaveInformation and before the network is saved, so a family that overrides it finds
// the new options in the record and can still add to them in time for the save.
void OptionsDialogBase::ApplySaved() {}

void OptionsDialogBase::Build() {
    setObjectName(description_.objectName);
    setFixedSize(Px(8070), Px(5085));
    SSTabOptions = new QTabWidget(this);
    SSTabOptions->setObjectName("SSTabOptions");
    SSTabOptions->setGeometry(0, 0, Px(8055), Px(5055));
    auto* page0 = new QWidget;
    auto* page1 = new QWidget;
    SSTabOptions->addTab(page0, QString());
    SSTabOptions->addTab(page1, QString());
    const int tabTop = 360;  // the pages begin below the tabs

    DisplayUpdateFrame = new QGroupBox(page0);
    // The design places are counted from the top of the tab widget, so tabTop is taken off for a
    // place on the page: 480 - 360 puts this frame 120 twips below the page's top.
    DisplayUpdateFrame->setGeometry(Px(360), Px(480 - tabTop), Px(6135), Px(1815));
    UpdateDelayLabel = MakeLabel(DisplayUpdateFrame, "UpdateDelayLabel", 240, 300);
    LabelDelayValue = MakeLabel(DisplayUpdateFrame, "LabelDelayValue", 3000, 300, true);
    MakeLabel(DisplayUpdateFrame, "SecLabel", 3600, 300)->setText("sec");
    HScrollDisplaySet = MakeBar(DisplayUpdateFrame, "HScrollDisplaySet", 1200, 720, 3720);
    LabelMinUpdateDelay = MakeLabel(DisplayUpdateFrame, "LabelMinUpdateDelay", 240, 720);
    LabelMaxUpdateDelay = MakeLabel(DisplayUpdateFrame, "LabelMaxUpdateDelay", 5040, 720);
    const int readings = static_cast<int>(description_.readings.size());
    for (int i = 0; i < readings; ++i) {
        auto* box = new QCheckBox(DisplayUpdateFrame);
        box->setObjectName(QString("DisplayCheck_%1").arg(i));
        // Up to three readings stand 1800 twips apart (5400 / 3). Four share the same width at
        // 1350 twips, at 600, 1950, 3300 and 4650.
        box->move(Px(600 + i * (5400 / std::max(readings, 3))), Px(1260));
        DisplayCheck.push_back(box);
    }

    DevAddressFrame = new QGroupBox(page0);
    DevAddressFrame->setGeometry(Px(360), Px(2520 - tabTop), Px(2895), Px(855));
    Address485Label = MakeLabel(DevAddressFrame, "Address485Label", 240, 360);
    LabelRS485Address = MakeLabel(DevAddressFrame, "LabelRS485Address", 2040, 360, true);

    FrameKeypad = new QGroupBox(page0);
    FrameKeypad->setGeometry(Px(3600), Px(2520 - tabTop), Px(2895), Px(855));
    CheckKeypad = new QCheckBox(FrameKeypad);
    CheckKeypad->setObjectName("CheckKeypad");
    CheckKeypad->move(Px(240), Px(360));

    InstrSetReqFrame = new QGroupBox(page0);
    InstrSetReqFrame->setGeometry(Px(360), Px(3480 - tabTop), Px(6135), Px(1335));
    InstrSetReqFrame->setVisible(description_.settingsRefresh);
    CheckInstrSettingRequest = new QCheckBox(InstrSetReqFrame);
    CheckInstrSettingRequest->setObjectName("CheckInstrSettingRequest");
    CheckInstrSettingRequest->move(Px(240), Px(300));
    // Ticked before its signal is connected, with the bar beside it enabled, so box and bar agree
    // from the start. If the stored flag is off, LoadInformation unticks the box and the signal
    // greys the bar.
    CheckInstrSettingRequest->setChecked(true);
    LabelSettingRequest = MakeLabel(InstrSetReqFrame, "LabelSettingRequest", 4200, 300, true);
    MinutesLabel = MakeLabel(InstrSetReqFrame, "MinutesLabel", 4560, 300);
    HScrollInstrSetRequest = MakeBar(InstrSetReqFrame, "HScrollInstrSetRequest", 1200, 840, 3720);
    LabelMinInstrSetting = MakeLabel(InstrSetReqFrame, "LabelMinInstrSetting", 240, 840);
    LabelMaxInstrSetting = MakeLabel(InstrSetReqFrame, "LabelMaxInstrSetting", 5040, 840);

    auto* columns = new QGroupBox(page1);
    columns->setGeometry(Px(240), Px(600 - tabTop), Px(6255), Px(2055));
    for (size_t i = 0; i < description_.columns.size(); ++i) {
        auto* box = new QCheckBox(columns);
        box->setObjectName(QString("CheckSheetParameter_%1").arg(i));
        // Five boxes to a column, the columns 3000 twips apart. Box 7 has i / 5 = 1 and i % 5 = 2,
        // which gives left 3240 and top 960.
        box->move(Px(240 + static_cast<int>(i / 5) * 3000), Px(240 + static_cast<int>(i % 5) * 360));
        // A column without a flag still gets its box, only hidden, so that index i means the same
        // column in CheckSheetParameter and in the description.
        if (!description_.columns[i].Shown) box->hide();
        CheckSheetParameter.push_back(box);
    }

    AutoLogFrame = new QGroupBox(page1);
    AutoLogFrame->setGeometry(Px(240), Px(2880 - tabTop), Px(6255), Px(1575));
    CheckGetLog = new QCheckBox(AutoLogFrame);
    CheckGetLog->setObjectName("CheckGetLog");
    CheckGetLog->move(Px(240), Px(300));
    SampleDelayLabel = MakeLabel(AutoLogFrame, "SampleDelayLabel", 2640, 300);
    LabelAutoLogDelay = MakeLabel(AutoLogFrame, "LabelAutoLogDelay", 4800, 300, true);
    LabelAutoLogDelay->setEnabled(false);
    MakeLabel(AutoLogFrame, "SecDotLabel", 5400, 300)->setText(description_.logDelayInMinutes ? "min" : "sec.");
    HScrollLogDelay = MakeBar(AutoLogFrame, "HScrollLogDelay", 1200, 720, 3720);
    LabelMinLogSample = MakeLabel(AutoLogFrame, "LabelMinLogSample", 240, 720);
    LabelMaxLogSample = MakeLabel(AutoLogFrame, "LabelMaxLogSample", 5040, 720);
    MaxSampleLabel = MakeLabel(AutoLogFrame, "MaxSampleLabel", 240, 1140);
    TextLogSamples = new QLineEdit(AutoLogFrame);
    TextLogSamples->setObjectName("TextLogSamples");
    TextLogSamples->setMaxLength(5);
    TextLogSamples->setGeometry(Px(3000), Px(1100), Px(900), Px(315));
    LabelRealLogDelay = MakeLabel(AutoLogFrame, "LabelRealLogDelay", 4080, 1140);
    LabelRealLogDelay->hide();
    TextLogSamples->installEventFilter(this);
    // textEdited comes from the operator's typing and not from setText. The text that
    // PutBackSamples restores therefore does not clear the refusal, which CmdProgSetClick still
    // has to see.
    connect(TextLogSamples, &QLineEdit::textEdited, this, [this] { samplesRefused_ = false; });

    const int tops[3] = {1200, 1680, 2160};
    const int lefts[3] = {6720, 6735, 6720};
    CmdProgSet.resize(3);
    for (int i = 0; i < 3; ++i) {
        CmdProgSet[i] = new QPushButton(this);
        CmdProgSet[i]->setObjectName(QString("CmdProgSet_%1").arg(i));
        // Push buttons in a dialog are otherwise pressed by Enter from other controls; with this
        // off, Enter in the samples box does not store and close the dialog.
        CmdProgSet[i]->setAutoDefault(false);
        CmdProgSet[i]->setGeometry(Px(lefts[i]), Px(tops[i]), Px(1095), Px(375));
        connect(CmdProgSet[i], &QPushButton::clicked, this, [this, i] { CmdProgSetClick(i); });
    }

    connect(HScrollDisplaySet, &QScrollBar::valueChanged, this, [this](int v) {
        LabelDelayValue->setText(QString::number(v));
        // While logging is on and counted in seconds, the sample delay may not be shorter than the
        // display delay. Raising the minimum also lifts a value below it: with a sample delay of
        // 20, moving the display delay to 30 makes both 30. Moving it back lowers the minimum but
        // leaves the sample delay at 30.
        if (HScrollLogDelay->isEnabled() && !description_.logDelayInMinutes) {
            LabelMinLogSample->setText(QString::number(v));
            HScrollLogDelay->setMinimum(v);
        }
        ShowRealLogDelay();
    });
    connect(HScrollInstrSetRequest, &QScrollBar::valueChanged, this,
            [this](int v) { LabelSettingRequest->setText(QString::number(v)); });
    connect(HScrollLogDelay, &QScrollBar::valueChanged, this,
            [this](int v) {
                LabelAutoLogDelay->setText(QString::number(v));
                ShowRealLogDelay();
            });
    // stateChanged is sent for setChecked in code as well as for a click, as long as the state
    // really changes. The handlers connected here therefore also run during Load, and again from
    // inside themselves when they untick or tick a box.
    connect(CheckGetLog, &QCheckBox::stateChanged, this, [this] { CheckGetLogClick(); });
    connect(CheckKeypad, &QCheckBox::stateChanged, this, [this] { CheckKeypadClick(); });
    connect(CheckInstrSettingRequest, &QCheckBox::stateChanged, this, [this] { CheckInstrSettingRequestClick(); });
    FrameKeypad->setVisible(description_.keypad);
    // Made only for families with manual commands, so other code tests both pointers before using
    // them. The frame starts at the same place as the instrument settings frame (360, 3480); a
    // description that turns on both would lay one over the other.
    if (description_.manualCommands) {
        ManualCmdFrame = new QGroupBox(page0);
        ManualCmdFrame->setObjectName("ManualCmdFrame");
        ManualCmdFrame->setGeometry(Px(360), Px(3480 - tabTop), Px(2895), Px(855));
        CheckSpecialKeypad = new QCheckBox(ManualCmdFrame);
        CheckSpecialKeypad->setObjectName("CheckSpecialKeypad");
        CheckSpecialKeypad->move(Px(240), Px(360));
    }
    if (description_.keepOneColumn)
        for (size_t i = 0; i < CheckSheetParameter.size(); ++i)
            connect(CheckSheetParameter[i], &QCheckBox::stateChanged, this,
                    [this, i] { SheetParameterChanged(static_cast<int>(i)); });
    AdjustTabIndex();
}

void OptionsDialogBase::AdjustTabIndex() {
    // One chain holds both pages: the Tab key passes over the page not shown,
    // so each page has its order whichever was shown first.
    std::vector<QWidget*> order{SSTabOptions, HScrollDisplaySet};
    order.insert(order.end(), DisplayCheck.begin(), DisplayCheck.end());
    order.push_back(CheckKeypad);
    if (description_.settingsRefresh) {
        order.push_back(CheckInstrSettingRequest);
        order.push_back(HScrollInstrSetRequest);
    }
    if (CheckSpecialKeypad) order.push_back(CheckSpecialKeypad);
    // A family may give its own order as indexes of the column boxes; an empty list means the
    // order in which they were made. An index without a box makes at() throw below.
    std::vector<int> columns = description_.columnTabOrder;
    if (columns.empty())
        for (size_t i = 0; i < CheckSheetParameter.size(); ++i) columns.push_back(static_cast<int>(i));
    for (int i : columns) order.push_back(CheckSheetParameter.at(static_cast<size_t>(i)));
    order.insert(order.end(), {CheckGetLog, HScrollLogDelay, TextLogSamples});
    order.insert(order.end(), CmdProgSet.begin(), CmdProgSet.end());
    // The pairs are linked from front to back. setTabOrder moves the second widget behind the
    // first, so linking them in another order could pull apart pairs already made.
    for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// Called after a box has changed, so the box just unticked already counts as off. If that was the
// last one, it is ticked again after the message. This sends the signal once more, but the loop
// then finds a ticked box and returns, so the message is not repeated.
void OptionsDialogBase::SheetParameterChanged(int index) {
    for (const QCheckBox* b : CheckSheetParameter)
        if (b->isChecked()) return;
    Platform::MsgBox(LanguageTexts(Txt::LeastOneLogColumnMust), Platform::MbCritical);
    CheckSheetParameter[static_cast<size_t>(index)]->setChecked(true);
}

void OptionsDialogBase::LoadFormStrings() {
    SSTabOptions->setTabText(0, LanguageText(Txt::Display));
    SSTabOptions->setTabText(1, LanguageText(Txt::Log));
    DisplayUpdateFrame->setTitle(LanguageText(Txt::DisplayUpdate));
    UpdateDelayLabel->setText(LanguageText(Txt::UpdateDelay));
    // Each box at its place, or after the text of the one before it when that
    // is longer than the room (a long caption never runs into the next box).
    int right = 0;
    for (size_t i = 0; i < DisplayCheck.size(); ++i) {
        const auto& r = description_.readings[i];
        QCheckBox* box = DisplayCheck[i];
        // A text number of 0 means that the reading has no language text; its literal is shown
        // instead. The column boxes follow the same rule.
        box->setText(r.text ? LanguageText(r.text) : QString::fromUtf8(r.literal));
        box->adjustSize();
        if (i > 0 && box->x() < right + Px(120)) box->move(right + Px(120), box->y());
        right = box->geometry().right();
    }
    DevAddressFrame->setTitle(LanguageText(Txt::DeviceAddress));
    Address485Label->setText(LanguageText(Txt::RS485Address));
    FrameKeypad->setTitle(LanguageText(Txt::Keypad));
    CheckKeypad->setText(LanguageText(description_.keypadText));
    if (ManualCmdFrame) {
        ManualCmdFrame->setTitle(LanguageText(Txt::ManualCommands));
        CheckSpecialKeypad->setText(LanguageText(Txt::Enabled));
    }
    InstrSetReqFrame->setTitle(LanguageText(Txt::InstrumentSettings));
    CheckInstrSettingRequest->setText(LanguageText(Txt::ReadSettingsAgainEvery));
    MinutesLabel->setText(LanguageText(Txt::Min));
    AutoLogFrame->setTitle(LanguageText(Txt::AutomaticLogging));
    CheckGetLog->setText(LanguageText(Txt::AutomaticLoggingCheck));
    SampleDelayLabel->setText(LanguageText(Txt::SampleDelay));
    MaxSampleLabel->setText(LanguageText(Txt::MaximumSamples));
    for (size_t i = 0; i < CheckSheetParameter.size(); ++i) {
        const auto& c = description_.columns[i];
        CheckSheetParameter[i]->setText(c.OptionText ? LanguageText(c.OptionText) : QString::fromUtf8(c.OptionLiteral));
    }
    for (int i = 0; i < 3; ++i) CmdProgSet[i]->setText(LanguageText(description_.buttonTexts[static_cast<size_t>(i)]));
    setWindowTitle(LanguageText(Txt::Options));
    // Sizes the labels to the text they hold at this point. LabelRS485Address and
    // LabelRealLogDelay are sized again where their text is written; the other numbers rely on the
    // minimum width from MakeLabel.
    for (QLabel* l : findChildren<QLabel*>()) l->adjustSize();
    for (QCheckBox* c : findChildren<QCheckBox*>()) c->adjustSize();
}

// Sets the ranges, steps and starting values that hold when nothing is stored; LoadInformation
// then moves the bars to the device's own values.
void OptionsDialogBase::SetScrollbarStatus() {
    const DeviceRecord& r = Devices.at(DeviceNo);
    int R = 0, base = 5;
    // The display delay starts at the larger of MinPollPeriod and R + 5: with R = 4 and
    // MinPollPeriod = 15 the base is 15. If the calculation throws, R stays 0 and base stays 5,
    // and the dialog still opens.
    try {
        R = Global::ComputeMinRefreshTime(DeviceNo);
        base = r.MinPollPeriod >= R + 5 ? r.MinPollPeriod : R + 5;
    } catch (const std::exception&) {
        Trace::GaveUp("reading the scroll bars' minimum");
        // no minimum known: the scroll bars start at their standard minimum.
    }
    // A base below 120 gives the usual end of 120. With MinPollPeriod = 130 and R = 4 the base is
    // 130 and the end 230, which leaves room to move the bar.
    const int maximum = base < 120 ? 120 : r.MinPollPeriod + 100;
    HScrollDisplaySet->setRange(base, std::max(maximum, base));
    HScrollDisplaySet->setPageStep(10);
    HScrollDisplaySet->setSingleStep(1);
    HScrollDisplaySet->setValue(base);
    LabelMinUpdateDelay->setText(TwoDigits(base));
    LabelMaxUpdateDelay->setText(QString::number(maximum));
    // Written here as well as in the bar's handler, because a bar that already stands at this
    // value sends no signal.
    LabelDelayValue->setText(QString::number(HScrollDisplaySet->value()));
    LabelMinLogSample->setText(QString::number(HScrollDisplaySet->value()));
    LabelMaxLogSample->setText("180");

    HScrollInstrSetRequest->setRange(2, 10);
    HScrollInstrSetRequest->setSingleStep(1);
    HScrollInstrSetRequest->setPageStep(1);
    HScrollInstrSetRequest->setValue(2);
    LabelSettingRequest->setText("2");
    LabelMinInstrSetting->setText("02");
    LabelMaxInstrSetting->setText("10");

    if (description_.logDelayInMinutes) {
        HScrollLogDelay->setRange(MinLogMinutes, MaxLogMinutes);
        LabelMinLogSample->setText(QString::number(MinLogMinutes));
        LabelMaxLogSample->setText(QString::number(MaxLogMinutes));
    } else {
        // The minimum shown is the sample delay's own: the stored delay it
        // shows (greyed while logging is off) never lies below it. Ticking
        // the log raises both to the display delay.
        HScrollLogDelay->setRange(R + 5, 180);
        LabelMinLogSample->setText(QString::number(HScrollLogDelay->minimum()));
    }
    HScrollLogDelay->setPageStep(10);
    HScrollLogDelay->setSingleStep(1);
    HScrollLogDelay->setValue(description_.logDelayInMinutes ? MinLogMinutes : base);
    LabelAutoLogDelay->setText(QString::number(HScrollLogDelay->value()));
}

void OptionsDialogBase::LoadInformation() {
    try {
        const DeviceRecord& r = Devices.at(DeviceNo);
        LoadedDelay = 0;
        if (r.DisplaySettingTime > 0) {
            // A stored delay beyond the bar's end stretches the bar. Without this a stored 200 on
            // a bar ending at 120 would be cut to 120, and the dialog would show a delay the
            // device does not have.
            if (r.DisplaySettingTime > HScrollDisplaySet->maximum()) {
                HScrollDisplaySet->setMaximum(r.DisplaySettingTime);
                LabelMaxUpdateDelay->setText(QString::number(r.DisplaySettingTime));
            }
            HScrollDisplaySet->setValue(r.DisplaySettingTime);  // below the minimum: the minimum
            // Remembers what the bar shows, not what is stored, so that SaveInformation can tell
            // whether the operator moved it. A stored 10 on a bar starting at 15 shows 15 and
            // gives 15 here; left alone, the 15 is not written over the 10 as if it had been
            // chosen. With nothing stored it stays 0, which the bar does not reach, so the delay
            // shown is stored.
            LoadedDelay = static_cast<int16_t>(HScrollDisplaySet->value());
        }
        // A box that is unticked and stays so sends no signal, so the controls are greyed here. A
        // tick set further down enables them through CheckGetLogClick.
        SetLogControlsEnabled(CheckGetLog->isChecked());
        for (size_t i = 0; i < DisplayCheck.size(); ++i)
            DisplayCheck[i]->setChecked(CommandTable.at(DeviceNo)[ReadingEntry(i)].Requested != 0);
        LabelRS485Address->setText(TwoDigits(r.Address));
        LabelRS485Address->adjustSize();
        // The limits are those of the bar. Any other stored time is shown as 2 minutes.
        const bool inRange = r.InstrSettingTime >= 2 && r.InstrSettingTime <= 10;
        HScrollInstrSetRequest->setValue(inRange ? r.InstrSettingTime : 2);
        CheckInstrSettingRequest->setChecked(r.ReqInstrSetting != 0);
        for (size_t i = 0; i < CheckSheetParameter.size(); ++i) {
            const auto flag = description_.columns[i].Shown;
            CheckSheetParameter[i]->setChecked(flag && r.*flag != 0);
        }
        // In minutes the delay is the whole minutes of LogTime, the remainder dropped.
        const int scale = description_.logDelayInMinutes ? 60 : 1;
        const bool logInRange =
            r.LogTime >= HScrollLogDelay->minimum() * scale && r.LogTime <= HScrollLogDelay->maximum() * scale;
        HScrollLogDelay->setValue(logInRange ? r.LogTime / scale : HScrollLogDelay->minimum());
        CheckGetLog->setChecked(r.LogRequest != 0);
        CheckKeypad->setChecked(r.EnableKeypad != 0);
        if (CheckSpecialKeypad) CheckSpecialKeypad->setChecked(r.SpecialKeypad != 0);
        TextLogSamples->setText(QString::number(r.MaxSamples));
        // Read back from the box rather than from the record, so that the later comparison is with
        // exactly the text the box was given.
        loadedSamples_ = TextLogSamples->text();
        ShowRealLogDelay();
    } catch (const std::exception& e) {
        // told; the controls keep what was shown so far.
        Platform::MsgBox(e.what(), Platform::MbCritical);
    }
}

void OptionsDialogBase::ShowRealLogDelay() {
    // The bars' signals arrive here while the dialog is still being filled. A device number
    // outside 1 to MaxDevices has no record to take the poll period from.
    if (!LabelRealLogDelay || DeviceNo < 1 || DeviceNo > MaxDevices) return;
    // A row is a poll round's readings: the rounds come every display delay,
    // and never more often than the floor of the device's polling (2 s for
    // each other open device window, 15 s over a modem).
    const int chosen = HScrollLogDelay->value() * (description_.logDelayInMinutes ? 60 : 1);
    const int real =
        Core::SamplePeriod(chosen, Core::PollPeriod(HScrollDisplaySet->value(), Devices.at(DeviceNo).MinPollPeriod));
    LabelRealLogDelay->setText(
        QString::fromStdString(Set671::FormatMessage(LanguageTexts(Txt::RowsEvery), {std::to_string(real)})));
    LabelRealLogDelay->adjustSize();
    // The note appears only when rows come further apart than the chosen delay; when the choice
    // can be kept there is nothing to tell.
    LabelRealLogDelay->setVisible(real > chosen);
}

// Greyed controls keep their values, and SaveInformation stores the delay and the number of
// samples even while logging is off.
void OptionsDialogBase::SetLogControlsEnabled(bool on) {
    HScrollLogDelay->setEnabled(on);
    TextLogSamples->setEnabled(on);
    LabelAutoLogDelay->setEnabled(on);
}

// Runs for the operator's clicks and for ticks set in code. Unticking ends in ClearLogging.
// Ticking records the choice and, while the dialog is loading, stops there. Once the dialog has
// been painted it goes on to create the log file and, if the device window is open, to bind the
// sheet, write the header, refill the grid and resize the window. A step that fails unticks the
// box again. All this happens before the first button is pressed.
void OptionsDialogBase::CheckGetLogClick() {
    DeviceRecord& r = Devices.at(DeviceNo);
    const Qt::CheckState state = CheckGetLog->checkState();
    if (state != Qt::Checked) {
        ClearLogging();
        return;
    }
    // Ticked in vain after a failure had stopped the logging: automatic logging
    // stays the operator's choice, as it was before the tick.
    const bool stoppedByFailure = r.LogStoppedByFailure != 0;
    // To be called after the box has been unticked: unticking passes through ClearLogging, which
    // records logging as switched off and would undo the choice restored here.
    const auto keepChoice = [&r, stoppedByFailure] {
        if (!stoppedByFailure) return;
        r.LogRequest = -1;
        Core::StopLoggingOnFailure(r);
    };
    try {
        Core::ChooseLogging(r, true);
        SetLogControlsEnabled(true);
        if (!description_.logDelayInMinutes) {
            // Lifts a shorter sample delay as well: 20 with a display delay of 30 becomes 30.
            HScrollLogDelay->setMinimum(HScrollDisplaySet->value());
            LabelMinLogSample->setText(QString::number(HScrollDisplaySet->value()));
        }
        if (PrepareLog == 0) {
            Global::UpdateDblClickLabel(DeviceNo);
            return;
        }
        LogLinks::AskLogFileName() = -1;
        const bool created = Global::CreateDeviceLogFile(DeviceNo);
        if (!created) {
            // The signal calls this method again before the next line runs, and that inner call
            // does the work of ClearLogging.
            CheckGetLog->setChecked(false);
            keepChoice();
            SetLogControlsEnabled(false);
            ResizeDeviceWindow(DeviceNo);
            Global::UpdateDblClickLabel(DeviceNo);
            return;
        }
        // Without an open device window there is no sheet to bind and no grid to refill, so the
        // created log file is enough.
        if (r.DeviceWindowOpen == 0 || !r.DeviceWindow) {
            ResizeDeviceWindow(DeviceNo);
            Global::UpdateDblClickLabel(DeviceNo);
            return;
        }
        ShowLogColumns();
        r.DeviceWindow->PrepareLogFile();
        const bool header = Global::WriteLogFileHeader(DeviceNo, r.DeviceType, r.DeviceModel);
        if (!header) {
            CheckGetLog->setChecked(false);
            keepChoice();
            Global::ShowTextMessage(Txt::LogWorkbookNotWritten, MessageStyle::Critical, Txt::DeviceWindow);
            return;
        }
        // ReloadLogGrid belongs to DeviceWindowBase and not to the pointer's own type; a window of
        // another kind is passed over.
        if (auto* w = dynamic_cast<DeviceWindowBase*>(r.DeviceWindow.get())) w->ReloadLogGrid();
        Global::UpdateRecordsCountLabel(DeviceNo);
        ResizeDeviceWindow(DeviceNo);
        Global::UpdateDblClickLabel(DeviceNo);
    } catch (const std::exception& e) {
        // told; the logging is switched off again.
        const QSignalBlocker block(CheckGetLog);
        CheckGetLog->setChecked(false);
        ClearLogging();
        keepChoice();
        SetLogControlsEnabled(false);
        Global::ShowWindowFailure(e.what());
    }
}

void OptionsDialogBase::ClearLogging() {
    DeviceRecord& r = Devices.at(DeviceNo);
    Core::ChooseLogging(r, false);
    SetLogControlsEnabled(false);
    if (r.DeviceWindowOpen != 0 && r.DeviceWindow)
        if (auto* w = dynamic_cast<DeviceWindowBase*>(r.DeviceWindow.get())) w->LabelFullLog->hide();
    // A failure ends here because ClearLogging is also called from the catch block of
    // CheckGetLogClick, where a second exception would leave the handler. The logging choice above
    // is already recorded by then.
    try {
        if (PrepareLog != 0) ResizeDeviceWindow(DeviceNo);
        Global::UpdateDblClickLabel(DeviceNo);
    } catch (const std::exception&) {
        Trace::GaveUp("resizing the device window");
        // a device window that cannot be resized now keeps its size.
    }
}

// Cancel unticks the box, which calls this method again; the first test then returns, so the
// question is asked once for a tick.
void OptionsDialogBase::CheckKeypadClick() {
    if (CheckKeypad->checkState() != Qt::Checked || AskKeypad == 0) return;
    const std::string prompt =
        LanguageTexts(Txt::KeypadEnabledKeysPressedDevice) + "\r" + LanguageTexts(Txt::EnableKeypad);
    const int answer =
        Platform::MsgBox(prompt, Platform::MbOkCancel | Platform::MbExclamation, LanguageTexts(Txt::KeypadTitle));
    if (answer == Platform::IdCancel) CheckKeypad->setChecked(false);
}

void OptionsDialogBase::CheckInstrSettingRequestClick() {
    const Qt::CheckState s = CheckInstrSettingRequest->checkState();
    if (s == Qt::PartiallyChecked) return;
    HScrollInstrSetRequest->setEnabled(s == Qt::Checked);
    LabelSettingRequest->setEnabled(s == Qt::Checked);
}

// Keeps the text from before the edit, which PutBackSamples restores if the new one is refused.
void OptionsDialogBase::TextLogSamplesGotFocus() {
    samplesTouched_ = true;
    strLastValue = TextLogSamples->text().toStdString();
    TextLogSamples->selectAll();
}

// The text is put back before the focus is set. Gaining the focus runs TextLogSamplesGotFocus,
// which would otherwise remember the refused text as the last good one.
void OptionsDialogBase::PutBackSamples() {
    TextLogSamples->setCursorPosition(0);
    TextLogSamples->setText(QString::fromStdString(strLastValue));
    TextLogSamples->selectAll();
    TextLogSamples->setFocus();
}

// Checks the samples box and returns whether its text may be stored. It runs when the box loses
// the focus and again from CmdProgSetClick. Pressing a button takes the focus first, so a refusal
// may already have been told and the old text restored when the click arrives; samplesRefused_
// carries that news to the click.
bool OptionsDialogBase::TextLogSamplesLostFocus() {
    samplesRefused_ = true;  // until the text passes
    const std::string text = TextLogSamples->text().toStdString();
    std::string digits;
    for (char c : text) {
        // Spaces are passed over, so "2 000" counts as 2000. SaveInformation gathers the digits in
        // the same way.
        if (c == ' ') continue;
        if (c < '0' || c > '9') {
            // The box is on the log page. That page is brought forward first, so that the operator
            // sees the box and it can take the focus again.
            SSTabOptions->setCurrentIndex(1);
            Platform::MsgBox(LanguageTexts(Txt::MaximumNumberSamplesMayHold) + "\r" +
                             LanguageTexts(Txt::PleaseTypeWholeNumber));
            PutBackSamples();
            return false;
        }
        digits += c;
    }
    // An empty box would store no samples at all: it is refused like a wrong character.
    if (digits.empty()) {
        SSTabOptions->setCurrentIndex(1);
        Platform::MsgBox(LanguageTexts(Txt::MaximumNumberSamplesMayHold) + "\r" +
                         LanguageTexts(Txt::PleaseTypeWholeNumber));
        PutBackSamples();
        return false;
    }
    // The length is tested first, so stol gets five digits at most and cannot overflow. 10000
    // passes and 10001 is refused.
    if (digits.size() > 5 || std::stol(digits) > 10000) {
        SSTabOptions->setCurrentIndex(1);
        Platform::MsgBox(LanguageTexts(Txt::MaximumNumberSamplesCannotMore) + " 10000 !");
        PutBackSamples();
        return false;
    }
    samplesRefused_ = false;
    return true;
}

// Copies the controls into the live device record and the command table. Nothing is stored on disk
// here; CmdProgSetClick does that afterwards and restores the old values if it fails.
void OptionsDialogBase::SaveInformation() {
    try {
        DeviceRecord& r = Devices.at(DeviceNo);
        auto& table = CommandTable.at(DeviceNo);
        for (size_t i = 0; i < DisplayCheck.size(); ++i) {
            const int16_t requested = Flag(DisplayCheck[i]->checkState() == Qt::Checked);
            // The request is written twice, to the command table, from which LoadInformation reads
            // it back, and to the record's own field. The two must stay equal.
            table[ReadingEntry(i)].Requested = requested;
            r.*(description_.readings[i].request) = requested;
        }
        if (HScrollDisplaySet->value() != LoadedDelay) r.DisplaySettingTime = static_cast<int16_t>(HScrollDisplaySet->value());
        Global::RaiseDisplaySettingTime(Global::ComputeMinRefreshTime(DeviceNo), DeviceNo);
        // Controls a family does not use are hidden but still hold a state. This test and those
        // for the keypad, the manual commands and the column flags keep that state out of the
        // record.
        if (description_.settingsRefresh) {
            r.InstrSettingTime = static_cast<int16_t>(HScrollInstrSetRequest->value());
            r.ReqInstrSetting = Flag(CheckInstrSettingRequest->checkState() == Qt::Checked);
        }
        if (description_.keypad) r.EnableKeypad = Flag(CheckKeypad->checkState() == Qt::Checked);
        if (CheckSpecialKeypad) r.SpecialKeypad = Flag(CheckSpecialKeypad->isChecked());
        for (size_t i = 0; i < CheckSheetParameter.size(); ++i)
            if (const auto flag = description_.columns[i].Shown)
                r.*flag = Flag(CheckSheetParameter[i]->checkState() == Qt::Checked);
        r.RemarksShow = 0;
        // LogTime is in seconds, so a bar at 3 in minutes is stored as 180.
        r.LogTime = static_cast<int16_t>(HScrollLogDelay->value() * (description_.logDelayInMinutes ? 60 : 1));
        // The box's clicks have set the logging already; a box left as it
        // was shown keeps a logging stopped by a failure the operator's choice.
        const bool logging = CheckGetLog->checkState() == Qt::Checked;
        if (logging != (r.LogRequest != 0)) Core::ChooseLogging(r, logging);
        // Digits only are gathered, so that a text with spaces does not stop stol early: "2 000"
        // gives 2000. The limit of 32000 below keeps the number within 16 bits.
        std::string digits;
        for (QChar c : TextLogSamples->text())
            if (c.isDigit()) digits += static_cast<char>(c.unicode());
        // An empty box keeps the default rather than a log of no samples.
        r.MaxSamples = digits.empty() ? 2000 : static_cast<int16_t>(std::min(std::stol(digits), 32000L));
    } catch (const std::exception& e) {
        // told; the device keeps the samples it had.
        Platform::MsgBox(e.what(), Platform::MbCritical);
    }
}

// Button 0 checks and stores, button 1 closes without copying the controls, and button 2 opens the
// help and leaves the dialog open.
void OptionsDialogBase::CmdProgSetClick(int index) {
    if (index == 0) {
        // The samples box is checked first: what it refused keeps the dialog open.
        if (samplesRefused_) {
            // The refusal counts for one press. The box holds its earlier text again, so the next
            // press may go on.
            samplesRefused_ = false;
            return;
        }
        // The samples are checked only if the box was entered or its text changed. A stored number
        // above the 10000 allowed for typing therefore does not stop an operator who changes
        // something else.
        const bool touched = samplesTouched_ || TextLogSamples->text() != loadedSamples_;
        if (touched && !TextLogSamplesLostFocus()) {
            samplesRefused_ = false;
            return;
        }
        // A copy and not a reference, as SaveInformation writes into the live record. It is taken
        // at this moment, so it includes what the logging box has already changed.
        const DeviceRecord stored = Devices.at(DeviceNo);
        std::vector<std::pair<size_t, int16_t>> requested;
        for (size_t i = 0; i < DisplayCheck.size(); ++i)
            requested.emplace_back(ReadingEntry(i), CommandTable.at(DeviceNo)[ReadingEntry(i)].Requested);
        SaveInformation();
        ApplySaved();
        if (!Global::SaveNetworkToDB()) {
            // Told by the save; the device keeps the options that are stored
            // and the readings it polled with them.
            RestoreOptions(description_, DeviceNo, stored, requested);
        }
        // Comes after a possible restore, so that the keypad frame follows the options now in
        // force, whether the save succeeded or not.
        Global::UpdateKeypadFrame(DeviceNo);
        const DeviceRecord& r = Devices.at(DeviceNo);
        if (r.DeviceWindowOpen != 0 && r.DeviceWindow) {
            ShowLogColumns();
            r.DeviceWindow->UpdateLCD();
        }
        accept();
    } else if (index == 1) {
        reject();
    } else if (index == 2) {
        Global::ShowHelpForDialog(nullptr, static_cast<int16_t>(description_.helpContext));
    }
}

// The first paint marks the end of loading: from then on a tick is the operator's, and
// CheckGetLogClick and CheckKeypadClick do their full work. Later paints set the same values
// again.
void OptionsDialogBase::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    AskKeypad = -1;
    PrepareLog = -1;
}

void OptionsDialogBase::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        Global::ShowHelpTopic(static_cast<int16_t>(description_.helpContext));
        return;
    }
    // Other keys go to QDialog, which among other things closes the dialog on Escape.
    QDialog::keyPressEvent(e);
}

// Only watches the focus of the samples box. The event is passed on, because a line edit that
// never received it would not show its cursor or end its editing. The result of the check is not
// needed here, since samplesRefused_ holds it.
bool OptionsDialogBase::eventFilter(QObject* watched, QEvent* e) {
    if (watched == TextLogSamples) {
        if (e->type() == QEvent::FocusIn) TextLogSamplesGotFocus();
        if (e->type() == QEvent::FocusOut) TextLogSamplesLostFocus();
    }
    return QDialog::eventFilter(watched, e);
}

void OptionsDialogBase::ShowLogColumns() {
    const Registry::FamilyDescriptor& family = Registry::FamilyOfDevice(DeviceNo);
    // A family may leave ShowColumns empty; calling an empty function would throw, so it is tested
    // first.
    if (family.Logs.ShowColumns) family.Logs.ShowColumns(DeviceNo);
}
