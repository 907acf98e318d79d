#include "engine/SerialClass.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "engine/CommLink.h"
#include "engine/EngineHooks.h"
#include "engine/EngineState.h"
#include "engine/LineProtocol.h"
#include "engine/OwedSends.h"
#include "engine/Trace.h"
#include "engine/TurnBound.h"
#include "platform/Clock.h"
#include "platform/StateRegistry.h"

DeviceLinkTable DeviceLinks;

namespace {

bool ModemBusy() { return EngineHooks::IsModemBusy && EngineHooks::IsModemBusy(); }

}  // namespace

SerialClass& DeviceLinkTable::operator[](int device) {
    if (device < 1 || device > MaxDevices) throw std::out_of_range("device slot");
    if (!links_[device]) links_[device] = std::make_unique<SerialClass>(device);
    return *links_[device];
}

SerialClass* DeviceLinkTable::Find(int device) const {
    if (device < 1 || device > MaxDevices) return nullptr;
    return links_[device].get();
}

void DeviceLinkTable::Clear() {
    for (auto& l : links_) l.reset();
    owed_.Clear();
    sends_ = 0;
}

std::optional<int64_t> DeviceLinkTable::HeldSince(int device) {
    std::optional<int64_t> since;
    for (int d = 1; d <= MaxDevices; ++d) {
        if (d == device || !links_[d]) continue;
        if (const std::optional<int64_t> held = links_[d]->HeldSince()) since = std::min(since.value_or(*held), *held);
    }
    return since;
}

bool DeviceLinkTable::AnsweredAloneWaits(int device) const {
    for (int d = 1; d <= MaxDevices; ++d)
        if (d != device && links_[d] && links_[d]->AnsweredAloneNext()) return true;
    return false;
}

void DeviceLinkTable::InitAll() {
    const int16_t keep = CurrentDevice;
    for (int n = 1; n <= MaxDevices; ++n) {
        CurrentDevice = static_cast<int16_t>(n);
        (*this)[n].Init();
    }
    CurrentDevice = keep;
}

SerialClass::SerialClass(int device) : device_(device) { LoadFrom(Devices.at(device)); }

void SerialClass::LoadFrom(const DeviceRecord& r) {
    Address1 = std::to_string(r.Address / 10);
    Address2 = std::to_string(r.Address % 10);
    MaxTimeDevAccess = r.MaxTimeDevAccess;
    MaxCmdSent = r.MaxCmdSent;
    MaxAttemptDevice = r.MaxAttemptDevice;
    deviceType_ = r.DeviceType;
    protocol_ = &LineProtocol::For(r.Commtype, deviceType_);
}

void SerialClass::ChooseProtocol() { protocol_ = &LineProtocol::For(Devices.at(device_).Commtype, deviceType_); }

void SerialClass::Init() {
    LoadFrom(Devices.at(CurrentDevice));
    high_.clear();
    low_.clear();
    received_.clear();
    current_.reset();
    phase_ = Phase::Idle;
    timedOut_ = false;
    resync_ = false;
    stepLostAnswering_ = false;
    lateWindowEnd_ = 0;
    probing_ = false;
    identificationUnanswered_ = false;
    awaiting_ = false;
    shownLateMs_ = 0;
    unplaceable_ = false;
    unplacedAt_ = -1;
    againFrom_ = 0;
    refusal_.clear();
    heardLone_.clear();
    DeviceLinks.Owed().Forget(device_);
    lateBytes_.clear();
    pairText_.clear();
    passwordAgain_ = false;
    held_.clear();
    readsTaken_ = 0;
    wakeUpWait_ = true;
}

void SerialClass::SetDeviceType(const std::string& modelCode) {
    deviceType_ = modelCode;
    ChooseProtocol();
}

void SerialClass::AddBufferHigh() { AddBufferHigh(PendingCommand); }

void SerialClass::AddBufferHigh(const QueuedCommand& command) {
    // A read of the settings queued while none runs begins a new one.
    if (!SettingsReadProgress().Runs()) readsTaken_ = 0;
    PushHigh(command);
}

SerialClass::SettingsRead SerialClass::SettingsReadProgress() const {
    const int ahead = SettingsReadsAhead();
    const auto read = [](const QueuedCommand& q) { return IsSettingsRead(q.Type); };
    const int in = static_cast<int>(std::count_if(received_.begin(), received_.end(), read));
    if (ahead + in == 0) return {};
    return {readsTaken_ + in, readsTaken_ + in + ahead};
}

void SerialClass::PushHigh(const QueuedCommand& command) {
    const std::string& text = command.Text;
    // The password may be sent again and again: before every set command.
    bool repeatable = protocol_->MayRepeat(command);
    low_.erase(std::remove_if(low_.begin(), low_.end(), [&](const QueuedCommand& q) { return q.Text == text; }),
               low_.end());
    if (!repeatable &&
        std::any_of(high_.begin(), high_.end(), [&](const QueuedCommand& q) { return q.Text == text; }))
        return;
    if (high_.size() >= static_cast<size_t>(HighQueueSize)) {
        high_.front() = command;
        return;
    }
    high_.push_back(command);
}

void SerialClass::AddBufferLow(const QueuedCommand& command) {
    if (std::any_of(low_.begin(), low_.end(), [&](const QueuedCommand& q) { return q.Text == command.Text; }))
        return;
    if (low_.size() >= static_cast<size_t>(LowQueueSize)) return;
    low_.push_back(command);
}

void SerialClass::ClearTxBuffers() {
    high_.clear();
    low_.clear();
    pairText_.clear();
    passwordAgain_ = false;
    held_.clear();
}

void SerialClass::Unconnect() {
    ClearTxBuffers();
    received_.clear();
    // The answer of a command still on the line may yet come: the line settles
    // as after a time-out, and a settling line goes on settling.
    if (current_ && phase_ == Phase::Awaiting) {
        timedOut_ = true;
        resync_ = true;
        stepLostAnswering_ = false;
        lateWindowEnd_ = 0;
        // Broken off, its sends are owed as long as an ordinary send's: from
        // the time-out of its last send, not from the break. It ended without
        // its answer: the refusals heard during it settle as many of its
        // sends and of the sends counted against them as for a request ended
        // unanswered (one of them may have been its own).
        const int64_t now = Platform::TickMs();
        Owe(current_->Type, probing_ || current_->Type == TemplateType::Identification, current_->TimeoutMs, 0,
            std::max(now, sentAt_ + waitMs_));
        DeviceLinks.Owed().SettleHeard(device_, sends_, 0);
        StartSettling();
    } else if (!Settling()) {
        phase_ = Phase::Idle;
    }
    current_.reset();
    probing_ = false;
    // Nothing of a device no longer started waits for an outcome.
    awaiting_ = false;
}

bool SerialClass::IsMsgInTxBuffer(int templateType) const {
    auto match = [&](const QueuedCommand& q) { return !q.Text.empty() && q.Type == templateType; };
    return std::any_of(high_.begin(), high_.end(), match) || std::any_of(low_.begin(), low_.end(), match);
}

bool SerialClass::TakeReceived(QueuedCommand& out) {
    if (received_.empty()) return false;
    out = std::move(received_.front());
    received_.pop_front();
    // The settings read's count goes on while it runs; it starts again once
    // its last answer is taken (or it ended otherwise).
    readsTaken_ = SettingsReadProgress().Runs() ? readsTaken_ + (IsSettingsRead(out.Type) ? 1 : 0) : 0;
    return true;
}

bool SerialClass::Addressed() const { return CommMode != CommModes::RS232; }

bool SerialClass::MakeProbe() {
    const CommandTemplate& identification = CommandTemplates.at(device_).at(1);
    if (identification.Type != TemplateType::Identification) return false;
    QueuedCommand probe = protocol_->BuildRequest(device_, 1, 0, Variant(0));
    if (probe.Text.empty()) return false;
    current_ = std::move(probe);
    return true;
}

const QueuedCommand* SerialClass::Next() const {
    if (current_ || Settling()) return nullptr;
    return !high_.empty() ? &high_.front() : !low_.empty() ? &low_.front() : nullptr;
}

bool SerialClass::Held() {
    SettleAwaited();
    const QueuedCommand* next = Next();
    if (!next) return false;
    // An identification text still owed would be taken for the probe's or
    // the next identification's own: the device waits until it is in or its
    // window is over. (Owed data texts the probe settles: the device answers
    // in order, and once the probe's text is in they are in or lost.)
    if (OwesIdentification()) return true;
    // A text of the device that nothing placed came less than its longest
    // window ago: an older send of it may still give, and an identification
    // text would prove nothing. Its probe or identification waits until the
    // device has been quiet that long (each such text renews the wait, and
    // holds its own link only).
    if (QuietWaits(*next)) return true;
    // An identification owes nothing but an identification text.
    if (next->Type == TemplateType::Identification) return false;
    if (LineProtocol::AsksForData(next->Type)) return WaitsBehindHeld(*next);
    // The probe goes first (it owes only an identification text), and the
    // command is asked again after it.
    const bool probe = OutOfStepStill() && CommandTemplates.at(device_).at(1).Type == TemplateType::Identification;
    return !probe && HoldFor(*next, true);
}

bool SerialClass::HoldFor(const QueuedCommand& next, bool readLate) {
    if (DeviceLinks.Owed().Empty()) return false;
    if (readLate && Comm::LinkReady() && !ModemBusy()) {
        context_ = next;
        DropStaleInput();
    }
    if (!DeviceLinks.Owed().OwesLone(Platform::TickMs())) return false;
    if (held_ != next.Text) heldSince_ = Platform::TickMs();
    held_ = next.Text;
    return true;
}

bool SerialClass::WaitsBehindHeld(const QueuedCommand& next) {
    // A data request (the probe before it too) takes no lone acknowledge, and
    // a lone refusal it waits out (see TryComplete); but its sends may time
    // out and owe one.
    if (LeftUnanswered(next.Code) && DeviceLinks.AnsweredAloneWaits(device_)) return true;
    const std::optional<int64_t> since = DeviceLinks.HeldSince(device_);
    if (!since) return false;
    return DeviceLinks.Owed().LoneOwedSince(*since, Platform::TickMs()) != OwedSends::LoneOwed::Before;
}

const QueuedCommand* SerialClass::AnsweredAloneNext() const {
    const QueuedCommand* next = Next();
    return next && !LineProtocol::AsksForData(next->Type) && IsDeviceActive(device_) ? next : nullptr;
}

std::optional<int64_t> SerialClass::HeldSince() {
    const QueuedCommand* next = AnsweredAloneNext();
    // Held before and not sent since, or held now (behind its probe too).
    if (next && (held_ == next->Text || HoldFor(*next, false))) return heldSince_;
    return std::nullopt;
}

bool SerialClass::SendCommand() {
    if (current_ || phase_ == Phase::Settling || !Comm::LinkReady() || ModemBusy()) return false;
    // A probe whose window ended unanswered ends the queued commands first.
    SettleAwaited();
    std::deque<QueuedCommand>* queue = !high_.empty() ? &high_ : !low_.empty() ? &low_ : nullptr;
    if (!queue) return false;
    // The password goes again first when its pair was broken (a hold breaks it too).
    if (!KeepPasswordPair(*queue)) return false;
    if (Held()) return false;
    // Out of step after a time-out: the identification goes first (an
    // identification command in the queue is its own proof).
    probing_ = OutOfStepStill() && queue->front().Type != TemplateType::Identification && MakeProbe();
    if (!probing_) {
        held_.clear();
        current_ = std::move(queue->front());
        queue->pop_front();
        if (current_->Type == TemplateType::Password) {
            // The command queued after it is the one it unlocks, unless that
            // is a read or another password.
            const bool unlocks = !queue->empty() && queue->front().Type != TemplateType::Password &&
                                 !LineProtocol::AsksForData(queue->front().Type);
            pairText_ = unlocks ? queue->front().Text : std::string();
            pairTries_ = passwordAgain_ ? pairTries_ + 1 : 1;
            passwordAgain_ = false;
            password_ = *current_;
            passwordIn_ = false;
        }
    }
    current_->Attempts = 0;
    context_ = *current_;
    sends_.clear();
    timedOut_ = false;
    unplaceable_ = false;
    refusal_.clear();
    heardLone_.clear();
    if (!probing_) {
        DeviceRecord& record = Devices.at(device_);
        record.LastCmdType = current_->Type;
        if (current_->Code >= 1 && current_->Code <= MaxCommandEntry)
            CommandTable[device_][current_->Code].ErrorFlag = -1;
    }

    Comm::Link& line = Comm::ActiveLink();
    if (line.NeedsWakeUp()) {
        // Wake the instrument on the RS-232 line.
        DropStaleInput();
        line.SetWakeLine(true);
        if (wakeUpWait_) {
            phase_ = Phase::WakingUp;
            wakeDeadline_ = Platform::TickMs() + WakeUpWaitMs;
            return true;
        }
    }
    Transmit();
    return true;
}

bool SerialClass::KeepPasswordPair(std::deque<QueuedCommand>& queue) {
    if (pairText_.empty()) return true;
    if (queue.front().Text != pairText_) {
        // Taken off the queue meanwhile (an editor closed): nothing waits.
        pairText_.clear();
        return true;
    }
    pairText_.clear();
    if (passwordIn_ && !resync_ && DeviceLinks.Sends() == passwordSend_) return true;
    if (pairTries_ < 2) {
        // Its password is sent again right before it (the probe first when
        // the link is out of step).
        queue.push_front(password_);
        passwordAgain_ = true;
        return true;
    }
    QueuedCommand lost = std::move(queue.front());
    queue.pop_front();
    Store(std::move(lost), std::string(1, AnswerCode::NoAnswer));
    return false;
}

void SerialClass::Transmit() {
    std::string frame = protocol_->Frame(*current_, Address1 + Address2, Addressed());
    // A late answer to an earlier command must not be taken for this one's.
    DropStaleInput();
    answer_.clear();
    raw_.clear();
    lateBytes_.clear();
    waitMs_ = current_->Attempts == 0 ? SendWaitMs() : current_->TimeoutMs;
    if (current_->Attempts == 0) {
        firstWaitMs_ = waitMs_;
        pacedOnce_ = waitMs_ > current_->TimeoutMs;
    }
    Comm::Write(frame);
    DeviceLinks.CountSend();
    if (!probing_ && current_->Type == TemplateType::Password) passwordSend_ = DeviceLinks.Sends();
    Trace::Frame(true, protocol_->MaskSecrets(frame, current_->Type));
    sentAt_ = Platform::TickMs();
    sends_.push_back(sentAt_);
    if (current_->Attempts == 0) firstSentAt_ = current_->FirstSentAt = sentAt_;
    ++current_->Attempts;
    phase_ = Phase::Awaiting;
    CheckLineBudget(sentAt_ + waitMs_);
}

void SerialClass::DropStaleInput() {
    DeviceLinks.Owed().Looked(Platform::TickMs());
    const std::string in = Comm::ReadAvailable();
    Trace::Dropped(in);
    Comm::DiscardInput();
    if (!in.empty()) HearLate(in, Platform::TickMs());
    DeviceLinks.HearAcross(*this, in, Platform::TickMs());
}

void SerialClass::MSCommAppendAnswerString() {
    DeviceLinks.Owed().Looked(Platform::TickMs());
    std::string in = Comm::ReadAvailable();
    if (in.empty()) return;
    DeviceLinks.HearAcross(*this, in, Platform::TickMs());
    answer_ += in;
    raw_ += in;
    if (answer_.size() > MaxAnswerBuffer) answer_.erase(0, answer_.size() - MaxAnswerBuffer);
    if (raw_.size() > MaxAnswerBuffer) raw_.erase(0, raw_.size() - MaxAnswerBuffer);
}

bool SerialClass::TryComplete() {
    PendingRequest request{*current_, Address1 + Address2, Addressed()};
    request.everyKind = true;
    const int64_t now = Platform::TickMs();
    while (true) {
        DecodedAnswer decoded = protocol_->Decode(answer_, request);
        if (!decoded.complete) {
            answer_.erase(0, decoded.consumed);
            return false;
        }
        if (TakeOthers(decoded, now)) {
            answer_.erase(0, std::max<size_t>(decoded.consumed, 1));
            continue;
        }
        // A lone refusal of a data request names no device, and the
        // request's own answer may still come: it ends nothing by itself, and
        // stands at the time-out only when it is proven the request's own.
        // One that an owed send may have given proves nothing (each owed send
        // counted once for all the refusals heard during the command) and
        // leaves that send owed; one that no owed send can have given is the
        // request's.
        const bool lone = !decoded.tagged && OwedSends::IsLone(decoded.answer);
        if (lone && decoded.ofKind && Fits(decoded.answer) && LineProtocol::AsksForData(current_->Type) && !probing_) {
            heardLone_ += decoded.answer;
            if (!DeviceLinks.Owed().Count(device_, HeardOf(decoded, &*current_), now) && refusal_.empty())
                refusal_ = decoded.answer;
            // Traced as it comes, not only once the time-out lets it stand.
            if (!raw_.empty()) Trace::Frame(false, raw_);
            raw_.clear();
            answer_.erase(0, std::max<size_t>(decoded.consumed, 1));
            continue;
        }
        // The late answer of an earlier send that still owes it: dropped, the
        // wait goes on.
        if (DeviceLinks.Owed().Take(HeardOf(decoded, current_ ? &*current_ : nullptr), now)) {
            answer_.erase(0, std::max<size_t>(decoded.consumed, 1));
            continue;
        }
        if (decoded.ofKind && Fits(decoded.answer) && !(unplaceable_ && decoded.tagged)) {
            // The device's own answer: whatever it owed before is in or lost
            // (but a lone answer), unless it is an identification text an
            // older identification send may have given: the device's older
            // sends then stay owed for their windows, and their late texts
            // are taken as theirs, not by its next requests.
            const bool identification = !OwedSends::IsLone(decoded.answer) && decoded.answer.size() > 1 &&
                                        (probing_ || current_->Type == TemplateType::Identification);
            const bool olderMay = identification && DeviceLinks.Owed().MayBeOlderIdentification(device_, firstSentAt_, now);
            if (decoded.tagged && !olderMay) DeviceLinks.Owed().AnsweredInOrder(device_, LoneMayCome());
            // What came behind it in the same read is late: another send's.
            const std::string rest = answer_.substr(std::min(decoded.consumed, answer_.size()));
            Complete(decoded.answer, true, olderMay);
            if (!rest.empty()) HearLate(rest, now);
            return true;
        }
        // An answer of another command, come late: dropped, the wait goes on
        // (a send settled by a lone character may have given it). A text
        // nothing places leaves the device's link unable to place its texts.
        if (!DeviceLinks.Owed().TakeSettled(HeardOf(decoded, &*current_), now)) Unplaced(decoded, now);
        answer_.erase(0, std::max<size_t>(decoded.consumed, 1));
    }
}

bool SerialClass::Fits(const std::string& answer) const {
    const int type = current_->Type;
    // The probe takes nothing but an identification text; an identification
    // of the queue that or a lone refusal or cancel (an instrument may refuse
    // it so), never a text of one character (a setting of one digit) nor an
    // acknowledge.
    if (probing_ || type == TemplateType::Identification) {
        if (answer.size() == 1)
            return !probing_ && (answer[0] == AnswerCode::Refused || answer[0] == AnswerCode::Cancelled);
        return !protocol_->AnswerModel(answer).empty();
    }
    if (answer.size() <= 1) return true;
    // A late identification text of the device itself answers no data request.
    if (LineProtocol::AsksForData(type) && type != TemplateType::DeviceInfo) {
        const std::string model = protocol_->AnswerModel(answer);
        return model.empty() || deviceType_.rfind(model, 0) != 0;
    }
    return true;
}

void SerialClass::Complete(const std::string& answer, bool heard, bool mayBeOlder) {
    if (!raw_.empty()) Trace::Frame(false, raw_);
    const int64_t now = Platform::TickMs();
    // Taken from the line after a send timed out: it is the first send's, and
    // each later send's answer is still to come, whichever tick finds the
    // last send's time-out (this one or a later one).
    const bool laterSendOwes = heard && timedOut_ && phase_ == Phase::Awaiting && current_->Attempts > 1;
    // Taken at its only send, or as the first send's: how late the device is.
    if (heard && phase_ == Phase::Awaiting && (current_->Attempts == 1 || laterSendOwes))
        shownLateMs_ = now - firstSentAt_;
    if (laterSendOwes) {
        StartOwed(now);
        // Each refusal heard during the command may have been the
        // instrument's to an earlier send of its own as well as an owed
        // send's: they settle as many of its later sends and of the sends
        // counted against them, those whose window ends first.
        DeviceLinks.Owed().SettleAnswered(device_, sends_, now);
    } else {
        // Answered at its only send: the refusals heard during it answered
        // the owed sends counted against them.
        DeviceLinks.Owed().SettleCounted(device_);
        if (timedOut_) StartSettling();
        else phase_ = Phase::Idle;
    }
    // After a time-out an answer may still come, later than the settle time; an
    // identification text is unmistakable: every earlier answer is in or lost.
    if ((probing_ || current_->Type == TemplateType::Identification) && answer.size() > 1) {
        // A text an older identification send may have given proves the
        // link in step only once this command's own text has had its window.
        if (mayBeOlder && probing_) OweOwnTextAgain(now);
        else StepIn(Proof::Identification, firstSentAt_, now);
    } else if (timedOut_) {
        resync_ = true;
        stepLostAnswering_ = heard;
    }
    // Whatever was awaited of an earlier command, this one's own sends are
    // what the link is out of step for now (StartOwed notes them again).
    if (timedOut_ && !laterSendOwes) lateWindowEnd_ = 0;
    answer_.clear();
    raw_.clear();
    if (!probing_ && current_->Type == TemplateType::Password) passwordIn_ = answer != std::string(1, AnswerCode::NoAnswer);
    if (answer != std::string(1, AnswerCode::NoAnswer))
        identificationUnanswered_ = false;
    else if (probing_ || current_->Type == TemplateType::Identification)
        identificationUnanswered_ = true;
    if (probing_) {
        // The probe's answer is the link's own. In step again, the command it
        // went before goes out next; otherwise that command and the others
        // queued end unanswered.
        probing_ = false;
        current_.reset();
        if (resync_) EndQueuedUnanswered();
        return;
    }
    QueuedCommand record = std::move(*current_);
    current_.reset();
    Store(std::move(record), answer);
}

void SerialClass::Store(QueuedCommand record, const std::string& answer) {
    record.Text = answer;
    record.TimeoutMs = static_cast<int32_t>(Platform::TickMs() - sentAt_);
    if (received_.size() >= static_cast<size_t>(ReceivedQueueSize)) received_.pop_front();
    received_.push_back(std::move(record));
}

void SerialClass::EndQueuedUnanswered() {
    const std::string none(1, AnswerCode::NoAnswer);
    for (auto* queue : {&high_, &low_}) {
        for (QueuedCommand& q : *queue) Store(std::move(q), none);
        queue->clear();
    }
}

void SerialClass::IncAttemptNumber() {
    if (!current_) return;
    // The probe is sent once: a second send's answer could come after the
    // first's and be taken by the next command.
    // A request the device left unanswered before is sent once a try: a device
    // that answers in part costs the line no more than a silent one.
    const bool once = SentOnce();
    const bool identification = probing_ || current_->Type == TemplateType::Identification;
    // More lone answers came than the owed sends could give: one of them is
    // the request's own, and when they are all alike that is its answer
    // (when they differ, a refusal and a cancel, nothing tells which).
    if (refusal_.empty() && DeviceLinks.Owed().Uncovered(device_) > 0 &&
        heardLone_.find_first_not_of(heardLone_[0]) == std::string::npos)
        refusal_ = heardLone_.substr(0, 1);
    // A command of a device seen late waited as late as it can be answered
    // at its one send: sent again it would hold the line past its sends' time.
    int allowed = once || pacedOnce_ || unplaceable_ ? 1 : std::max<int>(1, MaxAttemptDevice);
    if (current_->Attempts < allowed && refusal_.empty()) {
        if (!raw_.empty()) Trace::Frame(false, raw_);
        Transmit();
        return;
    }
    // An answer begun and not yet whole is late: its rest is read with the
    // late answers, against what its sends owe (a send again drops it with
    // the rest of what waits; nothing more is sent to break it off).
    lateBytes_ = answer_;
    // Every send of the request may still get its answer, late; the lone
    // answers heard answered as many of them and of the owed sends counted
    // against them (a refusal that stands, the request's first send).
    const std::string refused = refusal_;
    Owe(current_->Type, identification, current_->TimeoutMs, 0, Platform::TickMs());
    DeviceLinks.Owed().SettleHeard(device_, sends_, refused.empty() ? 0 : 1);
    // An identification sent once is answered by its text for as long as its
    // send is owed: a device later than the time-out is not taken for off. A
    // probe so only where the device answered the command that put its link
    // out of step: after one it left unanswered, a text that comes late may
    // be an earlier identification's from a device later than its windows,
    // with that command's answers still to come behind it.
    if (identification && once && refused.empty() && (!probing_ || stepLostAnswering_)) {
        AwaitIdentification();
        return;
    }
    Complete(refused.empty() ? std::string(1, AnswerCode::NoAnswer) : refused);
}

bool SerialClass::SentOnce() const {
    return probing_ || OneSend || (LineProtocol::AsksForData(current_->Type) && LeftUnanswered(current_->Code));
}

int SerialClass::SettleMs(int answerLen, long baud) {
    if (baud <= 0) baud = 9600;
    const long chars = std::max(answerLen, 1) + 4;
    return static_cast<int>(chars * 10000L / baud) + QuietMarginMs;
}

void SerialClass::StartSettling() {
    phase_ = Phase::Settling;
    lastHeard_ = Platform::TickMs();
    quietMs_ = SettleMs(current_->AnswerLen, BaudRate);
}

void SerialClass::StartOwed(int64_t now) {
    StartSettling();
    phase_ = Phase::Owed;
    // The instrument answers in order: the answer taken is the first send's, and
    // each later send is owed one. Each comes as late after its send as the one
    // taken came after the first; the line waits for them until then, and they
    // stay owed for the owed window after it.
    // No longer than the command's sends would have held the line
    // (LineBudgetMs): an answer that comes later is taken against its owed
    // send while the others have the line.
    const int64_t lateness = now - firstSentAt_;
    owedUntil_ = std::max<int64_t>(sentAt_ + current_->TimeoutMs,
                                   std::min(sentAt_ + std::max<int64_t>(current_->TimeoutMs, lateness + LateWobbleMs),
                                            firstSentAt_ + LineBudgetMs()));
    CheckLineBudget(owedUntil_);
    lateFrom_ = sends_.size() > 1 ? sends_[1] : sentAt_;
    lateWindowEnd_ = Owe(current_->Type, current_->Type == TemplateType::Identification, current_->TimeoutMs, 1, owedUntil_);
    Trace::Owed(current_->Attempts - 1, owedUntil_ - now);
}

bool SerialClass::Settle(int64_t now) {
    DeviceLinks.Owed().Looked(now);
    std::string in = Comm::ReadAvailable();
    if (!in.empty()) {
        Trace::Dropped(in);
        lastHeard_ = now;
        HearLate(in, now);
        DeviceLinks.HearAcross(*this, in, now);
    }
    if (phase_ == Phase::Owed) {
        const bool owes = sends_.size() > 1 && DeviceLinks.Owed().OwedFrom(device_, sends_[1], now) > 0;
        if (owes && now < owedUntil_) return false;
        // The owed answers are in, or their time is over: the line settles as
        // after a time-out, from the later of the two (the answers that did
        // not come stay owed). With an answer in for every send nothing more
        // is owed: the link is in step, no probe needed.
        // Still owed (or settled by a lone character, which may have been
        // another device's), they may yet come before the device's next
        // command: the link is then in step after all (OutOfStepStill).
        if (owes) lastHeard_ = std::max(lastHeard_, owedUntil_);
        else StepIn(Proof::Counted, lateFrom_, now);
        phase_ = Phase::Settling;
    }
    if (now - lastHeard_ < quietMs_) return false;
    phase_ = Phase::Idle;
    timedOut_ = false;
    return true;
}

void SerialClass::LineGone() {
    timedOut_ = false;
    phase_ = Phase::Idle;
    // Nothing comes from a line that is gone.
    DeviceLinks.Owed().Clear();
    SettleAwaited();
    if (current_) Complete(std::string(1, AnswerCode::NoAnswer));
}

void SerialClass::HearIdle() {
    if (current_ || Settling() || !Comm::LinkReady() || ModemBusy()) return;
    if (Comm::InputCount() <= 0) {
        // Nothing came: what comes later came after this look.
        DeviceLinks.Owed().Looked(Platform::TickMs());
        return;
    }
    DropStaleInput();
}

SerialClass::Progress SerialClass::ReceiveResponse() {
    if (!current_ && !Settling()) return Progress::Idle;
    if (!Comm::LinkReady() || ModemBusy()) return Progress::Waiting;
    int64_t now = Platform::TickMs();
    if (Settling()) return Settle(now) ? Progress::Finished : Progress::Waiting;
    if (phase_ == Phase::WakingUp) {
        bool heard = Comm::InputCount() > 0;
        if (heard || now >= wakeDeadline_) {
            if (!heard) Comm::ActiveLink().SetWakeLine(false);
            Transmit();
        }
        return Progress::Waiting;
    }
    MSCommAppendAnswerString();
    // A command that ends after a time-out leaves the line settling: the line is
    // not free before the late answers it may still get have had their time.
    const auto ended = [this] { return Busy() ? Progress::Waiting : Progress::Finished; };
    if (TryComplete()) return ended();
    if (int limit = protocol_->ReadLimitMs(*current_); limit > 0) {
        // A binary block is read for a fixed time and not asked again.
        if (now - sentAt_ >= limit) {
            timedOut_ = true;
            // Ended without its answer: the refusals heard during it settle
            // as many of its send and of the sends counted against them as
            // for a request ended unanswered (one of them may have been its own).
            Owe(current_->Type, false, current_->TimeoutMs, 0, now);
            DeviceLinks.Owed().SettleHeard(device_, sends_, 0);
            Complete(std::string(1, AnswerCode::NoAnswer));
            return ended();
        }
        return Progress::Waiting;
    }
    if (now - sentAt_ > waitMs_) {
        // Its answer may still come, late: taken during a re-send it is this
        // command's; after the command it is dropped while the line settles.
        timedOut_ = true;
        IncAttemptNumber();
        return ended();
    }
    return Progress::Waiting;
}

bool SerialClass::TakeArrivedAnswer() {
    if (!Comm::LinkReady() || ModemBusy()) return false;
    if (Settling()) {
        Settle(Platform::TickMs());
        return false;
    }
    if (!current_ || phase_ != Phase::Awaiting) return false;
    MSCommAppendAnswerString();
    return TryComplete() && !Settling();
}

KV_REGISTER_STATE_RESET([] { DeviceLinks.Clear(); });

// The owed sends as this link sees them.

bool SerialClass::LoneMayCome() const {
    // An own-protocol verdict carries no address, and the instrument may give
    // it after a later answer with its address, on a bus as on RS-232.
    return !protocol_->AnswersInRegisters();
}

bool SerialClass::OwesIdentification() const { return DeviceLinks.Owed().OwesIdentification(device_, Platform::TickMs()); }

OwedSends::Heard SerialClass::HeardOf(const DecodedAnswer& decoded, const QueuedCommand* onLine) const {
    OwedSends::Heard heard;
    heard.device = device_;
    heard.answer = decoded.answer;
    heard.tagged = decoded.tagged;
    const bool lone = OwedSends::IsLone(decoded.answer);
    heard.identification = !lone && !protocol_->AnswerModel(decoded.answer).empty();
    heard.dataOfTheLine = onLine && decoded.ofKind && !lone && LineProtocol::AsksForData(onLine->Type);
    heard.lineMayTake = onLine && decoded.ofKind && Fits(decoded.answer);
    heard.loneMayCome = LoneMayCome();
    return heard;
}

void SerialClass::HearLate(const std::string& bytes, int64_t now) {
    lateBytes_ += bytes;
    PendingRequest request{context_, Address1 + Address2, Addressed()};
    request.everyKind = true;
    while (!lateBytes_.empty()) {
        const DecodedAnswer decoded = protocol_->Decode(lateBytes_, request);
        if (!decoded.complete) {
            lateBytes_.erase(0, decoded.consumed);
            break;
        }
        lateBytes_.erase(0, std::max<size_t>(decoded.consumed, 1));
        if (!TakeOthers(decoded, now) && !DeviceLinks.Owed().TakeLate(HeardOf(decoded), now)) Unplaced(decoded, now);
    }
    if (lateBytes_.size() > MaxAnswerBuffer) lateBytes_.erase(0, lateBytes_.size() - MaxAnswerBuffer);
}

bool SerialClass::TakeOthers(const DecodedAnswer& decoded, int64_t now) {
    if (decoded.otherAddress.empty()) return false;
    // Another device's answer on the bus: taken against its own owed sends
    // (it answers in order), then dropped.
    for (int d = 1; d <= MaxDevices; ++d) {
        SerialClass* link = DeviceLinks.Find(d);
        if (!link || d == device_ || link->Address1 + link->Address2 != decoded.otherAddress) continue;
        DecodedAnswer own = decoded;
        own.otherAddress.clear();
        own.ofKind = true;
        if (!DeviceLinks.Owed().TakeLate(link->HeardOf(own), now)) link->Unplaced(own, now);
        break;
    }
    return true;
}
