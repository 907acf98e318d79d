#include "families/ec/ECEditorRules.h"

#include "families/basic/BasicSettings.h"
#include "families/ec/ECCode.h"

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

}  // namespace ECEditorRules
