#pragma once
// The cross-field checks the entry-table settings editors share: the
// relay-settings consistency check (setpoint modes, setpoints, hysteresis,
// deviations, alarms, relay functions and analog-output modes), the pairwise
// limits of single fields, and the relay-function rules (one hold relay,
// single and alternating cleaning relays). A family gives its entries and the
// range of its measured quantity; each check that finds a conflict shows its
// message and returns true, and the editor then puts the previous value back.
// They read the editor's work table through SettingsWorkView and never store
// anything.
#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "families/common/editor/SettingsWorkView.h"

namespace RelayChecks {

// ---------------------------------------------------------------- relay-settings consistency

// The entries the consistency check compares (setup codes C10..C13, C20..C23,
// C30, C31, O01, O02, O10, O20) and the range of the measured quantity for
// the measure mode as read.
struct RelayCheckRules {
    int C10, C11, C12, C13;
    int C20, C21, C22, C23;
    int C30, C31;
    int O01, O02, O10, O20;
    std::pair<double, double> (*range)(double measureMode);
    // Whether each setpoint's alarm (C30, C31) frames it within the range
    // (the alarms are offsets from the setpoints); false where they are
    // levels of their own.
    bool alarmFrames = true;
    // The items' names in the messages: language text nameText + entry.
    int nameText = 3800;
};

// Relay functions against the analog outputs, each relay mode against its
// output mode and its alarm frame, then the two setpoints against each other.
// The caller has written the new value into the table first.
bool CheckRelaySettingsConsistency(const SettingsWorkView& table, const RelayCheckRules& rules);

// The comparisons it is made of (entries by number).
bool CheckRelayFunctionsAgainstOutputs(const SettingsWorkView& table, const RelayCheckRules& rules);
bool CheckOnOffAgainstOutputMode(const SettingsWorkView& table, int modeEntry, int outputModeEntry,
                                 const RelayCheckRules& rules);
bool SumAboveRangeMax(const SettingsWorkView& table, int a, int b, const RelayCheckRules& rules);
bool DiffBelowRangeMin(const SettingsWorkView& table, int a, int b, const RelayCheckRules& rules);
bool FirstAboveSecond(const SettingsWorkView& table, int a, int b, const RelayCheckRules& rules);
bool BandsOverlap(const SettingsWorkView& table, int a, int b, int c, int d, const RelayCheckRules& rules);
bool SumAboveParam(const SettingsWorkView& table, int a, int b, int c, const RelayCheckRules& rules);
bool DiffBelowParam(const SettingsWorkView& table, int a, int b, int c, const RelayCheckRules& rules);

// ---------------------------------------------------------------- limits of single fields

// newValue below the entry's edited value (text 4073), above it (4072), or
// closer than minimumGap to the edited value of other (4071).
// Items are named by language text nameText + entry.
bool LessThanParam(const SettingsWorkView& table, int entry, double newValue, int nameText = 3800);
bool GreatThanParam(const SettingsWorkView& table, int entry, double newValue, int nameText = 3800);
bool LessAbsDiff(const SettingsWorkView& table, int entry, double newValue, int other, double minimumGap,
                 int nameText = 3800);

// One comparison of a field: below or above another entry, or closer than a
// gap to it (gapByMode: 1 in measure mode 0, 50 in the others).
struct FieldComparison {
    enum Kind { Less, Greater, AbsDiff } kind;
    int entry;
    int other = 0;
    double gap = 0;
    bool gapByMode = false;
};
// A family's comparisons: the field and its comparisons in order.
using FieldComparisons = std::vector<std::pair<int, std::vector<FieldComparison>>>;

// An analog output's minimum, maximum and value upon hold: the minimum not
// above the hold value nor the maximum and at least `gap` from the maximum
// (gapByMode: 1 in measure mode 0, 50 in the others), the maximum the reverse,
// the hold value between them.
FieldComparisons AnalogOutputComparisons(int minimum, int maximum, int hold, double gap, bool gapByMode);
// Two fields of which the first is never below the second (a pause and its minimum).
FieldComparisons NotBelowComparisons(int field, int minimum);
// The lists joined in order.
FieldComparisons JoinComparisons(std::initializer_list<FieldComparisons> lists);

// The comparisons of the field of `entry` when the operator leaves it with
// newValue, in order, up to the first conflict. measureMode is the device's
// measure mode as held in the command table. Fields without comparisons never
// conflict.
bool CheckFieldLimits(const SettingsWorkView& table, const FieldComparisons& comparisons, int entry,
                      double newValue, double measureMode, int nameText = 3800);

// ---------------------------------------------------------------- relay-function rules

enum class RelayRole { None, Hold, SingleCleaning, AlternatingCleaning };
// The role of a relay-function list item from its text ("HOLd", "SCLE", "ACLE",
// case as written); a relay the model lacks is None.
RelayRole RoleOfItemText(const std::string& itemText);
// The firmware number of a version text: blanks passed over, a sign, digits
// with one decimal point and an exponent make the number, which ends at the
// first other character; a text that starts with no number gives 0.
double FirmwareNumber(const std::string& version);
// The rules run for firmware 32 or later; a version that is no number (an
// instrument not identified yet) counts as older.
constexpr double RelayRulesFirmware = 32;
bool RelayRulesApply(const std::string& version);

// The relay functions of each device slot as its last complete settings read
// gave them (0 at start): the values of its four relay-function entries.
// Throws std::invalid_argument when one of them holds no number.
void CacheRelayFunctions(int device, const std::array<int, 4>& entries);
std::array<int, 4> CachedRelayFunctions(int device);
void ClearRelayFunctionCache();

enum class RelayRuleOutcome { Accepted, HoldWarning, CleaningWarning, AskAlternatingCleaning };
struct RelayRuleDecision {
    RelayRuleOutcome outcome = RelayRuleOutcome::Accepted;
    // AskAlternatingCleaning: Yes selects alternating cleaning (option 2) for
    // yesRelay; No selects option 0 for both relays 3 and 4; Cancel puts the
    // relay functions back, moving the focus to relay 1 when cancelFocusRelay1.
    int yesRelay = -1;
    bool cancelFocusRelay1 = false;
};
// The rules when the operator leaves the box of relay 0..3, given the roles of
// the four relays: at most one hold relay; a single-cleaning relay 1 or 2 only
// without another single-cleaning relay and without alternating cleaning;
// alternating cleaning on relays 3 and 4 together; a single-cleaning relay 3 or
// 4 only without another.
RelayRuleDecision CheckRelayFunctionRules(const std::array<RelayRole, 4>& roles, int relayLeft);

constexpr int AlternatingCleaningQuestion = 4089;
constexpr int HoldWarningText = 4091;
constexpr int CleaningWarningText = 4092;
// Question 4089 (Yes, No, Cancel; question icon; title 3585): the answer.
int AskAlternatingCleaning();
// Warning 4091 or 4092 (critical icon, title 1631).
void ShowRelayWarning(int text);

// What a relay warning or a cancelled question puts back in the four relay
// boxes: the relay functions as last read (relay 1 always, the others only
// where the model has them); -1 leaves a box alone.
std::array<int, 4> RelayFunctionsToRestore(const std::array<int, 4>& cached, const std::array<bool, 4>& present);

}  // namespace RelayChecks
