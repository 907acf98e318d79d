#include "engine/EngineHooks.h"

namespace EngineHooks {

std::function<void()> ShowGenSetForm;
std::function<bool()> IsModemBusy;

}  // namespace EngineHooks
