/*
 * Converts between calendar dates and serial day counts by way of days since 1970-01-01.
 * DateSerial folds an out-of-range month into the year, then adds the day as a plain offset.
 * DateOfSerial runs the arithmetic backwards, and IsoDate prints its result.
 */
#include "families/qma/QMA2XX/QMADates.h"

#include <cstdio>

namespace QMA2XX {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (month 1..12).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // January and February count as the end of the year before, so the leap day falls last and one
    // formula fits the month lengths.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

constexpr int64_t kSerialOf1970 = 25569;  // 1970-01-01 counted from 1899-12-30

// Rounds down where C++ division rounds toward zero: month 0 gives m0 = -1, which must yield -1
// here to land in December of the year before.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

int32_t DateSerial(int year, int month, int day) {
    int64_t m0 = static_cast<int64_t>(month) - 1;
    int64_t y = year + FloorDiv(m0, 12);
    int m = static_cast<int>(m0 - FloorDiv(m0, 12) * 12) + 1;
    return static_cast<int32_t>(DaysFromCivil(y, m, 1) + kSerialOf1970 + (day - 1));
}

CalendarDate DateOfSerial(int32_t serial) {
    int64_t z = static_cast<int64_t>(serial) - kSerialOf1970 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

std::string IsoDate(int32_t serial) {
    CalendarDate c = DateOfSerial(serial);
    char b[32];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", c.year, c.month, c.day);
    return b;
}

}  // namespace QMA2XX
