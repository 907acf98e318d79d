#pragma once
// Numbers read from and written as text the way the program's settings files,
// language files and messages hold them.
#include <optional>
#include <string>

namespace NumberText {

// The number at the start of a text: leading blanks are skipped, then an
// optional sign, digits, an optional "." fraction and an optional exponent are
// taken; anything after them is ignored. A text without a number gives 0.
double LeadingNumber(const std::string& text);

// The whole text as a number (blanks around it allowed; the decimal mark is the
// regional one, LocaleDecimal, or "." when that is empty). Nothing when the text
// is empty or is not a number.
std::optional<double> ToNumber(const std::string& text);

// The general decimal form of a number: at most 15 significant digits, no
// digit grouping, the regional decimal mark, an exponent ("1E+15", "1E-05")
// only for very large or very small numbers.
std::string GeneralNumber(double value);

}  // namespace NumberText
