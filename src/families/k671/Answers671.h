#pragma once
// The KV 671 device window's check of every answer the engine hands it (and of
// every value the settings editor types, with update false): the bounds of each
// command-table entry, what is stored, and what follows an accepted answer:
// the status word asks for settings and calibration data and sets the display's
// message lines; the measure mode re-configures the device; control on/off
// (C00) and the event log (EVF) carry the event-log request of the
// special-options dialog through to switching control on again; the input type
// re-configures the input settings; the display answer goes to the remote
// keypad (LCD) and the log pages to the instrument-log download (LogData).
// Plain C++ over the engine's tables; the open windows of the device are told
// through their typed views.
#include <string>

namespace pH671Code {

// The answer check. paramIndex 0..431; pValue the answer (or the typed value
// times the entry's scale), replaced by its converted value for the words (7,
// 8, 167) and by the regional decimal mark for the numeric check; update true
// stores an accepted value and runs the follow-ups. awaitingFirstMeasureMode is
// the window's flag: the first accepted measure-mode answer after the window
// loaded clears it and does not re-select the readings. True when accepted.
//
// Entries with their own rules (the others take the numeric check of their
// bounds and scale):
//   1..3   readings: in bounds; stamps 182/183; out of bounds stores the bound passed
//   7, 8, 167  hexadecimal words in bounds
//   9      one status letter N, A or C
//   10     the display answer (LCD::AcceptDisplayAnswer)
//   13     calibration date DDMMYY: a real date of 2000..2099, stored "dd/mm/yyyy"
//   14     calibration time HHMM, stored "hh:mm"
//   15..20 "N" or in bounds
//   67, 77 durations 100 x minutes + seconds; 68, 69, 110 times 100 x hours + minutes
//   109    the instrument's year, with its day (107) and month (108)
//   130..145 alarm and error action codes in their fixed ranges
//   159, 161, 163 texts as received (159 decoded into the event lines)
//   191..214 instrument-log pages
bool Valid(int paramIndex, std::string& pValue, int device, bool update, bool& awaitingFirstMeasureMode);

// Paints the special-options dialog's control-status warning from C00.
void UpdateControlStatusLabel(int device);

}  // namespace pH671Code
