#pragma once
// The printable settings report of an ORP controller: an identification
// header, one line per setting the model has (the mV values as whole numbers
// with their unit) and the last calibration, written into Global::SettingsLines
// from the device's command table.
#include "families/basic/BasicSettingsReport.h"

namespace MVSettingsReport {

// Empties SettingsLines and fills them for the device. `items` are the live
// view's entries and presence flags; null, or the live view closed, leaves the
// report empty. A value that cannot be shown ends the report at that line; a
// calibration record not read ends it after the calibration title.
void PutMVSettings(int device, const Basic::SettingItems* items, const Basic::ListOptions& lists);

}  // namespace MVSettingsReport
