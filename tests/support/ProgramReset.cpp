#include "ProgramReset.h"

#include "app/ProgramState.h"
#include "families/Families.h"

namespace TestSupport {

void ResetWiring() {
    // Every module's hooks back to what the program starts with, then the
    // families registered again as at its start-up.
    ProgramState::ResetWiring();
    Families::RegisterAll();
}

void ResetProgram() {
    ResetWiring();
    ProgramState::Reset();
}

}  // namespace TestSupport
