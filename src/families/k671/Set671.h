#pragma once
// The KV 671 settings editor's checks that compare one edited setting with
// others: the relay-settings consistency check, the pairwise limits of single
// fields, and the relay-function rules (one hold relay, single and alternating
// cleaning relays). Each check that finds a conflict shows its message and
// returns true; the editor then puts the previous value back. They read the
// editor's work table through SettingsWorkView and never store anything.
#include <array>
#include <string>
#include <utility>

#include "families/common/SettingsWorkView.h"
#include "services/FormatMessage.h"

namespace Set671 {

// The display name of a setup entry in messages: language text 3800 + entry.
std::string GetParamNameText(int entry);

// ---------------------------------------------------------------- relay-settings consistency

// The entries the consistency check compares and the range of the measure mode.
// The defaults are the KV 671's; the KV 880 editor passes its own.
struct RelayCheckRules {
    int C10 = 52, C11 = 53, C12 = 54, C13 = 55;
    int C20 = 58, C21 = 59, C22 = 60, C23 = 61;
    int C30 = 64, C31 = 65;
    int O01 = 79, O02 = 80, O10 = 84, O20 = 90;
    // Minimum and maximum of the measured quantity for the mode as read.
    std::pair<double, double> (*range)(double measureMode) = nullptr;  // null: MeasureRange671
};
// pH (mode 0): -2..16; any other mode: -2000..2000 (mV).
std::pair<double, double> MeasureRange671(double measureMode);

// Relay functions against the analog outputs, each relay mode against its
// output mode and its alarm frame, then the two setpoints against each other.
// The caller has written the new value into the table first.
bool CheckRelaySettingsConsistency(const SettingsWorkView& table, const RelayCheckRules& rules = {});

// The comparisons it is made of (entries by number; m, o, a..d their edited values).
bool CheckRelayFunctionsAgainstOutputs(const SettingsWorkView& table, const RelayCheckRules& rules = {});
bool CheckOnOffAgainstOutputMode(const SettingsWorkView& table, int modeEntry, int outputModeEntry);
bool SumAboveRangeMax(const SettingsWorkView& table, int a, int b, const RelayCheckRules& rules = {});
bool DiffBelowRangeMin(const SettingsWorkView& table, int a, int b, const RelayCheckRules& rules = {});
bool FirstAboveSecond(const SettingsWorkView& table, int a, int b);
bool BandsOverlap(const SettingsWorkView& table, int a, int b, int c, int d);
bool SumAboveParam(const SettingsWorkView& table, int a, int b, int c);
bool DiffBelowParam(const SettingsWorkView& table, int a, int b, int c);

// ---------------------------------------------------------------- limits of single fields

// newValue below the entry's edited value (text 4073), above it (4072), or
// closer than minimumGap to the edited value of other (4071).
bool LessThanParam(const SettingsWorkView& table, int entry, double newValue);
bool GreatThanParam(const SettingsWorkView& table, int entry, double newValue);
bool LessAbsDiff(const SettingsWorkView& table, int entry, double newValue, int other, double minimumGap);
// The comparisons of the field of `entry` when the operator leaves it with
// newValue, in order, up to the first conflict. measureMode is the device's G00
// as held in the command table (the minimum span of analog output 1 is 1 in pH
// mode, 50 otherwise). Fields without comparisons never conflict.
bool CheckFieldLimits(const SettingsWorkView& table, int entry, double newValue, double measureMode);

// ---------------------------------------------------------------- relay-function rules

enum class RelayRole { None, Hold, SingleCleaning, AlternatingCleaning };
// The role of a relay-function list item from its text ("HOLd", "SCLE", "ACLE",
// case as written); a relay the model lacks is None.
RelayRole RoleOfItemText(const std::string& itemText);
// The rules run only for firmware 32 or later.
bool RelayFunctionRulesApply(int device);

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
// 4 only without another. After Yes or No the editor runs them again.
RelayRuleDecision CheckRelayFunctionRules(const std::array<RelayRole, 4>& roles, int relayLeft);

constexpr int AlternatingCleaningQuestion = 4089;
constexpr int HoldWarningText = 4091;
constexpr int CleaningWarningText = 4092;
// Question 4089 (Yes, No, Cancel; question icon; title 3585): the answer.
int AskAlternatingCleaning();
// Warning 4091 or 4092 (critical icon, title 1631).
void ShowRelayWarning(int text);

// What a relay warning or a cancelled question puts back in the four relay
// boxes: the device's relay functions as last read (relay 1 always, relay 2
// only when entry 80 is requested, relays 3 and 4 only when theirs are);
// -1 leaves a box alone. Relays 1 and 2 select by item data, 3 and 4 by position.
std::array<int, 4> RelayFunctionsToRestore(int device);

}  // namespace Set671
