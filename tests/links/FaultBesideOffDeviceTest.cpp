// A new user's site of five pH controllers at addresses 1-5 (addresses only,
// nothing known of them), Connect All and each device's logging ticked in its
// options at the shortest sample delay they offer, every answer at once: on a
// local RS-485 line, behind the cellular unit over GPRS and behind the
// dial-up modem's call. Then device 5 stops answering its temperature request
// and, at the moment its request goes silent, device 1 is switched off: two
// devices drop out together. Later device 5's fault is mended and put back
// while device 1 stays off; on a site whose device 1 is off from Connect
// All; and with device 5's pH request going silent instead, the first of its
// round. The program's own timer slots run on its manual clock, so the
// minutes of the line pass in seconds.
#include <gtest/gtest.h>

#include <QAction>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BasicDevices.h"
#include "FreshLinkSite.h"
#include "FreshSite.h"
#include "RowStamps.h"
#include "SampleLedger.h"
#include "TurnLog.h"
#include "app/MDIDevFrame.h"
#include "engine/ConnectionLife.h"
#include "engine/EngineState.h"
#include "logs/DeviceLogFiles.h"
#include "platform/Clock.h"

namespace FaultBesideOff {
namespace {

using LinksTest::Way;
using TestSupport::RowStamps;
using TestSupport::Seconds;

constexpr int kDevices = 5;
constexpr int Off = 1;
constexpr int Partly = 5;

struct SiteCase {
    const char* name;
    Way way;
};

// The site on its link, run on the program's manual clock: the fresh RS-485
// site of the tests' support, or the fresh site behind the GPRS unit or the
// modem's call.
class FaultBesideOffDevice : public ::testing::TestWithParam<SiteCase> {
protected:
    void SetUp() override {
        if (GetParam().way == Way::Rs485) {
            std::vector<TestSupport::SiteInstrument> five;
            for (int a = 1; a <= kDevices; ++a) five.push_back({"ph", a});
            local = std::make_unique<TestSupport::FreshSite>(five);
            local->wire.onTick = [this] { Look(); };
        } else {
            remote = std::make_unique<LinksTest::FreshLinkSite>(
                LinksTest::FreshLinkSiteOptions{GetParam().way, kDevices, true, "127.0.0.1"});
            remote->line.onEvents = [this] { Look(); };
        }
    }
    void TearDown() override {
        remote.reset();
        local.reset();
    }

    kvsim::Instrument& Instrument(int slot) { return local ? local->Instrument(slot) : remote->Instrument(slot); }
    MDIDevFrame& Frame() { return local ? *local->frame : *remote->frame; }
    NetForm& Net() { return local ? *local->net : *remote->program->net; }
    bool RunUntil(const std::function<bool()>& done, int64_t maxMs) {
        return local ? local->wire.RunUntil(done, static_cast<double>(maxMs) / 1000.0)
                     : remote->line.RunUntil(done, maxMs);
    }
    void RunMs(int64_t ms) {
        const int64_t until = Platform::TickMs() + ms;
        RunUntil([until] { return Platform::TickMs() >= until; }, ms + 1000);
    }

    // Every step: when each device was asked what (its requests' times on the
    // program's clock), and the test's action at a moment of the exchange.
    void Look() {
        for (int s = 1; s <= kDevices; ++s) {
            const std::vector<std::string>& requests = Instrument(s).requests;
            for (size_t i = asked[s].size(); i < requests.size(); ++i) {
                std::string r = requests[i].substr(2);
                if (!r.empty() && r.back() == '\r') r.pop_back();
                asked[s].push_back({Platform::TickMs(), r});
            }
        }
        turns.Look();
        if (onStep) onStep();
    }
    struct Asked {
        int64_t at = 0;
        std::string request;
    };
    // The times the device was asked the request in [from, until).
    std::vector<int64_t> AskedAt(int slot, const std::string& request, int64_t from, int64_t until = INT64_MAX) const {
        std::vector<int64_t> at;
        for (const Asked& a : asked[slot])
            if (a.request == request && a.at >= from && a.at < until) at.push_back(a.at);
        return at;
    }
    // Runs until the partly answering device's request (its temperature's
    // unless another is named) goes unanswered (its fault begun now), and
    // calls `then` at that moment; the moment is returned.
    int64_t FaultBegins(const std::function<void()>& then, const std::string& silent = "TMR") {
        Instrument(Partly).fault = {kvsim::Fault::Silent, -1, 0, "", 0, silent};
        const int64_t from = Platform::TickMs();
        int64_t at = 0;
        onStep = [&] {
            if (at == 0 && !AskedAt(Partly, silent, from).empty()) {
                at = Platform::TickMs();
                if (then) then();
            }
        };
        EXPECT_TRUE(RunUntil([&] { return at != 0; }, 10L * periodMs)) << "the temperature asked";
        onStep = nullptr;
        return at;
    }

    // Connect All, then each device that got its window logs at the shortest
    // sample delay its options offer: the site's polling round (15 s for each
    // other window through a call).
    void ConnectAllAndLog(int windowsExpected) {
        Frame().MenuItem("smnuConnectAll")->trigger();
        std::vector<int> open;
        const auto windows = [&] {
            open.clear();
            for (int d = 1; d <= kDevices; ++d)
                if (Devices[d].DeviceWindowOpen != 0) open.push_back(d);
            return static_cast<int>(open.size());
        };
        ASSERT_TRUE(RunUntil([&] { return windows() == windowsExpected && !Core::ConnectRunning(); }, 300000))
            << windows();
        int period = 10;
        for (int d : open) period = std::max<int>(period, Devices[d].MinPollPeriod);
        periodMs = period * 1000L;
        for (int d : open)
            ASSERT_TRUE(TestSupport::LogThroughOptions(Frame(), Net(), d, period, Global::DefaultLogFileName(d))) << d;
        ASSERT_TRUE(RunUntil(
            [&] {
                return std::all_of(open.begin(), open.end(), [](int d) { return RowStamps(d).size() >= 2; });
            },
            60000 + 3 * periodMs))
            << "every device logs";
    }

    // The partly answering device's fault, its request `silent` first
    // unanswered at `from`, cost it no row (checked until `to`).
    void ExpectNoRowLost(const char* name, const std::string& silent, int64_t from, int64_t to) {
        SCOPED_TRACE(name);
        // Its rows and their pH and temperature cells.
        std::vector<int64_t> stamps;
        std::vector<std::vector<std::string>> rows;
        {
            const std::vector<int64_t> all = RowStamps(Partly);
            const std::vector<std::vector<std::string>> cells = TestSupport::SheetRows(Partly, 5);
            ASSERT_EQ(all.size(), cells.size());
            for (size_t i = 0; i < all.size(); ++i)
                if (all[i] >= from - periodMs / 2 && all[i] <= to) {
                    stamps.push_back(all[i]);
                    rows.push_back(cells[i]);
                }
        }
        const std::vector<int64_t> tries = AskedAt(Partly, "MDR", from, to);
        SCOPED_TRACE(testing::Message() << "rows stamped" << Seconds(stamps, from) << " s; identification asked at"
                                        << Seconds(tries, from) << " s; device 1 asked it at"
                                        << Seconds(AskedAt(Off, "MDR", from, to), from) << " s");
        ASSERT_FALSE(tries.empty()) << "the partly answering device tried again";
        // Tried at its next turn: no more than one try of the device that is off before it.
        EXPECT_LE(AskedAt(Off, "MDR", from, tries.front()).size(), 1u) << "waited behind the device that is off";
        ASSERT_FALSE(stamps.empty());
        // The round its request first went unanswered in writes its row with
        // what was answered, " -- " for the silent reading, stamped with a
        // reading of that round.
        EXPECT_LT(stamps.front(), from + periodMs / 2) << "the fault's own round wrote no row";
        const size_t silentCell = silent == "PHR" ? 2 : 4, answeredCell = silent == "PHR" ? 4 : 2;
        double value = 0;
        EXPECT_EQ(rows.front()[silentCell], " -- ") << "the silent reading in the fault's round";
        EXPECT_TRUE(TestSupport::LeadingNumber(rows.front()[answeredCell], value))
            << "the answered reading in the fault's round: " << rows.front()[answeredCell];
        // No sample lost after it: its rows come on the sample clock they
        // kept, a sample period apart, each round at most one wait for the
        // line late (one turn of each other device and once more the
        // longest, besides its own), the one-second tick writing the row.
        const int64_t bound = periodMs + turns.BoundBetweenTurns(Partly) + 1000;
        EXPECT_LE(TestSupport::LongestGap(stamps, stamps.front(), to), bound) << "a row every sample after";
        for (size_t i = 1; i < stamps.size(); ++i)
            EXPECT_LE(stamps[i] - stamps[i - 1], periodMs * 3 / 2) << "a sample lost before row " << i;
        RecordProperty(std::string("fault_row_ms_") + std::to_string(++faults), static_cast<int>(stamps.front() - from));
        if (stamps.size() > 1)
            RecordProperty(std::string("row_after_fault_row_ms_") + std::to_string(faults),
                           static_cast<int>(stamps[1] - from));
    }
    // Taken back after its fault began at `from`, the device was asked its
    // readings once for its kept sample and the connect's refresh together.
    void ExpectReadingsAskedOnceAsItCameBack(int64_t from, int64_t to) {
        const std::vector<int64_t> tries = AskedAt(Partly, "MDR", from, to);
        ASSERT_FALSE(tries.empty()) << "the partly answering device tried again";
        EXPECT_EQ(AskedAt(Partly, "PHR", tries.front(), tries.front() + periodMs / 2).size(), 1u)
            << "its readings asked twice as it came back";
    }

    std::unique_ptr<TestSupport::FreshSite> local;
    std::unique_ptr<LinksTest::FreshLinkSite> remote;
    std::array<std::vector<Asked>, kDevices + 1> asked;
    std::function<void()> onStep;
    TestSupport::TurnLog turns;
    int64_t periodMs = 10000;
    int faults = 0;
};

// Neither fault costs a row: the round in which the temperature first goes
// unanswered writes its row with the pH it answered; the partly answering
// device is asked its identification at its next turn, not behind the device
// that is off (which answered in its round too), and back before its next
// sample, whose row it writes; then its rows come every sample period on the
// clock they kept. The same when its fault comes back beside the device that
// has been off for minutes.
TEST_P(FaultBesideOffDevice, FaultBeginsBesideAnOffDeviceCostsNoRow) {
    ASSERT_NO_FATAL_FAILURE(ConnectAllAndLog(kDevices));
    // Device 1 is switched off at the moment device 5's temperature goes unanswered.
    const int64_t fault = FaultBegins([this] { Instrument(Off).fault = {kvsim::Fault::Silent, -1}; });
    RunMs(6 * periodMs);
    // Mended, then put back while device 1 stays off.
    Instrument(Partly).fault = {};
    RunMs(3 * periodMs);
    const int64_t again = FaultBegins(nullptr);
    RunMs(6 * periodMs);
    const int64_t until = Platform::TickMs();
    ExpectNoRowLost("beside a device going off", "TMR", fault, again);
    ExpectReadingsAskedOnceAsItCameBack(fault, again);
    ExpectNoRowLost("beside a device off for minutes", "TMR", again, until);
    ExpectReadingsAskedOnceAsItCameBack(again, until);
}

// The same beside a device off since Connect All (no window of its own, its
// protocol not known yet, asked in turn in each); and with the pH request
// going silent, the round's first: the temperature asked behind it is
// answered, and the round writes its row with it.
TEST_P(FaultBesideOffDevice, FaultBeginsBesideAnOffDeviceSinceConnectAllCostsNoRow) {
    Instrument(Off).fault = {kvsim::Fault::Silent, -1};
    ASSERT_NO_FATAL_FAILURE(ConnectAllAndLog(kDevices - 1));
    const int64_t fault = FaultBegins(nullptr);
    RunMs(6 * periodMs);
    Instrument(Partly).fault = {};
    RunMs(3 * periodMs);
    const int64_t first = FaultBegins(nullptr, "PHR");
    RunMs(6 * periodMs);
    const int64_t until = Platform::TickMs();
    ExpectNoRowLost("the temperature silent beside a device off since Connect All", "TMR", fault, first);
    ExpectReadingsAskedOnceAsItCameBack(fault, first);
    ExpectNoRowLost("the pH silent", "PHR", first, until);
}

INSTANTIATE_TEST_SUITE_P(Links, FaultBesideOffDevice,
                         ::testing::Values(SiteCase{"Rs485", Way::Rs485}, SiteCase{"Gprs", Way::Gprs},
                                           SiteCase{"Modem", Way::Modem}),
                         [](const ::testing::TestParamInfo<SiteCase>& info) { return info.param.name; });

}  // namespace
}  // namespace FaultBesideOff
