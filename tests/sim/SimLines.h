#pragma once
// What the simulated devices on a line share: a raw pseudo-terminal, a
// listening socket on the loopback address, and the bytes they send later by
// the program's clock.
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>

namespace kvsim {

// A pseudo-terminal without echo or line translation, its master end
// non-blocking; returns the path of the end the program opens.
std::string OpenRawPty(int& master, int& slave);
// A non-blocking socket listening on 127.0.0.1 (port 0 picks a free one);
// returns the port.
int ListenOnLoopback(int& fd, int port);
// Bytes cross a pseudo-terminal (and, seldom, a loopback connection) in the
// kernel's time, not within the write. Waits at most maxUs microseconds until
// one of the descriptors (those below 0 left out) has bytes to read, taking
// none; returns at once when there are some, true then.
bool AwaitReadable(std::initializer_list<int> fds, int maxUs);

// Bytes due at a time of the program's clock, each with an optional action run
// when they go.
class TimedOutput {
public:
    void Add(double delayMs, std::string bytes, std::function<void()> action = {});
    // The bytes whose time has come, in order; their actions run.
    std::string TakeDue(double nowMs);
    void Clear() { queue_.clear(); }

private:
    struct Item {
        double due;
        std::string bytes;
        std::function<void()> action;
    };
    std::deque<Item> queue_;
};

}  // namespace kvsim
