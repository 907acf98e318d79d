#pragma once
// The log workbook template, built from its readable definition
// (data/template.sheets): lines "Name: field, field, ..." make a sheet with
// that first row; "record Name: value, ..." adds a record (numbers stay
// numbers, blanks stay empty); "format Field, Sheet.Field, *End.Field: code"
// gives those columns a number format (the field in every sheet, in one
// sheet, or in the sheets whose names end so; the more particular wins);
// "#" starts a comment.
#include <string>

#include "platform/Workbook.h"

namespace LogTemplate {

// Throws std::invalid_argument naming the line when the definition is wrong.
Platform::Workbook Build(const std::string& definition);
// Builds the template from the definition file and saves it to outPath.
void Write(const std::string& definitionPath, const std::string& outPath);

}  // namespace LogTemplate
