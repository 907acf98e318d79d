#pragma once
// The periodic requests of the connected devices, counted once a second, and the
// period rules that the families' engine set-up and the window arrangement use.
#include <cstdint>

namespace Core {

// The command entry of the time of the last accepted reading: valid while a
// reading came since the last row (or in the second before its sample fell due).
inline constexpr int ReadingTimeEntry = 183;

// Once a second for one device: derives the periods from the record, counts the
// status, measurement, settings and log ticks and queues what is due. A connected
// device that does not answer has its LogDue cleared and is asked its
// identification again, one send a try, so that it is found again when it
// answers: the devices that do not answer take turns, one try a round among
// them all (a poll round of the tried device, the open windows' floor where
// longer, and once every answering device with work has begun a turn since the
// try before). A device lost while it answered, its identification not gone
// unanswered since, is tried on its own at its next poll round, and a sample
// that falls due before that try's outcome is kept for it.
void PollDevice(int device);
// Counts a second of the device's sample period; true when a sample falls due
// (every sample period from the first, primed when its window opens; counted
// on while the device does not answer, its samples then not logged but the
// one kept for a device lost while it answered, PollDevice).
bool CountSampleTicks(int device);
// The seconds between a device's poll rounds: its display period, or the floor
// its open windows set (MinPollPeriod) where that is longer.
int PollPeriod(int displayTime, int minPollPeriod);
// The seconds between a device's samples, the period its options show for its
// rows: its log period, or its poll period where that is longer (0: no log
// period, no samples). A sample is a poll round's readings, so a device polled
// more slowly than it logs logs a row every poll round.
int SamplePeriod(int logTime, int pollPeriod);
// True while the periodic requests run: the program works online and no batch of
// connects is running.
bool PollingEnabled();
// A device identified after Connect All waits for its window to open: true when
// one does. The opening runs outside the timer ticks, because it may ask the
// operator (the log workbook's questions) and a question held open inside a
// tick would stop the line; the others are polled and logged meanwhile.
bool WindowsWaiting();
// Opens the windows of the devices that wait. An opening that asks the
// operator does not hold the others: a call made while its question is up (from
// the ticks that run in the question's loop) opens the other waiting devices'
// windows, and leaves the asking device to its own opening.
void OpenWaitingWindows();

}  // namespace Core

namespace Global {

// Seconds the device needs for one round of readings over the remote modem; also
// sets its status period. 0 outside the remote-modem mode.
int16_t ComputeMinRefreshTime(int device);
// DisplaySettingTime := minimum + 5 when it is lower; never lowers it.
void RaiseDisplaySettingTime(int minimum, int device);
// Spreads the poll periods of the open device windows when one opens (-1) or
// closes (0).
void AdjustPollPeriods(int16_t opening, int16_t device);

}  // namespace Global
