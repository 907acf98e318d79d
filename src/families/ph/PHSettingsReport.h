#pragma once
// The printable settings report of a basic pH controller: an identification
// header, one line per setting the model has and the last calibration data,
// written into Global::SettingsLines from the device's command table.
#include "families/basic/BasicSettingsReport.h"
#include "families/ph/PHCode.h"

namespace PHSettingsReport {

// The option texts of the three list settings, as the settings editor shows them.
using ListOptions = Basic::ListOptions;

// Empties SettingsLines and fills them for the device. `items` are the live
// view's entries and presence flags; null, or the live view closed, leaves the
// report empty. A value that cannot be shown ends the report at that line.
void PutPHSettings(int device, const PHCode::SettingItems* items, const ListOptions& lists);

}  // namespace PHSettingsReport
