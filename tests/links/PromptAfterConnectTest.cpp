// The cellular unit the modem calls sends its ready prompt (with its
// challenge) some time after the call's CONNECT, timed by the simulator's
// clock: within the dial's answer, or after it, while the program waits for
// the remote unit, or cut in two across those reads and the log-in's own.
// Wherever the prompt is read it is the log-in's: a new
// user's site of three pH controllers, nothing known about them, provisioned
// with `-C`, Connect All on the main window's own timers and the wall clock sped up;
// the unit is logged in once and every device connected, with no message.
#include <gtest/gtest.h>

#include <QAction>

#include <memory>
#include <string>
#include <vector>

#include "FreshLinkSite.h"
#include "RealTimers.h"
#include "app/MDIDevFrame.h"
#include "engine/ConnectionLife.h"
#include "engine/EngineState.h"
#include "links/ModemLinkState.h"

namespace {

struct PromptCase {
    const char* name;
    double delayMs;  // from the CONNECT to the prompt
    // The prompt cut in two: its first characters ("RDY" and two of the
    // challenge), the rest this much later (none: whole).
    double restMs = 0;
};

constexpr int kDevices = 3;

class PromptAfterConnect : public ::testing::TestWithParam<PromptCase> {
protected:
    void SetUp() override {
        site = std::make_unique<LinksTest::FreshLinkSite>(
            LinksTest::FreshLinkSiteOptions{LinksTest::Way::Modem, kDevices, false, "127.0.0.1"});
        site->line.unit.promptDelayMs = GetParam().delayMs;
        if (GetParam().restMs > 0) {
            site->line.unit.faults.promptCut = 5;
            site->line.unit.faults.promptRestMs = GetParam().restMs;
        }
    }
    void TearDown() override { site.reset(); }

    std::unique_ptr<LinksTest::FreshLinkSite> site;
};

TEST_P(PromptAfterConnect, TheUnitIsLoggedInAndEveryDeviceConnected) {
    kvsim::CellularUnit& unit = site->line.unit;
    {
        const LinksTest::FreshLinkSite::OnRealTimers real(*site, TestSupport::RealTimeScale());
        QAction* connectAll = site->frame->MenuItem("smnuConnectAll");
        ASSERT_TRUE(connectAll && connectAll->isEnabled());
        connectAll->trigger();
        EXPECT_TRUE(TestSupport::RealTimers::RunUntil(
            [this] { return site->WindowsOpen() == kDevices && !Core::ConnectRunning(); }, 120))
            << site->WindowsOpen() << " windows, state " << ModemState << ", unit passwords "
            << unit.passwords.size() << ", dial " << DialTranscript;
    }
    for (int d = 1; d <= kDevices; ++d) {
        EXPECT_NE(Devices[d].Connected, 0) << "device " << d;
        EXPECT_EQ(Devices[d].IdentState, 1) << "device " << d;
    }
    EXPECT_TRUE(CelvoxLoggedIn);
    EXPECT_EQ(ModemState, ModemStates::Connected);
    // One prompt, answered once with the password under its challenge; the
    // network opened once.
    ASSERT_EQ(unit.callTimes.size(), 1u);
    ASSERT_EQ(unit.promptTimes.size(), 1u);
    EXPECT_GE(unit.promptTimes[0] - unit.callTimes[0], GetParam().delayMs);
    ASSERT_EQ(unit.passwords.size(), 1u);
    EXPECT_EQ(unit.passwords[0], kvsim::CellularUnit::ExpectedPassword("secret", unit.Challenge()));
    EXPECT_EQ(unit.targets, std::vector<std::string>{"C0D"});
    for (const auto& m : site->line.boxes.shown) ADD_FAILURE() << "told: " << m.prompt;
}

INSTANTIATE_TEST_SUITE_P(Delays, PromptAfterConnect,
                         ::testing::Values(PromptCase{"WithTheConnect20ms", 20}, PromptCase{"After300ms", 300},
                                           PromptCase{"After900ms", 900},
                                           PromptCase{"CutAfterTheConnectsAnswerRestAfter1s", 20, 1000}),
                         [](const ::testing::TestParamInfo<PromptCase>& info) { return info.param.name; });

}  // namespace
