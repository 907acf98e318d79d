#pragma once
// The 20 ms transmit/receive scheduler (SerialManagerTimer). Each tick, when no
// device holds the line, it gives the line round robin to the next configured
// and enabled device with a queued command; the holder sends, collects its
// answer on later ticks and keeps the line until its high queue is empty and its
// access time has passed, or, with only low-priority commands left, until it has
// sent its per-turn limit. A tick never waits and is guarded against re-entry.
// Between ticks the link's read notifier lets a complete answer end the wait at
// once (LinkReadable).
namespace Scheduler {

// The body of the 20 ms timer.
void SerialManagerTimer();
// The link's read notifier: bytes arrived. The line holder takes its answer at
// once when it is complete, and the next queued command goes out in the same
// call, by the same line-holding rules as the tick's; time-outs, re-sends and
// the RS-232 wake-up stay with the tick. Always takes what the line delivered.
void LinkReadable();
// The device that holds the line, 0 when none.
int LineHolder();
// Forgets the line holder and the round-robin position (for a new location).
void Reset();

}  // namespace Scheduler
