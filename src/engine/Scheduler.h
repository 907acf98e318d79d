#pragma once
// The 20 ms transmit/receive scheduler (SerialManagerTimer). Each tick, when no
// device holds the line, it gives the line round robin to the next configured
// and enabled device with a queued command; the holder sends, collects its
// answer on later ticks and keeps the line for one turn: it sends its next
// command while its access time has not passed (and, with only low-priority
// commands left, until it has sent its per-turn limit), so that another
// device's due readings wait at most one turn behind a long settings read. A
// password keeps the line for the command it unlocks, a round of readings of
// a device whose rounds fall behind its samples for the rest of the round
// (one that begins during the turn waits whole for the device's next turn),
// and an instrument-log download for its page reads. A tick never waits and
// is guarded against re-entry.
//
// The bound on every wait for the line (TurnBound keeps and checks it): while
// a device waits (something queued that nothing holds, the line another's),
// each other device begins one turn and one of them a second one at most (it
// is passed over once at most), in whatever order they come. Two kinds of device may go before the round
// robin's next, where that keeps every bound: a device whose due sample's
// round is late (the next sample fell due while it was on its way), and,
// right after a turn that ran past its access time (whatever kept the line),
// a device whose rounds keep up. The round robin then goes on from where it
// stood. So a device waits at most one turn of each other device with work
// and once more the longest of them. Before each send of a device, a due
// sample's readings go ahead of the device's own status and settings reads
// (SampleRound::KeepAhead), but its settings reads are passed in one turn of
// the device at most: the turn after one in which its readings and status
// reads passed them sends a settings read first (TurnBound::ReadsFirst). A
// status read goes out in the first turn of its device that begins after it
// fell due: that turn puts it ahead of the settings reads and keeps the line
// until it is sent (TurnBound::StatusOwed). While a device's settings editor
// reads, the device keeps the line for the read as long as the read had less
// of the line than the other devices since it began, unless another device's
// round is late (TurnBound::EditorReadOwed).
// Between ticks the link's read notifier lets a complete answer end the wait at
// once (LinkReadable).
#include <cstdint>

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
// When the holder's turn began (ms; a device may begin turns one after the
// other).
int64_t TurnBegan();
// The last try of a device that does not answer: the devices that do not
// answer take turns, one try a poll round among them all (Core::PollDevice).
struct SilentTry {
    int device = 0;      // 0: none yet
    int64_t at = 0;      // when it was queued (ms)
    int roundMs = 0;     // the poll round it stands for
    int64_t turnAt = 0;  // when its device's turn began after it (0: not yet)
};
const SilentTry& LastSilentTry();
void NoteSilentTry(int device, int roundMs);
// When the device last began a turn (ms of the program's clock; 0: none since
// the reset).
int64_t TurnBeganAt(int device);
// Forgets the line holder, the round-robin position and the last silent try
// (for a new location).
void Reset();

}  // namespace Scheduler
