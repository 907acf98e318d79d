#include "EngineReset.h"

#include "ProgramReset.h"
#include "engine/ConnectionLife.h"
#include "engine/EngineState.h"
#include "logs/DeviceLogFiles.h"
#include "registry/DeviceWindowFactory.h"
#include "platform/ProgramFolder.h"
#include "registry/NetConfig.h"
#include "services/LanguageTexts.h"

namespace TestSupport {

void ResetEngineState() {
    ResetProgram();
    // The engine tests work online on port 1 at 9600 baud.
    WorkOnline = -1;
    ComPort = 1;
    BaudRate = 9600;
}

void ResetForDeviceWindows() {
    ResetEngineState();
    auto& svc = Registry::Services();
    svc.ClearAfterConnectRefresh = [](int16_t d) { AfterConnectRefreshDone[d] = 0; };
    svc.DisconnectDevice = [](int16_t d) { Core::DisconnectDevice(d); };
    svc.CreateDeviceLogFile = [](int16_t d) { return Global::CreateDeviceLogFile(d); };
    svc.WriteLogFileHeader = [](int16_t d, const std::string& t, const std::string& m) {
        return Global::WriteLogFileHeader(d, t, m);
    };
    Global::SetLogTemplateName();
    Global::ClearDeviceLogFiles();
}

void LoadEnglishTexts() {
    LanguageFile = Platform::ProgramFile(EnglishLanguageFileName);
    LanguageSection = EnglishLanguageSection;
    Global::LoadLanguageTexts();
}

}  // namespace TestSupport
