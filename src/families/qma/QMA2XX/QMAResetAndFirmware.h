#pragma once
// Two small analyzer operations: writing the settings-changed flag (register
// 1016, entry 11) back to 0 after the settings were changed at the analyzer's
// keypad, and telling whether an identified firmware is one the program serves.
namespace QMA2XX {

// Queues, at high priority, the device's password twice and then the write of
// the one byte 00 to the flag's register (code 11, 1000 ms, 45 characters).
void ResetSettingsChangedFlag(int device);
// True for a device that is no analyzer, for the firmware families "1.2x" and
// "1.3" and for the versions "1.1a", "1.2a", "1.2b", "1.2e" and "1.3" (exact).
bool IsSupportedFirmware(int device);

}  // namespace QMA2XX
