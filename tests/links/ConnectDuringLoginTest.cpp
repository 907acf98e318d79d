// Work Online starts the cellular unit's log-in over GPRS; the operator then
// connects before it is in (Device > Connect All, or Device > Connect of the
// device selected before): the connect waits for that log-in's outcome and connects,
// and the unit is logged in once.
#include <gtest/gtest.h>

#include <QAction>

#include <memory>

#include "CellularFixture.h"
#include "FreshSite.h"
#include "app/MDIDevFrame.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "families/ph/DevPH.h"
#include "links/ModemLinkState.h"
#include "registry/NetConfig.h"
#include "sim/PHInstrument.h"

namespace {

enum class Command { ConnectAll, ConnectOne };

struct LoginCase {
    const char* name;
    Command command;
};

class ConnectDuringLogin : public ::testing::TestWithParam<LoginCase> {
protected:
    // Location "Remote" (address 127.0.0.1) with a ZO642 at address 7 in slot
    // 1 behind the GPRS unit with its password, working offline.
    void SetUp() override {
        instrument = &ModemTest::AddRemoteSite(line, "127.0.0.1");
        line.UseGprsUnit();
        line.UsePassword("secret");
        BaudRate = 9600;
        WorkOnline = 0;
        program = std::make_unique<ModemTest::ProgramWindows>(line);
        frame = program->frame.get();
    }
    void TearDown() override { program.reset(); }

    CellularTest::UnitLine line{20};
    kvsim::PHInstrument* instrument = nullptr;
    std::unique_ptr<ModemTest::ProgramWindows> program;
    MDIDevFrame* frame = nullptr;
};

TEST_P(ConnectDuringLogin, TheConnectWaitsForTheLogInAndConnects) {
    ASSERT_TRUE(TestSupport::SelectDeviceRow(*program->net, 1));
    frame->MenuItem("smnuWorkOnline")->trigger();
    ASSERT_NE(WorkOnline, 0);
    // The unit has been greeted; its password has not gone yet.
    ASSERT_TRUE(line.RunUntil([this] { return line.unit.greetings > 0; }, 30000));
    ASSERT_TRUE(line.unit.passwords.empty());
    ASSERT_FALSE(CelvoxLoggedIn);

    QAction* command = frame->MenuItem(GetParam().command == Command::ConnectAll ? "smnuConnectAll" : "smnuConnect");
    ASSERT_TRUE(command && command->isEnabled());
    command->trigger();
    EXPECT_TRUE(line.RunUntil([this] { return program->Shows(1, "6.85"); }, 60000))
        << "window " << Devices[1].DeviceWindowOpen << ", logged in " << CelvoxLoggedIn;
    EXPECT_TRUE(CelvoxLoggedIn);
    EXPECT_EQ(line.unit.greetings, 1);
    EXPECT_EQ(line.unit.passwords.size(), 1u) << "one log-in";
    EXPECT_EQ(line.unit.targets, std::vector<std::string>{"C0D"});
    EXPECT_TRUE(line.boxes.shown.empty()) << line.boxes.shown.front().prompt;
}

INSTANTIATE_TEST_SUITE_P(Commands, ConnectDuringLogin,
                         ::testing::Values(LoginCase{"ConnectAll", Command::ConnectAll},
                                           LoginCase{"ConnectOne", Command::ConnectOne}),
                         [](const ::testing::TestParamInfo<LoginCase>& info) { return info.param.name; });

}  // namespace
