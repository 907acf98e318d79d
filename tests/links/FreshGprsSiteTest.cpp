// A new user's first Connect All of a site of five pH controllers at addresses
// 1-5, every answer at once, nothing known about them (protocol not yet
// known): the site provisioned from a file with `-C`, the program on the main
// window's own timers and the wall clock, the instruments on a local RS-485
// line (a pseudo-terminal), behind the cellular unit over GPRS (loopback TCP),
// and behind the cellular unit the dial-up modem calls. Every device is asked
// for its identification in the Modbus trial and then in its own protocol,
// each frame wholly of the protocol it is sent in, and every device gets its
// window and logs.
#include <gtest/gtest.h>

#include <QAction>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "BasicDevices.h"
#include "CellularFixture.h"
#include "FreshSite.h"
#include "RealTimers.h"
#include "app/AppWiring.h"
#include "app/CommandLine.h"
#include "app/GuardedTimer.h"
#include "app/MDIDevFrame.h"
#include "engine/CommLink.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "links/ModemLinkState.h"
#include "logs/DeviceLogFiles.h"
#include "logs/ReportTables.h"
#include "platform/Ini.h"
#include "platform/SerialPort.h"
#include "platform/Shell.h"
#include "platform/TcpClient.h"
#include "registry/NetConfig.h"
#include "registry/StoredFields.h"
#include "sim/Simulator.h"

namespace {

enum class Way { Rs485, Gprs, Modem };

struct SiteCase {
    const char* name;
    Way way;
};

constexpr int kDevices = 5;

// The provisioning file of the site: the five addresses, the unit's password,
// over GPRS (the unit's address) or through the modem (its number; device 1,
// password 1234, the master device whose password the remote network asks).
std::string SiteFile(bool gprs) {
    std::string file = TestSupport::ProvisioningFile({1, 2, 3, 4, 5}, 9600);
    const auto replace = [&file](const std::string& from, const std::string& to) {
        file.replace(file.find(from), from.size(), to);
    };
    replace("PasswordOn=0\nPassword=\nGPRS=0", std::string("PasswordOn=1\nPassword=secret\nGPRS=") + (gprs ? "1" : "0"));
    replace("Phone=\n", "Phone=0123456\n");
    replace("MasterDevice=\n", "MasterDevice=1\n");
    replace("Address=\n", "Address=127.0.0.1\n");
    replace("Device1=1,0", "Device1=1,1234");
    return file;
}

// A frame of the own protocol: the two digits of the address, a command of
// capitals, CR. Anything else that is not a Modbus frame mixes the two.
bool OwnFrame(const std::string& frame) {
    return frame.size() >= 4 && std::isdigit(static_cast<unsigned char>(frame[0])) &&
           std::isdigit(static_cast<unsigned char>(frame[1])) && std::isupper(static_cast<unsigned char>(frame[2])) &&
           frame.back() == '\r' && frame.find(':') == std::string::npos;
}

bool ModbusFrame(const std::string& frame) {
    return frame.size() >= 11 && frame[0] == ':' && frame.compare(frame.size() - 2, 2, "\r\n") == 0 &&
           frame.find(':', 1) == std::string::npos;
}

class FreshGprsSite : public ::testing::TestWithParam<SiteCase> {
protected:
    void SetUp() override {
        const Way way = GetParam().way;
        for (int a = 1; a <= kDevices; ++a) instruments.push_back(&Bus().Add(kvsim::MakeInstrument("ph", a)));
        Global::SetLogTemplateName();
        AppWiring::ConnectSubsystems();
        line.folder.WriteFile("site.ini", SiteFile(way == Way::Gprs));
        CommandLine::ProcessCommandLine({"-C", line.folder.File("site.ini")});
        if (way == Way::Rs485) {
            // The instruments on the local line, as the operator then sets in
            // the network settings: the simulator's pseudo-terminal is port 3.
            Comm::MSComm1().SetModemLines(nullptr);
            Comm::MSComm1().SetPortOpen(false);
            Platform::WriteProfileString(line.folder.File("kv41700.ini"), "Ports", "3", sim.OpenPty());
            Platform::ForgetCachedProfiles();
            PortNotOpen = -1;
            CommMode = CommModes::RS485;
            CelvoxLink = 0;
        } else if (way == Way::Gprs) {
            line.UseGprsUnit();
            line.UsePassword("secret");
        } else {
            // A remote network the modem calls: its gateway asks for the
            // master device's password ("RDY" alone after the CONNECT), then
            // passes the traffic.
            line.UseUnitBehindModem();
            CelvoxLink = 0;
            line.unit.faults.prompt = "RDY\r\n";
            line.unit.password = "1234";
            line.unit.passAfterPassword = true;
        }
        Global::PutItemStringsIntoMDB();
        program = std::make_unique<ModemTest::ProgramWindows>(line);
        frame = program->frame.get();
    }
    void TearDown() override { program.reset(); }

    kvsim::Bus& Bus() { return GetParam().way == Way::Rs485 ? sim.bus() : line.bus; }

    CellularTest::UnitLine line{20};
    kvsim::Simulator sim;
    std::vector<kvsim::Instrument*> instruments;
    std::unique_ptr<ModemTest::ProgramWindows> program;
    MDIDevFrame* frame = nullptr;
};

TEST_P(FreshGprsSite, ConnectAllConnectsEveryDeviceInItsOwnProtocol) {
    for (int d = 1; d <= kDevices; ++d) ASSERT_EQ(Devices[d].Commtype, CommProtocol::Unknown) << d;
    // From here the program runs as users run it.
    line.frame = nullptr;
    Platform::SetShellService(nullptr);
    TestSupport::ScopedWallClock wall(line.clock);
    QTimer farEnd;
    QObject::connect(&farEnd, &QTimer::timeout, [this] {
        if (GetParam().way == Way::Rs485) {
            sim.Poll();
            return;
        }
        // The unit behind the modem answers through the modem's rounds only.
        line.modem.Poll();
        if (GetParam().way == Way::Gprs) line.unit.Poll();
        Comm::WS().Poll();
    });
    farEnd.start(1);
    for (GuardedTimer* t : {frame->SerialManagerTimer, frame->MeasQueryTimer, frame->tmrMeasQuery}) t->SetEnabled(true);

    const auto windows = [] {
        int open = 0;
        for (int d = 1; d <= kDevices; ++d) open += Devices[d].DeviceWindowOpen != 0 ? 1 : 0;
        return open;
    };
    frame->MenuItem("smnuConnectAll")->trigger();
    EXPECT_TRUE(TestSupport::RealTimers::RunUntil([&] { return windows() == kDevices && !Core::ConnectRunning(); }, 150))
        << windows() << " windows, state " << ModemState;
    for (int d = 1; d <= kDevices; ++d) {
        EXPECT_NE(Devices[d].DeviceWindowOpen, 0) << "device " << d;
        EXPECT_EQ(Devices[d].Commtype, CommProtocol::Native) << "device " << d;
    }
    EXPECT_TRUE(line.boxes.shown.empty()) << line.boxes.shown.front().prompt;

    // Every frame on the line is wholly of one protocol, and each device was
    // asked for its identification in its own protocol before anything else.
    for (const std::string& frameSent : Bus().log)
        EXPECT_TRUE(OwnFrame(frameSent) || ModbusFrame(frameSent)) << "a frame of two protocols: " << frameSent;
    for (int d = 1; d <= kDevices; ++d) {
        const kvsim::Instrument& instrument = *instruments[static_cast<size_t>(d - 1)];
        ASSERT_FALSE(instrument.requests.empty()) << "device " << d;
        EXPECT_EQ(instrument.requests.front(), "0" + std::to_string(d) + "MDR\r") << "device " << d;
    }

    // Each logs, its logging ticked in its options at the shortest sample
    // delay they offer (the site's polling round: longer through a call).
    int period = 10;
    for (int d = 1; d <= kDevices; ++d) period = std::max<int>(period, Devices[d].MinPollPeriod);
    for (int d = 1; d <= kDevices; ++d)
        ASSERT_TRUE(TestSupport::LogThroughOptions(*frame, *program->net, d, period,
                                                   line.folder.File("device " + std::to_string(d) + ".xlsx")))
            << d;
    EXPECT_TRUE(TestSupport::RealTimers::RunUntil(
        [] {
            for (int d = 1; d <= kDevices; ++d)
                if (TestSupport::SheetRows(d, 3).empty()) return false;
            return true;
        },
        2 * period + 30));
    for (int d = 1; d <= kDevices; ++d) EXPECT_FALSE(TestSupport::SheetRows(d, 3).empty()) << "device " << d;

    farEnd.stop();
    for (GuardedTimer* t : {frame->SerialManagerTimer, frame->MeasQueryTimer, frame->tmrMeasQuery}) t->SetEnabled(false);
    Platform::SetShellService(&line);
}

INSTANTIATE_TEST_SUITE_P(Links, FreshGprsSite,
                         ::testing::Values(SiteCase{"Rs485", Way::Rs485}, SiteCase{"Gprs", Way::Gprs},
                                           SiteCase{"Modem", Way::Modem}),
                         [](const ::testing::TestParamInfo<SiteCase>& info) { return info.param.name; });

}  // namespace
