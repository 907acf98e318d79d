#include "EngineReset.h"

#include "ProgramReset.h"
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

void LoadEnglishTexts() {
    LanguageFile = Platform::ProgramFile(EnglishLanguageFileName);
    LanguageSection = EnglishLanguageSection;
    Global::LoadLanguageTexts();
}

}  // namespace TestSupport
