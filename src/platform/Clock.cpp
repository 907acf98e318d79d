#include "platform/Clock.h"
#include "platform/StateRegistry.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace Platform {
namespace {

class SystemClock : public Clock {
public:
    int64_t TickMs() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    LocalDateTime Now() override {
        using namespace std::chrono;
        auto now = system_clock::now();
        std::time_t t = system_clock::to_time_t(now);
        std::tm tm {};
        localtime_r(&t, &tm);
        int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
        return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms};
    }
};

SystemClock systemClock;
// kept across resets: the service a test lends for its run; the scoped object
// that lends it puts the one before back
Clock* current = nullptr;
// kept across resets: the scale a test's scoped clock sets for its run; it puts 1 back
int timeScale = 1;

}  // namespace

void ManualClock::Advance(int64_t ms) {
    ticks_ += ms;
    std::tm tm {};
    tm.tm_year = now_.year - 1900;
    tm.tm_mon = now_.month - 1;
    tm.tm_mday = now_.day;
    tm.tm_hour = now_.hour;
    tm.tm_min = now_.minute;
    tm.tm_sec = now_.second;
    int64_t total = now_.millisecond + ms;
    int64_t secs = total / 1000;
    int64_t rest = total % 1000;
    if (rest < 0) { rest += 1000; --secs; }
    tm.tm_sec += static_cast<int>(secs);
    tm.tm_isdst = 0;
    time_t t = timegm(&tm);
    std::tm out {};
    gmtime_r(&t, &out);
    now_ = {out.tm_year + 1900, out.tm_mon + 1, out.tm_mday, out.tm_hour, out.tm_min, out.tm_sec, static_cast<int>(rest)};
}

Clock& CurrentClock() { return current ? *current : systemClock; }

void SetClock(Clock* clock) { current = clock; }

int TimerMs(int64_t ms) {
    if (ms <= 0) return 0;
    const int64_t scaled = (ms + timeScale / 2) / timeScale;
    return static_cast<int>(std::clamp<int64_t>(scaled, 1, int64_t{1} << 30));
}

int TimeScale() { return timeScale; }

void SetTimeScale(int scale) { timeScale = std::max(1, scale); }

}  // namespace Platform

KV_REGISTER_START_VALUE(Platform::systemClock, {});
