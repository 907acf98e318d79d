// A basic pH controller behind the simulated cellular unit, worked from the main
// window as the operator does it, on the manual clock: the local unit on a
// pseudo-terminal, the whole remote call through the simulated modem, and the
// GPRS unit on a loopback TCP port (the unit closing the connection, and a
// wake-up call that finds the line busy first). The unit's password never
// reaches a log or a trace.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "CellularFixture.h"
#include "EngineReset.h"
#include "app/AppWiring.h"
#include "app/CellularWiring.h"
#include "app/EngineEntry.h"
#include "app/MDIDevFrame.h"
#include "app/MenuCommands.h"
#include "app/NetForm.h"
#include "app/WindowArrange.h"
#include "engine/CommLink.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "families/ph/DevPH.h"
#include "links/CallStatistic.h"
#include "links/CelvoxPI.h"
#include "links/ModemBar.h"
#include "links/ModemLinkState.h"
#include "links/ModemMsgForm.h"
#include "links/ModemSettings.h"
#include "links/WaitCelvox.h"
#include "logs/LogLinks.h"
#include "platform/Database.h"
#include "platform/TcpClient.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/LocationTable.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"
#include "registry/OutlineTree.h"
#include "registry/StoredFields.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"
#include "sim/PHInstrument.h"

namespace {


// The logs and traces of the program folder (Modem.log, Connect.log, debug.log, ...)
// that hold the text.
std::vector<std::string> LogsHolding(const std::string& folder, const std::string& text) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".log") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (content.find(text) != std::string::npos) found.push_back(entry.path().filename().string());
    }
    return found;
}

enum class Way { Local, Modem, Gprs };

class CellularSite : public ::testing::Test {
protected:
    // Location "Remote" (phone 0123456, address 127.0.0.1) with a ZO642 at
    // address 7 in slot 1 behind the unit, the program's wiring, the main window
    // with its network tree, the location selected.
    void Start(Way way) {
        instrument = &ModemTest::AddRemoteSite(line, "127.0.0.1");
        if (way == Way::Local) line.UseLocalUnit();
        if (way == Way::Modem) line.UseUnitBehindModem();
        if (way == Way::Gprs) line.UseGprsUnit();
        line.UsePassword("secret");
        BaudRate = 9600;
        program = std::make_unique<ModemTest::ProgramWindows>(line);
        frame = program->frame.get();
    }

    void TearDown() override {
        program.reset();
        DebugMode = 0;
    }

    void ConnectFromTheTree() { program->DoubleClickDevice(1); }
    bool Shows(const char* value) { return program->Shows(1, value); }

    // The reading follows the instrument through the unit.
    void FollowsTheInstrument() {
        ASSERT_TRUE(line.RunUntil([this] { return Shows("6.85"); }, 60000)) << "state " << ModemState;
        instrument->pH = 7.42;
        ASSERT_TRUE(line.RunUntil([this] { return Shows("7.42"); }, 20000));
        EXPECT_EQ(line.unit.stage(), kvsim::CellularUnit::Stage::Passing);
        EXPECT_EQ(line.unit.targets, std::vector<std::string>{"C0D"});
        ASSERT_EQ(line.unit.passwords.size(), 1u);
        EXPECT_EQ(line.unit.passwords[0], kvsim::CellularUnit::ExpectedPassword("secret", line.unit.Challenge()));
        EXPECT_NE(line.unit.Challenge(), "");
        EXPECT_TRUE(CelvoxLoggedIn);
    }

    CellularTest::UnitLine line{20};
    kvsim::PHInstrument* instrument = nullptr;
    std::unique_ptr<ModemTest::ProgramWindows> program;
    MDIDevFrame* frame = nullptr;
};

TEST_F(CellularSite, LocalUnitOnThePseudoTerminal) {
    Start(Way::Local);
    ConnectFromTheTree();
    FollowsTheInstrument();
    EXPECT_TRUE(Comm::MSComm1().DTREnable()) << "the unit stays awake";
    EXPECT_EQ(Comm::MSComm1().Settings(), "9600,n,8,1");
    EXPECT_TRUE(line.boxes.shown.empty());

    // Disconnect: "DSC" closes the target; the unit's session stays.
    line.boxes.Answer(Platform::IdYes);  // the window asks before it disconnects
    Menu::DisconnectDevice(1);
    EXPECT_EQ(line.boxes.shown.size(), 1u);
    EXPECT_EQ(Devices[1].DeviceWindowOpen, 0);
    ASSERT_TRUE(line.RunUntil([] { return !CelvoxLoggedIn; }, 60000));
    EXPECT_GE(line.unit.disconnects, 1);
    EXPECT_EQ(line.unit.stage(), kvsim::CellularUnit::Stage::Target);
    EXPECT_FALSE(CelvoxLoggedIn);
    EXPECT_TRUE(CelvoxSessionActive);

    // Connecting again selects the target only.
    ConnectFromTheTree();
    ASSERT_TRUE(line.RunUntil([this] { return Shows("7.42"); }, 60000));
    EXPECT_EQ(line.unit.passwords.size(), 1u);
    EXPECT_EQ(line.unit.targets.size(), 2u);
}

TEST_F(CellularSite, TheWholeRemoteCallThroughTheModem) {
    ModemLogOn = -1;
    DebugMode = -1;
    Start(Way::Modem);
    ASSERT_NE(ModemBar::Existing(), nullptr);
    ConnectFromTheTree();
    EXPECT_TRUE(DialRequested);
    FollowsTheInstrument();
    EXPECT_EQ(ModemState, ModemStates::Connected);
    EXPECT_EQ(line.modem.dialled, std::vector<std::string>{"0123456"});
    ASSERT_TRUE(line.RunUntil([] { return CallStatistics.LastCallDur > 0; }, 70000));
    ModemTest::Picture(*frame, "cellular-remote-call.png");

    // End Call: the device is disconnected (its "DSC" to the unit), the next tick hangs up.
    auto& bar = *dynamic_cast<ModemMsgForm*>(ModemBar::Existing());
    line.boxes.Answer(Platform::IdYes);
    bar.CmdBtn->click();
    EXPECT_EQ(Devices[1].DeviceWindowOpen, 0);
    ASSERT_TRUE(line.RunUntil([] { return !CelvoxLoggedIn; }, 60000));
    EXPECT_GE(line.unit.disconnects, 1);
    ASSERT_TRUE(line.RunUntil([] { return ModemState == ModemStates::Idle && !ModemHangingUp; }, 30000));
    EXPECT_EQ(line.modem.hangUps, 1);
    EXPECT_FALSE(CelvoxLoggedIn);
    EXPECT_EQ(line.unit.stage(), kvsim::CellularUnit::Stage::Asleep);
    const double call = CallStatistics.LastCallDur;

    // Exit: the call is stored.
    line.frame = nullptr;
    frame->close();
    ASSERT_TRUE(frame->Closed());
    auto rows = Registry::OpenNetworkDatabase()->Query("SELECT LastDialedNo, LastCallDur FROM CallInfo");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].ToText(), "0123456");
    EXPECT_DOUBLE_EQ(rows[0][1].ToDouble(), call);
    EXPECT_EQ(line.boxes.shown.size(), 1u) << line.boxes.shown.back().prompt;

    // The modem logs and the debug trace were written; the password is in none of them.
    EXPECT_TRUE(line.folder.Exists("Modem.log"));
    EXPECT_TRUE(line.folder.Exists("debug.log"));
    for (const char* secret : {"secret", "SECRET"})
        EXPECT_EQ(LogsHolding(line.folder.Path(), secret), std::vector<std::string>{}) << secret;
}

TEST_F(CellularSite, GprsUnitOnLoopbackAndItsUnexpectedClose) {
    Start(Way::Gprs);
    ConnectFromTheTree();
    FollowsTheInstrument();
    EXPECT_EQ(line.unit.greetings, 1);
    EXPECT_EQ(Comm::WS().State(), Platform::TcpClient::Connected);
    EXPECT_TRUE(line.boxes.shown.empty());

    // The unit closes the connection: told once, every window closed.
    line.unit.DropTcpClient();
    ASSERT_TRUE(line.RunUntil([] { return Devices[1].DeviceWindowOpen == 0; }, 5000));
    ASSERT_EQ(line.boxes.shown.size(), 1u);
    EXPECT_EQ(line.boxes.shown[0].prompt, LanguageTexts(5335));
    EXPECT_EQ(line.boxes.shown[0].title, LanguageTexts(5336));
    EXPECT_EQ(Comm::WS().State(), Platform::TcpClient::Closed);
    EXPECT_FALSE(CelvoxLoggedIn);
    EXPECT_FALSE(CelvoxSessionActive);
    line.RunMs(2000);
    EXPECT_EQ(line.boxes.shown.size(), 1u);

    // Connecting again makes a new connection and a full log-in.
    ConnectFromTheTree();
    ASSERT_TRUE(line.RunUntil([this] { return Shows("7.42"); }, 60000));
    EXPECT_EQ(line.unit.connections, 2);
    EXPECT_EQ(line.unit.passwords.size(), 2u);
}

TEST_F(CellularSite, GprsWakeUpCallFindsTheLineBusyFirst) {
    Start(Way::Gprs);
    GprsCall = "1";
    line.modem.defaultDial.result = "BUSY";
    bool labelled = false;
    line.onEvents = [&] {
        if (WaitCelvox* w = WaitCelvoxWindows::Current())
            labelled |= w->IdentifyDevLabel->text().toStdString() == LanguageTexts(5345);
    };
    const int64_t start = line.clock.TickMs();
    ConnectFromTheTree();
    line.onEvents = nullptr;
    FollowsTheInstrument();
    EXPECT_TRUE(labelled);
    EXPECT_EQ(line.modem.dialled, std::vector<std::string>{"0123456"});
    EXPECT_GT(line.unit.greetings, 0);
    EXPECT_GT(line.clock.TickMs() - start, 30000) << "the unit is given 30 s after the busy call";
    EXPECT_TRUE(line.boxes.shown.empty());
}

TEST_F(CellularSite, APasswordSentInPlainReachesNoLog) {
    ModemLogOn = -1;
    DebugMode = -1;
    Start(Way::Gprs);
    line.unit.faults.noChallenge = true;
    ConnectFromTheTree();
    ASSERT_TRUE(line.RunUntil([this] { return Shows("6.85"); }, 60000));
    EXPECT_EQ(line.unit.passwords, std::vector<std::string>{"PWDSECRET"});
    EXPECT_TRUE(line.folder.Exists("debug.log"));
    for (const char* secret : {"secret", "SECRET"})
        EXPECT_EQ(LogsHolding(line.folder.Path(), secret), std::vector<std::string>{}) << secret;
}

}  // namespace
