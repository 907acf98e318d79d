// A remote RS-485 network reached through the dial-up modem, walked as a new
// user walks it: a fresh program folder, the site of two devices provisioned
// with `-C` (device 1, password 1234, the master device), Configuration >
// Communications > "Remote RS-485 network", OK, then Connect All. Its gateway
// sends "RDY" alone 300 ms after the CONNECT, answers "PWD1234" with ACK and
// swallows every other line until then. Every call logs the gateway in before
// a device is asked, and the devices are identified and polled: the first
// call, the call after Disconnect All, the call after the far end dropped the
// last one, and the call after a restart of the program; with the devices in
// their own protocol (basic pH controllers) and in Modbus (analyzers). A
// gateway that does not ask is sent no password and not waited for, and the
// cellular unit the modem calls logs in as before. Each call's time from its
// CONNECT to the first request on the instruments' bus is recorded
// (ConnectToFirstRequestMs).
//
// A site stored before its gateway was known to ask (its devices' protocol
// known, the number not yet noted) is the other table: its first call's
// devices stay silent, and the notice says the gateway's prompt went
// unanswered and that the call is hung up, not that the instruments are off;
// the next call logs in.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FreshLinkSite.h"
#include "ModalScript.h"
#include "RealTimers.h"
#include "app/GenSetForm.h"
#include "app/MDIDevFrame.h"
#include "engine/ConnectionLife.h"
#include "engine/EngineState.h"
#include "links/Modem.h"
#include "links/ModemLinkState.h"
#include "links/RemoteGateway.h"
#include "platform/Ini.h"
#include "registry/NetConfig.h"
#include "services/IniFiles.h"
#include "services/LanguageTexts.h"

namespace {

using LinksTest::Way;

enum class FarEnd {
    GatewayAsks,          // a remote network whose gateway asks for the master device's password
    GatewayDoesNotAsk,    // a remote network whose gateway passes everything at once
    CellularUnit,         // the cellular unit, as -C provisions the site
};

struct GatewayCase {
    const char* name;
    const char* family;  // the instruments: "ph" own protocol, "qma" Modbus
    FarEnd farEnd;
};

constexpr int kDevices = 2;
constexpr double kSeconds = 180;

// Nothing of a connect or of the call's set-up or end runs.
bool Settled() {
    return !Core::ConnectRunning() && !DialRequested && !EndCallRequested && !Modem::IsModemBusy() &&
           !Modem::TickRunning() && ModemState != ModemStates::Dialing;
}

bool RunUntil(const std::function<bool()>& done, double seconds = kSeconds) {
    return TestSupport::RealTimers::RunUntil(done, seconds);
}

// Configuration > Communications: the network interface chosen, OK.
bool ChooseInterface(MDIDevFrame& frame, QRadioButton* GenSetForm::*option) {
    bool shown = false;
    TestSupport::WhenShown<GenSetForm>(
        [option](GenSetForm& f) {
            const TestSupport::CloseIfLeftOpen guard(f);
            (f.*option)->click();
            f.CmdGenSetting[0]->click();
        },
        &shown);
    QAction* item = frame.MenuItem("smnuCommunications");
    if (!item || !item->isEnabled()) return false;
    item->trigger();
    return shown;
}

// The site and the operator's commands on it.
class GatewaySite : public ::testing::Test {
protected:
    void Open(const char* family, FarEnd farEnd, bool masterDevice = true) {
        LinksTest::FreshLinkSiteOptions o;
        o.way = Way::Modem;
        o.devices = kDevices;
        o.plainNetwork = farEnd != FarEnd::CellularUnit;
        o.family = family;
        o.masterDevice = masterDevice;
        site = std::make_unique<LinksTest::FreshLinkSite>(o);
        if (farEnd == FarEnd::GatewayDoesNotAsk) site->line.modem.peer = &site->line.peer;
        site->Bus().recordTraffic = true;
        if (farEnd != FarEnd::CellularUnit) ASSERT_TRUE(ChooseInterface(*site->frame, &GenSetForm::optRemoteRS485));
        ASSERT_EQ(CommMode, CommModes::RemoteModem);
        ASSERT_EQ(CelvoxLink != 0, farEnd == FarEnd::CellularUnit);
    }
    void TearDown() override { site.reset(); }

    bool Item(const char* name) {
        QAction* a = site->frame->MenuItem(name);
        if (!a || !a->isEnabled()) return false;
        a->trigger();
        return true;
    }

    // Every device identified, in its window, and asked again since.
    bool ConnectedAndPolled(std::vector<size_t>& asked) {
        if (Core::ConnectRunning()) return false;
        for (int d = 1; d <= kDevices; ++d)
            if (Devices[d].DeviceWindowOpen == 0 || Devices[d].Connected == 0 || Devices[d].IdentState != 1)
                return false;
        if (asked.empty()) {
            for (int d = 1; d <= kDevices; ++d) asked.push_back(site->Instrument(d).requests.size());
            return false;
        }
        for (int d = 1; d <= kDevices; ++d)
            if (site->Instrument(d).requests.size() <= asked[static_cast<size_t>(d - 1)]) return false;
        return true;
    }

    // Connect All on a line without a call: the call comes up and every
    // device is identified and polled, no message shown.
    void CallConnectsAndPolls(const char* which) {
        SCOPED_TRACE(which);
        site->line.boxes.shown.clear();
        const size_t calls = site->line.modem.connectTimes.size();
        ASSERT_TRUE(Item("smnuConnectAll"));
        std::vector<size_t> asked;
        EXPECT_TRUE(RunUntil([&] { return ConnectedAndPolled(asked); }))
            << "state " << ModemState << ", windows " << site->WindowsOpen() << ", passwords "
            << site->line.unit.passwords.size();
        for (const TestSupport::ShownMessage& m : site->line.boxes.shown) ADD_FAILURE() << "told: " << m.prompt;
        ASSERT_EQ(site->line.modem.connectTimes.size(), calls + 1) << "one call";
        const double connected = site->line.modem.connectTimes.back();
        double first = -1;
        for (const kvsim::Bus::Traffic& t : site->Bus().traffic)
            if (t.request && t.atMs >= connected) {
                first = t.atMs;
                break;
            }
        ASSERT_GE(first, 0);
        waits.push_back(first - connected);
    }

    // Disconnect All answered Yes: the devices' windows closed and, as the
    // hang-up choice Set Default gives asks, the call hung up.
    void DisconnectAll() {
        site->line.boxes.Answer(Platform::IdYes);
        ASSERT_TRUE(Item("smnuDiscAll"));
        ASSERT_TRUE(RunUntil([this] { return site->WindowsOpen() == 0 && Settled() && ModemState == ModemStates::Idle; }));
    }

    std::unique_ptr<LinksTest::FreshLinkSite> site;
    std::vector<double> waits;  // each call's CONNECT to its first request on the bus (ms)
};

class GatewayAsksEveryCall : public GatewaySite, public ::testing::WithParamInterface<GatewayCase> {
protected:
    void SetUp() override { Open(GetParam().family, GetParam().farEnd); }
};

TEST_P(GatewayAsksEveryCall, EveryCallLogsInIdentifiesAndPolls) {
    const GatewayCase& c = GetParam();
    kvsim::CellularUnit& unit = site->line.unit;
    {
        const LinksTest::FreshLinkSite::OnRealTimers real(*site, TestSupport::RealTimeScale());
        CallConnectsAndPolls("the first call");
        DisconnectAll();
        if (HasFatalFailure()) return;
        CallConnectsAndPolls("after Disconnect All");

        // The far end drops the call: the program finds the carrier lost and
        // says so; the next Connect All calls again.
        site->line.boxes.shown.clear();
        site->line.modem.DropCarrier();
        ASSERT_TRUE(RunUntil([this] { return site->WindowsOpen() == 0 && Settled() && ModemState == ModemStates::Idle; }));
        ASSERT_EQ(site->line.boxes.shown.size(), 1u);
        EXPECT_EQ(site->line.boxes.shown[0].prompt, LanguageTexts(Modem::TxtCarrierLost));
        CallConnectsAndPolls("after the far end dropped the call");
        DisconnectAll();
        if (HasFatalFailure()) return;
    }
    ASSERT_TRUE(site->Restart());
    {
        const LinksTest::FreshLinkSite::OnRealTimers real(*site, TestSupport::RealTimeScale());
        ASSERT_EQ(CommMode, CommModes::RemoteModem);
        CallConnectsAndPolls("after a restart of the program");
        DisconnectAll();
    }

    const size_t calls = waits.size();
    std::string figures;
    for (double w : waits) figures += (figures.empty() ? "" : " ") + std::to_string(static_cast<int>(w));
    ::testing::Test::RecordProperty("ConnectToFirstRequestMs", figures);
    switch (c.farEnd) {
    case FarEnd::GatewayAsks:
        // One password each call, each before the call's first request.
        EXPECT_EQ(unit.passwords, std::vector<std::string>(calls, "PWD1234"));
        EXPECT_EQ(Global::ReadIniString(site->line.folder.File("kv41700.ini"), "Gateways", "0123456"), "1");
        // The wait for the prompt ends 300 ms after it (0.6 s after the CONNECT).
        for (double w : waits) EXPECT_LT(w, 3000) << figures;
        break;
    case FarEnd::GatewayDoesNotAsk:
        // Nothing waits for a prompt: the devices are asked at once (the own
        // protocol confirmed after the first call, which waits for the prompt
        // its unknown protocol makes it wait for).
        EXPECT_EQ(unit.passwords.size(), 0u);
        for (size_t i = 1; i < calls; ++i) EXPECT_LT(waits[i], 1000) << figures;
        break;
    case FarEnd::CellularUnit:
        EXPECT_EQ(unit.passwords.size(), calls) << "one log-in a call";
        break;
    }
}

// Calls whose gateway asked and was not given the password, so that no
// device answered through them: a site whose devices' protocol was known
// before its gateway was noted as one that asks (the program's memory of the
// number emptied, the program started again), a location without a master
// device, and a gateway that leaves the password unanswered. The operator is
// told that, once, and the call is hung up; where the gateway was not expected
// to ask, the next Connect All gives it the password and polls the devices.
enum class Unanswered { NotYetNoted, NoMasterDevice, PasswordLeftUnanswered };

struct UnansweredCase {
    const char* name;
    Unanswered why;
    int told;  // the notice
};

class GatewayAsksEveryCallPromptUnanswered : public GatewaySite,
                                             public ::testing::WithParamInterface<UnansweredCase> {
protected:
    void SetUp() override { Open("ph", FarEnd::GatewayAsks, GetParam().why != Unanswered::NoMasterDevice); }
};

TEST_P(GatewayAsksEveryCallPromptUnanswered, TheOperatorIsToldWhyNoDeviceAnswered) {
    const UnansweredCase& c = GetParam();
    kvsim::CellularUnit& unit = site->line.unit;
    if (c.why == Unanswered::NotYetNoted) {
        {
            const LinksTest::FreshLinkSite::OnRealTimers real(*site, TestSupport::RealTimeScale());
            CallConnectsAndPolls("the first call, the devices' protocol found");
            DisconnectAll();
            if (HasFatalFailure()) return;
        }
        ASSERT_EQ(Devices[1].Commtype, CommProtocol::Native);
        // As a program folder of a version that kept no note of the gateway.
        ASSERT_TRUE(Platform::WriteProfileString(site->line.folder.File("kv41700.ini"), "Gateways", "0123456", ""));
        ASSERT_TRUE(site->Restart());
    }
    if (c.why == Unanswered::PasswordLeftUnanswered) unit.faults.password = kvsim::CellularUnit::Verdict::None;
    const LinksTest::FreshLinkSite::OnRealTimers real(*site, TestSupport::RealTimeScale());
    site->line.boxes.shown.clear();
    const size_t passwords = unit.passwords.size();
    ASSERT_TRUE(Item("smnuConnectAll"));
    ASSERT_TRUE(RunUntil([this] { return !site->line.boxes.shown.empty() && Settled() && ModemState == ModemStates::Idle; }))
        << "state " << ModemState << ", boxes " << site->line.boxes.shown.size();
    ASSERT_EQ(site->line.boxes.shown.size(), 1u) << site->line.boxes.shown.back().prompt;
    EXPECT_EQ(site->line.boxes.shown[0].prompt, LanguageTexts(c.told));
    EXPECT_FALSE(site->line.modem.Carrier()) << "the call stays up";
    EXPECT_EQ(site->WindowsOpen(), 0);
    EXPECT_EQ(unit.passwords.size() - passwords, c.why == Unanswered::PasswordLeftUnanswered ? 3u : 0u);
    if (c.why != Unanswered::NotYetNoted) return;

    // The gateway is now known to ask: the next call gives it the password.
    CallConnectsAndPolls("the next call");
    EXPECT_EQ(unit.passwords.size(), passwords + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, GatewayAsksEveryCallPromptUnanswered,
    ::testing::Values(UnansweredCase{"ProtocolKnownGatewayNotYetNoted", Unanswered::NotYetNoted,
                                     RemoteGateway::TxtPromptUnexpected},
                      UnansweredCase{"NoMasterDevice", Unanswered::NoMasterDevice, RemoteGateway::TxtNoMasterPassword},
                      UnansweredCase{"PasswordLeftUnanswered", Unanswered::PasswordLeftUnanswered,
                                     RemoteGateway::TxtPasswordNotAccepted}),
    [](const ::testing::TestParamInfo<UnansweredCase>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Calls, GatewayAsksEveryCall,
    ::testing::Values(GatewayCase{"OwnProtocolGatewayAsks", "ph", FarEnd::GatewayAsks},
                      GatewayCase{"ModbusGatewayAsks", "qma", FarEnd::GatewayAsks},
                      GatewayCase{"OwnProtocolGatewayDoesNotAsk", "ph", FarEnd::GatewayDoesNotAsk},
                      GatewayCase{"OwnProtocolCellularUnit", "ph", FarEnd::CellularUnit}),
    [](const ::testing::TestParamInfo<GatewayCase>& info) { return info.param.name; });

}  // namespace
