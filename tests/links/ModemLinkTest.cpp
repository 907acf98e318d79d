// The modem link manager on the program's clock against the simulated modem:
// redial series, a cancelled dial, the hang-up policy, a lost carrier, idle
// minutes, and the rules it answers with.
#include <gtest/gtest.h>

#include <QWidget>

#include "ModemFixture.h"
#include "QuietDeviceWindow.h"
#include "engine/EngineState.h"
#include "links/CallStatistic.h"
#include "links/Modem.h"
#include "links/ModemBar.h"
#include "links/ModemLink.h"
#include "engine/CommLink.h"
#include "engine/EngineTypes.h"
#include "links/ModemLinkState.h"
#include "links/ModemPI.h"
#include "links/ModemSettings.h"
#include "registry/DeviceRecord.h"
#include "registry/NetConfig.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"

using ModemTest::Line;

namespace {

// A bare widget in the place of a device's window; a test can tell by isVisible whether the link
// closed it.
class DeviceView : public QWidget, public TestSupport::QuietDeviceWindow {
public:
    QWidget* Widget() override { return this; }
};

// Makes the device one that waits for the call. These flags hold -1 for set and 0 for clear, which
// the tests compare exactly.
void Mark(int device) {
    Devices[device].Configured = -1;
    Devices[device].Enabled = -1;
    Devices[device].ModemConnectPending = -1;
}

// Dials a call that stands, with nobody waiting for it.
void Connected(Line& line) {
    // RequestDial leaves a request that the link manager's ticks carry out, so up to three ticks
    // run before the state is checked.
    Modem::RequestDial();
    line.RunTicksUntil([] { return ModemState == ModemStates::Connected; }, 3);
    ASSERT_EQ(ModemState, ModemStates::Connected);
}

}  // namespace

// RedialCount goes up with each failed dial, the first included, so it stands at 11 after one dial
// and ten redials, when the series is given up.
TEST(ModemLink, AnAlwaysBusyNumberIsDialledElevenTimesThenGivenUp) {
    Line line;
    line.DefaultModemSettings();
    AutoRetry = -1;
    line.modem.defaultDial.result = "BUSY";
    Mark(4);
    std::vector<int64_t> dialledAt;
    std::vector<int16_t> markAtDial;
    // A dial shows as a longer list at the modem. Watching on every pass gives its time to within
    // a step and reads the device's mark during the series, before the end clears it.
    line.onEvents = [&] {
        if (line.modem.dialled.size() > dialledAt.size()) {
            dialledAt.push_back(line.clock.TickMs());
            markAtDial.push_back(Devices[4].ModemConnectPending);
        }
    };
    Modem::RequestDial();
    // Ten waits of 11 ticks make about 110, so the limit of 300 is met only by a series that does
    // not end.
    line.RunTicksUntil([] { return !DialRequested; }, 300);
    EXPECT_EQ(line.modem.dialled.size(), 11u);
    EXPECT_EQ(ModemState, ModemStates::CallFailed);
    EXPECT_EQ(DialResult, DialResults::Busy);
    EXPECT_EQ(RedialCount, 11);
    EXPECT_EQ(Modem::DialResultText(), "Call failed - line busy");
    EXPECT_EQ(ModemBar::ValuesForState().ModemMsgString1, "Call failed - line busy");
    // Each redial comes 11 ticks after the failure before it; the device's mark
    // lasts through the series and goes with it.
    for (size_t i = 1; i < dialledAt.size(); ++i) EXPECT_GE(dialledAt[i] - dialledAt[i - 1], 11 * 1234);
    EXPECT_EQ(markAtDial, std::vector<int16_t>(11, -1));
    EXPECT_EQ(Devices[4].ModemConnectPending, 0);
    // The series stays given up; the tick counter stops counting.
    line.RunTicks(20);
    EXPECT_EQ(line.modem.dialled.size(), 11u);
    EXPECT_EQ(RedialTickCount, Modem::RedialTicks);
}

TEST(ModemLink, WithoutAutomaticRedialTheNextTickEndsTheRequest) {
    Line line;
    line.DefaultModemSettings();
    AutoRetry = 0;
    line.modem.defaultDial.result = "NO ANSWER";
    Mark(2);
    Modem::RequestDial();
    // The first tick dials and fails, leaving the request, the mark and a count of 1; the second
    // finds AutoRetry off and clears all three.
    line.RunTicks(1);
    EXPECT_EQ(ModemState, ModemStates::CallFailed);
    EXPECT_TRUE(DialRequested);
    EXPECT_EQ(RedialCount, 1);
    EXPECT_EQ(Devices[2].ModemConnectPending, -1);
    line.RunTicks(1);
    EXPECT_FALSE(DialRequested);
    EXPECT_EQ(RedialCount, 0);
    EXPECT_EQ(Devices[2].ModemConnectPending, 0);
    // Fifteen ticks outlast the 11-tick redial wait, so a redial still pending would show as a
    // second dial.
    line.RunTicks(15);
    EXPECT_EQ(line.modem.dialled.size(), 1u);
}

TEST(ModemLink, EndCallWhileDiallingHangsUpAndDialsNoMore) {
    Line line;
    line.DefaultModemSettings();
    AutoRetry = -1;
    line.modem.defaultDial.delayMs = 40000;
    Mark(3);
    // The bar's End Call while the dial runs.
    bool clicked = false;
    line.onEvents = [&] {
        // The click waits until the number has reached the modem, not just for the Dialing state,
        // so there is a dial to stop.
        if (!clicked && !line.modem.dialled.empty() && ModemState == ModemStates::Dialing) {
            Modem::GiveUpDial();
            clicked = true;
        }
    };
    Modem::RequestDial();
    line.RunTicks(1);
    EXPECT_EQ(DialResult, DialResults::Cancelled);
    EXPECT_EQ(ModemState, ModemStates::Idle) << "hung up and confirmed";
    EXPECT_NE(std::find(line.modem.commands.begin(), line.modem.commands.end(), "ATH"), line.modem.commands.end());
    EXPECT_EQ(line.modem.received.find("+++"), std::string::npos) << "an escape to a modem out of its call";
    EXPECT_EQ(RedialCount, 0);
    EXPECT_EQ(Devices[3].ModemConnectPending, 0);
    EXPECT_EQ(PortNotOpen, -1);
    line.RunTicks(15);
    EXPECT_EQ(line.modem.dialled.size(), 1u);
}

// With no device answering, policy 1 hangs up on the next tick and policy 2 keeps the call. Policy
// 0 keeps it as well although MustKeepConnection returns false, so that answer alone does not
// bring a hang-up.
TEST(ModemLink, HangUpPolicies) {
    struct Case {
        int16_t policy;
        bool hungUp;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.policy);
        // A new Line for each policy resets the global link state, so no call carries over from
        // the case before.
        Line line;
        line.DefaultModemSettings();
        ModemSettings.DisconnectType = c.policy;
        // A device that answers keeps the call under every policy.
        Devices[3].Configured = Devices[3].Enabled = Devices[3].Answering = -1;
        Connected(line);
        line.RunTicks(2);
        EXPECT_EQ(ModemState, ModemStates::Connected);
        EXPECT_TRUE(Modem::MustKeepConnection());
        Devices[3].Answering = 0;
        EXPECT_EQ(Modem::MustKeepConnection(), c.policy == 2);
        line.RunTicks(1);
        EXPECT_EQ(ModemState, c.hungUp ? ModemStates::Idle : ModemStates::Connected);
        EXPECT_EQ(line.modem.hangUps, c.hungUp ? 1 : 0);
        EXPECT_EQ(line.modem.Carrier(), !c.hungUp);
        if (c.hungUp) EXPECT_GT(CallStatistics.LastCallDur, 0) << "the call's end is recorded";
    }
}

TEST(ModemLink, ALostCarrierIsToldAndClosesTheWindows) {
    Line line;
    line.DefaultModemSettings();
    ModemSettings.DisconnectType = 2;
    Connected(line);
    DeviceView view;
    DeviceRecord& d = Devices[1];
    d.Configured = d.Enabled = d.Connected = d.Answering = -1;
    d.IdentState = 1;
    d.DeviceWindow = &view;
    d.DeviceWindowOpen = -1;
    view.show();
    // Three ticks with the carrier up must stay silent, so the box counted below belongs to the
    // drop.
    line.RunTicks(3);
    ASSERT_TRUE(line.boxes.shown.empty());

    line.modem.DropCarrier();
    line.RunTicks(1);
    EXPECT_EQ(ModemState, ModemStates::Idle);
    ASSERT_EQ(line.boxes.shown.size(), 1u);
    EXPECT_EQ(line.boxes.shown[0].prompt, LanguageTexts(Modem::TxtCarrierLost));
    EXPECT_EQ(line.boxes.shown[0].title, LanguageTexts(Modem::TxtCarrierLostTitle));
    EXPECT_EQ(line.boxes.shown[0].style, 16);
    EXPECT_EQ(d.Connected, 0);
    EXPECT_EQ(d.DeviceWindowOpen, 0);
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(PortNotOpen, -1);
    EXPECT_FALSE(CallEndPending) << "the call's end is recorded";
    EXPECT_EQ(line.modem.hangUps, 0);
}

TEST(ModemLink, ThreeIdleMinutesAskForACheckThatTheNextTickRuns) {
    Line line;
    line.DefaultModemSettings();
    ModemSettings.DisconnectType = 2;
    // The check is counted by its lines in Modem.log, so the log must be on.
    ModemLogOn = -1;
    Connected(line);
    auto checks = [&] {
        const std::string log = line.folder.Exists("Modem.log") ? line.folder.ReadFile("Modem.log") : "";
        size_t n = 0;
        for (size_t at = log.find("Check modem status"); at != std::string::npos;
             at = log.find("Check modem status", at + 1))
            ++n;
        return n;
    };
    const size_t before = checks();
    Devices[5].Answering = -1;
    Modem::CountIdleMinute();  // an answering minute neither counts nor resets
    Devices[5].Answering = 0;
    Modem::CountIdleMinute();
    Modem::CountIdleMinute();
    EXPECT_FALSE(CheckRequested);
    // Two idle minutes have counted so far; the third sets the request, and the next tick takes it
    // and logs one check.
    Modem::CountIdleMinute();
    EXPECT_TRUE(CheckRequested);
    line.RunTicks(1);
    EXPECT_FALSE(CheckRequested);
    EXPECT_EQ(checks(), before + 1);
    EXPECT_EQ(ModemState, ModemStates::Connected) << "the carrier is still there";
}

TEST(ModemLink, TheEngineReachesTheSiteThroughTheModemLinkWhileTheModemIsFree) {
    Line line;
    // Registers the modem link that CommMode RemoteModem then selects; ResetLinks at the end takes
    // it out for the tests that follow.
    ModemLinks::Register();
    CommMode = CommModes::RemoteModem;
    EXPECT_STREQ(Comm::ActiveLink().Name(), "modem");
    EXPECT_TRUE(Comm::LinkReady());
    for (bool* flag : {&ModemDialing, &ModemHangingUp, &ModemConfiguring, &ModemChecking}) {
        *flag = true;
        EXPECT_FALSE(Comm::LinkReady());
        *flag = false;
    }
    CommMode = CommModes::RS485;
    EXPECT_STREQ(Comm::ActiveLink().Name(), "serial");
    Comm::ResetLinks();
}

TEST(ModemLink, RulesTheLinkAnswersWith) {
    // No Line is built here, so the test resets the global link state itself at both ends.
    ModemTest::ResetModemLink();
    // The added answer time stays within 16 bits.
    ModemSettings.DelayMs = 30000;
    // 3000 + 30000 is 33000, past the 16-bit limit, so the time stops at 32767; 500 + 30000 stays
    // 30500.
    CommandTemplates[6][1].TimeoutMs = 3000;
    CommandTemplates[6][40].TimeoutMs = 500;
    Modem::AddModemDelay(6);
    EXPECT_EQ(CommandTemplates[6][1].TimeoutMs, 32767);
    EXPECT_EQ(CommandTemplates[6][40].TimeoutMs, 30500);
    CommandTemplates[6] = {};

    struct Case {
        int16_t result;
        int text;
    };
    // Marker words go into the language table, so each result shows which entry it picked, with
    // 4400 as the common prefix.
    const std::pair<int, const char*> texts[] = {{4400, "Failed"}, {4401, "one"}, {4402, "twenty"}, {4403, "21"},
                                                 {4404, "22"},     {4405, "23"},  {4406, "24"},     {4407, "two"},
                                                 {4408, "other"}};
    for (const auto& [n, t] : texts) LanguageTexts[n] = t;
    // Results 1, 2 and 20 to 24 have texts of their own, while 10, 11 and 29 share 4408: 2 gives
    // "Failed - two", 29 gives "Failed - other".
    for (const Case c : {Case{1, 4401}, Case{2, 4407}, Case{10, 4408}, Case{11, 4408}, Case{20, 4402}, Case{21, 4403},
                         Case{22, 4404}, Case{23, 4405}, Case{24, 4406}, Case{29, 4408}}) {
        DialResult = c.result;
        EXPECT_EQ(Modem::DialResultText(), "Failed - " + LanguageTexts(c.text)) << c.result;
    }
    DialResult = 0;
    EXPECT_EQ(Modem::DialResultText(), "");
    // The table is shared, so the marker words must not stay for later tests.
    LanguageTexts.Clear();

    // Busy while any one operation uses the modem.
    for (bool* flag : {&ModemDialing, &ModemHangingUp, &ModemConfiguring, &ModemChecking}) {
        *flag = true;
        EXPECT_TRUE(Modem::IsModemBusy());
        *flag = false;
    }
    EXPECT_FALSE(Modem::IsModemBusy());
    ModemTest::ResetModemLink();
}
