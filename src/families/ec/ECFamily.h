#pragma once
// The conductivity and TDS controllers' place in the program (type codes
// "ZI810", "DA820", "VI815", "UE53_", "UE54_"): their descriptor, registered
// once at start-up, and their table of log columns.
#include <cstdint>
#include <vector>

#include "registry/FamilyDescriptor.h"

namespace ECFamily {
void Register();
// The log columns of the options dialog and the log grid.
const std::vector<Registry::LogOptionColumn>& LogColumns();
}  // namespace ECFamily

namespace Global {
// Lays the family's log columns onto the device window's grid.
void ShowECLogColumns(int16_t device);
}  // namespace Global
