// The connection life cycle end to end: the engine and its timers against the
// instrument simulator on a pseudo-terminal, with a device window of a test
// family. Identification, polling, refresh, lost and regained answers, the
// protocol trial, Connect All with Cancel All, and closing everything.
#include <gtest/gtest.h>

#include <QPushButton>
#include <memory>

#include "ConnectRun.h"
#include "LifeFixture.h"
#include <unistd.h>

#include "engine/ChangeMarks.h"
#include "engine/CommLink.h"
#include "engine/ConnectionLife.h"
#include "engine/Core.h"
#include "engine/Init.h"
#include "engine/EngineHooks.h"
#include "engine/LifeHooks.h"
#include "engine/LifeState.h"
#include "engine/Refresh.h"
#include "engine/SerialClass.h"
#include "engine/WaitForm.h"

using namespace LifeTest;

namespace {

// Runs the engine and its timers against simulated instruments on the wire's bus and checks what
// an operator and an instrument would each see. A test sets up device slots, connects them through
// TestSupport, then lets time pass with RunSeconds or RunUntil while polling, faults and window
// steps take their course. Results are read from the shared tables Devices and CommandTable, from
// the counters of the attached windows and from the requests each instrument recorded. Slots and
// instruments must exist before the connect, and counters or request lists are cleared just before
// a stretch that is to be measured.
class Connection : public ::testing::Test {
protected:
    // An own-protocol instrument at address `address` in slot `device`, known to
    // the program as a ZI640 of variant 523.
    kvsim::Instrument& NativeDevice(int device, int address) {
        SetUpDevice(device, address, 0);
        InstallNativeSet(device);
        AddNetworkRow(device, "Plant", "ZI640");
        // Tests keep several of these references at once and change faults and answers through
        // them later, so adding an instrument must not move those already on the bus.
        kvsim::Instrument& i = wire.sim.bus().AddGeneric(address);
        // Read in three parts: ZI640 is the type, 523 the variant that ends up in DeviceModel, 21
        // the Version.
        i.identification = "ZI64052321";
        return i;
    }
    // Counts the requests that contain the mnemonic anywhere, each request once, since the list
    // was last cleared.
    int Requests(kvsim::Instrument& i, const std::string& mnemonic) {
        int n = 0;
        for (const auto& r : i.requests)
            if (r.find(mnemonic) != std::string::npos) ++n;
        return n;
    }

    // The fixture's wire outlives the locals of a test body, so a tick handler that captures such
    // locals by reference has to be removed before they go.
    Wire wire;
};

TEST_F(Connection, ConnectIdentifiesThenReadingsArePolledOnTheirPeriodAndShownWhenChanged) {
    kvsim::Instrument& inst = NativeDevice(4, 4);
    Devices[4].DisplaySettingTime = 3;
    Devices[4].MinPollPeriod = 5;     // the larger of the two is the period
    Devices[4].LogTime = 4;
    Devices[4].LogRequest = -1;

    ASSERT_TRUE(TestSupport::ConnectDevice(4));
    EXPECT_EQ(Devices[4].IdentState, 1);
    EXPECT_EQ(CommandTable[4][25].Value.ToText(), "ZI64052321");
    EXPECT_NE(CommandTable[4][25].Valid, 0);
    EXPECT_EQ(Devices[4].DeviceModel, "523");
    EXPECT_EQ(Devices[4].Version, "21");
    EXPECT_EQ(WaitForm::Current(), nullptr) << "the wait dialog is gone after the connect";

    TestDeviceWindow window(4, "ZI640");
    window.Attach();
    wire.RunSeconds(2);   // the after-connect requests
    int first = Requests(inst, "PHR");
    EXPECT_GE(first, 1);
    EXPECT_EQ(CommandTable[4][1].Value.ToText(), "7");
    EXPECT_EQ(CommandTable[4][9].Value.ToText(), "N") << "the status letter goes to the follow entry";

    // Only the times are cleared here: window.lcd goes on counting from Attach, so it may include
    // an update from the two seconds before. The margin of one call against polls leaves room for
    // it.
    window.lcdTimes.clear();
    int64_t start = Platform::TickMs();
    inst.requests.clear();
    // 20 s at a period of 5 s makes 4 requests; one more or less depends on where in the period
    // the stretch begins.
    wire.RunSeconds(20);
    int polls = Requests(inst, "PHR");
    EXPECT_GE(polls, 3);
    EXPECT_LE(polls, 5) << "one reading request every 5 s";
    // UpdateLCD only in the seconds after new readings arrived, not every second.
    EXPECT_GE(window.lcd, polls - 1);
    EXPECT_LE(window.lcd, polls + 1);
    // A gap needs two times, hence the start at 1. The limit of 4000 ms leaves a second of play
    // below the 5 s period, yet still catches an update made every second.
    for (size_t k = 1; k < window.lcdTimes.size(); ++k)
        EXPECT_GE(window.lcdTimes[k] - window.lcdTimes[k - 1], 4000) << "at " << window.lcdTimes[k] - start;
    EXPECT_GE(window.leds, 19) << "the lamps every second";
    // A sample is due once per LogTime (4 s) but only with a new reading: every 5 s.
    EXPECT_GE(window.logRecords, 3);
    EXPECT_LE(window.logRecords, 5);
}

TEST_F(Connection, RefusedReadIsQueuedAgainAtLowPriority) {
    kvsim::Instrument& inst = NativeDevice(4, 4);
    Devices[4].DisplaySettingTime = 30;   // no periodic reading request during the test
    ASSERT_TRUE(TestSupport::ConnectDevice(4));
    TestDeviceWindow window(4, "ZI640");
    window.Attach();
    wire.RunSeconds(3);
    inst.readings["PHR"] = "19.50N";   // outside the window's 0..14
    window.validCalls.clear();
    window.lcd = 0;
    inst.requests.clear();
    // A queued command is gone again once it is sent, so both queues are watched on each tick and
    // what was seen is kept in these flags.
    bool lowQueued = false, highQueued = false;
    wire.onTick = [&] {
        for (const auto& c : DeviceLinks[4].LowQueue()) lowQueued |= c.Text == "PHR";
        // The high-priority queue counts only after the window was asked about a value; otherwise
        // the request this test queues itself could set the flag.
        if (!window.validCalls.empty())
            for (const auto& c : DeviceLinks[4].HighQueue()) highQueued |= c.Text == "PHR";
    };
    Core::QueueDeviceCommand(4, 2, 0, Variant(0), true);
    wire.RunSeconds(3);
    wire.onTick = nullptr;
    ASSERT_FALSE(window.validCalls.empty());
    // The window is asked about entry 1 with the answer's digits as they were sent, 19.50, already
    // parted from the status letter N.
    EXPECT_EQ(window.validCalls[0], (std::pair<int, std::string>{1, "19.50"}));
    EXPECT_TRUE(lowQueued) << "asked again on the low-priority queue";
    EXPECT_FALSE(highQueued);
    // One request is the test's own, the second is the repeat after the refusal.
    EXPECT_GE(Requests(inst, "PHR"), 2);
    EXPECT_NE(CommandTable[4][1].Value.ToText(), "19.5") << "the refused value is not stored";
    EXPECT_GE(window.lcd, 1) << "a reading is marked changed even when refused";
}

TEST_F(Connection, IdentificationNamingAnotherModelIsReportedAndDisconnects) {
    kvsim::Instrument& inst = NativeDevice(4, 4);
    // The other model is made known to the program, so the answer below can be recognised as
    // DI671, variant 910, and not merely as an unreadable identity.
    AddKnownModel("DI671", "910");
    TestDeviceWindow window(4, "ZI640");
    window.Attach();
    inst.identification = "DI67191032";   // another instrument answers at this address
    EXPECT_FALSE(TestSupport::ConnectDevice(4));
    ASSERT_EQ(wire.boxes.shown.size(), 1u);
    // Searching for an empty text succeeds in any string, so the next check would prove nothing if
    // this text were missing.
    ASSERT_FALSE(Text(286).empty());
    EXPECT_NE(wire.boxes.shown[0].prompt.find(Text(286)), std::string::npos);
    EXPECT_NE(wire.boxes.shown[0].prompt.find("device 4"), std::string::npos);
    EXPECT_EQ(wire.boxes.shown[0].title, Text(288));
    EXPECT_EQ(Devices[4].Connected, 0);
    EXPECT_EQ(Devices[4].IdentState, 2);
    EXPECT_TRUE(window.closed) << "the device's windows are unloaded";
}

TEST_F(Connection, ConnectedInstrumentThatNowNamesAnotherIdentityIsReported) {
    kvsim::Instrument& inst = NativeDevice(4, 4);
    ASSERT_TRUE(TestSupport::ConnectDevice(4));
    // Type and variant stay the same and only the last two characters change, from 21 to 99: that
    // alone counts as another identity.
    inst.identification = "ZI64052399";
    Core::QueueDeviceCommand(4, 1, 0, Variant(0), true);
    ASSERT_TRUE(wire.RunUntil([&] { return Devices[4].Connected == 0; }, 4));
    ASSERT_EQ(wire.boxes.shown.size(), 1u);
    EXPECT_EQ(wire.boxes.shown[0].title, Text(288));
}

TEST_F(Connection, ConnectAllLeavesTheSilentDeviceUnidentifiedWhileTheOthersPoll) {
    kvsim::Instrument& a = NativeDevice(1, 1);
    kvsim::Instrument& silent = NativeDevice(2, 2);
    kvsim::Instrument& c = NativeDevice(3, 3);
    silent.fault = {kvsim::Fault::Silent, -1, 0};
    for (int d = 1; d <= 3; ++d) Devices[d].DisplaySettingTime = 2;

    // By the time the batch returns the dialog may be gone, so it has to be caught on a tick while
    // device 2 is still undecided (IdentState 0).
    bool waitShownForSilent = false;
    wire.onTick = [&] { waitShownForSilent |= WaitForm::Current() != nullptr && Devices[2].IdentState == 0; };
    std::vector<int> ok = TestSupport::ConnectBatch({1, 2, 3});
    wire.onTick = nullptr;
    EXPECT_EQ(ok, (std::vector<int>{1, 3}));
    EXPECT_TRUE(waitShownForSilent);
    EXPECT_EQ(Devices[2].IdentState, 2);
    EXPECT_EQ(Devices[2].Connected, 0) << "an unidentified device is not kept connected";
    EXPECT_EQ(Requests(silent, "MDR"), 3) << "MaxAttemptDevice sends";
    EXPECT_TRUE(ConnectBatchDone);

    a.requests.clear();
    c.requests.clear();
    silent.requests.clear();
    // 6 s at a period of 2 s makes about 3 requests for each connected device; at least 2 are
    // asked for, to allow for the phase.
    wire.RunSeconds(6);
    EXPECT_GE(Requests(a, "PHR"), 2);
    EXPECT_GE(Requests(c, "PHR"), 2);
    EXPECT_TRUE(silent.requests.empty());
}

TEST_F(Connection, CancelAllStopsTheBatch) {
    // Device 1 never answers, so the batch is still busy with it when the click comes. Devices 2
    // and 3 would answer, which is why their staying unconnected shows that the batch stopped.
    NativeDevice(1, 1).fault = {kvsim::Fault::Silent, -1, 0};
    NativeDevice(2, 2);
    NativeDevice(3, 3);
    int clicks = 0;
    wire.onTick = [&] {
        if (WaitForm::Current() && wire.ticks > 20 && clicks == 0) {
            // Counted before the click, because the click runs its handlers at once: a tick from
            // within them could not click a second time.
            ++clicks;
            WaitForm::Current()->CancelAllButton()->click();
        }
    };
    std::vector<int> ok = TestSupport::ConnectBatch({1, 2, 3});
    wire.onTick = nullptr;
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(ok.empty());
    EXPECT_TRUE(ConnectCancelled);
    EXPECT_EQ(Devices[1].IdentState, 3) << "cancelled by the operator";
    EXPECT_EQ(Devices[2].Connected, 0) << "the batch stopped before device 2";
    EXPECT_EQ(Devices[3].Connected, 0);
    EXPECT_EQ(WaitForm::Current(), nullptr);
}

TEST_F(Connection, LostConnectionStepRunsWhenTheDeviceStopsAnsweringAndRecovers) {
    kvsim::Instrument& inst = NativeDevice(4, 4);
    Devices[4].DisplaySettingTime = 2;
    ASSERT_TRUE(TestSupport::ConnectDevice(4));
    TestDeviceWindow window(4, "ZI640");
    window.Attach();
    TestSettingsWindow settings(4);
    settings.Attach();
    wire.RunSeconds(3);
    // The device must be answering first, or the lost-connection step awaited below would not be a
    // change.
    ASSERT_NE(Devices[4].Answering, 0);
    EXPECT_FALSE(window.LostConnectionShown());

    inst.fault = {kvsim::Fault::Silent, -1, 0};
    ASSERT_TRUE(wire.RunUntil([&] { return window.LostConnectionShown(); }, 15));
    EXPECT_EQ(Devices[4].Answering, 0);
    // Connected and Answering are separate states: silence clears the second only, and polling can
    // resume without a new connect.
    EXPECT_EQ(Devices[4].Connected, -1) << "still connected: it is started again until it answers";
    EXPECT_EQ(settings.panel->text().toStdString(), "   " + Text(1704));

    inst.fault = {};
    ASSERT_TRUE(wire.RunUntil([&] { return !window.LostConnectionShown(); }, 15));
    EXPECT_NE(Devices[4].Answering, 0);
    int polled = window.lcd;
    wire.RunSeconds(5);
    EXPECT_GT(window.lcd, polled) << "readings flow again";
}

TEST_F(Connection, FlushInputDropsWhatWaitsAndOpensAClosedPort) {
    kvsim::Instrument& inst = NativeDevice(4, 4);
    inst.fault = {kvsim::Fault::Late, -1, 500};
    // Written straight to the port, past the command queues, so no engine command is waiting when
    // the answer arrives.
    Comm::Write("04MDR\r");   // an answer nobody waits for
    wire.RunSeconds(1);
    // The simulator needs a few rounds to put the late answer on the pseudo-terminal; the loop
    // ends at the first byte or after 20 rounds.
    for (int i = 0; i < 20 && Comm::InputCount() == 0; ++i) {
        wire.sim.Poll();
        usleep(1000);
    }
    ASSERT_GT(Comm::InputCount(), 0);
    Core::FlushInput();
    EXPECT_EQ(Comm::InputCount(), 0);
    Comm::MSComm1().SetPortOpen(false);
    Core::FlushInput();
    EXPECT_TRUE(Comm::MSComm1().PortOpen());

    CommMode = 5;
    // The literal is split because a hex escape takes every hex digit that follows: "\x027" would
    // be one character. The joined text has 6 characters, the start mark, 7.00 and the end mark,
    // which is the length set below.
    TcpReceiveBuffer = "\x02" "7.00\x03";
    TcpReceiveLength = 6;
    Core::FlushInput();
    EXPECT_TRUE(TcpReceiveBuffer.empty());
    EXPECT_EQ(TcpReceiveLength, 0);
}

struct TrialCase {
    const char* name;
    bool modbus;
    int commtype;
};

// Inherits the fixture's wire and helpers and adds the parameter, so each protocol runs as a test
// of its own.
class ProtocolTrial : public Connection, public ::testing::WithParamInterface<TrialCase> {};

TEST_P(ProtocolTrial, DeviceOfUnknownProtocolIsFoundInEitherProtocol) {
    const TrialCase& tc = GetParam();
    // The 2 is the Commtype of a device whose protocol is not known yet; a successful trial
    // replaces it with 0 or 1.
    SetUpDevice(6, 6, 2, "0");
    AddNetworkRow(6, "Plant", "0");
    // The own command set is not installed for this slot, so the identification request the trial
    // sends is entered by hand.
    CommandTemplates[6][1] = {TemplateType::Identification, 2000, 25, "MDR", 25};
    kvsim::Instrument& inst = wire.sim.bus().AddGeneric(6);
    inst.modbus = tc.modbus;
    inst.identification = "ZI64052321";
    AddKnownModel("QMA26", "01");

    EXPECT_TRUE(TestSupport::ConnectDevice(6));
    EXPECT_EQ(Devices[6].Commtype, tc.commtype);
    EXPECT_EQ(Devices[6].IdentState, 1);
    // Neither protocol may be left marked as failed after a success, whichever of the two
    // answered.
    EXPECT_EQ(Devices[6].NativeTrialFailed, 0);
    EXPECT_EQ(Devices[6].ModbusTrialFailed, 0);
    EXPECT_EQ(Devices[6].DeviceType, tc.modbus ? "QMA26" : "ZI640");
    if (tc.modbus) EXPECT_EQ(Devices[6].VersionClass, "1.3");
}

INSTANTIATE_TEST_SUITE_P(Both, ProtocolTrial,
                         ::testing::Values(TrialCase{"Native", false, 0}, TrialCase{"Modbus", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Connection, UnknownProtocolWithNoAnswerInEitherStaysUnknownAndUnidentified) {
    SetUpDevice(6, 6, 2, "0");
    kvsim::Instrument& inst = wire.sim.bus().AddGeneric(6);
    inst.fault = {kvsim::Fault::Silent, -1, 0};
    EXPECT_FALSE(TestSupport::ConnectDevice(6));
    EXPECT_EQ(Devices[6].Commtype, 2);
    EXPECT_EQ(Devices[6].IdentState, 2);
    EXPECT_EQ(Requests(inst, "MDR"), 3);
    int modbusReads = 0;
    // A Modbus ASCII frame for address 06, function 03, five registers from 0000. Searching
    // backwards from position 0 tests the beginning only, so the checksum after it does not
    // matter; each match adds 1.
    for (const auto& f : wire.sim.bus().unanswered) modbusReads += f.rfind(":060300000005", 0) == 0;
    EXPECT_EQ(modbusReads, 3);
}

TEST_F(Connection, DisconnectAllAndCloseWindowsClosesEveryWindowAndMarksThePort) {
    NativeDevice(1, 1);
    NativeDevice(2, 2);
    ASSERT_TRUE(TestSupport::ConnectDevice(1));
    ASSERT_TRUE(TestSupport::ConnectDevice(2));
    TestDeviceWindow w1(1, "ZI640"), w2(2, "ZI640");
    w1.Attach();
    w2.Attach();
    TestSettingsWindow s1(1);
    s1.Attach();
    QWidget options, data;
    TestSpecialWindow special;
    TestKeypadWindow keypad;
    TestLogLotsWindow lots;
    // A window is registered by its pointer and its open flag together; -1 means open, and the
    // close must bring each flag back to 0.
    Devices[1].OptionsWindow = &options;
    Devices[1].OptionsWindowOpen = -1;
    Devices[2].SpecialWindow = &special;
    Devices[2].SpecialWindowOpen = -1;
    Devices[2].KeypadWindow = &keypad;
    Devices[2].KeypadWindowOpen = -1;
    Devices[1].LogLotsWindow = &lots;
    Devices[1].LogLotsWindowOpen = -1;
    Devices[1].LogDataWindow = &data;
    Devices[1].LogDataWindowOpen = -1;
    for (QWidget* w : std::initializer_list<QWidget*>{&options, &special, &keypad, &lots, &data}) w->show();
    int graphsClosed = 0;
    LifeHooks::UnloadGraphWindows = [&] { ++graphsClosed; };
    WaitForm::Open(1);
    // Cleared first, so that the -1 expected at the end can only come from the call.
    PortNotOpen = 0;

    Global::DisconnectAllAndCloseWindows();

    EXPECT_TRUE(w1.closed);
    EXPECT_TRUE(w2.closed);
    EXPECT_TRUE(s1.closed);
    for (QWidget* w : std::initializer_list<QWidget*>{&options, &special, &keypad, &lots, &data})
        EXPECT_FALSE(w->isVisible());
    for (int d = 1; d <= 2; ++d) {
        const DeviceRecord& r = Devices[d];
        EXPECT_EQ(r.Connected, 0);
        // The flags are combined with OR, so the result is 0 only if all seven are 0.
        EXPECT_EQ(r.DeviceWindowOpen | r.SettingsWindowOpen | r.OptionsWindowOpen | r.SpecialWindowOpen |
                      r.KeypadWindowOpen | r.LogLotsWindowOpen | r.LogDataWindowOpen,
                  0);
    }
    EXPECT_EQ(graphsClosed, 1);
    EXPECT_EQ(WaitForm::Current(), nullptr);
    EXPECT_EQ(ClosingAllWindows, 0);
    EXPECT_EQ(PortNotOpen, -1);
}

// The line speed is changed in the communication settings while three devices
// are polled: the dialog closes the port. Nothing can be sent until a connect
// opens it again, and the operator sees it: every window shows that its device
// no longer answers. Connect All then polls at the new speed.
TEST_F(Connection, ChangingTheLineSpeedWhilePollingShowsTheDevicesNoLongerAnswer) {
    std::vector<kvsim::Instrument*> instruments;
    std::vector<std::unique_ptr<TestDeviceWindow>> windows;
    for (int d = 1; d <= 3; ++d) {
        instruments.push_back(&NativeDevice(d, d));
        Devices[d].DisplaySettingTime = 2;
    }
    ASSERT_EQ(TestSupport::ConnectBatch({1, 2, 3}), (std::vector<int>{1, 2, 3}));
    for (int d = 1; d <= 3; ++d) {
        windows.push_back(std::make_unique<TestDeviceWindow>(d, "ZI640"));
        windows.back()->Attach();
    }
    wire.RunSeconds(3);
    for (auto& w : windows) ASSERT_FALSE(w->LostConnectionShown());

    // What the dialog does when it closes after the speed was changed.
    BaudRate = 19200;
    // The new speed is set before the port is reset, and the requests are cleared only after it,
    // so anything found in them later would have been sent through a closed port.
    Init::ResetCommPort();
    PortNotOpen = -1;
    for (kvsim::Instrument* i : instruments) i->requests.clear();
    // The condition holds only when all three windows show the loss at the same time; the first
    // one that does not ends the look.
    ASSERT_TRUE(wire.RunUntil([&] {
        for (auto& w : windows)
            if (!w->LostConnectionShown()) return false;
        return true;
    }, 5)) << "the windows show that their devices no longer answer";
    for (int d = 1; d <= 3; ++d) EXPECT_EQ(Devices[d].Answering, 0) << d;
    for (kvsim::Instrument* i : instruments) EXPECT_TRUE(i->requests.empty()) << "the port is closed";

    // Connect All opens the port first, as every connect command does.
    ASSERT_EQ(Init::OpenCommPort(), -1);
    PortNotOpen = 0;
    ASSERT_EQ(TestSupport::ConnectBatch({1, 2, 3}), (std::vector<int>{1, 2, 3}));
    // Speed, no parity, 8 data bits and 1 stop bit: the port was opened anew with the changed
    // speed and not with the old settings.
    EXPECT_EQ(Comm::MSComm1().Settings(), "19200,n,8,1");
    ASSERT_TRUE(wire.RunUntil([&] {
        for (auto& w : windows)
            if (w->LostConnectionShown()) return false;
        return true;
    }, 10)) << "polled again at the new speed";
    for (int d = 1; d <= 3; ++d) EXPECT_NE(Devices[d].Answering, 0) << d;
    windows.clear();
}

}  // namespace
