#pragma once
// The conductivity and TDS controllers (type codes "ZI810", "DA820", "VI815",
// "UE53_", "UE54_"): their command set and fixed parameter table (the 39
// settings always at entries 46..84, a setting the model lacks marked by State
// 0), the model set-ups, the range-dependent formats, scales and limits, the
// check of every answer, the display texts and lamps, and the row of a log
// sample. Plain C++ over the engine's tables; the device window DevEC shows
// what these procedures compute.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "families/basic/BasicFamily.h"
#include "families/basic/BasicPanel.h"
#include "families/basic/BasicSettings.h"

namespace ECCode {

constexpr int FirstSettingEntry = 46, LastSettingEntry = 84, SettingCount = 39;

// The window's own published setting entries (the basic controllers' set is
// Basic::SettingItems, each always its fixed entry here) and the display
// format of both readings.
struct ECItems {
    int Range = 0, ReferenceTemperature = 0, TemperatureCoeficient = 0, InputSelection = 0,
        TemperatureCompensation = 0, TDSFactor = 0, CleaningTimer = 0, InitialCleaningDay = 0,
        InitialCleaningMonth = 0, InitialCleaningYear = 0, InitialCleaningTime = 0, CleaningONInterval = 0;
    std::string strLCDRangeFormat = "###0.0";
};

// How a setting's limits follow the full scale F of the range.
enum class RangeRole { None, SetPoint, Hysteresis, Deviation, Output };

struct SettingRow {
    int entry;
    const char* code;  // the two-digit code of GET and SET
    int width;         // the width class of the set command
    int scale;         // 0: by range
    double minimum, maximum;
    bool refresh;      // re-read after a connect
    int basic;         // the basic controllers' setting it is (Basic::Setting), -1 none
    int ECItems::*own; // else the family's own member
    RangeRole role;
};
const std::array<SettingRow, SettingCount>& Settings();
// The row of an entry 46..84; null for any other.
const SettingRow* RowOf(int entry);

// Sets the 39 members to the entries 46..84.
void InitParamIndex(Basic::SettingItems& basic, ECItems& items);
// A setting is present while its entry is not in State 0 (the model set-up
// gives State 0 to those the model lacks).
void MarkPresentSettings(int device, Basic::SettingItems& basic);
// Entries 1..3 requested from ParamReq1..3 of the device.
void InitMeasParams(int device);

// ---------------------------------------------------------------- model set-ups

struct SetUpRow {
    const char* procedure;
    int readingOff;       // 1 conductivity, 2 TDS, 0 none
    const char* absent;   // the entries the model lacks, separated by blanks
};
// The rows of the set-up table (DO815 222/223, RI810 222/223, KV53 212,
// VU820 222/223, KV54 212).
enum SetUp : int { DO815_222, DO815_223, RI810_222, RI810_223, KV53_212, VU820_222, VU820_223, KV54_212 };
const SetUpRow& SetUpOf(int row);
// The set-up a type code and variant code choose (both exactly); -1 when none.
int ChooseSetUp(const std::string& typeCode, const std::string& variantCode);
// The set-ups as the basic controllers' variant table (names, choice, the
// relay-mode lists: three modes for "212", five for the others).
const Basic::FamilyTable& Family();
// The TDS model: its ranges and settings in ppm and ppt.
bool IsTdsModel(const std::string& typeCode);

// The display's layout by type code: the value label (0 conductivity, 2 TDS)
// of a one-reading model moved to left 1300 and its unit to 2460 at size 28.
struct Layout {
    int movedValueLabel = -1;  // -1: both readings at their design places
    bool hideConductivity = false;
};
// The set-up of the device's model: ReqInstrSetting cleared, the reading the
// model lacks switched off (not requested, its template type 0, its log column
// cleared), the settings it lacks in State 0.
Layout InitModelSettings(int device);

// ---------------------------------------------------------------- ranges

// The reading maxima and display format from the range reading (entry 4; 4
// until it is valid).
void AdjustMeasureDomain(int device, ECItems& items);

// The unit text, number format, scale and full scale of the range-dependent
// settings, kept for each device.
struct SettingsRange {
    std::string unit = "mS", format = "###0.0";
    int scale = 10;
    double fullScale = 199.9;
};
// From the range setting (entry 49) when valid, else the range reading: the
// scales and limits of the ten range-dependent entries, and the device's range.
const SettingsRange& AdjustSettingsParams(int device);
const SettingsRange& SettingsRangeOf(int device);
// The settings editor's range change: the range at list position 0..3 (range
// 1..4) gives the device's range-dependent settings their unit, format,
// scale and limits. A position outside the list (no selection) changes
// nothing and gives null.
const SettingsRange* ChangeRange(int device, int position);
// The range of a range number and kind (TDS when tds).
SettingsRange RangeOf(int range, bool tds);
// The decimals of a number format ("####0" 0, "###0.0" 1, "###0.00" 2).
int DecimalsOf(const std::string& format);

// ---------------------------------------------------------------- engine set-up

// Templates 1..20, the readings, status, calibration and identification
// entries, the 39 settings, the model's set-up, the ranges and the display
// period. What the display's layout needs is returned.
Layout InitDevEngine(int device, Basic::SettingItems& basic, ECItems& items);

// ---------------------------------------------------------------- answers

// Checks a value of the entry for the device and, with update, stores it. No
// answer but the range is taken before a valid range reading; the range
// reading and the range setting re-run the range adjustments.
bool Valid(int paramIndex, std::string& pValue, int device, bool update, ECItems& items);

// ---------------------------------------------------------------- display

// The basic controllers' rules as far as the family's window uses them: the
// variant table (the set-ups' choice), and the lamps: N and M light both
// lamps, C and D the control lamp, A and B blink the alarm lamp (the second
// of each pair also asks for the settings again); the lamps need the device
// connected and answering and follow the letter stored last.
const Basic::FamilyRules& Rules();

struct DisplayTexts {
    Basic::DisplayField conductivity, tds, temperature;
};
// Conductivity and TDS in the range's format and units (">>>>" refused,
// "----" none yet), the temperature to one decimal (">>>", "---").
DisplayTexts ComposeDisplay(int device, const ECItems& items, int16_t tempUnit);

// ---------------------------------------------------------------- log records

// The range setting and the range reading agree (a sample is logged only then).
bool RangesAgree(int device);
// The nine cells of a sample row: conductivity, TDS and the settings in uS and
// ppm whatever the range (factor 1000 in ranges 3 and 4), " -- " where missing.
std::array<std::string, 9> ComposeLogRow(int device, int16_t tempUnit);

}  // namespace ECCode
