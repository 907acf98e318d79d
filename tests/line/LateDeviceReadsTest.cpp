// What a late device needs read after a connect reaches it: the settings
// that decide what its readings are and where its samples go (the KV 671's
// measure mode, the KV 880's work mode with a concentration's unit, the KV
// 676's probe information, an analyzer's controller mode), the settings its
// rows record, and its readings. A late device's rounds and status reads
// fill every turn it gets, so that what waits behind them must still come
// within a bound. Each site starts from a fresh program folder and Connect
// All (logging chosen in each logging device's options); rows are held
// against what the instruments served and the due times, settings cells
// against what the instrument holds, and what each window shows against the
// instrument.
#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <tuple>
#include <cstdint>
#include <string>
#include <vector>

#include "BasicDevices.h"
#include "LoggingSite.h"
#include "FreshSite.h"
#include "RoundRows.h"
#include "RowStamps.h"
#include "SimRequests.h"
#include "engine/EngineState.h"
#include "families/k676/DevPH676.h"
#include "logs/DeviceLogFiles.h"
#include "platform/MessageBox.h"
#include "sim/K671Instrument.h"
#include "sim/KV676Instrument.h"
#include "sim/KV880Instrument.h"
#include "sim/PHInstrument.h"
#include "sim/QMAAnalyzer.h"

using TestSupport::LoggedDevice;
using TestSupport::LoggingSite;

namespace {

constexpr int K671 = 1, PH = 2, K880 = 3, LatePeriodS = 60;

bool IsReading(const std::string& request) {
    for (const char* reading : {"PHR", "MVR", "TMR", "ECR"})
        if (request == reading) return true;
    return false;
}

// When the instrument's answer to the last request `request` since the mark
// went on the line (ms); -1 when none was answered.
double AnsweredAt(const kvsim::Instrument& inst, size_t mark, const std::string& request) {
    const std::vector<std::string> requests = TestSupport::Requests(inst, mark);
    double answered = -1;
    for (size_t i = 0; i < requests.size(); ++i) {
        if (requests[i] != request) continue;
        for (const kvsim::Served& s : inst.served)
            if (s.asked == inst.requestTimes[mark + i]) answered = s.at;
    }
    return answered;
}

// A settings cell of a device's rows: its column, the settings its value
// needs, and the cell the instrument's settings give (empty: not compared).
struct SettingCell {
    size_t column;
    std::vector<std::string> codes;
    std::string value;
};

}  // namespace

// A KV 671 answering 1.5 s late, a pH controller 1.5 s late and a KV 880
// 1.8 s late, each logging every 60 s: late from a fresh site's first
// Connect All, or made late while disconnected (Disconnect All, the
// workbooks' questions answered Yes, Connect All); the KV 671 in pH or in
// ORP mode, the KV 880 measuring conductivity or a concentration in percent
// (its sheet named by the unit, its setpoints written by the display format).
// After each connect the mode settings go out ahead of the device's
// readings, so that from the first due sample on every row is written, on
// the sheet of the instrument's mode, each reading a value the instrument
// served in the row's own round. The settings the rows record follow in
// later turns of the device: a row carries " -- " for a setting not read
// yet, the instrument's value once it is.
TEST(LateDeviceReads, KV671AndKV880LogEveryDueSampleWithWhatTheirInstrumentsServed) {
    struct Case {
        const char* name;
        bool reconnect;  // made late between Disconnect All and Connect All
        int k671Mode;    // 0 pH, 1 ORP
        int k880Mode;    // 0 conductivity, 1 concentration (in percent)
    };
    const Case cases[] = {
        {"late from the first Connect All, pH and conductivity", false, 0, 0},
        {"late from the first Connect All, ORP and concentration", false, 1, 1},
        {"made late while disconnected, pH and conductivity", true, 0, 0},
        {"made late while disconnected, ORP and concentration", true, 1, 1},
    };
    // Runs one case; a failed assertion ends that case only.
    const auto check = [](const Case& c) {
        const bool orp = c.k671Mode == 1, concentration = c.k880Mode == 1;
        const std::vector<LoggedDevice> logged = {
            orp ? LoggedDevice{K671, LatePeriodS, 8, {{2, "MVR", 1}}}
                : LoggedDevice{K671, LatePeriodS, 9, {{2, "PHR", 1}, {4, "TMR", 1}}},
            {PH, LatePeriodS, 9, {{2, "PHR", 1}, {3, "MVR", 1}, {4, "TMR", 1}}},
            {K880, LatePeriodS, 8, {{2, "ECR", concentration ? 1.0 : 1000.0}, {3, "TMR", 1}}},
        };
        LoggingSite l({{"k671", 1}, {"ph", 2}, {"k880", 3}}, logged);
        auto& k671 = l.Sim<kvsim::K671Instrument>(K671);
        auto& ph = l.Sim<kvsim::PHInstrument>(PH);
        auto& kv = l.Sim<kvsim::KV880Instrument>(K880);
        if (orp) {
            k671.SetValue("G00", 1);
            for (const auto& [code, mV] : {std::pair{"C11", 250}, {"C21", -120}, {"C30", 50}, {"C31", 40}})
                k671.SetValue(code, mV);
        }
        if (concentration) {
            kv.SetValue("G00", 1);
            kv.SetValue("G03", 3);  // %
            kv.SetValue("G04", 2);  // two decimals
        }
        l.vary = [&](int64_t s) {
            k671.pH = 7 + static_cast<double>(s % 50) / 100;
            k671.mV = -100 + static_cast<double>(s % 200);
            k671.temperature = 20 + static_cast<double>(s % 40) / 10;
            ph.pH = 6 + static_cast<double>(s % 50) / 100;
            ph.temperature = 21 + static_cast<double>(s % 40) / 10;
            kv.conductivity = 1 + static_cast<double>(s % 300) / 1000;
            kv.concentration = 10 + static_cast<double>(s % 300) / 100;
            kv.temperature = 22 + static_cast<double>(s % 40) / 10;
        };
        const auto late = [&] {
            k671.fault = {kvsim::Fault::Late, -1, 1500};
            ph.fault = {kvsim::Fault::Late, -1, 1500};
            kv.fault = {kvsim::Fault::Late, -1, 1800};
        };
        TestSupport::RoundRows rounds(l.site, logged);
        l.then = [&] { rounds.Look(); };
        size_t marks[4] = {}, before[4] = {};
        int64_t connected = l.Now();
        if (!c.reconnect) late();
        // Late from the first connect, a device's first row comes after
        // about two of its rounds.
        ASSERT_TRUE(l.Start(4 * LatePeriodS));
        if (c.reconnect) {
            ASSERT_TRUE(l.site.DisconnectAll());
            l.Run(5);
            late();
            for (int s = 1; s <= 3; ++s) {
                before[s] = TestSupport::SheetRows(s, 2).size();
                marks[s] = l.site.Requests(s);
                l.site.wire.boxes.Answer(Platform::IdYes);  // add the new samples to its workbook
            }
            connected = l.Now();
            ASSERT_TRUE(l.site.ConnectAll());
        }
        l.Run(600);
        l.then = nullptr;

        // Every row from its own round; and, where each window opened with
        // logging on, a row for every due sample from the first.
        for (const std::string& breach : rounds.Breaches()) ADD_FAILURE() << breach;
        if (c.reconnect) EXPECT_EQ(l.Breaches(), "");
        EXPECT_EQ(DeviceLogFiles[K671].SheetName, orp ? "ORP671$" : "PH671$");
        EXPECT_EQ(DeviceLogFiles[K880].SheetName, concentration ? "KV880COP$" : "KV880EC$");
        // The mode settings went out before any reading of the connect, once.
        const std::vector<std::pair<int, std::vector<std::string>>> modes = {
            {K671, {"GETG00"}}, {K880, {"GETG00", "GETG03"}}};
        for (const auto& [slot, reads] : modes) {
            const std::vector<std::string> requests = TestSupport::Requests(l.site.Instrument(slot), marks[slot]);
            const auto firstReading = std::find_if(requests.begin(), requests.end(), IsReading);
            ASSERT_NE(firstReading, requests.end()) << "slot " << slot;
            for (const std::string& read : reads) {
                EXPECT_NE(std::find(requests.begin(), firstReading, read), firstReading)
                    << "slot " << slot << ": " << read << " before the first reading";
                EXPECT_EQ(std::count(requests.begin(), requests.end(), read), 1) << "slot " << slot << ": " << read;
            }
        }

        // The settings each row records, and what the instrument holds.
        const std::vector<std::pair<int, std::vector<SettingCell>>> settings = {
            {K671, orp ? std::vector<SettingCell>{{3, {"C30", "C11", "C10"}, ""},
                                                  {4, {"C31", "C21", "C20"}, ""},
                                                  {5, {"C11"}, "250"},
                                                  {6, {"C21"}, "-120"}}
                       : std::vector<SettingCell>{{5, {"C30", "C11", "C10"}, ""},
                                                  {6, {"C31", "C21", "C20"}, ""},
                                                  {7, {"C11"}, "7.00"},
                                                  {8, {"C21"}, "6.00"}}},
            {K880, {{4, {"C30"}, ""}, {5, {"C31"}, ""}, {6, {"C11"}, ""}, {7, {"C21"}, ""}}},
        };
        for (const auto& [slot, cells] : settings) {
            SCOPED_TRACE(testing::Message() << "slot " << slot);
            const kvsim::Instrument& inst = l.site.Instrument(slot);
            const std::vector<std::vector<std::string>> rows =
                TestSupport::SheetRows(slot, slot == K671 ? logged[0].columns : logged[2].columns);
            const std::vector<int64_t> stamps = TestSupport::RowStamps(slot);
            ASSERT_EQ(stamps.size(), rows.size());
            ASSERT_GE(rows.size(), before[slot] + 8) << "rows since the connect";
            for (const SettingCell& cell : cells) {
                // When the last of the settings the cell needs was answered.
                double known = 0;
                for (const std::string& code : cell.codes) {
                    const double at = AnsweredAt(inst, marks[slot], "GET" + code);
                    ASSERT_GE(at, 0) << code << " read since the connect";
                    known = std::max(known, at);
                }
                RecordProperty(std::string(c.name) + ", slot " + std::to_string(slot) + ", column " +
                                   std::to_string(cell.column) + ": settings read after the connect (s)",
                               static_cast<int>((known - static_cast<double>(connected)) / 1000));
                const std::string& settled = rows.back().at(cell.column);
                ASSERT_NE(settled, " -- ") << "column " << cell.column;
                if (!cell.value.empty()) EXPECT_EQ(settled, cell.value) << "column " << cell.column;
                for (size_t r = before[slot]; r < rows.size(); ++r) {
                    const std::string& text = rows[r].at(cell.column);
                    // A row stamped once its settings were answered carries them.
                    if (static_cast<double>(stamps[r]) > known + 1000)
                        EXPECT_EQ(text, settled) << "column " << cell.column << ", row " << r + 1;
                    else
                        EXPECT_TRUE(text == settled || text == " -- ")
                            << "column " << cell.column << ", row " << r + 1 << ": " << text;
                }
            }
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}

// A KV 676 shows its readings by its probe's information (the reading's name
// and unit, the display's layout), 29 settings read after every connect with
// the device's other settings. Answering at once or 1.5 s late beside a pH
// controller as late, from a fresh site's Connect All and again after a
// Disconnect All in which the controller was started again with another
// probe (its status tells no change): the window shows the probe's unit and
// its readings once the information is read, within a bound its late turns
// give (the reads share them with its readings and status reads).
TEST(LateDeviceReads, AKV676ShowsItsProbeAfterEachConnect) {
    constexpr int K676 = 1;
    for (int lateMs : {0, 1500}) {
        SCOPED_TRACE(testing::Message() << "answering " << lateMs << " ms late");
        TestSupport::FreshSite site({{"k676", 1}, {"ph", 2}});
        auto& kv = dynamic_cast<kvsim::KV676Instrument&>(site.Instrument(K676));
        kv.primary = 7.11;
        kv.fault = {kvsim::Fault::Late, -1, lateMs};
        site.Instrument(2).fault = {kvsim::Fault::Late, -1, lateMs};
        const auto shows = [](const std::string& reading, const std::string& unit) {
            const auto* w = dynamic_cast<DevPH676*>(Devices[K676].DeviceWindow.get());
            return w && w->LabelsArray[0]->text().toStdString() == reading && w->LabelsArray[1]->text().toStdString() == unit;
        };
        const double bound = lateMs == 0 ? 10 : 300;
        for (const auto& [reconnect, reading, unit] :
             {std::tuple{false, "7.11", "pH"}, std::tuple{true, "8.42", "mg/l"}}) {
            if (reconnect) {
                ASSERT_TRUE(site.DisconnectAll());
                site.wire.RunSeconds(5);
                kv.Plug(kvsim::Probe676::DO, false);
                kv.primary = 8.42;
            }
            ASSERT_TRUE(site.ConnectAll());
            const int64_t connected = site.wire.clock.TickMs();
            ASSERT_TRUE(site.wire.RunUntil([&] { return shows(reading, unit); }, bound)) << unit;
            RecordProperty(std::string(reconnect ? "again" : "first") + "_probe_shown_after_connect_ms_late_" +
                               std::to_string(lateMs),
                           static_cast<int>(site.wire.clock.TickMs() - connected));
        }
    }
}

// An analyzer answering 0.7 s late (inside its 1 s time-out) beside a pH
// controller 1.5 s late, logging nothing, from a fresh site's Connect All and
// again after Disconnect All: its status registers, read every status
// period, take most of its turns, and its readings and the connect's
// settings reads wait behind them. Those come one a turn of the device: the
// controller mode (read with the settings) is shown ("Controller off")
// within a few of its turns, and from then on the halogen reading is asked
// every poll period.
TEST(LateDeviceReads, ALateAnalyzerIsPolledAndShowsItsControllerMode) {
    constexpr int QMA = 1;
    TestSupport::FreshSite site({{"qma", 1}, {"ph", 2}});
    auto& qma = dynamic_cast<kvsim::QMAAnalyzer&>(site.Instrument(QMA));
    qma.SetControllerMode(0);
    qma.fault = {kvsim::Fault::Late, -1, 700};
    site.Instrument(2).fault = {kvsim::Fault::Late, -1, 1500};
    const auto shows = [](const std::string& text) {
        const auto* w = dynamic_cast<QWidget*>(Devices[QMA].DeviceWindow.get());
        if (!w) return false;
        for (const QLabel* l : w->findChildren<QLabel*>())
            if (l->isVisibleTo(w) && l->text().toStdString() == text) return true;
        return false;
    };
    for (bool again : {false, true}) {
        SCOPED_TRACE(again ? "Connect All after Disconnect All" : "the first Connect All");
        if (again) {
            ASSERT_TRUE(site.DisconnectAll());
            site.wire.RunSeconds(5);
        }
        const size_t mark = qma.requests.size();
        ASSERT_TRUE(site.ConnectAll());
        const int64_t connected = site.wire.clock.TickMs();
        // The halogen reading changes every second: the window shows each
        // value it is given.
        int64_t modeShown = -1;
        site.wire.onTick = [&] {
            const int64_t second = site.wire.clock.TickMs() / 1000;
            qma.SetReadings(1 + static_cast<double>(second % 300) / 100, 7, 25, 300);
            if (modeShown < 0 && shows("Controller off")) modeShown = site.wire.clock.TickMs() - connected;
        };
        site.wire.RunSeconds(300);
        site.wire.onTick = nullptr;
        RecordProperty(std::string(again ? "again" : "first") + "_controller_mode_shown_after_ms", static_cast<int>(modeShown));
        ASSERT_GE(modeShown, 0) << "the controller mode shown";
        EXPECT_LE(modeShown, 60000);
        // The halogen register (160Bh) read every poll period.
        std::vector<int64_t> reads;
        for (size_t i = mark; i < qma.requests.size(); ++i)
            if (qma.requests[i].rfind(":0103160B", 0) == 0) reads.push_back(static_cast<int64_t>(qma.requestTimes[i]));
        const int64_t period = PollingStates[QMA].MeasPeriod * 1000LL;
        ASSERT_GT(period, 0);
        const int64_t gap = TestSupport::LongestGap(reads, connected + modeShown, site.wire.clock.TickMs());
        RecordProperty(std::string(again ? "again" : "first") + "_longest_halogen_gap_ms", static_cast<int>(gap));
        EXPECT_LE(gap, 2 * period) << reads.size() << " reads of the halogen in 300 s, the poll period " << period << " ms";
    }
}
