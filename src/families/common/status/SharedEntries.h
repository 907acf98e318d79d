#pragma once
// Command-table entries that the KV 671 and KV 880 controllers set up alike:
// the status and alarm words (7, 8), the reading letter (9), the display
// answer (10), the calibration record (12..20), the identification answer (25)
// and the instrument-log pages (191..214), and what follows an accepted status
// word. Both families' engine set-ups and answer checks call these; neither
// redefines them.
class DisplayMessagesView;

namespace KV880Code {

// 7: status word, requested, 0..65535; 8: alarm word, requested, 0..16777215;
// 9: requested, list; 10: display answer, not requested, list.
void InitStatusEntries(int device);
// 12: calibration record, eight follow values into 13..20 (state 1, depending on 46).
void InitCalibrationEntries(int device);
// 25: identification answer, requested, list.
void InitModelEntry(int device);
// 191..214: requested, command group 5, state 4 (log page).
void InitLogPageEntries(int device);

// The calibration record command, high priority; nothing without one.
void RequestCalibrationData(int device);
// After an accepted status word: a changed setup (bit 12) reads the settings
// again unless the remote keypad is open (all of them, with the status, while
// the settings window is open; else the marked ones, and a full refresh is
// asked for); a new calibration (bit 13) reads the calibration record; the
// display's message lines are shown on the view when one is given.
void StatusWordFollowUp(int device, DisplayMessagesView* view);

}  // namespace KV880Code
