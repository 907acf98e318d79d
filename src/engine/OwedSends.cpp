#include "engine/OwedSends.h"

#include <algorithm>
#include <deque>
#include <string>

#include "engine/EngineState.h"
#include "engine/LineProtocol.h"
#include "platform/Clock.h"

namespace OwedSends {

bool CanAnswer(const OwedSend& owed, const std::string& answer, bool identificationText) {
    if (owed.identification) return identificationText;
    if (owed.loneOnly && !IsLoneAnswer(answer)) return false;
    if (IsLoneAnswer(answer))
        return answer[0] != AnswerCode::Acknowledged || !LineProtocol::AsksForData(owed.type);
    if (LineProtocol::AsksForVerdict(owed.type)) return false;
    return !identificationText || !LineProtocol::AsksForData(owed.type) || owed.type == TemplateType::DeviceInfo;
}

bool OwesLoneAnswer(const OwedSend& owed) {
    for (char c : {AnswerCode::Acknowledged, AnswerCode::Refused, AnswerCode::Cancelled})
        if (CanAnswer(owed, std::string(1, c), false)) return true;
    return false;
}

void ExpireOwed(int64_t now) {
    auto& owed = DeviceLinks.Owed();
    owed.erase(std::remove_if(owed.begin(), owed.end(), [&](const OwedSend& o) { return o.until < now; }), owed.end());
}

}  // namespace OwedSends

using namespace OwedSends;

bool SerialClass::OwesIdentification() const {
    ExpireOwed(Platform::TickMs());
    const auto& owed = DeviceLinks.Owed();
    return std::any_of(owed.begin(), owed.end(),
                       [&](const OwedSend& o) { return o.device == device_ && o.identification; });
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
        if (TakeOthers(decoded, now)) continue;
        // An answer owed to a later send of the command just answered: only a
        // text of the device itself (a lone refusal or another address's frame
        // is not).
        const bool owedHere = phase_ == Phase::Owed && owed_ > 0 && decoded.ofKind;
        if (owedHere && decoded.tagged && !IsLoneAnswer(decoded.answer)) {
            --owed_;
            continue;
        }
        if (TakeOwed(decoded, now)) continue;
        // A lone answer no other owed send can be: the device's, for a later
        // send of the command just answered.
        if (owedHere && IsLoneAnswer(decoded.answer)) --owed_;
    }
    if (lateBytes_.size() > MaxAnswerBuffer) lateBytes_.erase(0, lateBytes_.size() - MaxAnswerBuffer);
}

bool SerialClass::TakeOwed(const DecodedAnswer& decoded, int64_t now, const QueuedCommand* onLine, bool take) {
    ExpireOwed(now);
    auto& owed = DeviceLinks.Owed();
    const bool identificationText = !IsLoneAnswer(decoded.answer) && !protocol_->AnswerModel(decoded.answer).empty();
    // A data text of the kind the request on the line asks for is that
    // request's, not the late answer of a send that asks for no data (a save
    // whose answer never came).
    const bool dataOfTheLine = onLine && decoded.ofKind && !IsLoneAnswer(decoded.answer) &&
                               LineProtocol::AsksForData(onLine->Type);
    // An answer with the device's address is its oldest owed send's (it
    // answers in order); one without (a lone 06h, 15h, 18h on a bus) may be
    // any device's, and is counted against the send whose window ends first:
    // the sends left owed then cover every window still open, whichever
    // device gave it.
    const bool anyDevice = !decoded.tagged && IsLoneAnswer(decoded.answer);
    size_t chosen = owed.size();
    for (size_t i = 0; i < owed.size(); ++i) {
        const OwedSend& o = owed[i];
        if (decoded.tagged && o.device != device_) continue;
        if (dataOfTheLine && !LineProtocol::AsksForData(o.type)) continue;
        if (!CanAnswer(o, decoded.answer, identificationText)) continue;
        if (!take) return true;
        if (chosen == owed.size() || (anyDevice && o.until < owed[chosen].until)) chosen = i;
        if (!anyDevice) break;
    }
    if (chosen == owed.size()) return false;
    owed.erase(owed.begin() + static_cast<std::ptrdiff_t>(chosen));
    // The device answers in order: its sends before this one are in or lost.
    if (decoded.tagged) OwedAnsweredInOrder(chosen);
    return true;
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
        link->TakeOwed(own, now);
        break;
    }
    return true;
}

bool SerialClass::ReserveOwed(const DecodedAnswer& decoded, int64_t now) {
    ExpireOwed(now);
    const OwedSend* best = nullptr;
    for (const OwedSend& o : DeviceLinks.Owed()) {
        if (!CanAnswer(o, decoded.answer, false)) continue;
        const std::pair<int, int64_t> key{o.device, o.sentAt};
        if (std::find(reserved_.begin(), reserved_.end(), key) != reserved_.end()) continue;
        // The one whose window ends first: the later refusals can then be
        // the others' for as long as may be.
        if (!best || o.until < best->until) best = &o;
    }
    if (!best) return false;
    reserved_.emplace_back(best->device, best->sentAt);
    return true;
}

void SerialClass::Owe(int type, bool identification, int32_t timeoutMs, size_t fromSend) {
    // As long as all sends of the command take, or of the identification when
    // that is longer (a short reading's late answer comes behind the probe's).
    const int32_t identificationMs = CommandTemplates.at(device_).at(1).TimeoutMs;
    const int64_t until = Platform::TickMs() + static_cast<int64_t>(std::max<int>(1, MaxAttemptDevice)) *
                                                   std::max<int32_t>({timeoutMs, identificationMs, 1});
    for (size_t i = fromSend; i < sends_.size(); ++i)
        DeviceLinks.Owed().push_back({device_, type, identification, until, false, sends_[i]});
}

void SerialClass::ForgetOwed() {
    auto& owed = DeviceLinks.Owed();
    owed.erase(std::remove_if(owed.begin(), owed.end(), [&](const OwedSend& o) { return o.device == device_; }), owed.end());
}

void SerialClass::OwedAnsweredInOrder(size_t upTo) {
    // Only an own-protocol bus carries answers with no address.
    const bool loneMayCome = Addressed() && !protocol_->AnswersInRegisters();
    auto& owed = DeviceLinks.Owed();
    std::deque<OwedSend> kept;
    for (size_t i = 0; i < owed.size(); ++i) {
        OwedSend o = owed[i];
        if (i < upTo && o.device == device_) {
            if (!loneMayCome || !OwesLoneAnswer(o)) continue;
            o.loneOnly = true;
        }
        kept.push_back(o);
    }
    owed.swap(kept);
}
