#include "families/k671/Set671.h"

#include <cmath>
#include <vector>

#include "engine/EngineState.h"
#include "families/common/EntryEditorTables.h"
#include "families/k671/pH671Code.h"
#include "platform/MessageBox.h"
#include "services/LanguageTexts.h"

namespace Set671 {

namespace {

// A check's message: OK button, no title of its own.
void Show(int text, const std::vector<MessageValue>& values) {
    Platform::MsgBox(FormatMessage(LanguageTexts(text), values));
}

std::pair<double, double> Range(const SettingsWorkView& t, const RelayCheckRules& rules) {
    return (rules.range ? rules.range : &MeasureRange671)(t.MeasureModeAsRead());
}

bool AllEnabled(const SettingsWorkView& t, std::initializer_list<int> entries) {
    for (int e : entries)
        if (!t.Enabled(e)) return false;
    return true;
}

double V(const SettingsWorkView& t, int entry) { return t.EditedValue(entry); }

// Step 3 of the check for one setpoint: the alarm frame of its relay mode.
bool CheckAlarmFrame(const SettingsWorkView& t, const RelayCheckRules& r, int mode, int setpoint, int deviation,
                     int alarm) {
    if (!t.Enabled(mode)) return false;
    const double m = V(t, mode);
    if (m == 1) return SumAboveRangeMax(t, setpoint, alarm, r);
    if (m == 2) return DiffBelowRangeMin(t, setpoint, alarm, r);
    if (m == 3 || m == 4) {
        // Both comparisons are made, so both messages may appear.
        const bool frame = m == 3 ? SumAboveRangeMax(t, setpoint, alarm, r) : DiffBelowRangeMin(t, setpoint, alarm, r);
        const bool deviationAbove = FirstAboveSecond(t, deviation, alarm);
        return frame || deviationAbove;
    }
    return false;
}

struct FieldComparison {
    enum Kind { Less, Greater, AbsDiff } kind;
    int entry;
    int other = 0;      // AbsDiff
    double gap = 0;     // AbsDiff; 0 with gapByMode: 1 in pH mode, 50 otherwise
    bool gapByMode = false;
};

const std::vector<FieldComparison>& FieldComparisons(int field) {
    using F = FieldComparison;
    static const std::vector<std::pair<int, std::vector<F>>> rows{
        {86, {{F::Greater, 89}, {F::Greater, 87}, {F::AbsDiff, 86, 87, 0, true}}},
        {87, {{F::Less, 89}, {F::Less, 86}, {F::AbsDiff, 87, 86, 0, true}}},
        {89, {{F::Less, 86}, {F::Greater, 87}}},
        {92, {{F::Greater, 95}, {F::Greater, 93}, {F::AbsDiff, 92, 93, 10}}},
        {93, {{F::Less, 95}, {F::Less, 92}, {F::AbsDiff, 93, 92, 10}}},
        {95, {{F::Less, 92}, {F::Greater, 93}}},
        {97, {{F::AbsDiff, 97, 98, 60}}},
        {98, {{F::AbsDiff, 98, 97, 60}}},
        {117, {{F::AbsDiff, 117, 119, 1}}},
        {119, {{F::AbsDiff, 119, 117, 1}}},
        {125, {{F::Less, 126}}},
        {126, {{F::Greater, 125}}},
        // Only an edit of U01 is compared with U00, not the other way round.
        {149, {{F::AbsDiff, 149, 148, 2}}},
    };
    static const std::vector<F> none;
    for (const auto& [entry, comparisons] : rows)
        if (entry == field) return comparisons;
    return none;
}

}  // namespace

std::string GetParamNameText(int entry) { return EntryEditor::ParamNameText(entry); }

std::pair<double, double> MeasureRange671(double measureMode) {
    if (measureMode == 0) return {-2, 16};
    return {-2000, 2000};
}

// ---------------------------------------------------------------- relay-settings consistency

bool CheckRelayFunctionsAgainstOutputs(const SettingsWorkView& t, const RelayCheckRules& r) {
    auto relayIs = [&](double function) {
        return (t.Enabled(r.O01) && V(t, r.O01) == function) || (t.Enabled(r.O02) && V(t, r.O02) == function);
    };
    bool conflict = false;
    if (relayIs(1) && t.Enabled(r.O10) && V(t, r.O10) == 1) {
        Platform::MsgBox(LanguageTexts(4080));
        conflict = true;
    }
    if (relayIs(2) && t.Enabled(r.O20) && V(t, r.O20) == 1) {
        Platform::MsgBox(LanguageTexts(4081));
        conflict = true;
    }
    return conflict;
}

bool CheckOnOffAgainstOutputMode(const SettingsWorkView& t, int m, int o) {
    if (!AllEnabled(t, {m, o})) return false;
    const double mode = V(t, m), output = V(t, o);
    if ((mode == 1 || mode == 2) && (output == 1 || output == 3)) {
        Show(4084, {GetParamNameText(m), GetParamNameText(o)});
        return true;
    }
    return false;
}

bool SumAboveRangeMax(const SettingsWorkView& t, int a, int b, const RelayCheckRules& r) {
    if (!AllEnabled(t, {a, b})) return false;
    const double maximum = Range(t, r).second;
    if (V(t, a) + V(t, b) > maximum) {
        Show(4085, {GetParamNameText(a), GetParamNameText(b), maximum});
        return true;
    }
    return false;
}

bool DiffBelowRangeMin(const SettingsWorkView& t, int a, int b, const RelayCheckRules& r) {
    if (!AllEnabled(t, {a, b})) return false;
    const double minimum = Range(t, r).first;
    if (V(t, a) - V(t, b) < minimum) {
        Show(4086, {GetParamNameText(a), GetParamNameText(b), minimum});
        return true;
    }
    return false;
}

bool FirstAboveSecond(const SettingsWorkView& t, int a, int b) {
    if (!AllEnabled(t, {a, b})) return false;
    if (V(t, a) > V(t, b)) {
        Show(4087, {GetParamNameText(a), GetParamNameText(b)});
        return true;
    }
    return false;
}

bool BandsOverlap(const SettingsWorkView& t, int a, int b, int c, int d) {
    if (!AllEnabled(t, {a, b, c, d})) return false;
    if (V(t, c) - V(t, d) < V(t, a) + V(t, b)) {
        Show(4088, {GetParamNameText(a), GetParamNameText(b), GetParamNameText(c), GetParamNameText(d)});
        return true;
    }
    return false;
}

bool SumAboveParam(const SettingsWorkView& t, int a, int b, int c) {
    if (!AllEnabled(t, {a, b, c})) return false;
    if (V(t, a) + V(t, b) > V(t, c)) {
        Show(4085, {GetParamNameText(a), GetParamNameText(b), GetParamNameText(c)});
        return true;
    }
    return false;
}

bool DiffBelowParam(const SettingsWorkView& t, int a, int b, int c) {
    if (!AllEnabled(t, {a, b, c})) return false;
    if (V(t, a) - V(t, b) < V(t, c)) {
        Show(4086, {GetParamNameText(a), GetParamNameText(b), GetParamNameText(c)});
        return true;
    }
    return false;
}

bool CheckRelaySettingsConsistency(const SettingsWorkView& t, const RelayCheckRules& r) {
    if (CheckRelayFunctionsAgainstOutputs(t, r)) return true;
    if (CheckOnOffAgainstOutputMode(t, r.C10, r.O10)) return true;
    if (CheckAlarmFrame(t, r, r.C10, r.C11, r.C13, r.C30)) return true;
    if (CheckOnOffAgainstOutputMode(t, r.C20, r.O20)) return true;
    if (CheckAlarmFrame(t, r, r.C20, r.C21, r.C23, r.C31)) return true;
    if (!t.Enabled(r.C10) || !t.Enabled(r.C20)) return false;
    const double pair = 10 * V(t, r.C10) + V(t, r.C20);
    if (pair == 12) return BandsOverlap(t, r.C21, r.C22, r.C11, r.C12);
    if (pair == 21) return BandsOverlap(t, r.C11, r.C12, r.C21, r.C22);
    if (pair == 32) return SumAboveParam(t, r.C21, r.C22, r.C11);
    if (pair == 23) return SumAboveParam(t, r.C11, r.C12, r.C21);
    if (pair == 41) return DiffBelowParam(t, r.C21, r.C22, r.C11);
    if (pair == 14) return DiffBelowParam(t, r.C11, r.C12, r.C21);
    if (pair == 34) return FirstAboveSecond(t, r.C21, r.C11);
    if (pair == 43) return FirstAboveSecond(t, r.C11, r.C21);
    return false;
}

// ---------------------------------------------------------------- limits of single fields

bool LessThanParam(const SettingsWorkView& t, int entry, double newValue) {
    if (!t.Enabled(entry) || !(newValue < V(t, entry))) return false;
    Show(4073, {GetParamNameText(entry), V(t, entry)});
    return true;
}

bool GreatThanParam(const SettingsWorkView& t, int entry, double newValue) {
    if (!t.Enabled(entry) || !(newValue > V(t, entry))) return false;
    Show(4072, {GetParamNameText(entry), V(t, entry)});
    return true;
}

bool LessAbsDiff(const SettingsWorkView& t, int entry, double newValue, int other, double minimumGap) {
    if (!AllEnabled(t, {entry, other})) return false;
    if (!(std::fabs(newValue - V(t, other)) < minimumGap)) return false;
    Show(4071, {GetParamNameText(entry), newValue, GetParamNameText(other), V(t, other), minimumGap});
    return true;
}

bool CheckFieldLimits(const SettingsWorkView& t, int entry, double newValue, double measureMode) {
    for (const FieldComparison& c : FieldComparisons(entry)) {
        bool conflict = false;
        switch (c.kind) {
        case FieldComparison::Less: conflict = LessThanParam(t, c.entry, newValue); break;
        case FieldComparison::Greater: conflict = GreatThanParam(t, c.entry, newValue); break;
        case FieldComparison::AbsDiff: {
            const double gap = c.gapByMode ? (measureMode != 0 ? 50 : 1) : c.gap;
            conflict = LessAbsDiff(t, c.entry, newValue, c.other, gap);
            break;
        }
        }
        if (conflict) return true;
    }
    return false;
}

// ---------------------------------------------------------------- relay-function rules

RelayRole RoleOfItemText(const std::string& text) {
    if (text.find("HOLd") != std::string::npos) return RelayRole::Hold;
    if (text.find("SCLE") != std::string::npos) return RelayRole::SingleCleaning;
    if (text.find("ACLE") != std::string::npos) return RelayRole::AlternatingCleaning;
    return RelayRole::None;
}

bool RelayFunctionRulesApply(int device) { return pH671Code::FirmwareOf(device) >= 32; }

RelayRuleDecision CheckRelayFunctionRules(const std::array<RelayRole, 4>& roles, int left) {
    using R = RelayRole;
    RelayRuleDecision d;
    if (left < 0 || left > 3) return d;
    auto othersAre = [&](R role, std::initializer_list<int> relays) {
        for (int i : relays)
            if (i != left && roles[static_cast<size_t>(i)] == role) return true;
        return false;
    };
    const R mine = roles[static_cast<size_t>(left)];
    if (mine == R::Hold && othersAre(R::Hold, {0, 1, 2, 3})) {
        d.outcome = RelayRuleOutcome::HoldWarning;
        return d;
    }
    if (left <= 1) {
        if (mine == R::SingleCleaning &&
            (othersAre(R::SingleCleaning, {0, 1, 2, 3}) || roles[2] == R::AlternatingCleaning ||
             roles[3] == R::AlternatingCleaning))
            d.outcome = RelayRuleOutcome::CleaningWarning;
        return d;
    }
    const int partner = left == 2 ? 3 : 2;
    const R theirs = roles[static_cast<size_t>(partner)];
    if (mine == R::AlternatingCleaning && theirs != R::AlternatingCleaning) {
        if (othersAre(R::SingleCleaning, {0, 1, partner})) {
            d.outcome = RelayRuleOutcome::CleaningWarning;
        } else {
            d.outcome = RelayRuleOutcome::AskAlternatingCleaning;
            d.yesRelay = partner;
        }
        return d;
    }
    if (mine != R::AlternatingCleaning && theirs == R::AlternatingCleaning) {
        d.outcome = RelayRuleOutcome::AskAlternatingCleaning;
        d.yesRelay = left;
        d.cancelFocusRelay1 = true;
        return d;
    }
    if (mine == R::SingleCleaning && othersAre(R::SingleCleaning, {0, 1, 2, 3}))
        d.outcome = RelayRuleOutcome::CleaningWarning;
    return d;
}

int AskAlternatingCleaning() {
    return Platform::MsgBox(FormatMessage(LanguageTexts(AlternatingCleaningQuestion)),
                            Platform::MbYesNoCancel | Platform::MbQuestion, LanguageTexts(3585));
}

void ShowRelayWarning(int text) {
    Platform::MsgBox(FormatMessage(LanguageTexts(text)), Platform::MbCritical, LanguageTexts(1631));
}

std::array<int, 4> RelayFunctionsToRestore(int device) {
    const std::array<int, 4> cached = pH671Code::CachedRelayFunctions(device);
    const std::array<int, 4> entries = pH671Code::RelayFunctionEntriesOf(device);
    std::array<int, 4> restore{cached[0], -1, -1, -1};
    for (size_t i = 1; i < 4; ++i)
        if (CommandTable.at(device).at(entries[i]).Requested != 0) restore[i] = cached[i];
    return restore;
}

}  // namespace Set671
