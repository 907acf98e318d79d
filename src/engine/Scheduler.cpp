#include "engine/Scheduler.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>

#include "engine/CommLink.h"
#include "engine/ConnectionLife.h"
#include "engine/EngineHooks.h"
#include "engine/EngineState.h"
#include "engine/Init.h"
#include "engine/Refresh.h"
#include "engine/SampleRound.h"
#include "engine/SerialClass.h"
#include "engine/Trace.h"
#include "engine/TurnBound.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/StateRegistry.h"

namespace Scheduler {
namespace {

int holder = 0;          // device holding the line
int lastHolder = 0;      // the link that had the line last (it hears the idle line)
int rrFrom = 0;          // where the round robin goes on from
int64_t turnStart = 0;   // when the holder got the line
int lowSentInTurn = 0;   // low-priority commands the holder sent in this turn
bool longTurn = false;   // the holder's turn ran past its access time
bool inTick = false;
// The holder's turn began with its settings reads; in it a reading or a
// status read went out while a settings read was queued, and a settings read
// went out.
bool readsFirstTurn = false;
bool settingsPassed = false;
bool settingsSent = false;
int readsSentInTurn = 0;
// When the holder's command went on the line while its editor's read runs
// (0: none is), and whether it is one of the read's requests.
int64_t editorReadSentAt = 0;
bool editorReadRequest = false;
// When each device's last turn ended (ms; 0: none since the reset).
std::array<int64_t, MaxDevices + 1> turnEnded{};
SilentTry lastSilentTry;
std::array<int64_t, MaxDevices + 1> turnBegan{};

bool Eligible(int device) {
    if (!IsDeviceActive(device)) return false;
    SerialClass* link = DeviceLinks.Find(device);
    // A device whose next command waits for another's owed answer lets the
    // others go first.
    return link && (link->Busy() || (link->HasQueued() && !link->Held()));
}

// The device at `step` of the round robin's order (1: the one after where it stands).
int RoundRobinAt(int step) { return (rrFrom + step - 1) % MaxDevices + 1; }

// The device's settings editor is open and a settings read of it is on the
// line or queued ahead of the polling: the editor's read runs.
bool SettingsEditorReads(const SerialClass& link) {
    return Devices[link.Device()].SettingsWindowOpen != 0 && link.SettingsReadAhead();
}

// Another device's due sample's round is late (the next sample fell due while
// it was on its way) and waits for the line.
bool AnotherRoundLate(int device) {
    for (int d = 1; d <= MaxDevices; ++d) {
        if (d == device || !IsDeviceActive(d) || !SampleRound::Late(d)) continue;
        if (const SerialClass* link = DeviceLinks.Find(d); link && link->HasQueued()) return true;
    }
    return false;
}

// The device's editor's read is owed line time: it keeps the line for it,
// unless another device's round is late (that device goes first).
bool EditorKeepsLine(const SerialClass& link) {
    return TurnBound::EditorReadOwed(link.Device(), link.SettingsReadsAhead()) && !AnotherRoundLate(link.Device());
}

void LookAtEditorRead(int device) {
    const SerialClass* link = DeviceLinks.Find(device);
    TurnBound::EditorReadRuns(device, link && IsDeviceActive(device) && SettingsEditorReads(*link));
}

// The next device to hold the line: the round robin's next device with work,
// unless one that goes first comes later in the round: a device whose due
// sample's round is late (the next sample fell due while it was on its way,
// or it fell due while the device was lost and was kept for it),
// or, after a turn that ran past its access time (a round behind its samples
// kept the line until it was sent, or a password's command or a log
// download's page reads did), a device whose rounds keep up (a turn of
// its own is no longer than the access time and the command on the line).
// Every choice keeps the bound of each device that waits (TurnBound::MayBegin:
// no device is passed over twice). The round robin goes on from where it
// stood when one goes first.
struct Choice {
    int device = 0;
    bool ahead = false;  // went before the round robin's next
};

// The first device with work in the round robin's order for which `first`
// holds and whose turn keeps every wait's bound; none when there is no such
// device.
template <class First>
Choice FirstInOrder(const TurnBound::DeviceSet& waiting, First first) {
    Choice c;
    for (int step = 1; step <= MaxDevices; ++step) {
        const int d = RoundRobinAt(step);
        if (!waiting[static_cast<size_t>(d)]) continue;
        if (first(d) && TurnBound::MayBegin(d, waiting)) {
            c.device = d;
            return c;
        }
        c.ahead = true;
    }
    return {};
}

Choice NextDevice(bool afterLongTurn, const TurnBound::DeviceSet& waiting) {
    if (afterLongTurn)
        if (Choice c = FirstInOrder(waiting, [](int d) { return !SampleRound::Behind(d); }); c.device != 0) return c;
    if (Choice c = FirstInOrder(waiting, [](int d) { return SampleRound::Late(d) || SampleRound::KeptLate(d); });
        c.device != 0)
        return c;
    // The round robin's next whose turn keeps every wait's bound; the device
    // that has waited longest always may.
    if (Choice c = FirstInOrder(waiting, [](int) { return true; }); c.device != 0) return c;
    for (int step = 1; step <= MaxDevices; ++step)
        if (const int d = RoundRobinAt(step); waiting[static_cast<size_t>(d)]) return {d, false};
    return {};
}

// The command the holder sends next is a reading of its due sample's round,
// the device's rounds falling behind its samples.
bool BehindReadingNext(SerialClass& link) {
    if (!SampleRound::Behind(link.Device())) return false;
    const auto& queue = link.HighQueue().empty() ? link.LowQueue() : link.HighQueue();
    return !queue.empty() && SampleRound::IsRoundReading(link.Device(), queue.front().Type);
}

// Such a reading of a round that began before this turn keeps the line; one
// of a round begun during the turn (as the row before was written) ends the
// turn, and that round goes out whole in the device's next turn rather than
// split across two (its row would be stamped a turn before its last reading).
bool RoundReadingNext(SerialClass& link) {
    return BehindReadingNext(link) && SampleRound::Since(link.Device()) <= turnStart;
}
bool RoundBegunInTurnNext(SerialClass& link) {
    return BehindReadingNext(link) && SampleRound::Since(link.Device()) > turnStart;
}

// An instrument-log download: its page reads keep the line until they are done.
bool ReadsLog(SerialClass& link) {
    const auto& high = link.HighQueue();
    return std::any_of(high.begin(), high.end(), [](const QueuedCommand& q) { return q.Type == TemplateType::LogPage; });
}

// Whether the holder, with nothing on the line, may send its next command.
// A turn lasts the device's access time: a command goes out while it has not
// passed, and the command on the line when it passes ends the turn (whatever
// is queued, high or low). With only low-priority commands left the turn also
// ends at the per-turn limit. A password and the command it unlocks share a
// turn, a due sample's readings share one once the device's rounds fall
// behind its samples (its round goes out together), and a log download's page
// reads keep the line until they are done. A status read that fell due
// before the turn began keeps the line until it is sent, and an editor's read
// owed line time keeps it for the device's high queue (TurnBound).
// `cannotSend`: the device is not active, or its next command waits for
// another device's owed answer.
bool KeepsLine(SerialClass& link, int64_t now, bool cannotSend) {
    if (cannotSend) return false;
    bool highLeft = !link.HighQueue().empty();
    bool lowLeft = !link.LowQueue().empty();
    if (!highLeft && !lowLeft) return false;
    if (link.UnlocksNext() || RoundReadingNext(link) || (highLeft && ReadsLog(link))) return true;
    if (TurnBound::StatusOwed(link.Device(), turnStart, link.HoldsStatusRead())) return true;
    if (highLeft && EditorKeepsLine(link)) return true;
    if (now - turnStart >= link.MaxTimeDevAccess || RoundBegunInTurnNext(link)) return false;
    if (highLeft) return true;
    int limit = link.MaxCmdSent > 0 ? link.MaxCmdSent : 1;
    return lowSentInTurn < limit;
}

struct Guard {
    Guard() { inTick = true; }
    ~Guard() { inTick = false; }
};

}  // namespace

int LineHolder() { return holder; }

int64_t TurnBegan() { return turnStart; }

void Reset() {
    holder = 0;
    lastHolder = 0;
    rrFrom = 0;
    longTurn = false;
    turnStart = 0;
    lowSentInTurn = 0;
    readsFirstTurn = settingsPassed = settingsSent = false;
    readsSentInTurn = 0;
    editorReadSentAt = 0;
    editorReadRequest = false;
    inTick = false;
    lastSilentTry = {};
    turnBegan.fill(0);
    turnEnded.fill(0);
    TurnBound::Reset();
}

const SilentTry& LastSilentTry() { return lastSilentTry; }

void NoteSilentTry(int device, int roundMs) { lastSilentTry = {device, Platform::TickMs(), roundMs, 0}; }

int64_t TurnBeganAt(int device) { return device >= 1 && device <= MaxDevices ? turnBegan[static_cast<size_t>(device)] : 0; }

namespace {

// The holder puts its next command on the line. Before each send, in a turn
// that owes a status read (it fell due before the turn began), its status
// reads go ahead of its settings reads (SerialClass::StatusAhead); a due
// sample's readings go ahead of both, except that a turn that follows one in
// which its settings reads were passed (TurnBound::ReadsFirst) sends those
// reads first, oldest first (after the probe, when the link is out of step):
// one at least, and more while its access time has not passed, up to its
// per-turn limit; its readings follow. A status read owed in the turn goes
// ahead of the readings of a round begun during the turn (which wait whole
// for the device's next turn). What went out is noted for the bounds inside
// the device.
void Order(SerialClass& link) {
    const int limit = link.MaxCmdSent > 0 ? link.MaxCmdSent : 1;
    const bool goOn = Platform::TickMs() - turnStart < link.MaxTimeDevAccess;
    const bool readsGoOn = readsSentInTurn < limit && goOn;
    if (link.UnlocksNext()) {
        SampleRound::KeepAhead(link.Device());
        return;
    }
    const bool statusOwed = TurnBound::StatusOwed(link.Device(), turnStart, link.HoldsStatusRead());
    if (statusOwed) link.StatusAhead();
    if (readsFirstTurn && (readsSentInTurn == 0 || readsGoOn))
        link.SettingsReadFirst();
    else
        SampleRound::KeepAhead(link.Device());
    if (statusOwed && RoundBegunInTurnNext(link)) link.StatusFirst();
}

void SendNext(SerialClass& link) {
    Order(link);
    const bool fromLow = link.HighQueue().empty();
    if (!link.SendCommand()) return;
    if (fromLow) ++lowSentInTurn;
    const int type = link.Current() ? link.Current()->Type : 0;
    if (TurnBound::EditorReading(link.Device())) {
        editorReadSentAt = Platform::TickMs();
        editorReadRequest = SerialClass::IsSettingsRead(type);
    }
    if (SerialClass::IsSettingsRead(type)) {
        settingsSent = true;
        ++readsSentInTurn;
    } else if ((SerialClass::IsReading(type) || SerialClass::IsStatusRead(type)) && link.HoldsSettingsRead()) {
        settingsPassed = true;
    }
    if (SerialClass::IsStatusRead(type)) TurnBound::StatusSent(link.Device(), link.HoldsStatusRead());
}

// The holder's turn is over: the bounds inside the device are told how it
// went. `checked`: the scheduler ended it (not the line's loss);
// `cannotSend`: the device is not active or its next command is held. A turn
// that sent nothing of the device's low queue moves its first command into
// the high queue (empty or not): the high queue is filled anew every poll and
// status period, and on a late line it never empties, so that what waits low
// (a connect's settings reads, an analyzer's readings) would wait for good. Of
// a device that logs nothing its readings move together (its window shows
// them together); a logging device's readings go by its sample rounds.
void Release(bool checked = true, bool cannotSend = false) {
    if (SerialClass* link = DeviceLinks.Find(holder); link && checked) {
        TurnBound::TurnEnds(holder, settingsPassed, settingsSent, link->HoldsSettingsRead());
        TurnBound::StatusTurnEnds(holder, turnStart, link->HoldsStatusRead(), cannotSend);
        TurnBound::EditorTurnEnds(holder, EditorKeepsLine(*link), !link->HighQueue().empty(), cannotSend);
        if (lowSentInTurn == 0) link->LowJoinsHigh(Devices[holder].LogRequest == 0);
    }
    editorReadSentAt = 0;
    if (holder != 0) turnEnded[static_cast<size_t>(holder)] = Platform::TickMs();
    holder = 0;
}

// The holder's answer is in (or it has none on the line): it sends its next
// command while it keeps the line; otherwise the line goes round robin to the
// next device with work, which sends at once.
void Continue() {
    if (holder != 0) {
        SerialClass* link = DeviceLinks.Find(holder);
        LookAtEditorRead(holder);
        // The command that was on the line beside the editor's read has its outcome.
        if (editorReadSentAt != 0 && link && !link->Current()) {
            TurnBound::EditorCommandOnLine(holder, Platform::TickMs() - editorReadSentAt, editorReadRequest);
            editorReadSentAt = 0;
        }
        if (link) Order(*link);
        const bool cannotSend = !IsDeviceActive(holder) || (link && link->Held());
        if (link && KeepsLine(*link, Platform::TickMs(), cannotSend)) {
            longTurn = longTurn || Platform::TickMs() - turnStart >= link->MaxTimeDevAccess;
            SendNext(*link);
            return;
        }
        Release(true, cannotSend);
    }
    // The devices that wait for the line as the turn begins.
    TurnBound::DeviceSet waiting{};
    for (int d = 1; d <= MaxDevices; ++d) waiting[static_cast<size_t>(d)] = Eligible(d);
    const Choice choice = NextDevice(longTurn, waiting);
    longTurn = false;
    const int next = choice.device;
    if (next == 0) return;
    holder = next;
    lastHolder = next;
    waiting[static_cast<size_t>(next)] = false;
    TurnBound::TurnBegins(next, waiting);
    // The round robin moves on to a device it chose; it goes on from where
    // it stood after one that went first.
    if (!choice.ahead) rrFrom = next;
    turnStart = Platform::TickMs();
    turnBegan[static_cast<size_t>(next)] = turnStart;
    if (const int64_t ended = turnEnded[static_cast<size_t>(next)]; ended != 0)
        TurnBound::EditorReadWaited(next, turnStart - ended);
    if (next == lastSilentTry.device && lastSilentTry.turnAt == 0) lastSilentTry.turnAt = turnStart;
    lowSentInTurn = 0;
    readsFirstTurn = TurnBound::ReadsFirst(next);
    settingsPassed = settingsSent = false;
    readsSentInTurn = 0;
    SerialClass& link = DeviceLinks[next];
    if (link.Busy()) return;
    SendNext(link);
}

// The serial port's device went away: every command on the line ends as
// unanswered, the line is free, and the operator is told; the next connect
// opens the port again.
void EndEveryExchange() {
    for (int d = 1; d <= MaxDevices; ++d) {
        if (SerialClass* link = DeviceLinks.Find(d)) link->LineGone();
        // Nothing answers on a line that is gone: the windows show the lost connection.
        Devices[d].Answering = 0;
    }
    Release(false);
}

void LineLost() {
    EndEveryExchange();
    Init::CommPortLost();
}

// The port or link was closed on purpose (the communication settings were
// changed) while devices were polled: nothing is sent until a connect opens it
// again, so the devices no longer answer and their windows show it.
void LineClosedWhilePolling() {
    if (PortNotOpen == 0 || Comm::LinkReady()) return;
    bool answering = false;
    for (int d = 1; d <= MaxDevices; ++d)
        if (Devices[d].Answering != 0) {
            Devices[d].LineChangedWhilePolling = -1;
            answering = true;
        }
    if (answering) EndEveryExchange();
}

// Lets every link that settles after a time-out, other than the holder, drop
// what arrives and see whether its time is over. True while one still settles:
// the whole line stays quiet until then.
bool OthersSettling() {
    bool settling = false;
    for (int d = 1; d <= MaxDevices; ++d) {
        SerialClass* link = DeviceLinks.Find(d);
        if (!link || d == holder || !link->Settling()) continue;
        link->ReceiveResponse();
        settling = settling || link->Settling();
    }
    return settling;
}

// Nothing on the line: what arrived is judged now against the owed answers,
// read by the link that had the line last.
void HearIdleLine() {
    if (SerialClass* link = DeviceLinks.Find(lastHolder)) link->HearIdle();
}

bool LineUsable() {
    if (!Comm::LinkReady()) return false;
    return !(EngineHooks::IsModemBusy && EngineHooks::IsModemBusy());
}

// The line's part of a tick: what arrived, time-outs, the next send.
void TickLine() {
    Comm::PollEvents();
    if (Comm::TakeLineLost()) LineLost();
    if (!LineUsable()) {
        LineClosedWhilePolling();
        return;
    }
    // A link whose identification answered late has its outcome.
    for (int d = 1; d <= MaxDevices; ++d) {
        if (SerialClass* link = DeviceLinks.Find(d)) link->SettleAwaited();
        LookAtEditorRead(d);
    }
    if (OthersSettling()) return;
    if (holder != 0) {
        SerialClass* link = DeviceLinks.Find(holder);
        if (link && link->Busy() && link->ReceiveResponse() != SerialClass::Progress::Finished) return;
    }
    HearIdleLine();
    Continue();
}

}  // namespace

void SerialManagerTimer() {
    if (inTick) return;
    Guard guard;
    const Platform::ScopedNonBlockingBoxes boxes;
    try {
        TickLine();
        // A connect waits for its identification as a state of these ticks:
        // the answer that came in this tick is its outcome, and the next
        // device's identification goes out on the next.
        Core::AdvanceConnect();
        // An editor's read shows how far it has come as its answers come in.
        Global::FollowSettingsReads();
    } catch (...) {
        Trace::GaveUp("a periodic step of the tick");
        // A periodic step gives up silently and runs again on the next tick.
    }
}

void LinkReadable() {
    if (inTick) return;
    Guard guard;
    const Platform::ScopedNonBlockingBoxes boxes;
    try {
        Comm::PollEvents();
        if (Comm::TakeLineLost()) LineLost();
        if (!LineUsable() || OthersSettling()) return;
        if (holder == 0) {
            HearIdleLine();
            return;
        }
        SerialClass* link = DeviceLinks.Find(holder);
        if (link && link->Busy() && link->TakeArrivedAnswer()) Continue();
    } catch (...) {
        Trace::GaveUp("a step run on an arrival");
        // Like the tick: the next tick or arrival goes on.
    }
}

}  // namespace Scheduler

KV_REGISTER_STATE_RESET(Scheduler::Reset);
