#include "engine/TurnBound.h"

#include <sstream>

#include "engine/Trace.h"
#include "platform/Clock.h"
#include "platform/StateRegistry.h"

namespace TurnBound {
namespace {

// What the bound keeps of one device while it waits for the line.
struct Wait {
    int passedOver = 0;  // turns of a device that had begun one meanwhile
    std::array<int, MaxDevices + 1> turnsOf{};  // turns each other device began meanwhile
};

struct State {
    std::array<Wait, MaxDevices + 1> waits{};
    std::array<int, MaxDevices + 1> readTurnsBehind{};
    std::array<int, MaxDevices + 1> statusTurnsBehind{};
    int breaches = 0;
    std::string firstBreach;
};

State state;
KV_REGISTER_START_VALUE(state, {});

bool Valid(int device) { return device >= 1 && device <= MaxDevices; }

void Breach(const std::string& what) {
    ++state.breaches;
    std::ostringstream s;
    s << "at " << Platform::TickMs() << " ms: " << what;
    if (state.firstBreach.empty()) state.firstBreach = s.str();
    Trace::Append(Trace::TimeStamp() + " line bound broken " + s.str());
}

}  // namespace

bool MayBegin(int device, const DeviceSet& waiting) {
    if (!Valid(device)) return false;
    for (int d = 1; d <= MaxDevices; ++d) {
        if (d == device || !waiting[static_cast<size_t>(d)]) continue;
        const Wait& w = state.waits[static_cast<size_t>(d)];
        if (w.turnsOf[static_cast<size_t>(device)] > 0 && w.passedOver >= MaxPassedOver) return false;
    }
    return true;
}

void TurnBegins(int next, const DeviceSet& waiting) {
    if (!Valid(next)) return;
    state.waits[static_cast<size_t>(next)] = {};
    for (int d = 1; d <= MaxDevices; ++d) {
        if (d == next) continue;
        Wait& w = state.waits[static_cast<size_t>(d)];
        if (!waiting[static_cast<size_t>(d)]) {
            w = {};
            continue;
        }
        if (++w.turnsOf[static_cast<size_t>(next)] > 1 && ++w.passedOver > MaxPassedOver)
            Breach("device " + std::to_string(d) + " passed over " + std::to_string(w.passedOver) + " times while it waited (device " +
                   std::to_string(next) + " began turn " + std::to_string(w.turnsOf[static_cast<size_t>(next)]) + ")");
    }
}

void TurnEnds(int device, bool readingPassedRead, bool readSent, bool readLeft) {
    if (!Valid(device)) return;
    int& behind = state.readTurnsBehind[static_cast<size_t>(device)];
    if (!readLeft || readSent) behind = 0;
    else if (readingPassedRead) ++behind;
    if (behind > MaxReadTurnsBehind)
        Breach("the status and settings reads of device " + std::to_string(device) + " passed by its readings in " +
               std::to_string(behind) + " turns");
}

void StatusTurnEnds(int device, bool settingsPassedStatus, bool statusSent, bool statusLeft) {
    if (!Valid(device)) return;
    int& behind = state.statusTurnsBehind[static_cast<size_t>(device)];
    if (!statusLeft || statusSent) behind = 0;
    else if (settingsPassedStatus) ++behind;
    if (behind > MaxStatusTurnsBehind)
        Breach("the status reads of device " + std::to_string(device) + " passed by its settings reads in " +
               std::to_string(behind) + " turns");
}

bool StatusFirst(int device) {
    return Valid(device) && state.statusTurnsBehind[static_cast<size_t>(device)] >= MaxStatusTurnsBehind;
}

int StatusTurnsBehind(int device) {
    return Valid(device) ? state.statusTurnsBehind[static_cast<size_t>(device)] : 0;
}

bool ReadsFirst(int device) {
    return Valid(device) && state.readTurnsBehind[static_cast<size_t>(device)] >= MaxReadTurnsBehind;
}

int PassedOver(int device) { return Valid(device) ? state.waits[static_cast<size_t>(device)].passedOver : 0; }

int ReadTurnsBehind(int device) { return Valid(device) ? state.readTurnsBehind[static_cast<size_t>(device)] : 0; }

int Breaches() { return state.breaches; }

const std::string& FirstBreach() { return state.firstBreach; }

void Reset() { state = {}; }

}  // namespace TurnBound
