// A new user's first hour on a bus of the simulator's instruments: a fresh
// program folder, the site provisioned from a file with nothing known about any
// device, and the operator's Device menu.
#include <gtest/gtest.h>

#include "BasicDevices.h"
#include "FreshSite.h"
#include "SimRequests.h"
#include "RowStamps.h"
#include "TurnLog.h"
#include <QLabel>

#include <algorithm>
#include <cstdio>
#include <map>

#include "engine/CommLink.h"
#include "engine/EngineState.h"
#include "engine/SerialClass.h"
#include "families/common/window/DeviceWindowBase.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

using TestSupport::FreshSite;
using TestSupport::SiteInstrument;

namespace {

const std::vector<SiteInstrument> kMixedBus = {
    {"ph", 1}, {"orp", 2}, {"ec", 3}, {"k880", 4}, {"k671", 5}, {"ph", 6}, {"orp", 7}, {"ec", 8},
};

std::vector<int> AllSlots(const FreshSite& site) {
    std::vector<int> all;
    for (int s = 1; s <= site.Slots(); ++s) all.push_back(s);
    return all;
}

std::vector<size_t> Marks(const FreshSite& site) {
    std::vector<size_t> marks;
    for (int s = 1; s <= site.Slots(); ++s) marks.push_back(site.Requests(s));
    return marks;
}

}  // namespace

TEST(FreshSite, ConnectAllIdentifiesAndPollsEveryDeviceOfAMixedBus) {
    FreshSite site(kMixedBus);
    for (int s = 1; s <= site.Slots(); ++s) EXPECT_EQ(Devices[s].Commtype, CommProtocol::Unknown) << s;
    ASSERT_TRUE(site.ConnectAll());
    for (int s = 1; s <= site.Slots(); ++s) {
        EXPECT_NE(Devices[s].DeviceWindowOpen, 0) << "slot " << s;
        EXPECT_EQ(Devices[s].Commtype, CommProtocol::Native) << "slot " << s;
    }
    // Every device is asked for its readings within a round of the connect.
    EXPECT_TRUE(site.RunUntilPolled(AllSlots(site), Marks(site), 12));
    for (int s = 1; s <= site.Slots(); ++s) EXPECT_EQ(Devices[s].Answering, -1) << "slot " << s;
}

TEST(FreshSite, ConnectAllOverLoopbackTcpIdentifiesEveryDevice) {
    FreshSite site({{"ph", 11}, {"k880", 12}}, TestSupport::SimLine::LoopbackTcp);
    ASSERT_TRUE(site.ConnectAll());
    for (int s = 1; s <= site.Slots(); ++s) EXPECT_NE(Devices[s].DeviceWindowOpen, 0) << "slot " << s;
}

TEST(FreshSite, OneDeviceConnectedAloneIsPolled) {
    FreshSite site({{"ph", 5}});
    ASSERT_TRUE(site.ConnectOne(1));
    ASSERT_NE(Devices[1].DeviceWindowOpen, 0);
    EXPECT_TRUE(site.RunUntilPolled({1}, Marks(site), 12));
}

TEST(FreshSite, DisconnectAllThenConnectAllAtOncePollsEveryDevice) {
    FreshSite site({{"ph", 1}, {"orp", 2}, {"ec", 3}});
    ASSERT_TRUE(site.ConnectAll());
    ASSERT_TRUE(site.RunUntilPolled(AllSlots(site), Marks(site), 12));
    ASSERT_TRUE(site.DisconnectAll());
    for (int s = 1; s <= site.Slots(); ++s) ASSERT_EQ(Devices[s].DeviceWindowOpen, 0) << "slot " << s;
    ASSERT_TRUE(site.ConnectAll());
    for (int s = 1; s <= site.Slots(); ++s) EXPECT_NE(Devices[s].DeviceWindowOpen, 0) << "slot " << s;
    EXPECT_TRUE(site.RunUntilPolled(AllSlots(site), Marks(site), 12));
}

namespace {

// Any reading, status or alarm of the device still held as valid.
bool AnyValueShown(int device) {
    for (int e = 1; e <= 24; ++e)
        if (CommandTable[device][e].Valid != 0) return true;
    return false;
}

}  // namespace

// One instrument switched off while the site is polled and on again, alone or
// beside one that answers every request 1.5 s late (after its time-out): the
// others keep being polled every round, and the lost device is polled again
// once it is back.
TEST(FreshSite, ADeviceSwitchedOffAndOnIsPolledAgainAndTheOthersKeepTheirRate) {
    struct Case { const char* name; int lateSlot; };
    for (const Case& c : {Case{"one device off", 0}, Case{"one device off, one 1.5 s late", 3}}) {
        SCOPED_TRACE(c.name);
        FreshSite site({{"ph", 1}, {"orp", 2}, {"ec", 3}, {"k880", 4}});
        ASSERT_TRUE(site.ConnectAll());
        ASSERT_TRUE(site.RunUntilPolled(AllSlots(site), Marks(site), 12));
        ASSERT_TRUE(site.wire.RunUntil([] { return AnyValueShown(2); }, 12));
        if (c.lateSlot) site.Instrument(c.lateSlot).fault = {kvsim::Fault::Late, -1, 1500};

        site.Instrument(2).fault = {kvsim::Fault::Silent, -1};
        ASSERT_TRUE(site.wire.RunUntil([] { return Devices[2].Answering == 0; }, 30));
        std::vector<int> others;
        for (int s : {1, 3, 4})
            if (s != c.lateSlot) others.push_back(s);
        // While it is off: the others are asked every round.
        for (int round = 0; round < 3; ++round)
            EXPECT_TRUE(site.RunUntilPolled(others, Marks(site), 11)) << "round " << round;
        site.Instrument(2).fault = {};
        EXPECT_TRUE(site.RunUntilPolled({2}, Marks(site), 11)) << "polled within a round of its return";
        EXPECT_TRUE(site.wire.RunUntil([] { return Devices[2].Answering == -1 && AnyValueShown(2); }, 12));
    }
}

// The first device falls silent once identified, so its after-connect
// requests hold the line through their time-outs while the second is being
// connected, and the second answers only its last identification send: it
// still gets all its sends and its answer is taken.
TEST(FreshSite, ConnectAllWaitsForEachIdentificationWhileAnotherDeviceHoldsTheLine) {
    FreshSite site({{"ph", 1}, {"orp", 2}});
    // Two of its three identification sends go unanswered.
    site.Instrument(2).fault = {kvsim::Fault::Silent, 2};
    bool slowed = false;
    site.wire.onTick = [&] {
        if (!slowed && Devices[1].IdentState == 1) {
            site.Instrument(1).fault = {kvsim::Fault::Silent, -1};
            slowed = true;
        }
    };
    ASSERT_TRUE(site.ConnectAll());
    site.wire.onTick = nullptr;
    ASSERT_TRUE(slowed);
    const std::vector<std::string> asked = TestSupport::Requests(site.Instrument(2));
    ASSERT_GE(asked.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(asked.begin(), asked.begin() + 3), std::vector<std::string>(3, "MDR"));
    EXPECT_NE(Devices[2].DeviceWindowOpen, 0) << "the second device was given up while the first held the line";
}

// Device > Connect of a device met for the first time (its protocol not known:
// asked in Modbus, then in the own protocol) just as the connected pH
// controller's ten-minute re-read asks its calibration record, which the
// instrument leaves unanswered: the record's three sends hold the line 21 s,
// longer than the whole wait the connect allows the identification (15 s).
// That wait counts only while the line is the device's or free, so the
// device is identified once the line is its own and its window opens, with no
// "did not answer" box (counted from the menu command, the device was given
// up before its first send went out).
TEST(FreshSite, ConnectWaitsForTheIdentificationWhileAnotherDeviceHoldsTheLineLongerThanItsGuard) {
    FreshSite site({{"ph", 1}, {"orp", 2}});
    ASSERT_TRUE(site.ConnectOne(1));
    ASSERT_NE(Devices[1].DeviceWindowOpen, 0);
    kvsim::Instrument& held = site.Instrument(1);
    held.fault = {kvsim::Fault::Silent, -1, 0, "", 0, "CAR"};
    // When the record was asked (the simulator's clock).
    auto recordAsked = [&held] {
        std::vector<double> at;
        for (size_t i = 0; i < held.requests.size(); ++i)
            if (held.requests[i].find("CAR") != std::string::npos) at.push_back(held.requestTimes[i]);
        return at;
    };
    ASSERT_TRUE(site.wire.RunUntil([&] { return recordAsked().size() == 1; }, 700)) << "the re-read asked the record";
    const size_t boxes = site.wire.boxes.shown.size();

    ASSERT_TRUE(site.ConnectOne(2));
    const std::vector<double> record = recordAsked();
    ASSERT_EQ(record.size(), 3u) << "the record got its three sends";
    EXPECT_EQ(Devices[2].IdentState, 1);
    EXPECT_NE(Devices[2].DeviceWindowOpen, 0) << "given up while the other device held the line";
    for (size_t i = boxes; i < site.wire.boxes.shown.size(); ++i)
        ADD_FAILURE() << "a box: " << site.wire.boxes.shown[i].prompt;
    const kvsim::Instrument& connected = site.Instrument(2);
    ASSERT_FALSE(connected.requests.empty()) << "the identification never went out";
    EXPECT_GT(connected.requestTimes.front(), record.back()) << "asked once the record's sends were over";
    RecordProperty("own_protocol_identification_after_the_record_ms",
                   static_cast<int>(connected.requestTimes.front() - record.front()));
}

// The communication settings changed while the site is polled (the settings
// dialog closes the port): every window says why its device no longer
// answers, and says it no more once the device answers again.
TEST(FreshSite, ALineWhoseSettingsChangedWhilePollingIsToldInTheWindows) {
    FreshSite site({{"ph", 1}, {"ec", 2}});
    ASSERT_TRUE(site.ConnectAll());
    ASSERT_TRUE(site.RunUntilPolled(AllSlots(site), Marks(site), 12));
    const std::string told = LanguageTexts(7666);
    auto notice = [](int device) {
        auto* label = Devices[device].DeviceWindow->Widget()->findChild<QLabel*>("LostConnectionLabel");
        return label && label->isVisibleTo(label->window()) ? label->text().toStdString() : std::string();
    };
    // As the communication settings dialog's OK does.
    Comm::MSComm1().SetPortOpen(false);
    PortNotOpen = -1;
    site.wire.RunSeconds(2);
    for (int d : {1, 2}) EXPECT_EQ(notice(d), told) << "device " << d;

    ASSERT_TRUE(site.ConnectOne(1));
    EXPECT_TRUE(site.wire.RunUntil([&] { return Devices[1].Answering == -1 && notice(1).empty(); }, 12));
}

// An instrument switched off at Connect All: the operator is told which device
// did not answer; the polling asks it again, one identification send a poll
// round, while the live device keeps its rate; switched on, it is identified,
// its window opens and it is polled.
TEST(FreshSite, ADeviceOffAtConnectAllIsToldAndTakenOnceItAnswers) {
    FreshSite site({{"ph", 1}, {"orp", 2}, {"ec", 3}});
    site.Instrument(2).fault = {kvsim::Fault::Silent, -1};
    ASSERT_TRUE(site.ConnectAll());
    ASSERT_EQ(site.wire.boxes.shown.size(), 1u);
    EXPECT_EQ(site.wire.boxes.shown[0].prompt, Set671::FormatMessage(LanguageTexts(7665), {2}));
    EXPECT_EQ(Devices[2].DeviceWindowOpen, 0);
    for (int s : {1, 3}) EXPECT_NE(Devices[s].DeviceWindowOpen, 0) << "slot " << s;

    const size_t offMark = site.Requests(2);
    const int rounds = 3;
    for (int round = 0; round < rounds; ++round)
        EXPECT_TRUE(site.RunUntilPolled({1, 3}, {site.Requests(1), site.Requests(3)}, 11)) << "round " << round;
    const size_t asked = site.Requests(2) - offMark;
    EXPECT_GE(asked, 1u) << "asked again while off";
    EXPECT_LE(asked, static_cast<size_t>(rounds) + 1) << "at most one identification send a round";

    site.Instrument(2).fault = {};
    ASSERT_TRUE(site.wire.RunUntil([] { return Devices[2].DeviceWindowOpen != 0; }, 30));
    EXPECT_EQ(Devices[2].Commtype, CommProtocol::Native);
    EXPECT_TRUE(site.RunUntilPolled({1, 2, 3}, Marks(site), 12));
    EXPECT_EQ(site.wire.boxes.shown.size(), 1u) << "told once";
}

// A device silent at Connect All that then answers its identification with a
// refusal is not taken without a window: it is disconnected and the operator
// told which device, once; the others keep being polled.
TEST(FreshSite, ADeviceThatRefusesItsIdentificationAfterConnectAllIsDisconnectedAndTold) {
    FreshSite site({{"ph", 1}, {"orp", 2}});
    site.Instrument(2).fault = {kvsim::Fault::Silent, -1};
    ASSERT_TRUE(site.ConnectAll());
    ASSERT_EQ(site.wire.boxes.shown.size(), 1u);

    site.Instrument(2).fault = {kvsim::Fault::Refuse, -1};
    ASSERT_TRUE(site.wire.RunUntil([] { return Devices[2].Connected == 0; }, 30)) << "still taken after refusing";
    EXPECT_EQ(Devices[2].DeviceWindowOpen, 0);
    ASSERT_EQ(site.wire.boxes.shown.size(), 2u);
    EXPECT_NE(site.wire.boxes.shown[1].prompt.find(Set671::FormatMessage(LanguageTexts(7667), {2})), std::string::npos)
        << site.wire.boxes.shown[1].prompt;
    const size_t mark = site.Requests(2);
    EXPECT_TRUE(site.RunUntilPolled({1}, {site.Requests(1)}, 11));
    EXPECT_TRUE(site.RunUntilPolled({1}, {site.Requests(1)}, 11));
    EXPECT_EQ(site.Requests(2), mark) << "no longer asked";
    EXPECT_EQ(site.wire.boxes.shown.size(), 2u) << "told once";
}

namespace {

// When the device began a poll round since the mark (ms): the times of the
// request it is sent most often, one a round (a reading, or its status).
std::vector<double> RoundStarts(kvsim::Instrument& instrument, size_t mark) {
    std::map<std::string, std::vector<double>> byRequest;
    for (size_t i = mark; i < instrument.requests.size(); ++i)
        byRequest[instrument.requests[i]].push_back(instrument.requestTimes.at(i));
    std::vector<double> most;
    for (auto& [request, times] : byRequest)
        if (times.size() > most.size()) most = times;
    return most;
}

// The frames sent to a bus address since the mark, in either protocol.
size_t SentTo(const kvsim::Bus& bus, int address, size_t mark) {
    char own[3], modbus[4];
    std::snprintf(own, sizeof own, "%02d", address);
    std::snprintf(modbus, sizeof modbus, ":%02X", address);
    size_t n = 0;
    for (size_t i = mark; i < bus.log.size(); ++i) n += bus.log[i].rfind(own, 0) == 0 || bus.log[i].rfind(modbus, 0) == 0;
    return n;
}

}  // namespace

// Two instruments off beside three that answer, all at the 10 s display
// period, off since Connect All or switched off while polled (windows open):
// the ones off take turns, one identification send a round among them, so
// each answering device is polled every round and logs every sample. Two
// switched off together, each found off by the probe after its request went
// unanswered, get no try of their own: each answering device has its turn
// between any two tries, from the first round after the probes on. One of
// them switched on again is polled within as many rounds as there are devices
// off, and one more; twice as many and one more for the one off since Connect
// All, whose protocol is not known yet and is asked in one protocol a try.
TEST(FreshSite, DevicesOffTakeTurnsAndTheOthersKeepEverySample) {
    struct Case { const char* name; bool offAtConnectAll; int back; int rounds; };
    for (const Case& c : {Case{"both off while polled", false, 4, 3}, Case{"one off since Connect All", true, 5, 5}}) {
        SCOPED_TRACE(c.name);
        FreshSite site({{"ph", 1}, {"orp", 2}, {"ec", 3}, {"ph", 4}, {"ec", 5}});
        if (c.offAtConnectAll) site.Instrument(5).fault = {kvsim::Fault::Silent, -1};
        ASSERT_TRUE(site.ConnectAll());
        const std::vector<int> answering = {1, 2, 3}, off = {4, 5};
        for (int s : answering)
            ASSERT_TRUE(site.LogEvery(s, 10, site.wire.folder.File("device " + std::to_string(s) + ".xlsx"))) << s;
        ASSERT_TRUE(site.wire.RunUntil(
            [&] { return std::all_of(answering.begin(), answering.end(), [](int s) { return !TestSupport::SheetRows(s, 3).empty(); }); },
            60));

        for (int s : off) site.Instrument(s).fault = {kvsim::Fault::Silent, -1};
        ASSERT_TRUE(site.wire.RunUntil([] { return Devices[4].Answering == 0 && Devices[5].Answering == 0; }, 30));
        // Found off by their identification (the probe after the request
        // left unanswered): from then on every line request is recorded.
        kvsim::Bus& bus = site.wire.sim.bus();
        ASSERT_TRUE(site.wire.RunUntil(
            [] { return DeviceLinks[4].IdentificationUnanswered() && DeviceLinks[5].IdentificationUnanswered(); }, 30));
        bus.recordTraffic = true;
        // Their last commands end (the first failed one with all its sends).
        site.wire.RunSeconds(12);

        std::map<int, size_t> rows, marks;
        for (int s = 1; s <= site.Slots(); ++s) marks[s] = site.Requests(s);
        const size_t lineMark = site.wire.sim.bus().log.size();
        for (int s : answering) rows[s] = TestSupport::SheetRows(s, 3).size();
        site.wire.RunSeconds(70);
        for (int s : answering) {
            const std::vector<double> starts = RoundStarts(site.Instrument(s), marks[s]);
            ASSERT_GE(starts.size(), 6u) << "slot " << s;
            for (size_t i = 1; i < starts.size(); ++i)
                EXPECT_NEAR(starts[i] - starts[i - 1], 10000, 1000) << "slot " << s << ", round " << i;
            EXPECT_EQ(TestSupport::SheetRows(s, 3).size() - rows[s], 7u) << "slot " << s << ": rows in 70 s";
        }
        // One send a try, one try a round among them, each in turn (a device
        // whose protocol is not known yet is asked in each by turns).
        const size_t sent4 = SentTo(site.wire.sim.bus(), 4, lineMark), sent5 = SentTo(site.wire.sim.bus(), 5, lineMark);
        EXPECT_LE(sent4 + sent5, 8u);
        EXPECT_GE(std::min(sent4, sent5), 3u);
        // No try of their own for devices found off: between two tries every
        // answering device is asked (had its turn), from the first round after
        // their probes on.
        bus.recordTraffic = false;
        std::vector<const kvsim::Bus::Traffic*> tries;
        for (const kvsim::Bus::Traffic& t : bus.traffic)
            if (t.request && (t.address == 4 || t.address == 5)) tries.push_back(&t);
        ASSERT_GE(tries.size(), 7u);
        for (size_t i = 1; i < tries.size(); ++i)
            for (int s : answering)
                EXPECT_TRUE(std::any_of(tries[i - 1], tries[i], [s](const kvsim::Bus::Traffic& t) { return t.request && t.address == s; }))
                    << "slot " << s << " asked nothing between the tries of slots " << tries[i - 1]->address << " and "
                    << tries[i]->address << " at " << tries[i - 1]->atMs << " and " << tries[i]->atMs << " ms";

        site.Instrument(c.back).fault = {};
        const int64_t back = site.wire.clock.TickMs();
        ASSERT_TRUE(site.RunUntilPolled({c.back}, {site.Requests(c.back)}, 70));
        EXPECT_LE(site.wire.clock.TickMs() - back, static_cast<int64_t>(c.rounds) * 10000 + 1000)
            << "polled within " << c.rounds << " rounds";
    }
}

// Three pH controllers logging every 10 s; device 3 is switched off at the
// moment its ten-minute settings re-read asks its calibration record (time-out
// 7000 ms). Taken as answering, the command gets all its sends: the line is
// the device's for three time-outs and the settle time (the others' requests
// wait), then the device is lost and costs one identification send a round
// (2000 ms and the settle time). Measured: the line held, the gap in the
// others' rows.
TEST(FreshSite, ADeviceSwitchedOffAsItsCalibrationRecordIsAskedHoldsTheLineForItsSends) {
    FreshSite site({{"ph", 1}, {"ph", 2}, {"ph", 3}});
    ASSERT_TRUE(site.ConnectAll());
    for (int s = 1; s <= 3; ++s)
        ASSERT_TRUE(site.LogEvery(s, 10, site.wire.folder.File("device " + std::to_string(s) + ".xlsx"))) << s;
    ASSERT_TRUE(site.wire.RunUntil(
        [] {
            const PollingState& p = PollingStates[3];
            return p.SettingsPeriod > 0 && p.SettingsTicks >= p.SettingsPeriod - 20;
        },
        700));
    kvsim::Instrument& off = site.Instrument(3);
    const size_t mark = site.Requests(3);
    // Its record already gets no answer; everything else none from the moment it is asked.
    off.fault = {kvsim::Fault::Silent, -1, 0, "", 0, "CAR"};
    site.wire.onTick = [&] {
        const std::vector<std::string> asked = TestSupport::Requests(off, mark);
        if (std::find(asked.begin(), asked.end(), "CAR") != asked.end()) off.fault = {kvsim::Fault::Silent, -1};
    };
    ASSERT_TRUE(site.wire.RunUntil([&] { return off.fault.command.empty(); }, 40)) << "the re-read began";
    site.wire.onTick = nullptr;
    const int64_t from = site.wire.clock.TickMs();
    site.wire.RunSeconds(60);
    const int64_t until = site.wire.clock.TickMs();

    // The calibration record's three sends, a time-out apart, then one try a
    // round of the device that is off.
    std::vector<double> car, tries;
    for (size_t i = mark; i < off.requests.size(); ++i) {
        if (off.requests[i].find("CAR") != std::string::npos) car.push_back(off.requestTimes[i]);
        if (off.requests[i].find("MDR") != std::string::npos) tries.push_back(off.requestTimes[i]);
    }
    ASSERT_EQ(car.size(), 3u);
    EXPECT_NEAR(car[2] - car[0], 14000, 100);
    EXPECT_LE(tries.size(), 6u) << "one try a round";
    // The line is held from the record's first send until its last time-out
    // and the settle time (and the probe after it, which finds the device off).
    double held = 0, before = static_cast<double>(from);
    std::vector<double> others;
    for (int s : {1, 2})
        for (size_t i = 0; i < site.Instrument(s).requests.size(); ++i)
            if (site.Instrument(s).requestTimes[i] >= car[0] - 1000) others.push_back(site.Instrument(s).requestTimes[i]);
    std::sort(others.begin(), others.end());
    before = car[0];
    for (double t : others) {
        held = std::max(held, t - before);
        before = std::max(before, t);
    }
    RecordProperty("line_held_ms", static_cast<int>(held));
    EXPECT_GE(held, 21000);
    EXPECT_LE(held, 21000 + 2500) << "the record's sends, the settle time and the probe";
    // The others' samples wait for the line and none is lost: a row for each
    // sample that fell due, the longest stretch without one the hold and a period.
    for (int s : {1, 2}) {
        const std::vector<int64_t> stamps = TestSupport::RowStamps(s, from, until);
        const int64_t gap = TestSupport::LongestGap(TestSupport::RowStamps(s, from - 20000, until), from - 20000, until);
        RecordProperty("longest_gap_between_rows_ms_" + std::to_string(s), static_cast<int>(gap));
        EXPECT_GE(stamps.size(), 5u) << "slot " << s << ": rows in 60 s";
        EXPECT_LE(gap, static_cast<int64_t>(held) + 11000) << "slot " << s;
    }
}

// Two devices answering late, 1.1 s and 1.5 s after each request (a reading's
// time-out is 1000 ms), beside one in time: once an earlier send's answer is
// taken, nothing goes on the line while the later send's answer is still owed,
// and every device keeps being polled with its own values.
TEST(FreshSite, NothingIsSentWhileALateDeviceStillOwesAnAnswer) {
    FreshSite site({{"ph", 1}, {"orp", 2}, {"ec", 3}});
    ASSERT_TRUE(site.ConnectAll());
    ASSERT_TRUE(site.RunUntilPolled(AllSlots(site), Marks(site), 12));
    site.Instrument(1).fault = {kvsim::Fault::Late, -1, 1100};
    site.Instrument(2).fault = {kvsim::Fault::Late, -1, 1500};
    kvsim::Bus& bus = site.wire.sim.bus();
    bus.collisions.clear();
    for (int round = 0; round < 5; ++round)
        EXPECT_TRUE(site.RunUntilPolled(AllSlots(site), Marks(site), 20)) << "round " << round;
    EXPECT_TRUE(bus.collisions.empty()) << bus.collisions.size() << " frames sent while an answer was owed, the first "
                                        << (bus.collisions.empty() ? "" : bus.collisions.front());
    for (int s = 1; s <= site.Slots(); ++s) EXPECT_EQ(Devices[s].Answering, -1) << "slot " << s;
}

namespace {

// The large reading of a device window as the operator sees it.
std::string MainReading(int device) {
    auto* window = dynamic_cast<DeviceWindowBase*>(Devices[device].DeviceWindow.get());
    return window && !window->LabelsArray.empty() ? window->LabelsArray[0]->text().toStdString() : "(no window)";
}

}  // namespace

// Four conductivity controllers logging at the 10 s period; one of them stops
// answering its conductivity request alone while its identification, status
// and temperature still answer. It is counted lost once, taken back, and from
// then on costs the line one send of that request a round: the three others
// are polled every round and log every sample, and its window shows no
// conductivity rather than the last one as current.
TEST(FreshSite, PartialSilenceCostsTheOthersNoSample) {
    FreshSite site({{"ec", 1}, {"ec", 2}, {"ec", 3}, {"ec", 4}});
    ASSERT_TRUE(site.ConnectAll());
    const std::vector<int> answering = {1, 3, 4};
    for (int s = 1; s <= site.Slots(); ++s)
        ASSERT_TRUE(site.LogEvery(s, 10, site.wire.folder.File("device " + std::to_string(s) + ".xlsx"))) << s;
    ASSERT_TRUE(site.wire.RunUntil([] { return MainReading(2) != "----" && MainReading(2) != "(no window)"; }, 30));

    site.Instrument(2).fault = {kvsim::Fault::Silent, -1};
    site.Instrument(2).fault.command = "CVR";
    // Lost once, over its sends of the request, and taken back.
    const size_t faultMark = site.Requests(2);
    auto asked = [&](size_t mark) {
        const std::vector<std::string> requests = TestSupport::Requests(site.Instrument(2), mark);
        return std::count(requests.begin(), requests.end(), "CVR");
    };
    ASSERT_TRUE(site.wire.RunUntil([&] { return asked(faultMark) >= 3; }, 30));
    site.wire.RunSeconds(12);

    std::map<int, size_t> rows, marks;
    for (int s = 1; s <= site.Slots(); ++s) marks[s] = site.Requests(s);
    for (int s : answering) rows[s] = TestSupport::SheetRows(s, 3).size();
    TestSupport::TurnLog turns;
    site.wire.onTick = [&] { turns.Look(); };
    site.wire.RunSeconds(70);
    site.wire.onTick = nullptr;
    for (int s : answering) {
        const std::vector<double> starts = RoundStarts(site.Instrument(s), marks[s]);
        ASSERT_GE(starts.size(), 6u) << "slot " << s;
        for (size_t i = 1; i < starts.size(); ++i)
            EXPECT_NEAR(starts[i] - starts[i - 1], 10000, 1000) << "slot " << s << ", round " << i;
        EXPECT_EQ(TestSupport::SheetRows(s, 3).size() - rows[s], 7u) << "slot " << s << ": rows in 70 s";
    }
    EXPECT_LE(asked(marks[2]), 8) << "one send of the unanswered request a round";
    // What it costs the line a round: its turns' time over the rounds of the 70 s.
    int64_t held = 0;
    for (const TestSupport::TurnLog::Turn& t : turns.Turns()) held += t.device == 2 ? t.until - t.from : 0;
    RecordProperty("partly_answering_ms_a_round", static_cast<int>(held / 7));
    EXPECT_EQ(Devices[2].Answering, -1) << "it answers its other requests";
    EXPECT_EQ(MainReading(2), "----") << "no conductivity shown as current";
}
