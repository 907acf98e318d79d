// Instruments that answer every request, each answer after the request's
// time-out but inside the window its send is owed an answer: they are never
// taken for off. A fresh program folder, Connect All, logging chosen in the
// devices' options; the program's own timer slots run on its manual clock, so
// the half hour measured passes in seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "LoggingSite.h"
#include "SimRequests.h"
#include "TurnLog.h"
#include "engine/EngineState.h"
#include "engine/SerialClass.h"
#include "platform/Clock.h"
#include "registry/NetworkTable.h"
#include "registry/NetworkTree.h"
#include "registry/OutlineTree.h"
#include "sim/ECInstrument.h"
#include "sim/PHInstrument.h"

using TestSupport::LoggedDevice;

namespace {

// Every answer 2.1-2.5 s after its request (2.3 s, wandering by 0.2 s either
// way): later than every conductivity controller's time-out (2000 ms).
const kvsim::FaultPlan kLate{kvsim::Fault::Late, -1, 2100, "", 0, "", 400};

// When each request to the bus address went out (ms), from the log's mark on.
std::vector<double> RequestsTo(const kvsim::Bus& bus, int address, size_t mark) {
    std::vector<double> at;
    for (size_t i = mark; i < bus.traffic.size(); ++i)
        if (bus.traffic[i].request && bus.traffic[i].address == address) at.push_back(bus.traffic[i].atMs);
    return at;
}

}  // namespace

// Four conductivity controllers answering 2.3 s late (their readings are
// each sent twice, the first send's answer taken during the second's wait)
// beside a fifth that is off, logging every 120 s for half an hour from
// Connect All. An answer that comes a few tenths of a second later than the
// one before, past the line's wait for it, puts no probe's late answer
// between the device and its rows: no late device is ever taken as not
// answering, and each writes one row for every due sample, from its own
// round. The device that is off costs the line one try a round: between two
// of its tries every late device is asked something.
TEST(AnsweringPastItsTimeOut, FourConductivityControllersKeepARowForEveryDueTime) {
    constexpr int PeriodS = 120, Off = 5;
    std::vector<LoggedDevice> logged;
    for (int s = 1; s <= 4; ++s) logged.push_back({s, PeriodS, 9, {{2, "CVR", 1}, {3, "TDR", 1}, {4, "TMR", 1}}});
    TestSupport::LoggingSite line({{"ec", 1}, {"ec", 2}, {"ec", 3}, {"ec", 4}, {"ec", Off}}, logged);
    for (int s = 1; s <= 4; ++s) line.site.Instrument(s).fault = kLate;
    line.site.Instrument(Off).fault = {kvsim::Fault::Silent, -1};
    line.vary = [&](int64_t second) {
        for (int s = 1; s <= 4; ++s) {
            auto& ec = line.Sim<kvsim::ECInstrument>(s);
            ec.conductivity = 1000 + static_cast<double>((second + 97 * s) % 900);
            ec.tds = 400 + static_cast<double>((second + 53 * s) % 500);
            ec.temperature = 10 + static_cast<double>((second + 71 * s) % 600) / 10;
        }
    };
    // Connect All, logging chosen in each late device's options; its samples
    // are owed from its first row on.
    ASSERT_TRUE(line.site.ConnectAll());
    for (const LoggedDevice& d : logged) ASSERT_TRUE(line.site.LogEvery(d.slot, PeriodS, line.Book(d.slot))) << d.slot;
    ASSERT_TRUE(line.site.wire.RunUntil(
        [&] { return std::all_of(logged.begin(), logged.end(), [&](const LoggedDevice& d) { return line.ledger.Rows(d.slot) > 0; }); },
        3 * PeriodS));
    for (const LoggedDevice& d : logged) line.ledger.OweFrom(d.slot, line.Now());

    kvsim::Bus& bus = line.site.wire.sim.bus();
    bus.recordTraffic = true;
    const size_t mark = bus.traffic.size();
    std::map<int, int64_t> lostAt;
    TestSupport::TurnLog turns;
    line.then = [&] {
        turns.Look();
        for (int s = 1; s <= 4; ++s)
            if (Devices[s].Answering == 0 && lostAt.count(s) == 0) lostAt[s] = line.Now();
    };
    line.Run(1800);
    line.then = nullptr;
    bus.recordTraffic = false;

    for (const auto& [slot, at] : lostAt) ADD_FAILURE() << "slot " << slot << " taken as not answering at " << at << " ms";
    EXPECT_EQ(line.Breaches(), "");
    for (int s = 1; s <= 4; ++s) {
        EXPECT_GE(line.ledger.Rows(s), 1800u / PeriodS) << "slot " << s;
        RecordProperty("rows_" + std::to_string(s), static_cast<int>(line.ledger.Rows(s)));
    }

    const std::vector<double> tries = RequestsTo(bus, Off, mark);
    EXPECT_GE(tries.size(), 2u) << "the device that is off is tried";
    for (size_t i = 1; i < tries.size(); ++i)
        for (int s = 1; s <= 4; ++s) {
            const std::vector<double> asked = RequestsTo(bus, s, mark);
            EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [&](double at) { return at > tries[i - 1] && at < tries[i]; }))
                << "slot " << s << " asked nothing between the tries at " << tries[i - 1] << " and " << tries[i] << " ms";
        }
    RecordProperty("tries_of_the_device_off", static_cast<int>(tries.size()));
    size_t probes = 0;
    for (int s = 1; s <= 4; ++s) {
        const std::vector<std::string> requests = TestSupport::Requests(line.site.Instrument(s));
        probes += static_cast<size_t>(std::count(requests.begin(), requests.end(), "MDR"));
    }
    RecordProperty("identification_requests_of_the_late_devices", static_cast<int>(probes));
}

// A conductivity controller alone on the bus, answering 2.3 s late, each
// answer up to 0.2 s either way: the answer to a command's second send comes
// up to 0.4 s later after it than the first send's came after the first, past
// the line's wait for it were that wait only the lateness shown. Its next
// command would then go behind a probe (the device's own, the only one with
// work), 33 times in ten minutes; waited for with its wobble, none.
TEST(AnsweringPastItsTimeOut, ALoneDeviceWhoseLatenessWandersIsNotProbed) {
    TestSupport::FreshSite site({{"ec", 1}});
    site.Instrument(1).fault = kLate;
    ASSERT_TRUE(site.ConnectAll());
    ASSERT_NE(Devices[1].DeviceWindowOpen, 0);
    const size_t mark = site.Requests(1);
    site.wire.RunSeconds(600);
    const std::vector<std::string> requests = TestSupport::Requests(site.Instrument(1), mark);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "MDR"), 0) << "probes among " << requests.size() << " requests";
    EXPECT_EQ(Devices[1].Answering, -1);
}

namespace {

// How the late device (slot 1) meets the program.
enum class Meets {
    Late,             // late from after Connect All on; its first late answer leaves its later sends' answers owed past the line's wait, so it is probed
    OffAtConnectAll,  // off at Connect All (told as not answering), then late
    LostWhilePolled,  // answering at once, switched off until it is lost, then late
};

bool Polled(TestSupport::FreshSite& site, int slot, double seconds) {
    return site.RunUntilPolled({slot}, {site.Requests(slot)}, seconds);
}

}  // namespace

// A device whose every answer comes after its time-out but within the window
// its send is owed an answer: its identification sent once (the probe before
// a command once its link is out of step, or the try of a device that does
// not answer) is answered so too, and that answer puts the device back, as
// the second send of Connect All's identification takes the first's. A
// conductivity controller 2.3 s late (its identification's time-out 2000 ms),
// an analyzer 1.5 s late (its 1000 ms; it speaks Modbus, its neighbour on the
// bus the own protocol, whose link may be the one that reads its late answer),
// a pH controller beside it answering 1.0 s late so that the line is seldom
// idle when a late answer comes.
TEST(AnsweringPastItsTimeOut, AnIdentificationAnsweredLateKeepsOrTakesTheDeviceBack) {
    struct Case {
        const char* name;
        std::vector<TestSupport::SiteInstrument> site;
        kvsim::FaultPlan late;
        Meets meets;
        kvsim::FaultPlan beside;   // the neighbour's (slot 2)
    };
    // Its first command's third send takes the first send's answer, and the
    // line's wait for the later answers ends with its sends' time-outs
    // (6 s): they come after it, and the probe goes.
    const kvsim::FaultPlan wandering{kvsim::Fault::Late, -1, 5400, "", 0, "", 200};
    const kvsim::FaultPlan analyzerLate{kvsim::Fault::Late, -1, 1500};
    const kvsim::FaultPlan phLate{kvsim::Fault::Late, -1, 1000}, analyzerInTime{kvsim::Fault::Late, -1, 800};
    const Case cases[] = {
        {"a controller 5.4-5.6 s late, probed", {{"ec", 1}}, wandering, Meets::Late, {}},
        {"a controller off at Connect All, then 2.3 s late", {{"ec", 1}, {"ph", 2}}, kLate, Meets::OffAtConnectAll, phLate},
        {"a controller lost while polled, then 2.3 s late", {{"ec", 1}, {"ph", 2}}, kLate, Meets::LostWhilePolled, phLate},
        {"an analyzer off at Connect All, then 1.5 s late", {{"qma", 1}, {"ph", 2}}, analyzerLate, Meets::OffAtConnectAll, phLate},
        {"an analyzer lost while polled, then 1.5 s late", {{"qma", 1}, {"ph", 2}}, analyzerLate, Meets::LostWhilePolled, phLate},
        {"an analyzer off at Connect All beside another, then 1.5 s late", {{"qma", 1}, {"qma", 2}}, analyzerLate,
         Meets::OffAtConnectAll, analyzerInTime},
        {"an analyzer lost while polled beside another, then 1.5 s late", {{"qma", 1}, {"qma", 2}}, analyzerLate,
         Meets::LostWhilePolled, analyzerInTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::FreshSite site(c.site);
        if (site.Slots() > 1) site.Instrument(2).fault = c.beside;
        site.Instrument(1).fault = {};
        if (c.meets == Meets::OffAtConnectAll) site.Instrument(1).fault = {kvsim::Fault::Silent, -1};
        ASSERT_TRUE(site.ConnectAll());
        if (c.meets == Meets::Late) site.Instrument(1).fault = c.late;
        bool lost = false;
        site.wire.onTick = [&] { lost = lost || Devices[1].Answering == 0; };
        const size_t mark = site.Requests(1);
        switch (c.meets) {
        case Meets::Late: {
            site.wire.RunSeconds(300);
            const std::vector<std::string> requests = TestSupport::Requests(site.Instrument(1), mark);
            EXPECT_GE(std::count(requests.begin(), requests.end(), "MDR"), 1) << "probed";
            EXPECT_FALSE(lost) << "taken as not answering";
            break;
        }
        case Meets::OffAtConnectAll:
            ASSERT_EQ(Devices[1].DeviceWindowOpen, 0);
            site.wire.RunSeconds(30);
            site.Instrument(1).fault = c.late;
            EXPECT_TRUE(site.wire.RunUntil([] { return Devices[1].DeviceWindowOpen != 0; }, 120)) << "identified";
            break;
        case Meets::LostWhilePolled:
            ASSERT_TRUE(Polled(site, 1, 20));
            site.Instrument(1).fault = {kvsim::Fault::Silent, -1};
            ASSERT_TRUE(site.wire.RunUntil([] { return Devices[1].Answering == 0; }, 60));
            site.wire.RunSeconds(30);
            site.Instrument(1).fault = c.late;
            EXPECT_TRUE(site.wire.RunUntil([] { return Devices[1].Answering != 0; }, 120)) << "taken back";
            break;
        }
        site.wire.onTick = nullptr;
        EXPECT_TRUE(Polled(site, 1, 60)) << "polled";
        EXPECT_EQ(Devices[1].Answering, -1);
    }
}

// A conductivity controller answering 7 s late, later than all three sends of
// a reading (2000 ms each) can take an answer, beside a pH controller: its
// readings go unanswered, and it is lost. Its tries' texts come within the
// window their sends are owed, but later than its readings could be answered:
// taken back it would only be lost again at its next reading (30 times in ten
// minutes, the pH controller asked a quarter less meanwhile). It stays off,
// tried once a round, and the pH controller is polled every round.
TEST(AnsweringPastItsTimeOut, ADeviceLaterThanItsReadingsCanBeAnsweredStaysOff) {
    TestSupport::FreshSite site({{"ec", 1}, {"ph", 2}});
    ASSERT_TRUE(site.ConnectAll());
    ASSERT_TRUE(Polled(site, 1, 20));
    site.Instrument(1).fault = {kvsim::Fault::Late, -1, 7000};
    ASSERT_TRUE(site.wire.RunUntil([] { return Devices[1].Answering == 0; }, 60)) << "lost";
    bool back = false;
    site.wire.onTick = [&] { back = back || Devices[1].Answering != 0; };
    const size_t mark = site.Requests(1);
    for (int round = 0; round < 30; ++round) ASSERT_TRUE(Polled(site, 2, 11)) << "round " << round;
    site.wire.onTick = nullptr;
    EXPECT_FALSE(back) << "taken back";
    const std::vector<std::string> requests = TestSupport::Requests(site.Instrument(1), mark);
    EXPECT_LE(requests.size(), 31u) << "one try a round";
}

namespace {

// The sends of one request that went out again at its wait's end: a request
// to the instrument that repeats the one before it, its frame within
// `within` ms of it (from the mark on).
int SentAgain(const kvsim::Instrument& inst, size_t mark, double within) {
    int again = 0;
    for (size_t i = mark + 1; i < inst.requests.size(); ++i)
        if (inst.requests[i] == inst.requests[i - 1] && inst.requestTimes[i] - inst.requestTimes[i - 1] <= within) ++again;
    return again;
}

}  // namespace

// A device whose answers were seen to come later than a command's time-out
// has that command sent once and waited for as late as a device is kept
// (three time-outs of its readings, less the settle margin), instead of sent
// again at the time-out with the first send's answer taken during the second:
// each of its requests takes the line once. Where that wait goes unanswered,
// the command is not sent again (it has had its sends' time) and the device
// is lost; lost, it costs the line one try a round, the try's time-out and no
// more (a pH controller answering at once beside it has the line then).
TEST(AnsweringPastItsTimeOut, ADeviceShownLateIsAskedOnceAndWaitedForItsLateness) {
    struct Case {
        const char* name;
        TestSupport::SiteInstrument device;
        kvsim::FaultPlan late;
        double timeoutMs;   // its readings' time-out
        double identificationMs;
        double keptMs;      // the lateness up to which it is kept: three of its readings' time-outs
    };
    const Case cases[] = {
        {"a pH controller 1.5 s late", {"ph", 1}, {kvsim::Fault::Late, -1, 1500}, 1000, 2000, 3000},
        {"a conductivity controller 2.1-2.5 s late", {"ec", 1}, kLate, 2000, 2000, 6000},
        {"an analyzer 1.5 s late", {"qma", 1}, {kvsim::Fault::Late, -1, 1500}, 1000, 1000, 3000},
        {"a pH controller 2.7 s late", {"ph", 1}, {kvsim::Fault::Late, -1, 2700}, 1000, 2000, 3000},
    };
    constexpr int Beside = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::FreshSite site({c.device, {"ph", Beside}});
        kvsim::Instrument& inst = site.Instrument(1);
        inst.fault = c.late;
        ASSERT_TRUE(site.ConnectAll());
        ASSERT_NE(Devices[1].DeviceWindowOpen, 0);
        // Its lateness is shown by the first command answered late.
        site.wire.RunSeconds(20);
        const size_t mark = inst.requests.size();
        site.wire.RunSeconds(120);
        const size_t asked = inst.requests.size() - mark;
        EXPECT_GE(asked, 20u);
        EXPECT_EQ(SentAgain(inst, mark, c.timeoutMs + 100), 0) << "of " << asked << " requests";
        EXPECT_EQ(Devices[1].Answering, -1) << "taken as not answering";
        // Silent now: its next command waits as late as a device is kept,
        // goes once, and the device is lost.
        inst.fault = {kvsim::Fault::Silent, -1};
        const size_t silent = inst.requests.size();
        ASSERT_TRUE(site.wire.RunUntil([] { return Devices[1].Answering == 0; }, 60)) << "lost once silent";
        ASSERT_GE(inst.requests.size(), silent + 1);
        site.wire.RunUntil([&] { return inst.requests.size() >= silent + 2; }, 30);
        ASSERT_GE(inst.requests.size(), silent + 2);
        EXPECT_NE(inst.requests[silent + 1], inst.requests[silent]) << "sent again";
        EXPECT_GT(inst.requestTimes[silent + 1] - inst.requestTimes[silent], c.keptMs - 100) << "its one send waited as late as it is kept";
        // Its tries: each holds the line for the try's time-out and the
        // line's settling, then the line is the neighbour's.
        TestSupport::TurnLog turns;
        site.wire.onTick = [&] { turns.Look(); };
        const size_t lost = inst.requests.size();
        site.wire.RunSeconds(60);
        site.wire.onTick = nullptr;
        EXPECT_GE(inst.requests.size(), lost + 3) << "tried once a round";
        int tries = 0;
        for (const TestSupport::TurnLog::Turn& t : turns.Turns()) {
            if (t.device != 1) continue;
            ++tries;
            EXPECT_LT(t.until - t.from, c.identificationMs + 300) << "the try at " << t.from;
        }
        EXPECT_GE(tries, 3);
    }
}

// A device alone on the bus whose lateness wanders by a second: each of its
// readings, once it has shown its lateness, waits as late as a device is kept
// (2.95 s for the pH controller, 5.95 s for the conductivity controller), so
// every answer comes within that one send's wait. No reading is sent again,
// the device is never probed and never taken as not answering, its link in
// step throughout (with the wait only as late as the device last answered and
// half a second, now and then a command went again and the second send's
// answer came after the line's wait for it: a probe).
TEST(AnsweringPastItsTimeOut, ADeviceWhoseLatenessWandersIsAskedOnceAndNeverProbed) {
    struct Case {
        const char* name;
        TestSupport::SiteInstrument device;
        kvsim::FaultPlan late;
    };
    const Case cases[] = {
        {"a pH controller 1.5-2.5 s late", {"ph", 1}, {kvsim::Fault::Late, -1, 1500, "", 0, "", 1000}},
        {"a conductivity controller 2.1-3.1 s late", {"ec", 1}, {kvsim::Fault::Late, -1, 2100, "", 0, "", 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::FreshSite site({c.device});
        kvsim::Instrument& inst = site.Instrument(1);
        inst.fault = c.late;
        ASSERT_TRUE(site.ConnectAll());
        ASSERT_NE(Devices[1].DeviceWindowOpen, 0);
        bool lost = false;
        // Its lateness shown by the first command answered late.
        site.wire.RunSeconds(20);
        int sentAgain = 0;
        int64_t seenFirst = -1;
        site.wire.onTick = [&] {
            lost = lost || Devices[1].Answering == 0;
            const auto& current = DeviceLinks[1].Current();
            if (current && current->Type == TemplateType::Measurement && current->Attempts > 1 &&
                current->FirstSentAt != seenFirst) {
                seenFirst = current->FirstSentAt;
                ++sentAgain;
            }
        };
        const size_t mark = inst.requests.size();
        site.wire.RunSeconds(600);
        site.wire.onTick = nullptr;
        const std::vector<std::string> requests = TestSupport::Requests(inst, mark);
        EXPECT_GE(requests.size(), 100u);
        EXPECT_EQ(sentAgain, 0) << "commands sent again, of " << requests.size() << " requests";
        EXPECT_EQ(std::count(requests.begin(), requests.end(), "MDR"), 0) << "probes among " << requests.size() << " requests";
        EXPECT_FALSE(lost) << "taken as not answering";
        EXPECT_EQ(Devices[1].Answering, -1);
    }
}

// A device whose record holds one send a command (MaxAttemptDevice 1, stored
// in its row of the network table as the program saves its devices, loaded
// as the site's row is clicked), answering 1.5 s late: its identification
// (time-out 2000 ms) shows that lateness, and still each of its commands
// waits only its own time-out (its readings 1000 ms), not the lateness it
// showed: a command sent once anyway is not paced, so a device that goes off
// costs the line no more than its time-out a send.
TEST(AnsweringPastItsTimeOut, ADeviceSetToOneSendWaitsOnlyItsTimeOut) {
    TestSupport::FreshSite site({{"ph", 1}});
    Devices[1].MaxAttemptDevice = 1;
    ASSERT_TRUE(Global::SaveNetworkToDB());
    Devices[1].MaxAttemptDevice = 3;
    // The site's row clicked in the network tree: the program loads the
    // location's stored rows anew and its device links take them.
    OutlineTree& tree = *site.net->OutlineDevicesTree;
    int row = 0;
    while (row < tree.ListCount() && Global::NetTreeQuery(KindOfRow, row) != static_cast<int16_t>(TreeNodeKind::Location)) ++row;
    ASSERT_LT(row, tree.ListCount()) << "the site's row";
    tree.SetListIndex(row);
    site.net->OutlineDevicesTree_Click(row);
    ASSERT_EQ(Devices[1].MaxAttemptDevice, 1) << "loaded from the device's row";
    kvsim::Instrument& inst = site.Instrument(1);
    inst.fault = {kvsim::Fault::Late, -1, 1500};
    ASSERT_TRUE(site.ConnectAll());
    ASSERT_NE(Devices[1].DeviceWindowOpen, 0);
    ASSERT_EQ(DeviceLinks[1].MaxAttemptDevice, 1);
    // Every send as it goes out: its wait against its time-out.
    int sends = 0, shorterThanTheLateness = 0;
    int64_t longestOver = 0;
    int64_t seenFirst = -1;
    int seenAttempts = 0;
    site.wire.onTick = [&] {
        const auto& current = DeviceLinks[1].Current();
        if (!current || current->Attempts == 0) return;
        if (current->FirstSentAt == seenFirst && current->Attempts == seenAttempts) return;
        seenFirst = current->FirstSentAt;
        seenAttempts = current->Attempts;
        ++sends;
        if (current->TimeoutMs < 1500) ++shorterThanTheLateness;
        longestOver = std::max<int64_t>(longestOver, DeviceLinks[1].WaitMs() - current->TimeoutMs);
    };
    site.wire.RunSeconds(120);
    site.wire.onTick = nullptr;
    EXPECT_GE(shorterThanTheLateness, 10) << "commands whose time-out is below the lateness shown, of " << sends;
    EXPECT_EQ(longestOver, 0) << "a send waited past its time-out";
}

// A device seen answering late, switched off until it is found off and on
// again minutes later with the same lateness: the request it left unanswered
// as it went off was its silence, not a request it leaves unanswered while it
// answers the others. Taken back by a try that its late identification text
// answers, it is asked every request again as it was before it went off,
// each waited for as late as it answers, the one left unanswered at the
// switch-off included: it is not lost again, and from its next due time on
// it logs a row for every due time with every reading it served. A
// conductivity controller 2.1-2.5 s late (time-out 2000 ms) and a pH
// controller 1.4-1.6 s late (1000 ms), each logging beside a pH controller
// answering at once, on the RS-485 bus and behind the TCP link.
TEST(AnsweringPastItsTimeOut, SwitchedOffAndOnWhileLateIsTakenBackAndLogsEveryDueTime) {
    struct Case {
        const char* name;
        TestSupport::SiteInstrument device;
        kvsim::FaultPlan late;
        TestSupport::LoggedDevice logged;
        TestSupport::SimLine line;
    };
    const LoggedDevice ec{1, 30, 9, {{2, "CVR", 1}, {3, "TDR", 1}, {4, "TMR", 1}}};
    const LoggedDevice ph{1, 30, 9, {{2, "PHR", 1}, {4, "TMR", 1}}};
    const kvsim::FaultPlan phLate{kvsim::Fault::Late, -1, 1400, "", 0, "", 200};
    const Case cases[] = {
        {"a conductivity controller 2.3 s late, RS-485", {"ec", 1}, kLate, ec, TestSupport::SimLine::PseudoTerminal},
        {"a conductivity controller 2.3 s late, TCP", {"ec", 1}, kLate, ec, TestSupport::SimLine::LoopbackTcp},
        {"a pH controller 1.5 s late, RS-485", {"ph", 1}, phLate, ph, TestSupport::SimLine::PseudoTerminal},
        {"a pH controller 1.5 s late, TCP", {"ph", 1}, phLate, ph, TestSupport::SimLine::LoopbackTcp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::LoggingSite line({c.device, {"ph", 2}}, {c.logged}, c.line);
        kvsim::Instrument& inst = line.site.Instrument(1);
        inst.fault = c.late;
        line.vary = [&](int64_t second) {
            if (auto* e = dynamic_cast<kvsim::ECInstrument*>(&inst)) {
                e->conductivity = 1000 + static_cast<double>(second % 900);
                e->tds = 400 + static_cast<double>((second * 7) % 500);
                e->temperature = 10 + static_cast<double>(second % 600) / 10;
            } else if (auto* p = dynamic_cast<kvsim::PHInstrument*>(&inst)) {
                p->pH = 4 + static_cast<double>(second % 600) / 100;
                p->temperature = 10 + static_cast<double>(second % 600) / 10;
            }
        };
        ASSERT_TRUE(line.Start(120));
        // Its lateness shown by the commands before it goes off.
        line.Run(120);
        ASSERT_EQ(Devices[1].Answering, -1) << "answering while late";
        const int64_t off = line.Now();
        inst.fault = {kvsim::Fault::Silent, -1};
        ASSERT_TRUE(line.site.wire.RunUntil([] { return Devices[1].Answering == 0; }, 60)) << "found off";
        line.Run(240);
        ASSERT_EQ(Devices[1].Answering, 0);
        const int64_t on = line.Now();
        inst.fault = c.late;
        // A device switched on again is polled within as many rounds as there
        // are devices that do not answer (one) and one more, its try answered
        // as late as it answers.
        const int64_t round =
            1000 * std::max<int64_t>({3, Devices[1].DisplaySettingTime, Devices[1].MinPollPeriod, Devices[2].MinPollPeriod});
        ASSERT_TRUE(line.site.wire.RunUntil([] { return Devices[1].Answering != 0; }, static_cast<double>(2 * round + 6000) / 1000))
            << "taken back";
        const int64_t back = line.Now();
        RecordProperty("taken_back_ms", static_cast<int>(back - on));
        // Its rows are owed again from the first due time after it is back.
        line.ledger.Excuse(1, off, back + 1000 * c.logged.periodS);
        // Every reading waits as late as the device showed it answers (its
        // try's text showed it): none goes twice.
        int64_t lostAgain = -1;
        int sentAgain = 0;
        int64_t seenFirst = -1;
        line.then = [&] {
            if (lostAgain < 0 && Devices[1].Answering == 0) lostAgain = line.Now();
            const auto& current = DeviceLinks[1].Current();
            if (current && current->Type == TemplateType::Measurement && current->Attempts > 1 &&
                current->FirstSentAt != seenFirst) {
                seenFirst = current->FirstSentAt;
                ++sentAgain;
            }
        };
        const size_t mark = inst.requests.size();
        line.Run(300);
        line.then = nullptr;
        EXPECT_EQ(lostAgain, -1) << "lost again " << lostAgain - back << " ms after it was taken back";
        EXPECT_EQ(sentAgain, 0) << "readings sent again";
        EXPECT_EQ(line.Breaches(), "");
        // Every kind of request it was asked again was answered and taken.
        const std::vector<std::string> requests = TestSupport::Requests(inst, mark);
        for (const TestSupport::LoggedReading& r : c.logged.readings)
            EXPECT_GE(std::count(requests.begin(), requests.end(), r.command), 5) << r.command;
        EXPECT_GE(line.ledger.Rows(1), 8u);
    }
}

// How late a device may answer and be kept: each of its readings, sent once
// and waited for up to three of its readings' time-outs (less the settle
// margin), must be answered within that wait. A conductivity controller
// (readings 2000 ms) 5.5 s late and a pH controller (1000 ms) 2.7 s late are
// kept, never taken as not answering; 6.6 s and 3.4 s late they are lost at
// their first reading and stay off, their tries' texts too late to take them
// back, and the window says they do not answer. Either way the pH controller
// answering at once beside them is polled every round of the line: a command
// of the late device holds the line no longer than its sends' time-outs (the
// program's bound, which counts a breach otherwise).
TEST(AnsweringPastItsTimeOut, ADeviceIsKeptAsLateAsItsReadingsCanBeAnsweredAndNoLater) {
    struct Case {
        const char* name;
        TestSupport::SiteInstrument device;
        int lateMs;
        bool kept;
    };
    const Case cases[] = {
        {"a conductivity controller 5.5 s late", {"ec", 1}, 5500, true},
        {"a conductivity controller 6.6 s late", {"ec", 1}, 6600, false},
        {"a pH controller 2.7 s late", {"ph", 1}, 2700, true},
        {"a pH controller 3.4 s late", {"ph", 1}, 3400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::FreshSite site({c.device, {"ph", 2}});
        ASSERT_TRUE(site.ConnectAll());
        ASSERT_TRUE(Polled(site, 1, 20));
        site.Instrument(1).fault = {kvsim::Fault::Late, -1, c.lateMs - 100, "", 0, "", 200};
        // Its first reading answered that late shows its lateness (or, too
        // late, loses it).
        site.wire.RunSeconds(40);
        bool lost = false, back = false;
        site.wire.onTick = [&] {
            lost = lost || Devices[1].Answering == 0;
            back = back || Devices[1].Answering != 0;
        };
        const size_t mark = site.Requests(1);
        // A round of the line: a turn of the late device (a reading, and its
        // status read where one fell due: up to two of its commands' sends'
        // time-outs) and the neighbour's.
        for (int round = 0; round < 12; ++round) ASSERT_TRUE(Polled(site, 2, 14)) << "the neighbour, round " << round;
        site.wire.onTick = nullptr;
        if (c.kept) {
            EXPECT_FALSE(lost) << "taken as not answering";
            EXPECT_GE(site.Requests(1) - mark, 6u) << "polled";
        } else {
            EXPECT_FALSE(back) << "taken back";
            EXPECT_EQ(Devices[1].Answering, 0);
        }
    }
}
