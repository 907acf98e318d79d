#include "app/ProgramState.h"

#include "platform/StateRegistry.h"
#include "registry/FamilyDescriptor.h"

namespace ProgramState {

void Reset() {
    // Each module's own reset, layer by layer from the platform up.
    RunRegisteredResets({"platform", "services", "registry", "engine", "logs", "graphs", "families", "links", "app"});
    // What each family keeps in its own files, through its descriptor.
    for (const Registry::FamilyDescriptor* family : Registry::Families())
        if (family->ResetState) family->ResetState();
}

}  // namespace ProgramState
