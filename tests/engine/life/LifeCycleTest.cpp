// The connection life cycle without a line: disconnecting, the cellular unit's
// session, going online, the timers of the remote keypad session, the wait
// dialog and the factory's engine services.
#include <gtest/gtest.h>

#include <QPushButton>

#include <optional>

#include "ConnectRun.h"
#include "LifeFixture.h"
#include "engine/ConnectionLife.h"
#include "engine/Core.h"
#include "engine/LifeHooks.h"
#include "engine/LifeState.h"
#include "engine/SerialClass.h"
#include "engine/WaitForm.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/NetConfig.h"

using namespace LifeTest;

namespace {

// Follows devices through connecting, going online and disconnecting by reading the global tables
// and link queues, with nothing on the line. Devices 1 and 2 start out connected and answering,
// and the cellular unit is replaced by hooks that count its openings and closings. Connects run as
// a state machine that the test ticks by hand; other tests cover the keypad timers, the wait
// dialog and the services handed to the window factory. The hooks point into the fixture, so they
// are installed after the reset in SetUp and the engine is reset again in TearDown.
class LifeCycle : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngine();
        for (int d : {1, 2}) {
            SetUpDevice(d, d, 0);
            InstallNativeSet(d);
            Devices[d].Connected = -1;
            Devices[d].Answering = -1;
        }
        LifeHooks::DisconnectCelvox = [this] { ++celvoxClosed; };
        // The default hook reports the log-in result before it returns, so a connect sees no
        // waiting time. celvoxOk chooses the result, and a test must set it before connecting.
        LifeHooks::ConnectCelvox = [this](std::function<void(bool)> done) {
            ++celvoxOpened;
            if (done) done(celvoxOk);
        };
    }
    void TearDown() override { ResetEngine(); }

    TestSupport::TempProgramFolder folder{false};
    TestSupport::ScriptedMessageBoxes boxes;
    int celvoxClosed = 0, celvoxOpened = 0;
    bool celvoxOk = true;
};

TEST_F(LifeCycle, DisconnectDropsTheDeviceAndItsValues) {
    Core::QueueDeviceCommand(1, 2, 0, Variant(0), true);
    CommandTable[1][1].Valid = -1;
    CommandTable[1][1].ErrorFlag = -1;
    CommandTable[1][1].Value = Variant("7");
    // The shortened poll period exists for open windows. None is open in this test, so the
    // disconnect must bring it back to 0.
    Devices[1].MinPollPeriod = 6;
    Core::DisconnectDevice(1);
    EXPECT_EQ(Devices[1].Connected, 0);
    EXPECT_EQ(Devices[1].Answering, 0);
    EXPECT_TRUE(DeviceLinks[1].HighQueue().empty());
    EXPECT_EQ(CommandTable[1][1].Valid, 0);
    EXPECT_EQ(CommandTable[1][1].ErrorFlag, 0);
    EXPECT_EQ(CommandTable[1][1].Requested, 0) << "the command table is reset";
    EXPECT_EQ(Devices[1].MinPollPeriod, 0) << "no other window is open";
    EXPECT_EQ(celvoxClosed, 0) << "a local RS-485 line has no unit";
}

// The session belongs to all devices on the unit, so it may end only when the last one stops
// answering and no batch is running. The counter has to go 0, 0, 1, 1 through the four
// disconnects.
TEST_F(LifeCycle, TheCellularUnitSessionEndsWithTheLastAnsweringDevice) {
    CommMode = 3;
    Core::DisconnectDevice(1);
    EXPECT_EQ(celvoxClosed, 0) << "device 2 still answers";
    ConnectBatchDone = false;
    Core::DisconnectDevice(2);
    EXPECT_EQ(celvoxClosed, 0) << "not while a Connect All runs";
    ConnectBatchDone = true;
    // The previous call already stopped device 2. Marking it connected again makes the next
    // disconnect count as that of a started device, now with the batch finished.
    Devices[2].Connected = -1;
    Core::DisconnectDevice(2);
    EXPECT_EQ(celvoxClosed, 1);
    Core::DisconnectDevice(7);
    EXPECT_EQ(celvoxClosed, 1) << "a device that was never started does not close it again";
}

TEST_F(LifeCycle, DisconnectAllStopsTheSchedulerTimer) {
    std::vector<bool> timer;
    LifeHooks::RunSerialManagerTimer = [&](bool run) { timer.push_back(run); };
    CommMode = 5;
    CelvoxLink = -1;
    Core::DisconnectAll();
    // The bitwise or is 0 only if both flags are 0.
    EXPECT_EQ(Devices[1].Connected | Devices[2].Connected, 0);
    EXPECT_EQ(timer, std::vector<bool>{false});
    EXPECT_EQ(celvoxClosed, 1) << "closed once, by the last disconnect; not again for GPRS";
    celvoxClosed = 0;
    CommMode = 3;
    CelvoxLink = 0;
    // No device is connected any more in this second run, yet the unit's session must still be
    // ended. At least one close is required; the exact number is left open.
    Core::DisconnectAll();
    EXPECT_GE(celvoxClosed, 1);
}

// The refused log-in has to end the connect before the device is touched: one attempt, a false
// result and no message box.
TEST_F(LifeCycle, ConnectStopsWhenTheCellularUnitRefusesTheLogIn) {
    CommMode = 3;
    celvoxOk = false;
    Devices[1].Connected = 0;
    EXPECT_FALSE(TestSupport::ConnectDevice(1));
    EXPECT_EQ(celvoxOpened, 1);
    EXPECT_EQ(Devices[1].Connected, 0) << "the device was not started";
    EXPECT_TRUE(boxes.shown.empty()) << "no message of its own";
}

// The cellular unit's log-in is a dialogue of its own: the connect waits for
// it as a state of the line's ticks, starts the device once the link stands,
// and goes on to the next device, the waited one not started, when it fails.
TEST_F(LifeCycle, AConnectWaitsForTheCellularUnitsLogInAsAState) {
    CommMode = 3;
    std::function<void(bool)> logIn;
    // This hook keeps the callback instead of calling it, so the test decides when the log-in
    // ends.
    LifeHooks::ConnectCelvox = [&](std::function<void(bool)> done) {
        ++celvoxOpened;
        logIn = std::move(done);
    };
    for (const bool stands : {false, true}) {
        SCOPED_TRACE(stands ? "the link stands" : "the log-in fails");
        Devices[1].Connected = 0;
        // Without this, the callback of the first pass would satisfy the check in the second even
        // if the hook were not called.
        logIn = nullptr;
        std::optional<Core::ConnectOutcome> outcome;
        ASSERT_TRUE(Core::StartConnect({1}, false, [&](const Core::ConnectOutcome& o) { outcome = o; }));
        // Many ticks pass while the log-in is open. The connect must stay in its waiting state,
        // neither starting the device nor giving up.
        for (int tick = 0; tick < 100; ++tick) Core::AdvanceConnect();
        ASSERT_TRUE(logIn);
        EXPECT_TRUE(Core::ConnectRunning());
        EXPECT_EQ(Devices[1].Connected, 0) << "started before its link stands";
        // The callback only records the result. The device is started by the next tick, so that
        // work on the line stays inside the line's own ticks.
        logIn(stands);
        EXPECT_EQ(Devices[1].Connected, 0) << "started outside the line's tick";
        Core::AdvanceConnect();
        EXPECT_EQ(Devices[1].Connected != 0, stands);
        if (stands) {
            ASSERT_FALSE(DeviceLinks[1].HighQueue().empty());
            EXPECT_EQ(DeviceLinks[1].HighQueue().front().Text, "MDR") << "its identification follows";
            // Nobody answers the queued MDR here, so the run is ended by cancelling it.
            ConnectCancelled = true;
            Core::AdvanceConnect();
        }
        Core::FinishConnect();
        ASSERT_TRUE(outcome);
        // The device counts as started although the run was cancelled afterwards; after a failed
        // log-in the list is empty.
        EXPECT_EQ(outcome->started, stands ? std::vector<int>{1} : std::vector<int>{});
        EXPECT_FALSE(Core::ConnectRunning());
        Core::DisconnectDevice(1);
    }
    EXPECT_EQ(celvoxOpened, 2);
}

TEST_F(LifeCycle, GoingOnlineStartsTheDevicesWithOpenWindows) {
    TestDeviceWindow w(2, "ZI640");
    w.Attach();
    // All flags are raised beforehand, so the 0 found at the end must come from going online, and
    // device 1 gets it even without a window.
    AfterConnectRefreshDone.fill(-1);
    CommMode = 3;
    Core::ChangeWorkOnlineState(false);
    EXPECT_EQ(WorkOnline, 0);
    EXPECT_TRUE(DeviceLinks[2].HighQueue().empty());
    Core::ChangeWorkOnlineState(true);
    EXPECT_EQ(WorkOnline, -1);
    EXPECT_EQ(celvoxOpened, 1);
    EXPECT_TRUE(DeviceLinks[1].HighQueue().empty()) << "device 1 has no window";
    ASSERT_EQ(DeviceLinks[2].HighQueue().size(), 1u);
    EXPECT_EQ(DeviceLinks[2].HighQueue().front().Text, "MDR");
    EXPECT_EQ(AfterConnectRefreshDone[1], 0);

    // A device whose protocol is not known yet starts its protocol trial.
    TestDeviceWindow w3(3, "ZI640");
    // The third argument selects the protocol, and 2 marks it as not known yet. Going online sets
    // Commtype to 4 and queues the first trial request.
    SetUpDevice(3, 3, 2);
    w3.Attach();
    Core::ChangeWorkOnlineState(true);
    EXPECT_EQ(Devices[3].Commtype, 4);
    ASSERT_EQ(DeviceLinks[3].HighQueue().size(), 1u);
    // The trial is a Modbus ASCII frame: a colon, address 03, function 03, start register 0000 and
    // count 0005. Only these 13 characters are compared, which leaves out the checksum and line
    // end.
    EXPECT_EQ(DeviceLinks[3].HighQueue().front().Text.substr(0, 13), ":030300000005");
}

// The KV676 gets its own intervals, 20, 20 and 100, while device 2 gets -1, 300 and -1. Each
// restore puts the interval reported by the hook first, 20 and then 35, followed by 1000 and 1000.
TEST_F(LifeCycle, RemoteKeypadSessionTimers) {
    std::vector<std::array<int, 3>> set;
    int serial = 20;
    LifeHooks::SerialManagerInterval = [&] { return serial; };
    LifeHooks::SetTimerIntervals = [&](int a, int b, int c) { set.push_back({a, b, c}); };
    Devices[1].DeviceType = "KV676";
    Remote::SetSessionTimers(1);
    Remote::RestoreSessionTimers();
    serial = 35;
    Remote::SetSessionTimers(2);
    Remote::RestoreSessionTimers();
    std::vector<std::array<int, 3>> expected{{20, 20, 100}, {20, 1000, 1000}, {-1, 300, -1}, {35, 1000, 1000}};
    EXPECT_EQ(set, expected);
}

TEST_F(LifeCycle, CancelAllEndsTheBatchAndTheUnitSessionWhenNoneAnswers) {
    CommMode = 5;
    ConnectBatchDone = false;
    WaitForm* w = WaitForm::Open(1);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->windowTitle().isEmpty());
    EXPECT_FALSE(ConnectCancelled) << "opening clears the cancel";
    w->CancelAllButton()->click();
    EXPECT_TRUE(ConnectCancelled);
    EXPECT_TRUE(ConnectBatchDone);
    EXPECT_EQ(celvoxClosed, 0) << "devices still answer";
    // The first click ended the batch but left the unit's session alone. With no device answering
    // any more, the same button closes it.
    Devices[1].Answering = Devices[2].Answering = 0;
    w->CancelAllButton()->click();
    EXPECT_EQ(celvoxClosed, 1);
    std::vector<bool> menu;
    // Installed only now, so the list records what closing the dialog does and nothing from
    // opening it.
    LifeHooks::EnableDeviceMenu = [&](bool on) { menu.push_back(on); };
    WaitForm::CloseCurrent();
    EXPECT_EQ(WaitForm::Current(), nullptr);
    EXPECT_EQ(menu, std::vector<bool>{true}) << "the Device menu comes back";

    // Closing the dialog by hand cancels like Cancel All; the program's closing does not.
    ConnectCancelled = false;
    WaitForm* byHand = WaitForm::Open(2);
    // A close by the user raises ConnectCancelled and also clears the current dialog, so a new one
    // can be opened. CloseCurrent does the second without the first.
    EXPECT_TRUE(byHand->close());
    EXPECT_FALSE(byHand->isVisible());
    EXPECT_TRUE(ConnectCancelled);
    EXPECT_EQ(WaitForm::Current(), nullptr);
    ConnectCancelled = false;
    WaitForm::Open(2);
    WaitForm::CloseCurrent();
    EXPECT_FALSE(ConnectCancelled);
}

TEST_F(LifeCycle, FactoryGetsTheEngineServices) {
    // Starting from empty services shows that the functions called below come from
    // InstallWindowServices.
    Registry::Services() = DeviceWindowServices{};
    Core::InstallWindowServices();
    ASSERT_TRUE(Registry::Services().DisconnectDevice);
    Registry::Services().DisconnectDevice(1);
    EXPECT_EQ(Devices[1].Connected, 0);
    AfterConnectRefreshDone[2] = -1;
    Registry::Services().ClearAfterConnectRefresh(2);
    EXPECT_EQ(AfterConnectRefreshDone[2], 0);
    // The services are a global of the registry; emptying them keeps the engine's functions from
    // staying installed for later tests.
    Registry::Services() = DeviceWindowServices{};
}

}  // namespace
