// The commands of the Network and Device menus without a wire: the common
// refusals of the dialog openers, the dispatch by model code, the window slots,
// the device pop-up offline, and the refusals of the Network menu.
#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTreeWidgetItem>
#include <QTimer>

#include <functional>

#include "QuietDeviceWindow.h"
#include "WindowChecks.h"
#include "engine/ConnectionLife.h"
#include "families/ph/DevPH.h"
#include "platform/Grid.h"
#include "ScopedFamily.h"
#include "MainWindowFixture.h"
#include "app/ImgLib.h"
#include "app/MenuCommands.h"
#include "app/MenuOpeners.h"
#include "app/MenuPopups.h"
#include "app/NetForm.h"
#include "logs/SettingsExport.h"
#include "logs/ReportTables.h"
#include "logs/SettingsLines.h"
#include "app/WindowArrange.h"
#include "engine/EngineState.h"
#include "platform/Twips.h"
#include "registry/DeviceWindow.h"
#include "registry/NetworkTable.h"
#include "registry/NetworkTree.h"
#include "registry/OutlineTree.h"
#include "registry/StoredFields.h"

namespace {

// Loads the network window into a real main window, triggers menu actions and tree double clicks,
// and checks what opened, what was refused and what was stored. The fixture writes a location to
// the database and clicks it in the tree, which fills the global Devices array with one device in
// slot 3. Tests then set WorkOnline, CommMode or fields of that slot to choose a branch, so these
// settings must come after the location is selected. Dialogs are caught through Menu::ShowModal or
// a queued timer, message boxes through the recorded list, and device families are replaced for
// the length of a scope.
struct RefusalCase {
    // Flags use -1 for true and 0 for false.
    int16_t enabled, answering, online;
    Menu::RefusalResult expected;
};

TEST(MenuOpeners, RefusalTable) {
    using R = Menu::RefusalResult;
    // A disabled device gives Nothing, whatever the other flags say. An enabled one gives Message
    // only when the program is online and the device is not answering; offline, the answering flag
    // does not matter.
    const RefusalCase cases[] = {
        {0, 0, 0, R::Nothing}, {0, -1, -1, R::Nothing}, {0, 0, -1, R::Nothing},
        {-1, 0, -1, R::Message}, {-1, -1, -1, R::Open}, {-1, 0, 0, R::Open}, {-1, -1, 0, R::Open},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Menu::Refusal(c.enabled, c.answering, c.online), c.expected)
            << "enabled " << c.enabled << " answering " << c.answering << " online " << c.online;
}

// Gives each test a shown main window with the network window loaded and an empty tree. The device
// itself is added only by tests that call PlantWithDevice.
class NetFormMenu : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        LoadTexts();
        // The tree nodes are global, so entries of an earlier test would otherwise still be there.
        TreeNodes = {};
        NewFrame();
        net = Menu::LoadNetworkWindow(*frame);
        frame->show();
    }
    void TearDown() override {
        // Tests replace ShowModal with lambdas that refer to their own local variables. Without
        // this reset the next dialog would call into variables that no longer exist.
        Menu::ShowModal = [](QDialog& d) { d.exec(); };
        MainWindowTest::TearDown();
    }
    // Location "Plant" selected with a device of the model (a ZI640) in slot 3;
    // called again, the device becomes one of the model given.
    void PlantWithDevice(const std::string& model = "ZI640") {
        auto db = Registry::OpenNetworkDatabase();
        // The rows are inserted on the first call only; a repeated call finds the location and
        // changes just the model.
        if (db->Query("SELECT Name FROM Location WHERE Name = 'Plant'").empty()) {
            db->Execute("INSERT INTO Location (LocNo, Name) VALUES (1, 'Plant')");
            // Writes one row for each slot, but only InstrumentID 2 is configured and enabled,
            // with address 7. IDs count from 0 and slots from 1, so this row becomes Devices[3].
            for (int id = 0; id < MaxDevices; ++id)
                db->Execute("INSERT INTO Network (Location, configured, enabled, InstrumentID, DeviceType, address) "
                            "VALUES ('Plant', ?, ?, ?, ?, ?)",
                            {id == 2 ? -1 : 0, id == 2 ? -1 : 0, id, "0", id == 2 ? 7 : 100});
        }
        db->Execute("UPDATE Network SET DeviceType = ? WHERE Location = 'Plant' AND InstrumentID = 2", {model.c_str()});
        // The order matters: the locations are read, then shown in the tree, and only the click on
        // row 0 loads the devices of "Plant".
        Global::LoadLocationsFromDB();
        Global::ShowLocationTree();
        net->OutlineDevicesTree_Click(0);
        // Row 1, just below the location, must belong to slot 3. A failed ASSERT leaves only this
        // helper, not the calling test.
        ASSERT_EQ(Global::NetTreeQuery(DeviceOfRow, 1), 3);
        // Selects the device row, so that the menu commands act on slot 3.
        net->OutlineDevicesTree->SetListIndex(1);
    }
    NetForm* net = nullptr;
};

// The location and device rows show the outline's closed picture; the four
// rows under a device show the leaf picture of the program's picture strip.
TEST_F(NetFormMenu, LeafRowsShowTheLeafPicture) {
    PlantWithDevice();
    OutlineTree& tree = *net->OutlineDevicesTree;
    // One location row, one device row and the four rows under the device make 6.
    ASSERT_EQ(tree.ListCount(), 6);
    const QImage leaf = ImgLib::Instance().PictureClipLeaf.at(0).toImage();
    // Draws the icon at the size of the leaf picture, so that the two images can be compared pixel
    // by pixel.
    auto shown = [&](int row) { return tree.Item(row)->icon(0).pixmap(leaf.size()).toImage(); };
    for (int row = 2; row <= 5; ++row) EXPECT_EQ(shown(row), leaf) << "row " << row;
    for (int row : {0, 1}) {
        // A missing icon would also differ from the leaf, so the check below proves something only
        // when there is an icon.
        EXPECT_FALSE(tree.Item(row)->icon(0).isNull()) << "row " << row;
        EXPECT_NE(shown(row), leaf) << "row " << row;
    }
}

TEST_F(NetFormMenu, OpenerRunsByExactCodeAfterTheRefusals) {
    PlantWithDevice();
    std::vector<std::pair<int, std::string>> opened;
    Registry::FamilyDescriptor ph = TestSupport::ScopedFamily::Copy("BasicPH");
    // Replaces the whole opener list of the copy, so Options is the only command this family can
    // open. The lambda refers to the list above, which outlives the registered family.
    ph.Openers = {{Menu::Opener::Options, [&](int16_t d, const std::string& suffix) { opened.emplace_back(d, suffix); }}};
    TestSupport::ScopedFamily withOptionsOnly(ph);
    Registry::FamilyDescriptor near;
    near.Name = "near";
    // "ZI64" is the beginning of "ZI640". A lookup by prefix would run this family's opener and
    // fail the test.
    near.Models = {{"ZI64", " near"}};
    near.Openers[Menu::Opener::Options] = [&](int16_t, const std::string&) { FAIL(); };
    TestSupport::ScopedFamily nearCode(near);

    // Enabled, offline: the menu item opens with text 336, the tree's options row with 1200.
    WorkOnline = 0;
    frame->MenuItem("smnuOptions")->trigger();
    net->OutlineDevicesTree_DblClick(4);  // the options row of the device
    ASSERT_EQ(opened.size(), 2u);
    // The suffix is made of the command's text, two blanks for this family, and the slot number.
    EXPECT_EQ(opened[0], std::make_pair(3, " - " + LanguageTexts(336) + "  3"));
    EXPECT_EQ(opened[1], std::make_pair(3, " - " + LanguageTexts(1200) + "  3"));

    // Online and not answering: text 647 and nothing opens.
    WorkOnline = -1;
    frame->MenuItem("smnuOptions")->trigger();
    // The count stays at 2, so the refusal came before the opener was reached.
    EXPECT_EQ(opened.size(), 2u);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(647));
    EXPECT_EQ(boxes.shown[0].title, LanguageTexts(658));

    // A code without an opener, or a disabled device: nothing at all.
    Devices[3].Answering = -1;
    EXPECT_FALSE(Menu::RunOpener(Menu::Opener::Settings, 3, 336));
    Devices[3].Enabled = 0;
    EXPECT_FALSE(Menu::RunOpener(Menu::Opener::Options, 3, 336));
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// The caption of each family's options dialog and settings editor ends in
// the command's word and the device number, after one blank or, where the
// family writes it as a signed number, two.
TEST_F(NetFormMenu, EachFamilysDialogsEndTheirCaptionsWithTheDeviceNumberAsTheFamilyWritesIt) {
    // The caption of the dialog the command opens, which is then closed.
    const auto captionOf = [](const std::function<void()>& command) {
        // Stays empty when no dialog opens, and the comparison of the ending then fails.
        std::string caption;
        // Queued before the command because the command does not return while its dialog is up.
        // The dialog's own event loop runs this call, which reads the caption and rejects the
        // dialog.
        QTimer::singleShot(0, [&caption] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                caption = dialog->windowTitle().toStdString();
                dialog->reject();
            }
        });
        command();
        return caption;
    };
    struct Case {
        const char* model;
        const char* options;   // the blanks before the number in each caption
        const char* settings;  // (nullptr: the editor makes a caption of its own)
    };
    // For ZI640 the options caption ends in the word, two blanks and 3, while its settings caption
    // has one blank.
    const Case cases[] = {{"ZI640", "  ", " "}, {"UM730", " ", " "},  {"ZI810", " ", " "}, {"DI671", " ", " "},
                          {"KV676", " ", nullptr}, {"DO880", " ", " "}, {"QMA27", "  ", "  "}};
    // Offline, an enabled device passes the refusals without answering, so no link is needed.
    WorkOnline = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // Keeps slot 3 and changes only its model, so every caption ends in the same number.
        PlantWithDevice(c.model);
        const std::string word = " - " + LanguageTexts(336);
        const auto endsIn = [](const std::string& caption, const std::string& end) {
            // The caption must be longer than the ending, so a bare suffix without a title fails.
            // Because the ending includes the word before the blanks, one blank cannot pass for
            // two.
            return caption.size() > end.size() && caption.compare(caption.size() - end.size(), end.size(), end) == 0;
        };
        const std::string options = captionOf([&] { frame->MenuItem("smnuOptions")->trigger(); });
        EXPECT_TRUE(endsIn(options, word + c.options + "3")) << '"' << options << '"';
        if (c.settings) {
            const std::string settings = captionOf([&] { frame->MenuItem("smnuSettings")->trigger(); });
            EXPECT_TRUE(endsIn(settings, word + c.settings + "3")) << '"' << settings << '"';
        }
        // The network window's rows write their own word (text 1200) the same way.
        const std::string fromTree = captionOf([&] { net->OutlineDevicesTree_DblClick(4); });
        EXPECT_TRUE(endsIn(fromTree, " - " + LanguageTexts(1200) + c.options + "3")) << '"' << fromTree << '"';
    }
}

TEST(WindowPositions, CascadeSlots) {
    struct Case {
        int netWidth, top, entry, left, expectedTop;
    };
    // Each entry steps 330 twips right and down. With a network width of 3000, entry 22 is at 3000
    // + 21 * 330 = 9930 and 6930 down. Entry 23 begins a second run at the top, 1320 further right
    // than the first, at 4320; entry 31 is its ninth place, at 4320 + 8 * 330 = 6960. The entries
    // tested beyond that, 32 and 64, stay at 0, 0.
    const Case cases[] = {
        {3000, 0, 1, 3000, 0},     {3000, 0, 2, 3330, 330},     {3000, 0, 22, 3000 + 21 * 330, 21 * 330},
        {3000, 0, 23, 4320, 0},    {3000, 0, 24, 4650, 330},    {3000, 0, 31, 4320 + 8 * 330, 8 * 330},
        {3000, 0, 32, 0, 0},       {3000, 0, 64, 0, 0},         {0, 0, 1, 0, 0},
        {0, 370, 1, 0, 370},       {0, 370, 23, 1320, 370},     {3000, 370, 2, 3330, 700},
    };
    for (const auto& c : cases) {
        // The result is indexed by the entry number itself, counted from 1.
        const auto p = Resizcod::ComputePositions(c.netWidth, c.top);
        EXPECT_EQ(p[c.entry].Left, c.left) << "entry " << c.entry << " width " << c.netWidth << " top " << c.top;
        EXPECT_EQ(p[c.entry].Top, c.expectedTop) << "entry " << c.entry << " width " << c.netWidth;
    }
}

TEST_F(NetFormMenu, ComputeWindowPositionsFollowsTheNetworkWindowAndTheModemBar) {
    // Any value but 0 will do; it makes the reset by ComputeWindowPositions visible.
    Resizcod::CascadeCounter = 5;
    Resizcod::ComputeWindowPositions();
    EXPECT_EQ(WindowPositions[1].Left, NetForm::WidthTwips);
    EXPECT_EQ(Resizcod::CascadeCounter, 0);
    // One call must clear the check mark in both the menu bar and the pop-up.
    Menu::SetEntireNetwork(false);
    EXPECT_FALSE(frame->MenuItem("smnuEntireNet")->isChecked());
    EXPECT_FALSE(Menu::PopupItem("popupDevEntireNet")->isChecked());
    frame->resize(900, 640);
    QApplication::processEvents();
    // After the resize the network window keeps its fixed width and takes the full height of the
    // MDI area.
    EXPECT_EQ(net->parentWidget()->geometry(),
              QRect(0, 0, Platform::TwipsToPixels(NetForm::WidthTwips), frame->mdiArea->height()));
    // In modem mode, with the entire network switched off above, the cascade starts at the left
    // edge and 370 twips down.
    CommMode = 2;
    Resizcod::ComputeWindowPositions();
    EXPECT_EQ(WindowPositions[1].Left, 0);
    EXPECT_EQ(WindowPositions[1].Top, 370);
    CommMode = 0;
    // The setting is shared by both menus and reaches beyond this test, so it is switched back on.
    Menu::SetEntireNetwork(true);
}

TEST_F(NetFormMenu, DevicePopupOfflineFollowsTheEnabledFlag) {
    PlantWithDevice();
    WorkOnline = 0;
    struct Case {
        int16_t enabled;
        bool enable, disable, options;
    };
    // An enabled device can be disabled or have its options opened; a disabled one can only be
    // enabled. Connect, Disconnect and Settings stay off in both cases because the program is
    // offline.
    for (const Case c : {Case{-1, false, true, true}, Case{0, true, false, false}}) {
        Devices[3].Enabled = c.enabled;
        // The items get their state when the menu is prepared, so this must follow each change of
        // the flag.
        Menu::PreparePopupDevMenu();
        EXPECT_FALSE(Menu::PopupItem("popupDevConnect")->isEnabled());
        EXPECT_FALSE(Menu::PopupItem("popupDevDisconnect")->isEnabled());
        EXPECT_FALSE(Menu::PopupItem("popupDevSettings")->isEnabled());
        EXPECT_EQ(Menu::PopupItem("popupDevEnable")->isEnabled(), c.enable) << c.enabled;
        EXPECT_EQ(Menu::PopupItem("popupDevDisable")->isEnabled(), c.disable) << c.enabled;
        EXPECT_EQ(Menu::PopupItem("popupDevOptions")->isEnabled(), c.options) << c.enabled;
    }
    EXPECT_FALSE(Menu::PopupItem("popupDevSpecialOptions")->isVisible());
}

TEST_F(NetFormMenu, DeviceMenuOffersOnlyTheDialogsTheModelsFamilyHas) {
    PlantWithDevice();
    // Connected and online, so that neither state can be the reason for a disabled item and only
    // the family's openers decide.
    Devices[3].Connected = -1;
    WorkOnline = -1;
    const char* items[] = {"smnuSpecialOptions", "smnuRemoteControl", "smnuInstrLogData"};
    // The pop-up's Special Options and Remote Control items are hidden, so disabled, at design.
    const char* popupItems[] = {"popupDevInstrLogData"};
    Menu::PrepareDeviceMenu();
    Menu::PreparePopupDevMenu();
    for (const char* item : items) EXPECT_FALSE(frame->MenuItem(item)->isEnabled()) << item;
    for (const char* item : popupItems) EXPECT_FALSE(Menu::PopupItem(item)->isEnabled()) << item;

    // A family that has the dialogs offers them.
    Registry::FamilyDescriptor ph = TestSupport::ScopedFamily::Copy("BasicPH");
    // The openers do nothing: their presence in the descriptor is enough to enable the items.
    for (auto opener : {Menu::Opener::SpecialOptions, Menu::Opener::RemoteKeypad, Menu::Opener::InstrumentLog})
        ph.Openers[opener] = [](int16_t, const std::string&) {};
    TestSupport::ScopedFamily withAll(ph);
    // The menus must be prepared again to take in the newly registered family.
    Menu::PrepareDeviceMenu();
    Menu::PreparePopupDevMenu();
    for (const char* item : items) EXPECT_TRUE(frame->MenuItem(item)->isEnabled()) << item;
    for (const char* item : popupItems) EXPECT_TRUE(Menu::PopupItem(item)->isEnabled()) << item;
}

TEST_F(NetFormMenu, RightButtonOnADeviceWindowPopsUpTheMainWindowsMenus) {
    PlantWithDevice();
    WorkOnline = -1;
    Devices[3].Connected = -1;
    Devices[3].LogRequest = -1;
    DevPH window;
    // The window is built by hand instead of through OpenDeviceWindow, so its slot number, the
    // pointer in Devices and the open flag have to be set here.
    window.NrOfDevice = 3;
    Devices[3].DeviceWindow = &window;
    Devices[3].DeviceWindowOpen = -1;
    window.show();
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    // Sent straight to the panel, so the window's own mouse handling has to find the program's
    // pop-up.
    QApplication::sendEvent(window.SSPanel1, &right);
    QMenu* dev = Menu::popupDevMenu();
    ASSERT_TRUE(dev->isVisible()) << "the device pop-up is the program's, not a test's";
    EXPECT_TRUE(Menu::PopupItem("popupDevDisconnect")->isEnabled());
    EXPECT_FALSE(Menu::PopupItem("popupDevConnect")->isEnabled());
    EXPECT_TRUE(Menu::PopupItem("popupDevGraphicLog")->isEnabled());
    dev->hide();

    QMouseEvent onGrid(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                       Qt::NoModifier);
    // A Qt scroll area gets its mouse events through the viewport, so an event sent to the grid
    // widget itself would not act like a click on the cells.
    QApplication::sendEvent(window.LogGrid().Widget()->viewport(), &onGrid);
    EXPECT_TRUE(Menu::popupLogMenu()->isVisible());
    Menu::popupLogMenu()->hide();
    // Cleared before the local window is destroyed at the end of the test.
    Devices[3].DeviceWindowOpen = 0;
}

// A real device window of every family opens at its cascade place of the main
// window: beside the network window, and below the modem bar in remote-modem
// mode, never under either.
TEST_F(NetFormMenu, DeviceWindowsOfEveryFamilyOpenBesideTheNetworkWindowAndBelowTheModemBar) {
    // The position in this list gives the slot: "ZI640" goes to slot 1 and "QMA26" to slot 7.
    const char* codes[] = {"ZI640", "UM730", "ZI810", "DI671", "KV676", "DO880", "QMA26"};
    {
        auto db = Registry::OpenNetworkDatabase();
        db->Execute("INSERT INTO Location (LocNo, Name) VALUES (1, 'Plant')");
        for (int id = 0; id < MaxDevices; ++id) {
            // The first seven IDs become configured devices with addresses 1 to 7; the rest are
            // empty rows with address 100.
            const bool used = id < static_cast<int>(std::size(codes));
            db->Execute("INSERT INTO Network (Location, configured, enabled, InstrumentID, DeviceType, DeviceModel, "
                        "address, LogRequest) VALUES ('Plant', ?, ?, ?, ?, '0', ?, 0)",
                        {used ? -1 : 0, used ? -1 : 0, id, used ? codes[id] : "0", used ? id + 1 : 100});
        }
    }
    Global::LoadLocationsFromDB();
    Global::ShowLocationTree();
    net->OutlineDevicesTree_Click(0);
    // Has to come before the first OpenDeviceWindow below.
    Core::InstallWindowServices();
    WorkOnline = 0;
    frame->resize(1600, 1100);
    QApplication::processEvents();
    for (int16_t mode : {int16_t{0}, int16_t{2}}) {
        CommMode = mode;
        // Repeated for each mode, because the places depend on whether the modem bar is there.
        Global::ArrangeNetworkWindow();
        const int top = mode == 2 ? Resizcod::ModemBarBottom() : 0;
        const QWidget* netFrame = net->parentWidget();
        for (int d = 1; d <= static_cast<int>(std::size(codes)); ++d) {
            SCOPED_TRACE(std::string(codes[d - 1]) + (mode == 2 ? " with the modem bar" : ""));
            Global::OpenDeviceWindow(static_cast<int16_t>(d), static_cast<int16_t>(Global::NetTreeQuery(RowOfDevice, d)));
            QApplication::processEvents();
            ASSERT_NE(Devices[d].DeviceWindowOpen, 0);
            QWidget* w = Devices[d].DeviceWindow->Widget();
            // A device window may sit inside an MDI frame; then the frame has the place in the
            // main window and the inner widget only an offset within it.
            const QWidget* placed = qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
            // Slot 3 without the modem bar is expected 2 * 330 = 660 twips right of the network
            // window's edge and 660 down.
            EXPECT_EQ(placed->pos(), QPoint(Platform::TwipsToPixels(NetForm::WidthTwips + (d - 1) * 330),
                                            Platform::TwipsToPixels(top + (d - 1) * 330)));
            // QRect::right() is the last column inside the rectangle, so a window that starts
            // exactly at the network window's width passes.
            EXPECT_GE(placed->x(), netFrame->geometry().right()) << "not under the network window";
            EXPECT_GE(placed->y(), Platform::TwipsToPixels(top)) << "not under the modem bar";
        }
        // The windows must be gone before the next mode, which opens the same slots again and
        // expects them at their new places.
        TestSupport::CloseDeviceWindows();
        QApplication::processEvents();
    }
    CommMode = 0;
}

// A device window that only records its closing.
class PlainWindow : public QWidget, public TestSupport::QuietDeviceWindow {
public:
    QWidget* Widget() override { return this; }
    // Clears the open flag of slot 3, which is how the menu code learns that the window has
    // closed. The slot is fixed, so this class fits only tests that use Devices[3].
    void closeEvent(QCloseEvent* e) override {
        Devices[3].DeviceWindowOpen = 0;
        e->accept();
    }
};

TEST_F(NetFormMenu, NetworkDialogIsRefusedWhileADeviceWindowIsOpen) {
    PlantWithDevice();
    std::vector<std::string> shown;
    // Records the class name instead of running the dialog, so the trigger returns at once and
    // nothing waits for an operator.
    Menu::ShowModal = [&](QDialog& d) { shown.push_back(d.metaObject()->className()); };
    // The flag alone causes the refusal; no window stands behind it.
    Devices[3].DeviceWindowOpen = -1;
    frame->MenuItem("smnuLoadNetCfg")->trigger();
    frame->MenuItem("smnuLoadLocCfg")->trigger();
    EXPECT_TRUE(shown.empty());
    // One box for each of the two refused commands.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(644));
    Devices[3].DeviceWindowOpen = 0;
    frame->MenuItem("smnuLoadNetCfg")->trigger();
    frame->MenuItem("smnuLocInfo")->trigger();
    EXPECT_EQ(shown, (std::vector<std::string>{"NetworkSettingForm", "LocationInfoForm"}));
}

TEST_F(NetFormMenu, DisableOfflineAsksBeforeClosingTheWindow) {
    PlantWithDevice();
    WorkOnline = 0;
    PlainWindow window;
    window.show();
    // The command closes the window through this pointer, so it must be set together with the open
    // flag.
    Devices[3].DeviceWindow = &window;
    Devices[3].DeviceWindowOpen = -1;

    boxes.Answer(Platform::IdNo);
    frame->MenuItem("smnuDisable")->trigger();
    // After No, both the device and its window must be as they were.
    EXPECT_EQ(Devices[3].Enabled, -1);
    EXPECT_NE(Devices[3].DeviceWindowOpen, 0);

    boxes.Answer(Platform::IdYes);
    frame->MenuItem("smnuDisable")->trigger();
    // After Yes the window has really been closed: only its closeEvent clears this flag here.
    EXPECT_EQ(Devices[3].DeviceWindowOpen, 0);
    EXPECT_EQ(Devices[3].Enabled, 0);
    // Read back from the database to show that the change was stored and not just made in memory.
    // InstrumentID 2 is slot 3.
    auto rows = Registry::OpenNetworkDatabase()->Query("SELECT enabled FROM Network WHERE InstrumentID = 2");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].ToInt(), 0);
    EXPECT_EQ(boxes.shown.size(), 2u);
    // The slot must not keep a pointer to a local window that is about to be destroyed.
    Devices[3].DeviceWindow = nullptr;
}

TEST_F(NetFormMenu, ConnectOverTheModemChecksTheLocationFirst) {
    PlantWithDevice();
    CommMode = 2;
    PortNotOpen = 0;
    std::vector<std::string> shown;
    Menu::ShowModal = [&](QDialog& d) { shown.push_back(d.metaObject()->className()); };
    struct Case {
        int state;
        const char *phone, *master;
        int text;  // 0: no message
        int16_t pending;
    };
    // "----" stands for a missing entry: without a phone number text 5299 appears, without a
    // master password 5300, without both 5301. With both present, state 101 marks the device as
    // waiting for the call, while state 102 does not.
    const Case cases[] = {
        {101, "----", "xxxx", 5299, 0}, {106, "0123", "----", 5300, 0}, {110, "----", "----", 5301, 0},
        {101, "0123", "xxxx", 0, -1},    {102, "0123", "xxxx", 0, 0},
    };
    for (const auto& c : cases) {
        ModemState = c.state;
        DialNumber = c.phone;
        MasterDevicePassword = c.master;
        // The mark of an earlier round would otherwise be taken for the result of this one.
        Devices[3].ModemConnectPending = 0;
        boxes.shown.clear();
        shown.clear();
        // False even when nothing is missing: the device is at most marked as waiting, and
        // Connected stays 0.
        EXPECT_FALSE(Menu::ConnectDevice(3, 1)) << c.state;
        EXPECT_EQ(Devices[3].ModemConnectPending, c.pending) << c.state << c.phone << c.master;
        if (c.text == 0) {
            EXPECT_TRUE(boxes.shown.empty()) << c.state;
            EXPECT_TRUE(shown.empty()) << c.state;
        } else {
            ASSERT_EQ(boxes.shown.size(), 1u) << c.text;
            EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(c.text));
            // After the message the dialog for the locations opens, where the missing entry can be
            // filled in.
            EXPECT_EQ(shown, std::vector<std::string>{"LocationsSettingForm"});
        }
        EXPECT_EQ(Devices[3].Connected, 0);
        // A marked device has asked for a new dial series.
        EXPECT_EQ(DialRequested, c.pending != 0) << c.state;
        // The link state is global; without the reset, the dial request of the fourth case could
        // show up in the fifth, which expects none.
        ResetModemLinkState();
    }
    CommMode = 0;
}

// A settings window whose report is two lines.
class ReportSettingsWindow : public QWidget, public SettingsWindow {
public:
    void LoadInformation() override {}
    // Report lines count from 1, and SettingsLineCount gives the last one to use.
    void FillSettingsReport() override {
        Global::SettingsLines[1] = "Setpoint 1   7.00 pH";
        Global::SettingsLines[2] = "Alarm delay  30 s";
        Global::SettingsLineCount = 2;
        ++fills;
    }
    QWidget* Widget() override { return this; }
    void SetStatus(const std::string&, int) override {}
    void EnableSet(bool) override {}
    // Counts how often a report was asked for, including those that never reach a file.
    int fills = 0;
};

TEST_F(NetFormMenu, SettingsReportGoesToTheChosenFile) {
    PlantWithDevice();
    Global::PutItemStringsIntoMDB();  // as the start-up does
    TestSupport::ScriptedCommonDialogs dialogs;
    ReportSettingsWindow settings;
    Devices[3].DeviceWindowOpen = -1;

    // Without an open settings window nothing happens.
    EXPECT_FALSE(Menu::SaveSettingsToTXTFile());
    EXPECT_TRUE(dialogs.requests.empty());

    Devices[3].SettingsWindow = &settings;
    Devices[3].SettingsWindowOpen = -1;
    // An answer without a value stands for Cancel in the scripted dialog.
    dialogs.saveAnswers.push_back(std::nullopt);  // cancelled: nothing written
    EXPECT_FALSE(Menu::SaveSettingsToTXTFile());
    ASSERT_EQ(dialogs.requests.size(), 1u);
    // The suggested name carries the slot number in two digits, so slot 3 gives "Device03.txt".
    EXPECT_EQ(dialogs.requests[0].fileName, "Device03.txt");

    dialogs.saveAnswers.push_back(folder.File("Device03.txt"));
    EXPECT_TRUE(Menu::SaveSettingsToTXTFile()) << (boxes.shown.empty() ? "" : boxes.shown[0].prompt);
    ASSERT_TRUE(folder.Exists("Device03.txt"));
    EXPECT_NE(folder.ReadFile("Device03.txt").find("Setpoint 1   7.00 pH"), std::string::npos);
    // Three calls but two fills: the first found no settings window, while the cancelled one had
    // its report filled as well.
    EXPECT_EQ(settings.fills, 2);
    // The settings window is a local variable, so the slot must let go of it before the test ends.
    Devices[3].SettingsWindow = nullptr;
    Devices[3].SettingsWindowOpen = 0;
    Devices[3].DeviceWindowOpen = 0;
}

}  // namespace
