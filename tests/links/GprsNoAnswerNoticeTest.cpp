// Connect All, or Device > Connect of one device, on a GPRS site (the cellular
// unit on a loopback TCP port, the program's clock manual) whose devices give
// no answer: the notice names them and points where a GPRS site's line is set,
// the location's address and the port of section [Internet], never at a serial
// port or a baud rate the site does not have.
#include <gtest/gtest.h>

#include <QAction>

#include <string>

#include "FreshLinkSite.h"
#include "FreshSite.h"
#include "app/MDIDevFrame.h"
#include "engine/ConnectionLife.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

namespace {

using LinksTest::Way;

TEST(GprsNoAnswerNotice, PointsAtTheSitesAddressAndPortNotASerialPort) {
    struct Case {
        const char* what;
        int devices;
        bool connectAll;  // else Device > Connect of device 1
        int text;
        const char* named;
        const char* next;  // what becomes of the devices
    };
    const Case cases[] = {
        {"the only device", 1, true, 7675, "No answer from device 1.", "asked again"},
        {"both of two", 2, true, 7676, "No answer from devices 1, 2: none answered.", "asked again"},
        {"Device > Connect", 1, false, 7677, "Device 1 does not answer.", "connect it again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinksTest::FreshLinkSite site({Way::Gprs, c.devices});
        for (int d = 1; d <= c.devices; ++d) site.Instrument(d).fault = {kvsim::Fault::Silent, -1};
        if (c.connectAll) {
            site.frame->MenuItem("smnuConnectAll")->trigger();
        } else {
            ASSERT_TRUE(TestSupport::SelectDeviceRow(*site.program->net, 1));
            site.frame->MenuItem("smnuConnect")->trigger();
        }
        ASSERT_TRUE(site.line.RunUntil([&] { return !site.line.boxes.shown.empty() && !Core::ConnectRunning(); },
                                       180000));
        ASSERT_EQ(site.line.boxes.shown.size(), 1u) << site.line.boxes.shown[0].prompt;
        const std::string& told = site.line.boxes.shown[0].prompt;
        EXPECT_EQ(told, Set671::FormatMessage(LanguageTexts(c.text), {std::string(c.devices == 1 ? "1" : "1, 2")}));
        EXPECT_EQ(told.rfind(c.named, 0), 0u) << told;
        for (const char* where : {"IP or web address", "[Internet]", "bus address", c.next})
            EXPECT_NE(told.find(where), std::string::npos) << where << ": " << told;
        for (const char* notThere : {"serial port", "baud rate"})
            EXPECT_EQ(told.find(notThere), std::string::npos) << notThere << ": " << told;
    }
}

}  // namespace
