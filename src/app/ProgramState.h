#pragma once
// The one reset of the program's state: every table and value that the
// subsystems keep program-wide goes back to what the program has before its
// start-up has read anything (no location loaded, no device connected, no
// window open, no language texts, the regional separators of the default
// locale). The start-up runs it first; every test fixture runs it before and
// after its test, so that no test leaves state behind.
//
// It keeps no list of its own: each module, the families' included, registers
// the reset of the values it keeps (platform/StateRegistry.h).
//
// It resets values only. What other parts of the program plug in (hooks,
// services) is wiring: the program installs it once; each module that keeps
// hooks registers their reset too, and ResetWiring puts all of them back to
// what the program starts with (tests/support, after a test that replaced a
// piece).
namespace ProgramState {

void Reset();
void ResetWiring();

}  // namespace ProgramState
