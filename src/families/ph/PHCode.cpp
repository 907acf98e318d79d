#include "families/ph/PHCode.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "engine/Dispatch.h"
#include "engine/EngineState.h"
#include "engine/Polling.h"
#include "families/common/window/CommandSet.h"
#include "families/common/window/ReadingText.h"
#include "services/Globals.h"
#include "services/Utilities.h"

namespace PHCode {

namespace {

using Basic::VariantsOf;

// The settings of each variant, as their codes in entry order, and the set-up
// of the family's windows.
constexpr const char* All27 = "00 01 02 11 12 13 14 15 16 21 22 23 24 25 26 30 31 32 33 34 40 41 42 60 61 62 63";
constexpr Basic::VariantRow Variants[] = {
    {"Init_PH640_112", "00 01 02 11 12 13 30 31 33 60 61 62 63", 'A', 0, false},
    {"Init_PH640_122", "00 01 02 11 12 13 14 30 31 32 33 60 61 62 63", 'A', 0, false},
    {"Init_PH640_212", "00 01 02 11 12 13 21 22 23 30 31 33 60 61 62 63", 'B', 'B', false},
    {"Init_PH640_222", "00 01 02 11 12 13 14 21 22 23 24 30 31 32 33 60 61 62 63", 'A', 'A', false},
    {"Init_PH642_113", "00 01 02 11 12 13 30 31 33 34 40 41 42 60 61 62 63", 'B', 0},
    {"Init_PH642_115", "00 01 02 11 12 13 30 31 33 34 40 41 42 60 61 62 63", 'B', 0},
    {"Init_PH642_123", "00 01 02 11 12 13 14 15 16 30 31 32 33 34 40 41 42 60 61 62 63", 'C', 0},
    {"Init_PH642_213", "00 01 02 11 12 13 21 22 23 30 31 33 34 40 41 42 60 61 62 63", 'B', 'B'},
    {"Init_PH642_223", All27, 'C', 'C'},
    {"Init_PH642_322", "00 01 02 11 12 13 14 15 16 30 31 32 33 34 60 61 62 63", 'C', 0},
    {"Init_PH642_323", "00 01 02 11 12 13 14 15 16 30 31 32 33 34 40 41 42 60 61 62 63", 'C', 0},
    {"Init_PH642_422", "00 01 02 11 12 13 14 15 16 21 22 23 24 25 26 30 31 32 33 34 60 61 62 63", 'C', 'C'},
    {"Init_PH642_423", All27, 'C', 'C'},
    {"Init_PH642_523", "00 01 02 11 12 14 15 16 30 31 34 40 60 61 62 63", 'D', 0},
    {"Init_KV51_222", "00 01 02 11 12 13 14 21 22 23 24 30 31 32 33 60 61 62 63", 'A', 'A'},
    {"Init_KV51_523", "00 01 02 11 12 14 15 16 30 31 34 40 60 61 62 63", 'D', 0},
};

// The two PH type codes share one chain on the variant code.
constexpr Basic::ChoiceRow Choices[] = {
    {"ZI640 ZO642", "112", PH640_112}, {"ZI640 ZO642", "122", PH640_122},
    {"ZI640 ZO642", "212", PH640_212}, {"ZI640 ZO642", "222", PH640_222},
    {"ZI640 ZO642", "113", PH642_113}, {"ZI640 ZO642", "115", PH642_115},
    {"ZI640 ZO642", "123", PH642_123}, {"ZI640 ZO642", "213", PH642_213},
    {"ZI640 ZO642", "223 225", PH642_223}, {"ZI640 ZO642", "322", PH642_322},
    {"ZI640 ZO642", "323", PH642_323}, {"ZI640 ZO642", "422", PH642_422},
    {"ZI640 ZO642", "423", PH642_423}, {"ZI640 ZO642", "523 525", PH642_523},
    {"UKV51", "222", KV51_222}, {"UKV51", "523", KV51_523},
};

constexpr Basic::VariantSet PH640 = VariantsOf({PH640_112, PH640_122, PH640_212, PH640_222});

// The settings as most variants have them: width class, scale, range.
constexpr std::array<SettingLimits, Basic::SettingCount> SettingLimitsTable{{
    {4, 1, 0, 9999},                  // factory ID
    {2, 1, 0, 99},                    // process ID
    {1, 1, 0, 1},                     // control enabled
    {1, 1, 0, 4},                     // relay 1 mode
    {4, 100, 0, 14, true, true},      // relay 1 setpoint
    {4, 100, 0, 14},                  // relay 1 hysteresis
    {4, 100, 0.5, 14},                // relay 1 deviation
    {4, 10, 0.1, 999.9},              // relay 1 reset time
    {4, 10, 0, 999.9},                // relay 1 rate time
    {1, 1, 0, 4},                     // relay 2 mode
    {4, 100, 0, 14, true, true},      // relay 2 setpoint
    {4, 100, 0, 14},                  // relay 2 hysteresis
    {4, 100, 0.5, 14},                // relay 2 deviation
    {4, 10, 0.1, 999.9},              // relay 2 reset time
    {4, 10, 0, 999.9},                // relay 2 rate time
    {4, 100, 0, 14, true, true},      // maximum alarm
    {4, 100, 0, 14, true, true},      // minimum alarm
    {2, 1, 1, 30},                    // proportional control period
    {2, 1, 1, 60},                    // maximum relay ON time
    {4, 1, 0, 3000},                  // alarm mask time
    {1, 1, 0, 5},                     // analog output type
    {4, 100, 0, 13},                  // analog output low value
    {4, 100, 1, 14},                  // analog output high value
    {2, 1, 1, 31},                    // day
    {2, 1, 1, 12},                    // month
    {4, 1, 1997, 2099},               // year
    {4, 1, 0, 14, false},             // time of day: the engine's bounds
}};

// Where variants differ from the limits above.
constexpr Basic::LimitsOverride Overrides[] = {
    {ProcessID, PH640, {4, 1, 0, 9999}},
    {MaxRelayONTime, PH640, {4, 1, 10, 9999}},
    {R1Mode, VariantsOf({PH640_212, PH642_113, PH642_115, PH642_523, KV51_523}), {1, 1, 0, 2}},
    {R1Deviation, VariantsOf({PH642_123, PH642_523}), {4, 100, 0, 14}},
    {AnalogOutputLow, VariantsOf({PH642_115}), {4, 100, 0, 14}},
};

const Basic::FamilyTable Table{Variants, Choices, SettingLimitsTable, Overrides};

// The answers of the family: a pair of a calibration date that is not two
// digits reads 0; dates up to 2098; the clock from 1997; "NA" is a status.
const Basic::AnswerMap Answers{{true, 98, 1997, 2099, "NAC", true}, 20, true};

}  // namespace

const Basic::FamilyTable& Family() { return Table; }

int ChooseVariant(const std::string& typeCode, const std::string& variantCode) {
    return Basic::ChooseVariant(Table, typeCode, variantCode);
}

// ---------------------------------------------------------------- engine set-up

namespace {
constexpr const char* ReadingCommands[] = {"PHR", "MVR", "TMR"};
constexpr int16_t CalibrationValueTypes[] = {3, 3, 4, 3, 4, 4};  // entries 15..20
constexpr Basic::EntryLimits Limits[] = {{1, 0, 14},  {2, -1999, 1999}, {3, -10, 100}, {12, 0, 1}, {15, -100, 100},
                                         {16, 40, 80}, {17, 40, 80},     {18, -2, 100}, {19, -2, 100}, {20, -2, 100}};
constexpr int Readings[] = {1, 2, 3};
constexpr Basic::ReadingColumn LogReadings[] = {{1, 2}, {2, 1}, {3, 1, true}};

// The ZO642 sends its letter; the window derives it for the others.
const Basic::FamilyRules Family_{Table, {Readings, ReadingCommands, CalibrationValueTypes, Limits}, Answers,
                                 {1, "ZI640 UKV51"}, {LogReadings, 2}};
}  // namespace

const Basic::FamilyRules& Rules() { return Family_; }

void InitDevEngine(int device, SettingItems& items) { Basic::InitDevEngine(Family_, device, items); }

// ---------------------------------------------------------------- answers

bool Valid(int paramIndex, std::string& pValue, int device, bool update, const SettingItems& items) {
    return Basic::Valid(paramIndex, pValue, device, update, items, Answers);
}

// ---------------------------------------------------------------- display

DisplayTexts ComposeDisplay(int device, int16_t tempUnit) {
    DisplayTexts d;
    d.pH = Basic::ReadingField(device, 1, 2, ">>>>", "----");
    d.pH.unit = "pH";
    d.mV = Basic::ReadingField(device, 2, 1, ">>>>", "----");
    d.mV.unit = "mV";
    d.temperature = Basic::TemperatureField(device, tempUnit);
    return d;
}

}  // namespace PHCode
