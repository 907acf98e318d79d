// Cutting analyzer log images into lots, days and readings.
#include "LogImages.h"
#include "QMAFixture.h"
#include "families/qma/QMA2XX/QMALogParser.h"
#include "services/Globals.h"

using namespace QMA2XX;
using namespace QMATest;

namespace {

class LogParserTest : public QMATest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        LocaleDecimal = ".";
        device.DeviceType = "QMA27";
        device.DevSubType = "0";
        device.WrapFlagValid = true;
        device.Year = 2021;
        device.Month = 3;
        device.Day = 5;
        for (int k = 0; k < 16; ++k) {
            device.Texts.Errors[k] = "err" + std::to_string(k);
            device.Texts.Alarms[k] = "alm" + std::to_string(k);
        }
    }
    State& S() { return Current(); }
    const QMALogLot& CutLot(int i) { return S().QMALogLots[i]; }
    const QMALogDay& Day(int i) { return S().QMALogDays[i]; }
    const QMALogReading& Reading(int i) { return S().QMALogReadings[i]; }
    // The first halogen value of a lot (records count up from it).
    int FirstHalogen(int i) { return HexToValue12(CutLot(i).Text.substr(16 + 5, 3)); }

    DeviceSnapshot device;
    const int d4 = DayNumber(2021, 3, 4), d5 = DayNumber(2021, 3, 5);
};

TEST_F(LogParserTest, HexToValue12AndTheFirstHeaderOfABlock) {
    EXPECT_EQ(HexToValue12("ff"), 999) << "two characters";
    EXPECT_EQ(HexToValue12("fff"), 4095);
    EXPECT_EQ(HexToValue12("1G0"), kDamaged) << "no hex digit: not a value";
    EXPECT_EQ(HexToValue12("1F4"), 500);
    const std::string block = Record(5) + Header(d4, 600, 10) + Record(6);
    EXPECT_EQ(FirstLotDate(block), DateSerial(2021, 3, 4));
    EXPECT_EQ(FirstLotStartMinute(block), 599);
    EXPECT_EQ(FirstLotDate(Record(5) + Record(6)), DateSerial(1999, 1, 1));
    EXPECT_EQ(FirstLotStartMinute(Record(5)), 0);
}

TEST_F(LogParserTest, HeadersCountOnlyOnRecordBoundaries) {
    // A "7F" at position 9 is data; an error byte 7F at a record's start is a header.
    std::string unaligned = Record(100);
    unaligned.replace(8, 2, "7F");
    const std::string image = Header(d5, 60, 10) + unaligned + Record(101) + Header(d5, 120, 5) + Record(102);
    ASSERT_EQ(SplitLogIntoLots(device, image), 0);
    ASSERT_EQ(S().QMALogDownload.LotCount, 2);
    EXPECT_EQ(CutLot(1).RecordCount, 2);
    EXPECT_EQ(CutLot(1).TextLength, 48);
    EXPECT_EQ(CutLot(1).StartTime, 60);
    EXPECT_EQ(CutLot(1).EndTime, 70);
    EXPECT_EQ(CutLot(1).Date, DateSerial(2021, 3, 5));
    EXPECT_EQ(CutLot(2).RecordCount, 1);
    EXPECT_TRUE(S().LogLotsFound);
}

TEST_F(LogParserTest, AHeaderOnlyLotIsCutAndGroupedButGivesNoReadings) {
    const std::string image = Lot(d5, 60, 10, 2) + Header(d5, 600, 15) + Lot(d5, 700, 10, 1);
    ASSERT_EQ(ParseLastDayLog(device, image), 0);
    ASSERT_EQ(S().QMALogDownload.LotCount, 3);
    EXPECT_EQ(CutLot(2).RecordCount, 0);
    EXPECT_EQ(CutLot(2).EndTime, 585) << "one interval before its start";
    EXPECT_TRUE(S().QMALogDownload.Parsed);
    ASSERT_EQ(S().QMALogDownload.DayCount, 1);
    EXPECT_EQ(Day(1).LastLot, 3);
    EXPECT_EQ(DecodeLogReadings(1, S().QMALogDownload.DayCount, device), 0);
    EXPECT_TRUE(Reading(3).Valid);
    EXPECT_FALSE(Reading(4).Valid);
    EXPECT_EQ(Reading(3).Time, 700);
}

// A lot keeps the day it started on in its header; the readings it takes
// after midnight belong to the next day (and a lot of hourly readings may run
// over two midnights), so the window, the workbook, the reports and the
// graphs never see the time run backwards under one date.
TEST_F(LogParserTest, ReadingsTakenAfterMidnightAreDatedByTheirOwnDay) {
    const std::string image = Lot(d4, 23 * 60 + 50, 10, 4) + Lot(d4, 22 * 60, 720, 4);
    ASSERT_EQ(SplitLogIntoLots(device, image), 0);
    GroupLotsByDay();
    ASSERT_EQ(S().QMALogDownload.DayCount, 1);
    ASSERT_EQ(DecodeLogReadings(1, 1, device), 0);
    struct Case {
        int reading;
        int32_t date;
        int32_t time;
    };
    const Case cases[] = {
        {1, DateSerial(2021, 3, 4), 23 * 60 + 50},
        {2, DateSerial(2021, 3, 5), 0},
        {4, DateSerial(2021, 3, 5), 20},
        {5, DateSerial(2021, 3, 4), 22 * 60},
        {6, DateSerial(2021, 3, 5), 10 * 60},
        {7, DateSerial(2021, 3, 5), 22 * 60},
        {8, DateSerial(2021, 3, 6), 10 * 60},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Reading(c.reading).Valid) << c.reading;
        EXPECT_EQ(Reading(c.reading).Date, c.date) << c.reading;
        EXPECT_EQ(Reading(c.reading).Time, c.time) << c.reading;
    }
}

TEST_F(LogParserTest, WithoutAValidWrapFlagNothingIsCut) {
    device.WrapFlagValid = false;
    EXPECT_EQ(SplitLogIntoLots(device, Lot(d5, 60, 10, 2)), 1);
    EXPECT_EQ(SplitCircularLogIntoLots(device, Lot(d5, 60, 10, 2)), 1);
    EXPECT_EQ(S().QMALogDownload.LotCount, 0);
    EXPECT_FALSE(S().LogLotsFound);
}

TEST_F(LogParserTest, AnUnwrappedMemoryIsCutUpToTheWritePosition) {
    device.WrapFlag = 0;
    device.WritePositionValid = true;
    device.WritePosition = 10;   // 160 characters
    const std::string image = PadTo(Lot(d4, 60, 10, 5) + Lot(d4, 200, 10, 3) + Lot(d5, 0, 10, 4), 4000);
    ASSERT_EQ(SplitCircularLogIntoLots(device, image), 0);
    ASSERT_EQ(S().QMALogDownload.LotCount, 2);
    EXPECT_EQ(CutLot(2).TextLength, 64) << "cut at record 10 although the lot goes on";
}

TEST_F(LogParserTest, AWrappedMemoryIsReadOldestFirstAndTheLotOverTheEndIsJoined) {
    device.WrapFlag = 1;
    device.WritePositionValid = true;
    // Records 0..5: the tail of lot C (over the end) then lot D; the write
    // position is record 6; after it lots A and B, and the head of lot C at the end.
    const std::string head = Record(302) + Record(303) + Lot(d5, 600, 10, 3, 400);   // 6 records
    device.WritePosition = 6;
    std::string image = head + Record(1) + Record(1);                               // 2 old records, no lot
    image += Lot(d4, 60, 10, 3, 100) + Lot(d4, 300, 10, 2, 200);
    image = PadTo(image, 4000 - 3);
    image += Header(d4, 900, 10) + Record(300) + Record(301);                        // lot C starts
    ASSERT_EQ(image.size(), 64000u);
    ASSERT_EQ(SplitCircularLogIntoLots(device, image), 0);
    ASSERT_EQ(S().QMALogDownload.LotCount, 4);
    EXPECT_EQ(FirstHalogen(1), 100);
    EXPECT_EQ(FirstHalogen(2), 200);
    EXPECT_EQ(FirstHalogen(3), 300);
    EXPECT_EQ(CutLot(3).RecordCount, 4) << "two records at the end of the memory and two at its start";
    EXPECT_EQ(FirstHalogen(4), 400);
    EXPECT_EQ(CutLot(4).RecordCount, 3);
    // B runs up to C's header, through the filler.
    EXPECT_EQ(CutLot(2).TextLength % 16, 0);
}

TEST_F(LogParserTest, AWrappedMemoryWithoutHeadersAfterTheWritePositionKeepsTheLotsBeforeIt) {
    device.WrapFlag = 1;
    device.WritePositionValid = true;
    std::string image = Lot(d5, 60, 10, 2, 100) + Lot(d5, 200, 10, 2, 200);
    device.WritePosition = 6;
    image = PadTo(image, 4000);
    ASSERT_EQ(SplitCircularLogIntoLots(device, image), 0);
    ASSERT_EQ(S().QMALogDownload.LotCount, 2);
    EXPECT_EQ(CutLot(2).TextLength, 48) << "the last lot ends at the write position";
}

TEST_F(LogParserTest, DaysAndTheirRemarks) {
    device.WrapFlag = 0;
    device.WritePositionValid = true;
    struct Case {
        std::string image;
        int days;
        bool flag1, flag2;   // of day 2
    };
    const Case cases[] = {
        {Lot(d4, 600, 10, 7) + Lot(d4, 540, 10, 4), 2, false, true},   // 10:00-11:00, then 09:00-09:30
        {Lot(d5, 60, 10, 2) + Lot(d4, 60, 10, 2), 2, true, false},     // an earlier date
        {Lot(d4, 60, 10, 2) + Lot(d4, 300, 10, 2), 1, false, false},   // merged
        {Lot(d4, 60, 10, 2) + Lot(d5, 60, 10, 2), 2, false, false},    // a later date
    };
    for (const Case& c : cases) {
        device.WritePosition = static_cast<long>(c.image.size() / 16);
        ASSERT_EQ(ParseEntireLog(device, c.image), 0);
        ASSERT_EQ(S().QMALogDownload.DayCount, c.days);
        if (c.days == 1) {
            EXPECT_EQ(Day(1).RecordCount, 4);
            EXPECT_EQ(Day(1).LastLot, 2);
            EXPECT_EQ(Day(1).EndTime, 310);
            continue;
        }
        EXPECT_EQ(Day(2).RemarkFlag1, c.flag1);
        EXPECT_EQ(Day(2).RemarkFlag2, c.flag2);
    }
}

TEST_F(LogParserTest, TheLastDayHoldsTheAnalyzersDateAndTheDayBefore) {
    const int d3 = DayNumber(2021, 3, 3), d6 = DayNumber(2021, 3, 6);
    const std::string image = Lot(d3, 60, 10, 2) + Lot(d4, 60, 10, 2) + Lot(d6, 60, 10, 2) + Lot(d4, 120, 10, 2) +
                              Lot(d5, 60, 10, 2);
    ASSERT_EQ(ParseLastDayLog(device, image), 0);
    ASSERT_EQ(S().QMALogDownload.DayCount, 3);
    EXPECT_EQ(Day(1).Date, DateSerial(2021, 3, 4));
    EXPECT_EQ(Day(1).FirstLot, 2);
    // Lot 4 is of the same day but does not follow lot 2 (lot 3 lies between).
    EXPECT_EQ(Day(2).FirstLot, 4);
    EXPECT_TRUE(Day(2).RemarkFlag2);
    EXPECT_EQ(Day(3).Date, DateSerial(2021, 3, 5));

    device.Year = device.Month = device.Day = 0;   // the date never answered
    ASSERT_EQ(ParseLastDayLog(device, image), 0);
    EXPECT_EQ(S().QMALogDownload.DayCount, 0);
}

TEST_F(LogParserTest, RecordsBecomeReadingTexts) {
    struct Case {
        const char* type;
        const char* subType;
        int16_t tempUnit;
        std::string record;
        const char *chlorine, *ph, *temperature, *mv, *alarms, *errors;
    };
    // 1F4 halogen, 2EE pH, temperature 0FA (characters 11-12 "0F", 5 "A").
    const std::string r = Record(0x1F4, 0x2EE, 0x0FA, 0x123);
    // The record with a character that is no hex digit at a position (1-based).
    const auto damaged = [&r](std::initializer_list<size_t> at) {
        std::string d = r;
        for (size_t p : at) d[p - 1] = 'G';
        return d;
    };
    const Case cases[] = {
        {"QMA27", "0", 0, r, "5.00", "7.50", "25.0", "", "", ""},
        {"QMA27", "0", 1, r, "5.00", "7.50", "77.0", "", "", ""},
        {"QMA27", "1", 0, r, "5.0", "7.50", "25.0", "", "", ""},
        {"QMA27", "x", 0, r, "5.00", "7.50", "25.0", "", "", ""},     // a sub type that is no number: chlorine
        {"QMA28", "0", 0, r, "5.00", "7.50", "25.0", "291", "", ""},
        {"QMA26", "0", 0, r, "5.00", "", "", "", "", ""},
        {"QMA28", "0", 0, Record(5, 3000, 3000, 3000), "0.05", " -- ", " -- ", " -- ", "", ""},
        {"QMA27", "0", 0, Record(5, 700, 250, 0, 0x05, 0x01), "0.05", "7.00", "25.0", "", " alm0", " err0 err2"},
        // A damaged value is shown missing, the others of its record as read.
        {"QMA28", "0", 0, damaged({7}), " -- ", "7.50", "25.0", "291", "", ""},
        {"QMA28", "0", 0, damaged({14}), "5.00", " -- ", "25.0", "291", "", ""},
        {"QMA28", "0", 0, damaged({5}), "5.00", "7.50", " -- ", "291", "", ""},
        {"QMA28", "0", 0, damaged({9, 16}), "5.00", "7.50", "25.0", " -- ", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.subType + " " + c.record);
        device.DeviceType = c.type;
        device.DevSubType = c.subType;
        device.TempUnit = c.tempUnit;
        ASSERT_EQ(ParseLastDayLog(device, Header(d5, 600, 10) + c.record + c.record), 0);
        ASSERT_EQ(DecodeLogReadings(1, 1, device), 0);
        const QMALogReading& x = Reading(2);
        EXPECT_TRUE(x.Valid);
        EXPECT_EQ(x.Date, DateSerial(2021, 3, 5));
        EXPECT_EQ(x.Time, 610);
        EXPECT_EQ(x.Chlorine, c.chlorine);
        EXPECT_EQ(x.PH, c.ph);
        EXPECT_EQ(x.Temperature, c.temperature);
        EXPECT_EQ(x.MV, c.mv);
        EXPECT_EQ(x.AlarmTexts, c.alarms);
        EXPECT_EQ(x.ErrorTexts, c.errors);
    }
}

TEST_F(LogParserTest, DayNumbersOutsideTheDaysDecodeNothing) {
    ASSERT_EQ(ParseLastDayLog(device, Lot(d5, 60, 10, 2)), 0);
    ASSERT_EQ(S().QMALogDownload.DayCount, 1);
    EXPECT_EQ(DecodeLogReadings(0, 1, device), 0);
    EXPECT_EQ(DecodeLogReadings(1, 2, device), 0);
    EXPECT_FALSE(Reading(1).Valid);
}

TEST_F(LogParserTest, TheTablesNeverOverflow) {
    // 2500 one-record lots: only 2000 are kept.
    std::string image;
    for (int i = 0; i < 2500; ++i) image += Lot(d5, i % 1440, 1, 1);
    ASSERT_EQ(SplitLogIntoLots(device, image), 0);
    EXPECT_EQ(S().QMALogDownload.LotCount, 2000);

    // 10001 readings: the decoding stops at the lot that overflows.
    image.clear();
    for (int i = 0; i < 3; ++i) image += Lot(d5, 0, 1, 3500);
    ASSERT_EQ(ParseLastDayLog(device, image), 0);
    ASSERT_EQ(S().QMALogDownload.DayCount, 3);
    EXPECT_EQ(DecodeLogReadings(1, 3, device), 3);
    EXPECT_FALSE(CutLot(3).Valid);
    EXPECT_TRUE(Reading(10000).Valid);
}

}  // namespace
