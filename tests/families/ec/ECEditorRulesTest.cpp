// What the conductivity settings editor sets up per model: its set-up by the
// device window's choice, the lists and the disabled groups.
#include <gtest/gtest.h>

#include <map>

#include "families/ec/ECCode.h"
#include "families/ec/ECEditorRules.h"
#include "services/Globals.h"

using namespace ECEditorRules;

namespace {

// Each row goes through the two steps the editor depends on: ChooseSetUp turns type and variant
// into a set-up row, and that row alone then selects the EditorSetUp and the relay mode texts.
TEST(ECEditorRules, EachServedVariantGetsItsSetUpListsAndDisabledGroups) {
    struct Case {
        const char* type;
        const char* variant;
        int row;  // the device window's set-up, -1 none
        // Checked even when there is no set-up: row -1 must give an empty list, so 0 is a real
        // expectation there.
        size_t relayModes;
        bool analogItems, tdsRanges;
        // Group bits or-ed together and compared as a whole, so a group disabled by mistake fails
        // just like a missing one.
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
        // Row -1 has a null set-up and the check above does not stop the test, so the loop must
        // move on before the pointer is read.
        if (!s) continue;
        EXPECT_EQ(s->analogItems, c.analogItems);
        EXPECT_EQ(s->tdsRanges, c.tdsRanges);
        EXPECT_EQ(s->disabled, c.disabled);
    }
    // The loop compares only list sizes; these two lines pin the text numbers and their order. The
    // three-mode list is the start of the five-mode one.
    EXPECT_EQ(RelayModeTexts(ECCode::ChooseSetUp("DA820", "223")), (std::vector<int>{409, 420, 421, 428, 429}));
    EXPECT_EQ(RelayModeTexts(ECCode::ChooseSetUp("UE53_", "212")), (std::vector<int>{409, 420, 421}));
}

TEST(ECEditorRules, ListItemsKeepTheirWidths) {
    const auto analog = AnalogOutputItems();
    ASSERT_EQ(analog.size(), 6u);
    EXPECT_EQ(analog[SelectedAnalogItem], " 2:  4 - 20 mA ");
    // The padding spaces count: " 2:  4 - 20 mA " is 15 characters with its leading and trailing
    // blank, so trimming an item breaks the width.
    for (const std::string& item : analog) EXPECT_EQ(item.size(), 15u) << item;
    for (bool tds : {false, true})
        for (const char* item : RangeItems(tds)) EXPECT_EQ(std::string(item).size(), 20u) << item;
    EXPECT_STREQ(RangeItems(false)[SelectedRangeItem], " 4: 0.0 - 199.9 mS  ");
    EXPECT_STREQ(RangeItems(true)[SelectedRangeItem], " 4: 0.0 - 100.0 ppt ");
}

TEST(ECEditorRules, FieldsAsShownAndAsAsked) {
    // The expected texts below are written with a point, so another decimal mark would make them
    // all fail for the wrong reason.
    ASSERT_EQ(LocaleDecimal, ".");
    struct Case {
        int entry;
        const char* typed;
        const char* pattern;  // the range's
        int scale;
        const char* shown;
        double asked;
    };
    // The value asked for comes from the rounded text, not from what was typed: "12.34" with one
    // decimal shows 12.3, and 12.3 times 10 asks for 123, not 123.4. Entries 51 and 59 ignore the
    // pattern passed in: "2" still shows as 2.00 under "####0", and "12.26" as 12.3 under
    // "###0.00".
    const Case cases[] = {
        {56, "500.6", "####0", 1, "501", 501},      // range 2: whole numbers
        {56, "0,5", "###0.00", 100, "0.50", 50},    // range 3, the other decimal mark
        {67, "12.34", "###0.0", 10, "12.3", 123},   // ranges 1 and 4
        {51, "2", "####0", 100, "2.00", 200},       // the temperature coefficient keeps its own pattern
        {59, "12.26", "###0.00", 10, "12.3", 123},  // a reset time too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in " + std::to_string(c.entry));
        const auto f = FloatEntryOf(c.entry, c.typed, c.pattern, c.scale);
        // A refused text comes back as an empty optional, so this must stop the test before f is
        // dereferenced.
        ASSERT_TRUE(f);
        EXPECT_EQ(f->shown, c.shown);
        EXPECT_DOUBLE_EQ(f->asked, c.asked);
    }
    EXPECT_FALSE(FloatEntryOf(56, "12a", "####0", 1));
    EXPECT_EQ(IntegerAsked("12", 10), "120");
    EXPECT_EQ(IntegerAsked("12", 100), "1200");
    // An empty box is accepted and stays empty rather than becoming "0"; a fraction or a minus
    // sign, below, gives no result at all.
    EXPECT_EQ(IntegerAsked("", 1), "");
    EXPECT_FALSE(IntegerAsked("1.5", 1));
    EXPECT_FALSE(IntegerAsked("-3", 1));
}

TEST(ECEditorRules, AlarmsAndOutputEndsInOrder) {
    struct Case {
        int entry;
        // Box texts in the order of entries 67, 68, 73, 74. The first must be greater than the
        // second and the fourth greater than the third; equal values are refused too.
        PairTexts boxes;
        int refusal;  // 0 none
        int page;
    };
    // The message depends on which box of the pair was edited: 100 against 100 gives 754 from
    // entry 67, while 120 over 100 gives 753 from entry 68. A pair with an empty box is not
    // compared. Entry 56 is in neither pair, so it passes although its boxes break both orders.
    const Case cases[] = {
        {67, {"100", "50", "", ""}, 0, 0},     {67, {"100", "100", "", ""}, 754, 5},
        {68, {"100", "120", "", ""}, 753, 5},  {68, {"", "120", "", ""}, 0, 0},
        {73, {"", "", "10", "10"}, 755, 2},    {74, {"", "", "10", "5"}, 756, 2},
        {74, {"", "", "", "5"}, 0, 0},         {56, {"1", "2", "3", "1"}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const auto r = PairRefusal(c.entry, c.boxes);
        EXPECT_EQ(r ? r->text : 0, c.refusal);
        EXPECT_EQ(r ? r->page : 0, c.page);
    }
    // Entry 68 may be edited only once 67 holds a number, and 73 only once 74 does. The guard
    // names the box to go to first, here 67, and a text such as "x" counts as no number.
    const auto guard = EntryOrderGuard(68, {"", "", "", ""});
    ASSERT_TRUE(guard);
    EXPECT_EQ(guard->text, 749);
    EXPECT_EQ(guard->focus, 67);
    EXPECT_EQ(EntryOrderGuard(73, {"", "", "", "x"})->text, 750);
    EXPECT_FALSE(EntryOrderGuard(68, {"100", "", "", ""}));
    EXPECT_FALSE(EntryOrderGuard(73, {"", "", "", "10"}));
}

// What a model with every setting shows, each control enabled.
std::map<int, Shown> EveryControl() {
    // The values of Shown are, in order, enabled, text, list index and checked. Tests take this
    // full set and spoil single controls, so every entry here must be acceptable to
    // CollectSettings.
    std::map<int, Shown> s;
    const auto box = [&](int e, const char* text) { s[e] = {true, text}; };
    const auto list = [&](int e, int index) { s[e] = {true, "", index}; };
    list(49, 2);
    list(50, 0);
    list(52, 1);
    list(53, 0);
    list(55, 3);
    list(61, 0);
    list(72, 2);
    s[48] = {true, "", -1, true};
    for (int e : {51, 54, 56, 57, 58, 59, 60, 62, 63, 64, 65, 66, 67, 68, 73, 74}) box(e, "1.5");
    for (int e : {69, 70, 79, 84}) box(e, "12");
    box(71, "05:30");
    box(75, "07/03/2024");
    box(78, "12:05");
    box(80, "01/01/2099");
    box(83, "23:59");
    return s;
}

std::string Stored(const SaveOutcome& out, int entry) {
    // "(none)" tells an entry that was not written from one written with an empty or blank text.
    for (const auto& [e, v] : out.stores)
        if (e == entry) return v;
    return "(none)";
}

TEST(ECEditorRules, SetCollectsEveryControlInItsForm) {
    std::map<int, Shown> shown = EveryControl();
    shown[56].text = " ";  // only an empty box is refused; what it holds is copied
    SaveOutcome out = CollectSettings(shown);
    ASSERT_TRUE(out.ok) << out.step;
    EXPECT_EQ(out.stores.size(), 37u) << "one value a step";
    // The stored form differs by control: list 49 stores its index plus one (2 gives "3"), list 50
    // stores "20" for index 0, and lists 52 and 55 store the index itself. Times lose their colon,
    // and the date shown in control 75 is split over entries 75, 76 and 77.
    const std::pair<int, const char*> expected[] = {
        {49, "3"},  {50, "20"}, {48, "1"},  {52, "1"},  {53, "0"},    {71, "0530"}, {72, "2"},  {75, "07"},
        {76, "03"}, {77, "2024"}, {78, "1205"}, {82, "2099"}, {83, "2359"}, {55, "3"}, {61, "0"}, {56, " "},
        {70, "12"}, {74, "1.5"}};
    for (const auto& [e, v] : expected) EXPECT_EQ(Stored(out, e), v) << e;

    // Disabled controls keep their entries, except those always written; a
    // list with no item chosen keeps its entry too.
    shown = EveryControl();
    // Disabling control 75 must drop all three date entries, while 61 is among those written even
    // when disabled.
    for (int e : {54, 52, 72, 73, 74, 61, 75}) shown[e].enabled = false;
    shown[49].listIndex = -1;
    shown[50].listIndex = -1;
    shown[55].enabled = false;
    out = CollectSettings(shown);
    ASSERT_TRUE(out.ok);
    for (int e : {54, 52, 72, 73, 74, 75, 76, 77, 49}) EXPECT_EQ(Stored(out, e), "(none)") << e;
    EXPECT_EQ(Stored(out, 50), "25") << "no reference temperature chosen: 25";
    EXPECT_EQ(Stored(out, 55), "3") << "the relay modes are always written";
    EXPECT_EQ(Stored(out, 61), "0");
}

TEST(ECEditorRules, SetStopsAtTheFirstRefusalAndCollectsNothing) {
    struct Case {
        int control;
        const char* text;
        int step, message, page;
    };
    // One control can be refused at several steps: the date in 75 is checked part by part, so a
    // bad day stops at step 14, a bad month at 15 and a bad year at 16, all with message 731.
    const Case cases[] = {
        {51, "", 2, 722, 1},          {69, "", 5, 727, 1},           {71, "05:3", 8, 728, 1},
        {74, "", 12, 729, 2},         {73, "", 13, 730, 2},          {75, "xx/03/2024", 14, 731, 3},
        {75, "07/0_/2024", 15, 731, 3}, {75, "07/03/20xx", 16, 731, 3}, {78, "1_:05", 17, 732, 3},
        {80, "01/01/20__", 20, 733, 3}, {83, "ab:00", 21, 734, 3},   {84, "", 23, 736, 3},
        {56, "", 25, 737, 5},         {64, "", 33, 744, 5},          {68, "", 37, 748, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.control) + " \"" + c.text + "\"");
        std::map<int, Shown> shown = EveryControl();
        shown[c.control].text = c.text;
        const SaveOutcome out = CollectSettings(shown);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.step, c.step);
        EXPECT_EQ(out.control, c.control);
        EXPECT_EQ(out.text, c.message);
        EXPECT_EQ(out.page, c.page);
        EXPECT_EQ(out.pageAfterMessage, c.step == 33) << "only relay 2's deviation shows its page after the message";
        // Holds even for a refusal at step 37, when the earlier steps have already passed: the
        // outcome is all settings or none.
        EXPECT_TRUE(out.stores.empty());
    }
    // The first refusal in Set's order wins: the control page before the relays.
    std::map<int, Shown> shown = EveryControl();
    shown[68].text = "";
    shown[54].text = "";
    EXPECT_EQ(CollectSettings(shown).text, 725);
    // A disabled control is not checked either, so its empty box no longer stops Set and the later
    // refusal of 68 comes through.
    shown[54].enabled = false;
    EXPECT_EQ(CollectSettings(shown).text, 748);
}

}  // namespace
