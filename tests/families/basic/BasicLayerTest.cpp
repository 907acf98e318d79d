// The basic controllers' layer as a new family meets it: a family of its own
// tables only (two variants, mV ranges, an override, requested settings) gets
// its variant chosen, its settings laid out, its editor set up and its answers
// mapped to kinds, with nothing copied from another family.
#include <gtest/gtest.h>

#include "EngineReset.h"
#include "engine/EngineState.h"
#include "engine/Init.h"
#include "families/basic/BasicAnswers.h"
#include "families/basic/BasicSettings.h"

namespace {

using namespace Basic;

constexpr int Dev = 7;
// These values index Variants, so their order must match its rows: T523 is 1 and picks the second
// one. The Choices rows and the override carry the same numbers.
enum Row { T112, T523 };

// The position of a code in the string decides its entry, counted up from 46. In the second row 12
// is the fifth code, so its setting lands at 46 + 4 = 50; 13 is left out, so 14 follows at 51 and
// no gap is kept.
constexpr VariantRow Variants[] = {
    {"Init_T1_112", "00 01 02 11 12 13 30 31 33 60 61 62 63", 'B', 0},
    {"Init_T1_523", "00 01 02 11 12 14 15 16 30 31 34 40 60 61 62 63", 'D', 0, false},
};
// Both columns hold codes separated by spaces, and a row applies when each column contains the
// code asked for. TB with 525 therefore reaches T523, while TC has no row for 523.
constexpr ChoiceRow Choices[] = {
    {"TA TB", "112", T112},
    {"TA TB", "523 525", T523},
    {"TC", "112", T112},
};
std::array<SettingLimits, SettingCount> Limits() {
    std::array<SettingLimits, SettingCount> s;
    // The common limits go in first because fill overwrites every element; the exceptions below
    // would be lost if they came before it.
    s.fill({4, 1, -2000, 2000});
    s[R1SetPoint].refresh = s[MaxAlarm].refresh = s[MinAlarm].refresh = true;
    s[R1ResetTime] = {4, 10, 0.1, 999.9};
    s[CurrentTime].ranged = false;
    return s;
}
// Replaces the common limits of ProcessID for T112 alone: 2 digits and a maximum of 99, where T523
// keeps 2000.
constexpr LimitsOverride Overrides[] = {{ProcessID, VariantsOf({T112}), {2, 1, 0, 99}}};
const FamilyTable Family{Variants, Choices, Limits(), Overrides, true};

class BasicLayerTest : public ::testing::Test {
protected:
    // The command table is global, so it is reset on both sides of a test to keep one layout from
    // showing up in the next.
    void SetUp() override { TestSupport::ResetEngineState(); }
    void TearDown() override { TestSupport::ResetEngineState(); }
    CommandEntry& E(int entry) { return CommandTable[Dev][entry]; }
};

TEST_F(BasicLayerTest, TheChoiceComparesWholeCodes) {
    struct Case {
        const char *type, *variant;
        int row;
    };
    // The refused cases are near misses: 12 is part of 112, T is part of TA, a space before or
    // after spoils the match, and empty codes match nothing.
    for (const Case& c : {Case{"TA", "112", T112}, Case{"TB", "525", T523}, Case{"TC", "112", T112},
                          Case{"TC", "523", -1}, Case{"TA", " 112", -1}, Case{"TA", "112 ", -1}, Case{"T", "112", -1},
                          Case{"TA", "12", -1}, Case{"", "", -1}}) {
        EXPECT_EQ(ChooseVariant(Family, c.type, c.variant), c.row) << c.type << "/" << c.variant;
    }
    EXPECT_EQ(RelayModeOffset(Family, "TB", "525"), 2) << "list D starts at relay mode 2";
    EXPECT_EQ(RelayModeOffset(Family, "TA", "112"), 0);
    EXPECT_EQ(RelayModeOffset(Family, "TC", "523"), 0) << "no row, no offset";
}

TEST_F(BasicLayerTest, AVariantIsLaidOutFromTheFamilysSpecsAndOverrides) {
    SettingItems items;
    ASSERT_TRUE(LayOut(Family, T523, Dev, items));
    EXPECT_EQ(items.R1SetPointItem, 50);
    EXPECT_EQ(items.R1HysteresisItem, AbsentItem);
    EXPECT_FALSE(items.SetCtrlState_RELAY1_HYSTERESIS_PARAM);
    EXPECT_EQ(items.R1DeviationItem, 51);
    EXPECT_EQ(items.AnalogOutputSelectionItem, 57);
    EXPECT_EQ(items.CurrentTimeItem, 61);
    // Sixteen codes in the T523 row fill sixteen entries, 46 to 61 without a hole.
    for (int e = 46; e <= 61; ++e) {
        EXPECT_EQ(E(e).State, 3) << e;
        EXPECT_EQ(E(e).Requested, -1) << "the family asks for its settings";
    }
    EXPECT_EQ(E(62).State, 0) << "nothing after the last setting";
    EXPECT_EQ(E(items.R1ResetTimeItem).Scale, 10);
    EXPECT_DOUBLE_EQ(E(items.R1ResetTimeItem).MinValue.ToDouble(), 0.1);
    EXPECT_EQ(E(items.ProcessIDItem).MaxValue.ToDouble(), 2000) << "the override is another variant's";
    EXPECT_EQ(E(items.MaxAlarmItem).RefreshMark, -1);
    EXPECT_EQ(E(items.R1DeviationItem).RefreshMark, 0);
    EXPECT_EQ(E(items.CurrentTimeItem).MaxValue.ToDouble(), 14) << "unranged: the engine's bounds";

    // The T112 row has only 13 codes and would end at 58, so the table is initialised again before
    // the shorter layout is written.
    Init::InitCommandTable();
    ASSERT_TRUE(LayOut(Family, T112, Dev, items));
    EXPECT_EQ(E(items.ProcessIDItem).Digits, 2);
    EXPECT_EQ(E(items.ProcessIDItem).MaxValue.ToDouble(), 99);
    EXPECT_EQ(E(items.MinAlarmItem).MinValue.ToDouble(), -2000);
    // Minus one is what ChooseVariant returns for no match, and 2 is one past the last row; the
    // layout must refuse both.
    EXPECT_FALSE(LayOut(Family, -1, Dev, items));
    EXPECT_FALSE(LayOut(Family, 2, Dev, items));
}

TEST_F(BasicLayerTest, TheEditorSetUpFollowsTheRow) {
    const EditorSetup none = EditorSetupOf(Family, -1);
    EXPECT_EQ(none.row, -1);
    EXPECT_TRUE(none.procedure.empty());
    EXPECT_EQ(none.entry[FactoryID], 0);

    SettingItems items;
    LayOut(Family, T523, Dev, items);
    const EditorSetup s = EditorSetupOf(Family, T523);
    EXPECT_EQ(s.procedure, "Init_T1_523");
    // The editor's entries are worked out apart from the layout and must agree with it, with 0
    // standing for a setting the variant lacks.
    for (int k = 0; k < SettingCount; ++k) EXPECT_EQ(s.entry[k], items.Present(k) ? items.Item(k) : 0) << k;
    EXPECT_EQ(s.relay1List, 'D');
    EXPECT_TRUE(s.analogList);
    EXPECT_FALSE(s.noticeShown) << "the type without its range is still an analog output";
    EXPECT_FALSE(s.relay2Frame);
    EXPECT_FALSE(Family.variants[T523].busAddress);

    const EditorSetup t = EditorSetupOf(Family, T112);
    EXPECT_TRUE(t.noticeShown);
    EXPECT_FALSE(t.analogFrame);
    EXPECT_EQ(RelayListTexts(t.relay1List), (std::vector<int>{409, 420, 421}));
}

TEST_F(BasicLayerTest, TheAnswerMapGivesEachEntryItsKind) {
    SettingItems items;
    LayOut(Family, T523, Dev, items);
    using K = AnswerKinds::Kind;
    // The number is the last entry that may answer with N: 18 is a plain number under 17 but not
    // under 20. The flag decides whether the period is read as minutes and seconds.
    const AnswerMap orp{{}, 17, false};
    const AnswerMap ph{{}, 20, true};
    struct Case {
        int entry;
        K own, withPeriod;
    };
    // T523 has no such setting, so it is placed by hand at 70, clear of the entries laid out up to
    // 61.
    items.PropControlModeItem = 70;  // a variant with the period
    const Case cases[] = {
        {2, K::Reading, K::Reading},
        {9, K::StatusLetter, K::StatusLetter},
        {13, K::CalibrationDate, K::CalibrationDate},
        {14, K::CalibrationTime, K::CalibrationTime},
        {17, K::NumberOrN, K::NumberOrN},
        {18, K::Number, K::NumberOrN},
        {items.AlarmMaskItem, K::MinutesSeconds, K::MinutesSeconds},
        {70, K::Number, K::MinutesSeconds},
        {items.CurrentYearItem, K::Year, K::Year},
        {items.CurrentTimeItem, K::HoursMinutes, K::HoursMinutes},
        {items.MaxAlarmItem, K::Number, K::Number},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KindOf(c.entry, items, orp), c.own) << c.entry;
        EXPECT_EQ(KindOf(c.entry, items, ph), c.withPeriod) << c.entry;
    }
    // Items never laid out must not claim entry 0 by their initial values.
    SettingItems unset;
    EXPECT_EQ(KindOf(0, unset, orp), K::Number) << "no variant: no setting has a kind of its own";
}

}  // namespace
