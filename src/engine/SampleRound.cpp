#include "engine/SampleRound.h"

#include <array>
#include <map>

#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/Polling.h"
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
    // A reading already queued goes out after this moment and counts; one on
    // the line went out before it and is asked again.
    Core::RequestMeasurements(device, false);
    if (IsRoundReading(device, TemplateType::AnalyzerRequest)) Core::RequestAnalyzerValues(device, true);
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

bool Complete(int device) {
    const Round* r = Of(device);
    if (!r) return false;
    for (int t = 1; t <= MaxTemplateEntry; ++t) {
        const CommandTemplate& tpl = CommandTemplates[device][t];
        if (!InRound(device, tpl)) continue;
        const auto settled = r->settledSentAt.find(tpl.Code);
        if (settled == r->settledSentAt.end() || settled->second < r->since) return false;
    }
    return true;
}

}  // namespace SampleRound

