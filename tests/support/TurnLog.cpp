#include "TurnLog.h"

#include <algorithm>

#include "engine/Scheduler.h"
#include "engine/TurnBound.h"
#include "platform/Clock.h"
#include "registry/DeviceRecord.h"

namespace TestSupport {

void TurnLog::Look() {
    for (int d = 1; d <= MaxDevices; ++d) mostPassedOver_ = std::max(mostPassedOver_, TurnBound::PassedOver(d));
    const int holder = Scheduler::LineHolder();
    if (holder == holder_) return;
    const int64_t now = Platform::TickMs();
    if (!turns_.empty() && turns_.back().until == 0) turns_.back().until = now;
    holder_ = holder;
    if (holder != 0) turns_.push_back({holder, now, 0});
}

std::vector<TurnLog::Turn> TurnLog::Turns() const {
    std::vector<Turn> turns = turns_;
    if (!turns.empty() && turns.back().until == 0) turns.back().until = Platform::TickMs();
    return turns;
}

int64_t TurnLog::LongestTurn(int device) const {
    int64_t longest = 0;
    for (const Turn& t : Turns())
        if (t.device == device) longest = std::max(longest, t.until - t.from);
    return longest;
}

int64_t TurnLog::BoundBetweenTurns(int device) const {
    std::map<int, int64_t> longest;
    for (const Turn& t : Turns()) longest[t.device] = std::max(longest[t.device], t.until - t.from);
    int64_t others = 0, most = 0;
    for (const auto& [d, ms] : longest) {
        if (d == device) continue;
        others += ms;
        most = std::max(most, ms);
    }
    return longest[device] + others + most;
}

}  // namespace TestSupport
