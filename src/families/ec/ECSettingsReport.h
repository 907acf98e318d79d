#pragma once
// The printable settings report of a conductivity or TDS controller: the
// heading, one line per setting the model has (a setting it lacks, State 0,
// has none), the range-dependent values in the range's format and unit, and
// the calibration with the cell constant.
#include "families/basic/BasicSettings.h"
#include "families/basic/BasicSettingsReport.h"
#include "families/ec/ECCode.h"

namespace ECSettingsReport {

// The range's pattern and unit of the report (by the range setting, entry 49):
// none outside 1..4.
void SetRangeOfReport(int device, Basic::ListOptions& lists);

// Writes the report of the device into the settings lines; nothing while its
// device window is closed. `lists` holds the editor's list texts. False when
// nothing was written or a value could not be shown (the report ends there).
bool PutECSettings(int device, const Basic::SettingItems& items, const Basic::ListOptions& lists);

}  // namespace ECSettingsReport
