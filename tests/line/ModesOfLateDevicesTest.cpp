// A KV 671 and a KV 880 decide by their mode settings what their readings are
// and where their samples go: the KV 671's measure mode (pH or ORP) its
// readings and its row, the KV 880's work mode its reading and its sheet
// (with a concentration's unit and display format). Those settings are read
// after every connect, and a late device, whose rounds fill every turn it
// gets, logs only once they are in. Each site starts from a fresh program
// folder and Connect All, logging chosen in each device's options; its rows
// are held against what the instruments served and the due times, its
// settings cells against the settings the instrument holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "BasicDevices.h"
#include "LoggingSite.h"
#include "RoundRows.h"
#include "RowStamps.h"
#include "SimRequests.h"
#include "logs/DeviceLogFiles.h"
#include "platform/MessageBox.h"
#include "sim/K671Instrument.h"
#include "sim/KV880Instrument.h"
#include "sim/PHInstrument.h"

using TestSupport::LoggedDevice;
using TestSupport::LoggingSite;

namespace {

constexpr int K671 = 1, PH = 2, K880 = 3, PeriodS = 60;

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
TEST(ModesOfLateDevices, EachLogsEveryDueSampleWithWhatItsInstrumentServed) {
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
            orp ? LoggedDevice{K671, PeriodS, 8, {{2, "MVR", 1}}}
                : LoggedDevice{K671, PeriodS, 9, {{2, "PHR", 1}, {4, "TMR", 1}}},
            {PH, PeriodS, 9, {{2, "PHR", 1}, {3, "MVR", 1}, {4, "TMR", 1}}},
            {K880, PeriodS, 8, {{2, "ECR", concentration ? 1.0 : 1000.0}, {3, "TMR", 1}}},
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
        ASSERT_TRUE(l.Start(4 * PeriodS));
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
