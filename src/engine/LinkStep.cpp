// What a device's link decides of its step with its instrument and of how
// long its command may hold the line: the step as the ledger knows it, and the
// wait of a command of a device seen late. The rest of the link is
// SerialClass.cpp.
#include <algorithm>

#include "engine/EngineState.h"
#include "engine/LineProtocol.h"
#include "engine/OwedSends.h"
#include "engine/SerialClass.h"
#include "engine/TurnBound.h"
#include "platform/Clock.h"

int64_t SerialClass::SendWaitMs() const {
    // A device that answers past the command's time-out would have it sent
    // again at the time-out and its first answer taken during the second
    // send, whose own answer the line then waits for: twice its lateness a
    // command. Sent once and waited for as late as a device is kept (its
    // wobble within it), the command takes the line once, and no longer than
    // its sends would (LineBudgetMs). The probe and an identification wait
    // their time-out (their late text is awaited while their send is open),
    // and so does every command of a device set to send each command once.
    const int32_t timeout = current_->TimeoutMs;
    if (probing_ || OneSend || current_->Type == TemplateType::Identification || shownLateMs_ <= timeout) return timeout;
    return std::max<int64_t>(timeout, std::min(LateLimitMs() - QuietMarginMs, LineBudgetMs()));
}

int64_t SerialClass::LineBudgetMs() const {
    return static_cast<int64_t>(std::max<int>(1, MaxAttemptDevice)) * std::max<int32_t>(current_->TimeoutMs, 1);
}

void SerialClass::CheckLineBudget(int64_t until) const {
    // The sends went out late by as much as the tick that sent them came
    // late; what the link decided is held against the budget without it.
    const int64_t nominalLast = firstSentAt_ + (sends_.size() > 1 ? firstWaitMs_ + static_cast<int64_t>(sends_.size() - 2) * current_->TimeoutMs : 0);
    const int64_t tickLate = std::max<int64_t>(0, sentAt_ - nominalLast);
    TurnBound::CommandHeld(device_, until - tickLate - firstSentAt_, LineBudgetMs());
}

bool SerialClass::InStep(int type) const {
    return DeviceLinks.Owed().InStep(device_, type, false, Platform::TickMs());
}
