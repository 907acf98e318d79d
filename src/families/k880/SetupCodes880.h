#pragma once
// The KV 880 controllers' setup items as data: the setup codes of command-table
// entries 46..161 with their value type, width class, scale, limits, dependency
// and option texts (each option text is the whole answer the instrument gives
// for that choice: "+", the decimal-point indicator, the display characters,
// "*" for a blank), and the codes of the instrument-log pages (191..214).
#include <cstdint>
#include <string>
#include <vector>

namespace KV880Code {

constexpr int FirstSetupEntry = 46;
constexpr int LastSetupEntry = 161;
constexpr int NoItemEntry = 68;  // inside the range, but no item
constexpr int FirstLogPageEntry = 191;
constexpr int LastLogPageEntry = 214;
constexpr int LogPageWidth = 2054;

// Entries the family code names.
namespace Entry {
constexpr int Reading = 1, Temperature = 2, StatusWord = 7, AlarmWord = 8, ReadingLetter = 9, Display = 10;
constexpr int CalibrationRecord = 12, CalibrationDate = 14, CalibrationTime = 15, Model = 25;
constexpr int G00 = 46, G01 = 47, G02 = 48, G03 = 49, G04 = 50, G10 = 53, G11 = 54, b01 = 56, b02 = 57, b32 = 63, b33 = 64, b34 = 65,
              b51 = 69, d03 = 73, d05 = 75, C00 = 76, C11 = 78, C21 = 84, C30 = 89, C31 = 90, C33 = 92, C60 = 103,
              O01 = 106, O02 = 107, O03 = 108, O04 = 109, I00 = 123, I03 = 124, I11 = 127, r00 = 129, r01 = 130,
              r02 = 131, r03 = 132, E00 = 143, E91 = 159, E92 = 160, E99 = 161;
constexpr int SerialNumber = 162, EventLogEnd = 166, ReadingDate = 182, ReadingTime = 183;
}  // namespace Entry

namespace ValueKind {
constexpr int16_t Number = 3, List = 4, Digits = 5;
}

// How an item's limits are written when the table is laid down.
enum class Limits : uint8_t {
    Table,       // the row's minimum and maximum
    Wide,        // 0..2000000 now, by the work mode later
    ByWorkMode,  // none now, by the work mode later
    Kept,        // the limits the table already holds
};

struct SetupItem880 {
    int16_t entry;
    const char* code;
    int16_t valueType;  // ValueKind
    int16_t width;      // CommandEntry.Digits
    int16_t scale;
    Limits limits;
    double minimum, maximum;
    int16_t dependsOn;  // 0, 46 or 63
    std::vector<std::string> options;
};

// Entries 46..161 but 68, in entry order.
const std::vector<SetupItem880>& SetupItems880();

// The level-type items: values in the units of the work mode, each answer
// carrying its decimal-point indicator.
bool IsLevelItem(int entry);

}  // namespace KV880Code
