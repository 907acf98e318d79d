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
    commands_ = 0;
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
    chosen_.reset();
    phase_ = Phase::Idle;
    timedOut_ = false;
    probing_ = false;
    identificationUnanswered_ = false;
    awaiting_ = false;
    shownLateMs_ = 0;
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
        // Broken off, its sends stay open in the ledger as any send's.
        timedOut_ = true;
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
    // Nothing of the device goes out while its identification's outcome waits.
    if (awaiting_) return true;
    const QueuedCommand* next = Next();
    if (!next) return false;
    // An identification takes nothing but an identification text (or a lone
    // refusal, weighed when it ends).
    if (next->Type == TemplateType::Identification) return false;
    if (LineProtocol::AsksForData(next->Type)) return WaitsBehindHeld(*next);
    // The probe goes first (it takes only an identification text), and the
    // command is asked again after it.
    const bool probe = !InStep(next->Type) && CommandTemplates.at(device_).at(1).Type == TemplateType::Identification;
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
    Comm::Link& line = Comm::ActiveLink();
    chosen_.reset();
    if (wakeUpWait_ && line.NeedsWakeUp())
        chosen_ = Chosen{queue == &high_, *queue, held_, pairText_, heldSince_, password_, passwordIn_, passwordAgain_, pairTries_};
    // The password goes again first when its pair was broken (a hold breaks it too).
    if (!KeepPasswordPair(*queue)) return false;
    if (Held()) return false;
    // Out of step: the identification goes first (an identification command
    // in the queue is its own proof).
    probing_ = queue->front().Type != TemplateType::Identification && !InStep(queue->front().Type) && MakeProbe();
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
    command_ = DeviceLinks.NewCommand();
    sends_.clear();
    timedOut_ = false;
    if (!probing_) {
        DeviceRecord& record = Devices.at(device_);
        record.LastCmdType = current_->Type;
        if (current_->Code >= 1 && current_->Code <= MaxCommandEntry)
            CommandTable[device_][current_->Code].ErrorFlag = -1;
    }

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
    if (passwordIn_ && !DeviceLinks.Owed().Owes(passwordCommand_, Platform::TickMs()) && InStep(queue.front().Type) &&
        DeviceLinks.Sends() == passwordSend_)
        return true;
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

bool SerialClass::WokenOutOfStep() {
    if (!chosen_) {
        Transmit();
        return false;
    }
    // What came in the wait is placed before the frame goes (as Transmit
    // does): a late text may show older sends of the device owed again. The
    // choice is undone and made again by SendCommand, the line awake: the
    // same command goes at once where nothing changed.
    DropStaleInput();
    Chosen chosen = std::move(*chosen_);
    chosen_.reset();
    (chosen.high ? high_ : low_) = std::move(chosen.queue);
    held_ = std::move(chosen.held);
    heldSince_ = chosen.heldSince;
    pairText_ = std::move(chosen.pairText);
    password_ = std::move(chosen.password);
    passwordIn_ = chosen.passwordIn;
    passwordAgain_ = chosen.passwordAgain;
    pairTries_ = chosen.pairTries;
    current_.reset();
    probing_ = false;
    phase_ = Phase::Idle;
    if (SendCommand()) return false;
    Comm::ActiveLink().SetWakeLine(false);
    return true;
}

void SerialClass::Transmit() {
    chosen_.reset();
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
    OwedSends::Sent sent;
    sent.device = device_;
    sent.command = command_;
    sent.type = current_->Type;
    sent.probe = probing_;
    sent.timeoutMs = current_->TimeoutMs;
    sent.keepMs = LateLimitMs();
    sent.loneWithoutAddress = LoneWithoutAddress();
    sent.textAnswer = protocol_->TakesText(current_->Type);
    if (!probing_ && current_->Type == TemplateType::Password) {
        passwordSend_ = DeviceLinks.Sends();
        passwordCommand_ = command_;
    }
    Trace::Frame(true, protocol_->MaskSecrets(frame, current_->Type));
    sentAt_ = Platform::TickMs();
    DeviceLinks.Owed().Send(sent, sentAt_);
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
        const size_t consumed = std::max<size_t>(decoded.consumed, 1);
        if (TakeOthers(decoded, now)) {
            answer_.erase(0, consumed);
            continue;
        }
        const OwedSends::Heard heard = HeardOf(decoded);
        const OwedSends::Placed placed = DeviceLinks.Owed().Place(heard, now);
        // A lone refusal or cancel without an address ends no request by
        // itself: it may be another's or a stray, and the request's own text
        // may still come. The ledger weighs it when the data request ends; a
        // command answered by one alone takes it at once. The probe takes
        // nothing but its text.
        const bool lone = OwedSends::IsLone(decoded.answer) &&
                          (probing_ || (!decoded.tagged && !OwedSends::TakesLoneAtOnce(current_->Type)));
        if (!OnTheLine(placed, heard) || lone) {
            // Another send's, none the ledger can place, or one weighed later:
            // the wait goes on.
            if (lone && !raw_.empty()) {
                Trace::Frame(false, raw_);
                raw_.clear();
            }
            answer_.erase(0, consumed);
            continue;
        }
        // What came behind it in the same read is late: another send's.
        const std::string rest = answer_.substr(std::min(decoded.consumed, answer_.size()));
        Complete(decoded.answer, true);
        if (!rest.empty()) HearLate(rest, now);
        return true;
    }
}

bool SerialClass::OnTheLine(const OwedSends::Placed& placed, const OwedSends::Heard& heard) const {
    if (placed.what != OwedSends::Placed::What::Send || placed.device != device_) return false;
    if (placed.command == command_) return true;
    // An identification text placed on an older identification send answers
    // this identification too when its send was among those that may have
    // given it: their texts are all alike.
    const bool identification = probing_ || current_->Type == TemplateType::Identification;
    return identification && heard.identification && placed.identification &&
           std::any_of(sends_.begin(), sends_.end(), [&](int64_t at) { return at >= placed.sentAt && at <= placed.newestSentAt; });
}

void SerialClass::Complete(const std::string& answer, bool heard) {
    if (!raw_.empty()) Trace::Frame(false, raw_);
    const int64_t now = Platform::TickMs();
    // Taken from the line after a send timed out: its later sends' answers
    // are still to come while they are open, and the line waits for them.
    const bool laterSendOwes = heard && timedOut_ && phase_ == Phase::Awaiting && current_->Attempts > 1 &&
                               DeviceLinks.Owed().Owes(command_, now);
    // Taken at its only send, or as the first send's: how late the device is.
    if (heard && phase_ == Phase::Awaiting && (current_->Attempts == 1 || laterSendOwes))
        shownLateMs_ = now - firstSentAt_;
    if (laterSendOwes) StartOwed(now);
    else if (timedOut_) StartSettling();
    else phase_ = Phase::Idle;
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
        if (!InStep()) EndQueuedUnanswered();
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
    // Lone characters heard in its waits that the other open sends cannot all
    // have given: one is its own, its verdict when they are alike.
    const char verdict = probing_ ? 0 : DeviceLinks.Owed().Verdict(device_, command_, firstSentAt_, Platform::TickMs());
    // A command of a device seen late waited as late as it can be answered
    // at its one send: sent again it would hold the line past its sends' time.
    const int allowed = once || pacedOnce_ ? 1 : std::max<int>(1, MaxAttemptDevice);
    if (current_->Attempts < allowed && verdict == 0) {
        if (!raw_.empty()) Trace::Frame(false, raw_);
        Transmit();
        return;
    }
    // An answer begun and not yet whole is late: its rest is read with the
    // late answers (a send again drops it with the rest of what waits;
    // nothing more is sent to break it off).
    lateBytes_ = answer_;
    // An identification sent once is answered by its text for as long as its
    // send is open: a device later than the time-out is not taken for off.
    if (identification && once && verdict == 0) {
        AwaitIdentification();
        return;
    }
    Complete(verdict == 0 ? std::string(1, AnswerCode::NoAnswer) : std::string(1, verdict));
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
    // each later send's comes as late after its send as the one taken came
    // after the first. The line waits for them until then, no longer than the
    // command's sends would have held it (LineBudgetMs): an answer that comes
    // later is placed while the others have the line.
    const int64_t lateness = now - firstSentAt_;
    owedUntil_ = std::max<int64_t>(sentAt_ + current_->TimeoutMs,
                                   std::min(sentAt_ + std::max<int64_t>(current_->TimeoutMs, lateness + LateWobbleMs),
                                            firstSentAt_ + LineBudgetMs()));
    CheckLineBudget(owedUntil_);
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
        // The later sends' answers are in, or the line's wait for them is
        // over: the line settles as after a time-out, from the later of the
        // two (the answers that did not come are placed when they come).
        const bool owes = DeviceLinks.Owed().Owes(command_, now);
        if (owes && now < owedUntil_) return false;
        if (owes) lastHeard_ = std::max(lastHeard_, owedUntil_);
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
            if (!heard) Transmit();
            else if (WokenOutOfStep()) return Progress::Idle;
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

// The ledger as this link sees it.

bool SerialClass::LoneWithoutAddress() const {
    // An own-protocol verdict carries no address (on RS-232 the line has no
    // other device, and every answer names it).
    return !protocol_->AnswersInRegisters() && Addressed();
}

OwedSends::Heard SerialClass::HeardOf(const DecodedAnswer& decoded) const {
    OwedSends::Heard heard;
    heard.device = device_;
    heard.answer = decoded.answer;
    heard.tagged = decoded.tagged;
    heard.heardAt = Platform::TickMs();
    const std::string model = OwedSends::IsLone(decoded.answer) ? std::string() : protocol_->AnswerModel(decoded.answer);
    heard.identification = !model.empty();
    // Of the device's own model, or of a device whose model is not yet known.
    heard.ownModel = heard.identification && (deviceType_.empty() || deviceType_.rfind(model, 0) == 0);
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
        if (!TakeOthers(decoded, now)) DeviceLinks.Owed().Place(HeardOf(decoded), now);
    }
    if (lateBytes_.size() > MaxAnswerBuffer) lateBytes_.erase(0, lateBytes_.size() - MaxAnswerBuffer);
}

bool SerialClass::TakeOthers(const DecodedAnswer& decoded, int64_t now) {
    if (decoded.otherAddress.empty()) return false;
    // Another device's answer on the bus: placed among its own sends, then
    // dropped.
    for (int d = 1; d <= MaxDevices; ++d) {
        SerialClass* link = DeviceLinks.Find(d);
        if (!link || d == device_ || link->Address1 + link->Address2 != decoded.otherAddress) continue;
        DecodedAnswer own = decoded;
        own.otherAddress.clear();
        own.ofKind = true;
        DeviceLinks.Owed().Place(link->HeardOf(own), now);
        break;
    }
    return true;
}

