// What the conductivity settings editor sets up per model: its set-up by the
// device window's choice, the lists and the disabled groups.
#include <gtest/gtest.h>

#include "families/ec/ECCode.h"
#include "families/ec/ECEditorRules.h"

using namespace ECEditorRules;

namespace {

TEST(ECEditorRules, EachServedVariantGetsItsSetUpListsAndDisabledGroups) {
    struct Case {
        const char* type;
        const char* variant;
        int row;  // the device window's set-up, -1 none
        size_t relayModes;
        bool analogItems, tdsRanges;
        unsigned disabled;
    };
    const unsigned tds = TdsFactorGroup, analog = AnalogOutputGroup, tuning = TuningGroup;
    const Case cases[] = {
        {"VI815", "224", ECCode::DO815_222, 5, true, true, tds | analog},
        {"VI815", "223", ECCode::DO815_223, 5, true, true, tds},
        {"ZI810", "222", ECCode::RI810_222, 5, false, false, tds | analog},
        {"UE53_", "222", ECCode::RI810_222, 5, false, false, tds | analog},
        {"UE53_", "223", ECCode::RI810_223, 5, true, false, tds},
        {"UE54_", "223", ECCode::VU820_223, 5, true, false, 0},
        {"DA820", "222", ECCode::VU820_222, 5, false, false, analog},
        {"DA820", "225", ECCode::VU820_223, 5, true, false, 0},
        // The variants that would otherwise open with empty lists get the
        // set-up the device window runs for them.
        {"UE53_", "224", ECCode::RI810_222, 5, false, false, tds | analog},
        {"UE54_", "225", ECCode::VU820_223, 5, true, false, 0},
        {"ZI810", "212", ECCode::KV53_212, 3, false, false, 0},
        {"DA820", "212", ECCode::KV54_212, 3, false, false, tuning | analog},
        {"UE54_", "212", ECCode::KV54_212, 3, false, false, tuning | analog},
        {"DA820", "221", -1, 0, false, false, 0},
        {"VI815", "212", -1, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.variant);
        const int row = ECCode::ChooseSetUp(c.type, c.variant);
        const EditorSetUp* s = EditorSetUpOf(row);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(s != nullptr, c.row >= 0);
        EXPECT_EQ(RelayModeTexts(row).size(), c.relayModes);
        if (!s) continue;
        EXPECT_EQ(s->analogItems, c.analogItems);
        EXPECT_EQ(s->tdsRanges, c.tdsRanges);
        EXPECT_EQ(s->disabled, c.disabled);
    }
    EXPECT_EQ(RelayModeTexts(ECCode::ChooseSetUp("DA820", "223")), (std::vector<int>{409, 420, 421, 428, 429}));
    EXPECT_EQ(RelayModeTexts(ECCode::ChooseSetUp("UE53_", "212")), (std::vector<int>{409, 420, 421}));
}

TEST(ECEditorRules, ListItemsKeepTheirWidths) {
    const auto analog = AnalogOutputItems();
    ASSERT_EQ(analog.size(), 6u);
    EXPECT_EQ(analog[SelectedAnalogItem], " 2:  4 - 20 mA ");
    for (const std::string& item : analog) EXPECT_EQ(item.size(), 15u) << item;
    for (bool tds : {false, true})
        for (const char* item : RangeItems(tds)) EXPECT_EQ(std::string(item).size(), 20u) << item;
    EXPECT_STREQ(RangeItems(false)[SelectedRangeItem], " 4: 0.0 - 199.9 mS  ");
    EXPECT_STREQ(RangeItems(true)[SelectedRangeItem], " 4: 0.0 - 100.0 ppt ");
}

}  // namespace
