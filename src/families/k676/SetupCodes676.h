#pragma once
// The KV 676 controllers' settings as data: the 268 setup codes of command-table
// entries 46..233 and 352..431, each with its code text, the width of the
// instrument's field, its caption text, how its value is formed (a list of
// option texts, a bounded number, or a number or text without bounds), whether
// it is exchanged with the instrument, and the entry it depends on. Codes are
// unique only with their letter case ("F01" and "f01" are two settings).
#include <cstdint>
#include <string>
#include <vector>

namespace pH676Code {

constexpr int FirstSetupEntry = 46;
constexpr int LastSetupEntry = 431;
constexpr int FirstConstantEntry = 352;  // probe constant 1's name
constexpr int LastConstantEntry = 417;
constexpr int MaxProbeConstants = 11;

// Entries the family code names.
namespace Entry {
constexpr int Primary = 1, Auxiliary = 2, Temperature = 3, Fourth = 4, StatusWords = 7, AlarmWord = 8,
              FollowValue = 9, Image = 10, Model = 25, Update = 39, Save = 40, RemoteMode = 43;
constexpr int G00 = 46, G01 = 47, G13 = 48, F05 = 49, G12 = 51, G26 = 58, G29 = 61, G32 = 64, r03 = 183, L11 = 187,
              L13 = 189, F00 = 204, F01 = 205, F02 = 206, F03 = 207, F04 = 208, F10 = 209, F33 = 232, F40 = 233,
              f67 = 418, f70 = 421;
}  // namespace Entry

// How a setting's value is formed.
struct SetupValue {
    enum class Kind : uint8_t { List, Range, Unbounded } kind = Kind::Unbounded;
    std::vector<std::string> options;  // a list's texts, position 0 first
    double minimum = 0, maximum = 0;   // a list: 0 and its highest position
};
SetupValue List(std::vector<std::string> options, double highest);
SetupValue Range(double minimum, double maximum);
SetupValue Unbounded();

enum Exchange : uint8_t { NotSent, Sent };

struct SetupCode676 {
    int16_t entry;
    const char* code;
    int16_t width;    // CommandEntry.Digits
    int16_t caption;  // language text naming the setting; 0 none
    SetupValue value;
    Exchange exchange;
    int16_t dependsOn = 0;
};

// The dictionary in entry order.
const std::vector<SetupCode676>& SetupCodes676();

// Writes the dictionary into the device's command-table row (the fields it
// names, nothing else): entries 46..233 exchanged, requested and in the
// settings group unless their row says otherwise; the probe constants 352..417
// not exchanged until their count arrives; 418..423 exchanged and requested;
// 424..431 exchanged, not requested. Entry 47 starts at 2 ("N/A") and entry 233
// carries the refresh mark.
void InitSetupEntries(int device);

// The first entry 46..431 of the device whose code text equals the code (case
// counts); -1 when none.
int FindEntryByCode(int device, const std::string& code);

}  // namespace pH676Code
