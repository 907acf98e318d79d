#pragma once
// The number readings of the application services for the dialogs that also
// include the engine's headers (whose global NumberText function hides the
// services' namespace of the same name).
#include <optional>
#include <string>

namespace DialogNumbers {
// The whole text as a number (regional decimal mark, blanks around it allowed).
std::optional<double> ToNumber(const std::string& text);
// The number at the start of a text; 0 when there is none.
double LeadingNumber(const std::string& text);
}  // namespace DialogNumbers
