// The bounds inside a device beside its settings reads, kept alone
// (TurnBound) on hand-worked sequences, and by the scheduler on the line: a
// status read goes out in the first turn of its device that begins after it
// fell due (counted from the moment it was asked for), and a settings
// editor's read keeps the line for its device while its own requests had less
// than half of the line since it began.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EndToEndFixture.h"
#include "OwnBreachReport.h"
#include "SimRequests.h"
#include "TestSupport.h"
#include "TurnLog.h"
#include "engine/Core.h"
#include "engine/TurnBound.h"

namespace {

// Holds its own report of the breaches, which it meets on purpose, and a
// manual clock for one test.
class BoundAlone : public EngineTest::OwnBreachReport {
protected:
    void At(int64_t ms) { clock.SetTicks(ms); }
    TestSupport::ScopedManualClock clock;
    std::vector<std::string>& statusBreachesTold = Told();
};

// One step of a device's status reads as the scheduler tells them.
struct StatusStep {
    enum Kind { Due, Sent, TurnEnds } kind;
    int64_t at;
    bool flag = false;       // Due: one still queued; Sent: one left; TurnEnds: one left
    int64_t turnBegan = 0;   // TurnEnds: when the turn began
    bool held = false;       // TurnEnds: the device held
};

class StatusBound : public BoundAlone {};

TEST_F(StatusBound, AStatusReadGoesOutInTheFirstTurnBegunAfterItFellDue) {
    constexpr int Device = 4;
    using S = StatusStep;
    struct Case {
        const char* name;
        std::vector<StatusStep> steps;
        int64_t dueSince;  // at the end
        int breaches;
    };
    const Case cases[] = {
        {"due before the turn, sent in it", {{S::Due, 1000}, {S::Sent, 2500, false}, {S::TurnEnds, 3000, false, 2000}}, 0, 0},
        {"due during a turn: that turn may end without it",
         {{S::Due, 2500}, {S::TurnEnds, 3000, true, 2000}}, 2500, 0},
        {"...and the next may not", {{S::Due, 2500}, {S::TurnEnds, 3000, true, 2000}, {S::TurnEnds, 6000, true, 4000}}, 2500, 1},
        {"asked again while still queued: due from the first asking",
         {{S::Due, 1000}, {S::Due, 3000, true}, {S::TurnEnds, 3500, true, 2000}}, 1000, 1},
        {"asked again after it went out: due from the second",
         {{S::Due, 1000}, {S::Sent, 1500, false}, {S::Due, 3000, false}, {S::TurnEnds, 3500, true, 2000}}, 3000, 0},
        {"the pair's first sent: the second stays due",
         {{S::Due, 1000}, {S::Sent, 2500, true}, {S::TurnEnds, 3000, true, 2000}}, 1000, 1},
        {"held at the turn's end: not counted, the next turn owes it",
         {{S::Due, 1000}, {S::TurnEnds, 3000, true, 2000, true}, {S::TurnEnds, 5000, true, 4000}}, 1000, 1},
        {"none left queued as the turn ends: nothing is due", {{S::Due, 1000}, {S::TurnEnds, 3000, false, 2000}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TurnBound::Reset();
        statusBreachesTold.clear();
        for (const StatusStep& st : c.steps) {
            At(st.at);
            switch (st.kind) {
                case S::Due:
                    TurnBound::StatusFallsDue(Device, st.flag);
                    break;
                case S::Sent:
                    TurnBound::StatusSent(Device, st.flag);
                    break;
                case S::TurnEnds:
                    // A turn that began after it fell due keeps the line for it.
                    EXPECT_EQ(TurnBound::StatusOwed(Device, st.turnBegan, st.flag),
                              st.flag && TurnBound::StatusDueSince(Device) != 0 &&
                                  TurnBound::StatusDueSince(Device) <= st.turnBegan);
                    TurnBound::StatusTurnEnds(Device, st.turnBegan, st.flag, st.held);
                    break;
            }
            EXPECT_EQ(TurnBound::StatusDueSince(Device + 1), 0) << "another device";
        }
        EXPECT_EQ(TurnBound::StatusDueSince(Device), c.dueSince);
        EXPECT_EQ(TurnBound::Breaches(), c.breaches);
        EXPECT_EQ(statusBreachesTold.size(), static_cast<size_t>(c.breaches)) << "each breach told as it happens";
        if (c.breaches > 0)
            EXPECT_NE(TurnBound::FirstBreach().find("status read of device 4 due since"), std::string::npos)
                << TurnBound::FirstBreach();
    }
}

// A status read falls due when the poll (or a window) asks for it: asked
// again while the first is still queued it stays due from the first asking,
// so that the wait is counted from then; asked after it went out, from the
// new asking.
TEST_F(StatusBound, AStatusReadFallsDueWhenFirstAskedFor) {
    constexpr int Device = 5;
    EngineTest::ResetEngine();
    EngineTest::SetUpDevice(Device, Device, 0);
    EngineTest::InstallNativeSet(Device);
    CommandTemplates[Device][13] = {TemplateType::Status, 2000, 12, "STS", 7};
    CommandTemplates[Device][14] = {TemplateType::Status, 2000, 12, "AER", 8};
    CommandTable[Device][7].Requested = CommandTable[Device][8].Requested = -1;
    At(1000);
    Core::RequestStatus(Device, true);
    EXPECT_EQ(TurnBound::StatusDueSince(Device), 1000);
    At(11000);
    Core::RequestStatus(Device, true);
    EXPECT_EQ(EngineTest::QueueTexts(Device, true), "STS|AER") << "asked once";
    EXPECT_EQ(TurnBound::StatusDueSince(Device), 1000) << "still queued: due from the first asking";
    // Both go out; asked again, due from then.
    SerialClass& link = DeviceLinks[Device];
    link.HighQueue().clear();
    TurnBound::StatusSent(Device, false);
    EXPECT_EQ(TurnBound::StatusDueSince(Device), 0);
    At(21000);
    Core::RequestStatus(Device, true);
    EXPECT_EQ(TurnBound::StatusDueSince(Device), 21000);
    EngineTest::ResetEngine();
}

// The editor's read of a device owes itself as much of the line as the other
// devices had since it began (its device's other commands count for neither);
// once the reads left would take no longer than the device's longest wait
// for the line, it owes itself the rest of it at once.
TEST_F(StatusBound, AnEditorsReadKeepsHalfOfTheLine) {
    constexpr int Device = 2;
    At(1000);
    TurnBound::EditorReadRuns(Device, true);
    At(5000);
    EXPECT_TRUE(TurnBound::EditorReadOwed(Device, 50)) << "nothing of its own yet";
    TurnBound::EditorCommandOnLine(Device, 2000, true);
    EXPECT_FALSE(TurnBound::EditorReadOwed(Device, 50)) << "2000 ms of the read's, 2000 ms of the others'";
    TurnBound::EditorCommandOnLine(Device, 1000, false);
    EXPECT_FALSE(TurnBound::EditorReadOwed(Device, 50)) << "its device's status read is not the others' time";
    At(8001);
    EXPECT_TRUE(TurnBound::EditorReadOwed(Device, 50)) << "the others 4001 ms";
    TurnBound::EditorCommandOnLine(Device, 2000, true);
    EXPECT_FALSE(TurnBound::EditorReadOwed(Device, 3));
    // 2000 ms a request: two left take 4000 ms, within its longest wait.
    for (const int64_t wait : {2500, 5000, 1000}) TurnBound::EditorReadWaited(Device, wait);
    EXPECT_TRUE(TurnBound::EditorReadOwed(Device, 2));
    EXPECT_FALSE(TurnBound::EditorReadOwed(Device, 3));
    EXPECT_FALSE(TurnBound::EditorReadOwed(Device + 1, 2)) << "another device reads nothing";
    EXPECT_FALSE(TurnBound::EditorReading(Device + 1));
    // A turn that ends while it is owed, with work left and the device not held.
    TurnBound::EditorTurnEnds(Device, true, false, false);
    TurnBound::EditorTurnEnds(Device, true, true, true);
    TurnBound::EditorTurnEnds(Device, false, true, false);
    EXPECT_EQ(TurnBound::Breaches(), 0);
    TurnBound::EditorTurnEnds(Device, true, true, false);
    EXPECT_EQ(TurnBound::Breaches(), 1);
    EXPECT_NE(TurnBound::FirstBreach().find("device 2 ended while its editor's read was owed"), std::string::npos);
    // Over: forgotten; a new read counts from its own start.
    TurnBound::EditorReadRuns(Device, false);
    EXPECT_FALSE(TurnBound::EditorReading(Device));
    EXPECT_FALSE(TurnBound::EditorReadOwed(Device, 2));
    At(9000);
    TurnBound::EditorReadRuns(Device, true);
    TurnBound::EditorReadRuns(Device, true);
    EXPECT_FALSE(TurnBound::EditorReadOwed(Device, 2)) << "begun now";
    At(9002);
    EXPECT_TRUE(TurnBound::EditorReadOwed(Device, 2));
    statusBreachesTold.clear();
}

QueuedCommand Queued(const std::string& text, int type) {
    QueuedCommand q;
    q.Text = text;
    q.Type = static_cast<int16_t>(type);
    return q;
}

// A turn that owes a status read puts the status reads ahead of the settings
// reads queued before them, in either queue, and nothing else changes its
// place: the readings of a due sample still go ahead of both. Ahead of the
// readings of a round begun during the turn, they go to the head of the high
// queue.
TEST_F(StatusBound, TheStatusReadsMoveAheadOfTheSettingsReadsInTheirOrder) {
    struct Case {
        const char* name;
        std::vector<QueuedCommand> high, low;
        std::string expectedHigh, expectedLow;
        std::string firstHigh, firstLow;  // the status reads to the head instead
    };
    const QueuedCommand get1 = Queued("GET01", TemplateType::GetSetting),
                        get2 = Queued("GET02", TemplateType::GetSetting), sts = Queued("STS", TemplateType::Status),
                        aer = Queued("AER", TemplateType::Status), phr = Queued("PHR", TemplateType::Measurement),
                        tmr = Queued("TMR", TemplateType::Measurement);
    const Case cases[] = {
        {"behind an editor's reads", {get1, get2, sts, aer}, {}, "STS|AER|GET01|GET02", "", "STS|AER|GET01|GET02", ""},
        {"behind the calibration record and the device information, readings before them",
         {phr, tmr, Queued("CAR", TemplateType::Calibration), Queued("VER", TemplateType::DeviceInfo), sts}, {},
         "PHR|TMR|STS|CAR|VER", "", "STS|PHR|TMR|CAR|VER", ""},
        {"a re-read's gets queued low", {sts}, {get1, get2}, "STS", "GET01|GET02", "STS", "GET01|GET02"},
        {"low status reads join the high queue where settings reads wait", {get1}, {get2, sts, phr},
         "STS|GET01", "GET02|PHR", "STS|GET01", "GET02|PHR"},
        {"and to its head behind readings, high ones first", {phr, aer}, {sts, tmr}, "PHR|AER", "STS|TMR", "AER|STS|PHR",
         "TMR"},
        {"a set keeps its place", {Queued("SET45+0070", TemplateType::SetSetting), get1, aer}, {},
         "SET45+0070|AER|GET01", "", "AER|SET45+0070|GET01", ""},
    };
    for (const Case& c : cases) {
        for (const bool first : {false, true}) {
            EngineTest::ResetEngine();
            EngineTest::SetUpDevice(5, 5, 0);
            EngineTest::InstallNativeSet(5);
            SerialClass& link = DeviceLinks[5];
            for (const QueuedCommand& q : c.high) link.AddBufferHigh(q);
            for (const QueuedCommand& q : c.low) link.AddBufferLow(q);
            if (first)
                link.StatusFirst();
            else
                link.StatusAhead();
            EXPECT_EQ(EngineTest::QueueTexts(5, true), first ? c.firstHigh : c.expectedHigh) << c.name << first;
            EXPECT_EQ(EngineTest::QueueTexts(5, false), first ? c.firstLow : c.expectedLow) << c.name << first;
        }
    }
    EngineTest::ResetEngine();
}

// On the line (a pseudo-terminal: the bound is the scheduler's, whatever the link).
class StatusReadsBesideSettingsReads : public EndToEndLine::EndToEnd {};

// Devices 3 and 4 answer each request 300 ms late and may hold the line
// 500 ms, so a turn carries two requests, and device 4 has reads of its own
// all along. A dozen settings reads of device 3 wait in its high queue, and
// its status pair is asked for beside them, again whenever none waits (as the
// poll asks for it every status period): every turn of device 3 owes it, and
// the pair alone outlasts the device's access time. Each status read goes out
// in the first turn of device 3 that begins after it was asked for (a turn
// that began before may end without it), and the settings reads still go on,
// one at least in a turn after one the status pair had to itself: all twelve
// within twice as many turns as they are.
TEST_P(StatusReadsBesideSettingsReads, AStatusReadGoesOutInTheFirstTurnOfItsDeviceAfterItFellDue) {
    constexpr int Late = 3, Other = 4, Status = 13, Gets = 12;
    kvsim::Instrument& late = NativeDevice(Late, 3);
    late.fault = {kvsim::Fault::Late, -1, 300};
    late.readings["STS"] = "0001";
    NativeDevice(Other, 4).fault = {kvsim::Fault::Late, -1, 300};
    late.readings["AER"] = "0000";
    CommandTemplates[Late][Status] = {TemplateType::Status, 2000, 12, "STS", 7};
    CommandTemplates[Late][Status + 1] = {TemplateType::Status, 2000, 12, "AER", 8};
    CommandTable[Late][7].Requested = CommandTable[Late][8].Requested = -1;
    for (int d : {Late, Other}) {
        Devices[d].MaxTimeDevAccess = 500;
        DeviceLinks[d].MaxTimeDevAccess = 500;
        for (int e = 40; e < 40 + 4 * Gets; ++e) {
            sim.bus().At(d)->settings[std::to_string(e)] = "+0070  ";
            CommandTable[d][e].CodeText = Variant(std::to_string(e));
        }
    }
    for (int e = 40; e < 40 + Gets; ++e) Core::QueueDeviceCommand(Late, 8, e, Variant(0), true);
    // Device 4, as late, has work all along: device 3's turns come between its.
    for (int e = 40; e < 40 + 4 * Gets; ++e) Core::QueueDeviceCommand(Other, 8, e, Variant(0), false);

    TestSupport::TurnLog turns;
    std::vector<int64_t> queued;  // when each status read was queued
    const auto waiting = [&] {
        const SerialClass& link = DeviceLinks[Late];
        return link.HoldsStatusRead() || (link.Current() && link.Current()->Type == TemplateType::Status);
    };
    const auto getsLeft = [&] {
        return std::count_if(late.requests.begin(), late.requests.end(),
                             [](const std::string& r) { return r.find("GET") != std::string::npos; }) < Gets;
    };
    ASSERT_TRUE(RunUntil(
        [&] {
            turns.Look();
            if (!waiting() && getsLeft()) {
                Core::RequestStatus(Late, true);
                queued.push_back(Platform::TickMs());
            }
            return !getsLeft() && !DeviceLinks[Late].Busy();
        },
        3000));
    std::vector<int64_t> sent, getsAt;
    for (size_t i = 0; i < late.requests.size(); ++i)
        if (late.requests[i] != "03AER\r")
            (late.requests[i] == "03STS\r" ? sent : getsAt).push_back(static_cast<int64_t>(late.requestTimes[i]));
    ASSERT_GE(sent.size(), 3u) << "status reads beside the settings reads";
    const auto turnsOfLate = [&](int64_t from, int64_t until) {
        size_t n = 0;
        for (const TestSupport::TurnLog::Turn& t : turns.Turns()) n += t.device == Late && t.from > from && t.from <= until;
        return n;
    };
    for (size_t i = 0; i < sent.size() && i < queued.size(); ++i)
        EXPECT_LE(turnsOfLate(queued[i], sent[i]), 1u) << "status read " << i + 1 << " of " << sent.size();
    EXPECT_LE(turnsOfLate(0, getsAt.back()), 2u * Gets) << "turns until the settings reads were done";
}

INSTANTIATE_TEST_SUITE_P(SerialLine, StatusReadsBesideSettingsReads, ::testing::Values(EndToEndLine::Transport::Pty),
                         EndToEndLine::Name);

// Device 1's key goes unanswered at its only send: its instrument's verdict
// may still come within the send's window (its keep limit, 3 s, a second past
// the key's time-out), and another device's key
// sent meanwhile would take that verdict as its own, so it waits. Device 3 is
// asked for its status pair with a reading and a key queued ahead of it (a
// key pressed in its window as its status period fell due): its turn begins
// after the pair fell due, sends the reading, and ends as its key is held,
// the pair unsent behind it. The device could send nothing: that turn is no
// breach of the status bound. Once device 1's window is over, device 3's key
// goes, then its status pair, in its next turn.
TEST_P(StatusReadsBesideSettingsReads, AStatusReadBehindAKeyHeldForAnotherDevicesVerdictIsNoBreach) {
    constexpr int Silent = 1, Keyed = 3, Status = 13;
    kvsim::Instrument& silent = NativeDevice<EndToEndLine::KeyedInstrument>(Silent, 1);
    silent.fault = {kvsim::Fault::Silent};
    DeviceLinks[Silent].OneSend = true;
    auto& keyed = NativeDevice<EndToEndLine::KeyedInstrument>(Keyed, 3);
    keyed.readings["STS"] = "0001";
    keyed.readings["AER"] = "0000";
    CommandTemplates[Keyed][Status] = {TemplateType::Status, 2000, 12, "STS", 7};
    CommandTemplates[Keyed][Status + 1] = {TemplateType::Status, 2000, 12, "AER", 8};
    CommandTable[Keyed][7].Requested = CommandTable[Keyed][8].Requested = -1;

    Core::QueueDeviceCommand(Silent, 9, 0, Variant(0), true);
    ASSERT_TRUE(RunUntil([] { return DeviceLinks[Silent].Busy(); }, 10));
    ASSERT_TRUE(RunUntil([] { return !DeviceLinks[Silent].Busy(); }, 200)) << "device 1's key ended";
    ASSERT_TRUE(DeviceLinks.Owed().OwesLone(Platform::TickMs())) << "its verdict still owed";
    const int64_t keyEnded = Platform::TickMs();
    Core::QueueDeviceCommand(Keyed, 2, 0, Variant(0), true);
    Core::QueueDeviceCommand(Keyed, 9, 0, Variant(0), true);
    Core::RequestStatus(Keyed, true);
    const int64_t due = TurnBound::StatusDueSince(Keyed);
    ASSERT_NE(due, 0);

    TestSupport::TurnLog turns;
    ASSERT_TRUE(RunUntil(
        [&] {
            turns.Look();
            return keyed.requests.size() == 4 && !DeviceLinks[Keyed].Busy();
        },
        500))
        << TestSupport::Requests(keyed).size() << " requests";
    EXPECT_EQ(TestSupport::Requests(keyed), (std::vector<std::string>{"PHR", "KUP", "STS", "AER"}));
    std::vector<TestSupport::TurnLog::Turn> ofKeyed;
    for (const TestSupport::TurnLog::Turn& t : turns.Turns())
        if (t.device == Keyed) ofKeyed.push_back(t);
    ASSERT_EQ(ofKeyed.size(), 2u) << "the reading's turn, then the key's and the pair's";
    EXPECT_GE(ofKeyed[0].from, due) << "the first turn began after the pair fell due";
    EXPECT_LT(static_cast<int64_t>(keyed.requestTimes[0]), ofKeyed[0].until);
    EXPECT_GT(static_cast<int64_t>(keyed.requestTimes[1]), ofKeyed[0].until) << "the key waited for the next turn";
    EXPECT_GE(static_cast<int64_t>(keyed.requestTimes[1]), keyEnded + 900) << "the key waited for device 1's window";
    EXPECT_EQ(TurnBound::Breaches(), 0) << TurnBound::FirstBreach();
    EXPECT_EQ(TurnBound::StatusDueSince(Keyed), 0) << "the pair went out";
}

}  // namespace
