// Serial devices another program holds, on pseudo-terminals: how the tool
// tells each kind of hold, that it takes nothing from a held device (not a
// byte, not its settings, not its holder's exclusive use), and that a device it
// did take is given back with the settings it had.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HeldDevices.h"
#include "SerialProbeLine.h"
#include "TestSupport.h"

namespace {

// A pseudo-terminal whose device end nobody holds; the test keeps the other end.
class Pty {
public:
    Pty() {
        int slave = -1;
        char name[256] = {};
        // openpty opens both ends. The device end is closed again at once, so that any hold a test
        // finds on it is one the test made. The kept end is set not to block, which lets Heard
        // stop when nothing more is waiting.
        if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) throw std::runtime_error("no pseudo-terminal");
        ::close(slave);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        device_ = name;
    }
    ~Pty() { ::close(master_); }
    const std::string& Device() const { return device_; }
    // What was written to the device since the last call.
    std::string Heard() const {
        // Reading takes the bytes away, so a second call without a write between gives "". The
        // loop ends on 0 and on -1 alike: nothing waiting, or nobody having the device end open.
        std::string out;
        char buf[256];
        ssize_t n;
        while ((n = ::read(master_, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
        return out;
    }

private:
    int master_ = -1;
    std::string device_;
};

// O_NOCTTY keeps the terminal from becoming this process's controlling one, and O_NONBLOCK keeps
// open from waiting for a carrier. The caller closes the descriptor; it is -1 on failure.
int OpenDevice(const std::string& device) { return ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK); }

// A child process that has the device open until the object goes.
class OtherProcess {
public:
    explicit OtherProcess(const std::string& device) {
        // Two pipes tie the processes together: over `ready` the child reports whether it opened
        // the device, and over `hold` it learns that it may go.
        int ready[2], hold[2];
        if (::pipe(ready) != 0 || ::pipe(hold) != 0) throw std::runtime_error("no pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            // Opened after the fork, so this descriptor belongs to the child alone.
            const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            const char ok = fd >= 0 ? 'y' : 'n';
            if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
            char c;
            // Nothing is ever written to this pipe. The read waits until the last write end is
            // closed and then returns 0, which is why the child closed its own copy of hold[1]
            // above. It leaves by _exit, so the test program's exit handlers and buffered output
            // do not run twice.
            while (::read(hold[0], &c, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        release_ = hold[1];
        char ok = 'n';
        // Waits for the child's report, so the device is open there when the constructor returns.
        // A child that died early closes the pipe, and the read returns 0 instead of waiting.
        if (::read(ready[0], &ok, 1) != 1 || ok != 'y') ADD_FAILURE() << "the other process could not open " << device;
        ::close(ready[0]);
    }
    // The pipe is closed first, since the child ends only then; waiting first would never return.
    // After the wait the child's descriptor is gone too, and a test can expect the device free at
    // once.
    ~OtherProcess() {
        ::close(release_);
        ::waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
};

// A process id that no process has any more.
pid_t EndedProcess() {
    // The wait matters: an ended child that nobody has waited for still exists as a process, and a
    // lock naming it would not look stale.
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

termios Settings(int fd) {
    termios t{};
    EXPECT_EQ(::tcgetattr(fd, &t), 0);
    return t;
}

bool SameSettings(const termios& a, const termios& b) {
    // Compared field by field, with the speeds read through their functions: the raw bytes of a
    // termios may hold padding that says nothing about the settings.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b) &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace

TEST(HeldDevices, ALockFileHoldsItsDeviceWhileItsProcessRuns) {
    TestSupport::TempProgramFolder folder{false};
    const std::string locks = folder.File("locks/");
    std::filesystem::create_directories(locks);
    folder.WriteFile("ttyUSB3", "");
    std::filesystem::create_symlink(folder.File("ttyUSB3"), folder.File("modem"));
    const int32_t own = static_cast<int32_t>(::getpid());
    // The id as its four raw bytes in this machine's order. A small id has zero bytes among them,
    // which std::string carries along with its length.
    std::string binaryOwn(sizeof own, '\0');
    std::memcpy(binaryOwn.data(), &own, sizeof own);
    // The id set to the right in ten columns, then a line break: 4321 gives six blanks, "4321" and
    // "\n". An int32_t that is not negative has at most ten digits, so the count of blanks cannot
    // fall below zero.
    const std::string ownText = std::string(10 - std::to_string(own).size(), ' ') + std::to_string(own) + "\n";

    struct Case {
        const char* name;
        std::string device;
        std::string lockName;  // empty: no lock file
        std::string content;
        bool held;
    };
    // This process's own id serves as one that surely runs, and it holds the device like any
    // other. A lock whose text names no process counts as held as well; only a named process that
    // has ended frees the device.
    const std::vector<Case> cases = {
        {"no lock file", folder.File("ttyUSB3"), "", "", false},
        {"the usual form", folder.File("ttyUSB3"), "LCK..ttyUSB3", ownText, true},
        {"the old binary form", folder.File("ttyUSB3"), "LCK..ttyUSB3", binaryOwn, true},
        {"a stale lock", folder.File("ttyUSB3"), "LCK..ttyUSB3", std::to_string(EndedProcess()) + "\n", false},
        {"names no process", folder.File("ttyUSB3"), "LCK..ttyUSB3", "in use\n", true},
        {"another device's lock", folder.File("ttyUSB3"), "LCK..ttyUSB4", ownText, false},
        {"under the name a link leads to", folder.File("modem"), "LCK..ttyUSB3", ownText, true},
        {"under the link's own name", folder.File("modem"), "LCK..modem", ownText, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.lockName.empty()) folder.WriteFile("locks/" + c.lockName, c.content);
        EXPECT_EQ(HeldDevices::LockedByLockFile(c.device, locks), c.held);
        // Removed before the next case, or "another device's lock" would still find the
        // LCK..ttyUSB3 of the case before it.
        if (!c.lockName.empty()) folder.Remove("locks/" + c.lockName);
    }
}

TEST(HeldDevices, ADeviceOpenInAnotherProcessIsSeen) {
    Pty pty;
    // The test has the other end of the pseudo-terminal open here, which is no hold on the device.
    EXPECT_FALSE(HeldDevices::OpenInAnotherProcess(pty.Device()));
    {
        // This process's own descriptors are the tool's own.
        const int own = OpenDevice(pty.Device());
        EXPECT_FALSE(HeldDevices::OpenInAnotherProcess(pty.Device()));
        ::close(own);
    }
    {
        OtherProcess other(pty.Device());
        EXPECT_TRUE(HeldDevices::OpenInAnotherProcess(pty.Device()));
    }
    EXPECT_FALSE(HeldDevices::OpenInAnotherProcess(pty.Device()));
}

// Every kind of hold leaves the device untouched; a free device is taken for
// the probe and given back as it was, free for the next program.
TEST(HeldDevices, TheProbeLineTakesOnlyAFreeDeviceAndGivesItBackAsItWas) {
    TestSupport::TempProgramFolder folder{false};
    const std::string locks = folder.File("locks/");
    std::filesystem::create_directories(locks);

    // Whatever a case uses to hold the device. It goes at the end of the inner block, so the holds
    // last through all checks made inside it.
    struct Holder {
        std::vector<int> fds;
        std::unique_ptr<OtherProcess> process;
        ~Holder() {
            for (int fd : fds) ::close(fd);
        }
    };
    struct Case {
        const char* name;
        std::function<void(const std::string& device, Holder&)> hold;
        bool taken;
    };
    // Named after the last part of the path only: /dev/pts/7 gives LCK..7.
    auto lockFile = [&](const std::string& device, pid_t pid) {
        folder.WriteFile("locks/LCK.." + std::filesystem::path(device).filename().string(),
                         std::to_string(pid) + "\n");
    };
    const std::vector<Case> cases = {
        {"free", [](const std::string&, Holder&) {}, true},
        {"open in another process",
         [](const std::string& d, Holder& h) { h.process = std::make_unique<OtherProcess>(d); }, false},
        {"in exclusive use",
         [](const std::string& d, Holder& h) {
             h.fds.push_back(OpenDevice(d));
             // After this an open of the device fails with EBUSY, unless the process has the right
             // to override it. The watcher was opened earlier and keeps working.
             ASSERT_EQ(::ioctl(h.fds.back(), TIOCEXCL), 0);
         },
         false},
        {"locked as the supervisor locks its port",
         [](const std::string& d, Holder& h) {
             h.fds.push_back(OpenDevice(d));
             // Such a lock belongs to the one open of the file, so a second open conflicts with it
             // even inside this same process.
             ASSERT_EQ(::flock(h.fds.back(), LOCK_EX | LOCK_NB), 0);
         },
         false},
        {"a lock file", [&](const std::string& d, Holder&) { lockFile(d, ::getpid()); }, false},
        {"a stale lock file", [&](const std::string& d, Holder&) { lockFile(d, EndedProcess()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pty pty;
        // Settings of its own, which a probe at 9600,n,8,1 would change.
        const int watcher = OpenDevice(pty.Device());
        // The watcher is open before any hold and stays open to the end, so the settings can be
        // read while the device is held. It takes no lock and no exclusive use.
        termios before = Settings(watcher);
        cfsetispeed(&before, B2400);
        cfsetospeed(&before, B2400);
        // The character size is a field of several bits, so it is cleared first: CS7 added to CS8
        // would still be CS8.
        before.c_cflag = (before.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS7 | PARENB | HUPCL;
        before.c_lflag |= ECHO | ICANON;
        before.c_iflag |= IXON;
        ASSERT_EQ(::tcsetattr(watcher, TCSANOW, &before), 0);
        // Read back, because a driver may take only part of what was asked. The comparisons below
        // need what the device really holds.
        before = Settings(watcher);

        SerialProbeLine line(locks);
        {
            Holder holder;
            c.hold(pty.Device(), holder);
            ASSERT_EQ(line.Open(pty.Device()), c.taken);
            if (c.taken) {
                // Settings belong to the terminal, not to a descriptor, so the watcher sees what
                // the probe line set.
                EXPECT_FALSE(SameSettings(Settings(watcher), before)) << "taken at the probe's settings";
                line.Write("AT\r");
                EXPECT_EQ(pty.Heard(), "AT\r");
                line.Close();
            }
            // For a held device this means that not one byte was written. For a free one, the
            // "AT\r" was already read above and closing added nothing.
            EXPECT_EQ(pty.Heard(), "");
            EXPECT_TRUE(SameSettings(Settings(watcher), before));
            // Only the cases that hold by a descriptor of this process can ask it. In the flock
            // case the answer must be no: the attempt to open left no exclusive use of its own
            // behind.
            if (!holder.fds.empty()) {
                // The holder's exclusive use is still its own.
                int exclusive = 0;
                ASSERT_EQ(::ioctl(holder.fds[0], TIOCGEXCL, &exclusive), 0);
                EXPECT_EQ(exclusive != 0, std::string(c.name) == "in exclusive use");
            }
        }
        if (c.taken) {
            // Given back: no exclusive use, no lock left.
            const int next = OpenDevice(pty.Device());
            ASSERT_GE(next, 0);
            // Starts at 1, so that the check cannot pass on a value the call never wrote.
            int exclusive = 1;
            EXPECT_EQ(::ioctl(next, TIOCGEXCL, &exclusive), 0);
            EXPECT_EQ(exclusive, 0);
            EXPECT_EQ(::flock(next, LOCK_EX | LOCK_NB), 0);
            ::close(next);
        }
        ::close(watcher);
        // The next pseudo-terminal may get the same number, and a lock file left here would then
        // hold it.
        for (const auto& e : std::filesystem::directory_iterator(locks)) std::filesystem::remove(e.path());
    }
}
