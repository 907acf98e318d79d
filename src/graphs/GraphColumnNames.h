// How a graph names its series: each by the sheet column it is read from, so
// that a name and the values drawn under it always belong together, whichever
// columns a model's log skips or holds hidden.
#pragma once

#include <string>
#include <vector>

#include "registry/FamilyDescriptor.h"

namespace Modulo3 {

// The caption of a sheet column as the graph names the series drawn from it
// (the name compared trimmed and in capitals): the temperature as "Temp", the
// alarm and setpoint columns by their language texts (the alarms by the
// family's texts), any other name as given.
std::string GraphColumnCaption(const std::string& type, const std::string& column);

// The field names of a workbook's sheet by position; none when the workbook or
// the sheet cannot be read (the loader then tells that it cannot read them).
std::vector<std::string> SheetFieldNames(const std::string& path, const std::string& table);

// True when the family of the type code names its graph's quantities itself
// (Graphs.QuantityNames), so that no column of the sheet names them.
bool FamilyNamesQuantities(const std::string& type);

// Names the prepared graph (its quantity count, device type, variant and sub
// type set) by the sheet read with the loader of the kind: quantity k by the
// column the loader reads for it, and the names after the quantities, which
// caption the maximum-alarm, minimum-alarm and two setpoint lines, by the
// columns those lines are read from, each only where the model logs that
// column. A family that names its quantities itself names them instead, and
// its graph has no reference-line names.
void NameSeriesFromSheet(const std::vector<std::string>& fields, Registry::GraphSheetLoader loader);

}  // namespace Modulo3
