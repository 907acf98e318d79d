/*
 * Runs the modal dialog for one device's alarms, event log and manual commands. Clicks send
 * commands; LoadInformation later picks the answers out of the command table, while the follow-ups
 * of the control and event-log answers call view methods such as DisplayLogRecords. The state of
 * an event-log request lives outside the dialog, so control can be switched on again after it has
 * closed. Reports take a detour through Network.mdb, which is emptied and refilled before the
 * report engine reads it. The constructor enters the dialog in the device record and the
 * destructor takes its open mark back.
 */
#include "families/k671/ExtraOptions671Form.h"

#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "engine/ChangeMarks.h"
#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "engine/SerialClass.h"
#include "families/common/editor/FieldRules.h"
#include "families/common/logs/EventLog.h"
#include "families/common/status/StatusDecoding671.h"
#include "families/common/window/StatusPanel.h"
#include "families/k671/SetupCodes671.h"
#include "families/k671/pH671Code.h"
#include "logs/ReportMessages.h"
#include "logs/ReportTables.h"
#include "logs/SettingsLines.h"
#include "platform/CommonDialog.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/TextHelpers.h"
#include "platform/Twips.h"
#include "registry/DeviceRecord.h"
#include "services/FormatMessage.h"
#include "services/Help.h"
#include "services/LanguageText.h"
#include "services/LanguageTexts.h"
#include "services/UiUtilities.h"
#include "services/Utilities.h"

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int SettingsReport = 639;                  // "Settings report"
constexpr int WaitingInstrument = 4172;              // "Waiting for the instrument..."
constexpr int Clear = 4173;                          // "Clear"
constexpr int ClearLog = 4174;                       // "Clear Log"
constexpr int StartCleaning = 4177;                  // "Start cleaning"
constexpr int StopCleaning = 4178;                   // "Stop cleaning"
constexpr int Write = 4179;                          // "Write"
constexpr int EventsLogRequest = 4180;               // "Events Log Request"
constexpr int Save = 4181;                           // "Save"
constexpr int Print = 4182;                          // "Print"
constexpr int Close = 4183;                          // "Close"
constexpr int Hold = 4184;                           // "HOLD"
constexpr int ActiveAlarms = 4185;                   // "Active alarms:"
constexpr int EventLogRecords = 4186;                // "Event log records:"
constexpr int SerialNumber = 4187;                   // "Serial number:"
constexpr int PrivilegedCommands = 4188;             // "Privileged commands"
constexpr int Alarms = 4190;                         // "Alarms"
constexpr int Events = 4191;                         // "Events"
constexpr int ManualCommands = 4192;                 // "Manual Commands"
constexpr int SpecialOptionsDevice = 4194;           // "Special Options - Device %v"
constexpr int SpecialKeys = 4200;                    // "Special keys"
constexpr int SpecialKeysSwitchedOffOptions = 4201;  // "Special keys (switched off in the options)"
constexpr int ModelHasNoAdvancedCleaning = 4203;     // "This model has no advanced cleaning."
constexpr int CPUReset = 4390;                       // "CPU reset"
constexpr int Send = 4391;                           // "Send"
constexpr int Command = 4392;                        // "Command:"
constexpr int Answer = 4393;                         // "Answer:"
constexpr int InstrumentKeepsNoEventLog = 4394;      // "This instrument keeps no event log."
}  // namespace Txt

using TextHelpers::TwoDigits;
using TextHelpers::Lower;

constexpr int HelpContext = 60;
// The number serves both as the index of the template and as the ReqEntry of the queued command.
// Its answer goes to table entry 161, not 32.
constexpr int DisplayAnswerTemplate = 32;  // "GEN"
// Code 36 is the "K&%" key, which the device window's keypad keeps hidden.
constexpr int ClearLogKey = 36;
// The values index Special671Cmd and are what a click passes to Special671CmdClick, so they must
// match the buttons made in the constructor.
enum Cmd { Hold = 0, StartCleaning = 1, StopCleaning = 2, WriteSerial = 3, ClearLog = 4, SendCommand = 5, Clear = 6,
           CpuReset = 7 };
enum Side { EventsRequest = 0, Save = 1, Print = 2, Close = 3 };
// Must follow the order of the addTab calls, because tabs are addressed by these numbers.
enum Tab { AlarmsTab = 0, EventsTab = 1, ManualTab = 2 };
constexpr int TxtControlOffQuestion = 4730, TxtControlTitle = 4732, TxtNotTyped = 4396;
// The instrument kept its serial number (the one written, the one kept) / title.
constexpr int TxtSerialKept = 7663, TxtSerialTitle = 7664;

int Px(int twips) { return Platform::TwipsToPixels(twips); }

bool IsK671(const std::string& type) { return type == "DI671" || type == "FKV55"; }

QPushButton* Button(QWidget* parent, const QString& name, int left, int top, int width, int height) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default, and Enter could press whichever one holds that
    // role. With it off, Enter goes to Close, the one button made default.
    b->setAutoDefault(false);
    b->setGeometry(Px(left), Px(top), Px(width), Px(height));
    return b;
}

QLabel* Label(QWidget* parent, const char* name, int left, int top) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->move(Px(left), Px(top));
    return l;
}

}  // namespace

Special671Form::Special671Form(int16_t deviceNo, const std::string& deviceModel, QWidget* parent)
    : QDialog(parent), DeviceNo(deviceNo), DeviceModel(deviceModel) {
    setObjectName("Special671Form");
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(Px(9330), Px(5655));

    SpecialSSTab = new QTabWidget(this);
    SpecialSSTab->setObjectName("SpecialSSTab");
    SpecialSSTab->setGeometry(Px(60), Px(60), Px(7440), Px(5100));
    auto* alarms = new QWidget;
    auto* events = new QWidget;
    auto* manual = new QWidget;
    // The tabs get no text yet; LoadFormStrings fills in all captions in the chosen language.
    SpecialSSTab->addTab(alarms, QString());
    SpecialSSTab->addTab(events, QString());
    SpecialSSTab->addTab(manual, QString());

    ActiveAlarmLabel = Label(alarms, "ActiveAlarmLabel", 120, 120);
    AlarmList = new QListWidget(alarms);
    AlarmList->setObjectName("AlarmList");
    AlarmList->setGeometry(Px(120), Px(420), Px(7080), Px(4080));
    AlarmList->setStyleSheet("QListWidget { color: rgb(255,0,0); background: rgb(255,224,192); font-weight: bold; }");
    AlarmList->setSelectionMode(QAbstractItemView::NoSelection);

    LoggingRecordsLabel = Label(events, "LoggingRecordsLabel", 120, 120);
    LoggingRecordsLabel->setStyleSheet("color: rgb(64,64,64); font-weight: bold;");
    ControlStatusLabelLabel = Label(events, "ControlStatusLabelLabel", 4200, 120);
    ControlStatusLabelLabel->setStyleSheet("color: rgb(255,0,0); font-weight: bold;");
    // Hidden until a C00 answer leads to ShowControlStatus, which decides whether the warning is
    // seen.
    ControlStatusLabelLabel->hide();
    LoggingRecList = new QListWidget(events);
    LoggingRecList->setObjectName("LoggingRecList");
    LoggingRecList->setGeometry(Px(120), Px(420), Px(7080), Px(3600));
    LoggingRecList->setStyleSheet("QListWidget { color: rgb(0,0,128); background: rgb(192,255,255); }");
    AM671NoEventsLabel = Label(events, "AM671NoEventsLabel", 120, 1800);
    AM671NoEventsLabel->hide();
    // This button belongs to the events page and disappears with it. Save, Print and Close are
    // children of the dialog itself and stay in view on each tab, which is why TabClick has to
    // enable or disable them.
    SpecialCmd[EventsRequest] = Button(events, "SpecialCmd_0", 120, 4140, 2400, 375);

    SpecialKeypadFrame = new QGroupBox(manual);
    SpecialKeypadFrame->setObjectName("SpecialKeypadFrame");
    SpecialKeypadFrame->setGeometry(Px(120), Px(60), Px(7080), Px(1320));
    Special671Cmd[Hold] = Button(SpecialKeypadFrame, "Special671Cmd_0", 120, 300, 1560, 375);
    Special671Cmd[StartCleaning] = Button(SpecialKeypadFrame, "Special671Cmd_1", 1800, 300, 1560, 375);
    Special671Cmd[StopCleaning] = Button(SpecialKeypadFrame, "Special671Cmd_2", 3480, 300, 1560, 375);
    Special671Cmd[CpuReset] = Button(SpecialKeypadFrame, "Special671Cmd_7", 5160, 300, 1800, 375);
    Special671Cmd[StartCleaning]->setEnabled(false);
    Special671Cmd[StopCleaning]->setEnabled(false);
    AdvCleaningLabel = Label(SpecialKeypadFrame, "AdvCleaningLabel", 1800, 840);

    PrivilegedFrame = new QGroupBox(manual);
    PrivilegedFrame->setObjectName("PrivilegedFrame");
    PrivilegedFrame->setGeometry(Px(120), Px(1500), Px(7080), Px(2775));
    SerNoLabel = Label(PrivilegedFrame, "SerNoLabel", 120, 360);
    SerNoMaskEdBox = new QLineEdit(PrivilegedFrame);
    SerNoMaskEdBox->setObjectName("SerNoMaskEdBox");
    // Seven digit places, with "_" drawn in an empty one. A partly filled box is possible, so the
    // digits are counted before a write.
    SerNoMaskEdBox->setInputMask("9999999;_");
    SerNoMaskEdBox->setGeometry(Px(2160), Px(300), Px(1200), Px(315));
    // The filter sees a key before the line edit does, while the old number is still in the box.
    SerNoMaskEdBox->installEventFilter(this);
    Special671Cmd[WriteSerial] = Button(PrivilegedFrame, "Special671Cmd_3", 3480, 270, 1200, 375);
    Special671Cmd[WriteSerial]->setEnabled(false);
    Special671Cmd[ClearLog] = Button(PrivilegedFrame, "Special671Cmd_4", 5160, 270, 1560, 375);
    MnemonicLabel = Label(PrivilegedFrame, "MnemonicLabel", 120, 900);
    MnemonicText = new QLineEdit(PrivilegedFrame);
    MnemonicText->setObjectName("MnemonicText");
    MnemonicText->setGeometry(Px(2160), Px(840), Px(2520), Px(315));
    ResponseLabel = Label(PrivilegedFrame, "ResponseLabel", 120, 1380);
    ResponseText = new QPlainTextEdit(PrivilegedFrame);
    ResponseText->setObjectName("ResponseText");
    ResponseText->setReadOnly(true);
    ResponseText->setGeometry(Px(2160), Px(1320), Px(4560), Px(1275));
    Special671Cmd[SendCommand] = Button(PrivilegedFrame, "Special671Cmd_5", 4800, 810, 1080, 375);
    Special671Cmd[Clear] = Button(PrivilegedFrame, "Special671Cmd_6", 6000, 810, 960, 375);

    SpecialCmd[Save] = Button(this, "SpecialCmd_1", 7680, 480, 1515, 375);
    SpecialCmd[Print] = Button(this, "SpecialCmd_2", 7680, 960, 1515, 375);
    SpecialCmd[Close] = Button(this, "SpecialCmd_3", 7680, 4680, 1515, 375);
    SpecialCmd[Close]->setDefault(true);
    StatusBarSSPanel = new StatusPanel(this);
    StatusBarSSPanel->setGeometry(0, Px(5655 - 330), Px(9330), Px(330));
    StatusBarSSPanel->setFrameShape(QFrame::Panel);
    StatusBarSSPanel->setFrameShadow(QFrame::Sunken);

    // Each connection captures its own copy of i, so one handler can tell the buttons apart after
    // the loop has ended.
    for (int i = 0; i < 8; ++i)
        if (Special671Cmd[static_cast<size_t>(i)])
            connect(Special671Cmd[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { Special671CmdClick(i); });
    for (int i = 0; i < 4; ++i)
        connect(SpecialCmd[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { SpecialCmdClick(i); });
    // This signal comes from mouse clicks only, so the setCurrentIndex below does not run TabClick
    // and the constructor sets the buttons itself. A click beside the tabs gives -1, which
    // TabClick ignores.
    connect(SpecialSSTab, &QTabWidget::tabBarClicked, this, [this](int tab) { TabClick(tab); });
    connect(MnemonicText, &QLineEdit::textChanged, this,
            [this] { Special671Cmd[SendCommand]->setEnabled(!MnemonicText->text().isEmpty()); });
    connect(SerNoMaskEdBox, &QLineEdit::textChanged, this, [this] { SerialNumberChanged(); });
    connect(AlarmList, &QListWidget::itemClicked, this, [this] { AlarmList->clearSelection(); });

    // The load.
    Black::PlaceOverMainWindow(this, Black::MainWindow());
    DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
    // The record marks an open dialog with -1. The pointer beside it lets the destructor tell
    // whether the mark is still its own.
    r.SpecialWindowOpen = -1;
    r.SpecialWindow = this;
    // LoadInformation draws only entries that count as changed, and a new dialog has drawn nothing
    // yet. The mark makes the group count as changed without a new answer.
    Core::MarkGroupChanged(DeviceNo, 1);
    LoadFormStrings();
    AlarmList->clear();
    LoggingRecList->clear();
    // EventsLogRequest decides by the stored control value whether control has to go off first, so
    // a current one is asked for at the start.
    pH671Code::RequestControlEnable(DeviceNo);
    // The order matters. The model step may enable the cleaning buttons, and the keypad step then
    // disables them when the special keys are switched off. The other way round, the model step
    // would enable them again.
    InitModelSettings();
    SetSpecialKeypad();
    SetPrivilegedCmd();
    // These sit inside PrivilegedFrame, so being visible has an effect only when SetPrivilegedCmd
    // has shown the frame.
    for (QWidget* w : std::initializer_list<QWidget*>{MnemonicLabel, ResponseLabel, MnemonicText, ResponseText,
                                                      Special671Cmd[SendCommand]})
        w->setVisible(true);
    SpecialSSTab->setCurrentIndex(EventsTab);
    SpecialCmd[EventsRequest]->setEnabled(true);
    // Save and Print of the events tab wait for an event-log answer.
    SpecialCmd[Save]->setEnabled(false);
    SpecialCmd[Print]->setEnabled(false);
}

Special671Form::~Special671Form() {
    DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
    // The mark is cleared only if the record points to this dialog or to none. If another dialog
    // has been entered for the device meanwhile, its mark survives.
    if (r.SpecialWindow == this || !r.SpecialWindow) r.SpecialWindowOpen = 0;
}

void Special671Form::LoadFormStrings() {
    setWindowTitle(
        QString::fromStdString(Set671::FormatMessage(" " + LanguageTexts(Txt::SpecialOptionsDevice), {DeviceNo})));
    SpecialSSTab->setTabText(AlarmsTab, LanguageText(Txt::Alarms));
    SpecialSSTab->setTabText(EventsTab, LanguageText(Txt::Events));
    SpecialSSTab->setTabText(ManualTab, LanguageText(Txt::ManualCommands));
    ActiveAlarmLabel->setText(LanguageText(Txt::ActiveAlarms));
    LoggingRecordsLabel->setText(LanguageText(Txt::EventLogRecords));
    AM671NoEventsLabel->setText(LanguageText(Txt::InstrumentKeepsNoEventLog));
    SpecialCmd[EventsRequest]->setText(LanguageText(Txt::EventsLogRequest));
    Special671Cmd[Hold]->setText(LanguageText(Txt::Hold));
    Special671Cmd[StartCleaning]->setText(LanguageText(Txt::StartCleaning));
    Special671Cmd[StopCleaning]->setText(LanguageText(Txt::StopCleaning));
    Special671Cmd[CpuReset]->setText(LanguageText(Txt::CPUReset));
    AdvCleaningLabel->setText(LanguageText(Txt::ModelHasNoAdvancedCleaning));
    PrivilegedFrame->setTitle(LanguageText(Txt::PrivilegedCommands));
    SerNoLabel->setText(LanguageText(Txt::SerialNumber));
    Special671Cmd[WriteSerial]->setText(LanguageText(Txt::Write));
    Special671Cmd[ClearLog]->setText(LanguageText(Txt::ClearLog));
    MnemonicLabel->setText(LanguageText(Txt::Command));
    ResponseLabel->setText(LanguageText(Txt::Answer));
    Special671Cmd[SendCommand]->setText(LanguageText(Txt::Send));
    Special671Cmd[Clear]->setText(LanguageText(Txt::Clear));
    SpecialCmd[Save]->setText(LanguageText(Txt::Save));
    SpecialCmd[Print]->setText(LanguageText(Txt::Print));
    SpecialCmd[Close]->setText(LanguageText(Txt::Close));
    // The length of a text depends on the language, so labels are fitted again after it is set.
    // The status panel is skipped because it must keep the full width given in the constructor.
    for (QLabel* l : findChildren<QLabel*>())
        if (l != StatusBarSSPanel) l->adjustSize();
}

void Special671Form::InitModelSettings() {
    const DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
    // Other device types keep the state the constructor gave them, with both cleaning buttons
    // disabled.
    if (!IsK671(r.DeviceType)) return;
    // The event list with its label and request button, and the text that there is no event log,
    // exclude each other, so they are switched together.
    auto showEvents = [this](bool shown) {
        LoggingRecList->setVisible(shown);
        LoggingRecordsLabel->setVisible(shown);
        SpecialCmd[EventsRequest]->setVisible(shown);
        AM671NoEventsLabel->setVisible(!shown);
    };
    showEvents(true);
    static const char* const noAdvancedCleaning[] = {"112", "114", "122", "124", "212", "214", "222", "224"};
    if (std::find(std::begin(noAdvancedCleaning), std::end(noAdvancedCleaning), DeviceModel) !=
        std::end(noAdvancedCleaning)) {
        Special671Cmd[StartCleaning]->setEnabled(false);
        Special671Cmd[StopCleaning]->setEnabled(false);
        // Only for this model does the event list depend on the firmware: version 19.4 hides it
        // and shows the text instead, version 19.5 keeps it.
        AdvCleaningLabel->show();
    } else if (DeviceModel == "910") {
        // A version text that is no number counts as a firmware without an event log.
        showEvents(pH671Code::FirmwareNumber(r.Version) >= 19.5);
        for (int i : {Hold, StartCleaning, StopCleaning, WriteSerial, ClearLog})
            Special671Cmd[static_cast<size_t>(i)]->setEnabled(false);
        SerNoMaskEdBox->setEnabled(false);
        SerNoLabel->setEnabled(false);
        AdvCleaningLabel->show();
    } else {
        Special671Cmd[StartCleaning]->setEnabled(true);
        Special671Cmd[StopCleaning]->setEnabled(true);
        AdvCleaningLabel->hide();
    }
}

void Special671Form::SetSpecialKeypad() {
    const DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
    if (r.SpecialKeypad != 0) {
        SpecialKeypadFrame->setTitle(LanguageText(Txt::SpecialKeys));
        if (IsK671(r.DeviceType)) {
            // The cleaning buttons are left out on purpose: whether they work was decided by model
            // in InitModelSettings, and enabling them here would override that.
            Special671Cmd[Hold]->setEnabled(true);
            Special671Cmd[CpuReset]->setEnabled(true);
        }
    } else {
        for (int i : {Hold, StartCleaning, StopCleaning, CpuReset}) Special671Cmd[static_cast<size_t>(i)]->setEnabled(false);
        SpecialKeypadFrame->setTitle(LanguageText(Txt::SpecialKeysSwitchedOffOptions));
    }
}

void Special671Form::SetPrivilegedCmd() {
    const bool debug = DebugMode != 0;
    for (int i : {WriteSerial, ClearLog}) {
        Special671Cmd[static_cast<size_t>(i)]->setVisible(debug);
        Special671Cmd[static_cast<size_t>(i)]->setEnabled(debug);
    }
    SerNoMaskEdBox->setVisible(debug);
    PrivilegedFrame->setVisible(debug);
    // The frame is hidden at this point, so the state of the buttons inside it does not matter.
    if (!debug) return;
    // The loop above enabled Write whatever the box holds. This puts it back under the seven-digit
    // rule.
    SerialNumberChanged();
    Special671Cmd[SendCommand]->setEnabled(!MnemonicText->text().isEmpty());
}

// ---------------------------------------------------------------- the engine's calls

void Special671Form::LoadInformation() {
    const DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
    // A log can be requested only while the device answers. This also enables the button again
    // after a visit to another tab, since TabClick only disables it.
    SpecialCmd[EventsRequest]->setEnabled(r.Answering != 0);
    if (Core::IsEntryChanged(DeviceNo, pH671Code::Entry::AlarmWord)) DisplayActiveAlarms(DeviceNo);
    if (Core::IsEntryChanged(DeviceNo, pH671Code::Entry::StatusWord)) {
        // A changed status word ends the wait for HOLD: the button disabled by the click is
        // enabled again and the pending flag is dropped, so that the next click is accepted.
        SetHOLDBtnCaption();
        HoldRequestPending = 0;
    }
    CommandEntry& answer = CommandTable.at(static_cast<size_t>(DeviceNo)).at(pH671Code::Entry::FreeText);
    if (answer.Valid != 0) {
        // Shows the answer framed by its address and the control characters STX and ETX: address 5
        // with the text "ABC" gives "05", STX, "ABC", ETX.
        const std::string shown = TwoDigits(r.Address) + '\x02' + answer.Value.ToText() + '\x03';
        ResponseText->setPlainText(QString::fromStdString(shown));
        answer.Valid = 0;  // each answer is shown once
    }
    CheckSerialNumberWritten();
}

void Special671Form::CheckSerialNumberWritten() {
    // Runs on each LoadInformation but goes on only when a written number waits for its comparison
    // and the serial number has been read again. The write itself set that entry to not valid, so
    // an older reading cannot be compared by mistake.
    if (serialWritten_.empty()) return;
    const CommandEntry& read = CommandTable.at(static_cast<size_t>(DeviceNo)).at(pH671Code::Entry::SerialNumber);
    if (read.Valid == 0) return;
    const std::string written = serialWritten_;
    // Emptied before the message box, so that another LoadInformation while the box is open does
    // not report the same write twice.
    serialWritten_.clear();
    // The table holds a number and the operator typed seven digits. Padding makes them comparable:
    // 1234 becomes "0001234". Without it, each serial number with leading zeros would look
    // refused.
    const std::string kept = FieldRules::FormatPattern(read.Value.ToDouble(), "0000000");
    if (kept == written) return;
    SerNoMaskEdBox->setText(QString::fromStdString(kept));
    Platform::MsgBox(Set671::FormatMessage(LanguageTexts(TxtSerialKept), {written, kept}), Platform::MbExclamation,
                     LanguageTexts(TxtSerialTitle));
}

void Special671Form::SetStatus(const std::string& caption, int foreColour) { StatusBarSSPanel->Show(caption, foreColour); }

void Special671Form::SetLogRequestButton(int device) {
    const CommandEntry& c00 = CommandTable.at(static_cast<size_t>(device)).at(pH671Code::ControlEntryOf(device));
    // Only a valid control value of 0 resets the label's text and style. Before the first answer,
    // or with control on, nothing is touched.
    if (c00.Valid != 0 && c00.Value.ToDouble(-1) == 0) {
        LoggingRecordsLabel->setStyleSheet("color: rgb(64,64,64); font-weight: bold;");
        LoggingRecordsLabel->setText(LanguageText(Txt::EventLogRecords));
    }
}

void Special671Form::DisplayLogRecords() {
    LoggingRecList->clear();
    // The count and the lines are globals left by the decoding of the answer, so this must run
    // after it. Only the first n lines belong to this log.
    const int n = Special::EventLogCount;
    if (n > 0) {
        for (int i = 0; i < n; ++i)
            LoggingRecList->addItem(QString::fromStdString(Global::SettingsLines[static_cast<size_t>(i)]));
        SpecialCmd[Save]->setEnabled(true);
        SpecialCmd[Print]->setEnabled(true);
    } else {
        // A count of 0 is an empty log and gets text 4196; -1 is an answer that could not be
        // decoded and gets 4197. Save and Print are not enabled, as there are no records to
        // report.
        LoggingRecList->addItem(LanguageText(n == 0 ? 4196 : 4197));
    }
}

void Special671Form::ShowControlStatus(const pH671Code::ControlStatusLabel& label) {
    // The size is fitted after the text, since captions differ in length.
    ControlStatusLabelLabel->setText(QString::fromStdString(label.caption));
    ControlStatusLabelLabel->adjustSize();
    ControlStatusLabelLabel->setVisible(label.visible);
}

void Special671Form::DisplayActiveAlarms(int device) {
    AlarmList->clear();
    for (const std::string& line : pH671Code::ActiveAlarmLines(device)) AlarmList->addItem(QString::fromStdString(line));
}

void Special671Form::SetHOLDBtnCaption() {
    const DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
    // Enables HOLD again after its click disabled it, but not while the special keys are switched
    // off for this device.
    if (r.SpecialKeypad != 0 && IsK671(r.DeviceType)) Special671Cmd[Hold]->setEnabled(true);
    Special671Cmd[Hold]->setText(LanguageText(Txt::Hold));
}

void Special671Form::ShowPleaseWaitMsg() {
    // The text stays in the status line until SetStatus replaces it.
    StatusBarSSPanel->Show("   " + LanguageTexts(Txt::WaitingInstrument), StatusColour::Red);
}

// ---------------------------------------------------------------- the operator's commands

void Special671Form::TabClick(int tab) {
    if (tab == AlarmsTab) {
        SpecialCmd[EventsRequest]->setEnabled(false);
        // The alarm report is built from the list as it stands, so Save and Print need no earlier
        // request here.
        SpecialCmd[Save]->setEnabled(true);
        SpecialCmd[Print]->setEnabled(true);
    } else if (tab == EventsTab) {
        SetLogRequestButton(DeviceNo);
        // The list is emptied by each new request, so an empty one means that no answer has been
        // listed yet and there is nothing to report.
        const bool listed = LoggingRecList->count() > 0;
        SpecialCmd[Save]->setEnabled(listed);
        SpecialCmd[Print]->setEnabled(listed);
    } else if (tab == ManualTab) {
        for (int i : {EventsRequest, Save, Print}) SpecialCmd[static_cast<size_t>(i)]->setEnabled(false);
    }
}

// Read at the moment of the click, so a command does not depend on the button states set when the
// dialog was loaded.
bool Special671Form::Privileged() const { return DebugMode != 0; }

void Special671Form::Special671CmdClick(int index) {
    switch (index) {
    case Hold:
        // One HOLD at a time: a further click is ignored until a changed status word clears the
        // flag in LoadInformation.
        if (HoldRequestPending != 0) return;
        Special671Cmd[Hold]->setEnabled(false);
        // The password goes out before the command it is meant for. Sent the other way round, the
        // command would reach the instrument first.
        Core::SendDevicePassword(DeviceNo);
        Core::SendSpecialCommand(DeviceNo, 158);
        ShowPleaseWaitMsg();
        HoldRequestPending = -1;
        break;
    case StartCleaning:
    case StopCleaning:
    case CpuReset:
        ShowPleaseWaitMsg();
        // These are table entries, not template numbers: 156 receives the answer to "CLS", 157 to
        // "CLP" and 162 to "RST". They are sent without a password.
        Core::SendSpecialCommand(DeviceNo, index == StartCleaning ? 156 : index == StopCleaning ? 157 : 162);
        break;
    case WriteSerial: {
        const std::string digits = SerialDigits();
        // Checked again although Write is enabled only with seven digits, because the click must
        // not depend on the state of the button.
        if (digits.size() != 7 || !Privileged()) return;
        ShowPleaseWaitMsg();
        // Prevents a second write of the same number; a change in the box enables the button
        // again.
        Special671Cmd[WriteSerial]->setEnabled(false);
        CommandTable.at(static_cast<size_t>(DeviceNo)).at(pH671Code::Entry::SerialToStore).Value = Variant(digits);
        // The number read back after the write tells whether the instrument took it.
        CommandTable.at(static_cast<size_t>(DeviceNo)).at(pH671Code::Entry::SerialNumber).Valid = 0;
        // Remembers what was written, so that CheckSerialNumberWritten can compare it with what
        // the instrument reports.
        serialWritten_ = digits;
        // Password, write, then read. If the device information were requested before the write,
        // the old number would come back and be reported as a refusal.
        Core::SendDevicePassword(DeviceNo);
        Core::SendFlaggedValueCommands(DeviceNo);
        Core::RequestDeviceInfo(DeviceNo, true);
        break;
    }
    case ClearLog:
        if (!Privileged()) return;
        ShowPleaseWaitMsg();
        Core::SendDevicePassword(DeviceNo);
        Core::SendKeyCommand(DeviceNo, ClearLogKey);
        break;
    case SendCommand: SendTypedCommand(); break;
    case Clear:
        MnemonicText->clear();
        ResponseText->clear();
        break;
    default: break;
    }
}

void Special671Form::SendTypedCommand() {
    const std::string text = MnemonicText->text().toStdString();
    if (text.empty()) return;
    // A control character (a CR above all) would end the command early and send
    // the rest as a second one: such a text is not sent.
    const bool control = std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
    if (control) {
        Platform::MsgBox(LanguageTexts(TxtNotTyped), Platform::MbCritical);
        return;
    }
    // Checked after the text, so an unsuitable text is reported in either mode, but nothing is
    // sent outside debug mode.
    if (!Privileged()) return;
    // The old answer is removed first, so that whatever appears next belongs to this command.
    ResponseText->clear();
    const CommandTemplate& t = CommandTemplates.at(static_cast<size_t>(DeviceNo)).at(DisplayAnswerTemplate);
    QueuedCommand q;
    // Only the text comes from the operator. Code, time-out, answer length and type are those of
    // the "GEN" template, which allows 8000 ms and an answer of up to 8000 characters. The answer
    // then shows up in LoadInformation.
    q.Code = t.Code;
    q.TimeoutMs = t.TimeoutMs;
    q.AnswerLen = t.AnswerLen;
    q.Type = t.Type;
    q.ReqEntry = DisplayAnswerTemplate;
    q.Text = text;
    PendingCommand = q;
    DeviceLinks[DeviceNo].AddBufferHigh(q);
}

std::string Special671Form::SerialDigits() const {
    std::string digits;
    // Leaves out the empty places of the mask, so a box showing "12_4___" gives "124", which is
    // three digits and not enough for a write.
    for (QChar c : SerNoMaskEdBox->text())
        if (c.isDigit()) digits += static_cast<char>(c.unicode());
    return digits;
}

void Special671Form::SerialNumberChanged() {
    const bool seven = SerialDigits().size() == 7;
    Special671Cmd[WriteSerial]->setEnabled(seven && SerNoMaskEdBox->isEnabled());
    // The seventh digit moves the focus on to Write. This is skipped while the dialog is not
    // visible, as when the constructor calls this method.
    if (seven && SerNoMaskEdBox->isEnabled() && isVisible()) Special671Cmd[WriteSerial]->setFocus();
}

void Special671Form::SpecialCmdClick(int index) {
    switch (index) {
    case EventsRequest: EventsLogRequest(); break;
    case Save: Report(false); break;
    case Print: Report(true); break;
    case Close:
        unsetCursor();
        done(QDialog::Accepted);
        break;
    default: break;
    }
}

// A full round with control on: after Yes, 0 is sent and both flags become -1. The log answer
// clears EventLogControlOff and sends 1. The C00 answer of 1 then clears ControlOnNoticePending
// and shows the notice. With control already off, only the log is requested and no flag is set.
void Special671Form::EventsLogRequest() {
    LoggingRecList->clear();
    const CommandEntry& c00 = CommandTable.at(static_cast<size_t>(DeviceNo)).at(pH671Code::ControlEntryOf(DeviceNo));
    if (c00.Value.ToDouble(-1) == 1) {
        // Switching control off affects the running process, so No is the default button and only
        // an explicit Yes goes on.
        const int answer = Platform::MsgBox(Set671::FormatMessage(LanguageTexts(TxtControlOffQuestion)),
                                            Platform::MbYesNo | Platform::MbExclamation | Platform::MbDefaultButton2,
                                            LanguageTexts(TxtControlTitle));
        if (answer != Platform::IdYes) return;
        pH671Code::SendControlEnable(DeviceNo, 0);
        Special::EventLogRequestState& state = Special::EventLogRequest(DeviceNo);
        // Both flags are set before control is asked for, so that the C00 answer already finds
        // them. The first makes EventLogFollowUp switch control on again; the second keeps
        // ControlFollowUp watching until it is on.
        state.EventLogControlOff = -1;
        state.ControlOnNoticePending = -1;
        pH671Code::RequestControlEnable(DeviceNo);
    }
    // Sent after the command that switches control off, so that control goes off before the log is
    // read.
    Core::SendSpecialCommand(DeviceNo, pH671Code::Entry::EventLog);
    SpecialCmd[Save]->setEnabled(false);
    SpecialCmd[Print]->setEnabled(false);
    ShowPleaseWaitMsg();
}

// ---------------------------------------------------------------- reports

std::string Special671Form::ExportFileName(const std::string& chosen) {
    // A name that already contains ".txt" in upper or lower case is kept as it is.
    if (Lower(chosen).find(".txt") != std::string::npos) return chosen;
    const size_t slash = chosen.find_last_of("/\\");
    // The dot is searched for in the file name only, so a dot in a folder does no harm: "/a.b/log"
    // becomes "/a.b/log.txt" and "/a.b/log.csv" also becomes "/a.b/log.txt". The name is cut at
    // its first dot.
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = chosen.find('.', nameStart);
    return (dot == std::string::npos ? chosen : chosen.substr(0, dot)) + ".txt";
}

void Special671Form::PutAlarmsIntoSettingsMDB() {
    auto db = Platform::Database::Open(Platform::ProgramFile("Network.mdb"));
    const auto fields = db->OpenTable("Settings")->FieldNames();
    // The text goes into the second column, so there must be one. The exception is caught in
    // Report and shown as an error of the report engine.
    if (fields.size() < 2) throw Platform::DbError("the table Settings has fewer than two fields");
    // The column name comes from the table and is quoted. The texts are bound to the "?", so
    // quotation marks in an alarm line cannot break the statement.
    const std::string insert = "INSERT INTO " + Platform::Database::QuoteName("Settings") + " (" +
                               Platform::Database::QuoteName(fields[1]) + ") VALUES (?)";
    const Platform::LocalDateTime now = Platform::Now();
    // The first row is a heading with date and time; the alarms follow in the order of the list.
    db->Execute(insert, {"    " + Platform::ShortDateText(now) + "       " + Platform::ShortTimeText(now)});
    for (int i = 0; i < AlarmList->count(); ++i) db->Execute(insert, {AlarmList->item(i)->text().toStdString()});
}

void Special671Form::RunReport(int tab, bool print, const std::string& file) {
    const std::string database = Platform::ProgramFile("Network.mdb");
    // Points each data source of the report at the database that Report has just filled.
    for (std::string& f : EventsCrystalReport.DataFiles) f = database;
    EventsCrystalReport.ReportFileName = Platform::ProgramFile(tab == AlarmsTab ? "Alarms.rpt" : "Events.rpt");
    EventsCrystalReport.WindowWidth = 640;
    EventsCrystalReport.WindowHeight = 480;
    EventsCrystalReport.WindowParent = this;
    if (print) {
        EventsCrystalReport.WindowTitle = LanguageTexts(Txt::SettingsReport);
        // Printing opens a preview window rather than going straight to the printer. Errors of
        // that window come through the handler, which uses this dialog and so may run only while
        // it exists.
        EventsCrystalReport.Destination = Platform::ReportToWindow;
        EventsCrystalReport.PreviewErrorHandler = [this](const Platform::ReportError& e) {
            Reports::ShowReportError(e, EventsCrystalReport.ReportFileName, Reports::PrinterTexts670);
        };
    } else {
        EventsCrystalReport.WindowTitle = LanguageTexts(tab == AlarmsTab ? 4061 : 4060);
        EventsCrystalReport.PrintFileName = file;
        EventsCrystalReport.Destination = Platform::ReportToFile;
        EventsCrystalReport.PrintFileType = Platform::ReportFileText;
    }
    // Starts the report with the properties set above, so it has to come last.
    EventsCrystalReport.SetAction(1);
}

void Special671Form::Report(bool print) {
    // Taken once and passed on, so that data, report file and title all belong to the same tab.
    const int tab = SpecialSSTab->currentIndex();
    if (tab != AlarmsTab && tab != EventsTab) return;
    // Restores the cursor for each error, but shows only three kinds: printer, report file and
    // engine.
    auto failed = [this](const Platform::ReportError& e) {
        unsetCursor();
        const int code = e.Code();
        if (code == Platform::ReportErrPrinter || code == Platform::ReportErrReportFile ||
            code == Platform::ReportErrEngine)
            Reports::ShowReportError(e, EventsCrystalReport.ReportFileName, Reports::PrinterTexts670);
    };
    try {
        setCursor(Qt::WaitCursor);
        // The table is shared by both reports, and rows left from an earlier one would appear in
        // this one.
        Global::EmptySettingsMDB();
        if (tab == AlarmsTab)
            PutAlarmsIntoSettingsMDB();
        else
            Global::PutSettingsIntoSettingsMDB();
        const DeviceRecord& r = Devices.at(static_cast<size_t>(DeviceNo));
        Global::PutReportHeaderIntoMDB(DeviceNo, r.DeviceType, "", r.DeviceModel);
        if (print) {
            // The wait cursor is taken away while the operator chooses a printer. If that is
            // cancelled, no report is run.
            unsetCursor();
            if (Global::ChoosePrinter()) {
                setCursor(Qt::WaitCursor);
                RunReport(tab, true, {});
            }
            unsetCursor();
            return;
        }
        Platform::FileDialogRequest request;
        request.filter = "Text (*.txt)";
        // Suggests a name with the two-digit device number, such as "Alarms05.txt" for device 5.
        request.fileName = QDir::currentPath().toStdString() + "/" + (tab == AlarmsTab ? "Alarms" : "Events") +
                           TwoDigits(DeviceNo) + ".txt";
        unsetCursor();
        const std::optional<std::string> chosen = Platform::CommonDialogs().GetSaveFileName(request);
        // Cancelling ends here, with the cursor already restored and no file written.
        if (!chosen) return;
        setCursor(Qt::WaitCursor);
        const std::string file = ExportFileName(*chosen);
        try {
            RunReport(tab, false, file);
        } catch (const Platform::ReportError& e) {
            // Only a failure to write the output file is worth another try; other errors go to the
            // outer handler.
            if (e.Code() != Platform::ReportErrOutputFile) throw;
            // The export file could not be written: it is removed and written anew once.
            std::error_code ignored;
            // The overload with an error code does not throw, so a file that is not there or
            // cannot be removed still leads to the second try.
            std::filesystem::remove(file, ignored);
            try {
                RunReport(tab, false, file);
            } catch (const Platform::ReportError& again) {
                // the second failure is told.
                unsetCursor();
                Reports::ShowReportError(again.Code(), EventsCrystalReport.ReportFileName, again.what(),
                                         Reports::PrinterTexts670);
            }
        }
        unsetCursor();
    } catch (const Platform::ReportError& e) {
        // told by failed, as below.
        failed(e);
    } catch (const Platform::DbError& e) {
        // told as an error of the report engine.
        failed(Platform::ReportError(Platform::ReportErrEngine, e.what()));
    }
}

// ---------------------------------------------------------------- events

void Special671Form::keyPressEvent(QKeyEvent* e) {
    // Only F1 is taken here. The other keys go to QDialog, which handles Escape and Enter.
    if (e->key() == Qt::Key_F1) {
        Global::ShowHelpTopic(HelpContext);
        return;
    }
    QDialog::keyPressEvent(e);
}

bool Special671Form::eventFilter(QObject* watched, QEvent* e) {
    // A key typed into a full serial number box takes Write away until the
    // change that follows leaves seven digits again.
    if (watched == SerNoMaskEdBox && e->type() == QEvent::KeyPress && SerialDigits().size() == 7)
        Special671Cmd[WriteSerial]->setEnabled(false);
    // The key is passed on and not swallowed, so the box still receives it and the change that
    // follows decides about Write.
    return QDialog::eventFilter(watched, e);
}

void ShowSpecial671Form(int16_t device, const std::string&) {
    // Device numbers start at 1. This test comes before the record is read, since Devices is
    // indexed without a check on the next line.
    if (device < 1 || device > MaxDevices) return;
    Special671Form form(device, Devices[static_cast<size_t>(device)].DeviceModel, Black::MainWindow());
    // Blocks until the dialog is closed. The form then leaves scope, and its destructor clears the
    // open mark in the device record.
    form.exec();
}
