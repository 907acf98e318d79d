// A fresh site whose device refuses its first identification at Connect All
// (the instrument busy as it powers up): it is not dropped without a word. It
// is named in the notice of the devices that did not answer, asked again in
// turn with the devices that do not answer, and gets its window once it
// identifies itself.
#include <gtest/gtest.h>

#include "FreshSite.h"
#include "engine/EngineState.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

using TestSupport::FreshSite;

TEST(FreshSite, AnIdentificationRefusedAtConnectAllIsToldAndAskedAgain) {
    FreshSite site({{"ph", 1}, {"ph", 2}, {"ph", 3}});
    site.Instrument(2).fault = {kvsim::Fault::Refuse, 1};
    site.Instrument(2).fault.command = "MDR";
    ASSERT_TRUE(site.ConnectAll());
    EXPECT_NE(Devices[1].DeviceWindowOpen, 0);
    EXPECT_NE(Devices[3].DeviceWindowOpen, 0);
    EXPECT_EQ(Devices[2].DeviceWindowOpen, 0) << "refused, it is not identified";
    EXPECT_EQ(site.Instrument(2).fault.count, 0) << "its identification was refused";
    bool told = false;
    for (const auto& shown : site.wire.boxes.shown) told |= shown.prompt == Set671::FormatMessage(LanguageTexts(7665), {2});
    EXPECT_TRUE(told) << "the notice names device 2";

    EXPECT_TRUE(site.wire.RunUntil([] { return Devices[2].DeviceWindowOpen != 0; }, 60)) << "asked again, it connects";
    EXPECT_EQ(Devices[2].Answering, -1);
    EXPECT_TRUE(site.RunUntilPolled({2}, {site.Requests(2)}, 20));
}
