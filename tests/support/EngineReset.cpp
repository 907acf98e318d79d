#include "EngineReset.h"

#include "engine/CommLink.h"
#include "engine/EngineHooks.h"
#include "engine/EngineState.h"
#include "engine/Init.h"
#include "engine/LifeHooks.h"
#include "engine/LifeState.h"
#include "engine/Scheduler.h"
#include "engine/SerialClass.h"
#include "engine/WaitForm.h"
#include "families/common/LogData.h"
#include "families/qma/QMA2XX/QMAState.h"
#include "links/ModemDetection.h"
#include "platform/ProgramFolder.h"
#include "registry/DeviceRecord.h"
#include "registry/NetConfig.h"
#include "services/LanguageTexts.h"

namespace TestSupport {

void ResetEngineState() {
    // The default settings of an empty slot, with every change flag clear.
    for (DeviceRecord& d : Devices) {
        d = DeviceRecord{};
        d.Address = 100;
        d.MaxTimeDevAccess = 2000;
        d.MaxCmdSent = 7;
        d.MaxAttemptDevice = 3;
        d.IdentState = 2;
        d.Commtype = 2;
        d.DisplaySettingTime = 10;
        d.InstrSettingTime = 10;
        d.LogTime = 10;
        d.MaxSamples = 2000;
        d.DeviceType = "0";
        d.DeviceModel = "0";
    }
    for (PollingState& p : PollingStates) p = PollingState{};
    Init::InitCommandTable();
    for (DeviceTemplates& t : CommandTemplates) t.fill(CommandTemplate{});
    DeviceLinks.Clear();
    Scheduler::Reset();
    Comm::ResetLinks();
    Comm::MSComm1().SetPortOpen(false);
    Comm::MSComm1().OnComm = &Comm::OnComm;
    Comm::WS().Close();
    TcpReceiveBuffer.clear();
    TcpReceiveLength = 0;
    PendingCommand = QueuedCommand{};
    DebugMode = 0;
    SerialRxOverflow = 0;
    EngineHooks::ShowGenSetForm = nullptr;
    EngineHooks::IsModemBusy = nullptr;
    EngineHooks::BuildSetPayload = nullptr;
    EngineHooks::IsSetupUpdateNeeded676 = nullptr;
    CommMode = 0;
    ComPort = 1;
    BaudRate = 9600;
    CelvoxLink = 0;
    WorkOnline = -1;
    PortNotOpen = -1;
    TempUnit = 0;
    AfterConnectRefreshDone.fill(0);
    LastAnswer = QueuedCommand{};
    ResetLifeState();
    LifeHooks::ResetAll();
    WaitForm::CloseCurrent();
    QMA2XX::ResetState();
    DetectedModems.fill(DetectedModem{});
    DetectedModemCount = 0;
    LogData::ResetLogDownload();
    LogData::SetLotsView(nullptr);
}

void LoadEnglishTexts() {
    LanguageFile = Platform::ProgramFile(EnglishLanguageFileName);
    LanguageSection = EnglishLanguageSection;
    Global::LoadLanguageTexts();
}

}  // namespace TestSupport
