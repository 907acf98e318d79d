#include "EngineReset.h"

#include <filesystem>
#include <stdexcept>

#include "ProgramReset.h"
#include "TestSupport.h"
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
    svc.LogWorkbookUnwritable = [](int16_t d) { return DeviceLogFiles[static_cast<size_t>(d)].Unwritable; };
    svc.WriteLogFileHeader = [](int16_t d, const std::string& t, const std::string& m) {
        return Global::WriteLogFileHeader(d, t, m);
    };
    Global::SetLogTemplateName();
    Global::ClearDeviceLogFiles();
}

void LoadEnglishTexts() {
    // A test without a program folder of its own reads the texts the build
    // wrote into the program's folder.
    LanguageFile = Platform::ProgramFile(EnglishLanguageFileName);
    if (!std::filesystem::is_regular_file(LanguageFile)) LanguageFile = BuiltProgramFolder() + EnglishLanguageFileName;
    LanguageSection = EnglishLanguageSection;
    Global::LoadLanguageTexts();
    // Text 7 is the "Close" of every window: without it nothing was read.
    if (LanguageTexts(7).empty()) throw std::runtime_error("no English texts in " + LanguageFile);
}

}  // namespace TestSupport
