// The log image cut into lots, their tests and times, ordering, duplicates,
// joining and the samples of a lot, on small images written as the
// instrument writes its memory.
#include <gtest/gtest.h>

#include <cstdio>

#include "LogImageText.h"
#include "families/common/logs/LogImage.h"
#include "services/Globals.h"
#include "sim/LogMemory.h"

using namespace LogImage;
using namespace LogText;

namespace {

// The end of a lot, as year, month, day, hour and minute; start times are calculated back from it.
const End At10{2014, 3, 5, 10, 0};

// Lengths are in characters of the image, 8 to a record, and leave out markers and header.
std::vector<int> Lengths(const std::vector<LogLot>& lots) {
    std::vector<int> out;
    for (const LogLot& l : lots) out.push_back(l.DataLength);
    return out;
}

// The whole road from image to the joined lots.
std::vector<LogLot> Joined(const std::string& image) {
    std::vector<LogLot> raw = SplitLogImage(Image(image));
    // The steps depend on one another: the header check fills the fields from which the times are
    // computed, and sorting, dropping and joining work on those times. EXPECT is used because
    // ASSERT cannot leave a function that returns a value.
    EXPECT_EQ(CheckLotHeaders(raw), 0);
    for (LogLot& l : raw) EXPECT_TRUE(ComputeLotTimes(l));
    std::vector<LogLot> sorted = SortLotsByEnd(raw);
    return MergeLogLots(DropDuplicateLots(sorted));
}

std::string Moment(const LogLot& l) { return l.StartDate + " " + l.StartTime; }

}  // namespace

TEST(LogImageSplit, FindsLotsWhereverTheirMarkersStand) {
    // A lot is written as its records, the start marker 5A8A, a header of 16 characters and the
    // end marker AD8D. One with a single record is therefore 8 + 4 + 16 + 4 = 32 characters long.
    const std::string h1 = Header(10, At10), h2 = Header(10, {2014, 3, 5, 11, 0});
    const std::string lastLot = Lot(1, 10, {2014, 3, 5, 12, 0});
    struct Case {
        const char* name;
        std::string image;
        std::vector<int> lengths;
    } cases[] = {
        {"no start marker: no lot", Image(Records(4)), {}},
        {"aligned", Image(Lot(Records(3), h1)), {24}},
        {"markers at odd positions", Image("A" + Lot(Records(2), h1) + Lot(Records(1), h2)), {17, 8}},
        {"the image begins inside a header: the text up to its end marker is skipped",
         Image("0A20" "AD8D" + Lot(Records(2), h1)), {16}},
        {"a lot without records after another", Image(Lot(Records(2), h1) + Lot("", h2)), {16, 0}},
        {"a start marker without end marker ends the cut",
         Lot(Records(1), h1) + std::string(49152 - 32 - 28, 'F') + Records(1) + "5A8A" + h2.substr(0, 12) + "FFFF",
         {8}},
        {"an end marker in the last four characters is taken",
         Lot(Records(1), h1) + std::string(49152 - 32 - 32, '0') + lastLot, {8, 49152 - 64 + 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several images are put together by hand with calculated filler. A slip there would move
        // the markers and test something else, so the length is checked first.
        ASSERT_EQ(c.image.size(), 49152u);
        const std::vector<LogLot> lots = SplitLogImage(c.image);
        // In the last case everything after the first lot's end marker belongs to the second lot,
        // filler included: 49152 - 64 zeros and one record of 8 characters.
        EXPECT_EQ(Lengths(lots), c.lengths);
        if (!lots.empty()) EXPECT_EQ(lots[0].Header, h1);
    }
    // Pages that hold a lot: from its first record to its end marker.
    std::string far = std::string(2048 * 3 - 8, '0');
    const auto lots = SplitLogImage(Image(Lot(Records(1), h1) + far + Lot(Records(300), h2)));
    ASSERT_EQ(lots.size(), 2u);
    EXPECT_EQ(lots[0].FirstPage, 1);
    EXPECT_EQ(lots[0].LastPage, 1);
    EXPECT_EQ(lots[1].FirstPage, 1);
    // The second lot begins at character 32, still in page 1, and ends at 32 + 6136 + 2400 + 24 =
    // 8592. Four pages hold 8192 characters, so its end marker is in page 5.
    EXPECT_EQ(lots[1].LastPage, 5);
}

TEST(LogImageHeaders, TestsIntervalKindDateAndLength) {
    // Day, month, year, hour and minute as decimal digits. The two halves of the year are swapped:
    // 1420 stands for 2014.
    const std::string date = "05" "03" "1420" "10" "00";
    struct Case {
        std::string header;
        int records;
        bool valid;
        int interval, type, year;
    } cases[] = {
        {"0F00" + date, 2, true, 15, 0, 2014},
        {"7300" + date, 2, true, 15, 1, 2014},
        {"3C00" + date, 2, true, 60, 0, 2014},
        {"A000" + date, 2, true, 60, 1, 2014},
        {"4000" + date, 2, false, 0, 0, 0},   // 64 minutes
        {"3D00" + date, 2, false, 0, 0, 0},   // 61
        {"0080" + date, 2, false, 0, 0, 0},   // no value
        {"0A00" "05" "03" "1419" "10" "00", 2, false, 0, 0, 0},  // 1914
        {"0A00" "32" "03" "1420" "10" "00", 2, false, 0, 0, 0},
        {"0A00" "1A" "03" "1420" "10" "00", 2, false, 0, 0, 0},
        {"0A00" "05" "13" "1420" "10" "00", 2, false, 0, 0, 0},
        {"0A00" "05" "03" "1420" "24" "00", 2, false, 0, 0, 0},
        {"0A00" "05" "03" "1420" "23" "60", 2, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        std::vector<LogLot> lots = SplitLogImage(Image(Lot(Records(c.records), c.header)));
        ASSERT_EQ(lots.size(), 1u);
        // The interval byte also carries the kind: 0Fh is 15 minutes of kind 0, while 73h = 115 is
        // 100 more and gives 15 minutes of kind 1. In the same way A0h = 160 is 60 minutes of kind
        // 1.
        EXPECT_EQ(CheckLotHeaders(lots), c.valid ? 0 : 1);
        EXPECT_EQ(lots[0].Valid, c.valid ? -1 : 0);
        // For a refused header only the result and Valid are tested; the zeros in the table are
        // mere fillers.
        if (c.valid) {
            EXPECT_EQ(lots[0].Interval, c.interval);
            EXPECT_EQ(lots[0].LotType, c.type);
            EXPECT_EQ(lots[0].EndYear, c.year);
        }
    }
    // Half a record is faulty; a lot without records is passed over, so the
    // lots after it are tested.
    std::vector<LogLot> half = SplitLogImage(Image(Lot(Records(1) + "1234", Header(10, At10))));
    // One record and four more characters make 12, which is no multiple of 8.
    EXPECT_EQ(CheckLotHeaders(half), 1);
    std::vector<LogLot> lots = SplitLogImage(Image(Lot("", "0080FFFF") + Lot(Records(2), Header(10, At10))));
    ASSERT_EQ(lots.size(), 2u);
    // The first header would fail if it were tested, but its lot has no records. The result stays
    // 0, while that lot is still left not valid.
    EXPECT_EQ(CheckLotHeaders(lots), 0);
    EXPECT_EQ(lots[0].Valid, 0);
    EXPECT_EQ(lots[1].Valid, -1);
    EXPECT_EQ(SwapTextHalves("1420"), "2014");
    // Three characters have no equal halves, so the result is empty instead of a wrongly swapped
    // text.
    EXPECT_EQ(SwapTextHalves("142"), "");
}

// The header gives the time of the last record, so the start lies records - 1 intervals before it:
// 144 records at 10 minutes go back 1430 minutes, from 00:00 to 00:10 of the day before.
TEST(LogImageTimes, StartAndSamplesFromTheLastRecordBack) {
    struct Case {
        int records, interval;
        End end;
        const char* start;
        bool valid;
    } cases[] = {
        {24, 60, {2014, 3, 5, 10, 0}, "2014/03/04 11:00", true},
        {144, 10, {2014, 3, 5, 0, 0}, "2014/03/04 00:10", true},
        {1, 10, {2014, 2, 31, 12, 0}, "2014/03/03 12:00", true},    // 31 February is 3 March
        {3, 30, {2012, 3, 1, 0, 30}, "2012/02/29 23:30", true},     // a leap year
        {4, 20, {2000, 1, 1, 0, 30}, "1999/12/31 23:30", false},    // began before 2000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        std::vector<LogLot> lots = SplitLogImage(Image(Lot(c.records, c.interval, c.end)));
        // The header check lets 31 February pass; the time calculation then carries the surplus
        // days into March.
        ASSERT_EQ(CheckLotHeaders(lots), 0);
        EXPECT_EQ(ComputeLotTimes(lots[0]), c.valid);
        // The start text is filled in even when the lot is refused for beginning before 2000, so
        // it is compared in that case too.
        EXPECT_EQ(Moment(lots[0]), c.start);
        EXPECT_EQ(lots[0].EndMinutes - lots[0].StartMinutes, (c.records - 1) * c.interval);
    }
    // The samples run through midnight into the next day.
    std::vector<LogLot> lots = SplitLogImage(Image(Lot(24, 60, {2014, 3, 5, 10, 0})));
    ASSERT_EQ(CheckLotHeaders(lots), 0);
    ASSERT_TRUE(ComputeLotTimes(lots[0]));
    const Expansion x = ExpandLogLot(lots[0]);
    ASSERT_EQ(x.samples.size(), 24u);
    EXPECT_FALSE(x.cut);
    // Counts samples from 1, as the records of a lot are counted; the vector itself starts at 0.
    auto at = [&](int i) { return x.samples[static_cast<size_t>(i - 1)].Date + " " + x.samples[static_cast<size_t>(i - 1)].Time; };
    EXPECT_EQ(at(1), "2014/03/04 11:00");
    EXPECT_EQ(at(13), "2014/03/04 23:00");
    // The first sample is at 11:00, so the fourteenth is 13 hours later, exactly at midnight. It
    // must read 00:00 of the new day and not 24:00.
    EXPECT_EQ(at(14), "2014/03/05 00:00");
    EXPECT_EQ(at(24), "2014/03/05 10:00");
    // Twice the 31st of February: the same minutes as 3 March.
    std::vector<LogLot> feb = SplitLogImage(Image(Lot(1, 10, {2014, 2, 31, 12, 0}) + Lot(1, 10, {2014, 3, 3, 12, 0})));
    ASSERT_EQ(CheckLotHeaders(feb), 0);
    ComputeLotTimes(feb[0]);
    ComputeLotTimes(feb[1]);
    // Ordering and the search for duplicates need times that compare, so both ways of writing the
    // same day must give equal minutes.
    EXPECT_EQ(feb[0].EndMinutes, feb[1].EndMinutes);
}

TEST(LogImageSamples, ValuesOutsideTheirRangeOrMissingShowADash) {
    // The samples are written with the decimal sign of this global setting. The expected texts use
    // a point, so it is set here and not left to the machine.
    LocaleDecimal = ".";
    struct Case {
        bool orp;
        int value, temperature;
        const char *pH, *mV, *temp;
    } cases[] = {
        {false, 700, 250, "7.00", " - ", "25.0"},
        {false, -200, -300, "-2.00", " - ", "-30.0"},
        {false, 1600, 1300, "16.00", " - ", "130.0"},
        {false, 1650, 1301, " - ", " - ", " - "},
        {false, -201, 250, " - ", " - ", "25.0"},
        {false, kvsim::NoLogValue, kvsim::NoLogValue, " - ", " - ", " - "},
        {false, 5, 7, "0.05", " - ", "0.7"},
        {true, -150, 250, " - ", "-150", " - "},
        {true, 2000, 0, " - ", "2000", " - "},
        {true, 2001, 0, " - ", " - ", " - "},
        {true, kvsim::NoLogValue, 0, " - ", " - ", " - "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + (c.orp ? " mV" : " pH"));
        std::vector<LogLot> lots =
            SplitLogImage(Image(Lot(Record(c.value, c.temperature), Header(10, At10, c.orp))));
        ASSERT_EQ(CheckLotHeaders(lots), 0);
        ASSERT_TRUE(ComputeLotTimes(lots[0]));
        // pH values are hundredths, shown from -2.00 to 16.00, and temperatures tenths, shown from
        // -30.0 to 130.0. A value one step outside, such as -201 or 1301, becomes a dash without
        // affecting its neighbour. An mV lot shows neither pH nor temperature.
        const Expansion x = ExpandLogLot(lots[0]);
        ASSERT_EQ(x.samples.size(), 1u);
        const LogSample& s = x.samples[0];
        EXPECT_EQ(s.pH, c.pH);
        EXPECT_EQ(s.mV, c.mV);
        EXPECT_EQ(s.Temp, c.temp);
        // A sample stays valid even if all its values are dashes: its time still counts in the
        // course of the lot.
        EXPECT_EQ(s.Valid, -1);
    }
    // The dash is accepted as a value, since a missing measurement is a normal entry; other text
    // that is no number is not.
    EXPECT_TRUE(IsValueInRange(1, " - "));
    EXPECT_FALSE(IsValueInRange(2, "abc"));
    // This check goes by the calendar and refuses 31 February, unlike the lot times, which move
    // such a day into March.
    EXPECT_FALSE(IsValidSampleDate("2014/02/31"));
    EXPECT_FALSE(IsValidSampleTime("24:00"));
    EXPECT_EQ(StoredPH("7.00"), "7.00");
    EXPECT_EQ(StoredTemp(" - "), " - ");
}

TEST(LogImageLots, DuplicatesDroppedAndContinuingLotsJoined) {
    // The first lot of most cases. A second one at 10 minutes continues it if it starts at 10:10,
    // or at 10:00 with one record repeated.
    const std::string a = Lot(3, 10, {2014, 3, 5, 10, 0});  // 09:40 .. 10:00
    struct Case {
        const char* name;
        std::string image;
        std::vector<std::string> lots;  // start, records, end of each shown lot
    } cases[] = {
        {"continues one interval later: joined", a + Lot(2, 10, {2014, 3, 5, 10, 20}),
         {"2014/03/05 09:40 x5 10:20"}},
        {"continues at the same minute: its repeated record dropped, joined", a + Lot(3, 10, {2014, 3, 5, 10, 20}),
         {"2014/03/05 09:40 x5 10:20"}},
        {"written before the earlier lot: joined all the same", Lot(2, 10, {2014, 3, 5, 10, 20}) + a,
         {"2014/03/05 09:40 x5 10:20"}},
        {"a gap of two intervals: not joined", a + Lot(2, 10, {2014, 3, 5, 10, 30}),
         {"2014/03/05 09:40 x3 10:00", "2014/03/05 10:20 x2 10:30"}},
        {"another interval at the same minute: not joined and not cut", a + Lot(3, 5, {2014, 3, 5, 10, 10}),
         {"2014/03/05 09:40 x3 10:00", "2014/03/05 10:00 x3 10:10"}},
        {"another kind at the same minute: not joined and not cut", a + Lot(3, 10, {2014, 3, 5, 10, 20}, true),
         {"2014/03/05 09:40 x3 10:00", "2014/03/05 10:00 x3 10:20"}},
        {"the same start: the longer stays", a + Lot(5, 10, {2014, 3, 5, 10, 20}), {"2014/03/05 09:40 x5 10:20"}},
        {"the same end: the first in order stays", a + Lot(2, 10, {2014, 3, 5, 10, 0}),
         {"2014/03/05 09:40 x3 10:00"}},
        {"the same lot twice", a + a, {"2014/03/05 09:40 x3 10:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> shown;
        // With two lots of three records that share 10:00, the joined one has 3 + 3 - 1 = 5.
        // Sharing a minute is not enough: interval and kind must agree as well, or both lots stay
        // whole.
        for (const LogLot& l : Joined(c.image)) {
            char end[8];
            std::snprintf(end, sizeof end, "%02d:%02d", l.EndHour, l.EndMinute);
            shown.push_back(Moment(l) + " x" + std::to_string(l.RecordCount) + " " + end);
            // Dropping a repeated record or joining two lots has to change the data and the count
            // together; expanding a lot relies on 8 characters for each record.
            EXPECT_EQ(l.DataLength, l.RecordCount * 8);
        }
        EXPECT_EQ(shown, c.lots);
    }
    // A joined lot's samples follow one another without a repeated minute.
    const std::vector<LogLot> joined = Joined(a + Lot(3, 10, {2014, 3, 5, 10, 20}));
    ASSERT_EQ(joined.size(), 1u);
    const Expansion x = ExpandLogLot(joined[0]);
    std::vector<std::string> times;
    for (const LogSample& s : x.samples) times.push_back(s.Time);
    // 10:00 is the last record of the first lot and the first of the second, and it must appear
    // once.
    EXPECT_EQ(times, (std::vector<std::string>{"09:40", "09:50", "10:00", "10:10", "10:20"}));
}

TEST(LogImageLots, RecordlessLotIsKeptNotValidAndSortsFirst) {
    // By its header the lot without records ends between the other two, so its place at the front
    // afterwards cannot come from its end time.
    const std::string image = Lot(3, 10, At10) + Lot("", Header(10, {2014, 3, 5, 11, 0})) +
                              Lot(2, 15, {2014, 3, 6, 8, 0}, true);
    std::vector<LogLot> raw = SplitLogImage(Image(image));
    ASSERT_EQ(raw.size(), 3u);
    // A lot without records is no fault, and its times can be computed too, so it passes through
    // all the steps with the others.
    ASSERT_EQ(CheckLotHeaders(raw), 0);
    for (LogLot& l : raw) ASSERT_TRUE(ComputeLotTimes(l));
    std::vector<LogLot> sorted = SortLotsByEnd(raw);
    const std::vector<LogLot> joined = MergeLogLots(DropDuplicateLots(sorted));
    ASSERT_EQ(joined.size(), 3u);
    EXPECT_EQ(joined[0].Valid, 0);
    EXPECT_EQ(joined[0].DataLength, 0);
    EXPECT_EQ(joined[1].RecordCount, 3);
    // The last lot differs in kind and interval, so it stays separate.
    EXPECT_EQ(joined[2].LotType, 1);
    EXPECT_TRUE(ExpandLogLot(joined[0]).samples.empty());
}

TEST(LogImageLots, WrappedMemoryGivesTheNewestLotsPartAtTheStart) {
    // An old lot from the start of memory, then the newest lot written across
    // the end of memory: its header lands at the start, over the old lot's first
    // records.
    kvsim::LogMemory memory;
    kvsim::LotScript old;
    old.interval = 5;
    old.year = 2014, old.month = 3, old.day = 1, old.hour = 12, old.minute = 0;
    old.records = kvsim::LotScript::Ramp(50, 600, 1, 200);
    memory.Write(old);
    // Forty bytes before the end there is room for 10 of the 20 new records. The other 10 and the
    // 12 bytes of header and markers go to the start, 52 bytes in all.
    memory.position = kvsim::LogMemory::Size - 40;
    kvsim::LotScript newest;
    newest.orp = true;
    newest.interval = 1;
    newest.year = 2014, newest.month = 3, newest.day = 2, newest.hour = 8, newest.minute = 0;
    newest.records = kvsim::LotScript::Ramp(20, 100, 1, 0);
    memory.Write(newest);
    std::string image;
    for (int p = 1; p <= 24; ++p) image += memory.PageAnswer(p).substr(2, 2048);

    std::vector<LogLot> raw = SplitLogImage(image);
    // The text begins with the rest of the newest lot, so the newest comes first here. Its first
    // ten records stand behind the old lot's end marker with no header after them.
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_EQ(raw[0].RecordCount, 10) << "the records before the end of memory are not taken";
    // The 52 overwritten bytes held 13 records of 4 bytes. They were the oldest ones, so the old
    // lot's end time in its header still holds.
    EXPECT_EQ(raw[1].RecordCount, 50 - 13) << "the old lot lost 52 bytes to the newest one";
    ASSERT_EQ(CheckLotHeaders(raw), 0);
    for (LogLot& l : raw) ASSERT_TRUE(ComputeLotTimes(l));
    std::vector<LogLot> sorted = SortLotsByEnd(raw);
    const std::vector<LogLot> joined = MergeLogLots(DropDuplicateLots(sorted));
    ASSERT_EQ(joined.size(), 2u);
    // The times follow from the records that are left: 37 at 5 minutes go back 180 minutes from
    // 12:00 to 09:00, and 10 at 1 minute go back from 08:00 to 07:51.
    EXPECT_EQ(Moment(joined[0]), "2014/03/01 09:00");
    EXPECT_EQ(joined[1].LotType, 1);
    EXPECT_EQ(Moment(joined[1]), "2014/03/02 07:51");
    const Expansion x = ExpandLogLot(joined[1]);
    ASSERT_EQ(x.samples.size(), 10u);
    // The values run from 100 to 119 in steps of 1. The first ten are lost, so the samples begin
    // at 110, which shows that the later half was kept.
    EXPECT_EQ(x.samples.front().mV, "110");
    EXPECT_EQ(x.samples.back().mV, "119");
}
