/*
 * Runs one child process at a time: Start spawns it, WaitFor polls for its end, Kill forces it.
 * All waiting goes through Reap, which clears pid_ once the process is collected, so that a new
 * Start is possible.
 */
#include "platform/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace Platform {

ChildProcess::~ChildProcess() { Kill(); }

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args) {
    if (pid_ > 0) return false;
    exitCode_ = -1;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // posix_spawn finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    pid_ = pid;
    return true;
}

bool ChildProcess::Reap(bool block) {
    if (pid_ <= 0) return true;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    // With WNOHANG, 0 means that the child is still running.
    if (r == 0) return false;
    // A child ended by a signal has no exit code and leaves -1.
    if (r == pid_ && WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
    pid_ = -1;
    return true;
}

bool ChildProcess::WaitFor(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!Reap(false)) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void ChildProcess::Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    Reap(true);
    exitCode_ = -1;
}

}  // namespace Platform
