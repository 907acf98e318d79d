/*
 * Builds a site of one instrument, connects it through the menu and checks that its device record
 * goes from unknown to identified and polled.
 */
#include "FreshConnect.h"

#include <gtest/gtest.h>

#include "FreshSite.h"
#include "engine/EngineState.h"
#include "registry/DeviceRecord.h"

namespace TestSupport {

void ExpectFreshConnect(const FreshConnect& c) {
    FreshSite site({{c.simFamily, c.address}});
    const DeviceRecord& r = Devices[1];
    EXPECT_EQ(r.Commtype, CommProtocol::Unknown) << "nothing known before the first connect";
    ASSERT_TRUE(site.ConnectAll());
    EXPECT_NE(r.DeviceWindowOpen, 0) << "the device window opens";
    EXPECT_EQ(r.DeviceType, c.type);
    EXPECT_EQ(r.DeviceModel, c.variant);
    EXPECT_EQ(r.Commtype, c.protocol);
    // Counted after the connect, so requests made while identifying the device cannot pass for
    // polling.
    const size_t mark = site.Requests(1);
    EXPECT_TRUE(site.RunUntilPolled({1}, {mark}, 15)) << "the device is polled after its identification";
}

}  // namespace TestSupport
