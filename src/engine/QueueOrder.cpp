// The order of a device's reads in its queues (SerialClass): its due
// readings, status reads and settings reads.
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

// Moves the readings queued behind the first status or settings read in
// front of it, in their order.
void ReadingsFirst(std::deque<QueuedCommand>& queue) {
    const auto first = std::find_if(queue.begin(), queue.end(),
                                    [](const QueuedCommand& q) { return SerialClass::IsDeviceRead(q.Type); });
    std::stable_partition(first, queue.end(), [](const QueuedCommand& q) { return SerialClass::IsReading(q.Type); });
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

// A read of the device's status or settings: a due sample's readings go
// ahead of it.
bool SerialClass::IsDeviceRead(int type) { return type == TemplateType::Status || IsSettingsRead(type); }

bool SerialClass::IsReading(int type) { return type == TemplateType::Measurement || type == TemplateType::AnalyzerRequest; }

bool SerialClass::IsSettingsRead(int type) {
    return type == TemplateType::GetSetting || type == TemplateType::Calibration || type == TemplateType::DeviceInfo;
}

bool SerialClass::HoldsSettingsRead() const {
    const auto read = [](const QueuedCommand& q) { return IsSettingsRead(q.Type); };
    return std::any_of(high_.begin(), high_.end(), read) || std::any_of(low_.begin(), low_.end(), read);
}

void SerialClass::SettingsReadFirst() {
    const auto isRead = [](const QueuedCommand& q) { return IsSettingsRead(q.Type); };
    if (const auto it = std::find_if(high_.begin(), high_.end(), isRead); it != high_.end()) {
        std::rotate(high_.begin(), it, std::next(it));
    } else if (const auto low = std::find_if(low_.begin(), low_.end(), isRead); low != low_.end()) {
        high_.push_front(*low);
        low_.erase(low);
    }
}

void SerialClass::ReadingsAhead() {
    ReadingsFirst(high_);
    ReadingsFirst(low_);
}

void SerialClass::LowJoinsHigh(bool readingsTogether) {
    if (low_.empty()) return;
    // A command already waiting in the high queue is asked once: the one of
    // the low queue goes with it (the poll queues its readings low anew every
    // period, and a device whose turns send nothing of its low queue, beside
    // its editor's read, would pile them up high).
    const auto join = [this](QueuedCommand&& q) {
        const bool waits = !protocol_->MayRepeat(q) &&
                           std::any_of(high_.begin(), high_.end(), [&](const QueuedCommand& h) { return h.Text == q.Text; });
        if (!waits) high_.push_back(std::move(q));
    };
    if (!readingsTogether || !IsReading(low_.front().Type)) {
        join(std::move(low_.front()));
        low_.pop_front();
        return;
    }
    // A reading joins with the readings queued with it: the window shows them
    // together.
    const auto readings = std::stable_partition(low_.begin(), low_.end(), [](const QueuedCommand& q) { return IsReading(q.Type); });
    for (auto it = low_.begin(); it != readings; ++it) join(std::move(*it));
    low_.erase(low_.begin(), readings);
}

bool SerialClass::HoldsDeviceRead(const std::deque<QueuedCommand>& queue) {
    return std::any_of(queue.begin(), queue.end(), [](const QueuedCommand& q) { return IsDeviceRead(q.Type); });
}

bool SerialClass::SettingsReadAhead() const { return SettingsReadsAhead() > 0; }

int SerialClass::SettingsReadsAhead() const {
    const auto read = [](const QueuedCommand& q) { return IsSettingsRead(q.Type); };
    return static_cast<int>(std::count_if(high_.begin(), high_.end(), read)) + (current_ && read(*current_) ? 1 : 0);
}
