#pragma once
// Small analyzer operations: writing the settings-changed flag (register 1016,
// entry 11) back to 0 after the settings were changed at the analyzer's keypad,
// the class of an identified firmware, and telling whether it is one the
// program serves.
#include <string>

namespace QMA2XX {

// Queues, at high priority, the device's password twice and then the write of
// the one byte 00 to the flag's register (code 11, 1000 ms, 45 characters).
void ResetSettingsChangedFlag(int device);
// The version class the analyzer's tables are chosen by (case does not count):
// "1.3" for every "1.3..." firmware, "1.2x" for "1.2e" and later letters of
// 1.2; otherwise the firmware text as it is.
std::string VersionClassOf(const std::string& firmware);
// True for a device that is no analyzer, for the firmware families "1.2x" and
// "1.3" and for the versions "1.1a", "1.2a", "1.2b", "1.2e" and "1.3" (exact).
bool IsSupportedFirmware(int device);

}  // namespace QMA2XX
