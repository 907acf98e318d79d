/*
 * Opens the two kinds of line a simulated device can sit on, waits for bytes on them, and keeps
 * bytes that are to be sent later. The descriptors are non-blocking, so a caller can read until
 * nothing is left and use AwaitReadable when it wants to wait. TimedOutput keeps its queue sorted
 * by due time, so TakeDue only has to look at the front.
 */
#include "sim/SimLines.h"

#include <algorithm>
#include <cerrno>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <iterator>
#include <stdexcept>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include "sim/Simulator.h"

namespace kvsim {

std::string OpenRawPty(int& master, int& slave) {
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) throw std::runtime_error("no pseudo-terminal");
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    return name;
}

bool AwaitReadable(std::initializer_list<int> fds, int maxUs) {
    pollfd polled[4];
    nfds_t n = 0;
    for (int fd : fds)
        if (fd >= 0 && n < std::size(polled)) polled[n++] = pollfd{fd, POLLIN, 0};
    // With no line open there is nothing to wait for, so the call returns without using up maxUs.
    if (n == 0) return false;
    const timespec limit{maxUs / 1000000, static_cast<long>(maxUs % 1000000) * 1000};
    while (true) {
        const int ready = ::ppoll(polled, n, &limit, nullptr);
        // A signal only restarts the wait. A hang-up also counts as ready, so true does not
        // promise that a read will bring bytes.
        if (ready >= 0 || errno != EINTR) return ready > 0;
    }
}

int ListenOnLoopback(int& fd, int port) {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("no socket");
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0)
        throw std::runtime_error("cannot listen on the loopback address");
    // With port 0 the kernel picks the port at bind, so the number has to be asked back.
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

void TimedOutput::Add(double delayMs, std::string bytes, std::function<void()> action) {
    const double due = Simulator::NowMs() + delayMs;
    // upper_bound places the item behind those due at the same time, so equal times go out in the
    // order they were added.
    auto at = std::upper_bound(queue_.begin(), queue_.end(), due, [](double d, const Item& s) { return d < s.due; });
    queue_.insert(at, Item{due, std::move(bytes), std::move(action)});
}

std::string TimedOutput::TakeDue(double nowMs) {
    std::string out;
    while (!queue_.empty() && queue_.front().due <= nowMs) {
        // The item leaves the queue before its action runs, so the action may itself call Add or
        // Clear.
        Item item = std::move(queue_.front());
        queue_.pop_front();
        out += item.bytes;
        if (item.action) item.action();
    }
    return out;
}

}  // namespace kvsim
