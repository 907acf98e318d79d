#pragma once
// The KV 880 device window's check of every answer the engine hands it (and of
// every value the settings editor types, with update false), and the decoding
// of the family's answer texts: the main reading carries its number and unit
// ("1.234mS"), a level-type setting its decimal-point indicator in front of
// the digits, which gives the entry's scale by the work mode.
#include <string>

struct KV880WindowValues;

namespace KV880Code {

// The number part of a reading answer (the characters before its unit "uS",
// "mS", "ppm", "ppt" or "%", found in this order); " " when the answer is
// shorter than 3 characters or carries no unit. The display format follows
// the decimals of the number part (kept in `values`, unless the answer is too
// short).
std::string ParseReadingValue(const std::string& text, KV880WindowValues& values);
// The unit: language text 5363 for "uS", 5364 for "mS", else the answer from
// "ppm", "ppt" or "%" on; " " for none.
std::string ParseReadingUnit(const std::string& text);
// The raw answer of a list or digit setting: the decimal-point indicator (its
// second character) of the indicator-carrying items, or for entry 50 the
// position of the first "x".
void StoreAdditionalInfo(int device, int entry, const std::string& answer);
// The scale of a level-type entry from its indicator (conductivity, TDS) or
// from the concentration format (entry 50), by the work mode.
void ApplyValueScale(int device, int entry);

// The answer check. pValue the answer as the engine extracted it (rewritten
// for the readings, the words and the level-type items); update true stores an
// accepted value and runs the follow-ups, false only checks (nothing is
// stored). values: the window's reading format, units and ranges.
bool Valid(int paramIndex, std::string& pValue, int device, bool update, KV880WindowValues& values);

}  // namespace KV880Code
