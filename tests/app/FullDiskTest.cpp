// The disk of the program folder fills up while the program runs: what the
// operator is told then is true of what he asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <QScrollBar>

#include "BasicDevices.h"
#include "FreshSite.h"
#include "MountedFolder.h"
#include "TestSupport.h"
#include "app/MDIDevFrame.h"
#include "engine/EngineState.h"
#include "families/common/window/OptionsDialogBase.h"
#include "logs/DeviceLogFiles.h"
#include "platform/Ini.h"
#include "registry/DeviceRecord.h"
#include "registry/NetworkTable.h"
#include "registry/StoredFields.h"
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

namespace {

// Automatic logging as the location's stored rows hold it, device by device.
std::vector<int> StoredLogging(int devices) {
    auto db = Registry::OpenNetworkDatabase();
    std::vector<int> stored;
    for (const auto& row : db->Query("SELECT LogRequest FROM Network WHERE Location = 'Plant' ORDER BY InstrumentID"))
        if (static_cast<int>(stored.size()) < devices) stored.push_back(static_cast<int>(row[0].ToInt()));
    return stored;
}

// The prompts of the boxes shown, one a line.
std::string Said(const TestSupport::ScriptedMessageBoxes& boxes) {
    std::string said;
    for (const auto& box : boxes.shown) said += box.prompt + "\n";
    return said;
}

}  // namespace

// Two devices logging when the disk fills up: each is told once that its
// logging was switched off. The switch is the program's, not the operator's:
// the exit has nothing to save for it (no box says the network could not be
// saved), a save that succeeds once the disk is freed stores automatic
// logging on as he chose it, and the program started again on the freed disk
// logs both devices again.
TEST(FullDisk, LoggingTheDiskStoppedIsStillChosenAndResumesAtTheNextStart) {
    struct Case {
        const char* name;
        bool savedOnTheFreedDisk;  // the disk freed, then an option of device 2 changed and saved
    };
    for (const Case& c : {Case{"the exit on the full disk", false},
                          Case{"a change saved on the freed disk", true}}) {
        SCOPED_TRACE(c.name);
        FreshSite site({{"ph", 1}, {"ec", 2}});
        // The language in use, English, named by the settings file as a start
        // finds it.
        CurrentLanguage[0] = CurrentLanguage[1] = 1;
        ASSERT_TRUE(Platform::WriteProfileString(site.wire.folder.File("kv41700.ini"), "General", "Dictionary", "1"));
        ASSERT_TRUE(site.ConnectAll());
        const std::vector<int> logging = {1, 2};
        for (int s : logging) ASSERT_TRUE(site.LogEvery(s, 10, Global::DefaultLogFileName(static_cast<int16_t>(s)))) << s;
        ASSERT_TRUE(site.wire.RunUntil([] { return !TestSupport::SheetRows(1, 3).empty() && !TestSupport::SheetRows(2, 3).empty(); },
                                       60));
        ASSERT_EQ(StoredLogging(2), (std::vector<int>{-1, -1}));

        MountedFolder full(site.wire.folder.Path(), MountedFolder::Kind::Full);
        ASSERT_TRUE(full.Active()) << "the program folder's disk could not be filled: " << full.Failure();
        std::map<int, size_t> rows;
        for (int s : logging) rows[s] = TestSupport::SheetRows(s, 3).size();
        auto& boxes = site.wire.boxes;
        boxes.shown.clear();
        // The boxes that say a device's logging was switched off, by device.
        const auto toldOff = [&](int s) {
            const std::string prefix = Set671::FormatMessage(LanguageTexts(4726), {s, DeviceLogFiles[s].FileName});
            return std::count_if(boxes.shown.begin(), boxes.shown.end(),
                                 [&](const auto& box) { return box.prompt.rfind(prefix, 0) == 0; });
        };
        ASSERT_TRUE(site.wire.RunUntil([&] { return toldOff(1) > 0 && toldOff(2) > 0; }, 60));
        site.wire.RunSeconds(30);  // three more samples due
        for (int s : logging) {
            EXPECT_EQ(toldOff(s), 1) << "device " << s << " told once";
            EXPECT_EQ(Devices[s].LogRequest, 0) << "device " << s << " logs no more";
        }
        ASSERT_EQ(boxes.shown.size(), 2u) << Said(boxes);

        if (c.savedOnTheFreedDisk) {
            ASSERT_TRUE(full.Free());
            // The options show the logging off; OK with the display a second
            // slower leaves it as it is shown.
            ASSERT_TRUE(site.WithOptions(2, [](OptionsDialogBase& options) {
                EXPECT_FALSE(options.CheckGetLog->isChecked());
                QScrollBar& display = *options.HScrollDisplaySet;
                display.setValue(display.value() + (display.value() < display.maximum() ? 1 : -1));
            }));
            EXPECT_EQ(boxes.shown.size(), 2u) << Said(boxes);
            EXPECT_EQ(StoredLogging(2), (std::vector<int>{-1, -1})) << "the save stored automatic logging as chosen";
        }
        const std::string notSaved = Set671::FormatMessage(LanguageTexts(Registry::TextNetworkNotSaved));
        boxes.shown.clear();
        boxes.Answer(Platform::IdYes);  // the devices open are closed
        ASSERT_TRUE(site.Menu("smnuExit"));
        EXPECT_TRUE(site.frame->Closed());
        ASSERT_EQ(boxes.shown.size(), 1u) << Said(boxes);
        EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(MDIDevFrame::TxtCloseDevicesOpen));

        // Started again on the freed disk, Connect All logs both devices again
        // into their workbooks, asking only whether to add to them.
        if (!c.savedOnTheFreedDisk) ASSERT_TRUE(full.Free());
        EXPECT_EQ(StoredLogging(2), (std::vector<int>{-1, -1}));
        boxes.shown.clear();
        ASSERT_TRUE(site.Restart());
        ASSERT_TRUE(site.ConnectAll());
        for (int s : logging) EXPECT_EQ(Devices[s].LogRequest, -1) << s;
        EXPECT_TRUE(site.wire.RunUntil(
            [&] {
                return TestSupport::SheetRows(1, 3).size() > rows[1] && TestSupport::SheetRows(2, 3).size() > rows[2];
            },
            60))
            << "rows: " << TestSupport::SheetRows(1, 3).size() << ", " << TestSupport::SheetRows(2, 3).size();
        ASSERT_EQ(boxes.shown.size(), 2u) << Said(boxes);
        for (int s : logging) {
            const std::string addTo =
                Set671::FormatMessage(LanguageTexts(LogTexts::AppendOwn1), {s, Global::DefaultLogFileName(static_cast<int16_t>(s))});
            EXPECT_EQ(boxes.shown[static_cast<size_t>(s - 1)].prompt.rfind(addTo, 0), 0u)
                << boxes.shown[static_cast<size_t>(s - 1)].prompt;
        }
    }
}
