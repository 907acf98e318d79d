#include "engine/EngineHooks.h"

#include "platform/Ini.h"
#include "platform/ProgramFolder.h"

namespace EngineHooks {

std::function<void()> ShowGenSetForm;
std::function<bool()> IsModemBusy;
std::function<std::string(int, int, int, std::string&)> BuildSetPayload;
std::function<bool(int)> IsSetupUpdateNeeded676;

}  // namespace EngineHooks

namespace EngineText {

std::string Get(int n) {
    // Read straight from the English language file until the language table of
    // the application services is in place.
    std::string out;
    Platform::ReadProfileString(Platform::ProgramFile("41700en.ini"), "Engl", std::to_string(n), "", out, 1024);
    return out;
}

}  // namespace EngineText
