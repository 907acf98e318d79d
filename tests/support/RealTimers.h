#pragma once
// The site as the program runs it: the main window's own timers on the wall
// clock, the program's own event pump, the simulator in a thread of its own.
// Qt's timers decide the ticks; the test only waits. Undone in reverse when it
// goes (the manual clock takes the wall clock's time back).
#include <cstddef>
#include <functional>

#include "FreshSite.h"

namespace TestSupport {

class RealTimers {
public:
    explicit RealTimers(FreshSite& site);
    ~RealTimers();
    RealTimers(const RealTimers&) = delete;
    RealTimers& operator=(const RealTimers&) = delete;

    // Runs Qt's event loop until done, at most `seconds` of wall-clock time.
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
