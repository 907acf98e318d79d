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

enum Source { FromPty = 1, FromTcp = 2 };

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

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
    Stop();
    for (int fd : {ptyMaster_, ptySlave_, tcpListen_, tcpClient_})
        if (fd >= 0) ::close(fd);
}

double Simulator::NowMs() { return static_cast<double>(Platform::TickMs()); }

std::string Simulator::OpenPty(const std::string& link) {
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
}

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
}

bool Simulator::Flush(int fd, std::string& out) {
    bool moved = false;
    while (fd >= 0 && !out.empty()) {
        ssize_t n = ::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == ENOTSOCK) n = ::write(fd, out.data(), out.size());
        if (n <= 0) break;
        out.erase(0, static_cast<size_t>(n));
        moved = true;
    }
    return moved;
}

bool Simulator::Poll() {
    auto lock = Lock();
    return PollLocked();
}

bool Simulator::PollLocked() {
    bool moved = false;
    double now = NowMs();
    if (ptyMaster_ >= 0) {
        bool closed = false;
        std::string in = ReadAll(ptyMaster_, closed);
        if (!in.empty()) {
            bus_.Receive(FromPty, in, now);
            moved = true;
        }
    }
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

bool Simulator::AwaitWritten(uint64_t written, int maxUs) {
    if (written == quietAfter_) return false;
    if (AwaitProgram(maxUs)) return true;
    quietAfter_ = written;
    return false;
}

void Simulator::AwaitDelivery(int maxUs) {
    auto lock = Lock();
    if (!sentOnPty_) return;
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
    if (thread_.joinable()) thread_.join();
}

}  // namespace kvsim
