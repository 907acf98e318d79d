#pragma once
// Where an instrument-log lot goes: the "ML" sheet of the export workbook by
// the device's type code and the lot's kind, and whether its graph takes the
// lot's kind as its work mode. One row per type code; a family whose logs are
// downloaded adds its row here.
#include <string>

namespace MeasLogSheets {

struct Row {
    const char* TypeCode;
    const char* PHSheet;   // table name of the pH lots' sheet ("pH671ML$")
    const char* ORPSheet;  // of the ORP lots
};

// The sheet of a lot (kind 0 pH, 1 ORP); "" when the type code has none.
std::string SheetName(const std::string& typeCode, int lotType);
// The graph of a lot of this type code is drawn in the lot's kind.
bool SetsGraphWorkMode(const std::string& typeCode);

}  // namespace MeasLogSheets
