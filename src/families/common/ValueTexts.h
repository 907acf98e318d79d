#pragma once
// The texts the device windows make of values: the PC's date and time of day
// as the stamp entries 182 and 183 of a reading hold them, and a number with a
// fixed count of decimals in the regional decimal mark.
#include <string>

#include "platform/Clock.h"

namespace ValueTexts {

// "dd/mm/yyyy" and "hh:mm:ss" (the regional time separator).
std::string DateText(const Platform::LocalDateTime& t);
std::string TimeText(const Platform::LocalDateTime& t);

// value with exactly `decimals` decimals (halves away from zero), the regional
// decimal mark, no grouping, never "-0.00".
std::string FormatFixed(double value, int decimals);

}  // namespace ValueTexts
