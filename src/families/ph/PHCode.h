#pragma once
// The basic pH controllers (type codes "ZI640", "ZO642", "UKV51"): their command
// set and engine set-up, the per-variant numbering of their settings, the checks
// of every answer, the display texts, the status letter and lamps, and the row of
// a log sample. Plain C++ over the engine's tables; the device window DevPH
// shows what these procedures compute.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Clock.h"

namespace PHCode {

// The 27 settings of the family, in the order of their two-digit codes.
enum Setting : int {
    FactoryID, ProcessID, ControlEnable, R1Mode, R1SetPoint, R1Hysteresis, R1Deviation,
    R1ResetTime, R1RateTime, R2Mode, R2SetPoint, R2Hysteresis, R2Deviation, R2ResetTime,
    R2RateTime, MaxAlarm, MinAlarm, PropControlMode, MaxRelayONTime, AlarmMask,
    AnalogOutputSelection, AnalogOutputLow, AnalogOutputHigh, CurrentDay, CurrentMonth,
    CurrentYear, CurrentTime, SettingCount
};

// The two-digit code of a setting ("00".."63").
const char* SettingCode(int setting);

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
};

// ---------------------------------------------------------------- model variants

// The set-up procedure chosen by type code and variant code (both compared
// exactly), such as "Init_PH642_523"; empty when none applies.
std::string ChooseVariantProcedure(const std::string& typeCode, const std::string& variantCode);
// Runs the named device-window set-up on the device: entries 46.. and the items.
// False (nothing done) for an unknown name.
bool RunVariantProcedure(const std::string& procedure, int device, SettingItems& items);
// The codes of the procedure's variant, in entry order (empty for an unknown name).
std::string VariantCodes(const std::string& procedure);

// One setting as a variant has it.
struct SettingSpec {
    int widthClass = 4;
    int scale = 1;
    double minimum = 0, maximum = 14;
    bool ranged = true;  // false: the entry keeps the engine's bounds
};
SettingSpec SpecOf(const std::string& procedure, int setting);

// ---------------------------------------------------------------- engine set-up

// Templates 1..19, entries 1..3, 9, 12..20, 25, the requested readings, the
// variant set-up and the polling periods of the device.
void InitDevEngine(int device, SettingItems& items);
// Entries 1..3 requested from ParamReq1..3 of the device.
void InitMeasParams(int device);

// The key buttons 0..10 of the keypad and the command code each sends; -1 for
// any other button.
int KeyCodeOfButton(int button);

// ---------------------------------------------------------------- answers

// Checks a value of the entry for the device and, with update, stores it; see
// the .cpp for the rules of each entry.
bool Valid(int paramIndex, std::string& pValue, int device, bool update, const SettingItems& items);

// ---------------------------------------------------------------- display

struct DisplayField {
    bool visible = true;
    std::string text;
    std::optional<std::string> unit;  // empty: the unit label keeps its caption
};
struct DisplayTexts {
    DisplayField pH, mV, temperature;
};
// What the display shows for the device's three readings.
DisplayTexts ComposeDisplay(int device, int16_t tempUnit);

// The letter derived for "ZI640" and "UKV51" instruments ("N", "A", "C" or "E").
std::string DeriveStatusLetter(int device, const SettingItems& items);

// Colours as 0xRRGGBB.
namespace Colour {
constexpr uint32_t LightGrey = 0xC0C0C0, DarkGrey = 0x404040, Green = 0x00C000, Red = 0xFF0000,
                   Black = 0x000000, TransferGrey = 0xE0E0E0, TextGreen = 0x00FF00;
}
struct PanelColours {
    uint32_t controlLamp = Colour::LightGrey, alarmLamp = Colour::LightGrey, panel = Colour::Black,
             text = Colour::TextGreen;
};
// One second of the lamps: derives the letter where the model needs it, then
// colours lamps and panel from entry 9. `colours` keeps what it had where the
// letter is not known yet; `blinking` is the flash phase.
void UpdateLeds(int device, const SettingItems& items, bool logTransfer, PanelColours& colours, bool& blinking);

// ---------------------------------------------------------------- log records

// The nine cells of a sample row; an absent cell is one not written.
using LogRow = std::array<std::optional<std::string>, 9>;
LogRow ComposeLogRow(int device, const SettingItems& items, int16_t tempUnit);
// The grid row of a sample: the cells joined by TAB characters.
std::string GridRowText(const LogRow& row);

}  // namespace PHCode
