#pragma once
// The remote-keypad mode of a device (KV 671, KV 676 and KV 880 families):
// while its remote keypad is open the device is polled only for its status word
// and its display. The requested flags of every entry are kept in one snapshot
// for the program (the keypad is modal, so one device at a time) and put back
// when the keypad closes. The timers of the mode are the engine's
// (Remote::SetSessionTimers, engine/ConnectionLife.h); the question and the
// closing of the other devices' windows are the main window's
// (Remote::CloseOtherDeviceWindows).
#include <array>
#include <cstdint>

namespace Remote {

constexpr int DisplayTemplate = 31;  // "LCD"

// The display request (template entry 31), high priority.
void RequestLcdImage(int device);
// Keeps the Requested flags of entries 1..431.
void SaveParameterPollFlags(int device);
// No entry requested; the readings neither polled nor shown.
void SuspendParameterPolling(int device);
// The status word (7) and the display (10) requested and supported.
void EnableStatusAndLcdPolling(int device);
// The kept flags back; the readings' record flags from them, the mV reading in
// pH mode as the display wants it (NeedmVOnLCD).
void RestoreParameterPollFlags(int device);

}  // namespace Remote
