#pragma once
// A program this one starts and waits for (the modem detection tool): started
// directly with an argument list, never through a command shell; its end is
// awaited in short slices so that the caller can let events run between them.
#include <string>
#include <sys/types.h>
#include <vector>

namespace Platform {

class ChildProcess {
public:
    ChildProcess() = default;
    // A program still running is ended.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False when the program cannot be started (missing, not executable).
    bool Start(const std::string& program, const std::vector<std::string>& args);
    // Waits at most ms milliseconds for the program's end; true once it has ended.
    bool WaitFor(int ms);
    // Ends the program at once and waits for it.
    void Kill();
    // The program's exit code once it ended by itself; -1 before, when it could
    // not be started, or when it was ended by a signal.
    int ExitCode() const { return exitCode_; }

private:
    bool Reap(bool block);

    pid_t pid_ = -1;
    int exitCode_ = -1;
};

}  // namespace Platform
