#pragma once
// The settings report of a device written to a file (the settings editors'
// Save button, and the main window's command): text, or a spreadsheet for a
// name ending in ".xls"/".xlsx".
#include <cstdint>

namespace Reports {

// Nothing unless the device's window and its settings window are open. The
// family's settings window fills the report lines; the operator chooses the file
// (proposed "DeviceNN.txt"); a cancel writes nothing. Returns true when written.
bool SaveSettingsToFile(int16_t device);

}  // namespace Reports
