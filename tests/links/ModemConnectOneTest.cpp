// A device that logs, left unconnected by a damaged workbook at Connect All
// on a site reached through the dial-up modem: the box says how to connect it
// and when "Save the device log as" comes, and the connect does so. With the
// call up, Device > Connect connects at once, the dialog first; with no call
// up, it dials, and the device connects with the call as Connect All connects
// its devices, into the day's workbook with no dialog.
#include <gtest/gtest.h>

#include <QAction>

#include <filesystem>
#include <fstream>
#include <string>

#include "FreshLinkSite.h"
#include "FreshSite.h"
#include "TestSupport.h"
#include "app/MDIDevFrame.h"
#include "app/NetForm.h"
#include "engine/ConnectionLife.h"
#include "engine/EngineState.h"
#include "links/Modem.h"
#include "links/ModemLinkState.h"
#include "logs/DeviceLogFiles.h"
#include "registry/DeviceRecord.h"
#include "registry/NetworkTable.h"
#include "registry/NetworkTree.h"
#include "registry/OutlineTree.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

namespace {

namespace fs = std::filesystem;

TEST(ModemSiteConnect, ADeviceLeftUnconnectedAsksItsWorkbookOnlyWhileTheCallIsUpAsItsBoxSays) {
    LinksTest::FreshLinkSiteOptions options;
    options.way = LinksTest::Way::Modem;
    options.devices = 2;
    LinksTest::FreshLinkSite site(options);
    Global::SetLogTemplateName();  // as the start-up does
    auto& boxes = site.line.boxes;
    TestSupport::ScriptedCommonDialogs dialogs;
    const auto menu = [&](const char* item) {
        QAction* action = site.frame->MenuItem(item);
        return action && action->isEnabled() && (action->trigger(), true);
    };
    const auto settled = [] {
        return !DialRequested && !EndCallRequested && !Modem::TickRunning() && !Modem::IsModemBusy() &&
               !Core::ConnectRunning();
    };
    const auto shown = [](int d) { return Devices[d].DeviceWindowOpen != 0 && Devices[d].Answering != 0; };
    const auto disconnectAll = [&] {
        boxes.Answer(Platform::IdYes);
        ASSERT_TRUE(menu("smnuDiscAll"));
        ASSERT_TRUE(site.line.RunUntil([&] { return site.WindowsOpen() == 0 && settled(); }, 60000));
    };
    const auto connectOne = [&](int d) {
        ASSERT_TRUE(TestSupport::SelectDeviceRow(*NetForm::Instance(), d));
        ASSERT_TRUE(menu("smnuConnect"));
        ASSERT_TRUE(site.line.RunUntil([&] { return shown(d) && settled(); }, 120000)) << "state " << ModemState;
    };

    // The site's row clicked, as the operator opens it.
    NetForm& net = *NetForm::Instance();
    for (int r = 0; r < net.OutlineDevicesTree->ListCount(); ++r)
        if (Global::NetTreeQuery(KindOfRow, r) == static_cast<int16_t>(TreeNodeKind::Location)) {
            net.OutlineDevicesTree->SetListIndex(r);
            net.OutlineDevicesTree_Click(r);
            break;
        }
    // Automatic logging ticked for both, as Network Configuration stores it.
    for (int d : {1, 2}) Devices[d].LogRequest = -1;
    ASSERT_TRUE(Global::SaveNetworkToDB());

    // Both log into the day's workbooks; device 1's is damaged after.
    ASSERT_TRUE(menu("smnuConnectAll"));
    ASSERT_TRUE(site.line.RunUntil([&] { return shown(1) && shown(2) && settled(); }, 120000));
    const std::string book = Global::DefaultLogFileName(1);
    ASSERT_TRUE(fs::exists(book));
    disconnectAll();
    std::ofstream(book, std::ios::binary | std::ios::trunc) << "not a workbook";

    boxes.shown.clear();
    ASSERT_TRUE(menu("smnuConnectAll"));
    ASSERT_TRUE(site.line.RunUntil([&] { return shown(2) && settled(); }, 120000));
    EXPECT_EQ(Devices[1].Connected, 0);
    // Device 2 is asked before its samples are added to its workbook; device
    // 1 is told.
    const std::string told = Set671::FormatMessage(LanguageTexts(LogTexts::DamagedWorkbook), {book, 1}) + "\r" +
                             Set671::FormatMessage(LanguageTexts(LogTexts::NotConnected), {1}) + "\r" +
                             LanguageTexts(LogTexts::ConnectedWithTheCall);
    size_t toldOnce = 0;
    for (const auto& box : boxes.shown) toldOnce += box.prompt == told;
    EXPECT_EQ(toldOnce, 1u) << boxes.shown.front().prompt;
    fs::rename(book, book + ".damaged");

    // The call up (device 2 keeps it): the dialog first, its name taken.
    ASSERT_EQ(ModemState, ModemStates::Connected);
    const std::string chosen = Global::DefaultLogFileName(1) + "-chosen.xlsx";
    dialogs.saveAnswers.push_back(chosen);
    connectOne(1);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(DeviceLogFiles[1].FileName, chosen);
    EXPECT_EQ(site.line.modem.dialled.size(), 2u) << "dialled with the call up";

    // No call: dialled, connected with the call, into the day's workbook.
    disconnectAll();
    connectOne(1);
    EXPECT_EQ(site.line.modem.dialled.size(), 3u);
    EXPECT_EQ(dialogs.requests.size(), 1u) << "a dialog though the connect dialled";
    EXPECT_EQ(DeviceLogFiles[1].FileName, book);
    EXPECT_TRUE(fs::exists(book));
}

}  // namespace
