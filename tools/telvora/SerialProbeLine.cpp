#include "SerialProbeLine.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "HeldDevices.h"

SerialProbeLine::SerialProbeLine(std::string lockFolder) : lockFolder_(std::move(lockFolder)) {}

SerialProbeLine::~SerialProbeLine() { Release(); }

bool SerialProbeLine::Open(const std::string& device) {
    Release();
    if (HeldDevices::LockedByLockFile(device, lockFolder_)) return false;
    // Non-blocking: a device that waits for a carrier or is busy is not waited for.
    fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return false;
    int exclusive = 0;
    const bool inExclusiveUse = ::ioctl(fd_, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
    if (!::isatty(fd_) || inExclusiveUse || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        Release();
        return false;
    }
    // Nobody opens it from here on; then whoever had it open before shows.
    exclusive_ = ::ioctl(fd_, TIOCEXCL) == 0;
    if (!exclusive_ || HeldDevices::OpenInAnotherProcess(device) || ::tcgetattr(fd_, &saved_) != 0) {
        Release();
        return false;
    }
    restore_ = true;
    termios t = saved_;
    cfmakeraw(&t);
    t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS);
    t.c_cflag |= CLOCAL | CREAD | CS8;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    if (::tcsetattr(fd_, TCSANOW, &t) != 0) {
        Release();
        return false;
    }
    int dtr = TIOCM_DTR;
    ::ioctl(fd_, TIOCMBIS, &dtr);  // a line without modem lines has nothing to raise
    return true;
}

void SerialProbeLine::Write(const std::string& text) {
    size_t done = 0;
    for (int tries = 0; fd_ >= 0 && done < text.size() && tries < 50; ++tries) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            break;  // a device that went away answers nothing; the probe passes it over
        } else {
            Wait(2);
        }
    }
}

std::string SerialProbeLine::Read() {
    std::string out;
    char buf[512];
    while (fd_ >= 0) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

void SerialProbeLine::Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void SerialProbeLine::Close() { Release(); }

void SerialProbeLine::Release() {
    if (fd_ < 0) return;
    if (restore_) ::tcsetattr(fd_, TCSANOW, &saved_);
    restore_ = false;
    // Exclusive use is the device's, not this descriptor's: only ours is ended.
    if (exclusive_) ::ioctl(fd_, TIOCNXCL);
    exclusive_ = false;
    ::close(fd_);
    fd_ = -1;
}
