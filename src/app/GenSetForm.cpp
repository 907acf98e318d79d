/*
 * Runs the modal general settings dialog, which shows the port, baud rate, communication mode, log
 * file choice and temperature unit held in globals and writes them back on OK. The constructor
 * builds the controls and scans the ports before it loads the values, because loading needs both.
 * Choosing an interface option runs a handler that enables, clears or relists the controls that
 * depend on it. OK saves and stores, Cancel puts the port number back, and both end in done(),
 * which unloads once. Other dialogs and modem code are reached through the hooks in Links(); an
 * empty hook is skipped or replaced by a fallback.
 */
#include "app/GenSetForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <cmath>

#include "engine/CommLink.h"
#include "engine/EngineState.h"
#include "engine/Init.h"
#include "engine/Trace.h"
#include "platform/Clock.h"
#include "platform/Ini.h"
#include "platform/MessageBox.h"
#include "platform/SerialPort.h"
#include "platform/Shell.h"
#include "platform/StateRegistry.h"
#include "platform/Twips.h"
#include "platform/WidgetTwips.h"
#include "registry/DialogOption.h"
#include "registry/NetConfig.h"
#include "registry/NetConfigStore.h"
#include "registry/NetworkTable.h"
#include "services/Globals.h"
#include "services/Help.h"
#include "services/IniFiles.h"
#include "services/LanguageText.h"
#include "services/LanguageTexts.h"
#include "services/Messages.h"
#include "registry/DialogNumbers.h"
#include "services/Utilities.h"

// Set to ComPort when the dialog opens and to the port chosen in the list when the advanced
// settings button is pressed. Cancel copies it into ComPort.
int16_t SavedComPort = 0;
KV_REGISTER_START_VALUE(SavedComPort, 0);
// -1 while the baud list holds the " 19200" entry, 0 once it is taken out. The flag lives outside
// the form, so LoadInformation sets it afresh when it refills the list; a stale 0 would let
// AddBaudRate19200 add the rate twice.
int16_t Baud19200Listed = 0;
KV_REGISTER_START_VALUE(Baud19200Listed, 0);
// -1 only while LoadInformation sets the GPRS call box at its end. It keeps chkStartGPRS_Click
// from dropping the 19200 rate as a side effect of loading.
int16_t GenSettingsLoading = 0;
KV_REGISTER_START_VALUE(GenSettingsLoading, 0);

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int Ok = 40;                         // "OK"
constexpr int GeneralSettings = 47;            // "General Settings"
constexpr int Help = 48;                       // "Help"
constexpr int Cancel = 49;                     // "Cancel"
constexpr int NetworkInterface = 50;           // "Network interface"
constexpr int LocalRS485Network = 51;          // "Local RS-485 network"
constexpr int LocalRS232Line = 52;             // "Local RS-232 line"
constexpr int BaudRate = 53;                   // "Baud rate"
constexpr int SerialPort = 58;                 // "Serial port"
constexpr int LogFileNamesAtConnectAll = 59;   // "Log file names at Connect All"
constexpr int DefaultFileNames = 60;           // "Use the default file names"
constexpr int AskEachFileName = 61;            // "Ask for each file name"
constexpr int PortDeviceNotValid = 694;        // "The serial port device is not valid."
constexpr int PortAlreadyOpen = 700;           // "The serial port is already open."
constexpr int SettingsNotAppliedInFull = 701;  // "The communication settings could not be applied in full."
constexpr int BaudRateNotSupported = 703;      // "The serial port does not support this baud rate."
constexpr int PortHardwareNotAvailable = 706;  // "The serial port hardware is not available."
constexpr int RemoteRS485OverModem = 4450;     // "Remote RS-485 network over a modem"
constexpr int CallDuration = 4453;             // "Call Duration"
constexpr int AdvancedSettings = 4454;         // "Advanced Settings"
constexpr int LocalCelvoxNetwork = 4750;       // "Local Celvox network"
constexpr int RemoteCelvoxUnit = 4751;         // "Remote Celvox unit"
constexpr int InterfacePassword = 4752;        // "Interface Password"
constexpr int LocalCommunication = 4753;       // "Local communication"
constexpr int RemoteCommunication = 4754;      // "Remote communication"
constexpr int Port = 5220;                     // "Port:"
constexpr int TemperatureUnit = 5250;          // "Temperature unit"
constexpr int Celsius = 5251;                  // "Celsius (°C)"
constexpr int Fahrenheit = 5252;               // "Fahrenheit (°F)"
constexpr int DialUpModem = 5316;              // "Dial-up modem"
constexpr int RemoteRS485Network = 5317;       // "Remote RS-485 network"
constexpr int RemoteCelvoxUnitOption = 5318;   // "Remote Celvox unit"
constexpr int InternetGprs = 5319;             // "Internet/GPRS"
constexpr int StartGprsWithModemCall = 5321;   // "Start the GPRS connection with a modem call"
constexpr int GprsSettingNotWritten = 5332;    // "The GPRS setting could not be written to the program's setti..."
}  // namespace Txt

// Each entry starts with a blank, and the lookups below match the whole text. A search for "9600"
// finds nothing, while " 9600" does, so new rates and new searches must keep the blank.
const char* const BaudRates[] = {" 1200", " 2400", " 4800", " 9600", " 19200", " 38400", " 57600", " 115200", " 256000"};

// The message of a failed step of the save: the port errors with their own text
// first, then that the settings were not applied in full.
std::string SaveErrorPrompt(int number) {
    // 0 stands for "no text of its own". Number 8005 gives the "already open" text, a carriage
    // return and the general text; a number not listed, such as the 0 passed for other exceptions,
    // gives the general text alone.
    int first = 0;
    switch (number) {
    case 8005: first = Txt::PortAlreadyOpen; break;
    case 8006: first = Txt::PortDeviceNotValid; break;
    case 8007: first = Txt::BaudRateNotSupported; break;
    case 8010: first = Txt::PortHardwareNotAvailable; break;
    default: break;
    }
    const std::string notInFull = LanguageTexts(Txt::SettingsNotAppliedInFull);
    return first ? LanguageTexts(first) + "\r" + notInFull : notInFull;
}

}  // namespace

namespace {
// One set of hooks for the whole program, not one per dialog, so wiring done before a dialog is
// constructed applies to it. It lasts until the wiring reset at the end empties it.
GenSetFormLinks genSetLinks;
}  // namespace

GenSetFormLinks& GenSetForm::Links() { return genSetLinks; }

GenSetForm::GenSetForm(QWidget* parent) : QDialog(parent) {
    setObjectName("GenSetForm");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // Has to come first, since the steps after it use the widget pointers that it fills.
    BuildControls();

    // Load.
    LoadAvailableCommPort();
    // The Internet/GPRS controls are hidden but still live. LoadInformation can select the option
    // when the stored mode is GPRS, and the save reads its state, so that mode survives an OK
    // although the operator cannot see the option.
    optInternetGPRS->setVisible(false);
    fraInternetGPRS->setVisible(false);
    chkStartGPRS->setVisible(false);
    Platform::PlaceTwips(RemoteFrame, 240, 2160, 6750, 1900);
    for (QPushButton* b : {CallDurationCmd, AdvancedSettingsCmd, InterfacePwdCmd})
        b->move(b->x(), Platform::TwipsToPixels(4300));
    SavedComPort = ComPort;
    GenSettingsLoading = 0;
    {
        // Each axis is decided by itself. The dialog is centred on the main window vertically only
        // if that window is more than 1000 twips taller than the dialog, and horizontally only if
        // it is wider; otherwise it is centred on the primary screen, with 1024 by 768 assumed
        // when there is no screen.
        const QSize own(Platform::TwipsToPixels(8670), Platform::TwipsToPixels(8415));
        const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
        const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
        int top, left;
        if (main && own.height() + Platform::TwipsToPixels(1000) < main->height())
            top = main->y() + (main->height() - own.height()) / 2;
        else
            top = (screen.height() - own.height()) / 2;
        if (main && main->width() > own.width())
            left = main->x() + (main->width() - own.width()) / 2;
        else
            left = (screen.width() - own.width()) / 2;
        move(left, top);
    }
    setWindowIcon(QApplication::windowIcon());
    // Must run before LoadInformation, which reads the setting through GprsCall(). Without the
    // hook the ini text is narrowed to "1" or "0": a missing entry or a text such as "yes" counts
    // as "0".
    if (Links().LoadGprsCallSetting)
        Links().LoadGprsCallSetting();
    else
        Links().GprsCall = Global::ReadIniString(ProgramIniPath(), "Internet", "GPRSCall") == "1" ? "1" : "0";
    LoadFormStrings();
    SetGenSettingsFormSize();
    LoadInformation();
    // Flags follow the -1 for on, 0 for off convention used throughout the dialog, so the hook
    // gets -1 for GPRS and not 1.
    if (Links().SetGprsModeFlag) Links().SetGprsModeFlag(CommMode == CommModes::Gprs ? -1 : 0);
}

GenSetForm::~GenSetForm() {
    // Covers a dialog that is destroyed without having gone through done(); the flag keeps the
    // unload steps from running twice.
    if (!unloaded_) FormUnload();
}

void GenSetForm::BuildControls() {
    // The radio buttons sit in different frames, so what excludes what is decided by these groups
    // and not by the parent widget. The GPRS option has a group to itself, which is why the
    // handlers clear it, and the dial-up pair, by hand.
    interfaceGroup_ = new OptionGroup(this);
    dialUpGroup_ = new OptionGroup(this);
    gprsGroup_ = new OptionGroup(this);
    logGroup_ = new OptionGroup(this);
    tempGroup_ = new OptionGroup(this);

    LogFrame = new QGroupBox(this);
    Platform::PlaceTwips(LogFrame, 120, 120, 3735, 1215);
    LogFileNameOption[0] = new QRadioButton(LogFrame);
    Platform::PlaceTwips(LogFileNameOption[0], 240, 360, 3375, 255);
    LogFileNameOption[1] = new QRadioButton(LogFrame);
    Platform::PlaceTwips(LogFileNameOption[1], 240, 720, 3390, 375);
    logGroup_->Add(LogFileNameOption[0]);
    logGroup_->Add(LogFileNameOption[1]);
    LogFileNameOption[0]->setChecked(true);

    TempFrame = new QGroupBox(this);
    Platform::PlaceTwips(TempFrame, 4080, 120, 3255, 1215);
    // The indexes start at 1 here: option 1 is Celsius and option 2 is Fahrenheit, one more than
    // the 0 and 1 kept in TempUnit. Element 0 gets no widget in this method, so nothing should use
    // it.
    TempUnitOption[1] = new QRadioButton(TempFrame);
    Platform::PlaceTwips(TempUnitOption[1], 360, 360, 2295, 255);
    TempUnitOption[2] = new QRadioButton(TempFrame);
    Platform::PlaceTwips(TempUnitOption[2], 360, 720, 2175, 255);
    tempGroup_->Add(TempUnitOption[1]);
    tempGroup_->Add(TempUnitOption[2]);
    TempUnitOption[1]->setChecked(true);

    COMFrame = new QGroupBox(this);
    Platform::PlaceTwips(COMFrame, 120, 1440, 3735, 855);
    ComPortlbl = new QLabel(COMFrame);
    Platform::PlaceTwips(ComPortlbl, 240, 360, 1455, 375);
    ComCmbBox = new QComboBox(COMFrame);
    // Wider than the bare number needs: each entry names the device it opens.
    Platform::PlaceTwips(ComCmbBox, 1560, 280, 2055, 315);
    // The focus events of the port list arrive through eventFilter, which closes the serial port
    // on entering and leaving the list.
    ComCmbBox->installEventFilter(this);

    BaudFrame = new QGroupBox(this);
    Platform::PlaceTwips(BaudFrame, 4080, 1440, 3255, 855);
    BRlbl = new QLabel(BaudFrame);
    Platform::PlaceTwips(BRlbl, 240, 360, 1095, 255);
    BaudCmbBox = new QComboBox(BaudFrame);
    Platform::PlaceTwips(BaudCmbBox, 1440, 280, 1095, 315);

    InterfaceFrame = new QGroupBox(this);
    Platform::PlaceTwips(InterfaceFrame, 120, 2400, 7215, 4925);
    LocalFrame = new QGroupBox(InterfaceFrame);
    Platform::PlaceTwips(LocalFrame, 225, 330, 6765, 1695);
    // The options are children of InterfaceFrame and not of LocalFrame, so their positions count
    // from InterfaceFrame. They are created after LocalFrame, and Qt therefore draws them on top
    // of it.
    for (int i = 0; i < 5; ++i) {
        OptionNetInterface[i] = new QRadioButton(InterfaceFrame);
        interfaceGroup_->Add(OptionNetInterface[i], [this, i] { OptionNetInterface_Click(i); });
    }
    Platform::PlaceTwips(OptionNetInterface[0], 360, 645, 2550, 330);
    Platform::PlaceTwips(OptionNetInterface[1], 360, 1080, 3120, 330);
    Platform::PlaceTwips(OptionNetInterface[3], 360, 1530, 3120, 330);
    // Options 2 and 4 stand for the two remote interfaces. They have no place on screen and are
    // selected from code through SelectInterface, but the save reads them just like the visible
    // ones.
    OptionNetInterface[2]->setVisible(false);
    OptionNetInterface[4]->setVisible(false);
    OptionNetInterface[0]->setChecked(true);

    RemoteFrame = new QGroupBox(InterfaceFrame);
    Platform::PlaceTwips(RemoteFrame, 240, 2160, 6750, 1900);
    fraDialUP = new QGroupBox(RemoteFrame);
    Platform::PlaceTwips(fraDialUP, 225, 315, 6270, 1200);
    optRemoteRS485 = new QRadioButton(fraDialUP);
    Platform::PlaceTwips(optRemoteRS485, 135, 345, 5955, 285);
    optRemoteGSMSupervisor = new QRadioButton(fraDialUP);
    Platform::PlaceTwips(optRemoteGSMSupervisor, 135, 795, 5955, 285);
    dialUpGroup_->Add(optRemoteRS485, [this] { optRemoteRS485_Click(); });
    dialUpGroup_->Add(optRemoteGSMSupervisor, [this] { optRemoteGSMSupervisor_Click(); });
    optInternetGPRS = new QRadioButton(RemoteFrame);
    Platform::PlaceTwips(optInternetGPRS, 360, 1560, 2400, 285);
    gprsGroup_->Add(optInternetGPRS, [this] { optInternetGPRS_Click(); });
    fraInternetGPRS = new QGroupBox(RemoteFrame);
    Platform::PlaceTwips(fraInternetGPRS, 2880, 1440, 3615, 420);
    chkStartGPRS = new QCheckBox(fraInternetGPRS);
    Platform::PlaceTwips(chkStartGPRS, 120, 120, 3375, 255);
    // Setting the value in code runs the reaction too, when the value changes.
    connect(chkStartGPRS, &QCheckBox::toggled, this, [this](bool) { chkStartGPRS_Click(); });

    CallDurationCmd = new QPushButton(InterfaceFrame);
    Platform::PlaceTwips(CallDurationCmd, 360, 4300, 1770, 375);
    AdvancedSettingsCmd = new QPushButton(InterfaceFrame);
    Platform::PlaceTwips(AdvancedSettingsCmd, 2640, 4300, 1770, 375);
    InterfacePwdCmd = new QPushButton(InterfaceFrame);
    Platform::PlaceTwips(InterfacePwdCmd, 4920, 4300, 1770, 375);
    connect(CallDurationCmd, &QPushButton::clicked, this, [this] { CallDurationCmd_Click(); });
    connect(AdvancedSettingsCmd, &QPushButton::clicked, this, [this] { AdvancedSettingsCmd_Click(); });
    connect(InterfacePwdCmd, &QPushButton::clicked, this, [this] { InterfacePwdCmd_Click(); });

    const int tops[3] = {2760, 3600, 4425};
    // Index 0 is OK, 1 is Cancel and 2 is Help; the texts, the click handler and the keyboard
    // handling all rely on these numbers.
    for (int i = 0; i < 3; ++i) {
        CmdGenSetting[i] = new QPushButton(this);
        Platform::PlaceTwips(CmdGenSetting[i], 7560, tops[i], 975, 550);
        // In a QDialog push buttons are auto-default unless told otherwise. Turning it off here
        // keeps these three from taking over the default role when they get the focus.
        CmdGenSetting[i]->setAutoDefault(false);
        connect(CmdGenSetting[i], &QPushButton::clicked, this, [this, i] { CmdGenSetting_Click(i); });
    }
    CmdGenSetting[0]->setDefault(true);

    for (QGroupBox* f : {LogFrame, TempFrame, COMFrame, BaudFrame, InterfaceFrame, LocalFrame, RemoteFrame, fraDialUP})
        Platform::SetBold(f);
    // Qt passes a parent's font on to its children, so bold frame titles would make the labels,
    // options and buttons inside bold too. This pass must follow the SetBold loop and the creation
    // of all the controls.
    for (QWidget* w : findChildren<QWidget*>())
        if (!qobject_cast<QGroupBox*>(w)) {
            QFont f = w->font();
            f.setBold(false);
            w->setFont(f);
        }
    resize(Platform::TwipsToPixels(8670), Platform::TwipsToPixels(8415));
}

// Touches texts only and needs the controls to exist. The captions of the hidden options are
// filled as well, so that no control is left without one.
void GenSetForm::LoadFormStrings() {
    setWindowTitle(LanguageText(Txt::GeneralSettings));
    LogFrame->setTitle(LanguageText(Txt::LogFileNamesAtConnectAll));
    LogFileNameOption[0]->setText(LanguageText(Txt::DefaultFileNames));
    LogFileNameOption[1]->setText(LanguageText(Txt::AskEachFileName));
    TempFrame->setTitle(LanguageText(Txt::TemperatureUnit));
    TempUnitOption[1]->setText(LanguageText(Txt::Celsius));
    TempUnitOption[2]->setText(LanguageText(Txt::Fahrenheit));
    COMFrame->setTitle(LanguageText(Txt::SerialPort));
    ComPortlbl->setText(LanguageText(Txt::Port));
    BaudFrame->setTitle(LanguageText(Txt::BaudRate));
    BRlbl->setText(LanguageText(Txt::BaudRate));
    InterfaceFrame->setTitle(LanguageText(Txt::NetworkInterface));
    LocalFrame->setTitle(LanguageText(Txt::LocalCommunication));
    OptionNetInterface[0]->setText(LanguageText(Txt::LocalRS232Line));
    OptionNetInterface[1]->setText(LanguageText(Txt::LocalRS485Network));
    OptionNetInterface[3]->setText(LanguageText(Txt::LocalCelvoxNetwork));
    OptionNetInterface[2]->setText(LanguageText(Txt::RemoteRS485OverModem));
    OptionNetInterface[4]->setText(LanguageText(Txt::RemoteCelvoxUnit));
    RemoteFrame->setTitle(LanguageText(Txt::RemoteCommunication));
    fraDialUP->setTitle(LanguageText(Txt::DialUpModem));
    optRemoteRS485->setText(LanguageText(Txt::RemoteRS485Network));
    optRemoteGSMSupervisor->setText(LanguageText(Txt::RemoteCelvoxUnitOption));
    optInternetGPRS->setText(LanguageText(Txt::InternetGprs));
    chkStartGPRS->setText(LanguageText(Txt::StartGprsWithModemCall));
    CallDurationCmd->setText(LanguageText(Txt::CallDuration));
    AdvancedSettingsCmd->setText(LanguageText(Txt::AdvancedSettings));
    InterfacePwdCmd->setText(LanguageText(Txt::InterfacePassword));
    CmdGenSetting[0]->setText(LanguageText(Txt::Ok));
    CmdGenSetting[1]->setText(LanguageText(Txt::Cancel));
    CmdGenSetting[2]->setText(LanguageText(Txt::Help));
}

void GenSetForm::SetGenSettingsFormSize() {
    // Replaces the 8415 twips set in BuildControls. The constructor has already centred the dialog
    // with the larger height, so the shorter one sits about 160 twips above the middle: (8415 -
    // 8095) / 2.
    resize(width(), Platform::TwipsToPixels(8095));
    InterfaceFrame->resize(InterfaceFrame->width(), Platform::TwipsToPixels(4925));
    OptionNetInterface[2]->setEnabled(true);
    AdvancedSettingsCmd->setEnabled(true);
}

// ---------------------------------------------------------------- port list

int16_t GenSetForm::CommPortAvailable(Platform::SerialPort& port) {
    // Expects the caller to have set the port number. Opening and closing must both succeed for
    // -1, and the close leaves the port object ready for the next number of the scan.
    try {
        port.SetPortOpen(true);
        port.SetPortOpen(false);
        return -1;
    } catch (const std::exception&) {
        // A port that fails to open or close is not offered as free: that is
        // the answer the scan asks for, not a step given up, so the debug trace
        // gets no line for each number of the scan that no device answers.
        return 0;
    }
}

// Fills ports_ and the combo box together, entry for entry. ChosenPort, LoadInformation and the
// save all use the combo index as an index into ports_, so neither may be sorted, filtered or
// extended without the other.
void GenSetForm::LoadAvailableCommPort() {
    Platform::SerialPort& port = Comm::MSComm1();
    try {
        // The scan uses the shared port object and steps it through other numbers. Its own number
        // is kept here and put back once the scan is done.
        const int remembered = port.CommPort();
        ComCmbBox->clear();
        // Let pending events run until the tick count has moved on (bounded, so
        // that a stopped clock cannot hold the dialog).
        const int64_t start = Platform::TickMs();
        QElapsedTimer guard;
        guard.start();
        while (Platform::TickMs() == start && guard.elapsed() < 50) Platform::WaitLook(1);
        // The port has to be closed before its number is changed, and a port the program itself
        // held open would otherwise be in the way of its own test.
        if (port.PortOpen()) port.SetPortOpen(false);
        port.SetSettings("9600,n,8,1");
        ComCmbBox->clear();
        ports_.clear();
        ports_ = Platform::PortList(
            [&](int n) {
                port.SetCommPort(n);
                return CommPortAvailable(port) == -1;
            },
            Platform::ListSerialDevices());
        port.SetCommPort(remembered);
    } catch (const std::exception&) {
        Trace::GaveUp("listing the serial ports");
        ports_.clear();
    }
    // With no port found, or after a failed scan, the numbers 1 to 4 are offered untested. The
    // list is thus never empty, and setting index 0 below always has an entry to select.
    if (ports_.empty())
        for (int n = 1; n <= 4; ++n) ports_.push_back({n, Platform::SerialPort::DevicePath(n), {}, false});
    ComCmbBox->clear();
    for (const Platform::PortEntry& e : ports_) {
        // The port number travels along as item data, while the full text is repeated as a tooltip
        // because the box can be narrower than the entry.
        ComCmbBox->addItem(QString::fromStdString(e.Text()), e.port);
        ComCmbBox->setItemData(ComCmbBox->count() - 1, QString::fromStdString(e.Text()), Qt::ToolTipRole);
    }
    // The list shows the devices whole, wider than the box.
    ComCmbBox->view()->setMinimumWidth(ComCmbBox->view()->sizeHintForColumn(0) + 24);
    ComCmbBox->setCurrentIndex(0);
}

// Prefers the entry in ports_, and reads the number out of the shown text only when the index has
// no entry there, for example -1 when nothing is selected.
int GenSetForm::ChosenPort() const {
    const int i = ComCmbBox->currentIndex();
    if (i >= 0 && i < static_cast<int>(ports_.size())) return ports_[static_cast<size_t>(i)].port;
    return Platform::PortOfEntryText(ComCmbBox->currentText().toStdString());
}

// ---------------------------------------------------------------- load

void GenSetForm::LoadInformation() {
    // -1 means that ComPort is not in the list; the first entry is then shown. ComPort itself does
    // not change until OK, but OK will then save the port shown.
    int chosen = -1;
    for (size_t i = 0; i < ports_.size(); ++i)
        if (ports_[i].port == ComPort) chosen = static_cast<int>(i);
    ComCmbBox->setCurrentIndex(chosen >= 0 ? chosen : 0);
    ComPortlbl->setText(LanguageText(Txt::Port));

    // The list is refilled in full, 19200 included, before the mode is looked at, because the
    // option handlers add or remove that rate and expect list and flag to agree.
    BaudCmbBox->clear();
    for (const char* b : BaudRates) BaudCmbBox->addItem(b);
    Baud19200Listed = -1;
    // A BaudRate of 38400 becomes " 38400" and is found at index 5.
    const int baud = BaudCmbBox->findText(QString::fromStdString(" " + std::to_string(BaudRate)));
    // A rate that is not listed (0 after an empty NetConfig) shows 9600.
    BaudCmbBox->setCurrentIndex(baud >= 0 ? baud : BaudCmbBox->findText(" 9600"));

    // The interface by the mode at opening. CommMode itself is left alone: OK
    // recomputes it from the options, and Cancel keeps what it was.
    switch (CommMode) {
    case CommModes::RS485:
    case CommModes::RS232:
        SelectInterface(CommMode == CommModes::RS485 ? 1 : 0);
        SetRemoteOptionControls(0);
        DisableRemoteOptions();
        InterfacePwdCmd->setEnabled(false);
        break;
    case CommModes::RemoteModem:
        // The same mode covers two interfaces, and CelvoxLink tells them apart: 0 selects option
        // 2, the RS-485 network, and any other value selects option 4, the Celvox unit.
        // SaveInformation writes the pair the same way.
        if (CelvoxLink != 0) {
            SelectInterface(4);
            OptionGroup::Clear(optRemoteRS485);
            SelectRemoteGSMSupervisor();
        } else {
            SelectInterface(2);
            SelectRemoteRS485();
            OptionGroup::Clear(optRemoteGSMSupervisor);
        }
        SetRemoteOptionControls(-1);
        break;
    case CommModes::LocalCelvox:
        SelectInterface(3);
        SetRemoteOptionControls(0);
        break;
    // Shown as option 4. An OK without the GPRS option then saves RemoteModem with CelvoxLink at
    // -1, which opens as option 4 again.
    case CommModes::RemoteCelvox:
        SelectRemoteGSMSupervisor();
        SelectInterface(4);
        SetRemoteOptionControls(-1);
        break;
    case CommModes::Gprs:
        SelectInterface(4);
        SetRemoteOptionControls(-1);
        SelectInternetGPRS();
        SetStartGPRS(static_cast<int>(DialogNumbers::LeadingNumber(GprsCall())));
        break;
    // An unknown mode leaves the options as BuildControls set them, with the RS-232 line checked.
    default:
        break;
    }

    if (AskFileName != 0)
        logGroup_->Select(LogFileNameOption[1]);
    else
        logGroup_->Select(LogFileNameOption[0]);
    if (TempUnit == 1)
        tempGroup_->Select(TempUnitOption[2]);
    else
        tempGroup_->Select(TempUnitOption[1]);

    // The call box is set for every mode, not just GPRS. Say the mode is RS-232, the rate 19200
    // and the setting "1": the box turns on and its handler runs, and without this flag it would
    // remove 19200 and switch the choice to 9600, which OK would then save.
    GenSettingsLoading = -1;
    SetStartGPRS(GprsCall() == "1" ? 1 : 0);
    GenSettingsLoading = 0;
}

// ---------------------------------------------------------------- option reactions

void GenSetForm::SelectInterface(int index) { interfaceGroup_->Select(OptionNetInterface[index]); }
void GenSetForm::SelectRemoteRS485() { dialUpGroup_->Select(optRemoteRS485); }
void GenSetForm::SelectRemoteGSMSupervisor() { dialUpGroup_->Select(optRemoteGSMSupervisor); }
void GenSetForm::SelectInternetGPRS() { gprsGroup_->Select(optInternetGPRS); }

// Qt reports a toggle only when the state changes, so setting the value the box already has does
// not run chkStartGPRS_Click.
void GenSetForm::SetStartGPRS(int value) { chkStartGPRS->setChecked(value != 0); }

// Looks for the port number first, since the text of an entry also names its device, and then for
// the exact text. If neither is found, the current choice stays.
void GenSetForm::SetComPortText(const std::string& text) {
    const int port = Platform::PortOfEntryText(text);
    for (size_t i = 0; i < ports_.size(); ++i)
        if (ports_[i].port == port) {
            ComCmbBox->setCurrentIndex(static_cast<int>(i));
            return;
        }
    const int i = ComCmbBox->findText(QString::fromStdString(text));
    if (i >= 0) ComCmbBox->setCurrentIndex(i);
}

void GenSetForm::OptionNetInterface_Click(int index) {
    // The port and baud controls are switched on first for whichever interface is chosen, because
    // a GPRS choice made before may have left the port greyed out.
    EnablePortSettings(-1);
    // Options 2 and 4 are the remote ones. They keep the advanced and call duration buttons
    // usable, while options 0, 1 and 3 clear the remote options and disable both buttons.
    if (index == 2 || index == 4) {
        ClearLocalInterfaces();
        SetRemoteOptionControls(-1);
        if (Links().ArrangeModemBar) Links().ArrangeModemBar();
    } else {
        DisableRemoteOptions();
        SetRemoteOptionControls(0);
    }
    // A second split that cuts across the first: 0 to 2 are RS-232 and RS-485 lines, with 19200
    // and no interface password; 3 and 4 are Celvox interfaces, with a password and without 19200.
    // Option 2 is therefore remote but has no password.
    if (index <= 2) {
        InterfacePwdCmd->setEnabled(false);
        AddBaudRate19200();
    } else {
        InterfacePwdCmd->setEnabled(true);
        RemoveBaudRate19200();
    }
}

// Ends by selecting option 2, so that the hidden interface option, which the save reads, follows
// the visible dial-up choice.
void GenSetForm::optRemoteRS485_Click() {
    ClearLocalInterfaces();
    SetDialUpControls(-1);
    EnablePortSettings(-1);
    OptionGroup::Clear(optInternetGPRS);
    InterfacePwdCmd->setEnabled(false);
    AddBaudRate19200();
    SelectRemoteInterface(-1);
}

// The counterpart for the Celvox unit: the password button is on, 19200 is taken out and hidden
// option 4 is selected.
void GenSetForm::optRemoteGSMSupervisor_Click() {
    ClearLocalInterfaces();
    SetDialUpControls(-1);
    EnablePortSettings(-1);
    OptionGroup::Clear(optInternetGPRS);
    InterfacePwdCmd->setEnabled(true);
    RemoveBaudRate19200();
    SelectRemoteInterface(0);
}

// Shares option 4 with the Celvox unit, so the two dial-up options are cleared to leave the GPRS
// option as the only mark of the difference. The port controls are usable only when the connection
// starts with a modem call.
void GenSetForm::optInternetGPRS_Click() {
    SelectRemoteInterface(0);
    ClearLocalInterfaces();
    SetDialUpControls(0);
    EnableBaudSettings(-1);
    RemoveBaudRate19200();
    OptionGroup::Clear(optRemoteRS485);
    OptionGroup::Clear(optRemoteGSMSupervisor);
    EnableComSettings(chkStartGPRS->isChecked() ? -1 : 0);
}

// The port and the advanced settings follow the box. Unticking it does not bring 19200 back; that
// is left to the handlers of the options that allow the rate.
void GenSetForm::chkStartGPRS_Click() {
    if (chkStartGPRS->isChecked()) {
        EnableComSettings(-1);
        if (GenSettingsLoading == 0) RemoveBaudRate19200();
        AdvancedSettingsCmd->setEnabled(true);
    } else {
        EnableComSettings(0);
        AdvancedSettingsCmd->setEnabled(false);
    }
}

void GenSetForm::EnablePortSettings(int16_t on) {
    EnableComSettings(on);
    EnableBaudSettings(on);
}

void GenSetForm::EnableComSettings(int16_t on) {
    for (QWidget* w : {static_cast<QWidget*>(COMFrame), static_cast<QWidget*>(ComCmbBox), static_cast<QWidget*>(ComPortlbl)})
        w->setEnabled(on != 0);
}

void GenSetForm::EnableBaudSettings(int16_t on) {
    for (QWidget* w : {static_cast<QWidget*>(BaudFrame), static_cast<QWidget*>(BaudCmbBox), static_cast<QWidget*>(BRlbl)})
        w->setEnabled(on != 0);
}

// Clears only the visible local options and leaves 2 and 4 alone, since the callers select one of
// those around this call.
void GenSetForm::ClearLocalInterfaces() {
    for (int i : {0, 1, 3}) OptionGroup::Clear(OptionNetInterface[i]);
}

void GenSetForm::ClearRemoteOptions() {
    OptionGroup::Clear(optRemoteRS485);
    OptionGroup::Clear(optRemoteGSMSupervisor);
    OptionGroup::Clear(optInternetGPRS);
    fraInternetGPRS->setEnabled(false);
    chkStartGPRS->setEnabled(false);
}

// For a local interface: no remote option may stay checked, because OK tests the GPRS option on
// its own, apart from the chosen interface.
void GenSetForm::DisableRemoteOptions() {
    OptionGroup::Clear(optInternetGPRS);
    AdvancedSettingsCmd->setEnabled(false);
    CallDurationCmd->setEnabled(false);
    ClearRemoteOptions();
}

void GenSetForm::SetRemoteOptionControls(int16_t enable) {
    AdvancedSettingsCmd->setEnabled(enable != 0);
    CallDurationCmd->setEnabled(enable != 0);
}

// Dial-up and GPRS exclude each other, so the GPRS box is enabled exactly when the dial-up
// controls are not. With dial-up the password button depends on the Celvox option; with GPRS it is
// always on, and the advanced button follows the call box.
void GenSetForm::SetDialUpControls(int16_t dialUp) {
    CallDurationCmd->setEnabled(dialUp != 0);
    fraInternetGPRS->setEnabled(dialUp == 0);
    chkStartGPRS->setEnabled(dialUp == 0);
    if (dialUp != 0) {
        InterfacePwdCmd->setEnabled(optRemoteGSMSupervisor->isChecked());
        AdvancedSettingsCmd->setEnabled(true);
    } else {
        InterfacePwdCmd->setEnabled(true);
        AdvancedSettingsCmd->setEnabled(chkStartGPRS->isChecked());
    }
}

// Turns the flag into the hidden option: -1 gives option 2, 0 gives option 4.
void GenSetForm::SelectRemoteInterface(int16_t remoteRS485) { SelectInterface(remoteRS485 != 0 ? 2 : 4); }

// The rate comes back at the end of the list, after 256000, and not in its old place. Code must
// therefore find rates by text and not by a fixed index.
void GenSetForm::AddBaudRate19200() {
    if (Baud19200Listed == 0) BaudCmbBox->addItem(" 19200");
    Baud19200Listed = -1;
}

void GenSetForm::RemoveBaudRate19200() {
    // The choice moves to 9600 before the entry goes. Removing the current entry first would leave
    // it to Qt which neighbour becomes the new choice, and OK would save that one.
    if (BaudCmbBox->currentText() == " 19200") BaudCmbBox->setCurrentIndex(BaudCmbBox->findText(" 9600"));
    if (Baud19200Listed != 0) {
        const int i = BaudCmbBox->findText(" 19200");
        if (i >= 0) BaudCmbBox->removeItem(i);
    }
    Baud19200Listed = 0;
}

// ---------------------------------------------------------------- buttons

void GenSetForm::NotAvailable() {
    Global::ShowTextMessage(TextDialogNotAvailable, MessageStyle::Information, 47);
}

void GenSetForm::AdvancedSettingsCmd_Click() {
    // Stored before the sub-dialog opens, so that the port picked in the list is already in
    // SavedComPort while it is shown.
    SavedComPort = static_cast<int16_t>(ChosenPort());
    if (Links().ShowAdvanSet)
        Links().ShowAdvanSet(this);
    else
        NotAvailable();
}

void GenSetForm::CallDurationCmd_Click() {
    if (Links().ShowCallDuration)
        Links().ShowCallDuration(this);
    else
        NotAvailable();
}

void GenSetForm::InterfacePwdCmd_Click() {
    if (Links().ShowCelvoxPassword)
        Links().ShowCelvoxPassword(this);
    else
        NotAvailable();
}

void GenSetForm::ComCmbBox_GotFocus() {
    // Runs before the port is closed, so that a login under way is cancelled while its port is
    // still there.
    if (Links().CancelCelvoxLogin) Links().CancelCelvoxLogin();
    try {
        if (Comm::MSComm1().PortOpen()) Comm::MSComm1().SetPortOpen(false);
    } catch (const std::exception&) {
        Trace::GaveUp("closing a serial port");
        // a port that cannot be closed is not open: nothing to do.
    }
}

void GenSetForm::ComCmbBox_LostFocus() {
    try {
        if (Comm::MSComm1().PortOpen()) Comm::MSComm1().SetPortOpen(false);
    } catch (const std::exception&) {
        Trace::GaveUp("closing a serial port");
        // a port that cannot be closed is not open: nothing to do.
    }
}

// Reads through the hook if one is wired and otherwise from the copy in Links(). SetGprsCall
// chooses in the same way, so the two hooks should be wired as a pair; with only one, reads and
// writes would go to different places.
std::string GenSetForm::GprsCall() const {
    return Links().GetGprsCall ? Links().GetGprsCall() : Links().GprsCall;
}

void GenSetForm::SetGprsCall(const std::string& value) {
    if (Links().SetGprsCall)
        Links().SetGprsCall(value);
    else
        Links().GprsCall = value;
}

void GenSetForm::CmdGenSetting_Click(int index) {
    switch (index) {
    case 0: {
        // The globals must be complete before StoreNetConfig writes them and before accept(),
        // whose unload step resets the port.
        SaveInformation();
        if (optInternetGPRS->isChecked()) {
            const std::string value = chkStartGPRS->isChecked() ? "1" : "0";
            // Written only if the ini file exists already. A failed write is reported, yet the
            // value still takes effect for the running program through SetGprsCall.
            if (Global::FileExists(ProgramIniPath())) {
                if (!Platform::WriteProfileString(ProgramIniPath(), "Internet", "GPRSCall", value))
                    Global::ShowTextMessage(Txt::GprsSettingNotWritten, MessageStyle::Exclamation);
            }
            SetGprsCall(value);
        }
        // Stored at once, so that a setting that cannot be kept is told now and
        // not lost at exit without a word: the stored settings then stay in force.
        if (!Global::StoreNetConfig()) {
            Global::ShowTextMessage(Global::TextNetConfigNotSaved, MessageStyle::Critical,
                                    Registry::TextDatabaseErrorTitle);
            // Loads the stored settings over the ones just saved to the globals, so that the
            // program does not run on values it could not keep. The dialog closes in either case.
            Global::LoadNetConfig();
        }
        accept();
        break;
    }
    case 1:
        // Has to come before reject(), because reject() ends in done() and resets the port there.
        ComPort = SavedComPort;
        reject();
        break;
    case 2:
        Global::ShowHelpForDialog(this, HelpContext);
        break;
    default:
        break;
    }
}

void GenSetForm::SaveInformation() {
    bool cancelled = false;
    // Runs one part of the save by itself. A failure shows a message and the next step still runs,
    // so a bad port does not lose the temperature unit; error 32755 instead skips all remaining
    // steps without a message.
    auto step = [&](auto&& action) {
        if (cancelled) return;
        try {
            action();
        } catch (const Platform::SerialPortError& e) {  // cancelled by the operator, or told
            if (e.Number == 32755) {
                cancelled = true;
                return;
            }
            Platform::MsgBox(SaveErrorPrompt(e.Number), Platform::MbOkOnly);
        } catch (const std::exception&) {
            Platform::MsgBox(SaveErrorPrompt(0), Platform::MbOkOnly);  // told, as above
        }
    };
    step([&] {
        // Everything that can fail on the port side comes before the assignments. If the entry is
        // missing or the mapping cannot be written, ComPort and BaudRate both keep their old
        // values.
        const int i = ComCmbBox->currentIndex();
        if (i < 0 || i >= static_cast<int>(ports_.size())) throw std::invalid_argument("port");
        const Platform::PortEntry& chosen = ports_[static_cast<size_t>(i)];
        // A device offered under a free number: from now on the number opens it.
        if (chosen.newMapping && !Platform::MapPort(chosen)) throw std::runtime_error("kv41700.ini not written");
        ComPort = static_cast<int16_t>(chosen.port);
        BaudRate = static_cast<int32_t>(DialogNumbers::LeadingNumber(BaudCmbBox->currentText().toStdString()));
    });
    // Cleared for every interface first; only option 4 sets it again below. Without this, a change
    // from option 4 to option 2 would be read as the Celvox unit at the next opening.
    step([&] { CelvoxLink = 0; });
    // If no interface option is checked, CommMode stays as it was. Modes that may dial also reset
    // the call timing; for GPRS this happens only when the call box is ticked.
    step([&] {
        if (OptionNetInterface[0]->isChecked()) {
            CommMode = CommModes::RS232;
        } else if (OptionNetInterface[1]->isChecked()) {
            CommMode = CommModes::RS485;
        } else if (OptionNetInterface[2]->isChecked()) {
            CommMode = CommModes::RemoteModem;
            if (Links().ResetCallTiming) Links().ResetCallTiming();
        } else if (OptionNetInterface[3]->isChecked()) {
            CommMode = CommModes::LocalCelvox;
        } else if (OptionNetInterface[4]->isChecked()) {
            CelvoxLink = -1;
            if (optInternetGPRS->isChecked()) {
                CommMode = CommModes::Gprs;
                if (chkStartGPRS->isChecked() && Links().ResetCallTiming) Links().ResetCallTiming();
            } else {
                CommMode = CommModes::RemoteModem;
                if (Links().ResetCallTiming) Links().ResetCallTiming();
            }
        }
    });
    // Comes after the port and mode are saved and has a step of its own, so a port that fails to
    // close is reported without undoing them.
    step([&] {
        if (Comm::MSComm1().PortOpen()) Comm::MSComm1().SetPortOpen(false);
    });
    step([&] { PortNotOpen = -1; });
    step([&] {
        if (LogFileNameOption[0]->isChecked())
            AskFileName = 0;
        else if (LogFileNameOption[1]->isChecked())
            AskFileName = -1;
    });
    step([&] {
        // Control index 1 is stored as 0 and index 2 as 1. The unit's text is kept in a second
        // global, and both must change together.
        if (TempUnitOption[1]->isChecked()) {
            TempUnit = 0;
            TempUnitText = Registry::TemperatureUnitText(0);
        } else if (TempUnitOption[2]->isChecked()) {
            TempUnit = 1;
            TempUnitText = Registry::TemperatureUnitText(1);
        }
    });
}

// ---------------------------------------------------------------- unload, keys, focus

void GenSetForm::FormUnload() {
    // Set before anything else, so that done() and the destructor cannot start the unload a second
    // time. It runs after OK and Cancel alike, so the port is reset and the TCP link closed even
    // when no setting was changed.
    unloaded_ = true;
    if (Links().ArrangeNetworkWindow) Links().ArrangeNetworkWindow();
    Init::ResetCommPort();
    if (Links().CloseTcpLink) {
        Links().CloseTcpLink();
    } else {
        Platform::TcpClient& ws = Comm::WS();
        if (ws.State() != Platform::TcpClient::Closed) ws.Close();
    }
    if (Links().ClearCelvoxLinkFlags) Links().ClearCelvoxLinkFlags();
    PortNotOpen = -1;
}

// accept(), reject() and the close button of the title bar all lead here in Qt, which makes it the
// one place for the unload. It runs before QDialog::done, so callers waiting on the dialog find
// the port reset already.
void GenSetForm::done(int result) {
    if (!unloaded_) FormUnload();
    QDialog::done(result);
}

void GenSetForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Global::ShowHelpTopic(HelpContext);
        return;
    }
    // Goes through the Cancel button, because the reject() that QDialog would call by itself does
    // not restore ComPort.
    if (event->key() == Qt::Key_Escape) {
        CmdGenSetting[1]->click();
        return;
    }
    // Reached only when the focused control has not used the key itself; it then counts as OK.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        CmdGenSetting[0]->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Only reacts to the events and passes them all on, so the combo box still gets its normal focus
// handling.
bool GenSetForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ComCmbBox) {
        if (event->type() == QEvent::FocusIn) ComCmbBox_GotFocus();
        if (event->type() == QEvent::FocusOut) ComCmbBox_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

// Empties all the hooks and the GprsCall text at once, which brings the dialog back to its
// fallbacks.
KV_REGISTER_WIRING_RESET([] { genSetLinks = {}; });
