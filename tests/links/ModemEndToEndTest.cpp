// A basic pH controller at a remote site reached through the simulated modem,
// worked from the main window as the operator does it: Connect dials, the call
// connects, the device is polled through the call and shows the simulator's
// values, End Call hangs up; at exit the call is in CallInfo and the modem logs
// hold the dialogue. Also: a busy first dial redialled, Disconnect All, and the
// exit question while a call stands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QAction>
#include <QPushButton>

#include <memory>

#include "EngineReset.h"
#include "ModemFixture.h"
#include "app/AppWiring.h"
#include "app/EngineEntry.h"
#include "app/MDIDevFrame.h"
#include "app/MenuCommands.h"
#include "app/NetForm.h"
#include "app/WindowArrange.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "families/ph/DevPH.h"
#include "links/CallStatistic.h"
#include "links/Modem.h"
#include "links/ModemBar.h"
#include "links/ModemLinkState.h"
#include "links/ModemMsgForm.h"
#include "links/ModemSettings.h"
#include "logs/LogLinks.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "registry/DeviceWindowFactory.h"
#include "app/GenSetForm.h"
#include "registry/LocationTable.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"
#include "registry/OutlineTree.h"
#include "registry/StoredFields.h"
#include "services/FormatMessage.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"
#include "sim/PHInstrument.h"

namespace {

std::string Shown(const QLabel* l) { return l->text().toStdString(); }

class RemoteSite : public ::testing::Test {
protected:
    // Location "Remote" with phone 0123456 and a ZO642 at address 7 in slot 1,
    // the remote-modem mode, the program's wiring, the main window with its bar
    // and network tree, the location selected.
    void SetUp() override {
        instrument = &ModemTest::AddRemoteSite(line);
        AddDevices();
        ModemSettings.InitString = "AT&FV1&D0&C1X3E0S7=120";
        ModemSettings.DialString = "ATDT<Data phone number>";
        ModemSettings.DisconnectType = 1;
        ModemLogOn = -1;
        CommMode = 2;
        program = std::make_unique<ModemTest::ProgramWindows>(line);
        frame = program->frame.get();
        ASSERT_EQ(DialNumber, "0123456");
    }

    void TearDown() override { program.reset(); }
    // More devices of the site, before the program loads it.
    virtual void AddDevices() {}

    ModemMsgForm& Bar() { return *dynamic_cast<ModemMsgForm*>(ModemBar::Existing()); }

    // Double click on the device's tree row: the modem dials on the next ticks.
    void ConnectFromTheTree() {
        program->DoubleClickDevice(1);
        EXPECT_EQ(Devices[1].ModemConnectPending, -1);
        EXPECT_TRUE(DialRequested);
    }

    DevPH* Window() { return dynamic_cast<DevPH*>(Devices[1].DeviceWindow.get()); }

    bool Shows(const char* value) { return program->Shows(1, value); }

    ModemTest::Line line{20};
    kvsim::PHInstrument* instrument = nullptr;
    std::unique_ptr<ModemTest::ProgramWindows> program;
    MDIDevFrame* frame = nullptr;
};

TEST_F(RemoteSite, ConnectDialsPollsThroughTheCallAndEndCallHangsUp) {
    ASSERT_NE(ModemBar::Existing(), nullptr) << "the bar comes with the layout in modem mode";
    ConnectFromTheTree();
    ASSERT_TRUE(line.RunUntil([this] { return Shows("6.85"); }, 60000)) << "state " << ModemState;
    EXPECT_EQ(ModemState, ModemStates::Connected);
    EXPECT_EQ(line.modem.dialled, std::vector<std::string>{"0123456"});
    EXPECT_EQ(Devices[1].ModemConnectPending, 0);
    EXPECT_EQ(Devices[1].Answering, -1);
    // The reading follows the instrument through the call.
    instrument->pH = 7.42;
    ASSERT_TRUE(line.RunUntil([this] { return Shows("7.42"); }, 20000));
    ASSERT_TRUE(line.RunUntil([] { return CallStatistics.LastCallDur > 0; }, 70000));
    EXPECT_EQ(Shown(Bar().ModemMsgLabel[0]), LanguageTexts(ModemBar::TxtConnected));
    EXPECT_TRUE(Bar().CmdBtn->isEnabled());
    ModemTest::Picture(*frame, "modem-call-main-window.png");

    // End Call: the windows close at once, the next tick hangs up.
    line.boxes.Answer(Platform::IdYes);
    Bar().CmdBtn->click();
    EXPECT_EQ(Devices[1].DeviceWindowOpen, 0);
    ASSERT_TRUE(line.RunUntil([] { return ModemState == ModemStates::Idle && !ModemHangingUp; }, 30000));
    EXPECT_EQ(line.modem.escapes, 1);
    EXPECT_EQ(line.modem.hangUps, 1);
    EXPECT_FALSE(line.modem.Carrier());
    EXPECT_FALSE(EndCallRequested);
    EXPECT_EQ(Shown(Bar().ModemMsgLabel[0]), LanguageTexts(ModemBar::TxtIdle));
    const double call = CallStatistics.LastCallDur;

    // Exit: the call is stored, the logs hold the dialogue.
    line.frame = nullptr;
    frame->close();
    ASSERT_TRUE(frame->Closed());
    auto rows = Registry::OpenNetworkDatabase()->Query(
        "SELECT LastDialedNo, LastDialedDate, LastCallDur, TotalCallDur FROM CallInfo");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].ToText(), "0123456");
    EXPECT_EQ(rows[0][1].ToText(), Platform::ShortDateText(line.clock.Now()));
    EXPECT_GT(rows[0][2].ToDouble(), 60);
    EXPECT_DOUBLE_EQ(rows[0][2].ToDouble(), call);
    EXPECT_DOUBLE_EQ(rows[0][3].ToDouble(), call);
    const std::string connectLog = line.folder.ReadFile("Connect.log");
    for (const char* text : {" Con: ATE0\r\n", "ATDT0123456\r\n", "CONNECT 9600\r\n"})
        EXPECT_NE(connectLog.find(text), std::string::npos) << text;
    const std::string modemLog = line.folder.ReadFile("Modem.log");
    for (const char* text : {" ====================================", " - Initiate modem connection - ",
                             " S: ATDT0123456\r", " R: CONNECT 9600", " - Terminate modem connection - ", " S: +++",
                             " S: ATH\r", " R: OK"})
        EXPECT_NE(modemLog.find(text), std::string::npos) << text;
    EXPECT_TRUE(line.boxes.shown.size() == 1u) << line.boxes.shown.back().prompt;
}

TEST_F(RemoteSite, ABusyFirstDialIsRedialledAndTheCallStartsTheDevice) {
    AutoRetry = -1;
    line.modem.dials.push_back({"BUSY"});
    ConnectFromTheTree();
    ASSERT_TRUE(line.RunUntil([] { return ModemState == ModemStates::CallFailed; }, 30000));
    EXPECT_EQ(Shown(Bar().ModemMsgLabel[0]), LanguageTexts(4400) + " - " + LanguageTexts(4405));
    EXPECT_EQ(Devices[1].ModemConnectPending, -1) << "the device still waits for the call";
    ASSERT_TRUE(line.RunUntil([this] { return Shows("6.85"); }, 60000));
    EXPECT_EQ(line.modem.dialled.size(), 2u);
    EXPECT_EQ(RedialCount, 0);

    // Disconnect All with nobody left to keep the call: the modem hangs up, and
    // no tick meanwhile starts a hang-up of its own. The line is left without
    // a call, its end recorded, and no later tick hangs up again.
    line.boxes.Answer(Platform::IdYes);
    bool busy = true;
    line.onEvents = [&] { busy &= Modem::IsModemBusy(); };
    Menu::DisconnectAll();
    EXPECT_EQ(Shown(Bar().ModemMsgLabel[0]), LanguageTexts(ModemBar::TxtHangingUp));
    ASSERT_TRUE(line.RunUntil([] { return !Modem::IsModemBusy(); }, 60000));
    line.onEvents = nullptr;
    EXPECT_TRUE(busy);
    EXPECT_EQ(Devices[1].DeviceWindowOpen, 0);
    EXPECT_EQ(line.modem.hangUps, 1);
    EXPECT_FALSE(line.modem.Carrier());
    EXPECT_EQ(ModemState, ModemStates::Idle);
    EXPECT_FALSE(CallEndPending) << "the call's end is recorded";
    line.RunTicks(3);
    EXPECT_EQ(line.modem.hangUps, 1);
    EXPECT_EQ(Shown(Bar().ModemMsgLabel[0]), LanguageTexts(ModemBar::TxtIdle));

    // Disconnect All again, on the idle line: the modem is sent nothing.
    const size_t sent = line.modem.received.size();
    line.boxes.Answer(Platform::IdYes);
    Menu::DisconnectAll();
    EXPECT_FALSE(Modem::IsModemBusy());
    line.RunTicks(3);
    EXPECT_EQ(line.modem.received.size(), sent);
}

TEST_F(RemoteSite, ClosingDuringACallAsksToHangUp) {
    ConnectFromTheTree();
    ASSERT_TRUE(line.RunUntil([this] { return Shows("6.85"); }, 60000));
    line.frame = nullptr;
    // The hang-up is not confirmed: asked again, and No keeps the program open.
    line.modem.hangUpSilences = 2;
    line.boxes.Answer(Platform::IdYes);
    line.boxes.Answer(Platform::IdNo);
    frame->close();
    ASSERT_TRUE(line.RunUntil([] { return ModemState == ModemStates::HangUpFailed; }, 60000));
    EXPECT_FALSE(frame->Closed());
    ASSERT_GE(line.boxes.shown.size(), 2u);
    const auto& asked = line.boxes.shown;
    EXPECT_EQ(asked[asked.size() - 2].prompt, LanguageTexts(86));
    EXPECT_EQ(asked.back().prompt, LanguageTexts(88));
    EXPECT_EQ(ModemState, ModemStates::HangUpFailed);
    EXPECT_EQ(Devices[1].DeviceWindowOpen, 0);
}

// A second controller (address 8, slot 2) at the remote site.
class RemoteSiteOfTwo : public RemoteSite {
protected:
    void AddDevices() override {
        Registry::OpenNetworkDatabase()->Execute(
            "UPDATE Network SET configured = -1, enabled = -1, DeviceType = 'ZO642', DeviceModel = '0', address = 8, "
            "Commtype = 0, LogRequest = 0, LogTime = 60, MaxSamples = 2000, DisplaySettingTime = 5, Password = 1234 "
            "WHERE InstrumentID = 1");
        second = &static_cast<kvsim::PHInstrument&>(
            line.bus.Add(std::make_unique<kvsim::PHInstrument>(8, "ZO642", "223")));
        second->pH = 7.15;
    }
    kvsim::PHInstrument* second = nullptr;
};

// Connect All through the call with the second controller switched off: as on
// the other links, the operator is told which device gave no answer, the other
// is polled through the call, and once the second is switched on it is asked
// again, identified, its window opens and it is polled.
TEST_F(RemoteSiteOfTwo, ADeviceSilentAtConnectAllIsToldAndPolledOnceItAnswers) {
    second->fault = {kvsim::Fault::Silent, -1};
    ASSERT_TRUE(frame->MenuItem("smnuConnectAll"));
    frame->MenuItem("smnuConnectAll")->trigger();
    ASSERT_TRUE(line.RunUntil([this] { return Shows("6.85") && !line.boxes.shown.empty(); }, 90000))
        << "state " << ModemState << ", boxes " << line.boxes.shown.size();
    ASSERT_EQ(line.boxes.shown.size(), 1u);
    EXPECT_EQ(line.boxes.shown[0].prompt, Set671::FormatMessage(LanguageTexts(7665), {2}));
    EXPECT_EQ(Devices[2].DeviceWindowOpen, 0);
    EXPECT_NE(Devices[2].Connected, 0) << "kept to be asked again";

    const size_t off = second->requests.size();
    ASSERT_TRUE(line.RunUntil([&] { return second->requests.size() > off; }, 30000)) << "asked again while off";
    second->fault = {};
    ASSERT_TRUE(line.RunUntil([] { return Devices[2].DeviceWindowOpen != 0; }, 60000));
    ASSERT_TRUE(line.RunUntil([this] { return program->Shows(2, "7.15"); }, 30000));
    EXPECT_EQ(ModemState, ModemStates::Connected);
    EXPECT_EQ(line.boxes.shown.size(), 1u) << "told once";
}

}  // namespace

namespace {

// The hang-up setting of the call and what the notice then says.
struct SilentCallCase {
    const char* name;
    int16_t policy;
    int text;
    bool callStays;
};

class RemoteSiteOfTwoOff : public RemoteSiteOfTwo, public ::testing::WithParamInterface<SilentCallCase> {};

// Connect All through the call with both controllers switched off: the notice
// names them and says what the hang-up setting does with the call, without a
// hint at the local port and baud rate (the call has proved them). Hung up
// when no device answers (policy 1): the call ends once the notice is read;
// kept up (policy 2): the devices are asked again through the call.
TEST_P(RemoteSiteOfTwoOff, NoneAnsweringThroughTheCallIsToldWhatTheCallDoes) {
    const SilentCallCase& c = GetParam();
    ModemSettings.DisconnectType = c.policy;
    instrument->fault = {kvsim::Fault::Silent, -1};
    second->fault = {kvsim::Fault::Silent, -1};
    frame->MenuItem("smnuConnectAll")->trigger();
    ASSERT_TRUE(line.RunUntil([this] { return !line.boxes.shown.empty(); }, 120000)) << "state " << ModemState;
    ASSERT_EQ(line.boxes.shown.size(), 1u);
    EXPECT_EQ(line.boxes.shown[0].prompt, Set671::FormatMessage(LanguageTexts(c.text), {"1, 2"}));
    EXPECT_EQ(line.boxes.shown[0].prompt.find("baud"), std::string::npos);

    const size_t asked = instrument->requests.size() + second->requests.size();
    if (c.callStays) {
        EXPECT_TRUE(line.RunUntil([&] { return instrument->requests.size() + second->requests.size() > asked; }, 30000))
            << "asked again through the call";
        EXPECT_EQ(ModemState, ModemStates::Connected);
    } else {
        EXPECT_TRUE(line.RunUntil([] { return ModemState == ModemStates::Idle; }, 30000)) << "state " << ModemState;
        for (int d : {1, 2}) EXPECT_EQ(Devices[d].Connected, 0) << "device " << d;
    }
    EXPECT_EQ(line.boxes.shown.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(HangUpSettings, RemoteSiteOfTwoOff,
                         ::testing::Values(SilentCallCase{"HungUpWhenNoneAnswers", 1, Modem::TxtNoneAnsweredHangUp, false},
                                           SilentCallCase{"CallKept", 2, Modem::TxtNoneAnsweredCallStays, true}),
                         [](const ::testing::TestParamInfo<SilentCallCase>& info) { return info.param.name; });

}  // namespace
