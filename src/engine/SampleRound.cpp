#include "engine/SampleRound.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <set>
#include <vector>

#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/Polling.h"
#include "engine/SerialClass.h"
#include "platform/Clock.h"
#include "platform/StateRegistry.h"
#include "registry/FamilyDescriptor.h"

namespace SampleRound {
namespace {

struct Round {
    // When the due sample's round began (ms); its readings are those sent since.
    int64_t since = 0;
    // For each reading (its command-table entry): when the request last
    // settled went out first.
    std::map<int, int64_t> settledSentAt;
    // A sample fell due while this round was on its way: its round follows.
    bool nextDue = false;
    // This round is a sample's kept for the device while it was lost.
    bool kept = false;
    // The readings asked again in this round after the window could not take
    // an answer that had settled them.
    std::set<int> askedAgain;
    // The device's rounds fall behind its samples: a sample fell due while
    // the round before was on its way, and none has settled in time since.
    bool behind = false;
};

std::array<Round, MaxDevices + 1> rounds;
KV_REGISTER_START_VALUE(rounds, {});

Round* Of(int device) { return device >= 1 && device <= MaxDevices ? &rounds[static_cast<size_t>(device)] : nullptr; }

}  // namespace

bool IsRoundReading(int device, int templateType) {
    if (templateType == TemplateType::Measurement) return true;
    if (templateType != TemplateType::AnalyzerRequest) return false;
    return Registry::FamilyOfDevice(device).Line.MeasurementInfoWithStatus;
}

bool InRound(int device, const CommandTemplate& tpl) {
    if (!IsRoundReading(device, tpl.Type) || tpl.Code < 0 || tpl.Code > MaxCommandEntry) return false;
    return CommandTable[device][tpl.Code].Requested == -1;
}

void Begin(int device) {
    Round* r = Of(device);
    if (!r) return;
    r->since = Platform::TickMs();
    r->nextDue = false;
    r->kept = false;
    r->askedAgain.clear();
    // A reading already queued goes out after this moment and counts; one on
    // the line went out before it and is asked again. The readings go ahead
    // of the status and settings reads queued for the device (in the high
    // queue when some wait there, such as the poll's status, an editor's
    // reads or the calibration record), and join those already queued there
    // (a device taken back asks its readings there): asked once.
    SerialClass* link = DeviceLinks.Find(device);
    const auto& high = link ? link->HighQueue() : std::deque<QueuedCommand>{};
    const bool ahead = SerialClass::HoldsDeviceRead(high) ||
                       std::any_of(high.begin(), high.end(), [&](const QueuedCommand& q) { return IsRoundReading(device, q.Type); });
    Core::RequestMeasurements(device, ahead);
    if (IsRoundReading(device, TemplateType::AnalyzerRequest)) Core::RequestAnalyzerValues(device, true);
    if (link) link->ReadingsAhead();
}

bool Due(int device) {
    Round* r = Of(device);
    if (!r) return false;
    // A round complete without a reading to write (every reading refused or
    // given up) starts again.
    if (Devices.at(device).LogDue == 0 || r->since == 0 || (Complete(device) && !Ready(device))) {
        // The round before settled in time (or there was none): the line keeps up.
        r->behind = r->behind && Devices.at(device).LogDue != 0;
        Begin(device);
        return true;
    }
    r->nextDue = true;
    r->behind = true;
    // A reading of the round neither settled since it began, nor queued, nor
    // on the line, is asked for now, so that the round settles.
    SerialClass& link = DeviceLinks[device];
    for (int t = 1; t <= MaxTemplateEntry; ++t) {
        const CommandTemplate& tpl = CommandTemplates[device][t];
        if (!InRound(device, tpl)) continue;
        const auto settled = r->settledSentAt.find(tpl.Code);
        if (settled != r->settledSentAt.end() && settled->second >= r->since) continue;
        const auto same = [&](const QueuedCommand& q) { return q.Code == tpl.Code && q.Type == tpl.Type; };
        const auto& high = link.HighQueue();
        const auto& low = link.LowQueue();
        if ((link.Current() && same(*link.Current())) || std::any_of(high.begin(), high.end(), same) ||
            std::any_of(low.begin(), low.end(), same))
            continue;
        const bool ahead = tpl.Type == TemplateType::AnalyzerRequest || SerialClass::HoldsDeviceRead(high);
        Core::QueueDeviceCommand(device, t, 0, Variant(0), ahead);
    }
    link.ReadingsAhead();
    return false;
}

void KeepAhead(int device) {
    SerialClass* link = DeviceLinks.Find(device);
    if (!link || !Open(device)) return;
    if (SerialClass::HoldsDeviceRead(link->HighQueue())) {
        std::vector<QueuedCommand> readings;
        for (const QueuedCommand& q : link->LowQueue())
            if (IsRoundReading(device, q.Type)) readings.push_back(q);
        // Taken out of the low queue as they join the high one.
        for (const QueuedCommand& q : readings) link->AddBufferHigh(q);
    }
    link->ReadingsAhead();
}

bool Ready(int device) {
    if (Registry::FamilyOfDevice(device).Line.SampleWaitsForReading &&
        CommandTable[device][Core::ReadingTimeEntry].Valid == 0)
        return false;
    return Complete(device);
}

int64_t Since(int device) {
    const Round* r = Of(device);
    return r ? r->since : 0;
}

bool Open(int device) {
    const Round* r = Of(device);
    return r && r->since != 0 && Devices.at(device).LogDue != 0 && Devices[device].LogRequest != 0 && !Complete(device);
}

bool Behind(int device) {
    const Round* r = Of(device);
    return r && r->behind && Open(device);
}

bool Late(int device) {
    const Round* r = Of(device);
    return r && r->nextDue && Open(device);
}

void Kept(int device) {
    if (Round* r = Of(device)) r->kept = true;
}

bool KeptLate(int device) {
    const Round* r = Of(device);
    return r && r->kept && Open(device);
}

bool Next(int device) {
    Round* r = Of(device);
    if (!r || !r->nextDue || Devices.at(device).Answering == 0) return false;
    Begin(device);
    return true;
}

bool RowOwed(int device) {
    const Round* r = Of(device);
    return r && r->since != 0 && Devices.at(device).LogDue != 0 && Devices[device].LogRequest != 0;
}

bool TakeWaiting(int device) {
    Round* r = Of(device);
    if (!r || !r->nextDue || Devices.at(device).LogDue != 0) return false;
    r->nextDue = false;
    return true;
}

void Drop(int device) {
    constexpr int ReadingDate = 182;
    CommandTable.at(device)[ReadingDate].Valid = CommandTable[device][Core::ReadingTimeEntry].Valid = 0;
    Devices.at(device).LogDue = 0;
}

void Restart(int device) {
    if (Round* r = Of(device); r && Devices.at(device).LogDue != 0) r->since = Platform::TickMs();
    CommandTable.at(device)[Core::ReadingTimeEntry].Valid = 0;
}

void Settled(int device, const QueuedCommand& answer) {
    Round* r = Of(device);
    if (!r || !IsRoundReading(device, answer.Type) || answer.FirstSentAt == 0) return;
    r->settledSentAt[answer.Code] = answer.FirstSentAt;
}

void AskedAgain(int device, int code) {
    Round* r = Of(device);
    if (!r || r->since == 0 || Devices.at(device).LogDue == 0 || Devices[device].LogRequest == 0) return;
    const auto settled = r->settledSentAt.find(code);
    if (settled == r->settledSentAt.end() || settled->second < r->since) return;
    // Once a round: an answer not taken the second time stands, so that a
    // reading the window never takes costs the row no more than a request.
    if (r->askedAgain.insert(code).second) r->settledSentAt.erase(settled);
}

bool Complete(int device) {
    const Round* r = Of(device);
    if (!r) return false;
    // A request on the line marks its reading in error until its answer is
    // in: a reading asked again since it settled (a second request of it, as
    // one queued in either queue) is settled by that answer.
    const SerialClass* link = DeviceLinks.Find(device);
    const QueuedCommand* onLine = link && link->Current() ? &*link->Current() : nullptr;
    for (int t = 1; t <= MaxTemplateEntry; ++t) {
        const CommandTemplate& tpl = CommandTemplates[device][t];
        if (!InRound(device, tpl)) continue;
        const auto settled = r->settledSentAt.find(tpl.Code);
        if (settled == r->settledSentAt.end() || settled->second < r->since) return false;
        if (onLine && onLine->Type == tpl.Type && onLine->Code == tpl.Code) return false;
    }
    return true;
}

}  // namespace SampleRound

