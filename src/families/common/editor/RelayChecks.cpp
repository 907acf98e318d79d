/*
 * Finds relay and output settings that contradict each other, and decides what to do when a
 * relay's function clashes with the others. The setting checks read a SettingsWorkView, and one
 * that returns true has already shown its message, so callers need not report again.
 * CheckRelaySettingsConsistency runs over the whole set, while CheckFieldLimits tests one new
 * value against a table of comparisons. The relay-function rules work on roles instead:
 * CheckRelayFunctionRules shows nothing and returns a decision for its caller to act on. Each
 * device's relay functions are cached from the command table, so they can be restored later.
 */
#include "families/common/editor/RelayChecks.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <stdexcept>

#include "platform/StateRegistry.h"
#include "engine/EngineState.h"
#include "families/common/editor/EntryEditorTables.h"
#include "platform/MessageBox.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

namespace RelayChecks {

namespace {

// The language texts the code below writes.
namespace Txt {
// "A relay cannot work on setpoint 1 (2) while analog output 1 (2) is set to setpoint mode."
constexpr int RelayOnSetpoint1 = 4080;
constexpr int RelayOnSetpoint2 = 4081;
constexpr int RelayFunctions = 3585;    // "Relay functions"
constexpr int InvalidValue = 1631;      // "Invalid value"
}  // namespace Txt

using Set671::FormatMessage;
using Set671::MessageValue;

// A check's message: OK button, no title of its own.
void Show(int text, const std::vector<MessageValue>& values) {
    Platform::MsgBox(FormatMessage(LanguageTexts(text), values));
}

// A disabled operand makes the calling check pass, as a setting that is not in use cannot
// conflict.
bool AllEnabled(const SettingsWorkView& t, std::initializer_list<int> entries) {
    for (int e : entries)
        if (!t.Enabled(e)) return false;
    return true;
}

// The relay-function cache, one row per device slot.
std::array<std::array<int, 4>, MaxDevices + 1> RelayFunctionCache{};

// Checks judge what the controls hold now, not what the instrument last sent; only the measure
// mode is taken as read.
double V(const SettingsWorkView& t, int entry) { return t.EditedValue(entry); }

// The names of the entries lie in one run of language texts, so the entry number is added to the
// base number.
std::string Name(int nameText, int entry) { return LanguageTexts(nameText + entry); }

// Step 3 of the check for one setpoint: the alarm frame of its relay mode.
bool CheckAlarmFrame(const SettingsWorkView& t, const RelayCheckRules& r, int mode, int setpoint, int deviation,
                     int alarm) {
    if (!t.Enabled(mode)) return false;
    const double m = V(t, mode);
    // Modes 1 and 3 compare setpoint plus alarm with the top of the range, modes 2 and 4 setpoint
    // minus alarm with its bottom. Modes 3 and 4 also require that the deviation does not exceed
    // the alarm.
    if (m == 1) return SumAboveRangeMax(t, setpoint, alarm, r);
    if (m == 2) return DiffBelowRangeMin(t, setpoint, alarm, r);
    if (m == 3 || m == 4) {
        // Both comparisons are made, so both messages may appear.
        const bool frame = m == 3 ? SumAboveRangeMax(t, setpoint, alarm, r) : DiffBelowRangeMin(t, setpoint, alarm, r);
        // Kept in a variable because calling it behind || would skip its message whenever the
        // first comparison had failed.
        const bool deviationAbove = FirstAboveSecond(t, deviation, alarm, r);
        return frame || deviationAbove;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------- relay-settings consistency

bool CheckRelayFunctionsAgainstOutputs(const SettingsWorkView& t, const RelayCheckRules& r) {
    // Either of the two relay entries may carry the function; a disabled one does not count.
    auto relayIs = [&](double function) {
        return (t.Enabled(r.O01) && V(t, r.O01) == function) || (t.Enabled(r.O02) && V(t, r.O02) == function);
    };
    // No early return between the two tests, so both setpoints can be reported in one pass.
    bool conflict = false;
    if (relayIs(1) && t.Enabled(r.O10) && V(t, r.O10) == 1) {
        Platform::MsgBox(LanguageTexts(Txt::RelayOnSetpoint1));
        conflict = true;
    }
    if (relayIs(2) && t.Enabled(r.O20) && V(t, r.O20) == 1) {
        Platform::MsgBox(LanguageTexts(Txt::RelayOnSetpoint2));
        conflict = true;
    }
    return conflict;
}

bool CheckOnOffAgainstOutputMode(const SettingsWorkView& t, int m, int o, const RelayCheckRules& r) {
    if (!AllEnabled(t, {m, o})) return false;
    const double mode = V(t, m), output = V(t, o);
    // Only modes 1 and 2 clash with output values 1 and 3; a relay in mode 3 or 4 passes whatever
    // the output is.
    if ((mode == 1 || mode == 2) && (output == 1 || output == 3)) {
        Show(4084, {Name(r.nameText, m), Name(r.nameText, o)});
        return true;
    }
    return false;
}

bool SumAboveRangeMax(const SettingsWorkView& t, int a, int b, const RelayCheckRules& r) {
    if (!AllEnabled(t, {a, b})) return false;
    // The range belongs to the measure mode the instrument reported, so an edited mode does not
    // move the limit until it has been read back.
    const double maximum = r.range(t.MeasureModeAsRead()).second;
    // Reaching the maximum is allowed: with a maximum of 14, 13 + 1 passes and 13.5 + 1 is a
    // conflict.
    if (V(t, a) + V(t, b) > maximum) {
        Show(4085, {Name(r.nameText, a), Name(r.nameText, b), maximum});
        return true;
    }
    return false;
}

bool DiffBelowRangeMin(const SettingsWorkView& t, int a, int b, const RelayCheckRules& r) {
    if (!AllEnabled(t, {a, b})) return false;
    const double minimum = r.range(t.MeasureModeAsRead()).first;
    // Reaching the minimum is allowed: with a minimum of 0, 1 - 1 passes and 0.5 - 1 is a
    // conflict.
    if (V(t, a) - V(t, b) < minimum) {
        Show(4086, {Name(r.nameText, a), Name(r.nameText, b), minimum});
        return true;
    }
    return false;
}

bool FirstAboveSecond(const SettingsWorkView& t, int a, int b, const RelayCheckRules& r) {
    if (!AllEnabled(t, {a, b})) return false;
    if (V(t, a) > V(t, b)) {
        Show(4087, {Name(r.nameText, a), Name(r.nameText, b)});
        return true;
    }
    return false;
}

bool BandsOverlap(const SettingsWorkView& t, int a, int b, int c, int d, const RelayCheckRules& r) {
    if (!AllEnabled(t, {a, b, c, d})) return false;
    // The lower band ends at a + b and the upper one starts at c - d. With a = 6, b = 1, c = 8, a
    // d of 1 makes them touch at 7 and passes, while 1.5 starts the upper band at 6.5 and
    // conflicts.
    if (V(t, c) - V(t, d) < V(t, a) + V(t, b)) {
        Show(4088, {Name(r.nameText, a), Name(r.nameText, b), Name(r.nameText, c), Name(r.nameText, d)});
        return true;
    }
    return false;
}

bool SumAboveParam(const SettingsWorkView& t, int a, int b, int c, const RelayCheckRules& r) {
    if (!AllEnabled(t, {a, b, c})) return false;
    if (V(t, a) + V(t, b) > V(t, c)) {
        // The same text as for the range maximum, with the name of the limiting setting in place
        // of the number.
        Show(4085, {Name(r.nameText, a), Name(r.nameText, b), Name(r.nameText, c)});
        return true;
    }
    return false;
}

bool DiffBelowParam(const SettingsWorkView& t, int a, int b, int c, const RelayCheckRules& r) {
    if (!AllEnabled(t, {a, b, c})) return false;
    if (V(t, a) - V(t, b) < V(t, c)) {
        Show(4086, {Name(r.nameText, a), Name(r.nameText, b), Name(r.nameText, c)});
        return true;
    }
    return false;
}

bool CheckRelaySettingsConsistency(const SettingsWorkView& t, const RelayCheckRules& r) {
    // The first failing check ends the run, so the operator deals with one kind of conflict at a
    // time; later ones appear on the next call.
    if (CheckRelayFunctionsAgainstOutputs(t, r)) return true;
    if (CheckOnOffAgainstOutputMode(t, r.C10, r.O10, r)) return true;
    // Rule sets without alarm frames skip this step.
    if (r.alarmFrames && CheckAlarmFrame(t, r, r.C10, r.C11, r.C13, r.C30)) return true;
    if (CheckOnOffAgainstOutputMode(t, r.C20, r.O20, r)) return true;
    if (r.alarmFrames && CheckAlarmFrame(t, r, r.C20, r.C21, r.C23, r.C31)) return true;
    // The checks below compare the two setpoints with each other and need both relay modes.
    if (!t.Enabled(r.C10) || !t.Enabled(r.C20)) return false;
    // Both modes become the digits of one number: mode 3 on the first and 2 on the second give 32.
    // Pairs not listed, such as 11 or 13, pass.
    const double pair = 10 * V(t, r.C10) + V(t, r.C20);
    // Here setpoint 1 has to lie above setpoint 2, so the second one's entries form the lower
    // band; for 21 the roles are swapped.
    if (pair == 12) return BandsOverlap(t, r.C21, r.C22, r.C11, r.C12, r);
    if (pair == 21) return BandsOverlap(t, r.C11, r.C12, r.C21, r.C22, r);
    if (pair == 32) return SumAboveParam(t, r.C21, r.C22, r.C11, r);
    if (pair == 23) return SumAboveParam(t, r.C11, r.C12, r.C21, r);
    if (pair == 41) return DiffBelowParam(t, r.C21, r.C22, r.C11, r);
    if (pair == 14) return DiffBelowParam(t, r.C11, r.C12, r.C21, r);
    if (pair == 34) return FirstAboveSecond(t, r.C21, r.C11, r);
    if (pair == 43) return FirstAboveSecond(t, r.C11, r.C21, r);
    return false;
}

// ---------------------------------------------------------------- limits of single fields

bool LessThanParam(const SettingsWorkView& t, int entry, double newValue, int nameText) {
    // A value equal to the limit passes.
    if (!t.Enabled(entry) || !(newValue < V(t, entry))) return false;
    Show(4073, {Name(nameText, entry), V(t, entry)});
    return true;
}

bool GreatThanParam(const SettingsWorkView& t, int entry, double newValue, int nameText) {
    if (!t.Enabled(entry) || !(newValue > V(t, entry))) return false;
    Show(4072, {Name(nameText, entry), V(t, entry)});
    return true;
}

bool LessAbsDiff(const SettingsWorkView& t, int entry, double newValue, int other, double minimumGap, int nameText) {
    if (!AllEnabled(t, {entry, other})) return false;
    // Only the name and enabled state of entry are used; newValue stands in for its value. With a
    // gap of 1, 4.5 against 4 is refused and 5 against 4 passes.
    if (!(std::fabs(newValue - V(t, other)) < minimumGap)) return false;
    Show(4071, {Name(nameText, entry), newValue, Name(nameText, other), V(t, other), minimumGap});
    return true;
}

FieldComparisons AnalogOutputComparisons(int minimum, int maximum, int hold, double gap, bool gapByMode) {
    using F = FieldComparison;
    // Each limit is written from both sides, because only the row of the field being checked is
    // looked up. The order within a row decides which message appears when several comparisons
    // fail.
    return {
        {minimum, {{F::Greater, hold}, {F::Greater, maximum}, {F::AbsDiff, minimum, maximum, gap, gapByMode}}},
        {maximum, {{F::Less, hold}, {F::Less, minimum}, {F::AbsDiff, maximum, minimum, gap, gapByMode}}},
        {hold, {{F::Less, minimum}, {F::Greater, maximum}}},
    };
}

FieldComparisons NotBelowComparisons(int field, int minimum) {
    using F = FieldComparison;
    // Two rows, so the rule holds whichever of the two fields is edited.
    return {{field, {{F::Less, minimum}}}, {minimum, {{F::Greater, field}}}};
}

FieldComparisons JoinComparisons(std::initializer_list<FieldComparisons> lists) {
    FieldComparisons all;
    for (const FieldComparisons& l : lists) all.insert(all.end(), l.begin(), l.end());
    return all;
}

bool CheckFieldLimits(const SettingsWorkView& t, const FieldComparisons& comparisons, int entry, double newValue,
                      double measureMode, int nameText) {
    for (const auto& [field, list] : comparisons) {
        if (field != entry) continue;
        for (const FieldComparison& c : list) {
            bool conflict = false;
            switch (c.kind) {
            case FieldComparison::Less: conflict = LessThanParam(t, c.entry, newValue, nameText); break;
            case FieldComparison::Greater: conflict = GreatThanParam(t, c.entry, newValue, nameText); break;
            case FieldComparison::AbsDiff: {
                // With gapByMode the table's own gap is ignored: measure mode 0 needs a distance
                // of 1, the other modes 50.
                const double gap = c.gapByMode ? (measureMode != 0 ? 50 : 1) : c.gap;
                conflict = LessAbsDiff(t, c.entry, newValue, c.other, gap, nameText);
                break;
            }
            }
            if (conflict) return true;
        }
        // Only the first row of a field is used, so joined tables should not list the same field
        // twice.
        return false;
    }
    return false;
}

// ---------------------------------------------------------------- relay-function rules

RelayRole RoleOfItemText(const std::string& text) {
    // The search is case-sensitive and the first match wins; "Hold" gives no role.
    if (text.find("HOLd") != std::string::npos) return RelayRole::Hold;
    if (text.find("SCLE") != std::string::npos) return RelayRole::SingleCleaning;
    if (text.find("ACLE") != std::string::npos) return RelayRole::AlternatingCleaning;
    return RelayRole::None;
}

double FirmwareNumber(const std::string& version) {
    std::string text;
    // Blanks are dropped wherever they stand, so "2. 1" reads as 2.1.
    for (char c : version)
        if (c != ' ' && c != '\t') text += c;
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool digits = false, point = false;
    while (i < text.size()) {
        if (std::isdigit(static_cast<unsigned char>(text[i]))) {
            digits = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            // Reading stops at the first character that does not fit: "2.1.7" and "2.1b" both give
            // 2.1.
            break;
        }
        ++i;
    }
    // A text that does not begin with a number, such as "v3.1", counts as 0.
    if (!digits) return 0;
    size_t end = i;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        size_t k = j;
        while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) ++k;
        // An exponent counts only when a digit follows: "3E1" is 30, but "3E" stays 3.
        if (k > j) end = k;
    }
    return std::strtod(text.substr(0, end).c_str(), nullptr);
}

// Versions compare as decimal numbers, so "2.10" equals "2.1" and lies below "2.9".
bool RelayRulesApply(const std::string& version) { return FirmwareNumber(version) >= RelayRulesFirmware; }

void CacheRelayFunctions(int device, const std::array<int, 4>& entries) {
    // Each device slot has its own row; at() throws for a number outside the slots.
    std::array<int, 4>& cache = RelayFunctionCache.at(static_cast<size_t>(device));
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<double> v = CommandTable.at(device).at(entries[i]).Value.ToNumber();
        if (!v) throw std::invalid_argument("a relay function is no number");
        cache[i] = static_cast<int>(std::nearbyint(*v));
    }
}

// Returns a copy, all zeros until the device's functions have been cached.
std::array<int, 4> CachedRelayFunctions(int device) { return RelayFunctionCache.at(static_cast<size_t>(device)); }

void ClearRelayFunctionCache() { RelayFunctionCache = {}; }

RelayRuleDecision CheckRelayFunctionRules(const std::array<RelayRole, 4>& roles, int left) {
    using R = RelayRole;
    RelayRuleDecision d;
    // An index that is no relay gets the default decision.
    if (left < 0 || left > 3) return d;
    auto othersAre = [&](R role, std::initializer_list<int> relays) {
        for (int i : relays)
            if (i != left && roles[static_cast<size_t>(i)] == role) return true;
        return false;
    };
    const R mine = roles[static_cast<size_t>(left)];
    // Hold may be given to one relay only, and this rule comes before the cleaning rules.
    if (mine == R::Hold && othersAre(R::Hold, {0, 1, 2, 3})) {
        d.outcome = RelayRuleOutcome::HoldWarning;
        return d;
    }
    // Relays 0 and 1 cannot take part in alternating cleaning, so for them only single cleaning
    // can clash: with another single cleaning or with alternating cleaning on relay 2 or 3.
    if (left <= 1) {
        if (mine == R::SingleCleaning &&
            (othersAre(R::SingleCleaning, {0, 1, 2, 3}) || roles[2] == R::AlternatingCleaning ||
             roles[3] == R::AlternatingCleaning))
            d.outcome = RelayRuleOutcome::CleaningWarning;
        return d;
    }
    // Relays 2 and 3 form a pair that carries alternating cleaning together or not at all.
    const int partner = left == 2 ? 3 : 2;
    const R theirs = roles[static_cast<size_t>(partner)];
    if (mine == R::AlternatingCleaning && theirs != R::AlternatingCleaning) {
        // Single cleaning elsewhere rules out the pair, so there is nothing to ask. If relay 2
        // takes alternating cleaning while relay 0 has single cleaning, a warning results; with no
        // single cleaning about, the question is asked and yesRelay is 3.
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
        // In both questions yesRelay is the one of the pair without alternating cleaning; here
        // that is the relay just left.
        d.yesRelay = left;
        d.cancelFocusRelay1 = true;
        return d;
    }
    // At this point the pair either both have alternating cleaning or neither has, so only a
    // second single cleaning remains to be found.
    if (mine == R::SingleCleaning && othersAre(R::SingleCleaning, {0, 1, 2, 3}))
        d.outcome = RelayRuleOutcome::CleaningWarning;
    return d;
}

int AskAlternatingCleaning() {
    // The answer goes back unchanged; the caller has to handle Yes, No and Cancel.
    return Platform::MsgBox(FormatMessage(LanguageTexts(AlternatingCleaningQuestion)),
                            Platform::MbYesNoCancel | Platform::MbQuestion, LanguageTexts(Txt::RelayFunctions));
}

void ShowRelayWarning(int text) {
    Platform::MsgBox(FormatMessage(LanguageTexts(text)), Platform::MbCritical, LanguageTexts(Txt::InvalidValue));
}

std::array<int, 4> RelayFunctionsToRestore(const std::array<int, 4>& cached, const std::array<bool, 4>& present) {
    // Relay 0 is restored without looking at present[0], and -1 marks a relay to leave alone.
    // Cached 1, 4, 2, 0 with only relays 0 and 2 present gives 1, -1, 2, -1.
    std::array<int, 4> restore{cached[0], -1, -1, -1};
    for (size_t i = 1; i < 4; ++i)
        if (present[i]) restore[i] = cached[i];
    return restore;
}

}  // namespace RelayChecks

// Ties the cache to the common state reset, so functions cached earlier do not survive it.
KV_REGISTER_STATE_RESET(RelayChecks::ClearRelayFunctionCache);
