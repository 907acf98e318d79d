#include "HeldDevices.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/TextHelpers.h"

namespace fs = std::filesystem;

namespace HeldDevices {

namespace {

// The process a lock file names: its ASCII number (the usual form), or a
// binary 4-byte number (the old form); 0 when it names none.
pid_t LockOwner(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string digits = TextHelpers::Trim(content, " \t\r\n");
    if (!digits.empty() && digits.size() <= 9 && digits.find_first_not_of("0123456789") == std::string::npos)
        return static_cast<pid_t>(std::atoi(digits.c_str()));
    if (content.size() == sizeof(int32_t)) {
        int32_t pid = 0;
        std::memcpy(&pid, content.data(), sizeof pid);
        return pid > 0 ? static_cast<pid_t>(pid) : 0;
    }
    return 0;
}

bool ProcessRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// The file names a device goes by for its lock: the name it was found under and,
// when that is a link, the name of the device it leads to.
std::set<std::string> LockNames(const std::string& device) {
    std::set<std::string> names{fs::path(device).filename().string()};
    std::error_code ec;
    const fs::path real = fs::canonical(device, ec);
    if (!ec) names.insert(real.filename().string());
    return names;
}

}  // namespace

std::string LockFolder() {
    std::string folder = "/var/lock/";
    if (const char* own = std::getenv("KV41700_LOCKS"); own && *own) folder = own;
    if (folder.back() != '/') folder += '/';
    return folder;
}

bool LockedByLockFile(const std::string& device, const std::string& lockFolder) {
    for (const std::string& name : LockNames(device)) {
        const std::string file = lockFolder + "LCK.." + name;
        if (::access(file.c_str(), F_OK) != 0) continue;
        const pid_t owner = LockOwner(file);
        if (owner <= 0 || ProcessRuns(owner)) return true;
    }
    return false;
}

bool OpenInAnotherProcess(const std::string& device) {
    struct stat target {};
    if (::stat(device.c_str(), &target) != 0 || !S_ISCHR(target.st_mode)) return false;
    const std::string own = std::to_string(::getpid());
    DIR* proc = ::opendir("/proc");
    if (!proc) return false;
    bool held = false;
    while (!held) {
        const dirent* p = ::readdir(proc);
        if (!p) break;
        const std::string pid = p->d_name;
        if (pid.find_first_not_of("0123456789") != std::string::npos || pid == own) continue;
        const std::string fdFolder = "/proc/" + pid + "/fd";
        DIR* fds = ::opendir(fdFolder.c_str());
        if (!fds) continue;  // ended meanwhile, or not ours to look into
        while (const dirent* f = ::readdir(fds)) {
            if (f->d_name[0] == '.') continue;
            const std::string entry = fdFolder + "/" + f->d_name;
            // Only what lies under /dev is looked at: a file on a network mount
            // that does not answer would keep the look waiting.
            char link[16] = {};
            if (::readlink(entry.c_str(), link, sizeof link - 1) < 5 || std::strncmp(link, "/dev/", 5) != 0) continue;
            struct stat st {};
            if (::stat(entry.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == target.st_rdev) {
                held = true;
                break;
            }
        }
        ::closedir(fds);
    }
    ::closedir(proc);
    return held;
}

}  // namespace HeldDevices
