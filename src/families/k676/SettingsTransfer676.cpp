/*
 * Carries edited settings to the controller and to or from a settings file. StartTransaction
 * raises the device's transaction flags and queues an UPD; doSave or one of the probe change
 * methods then queues the SETs and ends with Sent. What became of a value is kept in its work
 * row's SetResult: 1 is sent, 2 taken, 3 refused or unanswered, 5 marked by a file load. The SAV
 * handlers and the free functions at the end read those marks, settle the shared TransactionState
 * and tell the user. The HasChanged methods compare rows in a similar way but queue nothing.
 */
#include "families/k676/SettingsTransfer676.h"

#include <cmath>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "engine/SerialClass.h"
#include "engine/Trace.h"
#include "families/common/window/DeviceViews.h"
#include "families/k676/Answers676.h"
#include "families/k676/K676Views.h"
#include "families/k676/PH676Family.h"
#include "families/k676/SaveAnswers676.h"
#include "families/k676/SetPH676Rules.h"
#include "families/k676/SettingsFile676.h"
#include "families/k676/SettingsWorkTable676.h"
#include "families/k676/pH676Code.h"
#include "platform/AtomicFile.h"
#include "platform/CommonDialog.h"
#include "platform/MessageBox.h"
#include "registry/DeviceRecord.h"

namespace pH676Code {

namespace {

constexpr const char* SetTitle = "Could not SET new values !";

CommandEntry& At(int device, int entry) {
    return CommandTable.at(static_cast<size_t>(device)).at(static_cast<size_t>(entry));
}
PH676Family::TransactionState& T(int device) { return PH676Family::Transaction(device); }

// Two values as numbers (an empty value is 0; a text that is no number
// differs from everything).
bool SameNumber(const Variant& a, const Variant& b) {
    // Two equal texts that are no numbers still come out as different here, so SendWhenDiffers
    // sends such an entry again each time it is compared as a number.
    const auto x = a.ToNumber(), y = b.ToNumber();
    return x && y && *x == *y;
}
// Two values as stored: numbers by number, texts by text, a number and a text
// never; an empty value equals 0 and the empty text.
bool SameStored(const Variant& a, const Variant& b) {
    auto blank = [](const Variant& v) {
        // Blank means empty, the empty text or the number 0. The text "0" is not blank, so it
        // differs from an empty value.
        return v.IsEmpty() || (v.IsText() && v.ToText().empty()) || (!v.IsText() && v.ToDouble() == 0);
    };
    if (a.IsEmpty() || b.IsEmpty()) return blank(a) && blank(b);
    // From here both values are filled. The number 5 and the text "5" differ, and so the entry
    // would be sent.
    if (a.IsText() != b.IsText()) return false;
    if (a.IsText()) return a.ToText() == b.ToText();
    return a.ToDouble() == b.ToDouble();
}
double Num(const Variant& v) { return v.ToDouble(); }

SettingsWorkRow676& Row(int device, int entry) { return SettingsWorkTable(device).Row(entry); }
// The named item of the row, or its edited value when it holds none.
const Variant& NamedOr(int device, int entry, const std::string& key) {
    // The lookup uses find, so asking for a missing key never adds it to the row. The result
    // refers into the row itself and must not be kept across a change of its named values.
    const SettingsWorkRow676& row = Row(device, entry);
    auto it = row.NamedValues.find(key);
    return it == row.NamedValues.end() ? row.EditedValue : it->second;
}

int CapabilityByte(int device, int byte) { return Devices.at(static_cast<size_t>(device)).Capabilities[static_cast<size_t>(byte)]; }
int ConstantCount(int device) { return static_cast<int>(std::lround(At(device, Entry::F40).Value.ToDouble())); }

// The base entry O<k>0 of analog output k (1..4).
int OutputBase(int k) { return 140 + 9 * (k - 1); }
// Gives the key stem for parameters 0 to 4, for instance 2 gives "main". A fraction such as 2.5, a
// number outside the range or a text that is no number gives nullptr, and callers then skip the
// entries that depend on it.
const char* ParameterKey(const Variant& parameter) {
    static const char* const keys[] = {"sp1", "sp2", "main", "temp", "aux1"};
    const auto p = parameter.ToNumber();
    if (!p || *p != std::floor(*p) || *p < 0 || *p > 4) return nullptr;
    return keys[static_cast<int>(*p)];
}

// The entries of setpoint 1 or 2 of channel 1.
struct SetpointEntries {
    int type, parameter, value, overtime, minimumOn, hysteresis, deviation, period, reset, rate, deadBand, gain;
};
// The numbers are matched to the fields by position, and not in ascending order: setpoint 1 has
// its type in entry 72 and its parameter in 71. Reordering the fields of SetpointEntries without
// these rows would send values to the wrong entries.
constexpr SetpointEntries Setpoints[2] = {{72, 71, 73, 79, 80, 74, 75, 78, 76, 77, 428, 424},
                                          {82, 81, 83, 89, 90, 84, 85, 88, 86, 87, 429, 425}};

// One step of a setpoint: the entry and, for a named one, its key suffix.
struct Step {
    int entry;
    const char* suffix;  // nullptr: the edited value
};
// What a setpoint sends after its control type and parameter, by type.
std::vector<Step> SetpointSteps(const SetpointEntries& s, int type) {
    // These three go out for any type passed in. Type 1 then makes four steps in all, type 3 six
    // and type 5 nine; a type outside 1 to 6 stays at these three. The order of the list is the
    // order of sending.
    std::vector<Step> steps{{s.value, "Sp"}, {s.overtime, nullptr}, {s.minimumOn, nullptr}};
    if (type == 1 || type == 2) steps.push_back({s.hysteresis, "Val"});
    if (type == 3 || type == 4)
        steps.insert(steps.end(), {{s.deviation, "Val"}, {s.period, nullptr}, {s.deadBand, "Val"}});
    if (type == 5 || type == 6)
        steps.insert(steps.end(), {{s.deviation, "Val"}, {s.period, nullptr}, {s.reset, nullptr}, {s.rate, nullptr},
                                   {s.deadBand, "Val"}, {s.gain, nullptr}});
    return steps;
}
// Builds the first half of a named value's key: parameter 1 with the suffix "Sp" gives "tempSp".
// For other parameters the key is the bare suffix, and NamedOr falls back on the edited value when
// the row has no such name.
std::string Prefix(const Variant& parameter) {
    const auto p = parameter.ToNumber();
    if (p && *p == 0) return "main";
    if (p && *p == 1) return "temp";
    return "";
}

// The general, alarm, hold, input and relay entries doSave sends one by one,
// in its order, and whether each is compared as numbers.
struct Single {
    int entry;
    bool asNumbers;
};
constexpr Single Singles[] = {{52, true},   {59, false},  {60, false},  {111, true},  {112, false}, {113, true},
                              {114, false}, {115, false}, {116, false}, {117, true},  {118, false}, {119, true},
                              {120, false}, {121, false}, {122, false}, {422, true},  {423, false}, {176, true},
                              {177, true},  {178, true},  {179, true}};
// Five relay entries, 135 to 139, lie directly below 140, the base of the first analog output.
constexpr int FirstRelay = 135;

std::string ParamName(int device, int block) { return State(device).Of(static_cast<Reading>(block)).name; }

void ShowMessage(const std::string& prompt, const std::string& title) {
    Platform::MsgBox(prompt, Platform::MbExclamation, title);
}

}  // namespace

// Treats each schedule time as ticked, so SendCleaning compares the edited time and does not
// replace it with NoTime.
bool EditorHooks676::ScheduleTimeTicked(int entry) const {
    (void)entry;
    return true;
}

// The flag is raised as -1 and dropped as 0, so it is tested against zero. It stays up after Sent,
// until an answer handler or an abort clears it.
bool SettingsTransfer676::isSetting() const { return T(device_).Setting != 0; }

// Drops what a former window left behind. The probe change flags take no device, so clearing them
// here clears them whichever device they were raised for.
void SettingsTransfer676::WindowLoaded() {
    T(device_) = {};
    DOProbeChangePending() = {};
    ECProbeChangePending() = {};
}

// ---------------------------------------------------------------- sending

void SettingsTransfer676::Send(int entry, const Variant& value) {
    SettingsWorkRow676& row = Row(device_, entry);
    // The row is marked as sent before the command is queued, so that SetNotAnswered, which only
    // touches rows at 1, can find it. The catch below turns the mark into 3, and handle_SAV_ACK
    // then lists the row among the refused ones.
    row.SetResult = 1;
    // A row never shows the refusal of an earlier transaction.
    row.RefusalCode.clear();
    try {
        Core::QueueDeviceCommand(device_, Template::Set, entry, value, true);
    } catch (const std::exception&) {
        Trace::GaveUp("writing a value as a SET");
        // A value that cannot be written as a SET (a text in a number's row)
        // is not sent; the row shows it was not taken.
        row.SetResult = 3;
    }
}

// Compares the row's plain edited value; named values are not looked at. Entries whose value
// depends on a parameter go through NamedOr and Send instead.
void SettingsTransfer676::SendWhenDiffers(int entry, bool asNumbers) {
    const SettingsWorkRow676& row = Row(device_, entry);
    const bool same = asNumbers ? SameNumber(row.EditedValue, row.ControllerValue)
                                : SameStored(row.EditedValue, row.ControllerValue);
    if (!same) Send(entry, row.EditedValue);
}

// Ends the sending phase only: Setting stays up while the answer is awaited. With WriteTransaction
// at 0, a late UPD failure is ignored by UpdateNotAcknowledged.
void SettingsTransfer676::Sent() {
    SettingsTransferPending = -1;
    T(device_).WriteTransaction = 0;
}

// Does nothing unless StartTransaction has raised Setting. Sent is reached even when no value
// differed and no SET was queued.
void SettingsTransfer676::doSave() {
    if (!isSetting()) return;
    for (const Single& s : Singles) SendWhenDiffers(s.entry, s.asNumbers);
    const int relays = CapabilityByte(device_, Capability::Relays);
    // Limited both by the device's relay count and by the five entries there are: with three
    // relays, entries 135, 136 and 137 are compared.
    for (int k = 1; k <= 5 && k <= relays; ++k) SendWhenDiffers(FirstRelay + k - 1, true);
    for (int k = 1; k <= CapabilityByte(device_, Capability::AnalogOutputs) && k <= 4; ++k) SendAnalogOutput(k);
    SendCleaning();
    SendProbeConstants();
    SendSetpoint(1, 1);
    SendSetpoint(1, 2);
    Sent();
}

// Sends the nine entries from the base on. Output 2 has base 149: 149 and 150 go only when they
// differ, while 151 to 157 go together, changed or not, once the output's base entry is edited to
// 1.
void SettingsTransfer676::SendAnalogOutput(int output) {
    const int b = OutputBase(output);
    SendWhenDiffers(b, true);
    // The data channel goes with its output whenever it was changed, so that a
    // change is never counted and then left unsent.
    SendWhenDiffers(b + 1, true);
    // Any base value other than 1 ends the output here, and its remaining entries are not sent.
    if (Num(Row(device_, b).EditedValue) != 1) return;
    Send(b + 2, Row(device_, b + 2).EditedValue);
    Send(b + 3, Row(device_, b + 3).EditedValue);
    // The limits and the hold value are kept per parameter, so the edited parameter picks them: 3
    // takes "tempMin", "tempMax" and "tempHoldVal". Without a valid parameter these three are left
    // out, but the last two entries still go.
    if (const char* p = ParameterKey(Row(device_, b + 2).EditedValue)) {
        const std::string key = p;
        Send(b + 4, NamedOr(device_, b + 4, key + "Min"));
        Send(b + 5, NamedOr(device_, b + 5, key + "Max"));
        Send(b + 6, NamedOr(device_, b + 6, key + "HoldVal"));
    }
    Send(b + 7, Row(device_, b + 7).EditedValue);
    Send(b + 8, Row(device_, b + 8).EditedValue);
}

bool SettingsTransfer676::HasChangedAnalogOutput(int output) const {
    const int b = OutputBase(output);
    auto changed = [&](int e) { return !SameNumber(Row(device_, e).EditedValue, Row(device_, e).ControllerValue); };
    for (int e = b; e <= b + 3; ++e)
        if (changed(e)) return true;
    // Compares the same named values that SendAnalogOutput would send. Comparing the plain edited
    // values here would miss an edit made under a parameter's own name.
    if (const char* p = ParameterKey(Row(device_, b + 2).EditedValue)) {
        const std::string key = p;
        const std::pair<int, const char*> named[] = {{b + 4, "Min"}, {b + 5, "Max"}, {b + 6, "HoldVal"}};
        for (const auto& [e, suffix] : named)
            if (!SameNumber(NamedOr(device_, e, key + suffix), Row(device_, e).ControllerValue)) return true;
    }
    return changed(b + 7) || changed(b + 8);
}

namespace {

// The cleaning entries in sending order, each with its comparison, for the
// edited cleaning mode and trigger; schedule times handled by the caller.
struct CleaningStep {
    int entry;
    bool asNumbers;
    bool scheduleTime;
};
// The edited mode and trigger, not the controller's, choose the steps, so a newly chosen mode
// brings its own entries along at once. Mode 0 with trigger 1 gives 184, 185, 198, 186, 197, 203.
// Mode 1 adds 198 to 202 instead of 198 alone, and other modes add none.
std::vector<CleaningStep> CleaningSteps(int device) {
    std::vector<CleaningStep> steps{{184, true, false}, {185, true, false}};
    const double mode = Num(Row(device, 185).EditedValue);
    if (mode == 0) steps.push_back({198, false, false});
    if (mode == 1)
        for (int e = 198; e <= 202; ++e) steps.push_back({e, false, false});
    steps.push_back({186, true, false});
    const double trigger = Num(Row(device, 186).EditedValue);
    if (trigger == 1) steps.push_back({197, false, false});
    if (trigger == 2) {
        // The first three entries are times that can be unticked; the following seven are plain
        // numbers. Only the former carry the mark that makes the caller ask ScheduleTimeTicked.
        for (int e = 187; e <= 189; ++e) steps.push_back({e, true, true});
        for (int e = 190; e <= 196; ++e) steps.push_back({e, true, false});
    }
    steps.push_back({203, false, false});
    return steps;
}
// Stands in the controller for a schedule time that is not ticked. It is a double for comparing
// with Num and is cast to int when sent.
constexpr double NoTime = 2500;

}  // namespace

// Takes each step in one of three ways: a plain entry goes when it differs, a ticked time
// likewise, and an unticked time is set to NoTime whatever was edited in its row.
void SettingsTransfer676::SendCleaning() {
    for (const CleaningStep& s : CleaningSteps(device_)) {
        if (!s.scheduleTime) {
            SendWhenDiffers(s.entry, s.asNumbers);
        } else if (hooks_.ScheduleTimeTicked(s.entry)) {
            // The edited time counts only while its box is ticked.
            SendWhenDiffers(s.entry, true);
        } else if (Num(Row(device_, s.entry).ControllerValue) != NoTime) {
            // Reached only when the controller still holds a real time; one already at 2500 gets
            // no further SET.
            Send(s.entry, Variant(static_cast<int>(NoTime)));
        }
    }
}

bool SettingsTransfer676::HasChangedCleaning() const {
    for (const CleaningStep& s : CleaningSteps(device_)) {
        const SettingsWorkRow676& row = Row(device_, s.entry);
        // An unticked time counts as changed until the controller holds NoTime, which matches what
        // SendCleaning would queue. Its edited value plays no part.
        if (s.scheduleTime && !hooks_.ScheduleTimeTicked(s.entry)) {
            if (Num(row.ControllerValue) != NoTime) return true;
        } else if (!SameNumber(row.EditedValue, row.ControllerValue)) {
            return true;
        }
    }
    return false;
}

void SettingsTransfer676::SendProbeConstants() {
    // One entry in every six holds a constant's value: 356 for the first, 362 for the second. The
    // loop stops at the probe's own count or at MaxProbeConstants, whichever is lower, so a large
    // count cannot run past the constants' rows.
    for (int k = 1; k <= ConstantCount(device_) && k <= MaxProbeConstants; ++k) SendWhenDiffers(350 + 6 * k, true);
}

// Covers the same constants as SendProbeConstants and stops at the first difference; a probe with
// no constants has none changed.
bool SettingsTransfer676::HasChangedProbeConstants() const {
    for (int k = 1; k <= ConstantCount(device_) && k <= MaxProbeConstants; ++k) {
        const SettingsWorkRow676& row = Row(device_, 350 + 6 * k);
        if (!SameNumber(row.EditedValue, row.ControllerValue)) return true;
    }
    return false;
}

namespace {

// Calls `act(entry, candidate)` for every entry of the setpoint that is
// compared, in sending order; stops when act returns false.
template <class F>
void WalkSetpoint(int device, int channel, int setpoint, F act) {
    // Only channel 1 with setpoint 1 or 2 has entries. For anything else act is never called, so
    // nothing is sent and nothing counts as changed.
    if (channel != 1 || setpoint < 1 || setpoint > 2) return;
    const SetpointEntries& s = Setpoints[setpoint - 1];
    if (!act(s.type, Row(device, s.type).EditedValue)) return;
    // The edited type decides what follows. At 0 the walk ends after the type itself, leaving the
    // parameter and the limits alone.
    const double type = Num(Row(device, s.type).EditedValue);
    if (type == 0) return;
    if (!act(s.parameter, Row(device, s.parameter).EditedValue)) return;
    // The prefix comes from the edited parameter, so the limits match the reading just chosen. For
    // setpoint 1 with type 1 and parameter 1 the walk is 72, 71, 73 as "tempSp", 79, 80 and 74 as
    // "tempVal".
    const std::string prefix = Prefix(Row(device, s.parameter).EditedValue);
    for (const Step& step : SetpointSteps(s, static_cast<int>(type))) {
        const Variant& candidate =
            step.suffix ? NamedOr(device, step.entry, prefix + step.suffix) : Row(device, step.entry).EditedValue;
        if (!act(step.entry, candidate)) return;
    }
}

}  // namespace

// Always returns true to the walk, so a value that needs no sending does not keep the later ones
// from being compared.
void SettingsTransfer676::SendSetpoint(int channel, int setpoint) {
    WalkSetpoint(device_, channel, setpoint, [&](int entry, const Variant& candidate) {
        if (!SameNumber(candidate, Row(device_, entry).ControllerValue)) Send(entry, candidate);
        return true;
    });
}

// Uses the same walk as SendSetpoint, so both judge the same candidates, but ends it at the first
// difference. A later equal value can therefore not overwrite the finding.
bool SettingsTransfer676::HasChangedSetpoint(int channel, int setpoint) const {
    bool changed = false;
    WalkSetpoint(device_, channel, setpoint, [&](int entry, const Variant& candidate) {
        changed = !SameNumber(candidate, Row(device_, entry).ControllerValue);
        return !changed;
    });
    return changed;
}

// SaveSettingsFile asks this before warning that the file will hold the controller's values and
// not the edits.
bool SettingsTransfer676::HasChangedSettings() const {
    for (const Single& s : Singles)
        if (!SameNumber(Row(device_, s.entry).EditedValue, Row(device_, s.entry).ControllerValue)) return true;
    for (int e = FirstRelay; e < FirstRelay + 5; ++e)
        if (!SameNumber(Row(device_, e).EditedValue, Row(device_, e).ControllerValue)) return true;
    for (int k = 1; k <= CapabilityByte(device_, Capability::AnalogOutputs) && k <= 4; ++k)
        if (HasChangedAnalogOutput(k)) return true;
    return HasChangedCleaning() || HasChangedProbeConstants() || HasChangedSetpoint(1, 1) ||
           HasChangedSetpoint(1, 2);
}

// Clears the outcomes and attempt counts of the previous transaction before the UPD is queued, so
// its answer meets a fresh state. No SET is queued here; that is left to doSave or the probe
// change methods. The command buttons stay off until TransactionEnded or another step switches
// them on.
void SettingsTransfer676::StartTransaction() {
    PH676Family::TransactionState& t = T(device_);
    t.Setting = -1;
    t.WriteTransaction = -1;
    t.SaveAcknowledged = t.SaveRefused = t.SetsRefused = t.Failed = t.SaveUnconfirmed = t.SetNotTaken = 0;
    t.Acknowledged.clear();
    t.UpdateAttempts = t.SaveAttempts = 0;
    t.Aborted = 0;
    hooks_.EnableCommandButtons(false);
    Core::QueueDeviceCommand(device_, Template::Update, 0, Variant(0), true);
}

// The flag has to be up before the transaction starts, and StartTransaction leaves it alone. It
// remains until a SAV answer or an abort clears it.
void SettingsTransfer676::StartProbeChange(ProbeChange change) {
    switch (change) {
    case ProbeChange::DOMode: DOProbeChangePending().mode = -1; break;
    case ProbeChange::DOUnit: DOProbeChangePending().unit = -1; break;
    case ProbeChange::ECMode: ECProbeChangePending().mode = -1; break;
    case ProbeChange::ECUnit: ECProbeChangePending().unit = -1; break;
    }
    StartTransaction();
}

namespace {

// The probe change's SETs: the unit brought to 0 first when the new mode is 0,
// then the mode; or the unit alone. A constant the probe lacks sends nothing.
template <class SendFn>
void SendProbeChange(int device, int modeName, int unitName, const ProbeChangeFlags& flags, SendFn send) {
    // The names passed in are entry numbers, and the value lies four entries further on. A
    // negative number means the probe lacks the constant and is kept at -1, so that adding 4
    // cannot turn it into a valid-looking entry.
    const int m = modeName < 0 ? -1 : modeName + 4, u = unitName < 0 ? -1 : unitName + 4;
    if (flags.mode != 0 && m >= 0) {
        // Both values are read from ControllerValue, not EditedValue, so the new mode must already
        // stand there when this runs.
        if (u >= 0 && Num(Row(device, m).ControllerValue) == 0 && Num(Row(device, u).ControllerValue) != 0) {
            // The row is brought to 0 as well as the controller. If the unit flag is also raised,
            // the last line then sends 0 again rather than the old unit.
            Row(device, u).ControllerValue = Variant(0);
            send(u, Variant(0));
        }
        send(m, Row(device, m).ControllerValue);
    }
    if (flags.unit != 0 && u >= 0) send(u, Row(device, u).ControllerValue);
}

}  // namespace

// The mode and unit constants are found by their type numbers, 10 and 1, and sent from the rows.
// Without a transaction under way it returns before Sent, so no transfer is marked as pending.
void SettingsTransfer676::doDOprobeChange() {
    if (!isSetting()) return;
    SendProbeChange(device_, Set676::ProbeConstantByType(device_, 10), Set676::ProbeConstantByType(device_, 1), DOProbeChangePending(),
                    [this](int e, const Variant& v) { Send(e, v); });
    Sent();
}

// Works like doDOprobeChange, except that the constants are found by name; the texts must match
// the probe's constant names as they stand.
void SettingsTransfer676::doECprobeChange() {
    if (!isSetting()) return;
    SendProbeChange(device_, Set676::ProbeConstantByName(device_, "+0*Meas.Mode"),
                    Set676::ProbeConstantByName(device_, "+0Meas.Unit."), ECProbeChangePending(),
                    [this](int e, const Variant& v) { Send(e, v); });
    Sent();
}

// ---------------------------------------------------------------- answers

std::string RefusalReason(const std::string& code) {
    // Tested before the code is parsed, because it is the mark SetNotAnswered writes and not a
    // number from the controller.
    if (code == NoAnswerCode) return "no answer";
    const auto n = ParseNumber(code);
    if (code.empty() || (n && *n == 0)) return "";
    // The codes are compared whole and not as bits: 3 is not read as 1 and 2 together but falls
    // through to the last text.
    if (n && *n == 1) return "Set value < minimum value";
    if (n && *n == 2) return "Set value > maximum value";
    if (n && *n == 4) return "Controller not in remote mode";
    if (n && *n == 8) return "Controller settable parameters image area not updated with data from work area";
    return "Not documented error!";
}

void SettingsTransfer676::handle_SAV_ACK() {
    PH676Family::TransactionState& t = T(device_);
    std::string message = "Some paramaters could not be set! See the list below for more information:\r\n\r\n";
    // Dropped before any message box opens, so isSetting already says no while the user reads the
    // list.
    t.Setting = 0;
    bool refused = false;
    int compensationEntry = -1;
    std::optional<double> resolution;
    SettingsWorkTable676& table = SettingsWorkTable(device_);
    for (int e = table.FirstEntry(); e <= table.LastEntry(); ++e) {
        SettingsWorkRow676& row = table.Row(e);
        if (row.SetResult == 2) {
            std::string value = row.FileValue;
            // A row whose text does not pass Valid keeps its mark and its text. Valid gets a copy,
            // so row.FileValue is still unchanged when the resolution is parsed from it below.
            if (!Valid(e, value, device_, true)) continue;
            hooks_.ShowParamValue(e, false);
            // Picks the value entry of a constant, the fifth in its block of six. At offset 10
            // from the first constant entry, 10 % 6 is 4, and e - 3 is offset 7, the second entry
            // of the second block, which holds the constant's type.
            if (e >= FirstConstantEntry && e <= LastConstantEntry && (e - FirstConstantEntry) % 6 == 4) {
                // A type that is no number becomes -1 and so matches neither of the two types
                // looked for.
                const double type = At(device_, e - 3).Value.ToDouble(-1);
                if (type == 4) compensationEntry = e;
                if (type == 8) resolution = ParseNumber(row.FileValue);
            }
            row.FileValue.clear();
            row.SetResult = 0;
        } else if (row.SetResult == 3) {
            refused = true;
            message += SettingCaption(device_, e) + "; Reason: " + RefusalReason(row.RefusalCode) + "\r\n";
            row.FileValue.clear();
            row.SetResult = 0;
        }
    }
    // Done after the loop, once all rows have been gone through. The constant of type 4 is
    // mirrored into G01 as a whole number, so 2.6 becomes 3, and the entry is flagged valid, free
    // of error and changed.
    if (compensationEntry >= 0) {
        CommandEntry& g01 = At(device_, Entry::G01);
        g01.Value = Variant(static_cast<int64_t>(std::lround(At(device_, compensationEntry).Value.ToDouble())));
        g01.Valid = -1;
        g01.ErrorFlag = 0;
        g01.Changed = -1;
    }
    // A resolution of 1 shows one decimal and 0 shows two. Any other value leaves the present
    // format in place.
    if (resolution && (*resolution == 1 || *resolution == 0))
        State(device_).Of(Reading::Primary).format = *resolution == 1 ? "###0.0" : "###0.00";
    // Exactly one of the two outcomes is raised: a single refused row is enough to withhold
    // SaveAcknowledged, even though the other values were taken.
    if (refused) {
        t.SetsRefused = -1;
        ShowMessage(message, "Could not SET some parameters !");
    } else {
        t.SaveAcknowledged = -1;
    }
}

void SettingsTransfer676::handle_SAV_error(std::string& answer) {
    const auto message = SaveErrorMessage(answer, ParamName(device_, 0), ParamName(device_, 1));
    // No message means the answer is not treated as a save error, and the transaction goes on
    // untouched.
    if (!message) return;
    PH676Family::TransactionState& t = T(device_);
    t.SaveRefused = -1;
    t.Setting = 0;
    // The next transaction sends settings again, not the probe change.
    DOProbeChangePending() = {};
    ECProbeChangePending() = {};
    ShowMessage(*message, SaveErrorTitle);
}

// Ends the transaction without walking the rows or raising SaveAcknowledged, unlike
// handle_SAV_ACK.
void SettingsTransfer676::handleDOprobeChangeSavOK() {
    DOProbeChangePending() = {};
    T(device_).Setting = 0;
}

void SettingsTransfer676::handleECprobeChangeSavOK() {
    ECProbeChangePending() = {};
    T(device_).Setting = 0;
}

// Stops a running transfer with a message, then resets the editor in any case. Callers that have
// already cleared Setting, such as SaveNotAnswered, get the reset without a second message.
void SettingsTransfer676::handleNoProbe() {
    PH676Family::TransactionState& t = T(device_);
    if (t.Setting != 0) {
        // The transfer under way stops here: its SETs and UPD are dropped and no
        // SAV follows, so the controller keeps its settings as they were.
        AbortTransfer(device_);
        Core::RemoveQueuedCommands(device_, -1, "UPD");
        Core::RemoveQueuedCommands(device_, -1, "SAV");
        t.Setting = 0;
        DOProbeChangePending() = {};
        ECProbeChangePending() = {};
        ShowMessage("The probe was removed or changed, or the controller stopped answering, while the new values "
                    "were being sent.\r\nThe transfer was stopped and nothing was saved in the controller.",
                    SetTitle);
    }
    // Every outcome goes with the probe: the settings are read anew.
    t.WriteTransaction = t.SaveAcknowledged = t.SaveRefused = t.SetsRefused = t.Failed = t.SaveUnconfirmed = 0;
    hooks_.disableControls(false);
    hooks_.EnableCommandButtons(false);
    ResetSettingsWorkTable(device_, false);
}

void SettingsTransfer676::TransactionEnded() { hooks_.EnableCommandButtons(true); }

// If a transfer is under way, handleNoProbe stops it and says so. The held settings are
// invalidated before the new ones are requested, so that the request cannot be followed by a
// clearing of what it brings.
void SettingsTransfer676::doRefresh() {
    hooks_.SetSettingsShown(false);
    handleNoProbe();
    hooks_.SetNeedSettings(true);
    Core::InvalidateSettings(device_);
    Devices.at(static_cast<size_t>(device_)).RefreshRequest = -1;
    Core::RequestAllDeviceData(device_);
}

void SettingsTransfer676::RestartAfterSilence() {
    PH676Family::TransactionState& t = T(device_);
    // Must be read before doRefresh, which goes through handleNoProbe and sets it to 0. Both flags
    // are raised again afterwards, so an unconfirmed save is still known after the restart.
    const int16_t unconfirmed = t.SaveUnconfirmed;
    doRefresh();
    if (unconfirmed != 0) t.Failed = t.SaveUnconfirmed = -1;
}

// ---------------------------------------------------------------- settings file

namespace {

constexpr const char* FileFilter = "KV6xx settings (*.k6s)";

// The rows a load marked go back to normal, whatever its end.
void EndLoad(int device) {
    SettingsWorkTable676& table = SettingsWorkTable(device);
    for (int e = table.FirstEntry(); e <= table.LastEntry(); ++e) {
        SettingsWorkRow676& row = table.Row(e);
        // Only rows marked by a load are touched; marks 1 to 3 belong to a transfer and stay.
        if (row.SetResult != 5) continue;
        row.FileValue.clear();
        row.SetResult = 0;
    }
}

}  // namespace

void SettingsTransfer676::SaveSettingsFile() {
    if (HasChangedSettings() &&
        Platform::MsgBox("You have changed some values, without setting them to the controller.\r\n\r\n"
                         "The values being saved to the file are the ones that are currently set in the "
                         "controller, not the new values you have introduced.\r\n\r\n"
                         "Are you sure you want to continue ?\r\n",
                         Platform::MbYesNo | Platform::MbExclamation, "Do you want to continue ?") != Platform::IdYes)
        return;
    const DeviceRecord& r = Devices.at(static_cast<size_t>(device_));
    Platform::FileDialogRequest request;
    request.title = "Save settings to file";
    request.filter = FileFilter;
    request.fileName = r.DeviceType + "_" + r.DeviceModel + ".k6s";
    auto path = Platform::CommonDialogs().GetSaveFileName(request);
    if (!path) return;
    // Looks for a dot from the last slash on, so a dot in a folder name does not count:
    // "/a.b/probe" becomes "/a.b/probe.k6s", while "/a.b/probe.txt" stays as it is.
    if (path->find('.', path->find_last_of('/') == std::string::npos ? 0 : path->find_last_of('/')) ==
        std::string::npos)
        *path += ".k6s";
    std::optional<std::string> failure;
    try {
        // A failure may come back as a text or be thrown, here or while the text is composed. Both
        // end in the same variable and so in one message.
        failure = Platform::WriteFileAtomically(*path, SettingsFileText(device_));
    } catch (const std::exception& e) {
        // told below.
        failure = e.what();
    }
    if (failure)
        Platform::MsgBox("The settings could not be saved to " + *path + ".\r\n" + *failure, Platform::MbCritical,
                         "Save settings to file");
}

void SettingsTransfer676::LoadSettingsFile() {
    Platform::FileDialogRequest request;
    request.title = "Load settings file ...";
    request.filter = FileFilter;
    const auto path = Platform::CommonDialogs().GetOpenFileName(request);
    if (!path) return;
    FileLoad676 load;
    try {
        std::ifstream in(*path, std::ios::binary);
        if (!in) {
            load.error = "The file " + *path + " cannot be read.";
        } else {
            // The extra parentheses around the first iterator keep this from being read as a
            // function declaration. Binary mode leaves the line ends as they are in the file.
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            load = LoadSettingsText(device_, text);
        }
    } catch (const std::exception& e) {
        // told below.
        load.error = e.what();
    }
    if (load.error) {
        ShowMessage(LoadErrorOpening + *load.error, LoadErrorTitle);
        // Rows marked before the error was met are put back here as well, so a failed load leaves
        // no marks behind.
        EndLoad(device_);
        return;
    }
    hooks_.disableControls(true);
    hooks_.SetNeedSettings(true);
    ResetSettingsWorkTable(device_, true);
    hooks_.ShowLoadedSettings(true);
    if (!load.adjustments.empty())
        ShowMessage("Because the probe you are using now has a slightly different range, we had to adjust some of "
                    "the loaded values. Please see details below:\r\n" + load.adjustments,
                    "Some values changed !");
    if (!load.skipped.empty()) {
        std::string lines;
        for (const std::string& l : load.skipped) lines += l + "\r\n";
        ShowMessage("These lines of the file hold a value that their setting cannot take, and were not "
                    "loaded:\r\n\r\n" + lines,
                    "Some values not loaded !");
    }
    // Comes last, after the loaded settings have been shown and the messages closed, because it
    // erases the texts the load put into the rows.
    EndLoad(device_);
}

// ---------------------------------------------------------------- family side

void EndTransaction(int device, const std::string& message) {
    // Gives the transaction up. Queued commands and flags are cleared before the message box
    // opens, so nothing is left to carry on while it is up, and Failed is the one outcome left
    // raised.
    PH676Family::TransactionState& t = T(device);
    for (const char* mnemonic : {"SET", "UPD", "SAV"}) {
        Core::RemoveQueuedCommands(device, -1, mnemonic);
        Core::RemoveQueuedCommands(device, 0, mnemonic);
    }
    SettingsTransferPending = 0;
    t.Setting = t.WriteTransaction = 0;
    t.SaveAcknowledged = t.SaveRefused = t.SetsRefused = 0;
    t.UpdateAttempts = t.SaveAttempts = 0;
    t.Failed = -1;
    DOProbeChangePending() = {};
    ECProbeChangePending() = {};
    ShowMessage(message, SetTitle);
    // Looked up only after the message is closed, and there may be no editor for the device; the
    // state above is settled either way.
    if (K676SettingsView* editor = ViewOf<K676SettingsView>(device)) editor->TransactionEnded();
}

namespace {

// The command queued again while the answers not taken stay below the link's
// attempt count (the engine's own re-sends count when it got no answer at all);
// then the transaction ends with the message.
void TryAgainOrEnd(int device, int16_t& attempts, int templateEntry, bool noAnswer, const char* message) {
    // With noAnswer set the count is not raised and the transaction ends at once. Otherwise, with
    // a limit of 3, the first and second refusals queue the command again and the third ends it.
    // The lower bound of 1 makes a limit of 0 end at the first.
    if (!noAnswer && ++attempts < std::max<int>(1, DeviceLinks[device].MaxAttemptDevice)) {
        Core::QueueDeviceCommand(device, templateEntry, 0, Variant(0), true);
        return;
    }
    EndTransaction(device, message);
}

}  // namespace

void UpdateNotAcknowledged(int device, bool noAnswer) {
    PH676Family::TransactionState& t = T(device);
    // Both flags are needed: once Sent has cleared WriteTransaction the SETs are already out, and
    // a late failure of the UPD must not end the transfer.
    if (t.Setting == 0 || t.WriteTransaction == 0) return;
    TryAgainOrEnd(device, t.UpdateAttempts, Template::Update, noAnswer,
                  "The controller did not open the change of its settings (UPD was not acknowledged).\r\n"
                  "Nothing was sent. Press Set to try again.");
}

void SaveNotAnswered(int device) {
    PH676Family::TransactionState& t = T(device);
    if (t.WriteTransaction == 0) return;   // ended already
    // The save went out once and is never sent again: the controller may have
    // committed it. Its settings are read back whole, as Refresh reads them,
    // to show what it holds, and the status line says what they tell of the
    // save.
    int16_t notTaken = 0;
    // The rows have to be counted now, since handleNoProbe resets the work table further down.
    // Rows still at 1 never got an answer and count as not taken, just like those at 3.
    const SettingsWorkTable676& table = SettingsWorkTable(device);
    for (int e = table.FirstEntry(); e <= table.LastEntry(); ++e)
        if (table.Row(e).SetResult == 3 || table.Row(e).SetResult == 1) notTaken = -1;
    EndTransaction(device, "The controller did not confirm saving the new values (SAV was not answered).\r\n"
                           "They may not be saved: the settings are read again to show what the controller "
                           "holds.");
    if (K676SettingsView* editor = ViewOf<K676SettingsView>(device)) {
        editor->handleNoProbe();
        editor->SetNeedSettings(true);
        Core::InvalidateSettings(device);
        Devices.at(static_cast<size_t>(device)).RefreshRequest = -1;
        Core::RequestAllDeviceData(device);
    }
    // Raised only at the end, because handleNoProbe sets both to 0.
    t.Failed = t.SaveUnconfirmed = -1;
    t.SetNotTaken = notTaken;
}

void SetNotAnswered(int device, int entry) {
    SettingsWorkTable676& table = SettingsWorkTable(device);
    // Only a row still waiting for its answer is changed; one already taken or refused keeps its
    // result. handle_SAV_ACK later lists this row with the reason "no answer".
    if (!table.HasRow(entry) || table.Row(entry).SetResult != 1) return;
    table.Row(entry).SetResult = 3;
    table.Row(entry).RefusalCode = NoAnswerCode;
}

}  // namespace pH676Code
