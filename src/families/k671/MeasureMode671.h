#pragma once
// What follows the measure mode of a KV 671 controller (G00: 0 pH, 1 ORP): the
// layout and unit captions of the emulated display, the readings polled and
// logged, the unit entry 181, and the re-derivation of limits and visible
// settings each time the instrument reports its mode. The layouts are computed
// as values (LcdLayout671) and drawn by the device window (K671DisplayView);
// the procedures work without a window as well.
#include "families/k671/K671DisplayView.h"

namespace pH671Code {

// The layout for the mode in entry 46 (its Valid flag is not consulted, so the
// reset value 0 gives the pH layout). In ORP mode it also stops requesting and
// logging the pH reading and the temperature. Any other mode changes nothing.
LcdLayout671 ComputeLcdLayout(int device);
// ComputeLcdLayout drawn on the device window, then its DoLog.
void LayoutLcdForMeasureMode(int device);
// The same layout only while entry 46 is valid; then the panel refresh and DoLog.
void LayoutLcdAfterModeChange(int device);

// Visibility and captions of the unit labels ("pH", "mV", the temperature unit).
// A device whose identified model changed loses its mV request in pH mode
// unless the mV reading is shown.
LcdLayout671 ComputeLcdUnitLabels(int device);
void SetLcdUnitLabels(int device);

// Entry 181: "pH" or "mV" for the mode, marked valid; another mode marks it not valid.
void SetMeasureUnitEntry(int device);
// While entry 46 is valid: ORP polls and logs only the mV reading (what was
// chosen for the pH and temperature readings is kept); pH polls and logs the mV
// reading as NeedmVOnLCD says and the pH and temperature readings as they were
// before ORP mode (both on when nothing was kept and both are off).
void SetReadingsForMeasureMode(int device);
// Forgets every device's kept pH reading options (program-state reset).
void ForgetKeptPHReadings();

// Reading requests, display, unit entry, measure-mode limits, measure-mode
// rules, calibration limits, in that order.
void RebuildForMeasureMode(int device);
// RebuildForMeasureMode, then the open options and settings windows are told,
// and the readings are marked changed.
void ApplyMeasureModeChange(int device);

// The sequence the device window's answer check runs after it stored a G00
// answer, changed or not: the log steps while the device logs automatically,
// the readings for the mode (not for the first G00 answer after the window
// loaded), a new mode's round for the due sample (only when `changed`: the
// mode differs from the one known, or it is the first answer),
// ApplyMeasureModeChange, and a read of C00 while the special-options window
// is open.
void HandleMeasureModeAnswer(int device, bool firstAnswerSinceLoad, bool changed);

}  // namespace pH671Code
