// The disk of the program folder fills up while the program runs: what the
// operator is told then is true of what he asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FreshSite.h"
#include "MountedFolder.h"
#include "TestSupport.h"
#include "app/MDIDevFrame.h"
#include "engine/EngineState.h"
#include "platform/Ini.h"
#include "registry/DeviceRecord.h"
#include "registry/NetworkTable.h"
#include "services/FormatMessage.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"

using TestSupport::FreshSite;
using TestSupport::MountedFolder;

// Two devices connected, then the disk full. Exit, answered Yes to closing
// the open devices: with nothing changed there is nothing to save, and no
// box says the network could not be saved. A device disabled on the full disk
// is told not saved as it is disabled, and again at the exit, which still
// cannot save it.
TEST(FullDisk, TheExitTellsNoSaveNobodyAskedFor) {
    struct Case {
        const char* name;
        bool disable;
    };
    for (const Case& c : {Case{"nothing changed", false}, Case{"device 2 disabled", true}}) {
        SCOPED_TRACE(c.name);
        FreshSite site({{"ph", 1}, {"ec", 2}});
        ASSERT_TRUE(site.ConnectAll());
        ASSERT_NE(Devices[2].DeviceWindowOpen, 0);
        // The language in use, as the settings file the program comes with names it.
        ASSERT_TRUE(Platform::WriteProfileString(site.wire.folder.File("kv41700.ini"), "General", "Dictionary",
                                                 std::to_string(CurrentLanguage[1])));
        MountedFolder full(site.wire.folder.Path(), MountedFolder::Kind::Full);
        ASSERT_TRUE(full.Active()) << "the program folder's disk could not be filled: " << full.Failure();
        auto& boxes = site.wire.boxes;
        boxes.shown.clear();
        // The boxes shown, by what they say.
        const std::string notSaved = Set671::FormatMessage(LanguageTexts(Registry::TextNetworkNotSaved));
        const std::string closeDevices = LanguageTexts(MDIDevFrame::TxtCloseDevicesOpen);
        const auto told = [&] {
            std::vector<std::string> said;
            for (const auto& box : boxes.shown)
                said.push_back(box.prompt == notSaved       ? "not saved"
                               : box.prompt == closeDevices ? "close the devices?"
                                                            : box.prompt);
            return said;
        };
        std::vector<std::string> expected;
        if (c.disable) {
            boxes.Answer(Platform::IdYes);  // device 2 disconnected
            ASSERT_TRUE(site.SelectDevice(2));
            ASSERT_TRUE(site.Menu("smnuDisable"));
            EXPECT_EQ(Devices[2].Enabled, 0);
            ASSERT_EQ(boxes.shown.size(), 2u);
            expected = {boxes.shown[0].prompt, "not saved"};
            EXPECT_EQ(told(), expected) << "the disabled device's save is not told as it fails";
        }
        boxes.Answer(Platform::IdYes);  // the devices open are closed
        ASSERT_TRUE(site.Menu("smnuExit"));
        EXPECT_TRUE(site.frame->Closed());
        expected.push_back("close the devices?");
        if (c.disable) expected.push_back("not saved");
        EXPECT_EQ(told(), expected);
    }
}
