#include "families/orp/MVCode.h"

#include "engine/EngineState.h"

namespace MVCode {

namespace {

using Basic::VariantsOf;
using enum Basic::Setting;

// The settings of each variant, as their codes in entry order, and the set-up
// of the family's windows (relay-mode lists, bus address).
constexpr const char* Settings122 = "00 01 02 11 12 13 14 30 31 32 33 60 61 62 63";
constexpr const char* Settings123 = "00 01 02 11 12 13 14 15 16 30 31 32 33 34 40 41 42 60 61 62 63";
constexpr Basic::VariantRow Variants[] = {
    {"Init_MV730_112", "00 01 02 11 12 13 30 31 33 60 61 62 63", 'B', 0, false},
    {"Init_MV730_122", Settings122, 'C', 0, false},
    {"Init_KV52_122", Settings122, 'C', 0},
    {"Init_MV732_113", "00 01 02 11 12 13 30 31 33 34 40 41 42 60 61 62 63", 'B', 0},
    {"Init_MV732_123", Settings123, 'C', 0},
    {"Init_MV732_322", "00 01 02 11 12 13 14 15 16 30 31 32 33 34 60 61 62 63", 'C', 0},
    {"Init_MV732_323", Settings123, 'C', 0},
    {"Init_MV732_523", "00 01 02 11 12 14 15 16 30 31 34 40 60 61 62 63", 'D', 0},
};

// The two MV type codes share one chain on the variant code.
constexpr Basic::ChoiceRow Choices[] = {
    {"UM730 UM732", "112", MV730_112}, {"UM730 UM732", "122", MV730_122},
    {"UM730 UM732", "113", MV732_113}, {"UM730 UM732", "123", MV732_123},
    {"UM730 UM732", "322 324", MV732_322}, {"UM730 UM732", "323 325", MV732_323},
    {"UM730 UM732", "523 525", MV732_523}, {"UKV52", "122", KV52_122},
};

// The settings as most variants have them: width class, scale, range; the
// setpoint and the alarms are read again after a connect. No variant has a
// second relay.
constexpr std::array<SettingLimits, Basic::SettingCount> SettingLimitsTable{{
    {4, 1, 0, 9999},                   // factory ID
    {2, 1, 0, 99},                     // process ID
    {1, 1, 0, 1},                      // control enabled
    {1, 1, 0, 4},                      // relay 1 mode
    {4, 1, -2000, 2000, true, true},   // relay 1 setpoint
    {4, 1, 0, 4000},                   // relay 1 hysteresis
    {4, 1, 25, 4000},                  // relay 1 deviation
    {4, 10, 0.1, 999.9},               // relay 1 reset time
    {4, 10, 0, 999.9},                 // relay 1 rate time
    {1, 1, 0, 4},                      // relay 2 mode
    {4, 1, -2000, 2000},               // relay 2 setpoint
    {4, 1, 0, 4000},                   // relay 2 hysteresis
    {4, 1, 25, 4000},                  // relay 2 deviation
    {4, 10, 0.1, 999.9},               // relay 2 reset time
    {4, 10, 0, 999.9},                 // relay 2 rate time
    {4, 1, -2000, 2000, true, true},   // maximum alarm
    {4, 1, -2000, 2000, true, true},   // minimum alarm
    {2, 1, 1, 30},                     // proportional control period
    {4, 1, 10, 9999},                  // maximum relay ON time
    {4, 1, 0, 3000},                   // alarm mask time
    {1, 1, 0, 5},                      // analog output type
    {4, 1, -2000, 2000},               // analog output low value
    {4, 1, -2000, 2000},               // analog output high value
    {2, 1, 1, 31},                     // day
    {2, 1, 1, 12},                     // month
    {4, 1, 1997, 2099},                // year
    {4, 1, 0, 0, false},               // time of day: checked by its hours and minutes
}};

// Where variants differ from the limits above.
constexpr Basic::LimitsOverride Overrides[] = {
    {ProcessID, VariantsOf({MV730_112, MV730_122}), {4, 1, 0, 9999}},
    {R1Mode, VariantsOf({MV730_112, MV732_113, MV732_523}), {1, 1, 0, 2}},
    {MaxRelayONTime, VariantsOf({MV732_113, MV732_123, MV732_322, MV732_323}), {2, 1, 1, 60}},
};

const Basic::FamilyTable Table{Variants, Choices, SettingLimitsTable, Overrides, true};

// The answers of the family: a pair of a calibration date that is not two
// digits reads 0; dates up to 2098; the clock from 1997; exactly one status
// letter of C, A, N, E.
const Basic::AnswerMap Answers{{true, 98, 1997, 2099, "CANE", false}, 17, false};


// The mV reading (entry 2) and the temperature (entry 3); entries 15..17 of the
// calibration record: two buffers and the third calibration value.
constexpr int Readings[] = {2, 3};
constexpr const char* ReadingCommands[] = {"MVR", "TMR"};
constexpr int16_t CalibrationValueTypes[] = {3, 3, 4};
constexpr Basic::EntryLimits Limits[] = {{1, -2, 14},       {2, -1999, 1999}, {3, -10, 100}, {12, 0, 1},
                                         {15, -2000, 2000}, {16, -2000, 2000}, {17, -2000, 2000}};

constexpr Basic::ReadingColumn LogReadings[] = {{2, 0}, {3, 1, true}};

// The UM732 sends its letter; the window derives it for the others. Every
// variant but the KV 52's clears the device's relay-2 log column.
const Basic::FamilyRules Family_{Table,
                                 {Readings, ReadingCommands, CalibrationValueTypes, Limits},
                                 Answers,
                                 {2, "UM730 UKV52", true, true},
                                 {LogReadings, 0},
                                 ~VariantsOf({KV52_122})};

}  // namespace

const Basic::FamilyTable& Family() { return Table; }
const Basic::FamilyRules& Rules() { return Family_; }

// ---------------------------------------------------------------- display

DisplayTexts ComposeDisplay(int device, int16_t tempUnit) {
    DisplayTexts d;
    d.mV = Basic::ReadingField(device, 2, 0, ">>>>", "----");
    d.mV.unit = "mV";
    d.temperature = Basic::TemperatureField(device, tempUnit);
    return d;
}

}  // namespace MVCode
