#pragma once
// Cutting an analyzer log image (hex text, 16 characters a record) into lots
// (a "7F" header on a 16-character boundary and the records after it), the
// lots into days, and the records of chosen days into readings with their
// texts. The parse works on the image and a snapshot of what it needs of the
// analyzer; the tables it fills live in QMAState.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "families/qma/QMA2XX/QMABitTexts.h"

namespace QMA2XX {

// What the parse needs of the analyzer.
struct DeviceSnapshot {
    std::string DeviceType;   // the reading columns: pH and temperature from QMA27, mV on QMA28
    std::string DevSubType;   // chlorine (two decimals) for "0" and for a non-numeric text
    int16_t TempUnit = 0;     // the analyzer's own unit: 1 Fahrenheit
    bool WritePositionValid = false;   // entry 168, records from the log start
    long WritePosition = 0;
    bool WrapFlagValid = false;        // entry 169
    long WrapFlag = 0;
    int Year = 0, Month = 0, Day = 0;  // entries 58-60, the analyzer's date
    BitTexts Texts;
};
DeviceSnapshot SnapshotOf(int device);

// Splits and groups the image of a last-24-hours read / of an entire read;
// sets Parsed. 0 always.
int16_t ParseLastDayLog(const DeviceSnapshot& device, const std::string& image);
int16_t ParseEntireLog(const DeviceSnapshot& device, const std::string& image);
int16_t ParseLastDayLog(int device, const std::string& image);
int16_t ParseEntireLog(int device, const std::string& image);

// 0 when lots were found (LogLotsFound set), 1 when none. At most 2000 lots
// are kept; further lots are left out.
int16_t SplitLogIntoLots(const DeviceSnapshot& device, const std::string& image);
int16_t SplitCircularLogIntoLots(const DeviceSnapshot& device, const std::string& image);
// Days of the lots of the analyzer's date and the day before it.
void GroupLastDayLots(const DeviceSnapshot& device);
void GroupLotsByDay();
// Readings of days first..last from index 1; 0, or the lot whose decoding
// failed (it is marked not valid; the readings before it stay).
int16_t DecodeLogReadings(int first, int last, const DeviceSnapshot& device);
int16_t DecodeLogReadings(int first, int last, int device);

// The value of three hex characters; kDamaged when one is no hex digit (a
// damaged record), 999 for a text of another length.
constexpr int kDamaged = -1;
int HexToValue12(const std::string& text);
// The date of the first lot header of a block (1999-01-01 when it has none)
// and its start minute less 1 (0 when none).
int32_t FirstLotDate(const std::string& text);
std::optional<int32_t> FirstLotHeaderDate(const std::string& text);
int32_t FirstLotStartMinute(const std::string& text);

}  // namespace QMA2XX
