// The serial port over a pseudo-terminal, the TCP client over loopback, and the
// opening of the communication port with its error messages.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "EngineFixture.h"
#include "MemoryLink.h"
#include "TestSupport.h"
#include "engine/CommLink.h"
#include "engine/Core.h"
#include "engine/LineProtocol.h"
#include "engine/Scheduler.h"
#include "engine/SerialClass.h"
#include "engine/EngineHooks.h"
#include "engine/Init.h"
#include "platform/Ini.h"
#include "services/FormatMessage.h"
#include "sim/Simulator.h"

// The kernel's termios with separate rates, to read a line's rate back.
struct termios2 {
    // The TCGETS2 ioctl fills this struct by position, so the order, types and sizes of the fields
    // must match the kernel's layout, or the rate read from c_ospeed would come from the wrong
    // bytes.
    unsigned c_iflag, c_oflag, c_cflag, c_lflag;
    unsigned char c_line;
    unsigned char c_cc[19];
    unsigned c_ispeed, c_ospeed;
};

namespace {

// The engine keeps its port settings in globals such as ComPort, BaudRate and CommMode, so it is
// reset on both sides of a test. Message boxes and openings of the settings form are recorded,
// which lets a test count them without a user.
class Ports : public ::testing::Test {
protected:
    void SetUp() override {
        EngineTest::ResetEngine();
        EngineHooks::ShowGenSetForm = [this] { ++genSetFormShown; };
        EngineTest::LoadEnglishTexts();
    }
    void TearDown() override { EngineTest::ResetEngine(); }
    // Gives port number n a device path through the program's ini file. The cached profiles must
    // be dropped after the write, so that the next lookup reads the new entry even when the file
    // was read before.
    void MapPort(int n, const std::string& path) {
        Platform::WriteProfileString(folder.File("kv41700.ini"), "Ports", std::to_string(n), path);
        Platform::ForgetCachedProfiles();
    }

    TestSupport::TempProgramFolder folder{false};
    TestSupport::ScriptedMessageBoxes boxes;
    kvsim::Simulator sim;
    int genSetFormShown = 0;
};

TEST_F(Ports, OpenCommPortReportsErrorsAndOpensTheGeneralSettingsForSome) {
    std::string pty = sim.OpenPty();
    Platform::SerialPort other;  // another program holding port 4
    MapPort(4, pty);
    // Ports 4 and 5 are the same pseudo-terminal, which `other` already has open when the cases
    // run. The 12345 baud case therefore shows that a bad rate is reported as 2707 even on a held
    // device, ahead of 2705.
    MapPort(5, pty);
    MapPort(6, "/dev/null");
    MapPort(7, "/nonexistent/ttyUSB9");
    struct Case { const char* name; int port; int32_t baud; int text; bool generalSettings; };
    const Case cases[] = {
        {"port that does not exist", 7, 9600, 2702, true},
        {"port number out of range", 0, 9600, 2702, true},
        {"unsupported baud rate", 5, 12345, 2707, true},
        {"not a serial device", 6, 9600, 2706, false},
        {"port held by another program", 4, 9600, 2705, false},
    };
    other.SetCommPort(4);
    other.SetPortOpen(true);
    for (const Case& c : cases) {
        boxes.shown.clear();
        genSetFormShown = 0;
        ComPort = static_cast<int16_t>(c.port);
        BaudRate = c.baud;
        EXPECT_EQ(Init::OpenCommPort(), 0) << c.name;
        EXPECT_FALSE(Comm::MSComm1().PortOpen()) << c.name;
        // This must be an ASSERT, because the checks after it read the first box.
        ASSERT_EQ(boxes.shown.size(), 1u) << c.name;
        // A port another program holds is named, with its device.
        const std::string prompt = c.text == 2705 ? Set671::FormatMessage(EngineTest::Text(c.text), {c.port, pty})
                                                  : EngineTest::Text(c.text);
        EXPECT_EQ(boxes.shown[0].prompt, prompt) << c.name;
        EXPECT_FALSE(boxes.shown[0].prompt.empty()) << c.name;
        // The mask 0x70 keeps the icon bits of the style alone, so the buttons the box offers do
        // not matter here.
        EXPECT_EQ(boxes.shown[0].style & 0x70, Platform::MbCritical) << c.name;
        EXPECT_EQ(genSetFormShown, c.generalSettings ? 1 : 0) << c.name;
    }
    // The other holder has to let go first: the same port 4 that has just failed with 2705 must
    // now open.
    other.SetPortOpen(false);
    boxes.shown.clear();
    ComPort = 4;
    BaudRate = 256000;
    EXPECT_EQ(Init::OpenCommPort(), -1) << "256000 baud through the arbitrary-rate interface";
    EXPECT_EQ(Comm::MSComm1().Settings(), "256000,n,8,1");
    for (int d = 1; d <= MaxDevices; ++d) EXPECT_EQ(AfterConnectRefreshDone[d], -1);
    // A second descriptor on the line asks the kernel for its rate, independently of what the port
    // object says of itself. Were this open to fail, fd would be -1 and the ioctl assertion would
    // catch it.
    int fd = ::open(pty.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios2 t{};
    ASSERT_EQ(ioctl(fd, TCGETS2, &t), 0);
    EXPECT_EQ(t.c_ospeed, 256000u);
    ::close(fd);
    EXPECT_EQ(Init::OpenCommPort(), -1) << "an open port is ready";
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Ports, OpenCommPortSettingsByMode) {
    MapPort(2, sim.OpenPty());
    ComPort = 2;
    BaudRate = 19200;
    CelvoxLink = -1;
    ASSERT_EQ(Init::OpenCommPort(), -1);
    EXPECT_EQ(Comm::MSComm1().Settings(), "9600,n,8,1") << "the cellular unit talks at 9600";
    EXPECT_TRUE(Comm::MSComm1().DTREnable());
    // Closed by hand, since OpenCommPort reports an open port as ready: left open, it would spoil
    // the check below that mode 5 opens nothing.
    Comm::MSComm1().SetPortOpen(false);
    CelvoxLink = 0;
    CommMode = 5;
    EXPECT_EQ(Init::OpenCommPort(), -1);
    EXPECT_FALSE(Comm::MSComm1().PortOpen()) << "GPRS leaves the serial port alone";
    CommMode = 0;
    ASSERT_EQ(Init::OpenCommPort(), -1);
    EXPECT_EQ(Comm::MSComm1().Settings(), "19200,n,8,1");
    EXPECT_TRUE(boxes.shown.empty());
}

// Port 3 has no entry in the ini file, which does no harm as the reset only takes over the number.
// With port 0 it fails with a box and the settings form, yet carries on to its last steps.
TEST_F(Ports, ResetCommPortClosesAndRenumbersWithoutReopening) {
    MapPort(2, sim.OpenPty());
    ComPort = 2;
    ASSERT_EQ(Init::OpenCommPort(), -1);
    ComPort = 3;
    EXPECT_EQ(Init::ResetCommPort(), -1);
    EXPECT_FALSE(Comm::MSComm1().PortOpen());
    EXPECT_EQ(Comm::MSComm1().CommPort(), 3);
    ComPort = 0;
    EXPECT_EQ(Init::ResetCommPort(), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, EngineTest::Text(2702));
    EXPECT_EQ(genSetFormShown, 1);
    EXPECT_EQ(Comm::MSComm1().InputLen, 0) << "the remaining steps still run";
}

TEST_F(Ports, SerialPortPropertiesAndOverflow) {
    MapPort(2, "/dev/ttyUSB0");
    EXPECT_EQ(Platform::SerialPort::DevicePath(2), "/dev/ttyUSB0");
    // Without an entry in the ini file the path falls back to ttyS with the number less one, so
    // port 5 gives /dev/ttyS4.
    EXPECT_EQ(Platform::SerialPort::DevicePath(5), "/dev/ttyS4");

    Platform::SerialPort port;
    // Turns a thrown port error into its number, and gives 0 when nothing was thrown, so a setter
    // that wrongly accepts its value fails the comparison.
    auto number = [](auto&& action) {
        try {
            action();
        } catch (const Platform::SerialPortError& e) {
            return e.Number;
        }
        return 0;
    };
    EXPECT_EQ(number([&] { port.SetSettings("9600,x,8,1"); }), 380);
    EXPECT_EQ(number([&] { port.SetSettings("9600,n,8"); }), 380);
    EXPECT_EQ(number([&] { port.SetCommPort(256); }), 8002);
    EXPECT_EQ(number([&] { port.Output("x"); }), 8012);

    MapPort(3, sim.OpenPty());
    kvsim::Instrument& chatty = sim.bus().AddGeneric(5);
    // The framed answer is 44 bytes long: two of address, a start byte, 40 of text and an end
    // byte. A buffer of 16 cannot hold it, which forces the overflow.
    chatty.identification = std::string(40, 'X');
    std::vector<int> events;
    port.OnComm = [&](int e) { events.push_back(e); };
    port.SetCommPort(3);
    port.SetSettings("115200,e,7,2");
    port.SetInBufferSize(16);
    port.SetPortOpen(true);
    EXPECT_EQ(number([&] { port.SetPortOpen(true); }), 8005);
    EXPECT_EQ(number([&] { port.SetCommPort(4); }), 8000);
    EXPECT_EQ(number([&] { port.SetSettings("300000,n,8,1"); }), 8007);
    port.Output("05MDR\r");
    sim.Poll();
    EXPECT_EQ(port.InBufferCount(), 16);
    EXPECT_TRUE(port.RxOverflow());
    EXPECT_EQ(events, std::vector<int>{Platform::ComEventRxOver});
    // InputLen caps one read: four of the 16 bytes kept are taken, the address, the start byte and
    // the first X, and 12 remain.
    port.InputLen = 4;
    EXPECT_EQ(port.Input(), "05\x02X");
    EXPECT_EQ(port.InBufferCount(), 12);
    port.SetInBufferCount(0);
    EXPECT_EQ(port.InBufferCount(), 0);

    // The engine's handler raises the program's flag.
    Comm::OnComm(Platform::ComEventRxOver);
    EXPECT_EQ(SerialRxOverflow, -1);
}

TEST_F(Ports, TcpClientEvents) {
    Platform::TcpClient& ws = Comm::WS();
    int errors = 0, closes = 0;
    ws.OnError = [&](int, const std::string&) { ++errors; };
    ws.OnClose = [&] { ++closes; };
    // Nobody listens on a port the simulator had and gave up.
    int unused;
    {
        // The simulator goes out of scope with its listener, leaving a port number that was valid
        // a moment ago and now refuses connections.
        kvsim::Simulator gone;
        unused = gone.ListenTcp();
    }
    ws.RemoteHost = "127.0.0.1";
    ws.RemotePort = unused;
    ws.Connect();
    // The connection makes progress only as it is polled. The bound of 200 rounds keeps a failure
    // from hanging the test.
    for (int i = 0; i < 200 && ws.State() == Platform::TcpClient::Connecting; ++i) {
        ws.Poll();
        usleep(500);
    }
    EXPECT_EQ(ws.State(), Platform::TcpClient::Error);
    EXPECT_EQ(errors, 1);

    ws.RemotePort = sim.ListenTcp();
    ws.Connect();
    // Both ends must have seen the connection before data is sent: the client may be connected
    // before the simulator has accepted it, so each round polls the two.
    for (int i = 0; i < 200 && !(ws.State() == Platform::TcpClient::Connected && sim.TcpClientConnected()); ++i) {
        ws.Poll();
        sim.Poll();
        usleep(500);
    }
    ASSERT_EQ(ws.State(), Platform::TcpClient::Connected);
    sim.bus().AddGeneric(5);
    CommMode = 5;
    ws.SendData("05MDR\r");
    ws.SendData("05PHR\r");
    std::string got;
    for (int i = 0; i < 200 && got.size() < 27; ++i) {
        sim.Poll();
        ws.Poll();  // each arrival is added to what was not yet read
        // Reading only every third round lets arrivals pile up in between, so bytes overwritten
        // instead of appended would show. The read after the loop fetches what came since: after a
        // last round of i = 199, the last read was at i = 198.
        if (i % 3 == 0) got += Comm::ReadAvailable();
        usleep(300);
    }
    got += Comm::ReadAvailable();
    // The literal is split after \x02 and \x03 because a hex escape takes every hex digit that
    // follows, and would swallow the 7 or the 05.
    EXPECT_EQ(got, "05\x02ZI64011221\x03" "05\x02" "7.00N\x03");
    EXPECT_EQ(TcpReceiveLength, 0);

    sim.DropTcpClient();
    for (int i = 0; i < 200 && closes == 0; ++i) {
        ws.Poll();
        usleep(500);
    }
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(ws.State(), Platform::TcpClient::Closing);
    EXPECT_FALSE(Comm::LinkReady());
}

// A link registered later (as the modem and cellular-unit links will be) carries
// the traffic whenever it serves the communication settings; the engine is the
// same.
TEST_F(Ports, ARegisteredLinkCarriesTheTrafficOfTheModeItServes) {
    // Each write is recorded by the base class and at once leaves a framed identification in
    // `pending`, so the answer is there for the engine's next look.
    struct Loopback : TestSupport::MemoryLink {
        void Write(const std::string& bytes) override {
            MemoryLink::Write(bytes);
            pending += LineProtocol::For(CommProtocol::Native, "ZI640").FrameAnswer(5, true, "ZI64011221");
        }
    };
    // Set when the factory runs, so null means that the link has not been created. The engine owns
    // the link; this pointer only observes it and must not be used once the links are reset.
    Loopback* line = nullptr;
    Comm::RegisterLink({"loopback", [] { return CommMode == CommModes::RemoteModem; }, [&line] {
                            auto l = std::make_unique<Loopback>();
                            line = l.get();
                            return l;
                        }});
    EngineTest::SetUpDevice(5, 5, 0);
    EngineTest::InstallNativeSet(5);
    Core::QueueDeviceCommand(5, 1, 0, Variant(0), true);
    Scheduler::SerialManagerTimer();
    EXPECT_EQ(line, nullptr) << "the serial port serves the local line, and it is closed";
    EXPECT_TRUE(Comm::ActiveLink().UsesSerialPort());

    CommMode = CommModes::RemoteModem;
    EXPECT_EQ(Init::OpenCommPort(), -1) << "the serial port is left alone";
    // The command queued while the serial port was closed has not been lost: this tick writes it
    // to the new link, and the next one takes in the answer.
    Scheduler::SerialManagerTimer();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->written, std::vector<std::string>{"05MDR\r"});
    Scheduler::SerialManagerTimer();
    QueuedCommand answer;
    ASSERT_TRUE(DeviceLinks[5].TakeReceived(answer));
    EXPECT_EQ(answer.Text, "ZI64011221");
    // CommMode still asks for the remote modem here, so the return to the serial link shows that
    // the reset removed the registration itself.
    Comm::ResetLinks();
    EXPECT_STREQ(Comm::ActiveLink().Name(), "serial");
}

}  // namespace
