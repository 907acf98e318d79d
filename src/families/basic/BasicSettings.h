#pragma once
// The settings of the basic controllers (the basic pH, ORP and conductivity
// families): the 27 settings with their two-digit set-up codes, the entries a
// device window publishes for them, and a family's model variants as one table.
// A variant row carries the settings its instruments have (by code, in entry
// order) and the set-up of the family's windows (relay-mode lists, bus address);
// a family states its settings' widths, scales and ranges once, and the
// variants that differ as overrides. Nothing here chooses code by a variant's
// name: a device's type and variant codes give the row, and the row gives the
// rest. Plain C++ over the engine's tables.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "families/common/editor/Checking.h"

namespace Basic {

// The 27 settings, in the order of their codes.
enum Setting : int {
    FactoryID, ProcessID, ControlEnable, R1Mode, R1SetPoint, R1Hysteresis, R1Deviation,
    R1ResetTime, R1RateTime, R2Mode, R2SetPoint, R2Hysteresis, R2Deviation, R2ResetTime,
    R2RateTime, MaxAlarm, MinAlarm, PropControlMode, MaxRelayONTime, AlarmMask,
    AnalogOutputSelection, AnalogOutputLow, AnalogOutputHigh, CurrentDay, CurrentMonth,
    CurrentYear, CurrentTime, SettingCount
};

// The two-digit code of a setting ("00".."63"); "" for another number.
const char* SettingCode(int setting);
// The setting of a code; -1 for a code that is none.
int SettingOfCode(const std::string& code);
// Whether `code` is one of the blank-separated words of `list`, whole and exactly.
bool Listed(const char* list, const std::string& code);

constexpr int FirstSettingEntry = 46;
constexpr int AbsentItem = 255;

// Per device window: the command-table entry of every setting (255 when the
// model variant lacks it) and its presence flag. Both keep 0 and false when the
// variant matched no set-up.
struct SettingItems {
    int FactoryIDItem = 0, ProcessIDItem = 0, ControlEnableItem = 0, R1ModeItem = 0, R1SetPointItem = 0,
        R1HysteresisItem = 0, R1DeviationItem = 0, R1ResetTimeItem = 0, R1RateTimeItem = 0, R2ModeItem = 0,
        R2SetPointItem = 0, R2HysteresisItem = 0, R2DeviationItem = 0, R2ResetTimeItem = 0,
        R2RateTimeItem = 0, MaxAlarmItem = 0, MinAlarmItem = 0, PropControlModeItem = 0,
        MaxRelayONTimeItem = 0, AlarmMaskItem = 0, AnalogOutputSelectionItem = 0, AnalogOutputHighItem = 0,
        AnalogOutputLowItem = 0, CurrentDayItem = 0, CurrentMonthItem = 0, CurrentYearItem = 0,
        CurrentTimeItem = 0;
    bool SetCtrlState_FACTORY_ID_PARAM = false, SetCtrlState_PROCESS_ID_PARAM = false,
         SetCtrlState_CONTROL_ENABLE_PARAM = false, SetCtrlState_RELAY1_MODE_PARAM = false,
         SetCtrlState_RELAY1_SETPOINT_PARAM = false, SetCtrlState_RELAY1_HYSTERESIS_PARAM = false,
         SetCtrlState_RELAY1_DEVIATION_PARAM = false, SetCtrlState_RELAY1_RESET_TIME_PARAM = false,
         SetCtrlState_RELAY1_RATE_TIME_PARAM = false, SetCtrlState_RELAY2_MODE_PARAM = false,
         SetCtrlState_RELAY2_SETPOINT_PARAM = false, SetCtrlState_RELAY2_HYSTERESIS_PARAM = false,
         SetCtrlState_RELAY2_DEVIATION_PARAM = false, SetCtrlState_RELAY2_RESET_TIME_PARAM = false,
         SetCtrlState_RELAY2_RATE_TIME_PARAM = false, SetCtrlState_RELAY3_MAX_ALARM_PARAM = false,
         SetCtrlState_RELAY3_MIN_ALARM_PARAM = false, SetCtrlState_PROP_CONTROL_MODE_PARAM = false,
         SetCtrlState_MAX_RELAY_ON_TIME_PARAM = false, SetCtrlState_ALARM_MASK_TIME_PARAM = false,
         SetCtrlState_ANALOG_OUTPUT_SELECTION_PARAM = false, SetCtrlState_ANALOG_OUTPUT_LOW_PARAM = false,
         SetCtrlState_ANALOG_OUTPUT_HIGH_PARAM = false, SetCtrlState_CURRENT_DAY_PARAM = false,
         SetCtrlState_CURRENT_MONTH_PARAM = false, SetCtrlState_CURRENT_YEAR_PARAM = false,
         SetCtrlState_CURRENT_TIME_PARAM = false;

    int& Item(int setting);
    int Item(int setting) const;
    bool& Present(int setting);
    bool Present(int setting) const;
    // The relay settings the relay check reads (those the model has).
    Checking::RelayFlags RelayFlags() const;
};

// ---------------------------------------------------------------- a family's table

// One setting as a variant lays it out.
struct SettingLimits {
    int widthClass = 4;
    int scale = 1;
    double minimum = 0, maximum = 14;
    bool ranged = true;    // false: the entry keeps the engine's bounds
    bool refresh = false;  // re-read after a connect (RefreshMark)
};

// A set of a family's variants, by their row numbers (at most 32 rows).
using VariantSet = uint32_t;
constexpr VariantSet VariantsOf(std::initializer_list<int> rows) {
    VariantSet s = 0;
    for (int r : rows) s |= VariantSet{1} << r;
    return s;
}

// Limits that some variants have instead of the family's own.
struct LimitsOverride {
    int setting;
    VariantSet variants;
    SettingLimits limits;
};

// A relay-mode list of the settings editor: 'A'..'D', 0 none.
using RelayList = char;

struct VariantRow {
    const char* procedure;    // the name of the set-up, as the instrument's documentation has it
    const char* codes;        // the settings present, by code, in entry order
    RelayList relay1List, relay2List;
    bool busAddress = true;   // the options dialog offers the bus address
};

// Which row a device's type code and variant code choose: each list holds codes
// separated by blanks, every one compared whole and exactly.
struct ChoiceRow {
    const char* types;
    const char* variants;
    int row;
};

struct FamilyTable {
    std::span<const VariantRow> variants;
    std::span<const ChoiceRow> choices;
    std::array<SettingLimits, SettingCount> limits;
    std::span<const LimitsOverride> overrides;
    bool requestSettings = false;  // the laid-out entries are requested (Requested -1)
};

// The row chosen by the type code and variant code; -1 when none applies.
int ChooseVariant(const FamilyTable& family, const std::string& typeCode, const std::string& variantCode);
// That row itself; null when none applies.
const VariantRow* ChosenRow(const FamilyTable& family, const std::string& typeCode, const std::string& variantCode);
// The row's settings, in entry order.
std::vector<int> SettingsOf(const VariantRow& row);
bool Has(const VariantRow& row, int setting);
// The limits of a setting in a variant: the family's, or the variant's override.
SettingLimits LimitsOf(const FamilyTable& family, int row, int setting);

// Lays the variant's settings out in the device's entries from 46 on (code,
// state, width, scale, range, refresh mark) and publishes the entries in
// `items`. False, with nothing done, for a row that is none.
bool LayOut(const FamilyTable& family, int row, int device, SettingItems& items);

// ---------------------------------------------------------------- the settings editor's set-up

// The editor's set-up for a variant: the entry of every setting (0 when the
// variant lacks it; the date's day, month and year and the time take four
// consecutive entries), the relay-mode lists and the analog output.
struct EditorSetup {
    int row = -1;                                 // -1: no set-up, the design state
    std::string procedure;                        // the row's name, empty for none
    std::array<int, SettingCount> entry{};        // by Setting
    RelayList relay1List = 0, relay2List = 0;
    bool analogList = false;     // the analog output list filled (code 40 present)
    bool noticeShown = false;    // the notice that the model has no analog output (40, 41, 42 all missing)
    bool relay2Frame = false;    // the relay-2 frame enabled (some relay-2 setting present)
    bool analogFrame = false;    // the analog output frames enabled
    bool Has(int setting) const { return entry[setting] != 0; }
};
EditorSetup EditorSetupOf(const FamilyTable& family, int row);

// The language text numbers of a relay-mode list, in list order.
std::vector<int> RelayListTexts(RelayList list);
// The six fixed items of the analog output list.
const std::array<const char*, 6>& AnalogOutputItems();

// The relay mode of a list's first item: list 'D' (the variants whose code
// begins with "5") lists the modes from mode 2 on, the others from mode 0.
int FirstRelayMode(RelayList list);
// The relay check's mode offset for a device of the family: the first mode of
// its variant's relay-1 list (0 when no row applies).
int RelayModeOffset(const FamilyTable& family, const std::string& typeCode, const std::string& variantCode);

}  // namespace Basic
