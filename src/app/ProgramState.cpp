#include "app/ProgramState.h"

#include "app/AppState.h"
#include "app/WindowArrange.h"
#include "engine/CommLink.h"
#include "engine/EngineState.h"
#include "engine/Init.h"
#include "engine/LifeState.h"
#include "engine/Scheduler.h"
#include "engine/SerialClass.h"
#include "engine/WaitForm.h"
#include "links/CallStatistic.h"
#include "links/CelvoxPI.h"
#include "links/ModemBar.h"
#include "links/ModemDetection.h"
#include "links/ModemLinkState.h"
#include "links/ModemSettings.h"
#include "graphs/GraphEnvironment.h"
#include "logs/ExportForm.h"
#include "platform/Ini.h"
#include "platform/SerialPortList.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogFile.h"
#include "logs/LogLinks.h"
#include "logs/LogViewerChoice.h"
#include "logs/SettingsLines.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/FamilyDescriptor.h"
#include "app/GenSetForm.h"
#include "registry/LocationTable.h"
#include "registry/NetConfig.h"
#include "app/NetworkSettingForm.h"
#include "registry/NetworkTree.h"
#include "registry/WindowRegistry.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"

namespace ProgramState {

namespace {

void ResetServices() {
    LocaleDecimal = ".";
    LocaleTimeSep = ":";
    CurrentLanguage = {0, 0};
    ModemLogOn = 0;
    ModemInfoOn = 0;
    HelpFilePath.clear();
    SavedPrinterName.clear();
    LanguageTexts.Clear();
    LanguageList = {};
    LanguageFile.clear();
    LanguageSection.clear();
    // The ini files are read again as they are now.
    Platform::ForgetCachedProfiles();
}

void ResetRegistry() {
    Devices.fill(DeviceRecord{});
    PollingStates.fill(PollingState{});
    Core::ResetDeviceTable();
    Locations = {};
    TreeNodes = {};
    WindowEntries = {};
    DialNumber.clear();
    SelectedLocationPhone.clear();
    SelectedLocationAddress.clear();
    MasterDevicePassword.clear();
    ComPort = 0;
    BaudRate = 0;
    CommMode = 0;
    CelvoxLink = 0;
    CelvoxLinkPassword.clear();
    CelvoxLinkPasswordOn = 0;
    AutoRetry = 0;
    WorkOnline = 0;
    AskFileName = 0;
    TempUnit = 0;
    TempUnitText.clear();
    AppClosing = 0;
    SavedComPort = 0;
    Baud19200Listed = 0;
    GenSettingsLoading = 0;
    NetworkDialogOpen = 0;
    NetworkSettingForm::DevicesAddress.fill(0);
}

void ResetEngine() {
    // The table as the program starts with it: the location's reset leaves the
    // error flags, widths and data types of the entries as they were.
    for (DeviceCommandTable& t : CommandTable) t.fill(CommandEntry{});
    Init::InitCommandTable();
    for (DeviceTemplates& t : CommandTemplates) t.fill(CommandTemplate{});
    DeviceLinks.Clear();
    Scheduler::Reset();
    // The program's one serial port, closed and back on its first settings.
    Platform::SerialPort& port = Comm::MSComm1();
    port.SetPortOpen(false);
    port.SetCommPort(1);
    port.SetSettings("9600,n,8,1");
    port.SetDTREnable(false);
    port.SetRTSEnable(false);
    port.InputLen = 0;
    Comm::TakeLineLost();
    Platform::SetSerialDeviceFolder("");
    Comm::WS().Close();
    TcpReceiveBuffer.clear();
    TcpReceiveLength = 0;
    PendingCommand = QueuedCommand{};
    LastAnswer = QueuedCommand{};
    AfterConnectRefreshDone.fill(0);
    CurrentDevice = 1;
    PortNotOpen = -1;
    DebugMode = 0;
    SerialRxOverflow = 0;
    ResetLifeState();
    WaitForm::CloseCurrent();
}

void ResetLogsAndGraphs() {
    DeviceLogFiles.fill(DeviceLogFile{});
    LogTemplateName.clear();
    Global::ClearSettingsLines();
    LogFile::ResetInstance();
    LogLinks::AskLogFileName() = 0;
    LogLinks::ConnectingAll() = 0;
    ExportCaller = 0;
    ExportChoice = 0;
    LogViewerChoice::ChosenLogSheet.clear();
    LogViewerChoice::ChosenWorkMode = 0;
    Modulo3::ResetGraphState();
}

// What each family keeps program-wide, and the common pieces it uses.
void ResetFamilies() {
    for (const Registry::FamilyDescriptor* family : Registry::Families())
        if (family->ResetState) family->ResetState();
}

void ResetMainWindow() {
    AppState::ResetForStartUp();
    ResetModemLinkState();
    CelvoxPI::ResetState();
    ModemSettings = {};
    ModemBarValues = {};
    CallStatistics = {};
    CallTiming = {};
    DetectedModems.fill(DetectedModem{});
    DetectedModemCount = 0;
    WindowPositions = {};
    Resizcod::CascadeCounter = 0;
}

}  // namespace

void Reset() {
    ResetServices();
    ResetRegistry();
    ResetEngine();
    ResetLogsAndGraphs();
    ResetFamilies();
    ResetMainWindow();
}

}  // namespace ProgramState
