// Connect All on a site whose log workbooks of the day are there already:
// every device's workbook asks whether to add the new samples to it. The
// first question stays open while the operator is away; the other devices
// must not wait for it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BasicDevices.h"
#include "FreshSite.h"
#include "HeldQuestion.h"
#include "RealTimers.h"
#include "engine/EngineState.h"
#include "logs/DeviceLogFiles.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

using TestSupport::FreshSite;
using TestSupport::RealTimers;

// Three controllers log every 10 s into their workbooks of the day; after
// Disconnect All the program runs as users run it, on the main window's own
// timers and the wall clock sped up, and Connect All is chosen again. Device 1's
// append question, the first, is a real modal box left open 40 s (a new
// window's first sample falls due 30 s after it opens). Meanwhile devices 2
// and 3 get their windows, are polled and log their samples, and device 1 is
// asked nothing; answered Yes, its window opens and it is polled.
TEST(ConnectAllQuestion, TheOthersArePolledBehindTheFirstQuestion) {
    FreshSite site({{"ph", 1}, {"orp", 2}, {"ec", 3}});
    ASSERT_TRUE(site.ConnectAll());
    for (int s = 1; s <= 3; ++s) ASSERT_TRUE(site.LogEvery(s, 10, Global::DefaultLogFileName(s))) << s;
    ASSERT_TRUE(site.DisconnectAll());
    for (int s = 1; s <= 3; ++s) ASSERT_EQ(Devices[s].DeviceWindowOpen, 0) << s;

    RealTimers real(site, TestSupport::RealTimeScale());
    const std::vector<int> others = {2, 3};
    std::map<int, size_t> rowsAtOpen, rowsHeld, requestsAtOpen;
    std::map<int, bool> polledHeld, windowHeld;
    bool firstAsked = true, firstWindowHeld = true;
    TestSupport::HeldAppendQuestion boxes(
        site.wire.boxes, 1, 40000,
        [&] {
            for (int s : {1, 2, 3}) requestsAtOpen[s] = real.Requests(s);
            for (int s : others) rowsAtOpen[s] = TestSupport::SheetRows(s, 3).size();
        },
        [&] {
            for (int s : others) {
                rowsHeld[s] = TestSupport::SheetRows(s, 3).size() - rowsAtOpen[s];
                polledHeld[s] = real.AskedForReadingSince(s, requestsAtOpen[s]);
                windowHeld[s] = Devices[s].DeviceWindowOpen != 0;
            }
            firstAsked = real.AskedForReadingSince(1, requestsAtOpen[1]);
            firstWindowHeld = Devices[1].DeviceWindowOpen != 0;
        });
    ASSERT_TRUE(site.ConnectAll());
    // The question's own loop runs inside this one: it returns once answered.
    ASSERT_TRUE(RealTimers::RunUntil([&] { return boxes.heldMs > 0; }, 90))
        << (boxes.shown ? "the question was not answered" : "device 1's append question was not asked");
    EXPECT_GE(boxes.heldMs, 40000);
    for (int s : others) {
        SCOPED_TRACE(s);
        EXPECT_TRUE(windowHeld[s]) << "no window while the first question was open";
        EXPECT_TRUE(polledHeld[s]) << "not polled while the first question was open";
        // The first sample 30 s after the window opened, then every 10 s.
        EXPECT_GE(rowsHeld[s], 1u) << "rows logged while the first question was open";
        EXPECT_LE(rowsHeld[s], 2u);
    }
    EXPECT_FALSE(firstWindowHeld) << "device 1's window waits for its answer";
    EXPECT_FALSE(firstAsked) << "device 1 is polled only once its window is open";

    // Answered: device 1's window opens and it is polled.
    const size_t requests1 = real.Requests(1);
    EXPECT_TRUE(RealTimers::RunUntil(
        [&] { return Devices[1].DeviceWindowOpen != 0 && real.AskedForReadingSince(1, requests1); }, 15))
        << "device 1 is polled once its question is answered";
}

// Connect All while devices 2 and 3 are off; device 1's append question is
// held open 40 s, and as it opens device 2 (in one case device 3 too) is
// switched on. The notice of the devices that gave no answer comes once the
// question is answered, and names only those still silent then, or does not
// come at all: one that answered behind the question has its window.
TEST(ConnectAllQuestion, TheNoAnswerNoticeBehindTheQuestionNamesOnlyTheDevicesStillSilent) {
    struct Case {
        const char* name;
        std::vector<int> switchedOn;
        int stillSilent;  // 0: none
    };
    const Case cases[] = {
        {"device 3 still off", {2}, 3},
        {"both on", {2, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshSite site({{"ph", 1}, {"orp", 2}, {"ec", 3}});
        ASSERT_TRUE(site.ConnectAll());
        ASSERT_TRUE(site.LogEvery(1, 10, Global::DefaultLogFileName(1)));
        ASSERT_TRUE(site.DisconnectAll());
        for (int s : {2, 3}) site.Instrument(s).fault = {kvsim::Fault::Silent};

        RealTimers real(site, TestSupport::RealTimeScale());
        TestSupport::HeldAppendQuestion boxes(
            site.wire.boxes, 1, 40000,
            [&] {
                real.Read([&] {
                    for (int s : c.switchedOn) site.Instrument(s).fault = {};
                });
            },
            [] {});
        site.wire.boxes.shown.clear();
        ASSERT_TRUE(site.ConnectAll());
        ASSERT_TRUE(RealTimers::RunUntil([&] { return boxes.heldMs > 0; }, 150))
            << (boxes.shown ? "the question was not answered" : "device 1's append question was not asked");
        for (int s : c.switchedOn) EXPECT_NE(Devices[s].DeviceWindowOpen, 0) << s << " has no window behind the question";
        RealTimers::RunUntil([] { return false; }, 2);
        std::vector<std::string> notices;
        for (const auto& shown : site.wire.boxes.shown)
            if (shown.title == LanguageTexts(7662)) notices.push_back(shown.prompt);
        if (c.stillSilent == 0)
            EXPECT_TRUE(notices.empty()) << notices.front();
        else  // one of three: the text for one device among others that answer
            EXPECT_EQ(notices, std::vector<std::string>{Set671::FormatMessage(LanguageTexts(7665), {c.stillSilent})});
    }
}
