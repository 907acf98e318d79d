// The rows a logging site writes, held against what the instruments served and
// when each sample fell due: a fresh program folder, Connect All, logging every
// 10 s chosen in each device's options, readings that change every second (so
// that a cell tells which answer it came from), and what one device, one
// request or one window does on the way.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BasicDevices.h"
#include "LoggingSite.h"
#include "ModalScript.h"
#include "RowStamps.h"
#include "SimRequests.h"
#include "app/NetworkSettingForm.h"
#include "engine/Core.h"
#include "engine/EngineState.h"
#include "logs/DeviceLogFiles.h"
#include "families/common/editor/SettingsEditorFrame.h"
#include "sim/ECInstrument.h"
#include "sim/KV880Instrument.h"
#include "sim/PHInstrument.h"

using TestSupport::FreshSite;
using TestSupport::LoggedDevice;
using TestSupport::RowStamps;
using TestSupport::Seconds;

namespace {

constexpr int PH = 1, EC = 2, KV880 = 3;

// A pH controller, a conductivity controller and a KV 880, each logging every
// 10 s, their readings' columns and the requests that read them (the KV 880's
// conductivity answered in mS, logged in uS).
const std::vector<LoggedDevice> kLogged = {
    {PH, 10, 9, {{2, "PHR", 1}, {3, "MVR", 1}, {4, "TMR", 1}}},
    {EC, 10, 9, {{2, "CVR", 1}, {3, "TDR", 1}, {4, "TMR", 1}}},
    {KV880, 10, 8, {{2, "ECR", 1000}, {3, "TMR", 1}}},
};

class LoggingSite : public TestSupport::LoggingSite {
public:
    LoggingSite()
        : TestSupport::LoggingSite({{"ph", 1}, {"ec", 2}, {"k880", 3}}, kLogged),
          ph(Sim<kvsim::PHInstrument>(PH)),
          ec(Sim<kvsim::ECInstrument>(EC)),
          kv(Sim<kvsim::KV880Instrument>(KV880)) {
        vary = [this](int64_t s) {
            ph.pH = 7 + static_cast<double>(s % 50) / 100;
            ph.temperature = 20 + static_cast<double>(s % 40) / 10;
            ec.conductivity = 1000 + static_cast<double>(s % 300);
            ec.temperature = 21 + static_cast<double>(s % 40) / 10;
            kv.conductivity = 1 + static_cast<double>(s % 300) / 1000;
            kv.temperature = 22 + static_cast<double>(s % 40) / 10;
        };
    }

    // The KV 880's settings editor opened through Device > Instrument Settings,
    // kept open `seconds` while the line runs, then closed.
    bool OpenEditor(double seconds) {
        return WithEditor(KV880, [&](SettingsEditorFrame&) { site.wire.RunSeconds(seconds); });
    }

    kvsim::PHInstrument& ph;
    kvsim::ECInstrument& ec;
    kvsim::KV880Instrument& kv;
};

// Network > Network Configuration: Automatic logging ticked for the given
// slots and left clear for the others, Update on each slot in turn, Close.
bool TickAutomaticLogging(FreshSite& site, const std::set<int>& logging) {
    bool shown = false;
    TestSupport::WhenShown<NetworkSettingForm>(
        [&](NetworkSettingForm& f) {
            f.MoveCmd[0]->click();
            for (int s = 1; s <= site.Slots(); ++s) {
                f.AutoLogCheck->setChecked(logging.count(s) != 0);
                f.CmdUpdate->click();
            }
            f.CmdClose->click();
        },
        &shown);
    return site.Menu("smnuLoadNetCfg") && shown;
}

// When each of the device's poll rounds began (ms): the requests of its first
// reading after `from`, a request within 5 s of the one before (sent again)
// counting with its round.
std::vector<int64_t> PollRounds(FreshSite& site, int slot, int64_t from) {
    const int first = Core::FirstTemplate(slot, TemplateType::Measurement);
    const std::string reading = CommandTemplates[slot][first].Mnemonic;
    const kvsim::Instrument& inst = site.Instrument(slot);
    const std::vector<std::string> requests = TestSupport::Requests(inst);
    std::vector<int64_t> rounds;
    double last = -1e18;
    for (size_t i = 0; i < requests.size() && i < inst.requestTimes.size(); ++i) {
        const double at = inst.requestTimes[i];
        if (requests[i] != reading || at < static_cast<double>(from)) continue;
        if (at - last > 5000) rounds.push_back(static_cast<int64_t>(at));
        last = at;
    }
    return rounds;
}

}  // namespace

// Eight windows on one line, as the README's first steps make them: a fresh
// program folder provisioned by -C, Automatic logging ticked in Network
// Configuration for three devices (the default log period, 10 s), Connect All,
// and two devices answering 1.5 s and 1.1 s late logging every 20 s and 30 s
// chosen in their options. Every device is polled every 14 s (2 s a window),
// the period the program shows for the rows of the three. Then, for ten poll
// rounds, each of the three writes one row for each poll round (its readings'
// time between that round and the next), and the 20 s and 30 s devices keep
// every due time.
TEST(LoggedSamples, RowEveryPollRoundOfEightWindowsAtTheDefaultPeriod) {
    FreshSite site({{"ph", 1}, {"orp", 2}, {"ec", 3}, {"k671", 4}, {"k880", 5}, {"ph", 6}, {"ec", 7}, {"k880", 8}});
    const std::set<int> atDefault = {2, 6, 8};
    const std::map<int, int> chosen = {{3, 20}, {7, 30}};  // slot -> sample delay (s)
    ASSERT_TRUE(TickAutomaticLogging(site, atDefault));
    for (int s : atDefault) ASSERT_NE(Devices[s].LogRequest, 0) << s;
    ASSERT_TRUE(site.ConnectAll());
    for (int s = 1; s <= site.Slots(); ++s) ASSERT_NE(Devices[s].DeviceWindowOpen, 0) << "slot " << s;
    for (const auto& [slot, seconds] : chosen)
        ASSERT_TRUE(site.LogEvery(slot, seconds, site.wire.folder.File("D0" + std::to_string(slot) + ".xlsx")));
    site.Instrument(3).fault = {kvsim::Fault::Late, -1, 1500};
    site.Instrument(7).fault = {kvsim::Fault::Late, -1, 1100};
    ASSERT_TRUE(site.wire.RunUntil(
        [&] {
            for (int s : {2, 3, 6, 7, 8})
                if (TestSupport::SheetRows(s, 2).empty()) return false;
            return true;
        },
        90))
        << "every logging device logs";
    for (int s : atDefault) {
        EXPECT_EQ(Devices[s].LogTime, 10) << "slot " << s;
        EXPECT_EQ(PollingStates[s].MeasPeriod, 14) << "slot " << s << " is polled every 14 s";
    }

    constexpr size_t Rounds = 10;
    constexpr int64_t RoundMs = 14000;
    const int64_t from = site.wire.clock.TickMs();
    ASSERT_TRUE(site.wire.RunUntil(
        [&] {
            for (int s : atDefault)
                if (PollRounds(site, s, from).size() <= Rounds) return false;
            return true;
        },
        static_cast<double>((Rounds + 3) * RoundMs) / 1000))
        << "ten poll rounds of each device at the default period";
    const int64_t until = Platform::TickMs();

    size_t lateRounds = 0;
    for (int s : atDefault) {
        SCOPED_TRACE(testing::Message() << "slot " << s);
        const std::vector<int64_t> rounds = PollRounds(site, s, from);
        const std::vector<int64_t> stamps = RowStamps(s);
        ASSERT_GT(rounds.size(), Rounds);
        // Each row goes to the round its readings' time falls in: at or after
        // the round's first request, before the next round's.
        std::vector<int> rows(rounds.size(), 0);
        for (int64_t stamp : stamps) {
            size_t k = rounds.size();
            while (k > 0 && rounds[k - 1] >= stamp + 1000) --k;
            if (k > 0) ++rows[k - 1];
        }
        const std::string seen =
            "rounds at" + Seconds(rounds, from) + " s, rows stamped" + Seconds(stamps, from) + " s";
        for (size_t k = 0; k + 1 < rounds.size(); ++k)
            EXPECT_EQ(rows[k], 1) << "the poll round at " << (rounds[k] - from) / 1000.0 << " s; " << seen;
        // How late each round went out behind the slow devices' turns: the
        // samples fall due on a grid of 14 s, which the least late round
        // stands for.
        const auto onGrid = [&](size_t k) { return rounds[k] - RoundMs * static_cast<int64_t>(k); };
        int64_t least = INT64_MAX;
        for (size_t k = 0; k < rounds.size(); ++k) least = std::min(least, onGrid(k));
        for (size_t k = 0; k + 1 < rounds.size(); ++k) lateRounds += onGrid(k) - least >= 1300 ? 1 : 0;
        const double mean =
            static_cast<double>(rounds.back() - rounds.front()) / static_cast<double>(rounds.size() - 1);
        EXPECT_NEAR(mean, RoundMs, 500) << "a poll round every 14 s; " << seen;
    }
    // Rounds that went out late behind another device's turn (as a full
    // site's poll behind its neighbours' settings re-read, 1.3-1.7 s) were
    // among them, each with its row.
    EXPECT_GE(lateRounds, 3u);
    for (const auto& [slot, period] : chosen) {
        SCOPED_TRACE(testing::Message() << "slot " << slot << ", logging every " << period << " s");
        std::vector<int64_t> stamps;
        for (int64_t stamp : RowStamps(slot))
            if (stamp >= from && stamp <= until) stamps.push_back(stamp);
        const int64_t periodMs = period * 1000LL;
        EXPECT_GE(static_cast<int64_t>(stamps.size()), (until - from) / periodMs - 1)
            << "rows stamped" << Seconds(stamps, from);
        for (size_t k = 1; k < stamps.size(); ++k) {
            EXPECT_GT(stamps[k] - stamps[k - 1], periodMs / 2) << "rows stamped" << Seconds(stamps, from);
            EXPECT_LT(stamps[k] - stamps[k - 1], periodMs * 3 / 2) << "rows stamped" << Seconds(stamps, from);
        }
    }
}

// One thing going wrong at a time beside two devices that answer: every due
// sample of every device still gets one row, at or after its due time, of
// values served since the row before; a device off owes no row while off.
TEST(LoggedSamples, EveryDueSampleOnceWhateverOneDeviceOrRequestDoes) {
    struct Case {
        const char* name;
        std::function<void(LoggingSite&)> fault;
    };
    const Case cases[] = {
        {"readings answered near their time-out (a request on the line when the sample falls due)",
         [](LoggingSite& l) {
             l.ec.fault = {kvsim::Fault::Late, -1, 900};
             l.kv.fault = {kvsim::Fault::Late, -1, 900};
         }},
        {"a refused temperature",
         [](LoggingSite& l) { l.ph.fault = {kvsim::Fault::Refuse, 2, 0, "", 0, "TMR"}; }},
        {"a device off for 30 s and on again",
         [](LoggingSite& l) {
             l.ec.fault = {kvsim::Fault::Silent, -1};
             l.ledger.Excuse(EC, l.Now() - 10000, l.Now() + 45000);
             l.Run(30);
             l.ec.fault = {};
         }},
        {"the KV 880's settings editor opened after its readings",
         [](LoggingSite& l) {
             const size_t served = l.kv.served.size();
             ASSERT_TRUE(l.site.wire.RunUntil([&] { return l.kv.served.size() > served; }, 12));
             ASSERT_TRUE(l.OpenEditor(25));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoggingSite l;
        ASSERT_TRUE(l.Start());
        l.Run(5);
        c.fault(l);
        l.Run(60);
        EXPECT_EQ(l.Breaches(), "");
    }
}

// Disconnect All while samples are due, then Connect All answered Yes to add
// to the same workbooks: the first row of each device comes 30 s after its
// window opens again, with readings, and then one every period.
TEST(LoggedSamples, ConnectAllAfterDisconnectAllAppendsFromTheFirstDueSample) {
    LoggingSite l;
    ASSERT_TRUE(l.Start());
    // Disconnected just after a sample fell due, before its row (its readings
    // still on their way).
    l.ph.fault = {kvsim::Fault::Late, -1, 900};
    ASSERT_TRUE(l.site.wire.RunUntil([] { return Devices[PH].LogDue != 0; }, 15));
    l.ph.fault = {};
    ASSERT_TRUE(l.site.DisconnectAll());
    l.Run(5);
    // Each device's question: add the new samples to its workbook? Yes.
    for (size_t i = 0; i < kLogged.size(); ++i) l.site.wire.boxes.Answer(Platform::IdYes);
    const size_t told = l.site.wire.boxes.shown.size();
    ASSERT_TRUE(l.site.ConnectAll());
    ASSERT_EQ(l.site.wire.boxes.shown.size(), told + kLogged.size());
    l.Run(65);
    for (int s = 1; s <= 3; ++s) EXPECT_EQ(DeviceLogFiles[s].FileName, l.Book(s));
    for (const LoggedDevice& d : kLogged) EXPECT_GE(l.ledger.Rows(d.slot), 5u) << "slot " << d.slot;
    EXPECT_EQ(l.Breaches(), "");
}

// A few minutes of a logging site with its faults on a schedule: a refused
// reading, answers late (near their time-out), a device off and on, the KV
// 880's editor opened after its readings, then Disconnect All and Connect All
// adding to the same workbooks. Every row of every workbook is held against
// what the instruments served and the due times: every due sample once (a
// device off owes none meanwhile), nothing early, no " -- " where a value was
// served, no junk row.
TEST(LoggedSamples, SoakOfAMixedBusWithItsFaultsOnASchedule) {
    LoggingSite l;
    ASSERT_TRUE(l.Start());
    const int64_t t0 = l.Now();
    const auto at = [t0](double s) { return t0 + static_cast<int64_t>(s * 1000); };
    // The conductivity controller leaves its conductivity request unanswered
    // for 40 s (its own samples then lack that reading), and later is switched
    // off and on again.
    l.ledger.Excuse(EC, at(0), at(75));
    l.ledger.Excuse(EC, at(125), at(175));
    l.Run(270, {
        {5, [&] { l.ec.fault = {kvsim::Fault::Silent, -1, 0, "", 0, "CVR"}; }},
        {45, [&] { l.ec.fault = {}; }},
        {50, [&] { l.ph.fault = {kvsim::Fault::Refuse, 2, 0, "", 0, "TMR"}; }},
        {70, [&] { l.kv.fault = {kvsim::Fault::Late, -1, 900}; l.ph.fault = {kvsim::Fault::Late, -1, 900}; }},
        {100, [&] { l.kv.fault = l.ph.fault = {}; }},
        {130, [&] { l.ec.fault = {kvsim::Fault::Silent, -1}; }},
        {160, [&] { l.ec.fault = {}; }},
        {175, [&] { ASSERT_TRUE(l.OpenEditor(25)); }},
        {215, [&] { ASSERT_TRUE(l.site.DisconnectAll()); }},
        {220, [&] {
             for (size_t i = 0; i < kLogged.size(); ++i) l.site.wire.boxes.Answer(Platform::IdYes);
             ASSERT_TRUE(l.site.ConnectAll());
         }},
    });
    for (const LoggedDevice& d : kLogged) EXPECT_GE(l.ledger.Rows(d.slot), 15u) << "slot " << d.slot;
    EXPECT_EQ(l.Breaches(), "");
}
