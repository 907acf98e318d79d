#include "engine/EngineHooks.h"

namespace EngineHooks {

std::function<void()> ShowGenSetForm;
std::function<bool()> IsModemBusy;
std::function<std::string(int, int, int, std::string&)> BuildSetPayload;
std::function<bool(int)> IsSetupUpdateNeeded676;

}  // namespace EngineHooks
