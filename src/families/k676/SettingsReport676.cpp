/*
 * Writes a device's current settings as labelled report lines, taken from the command table.
 * PutPHSettings makes one Report, whose Write calls the section methods in a fixed order; each
 * section reads entries through the small value helpers and hands its lines to the shared
 * SettingsReportWriter. What a section prints depends on the mode entries it reads first, with
 * "N/A" for many settings that do not apply. An entry that must be a number and is not throws
 * ReportFailure out of the section, so the sections after it are not written.
 */
#include "families/k676/SettingsReport676.h"

#include <cmath>
#include <optional>
#include <vector>

#include "engine/EngineState.h"
#include "families/common/editor/FieldRules.h"
#include "families/common/editor/SettingsReportWriter.h"
#include "families/k676/SettingsFile676.h"
#include "families/k676/pH676Code.h"
#include "logs/SettingsLines.h"
#include "platform/TextHelpers.h"
#include "registry/DeviceRecord.h"
#include "registry/ModelCatalogue.h"
#include "services/LanguageTexts.h"

namespace pH676Code {

namespace {

constexpr int TypeMismatch = 13;

// The language texts the report writes besides the shared identification lines.
namespace Txt {
constexpr int SerialNumber = 4859;  // "Serial number"
}  // namespace Txt

// The name, unit and number pattern of a reading of the probe.
struct Param {
    std::string name, unit, pattern;
};

// The value helpers are const and only read; the line helpers add to lines_ in call order. Entries
// are addressed by their index in the device's command table.
class Report {
public:
    // Building a Report already adds one empty line, ahead of anything Write puts out.
    explicit Report(int device) : device_(device) { lines_.Add(""); }

    // ---------------------------------------------------------------- values
    const Variant& V(int e) const { return CommandTable.at(static_cast<size_t>(device_)).at(static_cast<size_t>(e)).Value; }
    std::string Text(int e) const { return V(e).ToText(); }
    // The failure names the entry and its text, so a bad value can be traced. I, F and Map all
    // come through here and throw in the same way; Text does not.
    double N(int e) const {
        const auto n = V(e).ToNumber();
        if (!n) throw ReportFailure(TypeMismatch, "Type mismatch: entry " + std::to_string(e) + " holds \"" + Text(e) + "\"");
        return *n;
    }
    // Rounds to the nearest whole number, halves away from zero, so 2.5 reads as 3.
    long long I(int e) const { return std::llround(N(e)); }
    std::string F(int e, const std::string& pattern) const { return FieldRules::FormatPattern(N(e), pattern); }
    // A value mapped to a text; a value with no text prints empty.
    std::string Map(int e, const std::vector<const char*>& texts) const {
        const long long v = I(e);
        return v >= 0 && v < static_cast<long long>(texts.size()) ? texts[static_cast<size_t>(v)] : "";
    }
    // The setting's caption; "setting C11" for one the language file does not name.
    std::string Caption(int e) const { return SettingCaption(device_, e); }
    // Block 0 is the main reading and block 1 the temperature; the resolution of a block is entry
    // 213 + 6 * block. A resolution that gives no pattern falls back to two decimals, as in
    // AdjustLoadedRanges.
    Param Reading(int block) const {
        // The enum needs its namespace here because this member function hides the type of the
        // same name.
        const ReadingDescription& d = State(device_).Of(static_cast<pH676Code::Reading>(block));
        std::string pattern = FormatOfResolution(V(213 + 6 * block).ToDouble(-1));
        if (pattern.empty()) pattern = "###0.00";
        return {d.name, d.unit, pattern};
    }
    // This function shares its name with the scope holding the constants. A name before :: is
    // looked up among scopes only, so Capability(Capability::Relays) in a member finds both. The
    // caller must pass a valid index, since nothing checks it here.
    int Capability(int byte) const { return Devices.at(static_cast<size_t>(device_)).Capabilities[static_cast<size_t>(byte)]; }

    // ---------------------------------------------------------------- lines
    void Line(const std::string& label, const std::string& value) { lines_.Add(Global::PadSettingsLabel(label) + value); }
    void Setting(int e, const std::string& value) { Line(" " + Caption(e), value); }
    void Plain(const std::string& text) { lines_.Add(text); }
    // Three blanks, where Skip adds a truly empty line; the two are different text in the report.
    void Separator() { lines_.Add("   "); }
    void Skip() { lines_.Add(""); }

    void Write();

private:
    void General();
    void Probe();
    void Setpoint(int k);
    void Alarms(int first, const Param& p);
    void Hold();
    void Outputs();
    void Inputs();
    void Cleaning();
    std::string Relays(int function, const char* first, const char* next) const;
    std::string ControlOutputs(int setpoint) const;

    int device_;
    SettingsReportWriter lines_;
};

// Splits a count of seconds: 3725 gives "1h 2min 5sec".
std::string HoursMinutesSeconds(long long v) {
    return std::to_string(v / 3600) + "h " + std::to_string((v % 3600) / 60) + "min " + std::to_string(v % 60) + "sec";
}

void Report::Write() {
    General();
    Probe();
    Separator();
    Plain("Control Settings");
    Separator();
    Plain("Setpoint 1");
    Setpoint(1);
    Separator();
    Plain("Setpoint 2");
    Setpoint(2);
    Separator();
    Plain("Alarm Settings");
    Separator();
    // Each alarm group is six entries in a row, 111 to 116 for the main reading and 117 to 122 for
    // the temperature.
    Alarms(111, Reading(0));
    Separator();
    Alarms(117, Reading(1));
    Hold();
    Outputs();
    Inputs();
    Cleaning();
}

void Report::General() {
    const DeviceRecord& r = Devices.at(static_cast<size_t>(device_));
    Separator();
    Separator();
    Line(LanguageTexts(ReportTxt::Type), TextHelpers::TrimLeft(Global::GetModelName(r.DeviceType), " "));
    Line(LanguageTexts(ReportTxt::Model), r.DeviceModel);
    Line(LanguageTexts(ReportTxt::FirmwareVersion), Text(48));
    Line(LanguageTexts(Txt::SerialNumber), Text(51));
    Separator();
    Plain("General Settings");
    Separator();
    // The position in the list is the stored value, so 0 prints "10sec" and 10 prints "180min".
    // Inserting a text would shift the meaning of all those after it.
    Setting(52, Map(52, {"10sec", "30sec", "1min", "2min", "5min", "10min", "15min", "30min", "60min", "120min",
                         "180min"}));
    Setting(53, Text(53) + "%");
    Setting(54, Text(54) + "%");
    Setting(55, I(55) == 0 ? "Off" : "On");
    Setting(56, I(56) == 0 ? "Off" : "On");
    Setting(64, Map(64, {"yyyy-mm-dd", "dd-mm-yyyy", "mm-dd-yyyy", "yyyy/mm/dd", "dd/mm/yyyy", "mm/yy/dddd"}));
    Setting(65, Map(65, {"hh:mm:ss 24h", "hh:mm:ss 12h"}));
    Setting(57, Map(57, {".", ","}));
    // Prints the unit the temperature reading now carries rather than the number held in entry 58.
    Setting(58, Reading(1).unit);
    Line(" Controller ID", F(61, "0000"));
    Line(" Remote Control", GetRemoteStatus(device_) == 2 ? "Disabled" : "Enabled");
    Setting(62, Text(62));
    Setting(63, Map(63, {"9600", "19200", "38400", "57600", "115200", "256000"}));
    Setting(59, Text(59) + "min");
    Setting(60, Text(60) + "min");
}

void Report::Probe() {
    Separator();
    Plain("Channel 1 Setup");
    Separator();
    Plain("Probe Settings");
    Separator();
    Plain("Probe Info");
    Line(" " + LanguageTexts(ReportTxt::Model), Text(205));
    Line(" " + LanguageTexts(ReportTxt::FirmwareVersion), Text(208));
    Line(" " + LanguageTexts(Txt::SerialNumber), Text(207));
    Line(" Factory Calibration", Text(49));
    Plain("Probe Setup");
    const Param temp = Reading(1);
    // Each constant has a record of six entries. For k = 1, c is 352: the identifier is in 353 and
    // the value in 356, inside the span 353 to 356 that the settings file carries. The cap keeps a
    // large count in entry 233 from running past the records.
    for (long long k = 1; k <= I(233) && k <= MaxProbeConstants; ++k) {
        const int c = 346 + 6 * static_cast<int>(k);
        switch (I(c + 1)) {
        case 4: Line(" Temperature Compensation", Map(c + 4, {"ATC", "MTC", "noTC"})); break;
        case 5: Line(" MTC Value", F(c + 4, temp.pattern) + " " + temp.unit); break;
        case 6: Line(" Temperature Offset", F(c + 4, temp.pattern) + " " + temp.unit); break;
        case 7: Line(" Calibration Timeout", Text(c + 4) + " Days"); break;
        case 8: Line(" Resolution", Map(c + 4, {"0.01", "0.1"})); break;
        case 9: Line(" Calibration Buffer Group", Map(c + 4, {"Corvane", "NIST"})); break;
        // A constant with any other identifier gives no line and the walk goes on.
        default: break;
        }
    }
    Plain("Probe Calibration Data");
    for (int e = 418; e <= 421; ++e) Plain("  " + Text(e));
}

// Finds what a setpoint drives by searching from the output side. A relay counts when its function
// equals the setpoint's number; an analog output counts when it is on, tracks channel 1 and has
// source setpoint - 1. For setpoint 2, a first relay set to 2 and a first output with source 1
// give "R1, AO1". With no match the text is empty.
std::string Report::ControlOutputs(int setpoint) const {
    std::vector<std::string> items;
    for (int k = 0; k < Capability(Capability::Relays) && k < 5; ++k)
        if (I(135 + k) == setpoint) items.push_back("R" + std::to_string(k + 1));
    for (int k = 0; k < Capability(Capability::AnalogOutputs) && k < 4; ++k) {
        const int b = 140 + 9 * k;
        if (I(b) == 1 && I(b + 1) == 0 && I(b + 2) == setpoint - 1) items.push_back("AO" + std::to_string(k + 1));
    }
    std::string out;
    for (const std::string& i : items) out += (out.empty() ? "" : ", ") + i;
    return out;
}

void Report::Setpoint(int k) {
    // The second setpoint repeats the first one's entries ten higher. Dead band and gain lie
    // outside that block, so they are chosen separately.
    const int o = k == 1 ? 0 : 10;  // entries 71..80 or 81..90
    const int deadBand = k == 1 ? 428 : 429, gain = k == 1 ? 424 : 425;
    const std::string n = std::to_string(k);
    const long long parameter = I(71 + o), mode = I(72 + o);
    const bool known = parameter == 0 || parameter == 1;
    // With an unknown parameter the name, unit and pattern are all empty, and an empty line takes
    // the place of the parameter's line.
    const Param p = known ? Reading(static_cast<int>(parameter)) : Param{};
    if (known)
        Setting(71 + o, p.name);
    else
        Skip();
    // A disabled setpoint ends here with a short list of "N/A" lines; the mode-specific settings
    // are not mentioned at all.
    if (mode == 0) {
        Line(" Set point " + n + " Enabled", "Disabled");
        Setting(73 + o, "N/A");
        Setting(72 + o, "N/A");
        Setting(79 + o, "N/A");
        Line(" Set point " + n + " Control Output", "N/A");
        Setting(80 + o, "N/A");
        return;
    }
    Line(" Set point " + n + " Enabled", "Enabled");
    Setting(73 + o, F(73 + o, p.pattern) + p.unit);
    // The guard keeps out modes the list has no text for; the empty first text only fills index 0
    // so that the modes line up.
    if (mode >= 1 && mode <= 6)
        Setting(72 + o, Map(72 + o, {"", "ON/OFF Low", "ON/OFF High", "Proportional Low", "Proportional High",
                                     "PID Low", "PID High"}));
    if (mode == 1 || mode == 2) Setting(74 + o, F(74 + o, p.pattern) + p.unit);
    // Modes 3 to 6 share deviation, period and dead band; the two times and the gain are added for
    // the PID modes 5 and 6 alone. A period of 90 prints as "1min 30sec".
    if (mode >= 3 && mode <= 6) {
        Setting(75 + o, F(75 + o, p.pattern) + p.unit);
        const long long period = I(78 + o);
        Setting(78 + o, std::to_string(period / 60) + "min " + std::to_string(period % 60) + "sec");
    }
    if (mode == 5 || mode == 6) {
        Setting(76 + o, HoursMinutesSeconds(I(76 + o)));
        Setting(77 + o, HoursMinutesSeconds(I(77 + o)));
    }
    if (mode >= 3 && mode <= 6) Setting(deadBand, F(deadBand, p.pattern) + p.unit);
    if (mode == 5 || mode == 6) Setting(gain, F(gain, "0") + "%");
    // Values below 10 stand for no limit in force and print as "Disabled"; 10 and above print as
    // minutes.
    Setting(79 + o, N(79 + o) < 10 ? "Disabled" : Text(79 + o) + " min");
    Line(" Set point " + n + " Control Output", ControlOutputs(k));
    Setting(80 + o, Text(80 + o) + " sec");
}

// Reads six entries from first: the high flag and its value, the low flag and its value, then two
// times. A value is formatted in the reading's pattern and unit only if its flag is on.
void Report::Alarms(int first, const Param& p) {
    Line(" Parameter: ", p.name);
    const bool high = I(first) != 0, low = I(first + 2) != 0;
    Setting(first, high ? "Enabled" : "Disabled");
    Setting(first + 1, high ? F(first + 1, p.pattern) + p.unit : "N/A");
    Setting(first + 2, low ? "Enabled" : "Disabled");
    Setting(first + 3, low ? F(first + 3, p.pattern) + p.unit : "N/A");
    // The two times serve both alarms, so one flag at 1 is enough to print them.
    const bool timed = I(first) == 1 || I(first + 2) == 1;
    Setting(first + 4, timed ? Text(first + 4) + "sec" : "N/A");
    Setting(first + 5, timed ? Text(first + 5) + "sec" : "N/A");
}

// Lists the relays, numbered from 1, that have the given function. The first text opens the list
// and the next text goes before each later number, so relays 2 and 5 give "Relay 2, Relay 5".
std::string Report::Relays(int function, const char* first, const char* next) const {
    std::string out;
    for (int k = 0; k < Capability(Capability::Relays) && k < 5; ++k)
        if (I(135 + k) == function) out += (out.empty() ? first : next) + std::to_string(k + 1);
    return out.empty() ? "None" : out;
}

void Report::Hold() {
    Separator();
    Separator();
    Plain("Hold Mode");
    Line(" Hold Input Enabled", I(422) == 0 ? "Disabled" : "Enabled");
    // Entries 176 and 178 hold the functions of the two inputs; 1 is hold, the same coding Inputs
    // prints.
    const bool in1 = I(176) == 1, in2 = I(178) == 1;
    Line(" Hold Input", in1 && in2 ? "Input 1, Input 2" : in1 ? "Input 1" : in2 ? "Input 2" : "None");
    // Function 7 is "Hold" in the relay list that Outputs prints.
    Line(" Hold Output", Relays(7, "Relay ", ", Relay "));
    Line(" Hold Realease Delay", Text(423) + "sec");
}

void Report::Outputs() {
    Separator();
    Separator();
    Plain("Outputs");
    Separator();
    Plain(" Relays");
    for (int k = 0; k < Capability(Capability::Relays) && k < 5; ++k)
        Setting(135 + k, Map(135 + k, {"Off", "CtrlSetP1", "CtrlSetP2", "Ch2: CtrlSetP1", "Ch2: CtrlSetP2", "Rinse",
                                       "Wash", "Hold"}));
    Separator();
    Plain(" Analog Outputs");
    for (int k = 0; k < Capability(Capability::AnalogOutputs) && k < 4; ++k) {
        // Nine entries per output, so the four outputs start at 140, 149, 158 and 167.
        const int b = 140 + 9 * k;
        Separator();
        Plain("  Analog Ouptput " + std::to_string(k + 1));
        if (I(b) == 0) {
            Setting(b, "Off");
            // An output that is off still lists its eight other settings, so its captions stay in
            // the report.
            for (int e = b + 1; e <= b + 8; ++e) Setting(e, "N/A");
            continue;
        }
        Param source;
        const long long s = I(b + 2);
        // Gives one decimal for a resolution of 0.1 or finer and none for a coarser one. The
        // pattern from Reading is not used for outputs, so a resolution of 0.01 also prints one
        // decimal.
        auto pattern = [&](int resolutionEntry) { return N(resolutionEntry) <= 0.1 ? "0.0" : "0"; };
        // Sources 0 and 1 are the control signals of the setpoints and are given in percent; 2 to
        // 4 are readings in their own units. Any other source leaves name, unit and pattern empty.
        if (s == 0 || s == 1) source = {s == 0 ? "CtrlSetP1" : "CtrlSetP2", "%", "0.0"};
        if (s >= 2 && s <= 4) {
            const Param r = Reading(static_cast<int>(s) - 2);
            source = {r.name, r.unit, pattern(213 + 6 * (static_cast<int>(s) - 2))};
        }
        Setting(b, "Track Channel");
        Setting(b + 1, I(b + 1) == 0 ? "Channel 1" : "Channel 2");
        Setting(b + 2, source.name);
        Setting(b + 3, I(b + 3) == 0 ? "0-20mA" : "4-20mA");
        Setting(b + 4, F(b + 4, source.pattern) + source.unit);
        Setting(b + 5, F(b + 5, source.pattern) + source.unit);
        // Entry b + 7 decides whether b + 6 means anything, which is why it is printed first.
        const bool frozen = I(b + 7) == 0;
        Setting(b + 7, frozen ? "Last Frozen" : "Fixed Value");
        Setting(b + 6, frozen ? "N/A" : F(b + 6, source.pattern) + source.unit);
        Setting(b + 8, I(b + 8) == 0 ? "Off" : "On");
    }
}

void Report::Inputs() {
    Separator();
    Separator();
    Plain("Inputs");
    for (int function : {176, 178}) {
        if (function == 178) Separator();
        const long long f = I(function);
        // An input with a function outside 0 to 2 gets neither of its two lines; the separator
        // before the second input is already out by then.
        if (f < 0 || f > 2) continue;
        Setting(function, f == 0 ? "Disabled" : f == 1 ? "Hold" : "Cleaning");
        if (f == 0) {
            Setting(function + 1, "N/A");
            continue;
        }
        // The level belongs to the entry after the function. An unknown level leaves an empty line
        // in its place.
        const long long level = I(function + 1);
        if (level == 0 || level == 1)
            Setting(function + 1, level == 0 ? "Low" : "High");
        else
            Skip();
    }
}

void Report::Cleaning() {
    Separator();
    Separator();
    Plain("Cleaning");
    // Most lines below depend on these two: enabled decides between values and "N/A", simple
    // decides which times are listed.
    const bool enabled = I(184) != 0, simple = I(185) == 0;
    Setting(184, enabled ? "Enabled" : "Disabled");
    Setting(185, simple ? "Simple Cleaning" : "Advanced Cleaning");
    std::string triggers;
    // Input function 2 is cleaning; the functions sit two entries apart, at 176 and 178.
    for (int k = 0; k < Capability(Capability::DigitalInputs) && k < 2; ++k)
        if (I(176 + 2 * k) == 2) triggers += (triggers.empty() ? "Input " : ", Input ") + std::to_string(k + 1);
    Line(" External Trigger", triggers.empty() ? "None" : triggers);
    const long long trigger = I(186);
    if (trigger >= 0 && trigger <= 2) {
        Line(" Internal Trigger", Map(186, {"Disabled", "Timer", "Schedule"}));
        // With no internal trigger, or with cleaning disabled, the schedule and the interval are
        // both "N/A" whatever they hold.
        if (trigger == 0 || !enabled) {
            Line(" Schedule", "N/A");
            Setting(197, "N/A");
        } else if (trigger == 1) {
            Line(" Schedule", "N/A");
            // The interval is kept in minutes: 90 prints as "1h 30min".
            const long long v = I(197);
            Setting(197, std::to_string(v / 60) + "h " + std::to_string(v % 60) + "min");
        } else {
            Plain(" Schedule:");
            for (int e = 187; e <= 189; ++e) {
                const long long v = I(e);
                // A time of day is stored as hours times 100 plus minutes, so 830 splits into 8
                // and 30 and prints as 08:30. The value 2500 lies beyond any time of day and marks
                // an unused slot.
                Setting(e, v == 2500 ? "N/A"
                                     : FieldRules::FormatPattern(static_cast<double>(v / 100), "00") + ":" +
                                           FieldRules::FormatPattern(static_cast<double>(v % 100), "00"));
            }
            for (int e = 190; e <= 196; ++e) Setting(e, I(e) == 0 ? "Off" : "On");
            Setting(197, "N/A");
        }
    }
    // Simple cleaning shows entry 198 alone under a fixed label; advanced cleaning shows it with
    // 199 and 200 as times, then 201 and 202 as plain numbers without a unit.
    if (simple) {
        Line(" Rinse Time", enabled ? Text(198) + "s" : "N/A");
    } else {
        for (int e : {198, 199, 200}) Setting(e, enabled ? Text(e) + "s" : "N/A");
        for (int e : {201, 202}) Setting(e, enabled ? Text(e) : "N/A");
    }
    Setting(203, enabled ? Text(203) + "s" : "N/A");
    // Functions 5 and 6 are "Rinse" and "Wash" in the relay list of Outputs. These lines show the
    // assignment even while cleaning is disabled.
    Line(" Rinse relay", Relays(5, "Relay ", ", Relay "));
    if (!simple) Line(" Wash relay", Relays(6, "Relay ", ", Relay "));
}

}  // namespace

// The report lives only for this call. A ReportFailure is not caught here and reaches the caller.
void PutPHSettings(int device) {
    Report report(device);
    report.Write();
}

}  // namespace pH676Code
