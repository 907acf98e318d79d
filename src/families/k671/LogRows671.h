#pragma once
// A logged sample of a KV 671 controller as values: the row of its data sheet
// for the measure mode (pH: date, time, pH, mV, temperature, two relay
// thresholds, two relay setpoints, remarks; ORP: date, time, ORP, two
// thresholds, two setpoints, remarks), the items of the log grid that mirror it,
// and the nine grid columns the operator's log options show. The device window
// writes and draws them.
#include <optional>
#include <string>
#include <vector>

#include "registry/FamilyDescriptor.h"

namespace pH671Code {

// The log columns of the options dialog and the log grid: date, time, pH, mV,
// temperature, the two relay thresholds, the two setpoints, and the remarks
// the options never offer.
const std::vector<Registry::LogOptionColumn>& LogOptionColumns671();

// The cells of the sample row; an absent cell (a setting the variant lacks, the
// remarks) is not written. Empty when the measure mode is neither 0 nor 1.
// unitFormat is the window's MeasureUnitFormat ("##0.00" pH, "####0" ORP): the
// number of decimals of the main reading, the thresholds and the setpoints.
std::vector<std::optional<std::string>> ComposeSampleRow(int device, const std::string& unitFormat,
                                                         int16_t tempUnit);
// The ten grid items of a row: a pH row as it is, an ORP row with single blanks
// in the pH and temperature columns.
std::vector<std::string> GridItems(int device, const std::vector<std::optional<std::string>>& row);

// The decimals of a picture format: the digits after its ".".
int DecimalsOf(const std::string& format);

// The nine grid columns: caption and width in twips (1: hidden).
struct LogColumn671 {
    std::string caption;
    int width = 1;
};
std::vector<LogColumn671> LogColumns(int device, int16_t tempUnit);

}  // namespace pH671Code
