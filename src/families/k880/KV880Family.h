#pragma once
// The KV 880 conductivity controllers' place in the program (type code
// "DO880"): their descriptor, registered once at start-up, with the engine
// hooks the family answers (the decimal-point indicator of an answer, the value
// field of a set command).
#include <optional>
#include <string>

namespace KV880Family {
void Register();
// The value field of a set command of a setup item from the field the protocol
// formatted: a list item's option text as the instrument shows it, a digit
// item in the display form "+", indicator, digits in the item's scale with "*"
// for blanks; nothing for a number (the protocol's own form stays).
std::optional<std::string> SetField(int device, int entry, const std::string& field);
}  // namespace KV880Family
