/*
 * Turns the settings of one device into values, limits and texts for the editor's pages. Probe
 * constants and output limits are read from the command table, while current selections come from
 * the work table, whose edited values are also corrected here. PrepareSetpointValues and
 * BuildOutputValueSets start from defaults, overlay the loaded values of the selected parameter
 * and attach the result to the work rows as named values. A correction by CorrectOutputRange made
 * after BuildOutputValueSets does not reach the sets already attached. The remaining functions are
 * mostly pure: clamps, time steps, labels and choice lists computed from their arguments.
 */
#include "families/k676/SetPH676Rules.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "engine/EngineState.h"
#include "families/common/editor/FieldRules.h"
#include "families/k676/SettingsWorkTable676.h"
#include "families/k676/pH676Code.h"

namespace Set676 {

using pH676Code::SettingsWorkTable;

// ---------------------------------------------------------------- values

double AsNumber(const Variant& v) {
    if (v.IsEmpty()) return 0;
    const auto n = v.ToNumber();
    if (!n) throw std::invalid_argument("\"" + v.ToText() + "\" is no number");
    return *n;
}

// The result is a reference into the work row, so assigning to it changes the row itself;
// PrepareSetpointValues and CorrectOutputRange write their corrections this way.
Variant& Edited(int device, int entry) { return SettingsWorkTable(device).Row(entry).EditedValue; }
Variant& Controller(int device, int entry) { return SettingsWorkTable(device).Row(entry).ControllerValue; }
const Variant& TableValue(int device, int entry) {
    // A negative index turns into a huge unsigned one, which the bounds check of at() rejects.
    return CommandTable.at(static_cast<size_t>(device)).at(static_cast<size_t>(entry)).Value;
}

// ---------------------------------------------------------------- probe constants

int ProbeConstantCount(int device) {
    // A count that is no number falls back to 0, and the clamp keeps a bad count from sending the
    // search past the last possible constant.
    const int n = static_cast<int>(TableValue(device, pH676Code::Entry::F40).ToDouble(0));
    return std::min(std::max(n, 0), pH676Code::MaxProbeConstants);
}

namespace {
// Tries the constants in order and hands `match` the name entry of each, so the first match wins
// when two are equal. Constants lie six entries apart: k = 1 is entry 352, k = 2 is 358. Callers
// must test for -1 before adding an offset such as ConstantMin.
template <class Match>
int FindConstant(int device, Match match) {
    const int count = ProbeConstantCount(device);
    for (int k = 1; k <= count; ++k)
        if (match(346 + 6 * k)) return 346 + 6 * k;
    return -1;
}
}  // namespace

int ProbeConstantByType(int device, int typeCode) {
    return FindConstant(device, [&](int n) {
        // A type code that is no number cannot match, not even when the caller looks for 0.
        const auto v = TableValue(device, n + ConstantType).ToNumber();
        return v && static_cast<int>(*v) == typeCode;
    });
}

int ProbeConstantByName(int device, const std::string& name) {
    return FindConstant(device, [&](int n) { return TableValue(device, n).ToText() == name; });
}

int ProbeType(int device) { return static_cast<int>(TableValue(device, pH676Code::Entry::F00).ToDouble(-1)); }

// ---------------------------------------------------------------- number formats

std::string FormatForResolution(const Variant& resolution, const std::string& previous) {
    const auto r = resolution.ToNumber();
    // Without a number the caller's format stays in force, as it does for resolutions such as
    // 0.001. The comparisons below are exact, so a value that comes out of arithmetic near 0.1 may
    // not match.
    if (!r) return previous;
    if (*r == 1) return "###0";
    if (*r == 0.1) return "###0.0";
    if (*r == 0.01) return "###0.00";
    return previous;
}

std::string Formatted(double value, const std::string& format) { return FieldRules::FormatRounded(value, format); }

double RoundedTo(double value, const std::string& format) {
    const auto dot = format.find('.');
    // Counts the characters after the point: "###0.00" has 7 characters with the point at index 4,
    // giving 7 - 4 - 1 = 2 decimals. A format without a point rounds to whole numbers.
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(format.size() - dot - 1);
    return FieldRules::RoundHalfAway(value, decimals);
}

std::string PlainText(double value) { return FieldRules::GeneralForm(value); }

// ---------------------------------------------------------------- setpoints

const SetpointEntries& Setpoint(int setpoint) {
    // The numbers are work-table entries in the field order of SetpointEntries. Apart from
    // hysteresis and deviation, setpoint 2 lies ten entries after setpoint 1; those two are
    // neighbours at 428/429 and 424/425.
    static const SetpointEntries one{72, 71, 73, 74, 75, 428, 424, 78, 76, 77, 79, 80};
    static const SetpointEntries two{82, 81, 83, 84, 85, 429, 425, 88, 86, 87, 89, 90};
    return setpoint == 2 ? two : one;
}

SetpointDefaults DefaultsFor(int probeType, bool temperature) {
    if (probeType == ProbePH) return temperature ? SetpointDefaults{25, 3, 3, 0.6} : SetpointDefaults{8, 1, 1, 0.2};
    if (probeType == ProbeORP)
        return temperature ? SetpointDefaults{25, 3, 3, 0.3} : SetpointDefaults{500, 50, 50, 10};
    // Other probe types have no defaults here, so their setpoint, hysteresis, deviation and dead
    // band start at 0.
    return {0, 0, 0, 0};
}

std::optional<std::pair<int, int>> ModeValueAndType(int mode) {
    if (mode == 0) return std::make_pair(0, 0);
    // Modes come in low/high pairs: mode 3 gives (1, 0), proportional low, and mode 6 gives (2,
    // 1), PID high. Mode 0 gives the same pair as mode 1, so the pair alone cannot tell them
    // apart.
    if (mode >= 1 && mode <= 6) return std::make_pair((mode - 1) / 2, (mode - 1) % 2);
    return std::nullopt;
}

namespace {

// What one parameter of a setpoint keeps.
struct ParameterSet {
    double sp, hystVal, hystMin, hystMax, devVal, devMin, devMax, bandVal, bandMax;
};

ParameterSet StartSet(const SetpointDefaults& d, const ParameterRange& r) {
    const double range = RoundedTo(r.maximum - r.minimum, r.format);
    ParameterSet s{};
    s.sp = RoundedTo(d.setpoint, r.format);
    s.hystVal = d.hysteresis;
    s.hystMin = 2 * r.resolution;
    s.hystMax = RoundedTo(0.1 * range, r.format);
    s.devVal = d.deviation;
    s.devMin = 2 * r.resolution;
    s.devMax = RoundedTo(0.5 * range, r.format);
    s.bandVal = d.deadBand;
    s.bandMax = RoundedTo(0.2 * s.devVal, r.format);
    return s;
}

// The value brought into min..max (a minimum above the maximum ends at the maximum).
double Into(double v, double minimum, double maximum) {
    if (v < minimum) v = minimum;
    if (v > maximum) v = maximum;
    return v;
}

}  // namespace

// Both parameters get a full set, so values exist for the one not selected as well. The selected
// one takes over what is loaded, but only the fields its control mode uses: hysteresis for ON/OFF,
// deviation and dead band for proportional and PID.
void PrepareSetpointValues(int device, int setpoint, const ProbeRanges& ranges) {
    using pH676Code::AddNamedValue;
    const SetpointEntries& e = Setpoint(setpoint);
    ParameterSet sets[2] = {StartSet(DefaultsFor(ranges.probeType, false), ranges.main),
                            StartSet(DefaultsFor(ranges.probeType, true), ranges.temperature)};
    const ParameterRange* range[2] = {&ranges.main, &ranges.temperature};
    const Variant& modeValue = Edited(device, e.mode);
    // A mode that is no number becomes -1, which adds no modeVal or modeType and leaves both sets
    // at their defaults.
    const int mode = modeValue.ToNumber() ? static_cast<int>(*modeValue.ToNumber()) : -1;
    const auto valueAndType = ModeValueAndType(mode);
    if (valueAndType) {
        AddNamedValue(device, e.mode, "modeVal", Variant(valueAndType->first));
        AddNamedValue(device, e.mode, "modeType", Variant(valueAndType->second));
    }
    // Any parameter value other than 0 counts as temperature; the result indexes both `sets` and
    // `range`, whose orders must agree.
    const int active = Edited(device, e.parameter).ToDouble(0) == 0 ? 0 : 1;
    ParameterSet& s = sets[active];
    // In mode 0 the loaded setpoint is not taken over, so the named values show the defaults.
    if (mode >= 1 && mode <= 6) {
        s.sp = Edited(device, e.value).ToDouble(0);
        if (mode <= 2) {
            const double h = Edited(device, e.hysteresis).ToDouble(0);
            const double kept = Into(h, s.hystMin, s.hystMax);
            // The row is written only when clamping changed the number, so a value already within
            // its limits does not become an edit.
            if (kept != h) Edited(device, e.hysteresis) = Variant(kept);
            s.hystVal = kept;
        } else {
            const double d = Edited(device, e.deviation).ToDouble(0);
            const double kept = Into(d, s.devMin, s.devMax);
            if (kept != d) Edited(device, e.deviation) = Variant(kept);
            s.devVal = kept;
            // The dead band limit follows the deviation just clamped, not the default one, so it
            // must be renewed before the dead band is checked. A deviation of 2 with two decimals
            // allows a dead band up to 0.4, and a loaded 0.5 is lowered to 0.4.
            s.bandMax = RoundedTo(0.2 * kept, range[active]->format);
            double b = Edited(device, e.deadBand).ToDouble(0);
            if (b > s.bandMax) {
                b = s.bandMax;
                Edited(device, e.deadBand) = Variant(b);
            }
            s.bandVal = b;
        }
    }
    // The same key can appear on several rows: "mainVal" means hysteresis, deviation or dead band
    // depending on the entry it is attached to. The dead band gets no Min key, since no lower
    // limit is kept for it.
    const char* prefix[2] = {"main", "temp"};
    for (int p = 0; p < 2; ++p) {
        const std::string k = prefix[p];
        const ParameterSet& v = sets[p];
        AddNamedValue(device, e.value, k + "Sp", Variant(v.sp));
        AddNamedValue(device, e.hysteresis, k + "Val", Variant(v.hystVal));
        AddNamedValue(device, e.hysteresis, k + "Min", Variant(v.hystMin));
        AddNamedValue(device, e.hysteresis, k + "Max", Variant(v.hystMax));
        AddNamedValue(device, e.deviation, k + "Val", Variant(v.devVal));
        AddNamedValue(device, e.deviation, k + "Min", Variant(v.devMin));
        AddNamedValue(device, e.deviation, k + "Max", Variant(v.devMax));
        AddNamedValue(device, e.deadBand, k + "Val", Variant(v.bandVal));
        AddNamedValue(device, e.deadBand, k + "Max", Variant(v.bandMax));
    }
}

// ---------------------------------------------------------------- alarms

double ClampAlarmHigh(double v, double minimum, double maximum, double resolution) {
    // The high alarm may reach the maximum but must stay one resolution above the minimum: in 0 to
    // 14 with 0.01, an input of 20 becomes 14 and 0 becomes 0.01. The lower bound is applied last,
    // so it wins if the range is narrower than one resolution.
    if (v > maximum) v = maximum;
    if (minimum + resolution > v) v = minimum + resolution;
    return v;
}

double ClampAlarmLow(double v, double minimum, double maximum, double resolution) {
    // Mirror of ClampAlarmHigh: the minimum itself is allowed, the maximum is not. In 0 to 14 with
    // 0.01, an input of 14 becomes 13.99.
    if (v < minimum) v = minimum;
    if (maximum - resolution < v) v = maximum - resolution;
    return v;
}

// ---------------------------------------------------------------- time pickers

int SteppedTime(int old, int t) {
    // An unchanged time is returned as it is, even when it lies off the 10 s grid.
    if (t == old) return old;
    bool single;
    if (old % 60 == 0 && t % 60 == 59) {
        // The seconds turned back from 00 to 59 without lowering the minutes.
        t -= 60;
        // Turning back from 60 arrives as 119; less 60 it is 59, a single step down that ends at
        // 50. From 0 the pick of 59 becomes -1, and the remainder arithmetic below brings it to 0
        // rather than a negative time.
        single = true;
    } else {
        single = std::abs(old - t) == 1;
    }
    // Decided after the wrap correction, so a step back from 3600 counts as 3599 and uses the 10 s
    // step, giving 3590.
    const bool coarse = t >= 3600;
    if (single) {
        const int step = coarse ? 60 : 10;
        // Going up, 40 to 41 gives 50 and 3600 to 3601 gives 3660. Going down needs only the cut
        // to the grid: 45 to 44 gives 40.
        t = t > old ? t - t % step + step : t - t % step;
    } else if (!coarse) {
        // A typed or jumped time rounds to the nearest 10 s, with 5 going up: 47 becomes 50 and 44
        // becomes 40. From one hour on such a time is kept unrounded.
        const int r = t % 10;
        if (r != 0) t = t - r + (r >= 5 ? 10 : 0);
    }
    return t;
}

// ---------------------------------------------------------------- dead band

DeadBandAfterDeviation DeadBandFor(double deviation, double deadBand, const std::string& format) {
    // A deviation of 3 with one decimal gives a maximum of 0.6: a dead band of 1 is lowered to
    // 0.6, while 0.5 stays and `lowered` is empty.
    const double m = RoundedTo(deviation * 0.2, format);
    return {m, deadBand > m ? std::optional<double>(m) : std::nullopt};
}

// ---------------------------------------------------------------- outputs

std::vector<std::pair<std::string, int>> RelayFunctionItems(int channels) {
    // The codes are the same for one and two channels, so the single-channel list skips 3 and 4.
    // List position and code therefore differ from "Rinse" on, and the code is what must be stored
    // and compared.
    if (channels == 1)
        return {{"DISABLED", 0}, {"Setpoint 1", 1}, {"Setpoint 2", 2}, {"Rinse", 5}, {"Wash", 6}, {"Hold", 7}};
    return {{"DISABLED", 0},       {"CH1 Setpoint 1", 1}, {"CH1 Setpoint 2", 2}, {"CH2 Setpoint 1", 3},
            {"CH2 Setpoint 2", 4}, {"Rinse", 5},          {"Wash", 6},           {"Hold", 7}};
}

namespace {
void Append(std::string& text, const std::string& item) { text += (text.empty() ? "" : ", ") + item; }
}  // namespace

std::string RelayAssignmentLabel(const std::vector<int>& relayCodes, int target) {
    std::string text;
    for (size_t i = 0; i < relayCodes.size(); ++i)
        if (relayCodes[i] == target) Append(text, "Relay " + std::to_string(i + 1));
    return text.empty() ? "N/A" : text;
}

// Collects the relays and analog outputs that drive one setpoint. If relay 2 and output 1 do, the
// texts are "R2, AO1" and "Relay 2, Analog Output 1". When nothing drives it, the short text is
// "N/A" but the tool tip stays empty.
std::pair<std::string, std::string> ControlOutputLabel(const std::vector<int>& relayCodes,
                                                       const std::vector<OutputSelection>& outputs, int channel,
                                                       int setpoint) {
    std::string s, t;
    // Channel and setpoint count from 1 and give the codes of RelayFunctionItems: channel 2,
    // setpoint 1 is (2 - 1) * 2 + 1 = 3.
    for (size_t i = 0; i < relayCodes.size(); ++i)
        if (relayCodes[i] >= 0 && relayCodes[i] == (channel - 1) * 2 + setpoint) {
            Append(s, "R" + std::to_string(i + 1));
            Append(t, "Relay " + std::to_string(i + 1));
        }
    // Output selections are list positions counted from 0, hence the -1 on channel and setpoint;
    // parameter positions 0 and 1 stand for the two setpoints.
    for (size_t i = 0; i < outputs.size(); ++i)
        if (outputs[i].mode == 1 && outputs[i].channel == channel - 1 && outputs[i].parameter == setpoint - 1) {
            Append(s, "AO" + std::to_string(i + 1));
            Append(t, "Analog Output " + std::to_string(i + 1));
        }
    return {s.empty() ? "N/A" : s, t};
}

// Each output owns nine consecutive entries: output 1 has 140 to 148, output 2 starts at 149.
int OutputEntry(int output, int setting) { return 131 + 9 * output + setting; }

const char* OutputPrefix(int parameter) {
    static const char* const prefixes[] = {"sp1", "sp2", "main", "temp", "aux1", "aux2"};
    // Callers that build a string from the result must keep the code within 0 to 5, since a
    // std::string must not be made from null.
    return parameter >= 0 && parameter <= 5 ? prefixes[parameter] : nullptr;
}

namespace {

// Uses the controller's value rather than the edited one.
int ParameterCount(int device) { return static_cast<int>(Controller(device, pH676Code::Entry::F02).ToDouble(0)); }

// The limits entries of a probe parameter code 2..5 (main, temperature, aux 1, aux 2).
int LimitsEntry(int parameter) {
    // Gives the entry of the minimum; callers read the maximum from the entry after it.
    return pH676Code::BlockEntry(static_cast<pH676Code::Reading>(parameter - 2)) + 1;
}

}  // namespace

void BuildOutputValueSets(int device, int output) {
    struct Set {
        double min, max, hold;
        bool present;
    };
    std::array<Set, 6> sets{};
    // The two setpoint parameters have no probe range, so they share a fixed span and a hold value
    // of 100.
    sets[0] = sets[1] = {-100, 200, 100, true};
    const int count = ParameterCount(device);
    for (int p = 2; p <= 5; ++p) {
        const int lo = LimitsEntry(p);
        const double min = TableValue(device, lo).ToDouble(0), max = TableValue(device, lo + 1).ToDouble(0);
        // The main parameter is present whatever the count; the others need a count above their
        // offset, so a count of 2 adds temperature and 4 adds everything up to aux 2. The hold
        // value starts in the middle of the range.
        sets[static_cast<size_t>(p)] = {min, max, (min + max) / 2, p == 2 || count > p - 2};
    }
    const int lowEntry = OutputEntry(output, 4), highEntry = OutputEntry(output, 5), holdEntry = OutputEntry(output, 6);
    const auto current = Edited(device, OutputEntry(output, 2)).ToNumber();
    // The selected parameter shows the output's own values instead of the defaults. The range
    // check guards the array index, since the selection may be missing or outside the known codes.
    if (current && *current >= 0 && *current <= 5) {
        Set& s = sets[static_cast<size_t>(*current)];
        s.min = Edited(device, lowEntry).ToDouble(0);
        s.max = Edited(device, highEntry).ToDouble(0);
        s.hold = Edited(device, holdEntry).ToDouble(0);
    }
    for (int p = 0; p <= 5; ++p) {
        const Set& s = sets[static_cast<size_t>(p)];
        if (!s.present) continue;
        const std::string prefix = OutputPrefix(p);
        pH676Code::AddNamedValue(device, lowEntry, prefix + "Min", Variant(s.min));
        pH676Code::AddNamedValue(device, highEntry, prefix + "Max", Variant(s.max));
        pH676Code::AddNamedValue(device, holdEntry, prefix + "HoldVal", Variant(s.hold));
    }
}

void CorrectOutputRange(int device, int output) {
    // The gate looks at the mode held by the controller, while the parameter and the range below
    // are the edited ones.
    if (Controller(device, OutputEntry(output, 0)).ToDouble(-1) != 1) return;
    const int parameter = static_cast<int>(Edited(device, OutputEntry(output, 2)).ToDouble(-1));
    if (parameter < 2 || parameter > 4) return;
    const int lo = LimitsEntry(parameter);
    const double min = Edited(device, lo).ToDouble(0), max = Edited(device, lo + 1).ToDouble(0);
    // Assigns only when a limit is crossed, so values within range do not turn into edits. The
    // value is read again for the second test and so sees a raise made by the first.
    auto pull = [&](int setting, bool raise, bool lower) {
        Variant& v = Edited(device, OutputEntry(output, setting));
        if (raise && min > v.ToDouble(0)) v = Variant(min);
        if (lower && max < v.ToDouble(0)) v = Variant(max);
    };
    // The low end is only raised, the high end only lowered, and the hold value pulled from both
    // sides. For a range of 0 to 14, low -1 becomes 0, high 20 becomes 14 and hold 16 becomes 14.
    pull(4, true, false);
    pull(5, false, true);
    pull(6, true, true);
}

std::optional<OutputLimits> OutputLimitsOf(int device, int parameter, const std::array<ParameterRange, 3>& ranges) {
    if (parameter == 0 || parameter == 1) return OutputLimits{-100.0, 200.0, "#0.0"};
    // `ranges` holds three elements for codes 2 to 4, so aux 2 (code 5) gets no limits here.
    if (parameter < 2 || parameter > 4) return std::nullopt;
    const ParameterRange& r = ranges[static_cast<size_t>(parameter - 2)];
    const int resolution = pH676Code::ResolutionEntry(static_cast<pH676Code::Reading>(parameter - 2));
    // A resolution finer than 0.1 is shown with one decimal all the same; 0.1 and coarser keep the
    // parameter's own format.
    const bool fine = Edited(device, resolution).ToDouble(0) < 0.1;
    return OutputLimits{r.minimum, r.maximum, fine ? "0.0" : r.format};
}

// ---------------------------------------------------------------- inputs

namespace {
// Both inputs may have the same function, which gives "Input 1, Input 2"; `none` is used when
// neither has it.
std::string InputsWith(int input1, int input2, int function, const char* none) {
    std::string text;
    if (input1 == function) Append(text, "Input 1");
    if (input2 == function) Append(text, "Input 2");
    return text.empty() ? none : text;
}
}  // namespace

std::string HoldInputsLabel(int input1, int input2) { return InputsWith(input1, input2, 1, "N/A"); }
std::string ExternalTriggerLabel(int input1, int input2) {
    return InputsWith(input1, input2, 2, "No external trigger");
}

// ---------------------------------------------------------------- probe lists

std::vector<std::string> ECModeItems(int probeType) {
    // The positions in this list are the measure modes that ECResolutionItems and ECUnitItems
    // switch on, so the order must stay the same in all three.
    if (probeType == ProbeEC) return {"EC", "TDS", "RES", "Sal %", "Sal ppt", "Sal psu"};
    return {"EC", "TDS", "RES"};
}

std::vector<std::string> ECResolutionItems(int m) {
    switch (m) {
    case 0: return {"Auto", "0.001 uS", "0.01 uS", "0.1 uS", "0.001 mS", "0.01 mS", "0.1 mS"};
    case 1: return {"Auto", "0.001 mg/L", "0.01 mg/L", "0.1 mg/L", "0.001 g/L", "0.01 g/L", "0.1 g/L"};
    case 2: return {"Auto", "0.1 ohm", "1 ohm", "0.1 Kohm", "1 Kohm", "0.1 Mohm"};
    // The salinity modes offer automatic resolution only; an unknown mode gives an empty list.
    case 3: case 4: case 5: return {"Auto"};
    default: return {};
    }
}

std::vector<std::string> ECUnitItems(int m) {
    switch (m) {
    case 0: return {"uS"};
    case 1: return {"mg/L", "ppm"};
    case 2: return {"ohm"};
    case 3: return {"Sal%"};
    case 4: return {"Sal ppt"};
    case 5: return {"Sal psu"};
    default: return {};
    }
}

std::vector<std::string> ECCompensationItems(int maximum) {
    switch (maximum) {
    case 0: return {"ATC"};
    case 1: return {"ATC", "MTC"};
    // `maximum` is the highest compensation the list may offer, and 3 adds nothing beyond 2.
    case 2: case 3: return {"ATC", "MTC", "noTC"};
    default: return {};
    }
}

std::vector<std::string> DOUnitItems(int mode) {
    if (mode == 0) return {"%DO"};
    if (mode == 1) return {"mg/L", "ppm"};
    return {};
}

std::optional<std::string> TemperatureAlarmProblem(int device, bool highOn, bool lowOn, const std::string& tempName) {
    // Tested before the values are read, so text that is no number in a switched-off alarm does
    // not make AsNumber throw.
    if (!(highOn && lowOn)) return std::nullopt;
    // Entry 120 is the low alarm and 118 the high one. Equal values pass, since only a low alarm
    // strictly above the high one is reported.
    if (!(AsNumber(Edited(device, 120)) > AsNumber(Edited(device, 118)))) return std::nullopt;
    return "There are issues with the values you want to set\r\nCorect them and try again\r\n\r\n"
           "Please see the following issues:\r\n\r\nCH1 Alarm Category:\r\n" +
           tempName + " Parameter Alarm High < Alarm Low\r\n";
}

}  // namespace Set676
