// A new user's first Connect All of a site of five pH controllers at addresses
// 1-5, every answer at once, nothing known about them (protocol not yet
// known): the site provisioned from a file with `-C`, the program on the main
// window's own timers and the wall clock sped up, the instruments on a local RS-485
// line (a pseudo-terminal), behind the cellular unit over GPRS (loopback TCP),
// and behind the gateway of a remote network the dial-up modem calls. Every device is asked
// for its identification in the Modbus trial and then in its own protocol,
// each frame wholly of the protocol it is sent in, and every device gets its
// window and logs.
#include <gtest/gtest.h>

#include <QAction>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "BasicDevices.h"
#include "FreshLinkSite.h"
#include "FreshSite.h"
#include "RealTimers.h"
#include "app/MDIDevFrame.h"
#include "engine/ConnectionLife.h"
#include "engine/EngineState.h"
#include "links/ModemLinkState.h"
#include "registry/NetConfig.h"

namespace {

using LinksTest::Way;

struct SiteCase {
    const char* name;
    Way way;
};

constexpr int kDevices = 5;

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

// Behind the modem, a remote network whose gateway asks for the master
// device's password, then passes the traffic.
class FreshGprsSite : public ::testing::TestWithParam<SiteCase> {
protected:
    void SetUp() override {
        site = std::make_unique<LinksTest::FreshLinkSite>(
            LinksTest::FreshLinkSiteOptions{GetParam().way, kDevices, true, "127.0.0.1"});
        frame = site->frame;
    }
    void TearDown() override { site.reset(); }

    kvsim::Bus& Bus() { return site->Bus(); }

    std::unique_ptr<LinksTest::FreshLinkSite> site;
    MDIDevFrame* frame = nullptr;
};

TEST_P(FreshGprsSite, ConnectAllConnectsEveryDeviceInItsOwnProtocol) {
    for (int d = 1; d <= kDevices; ++d) ASSERT_EQ(Devices[d].Commtype, CommProtocol::Unknown) << d;
    // From here the program runs as users run it.
    const LinksTest::FreshLinkSite::OnRealTimers real(*site, TestSupport::RealTimeScale());

    const auto windows = [this] { return site->WindowsOpen(); };
    frame->MenuItem("smnuConnectAll")->trigger();
    EXPECT_TRUE(TestSupport::RealTimers::RunUntil([&] { return windows() == kDevices && !Core::ConnectRunning(); }, 150))
        << windows() << " windows, state " << ModemState;
    for (int d = 1; d <= kDevices; ++d) {
        EXPECT_NE(Devices[d].DeviceWindowOpen, 0) << "device " << d;
        EXPECT_EQ(Devices[d].Commtype, CommProtocol::Native) << "device " << d;
    }
    EXPECT_TRUE(site->line.boxes.shown.empty()) << site->line.boxes.shown.front().prompt;

    // Every frame on the line is wholly of one protocol, and each device was
    // asked for its identification in its own protocol before anything else.
    for (const std::string& frameSent : Bus().log)
        EXPECT_TRUE(OwnFrame(frameSent) || ModbusFrame(frameSent)) << "a frame of two protocols: " << frameSent;
    for (int d = 1; d <= kDevices; ++d) {
        const kvsim::Instrument& instrument = site->Instrument(d);
        ASSERT_FALSE(instrument.requests.empty()) << "device " << d;
        EXPECT_EQ(instrument.requests.front(), "0" + std::to_string(d) + "MDR\r") << "device " << d;
    }

    // Each logs, its logging ticked in its options at the shortest sample
    // delay they offer (the site's polling round: longer through a call).
    int period = 10;
    for (int d = 1; d <= kDevices; ++d) period = std::max<int>(period, Devices[d].MinPollPeriod);
    for (int d = 1; d <= kDevices; ++d)
        ASSERT_TRUE(TestSupport::LogThroughOptions(*frame, *site->program->net, d, period,
                                                   site->line.folder.File("device " + std::to_string(d) + ".xlsx")))
            << d;
    EXPECT_TRUE(TestSupport::RealTimers::RunUntil(
        [] {
            for (int d = 1; d <= kDevices; ++d)
                if (TestSupport::SheetRows(d, 3).empty()) return false;
            return true;
        },
        2 * period + 30));
    for (int d = 1; d <= kDevices; ++d) EXPECT_FALSE(TestSupport::SheetRows(d, 3).empty()) << "device " << d;
}

INSTANTIATE_TEST_SUITE_P(Links, FreshGprsSite,
                         ::testing::Values(SiteCase{"Rs485", Way::Rs485}, SiteCase{"Gprs", Way::Gprs},
                                           SiteCase{"Modem", Way::Modem}),
                         [](const ::testing::TestParamInfo<SiteCase>& info) { return info.param.name; });

}  // namespace
