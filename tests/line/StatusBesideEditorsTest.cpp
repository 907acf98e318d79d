// A late device's status and alarms beside its settings editor's long read:
// the status reads the poll asks for every status period are passed by the
// editor's settings reads in one turn of the device at most, so the window's
// alarm lamp and the alarm word follow the instrument within the status
// period and three of the device's turns, for the whole read. Each site starts
// from a fresh program folder and Connect All; the program's own timer slots
// run on its manual clock, so the minutes measured pass in seconds.
#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "LoggingSite.h"
#include "RowStamps.h"
#include "SimRequests.h"
#include "TurnLog.h"
#include "engine/EngineState.h"
#include "platform/Clock.h"
#include "registry/DeviceWindow.h"
#include "sim/K671Instrument.h"
#include "sim/KV880Instrument.h"

using TestSupport::Seconds;
using TestSupport::TurnLog;

namespace {

constexpr int Model = 2;
constexpr unsigned AlarmLamp = 0x0004;  // the status word's alarm lamp, steady
constexpr unsigned Alarms = 0x0202;     // alarms 2 and 10

size_t Count(const std::vector<std::string>& requests, const std::string& request) {
    return static_cast<size_t>(std::count(requests.begin(), requests.end(), request));
}

// The window's alarm lamp lit (red), as the panel draws it.
bool LampRed(int slot) {
    ::DeviceWindow* window = Devices[slot].DeviceWindow.get();
    const QLabel* lamp = window ? window->Widget()->findChild<QLabel*>("AlarmRelayShape") : nullptr;
    return lamp && lamp->styleSheet().contains("#ff0000", Qt::CaseInsensitive);
}

// The alarm word as the device's status answer set it.
bool AlarmWordSet(int slot) { return CommandTable[slot][8].Value.ToDouble(0) == Alarms; }

}  // namespace

// A KV 880 answering 1.8 s late and logging every 30 s, and a KV 671
// answering 1.5 s late, each on a bus of four beside a conductivity
// controller answering 1.5 s late, have their settings editor open for the
// minutes its read takes. The instrument raises an alarm during the read,
// clears it, and raises it again: each time the window's alarm lamp and the
// alarm word follow within the status period and the status read's wait for
// the device's turns; the status pair is asked about as often as beside no
// editor, and the settings reads still go on.
TEST(StatusBesideEditors, TheAlarmLampsFollowTheInstrumentWhileTheEditorReads) {
    struct Case {
        const char* name;
        const char* family;
        int lateMs;
        std::vector<TestSupport::LoggedDevice> logged;
        double editorS;  // the editor kept open (its read takes about as long)
        std::function<void(kvsim::Instrument&, bool)> alarm;
    };
    const Case cases[] = {
        {"KV 880, 1.8 s late, logging every 30 s", "k880", 1800, {{Model, 30, 8, {{2, "ECR", 1000}, {3, "TMR", 1}}}}, 300,
         [](kvsim::Instrument& i, bool on) {
             auto& kv = dynamic_cast<kvsim::KV880Instrument&>(i);
             kv.status = on ? (kv.status | AlarmLamp) : (kv.status & ~AlarmLamp);
             kv.alarms = on ? Alarms : 0;
         }},
        {"KV 671, 1.5 s late", "k671", 1500, {}, 270,
         [](kvsim::Instrument& i, bool on) {
             auto& kv = dynamic_cast<kvsim::K671Instrument&>(i);
             kv.status = on ? (kv.status | AlarmLamp) : (kv.status & ~AlarmLamp);
             kv.alarms = on ? Alarms : 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::LoggingSite l({{"ph", 1}, {c.family, Model}, {"ec", 3}, {"orp", 4}}, c.logged);
        ASSERT_TRUE(l.Start());
        kvsim::Instrument& inst = l.site.Instrument(Model);
        inst.fault = {kvsim::Fault::Late, -1, c.lateMs};
        l.site.Instrument(3).fault = {kvsim::Fault::Late, -1, 1500};
        l.site.wire.RunSeconds(30);
        // The status pair beside no editor, asked every status period.
        size_t mark = l.site.Requests(Model);
        l.site.wire.RunSeconds(60);
        const std::vector<std::string> before = TestSupport::Requests(inst, mark);
        const int64_t statusMs = PollingStates[Model].StatusPeriod * 1000L;
        ASSERT_GT(statusMs, 0);

        TurnLog turns;
        // When the instrument's alarm changed, and when the window and the
        // alarm word showed each change.
        struct Change {
            bool on;
            int64_t at, lamp = 0, word = 0;
        };
        std::vector<Change> changes;
        l.then = [&] {
            turns.Look();
            if (changes.empty()) return;
            Change& last = changes.back();
            const int64_t now = l.Now();
            if (last.lamp == 0 && LampRed(Model) == last.on) last.lamp = now;
            if (last.word == 0 && AlarmWordSet(Model) == last.on) last.word = now;
        };
        mark = l.site.Requests(Model);
        const int64_t from = l.Now();
        ASSERT_TRUE(l.WithEditor(Model, [&](SettingsEditorFrame&) {
            std::vector<std::pair<double, std::function<void()>>> acts;
            for (double at : {20.0, 110.0, 200.0})
                acts.emplace_back(at, [&, on = at != 110.0] {
                    c.alarm(inst, on);
                    changes.push_back({on, l.Now()});
                });
            l.Run(c.editorS, acts);
        })) << "the editor did not open";
        const int64_t until = l.Now();
        l.then = nullptr;

        const std::vector<std::string> during = TestSupport::Requests(inst, mark);
        const double minutes = static_cast<double>(until - from) / 60000.0;
        RecordProperty(std::string(c.family) + "_status_reads_in_the_minute_before", static_cast<int>(Count(before, "STS")));
        RecordProperty(std::string(c.family) + "_status_reads_during_editor_per_min",
                       static_cast<int>(static_cast<double>(Count(during, "STS")) / minutes));
        const size_t gets = static_cast<size_t>(
            std::count_if(during.begin(), during.end(), [](const std::string& r) { return r.rfind("GET", 0) == 0; }));
        SCOPED_TRACE(testing::Message() << "STS " << Count(before, "STS") << " and AER " << Count(before, "AER")
                                        << " in the 60 s before; " << Count(during, "STS") << " and "
                                        << Count(during, "AER") << " in the editor's " << minutes << " min, with "
                                        << gets << " settings requests");
        // The settings reads share the device's turns with the status pair,
        // which comes once a status period.
        EXPECT_GT(gets, Count(during, "STS")) << "the editor's read went on";
        // Asked once a status period and the wait for it.
        const int64_t bound = turns.BoundBetweenTurns(Model);
        RecordProperty(std::string(c.family) + "_bound_between_turns_ms", static_cast<int>(bound));
        const size_t expected = static_cast<size_t>((until - from) / (statusMs + 3 * bound));
        EXPECT_GE(Count(during, "STS"), expected);
        EXPECT_GE(Count(during, "AER"), expected);
        // Each change shown within the status period and the status read's
        // wait: three turns of the device at most (one in which its settings
        // reads passed it, one in which its readings did, and the one that
        // sends it), its pair's two time-outs and the tick that shows it.
        const int64_t within = statusMs + 3 * bound + 2 * 2000 + 1000;
        ASSERT_EQ(changes.size(), 3u);
        for (const Change& ch : changes) {
            SCOPED_TRACE(testing::Message() << "alarm " << (ch.on ? "raised" : "cleared") << " at "
                                            << (ch.at - from) / 1000.0 << " s; bound " << within << " ms");
            if (ch.lamp == 0 || ch.word == 0) {
                ADD_FAILURE() << "the alarm lamp or word never followed";
                continue;
            }
            EXPECT_LE(ch.lamp - ch.at, within);
            EXPECT_LE(ch.word - ch.at, within);
            RecordProperty(std::string(c.family) + "_alarm_lamp_ms_" + (ch.on ? "on" : "off") +
                               std::to_string(&ch - changes.data()),
                           static_cast<int>(ch.lamp - ch.at));
        }
    }
}
