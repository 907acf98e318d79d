#pragma once
// Calendar arithmetic of the analyzer records: a date is a serial day count
// (day 0 is 1899-12-30, as dates are counted throughout the program's
// workbooks) and a time of day is a count of minutes from midnight that may run
// past one day or before it.
#include <cstdint>
#include <string>

namespace QMA2XX {

struct CalendarDate {
    int year = 1899, month = 12, day = 30;
    bool operator==(const CalendarDate&) const = default;
};

// The serial day of year/month/day, moving a month outside 1..12 into the years
// around it and a day outside the month into the months around it (month 0 is
// December of the year before, day 0 the last day of the month before).
int32_t DateSerial(int year, int month, int day);
CalendarDate DateOfSerial(int32_t serial);
// Minutes of hours:minutes, carrying over as DateSerial does.
inline int32_t TimeSerial(int hours, int minutes) { return hours * 60 + minutes; }

// The serial of 2000-01-01 + (dayNumber - 1) days: the day numbers of the
// analyzer's log headers.
inline int32_t LogDayToSerial(long dayNumber) { return DateSerial(2000, 1, 1) + static_cast<int32_t>(dayNumber - 1); }

// "2021-03-04" and "09:30" (minutes beyond a day wrap to the clock time).
std::string IsoDate(int32_t serial);

}  // namespace QMA2XX
