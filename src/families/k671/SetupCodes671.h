#pragma once
// The KV 671 controllers' settings as data: the 104 setup codes G00..U01 in
// command-table entries 46..149 with their value type, width class, scale,
// dependency, limits and option texts; the scales and limits that follow the
// measure mode; and the codes of the instrument-log pages (entries 191..214).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pH671Code {

constexpr int FirstSetupEntry = 46;
constexpr int LastSetupEntry = 149;
constexpr int FirstLogPageEntry = 191;
constexpr int LastLogPageEntry = 214;
constexpr int LogPageWidth = 2054;  // page number and 2052 characters of data

// Entries the family code names.
namespace Entry {
constexpr int PH = 1, MV = 2, Temperature = 3, StatusWord = 7, AlarmWord = 8, ReadingLetter = 9, Display = 10;
constexpr int CalibrationRecord = 12, Model = 25, KeyDown = 34;
constexpr int G00 = 46, G01 = 47, G02 = 48, C00 = 51, C10 = 52, C11 = 53, C12 = 54, C13 = 55, C20 = 58, C21 = 59,
              C22 = 60, C23 = 61, C30 = 64, C31 = 65, O01 = 79, O02 = 80, O03 = 81, O04 = 82, O10 = 84, O12 = 86,
              O13 = 87, O15 = 89, O20 = 90, O21 = 91, O22 = 92, O23 = 93, O25 = 95, I00 = 96, I01 = 97, I02 = 98,
              I03 = 99, I04 = 100, I10 = 101, I11 = 102, I12 = 103, I13 = 104, I14 = 105, I15 = 106, F00 = 111,
              F01 = 112, F10 = 113, F11 = 114, S11 = 117, S21 = 119, L13 = 125, L14 = 126, L15 = 127, E21 = 140,
              U00 = 148, U01 = 149;
constexpr int SerialToStore = 153, EventLog = 159, FreeText = 161, SerialNumber = 166, HopAnswer = 167,
              MeasureUnit = 181, PcTime = 183;
}  // namespace Entry

namespace ValueKind {
constexpr int16_t Number = 3, List = 4, Text = 5;
}

// How a setting's limits (and, where it says so, its scale and width) are given.
enum class LimitsFrom : uint8_t {
    Table,        // the row's minimum and maximum
    MeasureMode,  // MeasureModeLimits671, written on each measure-mode answer
    NotWritten,   // the entry keeps the limits of the table reset
};

struct SetupCode671 {
    int16_t entry;
    const char* code;
    int16_t valueType;   // ValueKind
    int16_t width;       // CommandEntry.Digits; 0 where the measure mode gives it
    int16_t scale;       // 0 where the measure mode gives it
    int16_t dependsOn;   // 0 or 46
    LimitsFrom limits;
    double minimum, maximum;
    std::vector<std::string> options;  // list settings, index 0 first
};

// Entries 46..149 in entry order.
const std::vector<SetupCode671>& SetupCodes671();
// The row of an entry 46..149; null outside.
const SetupCode671* SetupCodeOf(int entry);

struct ModeLimits671 {
    int16_t scale;
    int16_t width;  // 0: the width is not written
    double minimum, maximum;
};
struct MeasureModeLimit671 {
    int16_t entry;
    const char* code;
    ModeLimits671 pH, orp;
};
extern const std::array<MeasureModeLimit671, 14> MeasureModeLimits671;

}  // namespace pH671Code
