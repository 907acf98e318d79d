// What waits for the operator never stops the line: a question left open runs
// Qt's own event loop outside every timer's slot, so the main window's timers
// keep firing and the other devices are polled and logged behind it.
#include <gtest/gtest.h>

#include <QApplication>

#include "BasicDevices.h"
#include "FreshSite.h"
#include "HeldQuestion.h"
#include "RealTimers.h"

#include <map>

#include "engine/EngineState.h"
#include "logs/DeviceLogFiles.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

using TestSupport::FreshSite;
using TestSupport::RealTimers;

// Three devices log every 10 s into their workbooks; after Disconnect All,
// Connect All finds device 2 switched off, and the others log again. Then the
// program runs as users run it: the main window's own timers on the wall clock sped up.
// Device 2 is switched on; identified, its log workbook asks whether to append,
// in a real modal box left open 20 s. Meanwhile devices 1 and 3 are polled
// every round and log their samples; answered Yes, device 2's window opens and
// it is polled.
TEST(OperatorWait, QuestionOnRealTimersKeepsTheLineWhileALateDeviceAsksToAppend) {
    FreshSite site({{"ph", 1}, {"orp", 2}, {"ec", 3}});
    ASSERT_TRUE(site.ConnectAll());
    for (int s = 1; s <= 3; ++s) ASSERT_TRUE(site.LogEvery(s, 10, Global::DefaultLogFileName(s))) << s;
    ASSERT_TRUE(site.wire.RunUntil(
        [] { return !TestSupport::SheetRows(1, 3).empty() && !TestSupport::SheetRows(2, 3).empty() &&
                    !TestSupport::SheetRows(3, 3).empty(); },
        60));
    ASSERT_TRUE(site.DisconnectAll());

    site.Instrument(2).fault = {kvsim::Fault::Silent, -1};
    ASSERT_TRUE(site.ConnectAll());
    const std::vector<int> others = {1, 3};
    for (int s : others) ASSERT_NE(Devices[s].DeviceWindowOpen, 0) << s;
    ASSERT_EQ(Devices[2].DeviceWindowOpen, 0);
    std::map<int, size_t> rowsBefore;
    for (int s : others) rowsBefore[s] = TestSupport::SheetRows(s, 3).size();
    ASSERT_TRUE(site.wire.RunUntil(
        [&] { return TestSupport::SheetRows(1, 3).size() > rowsBefore[1] && TestSupport::SheetRows(3, 3).size() > rowsBefore[3]; },
        45));

    RealTimers real(site, TestSupport::RealTimeScale());
    std::map<int, size_t> rowsAtOpen, requestsAtOpen, rowsHeld;
    std::map<int, bool> polledHeld;
    TestSupport::HeldAppendQuestion boxes(
        site.wire.boxes, 2, 20000,
        [&] {
            for (int s : others) {
                rowsAtOpen[s] = TestSupport::SheetRows(s, 3).size();
                requestsAtOpen[s] = real.Requests(s);
            }
        },
        [&] {
            for (int s : others) {
                rowsHeld[s] = TestSupport::SheetRows(s, 3).size() - rowsAtOpen[s];
                polledHeld[s] = real.AskedForReadingSince(s, requestsAtOpen[s]);
            }
            EXPECT_EQ(Devices[2].DeviceWindowOpen, 0) << "its window waits for the answer";
        });
    {
        const auto lock = site.wire.sim.Lock();
        site.Instrument(2).fault = {};
    }
    // The question's own loop runs inside this one: it returns once answered.
    ASSERT_TRUE(RealTimers::RunUntil([&] { return boxes.heldMs > 0; }, 70))
        << (boxes.shown ? "the question was not answered" : "the append question was not asked");
    const size_t requests2 = real.Requests(2);
    EXPECT_GE(boxes.heldMs, 20000);
    // A sample every 10 s: two in 20 s, at least one whatever the phase.
    for (int s : others) {
        EXPECT_TRUE(polledHeld[s]) << "slot " << s << " was not polled while the question was open";
        EXPECT_GE(rowsHeld[s], 1u) << "slot " << s << ": rows logged while the question was open";
        EXPECT_LE(rowsHeld[s], 3u) << "slot " << s;
    }

    // Answered: its window opens and it is polled.
    EXPECT_TRUE(RealTimers::RunUntil(
        [&] { return Devices[2].DeviceWindowOpen != 0 && real.AskedForReadingSince(2, requests2); }, 15))
        << "device 2 is polled once its question is answered";
}
