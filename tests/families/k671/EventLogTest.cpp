// The event-log decoder of the KV 671 and KV 880 controllers: tokens, counts,
// the lines of each kind of record in reverse order, dates, and the values of
// setup changes shown by the device's own entries.
#include "K671Fixture.h"

#include "families/common/logs/EventLog.h"
#include "platform/DateText.h"

using namespace K671Test;
using namespace Special;

namespace {

// Fixture for the decoder tests: a DI671 in pH mode whose texts read as T plus their number.
// Expected lines can thus name the chosen text, and only the four templates below show their
// arguments.
class EventLog671Test : public K671Fixture {
protected:
    void SetUp() override {
        K671Fixture::SetUp();
        // Has to come before the four templates, which replace its numbered texts.
        NumberTexts();
        // Message templates with their marks, so the arguments can be seen.
        LanguageTexts[4130] = "error %v from %v to %v";
        LanguageTexts[4131] = "calibration %v at %v";
        LanguageTexts[4132] = "cleaning %v at %v";
        LanguageTexts[4133] = "%v changed at %v from %v to %v";
        Make("DI671", "924");
        // Mode 0 gives C11 its scale of 100, on which the setup-change values rely: +00700 reads
        // as 7,00.
        AnswerMode(0);
    }
    // Builds the expected text with the platform's own short formats, so no test depends on a
    // fixed date layout.
    static std::string DateTime(int y, int m, int d, int hh, int mm) {
        Platform::LocalDateTime t{y, m, d, hh, mm, 0, 0};
        return Platform::ShortDateText(t) + ", " + Platform::ShortTimeText(t);
    }
    static std::string Line(int i) { return Global::SettingsLines[static_cast<size_t>(i)]; }
    // A record of seven tokens.
    static std::string Record(const std::string& t0, const std::string& rest = "010521 1230 N N x y") {
        // The leading blank parts the record from the count or the record before it; rest has to
        // bring six tokens to make seven.
        return " " + t0 + " " + rest;
    }
};

// Two kinds of failure are kept apart. Too few tokens for the count still return true, with count
// -1; an unusable count token or too many tokens return false, with count 0.
TEST_F(EventLog671Test, CountsAndMalformedAnswers) {
    struct Case { std::string answer; int16_t count; bool decoded; };
    const std::string one = Record("CA", "010521 1230 N N XXPHX 0");
    const Case cases[] = {
        {"0", 0, true},     {"0 ", 0, true},      {"00", 0, true},         {"", -1, true},
        {"5", -1, true},    {"1" + one, 1, true}, {"2" + one + " 1 2 3 4 5 6", -1, true},
        {"2" + one, -1, true},
        {" 1" + one, 0, false},          // the count token is the leading blank's empty text
        {"x" + one, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.answer + "]");
        // A leftover line shows that the decoder empties the first line itself whenever it lists
        // nothing.
        Global::SettingsLines[0] = "stale";
        EXPECT_EQ(DecodeEventLogReply(Dev, c.answer), c.decoded);
        EXPECT_EQ(EventLogCount, c.count);
        if (c.count <= 0) EXPECT_EQ(Line(0), "");
    }
    // 702 tokens are the most the decoder holds: 100 records fit, 101 do not.
    std::string hundred = "100", hundredOne = "101";
    // At seven tokens a record plus the count, 100 records make 701 tokens and 101 make 708.
    for (int k = 0; k < 101; ++k) {
        if (k < 100) hundred += one;
        hundredOne += one;
    }
    EXPECT_TRUE(DecodeEventLogReply(Dev, hundred));
    EXPECT_EQ(EventLogCount, 100);
    // Records are numbered from 0 in the order of the answer, so the last of 100 is listed first
    // as 99.
    EXPECT_EQ(Line(0).substr(0, 3), "99 ");
    EXPECT_FALSE(DecodeEventLogReply(Dev, hundredOne));
    EXPECT_EQ(EventLogCount, 0);
    EXPECT_EQ(Line(0), "");
}

TEST_F(EventLog671Test, LinesOfEachKindLastRecordFirst) {
    // After its kind a record has start date, start time, end date, end time and two values. Dates
    // are day, month, year: 150626 is 15 June 2026.
    const std::string answer = "5" + Record("Er02", "010521 1230 N N 0 0") +
                               Record("ER14", "010521 1230 020521 0815 0 0") + Record("CA", "150626 0930 N N 4-201 0") +
                               Record("CL", "N 0930 N N AdCL 0") + Record("Q1", "N N N N 0 0");
    ASSERT_TRUE(DecodeEventLogReply(Dev, answer));
    ASSERT_EQ(EventLogCount, 5);
    // An unknown kind keeps its number here, unlike the unknown setup code in SetupChangeValues.
    EXPECT_EQ(Line(0), "04  T4116");
    // The time 0930 alone is not enough: with N as the date the whole moment becomes T4098.
    EXPECT_EQ(Line(1), "03 cleaning T4093 at T4098");
    EXPECT_EQ(Line(2), "02 calibration T4124 at " + DateTime(2026, 6, 15, 9, 30));
    EXPECT_EQ(Line(3), "01 error T4108 from " + DateTime(2021, 5, 1, 12, 30) + " to " + DateTime(2021, 5, 2, 8, 15));
    EXPECT_EQ(Line(4), "00 ***** error T4102 from " + DateTime(2021, 5, 1, 12, 30) + " to T4098");
    EXPECT_EQ(Line(5), "");

    // Error 14 of the measuring-only variant, an error code that is no number.
    Devices[Dev].DeviceModel = "910";
    // The same code 14 gave T4108 above, while the model was still 924.
    EXPECT_EQ(ErrorCodeText(Dev, "14"), "T4166");
    EXPECT_EQ(ErrorCodeText(Dev, "1x"), "T4115");
    EXPECT_EQ(ErrorCodeText(Dev, "77"), "T4115");
    EXPECT_EQ(ErrorCodeText(Dev, "21"), "T4129");
    EXPECT_EQ(ErrorCodeText(Dev, "50"), "T4500");
    EXPECT_EQ(CalibrationKindText("XX^CX"), "T4120");
    // Lower case is accepted for the calibration kind.
    EXPECT_EQ(CalibrationKindText("xxphx"), "T4127");
    EXPECT_EQ(CleaningKindText("SICL"), "T4094");
    EXPECT_EQ(CleaningKindText("other"), "T4095");
}

TEST_F(EventLog671Test, DatesAndTimes) {
    // An all-zero date counts as no date, like N; a date with a letter or too few digits gets the
    // different text T4385.
    EXPECT_EQ(EventDateTimeText("000000", "1230"), "T4098");
    EXPECT_EQ(EventDateTimeText("010521", "N"), "T4098");
    EXPECT_EQ(EventDateTimeText("01O521", "1230"), "T4385");
    EXPECT_EQ(EventDateTimeText("0105", "1230"), "T4385");
    EXPECT_EQ(EventDateTimeText("011321", "1230"), DateTime(2022, 1, 1, 12, 30)) << "month 13 rolls over";
    EXPECT_EQ(EventDateTimeText("310421", "0000"), DateTime(2021, 5, 1, 0, 0)) << "31 April is 1 May";
}

TEST_F(EventLog671Test, SetupChangeValues) {
    // The values must follow the locale's decimal sign, while NumberFormatFor below keeps the
    // point in its patterns.
    LocaleDecimal = ",";
    struct Case { const char* code; const char* token; const char* text; };
    // The entry behind the code decides how a token is shown: list texts lose their filling stars
    // and gain quotes, C41 and C60 read as times, and numbers are divided by their scale, so
    // +00725 becomes 7,25. A token that does not fit its entry gives an empty text.
    for (const Case& c : {Case{"C10", "+0*OFF", "\"OFF\""}, Case{"C10", "+0OOHI", "\"OOHI\""},
                          Case{"C11", "+00700", "7,00"}, Case{"C11", "+00725", "7,25"},
                          Case{"C41", "+01230", "12:30"}, Case{"C60", "+00130", "01:30"},
                          Case{"G98", "+01234", "####"}, Case{"P01", "+00001", "####"}, Case{"O32", "+00001", "####"},
                          Case{"P00", "+0**PC", "PC"}, Case{"P00", "+0CELL", "CELL"}, Case{"P00", "+0XXXX", ""},
                          Case{"P05", "+00012", "12"}, Case{"P05", "abc", ""}, Case{"O30", "+00015", "15"},
                          Case{"O31", "+0*AB*", "\"AB\""}, Case{"E10", "+0**12", "12"}, Case{"I12", "+00055", "05,5"},
                          Case{"G11", "+042", "42"}, Case{"S10", "+00725", "7,25"}, Case{"C11", "+0abcd", ""}}) {
        EXPECT_EQ(SetupValueText(Dev, c.code, c.token), c.text) << c.code << " " << c.token;
    }
    // In ORP mode the same setpoint token reads with scale 1.
    AnswerMode(1);
    EXPECT_EQ(SetupValueText(Dev, "C11", "+00150"), "0150");

    EXPECT_EQ(FindSetupEntry(Dev, "C11"), 53);
    EXPECT_EQ(FindSetupEntry(Dev, "P09"), 150);
    // 255 is the result for a code that no entry has.
    EXPECT_EQ(FindSetupEntry(Dev, "X99"), 255);
    EXPECT_EQ(NumberFormatFor(4, 100), "#0.00");
    EXPECT_EQ(NumberFormatFor(5, 10), "0000.0");
    // A width and scale without a pattern of their own fall back to the plain whole-number format.
    EXPECT_EQ(NumberFormatFor(2, 100), "####0");
    EXPECT_EQ(NumberFormatFor(7, 1), "####0");

    // The kind is S followed by the setup code, and the last two tokens are the old and the new
    // value.
    ASSERT_TRUE(DecodeEventLogReply(Dev, "2" + Record("SC10", "010521 1230 N N +0*OFF +0OOHI") +
                                             Record("SX99", "010521 1230 N N +0*OFF +0OOHI")));
    EXPECT_EQ(Line(0), "T4117") << "an unknown code: the text alone, without a number";
    EXPECT_EQ(Line(1), "00 C10 changed at " + DateTime(2021, 5, 1, 12, 30) + " from \"OFF\" to \"OOHI\"");
}

TEST_F(EventLog671Test, ValueTokenWithABlankStaysOneToken) {
    // "+0ti E" (an L15 value) is one token; "+0**ti" followed by an error
    // record is not joined to it.
    EXPECT_EQ(EventLogTokens("1 SL15 010521 1230 N N +0**ti +0ti E"),
              (std::vector<std::string>{"1", "SL15", "010521", "1230", "N", "N", "+0**ti", "+0ti E"}));
    // Split at every blank this gives 16 pieces; joining +0ti and E leaves 15, the count and two
    // records of seven. Joining +0**ti and Er02 as well would leave 14, and the answer would be
    // refused as too short.
    const std::string answer = "2 SL15 010521 1230 N N +0ti E +0**ti Er02 010521 1230 N N 0 0";
    ASSERT_TRUE(DecodeEventLogReply(Dev, answer));
    ASSERT_EQ(EventLogCount, 2);
    EXPECT_EQ(Line(0).substr(0, 15), "01 ***** error ");
    EXPECT_EQ(Line(1), "00 L15 changed at " + DateTime(2021, 5, 1, 12, 30) + " from \"ti E\" to \"ti\"");
    // Several blanks in a row stay at the end of the token before them.
    EXPECT_EQ(EventLogTokens("1  CA"), (std::vector<std::string>{"1 ", "CA"}));
}

}  // namespace
