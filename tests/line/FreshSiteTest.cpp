// A new user's first hour on a bus of the simulator's instruments: a fresh
// program folder, the site provisioned from a file with nothing known about any
// device, and the operator's Device menu.
#include <gtest/gtest.h>

#include "FreshSite.h"
#include "engine/EngineState.h"

using TestSupport::FreshSite;
using TestSupport::SiteInstrument;

namespace {

const std::vector<SiteInstrument> kMixedBus = {
    {"ph", 1}, {"orp", 2}, {"ec", 3}, {"k880", 4}, {"k671", 5}, {"ph", 6}, {"orp", 7}, {"ec", 8},
};

}  // namespace

TEST(FreshSite, ConnectAllIdentifiesEveryDeviceOfAMixedBus) {
    FreshSite site(kMixedBus);
    for (int s = 1; s <= site.Slots(); ++s) EXPECT_EQ(Devices[s].Commtype, CommProtocol::Unknown) << s;
    ASSERT_TRUE(site.ConnectAll());
    for (int s = 1; s <= site.Slots(); ++s) {
        EXPECT_NE(Devices[s].DeviceWindowOpen, 0) << "slot " << s;
        EXPECT_EQ(Devices[s].Commtype, CommProtocol::Native) << "slot " << s;
    }
}

TEST(FreshSite, ConnectAllOverLoopbackTcpIdentifiesEveryDevice) {
    FreshSite site({{"ph", 11}, {"k880", 12}}, TestSupport::SimLine::LoopbackTcp);
    ASSERT_TRUE(site.ConnectAll());
    for (int s = 1; s <= site.Slots(); ++s) EXPECT_NE(Devices[s].DeviceWindowOpen, 0) << "slot " << s;
}
