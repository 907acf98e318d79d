#pragma once
// One logged sample of an analyzer as its data sheet holds it: the date and
// time stamps of the last accepted reading, then by group the halogen
// concentration, the setpoints, pH, ORP and temperature, each in its format or
// " -- " when the value is absent. One writer serves every firmware: with the
// display-flag gate the pH, ORP and temperature cells also need their display
// flag (entries 175, 176, 177) valid and holding 0. Plain C++; the device
// window stores the row and shows it in its grid.
#include <cstdint>
#include <string>
#include <vector>

namespace QMALogRecord {

constexpr const char* Absent = " -- ";

// The sheet cells of a sample, from column 0 on: 6 for a QMA26, 7 for a QMA27
// or QMA29, 8 for a QMA28; only the stamps for any other type code.
// tempUnit: the program's unit (1 Fahrenheit: the temperature is converted).
std::vector<std::string> ComposeSheetRow(int device, bool displayFlagGate, int16_t tempUnit);

}  // namespace QMALogRecord
