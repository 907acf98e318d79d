#pragma once
// The cells of the log sheets (device logs, exported instrument and analyzer
// logs). A sample is written as a spreadsheet can compute with it: a reading
// as a number, shown with the decimals the program gives it; the date and the
// time of day as date and time values, shown as the program writes them;
// marks (" -- ", "----"), remarks and anything else as text. Every reader of
// these sheets (the log grid, the graph loaders, the log viewer) shows a cell
// through CellText, which gives the same text for a cell written so and for
// one written as text by earlier versions of the program.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Workbook.h"

namespace LogCells {

enum class Kind { Value, Date, Time };

// The cell for one text of a sample. Value: a number when the text is one as
// the program writes numbers (an optional minus, digits, the regional decimal
// mark and digits), with a format of as many decimals. Date: a date written
// "dd/mm/yyyy" or "yyyy/mm/dd". Time: a time of day written "hh:mm:ss" or
// "hh:mm" (any one separator). Each with a format that shows it exactly so;
// anything else, or a text that would not show the same again, stays text.
Platform::CellValue SampleCell(std::string_view text, Kind kind);

// The cells of a sample's fields by position: field 0 is its date, field 1
// its time of day, the others values; a field not written stays empty.
std::vector<Platform::CellValue> SampleRow(const std::vector<std::optional<std::string>>& fields);

// The cell of a log report's spreadsheet export for the text of a column of
// the staged log table: the Date and Time columns as date and time cells, the
// others as SampleCell gives them (a reading a number with its decimals).
Platform::CellValue ReportCell(const std::string& field, const std::string& text);

// value with exactly `decimals` decimals (halves away from zero), the regional
// decimal mark, no grouping, never "-0": the form the program writes readings in.
std::string FixedText(double value, int decimals);

// The text the program shows for a cell of a log sheet: a text as it stands;
// a number with the decimals of its format and the regional decimal mark (in
// the general form without one); a date or time through its format, ":" in it
// being the regional time separator (by default a date "dd/mm/yyyy", a time
// "hh:mm:ss"); an empty cell "".
std::string CellText(const Platform::CellValue& cell);

}  // namespace LogCells
