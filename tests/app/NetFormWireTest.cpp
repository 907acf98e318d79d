// The network window end to end: the main window with its network window, the
// engine and the instrument simulator on a pseudo-terminal. Selecting the site,
// connecting from the tree, the device pop-up, disconnecting, enabling and
// disabling, as the operator does them.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include "ConnectRun.h"
#include "NetWinWire.h"
#include "ScopedFamily.h"
#include "platform/Twips.h"
#include "app/ProgramPassword.h"
#include "services/FormatMessage.h"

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
    ASSERT_TRUE(TestSupport::AwaitConnect());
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
    // The rebuild keeps the device's row selected. The location row names no
    // device: Enable does nothing while it is the selected row.
    ASSERT_EQ(tree.ListIndex(), 1);
    tree.SetListIndex(0);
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
    ASSERT_TRUE(TestSupport::AwaitConnect());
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
    ASSERT_TRUE(TestSupport::AwaitConnect());
    EXPECT_TRUE(Comm::MSComm1().PortOpen());
    EXPECT_EQ(PortNotOpen, 0);
    EXPECT_TRUE(wire.RunUntil([&] { return Devices[1].Answering == -1; }, 10));
    EXPECT_EQ(wire.boxes.shown.size(), before + 1);

    frame.reset();
}

// The program started again on a stored site: the main window loads as at a
// morning start (remembered password, settings from the database), and Connect
// All is the operator's first command, with no click in the network window.
class Restart : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::WriteProfileString(wire.folder.File("kv41700.ini"), "General", "Dictionary", "1");
        Platform::ForgetCachedProfiles();
        auto db = Registry::OpenNetworkDatabase();
        db->Execute("UPDATE NetConfig SET com = 3, baudrate = 9600, rsinterface = 0, WorkOnline = -1, AskFileName = 0");
        ProgramPassword::Store(wire.folder.File("Network.mdb"), "secret", true);
        ph.MakeDeviceWindow = [] { return new GenericDeviceWindow; };
    }
    void TearDown() override { frame.reset(); }

    // Location `name` with `configured` devices at addresses 11, 12, ... as
    // devices 1, 2, ...; with a negative `configured`, no rows of devices at all.
    static void StoreSite(const std::string& name, int configured) {
        auto db = Registry::OpenNetworkDatabase();
        db->Execute("INSERT INTO Location (LocNo, Name, Description, Phone, masterno, address) "
                    "SELECT coalesce(max(LocNo), 0) + 1, ?, '', '', 100, '' FROM Location", {name});
        for (int id = 0; configured >= 0 && id < MaxDevices; ++id) {
            const int on = id < configured ? -1 : 0;
            db->Execute("INSERT INTO Network (Location, configured, enabled, InstrumentID, DeviceType, DeviceModel, "
                        "address, Commtype) VALUES (?, ?, ?, ?, 'ZI640', '0', ?, 0)",
                        {name, on, on, id, 11 + id});
        }
    }

    MDIDevFrame& Start() {
        Core::InstallWindowServices();
        frame = std::make_unique<MDIDevFrame>();
        EXPECT_TRUE(frame->MDIForm_Load());
        frame->show();
        return *frame;
    }

    Wire wire;
    Registry::FamilyDescriptor ph = TestSupport::ScopedFamily::Copy("BasicPH");
    std::unique_ptr<MDIDevFrame> frame;
};

TEST_F(Restart, ConnectAllConnectsTheDevicesOfTheOneStoredSite) {
    StoreSite("Plant", 4);
    for (int a = 11; a <= 14; ++a) wire.sim.bus().AddGeneric(a).identification = "ZI64052321";
    TestSupport::ScopedFamily genericWindows(ph);
    MDIDevFrame& f = Start();
    ASSERT_TRUE(f.mnuDevice->isEnabled());

    f.MenuItem("smnuConnectAll")->trigger();
    ASSERT_TRUE(TestSupport::AwaitConnect());
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Devices[n].Answering, -1);
        EXPECT_NE(Devices[n].DeviceWindowOpen, 0);
    }
    EXPECT_EQ(GenericDeviceWindow::alive, 4);
    EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;
    // The tree still shows the site's devices under its row.
    OutlineTree& tree = *NetForm::Instance()->OutlineDevicesTree;
    EXPECT_EQ(tree.ListCount(), 1 + 4 * 5);
    frame.reset();
    EXPECT_EQ(GenericDeviceWindow::alive, 0);
}

// A click on the location row while its device is connected but silent leaves
// the line alone: the device stays connected with its one window, polling goes
// on and finds it again once it answers, and Connect All opens no second window.
TEST_F(Restart, ALocationClickWhileConnectedLeavesTheLineAlone) {
    StoreSite("Plant", 1);
    kvsim::Instrument& device = wire.sim.bus().AddGeneric(11);
    device.identification = "ZI64052321";
    MDIDevFrame& f = Start();
    // The device windows of the main window (the network window aside).
    const auto deviceWindows = [&f] {
        int n = 0;
        for (QMdiSubWindow* w : f.mdiArea->subWindowList())
            if (w->widget() != NetForm::Instance()) ++n;
        return n;
    };
    f.MenuItem("smnuConnectAll")->trigger();
    ASSERT_TRUE(TestSupport::AwaitConnect());
    ASSERT_EQ(Devices[1].Answering, -1);
    ASSERT_EQ(deviceWindows(), 1);

    device.fault = {kvsim::Fault::Silent, -1, 0};
    ASSERT_TRUE(wire.RunUntil([] { return Devices[1].Answering == 0; }, 60));
    NetForm* net = NetForm::Instance();
    net->OutlineDevicesTree->SetListIndex(0);
    net->OutlineDevicesTree_Click(0);
    EXPECT_NE(Devices[1].Connected, 0);
    EXPECT_NE(Devices[1].DeviceWindowOpen, 0);
    device.fault = {};
    EXPECT_TRUE(wire.RunUntil([] { return Devices[1].Answering == -1; }, 60)) << "the polling stopped";

    f.MenuItem("smnuConnectAll")->trigger();
    ASSERT_TRUE(TestSupport::AwaitConnect());
    wire.RunSeconds(2);
    QApplication::processEvents();
    EXPECT_EQ(deviceWindows(), 1) << "a device has one window";
    EXPECT_EQ(Devices[1].Answering, -1);
    frame.reset();
}

// Nothing to connect: the operator is told why, and no port is opened.
TEST_F(Restart, ConnectAllWithNothingToConnectSaysWhy) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> sites;  // name, configured devices
        int text;
        std::string value;
    };
    const Case cases[] = {
        {"OneSiteWithoutDevices", {{"Plant", 0}}, Menu::TxtNoDeviceToConnect, "Plant"},
        {"OneSiteWithoutRowsOfDevices", {{"Plant", -1}}, Menu::TxtNoDeviceToConnect, "Plant"},
        {"TwoSitesNoneChosen", {{"Plant", 2}, {"Annex", 1}}, Menu::TxtNoLocation, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto db = Registry::OpenNetworkDatabase();
        db->Execute("DELETE FROM Location");
        db->Execute("DELETE FROM Network");
        db.reset();
        for (const auto& [site, configured] : c.sites) StoreSite(site, configured);
        wire.boxes.shown.clear();
        MDIDevFrame& f = Start();
        f.MenuItem("smnuConnectAll")->trigger();
        ASSERT_TRUE(TestSupport::AwaitConnect());
        ASSERT_EQ(wire.boxes.shown.size(), 1u);
        EXPECT_EQ(wire.boxes.shown[0].prompt, Set671::FormatMessage(LanguageTexts(c.text), {c.value}));
        EXPECT_EQ(wire.boxes.shown[0].title, LanguageTexts(Menu::TxtConnectAllTitle));
        EXPECT_EQ(PortNotOpen, -1);
        EXPECT_EQ(AppState::ConnectingAll, 0);
        frame.reset();
    }
}

}  // namespace
