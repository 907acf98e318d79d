// The entry-table settings editor's relay functions: which lists choose a
// relay's function, the rules between the four relays and the settings checked
// together with them.
#include <QComboBox>

#include "engine/EngineState.h"
#include "families/common/editor/EntryTableEditor.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "registry/DeviceRecord.h"

// A firstRelayEntry of 0 means the tables have no relay lists, so no entry matches. With 40 it
// would accept 40 to 43 and reject 44.
bool EntryTableEditor::IsRelayList(int entry) const {
    return Tables.firstRelayEntry && entry >= Tables.firstRelayEntry && entry < Tables.firstRelayEntry + 4;
}

bool EntryTableEditor::RelayRulesApply() const {
    return RelayChecks::RelayRulesApply(Devices[static_cast<size_t>(DeviceNo)].Version);
}

// The entry must be one of the four relay lists: its distance from firstRelayEntry (0 to 3) is the
// index into RelayRoles, and no range check is made here.
void EntryTableEditor::SetRelayRole(int entry) {
    RelayRoles[static_cast<size_t>(entry - Tables.firstRelayEntry)] = RelayChecks::RoleOfItemText(S(Combo.at(entry)->currentText()));
}

void EntryTableEditor::ClearAbsentRelayRoles() {
    // Starts at 1, so the first relay keeps its role whatever its Requested says.
    for (int relay = 1; relay < 4; ++relay)
        if (CommandTable[DeviceNo][Tables.firstRelayEntry + relay].Requested == 0)
            RelayRoles[static_cast<size_t>(relay)] = RelayChecks::RelayRole::None;
}

void EntryTableEditor::RestoreRelayFunctions(bool focusRelay1) {
    const int first = Tables.firstRelayEntry;
    std::array<bool, 4> present{};
    for (int relay = 0; relay < 4; ++relay)
        present[static_cast<size_t>(relay)] = CommandTable[DeviceNo][first + relay].Requested != 0;
    const std::array<int, 4> restore =
        RelayChecks::RelayFunctionsToRestore(RelayChecks::CachedRelayFunctions(DeviceNo), present);
    for (int relay = 0; relay < 4; ++relay) {
        const int value = restore[static_cast<size_t>(relay)];
        // A negative value means there is nothing to restore for this relay, and its list stays as
        // it is.
        if (value < 0) continue;
        QComboBox* box = Combo.at(first + relay);
        // Relays 1 and 2 by the value their items carry; 3 and 4 by position,
        // a position the list lacks leaving it alone.
        if (relay < 2) setComboValue(first + relay, value);
        else if (value < box->count()) box->setCurrentIndex(value);
    }
    if (focusRelay1) Combo.at(first)->setFocus();
}

void EntryTableEditor::RelayFunctionRules(int entry) {
    using RelayChecks::RelayRuleOutcome;
    // The decision rests on RelayRoles, not on the lists, so SetRelayRole must have run for a
    // changed list before this. The second argument is the relay's position, 0 to 3.
    const RelayChecks::RelayRuleDecision d = RelayChecks::CheckRelayFunctionRules(RelayRoles, entry - Tables.firstRelayEntry);
    switch (d.outcome) {
    case RelayRuleOutcome::Accepted: return;
    case RelayRuleOutcome::HoldWarning:
    case RelayRuleOutcome::CleaningWarning:
        RelayChecks::ShowRelayWarning(d.outcome == RelayRuleOutcome::HoldWarning ? RelayChecks::HoldWarningText
                                                                                 : RelayChecks::CleaningWarningText);
        RestoreRelayFunctions(true);
        return;
    case RelayRuleOutcome::AskAlternatingCleaning:
        switch (RelayChecks::AskAlternatingCleaning()) {
        // yesRelay counts from 0, so 3 selects the third item in the fourth relay's list. A
        // changed index also runs Combo_Click unless quiet_ is set.
        case Platform::IdYes: Combo.at(Tables.firstRelayEntry + d.yesRelay)->setCurrentIndex(2); break;
        case Platform::IdNo:
            // No puts both the third and fourth relays on their first item, whichever list the
            // operator left.
            for (int e : {Tables.firstRelayEntry + 2, Tables.firstRelayEntry + 3}) Combo.at(e)->setCurrentIndex(0);
            break;
        // Any other answer, such as closing the question, brings back the functions last read.
        default: RestoreRelayFunctions(d.cancelFocusRelay1); break;
        }
        return;
    }
}

bool EntryTableEditor::ConsistencyRefuses(int entry, double newValue) {
    if (!Tables.relayCheckRules) return false;
    // The check reads the whole work table, so RefusedWithValue has to put newValue in the row
    // before calling it.
    return RefusedWithValue(entry, newValue,
                            [this] { return RelayChecks::CheckRelaySettingsConsistency(WorkTable, *Tables.relayCheckRules); });
}
