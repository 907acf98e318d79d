/*
 * Keeps account of how devices share the line and reports each bound that is broken. The caller
 * asks MayBegin, ReadsFirst, StatusOwed and EditorReadOwed what may or should come next, and tells
 * the outcome through TurnBegins, TurnEnds, StatusTurnEnds and EditorTurnEnds. The questions
 * change nothing, and nothing here stops a turn: a broken bound is counted, traced and passed to
 * the report. The counts live in one state object, in arrays indexed by device number.
 */
#include "engine/TurnBound.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "engine/Trace.h"
#include "platform/Clock.h"
#include "platform/StateRegistry.h"

namespace TurnBound {
namespace {

// What the bound keeps of one device while it waits for the line.
struct Wait {
    // Only repeated turns count: the first turn another device begins during the wait is not
    // added.
    int passedOver = 0;  // turns of a device that had begun one meanwhile
    std::array<int, MaxDevices + 1> turnsOf{};  // turns each other device began meanwhile
};

// An editor's read of a device's settings: since when it runs, the line time
// its own requests took, that of the device's other commands meanwhile (its
// status reads and readings), how many requests, and the device's longest
// wait for the line since it began.
struct EditorRead {
    int64_t since = 0;  // 0: none runs
    int64_t readMs = 0;
    int64_t deviceMs = 0;
    int64_t requests = 0;
    int64_t longestWait = 0;
};

struct State {
    std::array<Wait, MaxDevices + 1> waits{};
    // Turns in which a reading passed a waiting settings read, since such a read was last sent or
    // none was left.
    std::array<int, MaxDevices + 1> readTurnsBehind{};
    std::array<int64_t, MaxDevices + 1> statusDue{};  // when a status read fell due (0: none)
    std::array<int, MaxDevices + 1> statusTurnsAfterDue{};
    std::array<EditorRead, MaxDevices + 1> editorReads{};
    int breaches = 0;
    std::string firstBreach;
};

State state;
KV_REGISTER_START_VALUE(state, {});

// kept across resets: the host's report of each breach, installed once at its
// start; the resets between tests clear the count, not where breaches go
BreachReport report = nullptr;

// Device numbers start at 1, so slot 0 of the arrays stays unused.
bool Valid(int device) { return device >= 1 && device <= MaxDevices; }

void Breach(const std::string& what) {
    ++state.breaches;
    std::ostringstream s;
    s << "at " << Platform::TickMs() << " ms: " << what;
    // Only the first breach's text is kept; later ones still raise the count and are traced and
    // reported.
    if (state.firstBreach.empty()) state.firstBreach = s.str();
    Trace::Append(Trace::TimeStamp() + " line bound broken " + s.str());
    if (report) report(s.str());
}

}  // namespace

bool MayBegin(int device, const DeviceSet& waiting) {
    if (!Valid(device)) return false;
    for (int d = 1; d <= MaxDevices; ++d) {
        if (d == device || !waiting[static_cast<size_t>(d)]) continue;
        const Wait& w = state.waits[static_cast<size_t>(d)];
        // A device that has not yet begun a turn during d's wait may still go. One that has is
        // refused once d has been passed over MaxPassedOver times, because TurnBegins would count
        // its next turn as a breach.
        if (w.turnsOf[static_cast<size_t>(device)] > 0 && w.passedOver >= MaxPassedOver) return false;
    }
    return true;
}

void TurnBegins(int next, const DeviceSet& waiting) {
    if (!Valid(next)) return;
    // The device's own wait ends here, so its counts start again from zero.
    state.waits[static_cast<size_t>(next)] = {};
    for (int d = 1; d <= MaxDevices; ++d) {
        if (d == next) continue;
        Wait& w = state.waits[static_cast<size_t>(d)];
        // A device with nothing waiting is not being passed over; clearing its counts lets its
        // next wait start afresh.
        if (!waiting[static_cast<size_t>(d)]) {
            w = {};
            continue;
        }
        // The && leaves passedOver alone on a device's first turn. If device 2 waits while turns
        // go to 1, 1, 3, 3, passedOver runs 0, 1, 1, 2.
        if (++w.turnsOf[static_cast<size_t>(next)] > 1 && ++w.passedOver > MaxPassedOver)
            Breach("device " + std::to_string(d) + " passed over " + std::to_string(w.passedOver) + " times while it waited (device " +
                   std::to_string(next) + " began turn " + std::to_string(w.turnsOf[static_cast<size_t>(next)]) + ")");
    }
}

void TurnEnds(int device, bool readingPassedRead, bool readSent, bool readLeft) {
    if (!Valid(device)) return;
    int& behind = state.readTurnsBehind[static_cast<size_t>(device)];
    // A turn that neither sent a settings read nor let a reading pass one leaves the count as it
    // was.
    if (!readLeft || readSent) behind = 0;
    else if (readingPassedRead) ++behind;
    if (behind > MaxReadTurnsBehind)
        Breach("the settings reads of device " + std::to_string(device) + " passed by its readings in " +
               std::to_string(behind) + " turns");
}

void StatusFallsDue(int device, bool alreadyQueued) {
    if (!Valid(device)) return;
    int64_t& due = state.statusDue[static_cast<size_t>(device)];
    // A status read still queued keeps its first due time, so asking for it again does not make it
    // look younger.
    if (alreadyQueued && due != 0) return;
    due = Platform::TickMs();
    state.statusTurnsAfterDue[static_cast<size_t>(device)] = 0;
}

void StatusSent(int device, bool statusLeft) {
    // While another status read is still queued, the due time and the turn count stand.
    if (!Valid(device) || statusLeft) return;
    state.statusDue[static_cast<size_t>(device)] = 0;
    state.statusTurnsAfterDue[static_cast<size_t>(device)] = 0;
}

int64_t StatusDueSince(int device) { return Valid(device) ? state.statusDue[static_cast<size_t>(device)] : 0; }

bool StatusOwed(int device, int64_t turnBegan, bool statusLeft) {
    const int64_t due = StatusDueSince(device);
    // A read that fell due after the turn began is not owed in that turn.
    return statusLeft && due != 0 && due <= turnBegan &&
           state.statusTurnsAfterDue[static_cast<size_t>(device)] >= MaxStatusTurnsAfterDue;
}

void StatusTurnEnds(int device, int64_t turnBegan, bool statusLeft, bool held) {
    if (!Valid(device)) return;
    if (!statusLeft) {
        // Passing false says that no status read is left, which clears the due time and the count.
        StatusSent(device, false);
        return;
    }
    const int64_t due = state.statusDue[static_cast<size_t>(device)];
    // Only a turn begun at or after the due time counts against the bound, and a held turn does
    // not.
    if (due == 0 || due > turnBegan || held) return;
    int& turns = state.statusTurnsAfterDue[static_cast<size_t>(device)];
    if (++turns > MaxStatusTurnsAfterDue)
        Breach("the status read of device " + std::to_string(device) + " due since " + std::to_string(due) +
               " ms not sent in " + std::to_string(turns) + " turn(s) of it begun since");
}

void CommandHeld(int device, int64_t heldMs, int64_t boundMs) {
    if (heldMs > boundMs)
        Breach("a command of device " + std::to_string(device) + " held the line " + std::to_string(heldMs) +
               " ms from its first send, its sends' time-outs " + std::to_string(boundMs) + " ms");
}

void EditorReadRuns(int device, bool reading) {
    if (!Valid(device)) return;
    EditorRead& r = state.editorReads[static_cast<size_t>(device)];
    if (!reading) r = {};
    else if (r.since == 0) r = {Platform::TickMs(), 0};
}

bool EditorReading(int device) { return Valid(device) && state.editorReads[static_cast<size_t>(device)].since != 0; }

void EditorCommandOnLine(int device, int64_t ms, bool readRequest) {
    if (!Valid(device)) return;
    EditorRead& r = state.editorReads[static_cast<size_t>(device)];
    if (r.since == 0) return;
    // Both sums are later subtracted from the elapsed time, so that the device's own commands are
    // not taken for other devices' time.
    if (!readRequest) {
        r.deviceMs += ms;
        return;
    }
    r.readMs += ms;
    ++r.requests;
}

void EditorReadWaited(int device, int64_t ms) {
    if (!Valid(device)) return;
    EditorRead& r = state.editorReads[static_cast<size_t>(device)];
    if (r.since != 0) r.longestWait = std::max(r.longestWait, ms);
}

bool EditorReadOwed(int device, int readsLeft) {
    if (!Valid(device)) return false;
    const EditorRead& r = state.editorReads[static_cast<size_t>(device)];
    if (r.since == 0) return false;
    // The other devices' time on the line since the read began.
    const int64_t others = Platform::TickMs() - r.since - r.readMs - r.deviceMs;
    // The read is owed time while it has had less of the line than the others. At 1000 ms elapsed,
    // with 300 ms for the read and 200 ms for the device's other commands, the others had 500 ms,
    // so it is owed.
    if (r.readMs < others) return true;
    // Also owed when the remaining reads, at the average time so far, fit within the longest wait;
    // multiplying out avoids a division. With 4 requests in 800 ms and a longest wait of 700 ms, 3
    // reads left give 2400 <= 2800 and are owed, while 4 give 3200 and are not.
    return r.requests > 0 && readsLeft > 0 && readsLeft * r.readMs <= r.longestWait * r.requests;
}

void EditorTurnEnds(int device, bool owed, bool workLeft, bool held) {
    if (Valid(device) && owed && workLeft && !held)
        Breach("the turn of device " + std::to_string(device) + " ended while its editor's read was owed line time");
}

bool ReadsFirst(int device) {
    // True already at the limit, whereas TurnEnds reports only above it, so the caller has one
    // turn left to send a settings read.
    return Valid(device) && state.readTurnsBehind[static_cast<size_t>(device)] >= MaxReadTurnsBehind;
}

int PassedOver(int device) { return Valid(device) ? state.waits[static_cast<size_t>(device)].passedOver : 0; }

int ReadTurnsBehind(int device) { return Valid(device) ? state.readTurnsBehind[static_cast<size_t>(device)] : 0; }

int Breaches() { return state.breaches; }

// The reference points into state, so Reset empties the text; copy it to keep it longer.
const std::string& FirstBreach() { return state.firstBreach; }

void Reset() { state = {}; }

// Returns the previous report, so that a caller can put it back later; null turns reporting off,
// while breaches are still counted and traced.
BreachReport ReportBreachesTo(BreachReport to) { return std::exchange(report, to); }

}  // namespace TurnBound
