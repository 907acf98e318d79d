// The KV 671 setup codes in the device's table: codes, kinds, widths, scales,
// limits and option texts, the scales and limits that follow the measure mode,
// the log-page codes, and how list answers are read.
#include "K671Fixture.h"

#include "engine/Dispatch.h"
#include "families/k671/SetupCodes671.h"

using namespace K671Test;

namespace {

// Gives these tests a suite name of their own and adds nothing to the fixture. The three tests
// start from the same device, a DI671 of variant 924, and read the filled table through E by entry
// number, so they fail when an entry moves even if its contents stay right.
class SetupCodes671Test : public K671Fixture {};

TEST_F(SetupCodes671Test, EntriesOfTheTable) {
    Make("DI671", "924");
    // 104 codes fill entries 46 to 149 without a gap: 149 - 46 + 1 = 104. The loop over that range
    // further down relies on the same count.
    EXPECT_EQ(pH671Code::SetupCodes671().size(), 104u);
    // lo and hi are in display units, not multiplied by the scale: C14 has scale 10 and limits 0.1
    // to 999.9. dependsOn is 46, the entry of G00, where the limits come from the measure mode,
    // and 0 elsewhere.
    struct Row {
        int entry;
        const char* code;
        int type, width, scale, dependsOn;
        double lo, hi;
    };
    // Number entries keep type 3 and scale 1; by-mode entries have no limits
    // of their own until the first measure-mode answer (the reset's 0..14).
    for (const Row& r : {Row{46, "G00", 4, 3, 1, 0, 0, 1}, Row{48, "G02", 3, 4, 10, 0, -30, 130},
                         Row{50, "G11", 3, 2, 1, 0, 0, 99}, Row{53, "C11", 3, 4, 1, 46, 0, 14},
                         Row{56, "C14", 3, 4, 10, 0, 0.1, 999.9}, Row{57, "C15", 3, 4, 10, 0, 0, 999.9},
                         Row{97, "I01", 3, 0, 1, 46, 0, 14}, Row{103, "I12", 3, 3, 10, 0, 45, 75},
                         Row{106, "I15", 3, 4, 10, 0, 0.5, 100}, Row{110, "r03", 3, 4, 1, 0, 0, 14},
                         Row{111, "F00", 3, 4, 1, 46, 0, 14}, Row{113, "F10", 3, 4, 10, 0, 0, 14},
                         Row{130, "E00", 5, 1, 1, 0, 0, 29}, Row{135, "E11", 5, 2, 1, 0, 0, 47},
                         Row{143, "E91", 5, 2, 1, 0, 6, 35}, Row{145, "E50", 5, 2, 1, 0, 0, 11},
                         Row{147, "I17", 4, 2, 1, 0, 0, 1}, Row{149, "U01", 3, 4, 10, 0, -30, 130}}) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(E(r.entry).CodeText.ToText(), r.code);
        EXPECT_EQ(E(r.entry).ValueType, r.type);
        EXPECT_EQ(E(r.entry).Digits, r.width);
        EXPECT_EQ(E(r.entry).Scale, r.scale);
        EXPECT_EQ(E(r.entry).DependsOn, r.dependsOn);
        EXPECT_DOUBLE_EQ(E(r.entry).MinValue.ToDouble(), r.lo);
        EXPECT_DOUBLE_EQ(E(r.entry).MaxValue.ToDouble(), r.hi);
    }
    // Options 1 and 3 share one text, so position is what tells them apart. A search by text stops
    // at the first, which is why the answer test below expects index 1 for *SEt.
    EXPECT_EQ(E(90).Options, (std::vector<std::string>{"rECO", "*SEt", "*OFF", "*SEt"}));
    EXPECT_EQ(E(127).Options, (std::vector<std::string>{"**ti", "***E", "ti E", "tiEM"}));
    EXPECT_EQ(E(102).Options, (std::vector<std::string>{"OFF", "**1", "**2", "**4"}));
    EXPECT_EQ(E(81).MaxValue.ToDouble(), 3);
    EXPECT_EQ(E(79).MaxValue.ToDouble(), 4);
    for (int e = 46; e <= 149; ++e) EXPECT_FALSE(E(e).CodeText.ToText().empty()) << e;
    // The page codes run in step with the entries, code = entry - 190: 191 gives 01 and 214 gives
    // 24.
    EXPECT_EQ(E(191).CodeText.ToText(), "01");
    EXPECT_EQ(E(214).CodeText.ToText(), "24");
    EXPECT_EQ(E(200).Digits, 2054);
    EXPECT_EQ(E(200).ValueType, 4);
    EXPECT_EQ(E(200).Requested, -1);
}

TEST_F(SetupCodes671Test, ScalesAndLimitsFollowTheMeasureMode) {
    Make("DI671", "924");
    struct Row {
        int entry;
        int pHScale, pHWidth;
        double pHLo, pHHi;
        int orpScale, orpWidth;
        double orpLo, orpHi;
    };
    // Width has to hold the largest limit times the scale. In pH mode entry 53 needs 16 x 100 =
    // 1600, four digits, while entries 97 and 98 need 1999.9 x 10 = 19999, hence width 5. In ORP
    // mode the scale is 1 and four digits are enough for 4000.
    const Row rows[] = {
        {53, 100, 4, -2, 16, 1, 4, -2000, 2000},      {54, 100, 4, 0, 18, 1, 4, 0, 4000},
        {55, 100, 4, 0.5, 18, 1, 4, 25, 4000},        {60, 100, 4, 0, 18, 1, 4, 0, 4000},
        {64, 100, 4, 0.5, 18, 1, 4, 25, 4000},        {65, 100, 4, 0.5, 18, 1, 4, 25, 4000},
        {86, 100, 4, -2, 16, 1, 4, -2000, 2000},      {89, 100, 4, -2, 16, 1, 4, -2000, 2000},
        {97, 10, 5, -1999.9, 1999.9, 1, 4, -2000, 2000}, {98, 10, 5, -1999.9, 1999.9, 1, 4, -2000, 2000},
        {112, 100, 4, -1, 1, 1, 4, -200, 200},
    };
    // ORP comes first and again last, so the change is checked in both directions and nothing of
    // the pH limits may stay behind. The device is left in ORP mode, which the checks after the
    // loop build on.
    for (int mode : {1, 0, 1}) {
        AnswerMode(mode);
        for (const Row& r : rows) {
            SCOPED_TRACE(std::to_string(r.entry) + " mode " + std::to_string(mode));
            EXPECT_EQ(E(r.entry).Scale, mode == 0 ? r.pHScale : r.orpScale);
            EXPECT_EQ(E(r.entry).Digits, mode == 0 ? r.pHWidth : r.orpWidth);
            EXPECT_DOUBLE_EQ(E(r.entry).MinValue.ToDouble(), mode == 0 ? r.pHLo : r.orpLo);
            EXPECT_DOUBLE_EQ(E(r.entry).MaxValue.ToDouble(), mode == 0 ? r.pHHi : r.orpHi);
        }
    }
    // A mode value other than 0 or 1 leaves what the last mode set.
    Store(46, "7");
    pH671Code::SetMeasureModeLimits(Dev);
    // Scale 1 is the ORP value of the last pass; if 7 were taken for pH, it would be 100.
    EXPECT_EQ(E(53).Scale, 1);
    EXPECT_EQ(E(111).MaxValue.ToDouble(), 14) << "F00 gets no limits in either mode";
}

TEST_F(SetupCodes671Test, ListAnswersAreReadByTheFirstOptionTheyContain) {
    Make("DI671", "924");
    // index is text because FindOptionIndex returns text; 255 is the result when no option occurs
    // in the answer.
    struct Case { int entry; const char* answer; const char* index; };
    // The option text follows the +0 of the answer. For entry 127, ti E gives 2 because neither
    // **ti nor ***E occurs in it, whereas **ti matches option 0 at once. The stars are therefore
    // compared as ordinary characters.
    for (const Case& c : {Case{52, "+0*OFF", "0"}, Case{52, "+0OOHI", "1"}, Case{90, "+0*SEt", "1"},
                          Case{127, "+0ti E", "2"}, Case{127, "+0**ti", "0"}, Case{46, "+0OrP ", "1"},
                          Case{147, "+060  ", "1"}, Case{52, "+0XXXX", "255"}}) {
        EXPECT_EQ(Core::FindOptionIndex(Dev, c.entry, c.answer), c.index) << c.entry << " " << c.answer;
    }
}

}  // namespace
