#pragma once
// The small text functions every layer uses: trimming, letter case, and numbers
// written or read as two digits (days, months, hours, minutes). They stand for
// the string functions of the language runtime, so they live at the bottom.
#include <optional>
#include <string>

namespace TextHelpers {

// The text without the characters of `blanks` at either end. The default set
// is every white-space character (blank, tab, line ends, form feed).
std::string Trim(const std::string& text, const char* blanks = " \t\n\v\f\r");
// The same at the start only.
std::string TrimLeft(const std::string& text, const char* blanks = " \t\n\v\f\r");

// Letters A-Z made small (Lower) or capital (Upper); every other byte stays.
std::string Lower(std::string text);
std::string Upper(std::string text);

// A number written with at least two digits ("07", "12", "123").
std::string TwoDigits(long n);

// The two characters at `pos` read as a number 0..99; nothing when the text is
// too short or either character is not a digit.
std::optional<int> DigitPair(const std::string& text, size_t pos);

}  // namespace TextHelpers
