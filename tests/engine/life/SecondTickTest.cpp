// The engine's once-a-second tick and the step after it, as the main window's
// 1000 ms timer runs them: a step that fails gives way to the next, a tick
// that comes while one runs does nothing, and the step after the tick never
// runs inside it.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "LifeFixture.h"
#include "engine/ConnectionLife.h"
#include "engine/LifeState.h"
#include "engine/Polling.h"
#include "engine/SerialClass.h"

using namespace LifeTest;

namespace {

// A device window whose answer checks can be made to fail and whose status
// drawing (part of the tick's refresh) can run something of the test's.
class ProbeWindow : public TestDeviceWindow {
public:
    using TestDeviceWindow::TestDeviceWindow;
    bool valid(int paramIndex, std::string& pValue, int device, bool update) override {
        if (failChecks) throw std::runtime_error("a check that fails");
        return TestDeviceWindow::valid(paramIndex, pValue, device, update);
    }
    void UpdateLedsStatus() override {
        TestDeviceWindow::UpdateLedsStatus();
        if (duringRefresh) duringRefresh();
    }
    bool failChecks = false;
    std::function<void()> duringRefresh;
};

class SecondTick : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngine();
        for (ProbeWindow* w : {&first, &last}) {
            const int d = w == &first ? 4 : MaxDevices;
            SetUpDevice(d, d, 0);
            InstallNativeSet(d);
            Devices[d].Connected = -1;
            Devices[d].Answering = -1;
            Devices[d].IdentState = 1;
            Devices[d].DisplaySettingTime = 1;
            w->Attach();
        }
    }
    void TearDown() override { ResetEngine(); }

    // A reading's answer waiting for the dispatch.
    static void Answer(int device, const std::string& text) {
        QueuedCommand a;
        a.Code = 1;
        a.Text = text;
        DeviceLinks[device].ReceivedQueue().push_back(a);
    }
    static bool Queued(int device) { return DeviceLinks[device].HasQueued(); }

    TestSupport::TempProgramFolder folder{true};
    TestSupport::ScopedManualClock clock;
    TestSupport::ScriptedMessageBoxes boxes;
    ProbeWindow first{4, "ZI640"};
    ProbeWindow last{MaxDevices, "ZI640"};
};

// The dispatch fails at the first device: this second still polls every
// device and refreshes every window; the next second dispatches what was left.
// The answers dispatched in a second are drawn by that second's refresh.
TEST_F(SecondTick, AFailingStepGivesWayToTheNext) {
    first.failChecks = true;
    Answer(4, "7.02A");
    Answer(MaxDevices, "6.50A");
    Core::SecondTick();
    EXPECT_TRUE(Queued(4) && Queued(MaxDevices)) << "the polling was left out";
    EXPECT_EQ(first.leds, 1);
    EXPECT_EQ(last.leds, 1) << "the refresh was left out";
    EXPECT_EQ(last.lcd, 0) << "an answer after the failure was dispatched";

    first.failChecks = false;
    Core::SecondTick();
    EXPECT_EQ(last.lcd, 1) << "the answer left by the failed dispatch is drawn the next second";
    EXPECT_EQ(CommandTable[MaxDevices][1].Value.ToText(), "6.5");
}

// A wait inside the tick that lets events run can deliver the next tick and
// the step queued by the one before: neither runs inside the tick. The step
// runs once the tick has returned, and the next tick runs in full.
TEST_F(SecondTick, NothingRunsInsideTheTick) {
    PollingStates[2].WindowWaiting = true;  // device 2 is not connected: the step only takes it off
    bool nested = false, waitingAfterNested = false;
    first.duringRefresh = [&] {
        if (nested) return;
        nested = true;
        Core::SecondTick();
        Core::AfterSecondTick();
        waitingAfterNested = Core::WindowsWaiting();
    };
    Core::SecondTick();
    ASSERT_TRUE(nested);
    EXPECT_EQ(first.leds, 1) << "a tick ran inside the tick";
    EXPECT_TRUE(waitingAfterNested) << "the step after the tick ran inside it";
    EXPECT_TRUE(Core::WindowsWaiting());
    Core::AfterSecondTick();
    EXPECT_FALSE(Core::WindowsWaiting());
    Core::SecondTick();
    EXPECT_EQ(first.leds, 2) << "the tick's guard was left set";
}

}  // namespace
