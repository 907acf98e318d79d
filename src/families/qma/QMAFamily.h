#pragma once
// The QMA analyzers' place in the program (type codes "QMA26".."QMA29"): their
// descriptor, registered once at start-up, with what the engine asks of the
// analyzer code (the answers it keeps itself, the log download's failures and
// its hold on polling, the firmware classes and check at identification, the
// removal of pending reads), and their table of log columns.
#include <cstdint>
#include <vector>

#include "registry/FamilyDescriptor.h"

namespace QMAFamily {

void Register();
// The log columns of the options dialog and the log grid.
const std::vector<Registry::LogOptionColumn>& LogColumns();

}  // namespace QMAFamily

namespace Global {
// Lays the family's log columns onto the device window's grid.
void ShowQMALogColumns(int16_t device);
}  // namespace Global
