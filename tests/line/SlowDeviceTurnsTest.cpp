// A device answering 1.5 s late whose settings are read at length (its KV 671
// settings editor opened, its ten-minute settings re-read) holds the line one
// turn at a time: the other devices' samples and its own due readings go
// between its settings reads. Each site starts from a fresh program folder,
// Connect All and logging chosen in the devices' options; the program's own
// timer slots run on its manual clock (the editor's window waits for nothing
// of its own), so the minutes measured pass in seconds.
#include <gtest/gtest.h>


#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BasicDevices.h"
#include "FreshSite.h"
#include "ModalScript.h"
#include "RowStamps.h"
#include "SampleLedger.h"
#include "SimRequests.h"
#include "TestSupport.h"
#include "TurnLog.h"
#include "engine/EngineState.h"
#include "families/common/editor/SettingsEditorFrame.h"
#include "logs/DeviceLogFiles.h"

using TestSupport::FreshSite;
using TestSupport::RowStamps;
using TestSupport::Seconds;

namespace {

constexpr int PeriodS = 10;
constexpr int64_t PeriodMs = PeriodS * 1000;

// Every due sample of the device in [from, until] has its row: the rows of a
// device logging every 10 s come no further apart than one and a half periods
// (a row's stamp is its round's reading, which goes out when the sample falls
// due or behind one turn of another device), from the start to the end.
void ExpectEveryDueSample(int slot, int64_t from, int64_t until) {
    const std::vector<int64_t> stamps = RowStamps(slot, from - PeriodMs, until);
    SCOPED_TRACE(testing::Message() << "slot " << slot << ": rows stamped" << Seconds(stamps, from) << " s");
    ASSERT_FALSE(stamps.empty());
    EXPECT_GE(stamps.size(), static_cast<size_t>((until - from) / PeriodMs));
    EXPECT_LE(TestSupport::LongestGap(stamps, from, until), PeriodMs * 3 / 2);
}

size_t Count(const std::vector<std::string>& requests, const std::string& prefix) {
    return static_cast<size_t>(std::count_if(requests.begin(), requests.end(),
                                             [&](const std::string& r) { return r.rfind(prefix, 0) == 0; }));
}

}  // namespace

// Six windows on one line (a poll every 10 s), five of them logging every
// 10 s; the KV 671 in slot 5 answers each request 1.5 s late. Device >
// Instrument Settings opens its editor, which reads the device's settings (a
// hundred requests, about two minutes of this device's answers), and is left
// open 60 s on the program's own timers: the five others keep every due
// sample, their rounds going out between the editor's reads, one turn of the
// slow device (its 2 s access time and the request on the line) at a time.
TEST(SlowDeviceTurns, SlowDeviceEditorLosesNoneOfTheOthersDueSamples) {
    constexpr int Slow = 5;
    const std::vector<int> logging = {1, 2, 3, 4, 6};
    FreshSite site({{"ph", 1}, {"orp", 2}, {"ec", 3}, {"ph", 4}, {"k671", 5}, {"ec", 6}});
    ASSERT_TRUE(site.ConnectAll());
    for (int s = 1; s <= site.Slots(); ++s) ASSERT_NE(Devices[s].DeviceWindowOpen, 0) << "slot " << s;
    for (int s : logging) ASSERT_TRUE(site.LogEvery(s, PeriodS, Global::DefaultLogFileName(s))) << "slot " << s;
    ASSERT_TRUE(site.wire.RunUntil(
        [&] {
            return std::all_of(logging.begin(), logging.end(),
                               [](int s) { return !TestSupport::SheetRows(s, 2).empty(); });
        },
        90))
        << "every logging device logs";

    site.Instrument(Slow).fault = {kvsim::Fault::Late, -1, 1500};
    const size_t mark = site.Requests(Slow);

    int64_t from = 0, until = 0;
    ASSERT_TRUE(site.WithEditor(Slow, [&](SettingsEditorFrame&) {
        from = Platform::TickMs();
        site.wire.RunSeconds(60);
        until = Platform::TickMs();
    })) << "the KV 671's settings editor did not open";

    const std::vector<std::string> slowRequests = TestSupport::Requests(site.Instrument(Slow), mark);
    // The editor's read ran the whole time: a settings read in the turns of
    // the slow device that its status pair leaves, and far from done.
    RecordProperty("settings_reads_in_60_s", static_cast<int>(Count(slowRequests, "GET")));
    EXPECT_GE(Count(slowRequests, "GET"), 15u) << "the editor read the settings";
    EXPECT_LT(Count(slowRequests, "GET"), 90u) << "the editor's read goes between the others' rounds";
    for (int s : logging) ExpectEveryDueSample(s, from, until);
}

// The same site with two more devices late, the pH controllers in slots 1
// and 4 answering 1.0 s and 1.8 s late (their readings sent twice): the
// line is slower than the period and every turn of the slow device carries
// its round, so the editor's reads go in the turns the bound keeps for them.
// The editor is left open two minutes: its device reads a setting at least
// every other turn of its own, no device is passed over twice, and the
// settings read a minute are recorded.
TEST(SlowDeviceTurns, SlowDeviceEditorBesideTwoOtherLateDevicesReadsEveryOtherTurn) {
    constexpr int Slow = 5;
    const std::vector<int> logging = {1, 2, 3, 4, 6};
    FreshSite site({{"ph", 1}, {"orp", 2}, {"ec", 3}, {"ph", 4}, {"k671", 5}, {"ec", 6}});
    ASSERT_TRUE(site.ConnectAll());
    for (int s : logging) ASSERT_TRUE(site.LogEvery(s, PeriodS, Global::DefaultLogFileName(s))) << "slot " << s;
    ASSERT_TRUE(site.wire.RunUntil(
        [&] {
            return std::all_of(logging.begin(), logging.end(),
                               [](int s) { return !TestSupport::SheetRows(s, 2).empty(); });
        },
        90))
        << "every logging device logs";

    site.Instrument(Slow).fault = {kvsim::Fault::Late, -1, 1500};
    site.Instrument(1).fault = {kvsim::Fault::Late, -1, 1000};
    site.Instrument(4).fault = {kvsim::Fault::Late, -1, 1800};
    const size_t mark = site.Requests(Slow);
    TestSupport::TurnLog turns;
    site.wire.onTick = [&] { turns.Look(); };
    int64_t from = 0, until = 0;
    ASSERT_TRUE(site.WithEditor(Slow, [&](SettingsEditorFrame&) {
        from = Platform::TickMs();
        site.wire.RunSeconds(120);
        until = Platform::TickMs();
    })) << "the KV 671's settings editor did not open";
    site.wire.onTick = nullptr;

    const size_t reads = Count(TestSupport::Requests(site.Instrument(Slow), mark), "GET");
    size_t slowTurns = 0;
    for (const TestSupport::TurnLog::Turn& t : turns.Turns()) slowTurns += t.device == Slow && t.from >= from ? 1 : 0;
    RecordProperty("settings_reads_a_minute_x10", static_cast<int>(reads * 600000 / static_cast<size_t>(until - from)));
    RecordProperty("turns_of_the_slow_device", static_cast<int>(slowTurns));
    EXPECT_GE(2 * reads + 2, slowTurns) << reads << " settings read in " << slowTurns << " turns";
    EXPECT_LE(turns.MostPassedOver(), 1) << "a device passed over twice while it waited";
}

// A pH controller answering 1.5 s late, logging every 10 s beside two
// devices, "Read the settings again every 10 min" ticked (the default). Its
// ten-minute re-read (the calibration record and every setting, over a
// minute of its answers) runs on the program's own timers: the device's own
// due readings go ahead of it, and it keeps every due sample, as do the others.
TEST(SlowDeviceTurns, SettingsRereadOfASlowDeviceLosesNoneOfItsOwnSamples) {
    constexpr int Slow = 1;
    const std::vector<int> logging = {1, 2, 3};
    FreshSite site({{"ph", 1}, {"ec", 2}, {"orp", 3}});
    ASSERT_TRUE(site.ConnectAll());
    for (int s : logging) ASSERT_TRUE(site.LogEvery(s, PeriodS, Global::DefaultLogFileName(s))) << "slot " << s;
    ASSERT_NE(Devices[Slow].ReqInstrSetting, 0) << "the re-read is ticked by default";
    ASSERT_EQ(Devices[Slow].InstrSettingTime, 10);
    // The program's clock up to 20 s before the re-read falls due.
    ASSERT_TRUE(site.wire.RunUntil(
        [&] {
            const PollingState& p = PollingStates[Slow];
            return p.SettingsPeriod > 0 && p.SettingsTicks >= p.SettingsPeriod - 20;
        },
        700));

    site.Instrument(Slow).fault = {kvsim::Fault::Late, -1, 1500};
    const size_t mark = site.Requests(Slow);
    const int64_t from = Platform::TickMs();
    // The re-read begins (the calibration record asked for) and runs 60 s.
    std::vector<std::string> requests;
    ASSERT_TRUE(site.wire.RunUntil(
        [&] {
            requests = TestSupport::Requests(site.Instrument(Slow), mark);
            return Count(requests, "CAR") > 0;
        },
        40))
        << "the settings re-read did not begin";
    site.wire.RunSeconds(60);
    const int64_t until = Platform::TickMs();
    requests = TestSupport::Requests(site.Instrument(Slow), mark);
    RecordProperty("settings_reads", static_cast<int>(Count(requests, "GET")));
    EXPECT_GE(Count(requests, "GET"), 10u) << "the re-read ran";
    for (int s : logging) ExpectEveryDueSample(s, from, until);
}
