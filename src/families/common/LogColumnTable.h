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

}  // namespace LogColumnTable
