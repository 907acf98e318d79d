// The graph model: scaling, parsing of logged cells, time-span split and the
// small helpers the windows use.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "graphs/GraphModel.h"

using namespace Modulo3;

namespace {

// Checks the graph model's functions against tables of worked numbers: range scaling, reading of
// logged cells, splitting of time spans, number patterns, time windows and day numbers. The model
// tests write into the one object that Graph() returns, then call functions such as
// UpdateGraphScale or SetDefaultGraphSeries, which read and change that same object. A reference
// taken from Graph() therefore still refers to the model after ClearGraphData. Model and decimal
// separator outlive a test, so the fixture clears the one and sets the other before each test.
class GraphModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearGraphData();
        SetLogDecimalSeparator('.');
    }
    // Runs even after a failed test, so a comma set in the middle of one does not leak into tests
    // outside this fixture.
    void TearDown() override { SetLogDecimalSeparator('.'); }
};

// Spans are counted in days: Day(0, 5, 0) is 300 / 86400, and adding 1 to a result adds 24 hours.
double Day(int h, int m, int s) { return (h * 3600.0 + m * 60.0 + s) / 86400.0; }

}  // namespace

// The margin depends on the series and the sign. For 7.0 the maximum is 7 * 1.1 = 7.7, while the
// minimum is 7 * 0.95 for Y1, 0.9 for Y2, 0.85 for Y3 and 0.8 for Y4. Zero has no proportional
// margin and gets -2 to 2. For -5 the limits are -5 * 1.05 = -5.25 and -5 * 0.9 = -4.5, which
// keeps the value between them.
TEST_F(GraphModelTest, FirstPointRestartsEachRangeWithItsMargins) {
    struct Case {
        int k;
        double v;
        double min, max;
    } cases[] = {
        {SeriesY1, 7.0, 6.65, 7.7},        {SeriesY4, 7.0, 5.6, 7.7},     {SeriesY3, 7.0, 5.95, 7.7},
        {SeriesY2, 7.0, 6.3, 7.7},         {SeriesMaxAlarm, 7.0, 6.3, 7.7}, {SeriesSetpoint2, 7.0, 6.3, 7.7},
        {SeriesY1, 0.0, -2.0, 2.0},        {SeriesMinAlarm, 0.0, -2.0, 2.0}, {SeriesY1, -5.0, -5.25, -4.5},
    };
    for (const Case& c : cases) {
        ClearGraphData();
        GraphModel& g = Graph();
        // Quantities beyond the count are not scaled, so the Y3 and Y4 cases need a count of 4.
        g.GraphQuantityCount = 4;
        g.GraphSeriesRange[c.k] = {100, 200};  // point 1 ignores what the range held
        (*g.SeriesBuffer(c.k))[1] = c.v;
        UpdateGraphScale(1);
        EXPECT_NEAR(g.GraphSeriesRange[c.k].Min, c.min, 1e-9) << "series " << c.k << " value " << c.v;
        EXPECT_NEAR(g.GraphSeriesRange[c.k].Max, c.max, 1e-9) << "series " << c.k << " value " << c.v;
    }
}

TEST_F(GraphModelTest, LaterPointsOnlyWidenRelativeToTheNewExtreme) {
    GraphModel& g = Graph();
    g.GraphQuantityCount = 1;
    // The extremes are -4 and 9, which end as -4 * 1.05 = -4.2 and 9 * 1.1 = 9.9.
    const double values[] = {7.0, 5.0, 7.5, -4.0, 9.0};
    for (int i = 1; i <= 5; ++i) {
        g.GraphY1[i] = values[i - 1];
        UpdateGraphScale(i);
    }
    EXPECT_NEAR(g.GraphSeriesRange[1].Min, -4.2, 1e-9);
    EXPECT_NEAR(g.GraphSeriesRange[1].Max, 9.9, 1e-9);

    // A zero first value, then 3: max 3.3, min stays -2.
    ClearGraphData();
    g.GraphQuantityCount = 1;
    g.GraphY1[1] = 0;
    UpdateGraphScale(1);
    g.GraphY1[2] = 3;
    UpdateGraphScale(2);
    EXPECT_DOUBLE_EQ(g.GraphSeriesRange[1].Min, -2.0);
    EXPECT_NEAR(g.GraphSeriesRange[1].Max, 3.3, 1e-9);
}

TEST_F(GraphModelTest, MissingValuesAndUncountedSeriesLeaveRangesAlone) {
    GraphModel& g = Graph();
    g.GraphQuantityCount = 2;
    for (int k = 1; k <= 4; ++k) g.GraphSeriesRange[k] = {1.0, 10.0};
    // A missing first point does not restart the range, so the preset 1 to 10 stays. The 7.0 at
    // point 2 lies inside it and changes nothing; the 12.0 at point 3 passes it and gives 12 * 1.1
    // = 13.2.
    g.GraphY1[1] = NoValue;
    g.GraphY3[1] = 50;
    g.GraphY4[1] = 50;
    UpdateGraphScale(1);
    EXPECT_DOUBLE_EQ(g.GraphSeriesRange[1].Min, 1.0);
    EXPECT_DOUBLE_EQ(g.GraphSeriesRange[1].Max, 10.0);
    g.GraphY1[2] = 7.0;
    UpdateGraphScale(2);
    EXPECT_DOUBLE_EQ(g.GraphSeriesRange[1].Max, 10.0);
    g.GraphY1[3] = 12.0;
    UpdateGraphScale(3);
    EXPECT_NEAR(g.GraphSeriesRange[1].Max, 13.2, 1e-9);
    // Y3 and Y4 lie beyond the quantity count: never touched.
    EXPECT_DOUBLE_EQ(g.GraphSeriesRange[3].Max, 10.0);
    EXPECT_DOUBLE_EQ(g.GraphSeriesRange[4].Max, 10.0);
    // Out-of-range indexes change nothing.
    UpdateGraphScale(-1);
    UpdateGraphScale(MaxGraphPoints + 1);
}

// NoValue has to be an ordinary number, because EXPECT_DOUBLE_EQ fails on NaN.
TEST_F(GraphModelTest, ParseLogValueForms) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"", NoValue},     {"ERR", NoValue}, {"err", NoValue},  {"Err", NoValue},   {"---", NoValue},
        {" --- ", NoValue}, {" -- ", NoValue}, {"--", NoValue}, {"-", NoValue},      {"7.25", 7.25},
        {"7,25", 7.25},    {" 8.5 ", 8.5},   {"-12.0", -12.0}, {"1e3", 1000.0},
    };
    // Logged cells may hold a point or a comma whatever the setting, so the whole table must pass
    // under both.
    for (char sep : {'.', ','}) {
        SetLogDecimalSeparator(sep);
        for (const Case& c : cases) EXPECT_DOUBLE_EQ(ParseLogValue(c.text), c.value) << c.text << " sep " << sep;
    }
    SetLogDecimalSeparator('.');
    // Spaces are accepted around dashes and numbers but not before ERR, and a cell of spaces is an
    // error where an empty one is a missing value.
    for (const char* bad : {" ERR", "   ", "abc", "7.2.5", "inf", "nan", "12 kg"})
        EXPECT_THROW(ParseLogValue(bad), std::invalid_argument) << bad;
}

TEST_F(GraphModelTest, SpanSplitIntoHoursMinutesSeconds) {
    struct Case {
        double span;
        int32_t hours;
        int16_t minutes, seconds;
    } cases[] = {
        {1 + Day(2, 3, 4), 26, 3, 4},
        {2.0, 48, 0, 0},
        {2.0 - 1e-12, 48, 0, 0},                    // computed 2 days still gives 48 h
        {Day(0, 5, 0) - 0.4 / 86400, 0, 5, 0},       // 0.4 s short of a minute
        {Day(0, 0, 10) + 0.5 / 86400, 0, 0, 10},     // exactly half a second rounds down
        {Day(0, 0, 10) + 0.6 / 86400, 0, 0, 11},
        {0.0, 0, 0, 0},
    };
    // The three parts must agree on one rounded second count: 2 days less 1e-12 gives 48 h 0 min 0
    // s, not 47 h with 59 left over.
    for (const Case& c : cases) {
        EXPECT_EQ(GetTotalHours(c.span), c.hours) << c.span;
        EXPECT_EQ(GetMinutesPart(c.span), c.minutes) << c.span;
        EXPECT_EQ(GetSecondsPart(c.span), c.seconds) << c.span;
    }
    EXPECT_DOUBLE_EQ(SpanToSeconds(1 + Day(2, 3, 4)), 26 * 3600 + 3 * 60 + 4);
    // 30000 days are 2,592,000,000 seconds, above the signed 32-bit limit of 2,147,483,647.
    EXPECT_THROW(SpanToSeconds(30000.0), std::overflow_error);  // past the 32-bit seconds count
}

TEST_F(GraphModelTest, DecimalsFormatAndReferenceLineExtremes) {
    struct Case {
        const char* text;
        const char* pattern;
    } cases[] = {{"0", "0"}, {"-1", "0"}, {"1", "0.0"}, {"2", "0.00"}, {"3", "0.000"}, {"abc", ""}, {"99999", ""}};
    for (const Case& c : cases) EXPECT_EQ(GetDecimalsFormat(c.text), c.pattern) << c.text;

    GraphModel& g = Graph();
    // Hidden lines are ignored even when they are more extreme: the 1.0 and the zeros do not lower
    // the 4.0 of the shown line.
    g.GraphSeriesFlags[SeriesMaxAlarm] = 1;  // only the maximum-alarm line shown
    EXPECT_DOUBLE_EQ(GetMinWithReferenceLines(5.0, 1.0, 4.0, 0.0, 0.0), 4.0);
    EXPECT_DOUBLE_EQ(GetMinWithReferenceLines(3.0, 1.0, 4.0, 0.0, 0.0), 3.0);
    EXPECT_DOUBLE_EQ(GetMaxWithReferenceLines(5.0, 1.0, 9.0, 20.0, 20.0), 9.0);
    g.GraphSeriesFlags[SeriesSetpoint2] = 1;
    EXPECT_DOUBLE_EQ(GetMaxWithReferenceLines(5.0, 1.0, 9.0, 20.0, 30.0), 30.0);

    EXPECT_EQ(FormatWithPattern(4.0, "0.0", ','), "4,0");
    EXPECT_EQ(FormatWithPattern(7.0, "0.00", '.'), "7.00");
    EXPECT_EQ(FormatWithPattern(6.6, "0", '.'), "7");
}

TEST_F(GraphModelTest, ClearAndDefaultSeries) {
    GraphModel& g = Graph();
    // Clearing keeps element 0, the high name and flag slots and the two drawing switches. What is
    // written there also survives the SetUp of later tests.
    g.GraphY1[0] = 42;
    g.GraphQuantityNames[11] = "kept";
    g.GraphSeriesFlags[12] = 5;
    g.GraphDrawPoints = 1;
    g.GraphDrawLines = 1;
    g.GraphY2[100] = 3;
    g.GraphPointCount = 100;
    g.GraphSeriesRange[6] = {1, 2};
    ClearGraphData();
    EXPECT_EQ(g.GraphY1[0], 42);
    EXPECT_EQ(g.GraphQuantityNames[11], "kept");
    EXPECT_EQ(g.GraphSeriesFlags[12], 5);
    EXPECT_EQ(g.GraphDrawPoints, 1);
    EXPECT_EQ(g.GraphDrawLines, 1);
    EXPECT_EQ(g.GraphY2[100], 0);
    EXPECT_EQ(g.GraphPointCount, 0);
    EXPECT_EQ(g.GraphSeriesRange[6].Max, 0);

    struct Case {
        int16_t count;
        int16_t flags[8];
    } cases[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0}}, {1, {1, 0, 0, 0, 0, 0, 0, 0}}, {3, {1, 1, 1, 0, 0, 0, 0, 0}},
        {4, {1, 1, 1, 1, 0, 0, 0, 0}}, {6, {1, 1, 1, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // All flags start at 1, so the zeros expected below show that the call also switches
        // series off. A count of 6 still gives four quantities, because flags 5 to 8 belong to the
        // reference lines.
        for (int k = 1; k <= 8; ++k) g.GraphSeriesFlags[k] = 1;
        g.GraphQuantityCount = c.count;
        SetDefaultGraphSeries();
        for (int k = 1; k <= 8; ++k) EXPECT_EQ(g.GraphSeriesFlags[k], c.flags[k - 1]) << c.count << " k " << k;
    }

    std::array<std::string, 16> labels{};
    for (int i = 0; i < 16; ++i) labels[i] = "L" + std::to_string(i);
    // Name i comes from label i + 2, which skips the date and time labels.
    SetGraphQuantityNames(9, labels);  // basic pH log: 9 columns
    EXPECT_EQ(g.GraphQuantityNames[1], "L3");
    EXPECT_EQ(g.GraphQuantityNames[7], "L9");
    EXPECT_EQ(g.GraphQuantityNames[8], "L10");  // i runs to columnCount - 1
    EXPECT_EQ(g.GraphQuantityNames[9], "");
    // With 20 columns the label index is the limit instead: 13 + 2 = 15 is the last label, so name
    // 14 stays empty.
    SetGraphQuantityNames(20, labels);  // stops where the source passes 15
    EXPECT_EQ(g.GraphQuantityNames[13], "L15");
    EXPECT_EQ(g.GraphQuantityNames[14], "");
}

TEST_F(GraphModelTest, TimeWindowsAndScrollRanges) {
    // A span that exactly fills a window stays in it: 86400 s gives index 12, one second more
    // gives 13.
    struct Case {
        double span;
        int index;
    } spans[] = {{0, 0},        {60, 0},        {800, 1},     {1000, 2},     {2800, 4},   {3600, 4},
                 {86400, 12},   {86401, 13},    {518400, 14}, {600000, 15},  {7776001, 16},
                 {10368001, 18}, {12960001, 19}, {20000000, 20}};
    for (const Case& c : spans) EXPECT_EQ(GetTimeWindowIndex(c.span), c.index) << c.span;

    // The step changes from a minute to an hour, so scroll position 3 means 180 s in window 1 but
    // 10800 s in window 5.
    struct Scroll {
        int index;
        int max;
        double step;
    } scrolls[] = {{0, 2879, 60}, {1, 2868, 60}, {4, 2820, 3600}, {5, 1437, 3600}, {12, 1416, 3600},
                   {13, 1392, 3600}, {14, 1290, 3600}, {20, 1290, 3600}};
    for (const Scroll& s : scrolls) {
        double length = TimeWindowLength(s.index);
        EXPECT_EQ(ScrollMaxForWindow(length), s.max) << s.index;
        EXPECT_EQ(ScrollStepSeconds(length), s.step) << s.index;
    }
    EXPECT_EQ(TimeWindowLength(9), 54000);
    // Indexes run from 0 to 20; one past the end gives -1 rather than an exception.
    EXPECT_EQ(TimeWindowLength(21), -1);
}

// Counting back from 61 on 1900/03/01 puts day 0 on 1899/12/30. An impossible date gives 0, so
// callers must test for it.
TEST_F(GraphModelTest, DayNumbers) {
    EXPECT_EQ(DateToDayNumber(1900, 3, 1), 61);
    EXPECT_EQ(DateToDayNumber(2000, 1, 1), 36526);
    EXPECT_EQ(DateToDayNumber(2024, 2, 29), 45351);
    EXPECT_EQ(DateToDayNumber(2023, 2, 29), 0);
    EXPECT_EQ(DateToDayNumber(2024, 13, 1), 0);
}
