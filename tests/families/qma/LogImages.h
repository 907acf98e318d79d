#pragma once
// Log images made record by record, as the analyzer writes its memory.
#include <cstdio>
#include <string>

#include "families/qma/QMA2XX/QMADates.h"

namespace QMATest {

// The day number a lot header carries for a date (1 = 2000-01-01).
inline int DayNumber(int y, int m, int d) { return QMA2XX::DateSerial(y, m, d) - QMA2XX::DateSerial(2000, 1, 1) + 1; }

inline std::string Header(int dayNumber, int startMinute, int interval) {
    char b[20];
    std::snprintf(b, sizeof b, "7F%04X%04X%04X00", dayNumber, startMinute, interval);
    return b;
}

// One record: error and alarm bytes, halogen x 100, mV, temperature x 10, pH x 100.
inline std::string Record(int halogen, int ph = 700, int temperature = 250, int mv = 300, int errors = 0, int alarms = 0) {
    char b[20];
    std::snprintf(b, sizeof b, "%02X%02X%X%03X%02X%02X%03X%X", errors, alarms, temperature & 0xF, halogen & 0xFFF,
                  mv & 0xFF, (temperature >> 4) & 0xFF, ph & 0xFFF, (mv >> 8) & 0xF);
    return b;
}

// A lot of n records, the halogen value counting up from `first`.
inline std::string Lot(int dayNumber, int startMinute, int interval, int n, int first = 100) {
    std::string s = Header(dayNumber, startMinute, interval);
    for (int k = 0; k < n; ++k) s += Record(first + k);
    return s;
}

// Filler records (no headers) up to `records` records in all.
inline std::string PadTo(std::string image, size_t records) {
    while (image.size() < records * 16) image += Record(1);
    return image;
}

}  // namespace QMATest
