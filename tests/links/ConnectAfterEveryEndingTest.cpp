// Whatever ended a connect or the cellular unit's log-in, the next Connect
// All, Device > Connect and double-click in the network tree connect. A new
// user's site of two pH controllers, provisioned with `-C`, on a local RS-485
// line, behind the cellular unit over GPRS (the unit named by its host name)
// and behind the cellular unit the modem calls, the program on the main
// window's own timers and the wall clock sped up. An ending the operator chose
// (Cancel All in the wait box, Cancel while the unit's name is looked up,
// Disconnect All while the unit still answers the log-in) shows no message; a
// failure shows its own, once. Disconnect All through the modem hangs the call
// up, and a Connect All given at a moment of that hang-up waits for it and
// dials anew. Disconnect All while the modem is still being set up for the
// dial (after its init string) hangs it up with "ATH" alone, at once: it has
// no call to escape from. Through a modem that takes 20 s to connect,
// Disconnect All during the dial gives the dial up (the modem told to stop
// dialling, then hung up), and as the call comes up or while the unit's ready prompt is
// awaited it hangs the call up: no password or target goes to the unit. A
// Connect All or Device > Connect given at a moment after the Yes that stopped
// such a dial (at once, or 0.5 to 10 s later; behind the modem the unit or a
// plain remote network) waits for the stop and the hang-up, dials once, logs
// in, and its devices are identified and polled; the modem, out of any call
// once it answered the stop, is hung up with "ATH" alone, at once (a modem that
// leaves that "ATH" unanswered is escaped from a call and asked again, some
// 20 s). After the ending each command is given in turn (the case's
// first), connects its devices, and Disconnect All ends it again. Through the
// modem nothing is ever sent into a hang-up: every escape is taken (no data
// within the guard time around "+++") and the modem, out of its call, is sent
// nothing but commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FreshLinkSite.h"
#include "FreshSite.h"
#include "HeldHostLookup.h"
#include "PlantTree.h"
#include "RealTimers.h"
#include "app/CellularWiring.h"
#include "app/MDIDevFrame.h"
#include "app/NetForm.h"
#include "engine/CommLink.h"
#include "engine/ConnectionLife.h"
#include "engine/EngineState.h"
#include "engine/WaitForm.h"
#include "links/CelvoxPI.h"
#include "links/Modem.h"
#include "links/ModemLinkState.h"
#include "links/ModemSettings.h"
#include "links/WaitCelvox.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/TcpClient.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"
#include "registry/OutlineTree.h"
#include "services/LanguageTexts.h"

namespace {

using LinksTest::Way;
using Verdict = kvsim::CellularUnit::Verdict;

enum class Ending {
    Finished,           // Connect All connected every device; Disconnect All
    CancelAll,          // Cancel All in the box that waits for device 1's identification
    RefusedPassword,    // the unit refused the password
    UnknownHost,        // the unit's host name was not found
    CancelledLookup,    // Cancel in the log-in's wait window while the name is looked up
    NoCarrier,          // the call to the unit was not answered
    NoPrompt,           // the call stood, but the unit never sent its ready prompt
    CallEnded,          // the modem ended the call while the unit opened the network
    StoppedAtPassword,  // Disconnect All while the unit weighed the password
    StoppedAtTarget,    // Disconnect All while the unit opened the network
    StoppedBeforeTheDial,   // Disconnect All at once after Connect All, the dial asked for and not yet made
    StoppedDuringTheModemSetUp,  // Disconnect All a moment after the init string went to the modem, before the dial command
    StoppedDuringTheDial,   // Disconnect All a moment after the dial command went out
    StoppedAtTheConnect,    // Disconnect All as the modem's call comes up
    StoppedAtThePrompt,     // Disconnect All a moment after the CONNECT, the unit's prompt still to come
    ConnectAllAfterYes, // Connect All at a moment after Disconnect All's Yes (the modem hangs up)
    // Disconnect All 6 s into a dial of 20 s, Yes, and at a moment after it
    // (the dial stopped, the modem hung up) Connect All or Device > Connect
    ConnectDuringTheHangUpOfAStoppedDial,
};

enum class Command { ConnectAll, ConnectOne, DoubleClick };
constexpr Command kCommands[] = {Command::ConnectAll, Command::ConnectOne, Command::DoubleClick};

struct EndingCase {
    const char* name;
    Way way;
    Ending ending;
    Command first;          // the command given first after the ending
    std::vector<int> told;  // the messages the ending shows (language texts), in order
    int64_t afterYesMs = 0; // ConnectAllAfterYes: the moment, on the program's clock
                            // (StoppedDuringTheModemSetUp, StoppedDuringTheDial,
                            // StoppedAtThePrompt: of the stop after the init string,
                            // the dial command, the CONNECT)
    bool workOnlineFirst = false;  // Work Online turned on at that moment, before Connect All
    // Through the modem, the hang-up choice: "Never, while one or more devices
    // have lost their connection" (2), or Set Default's "When all devices have
    // lost their connection" (1).
    int16_t hangUp = 2;
    bool connectedBefore = false;  // the devices connected once (their protocol known) before the ending
    // ConnectDuringTheHangUpOfAStoppedDial: the command given after the Yes,
    // behind the modem a plain remote network rather than the cellular unit,
    // and a modem that leaves the hang-up's first "ATH" unanswered (its
    // hang-up then goes on with the escape, some 20 s).
    Command during = Command::ConnectAll;
    bool plainNetwork = false;
    int athUnanswered = 0;
};

constexpr int kDevices = 2;
constexpr double kSeconds = 150;

const char* NameOf(Command c) {
    switch (c) {
    case Command::ConnectAll: return "Connect All";
    case Command::ConnectOne: return "Device > Connect";
    case Command::DoubleClick: return "double-click in the tree";
    }
    return "";
}

// The devices a command connects: all, the device selected (1), the device
// double-clicked (2).
std::vector<int> DevicesOf(Command c) {
    if (c == Command::ConnectAll) return {1, 2};
    return {c == Command::ConnectOne ? 1 : 2};
}

// Nothing of a connect, a log-in or the call's set-up or end runs any more
// (the modem link's tick runs a call's dial and its wait for the remote unit).
bool Settled() {
    return !Core::ConnectRunning() && !CelvoxPI::Exchanging() && WaitCelvoxWindows::Current() == nullptr &&
           WaitForm::Current() == nullptr && !DialRequested && !EndCallRequested && !Modem::IsModemBusy() &&
           !Modem::TickRunning() && ModemState != ModemStates::Dialing;
}

bool RunUntil(const std::function<bool()>& done, double seconds = kSeconds) {
    return TestSupport::RealTimers::RunUntil(done, seconds);
}

class ConnectAfterEveryEnding : public ::testing::TestWithParam<EndingCase> {
protected:
    void SetUp() override {
        const EndingCase& c = GetParam();
        site = std::make_unique<LinksTest::FreshLinkSite>(
            LinksTest::FreshLinkSiteOptions{c.way, kDevices, c.plainNetwork, "gprs-unit.example"});
        // The unit's name, looked up as the name server would: found, unless
        // the case says otherwise, and held while the case looks it up.
        lookup = TestSupport::HeldHostLookup::Install(c.ending != Ending::UnknownHost);
        if (c.ending != Ending::CancelledLookup) lookup->Release();
        // The call stands while devices come and go (Disconnect All keeps it);
        // after Disconnect All's Yes, the choice Set Default gives: hang up
        // when all devices have lost their connection, so Disconnect All
        // hangs the call up.
        if (c.way == Way::Modem) ModemSettings.DisconnectType = c.ending == Ending::ConnectAllAfterYes ? 1 : c.hangUp;
    }
    void TearDown() override {
        lookup->Release();
        site.reset();
    }

    MDIDevFrame& Frame() { return *site->frame; }
    std::vector<TestSupport::ShownMessage>& Shown() { return site->line.boxes.shown; }

    // A menu item of the main window, given when it is there and enabled.
    bool Item(const char* name) {
        QAction* a = Frame().MenuItem(name);
        if (!a || !a->isEnabled()) return false;
        a->trigger();
        return true;
    }

    // The device's row of the network tree double-clicked, the location's
    // devices shown first when the tree shows them no more.
    bool DoubleClickDevice(int device) {
        NetForm& net = *site->program->net;
        OutlineTree& tree = *net.OutlineDevicesTree;
        if (TestSupport::PlantTree::RowOf(tree, TreeNodeKind::Device, device) < 0) net.OutlineDevicesTree_Click(0);
        const int row = TestSupport::PlantTree::RowOf(tree, TreeNodeKind::Device, device);
        if (row < 0) return false;
        tree.SetListIndex(row);
        QTreeWidget& widget = *net.Tree();
        if (!widget.currentItem()) return false;
        emit widget.itemDoubleClicked(widget.currentItem(), 0);
        return true;
    }

    bool Give(Command c) {
        switch (c) {
        case Command::ConnectAll: return Item("smnuConnectAll");
        case Command::ConnectOne: return TestSupport::SelectDeviceRow(*site->program->net, 1) && Item("smnuConnect");
        case Command::DoubleClick: return DoubleClickDevice(2);
        }
        return false;
    }

    // Every device of the command identified, connected and in its window.
    static bool Connected(Command c) {
        if (Core::ConnectRunning()) return false;
        for (int d : DevicesOf(c))
            if (Devices[d].DeviceWindowOpen == 0 || Devices[d].Connected == 0 || Devices[d].IdentState != 1) return false;
        return true;
    }

    // Through the modem, nothing went into a hang-up: no data within the guard
    // time around an escape, no data to the modem out of its call.
    void ExpectNothingSentIntoAHangUp() {
        if (site->way != Way::Modem) return;
        const kvsim::HayesModem& modem = site->line.modem;
        EXPECT_EQ(modem.brokenEscapes, 0) << "data within the guard time of \"+++\"";
        EXPECT_EQ(modem.strayLines, std::vector<std::string>{}) << "data to the modem out of its call";
    }

    // The log-in stopped ended its link: through the modem the call is hung
    // up, over GPRS the connection is closed.
    void ExpectLinkEnded() {
        if (site->way == Way::Modem) {
            EXPECT_FALSE(site->line.modem.Carrier()) << "the call stays up";
            EXPECT_EQ(ModemState, ModemStates::Idle);
        } else if (site->way == Way::Gprs) {
            EXPECT_NE(Comm::WS().State(), Platform::TcpClient::Connected);
        }
    }

    // Disconnect All at a moment of a log-in through a modem that takes 20 s
    // to connect, the unit's prompt 20 s after the CONNECT: the log-in ends
    // with nothing sent to the unit, the dial given up (the modem told to
    // stop) or the call hung up (a dial not yet made is not made), and no
    // device connected.
    void StopTheModemsLogIn() {
        const EndingCase& c = GetParam();
        kvsim::HayesModem& modem = site->line.modem;
        kvsim::CellularUnit& unit = site->line.unit;
        if (c.connectedBefore) {
            // The devices' protocol known: the log-in waits for the prompt.
            ASSERT_TRUE(Give(Command::ConnectAll));
            ASSERT_TRUE(RunUntil([] { return Connected(Command::ConnectAll); })) << "state " << ModemState;
            DisconnectAll();
            if (HasFatalFailure()) return;
        }
        const size_t dials = modem.dialled.size(), calls = unit.callTimes.size();
        const int hangUps = modem.hangUps;
        const std::vector<std::string> passwords = unit.passwords, targets = unit.targets;
        modem.defaultDial.delayMs = 20000;
        unit.promptDelayMs = 20000;
        ASSERT_TRUE(Give(Command::ConnectAll));
        const size_t commandsAtConnectAll = modem.commands.size();
        switch (c.ending) {
        case Ending::StoppedBeforeTheDial:
            break;
        case Ending::StoppedDuringTheModemSetUp:
            ASSERT_TRUE(RunUntil([&modem, commandsAtConnectAll] {
                return std::find(modem.commands.begin() + static_cast<std::ptrdiff_t>(commandsAtConnectAll),
                                 modem.commands.end(), ModemSettings.InitString) != modem.commands.end();
            }));
            break;
        case Ending::StoppedDuringTheDial:
            ASSERT_TRUE(RunUntil([&modem, dials] { return modem.dialled.size() > dials; }));
            break;
        case Ending::StoppedAtTheConnect:
            ASSERT_TRUE(RunUntil([&modem] { return modem.Carrier(); }));
            break;
        default:
            ASSERT_TRUE(RunUntil([&unit, calls] { return unit.callTimes.size() > calls; }));
            break;
        }
        const int64_t from = Platform::TickMs();
        ASSERT_TRUE(RunUntil([from, &c] { return Platform::TickMs() - from >= c.afterYesMs; }));
        const size_t commandsBefore = modem.commands.size();
        const size_t sentBefore = modem.received.size();
        if (c.ending == Ending::StoppedDuringTheModemSetUp) {
            // The modem, set up but never told to dial, is out of any call:
            // "ATH" at once, no escape and its guard times.
            site->line.boxes.Answer(Platform::IdYes);
            ASSERT_TRUE(Item("smnuDiscAll"));
            const int64_t yes = Platform::TickMs();
            int64_t idle = 0;
            ASSERT_TRUE(RunUntil([this, yes, &idle] {
                if (idle == 0 && ModemState == ModemStates::Idle && !Modem::IsModemBusy() && !Modem::TickRunning())
                    idle = Platform::TickMs() - yes;
                return idle != 0 && site->WindowsOpen() == 0 && Settled();
            }));
            ::testing::Test::RecordProperty("YesToModemIdleMs", std::to_string(idle));
            EXPECT_LT(idle, 1000) << "the escape's guard times waited out";
            EXPECT_EQ(modem.received.find("+++", sentBefore), std::string::npos) << "an escape to a modem out of any call";
        } else {
            DisconnectAll();
        }
        if (HasFatalFailure()) return;
        // On past the moment the call would have come up, and the prompt.
        const int64_t settled = Platform::TickMs();
        ASSERT_TRUE(RunUntil([settled] { return Platform::TickMs() - settled >= 35000; }));
        ExpectLinkEnded();
        EXPECT_EQ(unit.passwords, passwords) << "a password after the stop";
        EXPECT_EQ(unit.targets, targets) << "a target selection after the stop";
        EXPECT_EQ(site->WindowsOpen(), 0);
        for (int d = 1; d <= kDevices; ++d) EXPECT_EQ(Devices[d].Connected, 0) << "device " << d;
        const std::vector<std::string> after(modem.commands.begin() + static_cast<std::ptrdiff_t>(commandsBefore),
                                             modem.commands.end());
        if (c.ending == Ending::StoppedBeforeTheDial || c.ending == Ending::StoppedDuringTheModemSetUp) {
            EXPECT_EQ(modem.dialled.size(), dials) << "dialled";
            EXPECT_EQ(std::find(after.begin(), after.end(), "ATH") != after.end(),
                      c.ending == Ending::StoppedDuringTheModemSetUp)
                << "a hang-up after the stop of a modem being set up, and none of one never asked to dial";
            return;
        }
        EXPECT_EQ(modem.dialled.size(), dials + 1) << "dialled again";
        EXPECT_NE(std::find(after.begin(), after.end(), "ATH"), after.end()) << "no hang-up after the stop";
        if (c.ending == Ending::StoppedDuringTheDial) {
            EXPECT_EQ(modem.abortedDials, 1) << "the dial not stopped";
            EXPECT_EQ(unit.callTimes.size(), calls) << "the call came up";
        } else {
            EXPECT_EQ(modem.hangUps, hangUps + 1);
            EXPECT_EQ(unit.callTimes.size(), calls + 1);
        }
        modem.defaultDial.delayMs = 1500;
        unit.promptDelayMs = 300;
    }

    // Disconnect All 6 s into a dial of 20 s, Yes, and the case's command a
    // moment after the Yes: the dial stopped at the modem, which is then hung
    // up; the command waits for the hang-up, dials once (20 s again), logs in
    // and connects its devices, which are identified and polled, without a
    // word. A modem that answered the stop with "NO CARRIER" is out of any
    // call: it is sent "ATH" at once, no escape.
    void ConnectDuringTheHangUpOfAStoppedDial() {
        const EndingCase& c = GetParam();
        kvsim::HayesModem& modem = site->line.modem;
        const size_t dials = modem.dialled.size();
        modem.defaultDial.delayMs = 20000;
        ASSERT_TRUE(Give(Command::ConnectAll));
        ASSERT_TRUE(RunUntil([&modem, dials] { return modem.dialled.size() > dials; }));
        const int64_t dialled = Platform::TickMs();
        ASSERT_TRUE(RunUntil([dialled] { return Platform::TickMs() - dialled >= 6000; }));
        modem.hangUpSilences = c.athUnanswered;
        const size_t sentBefore = modem.received.size();
        site->line.boxes.Answer(Platform::IdYes);
        ASSERT_TRUE(Item("smnuDiscAll"));
        const int64_t yes = Platform::TickMs();
        // When the line was first back without a call after the Yes.
        int64_t idle = 0;
        const auto noteIdle = [&idle, yes] {
            if (idle == 0 && ModemState == ModemStates::Idle && !Modem::IsModemBusy()) idle = Platform::TickMs() - yes;
        };
        ASSERT_TRUE(RunUntil([&noteIdle, yes, &c] {
            noteIdle();
            return Platform::TickMs() - yes >= c.afterYesMs;
        }));
        ASSERT_TRUE(Give(c.during));
        // Identified, in their windows, and polled since.
        std::vector<size_t> asked;
        EXPECT_TRUE(RunUntil([this, &noteIdle, &asked, &c] {
            noteIdle();
            if (asked.empty()) {
                if (!Connected(c.during)) return false;
                for (int d : DevicesOf(c.during)) asked.push_back(site->Instrument(d).requests.size());
                return false;
            }
            const std::vector<int> devices = DevicesOf(c.during);
            for (size_t i = 0; i < devices.size(); ++i)
                if (site->Instrument(devices[i]).requests.size() <= asked[i]) return false;
            return true;
        })) << "state " << ModemState << ", logged in " << CelvoxLoggedIn << ", windows " << site->WindowsOpen();
        ::testing::Test::RecordProperty("YesToModemIdleMs", std::to_string(idle));
        EXPECT_EQ(modem.dialled.size(), dials + 2) << "the stopped dial, then one new dial";
        EXPECT_EQ(modem.abortedDials, 1) << "the dial not stopped at the modem";
        const std::string sent = modem.received.substr(sentBefore);
        const size_t redial = sent.find("ATD");
        ASSERT_NE(redial, std::string::npos);
        const std::string hangUp = sent.substr(0, redial);
        if (c.athUnanswered == 0) {
            // The stop's carriage return, its "NO CARRIER", then "ATH" at once.
            EXPECT_EQ(hangUp.find("+++"), std::string::npos) << "an escape to a modem out of its call";
            EXPECT_LT(idle, 6000) << "the escape's guard times waited out";
        } else {
            EXPECT_NE(hangUp.find("+++"), std::string::npos) << "no escape once ATH went unanswered";
        }
        modem.defaultDial.delayMs = 1500;
        modem.hangUpSilences = 0;
        DisconnectAll();
    }

    // Disconnect All, answered Yes; every window closed and all settled.
    void DisconnectAll() {
        site->line.boxes.Answer(Platform::IdYes);
        ASSERT_TRUE(Item("smnuDiscAll"));
        ASSERT_TRUE(RunUntil([this] { return site->WindowsOpen() == 0 && Settled(); }));
    }

    // Connect All, ended the case's way; returns once all is settled.
    void End() {
        const EndingCase& c = GetParam();
        kvsim::CellularUnit& unit = site->line.unit;
        switch (c.ending) {
        case Ending::Finished:
            ASSERT_TRUE(Give(Command::ConnectAll));
            ASSERT_TRUE(RunUntil([] { return Connected(Command::ConnectAll); })) << "state " << ModemState;
            DisconnectAll();
            return;
        case Ending::CancelAll: {
            // Device 1 stays silent, so its identification is awaited.
            site->Instrument(1).fault = {kvsim::Fault::Silent, -1};
            ASSERT_TRUE(Give(Command::ConnectAll));
            ASSERT_TRUE(RunUntil([] { return WaitForm::Current() != nullptr; })) << "state " << ModemState;
            auto* cancelAll = WaitForm::Current()->findChild<QPushButton*>("CancelAllButton");
            ASSERT_NE(cancelAll, nullptr);
            cancelAll->click();
            site->Instrument(1).fault = {};
            break;
        }
        case Ending::RefusedPassword:
            unit.faults.password = Verdict::Nak;
            ASSERT_TRUE(Give(Command::ConnectAll));
            ASSERT_TRUE(RunUntil([&unit] { return !unit.passwords.empty() && Settled(); }));
            unit.faults.password = Verdict::Own;
            return;
        case Ending::UnknownHost:
            ASSERT_TRUE(Give(Command::ConnectAll));
            ASSERT_TRUE(RunUntil([this] { return lookup->calls > 0 && Settled(); }));
            lookup->SetFound(true);
            return;
        case Ending::CancelledLookup: {
            ASSERT_TRUE(Give(Command::ConnectAll));
            ASSERT_TRUE(RunUntil([] {
                return Comm::WS().State() == Platform::TcpClient::ResolvingHost && WaitCelvoxWindows::Current();
            }));
            WaitCelvoxWindows::Current()->CmdCancel[0]->click();
            ASSERT_TRUE(RunUntil(Settled));
            // The name server answers late, that it knows no such name, while
            // the program runs on; the next log-in's lookup finds it.
            lookup->SetFound(false);
            lookup->Release();
            ASSERT_TRUE(RunUntil([this] { return lookup->answered > 0; }));
            lookup->SetFound(true);
            return;
        }
        case Ending::NoCarrier:
            site->line.modem.dials.push_back({"NO CARRIER", 1500, false, ""});
            ASSERT_TRUE(Give(Command::ConnectAll));
            ASSERT_TRUE(RunUntil([this] { return !site->line.modem.dialled.empty() && Settled(); }));
            EXPECT_EQ(ModemState, ModemStates::CallFailed);
            return;
        case Ending::NoPrompt:
            unit.faults.silent = true;
            ASSERT_TRUE(Give(Command::ConnectAll));
            ASSERT_TRUE(RunUntil([this] { return !site->line.modem.dialled.empty() && Settled(); }));
            unit.faults.silent = false;
            return;
        case Ending::StoppedAtPassword:
        case Ending::StoppedAtTarget: {
            // The unit takes its time over the answer the log-in waits for
            // (a few seconds, from the stage on); Disconnect All, answered
            // Yes, comes while it is still to come.
            using Stage = kvsim::CellularUnit::Stage;
            const Stage stage = c.ending == Ending::StoppedAtPassword ? Stage::Password : Stage::Target;
            const double usual = unit.replyDelayMs;
            site->onFarEnd = [&unit, stage] {
                if (unit.stage() == stage) unit.replyDelayMs = 3000;
            };
            ASSERT_TRUE(Give(Command::ConnectAll));
            ASSERT_TRUE(RunUntil([&unit, stage] {
                return stage == Stage::Password ? !unit.passwords.empty() : !unit.targets.empty();
            }));
            site->onFarEnd = nullptr;
            DisconnectAll();
            unit.replyDelayMs = usual;
            ExpectLinkEnded();
            return;
        }
        case Ending::StoppedBeforeTheDial:
        case Ending::StoppedDuringTheModemSetUp:
        case Ending::StoppedDuringTheDial:
        case Ending::StoppedAtTheConnect:
        case Ending::StoppedAtThePrompt:
            StopTheModemsLogIn();
            return;
        case Ending::ConnectAllAfterYes: {
            ASSERT_TRUE(Give(Command::ConnectAll));
            ASSERT_TRUE(RunUntil([] { return Connected(Command::ConnectAll); })) << "state " << ModemState;
            const size_t dials = site->line.modem.dialled.size();
            site->line.boxes.Answer(Platform::IdYes);
            ASSERT_TRUE(Item("smnuDiscAll"));
            const int64_t yes = Platform::TickMs();
            ASSERT_TRUE(RunUntil([yes, &c] { return Platform::TickMs() - yes >= c.afterYesMs; }));
            if (c.workOnlineFirst) {
                // Its log-in, asked for while the modem hangs up, waits for
                // the hang-up; the call gone, it ends without a word.
                if (WorkOnline != 0) ASSERT_TRUE(Item("smnuWorkOnline"));
                ASSERT_TRUE(Item("smnuWorkOnline"));
                ASSERT_NE(WorkOnline, 0);
            }
            ASSERT_TRUE(Give(Command::ConnectAll));
            EXPECT_TRUE(RunUntil([] { return Connected(Command::ConnectAll); }))
                << "state " << ModemState << ", logged in " << CelvoxLoggedIn << ", windows " << site->WindowsOpen();
            if (c.way == Way::Modem) {
                // One hang-up, Disconnect All's, then a new call.
                EXPECT_EQ(site->line.modem.hangUps, 1);
                EXPECT_EQ(site->line.modem.dialled.size(), dials + 1);
            }
            DisconnectAll();
            return;
        }
        case Ending::ConnectDuringTheHangUpOfAStoppedDial:
            ConnectDuringTheHangUpOfAStoppedDial();
            return;
        case Ending::CallEnded: {
            // The unit takes its time to open the network; the modem ends the
            // call as the selection is asked.
            unit.progressReports = 1;
            site->onFarEnd = [this] {
                if (site->line.unit.targets.empty() || !site->line.modem.Carrier()) return;
                site->line.modem.DropCarrier();
                site->onFarEnd = nullptr;
            };
            ASSERT_TRUE(Give(Command::ConnectAll));
            ASSERT_TRUE(RunUntil([&unit] { return !unit.targets.empty() && Settled(); }));
            unit.progressReports = 0;
            return;
        }
        }
        ASSERT_TRUE(RunUntil(Settled));
    }

    std::unique_ptr<LinksTest::FreshLinkSite> site;
    std::shared_ptr<TestSupport::HeldHostLookup> lookup;
};

TEST_P(ConnectAfterEveryEnding, TheNextConnectAllConnectAndDoubleClickConnect) {
    const EndingCase& c = GetParam();
    const LinksTest::FreshLinkSite::OnRealTimers real(*site, TestSupport::RealTimeScale());
    End();
    if (HasFatalFailure()) return;
    ExpectNothingSentIntoAHangUp();
    std::vector<std::string> told, expected;
    for (const TestSupport::ShownMessage& m : Shown())
        if (m.prompt != LanguageTexts(304)) told.push_back(m.prompt);  // not the Disconnect All question
    for (int text : c.told) expected.push_back(LanguageTexts(text));
    EXPECT_EQ(told, expected);

    for (size_t i = 0; i < std::size(kCommands); ++i) {
        const Command command = kCommands[(static_cast<size_t>(c.first) + i) % std::size(kCommands)];
        SCOPED_TRACE(NameOf(command));
        Shown().clear();
        ASSERT_TRUE(Give(command));
        EXPECT_TRUE(RunUntil([command] { return Connected(command); }))
            << "state " << ModemState << ", logged in " << CelvoxLoggedIn << ", windows " << site->WindowsOpen();
        // No other: a device the ending left waiting for the line is not started unasked.
        EXPECT_EQ(site->WindowsOpen(), static_cast<int>(DevicesOf(command).size()));
        for (const TestSupport::ShownMessage& m : Shown()) ADD_FAILURE() << "told: " << m.prompt;
        DisconnectAll();
        if (HasFatalFailure()) return;
    }
    ExpectNothingSentIntoAHangUp();
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ConnectAfterEveryEnding,
    ::testing::Values(EndingCase{"Rs485Finished", Way::Rs485, Ending::Finished, Command::ConnectOne, {}},
                      EndingCase{"Rs485CancelAll", Way::Rs485, Ending::CancelAll, Command::ConnectAll, {}},
                      EndingCase{"GprsFinished", Way::Gprs, Ending::Finished, Command::DoubleClick, {}},
                      EndingCase{"GprsCancelAll", Way::Gprs, Ending::CancelAll, Command::ConnectOne, {}},
                      EndingCase{"GprsRefusedPassword", Way::Gprs, Ending::RefusedPassword, Command::ConnectAll, {4743}},
                      EndingCase{"GprsUnknownHost", Way::Gprs, Ending::UnknownHost, Command::DoubleClick, {5326}},
                      EndingCase{"GprsCancelledLookup", Way::Gprs, Ending::CancelledLookup, Command::ConnectOne, {}},
                      EndingCase{"GprsStoppedAtPassword", Way::Gprs, Ending::StoppedAtPassword, Command::ConnectAll, {}},
                      EndingCase{"GprsStoppedAtTarget", Way::Gprs, Ending::StoppedAtTarget, Command::DoubleClick, {}},
                      EndingCase{"ModemFinished", Way::Modem, Ending::Finished, Command::ConnectAll, {}},
                      EndingCase{"ModemCancelAll", Way::Modem, Ending::CancelAll, Command::DoubleClick, {}},
                      EndingCase{"ModemRefusedPassword", Way::Modem, Ending::RefusedPassword, Command::ConnectOne, {4743}},
                      EndingCase{"ModemNoCarrier", Way::Modem, Ending::NoCarrier, Command::ConnectAll, {}},
                      EndingCase{"ModemNoPrompt", Way::Modem, Ending::NoPrompt, Command::DoubleClick, {4740}},
                      EndingCase{"ModemCallEnded", Way::Modem, Ending::CallEnded, Command::ConnectOne, {4741}},
                      EndingCase{"ModemStoppedAtPassword", Way::Modem, Ending::StoppedAtPassword, Command::ConnectOne, {}},
                      EndingCase{"ModemStoppedAtTarget", Way::Modem, Ending::StoppedAtTarget, Command::ConnectAll, {}},
                      EndingCase{"ModemStoppedBeforeTheDial", Way::Modem, Ending::StoppedBeforeTheDial,
                                 Command::ConnectOne, {}},
                      EndingCase{"ModemStoppedDuringTheModemSetUpAtTheInitString", Way::Modem,
                                 Ending::StoppedDuringTheModemSetUp, Command::DoubleClick, {}},
                      EndingCase{"ModemStoppedDuringTheModemSetUp1sAfterTheInitStringSetDefaultHangUp", Way::Modem,
                                 Ending::StoppedDuringTheModemSetUp, Command::ConnectAll, {}, 1000, false, 1},
                      EndingCase{"ModemStoppedDuringTheDial6600msAfterTheDialCommand", Way::Modem,
                                 Ending::StoppedDuringTheDial, Command::ConnectAll, {}, 6600},
                      EndingCase{"ModemStoppedDuringTheDial18sAfterTheDialCommandSetDefaultHangUp", Way::Modem,
                                 Ending::StoppedDuringTheDial, Command::DoubleClick, {}, 18000, false, 1},
                      EndingCase{"ModemStoppedAtTheConnect", Way::Modem, Ending::StoppedAtTheConnect,
                                 Command::ConnectOne, {}},
                      EndingCase{"ModemStoppedAtTheConnectSetDefaultHangUp", Way::Modem, Ending::StoppedAtTheConnect,
                                 Command::ConnectAll, {}, 0, false, 1},
                      EndingCase{"ModemStoppedAtThePrompt3sAfterTheConnect", Way::Modem, Ending::StoppedAtThePrompt,
                                 Command::ConnectOne, {}, 3000},
                      EndingCase{"ModemStoppedAtThePrompt12sAfterTheConnectSetDefaultHangUp", Way::Modem,
                                 Ending::StoppedAtThePrompt, Command::DoubleClick, {}, 12000, false, 1},
                      EndingCase{"ModemStoppedAtThePromptOfTheLogIn3sAfterTheConnectSetDefaultHangUp", Way::Modem,
                                 Ending::StoppedAtThePrompt, Command::ConnectAll, {}, 3000, false, 1, true},
                      EndingCase{"ModemStoppedAtThePromptOfTheLogIn12sAfterTheConnectSetDefaultHangUp", Way::Modem,
                                 Ending::StoppedAtThePrompt, Command::ConnectOne, {}, 12000, false, 1, true},
                      EndingCase{"GprsConnectAll1500msAfterDisconnectAll", Way::Gprs, Ending::ConnectAllAfterYes,
                                 Command::ConnectOne, {}, 1500},
                      EndingCase{"ModemConnectAll500msAfterDisconnectAll", Way::Modem, Ending::ConnectAllAfterYes,
                                 Command::DoubleClick, {}, 500},
                      EndingCase{"ModemConnectAll1500msAfterDisconnectAll", Way::Modem, Ending::ConnectAllAfterYes,
                                 Command::ConnectOne, {}, 1500},
                      EndingCase{"ModemWorkOnlineAndConnectAll1500msAfterDisconnectAll", Way::Modem,
                                 Ending::ConnectAllAfterYes, Command::ConnectAll, {}, 1500, true},
                      EndingCase{"ModemConnectAll5sAfterDisconnectAll", Way::Modem, Ending::ConnectAllAfterYes,
                                 Command::ConnectAll, {}, 5000},
                      EndingCase{"ModemConnectAll10sAfterDisconnectAll", Way::Modem, Ending::ConnectAllAfterYes,
                                 Command::DoubleClick, {}, 10000},
                      EndingCase{.name = "ModemConnectAllDuringTheHangUpOfAStoppedDial500msAfterTheYes",
                                 .way = Way::Modem, .ending = Ending::ConnectDuringTheHangUpOfAStoppedDial,
                                 .first = Command::ConnectOne, .afterYesMs = 500, .hangUp = 1},
                      EndingCase{.name = "ModemConnectAllDuringTheHangUpOfAStoppedDial1500msAfterTheYesByDeviceConnect",
                                 .way = Way::Modem, .ending = Ending::ConnectDuringTheHangUpOfAStoppedDial,
                                 .first = Command::DoubleClick, .afterYesMs = 1500, .hangUp = 1,
                                 .during = Command::ConnectOne},
                      EndingCase{.name = "ModemConnectAllDuringTheHangUpOfAStoppedDial5sAfterTheYes",
                                 .way = Way::Modem, .ending = Ending::ConnectDuringTheHangUpOfAStoppedDial,
                                 .first = Command::ConnectAll, .afterYesMs = 5000, .hangUp = 1},
                      EndingCase{.name = "ModemConnectAllDuringTheHangUpOfAStoppedDial10sAfterTheYesByDeviceConnect",
                                 .way = Way::Modem, .ending = Ending::ConnectDuringTheHangUpOfAStoppedDial,
                                 .first = Command::ConnectOne, .afterYesMs = 10000, .hangUp = 1,
                                 .during = Command::ConnectOne},
                      EndingCase{.name = "ModemConnectAllDuringTheHangUpOfAStoppedDialAtTheYes",
                                 .way = Way::Modem, .ending = Ending::ConnectDuringTheHangUpOfAStoppedDial,
                                 .first = Command::DoubleClick, .afterYesMs = 0, .hangUp = 1},
                      EndingCase{.name = "ModemConnectAllDuringTheHangUpOfAStoppedDial1500msAfterTheYesATHUnanswered",
                                 .way = Way::Modem, .ending = Ending::ConnectDuringTheHangUpOfAStoppedDial,
                                 .first = Command::ConnectAll, .afterYesMs = 1500, .hangUp = 1, .athUnanswered = 1},
                      EndingCase{.name = "ModemConnectAllDuringTheHangUpOfAStoppedDial10sAfterTheYesByDeviceConnectATHUnanswered",
                                 .way = Way::Modem, .ending = Ending::ConnectDuringTheHangUpOfAStoppedDial,
                                 .first = Command::DoubleClick, .afterYesMs = 10000, .hangUp = 1,
                                 .during = Command::ConnectOne, .athUnanswered = 1},
                      // A plain remote network under the hang-up choice that keeps the
                      // call: the commands after the ending go through the call it made.
                      EndingCase{.name = "PlainModemConnectAllDuringTheHangUpOfAStoppedDial1500msAfterTheYes",
                                 .way = Way::Modem, .ending = Ending::ConnectDuringTheHangUpOfAStoppedDial,
                                 .first = Command::ConnectOne, .afterYesMs = 1500, .plainNetwork = true},
                      EndingCase{.name = "PlainModemConnectAllDuringTheHangUpOfAStoppedDial5sAfterTheYesByDeviceConnectATHUnanswered",
                                 .way = Way::Modem, .ending = Ending::ConnectDuringTheHangUpOfAStoppedDial,
                                 .first = Command::ConnectAll, .afterYesMs = 5000, .during = Command::ConnectOne,
                                 .plainNetwork = true, .athUnanswered = 1}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

}  // namespace
