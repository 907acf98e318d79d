/*
 * Look samples the scheduler and keeps two records: the stretches for which each device held the
 * line, and how often waiting devices saw others begin turns. It must be called often, since a
 * turn that falls between two looks goes unseen and logged times are those of the looks. The query
 * methods work on the first record, with an open stretch ended at the present time.
 */
#include "TurnLog.h"

#include <algorithm>

#include "engine/EngineState.h"
#include "engine/Scheduler.h"
#include "engine/SerialClass.h"
#include "platform/Clock.h"
#include "registry/DeviceRecord.h"

namespace TestSupport {

namespace {

// The device has something queued to send and no identification's outcome
// waits (nothing of it goes out meanwhile).
bool HasWork(int device) {
    if (!IsDeviceActive(device)) return false;
    const SerialClass* link = DeviceLinks.Find(device);
    return link && link->HasQueued() && !link->AwaitsIdentification();
}

}  // namespace

void TurnLog::Look() {
    const int holder = Scheduler::LineHolder();
    const int64_t began = Scheduler::TurnBegan();
    const int64_t now = Platform::TickMs();
    // A turn begins: another device holds the line, or the same one begins
    // its next turn.
    const bool turnBegins = holder != 0 && (holder != holder_ || began != began_);
    for (int d = 1; d <= MaxDevices; ++d) {
        Wait& w = waits_[static_cast<size_t>(d)];
        // Holding the line or having nothing to send wipes the device's counts, so only an
        // unbroken wait adds up.
        if (d == holder || !HasWork(d)) {
            w = {};
            continue;
        }
        // A holder's first turn during the wait is allowed. Its second makes passedOver 1, and its
        // third makes it 2, which is described once.
        if (!turnBegins || ++w.turnsOf[static_cast<size_t>(holder)] < 2) continue;
        mostPassedOver_ = std::max(mostPassedOver_, ++w.passedOver);
        if (w.passedOver > 1 && passedOverTwice_.empty())
            passedOverTwice_ = "device " + std::to_string(d) + " passed over " + std::to_string(w.passedOver) + " times at " +
                               std::to_string(now) + " ms (device " + std::to_string(holder) + " began turn " +
                               std::to_string(w.turnsOf[static_cast<size_t>(holder)]) + " while it waited)";
    }
    // Stored before the early return, because the same holder can begin a new turn.
    if (turnBegins) began_ = began;
    // The turns logged are the line holder's changes.
    if (holder == holder_) return;
    // An end of 0 marks a turn still open.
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
    // With 300 ms for the device and 200 and 500 for others: 300 + 700 + 500 = 1500.
    return longest[device] + others + most;
}

}  // namespace TestSupport
