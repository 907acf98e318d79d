#pragma once
// The site as the program runs it: the main window's own timers on the wall
// clock, the program's own event pump, the simulator in a thread of its own.
// Qt's timers decide the ticks; the test only waits. The program's clock and
// its timers run `scale` times as fast as the wall clock (ScopedWallClock).
// Undone in reverse when it goes (the manual clock takes the program's time
// back).
#include <cstddef>
#include <functional>

#include "FreshSite.h"

namespace TestSupport {

class RealTimers {
public:
    explicit RealTimers(FreshSite& site, int scale = 1);
    ~RealTimers();
    RealTimers(const RealTimers&) = delete;
    RealTimers& operator=(const RealTimers&) = delete;

    // Runs Qt's event loop until done, at most `seconds` on the program's
    // clock (under the time scale, that many seconds' share of the wall
    // clock), looking every 10 ms of it.
    static bool RunUntil(const std::function<bool()>& done, double seconds);
    // The site's requests and polls, read under the simulator's lock.
    size_t Requests(int slot);
    bool AskedForReadingSince(int slot, size_t mark);
    // Runs `read` under the simulator's lock (the instruments' records).
    void Read(const std::function<void()>& read);

private:
    FreshSite& site_;
    ScopedWallClock clock_;
};

}  // namespace TestSupport
