// Every device with something queued gets the line within one turn of each
// other device: a late sample round may go before the round robin's next
// device, but passes no device over twice; and a due sample's readings go
// ahead of the device's own status and settings reads. Each site starts from
// a fresh program folder, Connect All and logging chosen in the devices'
// options; the measured part runs on the main window's own timers and the
// wall clock.
#include <gtest/gtest.h>


#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "BasicDevices.h"
#include "FreshSite.h"
#include "LoggingSite.h"
#include "ModalScript.h"
#include "RowStamps.h"
#include "SimRequests.h"
#include "TestSupport.h"
#include "TurnLog.h"
#include "families/common/editor/SettingsEditorFrame.h"
#include "engine/EngineState.h"
#include "engine/SampleRound.h"
#include "engine/Scheduler.h"
#include "engine/TurnBound.h"
#include "logs/DeviceLogFiles.h"
#include "platform/Clock.h"

using TestSupport::FreshSite;
using TestSupport::RowStamps;
using TestSupport::Seconds;

namespace {

// The moments (program clock) an instrument was sent one request, looked at
// every tick.
class RequestTimes {
public:
    RequestTimes(FreshSite& site, int slot, std::string command)
        : site_(site), slot_(slot), command_(std::move(command)), seen_(site.Requests(slot)) {}
    void Look() {
        const std::vector<std::string> requests = TestSupport::Requests(site_.Instrument(slot_), seen_);
        for (const std::string& r : requests)
            if (r == command_) at.push_back(Platform::TickMs());
        seen_ += requests.size();
    }
    // The longest stretch of [from, until] without the request.
    int64_t LongestGap(int64_t from, int64_t until) const { return TestSupport::LongestGap(at, from, until); }

    std::vector<int64_t> at;

private:
    FreshSite& site_;
    int slot_;
    std::string command_;
    size_t seen_ = 0;
};

// Connect All, then logging every `periodS` in the options of each logging
// device; true once each has logged a row (on the wire's own ticks).
bool StartLogging(FreshSite& site, const std::vector<int>& logging, int periodS) {
    if (!site.ConnectAll()) return false;
    for (int s : logging)
        if (!site.LogEvery(s, periodS, Global::DefaultLogFileName(s))) return false;
    return site.wire.RunUntil(
        [&] {
            return std::all_of(logging.begin(), logging.end(),
                               [](int s) { return !TestSupport::SheetRows(s, 2).empty(); });
        },
        120);
}

}  // namespace

// Three conductivity controllers answering 1.5 s late, logging every 10 s
// (their rounds together take longer than the period, so one of them always
// has a late round), and a pH controller beside them with its window open and
// logging off. The pH controller is asked for its readings every poll
// period, its requests waiting at most the other devices' turns; switched
// off, it is found silent within its reading's sends once it is next asked.
// It goes before the round robin's next device after a conductivity
// controller's long turn, and the round robin then goes on from where it
// stood: the three, alike, log alike, each within two periods. (Going on from
// the pH controller, the round robin passed over the controller after the one
// with the long turn: in the 90 s, rows 7, 5 and 4, one 31 s without a row.)
TEST(LineWait, ANonLoggingDeviceIsServedBesideLateRounds) {
    constexpr int PH = 4;
    const std::vector<int> late = {1, 2, 3};
    FreshSite site({{"ec", 1}, {"ec", 2}, {"ec", 3}, {"ph", PH}});
    ASSERT_TRUE(StartLogging(site, late, 10)) << "the conductivity controllers log";
    ASSERT_NE(Devices[PH].DeviceWindowOpen, 0);
    ASSERT_EQ(Devices[PH].LogRequest, 0);

    for (int s : late) site.Instrument(s).fault = {kvsim::Fault::Late, -1, 1500};
    // The late phase sets in: a round of one of them is late.
    bool lateRound = false;
    auto look = [&] {
        for (int s : late) lateRound = lateRound || SampleRound::Late(s);
    };
    ASSERT_TRUE(site.wire.RunUntil(
        [&] {
            look();
            return lateRound;
        },
        60))
        << "the conductivity controllers' rounds fall behind";

    RequestTimes ph(site, PH, "PHR");
    const int64_t pollMs = PollingStates[PH].MeasPeriod * 1000L;
    ASSERT_GT(pollMs, 0);
    const int64_t from = Platform::TickMs();
    int lateLooks = 0, looks = 0;
    site.wire.RunUntil(
        [&] {
            ph.Look();
            lateRound = false;
            look();
            ++looks;
            lateLooks += lateRound ? 1 : 0;
            return false;
        },
        90);
    const int64_t until = Platform::TickMs();
    SCOPED_TRACE(testing::Message() << "PHR sent at" << Seconds(ph.at, from) << " s; poll period " << pollMs
                                    << " ms; a late round stood in " << lateLooks << " of " << looks << " looks");
    EXPECT_GT(lateLooks, looks / 4) << "the conductivity controllers' rounds stayed late";
    std::map<int, size_t> rows;
    for (int s : late) {
        const std::vector<int64_t> stamps = RowStamps(s, from, until);
        rows[s] = stamps.size();
        const int64_t gap = TestSupport::LongestGap(stamps, from, until);
        RecordProperty("late_longest_gap_ms_" + std::to_string(s), static_cast<int>(gap));
        EXPECT_LE(gap, 2 * 10000) << "slot " << s << ": rows stamped" << Seconds(stamps, from) << " s";
    }
    const auto [fewest, most] = std::minmax_element(rows.begin(), rows.end(),
                                                    [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_LE(most->second - fewest->second, 1u)
        << "slot " << most->first << " wrote " << most->second << " rows, slot " << fewest->first << " " << fewest->second;
    RecordProperty("ph_longest_wait_ms", static_cast<int>(ph.LongestGap(from, until)));
    // Polled every poll period: its reading goes out each period, behind at
    // most one turn of each other device.
    EXPECT_GE(ph.at.size(), static_cast<size_t>((until - from) / pollMs) - 1);
    EXPECT_LE(ph.LongestGap(from, until), 2 * pollMs);

    // Switched off: its next reading gets its three sends and the device is
    // found silent.
    const size_t asked = ph.at.size();
    site.Instrument(PH).fault = {kvsim::Fault::Silent, -1};
    const int64_t off = Platform::TickMs();
    ASSERT_TRUE(site.wire.RunUntil(
        [&] {
            ph.Look();
            return Devices[PH].Answering == 0;
        },
        60))
        << "the switched-off pH controller was never found silent";
    ASSERT_GT(ph.at.size(), asked);
    const int64_t firstAsked = ph.at[asked];
    const int64_t silentAt = Platform::TickMs();
    RecordProperty("ph_found_silent_ms", static_cast<int>(silentAt - off));
    EXPECT_LE(firstAsked - off, 2 * pollMs) << "asked again within its poll";
    // Three sends of 1000 ms, the settle time and the 1 s tick that takes the
    // no-answer.
    EXPECT_LE(silentAt - firstAsked, 3 * 1000 + 1500) << "found silent within its own time-outs";
}

// A KV 880 logging every 30 s on a bus of four, answering 1.8 s late (its
// readings' time-out is 1 s, so each goes out twice and takes about 2 s; its
// status reads' is 2 s, so each turn of it carries about one pair of status
// reads or one reading), a conductivity controller beside it answering late
// too. The poll asks for its status pair every poll period, ahead of the
// readings. As connected its display updates every 10 s, longer than a round
// of the line, so a turn of it now and then finds no status read waiting.
// With its display update slid down to the least the options allow (6 s: 2 s
// for each other window), the pair is asked about as often as its turns come
// (its own 3.6 s, the conductivity controller's two 1.5 s answers and the
// others' polls), so nearly every turn of it finds the pair waiting again:
// had its due sample's readings waited behind them, its rows would stop for
// more than two periods from the moment it turned late (69 s as reported,
// 78 s here). The readings of a due sample go ahead of its status
// reads, so it keeps a row within two periods.
TEST(LineWait, LateReadingsAheadOfStatus) {
    constexpr int KV = 2;
    constexpr int EC = 3;
    constexpr int PeriodS = 30;
    constexpr int64_t PeriodMs = PeriodS * 1000;
    struct Case {
        const char* name;
        const char* property;  // the longest gap's record
        bool displayAtLeast;  // the display update slid to its least in the options
        int ecLateMs;
        int16_t statusS;  // the KV 880's status pair asked every so often
    };
    const Case cases[] = {
        {"display as connected (10 s)", "kv880_longest_gap_ms", false, 1000, 10},
        {"display update at its least (6 s)", "kv880_longest_gap_ms_display_least", true, 1500, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::LoggingSite l({{"ph", 1}, {"k880", KV}, {"ec", EC}, {"orp", 4}},
                                   {{KV, PeriodS, 8, {{2, "ECR", 1000}, {3, "TMR", 1}}}});
        ASSERT_TRUE(l.Start()) << "the KV 880 logs";
        if (c.displayAtLeast) ASSERT_TRUE(l.DisplayAtLeast(KV)) << "the KV 880's options";

        l.site.Instrument(KV).fault = {kvsim::Fault::Late, -1, 1800};
        l.site.Instrument(EC).fault = {kvsim::Fault::Late, -1, c.ecLateMs};
        const int64_t from = Platform::TickMs();
        l.site.wire.RunSeconds(150);
        const int64_t until = Platform::TickMs();
        ASSERT_EQ(PollingStates[KV].StatusPeriod, c.statusS) << "the KV 880's status period";

        const std::vector<int64_t> stamps = RowStamps(KV, from - PeriodMs, until);
        SCOPED_TRACE(testing::Message() << "rows stamped" << Seconds(stamps, from) << " s");
        const int64_t gap = TestSupport::LongestGap(stamps, from, until);
        RecordProperty(c.property, static_cast<int>(gap));
        EXPECT_LE(gap, 2 * PeriodMs);
        EXPECT_GE(stamps.size(), static_cast<size_t>((until - from) / (2 * PeriodMs)));
    }
}

// A conductivity controller answering 1.5 s late, logging every 10 s, beside
// three devices with long turns of other work, all answering 1.5 s late: the
// KV 671's settings editor reading its hundred settings, and a conductivity
// and a pH controller polled with logging off. A round of every device takes
// about twice the period, so the logging device's round is late nearly all
// the time: it goes before the round robin's next device after each of the
// others' turns where that passes nobody over twice (the editor's read, which
// keeps the line for half of it, gives way to it), and writes a row about
// every other turn of the line rather than every fourth.
TEST(LineWait, ALateRoundGoesFirstBesideLongTurns) {
    constexpr int Logging = 1;
    constexpr int Editor = 2;
    FreshSite site({{"ec", 1}, {"k671", 2}, {"ec", 3}, {"ph", 4}});
    ASSERT_TRUE(site.ConnectAll());
    for (int s = 1; s <= site.Slots(); ++s) ASSERT_NE(Devices[s].DeviceWindowOpen, 0) << "slot " << s;
    ASSERT_TRUE(site.LogEvery(Logging, 10, Global::DefaultLogFileName(Logging)));
    ASSERT_TRUE(site.wire.RunUntil([] { return !TestSupport::SheetRows(Logging, 2).empty(); }, 90));
    for (int s = 1; s <= site.Slots(); ++s) site.Instrument(s).fault = {kvsim::Fault::Late, -1, 1500};
    TestSupport::TurnLog turns;
    site.wire.onTick = [&] { turns.Look(); };
    site.wire.RunSeconds(30);
    int64_t from = 0, until = 0;
    ASSERT_TRUE(site.WithEditor(Editor, [&](SettingsEditorFrame&) {
        from = Platform::TickMs();
        site.wire.RunSeconds(240);
        until = Platform::TickMs();
    })) << "the KV 671's settings editor did not open";
    site.wire.onTick = nullptr;

    size_t turnsInAll = 0, loggingTurns = 0;
    for (const TestSupport::TurnLog::Turn& t : turns.Turns()) {
        if (t.from < from || t.from > until) continue;
        ++turnsInAll;
        loggingTurns += t.device == Logging;
    }
    const std::vector<int64_t> stamps = RowStamps(Logging, from, until);
    SCOPED_TRACE(testing::Message() << "rows stamped" << Seconds(stamps, from) << " s; " << loggingTurns << " of "
                                    << turnsInAll << " turns the logging device's");
    RecordProperty("late_rows_in_240_s", static_cast<int>(stamps.size()));
    RecordProperty("late_turns_of_all", static_cast<int>(loggingTurns * 100 / std::max<size_t>(turnsInAll, 1)));
    // Without going first it had every fourth turn (26 % of them, 16 rows in
    // the 240 s); going first, 37 % and 22 rows. The editor's read now keeps
    // the line for as long as the others had it, except while this round is
    // late: 17 rows (16 while the late devices' readings went twice each).
    EXPECT_GE(loggingTurns * 3, turnsInAll) << "the late round went first after the others' turns";
    EXPECT_GE(stamps.size(), 17u);
}

// A KV 880 answering 2.4 s late (each reading sent once and waited for) and
// logging every 10 s beside a conductivity controller answering 1.5 s late,
// its display update slid to its least (its status pair asked every 6 s): its
// rounds fall behind its samples, so the
// reading that completes a round often finds the next sample due, and the
// next round begins during the turn. Where that turn owes the status pair
// (it fell due before the turn began), the pair goes out next, and the new
// round waits whole for the device's next turn: no reading of a round begun
// during a turn goes out in it, and the lamps wait for no round's readings.
// (Sent ahead of the pair, the new round's four sends held the turn 9.9 s
// past the round's start, the pair about 8 s later than it went.)
TEST(LineWait, AnOwedStatusPairGoesBeforeARoundBegunInItsTurn) {
    constexpr int KV = 2;
    constexpr int EC = 3;
    TestSupport::LoggingSite l({{"ph", 1}, {"k880", KV}, {"ec", EC}, {"orp", 4}},
                               {{KV, 10, 8, {{2, "ECR", 1000}, {3, "TMR", 1}}}});
    ASSERT_TRUE(l.Start()) << "the KV 880 logs";
    ASSERT_TRUE(l.DisplayAtLeast(KV)) << "the KV 880's options";
    l.site.Instrument(KV).fault = {kvsim::Fault::Late, -1, 2400};
    l.site.Instrument(EC).fault = {kvsim::Fault::Late, -1, 1500};

    // Each turn of the KV 880 owing its status pair in which a round began:
    // when the turn began and when the round did.
    std::map<int64_t, int64_t> roundBegunIn;
    TestSupport::TurnLog turns;
    l.then = [&] {
        turns.Look();
        const int64_t began = Scheduler::TurnBegan();
        if (Scheduler::LineHolder() != KV || !SampleRound::Behind(KV) || SampleRound::Since(KV) <= began) return;
        const int64_t due = TurnBound::StatusDueSince(KV);
        if (due != 0 && due <= began) roundBegunIn.emplace(began, SampleRound::Since(KV));
    };
    l.Run(180);
    l.then = nullptr;
    ASSERT_FALSE(roundBegunIn.empty()) << "no round began in a turn owing the status pair";

    const kvsim::Instrument& kv = l.site.Instrument(KV);
    const std::vector<std::string> requests = TestSupport::Requests(kv);
    for (const auto& [began, since] : roundBegunIn) {
        int64_t until = -1;
        for (const TestSupport::TurnLog::Turn& t : turns.Turns())
            if (t.device == KV && t.from >= began && t.from <= began + 20) until = t.until;  // seen a tick later
        ASSERT_GE(until, 0) << "the turn begun at " << began;
        std::string sent;
        for (size_t i = 0; i < requests.size(); ++i) {
            const auto at = static_cast<int64_t>(kv.requestTimes[i]);
            if (at >= since && at <= until) sent += requests[i] + " ";
        }
        SCOPED_TRACE(testing::Message() << "the turn begun at " << began << " ms, the round at " << since
                                        << " ms, ended at " << until << " ms; sent after the round began: " << sent);
        EXPECT_EQ(sent.find("ECR"), std::string::npos);
        EXPECT_EQ(sent.find("TMR"), std::string::npos);
        EXPECT_TRUE(sent.find("STS") != std::string::npos || sent.find("AER") != std::string::npos)
            << "the pair went in that turn";
    }
    RecordProperty("rounds_begun_in_a_turn_owing_status", static_cast<int>(roundBegunIn.size()));
}
