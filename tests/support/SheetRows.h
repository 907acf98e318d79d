#pragma once
// The rows of a data sheet of a log workbook as the tests read them back.
#include <string>
#include <vector>

#include "logs/LogCells.h"
#include "platform/Workbook.h"

namespace TestSupport {

// The rows of the sheet ("PH671$"), `fields` cells each, as text.
inline std::vector<std::vector<std::string>> SheetRows(const std::string& book, const std::string& sheet,
                                                       size_t fields) {
    Platform::WorkbookBinding b;
    b.DatabaseName = book;
    b.RecordSource = sheet;
    b.Refresh();
    std::vector<std::vector<std::string>> rows;
    if (!b.Eof()) b.MoveFirst();
    for (; !b.Eof(); b.MoveNext()) {
        std::vector<std::string> row;
        for (size_t c = 0; c < fields; ++c) row.push_back(LogCells::CellText(b.Field(c)));
        rows.push_back(row);
    }
    b.Close();
    return rows;
}

}  // namespace TestSupport
