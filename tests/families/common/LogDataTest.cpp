// The download of an instrument's log pages, the log commands, the erase
// polling and the storing of a lot's samples.
#include <algorithm>

#include "InstrLogFixture.h"
#include "engine/Dispatch.h"
#include "engine/LifeState.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "registry/StoredFields.h"

using namespace InstrLogTest;

namespace {

// A page text (without its number) whose 16 bytes FAh make the sum 0FA0h.
std::string PageWithSum(const std::string& sumField, bool lowerData = false) {
    // Thirty-two characters of FA, then zeros up to 2048 characters, so only the sixteen pairs add
    // to the sum: 16 x 250 = 4000 = 0FA0h. The sum field brings the text to 2052 characters.
    std::string data;
    for (int i = 0; i < 16; ++i) data += lowerData ? "fa" : "FA";
    data += std::string(2048 - data.size(), '0');
    return data + sumField;
}

bool Contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// rfind with start position 0 can match only at the very beginning, so this counts texts starting
// with the prefix, not those that merely contain it.
int CountOf(const std::vector<std::string>& v, const std::string& prefix) {
    return static_cast<int>(std::count_if(v.begin(), v.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
}

// Stands in for the lots window: the log code calls it through the LotsView interface, and the
// tests read from the counters whether the grid was cleared.
class CountingLotsView : public LogData::LotsView {
public:
    void ClearLogLotsGrid() override { ++cleared; }
    void SetLogLotsButtons() override { ++buttons; }
    int cleared = 0, buttons = 0;
};

}  // namespace

TEST_F(InstrLogFixture, PageCheckTakesTheSumInEitherCaseAndMarksThePageAnswered) {
    struct Case {
        const char* name;
        std::string text;
        bool passes;
    } cases[] = {
        {"sum 0FA0", PageWithSum("0FA0"), true},
        {"sum field in lower case", PageWithSum("0fa0"), true},
        {"data in lower case", PageWithSum("0FA0", true), true},
        {"wrong sum", PageWithSum("0FA1"), false},
        {"one character short", PageWithSum("0FA0").substr(1), false},
        {"one character more", PageWithSum("0FA0") + "0", false},
        {"empty", "", false},
    };
    // The two length cases miss 2052 characters by one on either side. The short one loses its
    // first character, so its sum field is still intact at the end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The page is reset for each case; otherwise the Answered mark left by the case before
        // would satisfy the check below.
        LogData::LogPages[3] = {};
        LogData::LogPages[3].Text = c.text;
        EXPECT_EQ(LogData::CheckLogPage(3), c.passes);
        // Answered is set for a failing text as well. Whether a page came and whether it is good
        // are separate marks, and the choice of the next page depends on both.
        EXPECT_EQ(LogData::LogPages[3].Answered, -1);
    }
    // FFh + FFh = 510 = 1FEh. The sum comes back without leading zeros, so it is not yet in the
    // four-character form of a page's sum field.
    EXPECT_EQ(LogData::HexByteSum("FFFF"), "1FE");
    EXPECT_EQ(LogData::HexByteSum("ZZ01"), "1") << "a pair that is no byte counts 0";
}

// The result tells the caller what happened: 100 when stopped, 1 when an unanswered page is
// outstanding, the page number plus 1 for a bad page (7 gives 8, 24 gives 25), and 0 when no page
// is left to ask for.
TEST_F(InstrLogFixture, NextPageIsTheFirstUnansweredThenTheFirstBad) {
    struct Case {
        const char* name;
        int16_t state;
        int unanswered, bad;  // 0: none
        int16_t result;
        const char* asked;    // "" none
    } cases[] = {
        {"stopped", 28, 3, 0, 100, ""},
        {"page 3 not answered", 23, 3, 0, 1, "GLD03"},
        {"page 3 not answered, page 7 bad", 23, 3, 7, 1, "GLD03"},
        {"page 7 bad", 23, 0, 7, 8, "GLD07"},
        {"page 24 bad", 23, 0, 24, 25, "GLD24"},
        {"every page good", 23, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearQueues();
        // Pages are indexed by their number from 1 to 24. All start as answered and good, so the
        // one or two pages changed next are the only reason for a request.
        for (int p = 1; p <= 24; ++p) LogData::LogPages[static_cast<size_t>(p)] = {"", -1, -1};
        if (c.unanswered) LogData::LogPages[static_cast<size_t>(c.unanswered)] = {};
        // Only Valid is taken back; Answered stays -1. That is what makes the page bad rather than
        // unanswered, and an unanswered page goes before it.
        if (c.bad) LogData::LogPages[static_cast<size_t>(c.bad)].Valid = 0;
        LogDownloadState = c.state;
        EXPECT_EQ(LogData::RequestNextLogPage(Dev), c.result);
        const auto queued = Queued();
        if (*c.asked) {
            // The whole queue is compared, so a second request going out in the same call would
            // fail too: pages are asked for again one at a time.
            EXPECT_EQ(queued, std::vector<std::string>{c.asked});
            EXPECT_EQ(LogDownloadState, 23);
        } else {
            EXPECT_TRUE(queued.empty());
        }
    }
    // A page whose answer waits to be dispatched is not asked for a second time.
    ClearQueues();
    for (int p = 1; p <= 24; ++p) LogData::LogPages[static_cast<size_t>(p)] = {"", -1, -1};
    LogData::LogPages[5] = {};
    QueuedCommand waiting;
    // Page answers carry entry 190 plus the page number, so 195 belongs to page 5, the one page
    // still marked unanswered.
    waiting.Code = 195;
    waiting.Text = "05...";
    DeviceLinks[Dev].ReceivedQueue().push_back(waiting);
    // The result is still 1, as for a page just asked for, although nothing was queued. The caller
    // sees an outstanding page either way.
    EXPECT_EQ(LogData::RequestNextLogPage(Dev), 1);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(InstrLogFixture, DownloadAsksAgainForASpoiltPageThenParsesTheLots) {
    kvsim::LogMemory memory = MemoryWith({PHLot(30, 10, 4, 12, 0), PHLot(600, 1, 5, 10, 0)});
    // With a count of 1 only the first answer for page 7 is spoilt; the second one, fed further
    // down, is good.
    memory.spoilPage = 7;
    memory.spoilCount = 1;
    LogData::RequestAllLogPages(Dev);
    ASSERT_EQ(CountOf(Queued(), "GLD"), 24);
    // The first round of requests has to go, or its own GLD07 would pass for the repeated request
    // checked below.
    ClearQueues();

    const std::vector<bool> results = Feed(memory);
    for (int p = 1; p <= 24; ++p) EXPECT_EQ(results[static_cast<size_t>(p - 1)], p != 7) << p;
    // Entry 197 is page 7. The failed sum is flagged on that page's command entry, not on the
    // download as a whole.
    EXPECT_EQ(CommandTable[Dev][197].ErrorFlag, -1);
    EXPECT_EQ(LogDownloadState, 23) << "page 7 still missing";
    EXPECT_EQ(LastLogPage, 24);
    EXPECT_TRUE(Contains(Queued(), "GLD07"));
    EXPECT_EQ(LogData::LogLotsReady, 0);

    // The last missing page completes the image, and this same call parses it: the state goes to
    // 21 and the lots are ready without a further step.
    EXPECT_TRUE(LogData::AcceptLogPage(Dev, 197, memory.PageAnswer(7)));
    EXPECT_EQ(LogDownloadState, 21);
    EXPECT_EQ(LogData::LogLotsReady, -1);
    EXPECT_EQ(LogData::NewLogLotsToShow, -1);
    EXPECT_EQ(LogData::LogLotCount, 2);
    ASSERT_EQ(LogData::Lot(1).Valid, -1);
    EXPECT_EQ(LogData::Lot(1).RecordCount, 30);
    EXPECT_EQ(LogData::Lot(2).RecordCount, 600);
    // A record takes 8 characters and a lot 24 more for its header and markers. The first lot ends
    // at 30 x 8 + 24 = 264, the second at 264 + 4800 + 24 = 5088, which lies in the third page of
    // 2048.
    EXPECT_EQ(LogData::Lot(2).LastPage, 3);
    // 24 pages of 2048 characters; page numbers and sum fields are not part of the image.
    EXPECT_EQ(LogData::LogImage.size(), 49152u);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(InstrLogFixture, AnAnswerAfterStopOrWithTheWindowClosedEndsTheDownload) {
    kvsim::LogMemory memory = MemoryWith({PHLot(3, 10, 4, 12, 0)});
    for (bool stopped : {true, false}) {
        SCOPED_TRACE(stopped ? "stopped" : "window closed");
        LogData::ResetLogDownload();
        Devices[Dev].LogLotsWindowOpen = stopped ? -1 : 0;
        LogData::RequestAllLogPages(Dev);
        // One page request is put into the low queue as well, so ending the download has to deal
        // with more than the high queue.
        DeviceLinks[Dev].AddBufferLow(DeviceLinks[Dev].HighQueue().back());
        if (stopped) LogDownloadState = 28;
        std::string bad = memory.PageAnswer(2);
        // The last character of the sum field is changed to one that surely differs, so the page's
        // sum is wrong whatever it was before.
        bad.back() = bad.back() == '0' ? '1' : '0';
        EXPECT_TRUE(LogData::AcceptLogPage(Dev, 192, bad)) << "taken, good or not";
        EXPECT_EQ(LogDownloadState, 21);
        EXPECT_EQ(CountOf(Queued(), "GLD"), 0) << "no page asked for any more";
        EXPECT_EQ(LogData::LogLotsReady, 0);
    }
    // A page number that is not a number fails.
    LogDownloadState = 23;
    // Only the two-digit page number in front is damaged; the data and sum behind it are those of
    // a good page. Without a number the answer cannot be assigned to a page.
    EXPECT_FALSE(LogData::AcceptLogPage(Dev, 191, "x1" + memory.PageAnswer(1).substr(2)));
    EXPECT_EQ(CommandTable[Dev][191].ErrorFlag, -1);
}

TEST_F(InstrLogFixture, TheFourthFailedParseGivesUp) {
    kvsim::LotScript faulty = PHLot(3, 10, 4, 12, 0);
    // 64 minutes is no permitted interval. The pages still pass their sums, so the failure comes
    // from the parse and not from the page check.
    faulty.interval = 64;
    kvsim::LogMemory bad = MemoryWith({faulty});
    kvsim::LogMemory good = MemoryWith({PHLot(3, 10, 4, 12, 0)});
    LogData::RequestAllLogPages(Dev);
    // The first image in full; then only the lot's page comes again each time.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (attempt == 1)
            Feed(bad);
        else
            LogData::AcceptLogPage(Dev, 191, bad.PageAnswer(1));
        EXPECT_EQ(LogDownloadState, 23) << "the lot's page asked for again";
        EXPECT_TRUE(Contains(Queued(), "GLD01"));
        // The faulty lot's page is set back to unanswered, which is why one new answer for page 1
        // is enough to complete the image and start the next parse.
        EXPECT_EQ(LogData::LogPages[1].Answered, 0);
        EXPECT_EQ(LogData::LogParseRetries, attempt);
    }
    EXPECT_TRUE(boxes.shown.empty());
    LogData::AcceptLogPage(Dev, 191, good.PageAnswer(1));
    EXPECT_EQ(LogData::LogLotsReady, -1);
    EXPECT_EQ(LogData::LogParseRetries, 3) << "a good parse does not clear the count";
    // Because the good parse left the count at 3, this failure is the fourth: the operator gets
    // the message, the page requests go and the count returns to 0.
    LogData::AcceptLogPage(Dev, 191, bad.PageAnswer(1));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "T4702");
    EXPECT_EQ(boxes.shown[0].title, "T4703");
    EXPECT_EQ(boxes.shown[0].style, Platform::MbCritical);
    EXPECT_EQ(LogDownloadState, 21);
    EXPECT_EQ(CountOf(Queued(), "GLD"), 0);
    EXPECT_EQ(LogData::LogParseRetries, 0);
}

TEST_F(InstrLogFixture, LogCommandsCarryTheirTemplates) {
    struct Case {
        int minutes;
        const char* text;
    } cases[] = {{1, "LOG1"}, {9, "LOG9"}, {10, "LOG:"}, {17, "LOGA"}, {42, "LOGZ"}, {49, "LOGa"}, {60, "LOGl"}};
    // The interval is sent as one character, '0' plus the minutes: 10 gives code 58, the colon, 17
    // gives 65, 'A', and 60 gives 108, 'l'.
    for (const Case& c : cases) EXPECT_EQ(LogData::IntervalCommandText(c.minutes), c.text);

    LogData::QueueIntervalCommand(Dev, "LOGl");
    LogData::QueueEraseCommand(Dev, "LDE");
    LogData::QueueEraseQuery(Dev, "LWF");
    LogData::QueueEraseQuery(Dev, "LWF");
    LogData::QueueIntervalCommand(Dev, "");
    const auto& high = DeviceLinks[Dev].HighQueue();
    // Five calls leave three commands: the second LWF is dropped while the first still waits, and
    // an empty text queues nothing.
    ASSERT_EQ(high.size(), 3u);
    EXPECT_EQ(high[0].Code, 163);
    EXPECT_EQ(high[0].AnswerLen, 24036);
    EXPECT_EQ(high[0].TimeoutMs, 8000);
    EXPECT_EQ(high[1].Code, 165);
    EXPECT_EQ(high[2].Code, 168);
    EXPECT_EQ(high[2].Type, TemplateType::Special);

    LogData::MarkLogCommandEntries(Dev);
    for (int e : {34, 35, 37, 38}) EXPECT_EQ(CommandTable[Dev][e].Supported, -1) << e;
    LogData::RequestAllLogPages(Dev);
    LogData::CancelLogPageRequests(Dev);
    // The 24 page requests were added behind the three log commands; the cancel takes them out and
    // leaves the others in their order.
    EXPECT_EQ(Queued(), (std::vector<std::string>{"LOGl", "LDE", "LWF"})) << "only the page requests go";
}

TEST_F(InstrLogFixture, EraseIsPolledFromFiveSecondsOnAndEndsByTheEnginesTick) {
    CountingLotsView view;
    LogData::SetLotsView(&view);
    // The hooks must be in place before an answer is dispatched, since the answers to LWF reach
    // the log code through the engine's dispatch.
    LogData::InstallEngineHooks();
    // Acknowledged two seconds before midnight: the wait is counted in ticks.
    clock.SetNow({2014, 3, 5, 23, 59, 58, 0});
    LogDownloadState = 27;
    LogEraseAckTime = clock.TickMs();
    // One millisecond short of the five seconds; the single millisecond added next makes the first
    // query due.
    clock.Advance(4999);
    LogData::PollLogEraseEnd(Dev);
    EXPECT_TRUE(Queued().empty());
    clock.Advance(1);
    LogData::PollLogEraseEnd(Dev);
    LogData::PollLogEraseEnd(Dev);
    EXPECT_EQ(Queued(), std::vector<std::string>{"LWF"}) << "one LWF waits at a time";
    // The clock did pass midnight, to 00:00:03, so the poll above was due by ticks while the time
    // of day had jumped back.
    EXPECT_EQ(clock.Now().day, 6);

    // CAN answers: nothing within 60 s of the acknowledgement, then the failure.
    auto answer = [&](char c) {
        // Entry 168 is that of the erase query. The answer goes through the receive queue and the
        // dispatcher, the way a real one would.
        QueuedCommand a;
        a.Code = 168;
        a.Text = std::string(1, c);
        DeviceLinks[Dev].ReceivedQueue().push_back(a);
        Core::DispatchResponses();
    };
    // 5 s have gone already, so this CAN comes 30 s after the acknowledgement. It only means not
    // yet, and the state stays at 27.
    clock.Advance(25000);
    answer('\x18');
    EXPECT_EQ(LogDownloadState, 27);
    EXPECT_TRUE(boxes.shown.empty());
    // Now 61 s have passed since the acknowledgement, and the same answer counts as the failure.
    clock.Advance(31000);
    answer('\x18');
    EXPECT_EQ(LogDownloadState, 21);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "T4705");
    EXPECT_EQ(view.cleared, 1);

    // An acknowledged LWF: the erase is done.
    LogDownloadState = 27;
    answer('\x06');
    EXPECT_EQ(LogDownloadState, 21);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].prompt, "T4706");
    EXPECT_EQ(boxes.shown[1].style, Platform::MbInformation);
}

TEST_F(InstrLogFixture, EraseOutcomeOnTheLotsWindow) {
    CountingLotsView view;
    LogData::SetLotsView(&view);
    struct Case {
        int outcome;
        bool windowOpen;
        const char* prompt;  // "" none
        int style;
        int cleared;
    } cases[] = {
        {1, true, "T4706", Platform::MbInformation, 1},
        {2, true, "T4705", Platform::MbExclamation, 1},
        {3, true, "T4705", Platform::MbExclamation, 1},
        {4, true, "", 0, 1},
        {2, false, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        boxes.shown.clear();
        view.cleared = 0;
        Devices[Dev].LogLotsWindowOpen = c.windowOpen ? -1 : 0;
        // Outcomes 2 and 3 give the same warning, and 4 clears the grid without a message. With
        // the window closed neither the message nor the clearing happens.
        LogData::ShowLogCommandResult(Dev, c.outcome);
        EXPECT_EQ(view.cleared, c.cleared);
        if (*c.prompt) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].prompt, c.prompt);
            EXPECT_EQ(boxes.shown[0].title, "T4707");
            EXPECT_EQ(boxes.shown[0].style, c.style);
        } else {
            EXPECT_TRUE(boxes.shown.empty());
        }
    }
}

TEST_F(InstrLogFixture, SamplesStoredInOneTransactionAndRolledBackOnFailure) {
    kvsim::LotScript withGap = PHLot(5, 10, 4, 12, 0);
    // The second record has no pH value but keeps its temperature; its row must still be written,
    // with a dash for the pH.
    withGap.records[1].first = kvsim::NoLogValue;
    LogData::ParseLogImage(Dev, [&] {
        kvsim::LogMemory m = MemoryWith({withGap, PHLot(3, 10, 5, 8, 0)});
        std::string image;
        // Cuts off the two-digit page number in front and the sum field behind, leaving the 2048
        // data characters of the page.
        for (int p = 1; p <= 24; ++p) image += m.PageAnswer(p).substr(2, 2048);
        return image;
    }());
    LogData::MergeLogLots();
    auto rows = [] { return Registry::OpenNetworkDatabase()->Query("SELECT * FROM MeasLogData ORDER BY rowid"); };

    // StoreLotSamples takes no lot number: it writes the samples of the lot expanded last, so the
    // expansion has to come first. 0 means that the lot fitted.
    ASSERT_EQ(LogData::ExpandLogLot(1), 0);
    ASSERT_TRUE(LogData::StoreLotSamples());
    auto stored = rows();
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_EQ(stored[0][0].ToText(), "2014/03/04");
    // The lot ends at 12:00, and five records 10 minutes apart put the first one 40 minutes
    // earlier.
    EXPECT_EQ(stored[0][1].ToText(), "11:20");
    EXPECT_EQ(stored[0][2].ToText(), "7.00");
    EXPECT_EQ(stored[0][3].ToText(), " - ");
    EXPECT_EQ(stored[0][4].ToText(), "25.0");
    EXPECT_EQ(stored[1][2].ToText(), " - ");

    // The third row cannot be written: nothing of the second lot stays, the
    // first lot's rows are still there, and the operator is told.
    int inserts = 0;
    // Two rows of the second lot have gone in when the third insert throws, so there is something
    // to roll back.
    Platform::Database::SetStatementHook([&](const std::string& sql) {
        if (sql.rfind("INSERT INTO MeasLogData", 0) == 0 && ++inserts == 3) throw Platform::DbError("disk full");
    });
    ASSERT_EQ(LogData::ExpandLogLot(2), 0);
    const bool ok = LogData::StoreLotSamples();
    // The hook is global to the database and refers to a local counter, so it is removed before
    // the rows are read and before the test can leave early.
    Platform::Database::SetStatementHook(nullptr);
    EXPECT_FALSE(ok);
    EXPECT_EQ(rows().size(), 5u);
    EXPECT_EQ(rows()[0][1].ToText(), "11:20");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "T4713");
    EXPECT_EQ(boxes.shown[0].style, Platform::MbCritical);
}

TEST_F(InstrLogFixture, ALotLongerThanTheSampleTableIsCut) {
    kvsim::LogMemory memory;
    // 6141 records of 4 bytes plus 12 for header and markers are 24576 bytes, which is 49152
    // characters, the whole image.
    kvsim::LotScript full = PHLot(6141, 1, 5, 10, 0);  // fills the memory
    memory.Write(full);
    std::string image;
    for (int p = 1; p <= 24; ++p) image += memory.PageAnswer(p).substr(2, 2048);
    ASSERT_EQ(LogData::ParseLogImage(Dev, image), 0);
    LogData::MergeLogLots();
    ASSERT_EQ(LogData::Lot(1).RecordCount, 6141);
    // 1 reports the cut. The merged lot keeps its count of 6141 records but is marked not valid,
    // so a caller can tell that the samples are incomplete.
    EXPECT_EQ(LogData::ExpandLogLot(1), 1);
    EXPECT_EQ(LogData::LogSamples.size(), 6101u);
    EXPECT_EQ(LogData::Lot(1).Valid, 0);
}
