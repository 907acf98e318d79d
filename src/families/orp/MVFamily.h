#pragma once
// The ORP controllers' place in the program (type codes "UM730", "UM732",
// "UKV52"): their descriptor, registered once at start-up, and their table of
// log columns.
#include <cstdint>
#include <vector>

#include "registry/FamilyDescriptor.h"

namespace MVFamily {
void Register();
// The log columns of the options dialog and the log grid.
const std::vector<Registry::LogOptionColumn>& LogColumns();
}  // namespace MVFamily

namespace Global {
// Lays the family's log columns onto the device window's grid.
void ShowMVLogColumns(int16_t device);
}  // namespace Global
