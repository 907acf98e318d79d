// A device whose log workbook is found damaged as Connect All prepares it is
// left unconnected, with no window and not polled, and the box says so and how
// to connect it; the other devices connect and are polled. Done as the box
// says (the file moved away, the device connected from the Device menu), the
// device connects and logs into a new workbook.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "FreshSite.h"
#include "BasicDevices.h"
#include "TestSupport.h"
#include "engine/EngineState.h"
#include "logs/DeviceLogFiles.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

namespace {

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(DamagedWorkbookAtConnectAll, TheBoxSaysTheDeviceIsNotConnectedAndHowToConnectIt) {
    constexpr int Damaged = 1, Other = 2;
    TestSupport::FreshSite site({{"ph", 1}, {"ec", 2}});
    ASSERT_TRUE(site.ConnectAll());
    const std::string book = Global::DefaultLogFileName(Damaged);
    ASSERT_TRUE(site.LogEvery(Damaged, 10, book));
    ASSERT_TRUE(site.DisconnectAll());
    {
        std::ofstream out(book, std::ios::binary | std::ios::trunc);
        out << "not a workbook";
    }
    const std::string damaged = Bytes(book);

    auto& boxes = site.wire.boxes;
    boxes.shown.clear();
    ASSERT_TRUE(site.ConnectAll());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt,
              Set671::FormatMessage(LanguageTexts(LogTexts::DamagedWorkbook), {book, Damaged}) + "\r" +
                  Set671::FormatMessage(LanguageTexts(LogTexts::NotConnected), {Damaged}));
    EXPECT_EQ(Devices[Damaged].DeviceWindowOpen, 0);
    EXPECT_EQ(Devices[Damaged].Connected, 0);
    EXPECT_NE(Devices[Other].DeviceWindowOpen, 0);
    const size_t damagedMark = site.Requests(Damaged), otherMark = site.Requests(Other);
    ASSERT_TRUE(site.RunUntilPolled({Other}, {otherMark}, 30)) << "the other device is not polled";
    site.wire.RunSeconds(10);
    EXPECT_FALSE(site.AskedForReadingSince(Damaged, damagedMark)) << "the unconnected device was polled";
    EXPECT_TRUE(Bytes(book) == damaged) << "the damaged workbook was written";

    // As the box says: the workbook moved away, Device > Connect.
    const std::string kept = book + ".damaged";
    std::filesystem::rename(book, kept);
    TestSupport::ScriptedCommonDialogs dialogs;
    dialogs.saveAnswers.push_back(book);  // the Save dialog of a device connected alone
    boxes.shown.clear();
    ASSERT_TRUE(site.ConnectOne(Damaged));
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].prompt;
    EXPECT_NE(Devices[Damaged].DeviceWindowOpen, 0);
    EXPECT_NE(Devices[Damaged].Connected, 0);
    EXPECT_TRUE(site.wire.RunUntil([&] { return !TestSupport::SheetRows(Damaged, 3).empty(); }, 60))
        << "the device connected does not log";
    EXPECT_TRUE(Bytes(kept) == damaged) << "the damaged workbook was touched";
}

}  // namespace
