// The analyzer's measurement information: the reads of each group and the
// decoding of their answers.
#include "QMAFixture.h"
#include "engine/LifeState.h"
#include "engine/SerialClass.h"
#include "families/qma/QMA2XX/QMAMeasInfo.h"

using namespace QMA2XX;
using QMATest::Dev;

namespace {

class MeasInfoTest : public QMATest::Fixture {
protected:
    const QMAMeasInfoRecord& Rec(int k) { return Current().QMAMeasInfo[k]; }
};

TEST_F(MeasInfoTest, EachGroupAsksItsReadsAndTheLastOneEndsTheWait) {
    struct Case { const char* type; size_t reads; int last; };
    for (const Case& c : {Case{"QMA26", 2, 401}, Case{"QMA27", 6, 405}, Case{"QMA29", 6, 405}, Case{"QMA28", 8, 407},
                          Case{"KV676", 0, 0}}) {
        SCOPED_TRACE(c.type);
        // Each turn reuses slot Dev, so the queue and answers of the type before have to go first,
        // or q.size() would count its reads too.
        TestSupport::ResetEngineState();
        Analyzer(c.type);
        Devices[Dev].Address = 5;
        MeasInfoPending = 0;
        InitMeasInfoRequests(Dev);
        RequestMeasInfo(Dev);
        EXPECT_EQ(MeasInfoPending, -1);
        const auto& q = DeviceLinks[Dev].HighQueue();
        ASSERT_EQ(q.size(), c.reads);
        // A KV676 queues no read, so there is no q[0] to look at and no last answer to end the
        // wait.
        if (c.reads == 0) continue;
        // Address 05, function 03, two registers from 1600h. The check byte makes the sum zero:
        // 05+03+16+02 = 20h, and 100h - 20h = E0h.
        EXPECT_EQ(q[0].Text, ":050316000002E0\r\n");
        EXPECT_EQ(q[0].Code, 400);
        EXPECT_EQ(q[0].AnswerLen, 30);
        EXPECT_EQ(q[0].Type, TemplateType::DeviceInfo);
        for (int code = 400; code < c.last; ++code) {
            StoreMeasInfoAnswer(Dev, code, "01F40000");
            EXPECT_EQ(MeasInfoPending, -1) << code;
        }
        StoreMeasInfoAnswer(Dev, c.last, "150C1F173B150C1F173B");
        EXPECT_EQ(MeasInfoPending, 0);
    }
}

TEST_F(MeasInfoTest, AnswersDecodeIntoValuesAndDateSerialStamps) {
    Analyzer("QMA26");
    InitMeasInfoRequests(Dev);
    // Two unsigned 16-bit values in hundredths: 01F4h = 500 gives 5, FFFFh = 65535 gives 655.35
    // and not a negative number.
    StoreMeasInfoAnswer(Dev, 400, "01F4FFFF");
    // Two stamps of five bytes, year, month, day, hour, minute: 15h 0Ch 1Fh 17h 3Bh is 2021-12-31
    // 23:59, kept as 1439 minutes.
    StoreMeasInfoAnswer(Dev, 401, "150C1F173B150C1F173B");
    DecodeMeasInfo(Dev);
    EXPECT_DOUBLE_EQ(Rec(1).Value1, 5);
    EXPECT_DOUBLE_EQ(Rec(1).Value2, 655.35);
    EXPECT_EQ(Rec(1).Date1, DateSerial(2021, 12, 31));
    EXPECT_EQ(Rec(1).Time1, 23 * 60 + 59);
    EXPECT_TRUE(Rec(1).Valid);
    EXPECT_FALSE(Rec(2).Valid) << "a QMA26 has the halogen only";

    // Zero stamps: month 0 and day 0 step back to 1999-11-30. Out-of-range
    // months carry into the year.
    InitMeasInfoRequests(Dev);
    // The second stamp has month 0Eh = 14 of 2021, which is February 2022, and minute 0Ah = 10.
    StoreMeasInfoAnswer(Dev, 401, "0000000000150E01000A");
    DecodeMeasInfo(Dev);
    EXPECT_EQ(Rec(1).Date1, DateSerial(1999, 11, 30));
    EXPECT_EQ(IsoDate(Rec(1).Date1), "1999-11-30");
    EXPECT_EQ(IsoDate(Rec(1).Date2), "2022-02-01");
    EXPECT_EQ(Rec(1).Time2, 10);
    EXPECT_DOUBLE_EQ(Rec(1).Value1, 0) << "the values read was refused: the record keeps its reset values";
    // The stamps alone make the record valid, even with no values.
    EXPECT_TRUE(Rec(1).Valid);

    // Answers of another length are stored but not decoded.
    InitMeasInfoRequests(Dev);
    StoreMeasInfoAnswer(Dev, 400, "01F4");
    StoreMeasInfoAnswer(Dev, 401, "150C1F173B");
    DecodeMeasInfo(Dev);
    EXPECT_FALSE(Rec(1).Valid);
    EXPECT_DOUBLE_EQ(Rec(1).Value1, 0);
    EXPECT_EQ(Current().QMAMeasInfoRequests[1].AnswerText, "01F4");
}

}  // namespace
