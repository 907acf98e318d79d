#pragma once
// The settings lines of a basic controller's printable report: one line per
// setting the model has, by a family's table of rows (the language text of the
// label, a line of its own or indented within its relay, and how the value is
// shown), from the device's command table and the editor's list texts.
#include <span>
#include <string>
#include <vector>

#include "families/basic/BasicSettings.h"

class SettingsReportWriter;

namespace Basic {

// The option texts of the list settings, as the settings editor shows them,
// and where a family's settings follow a measuring range, its pattern and unit.
struct ListOptions {
    std::vector<std::string> relay1, relay2, analogOutput;
    std::vector<std::string> range;    // item k: range value k + 1
    std::string rangePattern, rangeUnit;  // no pattern: the value's plain text, no unit
};

enum class ReportShape { Label, Indented };
enum class ReportValue {
    Pattern, OnOff, Relay1List, Relay2List, AnalogList, Address,
    RangeList,    // the range list's item of the value, its leading blanks removed
    TextOfValue,  // the language text `textBase` + value
    Ranged,       // the range's pattern, then its unit
    RangedBare,   // the range's pattern alone
    Date,         // day, month and year in three consecutive entries, in the short date form
};

struct ReportRow {
    int setting;  // a Basic::Setting, or -1 for a family's own entry (`entry`)
    int text;
    ReportShape shape;
    ReportValue show;
    const char* pattern;
    const char* notRead = nullptr;  // the placeholder of a value not read yet (null: the report's own)
    int entry = 0;                  // with setting -1: the entry, present while its State is not 0
    const char* suffix = "";        // written after the value (a unit)
    int textBase = 0;               // TextOfValue
};

// Writes the rows of the settings the model has (by the live view's items, or
// for a family's own entry by its State), in table order. False when a value
// cannot be shown or the report is full: the report ends at that line.
bool WriteSettingLines(SettingsReportWriter& out, int device, const SettingItems& items, const ListOptions& lists,
                       std::span<const ReportRow> rows);

// The report's head: the identification header and the setting lines. False
// when the device's live view is closed (`items` null or the window not open:
// nothing is written) or a value cannot be shown (the report ends there).
bool WriteSettingsHead(SettingsReportWriter& out, int device, const SettingItems* items, const ListOptions& lists,
                       std::span<const ReportRow> rows);

// A value of the last calibration: its label (language text), its entry and
// the unit written after it.
struct CalibrationRow {
    int text;
    int entry;
    const char* unit;
};

// The last calibration after its title: the date line (label 579) with the date
// and time of entries 13 and 14 when entry 12 says the instrument was
// calibrated and both are read, else `notCalibrated`; then one line per row,
// the value and its unit ("N" alone), or the placeholder of a value not read.
void WriteCalibrationLines(SettingsReportWriter& out, int device, const std::string& notCalibrated,
                           std::span<const CalibrationRow> rows);

}  // namespace Basic
