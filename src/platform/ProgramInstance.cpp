/*
 * Marks the program folder as taken by holding an flock on a file there; the open descriptor and
 * its path are the shared state.
 */
#include "platform/ProgramInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "platform/StateRegistry.h"
#include "platform/ProgramFolder.h"

namespace Platform {

namespace {

int lockFd = -1;
std::string lockPath;

}  // namespace

bool HoldProgramLock() {
    const std::string path = ProgramFile("kv41700.lock");
    // After a change of program folder the paths differ, so the old lock goes first.
    if (lockFd >= 0 && path == lockPath) return true;
    ReleaseProgramLock();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A folder where no lock can be made cannot hold another copy's lock either.
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // Closing fd would end the lock.
    lockFd = fd;
    lockPath = path;
    return true;
}

void ReleaseProgramLock() {
    if (lockFd >= 0) ::close(lockFd);
    lockFd = -1;
    lockPath.clear();
}

}  // namespace Platform

KV_REGISTER_STATE_RESET(Platform::ReleaseProgramLock);
