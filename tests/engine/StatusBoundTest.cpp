// The bound on a device's status reads beside its settings reads, kept alone
// (TurnBound) on hand-worked sequences of the device's turns, and by the
// scheduler on the line: a status read is passed by its device's settings
// reads in one turn of the device at most, and the next turn puts its status
// reads ahead of its settings reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EndToEndFixture.h"
#include "TurnLog.h"
#include "engine/TurnBound.h"

namespace {

// One turn of the device as the scheduler tells it at its end.
struct StatusTurn {
    bool settingsPassedStatus;
    bool statusSent;
    bool statusLeft;
};

TEST(StatusBound, TheStatusReadsGoFirstAfterOneTurnPassedByTheSettingsReads) {
    constexpr int Device = 4;
    struct Case {
        const char* name;
        std::vector<StatusTurn> turns;
        // After each turn: whether the next one sends the status reads first.
        std::vector<bool> first;
        int breaches;
    };
    const Case cases[] = {
        {"an editor's reads pass the status pair once: the next turn sends it",
         {{true, false, true}, {false, true, false}},
         {true, false},
         0},
        {"a status read sent in the turn moves the count back, one left or not",
         {{true, false, true}, {false, true, true}, {true, false, true}, {false, true, true}},
         {true, false, true, false},
         0},
        {"a turn with nothing of the settings (a round's readings only) leaves the count",
         {{true, false, true}, {false, false, true}, {false, true, false}},
         {true, true, false},
         0},
        {"no status read left: nothing waits, whatever went",
         {{true, false, false}, {true, false, false}},
         {false, false},
         0},
        {"settings reads with no status read queued count nothing",
         {{false, false, false}, {false, true, false}},
         {false, false},
         0},
        {"passed in a second turn in a row: a breach",
         {{true, false, true}, {true, false, true}},
         {true, true},
         1},
        {"and in a third: another",
         {{true, false, true}, {true, false, true}, {true, false, true}, {false, true, false}},
         {true, true, true, false},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TurnBound::Reset();
        for (size_t i = 0; i < c.turns.size(); ++i) {
            const StatusTurn& t = c.turns[i];
            TurnBound::StatusTurnEnds(Device, t.settingsPassedStatus, t.statusSent, t.statusLeft);
            EXPECT_EQ(TurnBound::StatusFirst(Device), c.first[i]) << "after turn " << i + 1;
            EXPECT_FALSE(TurnBound::StatusFirst(Device + 1)) << "another device";
        }
        EXPECT_EQ(TurnBound::Breaches(), c.breaches);
        if (c.breaches > 0)
            EXPECT_NE(TurnBound::FirstBreach().find("status reads of device 4 passed by its settings reads in 2 turns"),
                      std::string::npos)
                << TurnBound::FirstBreach();
        // The bound on the readings is a count of its own.
        EXPECT_FALSE(TurnBound::ReadsFirst(Device));
    }
    TurnBound::Reset();
    EXPECT_EQ(TurnBound::StatusTurnsBehind(Device), 0);
}

QueuedCommand Queued(const std::string& text, int type) {
    QueuedCommand q;
    q.Text = text;
    q.Type = static_cast<int16_t>(type);
    return q;
}

// A turn that sends the status reads first puts them ahead of the settings
// reads queued before them, in either queue, and nothing else changes its
// place: the readings of a due sample still go ahead of both.
TEST(StatusBound, TheStatusReadsMoveAheadOfTheSettingsReadsInTheirOrder) {
    struct Case {
        const char* name;
        std::vector<QueuedCommand> high, low;
        std::string expectedHigh, expectedLow;
    };
    const QueuedCommand get1 = Queued("GET01", TemplateType::GetSetting),
                        get2 = Queued("GET02", TemplateType::GetSetting), sts = Queued("STS", TemplateType::Status),
                        aer = Queued("AER", TemplateType::Status), phr = Queued("PHR", TemplateType::Measurement);
    const Case cases[] = {
        {"behind an editor's reads", {get1, get2, sts, aer}, {}, "STS|AER|GET01|GET02", ""},
        {"behind the calibration record and the device information, a reading before them",
         {phr, Queued("CAR", TemplateType::Calibration), Queued("VER", TemplateType::DeviceInfo), sts}, {},
         "PHR|STS|CAR|VER", ""},
        {"a re-read's gets queued low", {sts}, {get1, get2}, "STS", "GET01|GET02"},
        {"low status reads join the high queue where settings reads wait", {get1}, {get2, sts, phr},
         "STS|GET01", "GET02|PHR"},
        {"a set keeps its place", {Queued("SET45+0070", TemplateType::SetSetting), get1, aer}, {},
         "SET45+0070|AER|GET01", ""},
    };
    for (const Case& c : cases) {
        EngineTest::ResetEngine();
        EngineTest::SetUpDevice(5, 5, 0);
        EngineTest::InstallNativeSet(5);
        SerialClass& link = DeviceLinks[5];
        for (const QueuedCommand& q : c.high) link.AddBufferHigh(q);
        for (const QueuedCommand& q : c.low) link.AddBufferLow(q);
        link.StatusAhead();
        EXPECT_EQ(EngineTest::QueueTexts(5, true), c.expectedHigh) << c.name;
        EXPECT_EQ(EngineTest::QueueTexts(5, false), c.expectedLow) << c.name;
    }
    EngineTest::ResetEngine();
}

// On the line (a pseudo-terminal: the bound is the scheduler's, whatever the link).
class StatusReadsBesideSettingsReads : public EndToEndLine::EndToEnd {};

// Device 3 answers each request 300 ms late and may hold the line 500 ms, so
// a turn of it carries two requests; device 4 beside it has reads of its own.
// An editor's dozen settings reads of device 3 wait in its high queue, and its
// status read is queued behind them, again whenever none waits (as the poll
// asks for it every status period). Each status read goes out within two of
// device 3's turns from when it was queued (one in which the settings reads
// passed it, then one that sends it first), and the settings reads still go
// on in the turns between: all twelve within twice as many turns as they are.
TEST_P(StatusReadsBesideSettingsReads, AStatusReadWaitsOneTurnOfItsDeviceBehindThem) {
    constexpr int Late = 3, Other = 4, Status = 13, Gets = 12;
    kvsim::Instrument& late = NativeDevice(Late, 3);
    late.fault = {kvsim::Fault::Late, -1, 300};
    late.readings["STS"] = "0001";
    NativeDevice(Other, 4);
    CommandTemplates[Late][Status] = {TemplateType::Status, 2000, 12, "STS", 7};
    for (int d : {Late, Other}) {
        Devices[d].MaxTimeDevAccess = 500;
        DeviceLinks[d].MaxTimeDevAccess = 500;
        for (int e = 40; e < 40 + Gets; ++e) {
            sim.bus().At(d)->settings[std::to_string(e)] = "+0070  ";
            CommandTable[d][e].CodeText = Variant(std::to_string(e));
        }
    }
    for (int e = 40; e < 40 + Gets; ++e) Core::QueueDeviceCommand(Late, 8, e, Variant(0), true);
    for (int e = 40; e < 40 + Gets; ++e) Core::QueueDeviceCommand(Other, 8, e, Variant(0), false);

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
                Core::QueueDeviceCommand(Late, Status, 0, Variant(0), true);
                queued.push_back(Platform::TickMs());
            }
            return !getsLeft() && !DeviceLinks[Late].Busy();
        },
        3000));
    std::vector<int64_t> sent, getsAt;
    for (size_t i = 0; i < late.requests.size(); ++i)
        (late.requests[i] == "03STS\r" ? sent : getsAt).push_back(static_cast<int64_t>(late.requestTimes[i]));
    ASSERT_GE(sent.size(), 3u) << "status reads beside the settings reads";
    const auto turnsOfLate = [&](int64_t from, int64_t until) {
        size_t n = 0;
        for (const TestSupport::TurnLog::Turn& t : turns.Turns()) n += t.device == Late && t.from > from && t.from <= until;
        return n;
    };
    for (size_t i = 0; i < sent.size() && i < queued.size(); ++i)
        EXPECT_LE(turnsOfLate(queued[i], sent[i]), 2u) << "status read " << i + 1 << " of " << sent.size();
    EXPECT_LE(turnsOfLate(0, getsAt.back()), 2u * Gets) << "turns until the settings reads were done";
}

INSTANTIATE_TEST_SUITE_P(SerialLine, StatusReadsBesideSettingsReads, ::testing::Values(EndToEndLine::Transport::Pty),
                         EndToEndLine::Name);

}  // namespace
