// Devices that answer later than every window the line keeps for their sends
// (later than a device is kept): lost, tried by the polling in turn, their
// tries' identification texts coming tens of seconds late, and their late
// texts meeting the requests the line sends them once they are back. Nothing
// any of them answered is stored under another command: every value a link
// stores is the instrument's answer to a request of that very command,
// traced through values that change every tenth of a second; what the line
// cannot place is stored as not answered. Each site starts from a fresh
// program folder and Connect All, on the RS-485 bus and behind the TCP link.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FreshSite.h"
#include "SimRequests.h"
#include "StoredAnswers.h"
#include "engine/SerialClass.h"
#include "engine/EngineState.h"
#include "sim/PHInstrument.h"

using TestSupport::FreshSite;
using TestSupport::SimLine;
using TestSupport::StoredAnswers;

namespace {

constexpr SimLine kLines[] = {SimLine::PseudoTerminal, SimLine::LoopbackTcp};

const char* LineName(SimLine line) { return line == SimLine::PseudoTerminal ? "RS-485" : "TCP"; }

// Late by `ms` give or take `wobble`, each answer after the one before (an
// instrument answers in order).
kvsim::FaultPlan Late(int ms, int wobble) { return {kvsim::Fault::Late, -1, ms - wobble, "", 0, "", 2 * wobble}; }

// Readings that change every tenth of a second, each device's its own, so
// that a stored value names the request it answered.
void Vary(FreshSite& site) {
    const int64_t tenth = kvsim::Simulator::NowMs() / 100;
    for (int slot = 1; slot <= site.Slots(); ++slot) {
        auto& ph = dynamic_cast<kvsim::PHInstrument&>(site.Instrument(slot));
        ph.pH = 2 + static_cast<double>((tenth + 97 * slot) % 1000) / 100;
        ph.mV = -400 + static_cast<double>((tenth + 89 * slot) % 800);
        ph.temperature = 5 + static_cast<double>((tenth + 83 * slot) % 900) / 10;
    }
}

std::vector<size_t> Marks(FreshSite& site) {
    std::vector<size_t> marks;
    for (int slot = 1; slot <= site.Slots(); ++slot) marks.push_back(site.Requests(slot));
    return marks;
}

std::vector<int> Slots(const FreshSite& site) {
    std::vector<int> all;
    for (int slot = 1; slot <= site.Slots(); ++slot) all.push_back(slot);
    return all;
}

// The site connected and polled, every tick traced.
::testing::AssertionResult Connected(FreshSite& site, StoredAnswers& stored) {
    site.wire.onTick = [&] {
        Vary(site);
        stored.Look();
    };
    if (!site.ConnectAll()) return ::testing::AssertionFailure() << "Connect All did not run";
    for (int slot = 1; slot <= site.Slots(); ++slot)
        if (Devices[slot].DeviceWindowOpen == 0) return ::testing::AssertionFailure() << "slot " << slot << " not identified";
    if (!site.RunUntilPolled(Slots(site), Marks(site), 20)) return ::testing::AssertionFailure() << "not polled";
    return ::testing::AssertionSuccess();
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size() && i < 8; ++i) out += "\n  " + lines[i];
    if (lines.size() > 8) out += "\n  ... " + std::to_string(lines.size() - 8) + " more";
    return out;
}

int Count(const std::vector<std::string>& requests, const std::string& request) {
    return static_cast<int>(std::count(requests.begin(), requests.end(), request));
}

}  // namespace

// The cases the line used to get wrong: two devices 25 and 26 s late whose
// tries took each other's texts, a pH controller 39 s late whose millivolt
// text was stored as its pH, and a pH controller switched off and on again
// 21 s late, tried every round, whose try took an older try's text and whose
// next pH request then took the answer of one sent 20 s before. Each late
// device is lost, tried by the polling, and never has a value stored under
// another command; the device on time beside it is polled and traced all along.
TEST(LaterThanEveryWindow, LateDevicesAndTheirTriesStoreNothingUnderAnotherCommand) {
    struct Case {
        const char* name;
        int devices;
        std::vector<std::pair<int, kvsim::FaultPlan>> late;   // slot, how late
        bool offFirst;   // switched off until found off, on again late a minute later
    };
    const Case cases[] = {
        {"two pH controllers 26.1 and 25 s late beside one on time", 3, {{1, Late(26100, 500)}, {2, Late(25000, 500)}}, false},
        {"a pH controller 39 s late beside one on time", 2, {{1, Late(39000, 500)}}, false},
        {"a pH controller switched off and on again 21 s late beside one on time", 2, {{1, Late(21000, 300)}}, true},
    };
    for (SimLine line : kLines)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + LineName(line));
            std::vector<TestSupport::SiteInstrument> instruments;
            for (int slot = 1; slot <= c.devices; ++slot) instruments.push_back({"ph", slot});
            FreshSite site(instruments, line);
            StoredAnswers stored(site);
            ASSERT_TRUE(Connected(site, stored));
            site.wire.RunSeconds(30);
            if (c.offFirst) {
                site.Instrument(1).fault = {kvsim::Fault::Silent, -1};
                ASSERT_TRUE(site.wire.RunUntil([] { return Devices[1].Answering == 0; }, 60)) << "found off";
                site.wire.RunSeconds(60);
            }
            const std::vector<size_t> marks = Marks(site);
            for (const auto& [slot, late] : c.late) {
                site.Instrument(slot).fault = late;
                site.Instrument(slot).answersInOrder = true;
            }
            const int onTime = c.devices;
            const int before = stored.Traced(onTime);
            site.wire.RunSeconds(360);
            EXPECT_EQ(Joined(stored.Wrong()), "") << "values stored under another command";
            for (const auto& [slot, late] : c.late) {
                const auto requests = TestSupport::Requests(site.Instrument(slot), marks[static_cast<size_t>(slot - 1)]);
                EXPECT_GE(Count(requests, "MDR"), 4) << "slot " << slot << " tried by the polling, of " << requests.size();
                EXPECT_GE(static_cast<int>(site.Instrument(slot).served.size()), 4) << "its late texts came";
            }
            EXPECT_GE(stored.Traced(onTime) - before, 60) << "the device on time polled all along";
            site.wire.onTick = nullptr;
        }
}

// A device answering anywhere from 2 to 60 s late, each answer give or take
// half a second, at the defaults (three sends a command, the family's
// time-outs) and with one, two and five sends a command and its time-outs
// halved and doubled: every value stored under one of its commands is that
// command's own answer, or none is.
TEST(LaterThanEveryWindow, ADeviceTwoToSixtySecondsLateStoresEveryValueUnderItsOwnCommandOrNone) {
    struct Setting {
        int attempts;
        double timeouts;   // the family's time-outs times this
    };
    struct Case {
        Setting setting;
        int lateMs;
    };
    std::vector<Case> cases;
    for (int late = 2000; late <= 60000; late += 1100) cases.push_back({{3, 1.0}, late});
    for (Setting s : {Setting{1, 1.0}, Setting{2, 1.0}, Setting{5, 1.0}, Setting{3, 0.5}, Setting{3, 2.0}})
        for (int late : {3000, 13000, 27000, 58000}) cases.push_back({s, late});
    for (SimLine line : kLines)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(LineName(line)) + ", " + std::to_string(c.lateMs) + " ms late, " +
                         std::to_string(c.setting.attempts) + " sends a command, time-outs x" +
                         std::to_string(c.setting.timeouts));
            FreshSite site({{"ph", 1}, {"ph", 2}}, line);
            StoredAnswers stored(site);
            ASSERT_TRUE(Connected(site, stored));
            Devices[1].MaxAttemptDevice = DeviceLinks[1].MaxAttemptDevice = static_cast<int16_t>(c.setting.attempts);
            for (auto& t : CommandTemplates[1])
                t.TimeoutMs = static_cast<int32_t>(t.TimeoutMs * c.setting.timeouts);
            site.wire.RunSeconds(10);
            site.Instrument(1).fault = Late(c.lateMs, 500);
            site.Instrument(1).answersInOrder = true;
            const int before = stored.Traced(2);
            site.wire.RunSeconds(240);
            EXPECT_EQ(Joined(stored.Wrong()), "") << "values stored under another command";
            EXPECT_GE(stored.Traced(2) - before, 40) << "the device on time polled all along";
            EXPECT_GE(static_cast<int>(site.Instrument(1).served.size()), 10) << "the late device was asked";
            site.wire.onTick = nullptr;
        }
}

namespace {

// What the line did with a device's commands left unanswered: for each, the
// wait from its last unanswered send to the device's next request, and the
// device's readings asked in the 20 s after that send.
struct AfterSilence {
    std::vector<double> gapsMs;
    std::vector<int> readings;
};

// A site of two pH controllers, connected and polled; the first answers one
// pH request 20 s late when `spike` (then at once again), and 30, 60 and 90 s
// later leaves one pH command unanswered (all its sends).
AfterSilence Silences(SimLine line, bool spike) {
    FreshSite site({{"ph", 1}, {"ph", 2}}, line);
    StoredAnswers stored(site);
    AfterSilence out;
    if (!Connected(site, stored)) {
        ADD_FAILURE() << "not connected";
        return out;
    }
    site.wire.RunSeconds(20);
    kvsim::Instrument& inst = site.Instrument(1);
    if (spike) inst.fault = {kvsim::Fault::Late, 1, 20000, "", 0, "PHR"};
    site.wire.RunSeconds(30);
    for (int silence = 0; silence < 3; ++silence) {
        const size_t mark = inst.requests.size();
        inst.fault = {kvsim::Fault::Silent, std::max<int>(1, DeviceLinks[1].MaxAttemptDevice), 0, "", 0, "PHR"};
        site.wire.RunSeconds(30);
        const std::vector<std::string> requests = TestSupport::Requests(inst, mark);
        // The last pH request left unanswered, and what followed it.
        int silent = 0;
        size_t last = requests.size();
        for (size_t i = 0; i < requests.size() && silent < std::max<int>(1, DeviceLinks[1].MaxAttemptDevice); ++i)
            if (requests[i] == "PHR") {
                ++silent;
                last = i;
            }
        if (last + 1 >= requests.size()) {
            ADD_FAILURE() << "no request after the silence " << silence;
            return out;
        }
        const double at = inst.requestTimes[mark + last];
        out.gapsMs.push_back(inst.requestTimes[mark + last + 1] - at);
        int readings = 0;
        for (size_t i = last + 1; i < requests.size(); ++i)
            readings += requests[i] == "PHR" && inst.requestTimes[mark + i] < at + 20000;
        out.readings.push_back(readings);
    }
    EXPECT_EQ(Joined(stored.Wrong()), "");
    site.wire.onTick = nullptr;
    return out;
}

}  // namespace

// One answer 20 s late, then every answer on time: the spike costs nothing
// after it. Each command the device later leaves unanswered is followed by
// its next request as soon as it would be for a device never late, and its
// readings go on at the same pace; a device later than it can be kept is
// still shown as not answering, and taken back once it answers on time.
TEST(LaterThanEveryWindow, OneLateAnswerCostsNothingOnceOnTimeAgain) {
    for (SimLine line : kLines) {
        SCOPED_TRACE(LineName(line));
        const AfterSilence never = Silences(line, false);
        const AfterSilence once = Silences(line, true);
        ASSERT_EQ(never.gapsMs.size(), 3u);
        ASSERT_EQ(once.gapsMs.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_LE(once.gapsMs[i], never.gapsMs[i] + 2 * 20) << "silence " << i << ": the next request waited longer";
            EXPECT_GE(once.readings[i], never.readings[i] - 1) << "silence " << i << ": readings skipped";
        }
    }
    for (SimLine line : kLines) {
        SCOPED_TRACE(std::string("later than it can be kept, ") + LineName(line));
        FreshSite site({{"ph", 1}, {"ph", 2}}, line);
        StoredAnswers stored(site);
        ASSERT_TRUE(Connected(site, stored));
        site.Instrument(1).fault = Late(5000, 100);
        EXPECT_TRUE(site.wire.RunUntil([] { return Devices[1].Answering == 0; }, 60)) << "shown as not answering";
        site.wire.RunSeconds(60);
        EXPECT_EQ(Devices[1].Answering, 0) << "taken back while later than it can be kept";
        site.Instrument(1).fault = {};
        EXPECT_TRUE(site.wire.RunUntil([] { return Devices[1].Answering == -1; }, 40)) << "taken back on time";
        const int before = stored.Traced(1);
        site.wire.RunSeconds(30);
        EXPECT_GE(stored.Traced(1) - before, 6) << "polled again";
        EXPECT_EQ(Joined(stored.Wrong()), "");
        site.wire.onTick = nullptr;
    }
}
