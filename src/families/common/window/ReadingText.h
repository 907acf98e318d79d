#pragma once
// How the device windows take and write readings and their time: the check of
// a reading answer, a number with a fixed count of decimals and the regional
// decimal mark, and the PC's date and time of the last accepted reading as
// command-table entries 182 and 183 hold them (the first two cells of every
// logged sample).
#include <string>

#include "platform/Clock.h"

namespace ReadingText {

// value with exactly `decimals` decimals (halves away from zero), the regional
// decimal mark, no grouping, never "-0".
std::string FormatFixed(double value, int decimals);

// "dd/mm/yyyy" and the time of day with the regional time separator, "hh:mm:ss".
std::string DateText(const Platform::LocalDateTime& t);
std::string TimeText(const Platform::LocalDateTime& t);

// Entries 182 and 183 of the device: today's date and the time, both valid.
void StampReading(int device);

// The device windows' check of a reading answer (entries 1..3): within the
// entry's bounds it is stored and stamped; a number outside them leaves the
// bound it passed as the entry's value (the entry stays refused).
bool AcceptReading(int device, int entry, std::string& value);

}  // namespace ReadingText
