// The once-a-second polling of one device and the period rules, on the queues
// alone (nothing goes on a line here).
#include <gtest/gtest.h>

#include "LifeFixture.h"
#include "ScopedFamily.h"
#include "engine/Core.h"
#include "engine/LifeHooks.h"
#include "engine/LifeState.h"
#include "engine/Polling.h"
#include "engine/Scheduler.h"
#include "engine/SerialClass.h"
#include "registry/FamilyDescriptor.h"
#include "registry/NetConfig.h"

using namespace LifeTest;

namespace {

class Polling : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngine();
        SetUpDevice(4, 4, 0);
        InstallNativeSet(4);
        InstallSettings(4);
        CommandTemplates[4][8] = {TemplateType::Status, 1000, 10, "STA", 7};
        CommandTable[4][7].Requested = -1;
        Devices[4].Connected = -1;
        Devices[4].Answering = -1;
        Devices[4].IdentState = 1;
        AfterConnectRefreshDone[4] = -1;
    }
    void TearDown() override { ResetEngine(); }

    // Runs `seconds` polls; returns, per second (1-based), the texts queued in it.
    std::vector<std::vector<std::string>> Run(int seconds) {
        std::vector<std::vector<std::string>> out;
        for (int s = 0; s < seconds; ++s) {
            Core::PollDevice(4);
            std::vector<std::string> queued;
            for (auto* q : {&DeviceLinks[4].HighQueue(), &DeviceLinks[4].LowQueue()})
                for (const auto& c : *q) queued.push_back(c.Text);
            DeviceLinks[4].ClearTxBuffers();
            out.push_back(queued);
        }
        return out;
    }
    // Device 4 answering, its window open, polled and logging every 10 s, its
    // counts from the start.
    static void LogsEveryTenSeconds() {
        PollingStates[4] = PollingState{};
        Devices[4].Answering = -1;
        Devices[4].DisplaySettingTime = 10;
        Devices[4].LogTime = 10;
        Devices[4].LogRequest = -1;
        Devices[4].LogDue = 0;
        Devices[4].DeviceWindowOpen = -1;
    }
    static std::vector<int> SecondsWith(const std::vector<std::vector<std::string>>& run, const std::string& text) {
        std::vector<int> seconds;
        for (size_t s = 0; s < run.size(); ++s)
            if (std::find(run[s].begin(), run[s].end(), text) != run[s].end()) seconds.push_back(static_cast<int>(s) + 1);
        return seconds;
    }

    TestSupport::TempProgramFolder folder{false};
};

TEST_F(Polling, ReadingsAndStatusFollowTheirPeriods) {
    struct Case {
        int minPoll, display;
        bool keypad;
        std::vector<int> readings, status;
    };
    const Case cases[] = {
        {0, 3, false, {3, 6, 9}, {3, 6, 9}},
        {4, 3, false, {4, 8}, {4, 8}},          // the larger of the two
        {0, 5, true, {5}, {3, 6, 9}},           // status every 3 s with the keypad open
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minPoll << "/" << c.display << (c.keypad ? " keypad" : ""));
        Devices[4].MinPollPeriod = static_cast<int16_t>(c.minPoll);
        Devices[4].DisplaySettingTime = static_cast<int16_t>(c.display);
        Devices[4].KeypadWindowOpen = c.keypad ? -1 : 0;
        PollingStates[4] = PollingState{};
        auto run = Run(9);
        EXPECT_EQ(SecondsWith(run, "PHR"), c.readings);
        EXPECT_EQ(SecondsWith(run, "STA"), c.status);
        EXPECT_EQ(PollingStates[4].MeasPeriod, std::max(c.minPoll, c.display));
    }
}

TEST_F(Polling, SettingsAreReadAgainOnlyWhenAsked) {
    Devices[4].InstrSettingTime = 1;   // minutes
    Devices[4].DisplaySettingTime = 100;
    Devices[4].ReqInstrSetting = 0;
    EXPECT_TRUE(SecondsWith(Run(61), "GET01").empty());
    Devices[4].ReqInstrSetting = -1;
    PollingStates[4] = PollingState{};
    EXPECT_EQ(SecondsWith(Run(61), "GET01"), std::vector<int>{60});
    EXPECT_EQ(PollingStates[4].SettingsPeriod, 60);
}

// A sample falls due every log time, whether or not a reading came (the row
// waits for one, not the count); a reading older than the second before stands
// for an earlier sample, so the row waits for a new one; while the device does
// not answer (its window open) the count goes on and no sample falls due.
TEST_F(Polling, ASampleFallsDueEveryLogTimeAndNotWhileTheDeviceIsSilent) {
    Devices[4].LogTime = 3;
    Devices[4].DisplaySettingTime = 3;  // polled as often as it logs
    Devices[4].DeviceWindowOpen = -1;
    CommandEntry& stamp = CommandTable[4][183];
    std::vector<int> due;
    std::vector<int> fresh;  // seconds whose due sample may take the reading in
    for (int s = 1; s <= 12; ++s) {
        Devices[4].Answering = s >= 4 && s <= 7 ? 0 : -1;
        if (s == 1 || s == 9) {  // readings accepted in the seconds before 2 and 9's polls
            stamp.Valid = -1;
            Core::MarkGroupChanged(4, 0);
        }
        Core::PollDevice(4);
        DeviceLinks[4].ClearTxBuffers();
        // As the window refresh after the poll.
        Core::ClearGroupChanged(4, 0);
        if (Devices[4].LogDue) {
            due.push_back(s);
            if (stamp.Valid != 0) fresh.push_back(s);
        }
        Devices[4].LogDue = 0;
    }
    EXPECT_EQ(due, (std::vector<int>{3, 9, 12}));
    EXPECT_EQ(fresh, (std::vector<int>{9})) << "a reading 2 s old waits for a new one, one in the second before does not";
}

// A device that stopped answering is asked its identification once a round of
// its display period, with one send, and logs nothing.
TEST_F(Polling, ASilentDeviceIsAskedOnceARoundWithOneSendAndLogsNothing) {
    TestSupport::ScopedManualClock clock;
    Devices[4].Answering = 0;
    Devices[4].DisplaySettingTime = 3;
    Devices[4].LogDue = -1;
    CommandTable[4][183].Valid = -1;
    std::vector<std::vector<std::string>> run;
    for (int s = 0; s < 7; ++s) {
        run.push_back(Run(1).front());
        clock.Advance(1000);
    }
    EXPECT_EQ(Devices[4].LogDue, 0);
    EXPECT_TRUE(SecondsWith(run, "PHR").empty());
    EXPECT_EQ(SecondsWith(run, "MDR"), (std::vector<int>{3, 6}));
    EXPECT_TRUE(DeviceLinks[4].OneSend);
    EXPECT_EQ(Devices[4].IdentState, 1) << "a try keeps what the device was";
}

// Device 4 polls and logs every 10 s; device 5 has been off for long and
// was tried just now (its round 30 s). Device 4 answers until its request
// goes unanswered 3 s into its round: lost while it answered, it is tried at
// its next poll round on its own, not after device 5's round; the sample that
// falls due at that moment is kept, and once it answers the sample's round is
// asked at once. Found off by that try instead, it takes its turn behind
// device 5, and no sample is kept for it.
TEST_F(Polling, ADeviceLostWhileItAnsweredIsTriedAtItsNextPollRoundAndKeepsItsSample) {
    for (const bool answersTheTry : {true, false}) {
        SCOPED_TRACE(answersTheTry ? "it answers the try" : "it is off");
        TestSupport::ScopedManualClock clock;
        LogsEveryTenSeconds();
        SetUpDevice(5, 5, 0);
        InstallNativeSet(5);
        Devices[5].Connected = -1;
        Devices[5].Answering = 0;
        Devices[5].IdentState = 1;
        Devices[5].DisplaySettingTime = 30;
        Scheduler::NoteSilentTry(5, 30000);
        std::vector<std::vector<std::string>> run;
        std::vector<int> due;
        for (int s = 1; s <= 14; ++s) {
            if (s == 4) Devices[4].Answering = 0;
            if (s == 11 && answersTheTry) Devices[4].Answering = -1;
            run.push_back(Run(1).front());
            if (Devices[4].LogDue != 0) due.push_back(s);
            clock.Advance(1000);
        }
        EXPECT_EQ(SecondsWith(run, "MDR"), std::vector<int>{10}) << "tried at its next poll round";
        if (answersTheTry) {
            EXPECT_EQ(SecondsWith(run, "PHR"), std::vector<int>{11}) << "its kept sample's round";
            EXPECT_EQ(due, (std::vector<int>{11, 12, 13, 14}));
        } else {
            EXPECT_TRUE(SecondsWith(run, "PHR").empty());
            EXPECT_TRUE(due.empty()) << "no sample kept for a device found off";
        }
    }
}

// Device 4 logs every 10 s; its sample falls due at 10 s and, its round on
// its way, it is lost at 12 s (a request for data it left unanswered). The
// round goes on while the device may still answer in part: its row stays
// owed until the try at its next poll round. Found off by that try, the row
// is given up and the time of its last reading no longer stands for a
// sample; answering it, the round goes on.
TEST_F(Polling, ARoundOnItsWayAsItsDeviceIsLostIsGivenUpOnceTheDeviceIsFoundOff) {
    for (const bool answersTheTry : {true, false}) {
        SCOPED_TRACE(answersTheTry ? "it answers the try" : "it is off");
        TestSupport::ScopedManualClock clock;
        LogsEveryTenSeconds();
        std::vector<int> due;
        int tried = 0;
        for (int s = 1; s <= 24; ++s) {
            if (s == 12) {
                Devices[4].Answering = 0;
                CommandTable[4][183].Valid = -1;  // the round's first reading was accepted
            }
            if (s == tried + 1 && tried != 0 && answersTheTry) Devices[4].Answering = -1;
            const std::vector<std::string> queued = Run(1).front();
            if (std::find(queued.begin(), queued.end(), "MDR") != queued.end() && tried == 0) tried = s;
            if (Devices[4].LogDue != 0) due.push_back(s);
            clock.Advance(1000);
        }
        ASSERT_NE(tried, 0) << "tried again";
        // The try's outcome is taken the second after it.
        std::vector<int> owed;
        for (int s = 10; s <= tried + 1; ++s) owed.push_back(s);
        if (answersTheTry) {
            ASSERT_GE(due.size(), owed.size());
            EXPECT_EQ(std::vector<int>(due.begin(), due.begin() + static_cast<long>(owed.size())), owed)
                << "the row owed through the loss and the try";
        } else {
            EXPECT_EQ(due, owed) << "the row owed until the try's outcome, no longer";
            EXPECT_EQ(CommandTable[4][183].Valid, 0) << "the reading time no longer stands for a sample";
        }
    }
}

TEST_F(Polling, NothingIsQueuedOfflineOrWhileABatchOfConnectsRuns) {
    Devices[4].DisplaySettingTime = 1;
    WorkOnline = 0;
    EXPECT_TRUE(SecondsWith(Run(3), "PHR").empty());
    WorkOnline = -1;
    ConnectBatchDone = false;
    EXPECT_TRUE(SecondsWith(Run(3), "PHR").empty());
    ConnectBatchDone = true;
    EXPECT_FALSE(SecondsWith(Run(3), "PHR").empty());
    Devices[4].Connected = 0;
    EXPECT_TRUE(SecondsWith(Run(3), "PHR").empty());
}

TEST_F(Polling, AfterConnectRequestsFollowTheOpeningOfTheWindow) {
    Devices[4].DisplaySettingTime = 100;
    TestDeviceWindow window(4, "ZI640");
    window.Attach();   // clears the after-connect flag, as the factory does
    auto run = Run(2);
    EXPECT_EQ(SecondsWith(run, "PHR"), std::vector<int>{1});
    EXPECT_EQ(SecondsWith(run, "STA"), std::vector<int>{1});
    EXPECT_EQ(AfterConnectRefreshDone[4], -1);
}

TEST(PollPeriods, MinimumRefreshTimeOverTheModem) {
    struct Case {
        int mode;
        const char* type;
        int delayMs, requested;
        int result, status;
    };
    const Case cases[] = {
        {0, "ZI640", 2500, 3, 0, 3},
        {2, "ZI640", 2500, 3, 6, 6},      // 2 s x 3 readings; status period 3 + 3
        {2, "ZI640", 2999, 2, 4, 5},      // the fraction of a second is dropped
        {2, "DI671", 2500, 3, 10, 6},     // + 2 x delay for the KV 671
        {2, "DO880", 2500, 3, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.type);
        ResetEngine();
        CommMode = static_cast<int16_t>(c.mode);
        Devices[4].DeviceType = c.type;
        int delay = c.delayMs;
        LifeHooks::ModemDelayMs = [delay] { return delay; };
        for (int e = 1; e <= c.requested; ++e) CommandTable[4][e].Requested = -1;
        EXPECT_EQ(Global::ComputeMinRefreshTime(4), c.result);
        EXPECT_EQ(PollingStates[4].StatusPeriod, c.status);
    }
    ResetEngine();
    Devices[4].DeviceType = "QMA26";
    Devices[4].DisplaySettingTime = 12;
    Global::ComputeMinRefreshTime(4);
    EXPECT_EQ(PollingStates[4].StatusPeriod, 12) << "analyzers take their display period";
    {
        // The family's question decides, not which family it is: a basic
        // controller whose family asks for it takes its display period too.
        Registry::FamilyDescriptor ph = TestSupport::ScopedFamily::Copy("BasicPH");
        ph.Line.StatusPeriodFromDisplayTime = true;
        TestSupport::ScopedFamily asking(std::move(ph));
        Devices[4].DeviceType = "ZI640";
        Global::ComputeMinRefreshTime(4);
        EXPECT_EQ(PollingStates[4].StatusPeriod, 12);
    }
    Devices[4].DeviceType = "QMA26";

    Devices[4].DisplaySettingTime = 10;
    Global::RaiseDisplaySettingTime(6, 4);
    EXPECT_EQ(Devices[4].DisplaySettingTime, 11);
    Global::RaiseDisplaySettingTime(2, 4);
    EXPECT_EQ(Devices[4].DisplaySettingTime, 11) << "never lowered";
    ResetEngine();
}

TEST(PollPeriods, OpenWindowsShareTheLine) {
    ResetEngine();
    for (int d : {1, 2, 3}) {
        Devices[d].DeviceWindowOpen = -1;
        Devices[d].DisplaySettingTime = 2;
        PollingStates[d].StatusPeriod = 3;
    }
    Devices[2].KeypadWindowOpen = -1;
    Global::AdjustPollPeriods(-1, 3);
    EXPECT_EQ(Devices[1].MinPollPeriod, 4);   // 2 s x (3 - 1)
    EXPECT_EQ(Devices[2].MinPollPeriod, 0) << "a window with its keypad open keeps polling fast";
    EXPECT_EQ(Devices[3].MinPollPeriod, 4);
    EXPECT_EQ(PollingStates[1].StatusPeriod, 4);

    Devices[3].DeviceWindowOpen = 0;
    Global::AdjustPollPeriods(0, 3);
    EXPECT_EQ(Devices[3].MinPollPeriod, 0);
    EXPECT_EQ(Devices[1].MinPollPeriod, 2);   // 2 s x (3 - 2)
    EXPECT_EQ(PollingStates[1].StatusPeriod, 2);
    ResetEngine();
}

}  // namespace
