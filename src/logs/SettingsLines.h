#pragma once
// The printable report text that every settings editor, the event-log decoding
// and the log windows fill before a report is stored in the report tables of
// Network.mdb and printed, and the dotted labels that line up its values.
#include <array>
#include <cstdint>
#include <string>

namespace Global {

constexpr int SettingsLinesLast = 10000;

// Lines 0..10000; "" is an empty line. One report is built at a time.
extern std::array<std::string, SettingsLinesLast + 1> SettingsLines;
// The number of lines the last builder wrote; storing and printing do not use it.
extern int16_t SettingsLineCount;

// Empties every line and sets SettingsLineCount to 0.
void ClearSettingsLines();

// " caption  .....  ": 50 characters, the dots filling up to 45 - length; a caption
// of 45 characters or more gives a single blank (the line then shows only its value).
// A colon that ends the caption is left out.
std::string PadSettingsLabel(const std::string& caption);
// The same in 48 characters (43 in place of 45).
std::string PadSettingsLabelShort(const std::string& caption);

}  // namespace Global
