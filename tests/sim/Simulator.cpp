/*
 * Carries bytes between the program's lines and the simulated bus. A round reads the
 * pseudo-terminal and the TCP client, hands the bytes to the bus, collects the answers that are
 * due and sends as much as each line takes; the rest waits in a string for each line. The mutex
 * guards the rounds, whether a test calls Poll or the thread runs them. Beside this, the program's
 * own write counts are compared with the bytes taken, so that AwaitWritten knows what is still on
 * its way.
 */
#include "sim/Simulator.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pty.h>
#include <stdexcept>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include "platform/Clock.h"
#include "sim/SimLines.h"

namespace kvsim {
namespace {

// The tag goes into the bus with the received bytes and comes back on each output, where it picks
// the line to answer on.
enum Source { FromPty = 1, FromTcp = 2 };

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Needs a non-blocking descriptor, as the loop ends only when read brings nothing more. End of
// stream sets closed; an error, such as no data yet, does not.
std::string ReadAll(int fd, bool& closed) {
    std::string in;
    char buf[4096];
    closed = false;
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            in.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n == 0) closed = true;
        break;
    }
    return in;
}

}  // namespace

Simulator::Simulator() = default;

Simulator::~Simulator() {
    // The thread has to end first, because its rounds use the descriptors closed below.
    Stop();
    for (int fd : {ptyMaster_, ptySlave_, tcpListen_, tcpClient_})
        if (fd >= 0) ::close(fd);
}

double Simulator::NowMs() { return static_cast<double>(Platform::TickMs()); }

std::string Simulator::OpenPty(const std::string& link) {
    // Vanish locks the mutex, which is not recursive, so OpenPty must not be called while holding
    // Lock().
    Vanish();
    ptyPath_ = OpenRawPty(ptyMaster_, ptySlave_);
    if (!link.empty()) {
        ::unlink(link.c_str());
        if (::symlink(ptyPath_.c_str(), link.c_str()) != 0) throw std::runtime_error("cannot link " + link);
    }
    return ptyPath_;
}

void Simulator::Vanish() {
    auto lock = Lock();
    for (int* fd : {&ptyMaster_, &ptySlave_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    ptyOut_.clear();
    fromPty_.owed = 0;  // what was on its way went with it
}

// Without this descriptor AwaitDelivery has nothing to watch and returns at once.
void Simulator::CloseDeviceEnd() {
    auto lock = Lock();
    if (ptySlave_ >= 0) ::close(ptySlave_);
    ptySlave_ = -1;
}

int Simulator::ListenTcp(int port) {
    tcpPort_ = ListenOnLoopback(tcpListen_, port);
    return tcpPort_;
}

void Simulator::DropTcpClient() {
    auto lock = Lock();
    if (tcpClient_ >= 0) ::close(tcpClient_);
    tcpClient_ = -1;
    tcpOut_.clear();
    fromTcp_.owed = 0;
}

bool Simulator::Flush(int fd, std::string& out) {
    bool moved = false;
    while (fd >= 0 && !out.empty()) {
        ssize_t n = ::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
        // send keeps a lost connection from raising SIGPIPE but works on sockets only; the
        // pseudo-terminal fails with ENOTSOCK and gets a plain write.
        if (n < 0 && errno == ENOTSOCK) n = ::write(fd, out.data(), out.size());
        if (n <= 0) break;
        // After a partial write the rest stays in out for a later round.
        out.erase(0, static_cast<size_t>(n));
        moved = true;
    }
    return moved;
}

bool Simulator::Poll() {
    auto lock = Lock();
    return PollLocked();
}

// The caller holds the mutex. Reading comes before TakeDue and both use the same time, so an
// answer without delay can leave in the round that brought its request.
bool Simulator::PollLocked() {
    bool moved = false;
    double now = NowMs();
    if (ptyMaster_ >= 0) {
        bool closed = false;
        std::string in = ReadAll(ptyMaster_, closed);
        if (!in.empty()) {
            fromPty_.taken += in.size();
            bus_.Receive(FromPty, in, now);
            moved = true;
        }
    }
    // One client is served at a time; a further one stays in the listen queue until this one is
    // gone.
    if (tcpListen_ >= 0 && tcpClient_ < 0) {
        int fd = ::accept4(tcpListen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            tcpClient_ = fd;
            moved = true;
        }
    }
    if (tcpClient_ >= 0) {
        bool closed = false;
        std::string in = ReadAll(tcpClient_, closed);
        if (!in.empty()) {
            fromTcp_.taken += in.size();
            bus_.Receive(FromTcp, in, now);
            moved = true;
        }
        if (closed) {
            ::close(tcpClient_);
            tcpClient_ = -1;
            tcpOut_.clear();
        }
    }
    for (Bus::Output& o : bus_.TakeDue(now)) {
        (o.source == FromPty ? ptyOut_ : tcpOut_) += o.bytes;
        moved = true;
    }
    sentOnPty_ = Flush(ptyMaster_, ptyOut_);
    moved |= sentOnPty_;
    moved |= Flush(tcpClient_, tcpOut_);
    return moved;
}

bool Simulator::AwaitProgram(int maxUs) {
    auto lock = Lock();
    return AwaitReadable({ptyMaster_, tcpClient_}, maxUs);
}

// If the count rises from 100 to 112 and 8 bytes have come since, 4 are owed.
void Simulator::Account(FromProgram& line, uint64_t written, bool here) {
    // A count begun anew (a port or client made again) counts from zero.
    const uint64_t added = written >= line.written ? written - line.written : written;
    // Noted even when the line is not here, so that bytes written elsewhere are not owed once it
    // is.
    line.written = written;
    if (here) line.owed += static_cast<int64_t>(added);
    line.owed -= static_cast<int64_t>(line.taken - line.takenSeen);
    line.takenSeen = line.taken;
    // Bytes that came without being counted here (written before the counts
    // were known) are owed by nobody.
    if (line.owed < 0) line.owed = 0;
}

void Simulator::CountWritesFrom(const ProgramWrites& written) {
    auto lock = Lock();
    // Setting takenSeen to taken keeps bytes that came earlier from being taken off what is
    // written from now on.
    for (FromProgram* line : {&fromPty_, &fromTcp_}) *line = FromProgram{0, line->taken, line->taken, 0};
    fromPty_.written = written.pty;
    fromTcp_.written = written.tcp;
    counting_ = true;
}

bool Simulator::AwaitWritten(const ProgramWrites& written, int maxUs) {
    // Must come before the lock, which CountWritesFrom takes itself. After it the counts are
    // equal, so this first call finds nothing owed.
    if (!counting_) CountWritesFrom(written);
    auto lock = Lock();
    auto account = [&] {
        Account(fromPty_, written.pty, written.ptyHere);
        Account(fromTcp_, written.tcp, written.tcpHere);
        // Counted once: later rounds of this call only take off what came.
        return fromPty_.owed + fromTcp_.owed;
    };
    int64_t owed = account();
    // Real time, not NowMs: a test's manual clock may stand still during the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(maxUs);
    bool polled = false;
    while (owed > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(until - std::chrono::steady_clock::now()).count();
        const uint64_t before = fromPty_.taken + fromTcp_.taken;
        if (left <= 0 || !AwaitReadable({ptyMaster_, tcpClient_}, static_cast<int>(left))) break;
        PollLocked();
        polled = true;
        owed = account();
        if (fromPty_.taken + fromTcp_.taken == before) break;  // readable, but nothing came: a line closed
    }
    // Clearing both lines keeps the next call from waiting for the same lost bytes.
    if (owed > 0) fromPty_.owed = fromTcp_.owed = 0;  // given up
    return polled;
}

void Simulator::AwaitDelivery(int maxUs) {
    auto lock = Lock();
    if (!sentOnPty_) return;
    // One wait for each round that sent: a second call before the next round returns at once.
    sentOnPty_ = false;
    AwaitReadable({ptySlave_}, maxUs);
}

void Simulator::Start() {
    if (running_) return;
    running_ = true;
    thread_ = std::thread([this] {
        while (running_) {
            bool moved;
            {
                // Held for one round only and released before the sleep, so other threads get
                // their turn at the bus.
                auto lock = Lock();
                moved = PollLocked();
            }
            if (!moved) std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
}

void Simulator::Stop() {
    if (!running_) return;
    running_ = false;
    // Do not call Stop while holding Lock(): the thread may need the mutex to finish its round,
    // and join would wait forever.
    if (thread_.joinable()) thread_.join();
}

}  // namespace kvsim
