#include "platform/ProgramFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace Platform {
namespace {

std::string WithSlash(std::string s) {
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

std::string& Folder() {
    // kept across resets: where the program lives, known at its start; a test's
    // TempProgramFolder sets it and puts it back itself
    static std::string folder = [] {
        if (const char* home = std::getenv("KV41700_HOME"); home && *home) return WithSlash(home);
        return WithSlash(std::filesystem::path(ExecutablePath()).parent_path().string());
    }();
    return folder;
}

}  // namespace

std::string ExecutablePath() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "./kv41700";
    return std::string(buf, static_cast<size_t>(n));
}

const std::string& ProgramFolder() { return Folder(); }
void SetProgramFolder(const std::string& folder) { Folder() = WithSlash(folder); }
std::string ProgramFile(const std::string& name) { return Folder() + name; }

}  // namespace Platform
