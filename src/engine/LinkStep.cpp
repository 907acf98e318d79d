// What a device's link decides of its step with its instrument and of how
// long its command may hold the line: the one rule that puts the link in step
// again, what a text nothing places does to it, and the wait of a command of a
// device seen late. The rest of the link is SerialClass.cpp.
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
    // their time-out (their late text is awaited while their send is owed),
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

bool SerialClass::OutOfStepStill() {
    // The later sends of a command answered late were still owed when the
    // line's wait for them ended: once every one of them is answered (none is
    // owed while their window still runs, so none was lost), each send has
    // had its answer and the link is in step, no probe needed. A send settled
    // by a lone character may have been settled by another device's: its own
    // answer may still come, and the probe stays.
    if (resync_ && lateWindowEnd_ != 0) {
        const int64_t now = Platform::TickMs();
        if (now > lateWindowEnd_) lateWindowEnd_ = 0;
        else StepIn(Proof::Counted, lateFrom_, now);
    }
    // An identification's own text had its window (it came, or the text
    // taken was its own): the device's older sends are in or lost, unless a
    // text of it that nothing placed came since.
    if (resync_ && againFrom_ != 0 && !OwesIdentification()) {
        const int64_t from = std::exchange(againFrom_, 0);
        if (unplacedAt_ < from) StepIn(Proof::Identification, from, Platform::TickMs());
    }
    return resync_;
}

void SerialClass::Unplaced(const DecodedAnswer& decoded, int64_t now) {
    if (!decoded.tagged || decoded.answer.empty() || OwedSends::IsLone(decoded.answer) ||
        decoded.answer[0] == AnswerCode::Invalid)
        return;
    // A text of the device that no send of it can have given within its
    // window, nor the command on the line: the device answers later than
    // the line can place its answers, and the next text of it may be an
    // older send's as well as the next command's own. Its link is out of
    // step until an identification sent after this text proves it again;
    // a data request of it on the line takes no text as its own any more
    // and ends unanswered, its send owed.
    unplacedAt_ = now;
    // At least this late: no send of it went out later than its last one.
    unplacedLateMs_ = std::max<int64_t>(0, now - sentAt_);
    resync_ = true;
    stepLostAnswering_ = false;
    lateWindowEnd_ = 0;
    if (current_ && phase_ == Phase::Awaiting && !probing_ && LineProtocol::AsksForData(current_->Type) &&
        current_->Type != TemplateType::Identification)
        unplaceable_ = true;
}

void SerialClass::OweOwnTextAgain(int64_t now) {
    const int64_t until = sentAt_ + WindowMs(current_->TimeoutMs);
    DeviceLinks.Owed().OweOwnTextAgain(device_, TemplateType::Identification, std::vector<int64_t>(sends_.begin(), sends_.end()),
                                       until, LoneMayCome() && Addressed());
    resync_ = true;
    stepLostAnswering_ = false;
    againFrom_ = now;
}

bool SerialClass::QuietWaits(const QueuedCommand& next) {
    if (unplacedAt_ < 0 || !(next.Type == TemplateType::Identification || OutOfStepStill())) return false;
    // Quiet for its longest window since that text, and for as long since
    // its last send as that text showed it late at least: the last send's
    // own answer, had it one, came by then (it renews the wait, and shows the
    // lateness exactly).
    const int64_t windowMs = WindowMs(CommandTemplates.at(device_).at(1).TimeoutMs);
    const int64_t now = Platform::TickMs();
    return now - unplacedAt_ < windowMs || now - sentAt_ < unplacedLateMs_ + windowMs;
}

bool SerialClass::StepIn(Proof proof, int64_t from, int64_t now) {
    // The device answers in order. An identification's own text comes after
    // every earlier answer: those are in or lost (an identification text an
    // older identification send may have given leaves its send owed again,
    // and nothing of the device goes out before that is settled: Held).
    // Counted, every send of it from `from` on has had its answer when none
    // is owed one a command of it could take (an owed identification send
    // takes only its text, which no other command takes and before which
    // nothing of the device goes out) and none is held settled by a lone
    // character: one without an address may have been another device's, and
    // the send's own answer may still come. A text of the device that nothing
    // placed came since `from`: the count tells nothing.
    if (proof == Proof::Counted) {
        OwedSends& owed = DeviceLinks.Owed();
        if (unplacedAt_ >= from) return false;
        if (owed.OwedFrom(device_, from, now, false) != 0 || owed.SettledByLoneFrom(device_, from, now) != 0) return false;
    }
    resync_ = false;
    lateWindowEnd_ = 0;
    againFrom_ = 0;
    return true;
}

int64_t SerialClass::WindowMs(int32_t timeoutMs) const {
    // As long as all sends of the command take, or of the identification when
    // that is longer (a short reading's late answer comes behind the probe's).
    const int32_t identificationMs = CommandTemplates.at(device_).at(1).TimeoutMs;
    return static_cast<int64_t>(std::max<int>(1, MaxAttemptDevice)) * std::max<int32_t>({timeoutMs, identificationMs, 1});
}

int64_t SerialClass::Owe(int type, bool identification, int32_t timeoutMs, size_t fromSend, int64_t from) {
    const int64_t until = from + WindowMs(timeoutMs);
    const std::vector<int64_t> sent(sends_.begin() + static_cast<std::ptrdiff_t>(std::min(fromSend, sends_.size())),
                                    sends_.end());
    DeviceLinks.Owed().Owe(device_, type, identification, sent, until, LoneMayCome() && Addressed());
    return until;
}
