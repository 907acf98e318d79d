#pragma once
// The bounds on every wait for the line, kept as the scheduler gives the
// turns, and checked at each turn:
//
// - Between two devices: while a device waits for the line (it has something
//   queued that nothing holds, and another device holds the line), each other
//   device begins one turn, and one of them a second one at most: a device is
//   passed over (another begins a second turn before it has its own) once at
//   most. So it waits at most one turn of each other device with work and
//   one more, whatever order they come in (a late round or a device whose
//   rounds keep up may go before the round robin's next).
// - Inside a device, its settings reads: a settings read queued (an
//   editor's, the ten-minute re-read, a connect's) is passed by its device's
//   readings and status reads in one turn of the device at most (a turn in
//   which such commands went and no settings read); the device's next turn
//   sends its oldest settings read first (ReadsFirst).
// - Inside a device, its status reads: a status read goes out in the first
//   turn of its device that begins after it fell due (it was asked for, or
//   was still queued when its status period fell due again), counted from
//   that moment: such a turn keeps the line until it is sent (StatusOwed),
//   after the readings of a due sample's round; status reads go ahead of the
//   device's settings reads. A turn that ends with it unsent, not held by
//   another device's owed answer, is a breach.
// - One command: a command of a device holds the line no longer than its
//   sends' time-outs (what it costs the others when its device is silent),
//   whatever the device's lateness (CommandHeld).
// - Inside a device, beside its settings editor: while the editor's read of
//   the settings runs, the device keeps the line past its access time as
//   long as the read's own requests had less of the line's time since it
//   began than the other devices had, and, once the settings reads left would
//   take no longer than the device's longest wait for the line since, until
//   they are sent (EditorReadOwed). So the read takes no more than twice the
//   line time of its own requests, and that of its device's other commands
//   meanwhile (its status reads and readings). Another device's round that is
//   late goes first (the scheduler). A turn that ends while the read is owed
//   line time, its device not held and its high queue not empty, is a
//   breach.
//
// The scheduler gives a turn only where it keeps the first bound (MayBegin:
// the device that has waited longest always may). A turn that would break a
// bound is counted as a breach, with the first one described: the program
// traces it, the line harness stops on it, and each breach goes at once to the
// report its host installed (the tests' main fails the running test there,
// before any reset of the program can clear the count). A sound scheduler
// never breaches.
#include <array>
#include <cstdint>
#include <string>

#include "registry/DeviceRecord.h"

namespace TurnBound {

// The most times a waiting device is passed over: another device begins a
// second turn while it waits.
constexpr int MaxPassedOver = 1;
// The most turns of its device in which a settings read is passed by the
// device's readings and status reads.
constexpr int MaxReadTurnsBehind = 1;
// The turns of its device that begin after a status read fell due and may
// end without it: none (the first sends it).
constexpr int MaxStatusTurnsAfterDue = 0;

using DeviceSet = std::array<bool, MaxDevices + 1>;

// Whether a turn of `device` now keeps the bound of every device that waits
// (`waiting`): none of them has seen it begin a turn yet, or none has been
// passed over yet.
bool MayBegin(int device, const DeviceSet& waiting);
// A turn begins: `next` holds the line. `waiting`: the other devices with
// something queued that nothing holds.
void TurnBegins(int next, const DeviceSet& waiting);
// The device's turn ends. `readingPassedRead`: a reading or a status read
// went out in the turn while a settings read of the device was queued;
// `readSent`: a settings read went out (the queue of them moved on);
// `readLeft`: one is still queued.
void TurnEnds(int device, bool readingPassedRead, bool readSent, bool readLeft);
// The device's settings reads were passed in as many turns as they may be:
// its next turn sends the oldest of them first.
bool ReadsFirst(int device);
// A status read of the device was asked for now. `alreadyQueued`: one was
// still queued (not yet sent) as it was asked for: it fell due when that one
// did, or now if that one's moment is not known. Otherwise it falls due now.
void StatusFallsDue(int device, bool alreadyQueued);
// A status read of the device went out; `statusLeft`: another is still queued
// (the pair's second, or one asked for since), which stays due.
void StatusSent(int device, bool statusLeft);
// When the device's status read fell due (ms of the program's clock; 0: none
// is due).
int64_t StatusDueSince(int device);
// A status read of the device fell due before its turn that began at
// `turnBegan` and is still queued: the turn keeps the line until it is sent.
bool StatusOwed(int device, int64_t turnBegan, bool statusLeft);
// The device's turn, begun at `turnBegan`, ends. `statusLeft`: a status read
// is still queued; `held`: its next command waits for another device's owed
// answer. A status read that fell due before the turn began and is still
// queued breaks the bound, unless the device is held.
void StatusTurnEnds(int device, int64_t turnBegan, bool statusLeft, bool held);
// A command of the device holds the line `heldMs` from its first send (its
// sends' waits, the line's wait for its later answers) where its sends'
// time-outs come to `boundMs` (what it costs when its device is silent): a
// longer hold breaks the bound on what one command of a device costs the
// others.
void CommandHeld(int device, int64_t heldMs, int64_t boundMs);
// Whether the device's settings editor's read runs now (its editor is open
// and a settings read of the device is on the line or queued high): counted
// from the first time it is told so, forgotten once it is told it does not.
void EditorReadRuns(int device, bool reading);
// The editor's read of the device runs.
bool EditorReading(int device);
// A command of the device was on the line for `ms` while its editor's read
// runs, from its send to its outcome (its re-sends among them);
// `readRequest`: one of the read's own requests (a settings read).
void EditorCommandOnLine(int device, int64_t ms, bool readRequest);
// The device waited `ms` for the line before the turn it begins now.
void EditorReadWaited(int device, int64_t ms);
// The editor's read of the device runs and is owed line time: its own
// requests had less of the line's time since it began than the other devices
// had, or the `readsLeft` (on the line or queued) would take, at the line
// time its requests took so far, no longer than the device's longest wait for
// the line since the read began, so that they go now rather than after
// another wait. The device keeps the line for it.
bool EditorReadOwed(int device, int readsLeft);
// The device's turn ends; `owed`: its editor's read was owed line time as it
// ended. With its high queue not empty (`workLeft`) and the device not held,
// the turn broke the editor's bound.
void EditorTurnEnds(int device, bool owed, bool workLeft, bool held);
// How often the device was passed over while it waits now (0 when it does not).
int PassedOver(int device);
// The turns of the device in a row in which its readings and status reads
// passed a settings read.
int ReadTurnsBehind(int device);

// The turns that broke a bound since the last reset, and the first one's
// description ("" when none).
int Breaches();
const std::string& FirstBreach();
// Everything back to its start (for a new location; the resets of the program).
void Reset();

// Where each breach is told as it happens, described as FirstBreach describes
// it (none: only counted and traced). Installed once by the host and kept
// across the program's resets, which clear the count. Returns the report
// installed before.
using BreachReport = void (*)(const std::string& what);
BreachReport ReportBreachesTo(BreachReport report);

}  // namespace TurnBound
