// A device's status and settings reads beside its own late rounds (the line
// slower than the sample period, so that every turn of the device carries its
// due sample's readings): the readings go ahead of those reads, but in one of
// the device's turns at most, and its next turn sends them first. Each site
// starts from a fresh program folder, Connect All and logging chosen in the
// devices' options; the program's own timer slots run on its manual clock, so
// the minutes measured pass in seconds.
#include <gtest/gtest.h>


#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "BasicDevices.h"
#include "FreshSite.h"
#include "LoggingSite.h"
#include "ModalScript.h"
#include "RoundRows.h"
#include "RowStamps.h"
#include "SimRequests.h"
#include "TestSupport.h"
#include "TurnLog.h"
#include "engine/EngineState.h"
#include "logs/DeviceLogFiles.h"
#include "platform/Clock.h"
#include "sim/ECInstrument.h"

using TestSupport::FreshSite;
using TestSupport::RowStamps;
using TestSupport::Seconds;
using TestSupport::TurnLog;

namespace {

size_t Count(const std::vector<std::string>& requests, const std::string& prefix) {
    return static_cast<size_t>(std::count_if(requests.begin(), requests.end(),
                                             [&](const std::string& r) { return r.rfind(prefix, 0) == 0; }));
}

// The turns of the device that began in [from, until].
size_t TurnsOf(const TurnLog& turns, int device, int64_t from, int64_t until) {
    size_t n = 0;
    for (const TurnLog::Turn& t : turns.Turns()) n += t.device == device && t.from >= from && t.from <= until;
    return n;
}

// Connect All of conductivity controllers at bus addresses 1..n, each logging
// every `periodS` chosen in its options; true once each logged a row.
bool LogAll(FreshSite& site, int periodS) {
    if (!site.ConnectAll()) return false;
    for (int s = 1; s <= site.Slots(); ++s)
        if (!site.LogEvery(s, periodS, site.wire.folder.File("device " + std::to_string(s) + ".xlsx"))) return false;
    return site.wire.RunUntil(
        [&] {
            for (int s = 1; s <= site.Slots(); ++s)
                if (TestSupport::SheetRows(s, 2).empty()) return false;
            return true;
        },
        120);
}

std::vector<TestSupport::SiteInstrument> Conductivity(int n) {
    std::vector<TestSupport::SiteInstrument> site;
    for (int a = 1; a <= n; ++a) site.push_back({"ec", a});
    return site;
}

}  // namespace

// Four conductivity controllers answering 1.5 s late, logging every 10 s (a
// round of the four takes about 24 s: every turn of each carries its round),
// "Read the settings again every 10 min" ticked for the first. Its re-read's
// first settings request goes out within two of its turns once it falls due,
// and the whole re-read within twice as many turns as it has requests (at
// least one a turn every other turn), long before the next one; its rows and
// the others' keep coming, each within its period and a wait for the line.
TEST(SettingsReadsBesideLateRounds, TheTenMinuteRereadOfALateDeviceComesWithinAFewOfItsTurns) {
    constexpr int Reread = 1;
    FreshSite site(Conductivity(4));
    ASSERT_TRUE(LogAll(site, 10));
    Devices[Reread].ReqInstrSetting = -1;
    for (int s = 1; s <= 4; ++s) site.Instrument(s).fault = {kvsim::Fault::Late, -1, 1500};

    TurnLog turns;
    int64_t due = 0;
    size_t mark = 0;
    int16_t ticks = PollingStates[Reread].SettingsTicks;
    site.wire.onTick = [&] {
        turns.Look();
        // The re-read falls due: its requests are queued and the count starts again.
        if (due == 0 && PollingStates[Reread].SettingsTicks < ticks) {
            due = Platform::TickMs();
            mark = site.Requests(Reread);
        }
        ticks = PollingStates[Reread].SettingsTicks;
    };
    const int64_t from = Platform::TickMs();
    ASSERT_TRUE(site.wire.RunUntil([&] { return due != 0; }, 660)) << "the re-read fell due";
    site.wire.RunSeconds(180);
    site.wire.onTick = nullptr;
    const int64_t until = Platform::TickMs();

    // Every settings request of the re-read, when it went out (the
    // simulator's clock is the program's).
    const kvsim::Instrument& slow = site.Instrument(Reread);
    std::vector<int64_t> reads;
    for (size_t i = mark; i < slow.requests.size(); ++i)
        if (slow.requests[i].find("GET") != std::string::npos) reads.push_back(static_cast<int64_t>(slow.requestTimes[i]));
    ASSERT_FALSE(reads.empty()) << "the re-read sent nothing in 180 s";
    SCOPED_TRACE(testing::Message() << "the re-read fell due at " << (due - from) / 1000.0 << " s; its requests at"
                                    << Seconds(reads, from) << " s");
    EXPECT_LE(TurnsOf(turns, Reread, due, reads.front()), 2u) << "turns of the device before the re-read began";
    EXPECT_LE(TurnsOf(turns, Reread, due, reads.back()), 2 * reads.size() + 1) << "turns until the re-read was done";
    for (int s = 1; s <= 4; ++s) {
        const std::vector<int64_t> stamps = RowStamps(s, from, until);
        const int64_t bound = PollingStates[s].LogPeriod * 1000L + turns.BoundBetweenTurns(s) + 1000;
        EXPECT_LE(TestSupport::LongestGap(stamps, from, until), bound)
            << "slot " << s << ": rows stamped" << Seconds(stamps, from) << " s";
    }
}

// Eight conductivity controllers, their protocol known from a Connect All
// before, turn 1.5 s late right as Connect All connects them again (their
// workbooks added to): a round of the eight takes about 50 s. Every row from
// its own round, the first after the connect too: each reading cell a value
// the instrument served to a request sent since the row's sample fell due,
// answered before the row was written (the readings change every second, so
// a cell tells which answer it came from), none " -- " (every request is
// answered). Each row carries the settings as read so far: the connect's
// settings requests go out within twice as many turns of each device as there
// are of them (first in every other one), every row stamped after they were
// answered carries the alarms and set points the instrument holds, and no row
// carries any other value for them.
TEST(SettingsReadsBesideLateRounds, TheRowsAfterAConnectAreWholeFromTheirOwnRounds) {
    constexpr size_t MaxAlarm = 5, MinAlarm = 6, Relay1 = 7, Relay2 = 8;
    constexpr int PeriodS = 20;
    FreshSite site(Conductivity(8));
    ASSERT_TRUE(LogAll(site, PeriodS));
    ASSERT_TRUE(site.DisconnectAll());
    site.wire.RunSeconds(2);
    std::map<int, size_t> before, marks;
    std::vector<TestSupport::LoggedDevice> logged;
    for (int s = 1; s <= 8; ++s) {
        before[s] = TestSupport::SheetRows(s, 2).size();
        marks[s] = site.Requests(s);
        site.Instrument(s).fault = {kvsim::Fault::Late, -1, 1500};
        // Each device's question: add the new samples to its workbook? Yes.
        site.wire.boxes.Answer(Platform::IdYes);
        logged.push_back({s, PeriodS, 9, {{2, "CVR", 1}, {3, "TDR", 1}, {4, "TMR", 1}}});
    }
    TurnLog turns;
    TestSupport::RoundRows rounds(site, logged);
    site.wire.onTick = [&] {
        // Readings of each second their own, different for each device.
        const int64_t second = Platform::TickMs() / 1000;
        for (int s = 1; s <= 8; ++s) {
            auto& ec = dynamic_cast<kvsim::ECInstrument&>(site.Instrument(s));
            ec.conductivity = 1000 + static_cast<double>((second + 97 * s) % 900);
            ec.tds = 400 + static_cast<double>((second + 53 * s) % 500);
            ec.temperature = 10 + static_cast<double>((second + 71 * s) % 600) / 10;
        }
        turns.Look();
        rounds.Look();
    };
    const int64_t from = Platform::TickMs();
    ASSERT_TRUE(site.ConnectAll());
    site.wire.RunSeconds(360);
    site.wire.onTick = nullptr;
    for (int s = 1; s <= 8; ++s) ASSERT_GE(rounds.Rows(s), 2u) << "slot " << s << ": rows after the connect";
    for (const std::string& breach : rounds.Breaches()) ADD_FAILURE() << breach;
    // The rounds fall behind the samples from the first on, so each row's
    // readings go out in one turn of its device, the first row's too.
    int64_t apart = 0;
    for (int s = 1; s <= 8; ++s) apart = std::max(apart, rounds.LongestSpread(s, 1));
    RecordProperty("first_row_readings_apart_ms", static_cast<int>(apart));

    for (int s = 1; s <= 8; ++s) {
        // The connect's settings requests, when the last of them went out.
        const kvsim::Instrument& inst = site.Instrument(s);
        size_t reads = 0;
        int64_t lastRead = 0;
        for (size_t i = marks[s]; i < inst.requests.size(); ++i)
            if (inst.requests[i].find("GET") != std::string::npos) {
                ++reads;
                lastRead = static_cast<int64_t>(inst.requestTimes[i]);
            }
        ASSERT_GT(reads, 0u) << "slot " << s;
        EXPECT_LE(TurnsOf(turns, s, from, lastRead), 2 * reads) << "slot " << s << ": turns until its settings were read";
        const std::vector<std::vector<std::string>> rows = TestSupport::SheetRows(s, 9);
        const std::vector<int64_t> stamps = RowStamps(s);
        ASSERT_EQ(stamps.size(), rows.size()) << "slot " << s;
        ASSERT_GT(stamps.back(), lastRead + 2000) << "slot " << s << ": a row after its settings were read";
        const std::vector<std::string>& settled = rows.back();
        for (size_t r = before[s]; r < rows.size(); ++r) {
            SCOPED_TRACE(testing::Message() << "slot " << s << ", row " << r - before[s] + 1 << " after the connect, "
                                            << reads << " settings requests");
            for (size_t c : {MaxAlarm, MinAlarm, Relay1, Relay2}) {
                ASSERT_NE(settled[c], " -- ") << "column " << c;
                // A row stamped once its reads were answered carries them.
                if (stamps[r] > lastRead + 2000) EXPECT_EQ(rows[r][c], settled[c]) << "column " << c;
                else EXPECT_TRUE(rows[r][c] == settled[c] || rows[r][c] == " -- ") << "column " << c << ": " << rows[r][c];
            }
        }
    }
}

// A KV 880 logging every 30 s on a bus of four, answering 1.8 s late, its
// display update slid to the least the options allow (6 s), a conductivity
// controller beside it answering 1.5 s late: its rounds fall behind. Its
// settings editor, opened, reads its settings between its rounds, its status
// pair read beside them every status period: at least one of those requests
// every other turn of the device (the first at its next turn but one), while
// its rows and the others' keep coming, each within its period and a wait for
// the line.
TEST(SettingsReadsBesideLateRounds, TheKV880EditorReadsBesideItsLateRounds) {
    constexpr int KV = 2;
    constexpr int EC = 3;
    TestSupport::LoggingSite l({{"ph", 1}, {"k880", KV}, {"ec", EC}, {"orp", 4}},
                               {{KV, 30, 8, {{2, "ECR", 1000}, {3, "TMR", 1}}}});
    ASSERT_TRUE(l.Start()) << "the KV 880 logs";
    ASSERT_TRUE(l.DisplayAtLeast(KV)) << "the KV 880's options";
    l.site.Instrument(KV).fault = {kvsim::Fault::Late, -1, 1800};
    l.site.Instrument(EC).fault = {kvsim::Fault::Late, -1, 1500};
    l.site.wire.RunSeconds(60);

    TurnLog turns;
    l.then = [&] { turns.Look(); };
    const size_t mark = l.site.Requests(KV);
    const int64_t from = l.Now();
    ASSERT_TRUE(l.WithEditor(KV, [&](SettingsEditorFrame&) { l.site.wire.RunSeconds(300); }));
    const int64_t until = l.Now();
    l.then = nullptr;

    const std::vector<std::string> requests = TestSupport::Requests(l.site.Instrument(KV), mark);
    const size_t reads = Count(requests, "GET"), status = Count(requests, "STS");
    const size_t kvTurns = TurnsOf(turns, KV, from, until);
    RecordProperty("kv880_editor_reads_in_300_s", static_cast<int>(reads));
    RecordProperty("kv880_status_pairs_in_300_s", static_cast<int>(status));
    RecordProperty("kv880_turns_in_300_s", static_cast<int>(kvTurns));
    // Its status pair, asked every status period, shares those turns.
    EXPECT_GE(2 * (reads + status) + 2, kvTurns)
        << reads << " settings requests and " << status << " status pairs in " << kvTurns << " turns of the KV 880";
    const std::vector<int64_t> stamps = RowStamps(KV, from, until);
    const int64_t bound = PollingStates[KV].LogPeriod * 1000L + turns.BoundBetweenTurns(KV) + 1000;
    const int64_t gap = TestSupport::LongestGap(stamps, from, until);
    RecordProperty("kv880_longest_gap_ms_beside_editor", static_cast<int>(gap));
    EXPECT_LE(gap, bound) << "rows stamped" << Seconds(stamps, from) << " s";
}

