#pragma once
// The log workbook template, built from its readable definition
// (data/template.sheets): lines "Name: field, field, ..." make a sheet with
// that first row; "record Name: value, ..." adds a record (numbers stay
// numbers, blanks stay empty); "#" starts a comment.
#include <string>

#include "platform/Workbook.h"

namespace LogTemplate {

// Throws std::invalid_argument naming the line when the definition is wrong.
Platform::Workbook Build(const std::string& definition);
// Builds the template from the definition file and saves it to outPath.
void Write(const std::string& definitionPath, const std::string& outPath);

}  // namespace LogTemplate
