#pragma once
// A logged sample is a round of readings. When a sample falls due, the device's
// next round of readings belongs to it: the readings the polling asks for, each
// sent from the moment the sample fell due. The row is written once every one
// of them is settled: answered (its value), refused (the refusal's mark) or
// given up after its sends (no value). Whatever else the line carries meanwhile
// (another device's rounds, an editor's reads, the next round queued) neither
// holds the row back nor lends it an older reading.
#include "engine/EngineTypes.h"

namespace SampleRound {

// The readings of a round: the device's polled requests of the reading kinds
// (its measurements, and the values of a family whose measurement information
// comes with every status request).
bool IsRoundReading(int device, int templateType);
// True for a template of the device that the polling sends in each round.
bool InRound(int device, const CommandTemplate& tpl);
// A sample fell due now: its round is the readings sent from now on, and they
// are queued now (the device's poll rounds go on from here), ahead of the
// device's settings reads.
void Begin(int device);
// A sample of a logging device fell due now. True when its round begins now
// (Begin). False when the round of the due sample before is still on its way
// (the line is slower than the period) or ready and its row not yet written:
// that round goes on, its readings not yet settled asked for if none is
// queued or on the line, and this sample's round begins once that row is
// written (Next): the rows come at the line's pace, one a round, instead of
// a merged round that never settles.
bool Due(int device);
// A due sample's round is on its way: its readings are not all settled.
bool Open(int device);
// A round is on its way and the device's rounds fall behind its samples (a
// sample fell due while the round before was on its way, and none has
// settled in time since): its readings keep the line once its device has it
// (Scheduler), the round going out together.
bool Behind(int device);
// A due sample's round is on its way: its readings queued go ahead of the
// device's status and settings reads queued before them (into the high queue
// when such reads wait there), so that none of its own reads holds the round
// back. The scheduler calls it before each send of the device.
void KeepAhead(int device);
// When the due sample's round began (ms of the program's clock).
int64_t Since(int device);
// The round of the due sample is late: the next sample fell due while it was
// on its way, and it is not settled yet. Its readings then get the line first
// and keep it (Scheduler), so that a line slower than the period still brings
// the device a row a round, within its period and one wait for the line.
bool Late(int device);
// The round just begun is that of a sample that fell due while the device
// was lost and was kept for it (Polling): taken back, the device asks it at
// once. It gets the line first, as a late round does.
void Kept(int device);
// That round is on its way.
bool KeptLate(int device);
// The due sample's row was written. True when another sample fell due while
// its round was on its way: that sample's round begins now (Begin), or, while
// the device does not answer (its row written as it was lost), once it
// answers its try (TakeWaiting): a device that does not answer is asked
// nothing but its identification.
bool Next(int device);
// A sample fell due and its row is not written yet.
bool RowOwed(int device);
// The device stopped answering: a request for data went unanswered while no
// due sample's row was owed, or it was found off (its identification
// unanswered) before its due sample's round settled. No row is written for
// that sample; the time of the last reading no longer stands for one, so the
// next sample waits for a reading accepted once the device is back. (A device
// lost while it answered, a due sample's row owed, keeps that round: it
// settles with what was answered, the request left unanswered " -- ", and its
// row is written though the device no longer answers.)
void Drop(int device);
// A sample fell due while the round before was on its way, and that round's
// row was written while its device did not answer: true once, the sample then
// kept for the device's try.
bool TakeWaiting(int device);
// The readings count from now on (a new work mode reads other readings): a
// due sample stays due and waits for a round of them, sent from now (the next
// poll's); the time of the last reading no longer stands for it.
void Restart(int device);
// An answer of the device was taken (a value, a refusal, or the no-answer after
// its sends): a reading of the round is settled when its request went out since
// the sample fell due.
void Settled(int device, const QueuedCommand& answer);
// The device's window could not take the answer that settled a reading of the
// round (a value out of the reading's range, a conductivity answered before
// the range it is read in), and the reading is asked again: the answer asked
// for now settles it, not the one the window could not take. Not taken a
// second time in the round, that answer stands (the reading's cell is " -- ",
// as the request left it marked), so that a reading the window never takes
// holds the row back one request at most.
void AskedAgain(int device, int code);
// Every reading of the due sample's round is settled.
bool Complete(int device);
// The due sample's row can be written: its round is complete and, for a
// family whose samples wait for one, a reading was accepted since the last
// row (the row's time is then a reading's of its own round).
bool Ready(int device);
}  // namespace SampleRound
