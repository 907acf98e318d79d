#pragma once
// The readings of a downloaded analyzer log as the log data window uses them:
// their columns by group (the QMA29 as the QMA27), the grid row of a reading,
// storing them in table MeasLogData of Network.mdb in one transaction, the
// export sheet, the report layout and the graph's quantities. Plain C++: the
// window draws what these return.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {
class Database;
}

namespace QMA2XX {
struct QMALogReading;
}

namespace QMAMeasLog {

// The columns of an analyzer group's readings.
enum class Layout {
    None,            // not an analyzer type code
    Halogen,         // QMA26: halogen
    HalogenPHTemp,   // QMA27, QMA29: halogen, pH, temperature
    HalogenPHMVTemp  // QMA28: halogen, pH, mV, temperature
};
Layout LayoutOf(const std::string& deviceType);

// The readings a range of days gives: the days' records counted from reading 1
// on, ending early at the first reading that was not decoded. 0 when a day lies
// outside 1..DayCount or first is after last.
int ReadingsOfDays(int firstDay, int lastDay);
// The day numbers name days of the listed log, first not after last.
bool ValidDayRange(int firstDay, int lastDay);
// Every reading back to not decoded (the readings of an earlier opening gone).
void ClearReadings();

// The grid cells of reading n (its number, date, time, halogen, then pH, mV and
// temperature as the layout has them, alarms, errors). None: no cells.
std::vector<std::string> GridCells(Layout layout, const QMA2XX::QMALogReading& reading, int n);
// The reading's date as MeasLogData keeps it ("yyyy/mm/dd") and its time of day
// (hours and minutes with the regional time separator).
std::string StoredDate(int32_t serial);
std::string StoredTime(int32_t minutes);

// What storing the readings came to: the readings taken, the rows stored (all
// of them or, after a failure, none) and the failure's text.
struct StoreResult {
    int taken = 0;
    int stored = 0;
    std::string failure;
};
// Replaces the rows of MeasLogData by readings 1..count in one transaction.
StoreResult StoreReadings(Platform::Database& db, Layout layout, int count);

// "qma280ml.rpt": the group's layout file with the sub type's first character
// as the sixth; "" for a type code of no group.
std::string ReportFileName(const std::string& deviceType, const std::string& subType);
// "QMA280ML$": the export workbook's sheet, by the same rule.
std::string ExportSheetName(const std::string& deviceType, const std::string& subType);
// The MeasLogData columns written into the export sheet's columns 0, 1, ...
std::vector<std::string> ExportColumns(Layout layout);

// "Chlorine", "Bromine", "Iodine" by sub type; "" for any other.
std::string HalogenName(const std::string& subType);
// The graph's quantities: their names (series Y1..Y4) and count.
struct GraphQuantities {
    int count = 0;
    std::array<std::string, 4> names{};
};
GraphQuantities GraphQuantitiesOf(const std::string& deviceType, const std::string& subType);

}  // namespace QMAMeasLog
