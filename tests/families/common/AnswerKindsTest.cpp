// The answer kinds every family's `valid` uses, under the rules of two families
// that differ (the basic controllers and the KV 671), and the writer of a
// family's command templates.
#include <gtest/gtest.h>

#include "EngineReset.h"
#include "engine/EngineState.h"
#include "families/common/window/AnswerKinds.h"
#include "families/common/window/CommandSet.h"

namespace {

using AnswerKinds::Kind;
// Puts answers through the shared checks for one device under two rule sets, compares each verdict
// with a table, then writes command templates and looks at which slots changed. The checks work on
// global tables: limits, and the day and month that a year is judged with, must be in CommandTable
// before the call, and accepted answers are read back from there. Values set up earlier in a test
// therefore decide later results, and the fixture resets the engine state around each test.
constexpr int Dev = 6;

// The basic controllers: a pair that is not two digits reads 0, calibration
// dates up to 2098, the clock from 1997, any part of the letter set.
const AnswerKinds::Rules Basic{true, 98, 1997, 2099, "NAC", true};
// The KV 671: such a pair is refused, dates up to 2099, the clock from 2000, one letter.
const AnswerKinds::Rules K671{false, 99, 2000, 2099, "NAC", false};

class AnswerKindsTest : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::ResetEngineState(); }
    void TearDown() override { TestSupport::ResetEngineState(); }
    CommandEntry& E(int entry) { return CommandTable[Dev][entry]; }
    // The value is taken by copy, so Valid gets a string of its own and the case tables stay as
    // written. Without the last argument a call asks for the answer to be stored.
    bool Check(Kind kind, const AnswerKinds::Rules& rules, int entry, std::string value, bool update = true) {
        return AnswerKinds::Valid(kind, rules, Dev, entry, value, update);
    }
};

TEST_F(AnswerKindsTest, TheFamiliesRulesDecideWhereTheyDiffer) {
    struct Case {
        Kind kind;
        int entry;
        const char* value;
        bool basic, k671;
        const char* stored;  // by the basic rules, when accepted
    };
    // Dates come as day, month and year pairs. 150699 separates the two year limits: 99 is past
    // the 98 of Basic but equal to the 99 of K671. 2360 fails under both, since minutes end at 59.
    const Case cases[] = {
        {Kind::CalibrationDate, 13, "290224", true, true, "29/02/2024"},
        {Kind::CalibrationDate, 13, "290223", false, false, nullptr},
        {Kind::CalibrationDate, 13, "0101ab", true, false, "01/01/2000"},  // the year's pair reads 0
        {Kind::CalibrationDate, 13, "3a0624", false, false, nullptr},      // the day's pair reads 0: no day
        {Kind::CalibrationDate, 13, "150699", false, true, nullptr},
        {Kind::CalibrationTime, 14, "0930", true, true, "09:30"},
        {Kind::CalibrationTime, 14, "ab30", true, false, "00:30"},
        {Kind::CalibrationTime, 14, "2360", false, false, nullptr},
        {Kind::StatusLetter, 9, "A", true, true, "A"},
        {Kind::StatusLetter, 9, "NA", true, false, "NA"},
        {Kind::StatusLetter, 9, "X", false, false, nullptr},
        {Kind::StatusLetter, 9, "", false, false, nullptr},
        {Kind::NumberOrN, 15, "N", true, true, "N"},
        {Kind::NumberOrN, 15, "15", false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " at " + std::to_string(c.entry));
        // The limits serve the number cases on entry 15: 15 is above 10 and is refused, while the
        // letter N passes without being a number.
        E(15).MinValue = Variant(-10);
        E(15).MaxValue = Variant(10);
        EXPECT_EQ(Check(c.kind, K671, c.entry, c.value), c.k671);
        // Set after the K671 check, which runs with update on and may store a result of its own.
        // From here a refused answer must leave this marker, and an accepted one replaces it.
        E(c.entry).Value = Variant("kept");
        EXPECT_EQ(Check(c.kind, Basic, c.entry, c.value, false), c.basic);
        EXPECT_EQ(E(c.entry).Value.ToText(), c.stored ? c.stored : "kept") << "stored whatever the caller asks";
    }
}

TEST_F(AnswerKindsTest, ClockYearDurationsAndTimes) {
    const int day = 60, month = 61, year = 62, mask = 63, time = 64;
    // The limit applies to the digits read as one number: 3001 is above 3000 and fails. 1260 is
    // within the limit but fails because its seconds reach 60.
    E(mask).MinValue = Variant(0);
    E(mask).MaxValue = Variant(3000);
    // With 29 February in place, 2024 passes and 2023 fails. 1996 is a leap year too, so only the
    // clock's range refuses it.
    E(day).Value = Variant(29);
    E(month).Value = Variant(2);
    struct Case {
        Kind kind;
        int entry;
        const char* value;
        bool basic, k671;
    };
    const Case cases[] = {
        {Kind::Year, year, "2024", true, true},  {Kind::Year, year, "2023", false, false},
        {Kind::Year, year, "1996", false, false}, {Kind::Year, year, "2100", false, false},
        {Kind::Year, year, "x", false, false},   {Kind::MinutesSeconds, mask, "1259", true, true},
        {Kind::MinutesSeconds, mask, "1260", false, false}, {Kind::MinutesSeconds, mask, "3001", false, false},
        {Kind::HoursMinutes, time, "2359", true, true},     {Kind::HoursMinutes, time, "2400", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Check(c.kind, Basic, c.entry, c.value, false), c.basic);
        EXPECT_EQ(Check(c.kind, K671, c.entry, c.value, false), c.k671);
        EXPECT_EQ(E(c.entry).Valid, 0) << "checking only stores nothing";
    }
    // 1 January exists in every year, so 1999 now tests the first clock year alone: 1997 lets it
    // pass, 2000 does not.
    E(day).Value = Variant(1);
    E(month).Value = Variant(1);
    EXPECT_TRUE(Check(Kind::Year, Basic, year, "1999", false));
    EXPECT_FALSE(Check(Kind::Year, K671, year, "1999", false)) << "the KV 671 clock starts in 2000";

    EXPECT_TRUE(Check(Kind::Year, Basic, year, "2024"));
    EXPECT_EQ(E(year).Value.ToText(), "2024");
    EXPECT_NE(E(day).Valid, 0) << "the year makes its day and month valid";
    EXPECT_NE(E(month).Valid, 0);
    EXPECT_TRUE(Check(Kind::MinutesSeconds, Basic, mask, "0059"));
    // The answer is stored as a number, so the leading zeros of 0059 are gone.
    EXPECT_EQ(E(mask).Value.ToText(), "59");
    EXPECT_FALSE(Check(Kind::Number, Basic, 432, "1")) << "no such entry";
}

TEST_F(AnswerKindsTest, TheCommandSetWriterKeepsWhatItsRowsDoNotName) {
    constexpr CommandSet::Row rows[] = {
        {1, "MDR", TemplateType::Identification, 2000, 25, 25},
        {3, "GET", TemplateType::GetSetting, 2000, 35, CommandSet::KeepCode},
        {41, "XXX", TemplateType::Key, 2000, 7, 30},  // past the last slot: passed over
        {0, "XXX", TemplateType::Key, 2000, 7, 30},   // slot 0 is never used
    };
    CommandTemplates[Dev][2] = {TemplateType::Key, 2000, 7, "KUP", 28};
    // Set before the write because the row for slot 3 carries KeepCode: its type is written, but
    // this code must survive.
    CommandTemplates[Dev][3].Code = 77;
    CommandSet::Write(Dev, rows);
    const auto& t = CommandTemplates[Dev];
    EXPECT_EQ(t[1].Mnemonic, "MDR");
    EXPECT_EQ(t[1].Code, 25);
    EXPECT_EQ(t[1].AnswerLen, 25);
    EXPECT_EQ(t[3].Type, TemplateType::GetSetting);
    EXPECT_EQ(t[3].Code, 77) << "a get takes the setting's code with each request";
    EXPECT_EQ(t[2].Mnemonic, "KUP") << "a slot the rows do not name keeps what it holds";
    EXPECT_EQ(t[0].Mnemonic, "");
    EXPECT_EQ(CommandSet::SlotOf(rows, TemplateType::GetSetting), 3);
    // No row has this type, and 0 can stand for "not found" because slot 0 is never used.
    EXPECT_EQ(CommandSet::SlotOf(rows, TemplateType::Password), 0);
    CommandSet::Write(0, rows);  // no such device: nothing happens
}

}  // namespace
