/*
 * Makes the conductivity editor's decisions apart from its window: row numbers, entry numbers and
 * box texts go in, values come out, and no state is kept between calls. While the operator edits,
 * FloatEntryOf and IntegerAsked turn a box's text into the value to check, and PairRefusal and
 * EntryOrderGuard judge a box against its partner. On saving, CollectSettings walks one ordered
 * table of steps and gives back either the collected entries and values or the first refusal.
 * Refusals are message and page numbers, so showing them is left to the caller.
 */
#include "families/ec/ECEditorRules.h"

#include <cctype>

#include "families/basic/BasicSettings.h"
#include "families/common/editor/FieldRules.h"
#include "families/ec/ECCode.h"
#include "services/IniFiles.h"

namespace ECEditorRules {

namespace {

// By the rows of ECCode::SetUp: DO815 222 and 223, RI810 222 and 223, KV53
// 212, VU820 222 and 223, KV54 212. A "UE53_" or "UE54_" variant "222" gets
// the set-up of "ZI810" or "DA820" "222" (the two do the same).
constexpr EditorSetUp SetUps[] = {
    {true, true, TdsFactorGroup | AnalogOutputGroup},
    {true, true, TdsFactorGroup},
    {false, false, TdsFactorGroup | AnalogOutputGroup},
    {true, false, TdsFactorGroup},
    {false, false, 0},
    {false, false, AnalogOutputGroup},
    {true, false, 0},
    {false, false, TuningGroup | AnalogOutputGroup},
};

// The digit in each text is the value saved for entry 49: CollectSettings stores the chosen index
// plus one, so the third item gives "3". The order of both lists therefore has to stay.
constexpr std::array<const char*, 4> Conductivity{" 1: 0.0 - 199.9 uS  ", " 2: 0 - 1999 uS     ",
                                                  " 3: 0.00 - 19.99 mS ", " 4: 0.0 - 199.9 mS  "};
constexpr std::array<const char*, 4> Tds{" 1: 0.0 - 100.0 ppm ", " 2: 0.0 - 1000 ppm  ", " 3: 0.0 - 10.00 ppt ",
                                         " 4: 0.0 - 100.0 ppt "};

}  // namespace

const EditorSetUp* EditorSetUpOf(int setUpRow) {
    if (setUpRow < 0 || setUpRow >= static_cast<int>(std::size(SetUps))) return nullptr;
    return &SetUps[setUpRow];
}

std::vector<int> RelayModeTexts(int setUpRow) {
    if (!EditorSetUpOf(setUpRow)) return {};
    // One row number indexes both SetUps and the family's variants, so the two tables must list
    // the set-ups in the same order. The check above has turned away negative rows before the
    // cast.
    return Basic::RelayListTexts(ECCode::Family().variants[static_cast<size_t>(setUpRow)].relay1List);
}

std::vector<std::string> AnalogOutputItems() {
    std::vector<std::string> items;
    for (const char* item : Basic::AnalogOutputItems()) items.push_back(std::string(" ") + item);
    return items;
}

const std::array<const char*, 4>& RangeItems(bool tds) { return tds ? Tds : Conductivity; }

std::string PatternOf(int entry, const std::string& rangePattern) {
    if (entry == 51 || entry == 54) return "###0.00";
    if (entry == 59 || entry == 60 || entry == 65 || entry == 66) return "##0.0";
    return rangePattern;
}

std::optional<FloatEntry> FloatEntryOf(int entry, const std::string& text, const std::string& rangePattern, int scale) {
    const std::optional<double> n = FieldRules::ToNumber(Global::ToLocaleDecimal(text));
    if (!n) return std::nullopt;
    const std::string pattern = PatternOf(entry, rangePattern);
    FloatEntry out;
    out.shown = FieldRules::FormatPattern(*n, pattern);
    // The value is read back from the formatted text, so the check judges the number the operator
    // sees rather than the one typed. For entry 51 at scale 100, "2.5" is shown as "2.50" and
    // asked as 250. The typed number stands in if the formatted text does not read back.
    out.asked = FieldRules::ToNumber(out.shown).value_or(*n) * scale;
    return out;
}

std::optional<std::string> IntegerAsked(const std::string& text, int scale) {
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    // Scaling by adding zeros keeps the value as text, so a long input cannot overflow here: "15"
    // at scale 10 becomes "150". An empty text becomes "0" at scale 10.
    return text + (scale == 10 ? "0" : scale == 100 ? "00" : "");
}

std::optional<Refusal> PairRefusal(int entry, const PairTexts& boxes) {
    const auto number = [](const std::string& t) { return FieldRules::ToNumber(t); };
    // The box left, the other box, whether the box left is the upper one, the message, the page.
    struct Pair {
        int entry;
        const std::string *own, *other;
        bool upper;
        int text, page;
    };
    const Pair pairs[] = {{67, &boxes.max67, &boxes.min68, true, 754, 5},
                          {68, &boxes.min68, &boxes.max67, false, 753, 5},
                          {73, &boxes.low73, &boxes.high74, false, 755, 2},
                          {74, &boxes.high74, &boxes.low73, true, 756, 2}};
    for (const Pair& p : pairs) {
        if (p.entry != entry) continue;
        // The boxes are compared as numbers because as text "9" would sort after "10".
        const auto own = number(*p.own), other = number(*p.other);
        if (!own || !other) return std::nullopt;
        // The test is turned to suit the box just left: with both alarms at 10, leaving 67 finds
        // 10 >= 10 and gives text 754, while leaving 68 finds 10 <= 10 and gives 753.
        const bool fails = p.upper ? *other >= *own : *other <= *own;
        if (fails) return Refusal{p.text, p.page};
    }
    return std::nullopt;
}

std::optional<OrderGuard> EntryOrderGuard(int entry, const PairTexts& boxes) {
    // Only the second box of each pair is held back; 67 and 74 have no guard, so entry can start
    // there. Steps keeps the same order, 67 before 68 and 74 before 73.
    if (entry == 68 && !FieldRules::IsNumeric(boxes.max67)) return OrderGuard{749, 67};
    if (entry == 73 && !FieldRules::IsNumeric(boxes.high74)) return OrderGuard{750, 74};
    return std::nullopt;
}

// ---------------------------------------------------------------- saving

namespace {

enum class Step { Range, Box, Option, Time, RefTemp, Check, List, Day, Month, Year };

struct SaveStep {
    int control;  // the key of the control in `shown`
    int entry;
    Step kind;
    bool always;  // written whether the control is enabled or not
    int refusal;  // language text
    int page;
};

// The controls in the order Set handles them.
constexpr SaveStep Steps[] = {
    {49, 49, Step::Range, true, 0, 1},     {51, 51, Step::Box, false, 722, 1},
    {54, 54, Step::Box, false, 725, 1},    {70, 70, Step::Box, false, 726, 1},
    {69, 69, Step::Box, false, 727, 1},    {52, 52, Step::Option, false, 0, 1},
    {53, 53, Step::Option, false, 0, 1},   {71, 71, Step::Time, false, 728, 1},
    {50, 50, Step::RefTemp, true, 0, 1},   {48, 48, Step::Check, true, 0, 1},
    {72, 72, Step::List, false, 0, 2},     {74, 74, Step::Box, false, 729, 2},
    {73, 73, Step::Box, false, 730, 2},    {75, 75, Step::Day, false, 731, 3},
    {75, 76, Step::Month, false, 731, 3},  {75, 77, Step::Year, false, 731, 3},
    {78, 78, Step::Time, false, 732, 3},   {80, 80, Step::Day, false, 733, 3},
    {80, 81, Step::Month, false, 733, 3},  {80, 82, Step::Year, false, 733, 3},
    {83, 83, Step::Time, false, 734, 3},   {79, 79, Step::Box, false, 735, 3},
    {84, 84, Step::Box, false, 736, 3},    {55, 55, Step::List, true, 0, 5},
    {56, 56, Step::Box, false, 737, 5},    {57, 57, Step::Box, false, 738, 5},
    {58, 58, Step::Box, false, 739, 5},    {59, 59, Step::Box, false, 740, 5},
    {60, 60, Step::Box, false, 741, 5},    {61, 61, Step::List, true, 0, 5},
    {62, 62, Step::Box, false, 742, 5},    {63, 63, Step::Box, false, 743, 5},
    {64, 64, Step::Box, false, 744, 5},    {65, 65, Step::Box, false, 745, 5},
    {66, 66, Step::Box, false, 746, 5},    {67, 67, Step::Box, false, 747, 5},
    {68, 68, Step::Box, false, 748, 5},
};
// Counted from 1 in Steps, this is the row of entry 64 with text 744. Adding or removing a row
// before it shifts the count, so this number has to change too.
constexpr int StepWithPageAfterMessage = 33;

// The characters of a date's field (day 1-2, month 4-5, year 7-10) when they
// form a number.
std::optional<std::string> DatePart(const std::string& text, Step part) {
    const size_t at = part == Step::Day ? 0 : part == Step::Month ? 3 : 6;
    const size_t length = part == Step::Year ? 4 : 2;
    // The length test keeps substr from throwing when the text ends before the field begins; the
    // part is then empty. The result stays text, so a day "05" keeps its zero.
    const std::string p = text.size() > at ? text.substr(at, length) : std::string();
    if (!FieldRules::IsNumeric(p)) return std::nullopt;
    return p;
}

}  // namespace

SaveOutcome CollectSettings(const std::map<int, Shown>& shown) {
    SaveOutcome out;
    for (size_t i = 0; i < std::size(Steps); ++i) {
        const SaveStep& s = Steps[i];
        const auto found = shown.find(s.control);
        // A control absent from the map counts as disabled, empty and without a choice. Steps
        // marked always still run for it, so entry 48 would store "0" and entry 50 "25".
        const Shown c = found == shown.end() ? Shown{} : found->second;
        if (!s.always && !c.enabled) continue;
        std::optional<std::string> value;
        switch (s.kind) {
        case Step::Range:
            // Ranges count from 1 and lists from 0: index 2 is stored as "3" here but as "2" by a
            // List step.
            if (c.listIndex >= 0) value = std::to_string(c.listIndex + 1);
            break;
        case Step::Box:
            if (!c.text.empty()) value = c.text;
            break;
        case Step::Option: value = c.listIndex == 0 ? "0" : "1"; break;
        case Step::Time: value = FieldRules::TimeFieldValue(c.text); break;
        case Step::RefTemp: value = c.listIndex == 0 ? "20" : "25"; break;
        case Step::Check: value = c.checked ? "1" : "0"; break;
        case Step::List:
            if (c.listIndex >= 0) value = std::to_string(c.listIndex);
            break;
        case Step::Day:
        case Step::Month:
        case Step::Year: value = DatePart(c.text, s.kind); break;
        }
        if (value) {
            out.stores.emplace_back(s.entry, *value);
            continue;
        }
        // A list with no item chosen keeps its entry's value; any other
        // control without a value is refused.
        if (s.refusal == 0) continue;
        out.step = static_cast<int>(i) + 1;
        out.control = s.control;
        out.text = s.refusal;
        out.page = s.page;
        out.pageAfterMessage = out.step == StepWithPageAfterMessage;
        // Steps before the refused one have already added their values, such as the day and month
        // of a date whose year fails, so they are dropped here.
        out.stores.clear();
        return out;
    }
    out.ok = true;
    return out;
}

}  // namespace ECEditorRules
