// What a device's link makes of answers that come after their time-out: an
// identification sent once answered while its send is still owed, and the
// late answers of the other framing read off the line by another link. The
// rest of the link is SerialClass.cpp.
#include <algorithm>
#include <string>

#include "engine/EngineState.h"
#include "engine/LineProtocol.h"
#include "engine/SerialClass.h"
#include "engine/Trace.h"
#include "platform/Clock.h"

void DeviceLinkTable::HearAcross(const SerialClass& reader, const std::string& bytes, int64_t now) {
    if (bytes.empty() || owed_.Empty()) return;
    const bool registers = reader.Protocol().AnswersInRegisters();
    // One link of the other framing reads them all: it hands another
    // device's answer on to the ledger.
    for (int d = 1; d <= MaxDevices; ++d)
        if (links_[d] && links_[d]->Protocol().AnswersInRegisters() != registers) {
            links_[d]->HearAcross(bytes, now);
            return;
        }
}

int64_t SerialClass::LateLimitMs() const {
    // As late as its readings can be answered: within all their sends.
    int32_t shortest = 0;
    for (int t = 1; t <= MaxTemplateEntry; ++t) {
        const CommandTemplate& tpl = CommandTemplates.at(device_).at(t);
        if (IsReading(tpl.Type) && tpl.TimeoutMs > 0) shortest = shortest == 0 ? tpl.TimeoutMs : std::min<int32_t>(shortest, tpl.TimeoutMs);
    }
    if (shortest == 0) shortest = std::max<int32_t>(CommandTemplates.at(device_).at(1).TimeoutMs, 1);
    return static_cast<int64_t>(std::max<int>(1, MaxAttemptDevice)) * shortest;
}

void SerialClass::AwaitIdentification() {
    if (!raw_.empty()) Trace::Frame(false, raw_);
    answer_.clear();
    raw_.clear();
    awaiting_ = true;
    awaitingProbe_ = probing_;
    awaitedSentAt_ = sentAt_;
    if (!probing_) awaited_ = *current_;
    StartSettling();
    current_.reset();
    probing_ = false;
}

void SerialClass::SettleAwaited() {
    if (!awaiting_) return;
    const int64_t now = Platform::TickMs();
    const int64_t limit = awaitedSentAt_ + LateLimitMs();
    std::string text;
    int64_t heardAt = 0;
    bool answered = DeviceLinks.Owed().Identified(device_, awaitedSentAt_, text, heardAt);
    // Later than its readings can be answered, the device could not be
    // polled: its text is that of a device that does not answer.
    answered = answered && heardAt < limit;
    // Not come yet: it may still come while its send is open, until the
    // limit (and a read's tick after it).
    if (!answered && text.empty() && now <= limit + QuietMarginMs &&
        DeviceLinks.Owed().AwaitsIdentification(device_, awaitedSentAt_, now))
        return;
    awaiting_ = false;
    identificationUnanswered_ = !answered;
    if (!awaitingProbe_) Store(std::move(awaited_), answered ? text : std::string(1, AnswerCode::NoAnswer));
    // The probe's device goes on once the probe's text left it in step.
    else if (!answered || !InStep()) EndQueuedUnanswered();
}
