#pragma once
// The table of log columns the basic controllers share: date and time, the
// family's readings, the two alarms and the two relay setpoints, and the
// remarks the options never offer. A family's options dialog and its log grid
// read the table it makes here (Registry::LogOptionColumn).
#include <vector>

#include "registry/FamilyDescriptor.h"

namespace LogColumnTable {

// dateCaption and timeCaption are the grid's captions of the first two columns.
std::vector<Registry::LogOptionColumn> Basic(int dateCaption, int timeCaption,
                                             const std::vector<Registry::LogOptionColumn>& readings);

// The columns of the pH controllers with a remote keypad (the KV 671 and KV
// 676 families): date, time, pH, mV, temperature, the two alarms, the two
// relay setpoints and the remarks, with the grid's captions 4135..4143.
std::vector<Registry::LogOptionColumn> PHController();

}  // namespace LogColumnTable
