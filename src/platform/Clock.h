#pragma once
// Time as the program sees it: a steady tick count in milliseconds and the local
// date and time. Tests install a ManualClock and move it by hand.
#include <cstdint>

namespace Platform {

struct LocalDateTime {
    int year = 1900, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int millisecond = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t TickMs() = 0;
    virtual LocalDateTime Now() = 0;
};

class ManualClock : public Clock {
public:
    int64_t TickMs() override { return ticks_; }
    LocalDateTime Now() override { return now_; }
    void Advance(int64_t ms);   // moves the ticks and the date-time together
    void SetTicks(int64_t ms) { ticks_ = ms; }
    void SetNow(const LocalDateTime& now) { now_ = now; }

private:
    int64_t ticks_ = 1000;
    LocalDateTime now_{2026, 1, 1, 12, 0, 0, 0};
};

Clock& CurrentClock();
void SetClock(Clock* clock);  // null restores the system clock

inline int64_t TickMs() { return CurrentClock().TickMs(); }
inline LocalDateTime Now() { return CurrentClock().Now(); }

// The interval of a Qt timer of the program that is to run out after `ms` on
// the program's clock: `ms` itself, since the program's clock is the wall
// clock, 0 for 0 and never less than 1 ms for more. Every timer the program
// starts takes its interval from here. Under a time scale of k (1 in the
// program; only a test's scoped clock sets another, while that clock runs k
// times as fast as the wall clock) it is `ms` / k, so that the timers keep
// time with the program's clock.
int TimerMs(int64_t ms);
int TimeScale();
void SetTimeScale(int scale);  // at least 1

}  // namespace Platform
