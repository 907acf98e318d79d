/*
 * Defines the engine's hooks and registers a reset that empties both; calling an empty one throws.
 */
#include "engine/EngineHooks.h"

#include "platform/StateRegistry.h"

namespace EngineHooks {

std::function<void()> ShowGenSetForm;
std::function<bool()> IsModemBusy;

}  // namespace EngineHooks

KV_REGISTER_WIRING_RESET([] {
    EngineHooks::ShowGenSetForm = nullptr;
    EngineHooks::IsModemBusy = nullptr;
});
