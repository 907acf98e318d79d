#include "families/ec/ECEditorRules.h"

#include <cctype>

#include "families/basic/BasicSettings.h"
#include "families/common/FieldRules.h"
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
    return Basic::RelayListTexts(ECCode::Family().variants[static_cast<size_t>(setUpRow)].relay1List);
}

std::vector<std::string> AnalogOutputItems() {
    std::vector<std::string> items;
    for (const char* item : Basic::AnalogOutputItems()) items.push_back(std::string(" ") + item);
    return items;
}

const std::array<const char*, 4>& RangeItems(bool tds) { return tds ? Tds : Conductivity; }

std::optional<FloatEntry> FloatEntryOf(int entry, const std::string& text, const std::string& rangePattern, int scale) {
    const std::optional<double> n = FieldRules::ToNumber(Global::ToLocaleDecimal(text));
    if (!n) return std::nullopt;
    const char* pattern = rangePattern.c_str();
    if (entry == 51 || entry == 54) pattern = "###0.00";
    if (entry == 59 || entry == 60 || entry == 65 || entry == 66) pattern = "##0.0";
    FloatEntry out;
    out.shown = FieldRules::FormatPattern(*n, pattern);
    out.asked = FieldRules::ToNumber(out.shown).value_or(*n) * scale;
    return out;
}

std::optional<std::string> IntegerAsked(const std::string& text, int scale) {
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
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
        const auto own = number(*p.own), other = number(*p.other);
        if (!own || !other) return std::nullopt;
        const bool fails = p.upper ? *other >= *own : *other <= *own;
        if (fails) return Refusal{p.text, p.page};
    }
    return std::nullopt;
}

std::optional<OrderGuard> EntryOrderGuard(int entry, const PairTexts& boxes) {
    if (entry == 68 && !FieldRules::IsNumeric(boxes.max67)) return OrderGuard{749, 67};
    if (entry == 73 && !FieldRules::IsNumeric(boxes.high74)) return OrderGuard{750, 74};
    return std::nullopt;
}

}  // namespace ECEditorRules
