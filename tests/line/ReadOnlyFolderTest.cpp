// A program folder that cannot be written (a read-only share, a folder of
// another user): the instruments are connected, shown and polled as usual; a
// device whose log workbook cannot be written goes on without its log, and the
// operator is told so once, never by losing the device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BasicDevices.h"
#include "FreshSite.h"
#include "MountedFolder.h"

#include "engine/EngineState.h"
#include "logs/DeviceLogFiles.h"
#include "platform/MessageBox.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"
#include "services/Messages.h"

using TestSupport::FreshSite;

namespace {

// The boxes that hold every one of the texts.
size_t BoxesHolding(const TestSupport::ScriptedMessageBoxes& boxes, const std::vector<std::string>& texts) {
    size_t n = 0;
    for (const auto& box : boxes.shown) {
        bool all = true;
        for (const std::string& text : texts) all = all && box.prompt.find(text) != std::string::npos;
        n += all;
    }
    return n;
}

}  // namespace

// Devices 1 and 2 log every 10 s, device 3 does not. The program starts again
// on its folder made read-only: it says so once (the database cannot be
// written; the instruments are connected and shown as usual), and Connect All
// shows and polls all three, whether the day's workbooks are there to be
// appended to or new ones would be made from the template. Each logging device
// is told once, naming its workbook, that it is shown and polled without its
// log, and is asked nothing of a workbook it cannot write.
TEST(ReadOnlyFolder, EveryDeviceIsShownAndPolledAndTheLoggingOnesAreToldOnce) {
    for (const bool nextDay : {false, true}) {
        SCOPED_TRACE(nextDay ? "a new day: its workbooks would be made" : "the day's workbooks are there");
        FreshSite site({{"ph", 1}, {"orp", 2}, {"ec", 3}});
        ASSERT_TRUE(site.ConnectAll());
        const std::vector<int> logging = {1, 2};
        for (int s : logging) ASSERT_TRUE(site.LogEvery(s, 10, Global::DefaultLogFileName(s))) << s;
        ASSERT_TRUE(site.wire.RunUntil(
            [] { return !TestSupport::SheetRows(1, 3).empty() && !TestSupport::SheetRows(2, 3).empty(); }, 60));
        ASSERT_TRUE(site.DisconnectAll());
        if (nextDay) {
            Platform::ManualClock tomorrow;
            tomorrow.SetNow(site.wire.clock.Now());
            tomorrow.Advance(24 * 3600 * 1000);
            site.wire.clock.SetNow(tomorrow.Now());
        }

        TestSupport::MountedFolder readOnly(site.wire.folder.Path(), TestSupport::MountedFolder::Kind::ReadOnly);
        ASSERT_TRUE(readOnly.Active()) << "the program folder could not be made read-only: " << readOnly.Failure();
        site.wire.boxes.shown.clear();
        const std::string db = site.wire.folder.File("Network.mdb");
        ASSERT_EQ(Global::CheckDatabaseExists(), -1);
        ASSERT_EQ(site.wire.boxes.shown.size(), 1u);
        EXPECT_EQ(site.wire.boxes.shown[0].prompt,
                  Set671::FormatMessage(LanguageTexts(Global::TxtDatabaseReadOnly), {db}));

        ASSERT_TRUE(site.ConnectAll());
        // No question is asked of a workbook that cannot be written (whether
        // to add the samples to its end, or to replace it): it is told at once.
        EXPECT_EQ(BoxesHolding(site.wire.boxes, {LanguageTexts(LogTexts::AppendOwn2)}), 0u)
            << "asked to add samples to a workbook that cannot be written";
        for (const auto& box : site.wire.boxes.shown)
            EXPECT_NE(box.style & 7, Platform::MbYesNo) << "a question: " << box.prompt;
        for (int s = 1; s <= 3; ++s) {
            EXPECT_NE(Devices[s].DeviceWindowOpen, 0) << "device " << s << " is not shown";
            EXPECT_NE(Devices[s].Connected, 0) << "device " << s;
        }
        EXPECT_TRUE(site.RunUntilPolled({1, 2, 3}, {site.Requests(1), site.Requests(2), site.Requests(3)}, 12));
        // Past the first due sample (30 s after a window opens): polled on, and
        // not told again.
        site.wire.RunSeconds(45);
        EXPECT_TRUE(site.RunUntilPolled({1, 2, 3}, {site.Requests(1), site.Requests(2), site.Requests(3)}, 12))
            << "the devices are polled on";
        for (int s : logging) {
            const std::string told = Set671::FormatMessage(LanguageTexts(LogTexts::ShownNotLogged), {s});
            EXPECT_EQ(BoxesHolding(site.wire.boxes, {Global::DefaultLogFileName(s), told}), 1u)
                << "device " << s << " told once, naming its workbook";
            EXPECT_EQ(BoxesHolding(site.wire.boxes, {told}), 1u) << "device " << s;
        }
        EXPECT_EQ(BoxesHolding(site.wire.boxes, {Set671::FormatMessage(LanguageTexts(LogTexts::ShownNotLogged), {3})}),
                  0u);
    }
}
