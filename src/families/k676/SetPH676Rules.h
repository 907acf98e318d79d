#pragma once
// The rules of the KV 676 settings editor that need no window: the probe
// constants found by type code or name, the number formats of the probe's
// readings, the setpoint defaults and limits kept per controlled parameter,
// the alarm values brought into the probe's range, the stepping of the reset
// and rate time pickers, the dead band that follows a deviation, the relay and
// output assignment labels, the analog output value sets, the lists the probe
// pages offer, and whether anything the Set path sends was changed. They work
// on the device's command table and the editor's work table
// (pH676Code::SettingsWorkTable); SetPH676Form draws what they return.
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Variant.h"

namespace Set676 {

// ---------------------------------------------------------------- values

// A row's value as a number: empty counts as 0; a text that is no number
// throws std::invalid_argument.
double AsNumber(const Variant& v);
// The work-table row's edited and controller values.
Variant& Edited(int device, int entry);
Variant& Controller(int device, int entry);
// The command table's value of the entry.
const Variant& TableValue(int device, int entry);

// ---------------------------------------------------------------- probe constants

// The name entry (346 + 6k) of the first constant k = 1..count whose type code
// (entry + 1), or name (the entry itself), matches; -1 when none does.
int ProbeConstantByType(int device, int typeCode);
int ProbeConstantByName(int device, const std::string& name);
constexpr int ConstantType = 1, ConstantMin = 2, ConstantMax = 3, ConstantValue = 4;
int ProbeConstantCount(int device);
// The probe kinds by the value of entry 204.
constexpr int ProbePH = 16, ProbeORP = 19, ProbeEC = 20, ProbeECPlain = 22, ProbeDO = 23;
int ProbeType(int device);

// ---------------------------------------------------------------- number formats

// The display format of a resolution ("###0", "###0.0", "###0.00"), or
// `previous` for any other resolution.
std::string FormatForResolution(const Variant& resolution, const std::string& previous);
// A number written in a format ("###0.00", "0.0", "#0"), halves away from zero.
std::string Formatted(double value, const std::string& format);
// The number rounded as the format writes it.
double RoundedTo(double value, const std::string& format);
// The shortest text of a number with the regional decimal separator.
std::string PlainText(double value);

// ---------------------------------------------------------------- setpoints

struct SetpointEntries {
    int mode, parameter, value, hysteresis, deviation, deadBand, gain, period, reset, rate, overtime, minimumOn;
};
// Setpoint 1 or 2 of channel 1.
const SetpointEntries& Setpoint(int setpoint);

struct SetpointDefaults {
    double setpoint, hysteresis, deviation, deadBand;
};
SetpointDefaults DefaultsFor(int probeType, bool temperature);

// The probe's ranges and formats a setpoint's limits come from.
struct ParameterRange {
    double minimum = 0, maximum = 0, resolution = 0;
    std::string format = "###0.00";
};
struct ProbeRanges {
    int probeType = 0;
    ParameterRange main, temperature;
};
// "modeVal" (0 ON/OFF, 1 proportional, 2 PID) and "modeType" (0 low, 1 high) of
// a control mode 0..6; nothing for another mode.
std::optional<std::pair<int, int>> ModeValueAndType(int mode);
// Adds the setpoint's named values (defaults and limits per parameter, the
// loaded values brought into their limits and written back as edits).
void PrepareSetpointValues(int device, int setpoint, const ProbeRanges& ranges);

// ---------------------------------------------------------------- alarms

double ClampAlarmHigh(double value, double minimum, double maximum, double resolution);
double ClampAlarmLow(double value, double minimum, double maximum, double resolution);

// ---------------------------------------------------------------- time pickers

// The seconds a reset or rate time picker stores when the operator moved it
// from `old` to `picked`: a single step moves to the next 10 s (60 s from one
// hour on), any other change rounds to 10 s below one hour.
int SteppedTime(int old, int picked);

// ---------------------------------------------------------------- dead band

// After a deviation was accepted: the dead band's new maximum (a fifth of the
// deviation in the format) and, when the dead band lies above it, its lowered value.
struct DeadBandAfterDeviation {
    double maximum;
    std::optional<double> lowered;
};
DeadBandAfterDeviation DeadBandFor(double deviation, double deadBand, const std::string& format);

// ---------------------------------------------------------------- outputs

// The relay function list: text and code, for one channel or two.
std::vector<std::pair<std::string, int>> RelayFunctionItems(int channels);
// "Relay 1, Relay 3" for the relays whose function code is `target` (-1: none
// chosen), "N/A" when none.
std::string RelayAssignmentLabel(const std::vector<int>& relayCodes, int target);
// An analog output's selections (item positions, -1 none).
struct OutputSelection {
    int mode = -1, channel = -1, parameter = -1;
};
// The "Control Output:" label of a setpoint: the short text ("N/A" when empty)
// and the tool tip.
std::pair<std::string, std::string> ControlOutputLabel(const std::vector<int>& relayCodes,
                                                       const std::vector<OutputSelection>& outputs, int channel,
                                                       int setpoint);
// The entry of analog output k's setting j (0 mode .. 8 22 mA on alarm).
int OutputEntry(int output, int setting);
// The named-value prefix of an output parameter code 0..5; null for another.
const char* OutputPrefix(int parameter);
// Adds the value sets of output k (keys per parameter the probe has).
void BuildOutputValueSets(int device, int output);
// The range correction of a tracking output on a probe parameter: values
// outside the parameter's range become its limits as edits (the controller
// value stays what the instrument holds, so Set sends the correction).
void CorrectOutputRange(int device, int output);
// The display format of an output parameter and its limits.
struct OutputLimits {
    double minimum, maximum;
    std::string format;
};
std::optional<OutputLimits> OutputLimitsOf(int device, int parameter, const std::array<ParameterRange, 3>& ranges);

// ---------------------------------------------------------------- inputs

// The hold page's "Hold Input:" and the cleaning page's external trigger from
// the two input functions (0 off, 1 hold, 2 cleaning, -1 none chosen).
std::string HoldInputsLabel(int input1, int input2);
std::string ExternalTriggerLabel(int input1, int input2);

// ---------------------------------------------------------------- probe lists

std::vector<std::string> ECModeItems(int probeType);
std::vector<std::string> ECResolutionItems(int measureMode);
std::vector<std::string> ECUnitItems(int measureMode);
std::vector<std::string> ECCompensationItems(int maximum);
std::vector<std::string> DOUnitItems(int measureMode);

// ---------------------------------------------------------------- checks

// The check before a Set: the temperature alarms in order. The message text
// when both are on and the low one lies above the high one; nothing when they
// are in order.
std::optional<std::string> TemperatureAlarmProblem(int device, bool highOn, bool lowOn, const std::string& tempName);

}  // namespace Set676
