/*
 * Passes each text straight to the NumberText services and returns their result unchanged.
 */
#include "registry/DialogNumbers.h"

#include "services/NumberText.h"

namespace DialogNumbers {
std::optional<double> ToNumber(const std::string& text) { return NumberText::ToNumber(text); }
double LeadingNumber(const std::string& text) { return NumberText::LeadingNumber(text); }
}  // namespace DialogNumbers
