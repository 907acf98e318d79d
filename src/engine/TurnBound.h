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
// - Inside a device: a status or settings read queued is passed by its
//   device's readings in one turn of the device at most (a turn in which
//   readings went and no such read); the device's next turn sends its oldest
//   such read first (ReadsFirst).
// - Inside a device, between its reads: a status read queued is passed by
//   its device's settings reads (an editor's, the ten-minute re-read, a
//   connect's) in one turn of the device at most (a turn in which a settings
//   read went and no status read); the device's next turn puts its status
//   reads ahead of its settings reads (StatusFirst). With the bound above, a
//   status read goes out within three turns of its device, however long the
//   settings read.
//
// The scheduler gives a turn only where it keeps the first bound (MayBegin:
// the device that has waited longest always may). A turn that would break a
// bound is counted as a breach, with the first one described: the program
// traces it, the tests fail the test that met it, and the line harness stops
// on it. A sound scheduler never breaches.
#include <array>
#include <string>

#include "registry/DeviceRecord.h"

namespace TurnBound {

// The most times a waiting device is passed over: another device begins a
// second turn while it waits.
constexpr int MaxPassedOver = 1;
// The most turns of its device in which a status or settings read is passed
// by the device's readings.
constexpr int MaxReadTurnsBehind = 1;
// The most turns of its device in which a status read is passed by the
// device's settings reads.
constexpr int MaxStatusTurnsBehind = 1;

using DeviceSet = std::array<bool, MaxDevices + 1>;

// Whether a turn of `device` now keeps the bound of every device that waits
// (`waiting`): none of them has seen it begin a turn yet, or none has been
// passed over yet.
bool MayBegin(int device, const DeviceSet& waiting);
// A turn begins: `next` holds the line. `waiting`: the other devices with
// something queued that nothing holds.
void TurnBegins(int next, const DeviceSet& waiting);
// The device's turn ends. `readingPassedRead`: a reading went out in the turn
// while a status or settings read of the device was queued; `readSent`: such a
// read went out (the queue of them moved on); `readLeft`: one is still queued.
void TurnEnds(int device, bool readingPassedRead, bool readSent, bool readLeft);
// The device's status and settings reads were passed by its readings in as
// many turns as they may be: its next turn sends the oldest of them first.
bool ReadsFirst(int device);
// The device's turn ends, for its status reads. `settingsPassedStatus`: a
// settings read went out in the turn while a status read of the device was
// queued; `statusSent`: a status read went out; `statusLeft`: one is still
// queued.
void StatusTurnEnds(int device, bool settingsPassedStatus, bool statusSent, bool statusLeft);
// The device's status reads were passed by its settings reads in as many
// turns as they may be: its next turn puts them ahead of its settings reads.
bool StatusFirst(int device);
// The turns of the device in a row in which its settings reads passed a
// status read.
int StatusTurnsBehind(int device);
// How often the device was passed over while it waits now (0 when it does not).
int PassedOver(int device);
// The turns of the device in a row in which its readings passed a status or
// settings read.
int ReadTurnsBehind(int device);

// The turns that broke a bound since the last reset, and the first one's
// description ("" when none).
int Breaches();
const std::string& FirstBreach();
// Everything back to its start (for a new location; the resets of the program).
void Reset();

}  // namespace TurnBound
