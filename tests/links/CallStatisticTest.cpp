// Call statistics: the duration texts and their plural rule, the call time of a
// call over midnight and of one within a minute, and the one row of CallInfo.
#include <gtest/gtest.h>

#include "ModemFixture.h"
#include "TestSupport.h"
#include "links/CallStatistic.h"
#include "links/ModemLinkState.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "registry/NetworkTree.h"
#include "registry/StoredFields.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"

namespace {

// Drives the call statistics through global state: the tests set the modem state, the pending
// flags and a manual clock by hand, call the timing functions in the order a call would, and read
// the sums back from CallStatistics. Timing runs from StartCallTiming through repeated
// AccumulateCallTime to EndCallTiming, and each step depends on ModemState being set before it.
// The storage tests go on to the CallInfo table in a temporary program folder. As the globals
// outlive a test, the modem link is reset both before and after each one.
class CallStatisticTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModemTest::ResetModemLink();
        // Hours and days have only a singular entry here, so "2 hours" in the expected texts is
        // "hour" with the plural suffix added.
        const std::pair<int, const char*> words[] = {{955, "minutes"}, {965, "second"}, {966, "minute"},
                                                     {967, "hour"},    {968, "day"},    {969, "seconds"}};
        for (const auto& [n, w] : words) LanguageTexts[n] = w;
    }
    void TearDown() override {
        ModemTest::ResetModemLink();
        LanguageTexts.Clear();
    }

    // A call connected now, then ticks every 1234 ms until the clock shows the
    // end, then hung up.
    void Call(const Platform::LocalDateTime& start, int seconds) {
        // State and flag are set before StartCallTiming, which leaves the flag pending unless the
        // modem is connected.
        clock.SetNow(start);
        ModemState = ModemStates::Connected;
        CallStartPending = true;
        CallStatistic::StartCallTiming();
        // The odd step keeps ticks off whole seconds and minutes, as a real timer would be. A 75 s
        // call gets 60 ticks, the last at 74.04 s, so the loop stops short of the end.
        for (int ms = 0; ms + 1234 <= seconds * 1000; ms += 1234) {
            clock.Advance(1234);
            CallStatistic::AccumulateCallTime();
        }
        // Going back to the start and advancing once puts the clock on the exact end, without the
        // remainder of the ticks. No statistics call runs in between, so none sees the clock step
        // back.
        clock.SetNow(start);
        clock.Advance(seconds * 1000);
        ModemState = ModemStates::HangingUp;
        CallStatistic::AccumulateCallTime();
        CallEndPending = true;
        ModemState = ModemStates::Idle;
        CallStatistic::EndCallTiming();
    }

    // Members are built before SetUp runs and destroyed after TearDown, so both resets happen with
    // the temporary folder and the manual clock in place.
    TestSupport::TempProgramFolder folder;
    TestSupport::ScopedManualClock clock;
};

TEST_F(CallStatisticTest, DurationTexts) {
    struct Case {
        double seconds;
        const char *longForm, *shortForm;
    };
    // The long form leaves out parts that are zero, while the short form drops seconds without
    // rounding (59 s gives "0 minutes") and keeps its minutes even at zero. Negative durations
    // read as zero, and fractions are cut: 90061.7 is 86400 + 3600 + 60 + 1 s.
    const Case cases[] = {
        {0, "0 seconds", "0 minutes"},
        {-5, "0 seconds", "0 minutes"},
        {1, "1 second", "0 minutes"},
        {59, "59 seconds", "0 minutes"},
        {60, "1 minute", "1 minute"},
        {3661, "1 hour, 1 minute, 1 second", "1 hour, 1 minute"},
        {7200, "2 hours", "2 hours, 0 minutes"},
        {90061.7, "1 day, 1 hour, 1 minute, 1 second", "1 day, 1 hour, 1 minute"},
        {172800 + 120, "2 days, 2 minutes", "2 days, 2 minutes"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CallStatistic::FormatDurationLong(c.seconds), c.longForm) << c.seconds;
        EXPECT_EQ(CallStatistic::FormatDurationShort(c.seconds), c.shortForm) << c.seconds;
    }
    // The language of index 4 has no plural ending.
    CurrentLanguage = {4, 4};
    EXPECT_EQ(CallStatistic::FormatDurationLong(7322), "2 hour, 2 minute, 2 second");
    EXPECT_EQ(CallStatistic::PluralSuffix(1), "");
    EXPECT_EQ(CallStatistic::SecondsOfDay(23, 59, 30), 86370);
}

TEST_F(CallStatisticTest, ACallOverMidnightAddsItsSecondsToTheNewDay) {
    DialNumber = "0123456";
    // The call runs from 23:59:30 to 00:00:45. All 75 s go to 1 February, the 30 s before midnight
    // included, while the dialled date stays that of the start.
    Call({2026, 1, 31, 23, 59, 30, 0}, 75);
    EXPECT_DOUBLE_EQ(CallStatistics.LastCallDur, 75);
    EXPECT_DOUBLE_EQ(CallStatistics.TotalCallDur, 75);
    // The step at 00:00 already counts for the new day and month.
    EXPECT_DOUBLE_EQ(CallStatistics.DayDur[1], 75);
    EXPECT_DOUBLE_EQ(CallStatistics.DayDur[31], 0);
    EXPECT_DOUBLE_EQ(CallStatistics.MonthDur[2], 75);
    // Start and end are seconds of their own day, so the end (45) is smaller than the start (23 *
    // 3600 + 59 * 60 + 30 = 86370); their difference is not the duration.
    EXPECT_DOUBLE_EQ(CallStatistics.StartTime, 86370);
    EXPECT_DOUBLE_EQ(CallStatistics.EndTime, 45);
    EXPECT_EQ(CallStatistics.LastDialedNo, "0123456");
    EXPECT_EQ(CallStatistics.LastDialedDate, Platform::ShortDateText({2026, 1, 31, 0, 0, 0, 0}));
}

TEST_F(CallStatisticTest, ACallWithinOneMinuteIsAddedAtItsEnd) {
    // From 10:00:05 to 10:00:50 no minute boundary is crossed, so these 45 s depend on the calls
    // made at hang-up.
    Call({2026, 6, 15, 10, 0, 5, 0}, 45);
    EXPECT_DOUBLE_EQ(CallStatistics.LastCallDur, 45);
    EXPECT_DOUBLE_EQ(CallStatistics.DayDur[15], 45);
    // A second call adds to the sums; the last call is its own.
    Call({2026, 6, 15, 11, 30, 0, 0}, 130);
    EXPECT_DOUBLE_EQ(CallStatistics.LastCallDur, 130);
    EXPECT_DOUBLE_EQ(CallStatistics.TotalCallDur, 175);
    EXPECT_DOUBLE_EQ(CallStatistics.MonthDur[6], 175);
}

TEST_F(CallStatisticTest, TimingActsOnlyInItsStates) {
    clock.SetNow({2026, 6, 15, 10, 0, 0, 0});
    ModemState = ModemStates::Dialing;
    CallStartPending = true;
    CallStatistic::StartCallTiming();
    EXPECT_TRUE(CallStartPending) << "no call stands yet";
    ModemState = ModemStates::Connected;
    // The flag left pending by the refused attempt lets this second call start the timing.
    CallStatistic::StartCallTiming();
    clock.Advance(120000);
    ModemState = ModemStates::HangUpFailed;
    CallStatistic::AccumulateCallTime();
    EXPECT_DOUBLE_EQ(CallStatistics.LastCallDur, 0) << "a failed hang-up stops the call time";
}

TEST_F(CallStatisticTest, TheRowKeepsItsSumsAtTheirPositions) {
    CallStatistics.LastDialedNo = "5550100";
    CallStatistics.LastDialedDate = "15/06/2026";
    CallStatistics.LastCallDur = 42;
    CallStatistics.TotalCallDur = 4242;
    CallStatistics.LastResetDate = "01/01/2026";
    // Every month and day gets a value of its own, so a column shifted by one shows up as a wrong
    // number.
    for (size_t m = 1; m <= 12; ++m) CallStatistics.MonthDur[m] = 100 + static_cast<double>(m);
    for (size_t d = 1; d <= 31; ++d) CallStatistics.DayDur[d] = 1000 + static_cast<double>(d);
    CallStatistic::SaveCallStatistics();

    auto db = Registry::OpenNetworkDatabase();
    auto rs = db->OpenTable("CallInfo");
    ASSERT_EQ(rs->RecordCount(), 1u);
    // Sums are found by position: month m is field m + 4 and day d is field d + 16, so the column
    // order of CallInfo must not change.
    EXPECT_DOUBLE_EQ(rs->Field(5).ToDouble(), 101) << "January";
    EXPECT_DOUBLE_EQ(rs->Field(16).ToDouble(), 112) << "December";
    EXPECT_DOUBLE_EQ(rs->Field(17).ToDouble(), 1001) << "day 1";
    EXPECT_DOUBLE_EQ(rs->Field(47).ToDouble(), 1031) << "day 31";
    EXPECT_EQ(rs->Field("LastTCDRDate").ToText(), "01/01/2026");

    const CallStatisticsRecord saved = CallStatistics;
    // Emptied first, so that the values compared below can only come from the stored row.
    CallStatistics = CallStatisticsRecord{};
    CallStatistic::LoadCallStatistics();
    EXPECT_EQ(CallStatistics.LastDialedNo, saved.LastDialedNo);
    EXPECT_EQ(CallStatistics.LastDialedDate, saved.LastDialedDate);
    EXPECT_EQ(CallStatistics.LastResetDate, saved.LastResetDate);
    EXPECT_EQ(CallStatistics.MonthDur, saved.MonthDur);
    EXPECT_EQ(CallStatistics.DayDur, saved.DayDur);
    EXPECT_DOUBLE_EQ(CallStatistics.TotalCallDur, 4242);
    EXPECT_DOUBLE_EQ(CallStatistics.LastCallDur, 42);
}

TEST_F(CallStatisticTest, ResetZeroesAndStoresTodayAndAnEmptyTableStaysEmpty) {
    clock.SetNow({2026, 6, 15, 10, 0, 0, 0});
    CallStatistics.TotalCallDur = 99;
    CallStatistics.DayDur[3] = 5;
    CallStatistic::ResetCallStatistics();
    EXPECT_EQ(CallStatistics.LastDialedNo, "0000000000");
    EXPECT_EQ(CallStatistics.LastDialedDate, "00/00/0000");
    EXPECT_EQ(CallStatistics.LastResetDate, Platform::ShortDateText(clock.Now()));
    EXPECT_DOUBLE_EQ(CallStatistics.DayDur[3], 0);
    auto db = Registry::OpenNetworkDatabase();
    // Read from the table with no SaveCallStatistics call before it, which shows that the reset
    // stores its own result.
    EXPECT_EQ(db->Query("SELECT TotalCallDur, LastTCDRDate FROM CallInfo")[0][1].ToText(),
              Platform::ShortDateText(clock.Now()));

    // Without its row, saving inserts none and loading leaves memory as it was: the 7 would be
    // lost if loading cleared the record first.
    db->Execute("DELETE FROM CallInfo");
    CallStatistics.TotalCallDur = 7;
    CallStatistic::SaveCallStatistics();
    CallStatistic::LoadCallStatistics();
    EXPECT_DOUBLE_EQ(CallStatistics.TotalCallDur, 7);
    EXPECT_EQ(db->Query("SELECT count(*) FROM CallInfo")[0][0].ToInt(), 0);
}

}  // namespace
