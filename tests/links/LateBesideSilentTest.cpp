// A remote site behind the GPRS unit (the simulated cellular unit on a
// loopback TCP port), or behind the dial-up modem's call, where the line is
// slower than the devices' sample period: one device switched off, two
// answering late enough that their requests go twice (their delay wandering
// by up to 60 ms, as a link's does), one that stops answering its
// temperature request two minutes in. From Connect All on, the program's own
// timer slots run on its manual clock (no box, question or nested loop is on
// the path), so ten minutes of the line pass in seconds.
#include <gtest/gtest.h>

#include <QAction>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BasicDevices.h"
#include "CellularFixture.h"
#include "RowStamps.h"
#include "SimRequests.h"
#include "TurnLog.h"
#include "app/MDIDevFrame.h"
#include "engine/EngineState.h"
#include "logs/DeviceLogFiles.h"
#include "platform/Database.h"
#include "registry/NetConfig.h"
#include "registry/StoredFields.h"
#include "sim/PHInstrument.h"

namespace {

using TestSupport::LongestGap;
using TestSupport::RowStamps;
using TestSupport::Seconds;

constexpr int PeriodS = 10;
constexpr int64_t PeriodMs = PeriodS * 1000;

enum class Link { Gprs, Modem };

class SiteOfFive : public ::testing::TestWithParam<Link> {
protected:
    // Location "Remote": pH controllers in slots 1-5, slot 1 at address 7
    // (the site's master device), slots 2-5 at addresses 2-5, each logging
    // automatically every 10 s, its settings read again every 10 minutes.
    void SetUp() override {
        instruments[1] = &ModemTest::AddRemoteSite(line, "127.0.0.1");
        auto db = Registry::OpenNetworkDatabase();
        for (int slot = 2; slot <= 5; ++slot) {
            db->Execute("UPDATE Network SET configured = -1, enabled = -1, DeviceType = 'ZO642', DeviceModel = '0', "
                        "address = ?, Commtype = 0, MaxSamples = 2000, DisplaySettingTime = 5, "
                        "Password = 1234 WHERE InstrumentID = ?",
                        {slot, slot - 1});
            instruments[slot] = &static_cast<kvsim::PHInstrument&>(
                line.bus.Add(std::make_unique<kvsim::PHInstrument>(slot, "ZO642", "223")));
        }
        db->Execute("UPDATE Network SET LogRequest = -1, LogTime = ? WHERE configured = -1", {PeriodS});
        if (GetParam() == Link::Gprs) line.UseGprsUnit();
        else line.DefaultModemSettings();
        Global::SetLogTemplateName();
        program = std::make_unique<ModemTest::ProgramWindows>(line);
        frame = program->frame.get();
    }
    void TearDown() override { program.reset(); }

    // How often the instrument of the slot was asked its identification
    // (the probe of a link out of step, the try of a device that is off)
    // among the requests from `mark` on.
    size_t Probes(int slot, size_t mark) const {
        const std::vector<std::string> requests = TestSupport::Requests(*instruments[slot], mark);
        return static_cast<size_t>(std::count(requests.begin(), requests.end(), "MDR"));
    }

    CellularTest::UnitLine line{20};
    kvsim::PHInstrument* instruments[6] = {};
    std::unique_ptr<ModemTest::ProgramWindows> program;
    MDIDevFrame* frame = nullptr;
};

// Device 1 off, device 2 answering 1.0 s late and device 4 1.8 s late (their
// readings' time-out is 1 s: every request of 4 and most of 2 go twice; each
// answer up to 60 ms later again), device 3 answering at once, device 5
// answering everything but, from two minutes in, its temperature request.
// The line needs longer than the 10 s period for one round of every device,
// so late rounds stand most of the time. Yet:
// - no device is passed over twice while it waits (judged from the turns the
//   test saw and the queues it looked at, not from the scheduler's count),
//   and each answering device writes a row a round: no gap between its rows is
//   longer than the bound allows (one turn of each other device and one more,
//   each as long as the longest seen of it, besides its own turn and the tick
//   that writes the row); its rows come no closer than half a period (a round
//   split across two turns wrote pairs of rows 2 s apart);
// - the late devices' later answers, come after the line's wait for them but
//   before their next command, leave their links in step: no probe of theirs;
// - every answering device's settings are read again within ten minutes and
//   a few of its turns;
// - the partly answering device, lost for its unanswered request, writes the
//   row of that round and its next row within the bound: it is tried again at
//   its next poll round;
// - the device that is off is tried once a round of the line at most.
TEST_P(SiteOfFive, GprsLateBesidePartlyAnsweringEveryAnsweringDeviceLogsAtTheLinesPace) {
    instruments[1]->fault = {kvsim::Fault::Silent, -1};
    instruments[2]->fault = {kvsim::Fault::Late, -1, 1000, "", 0, "", 60};
    instruments[4]->fault = {kvsim::Fault::Late, -1, 1800, "", 0, "", 60};

    frame->MenuItem("smnuConnectAll")->trigger();
    const std::vector<int> answering = {2, 3, 4, 5};
    ASSERT_TRUE(line.RunUntil(
        [&] {
            for (int s : answering)
                if (Devices[s].DeviceWindowOpen == 0 || TestSupport::SheetRows(s, 2).empty()) return false;
            return true;
        },
        300000))
        << "devices 2, 3, 4 and 5 log";

    TestSupport::TurnLog turns;
    line.onEvents = [&] { turns.Look(); };
    size_t marks[6] = {};
    for (int s : {1, 2, 3, 4, 5}) marks[s] = instruments[s]->requests.size();
    const int64_t from = Platform::TickMs();
    line.RunMs(120000);
    // Device 5 stops answering its temperature request.
    const int64_t fault = Platform::TickMs();
    instruments[5]->fault = {kvsim::Fault::Silent, -1, 0, "", 0, "TMR"};
    line.RunMs(540000);
    line.onEvents = nullptr;
    const int64_t until = Platform::TickMs();

    EXPECT_LE(turns.MostPassedOver(), 1) << "a device passed over twice while it waited: " << turns.FirstPassedOverTwice();
    for (int s : answering) {
        const std::vector<int64_t> stamps = RowStamps(s, from, until);
        // A sample falls due every sample period (the log period, or the poll
        // period where longer: over the modem 15 s for each other window); its
        // round goes out at the device's next turn, at most one wait for the
        // line later; the one-second tick writes the row.
        const int64_t period = PollingStates[s].LogPeriod * 1000L;
        const int64_t wait = turns.BoundBetweenTurns(s);
        const int64_t bound = period + wait + 1000;
        SCOPED_TRACE(testing::Message() << "slot " << s << ": rows stamped" << Seconds(stamps, from)
                                        << " s; the bound " << bound << " ms");
        // Rows a minute, in hundredths.
        RecordProperty("rows_a_minute_x100_" + std::to_string(s),
                       static_cast<int>(stamps.size() * 6000000 / static_cast<size_t>(until - from)));
        RecordProperty("longest_turn_ms_" + std::to_string(s), static_cast<int>(turns.LongestTurn(s)));
        if (s == 5) {
            // Lost for its unanswered request (the round of it writes its row
            // with the pH it answered) and tried again on its own at its next
            // poll round, not in turn behind the device that is off: its next
            // row comes within the bound, its sample clock kept.
            EXPECT_LE(LongestGap(RowStamps(s, from, fault), from, fault), bound);
            const int64_t after = LongestGap(stamps, fault, until);
            RecordProperty("longest_gap_after_fault_ms", static_cast<int>(after));
            EXPECT_LE(after, bound) << "the partly answering device back";
        } else {
            EXPECT_LE(LongestGap(stamps, from, until), bound) << "no longer without a row than the bound";
        }
        for (size_t i = 1; i < stamps.size(); ++i)
            EXPECT_GE(stamps[i] - stamps[i - 1], period / 2) << "one row a round, at " << i;
        // The ten-minute re-read came (its first settings request).
        const std::vector<std::string> requests = TestSupport::Requests(*instruments[s], marks[s]);
        EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const std::string& r) { return r.rfind("GET", 0) == 0; }))
            << "the settings read again";
    }
    for (int s : {2, 4}) EXPECT_EQ(Probes(s, marks[s]), 0u) << "slot " << s << " probed after its late answers";
    // The device that is off costs the line one identification send a round
    // (the line's, slower than the period; the clean device writes a row a
    // round), not one each of its own poll periods.
    const size_t rounds = RowStamps(3, from, until).size();
    // What each device costs the line a round: its turns' time over the rounds.
    std::map<int, int64_t> held;
    std::map<int, int> turnsOf;
    for (const TestSupport::TurnLog::Turn& t : turns.Turns()) {
        held[t.device] += t.until - t.from;
        ++turnsOf[t.device];
    }
    for (const auto& [device, ms] : held) {
        RecordProperty("line_ms_a_round_" + std::to_string(device), static_cast<int>(ms / static_cast<int64_t>(rounds)));
        // The turns a round of the device takes, in tenths.
        RecordProperty("turns_a_round_x10_" + std::to_string(device),
                       static_cast<int>(turnsOf[device] * 10 / static_cast<int>(rounds)));
    }
    RecordProperty("tries_of_the_device_off", static_cast<int>(Probes(1, marks[1])));
    EXPECT_LE(Probes(1, marks[1]), rounds + 1) << "tries of the device that is off in " << rounds << " rounds";
}

INSTANTIATE_TEST_SUITE_P(Links, SiteOfFive, ::testing::Values(Link::Gprs, Link::Modem),
                         [](const auto& info) { return info.param == Link::Gprs ? "Gprs" : "Modem"; });

}  // namespace
