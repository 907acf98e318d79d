// The KV 880 answer texts and the device window's check of every answer.
#include "K880Fixture.h"

#include "families/k880/SetupCodes880.h"

namespace K880Test {
namespace {

using namespace KV880Code;

// Adds nothing to the fixture but a suite name. Nearly all these tests build a device with Make
// and then answer the work mode with AnswerMode, since items that depend on the mode refuse their
// answers until it is known.
class K880Answers : public K880Fixture {};

// One answer text is read by two parsers: ParseReadingValue returns the number and writes the
// display format into v, ParseReadingUnit looks at the text alone.
TEST_F(K880Answers, ReadingAnswersGiveNumberUnitAndFormat) {
    NumberTexts();
    struct Case {
        const char* answer;
        const char* number;
        const char* unit;
        const char* format;  // "" : left as it was
    };
    // The format usually follows the decimals received, so "12.34ppm" gives "#0.00", but "0.5ppt"
    // gets three decimals although it carries one. Units match by case: "12.3US" yields a blank
    // number and unit, yet still sets "####0", while "1m" leaves the format untouched.
    const Case cases[] = {
        {"1.234mS", "1.234", "T5364", "#0.000"}, {"12.34ppm", "12.34", "ppm", "#0.00"},
        {"1234uS", "1234", "T5363", "####0"},    {"199.9%", "199.9", "%", "#0.0"},
        {"12.3US", " ", " ", "####0"},           {"1m", " ", " ", ""},
        {"0.5ppt", "0.5", "ppt", "#0.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        KV880WindowValues v;
        // Emptied before each parse, so an empty format afterwards proves that the parser did not
        // write one.
        v.KV880_1st_ReadingFormat = "";
        EXPECT_EQ(ParseReadingValue(c.answer, v), c.number);
        EXPECT_EQ(ParseReadingUnit(c.answer), c.unit);
        EXPECT_EQ(v.KV880_1st_ReadingFormat, c.format);
    }
}

TEST_F(K880Answers, IndicatorsGiveTheScaleByWorkMode) {
    Make("924");
    StoreAdditionalInfo(Dev, 49, "+0*PPt");
    EXPECT_EQ(E(49).AdditionalInfo, "") << "the concentration unit keeps none";
    // Only the lower-case x counts: in "+0XXxx" the sign, the zero and two capitals fill positions
    // 1 to 4, which makes the result 5.
    StoreAdditionalInfo(Dev, 50, "+0XXxx");
    EXPECT_EQ(E(50).AdditionalInfo, "5") << "the position of the first x, counted from 1";
    AnswerMode(0);
    struct Case {
        int entry;
        const char* raw;
        int16_t scale;
    };
    // For entry 78 in conductivity mode the digit after the sign selects the scale: 1 gives 100, 2
    // gives 10, 0 and 3 give 1. Entry 75 reaches 100 through an asterisk instead of a digit.
    for (const Case& c : {Case{78, "+11500", 100}, Case{78, "+21500", 10}, Case{78, "+01500", 1},
                          Case{78, "+31500", 1}, Case{75, "+0*500", 100}}) {
        SCOPED_TRACE(c.raw);
        // The indicator must be stored first, because ApplyValueScale derives the scale from what
        // was kept for the entry.
        StoreAdditionalInfo(Dev, c.entry, c.raw);
        ApplyValueScale(Dev, c.entry);
        EXPECT_EQ(E(c.entry).Scale, c.scale);
    }
    // A level answer: the indicator gives the scale, then it is dropped.
    StoreAdditionalInfo(Dev, 90, "+11500");
    // The leading 1 is the indicator and not part of the number: 1500 / 100 = 15.
    EXPECT_TRUE(Answer(90, "11500"));
    EXPECT_EQ(E(90).Scale, 100);
    EXPECT_DOUBLE_EQ(E(90).Value.ToDouble(), 15);
    // Concentration: the display format decides (3 decimals: 1000).
    E(50).Value = Variant(3);
    AnswerMode(1);
    StoreAdditionalInfo(Dev, 90, "+012345");
    // The leading 0 is dropped as before, but the scale now comes from entry 50, whose value 3
    // means 1000: 12345 / 1000 = 12.345.
    EXPECT_TRUE(Answer(90, "012345"));
    EXPECT_EQ(E(90).Scale, 1000);
    EXPECT_DOUBLE_EQ(E(90).Value.ToDouble(), 12.345);
}

TEST_F(K880Answers, ReadingsAreStoredStampedOrClamped) {
    NumberTexts();
    Make("924");
    AnswerMode(0);
    // A single accepted reading updates the entry's value, the raw unit, the unit's text code and
    // the display format together.
    EXPECT_TRUE(Answer(1, "1.234mS"));
    EXPECT_DOUBLE_EQ(E(1).Value.ToDouble(), 1.234);
    EXPECT_EQ(values.KV880_CrtCondMeasUnit, "T5364");
    EXPECT_EQ(values.ReadingUnitAnswer, "mS");
    EXPECT_EQ(values.KV880_1st_ReadingFormat, "#0.000");
    EXPECT_NE(E(182).Valid, 0);
    EXPECT_NE(E(183).Valid, 0);
    // A refused answer can still change the entry: 140.5 returns false, but the value becomes 130
    // and the error flag is set.
    EXPECT_FALSE(Answer(2, "140.5"));
    EXPECT_EQ(E(2).Value.ToDouble(), 130) << "clamped to the bound passed";
    EXPECT_NE(E(2).ErrorFlag, 0);
    EXPECT_FALSE(Answer(1, "xyzmS"));
    // The reading letter: any part of "NAC", the empty text too.
    for (const char* ok : {"N", "A", "C", "", "NA", "AC", "NAC"}) EXPECT_TRUE(Answer(9, ok)) << ok;
    // Case and order both matter: "CA" has valid letters but does not occur in "NAC" in that
    // order.
    for (const char* bad : {"n", "X", "CA"}) EXPECT_FALSE(Answer(9, bad)) << bad;
}

TEST_F(K880Answers, DatesTimesAndClock) {
    Make("924");
    AnswerMode(0);
    struct Case {
        int entry;
        const char* value;
        bool ok;
    };
    // Day 29 and month 2 are stored first because the year in entry 131 is checked against them:
    // 2024 has that day, 2023 does not.
    E(129).Value = Variant(29);
    E(130).Value = Variant(2);
    // Entry 14 reads day, month and two-digit year, and the calendar decides: 290223 fails because
    // 2023 is no leap year, 311121 because November has 30 days.
    const Case cases[] = {
        {14, "290224", true},  {14, "290223", false}, {14, "010199", true}, {14, "010100", true},
        {14, "311121", false}, {15, "2359", true},    {15, "2400", false},  {131, "2024", true},
        {131, "2023", false},  {94, "2359", true},    {94, "2360", false},  {92, "1259", true},
        {92, "1260", false},   {12, "1", true},       {12, "2", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Answer(c.entry, c.value), c.ok) << c.entry << " " << c.value;
    Answer(14, "010100");
    EXPECT_EQ(E(14).Value.ToText(), "01/01/2000");
}

TEST_F(K880Answers, CheckOnlyStoresNothing) {
    Make("924");
    AnswerMode(0);
    for (int entry : {47, 48, 49, 50, 56, 92, 94, 131, 143, 81}) {
        SCOPED_TRACE(entry);
        E(entry).Valid = 0;
        E(entry).Value = Variant();
        // Entry 131 is checked with the stored day and month, so both get a valid value before
        // 2030 is tried.
        E(129).Value = Variant(1);
        E(130).Value = Variant(1);
        const std::string value = entry == 131 ? "2030" : entry == 81 ? "100" : "1";
        // With the last argument false the answer is judged as usual, but neither the value nor
        // the valid flag is written.
        EXPECT_TRUE(Answer(entry, value, false));
        EXPECT_EQ(E(entry).Valid, 0);
        EXPECT_TRUE(E(entry).Value.IsEmpty());
    }
}

// A list answer far outside any list leaves what the window keeps of the
// ranges, the unit and the format as they were.
TEST_F(K880Answers, ListAnswersOutOfAnyRangeChangeNothingKept) {
    Make("924");
    AnswerMode(1);
    // The starting values differ from zero and from the empty text, so a fall back to a default
    // would show as a change.
    values.KV880_CrtCondRange = 2;
    values.KV880_CrtTDSRange = 1;
    values.KV880_CrtConcMeasUnit = "ppt";
    values.KV880_ConcFormat = "#0.00";
    // The three texts break number conversion in different ways: the first exceeds 64 bits, the
    // second lies below the 32-bit minimum, and the third fits a double but no integer type. The
    // verdict is not checked, only what is kept.
    for (int entry : {47, 48, 49, 50})
        for (const char* answer : {"99999999999999999999", "-3000000000", "1e300"}) {
            SCOPED_TRACE(std::to_string(entry) + " " + answer);
            Answer(entry, answer, false);
            EXPECT_EQ(values.KV880_CrtCondRange, 2);
            EXPECT_EQ(values.KV880_CrtTDSRange, 1);
            EXPECT_EQ(values.KV880_CrtConcMeasUnit, "ppt");
            EXPECT_EQ(values.KV880_ConcFormat, "#0.00");
        }
}

TEST_F(K880Answers, ReactionItemsAndDependencies) {
    Make("924");
    struct Case {
        int entry;
        const char* value;
        bool ok;
    };
    // Items that depend on the work mode wait for it.
    EXPECT_FALSE(Answer(78, "11500"));
    AnswerMode(0);
    EXPECT_FALSE(Answer(65, "250")) << "the pair's temperature waits for the pair";
    ASSERT_TRUE(Answer(63, "3"));
    EXPECT_TRUE(Answer(65, "250"));
    // Entry 143 ends at 47. For entry 159 limits alone do not decide: 12 is refused although both
    // 6 and 30 are accepted.
    for (const Case& c : {Case{143, "47", true}, Case{143, "48", false}, Case{159, "12", false}, Case{159, "30", true},
                          Case{159, "6", true}, Case{159, "5", false}})
        EXPECT_EQ(Answer(c.entry, c.value), c.ok) << c.entry << " " << c.value;
}

TEST_F(K880Answers, StatusWordAsksForSettingsAndCalibration) {
    Make("924");
    DeviceRecord& r = Devices[Dev];
    r.Connected = -1;
    r.RefreshRequest = 0;
    // The word is read as hexadecimal, so "3001" is 0x3001, with bits 0, 12 and 13 set, and not
    // the decimal 3001.
    EXPECT_TRUE(Answer(7, "3001"));  // bits 12 and 13
    EXPECT_EQ(E(7).Value.ToDouble(), 0x3001);
    EXPECT_EQ(r.RefreshRequest, -1) << "no settings window: the marked settings and a refresh";
    const std::vector<std::string> q = Queued();
    EXPECT_NE(std::find(q.begin(), q.end(), "CAR"), q.end());
    EXPECT_NE(std::find(q.begin(), q.end(), "GETG00"), q.end()) << "a marked setting";
    DeviceLinks[Dev].ClearTxBuffers();
    r.RefreshRequest = 0;
    r.KeypadWindowOpen = -1;
    EXPECT_TRUE(Answer(7, "1000"));
    EXPECT_EQ(r.RefreshRequest, 0) << "the keypad open: nothing read again";
    r.KeypadWindowOpen = 0;
    // Entry 8 takes at most 24 bits: 0x1000000 is one more than 0xFFFFFF.
    EXPECT_FALSE(Answer(8, "1000000"));
    EXPECT_TRUE(Answer(8, "FFFFFF"));
}

TEST_F(K880Answers, WorkModeAnswersRestoreReadingsFromTheSecondOn) {
    Make("924");
    DeviceRecord& r = Devices[Dev];
    r.ParamReq1 = 0;
    r.LogDue = -1;
    AnswerMode(0);
    EXPECT_FALSE(values.WorkModeFirstAnswer);
    EXPECT_EQ(E(1).Requested, 0) << "the first answer keeps the options' choice";
    EXPECT_EQ(r.LogDue, -1) << "the due sample waits for a round of the mode";
    // A changed mode after the first answer requests the reading again and drops the validity of
    // entry 183, so a value from the old mode is not logged under the new one.
    AnswerMode(2);
    EXPECT_EQ(E(1).Requested, -1);
    EXPECT_EQ(r.ParamReq1, -1);
    EXPECT_EQ(E(183).Valid, 0) << "no sample until a new reading";
    // Read again unchanged (an editor reads every setting): the due sample
    // keeps its reading.
    E(183).Valid = -1;
    r.LogDue = -1;
    AnswerMode(2);
    EXPECT_EQ(r.LogDue, -1);
    EXPECT_NE(E(183).Valid, 0);
    // The input type switches the probe's items.
    ASSERT_TRUE(Answer(56, "1"));
    // The input choice swaps groups of items: 1 requests entry 124 and withdraws 57, and going
    // back to 0 requests 127.
    ASSERT_TRUE(Answer(123, "1"));
    EXPECT_EQ(E(124).Requested, -1);
    EXPECT_EQ(E(57).Requested, 0);
    ASSERT_TRUE(Answer(123, "0"));
    EXPECT_EQ(E(69).Requested, 0) << "a user compensation value has no offset";
    EXPECT_EQ(E(127).Requested, -1);
}

}  // namespace
}  // namespace K880Test
