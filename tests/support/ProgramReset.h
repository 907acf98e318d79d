#pragma once
// What every test starts and ends with: the program's one state reset
// (ProgramState::Reset) and every piece of wiring a test may have replaced put
// back as the test program has it. TestMain runs both around every test, so a
// test that forgets to clean up leaves nothing for the next one.
namespace TestSupport {

// Every module's hooks (ProgramState::ResetWiring) and the families' descriptors
// back to the test program's own.
void ResetWiring();
// Both.
void ResetProgram();

}  // namespace TestSupport
