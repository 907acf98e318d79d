// The order of a device's status reads among its other reads in its queues
// (SerialClass).
#include "engine/SerialClass.h"

#include <algorithm>

namespace {

bool SettingsReadQueued(const QueuedCommand& q) { return SerialClass::IsSettingsRead(q.Type); }

// Moves the status reads queued behind the first settings read in front of
// it, in their order.
void StatusBeforeSettings(std::deque<QueuedCommand>& queue) {
    const auto first = std::find_if(queue.begin(), queue.end(), SettingsReadQueued);
    std::stable_partition(first, queue.end(), [](const QueuedCommand& q) { return SerialClass::IsStatusRead(q.Type); });
}

}  // namespace

bool SerialClass::IsStatusRead(int type) { return type == TemplateType::Status; }

bool SerialClass::HoldsStatusRead() const {
    const auto status = [](const QueuedCommand& q) { return IsStatusRead(q.Type); };
    return std::any_of(high_.begin(), high_.end(), status) || std::any_of(low_.begin(), low_.end(), status);
}

void SerialClass::StatusAhead() {
    // The status reads of the low queue join the high one when a settings
    // read waits there.
    if (std::any_of(high_.begin(), high_.end(), SettingsReadQueued)) {
        for (auto it = low_.begin(); it != low_.end();) {
            if (IsStatusRead(it->Type)) {
                high_.push_back(*it);
                it = low_.erase(it);
            } else {
                ++it;
            }
        }
    }
    StatusBeforeSettings(high_);
    StatusBeforeSettings(low_);
}

void SerialClass::StatusFirst() {
    std::deque<QueuedCommand> status;
    const auto take = [&](std::deque<QueuedCommand>& queue) {
        for (auto it = queue.begin(); it != queue.end();) {
            if (IsStatusRead(it->Type)) {
                status.push_back(*it);
                it = queue.erase(it);
            } else {
                ++it;
            }
        }
    };
    take(high_);
    take(low_);
    high_.insert(high_.begin(), status.begin(), status.end());
}
