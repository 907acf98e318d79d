#pragma once
// Which data sheet of its log workbook a device logs into, which columns of a
// sheet are quantities that the model logs, how many quantities a graph of the
// log has, and the unit of a conductivity or TDS reading.
#include <cstdint>
#include <optional>
#include <string>

namespace Global {

// The data sheet's table name ("PH640$"), or "" when the family or its current
// work mode has none. The model and log-file arguments are not used.
std::string GetLogSheetName(int16_t device, const std::string& typeCode, const std::string& modelCode = {},
                            const std::string& logFile = {});
// Whether a column (named by its header) is a quantity that the model logs,
// from the model's row of ApplicationConfig; false when anything fails.
bool ModelHasQuantity(const std::string& typeCode, const std::string& modelCode, const std::string& columnName);
// The number of plottable quantities, 0..4.
int16_t GetGraphQuantityCount(const std::string& typeCode, const std::string& modelCode = {});
// The unit text of a reading from the range in entry 4: kind 1 TDS, 2 conductivity.
std::string GetRangeUnit(int16_t device, int16_t kind);

}  // namespace Global

namespace Logs {

// A device's command-table entry as the log code reads it (LogLinks): its value
// as a number, and as a 16-bit whole number rounded half to even; nothing when
// it is no number (or out of range).
std::optional<double> EntryNumber(int16_t device, int entry);
std::optional<int> EntryWhole(int16_t device, int entry);

// The number of plottable quantities of a model's log in a work mode, 0..4, as
// its family counts them; 0 for a code no family serves.
int QuantityCount(const std::string& typeCode, int workMode, bool logDataOpen);

}  // namespace Logs
