#pragma once
// The basic pH family's place in the program (type codes "ZI640", "ZO642",
// "UKV51"): its descriptor with its models, windows and openers, registered once
// at start-up, and its table of log columns.
#include <cstdint>
#include <vector>

#include "registry/FamilyDescriptor.h"

namespace PHFamily {

void Register();
// The log columns of the options dialog and the log grid.
const std::vector<Registry::LogOptionColumn>& LogColumns();

}  // namespace PHFamily

namespace Global {
// Lays the family's log columns onto the device window's grid.
void ShowPHLogColumns(int16_t device);
}  // namespace Global
