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
// ProgramState::Reset (app/) runs them all. tests/structure holds the rule
// that every mutable variable a header declares is reset by the registered
// reset of the .cpp of the same name.
#include <string>
#include <vector>

namespace ProgramState {

// Registers reset for the source file (its __FILE__); returns true.
bool RegisterReset(const char* file, void (*reset)());

// Runs every registered reset, those of the folders of src/ in the order of
// folders first (within a folder in the order of their files' paths), then
// those of any other folder in the order of their paths.
void RunRegisteredResets(const std::vector<std::string>& folders);

}  // namespace ProgramState

#define KV_STATE_RESET_JOIN2(a, b) a##b
#define KV_STATE_RESET_JOIN(a, b) KV_STATE_RESET_JOIN2(a, b)
// Registers reset (a function or a lambda without captures) for the source
// file it stands in, at the program's static initialisation.
#define KV_REGISTER_STATE_RESET(reset)                                             \
    [[maybe_unused]] static const bool KV_STATE_RESET_JOIN(stateResetRegistered, __COUNTER__) = \
        ::ProgramState::RegisterReset(__FILE__, reset)
