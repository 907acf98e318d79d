// A logged sample is a round of readings: when a sample falls due, the
// device's next round belongs to it, and its row is written once every reading
// of that round is settled, whatever else the line carries meanwhile (slow
// devices whose rounds interleave, another device's settings read again, an
// editor opened or closed around the poll, a reading the instrument refuses).
// Each site starts from a fresh program folder, Connect All, logging chosen in
// each device's options; every row is held against what the instruments
// served and the due times (SampleLedger).
#include <gtest/gtest.h>

#include <QPushButton>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "LoggingSite.h"
#include "RoundRows.h"
#include "SheetRows.h"
#include "SimRequests.h"
#include "RowStamps.h"
#include "TurnLog.h"
#include "engine/EngineState.h"
#include "engine/SampleRound.h"
#include "engine/Scheduler.h"
#include "engine/SerialClass.h"
#include "families/common/editor/SettingsEditorFrame.h"
#include "logs/DeviceLogFiles.h"
#include "sim/ECInstrument.h"
#include "sim/K671Instrument.h"
#include "sim/KV880Instrument.h"
#include "sim/PHInstrument.h"

using TestSupport::LoggedDevice;
using TestSupport::LoggingSite;
using TestSupport::Seconds;

namespace {

// The moments each slot's poll rounds are asked for (its reading requests
// come into its queue), watched every tick.
class Polls {
public:
    explicit Polls(LoggingSite& l) : l_(l) {}
    void Watch() {
        for (int slot = 1; slot <= l_.site.Slots(); ++slot) {
            bool queued = false;
            if (SerialClass* link = DeviceLinks.Find(slot))
                for (const auto* queue : {&link->HighQueue(), &link->LowQueue()})
                    for (const QueuedCommand& q : *queue) queued = queued || q.Type == TemplateType::Measurement;
            if (queued && !queued_[slot]) at[slot].push_back(l_.Now());
            queued_[slot] = queued;
        }
    }
    // Runs until the slot's next poll; its moment (ms), or -1.
    int64_t Next(int slot, double maxSeconds) {
        const size_t seen = at[slot].size();
        if (!l_.site.wire.RunUntil([&] { return at[slot].size() > seen; }, maxSeconds)) return -1;
        return at[slot].back();
    }
    std::map<int, std::vector<int64_t>> at;

private:
    LoggingSite& l_;
    std::map<int, bool> queued_;
};

// The requests of the instrument received since `from` whose mnemonic is `command`.
size_t Sent(const kvsim::Instrument& inst, size_t from, const std::string& command) {
    size_t n = 0;
    for (const std::string& r : TestSupport::Requests(inst, from)) n += r == command ? 1 : 0;
    return n;
}

}  // namespace

// Two conductivity controllers answering 1.5 s and 1.1 s late (inside their
// 2 s time-out), their rounds interleaving on the bus, while a pH controller's
// settings are read again and again for 60 s (its editor open, Request pressed
// every 10 s): every device logs a row for every due time, each of its own
// round's readings.
TEST(SampleRounds, SlowRoundsInterleaveAndEveryDeviceKeepsEverySample) {
    constexpr int Slow = 1, Slower = 2, PH = 3;
    constexpr int Period = 20;
    LoggingSite l({{"ec", 1}, {"ec", 2}, {"ph", 3}},
                  {{Slow, Period, 9, {{2, "CVR", 1}, {3, "TDR", 1}, {4, "TMR", 1}}},
                   {Slower, Period, 9, {{2, "CVR", 1}, {3, "TDR", 1}, {4, "TMR", 1}}},
                   {PH, Period, 9, {{2, "PHR", 1}, {3, "MVR", 1}, {4, "TMR", 1}}}});
    auto& slow = l.Sim<kvsim::ECInstrument>(Slow);
    auto& slower = l.Sim<kvsim::ECInstrument>(Slower);
    auto& ph = l.Sim<kvsim::PHInstrument>(PH);
    l.vary = [&](int64_t s) {
        slow.conductivity = 1000 + static_cast<double>(s % 300);
        slower.conductivity = 1300 + static_cast<double>(s % 300);
        slow.temperature = slower.temperature = 21 + static_cast<double>(s % 40) / 10;
        ph.pH = 7 + static_cast<double>(s % 50) / 100;
    };
    slow.fault = {kvsim::Fault::Late, -1, 1100};
    slower.fault = {kvsim::Fault::Late, -1, 1500};
    ASSERT_TRUE(l.Start());
    // Connected again, so that the windows open with the period already set:
    // their first sample falls due 30 s after they open.
    ASSERT_TRUE(l.site.DisconnectAll());
    for (int k = 0; k < 3; ++k) l.site.wire.boxes.Answer(Platform::IdYes);
    ASSERT_TRUE(l.site.ConnectAll());
    l.Run(30);
    const size_t rowsBefore = l.ledger.Rows(Slower);
    ASSERT_TRUE(l.WithEditor(PH, [&](SettingsEditorFrame& editor) {
        auto* request = editor.findChild<QPushButton*>("CmdInstrumentID_1");
        ASSERT_NE(request, nullptr);
        for (int k = 0; k < 6; ++k) {
            request->click();
            l.site.wire.RunSeconds(10);
        }
    }));
    l.Run(2 * Period);
    EXPECT_GE(l.ledger.Rows(Slower), rowsBefore + 100 / Period - 1);
    EXPECT_EQ(l.Breaches(), "");
}

// A conductivity controller refuses its conductivity request (15h) for 40 s
// while it answers the others: it logs a row for every due time, the refused
// reading's cell marked; the refused request goes out once a round, as its
// other readings do; the refusal is traced as received; the other devices
// keep every sample.
TEST(SampleRounds, RefusedReadingCostsOneSendARoundAndItsRowsCarryTheMark) {
    constexpr int PH = 1, EC = 2, KV880 = 3;
    LoggingSite l({{"ph", 1}, {"ec", 2}, {"k880", 3}},
                  {{PH, 10, 9, {{2, "PHR", 1}, {3, "MVR", 1}, {4, "TMR", 1}}},
                   {EC, 10, 9, {{2, "CVR", 1}, {3, "TDR", 1}, {4, "TMR", 1}}},
                   {KV880, 10, 8, {{2, "ECR", 1000}, {3, "TMR", 1}}}});
    auto& ec = l.Sim<kvsim::ECInstrument>(EC);
    auto& ph = l.Sim<kvsim::PHInstrument>(PH);
    l.vary = [&](int64_t s) {
        ec.conductivity = 1000 + static_cast<double>(s % 300);
        ec.temperature = 21 + static_cast<double>(s % 40) / 10;
        ph.pH = 7 + static_cast<double>(s % 50) / 100;
    };
    DebugMode = 1;
    ASSERT_TRUE(l.Start());
    const size_t from = ec.requests.size();
    const size_t rowsFrom = l.ledger.Rows(EC);
    ec.fault = {kvsim::Fault::Refuse, -1, 0, "", 0, "CVR"};
    l.Run(40);
    ec.fault = {};
    const size_t refused = Sent(ec, from, "CVR"), rounds = Sent(ec, from, "RNG");
    l.Run(25);

    EXPECT_GE(refused, 3u);
    EXPECT_LE(refused, rounds) << "the refused request is sent once a round, as the range request before it";
    const DeviceLogFile& file = DeviceLogFiles[EC];
    const auto rows = TestSupport::SheetRows(file.FileName, file.SheetName, 9);
    size_t marked = 0;
    for (size_t i = rowsFrom; i < rows.size(); ++i) marked += rows[i][2].find("--") != std::string::npos ? 1 : 0;
    EXPECT_GE(marked, 3u) << "the rows of the refusal carry its mark";
    size_t traced = 0;
    std::ifstream trace(l.site.wire.folder.File("debug.log"));
    for (std::string line; std::getline(trace, line);) traced += line.find(" RX 1 <15>") != std::string::npos ? 1 : 0;
    EXPECT_GE(traced, refused) << "every refusal traced as received";
    EXPECT_EQ(l.Breaches(), "");
}

// A conductivity controller answers its temperature out of the range the
// program takes (150 degrees): the window cannot take the answer and asks
// again. Once, as a round begins (the first temperature answer of three
// rounds): the row waits for the answer asked again and logs its value, each
// cell of its own round. For 40 s: the answer asked again is not taken either
// and stands, so a row still comes every due time, " -- " for the temperature
// (never an earlier round's value) beside the other readings; once the
// temperature is back in range the rows carry it again.
TEST(SampleRounds, AReadingTheWindowCannotTakeIsAskedAgainForItsRow) {
    constexpr int EC = 1, Period = 10;
    const std::vector<LoggedDevice> logged = {{EC, Period, 9, {{2, "CVR", 1}, {3, "TDR", 1}, {4, "TMR", 1}}}};
    LoggingSite l({{"ec", 1}}, logged);
    auto& ec = l.Sim<kvsim::ECInstrument>(EC);
    bool outOfRange = false;
    l.vary = [&](int64_t s) {
        ec.conductivity = 1000 + static_cast<double>(s % 300);
        ec.tds = 400 + static_cast<double>(s % 300);
        ec.temperature = outOfRange ? 150 : 10 + static_cast<double>(s % 600) / 10;
    };
    ASSERT_TRUE(l.Start());

    // Once a round: the first temperature answer after a sample fell due.
    TestSupport::RoundRows rounds(l.site, logged);
    int spoiled = 0;
    bool due = false;
    l.then = [&] {
        rounds.Look();
        if (Devices[EC].LogDue != 0 && !due && spoiled < 3) {
            ++spoiled;
            outOfRange = true;
        }
        due = Devices[EC].LogDue != 0;
        if (outOfRange && !ec.served.empty() && ec.served.back().command == "TMR" && ec.served.back().answer.rfind("150", 0) == 0)
            outOfRange = false;
        if (outOfRange) ec.temperature = 150;
    };
    l.Run(4 * Period);
    l.then = nullptr;
    EXPECT_EQ(spoiled, 3);
    EXPECT_GE(rounds.Rows(EC), 3u);
    for (const std::string& breach : rounds.Breaches()) ADD_FAILURE() << breach;

    // For 40 s.
    const DeviceLogFile& file = DeviceLogFiles[EC];
    const size_t before = TestSupport::SheetRows(file.FileName, file.SheetName, 9).size();
    outOfRange = true;
    l.Run(40);
    outOfRange = false;
    const size_t during = TestSupport::SheetRows(file.FileName, file.SheetName, 9).size();
    l.Run(2 * Period);
    const auto rows = TestSupport::SheetRows(file.FileName, file.SheetName, 9);
    ASSERT_GE(during, before + 3) << "a row every due time";
    // The rows whose rounds began once the answers were out of range: all
    // but the first written in the stretch.
    for (size_t r = before + 1; r < during; ++r) {
        SCOPED_TRACE(testing::Message() << "row " << r - before + 1 << " of the stretch: " << rows[r][0] << " "
                                        << rows[r][1]);
        EXPECT_EQ(rows[r][4], " -- ") << "the temperature not taken";
        EXPECT_EQ(rows[r][2].find("--"), std::string::npos) << "the conductivity";
    }
    EXPECT_EQ(rows.back()[4].find("--"), std::string::npos) << "the temperature back in range";
}

// The editors of a KV 880 and a KV 671 opened and closed (Cancel) just before
// and just after their polls (the second each sample falls due and its round
// is asked for), kept open across the next one: no due sample is lost, and
// each row holds readings of its own round.
TEST(SampleRounds, EditorAroundADueSampleLosesNoSample) {
    constexpr int KV880 = 1, KV671 = 2;
    LoggingSite l({{"k880", 1}, {"k671", 2}}, {{KV880, 10, 8, {{2, "ECR", 1000}, {3, "TMR", 1}}},
                                               {KV671, 10, 9, {{2, "PHR", 1}, {4, "TMR", 1}}}});
    auto& kv = l.Sim<kvsim::KV880Instrument>(KV880);
    auto& k671 = l.Sim<kvsim::K671Instrument>(KV671);
    Polls polls(l);
    l.vary = [&](int64_t s) {
        kv.conductivity = 1 + static_cast<double>(s % 300) / 1000;
        kv.temperature = 22 + static_cast<double>(s % 40) / 10;
        k671.pH = 7 + static_cast<double>(s % 50) / 100;
        k671.temperature = 20 + static_cast<double>(s % 40) / 10;
    };
    l.then = [&] { polls.Watch(); };
    ASSERT_TRUE(l.Start());
    // When the editor opens and when its Cancel is pressed, in seconds from
    // a poll: before it (negative) or after it.
    struct Offsets {
        double open, close;
    };
    const Offsets cases[] = {{-0.9, 0.1}, {-0.5, 0.5}, {-0.1, 0.9}, {0.1, -0.1}, {0.5, -0.5}, {0.9, -0.9}};
    for (const Offsets& c : cases) {
        for (int slot : {KV880, KV671}) {
            SCOPED_TRACE(testing::Message() << "slot " << slot << ", opened " << c.open << " s and closed " << c.close
                                            << " s from a poll");
            const int64_t poll = polls.Next(slot, 15);
            ASSERT_GE(poll, 0);
            // Opened around the next poll, closed around the one after.
            const int64_t period = PollingStates[slot].MeasPeriod * 1000LL;
            const auto until = [&](int64_t at) { l.site.wire.RunSeconds(static_cast<double>(at - l.Now()) / 1000.0); };
            until(poll + period + static_cast<int64_t>(c.open * 1000));
            ASSERT_TRUE(l.WithEditor(slot, [&](SettingsEditorFrame&) {
                until(poll + 2 * period + static_cast<int64_t>(c.close * 1000));
            }));
        }
    }
    l.Run(25);
    EXPECT_EQ(l.Breaches(), "");
}

// A conductivity controller answering 1.5 s late (inside its 2 s time-out)
// logs every 10 s. Its settings editor is opened while the last reading of a
// due sample's round is on the line, so that the readings already answered
// in that round are asked again (the editor asks for the readings with the
// settings) and go out right behind it: the row waits for their answers.
// Every cell is a value of its own round, never " -- " for a reading
// answered in it, which a row written while one of them is on the line
// would carry (a request marks its reading in error until it is answered).
TEST(SampleRounds, AReadingAskedAgainInItsRoundHoldsItsRowUntilItIsAnswered) {
    constexpr int EC = 1, Period = 10;
    const std::vector<LoggedDevice> logged = {{EC, Period, 9, {{2, "CVR", 1}, {3, "TDR", 1}, {4, "TMR", 1}}}};
    LoggingSite l({{"ec", 1}}, logged);
    auto& ec = l.Sim<kvsim::ECInstrument>(EC);
    l.vary = [&](int64_t s) {
        ec.conductivity = 1000 + static_cast<double>(s % 300);
        ec.tds = 400 + static_cast<double>(s % 300);
        ec.temperature = 10 + static_cast<double>(s % 600) / 10;
    };
    ASSERT_TRUE(l.Start());
    ec.fault = {kvsim::Fault::Late, -1, 1500};
    TestSupport::RoundRows rounds(l.site, logged);
    l.then = [&] { rounds.Look(); };
    l.Run(30);
    // The round's last reading on the line: its request in, its answer to come.
    const auto lastOnLine = [&] {
        return Devices[EC].LogDue != 0 && !ec.served.empty() && ec.served.back().command == "TMR" &&
               ec.served.back().at > static_cast<double>(l.Now());
    };
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(testing::Message() << "the editor's opening " << k + 1);
        ASSERT_TRUE(l.site.wire.RunUntil(lastOnLine, 60));
        const size_t mark = ec.requests.size();
        ASSERT_TRUE(l.WithEditor(EC, [&](SettingsEditorFrame&) { l.site.wire.RunSeconds(3 + k); }));
        // Behind the last reading went one the round had answered.
        const std::vector<std::string> after = TestSupport::Requests(ec, mark);
        ASSERT_FALSE(after.empty());
        EXPECT_TRUE(after.front() == "RNG" || after.front() == "CVR" || after.front() == "TDR") << after.front();
        l.site.wire.RunSeconds(7);
    }
    EXPECT_GE(rounds.Rows(EC), 6u);
    for (const std::string& breach : rounds.Breaches()) ADD_FAILURE() << breach;
}

// Three conductivity controllers answering 1.9 s late (inside their 2 s
// time-out: a round of each about 8 s) and a fourth answering 0.33 s late (a
// round of about 1.5 s, inside its 2 s access time) whose settings editor is
// open, all logging every 10 s: the line needs about 25 s for a round of the
// four, so the rounds fall behind the samples, and the fourth's row is often
// written during its own turn (its settings reads go on after its round), the
// round of the sample that fell due meanwhile beginning then. That round
// goes out in the device's next turn, whole: not begun in the rest of the
// turn and ended a wait for the line later, its row stamped a turn after its
// first reading.
TEST(SampleRounds, ARoundBegunDuringItsDevicesTurnGoesOutWholeInItsNextTurn) {
    constexpr int Quick = 4, Period = 10;
    std::vector<LoggedDevice> logged;
    for (int s = 1; s <= 4; ++s) logged.push_back({s, Period, 9, {{2, "CVR", 1}, {3, "TDR", 1}, {4, "TMR", 1}}});
    LoggingSite l({{"ec", 1}, {"ec", 2}, {"ec", 3}, {"ec", 4}}, logged);
    ASSERT_TRUE(l.Start());
    for (int s = 1; s <= 3; ++s) l.site.Instrument(s).fault = {kvsim::Fault::Late, -1, 1900};
    l.site.Instrument(Quick).fault = {kvsim::Fault::Late, -1, 330};
    // When each round of the quick device began, whether its rounds fell
    // behind its samples then, and whether it held the line.
    struct Began {
        int64_t at = 0;
        bool behind = false, inItsTurn = false;
    };
    std::vector<Began> began;
    TestSupport::TurnLog turns;
    l.then = [&] {
        turns.Look();
        const int64_t since = SampleRound::Since(Quick);
        if (since != 0 && (began.empty() || began.back().at != since))
            began.push_back({since, SampleRound::Behind(Quick), Scheduler::LineHolder() == Quick});
    };
    ASSERT_TRUE(l.WithEditor(Quick, [&](SettingsEditorFrame&) { l.Run(300); }));
    l.then = nullptr;

    // The turn of the quick device in which a request of it went out (the
    // simulator hears a request up to a tick before the test sees the turn
    // that sent it begin).
    const std::vector<TestSupport::TurnLog::Turn> all = turns.Turns();
    const auto turnAt = [&](int64_t at) {
        constexpr int64_t tick = 20;
        int64_t from = -1;
        for (const TestSupport::TurnLog::Turn& t : all)
            if (t.device == Quick && t.from - tick <= at && at <= t.until + tick) from = t.from;
        return from;
    };
    const kvsim::Instrument& quick = l.site.Instrument(Quick);
    const std::vector<std::string> requests = TestSupport::Requests(quick);
    size_t inTurn = 0;
    for (size_t k = 0; k + 1 < began.size(); ++k) {
        if (!began[k].behind || !began[k].inItsTurn) continue;
        ++inTurn;
        const int64_t from = began[k].at, until = began[k + 1].at;
        // The turns its readings went out in.
        std::vector<int64_t> in;
        for (size_t i = 0; i < requests.size(); ++i) {
            const auto at = static_cast<int64_t>(quick.requestTimes[i]);
            const std::string& r = requests[i];
            if (at >= from && at < until && (r == "RNG" || r == "CVR" || r == "TDR" || r == "TMR")) in.push_back(turnAt(at));
        }
        SCOPED_TRACE(testing::Message() << "the round begun at " << TestSupport::SecondsOnClock(static_cast<double>(from))
                                        << ", its readings asked in the turns begun at" << Seconds(in, 1000) << " s");
        ASSERT_FALSE(in.empty());
        EXPECT_GE(in.front(), from) << "begun in the turn the round began in";
        EXPECT_TRUE(std::all_of(in.begin(), in.end(), [&](int64_t t) { return t == in.front(); })) << "split";
    }
    EXPECT_GE(inTurn, 3u) << "rounds of the quick device behind its samples begun during its own turn";
}
