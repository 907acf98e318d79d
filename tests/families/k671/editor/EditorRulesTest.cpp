// The KV 671 settings editor's rules without a window: the work table's static
// columns, the option lists by variant and measure mode and the values their
// items stand for, the relay-action code, the number formats, the Tags, the
// date rule and the focus order of each page.
#include <gtest/gtest.h>

#include <set>

#include "families/common/editor/EntryControlRules.h"
#include "families/k671/SetPH671Rules.h"
#include "families/k671/SettingsWorkTable671.h"

namespace R = SetPH671Rules;
using R::Array;
using Set671::SettingsWorkTable671;

namespace {

// Keeps list order, so comparing the result with an expected vector checks the sequence as well as
// the content.
std::vector<int> Texts(const std::vector<R::ListItem>& items) {
    std::vector<int> out;
    for (const auto& i : items) out.push_back(i.text);
    return out;
}
// Also in list order: index n holds the value item n stands for, which is the form ListValue and
// ListPosition take below.
std::vector<int> Values(const std::vector<R::ListItem>& items) {
    std::vector<int> out;
    for (const auto& i : items) out.push_back(i.value);
    return out;
}

}  // namespace

// Starts from a used table rather than a fresh one, because a fresh one could pass the flag checks
// even if the initialisation left the flags alone.
TEST(SettingsWorkTable671Test, StaticColumnsAndPageOfEachEntry) {
    SettingsWorkTable671 t;
    // What the last opening left: values stay, flags go.
    t.Row(53).Changed = t.Row(53).Enabled = -1;
    // 7.5 has an exact binary form, so the plain equality check after the initialisation is
    // reliable.
    t.Row(53).ControllerValue = 7.5;
    Set671::InitSettingsWorkTable(t);
    struct Case {
        int entry;
        int kind, page, caption;
    };
    // Page 0 in this column does not mean the field sits on page 0. Entry 79 has 0 here, yet it
    // opens the focus order of page 2 in the last test. Among the kind 4 rows listed, only 147
    // carries another page.
    const Case cases[] = {
        {46, 4, 0, 3},  {48, 3, 0, 3},   {49, 5, 0, 2},   {51, 1, 0, 1},   {53, 3, 1, 2},   {57, 3, 1, 2},
        {58, 4, 0, 3},  {66, 3, 1, 2},   {67, 6, 1, 2},   {69, 6, 1, 2},   {70, 1, 0, 1},   {77, 6, 1, 2},
        {78, 3, 1, 2},  {79, 4, 0, 2},   {82, 4, 0, 2},   {83, 4, 0, 3},   {86, 3, 5, 2},   {88, 4, 0, 3},
        {89, 3, 5, 2},  {90, 4, 0, 3},   {92, 3, 6, 2},   {95, 3, 6, 2},   {96, 4, 0, 3},   {99, 3, 10, 2},
        {100, 1, 0, 1}, {102, 4, 0, 3},  {106, 3, 10, 2}, {107, 3, 3, 2},  {109, 3, 3, 2},  {110, 6, 3, 2},
        {111, 0, 0, 0}, {112, 3, 7, 2},  {113, 0, 0, 0},  {114, 3, 7, 2},  {115, 1, 0, 1},  {119, 3, 11, 2},
        {120, 3, 8, 2}, {127, 4, 0, 3},  {129, 3, 8, 2},  {130, 7, 0, 4},  {145, 7, 0, 4},  {146, 4, 0, 2},
        {147, 4, 10, 2}, {148, 3, 7, 2}, {149, 3, 7, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(t.Row(c.entry).ControlKind, c.kind);
        EXPECT_EQ(t.Row(c.entry).TabPage, c.page);
        EXPECT_EQ(t.Row(c.entry).CaptionKind, c.caption);
    }
    // 46 to 149 is the whole range Row accepts; the checks after the loops pin both ends.
    for (int e = 46; e <= 149; ++e) {
        EXPECT_EQ(t.Row(e).Changed, 0) << e;
        EXPECT_EQ(t.Row(e).Enabled, 0) << e;
    }
    EXPECT_EQ(t.Row(53).ControllerValue, 7.5);
    // Every kind matches the array the window gives the entry.
    for (int e = 46; e <= 149; ++e) {
        // Each comparison works in both directions: an entry of the kind must have the element,
        // and an entry of another kind must not. For 49 (kind 5) and 130 (kind 7) all four sides
        // are therefore false.
        const int kind = t.Row(e).ControlKind;
        EXPECT_EQ(kind == 4, R::HasElement(Array::Combo, e)) << e;
        EXPECT_EQ(kind == 3, R::HasElement(Array::Text, e)) << e;
        EXPECT_EQ(kind == 6, R::HasElement(Array::Mask, e)) << e;
        EXPECT_EQ(kind == 1, R::HasElement(Array::Check, e)) << e;
    }
    EXPECT_THROW(t.Row(45), std::out_of_range);
    EXPECT_THROW(t.Row(150), std::out_of_range);
    // Unlike Row, Enabled answers false for an entry outside the table instead of throwing, so
    // callers can ask about it without a range check.
    EXPECT_FALSE(t.Enabled(150));
    // The measure mode comes from the controller value of entry 46, so that row has to be filled
    // before the mode is asked for.
    t.Row(46).ControllerValue = 1;
    EXPECT_EQ(t.MeasureModeAsRead(), 1);
}

TEST(SetPH671RulesTest, RelayActionCodeBothWays) {
    struct Case {
        R::RelayActions actions;
        int code;
    };
    // The codes fit a sum of weights: 1 for the first action, 2 for 22 mA, 4 for 3.6 mA, 12 for
    // the fifth, and 30 for the fourth and sixth together. The last row adds up as 1 + 4 + 30 + 12
    // = 47.
    const Case cases[] = {
        {{}, 0},
        {{true, true, false, false, false, false}, 3},   // alarm relay with 22 mA
        {{false, false, true, false, false, false}, 4},  // 3.6 mA
        {{false, false, false, true, false, true}, 30},  // hold with SMS
        {{false, false, false, false, true, false}, 12},
        {{true, false, true, true, true, true}, 47},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(R::RelayActionCode(c.actions), c.code);
        EXPECT_EQ(R::DecodeRelayActionCode(c.code), c.actions) << c.code;
    }
    // Every code the rows can make (22 mA and 3.6 mA never both) comes back.
    std::set<int> codes;
    // Six flags give 64 combinations. The skip drops the 16 with both currents set, which leaves
    // 48 to go through encoding and back.
    for (int bits = 0; bits < 64; ++bits) {
        R::RelayActions a{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, (bits & 16) != 0, (bits & 32) != 0};
        if (a.cur22 && a.cur3_6) continue;
        const int code = R::RelayActionCode(a);
        EXPECT_EQ(R::DecodeRelayActionCode(code), a) << code;
        codes.insert(code);
    }
    // The set drops duplicates, so two combinations sharing a code would lower the count. Together
    // with 47 as the largest, 48 distinct non-negative codes fill 0 to 47 without a gap.
    EXPECT_EQ(codes.size(), 48u);
    EXPECT_EQ(*codes.rbegin(), 47);
}

TEST(SetPH671RulesTest, ListsByVariantAndTheValuesTheirItemsStandFor) {
    struct Case {
        const char* variant;
        int entry;
        std::vector<int> texts, values;
    };
    // A value belongs to its item, not to its position. Entry 79 on 910 lacks text 4012 and with
    // it value 2, giving 0, 1, 3, 4. Entry 96 on 112 skips a text number, yet its values stay
    // consecutive. Empty vectors mean the variant offers no choices for that entry.
    const Case cases[] = {
        {"910", 52, {4004, 4005, 4006}, {0, 1, 2}},
        {"910", 79, {4010, 4011, 4013, 4014}, {0, 1, 3, 4}},
        {"910", 58, {}, {}},
        {"910", 80, {}, {}},
        {"910", 127, {}, {}},
        {"924", 52, {4004, 4005, 4006, 4007, 4008}, {0, 1, 2, 3, 4}},
        {"924", 58, {4004, 4005, 4006, 4007, 4008}, {0, 1, 2, 3, 4}},
        {"924", 80, {4010, 4011, 4012, 4013, 4014}, {0, 1, 2, 3, 4}},
        {"924", 82, {4016, 4017, 4018, 4019}, {0, 1, 2, 3}},
        {"924", 127, {4047, 4048, 4049, 4050}, {0, 1, 2, 3}},
        {"124", 52, {4004, 4005, 4006, 4007, 4008}, {0, 1, 2, 3, 4}},
        {"124", 58, {}, {}},
        {"212", 58, {4004, 4005, 4006}, {0, 1, 2}},
        {"812", 81, {4016, 4017, 4018, 4019}, {0, 1, 2, 3}},
        {"523", 52, {4004, 4005, 4006}, {0, 1, 2}},  // no such variant: the lists of every other
        {"523", 80, {}, {}},
        {"722", 81, {}, {}},
        {"112", 96, {4038, 4040}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variant) + " " + std::to_string(c.entry));
        const auto items = R::VariantList(c.entry, c.variant);
        EXPECT_EQ(Texts(items), c.texts);
        EXPECT_EQ(Values(items), c.values);
    }
    using EntryControlRules::ListPosition;
    using EntryControlRules::ListValue;
    const std::vector<int> relay1On910 = Values(R::VariantList(79, "910"));
    // This answer is what the last argument of ListValue and ListPosition stands for: true goes
    // through the item values, false uses the bare position.
    EXPECT_TRUE(R::ListByItemData(79));
    EXPECT_FALSE(R::ListByItemData(47));
    // The values are 0, 1, 3, 4, so position 2 yields 3; reading by position would have yielded 2.
    EXPECT_EQ(ListValue(relay1On910, 2, true), 3) << "the third item is SCLE";
    EXPECT_EQ(ListPosition(relay1On910, 4, true), 3);
    EXPECT_EQ(ListPosition(relay1On910, 2, true), std::nullopt) << "a relay without SEt2 keeps its selection";
    // Position -1 passes through unchanged. It differs from nullopt, which means the value has no
    // item and the selection is to be left as it is.
    EXPECT_EQ(ListValue(relay1On910, -1, true), -1);
    // Output 2's mode keeps its position across the measure mode; the value changes.
    EXPECT_EQ(ListValue(Values(R::OutputTwoModeList(1)), 1, true), 3);
    EXPECT_EQ(ListValue(Values(R::OutputTwoModeList(0)), 1, true), 1);
    EXPECT_TRUE(R::OutputTwoModeList(2).empty());
    // Lists by position: a position the list lacks leaves the selection.
    const std::vector<int> twoItems = Values(R::FixedList(47));
    EXPECT_EQ(ListValue(twoItems, 1, false), 1);
    EXPECT_EQ(ListPosition(twoItems, 1, false), 1);
    // Two items have positions 0 and 1, so 2 is already past the end.
    EXPECT_EQ(ListPosition(twoItems, 2, false), std::nullopt);
    EXPECT_EQ(ListPosition(twoItems, -1, false), -1);
    const auto mains = R::FixedList(147);
    // Stops the test before the indexing below if the list is short. These items carry literal
    // text in fixed, and the STREQ checks compare its characters, not the pointers.
    ASSERT_EQ(mains.size(), 2u);
    EXPECT_STREQ(mains[0].fixed, "50 Hz");
    EXPECT_STREQ(mains[1].fixed, "60 Hz");
}

TEST(SetPH671RulesTest, NumberFormatsPerMeasureMode) {
    struct Case {
        int entry;
        const char *initial, *pH, *orp;
    };
    // An empty initial pattern beside filled pH and orp ones marks an entry whose format depends
    // on the measure mode. It has no pattern until ApplyMeasureModeFormats has run. Entries such
    // as 48 have theirs from the start and keep it in both modes.
    const Case cases[] = {
        {53, "", "#0.00", "####0"},    {65, "", "#0.00", "####0"},       {89, "", "#0.00", "####0"},
        {112, "", "#0.00", "####0"},   {97, "", "####0.0", "####0"},     {48, "##0.0", "##0.0", "##0.0"},
        {66, "#0", "#0", "#0"},        {121, "##00", "##00", "##00"},    {107, "00", "00", "00"},
        {77, "00:00", "00:00", "00:00"}, {103, "00.0", "00.0", "00.0"},  {109, "0000", "0000", "0000"},
        {116, "#0.00", "#0.00", "#0.00"}, {46, "", "", ""},
    };
    R::NumberFormats671 f = R::InitNumberFormats();
    R::NumberFormats671 ph = f, orp = f;
    R::ApplyMeasureModeFormats(ph, 0);
    R::ApplyMeasureModeFormats(orp, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(R::FormatOf(f, c.entry), c.initial);
        EXPECT_EQ(R::FormatOf(ph, c.entry), c.pH);
        EXPECT_EQ(R::FormatOf(orp, c.entry), c.orp);
    }
    // Starts from the orp patterns, so both a reset to the initial state and a fallback to the pH
    // ones would show up as a difference.
    R::NumberFormats671 other = orp;
    R::ApplyMeasureModeFormats(other, 2);
    EXPECT_EQ(other, orp) << "another mode leaves the patterns";
    EXPECT_EQ(R::FormatOf(f, 150), "");
}

TEST(SetPH671RulesTest, TagsOfElementsAndNamedControls) {
    EXPECT_EQ(R::ElementTag(Array::Text, 53), "53");
    // An empty tag is read by ReadTag as Never and a number as that entry, so the rows with ""
    // here have a box that no entry can enable.
    EXPECT_EQ(R::ElementTag(Array::CleanCheck, 130), "");
    EXPECT_EQ(R::ElementTag(Array::CleanCheck, 135), "135");
    for (int row : {130, 131, 132, 140}) EXPECT_EQ(R::ElementTag(Array::HoldCheck, row), "") << row;
    EXPECT_EQ(R::ElementTag(Array::HoldCheck, 133), "133");
    EXPECT_EQ(R::ElementTag(Array::SMSCheck, 145), "");
    EXPECT_EQ(R::ElementTag(Array::SMSCheck, 144), "144");

    // The set plays the part of the entries that are present. Looking up a name NamedTags did not
    // return yields an empty string, so an expected "" covers an empty tag and an absent name
    // alike.
    const auto tagsWith = [](std::set<int> present) {
        std::map<std::string, std::string> tags;
        for (const auto& [name, tag] : R::NamedTags([&](int e) { return present.count(e) > 0; })) tags[name] = tag;
        return tags;
    };
    auto tags = tagsWith({101});
    EXPECT_EQ(tags["ControlTimingFrame"], "en") << "entry 101 alone enables the timing frame";
    EXPECT_EQ(tags["HoldModeFrame"], "");
    // The two label tags and LastCalibrFrame are filled although only 101 is present, so they do
    // not depend on 49 or 50 being in the set.
    EXPECT_EQ(tags["LabelFactoryID"], "49");
    EXPECT_EQ(tags["LabelInstrID"], "50");
    EXPECT_EQ(tags["LastCalibrFrame"], "en");
    EXPECT_EQ(tags["SMSLabel"], "");
    tags = tagsWith({72, 142, 65});
    EXPECT_EQ(tags["HoldModeFrame"], "en");
    // 101 is no longer in the set, so one of the other entries is enough for this frame too.
    EXPECT_EQ(tags["ControlTimingFrame"], "en");
    EXPECT_EQ(tags["SMSLabel"], "en");
    EXPECT_EQ(tags["AlarmFrame"], "en");
    EXPECT_EQ(tags["AdvCleanFrame"], "");

    using EntryControlRules::ReadTag;
    using K = EntryControlRules::TagMeaning::Kind;
    EXPECT_EQ(ReadTag("46").kind, K::Entry);
    EXPECT_EQ(ReadTag("46").entry, 46);
    EXPECT_EQ(ReadTag("en").kind, K::Always);
    EXPECT_EQ(ReadTag("").kind, K::Never);
    // A number followed by other characters is refused as a whole, not read as entry 4.
    EXPECT_EQ(ReadTag("4a").kind, K::Never);
}

TEST(SetPH671RulesTest, DateFirmwareAndSmsColumn) {
    struct Case {
        int day, month, year;
        bool fits;
    };
    // 2024 is a leap year by the rule of four, 2100 is not because it is a full century, and 2000
    // is one again because 400 divides it. Day 0 and month 13 must be turned down as well.
    const Case cases[] = {{31, 4, 2026, false}, {30, 4, 2026, true}, {29, 2, 2024, true}, {29, 2, 2023, false},
                          {29, 2, 2000, true},  {29, 2, 2100, false}, {0, 5, 2026, false}, {1, 13, 2026, false}};
    for (const Case& c : cases) EXPECT_EQ(R::DayFits(c.day, c.month, c.year), c.fits) << c.day << "/" << c.month << "/" << c.year;
    // The version matches the ninth and tenth characters, "3" and "1", joined by a point. This
    // string ends after the ninth, so there is no version to show.
    EXPECT_EQ(R::FirmwareText("DI6712243"), std::nullopt);
    EXPECT_EQ(R::FirmwareText("DI671224312"), "3.1");
    EXPECT_FALSE(R::SMSColumnShown("910"));
    EXPECT_TRUE(R::SMSColumnShown("224"));
}

TEST(SetPH671RulesTest, FocusOrderOfEachPage) {
    struct Case {
        int page;
        size_t fields;
        R::FocusItem first, last;
    };
    // Page 9's 97 fields are the sixteen rows 130 to 145 with six boxes each, 96 in all, plus
    // combo 146.
    const Case cases[] = {
        {0, 3, {Array::Combo, 46}, {Array::Text, 48}},
        {1, 28, {Array::Check, 51}, {Array::Mask, 77}},
        {2, 5, {Array::Combo, 79}, {Array::Combo, 83}},
        {3, 4, {Array::Text, 107}, {Array::Mask, 110}},
        {5, 6, {Array::Combo, 84}, {Array::Text, 89}},
        {6, 6, {Array::Combo, 90}, {Array::Text, 95}},
        {7, 4, {Array::Text, 112}, {Array::Text, 149}},
        {8, 10, {Array::Text, 120}, {Array::Text, 129}},
        {9, 97, {Array::AlarmRelayCheck, 130}, {Array::Combo, 146}},
        {10, 11, {Array::Combo, 96}, {Array::Text, 101}},
        {11, 5, {Array::Check, 115}, {Array::Text, 119}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const auto order = R::PageFocusOrder(c.page);
        // Has to stop the test on a mismatch, since front and back are undefined on an empty
        // order.
        ASSERT_EQ(order.size(), c.fields);
        EXPECT_EQ(order.front(), c.first);
        EXPECT_EQ(order.back(), c.last);
        for (const R::FocusItem& item : order) EXPECT_TRUE(R::HasElement(item.array, item.entry)) << item.entry;
    }
    EXPECT_TRUE(R::PageFocusOrder(4).empty());
    // Page 1 with the six buttons takes positions 1..34, page 10 with the mains
    // frequency after the buttons 1..18.
    EXPECT_EQ(R::PageFocusOrder(1).size() + R::ButtonFocusOrder.size(), 34u);
    // 11 fields, 6 buttons and the mains frequency combo make 18. Combo 147 comes from
    // AfterButtons, so it is not among the 11.
    EXPECT_EQ(R::PageFocusOrder(10).size() + R::ButtonFocusOrder.size() + R::AfterButtons(10).size(), 18u);
    EXPECT_EQ(R::AfterButtons(10), (std::vector<R::FocusItem>{{Array::Combo, 147}}));
    const auto page9 = R::PageFocusOrder(9);
    // The order runs along a row before going down: index 5 is the sixth and last box of row 130,
    // and index 6 starts row 131.
    EXPECT_EQ(page9[5], (R::FocusItem{Array::SMSCheck, 130}));
    EXPECT_EQ(page9[6], (R::FocusItem{Array::AlarmRelayCheck, 131}));
    // The numbers are button indices in focus order, not positions: button 6 comes third, and
    // index 5 does not occur.
    EXPECT_EQ(std::vector<int>(R::ButtonFocusOrder.begin(), R::ButtonFocusOrder.end()),
              (std::vector<int>{0, 1, 6, 2, 3, 4}));
}
