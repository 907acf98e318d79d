/*
 * Binds the shared relay and field checks to this family's entry numbers, ranges and limits. The
 * comparing is done in RelayChecks; the code here supplies constant tables, built once on first
 * use, and passes the editor's work table through. Only the relay-function part looks at the
 * device itself, through its firmware, its cached functions and its requested entries.
 */
#include "families/k671/Set671.h"

#include "engine/EngineState.h"
#include "families/common/editor/EntryEditorTables.h"
#include "families/k671/pH671Code.h"

namespace Set671 {

std::string GetParamNameText(int entry) { return EntryEditor::ParamNameText(entry); }

std::pair<double, double> MeasureRange671(double measureMode) {
    if (measureMode == 0) return {-2, 16};
    return {-2000, 2000};
}

const RelayCheckRules& RelayCheckRules671() {
    // The values are positional, so their order must match the members of RelayCheckRules. The
    // range is passed as a function because it depends on the measure mode.
    static const RelayCheckRules rules{52, 53, 54, 55, 58, 59, 60, 61, 64, 65, 79, 80, 84, 90, &MeasureRange671};
    return rules;
}

bool CheckRelaySettingsConsistency(const SettingsWorkView& t) {
    return RelayChecks::CheckRelaySettingsConsistency(t, RelayCheckRules671());
}

const RelayChecks::FieldComparisons& FieldComparisons671() {
    using F = RelayChecks::FieldComparison;
    // The key is the field being edited. Entries 97 and 98 each have a row, so editing either
    // compares it with the other against 60.
    static const RelayChecks::FieldComparisons rows = RelayChecks::JoinComparisons({
        RelayChecks::AnalogOutputComparisons(86, 87, 89, 0, true),
        RelayChecks::AnalogOutputComparisons(92, 93, 95, 10, false),
        {{97, {{F::AbsDiff, 97, 98, 60}}}, {98, {{F::AbsDiff, 98, 97, 60}}}},
        {{117, {{F::AbsDiff, 117, 119, 1}}}, {119, {{F::AbsDiff, 119, 117, 1}}}},
        RelayChecks::NotBelowComparisons(125, 126),
        // Only an edit of U01 is compared with U00, not the other way round.
        {{149, {{F::AbsDiff, 149, 148, 2}}}},
    });
    return rows;
}

bool CheckFieldLimits(const SettingsWorkView& t, int entry, double newValue, double measureMode) {
    return RelayChecks::CheckFieldLimits(t, FieldComparisons671(), entry, newValue, measureMode);
}

bool RelayFunctionRulesApply(int device) { return pH671Code::FirmwareOf(device) >= RelayChecks::RelayRulesFirmware; }

std::array<int, 4> RelayFunctionsToRestore(int device) {
    const std::array<int, 4> entries = pH671Code::RelayFunctionEntriesOf(device);
    std::array<bool, 4> present{};
    // present[i] belongs to entries[i]. If only the first two are requested, the result is {true,
    // true, false, false}.
    for (size_t i = 0; i < 4; ++i) present[i] = CommandTable.at(device).at(entries[i]).Requested != 0;
    return RelayChecks::RelayFunctionsToRestore(pH671Code::CachedRelayFunctions(device), present);
}

}  // namespace Set671
