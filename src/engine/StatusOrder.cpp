// The order of a device's status reads among its other reads in its queues
// (SerialClass).
#include "engine/SerialClass.h"

#include <algorithm>

namespace {

bool SettingsReadQueued(const QueuedCommand& q) { return SerialClass::IsSettingsRead(q.Type); }

// Moves the status reads of `from` to the end of `to`, in their order.
void MoveStatusReads(std::deque<QueuedCommand>& from, std::deque<QueuedCommand>& to) {
    for (auto it = from.begin(); it != from.end();) {
        if (SerialClass::IsStatusRead(it->Type)) {
            to.push_back(*it);
            it = from.erase(it);
        } else {
            ++it;
        }
    }
}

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
    if (std::any_of(high_.begin(), high_.end(), SettingsReadQueued)) MoveStatusReads(low_, high_);
    StatusBeforeSettings(high_);
    StatusBeforeSettings(low_);
}

void SerialClass::StatusFirst() {
    std::deque<QueuedCommand> status;
    MoveStatusReads(high_, status);
    MoveStatusReads(low_, status);
    high_.insert(high_.begin(), status.begin(), status.end());
}
