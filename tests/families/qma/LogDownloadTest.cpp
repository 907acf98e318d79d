// Reading the analyzer's log memory: the pages of the entire log, the blocks of
// the last 24 hours, their failures and their end.
#include <algorithm>
#include <fstream>

#include "LogImages.h"
#include "QMAFixture.h"
#include "QuietDeviceWindow.h"
#include "engine/Refresh.h"
#include "engine/SerialClass.h"
#include "families/qma/QMA2XX/CommandSetQMA.h"
#include "families/qma/QMA2XX/QMAAnswers.h"
#include "families/qma/QMA2XX/QMALogDownload.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

using namespace QMA2XX;
using namespace QMATest;

namespace {

// A register read as the download asked for it: the command code its answer comes back under, the
// first register and the number of registers. For pages and blocks the code is 200 plus the page
// index, so 201 is page 1 and 326 is page 126.
struct Read {
    int code, reg, count;
};

// Takes the place of the serial link and only notes what is asked. Nothing answers by itself, so a
// test decides which read is answered, in what order, how long the data are and whether it fails.
// The timeout and answer length are those of the latest call only.
class RecordingReads : public LogReadLink {
public:
    void ReadRegisters(int, int code, int reg, int count, int timeoutMs, int answerLen) override {
        reads.push_back({code, reg, count});
        lastTimeout = timeoutMs;
        lastLength = answerLen;
    }
    void CancelReads(int device) override {
        ++cancels;
        cancelled.push_back(device);
    }
    std::vector<Read> reads;
    std::vector<int> cancelled;  // the devices whose reads were dropped
    int cancels = 0, lastTimeout = 0, lastLength = 0;
};

// Runs a download without a serial port: the start and the answered commands go in, requested
// reads collect in the recorder, and the test feeds data back until the state returns to Idle. The
// entire log is asked for as 126 pages at once, the last day block by block, each answer leading
// to the next read.
class LogDownloadTest : public QMATest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        Analyzer("QMA27");
        InitDevEngine(Dev);
        // The link and the window are members of the fixture object, and the test framework makes
        // a new object for each test, so both pointers must be set again here.
        SetReadLink(&reads);
        SetLogWindow(&window);
        // The lot window must count as open: with it closed, the next page answer ends the
        // download.
        Devices[Dev].LogLotsWindowOpen = -1;
        InitLogDownload();
    }
    QMALogDownloadT& D() { return Current().QMALogDownload; }
    // Passes the answer through Valid, the path of ordinary command answers, because the answers
    // to 168, 169 and 139 are what moves a started download on to its reads.
    bool Answer(int code, const std::string& hex) {
        std::string v = hex;
        return Valid(code, v, Dev, true);
    }
    // n registers of the memory as the analyzer sends them.
    static std::string Bytes(int n, char fill = '0') { return std::string(static_cast<size_t>(2 * n), fill); }
    // Page data go straight to the log handler under the code of the read, without passing through
    // Valid.
    void AnswerRead(const Read& r, const std::string& data) { HandleLogAnswer(Dev, r.code, data); }
    // Starts an entire read and answers the write position and wrap flag.
    void StartEntire(const char* position = "0FA0", const char* wrap = "01") {
        StartLogDownload(Dev, LogRange::Entire);
        // The write position goes before the wrap flag, since a wrap flag that arrives first
        // leaves the download waiting. The default 0FA0 is 4000 records of 16 characters, the full
        // 64000 characters.
        ASSERT_TRUE(Answer(168, position));
        ASSERT_TRUE(Answer(169, wrap));
    }
    void StartLastDay(const std::string& pointerHex, const char* wrap = "01") {
        StartLogDownload(Dev, LogRange::LastDay);
        // The pointer is answered last: it sets off the first block, which also needs the wrap
        // flag to know whether to go round, and the blocks are then judged against the analyzer's
        // date.
        ASSERT_TRUE(Answer(168, "0FA0"));
        ASSERT_TRUE(Answer(169, wrap));
        ASSERT_TRUE(Answer(58, "07E5"));   // 2021-03-05
        ASSERT_TRUE(Answer(59, "03"));
        ASSERT_TRUE(Answer(60, "05"));
        ASSERT_TRUE(Answer(139, pointerHex));
    }

    RecordingReads reads;
    QMATest::LogWindowStandIn window;
};

TEST_F(LogDownloadTest, PagesCoverTheMemory) {
    // Pages start at 3000 hex and hold 255 registers, so page 2 starts at 30FF. Page 126 starts at
    // 3000 hex + 125 x 255 = AC83 hex and holds the last 125, which makes 125 x 255 + 125 = 32000
    // bytes.
    EXPECT_EQ(Current().QMALogPages[2].StartRegister, "30FF");
    EXPECT_EQ(Current().QMALogPages[2].CountLow, "FF");
    EXPECT_EQ(Current().QMALogPages[126].StartRegister, "AC83");
    EXPECT_EQ(Current().QMALogPages[126].CountLow, "7D");
    EXPECT_EQ(Current().QMALogPages[126].Code, 326);

    // Through the engine's queue: the frame of page 2 for address 1.
    SetReadLink(nullptr);
    Devices[Dev].Address = 1;
    RequestLogPage(Dev, 2);
    const auto& q = DeviceLinks[Dev].HighQueue();
    ASSERT_EQ(q.size(), 1u);
    // The 13 characters are the colon, address 01, function 03, start register 30FF and count
    // 00FF; the checksum behind them is not compared.
    EXPECT_EQ(q[0].Text.substr(0, 13), ":010330FF00FF");
    EXPECT_EQ(q[0].Code, 202);
    EXPECT_EQ(q[0].Type, TemplateType::LogPage);
    EXPECT_EQ(q[0].TimeoutMs, 8000);
    RequestLogPage(Dev, 0);
    EXPECT_EQ(q.size(), 1u) << "page 0 asks nothing";
}

TEST_F(LogDownloadTest, AnEntireReadAsksAllPagesAndParsesTheJoinedImage) {
    StartEntire();
    ASSERT_EQ(reads.reads.size(), 126u);
    EXPECT_EQ(D().State, QMALogDownloadState::Reading);
    EXPECT_EQ(reads.lastTimeout, 8000);
    EXPECT_EQ(reads.lastLength, 45);
    const std::string lot = Lot(DayNumber(2021, 3, 5), 60, 10, 14);   // 15 records: 240 characters
    // The loop runs over a copy, because handling an answer may ask for another read and add to
    // the recorder's list, which would invalidate the iteration.
    for (const Read& r : std::vector<Read>(reads.reads)) {
        // A filler of ones can never form the 7F that opens a lot header, so the lot put into page
        // 1 stays the only one found.
        std::string data = Bytes(r.count, '1');
        SCOPED_TRACE(r.code);
        // Checked before each answer: the download must stay open until the last of the 126 pages
        // has arrived.
        ASSERT_EQ(D().State, QMALogDownloadState::Reading);
        if (r.code == 201) data.replace(0, lot.size(), lot);
        AnswerRead(r, data);
    }
    EXPECT_EQ(D().State, QMALogDownloadState::Idle);
    EXPECT_EQ(D().LastPage, 126);
    EXPECT_EQ(D().Image.size(), 64000u);
    EXPECT_TRUE(D().Parsed);
    EXPECT_EQ(D().LotCount, 1);
    EXPECT_FALSE(folder.Exists("QMAEEP.IMG")) << "only in the debug mode";
}

TEST_F(LogDownloadTest, MissingPages) {
    StartEntire();
    D().State = QMALogDownloadState::CancelRequested;
    // The function returns the missing page's number plus one, 0 when nothing is missing, or the
    // cancel value, which is tested first here.
    EXPECT_EQ(RequestNextMissingLogPage(Dev), kMissingCheckCancelled);
    D().State = QMALogDownloadState::Reading;
    // Storing even an empty text marks a page as received. Asked is cleared as well, because
    // StartEntire asked for every page and a page still marked as asked would not be requested
    // again.
    for (int i = 1; i <= LogPageCount; ++i) {
        StoreLogPage(i, "");
        Current().QMALogPages[i].Asked = false;
    }
    reads.reads.clear();
    EXPECT_EQ(RequestNextMissingLogPage(Dev), 0);
    EXPECT_TRUE(reads.reads.empty());
    Current().QMALogPages[7].Received = false;
    EXPECT_EQ(RequestNextMissingLogPage(Dev), 8);
    ASSERT_EQ(reads.reads.size(), 1u);
    EXPECT_EQ(reads.reads[0].code, 207);
    EXPECT_EQ(RequestNextMissingLogPage(Dev), 8);
    EXPECT_EQ(reads.reads.size(), 1u) << "a read still out is not asked again";
    Current().QMALogPages[7].Received = true;
    Current().QMALogPages[99].Received = false;
    // Page 99 gives 99 + 1 = 100, which must not be mistaken for the cancel value.
    EXPECT_EQ(RequestNextMissingLogPage(Dev), 100) << "page 99 missing, not a cancel";
}

TEST_F(LogDownloadTest, APageThatFailsIsReadAgainAndTheDownloadStillEnds) {
    // Debug mode has to be on before the pages are complete, since the image file is written only
    // then.
    DebugMode = -1;
    StartEntire();
    const std::vector<Read> first(reads.reads);
    HandleLogPageInvalid(Dev, 207);                       // an exception or a bad LRC
    AnswerRead(first[7], Bytes(first[7].count - 1));      // a byte short: a bad page too
    // Both failures are asked again at once, behind the original 126 reads: index 126 repeats page
    // 7 and index 127 repeats page 8.
    ASSERT_EQ(reads.reads.size(), 128u);
    EXPECT_EQ(reads.reads[126].code, 207);
    EXPECT_EQ(reads.reads[127].code, 208);
    for (const Read& r : first)
        if (r.code != 207 && r.code != 208) AnswerRead(r, Bytes(r.count));
    EXPECT_EQ(D().State, QMALogDownloadState::Reading) << "waiting for pages 7 and 8";
    // Both repeated pages are full ones of 255 registers. The download ends with the second of
    // them, although pages with higher numbers came in long before.
    AnswerRead(reads.reads[126], Bytes(255));
    AnswerRead(reads.reads[127], Bytes(255));
    EXPECT_EQ(D().State, QMALogDownloadState::Idle);
    EXPECT_EQ(D().Image.size(), 64000u);
    EXPECT_EQ(D().RetryCount, 2) << "good answers do not clear it";
    std::ifstream img(folder.File("QMAEEP.IMG"), std::ios::binary | std::ios::ate);
    EXPECT_EQ(static_cast<long>(img.tellg()), 64000) << "the image in the program folder in the debug mode";
}

TEST_F(LogDownloadTest, TheSixthBadAnswerEndsTheDownload) {
    StartEntire();
    // Five bad answers are borne without a message. The counter belongs to the whole download and
    // not to one page, so failures spread over several pages add up in the same way.
    for (int i = 0; i < 5; ++i) HandleLogPageInvalid(Dev, 201);
    EXPECT_TRUE(boxes.shown.empty());
    HandleLogPageInvalid(Dev, 201);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(4927));
    EXPECT_EQ(boxes.shown[0].title, LanguageTexts(4928));
    EXPECT_EQ(boxes.shown[0].style, Platform::MbCritical);
    EXPECT_EQ(D().State, QMALogDownloadState::Idle);
    // The counter returns to 0 when the download is given up, so a new one starts with its full
    // number of attempts.
    EXPECT_EQ(D().RetryCount, 0);
    EXPECT_GE(reads.cancels, 1);
}

TEST_F(LogDownloadTest, AnEmptyLogEndsWithItsMessage) {
    StartLogDownload(Dev, LogRange::Entire);
    ASSERT_TRUE(Answer(169, "00"));
    EXPECT_EQ(D().State, QMALogDownloadState::Reading) << "the write position is not known yet";
    // Write position 0 together with wrap flag 0 means that nothing was ever written. A wrapped
    // memory at position 0 would be full, so neither value alone is enough.
    ASSERT_TRUE(Answer(168, "0000"));
    ASSERT_TRUE(Answer(169, "00"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(5285));
    EXPECT_EQ(boxes.shown[0].style, Platform::MbExclamation);
    EXPECT_TRUE(window.closed);
    EXPECT_EQ(D().State, QMALogDownloadState::Idle);
    EXPECT_TRUE(reads.reads.empty());

    // With the window closed: no message; and no download running: nothing at all.
    boxes.shown.clear();
    Devices[Dev].LogLotsWindowOpen = 0;
    StartLogDownload(Dev, LogRange::LastDay);
    ASSERT_TRUE(Answer(168, "0000"));
    ASSERT_TRUE(Answer(169, "00"));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(D().State, QMALogDownloadState::Idle);
    // The number of cancels is noted first, because with the state Idle a wrap flag answer must
    // not run the ending steps again.
    const int cancels = reads.cancels;
    ASSERT_TRUE(Answer(169, "00"));   // as after any connect
    EXPECT_EQ(reads.cancels, cancels);
}

TEST_F(LogDownloadTest, AClosedWindowOrACancelEndsTheDownloadAtTheNextAnswer) {
    StartEntire();
    Devices[Dev].LogLotsWindowOpen = 0;
    AnswerRead(reads.reads[0], Bytes(255));
    EXPECT_EQ(D().State, QMALogDownloadState::Idle);
    EXPECT_GE(reads.cancels, 1);

    Devices[Dev].LogLotsWindowOpen = -1;
    StartEntire();
    CancelLogDownload(Dev);
    // A cancel only marks the download. The change to Idle comes with the next answer, here that
    // of page 1.
    EXPECT_EQ(D().State, QMALogDownloadState::CancelRequested);
    // The recorder still has the first download's reads in front, but page codes are the same in
    // every entire read, so index 0 is page 1 of this one too.
    AnswerRead(reads.reads[0], Bytes(255));
    EXPECT_EQ(D().State, QMALogDownloadState::Idle);
    AnswerRead(reads.reads[1], Bytes(255));
    EXPECT_FALSE(D().Parsed) << "a late answer of an ended download is dropped";
}

// A device that stops answering ends the download only when it is the
// analyzer reading its log: another device's silence, a pH controller's or
// another analyzer's on the same line, leaves the analyzer's pages coming (the
// other analyzer's own reads are dropped); the analyzer's own silence ends it,
// and the operator is told which analyzer stopped answering.
TEST_F(LogDownloadTest, OnlyTheAnalyzersOwnSilenceEndsTheDownload) {
    constexpr int Other = 2;
    struct Case {
        const char* type;
        std::vector<int> dropped;  // the devices whose reads its silence drops
    };
    for (const Case& c : {Case{"ZI640", {}}, Case{"QMA26", {Other}}}) {
        SCOPED_TRACE(c.type);
        // The windows last for one pass only, while the device table keeps pointers to them; the
        // open flags are therefore cleared at the end of the pass.
        TestSupport::QuietWidgetWindow analyzerWindow, otherWindow;
        Devices[Other].DeviceType = c.type;
        Devices[Other].Configured = Devices[Other].Enabled = Devices[Other].Connected = Devices[Other].Answering = -1;
        // The first pass leaves the analyzer silent, so its flags must be restored before the
        // second one.
        Devices[Dev].Connected = Devices[Dev].Answering = Devices[Dev].LogLotsWindowOpen = -1;
        for (const auto& [d, w] : {std::pair{Other, &otherWindow}, std::pair{Dev, &analyzerWindow}}) {
            Devices[d].DeviceWindow = w;
            Devices[d].DeviceWindowOpen = -1;
            Devices[d].ReadsDroppedWhileLost = 0;
        }
        boxes.shown.clear();
        StartEntire();
        // Cleared after the start, so that only the drops caused by a silence are counted and not
        // those made while starting.
        reads.cancelled.clear();
        Devices[Other].Answering = 0;
        Global::HandleLostConnection(Other);
        EXPECT_EQ(D().State, QMALogDownloadState::Reading);
        EXPECT_EQ(reads.cancelled, c.dropped) << "only the silent device's reads are dropped";
        // The message text is evaluated only when the check fails, and then the list has a first
        // element, so the index is valid.
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].prompt;

        Devices[Dev].Answering = 0;
        Global::HandleLostConnection(Dev);
        EXPECT_EQ(D().State, QMALogDownloadState::Idle);
        // The list may already hold the other analyzer's drop, so the entries of this device are
        // counted instead of the list's size.
        EXPECT_EQ(std::count(reads.cancelled.begin(), reads.cancelled.end(), Dev), 1);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].prompt, Set671::FormatMessage(LanguageTexts(4936), {Dev}));
        EXPECT_EQ(boxes.shown[0].title, LanguageTexts(4928));
        for (int d : {Other, Dev}) Devices[d].DeviceWindowOpen = 0;
    }
}

TEST_F(LogDownloadTest, BlocksAreReadBackwardsFromThePointer) {
    struct Case {
        int pointer;
        int wrap;
        bool asked;
        int reg, count, after;
    };
    // The log lies at byte positions 768 to 32768, and a register is the position plus 2D00 hex. A
    // block has 248 bytes, or fewer at the lower end: 900 leaves 900 - 768 = 132. At 768 an
    // unwrapped log has nothing more, while a wrapped one goes on from the top: 32768 - 248 =
    // 32520, register AC08 hex.
    for (const Case& c : {Case{768, 0, false, 0, 0, 768}, Case{768, 1, true, 0xAC08, 248, 32520},
                          Case{900, 0, true, 0x3000, 132, 768}, Case{1016, 0, true, 0x3000, 248, 768},
                          Case{20000, 0, true, 20000 - 248 + 0x2D00, 248, 20000 - 248}}) {
        SCOPED_TRACE(c.pointer);
        reads.reads.clear();
        // The value is written into the entry directly, not through Answer, so no download step
        // runs on it.
        E(169).Value = Variant(c.wrap);
        D().LogPointer = c.pointer;
        D().PageIndex = 126;
        D().BytesRequested = 0;
        EXPECT_EQ(RequestPreviousLogBlock(Dev), c.asked);
        EXPECT_EQ(D().LogPointer, c.after);
        if (!c.asked) continue;
        ASSERT_EQ(reads.reads.size(), 1u);
        EXPECT_EQ(reads.reads[0].reg, c.reg);
        EXPECT_EQ(reads.reads[0].count, c.count);
        EXPECT_EQ(reads.reads[0].code, 326);
        EXPECT_EQ(D().PageIndex, 125);
    }
    // The page index counts down with each block but stops at 1, so further blocks share code 201
    // and never fall below the range of page codes.
    D().PageIndex = 1;
    D().LogPointer = 5000;
    reads.reads.clear();
    RequestPreviousLogBlock(Dev);
    RequestPreviousLogBlock(Dev);
    EXPECT_EQ(reads.reads[1].code, 201);
    EXPECT_EQ(D().PageIndex, 1);
}

TEST_F(LogDownloadTest, TheLastDayReadStopsTwoDaysBackWithTheGaugeFull) {
    StartLastDay("4E20");   // pointer 20000
    ASSERT_EQ(reads.reads.size(), 1u);
    EXPECT_EQ(D().State, QMALogDownloadState::Reading);
    EXPECT_TRUE(LastDayDownloadRunning());
    const int d5 = DayNumber(2021, 3, 5), d4 = DayNumber(2021, 3, 4), d3 = DayNumber(2021, 3, 3);
    auto block = [&](int day, int start) {
        // A header and 5 records make 6 records; filler brings them to 31 x 16 = 496 characters,
        // the full length of a 248-byte block. A shorter answer would be rejected and read again.
        return PadTo(Lot(day, start, 10, 5), 31);   // 248 bytes: 31 records
    };
    // The newest header's start minute less one, 999, becomes the reference. The formula below
    // gives 0 for this block, yet the gauge shows 3.
    AnswerRead(reads.reads.back(), block(d5, 1000));    // the newest: the reference minute
    EXPECT_EQ(window.gauge, 3);
    EXPECT_EQ(D().ReferenceMinute, 999);
    // For a block without a header the parser's date function returns 1999-01-01, which must not
    // be taken for a day old enough to stop at.
    AnswerRead(reads.reads.back(), Bytes(248));         // no header: gauge unchanged, read on
    EXPECT_EQ(window.gauge, 3);
    AnswerRead(reads.reads.back(), block(d5, 300));
    // The divisor is the whole span to be read in minutes: the analyzer's day up to the reference
    // minute and the 1440 of the day before.
    EXPECT_EQ(window.gauge, 37) << "(999 - 299) x 130 / (999 + 1440)";
    AnswerRead(reads.reads.back(), block(d4, 900));
    EXPECT_EQ(D().State, QMALogDownloadState::Reading);
    ASSERT_EQ(reads.reads.size(), 5u);
    // A header from the 3rd lies before the day before the analyzer's date, so this block ends the
    // reading and no sixth one is asked for.
    AnswerRead(reads.reads.back(), block(d3, 1200));
    EXPECT_EQ(D().State, QMALogDownloadState::Idle);
    EXPECT_EQ(window.gauge, 130);
    EXPECT_EQ(reads.reads.size(), 5u);
    EXPECT_EQ(D().Image.size(), 5u * 496) << "every block kept, the oldest first";
    EXPECT_EQ(D().Image.substr(0, 2), "7F");
    EXPECT_EQ(D().DayCount, 2) << "the days of the 4th and 5th";
    EXPECT_FALSE(LastDayDownloadRunning());
}

TEST_F(LogDownloadTest, AFailedBlockIsReadAgainAsItself) {
    StartLastDay("4E20");
    AnswerRead(reads.reads.back(), Bytes(248));
    // Copied out of the list, because the repeated reads are added to it and may move its
    // elements.
    const Read second = reads.reads.back();
    HandleLogPageInvalid(Dev, second.code);
    ASSERT_EQ(reads.reads.size(), 3u);
    EXPECT_EQ(reads.reads[2].code, second.code);
    // The repeat must use the same registers. Stepping the pointer back again would leave a gap of
    // one block in the image.
    EXPECT_EQ(reads.reads[2].reg, second.reg);
    EXPECT_EQ(reads.reads[2].count, second.count);
    AnswerRead(reads.reads.back(), Bytes(200));   // a short answer is no block either
    ASSERT_EQ(reads.reads.size(), 4u);
    EXPECT_EQ(reads.reads[3].reg, second.reg);
}

TEST_F(LogDownloadTest, AWrappedLogIsReadOnceRound) {
    StartLastDay("4E20");
    int bytes = 0;
    // The limit of 200 reads ends the loop if the download never stops by itself; the expected
    // number is 130.
    while (D().State == QMALogDownloadState::Reading && reads.reads.size() < 200) {
        // The count is added before the answer is given, since the answer puts the next read at
        // the end of the list.
        bytes += reads.reads.back().count;
        AnswerRead(reads.reads.back(), Bytes(reads.reads.back().count));
    }
    EXPECT_EQ(D().State, QMALogDownloadState::Idle);
    EXPECT_EQ(bytes, 32000);
    // From 20000 down to 768 are 19232 bytes, 77 full blocks and one of 136. From 32768 down to
    // 20000 are 12768 bytes, 51 full blocks and one of 120. Together that is 78 + 52 = 130 reads
    // and 32000 bytes.
    EXPECT_EQ(reads.reads.size(), 130u);
    EXPECT_EQ(reads.reads.back().reg, 20000 + 0x2D00) << "ends where it began";
    EXPECT_EQ(D().Image.size(), 64000u);
}

TEST_F(LogDownloadTest, APointerOutsideTheLogEndsTheDownloadWithItsMessage) {
    // Position 700 lies below 768, the lowest of the log, so no block is asked for and the
    // download ends with the same message as after too many bad answers.
    StartLastDay("02BC");   // 700
    EXPECT_TRUE(reads.reads.empty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(4927));
    EXPECT_EQ(D().State, QMALogDownloadState::Idle);
    EXPECT_FALSE(LastDayDownloadRunning());
}

TEST_F(LogDownloadTest, AnUnwrappedLogAtItsStartEndsAtOnce) {
    // 0300 hex is 768, the start of the log, and without a wrap nothing lies before it. This
    // counts as a normal end: the empty image is still parsed.
    StartLastDay("0300", "00");
    EXPECT_TRUE(reads.reads.empty());
    EXPECT_EQ(D().State, QMALogDownloadState::Idle);
    EXPECT_TRUE(D().Parsed);
}

}  // namespace
