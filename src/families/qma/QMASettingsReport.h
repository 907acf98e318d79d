#pragma once
// The analyzer's printable settings report in SettingsLines: the
// identification header (lines 3..7), then one line for each setting the
// analyzer's group and firmware have, in the order of the editor's tabs, each
// a label padded to the value column and the value (a dash in place of a value
// not read, or not in its list). Values come from the command table; only the
// halogen dosing delta is the text the editor's list shows. No Qt.
#include <string>

namespace QMASettingsReport {

enum class Result {
    Written,         // the report stands in SettingsLines
    NoDeviceWindow,  // the analyzer's device window is closed: nothing to report
    Failed,          // a value could not be written (the lines are cleared)
};

// The dashes in place of a value.
constexpr const char* D1 = "   -   ";
constexpr const char* D2 = "   -    ";
constexpr const char* D3 = "  -  ";

// deltaText: what the editor's halogen dosing delta list shows.
Result PutQMASettings(int device, const std::string& deltaText);

// The calendar date of three stored numbers in the user's short date form, or
// as "dd/mm/yyyy" whatever the user's form (a date whose label names that
// form): a year 0..29 is 20xx, 30..99 19xx; a month or day beyond its range
// carries into the neighbouring month or year.
enum class DateForm { UserShort, DayMonthYear };
std::string CalendarDate(long year, long month, long day, DateForm form = DateForm::UserShort);

}  // namespace QMASettingsReport
