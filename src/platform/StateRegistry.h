#pragma once
// The resets of the program's state, one per module. A module that keeps a
// value program-wide (a variable its header declares `extern`, or one of its
// own .cpp) defines it in its .cpp and registers there the one function that
// puts all of it back to what the program has before its start-up:
//
//     namespace {
//     void ResetEngineState() { CurrentDevice = 1; TcpReceiveBuffer.clear(); ... }
//     }  // namespace
//     KV_REGISTER_STATE_RESET(ResetEngineState);
//
// The registration runs at the start of the program when the module's object
// is linked in, which any use of one of its variables makes sure of (an
// `inline` variable in a header would not: it is defined wherever it is used).
// ProgramState::Reset (app/) runs them all.
//
// A module that keeps hooks (what another layer plugs into it: std::function
// members, the service a test may replace) registers with
// KV_REGISTER_WIRING_RESET the function that puts back the wiring it starts
// with; ProgramState::ResetWiring runs them (tests/support, after a test that
// replaced a piece). tests/structure holds the rule that every mutable
// variable of src/, and every writable symbol of the built library, is
// assigned by a registered reset of its module's .cpp.
#include <string>
#include <vector>

namespace ProgramState {

// What a reset puts back: values, or hooks.
enum class ResetKind { State, Wiring };

// Registers reset for the source file (its __FILE__); returns true.
bool RegisterReset(const char* file, void (*reset)(), ResetKind kind);

// Runs every registered reset of the kind, those of the folders of src/ in the
// order of folders first (within a folder in the order of their files' paths),
// then those of any other folder in the order of their paths.
void RunRegisteredResets(const std::vector<std::string>& folders, ResetKind kind);

}  // namespace ProgramState

#define KV_STATE_RESET_JOIN2(a, b) a##b
#define KV_STATE_RESET_JOIN(a, b) KV_STATE_RESET_JOIN2(a, b)
// Registers reset (a function or a lambda without captures) for the source
// file it stands in, at the program's static initialisation.
#define KV_REGISTER_STATE_RESET(reset)                                             \
    [[maybe_unused]] static const bool KV_STATE_RESET_JOIN(stateResetRegistered, __COUNTER__) = \
        ::ProgramState::RegisterReset(__FILE__, reset, ::ProgramState::ResetKind::State)
// Registers the start value of one variable of the module, in its .cpp (most
// often on the line after its definition; several may stand together at the
// end of the file):
//
//     std::vector<Request> Pending;
//     KV_REGISTER_START_VALUE(Pending, {});
//
// the reset assigns the variable that value, whole, whenever the resets run,
// so a reset can leave no part of it behind, under a condition or through a
// name that hides it. A variable that is made anew some other way (a table
// filled by a function) keeps its place in the module's KV_REGISTER_STATE_RESET.
#define KV_REGISTER_START_VALUE(variable, ...)                                     \
    [[maybe_unused]] static const bool KV_STATE_RESET_JOIN(startValueRegistered, __COUNTER__) = \
        ::ProgramState::RegisterReset(__FILE__, [] { variable = __VA_ARGS__; }, ::ProgramState::ResetKind::State)
// Registers the reset of the module's hooks, the same way.
#define KV_REGISTER_WIRING_RESET(reset)                                            \
    [[maybe_unused]] static const bool KV_STATE_RESET_JOIN(wiringResetRegistered, __COUNTER__) = \
        ::ProgramState::RegisterReset(__FILE__, reset, ::ProgramState::ResetKind::Wiring)
