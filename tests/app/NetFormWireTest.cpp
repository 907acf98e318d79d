// The network window end to end: the main window with its network window, the
// engine and the instrument simulator on a pseudo-terminal. Selecting the site,
// connecting from the tree, the device pop-up, disconnecting, enabling and
// disabling, as the operator does them.
#include <QAction>
#include <QApplication>
#include <QMenu>

#include "NetWinWire.h"
#include "ScopedFamily.h"
#include "platform/Twips.h"

using namespace NetWin;

namespace {

int StoredEnabled(int instrumentId) {
    auto db = Registry::OpenNetworkDatabase();
    auto rows = db->Query("SELECT enabled FROM Network WHERE Location = 'Plant' AND InstrumentID = ?", {instrumentId});
    return rows.empty() ? 99 : static_cast<int>(rows[0][0].ToInt());
}

// The site "Plant" with one generic controller at address 4 as device 1.
void StorePlant() {
    auto db = Registry::OpenNetworkDatabase();
    db->Execute("INSERT INTO Location (LocNo, Name, Description, Phone, masterno, address) "
                "VALUES (1, 'Plant', 'Main building', '', 100, '')");
    db->Execute("INSERT INTO Network (Location, configured, enabled, InstrumentID, DeviceType, DeviceModel, "
                "address, Commtype) VALUES ('Plant', -1, -1, 0, 'ZI640', '0', 4, 0)");
    for (int id = 1; id < MaxDevices; ++id)
        db->Execute("INSERT INTO Network (Location, InstrumentID) VALUES ('Plant', ?)", {id});
    db->Execute("INSERT OR IGNORE INTO ApplicationConfig (DeviceType, DeviceModel) VALUES ('ZI640', '523')");
}

TEST(NetworkWindowWire, SelectConnectPopupDisconnectEnableDisable) {
    Wire wire;
    StorePlant();
    wire.sim.bus().AddGeneric(4).identification = "ZI64052321";
    Global::LoadLocationsFromDB();
    Registry::FamilyDescriptor ph = TestSupport::ScopedFamily::Copy("BasicPH");
    ph.MakeDeviceWindow = [] { return new GenericDeviceWindow; };
    TestSupport::ScopedFamily genericWindows(ph);
    Core::InstallWindowServices();

    auto frame = std::make_unique<MDIDevFrame>();
    frame->show();
    NetForm* net = Menu::LoadNetworkWindow(*frame);
    ASSERT_NE(net, nullptr);
    OutlineTree& tree = *net->OutlineDevicesTree;
    ASSERT_EQ(tree.ListCount(), 1);
    EXPECT_EQ(tree.List(0), "Plant");

    // Clicking the location row loads its devices: the device row and its four child rows.
    net->OutlineDevicesTree_Click(0);
    ASSERT_EQ(tree.ListCount(), 6);
    EXPECT_EQ(Global::NetTreeQuery(KindOfRow, 1), static_cast<int16_t>(TreeNodeKind::Device));
    EXPECT_EQ(Devices[1].Address, 4);
    EXPECT_TRUE(frame->mnuDevice->isEnabled());

    // Double click on the device row connects it and opens its window beside the network window.
    tree.SetListIndex(1);
    net->OutlineDevicesTree_DblClick(1);
    ASSERT_EQ(Devices[1].Answering, -1);
    ASSERT_NE(Devices[1].DeviceWindowOpen, 0);
    QWidget* window = Devices[1].DeviceWindow->Widget();
    QWidget* placed = window->parentWidget() ? window->parentWidget() : window;
    EXPECT_EQ(placed->x(), Platform::TwipsToPixels(NetForm::WidthTwips));
    EXPECT_EQ(placed->y(), 0);
    EXPECT_EQ(GenericDeviceWindow::alive, 1);

    // The device pop-up: Connect disabled, Disconnect enabled.
    tree.SetListIndex(1);
    Menu::PreparePopupDevMenu();
    EXPECT_FALSE(Menu::PopupItem("popupDevConnect")->isEnabled());
    EXPECT_TRUE(Menu::PopupItem("popupDevDisconnect")->isEnabled());

    // Disconnect closes the window and rebuilds the tree.
    Menu::PopupItem("popupDevDisconnect")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Devices[1].DeviceWindowOpen, 0);
    EXPECT_EQ(Devices[1].Answering, 0);
    EXPECT_EQ(GenericDeviceWindow::alive, 0);
    EXPECT_EQ(tree.ListCount(), 6);

    // Disable and Enable persist in the Network table and show in the tree.
    tree.SetListIndex(1);
    frame->MenuItem("smnuDisable")->trigger();
    EXPECT_EQ(Devices[1].Enabled, 0);
    EXPECT_EQ(StoredEnabled(0), 0);
    EXPECT_NE(tree.List(1).find(LanguageTexts(508)), std::string::npos);
    // The rebuild leaves the location row current: it names no device, so
    // Enable does nothing until the device row is selected again.
    ASSERT_EQ(tree.ListIndex(), -1);
    Devices[2].Enabled = 0;
    frame->MenuItem("smnuEnable")->trigger();
    EXPECT_EQ(Devices[1].Enabled, 0);
    EXPECT_EQ(Devices[2].Enabled, 0);
    tree.SetListIndex(1);
    frame->MenuItem("smnuEnable")->trigger();
    EXPECT_EQ(Devices[1].Enabled, -1);
    EXPECT_EQ(StoredEnabled(0), -1);

    frame.reset();
}

// A USB adapter unplugged (here the simulator's pseudo-terminal going away
// behind its /dev/serial/by-id-like link): the port closes itself, the operator
// is told which port it was, the device shows as not answering, and the next
// double click on it opens the port again.
TEST(NetworkWindowWire, VanishedPortIsClosedToldAndOpenedAgainByTheNextConnect) {
    Wire wire;
    const std::string link = wire.folder.File("usb-FTDI_adapter-if00-port0");
    wire.sim.OpenPty(link);
    Platform::WriteProfileString(wire.folder.File("kv41700.ini"), "Ports", "3", link);
    Platform::ForgetCachedProfiles();
    StorePlant();
    wire.sim.bus().AddGeneric(4).identification = "ZI64052321";
    Global::LoadLocationsFromDB();
    Registry::FamilyDescriptor ph = TestSupport::ScopedFamily::Copy("BasicPH");
    ph.MakeDeviceWindow = [] { return new GenericDeviceWindow; };
    TestSupport::ScopedFamily genericWindows(ph);
    Core::InstallWindowServices();
    auto frame = std::make_unique<MDIDevFrame>();
    frame->show();
    NetForm* net = Menu::LoadNetworkWindow(*frame);
    ASSERT_NE(net, nullptr);
    net->OutlineDevicesTree_Click(0);
    net->OutlineDevicesTree->SetListIndex(1);
    net->OutlineDevicesTree_DblClick(1);
    ASSERT_EQ(Devices[1].Answering, -1);
    ASSERT_TRUE(Comm::MSComm1().PortOpen());
    const size_t before = wire.boxes.shown.size();

    wire.sim.Vanish();
    wire.RunSeconds(3);
    EXPECT_FALSE(Comm::MSComm1().PortOpen());
    EXPECT_EQ(PortNotOpen, -1);
    ASSERT_EQ(wire.boxes.shown.size(), before + 1) << "told once";
    EXPECT_NE(wire.boxes.shown.back().prompt.find(link), std::string::npos) << wire.boxes.shown.back().prompt;
    EXPECT_NE(wire.boxes.shown.back().prompt.find("port 3"), std::string::npos);
    EXPECT_EQ(Devices[1].Answering, 0);

    // The adapter is back: the next double click opens the port again.
    wire.sim.OpenPty(link);
    net->OutlineDevicesTree->SetListIndex(1);
    net->OutlineDevicesTree_DblClick(1);
    EXPECT_TRUE(Comm::MSComm1().PortOpen());
    EXPECT_EQ(PortNotOpen, 0);
    EXPECT_TRUE(wire.RunUntil([&] { return Devices[1].Answering == -1; }, 10));
    EXPECT_EQ(wire.boxes.shown.size(), before + 1);

    frame.reset();
}

}  // namespace
