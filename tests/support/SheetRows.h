#pragma once
// The rows of a data sheet of a log workbook as the tests read them back.
#include <string>
#include <vector>

namespace TestSupport {

// The rows of the sheet ("PH671$"), `fields` cells each, as text. The tests
// that wait for rows ask again at every tick of the line, so the workbook is
// opened only when its bytes differ from those of the last read of the same
// sheet; a workbook that reads the same bytes gives the same rows.
std::vector<std::vector<std::string>> SheetRows(const std::string& book, const std::string& sheet, size_t fields);

}  // namespace TestSupport
