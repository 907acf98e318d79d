#include "app/ProgramState.h"

#include "platform/StateRegistry.h"

namespace ProgramState {

namespace {
// The layers of src/, from the platform up.
const std::vector<std::string> Layers{"platform", "services", "registry", "engine", "logs",
                                      "graphs",   "families", "links",    "app"};
}  // namespace

void Reset() { RunRegisteredResets(Layers, ResetKind::State); }

void ResetWiring() { RunRegisteredResets(Layers, ResetKind::Wiring); }

}  // namespace ProgramState
