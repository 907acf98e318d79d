// What waits for the operator never stops the line: a question left open is a
// window's own event loop, in which the program's timers keep running, so the
// other devices are polled and logged behind it.
#include <gtest/gtest.h>

#include "BasicDevices.h"
#include "FreshSite.h"

#include <algorithm>
#include <map>

#include "engine/EngineState.h"
#include "logs/DeviceLogFiles.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

using TestSupport::FreshSite;

namespace {

// The site's scripted boxes, except the append question of one device's log
// workbook: it stays open while `hold` runs (the ticks a modal box's own event
// loop runs), then is answered Yes. The others' append questions are answered
// Yes, the notices OK.
class HeldAppendQuestion : public Platform::MessageBoxService {
public:
    HeldAppendQuestion(TestSupport::ScriptedMessageBoxes& site, int device, std::function<void()> hold)
        : site_(site), device_(device), hold_(std::move(hold)) {
        Platform::SetMessageBoxService(this);
    }
    ~HeldAppendQuestion() override { Platform::SetMessageBoxService(&site_); }
    int Show(const std::string& prompt, int style, const std::string& title) override {
        const bool append = prompt.find(LanguageTexts(LogTexts::AppendOwn2)) != std::string::npos;
        const std::string own = Set671::FormatMessage(LanguageTexts(LogTexts::AppendOwn1),
                                                      {std::to_string(device_), DeviceLogFiles[device_].FileName});
        if (append && prompt.rfind(own, 0) == 0 && !held) {
            held = true;
            hold_();
        }
        if (append) site_.Answer(Platform::IdYes);
        return site_.Show(prompt, style, title);
    }
    bool held = false;

private:
    TestSupport::ScriptedMessageBoxes& site_;
    int device_;
    std::function<void()> hold_;
};

}  // namespace

// Three devices log every 10 s into their workbooks; after Disconnect All,
// Connect All finds device 2 switched off. Switched on, it is identified and
// its log workbook asks whether to append: the question stays open 30 s, while
// devices 1 and 3 are polled every round and log every sample; answered Yes,
// device 2's window opens and it logs.
TEST(OperatorWait, QuestionKeepsTheLineWhileALateDeviceAsksToAppend) {
    FreshSite site({{"ph", 1}, {"orp", 2}, {"ec", 3}});
    ASSERT_TRUE(site.ConnectAll());
    for (int s = 1; s <= 3; ++s) ASSERT_TRUE(site.LogEvery(s, 10, Global::DefaultLogFileName(s))) << s;
    ASSERT_TRUE(site.wire.RunUntil(
        [] { return !TestSupport::SheetRows(1, 3).empty() && !TestSupport::SheetRows(2, 3).empty() &&
                    !TestSupport::SheetRows(3, 3).empty(); },
        60));
    ASSERT_TRUE(site.DisconnectAll());

    const std::vector<int> others = {1, 3};
    std::map<int, size_t> rowsBefore, rowsHeld, requestsHeld;
    int64_t heldMs = 0;
    HeldAppendQuestion boxes(site.wire.boxes, 2, [&] {
        for (int s : others) {
            rowsBefore[s] = TestSupport::SheetRows(s, 3).size();
            requestsHeld[s] = site.Requests(s);
        }
        const int64_t from = site.wire.clock.TickMs();
        // Round by round: each of the others is asked for its readings.
        for (int round = 0; round < 3; ++round)
            EXPECT_TRUE(site.RunUntilPolled(others, {site.Requests(1), site.Requests(3)}, 11)) << "round " << round;
        site.wire.RunUntil([&] { return site.wire.clock.TickMs() - from >= 30000; }, 31);
        heldMs = site.wire.clock.TickMs() - from;
        for (int s : others) rowsHeld[s] = TestSupport::SheetRows(s, 3).size() - rowsBefore[s];
        EXPECT_EQ(Devices[2].DeviceWindowOpen, 0) << "its window waits for the answer";
    });

    site.Instrument(2).fault = {kvsim::Fault::Silent, -1};
    ASSERT_TRUE(site.ConnectAll());
    for (int s : others) ASSERT_NE(Devices[s].DeviceWindowOpen, 0) << s;
    ASSERT_EQ(Devices[2].DeviceWindowOpen, 0);
    ASSERT_TRUE(site.RunUntilPolled(others, {site.Requests(1), site.Requests(3)}, 12));
    // The others log again (their first sample after the connect).
    for (int s : others) rowsBefore[s] = TestSupport::SheetRows(s, 3).size();
    ASSERT_TRUE(site.wire.RunUntil(
        [&] { return TestSupport::SheetRows(1, 3).size() > rowsBefore[1] && TestSupport::SheetRows(3, 3).size() > rowsBefore[3]; },
        45));

    site.Instrument(2).fault = {};
    ASSERT_TRUE(site.wire.RunUntil([&] { return boxes.held; }, 40)) << "the append question was not asked";
    EXPECT_GE(heldMs, 30000);
    // A sample every 10 s: three in 30 s (a fourth when the hold ends on a due time).
    for (int s : others) {
        EXPECT_GE(rowsHeld[s], 3u) << "slot " << s << ": rows logged while the question was open";
        EXPECT_LE(rowsHeld[s], 4u) << "slot " << s;
    }

    // Answered: its window opens and it logs into the same workbook.
    ASSERT_TRUE(site.wire.RunUntil([] { return Devices[2].DeviceWindowOpen != 0; }, 5));
    const size_t rows2 = TestSupport::SheetRows(2, 3).size();
    EXPECT_TRUE(site.wire.RunUntil([&] { return TestSupport::SheetRows(2, 3).size() > rows2; }, 45))
        << "device 2 logs once its question is answered";
}
