#pragma once
// The KV 671 settings editor's checks that compare one edited setting with
// others: the shared relay checks (RelayChecks) with the KV 671's entries, its
// pH and ORP range and its pairwise field limits. Each check that finds a
// conflict shows its message and returns true; the editor then puts the
// previous value back. They read the editor's work table through
// SettingsWorkView and never store anything.
#include <array>
#include <string>
#include <utility>

#include "families/common/editor/RelayChecks.h"
#include "families/common/editor/SettingsWorkView.h"
#include "services/FormatMessage.h"

namespace Set671 {

// The display name of a setup entry in messages: language text 3800 + entry.
std::string GetParamNameText(int entry);

// ---------------------------------------------------------------- relay-settings consistency

using RelayChecks::RelayCheckRules;
// pH (mode 0): -2..16; any other mode: -2000..2000 (mV).
std::pair<double, double> MeasureRange671(double measureMode);
// The KV 671's entries of the consistency check and its range.
const RelayCheckRules& RelayCheckRules671();

// The shared check over the KV 671's entries.
bool CheckRelaySettingsConsistency(const SettingsWorkView& table);

// ---------------------------------------------------------------- limits of single fields

using RelayChecks::GreatThanParam;
using RelayChecks::LessAbsDiff;
using RelayChecks::LessThanParam;
// The KV 671's comparisons of single fields.
const RelayChecks::FieldComparisons& FieldComparisons671();
// The comparisons of the field of `entry` when the operator leaves it with
// newValue, in order, up to the first conflict. measureMode is the device's G00
// as held in the command table (the minimum span of analog output 1 is 1 in pH
// mode, 50 otherwise). Fields without comparisons never conflict.
bool CheckFieldLimits(const SettingsWorkView& table, int entry, double newValue, double measureMode);

// ---------------------------------------------------------------- relay-function rules

using RelayChecks::AlternatingCleaningQuestion;
using RelayChecks::AskAlternatingCleaning;
using RelayChecks::CheckRelayFunctionRules;
using RelayChecks::CleaningWarningText;
using RelayChecks::HoldWarningText;
using RelayChecks::RelayRole;
using RelayChecks::RelayRuleDecision;
using RelayChecks::RelayRuleOutcome;
using RelayChecks::RoleOfItemText;
using RelayChecks::ShowRelayWarning;
// The rules run only for firmware 32 or later.
bool RelayFunctionRulesApply(int device);

// What a relay warning or a cancelled question puts back in the four relay
// boxes: the device's relay functions as last read (relay 1 always, the others
// only when their entries are requested); -1 leaves a box alone. Relays 1 and 2
// select by item data, 3 and 4 by position.
std::array<int, 4> RelayFunctionsToRestore(int device);

}  // namespace Set671
