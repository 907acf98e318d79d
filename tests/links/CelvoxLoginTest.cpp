// The log-in to the cellular unit and the GPRS link against the simulated unit:
// the greeting of the GPRS unit, every failure message of the log-in, the local
// unit's retry question, the run-time failures of the connection, and Cancel in
// the wait window during each wait.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CellularFixture.h"
#include "DialogueRun.h"
#include "app/CellularWiring.h"
#include "app/EngineEntry.h"
#include "engine/CommLink.h"
#include "engine/EngineState.h"
#include "engine/Identify.h"
#include "engine/LifeState.h"
#include "engine/LineProtocol.h"
#include "links/CelvoxPI.h"
#include "links/Modem.h"
#include "links/ModemLinkState.h"
#include "links/ModemPI.h"
#include "links/ModemSettings.h"
#include "links/TcpUI.h"
#include "links/WaitCelvox.h"
#include "platform/Ini.h"
#include "platform/ProgramInstance.h"
#include "platform/TcpClient.h"
#include "registry/DeviceRecord.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"
#include "services/LanguageTexts.h"

using CellularTest::UnitLine;
using TestSupport::RunDialogue;
using Verdict = kvsim::CellularUnit::Verdict;

namespace {

// A loopback port nobody listens on.
int ClosedPort() {
    kvsim::Bus bus;
    kvsim::CellularUnit probe(bus);
    return probe.ListenTcp();  // closed again with the probe
}

void SetInternetPort(UnitLine& line, const std::string& value) {
    Platform::WriteProfileString(line.folder.File("kv41700.ini"), "Internet", "Port", value);
    Platform::ForgetCachedProfiles();
}

class GprsUnit : public ::testing::Test {
protected:
    void SetUp() override {
        line.UseGprsUnit();
        line.UsePassword("secret");
    }
    int16_t Greet() {
        int16_t start = 1;
        return RunDialogue(TcpUI::ConnectGprsUnit(start));
    }
    UnitLine line{20};
};

TEST_F(GprsUnit, TheGreetingTakesTheReadyPrompt) {
    // Text before the prompt: the reply is cut to its last 9 characters.
    line.unit.faults.prompt = "RDYxx RDYab3Xy\r";
    EXPECT_EQ(Greet(), TcpUI::GprsReady);
    EXPECT_EQ(CelvoxChallenge, "ab3Xy");
    EXPECT_TRUE(CelvoxReadySeen);
    EXPECT_EQ(Comm::WS().State(), Platform::TcpClient::Connected) << "the connection stays open";
    EXPECT_EQ(line.unit.greetings, 1);
}

TEST_F(GprsUnit, AUnitThatIsBusyClosesAndIsGreetedAgain) {
    line.unit.faults.waits = 1;
    EXPECT_EQ(Greet(), TcpUI::GprsReady);
    EXPECT_EQ(line.unit.connections, 2);
    EXPECT_EQ(line.unit.greetings, 2);
    EXPECT_TRUE(line.boxes.shown.empty());

    // A unit that answers "WAT" and keeps the connection: no connection after 20 s.
    TcpUI::CloseTcpLink();
    line.unit.faults.waits = 1;
    line.unit.faults.closeAfterWait = false;
    const int64_t start = line.clock.TickMs();
    EXPECT_EQ(Greet(), TcpUI::GprsNoConnection);
    EXPECT_GT(line.clock.TickMs() - start, 20000);
    EXPECT_EQ(Comm::WS().State(), Platform::TcpClient::Closed);
    EXPECT_FALSE(CelvoxReadySeen);
}

TEST_F(GprsUnit, APromptWithCrLfInOneBlockIsNotTaken) {
    line.unit.faults.prompt = "RDYab3Xy\r\n";
    EXPECT_EQ(Greet(), TcpUI::GprsNoGreeting);
    EXPECT_EQ(line.unit.greetings, TcpUI::Greetings);
}

TEST_F(GprsUnit, SixConnectionAttemptsFiveSecondsApart) {
    SetInternetPort(line, std::to_string(ClosedPort()));
    int attempts = 0;
    Comm::WS().OnError = [&](int, const std::string&) { ++attempts; };
    const int64_t start = line.clock.TickMs();
    EXPECT_EQ(Greet(), TcpUI::GprsNoConnection);
    Comm::WS().OnError = {};
    EXPECT_EQ(attempts, TcpUI::ConnectAttempts);
    EXPECT_GE(line.clock.TickMs() - start, 5 * 5000);
}

TEST(GprsPort, InternetPortOfTheProductIni) {
    UnitLine line;
    const std::pair<const char*, int> good[] = {{"", 80}, {"  8080", 8080}, {"502", 502}};
    EXPECT_EQ(TcpUI::InternetPort(), 80) << "missing";
    for (auto [value, port] : good) {
        SetInternetPort(line, value);
        EXPECT_EQ(TcpUI::InternetPort(), port) << value;
    }
    for (const char* bad : {"http", "80a", "70000", "0"}) {
        SetInternetPort(line, bad);
        EXPECT_THROW(TcpUI::InternetPort(), std::invalid_argument) << bad;
    }
}

struct FailureCase {
    const char* name;
    std::function<void(kvsim::CellularUnit&)> fault;
    int text, title;
};

TEST_F(GprsUnit, EveryFailureIsReportedOnceAndEndsTheLink) {
    const FailureCase cases[] = {
        {"password refused", [](auto& u) { u.faults.password = Verdict::Nak; }, 4743, 4745},
        {"password cancelled", [](auto& u) { u.faults.password = Verdict::Can; }, 4742, 4745},
        {"ACK and CR in one block", [](auto& u) { u.faults.ackWithCr = true; }, 4741, 4745},
        {"no answer to the password", [](auto& u) { u.faults.password = Verdict::None; }, 4740, 4745},
        {"a prompt cut short", [](auto& u) { u.faults.prompt = "RDY12\r"; }, 4741, 4745},
        {"target refused", [](auto& u) { u.faults.target = Verdict::Nak; }, 4743, 4745},
        {"target cancelled", [](auto& u) { u.faults.target = Verdict::Can; }, 4744, 4745},
        {"no answer to the target", [](auto& u) { u.faults.target = Verdict::None; }, 4740, 4745},
        {"no answer to the greeting", [](auto& u) { u.faults.silent = true; }, 5329, 5328},
        {"busy and never closing", [](auto& u) { u.faults.waits = 1; u.faults.closeAfterWait = false; }, 5327, 5326},
        {"busy again after reconnecting", [](auto& u) { u.faults.waits = 2; }, 5330, 5328},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        line.unit.faults = {};
        c.fault(line.unit);
        line.boxes.shown.clear();
        EXPECT_FALSE(RunDialogue(CelvoxPI::ConnectCelvox(Comm::MSComm1())));
        ASSERT_EQ(line.boxes.shown.size(), 1u);
        EXPECT_EQ(line.boxes.shown[0].prompt, LanguageTexts(c.text));
        EXPECT_EQ(line.boxes.shown[0].title, LanguageTexts(c.title));
        EXPECT_EQ(line.boxes.shown[0].style, Platform::MbCritical);
        EXPECT_TRUE(ConnectCancelled) << "a running Connect All stops";
        EXPECT_FALSE(CelvoxSessionActive);
        EXPECT_FALSE(CelvoxReadySeen);
        EXPECT_FALSE(CelvoxLoggedIn);
        EXPECT_EQ(Comm::WS().State(), Platform::TcpClient::Closed);
        line.RunMs(200);
    }
}

TEST_F(GprsUnit, ALogInThatStandsAndTheOneAfterADisconnect) {
    EXPECT_TRUE(RunDialogue(CelvoxPI::ConnectCelvox(Comm::MSComm1())));
    EXPECT_TRUE(CelvoxLoggedIn);
    EXPECT_TRUE(CelvoxPI::PassesTraffic());
    EXPECT_EQ(line.unit.targets, std::vector<std::string>{"C0D"});
    // Logged in: nothing is sent again.
    EXPECT_TRUE(RunDialogue(CelvoxPI::ConnectCelvox(Comm::MSComm1())));
    EXPECT_EQ(line.unit.greetings, 1);
    // After "DSC" only the target is selected again, over the same connection.
    RunDialogue(CelvoxPI::DisconnectCelvox(Comm::MSComm1()));
    EXPECT_FALSE(CelvoxPI::PassesTraffic());
    EXPECT_EQ(Comm::WS().State(), Platform::TcpClient::Connected);
    EXPECT_TRUE(RunDialogue(CelvoxPI::ConnectCelvox(Comm::MSComm1())));
    EXPECT_EQ(line.unit.greetings, 1);
    EXPECT_EQ(line.unit.passwords.size(), 1u);
    EXPECT_EQ(line.unit.targets.size(), 2u);
    EXPECT_EQ(line.unit.connections, 1);
    EXPECT_TRUE(line.boxes.shown.empty());
}

TEST_F(GprsUnit, AnotherLocationGetsANewConnection) {
    ASSERT_TRUE(RunDialogue(CelvoxPI::ConnectCelvox(Comm::MSComm1())));
    int& last = CelvoxLastLocation;
    last = 255;  // no tree: its row reads as location 255, the start-up value
    CelvoxPI::ResetLinkOnLocationChange();
    EXPECT_TRUE(CelvoxLoggedIn) << "the same location keeps its link";
    last = 1;
    CelvoxPI::ResetLinkOnLocationChange();
    EXPECT_EQ(last, 255);
    EXPECT_FALSE(CelvoxLoggedIn);
    EXPECT_FALSE(CelvoxSessionActive);
    EXPECT_EQ(Comm::WS().State(), Platform::TcpClient::Closed);
    EXPECT_TRUE(RunDialogue(CelvoxPI::ConnectCelvox(Comm::MSComm1())));
    EXPECT_EQ(line.unit.connections, 2);
    EXPECT_EQ(line.unit.passwords.size(), 2u);
}

TEST_F(GprsUnit, RunTimeFailuresOfTheConnectionEndTheLogInNotTheProgram) {
    // A port that is no number, then an address the client refuses: text 5326.
    SetInternetPort(line, "http");
    EXPECT_FALSE(RunDialogue(CelvoxPI::ConnectCelvox(Comm::MSComm1())));
    SetInternetPort(line, std::to_string(line.unit.TcpPort()));
    SelectedLocationAddress.clear();
    EXPECT_FALSE(RunDialogue(CelvoxPI::ConnectCelvox(Comm::MSComm1())));
    ASSERT_EQ(line.boxes.shown.size(), 2u);
    for (const auto& box : line.boxes.shown) {
        EXPECT_EQ(box.prompt, LanguageTexts(5326));
        EXPECT_EQ(box.title, "");
        EXPECT_EQ(box.style, Platform::MbCritical);
    }
    EXPECT_TRUE(ConnectCancelled);
    EXPECT_FALSE(CelvoxReadySeen);
    EXPECT_FALSE(CelvoxSessionActive);
    EXPECT_EQ(line.unit.connections, 0);

    // Another copy of the program holds the lock: refused, and this copy goes on.
    SelectedLocationAddress = "127.0.0.1";
    line.boxes.shown.clear();
    Platform::ReleaseProgramLock();  // the other copy was there first
    const int other = ::open(line.folder.File("kv41700.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(RunDialogue(CelvoxPI::ConnectCelvox(Comm::MSComm1())));
    ASSERT_EQ(line.boxes.shown.size(), 1u);
    EXPECT_EQ(line.boxes.shown[0].prompt, "Client already open!");
    EXPECT_EQ(line.boxes.shown[0].title, "Error");
    EXPECT_EQ(line.boxes.shown[0].style, Platform::MbInformation);
    EXPECT_EQ(line.unit.connections, 0);
    ::close(other);
    EXPECT_TRUE(RunDialogue(CelvoxPI::ConnectCelvox(Comm::MSComm1()))) << "once the other copy has gone";
}

TEST(CelvoxLogIn, AModeTheLinkDoesNotKnow) {
    UnitLine line;
    CommMode = 0;
    CelvoxLink = -1;
    EXPECT_FALSE(RunDialogue(CelvoxPI::ConnectCelvox(Comm::MSComm1())));
    ASSERT_EQ(line.boxes.shown.size(), 1u);
    EXPECT_EQ(line.boxes.shown[0].prompt, "Fatal error!");
    EXPECT_EQ(line.boxes.shown[0].style, Platform::MbCritical);
    EXPECT_EQ(line.boxes.shown[0].title, "");
}

TEST(CelvoxLogIn, TheLocalUnitIsAskedAgainWhenItDoesNotAnswer) {
    UnitLine line(20);
    line.UseLocalUnit();
    BaudRate = 4800;
    line.unit.faults.silent = true;
    line.onEvents = [&] {
        // Switched on after the first question.
        if (line.boxes.shown.size() == 1) line.unit.faults.silent = false;
    };
    line.boxes.Answer(Platform::IdRetry);
    EXPECT_TRUE(RunDialogue(CelvoxPI::ConnectCelvox(Comm::MSComm1())));
    ASSERT_EQ(line.boxes.shown.size(), 1u);
    EXPECT_EQ(line.boxes.shown[0].prompt, LanguageTexts(4740) + "\r" + LanguageTexts(4746));
    EXPECT_EQ(line.boxes.shown[0].style, Platform::MbExclamation | Platform::MbRetryCancel);
    EXPECT_EQ(line.unit.targets, std::vector<std::string>{"C0C"});
    EXPECT_EQ(Comm::MSComm1().Settings(), "4800,n,8,1") << "the unit passes the network's rate";
    line.onEvents = nullptr;

    // A reply without "RDY" is asked about too; Cancel gives up with DTR low.
    RunDialogue(CelvoxPI::DisconnectCelvox(Comm::MSComm1()));
    CelvoxSessionActive = false;
    line.unit.faults.prompt = "HELLO\r";
    line.boxes.Answer(Platform::IdCancel);
    EXPECT_FALSE(RunDialogue(CelvoxPI::ConnectCelvox(Comm::MSComm1())));
    ASSERT_EQ(line.boxes.shown.size(), 2u);
    EXPECT_EQ(line.boxes.shown[1].prompt, LanguageTexts(4740) + "\r" + LanguageTexts(4746));
    EXPECT_TRUE(ConnectCancelled);
    EXPECT_FALSE(Comm::MSComm1().DTREnable());
    EXPECT_FALSE(CelvoxSessionActive);
}

// The remote unit's prompt awaited in vain ends the call with the log-in's
// message after 45 s; the wait stopped (Disconnect All ends the connect that
// runs) ends it at once, without a message, as a wait the unit never had the
// chance to answer.
TEST(CelvoxLogIn, ARemoteUnitWithoutPromptEndsTheCall) {
    struct Case {
        const char* name;
        int64_t stopAtMs;  // 0: not stopped
        std::vector<int> told;
    };
    const Case cases[] = {{"awaited in vain", 0, {4740}}, {"stopped 10 s into the wait", 10000, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitLine line(20);
        line.UseUnitBehindModem();
        line.unit.faults.silent = true;
        ASSERT_EQ(RunDialogue(ModemPI::Dial(DialNumber, ModemSettings.InitString, ModemSettings.DialString,
                                            DialTranscript, Comm::MSComm1(), false)),
                  DialResults::Connected);
        DialRequested = true;
        const int64_t start = line.clock.TickMs();
        line.onEvents = [&] {
            if (c.stopAtMs > 0 && line.clock.TickMs() - start >= c.stopAtMs) ConnectCancelled = true;
        };
        EXPECT_FALSE(RunDialogue(CelvoxPI::ConnectCelvox(Comm::MSComm1())));
        line.onEvents = nullptr;
        const int64_t took = line.clock.TickMs() - start;
        if (c.stopAtMs > 0)
            EXPECT_LT(took, c.stopAtMs + 1000);
        else
            EXPECT_GT(took, 45000);
        std::vector<std::string> told, expected;
        for (const TestSupport::ShownMessage& m : line.boxes.shown) {
            told.push_back(m.prompt);
            EXPECT_EQ(m.title, LanguageTexts(4745));
        }
        for (int text : c.told) expected.push_back(LanguageTexts(text));
        EXPECT_EQ(told, expected);
        // The modem link manager hangs up at its next tick.
        EXPECT_TRUE(EndCallRequested);
        EXPECT_FALSE(DialRequested);
    }
}

// Cancel in the wait window during each wait: the log-in ends without a
// message, and the cancel is taken (nothing of it is left for a later exchange).
struct CancelCase {
    const char* name;
    std::function<void(UnitLine&)> setUp;
    std::function<bool(UnitLine&)> pressWhen;
};

TEST(CelvoxLogIn, CancelInTheWaitWindowDuringEachWait) {
    auto local = [](UnitLine& l) { l.UseLocalUnit(); };
    auto gprs = [](UnitLine& l) { l.UseGprsUnit(); };
    const CancelCase cases[] = {
        {"local unit: the ready prompt", [&](UnitLine& l) { local(l); l.unit.faults.silent = true; },
         [](UnitLine& l) { return l.clock.TickMs() > 10000; }},
        {"local unit: the password's verdict", [&](UnitLine& l) { local(l); l.unit.faults.password = Verdict::None; },
         [](UnitLine& l) { return l.unit.passwords.size() == 1; }},
        {"GPRS: the connection", [&](UnitLine& l) { gprs(l); SetInternetPort(l, std::to_string(ClosedPort())); },
         [](UnitLine& l) { return l.clock.TickMs() > 5000; }},
        {"GPRS: the greeting", [&](UnitLine& l) { gprs(l); l.unit.faults.silent = true; },
         [](UnitLine& l) { return l.unit.greetings == 1; }},
        {"GPRS: the close after WAT",
         [&](UnitLine& l) { gprs(l); l.unit.faults.waits = 1; l.unit.faults.closeAfterWait = false; },
         [](UnitLine& l) { return l.unit.greetings == 1 && l.clock.TickMs() > 8000; }},
        {"GPRS: the target", [&](UnitLine& l) { gprs(l); l.unit.faults.target = Verdict::None; },
         [](UnitLine& l) { return l.unit.targets.size() == 1; }},
        {"GPRS: the wake-up call", [&](UnitLine& l) { gprs(l); GprsCall = "1"; l.modem.defaultDial.result = ""; },
         [](UnitLine& l) { return l.modem.dialled.size() == 1; }},
        {"GPRS: after a busy wake-up call",
         [&](UnitLine& l) { gprs(l); GprsCall = "1"; l.modem.defaultDial.result = "BUSY"; },
         [](UnitLine& l) { return WaitCelvoxWindows::Current() &&
                                  WaitCelvoxWindows::Current()->IdentifyDevLabel->text().toStdString() ==
                                      LanguageTexts(5345); }},
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        UnitLine line(20);
        line.clock.SetTicks(0);
        CelvoxPI::SetWaitHost(&WaitCelvoxWindows::Host());
        c.setUp(line);
        bool pressed = false;
        line.onEvents = [&] {
            if (pressed || !c.pressWhen(line)) return;
            pressed = true;
            ASSERT_NE(WaitCelvoxWindows::Current(), nullptr);
            WaitCelvoxWindows::Current()->CmdCancel[0]->click();
        };
        EXPECT_FALSE(RunDialogue(CelvoxPI::ConnectCelvox(Comm::MSComm1())));
        EXPECT_TRUE(pressed);
        EXPECT_TRUE(line.boxes.shown.empty()) << line.boxes.shown.front().prompt;
        EXPECT_FALSE(CelvoxSessionActive);
        EXPECT_TRUE(ConnectCancelled);
        EXPECT_FALSE(ModemCancelRequested) << "the cancel was taken; no later exchange with the modem finds it";
        EXPECT_EQ(WaitCelvoxWindows::Current(), nullptr);
        if (CommMode == CommModes::LocalCelvox) EXPECT_FALSE(Comm::MSComm1().DTREnable());
        if (CommMode == CommModes::Gprs) EXPECT_EQ(Comm::WS().State(), Platform::TcpClient::Closed);
        line.onEvents = nullptr;
    }
}

}  // namespace

namespace {

// A remote network whose unit asks for the master device's password after the
// CONNECT ("RDY" alone): accepted, the device's protocol is tried again, Modbus
// first, as for a protocol not yet known.
TEST(RemoteUnitByModem, AnAcceptedAnswerStartsTheProtocolTrialAfresh) {
    UnitLine line(20);
    line.UseUnitBehindModem();
    CelvoxLink = 0;  // a plain remote network
    line.unit.faults.prompt = "RDY\r\n";
    line.unit.password = "1234";
    CellularWiring::Install();
    DeviceRecord& d = Devices[1];
    d.Configured = d.Enabled = d.ModemConnectPending = -1;
    d.Commtype = CommProtocol::Modbus;
    // Its window is open already: the start leaves it as the answer left it.
    d.DeviceWindowOpen = -1;
    // An earlier connect found neither protocol.
    d.NativeTrialFailed = d.ModbusTrialFailed = -1;

    Modem::RequestDial();
    line.RunTicksUntil([] { return ModemState == ModemStates::Connected; }, 5);
    EXPECT_EQ(line.unit.passwords, std::vector<std::string>{"PWD1234"});
    EXPECT_EQ(ModemState, ModemStates::Connected);
    EXPECT_FALSE(CelvoxSessionActive);
    EXPECT_EQ(d.Commtype, CommProtocol::Unknown);
    Trial::Prepare(1);
    EXPECT_EQ(d.Commtype, CommProtocol::ModbusTrial);
    EXPECT_EQ(d.NativeTrialFailed, 0);
    EXPECT_EQ(d.ModbusTrialFailed, 0);
    EXPECT_EQ(CommandTemplates[1][1].Mnemonic,
              LineProtocol::For(CommProtocol::ModbusTrial, d.DeviceType).IdentificationTemplate().Mnemonic);
    d.DeviceWindowOpen = 0;
    ModemTest::ForgetWiring();
}

// The wait for the remote unit after a CONNECT, on the wall clock, with the
// simulated modem and the unit behind it answering from a thread of their own:
// the ready prompt's bytes reach the program whenever they come, as on a real
// line, also between the wait's look at the port and its read. Call after call
// the wait ends only once the line has been quiet 300 ms after the prompt,
// wherever the prompt falls in the wait. At the program's own speed (some 9 s):
// the modem's thread is scheduled on the wall clock, and on a clock sped up its
// lateness on a loaded machine would eat the wait's time-outs.
TEST(RemoteUnitByModem, TheWaitForTheUnitEnds300MsAfterItsReadyPromptEveryCall) {
    UnitLine line;
    line.UseUnitBehindModem();
    CelvoxLink = 0;  // a plain remote network
    line.unit.faults.prompt = "RDY\r\n";
    line.modem.defaultDial.delayMs = 5;
    line.modem.SetEcho(false);
    TestSupport::ScopedWallClock wall(line.clock);
    Platform::SetShellService(nullptr);  // the program's own event pump
    std::mutex farEnd;
    std::atomic<bool> running{true};
    std::thread modem([&] {
        while (running) {
            {
                const std::lock_guard<std::mutex> lock(farEnd);
                line.modem.Poll();
            }
            line.modem.AwaitProgram(1000);
        }
    });
    struct Stop {
        std::atomic<bool>& running;
        std::thread& modem;
        UnitLine& line;
        ~Stop() {
            running = false;
            modem.join();
            Platform::SetShellService(&line);
        }
    } stop{running, modem, line};

    Platform::SerialPort& port = Comm::MSComm1();
    for (const double promptDelay : {150, 210, 270, 330, 390, 450, 520, 600, 700, 850}) {
        SCOPED_TRACE("prompt " + std::to_string(static_cast<int>(promptDelay)) + " ms after the CONNECT");
        {
            const std::lock_guard<std::mutex> lock(farEnd);
            line.unit.promptDelayMs = promptDelay;
        }
        ModemPI::DiscardInput(port);
        ModemPI::SendLine(port, "ATDT0123456");
        ASSERT_EQ(RunDialogue(ModemPI::ReadAnswer(port, 5000)).rfind("CONNECT", 0), 0u);
        const std::string reply = RunDialogue(ModemPI::ReadCallProgress(port, 5000));
        const double ended = static_cast<double>(Platform::TickMs());
        double prompt = 0;
        {
            const std::lock_guard<std::mutex> lock(farEnd);
            ASSERT_FALSE(line.unit.promptTimes.empty());
            prompt = line.unit.promptTimes.back();
            line.modem.DropCarrier();
        }
        EXPECT_EQ(reply, "RDY");
        EXPECT_GE(ended - prompt, 300.0) << "the wait ended too soon after the prompt";
        RunDialogue(ModemPI::ReadAnswer(port, 1000));  // the modem's NO CARRIER
    }
}

}  // namespace
