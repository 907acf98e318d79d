/*
 * Drives the network outline in a real Qt tree and checks the global tables behind it: TreeNodes
 * by row, Devices by slot and WindowEntries by device. The fixture stores three locations and
 * their devices; a test then shows the location rows, selects one so that its devices are loaded
 * and inserted below it, and compares the result. One flat row number links the outline, TreeNodes
 * and the queries, so a change in the number of rows per device shifts the expected values
 * throughout. Locations must be loaded before the tree is shown, and the tree shown before a row
 * is selected.
 */
#include <QTreeWidget>

#include "RegistryFixture.h"
#include "registry/NetworkTable.h"
#include "registry/OutlineTree.h"

namespace {

class NetworkTreeModel : public RegistryTest {
protected:
    // The order counts: the base class sets the language texts that row titles are made of, the
    // outline is registered before a tree call needs it, and the locations are loaded only once
    // their rows are stored. LocNo 1, 2 and 3 become locations 2, 3 and 4, on tree rows 0, 1 and
    // 2.
    void SetUp() override {
        RegistryTest::SetUp();
        form.resize(300, 600);
        tree = new QTreeWidget(&form);
        outline = new OutlineTree(tree, &form);
        Registry::SetNetworkOutline(outline);
        // RefreshNetworkTree does nothing while this window is hidden.
        form.show();

        auto db = Db();
        const char* sql = "INSERT INTO Location (LocNo, Name, Description, Phone, masterno, address) VALUES (?, ?, '', ?, ?, ?)";
        db->Execute(sql, {1, "North", "0301", 2, "north.example"});
        db->Execute(sql, {2, "Centre", "", 5, "10.1.1.1"});
        db->Execute(sql, {3, "South", "0455", 100, ""});
        Global::LoadLocationsFromDB();
        // Centre: devices at addresses 5 (password 111), 3 (disabled) and 5 again.
        AddNetworkRow("North", 0, "ZI640", 2, 900);
        // InstrumentID 0, 1 and 2 of Centre end up in Devices[1], [2] and [3].
        AddNetworkRow("Centre", 0, "ZI640", 5, 111);
        AddNetworkRow("Centre", 1, "DI671", 3, 222);
        AddNetworkRow("Centre", 2, "QMA26", 5, 333);
        db->Execute("UPDATE Network SET enabled=0 WHERE DeviceType='DI671'");
    }
    // Unregisters the outline while it still exists; the form and its tree are destroyed with the
    // fixture right afterwards.
    void TearDown() override {
        Registry::SetNetworkOutline(nullptr);
        RegistryTest::TearDown();
    }
    // Lists the flat rows in order, including children of rows that are not expanded.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int r = 0; r < outline->ListCount(); ++r) rows.push_back(outline->List(r));
        return rows;
    }

    QWidget form;
    QTreeWidget* tree = nullptr;
    OutlineTree* outline = nullptr;
};

using Texts = std::vector<std::string>;

}  // namespace

TEST_F(NetworkTreeModel, LocationRowsOnlyUntilALocationIsSelected) {
    Global::ShowLocationTree();
    EXPECT_EQ(Rows(), (Texts{"North", "Centre", "South"}));
    EXPECT_EQ(outline->ListIndex(), -1);
    EXPECT_EQ(TreeNodes[1].Kind, TreeNodeKind::Location);
    EXPECT_EQ(TreeNodes[1].Location, 3);
    // A location row has no device, so its DeviceNo repeats the location number.
    EXPECT_EQ(TreeNodes[1].DeviceNo, 3);
    EXPECT_EQ(tree->topLevelItemCount(), 3);
}

TEST_F(NetworkTreeModel, SelectingALocationLoadsItsDevicesAndSetsTheSelectedGlobals) {
    Global::ShowLocationTree();
    Global::SelectLocation(1, -1);  // "Centre"

    EXPECT_EQ(Devices[1].Location, "Centre");
    EXPECT_EQ(Devices[3].DeviceType, "QMA26");
    // The slot after the last loaded device stays empty.
    EXPECT_EQ(Devices[4].Location, "");
    // Each device takes five rows, its own and four children. Device d therefore starts at row 2 +
    // 5 * (d - 1), which gives 2, 7 and 12, and South moves from row 2 to row 17.
    const Texts expected{"North", "Centre",
                         "T6 1", " T509 ", " T510 ", " T511 ", " T512 ",
                         "T6 2 T508 ", " T509 ", " T510 ", " T511 ", " T512 ",
                         "T6 3", " T509 ", " T510 ", " T511 ", " T512 ",
                         "South"};
    EXPECT_EQ(Rows(), expected);

    struct Node {
        int row;
        TreeNodeKind kind;
        int16_t device, level;
        const char* text;
    };
    // Samples each kind of row. Node 7 holds the plain "T6 2", while the outline shows the same
    // row with the disabled mark "T508" added.
    const Node nodes[] = {
        {1, TreeNodeKind::Location, 3, 1, "Centre"},   {2, TreeNodeKind::Device, 1, 2, "T6 1"},
        {3, TreeNodeKind::DeviceView, 1, 3, " T509 "}, {6, TreeNodeKind::Settings, 1, 3, " T512 "},
        {7, TreeNodeKind::Device, 2, 2, "T6 2"},       {10, TreeNodeKind::Options, 2, 3, " T511 "},
        {17, TreeNodeKind::Location, 4, 1, "South"},
    };
    for (const auto& n : nodes) {
        SCOPED_TRACE(n.row);
        const TreeNode& t = TreeNodes[n.row];
        EXPECT_EQ(t.Row, n.row);
        EXPECT_EQ(t.Kind, n.kind);
        EXPECT_EQ(t.DeviceNo, n.device);
        EXPECT_EQ(t.Level, n.level);
        EXPECT_EQ(t.Text, n.text);
        EXPECT_EQ(outline->Indent(n.row), n.level);
        EXPECT_EQ(t.Location, n.row == 17 ? 4 : 3);
    }
    EXPECT_EQ(outline->PictureType(2), OutlineControl::Closed);
    EXPECT_EQ(outline->PictureType(4), OutlineControl::Leaf);
    // The flat rows hang in the Qt tree by level, and the location row is expanded.
    EXPECT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(outline->Item(1)->childCount(), 3);
    EXPECT_EQ(outline->Item(7)->childCount(), 4);
    EXPECT_TRUE(outline->IsExpanded(1));

    // Window entries: two-digit titles, disabled mark, settings row.
    EXPECT_EQ(WindowEntries[1].Title, "T6  01");
    EXPECT_EQ(WindowEntries[2].Title, "T6  02 T508 ");
    // The entry points at the device's settings row, its last child: 7 + 4 = 11.
    EXPECT_EQ(WindowEntries[2].TreeRow, 11);
    EXPECT_EQ(Global::DevWindowQuery(DeviceOfTreeRow, int64_t{11}), WindowQueryValue(int32_t{2}));

    // Centre has no phone number, so the number to dial is a placeholder while the phone itself
    // stays empty.
    EXPECT_EQ(DialNumber, "----");
    EXPECT_EQ(SelectedLocationPhone, "");
    EXPECT_EQ(SelectedLocationAddress, "10.1.1.1");
    EXPECT_EQ(MasterDevicePassword, "111");  // the first device at address 5
}

TEST_F(NetworkTreeModel, MasterDevicePasswordByMasterAddress) {
    struct Case {
        int masterNo;
        const char* password;
    };
    // Address 3 belongs to the disabled device, whose password is still used. Master number 100
    // gives "xxxx"; numbers that no loaded device has as its address, such as 40 or -1, give
    // "----".
    const Case cases[] = {{5, "111"}, {3, "222"}, {100, "xxxx"}, {40, "----"}, {7, "----"}, {-1, "----"}};
    for (const auto& c : cases) {
        Db()->Execute("UPDATE Location SET masterno=? WHERE Name='Centre'", {c.masterNo});
        // The master number was changed in the database only, so the locations are loaded again
        // before the selection.
        Global::LoadLocationsFromDB();
        Global::ShowLocationTree();
        Global::SelectLocation(1, -1);
        EXPECT_EQ(MasterDevicePassword, c.password) << c.masterNo;
    }
    Global::SelectLocation(0, -1);  // "North": a phone number
    EXPECT_EQ(DialNumber, "0301");
    EXPECT_EQ(SelectedLocationPhone, "0301");
}

TEST_F(NetworkTreeModel, QueriesAnswerByRowDeviceAndText) {
    Global::ShowLocationTree();
    Global::SelectLocation(1, -1);
    struct Case {
        int16_t selector;
        int32_t key;
        int16_t result;
    };
    // Child rows answer for their parents: row 8 is the first child of device 2, and row 13 lies
    // under device 3 in location 3. Row 300 is inside the table but unused and gives kind 0,
    // whereas row -1 and the unknown selector 11 give NotFound.
    const Case cases[] = {
        {DeviceOfRow, 8, 2},      {LocationOfRow, 13, 3}, {LocationOfRow, 17, 4}, {KindOfRow, 7, 1},
        {KindOfRow, 300, 0},      {RowOfDevice, 3, 12},   {RowOfDevice, 2, NotFound},  // device 2 is disabled
        {RowOfDevice, 4, NotFound}, {DeviceOfRow, -1, NotFound}, {LocationOfRow, -1, NotFound},
        {KindOfRow, -1, NotFound},  {11, 3, NotFound},
    };
    for (const auto& c : cases) EXPECT_EQ(Global::NetTreeQuery(c.selector, c.key), c.result) << c.selector << "/" << c.key;
    EXPECT_EQ(Global::NetTreeQuery(LocationOfText, std::string("South")), 4);
    EXPECT_EQ(Global::NetTreeQuery(LocationOfText, std::string("West")), NotFound);
    EXPECT_EQ(Global::NetTreeQueryText(TextOfRow, 7), std::optional<std::string>("T6 2"));
    EXPECT_EQ(Global::NetTreeQueryText(TextOfRow, -1), std::nullopt);
    // Row 321 lies beyond the table, which raises an exception instead of returning NotFound.
    EXPECT_THROW(Global::NetTreeQuery(KindOfRow, 321), std::out_of_range);
}

TEST_F(NetworkTreeModel, RefreshSavesAndRebuildsOnlyWhileTheWindowIsShown) {
    Global::ShowLocationTree();
    Global::SelectLocation(1, -1);
    // Enables device 2 in memory only. The stored row keeps enabled=0 until a refresh saves the
    // devices, which is how the two counts below tell whether one took place.
    Devices[2].Enabled = -1;
    form.hide();
    Global::RefreshNetworkTree(3, -1);
    EXPECT_EQ(outline->List(7), "T6 2 T508 ");
    EXPECT_EQ(CountRows("Network", "enabled=0"), 1);

    form.show();
    Global::RefreshNetworkTree(3, -1);
    EXPECT_EQ(outline->List(7), "T6 2");
    EXPECT_EQ(CountRows("Network", "enabled=0"), 0);

    // A location without a row (nothing selected) shows the location rows only.
    Global::RefreshNetworkTree(Global::NetTreeQuery(LocationOfRow, -1), -1);
    EXPECT_EQ(Rows(), (Texts{"North", "Centre", "South"}));
    EXPECT_FALSE(outline->IsExpanded(1));
    // Selecting no location leaves the loaded network and the globals alone.
    Global::SelectLocation(-1, -1);
    EXPECT_EQ(Devices[1].Location, "Centre");
    EXPECT_EQ(MasterDevicePassword, "111");
}

// A rebuild selects again the row of the same kind, location and device, so
// that the commands keep acting on the device the operator chose; a row the new
// outline lacks leaves nothing selected.
TEST_F(NetworkTreeModel, RebuildsKeepTheSelectedRow) {
    Global::ShowLocationTree();
    outline->SetListIndex(1);
    Global::SelectLocation(1, -1);  // "Centre", as a click on its row
    EXPECT_EQ(outline->ListIndex(), 1) << "the location row";

    // Row 10 is the third child of device 2, 7 + 3.
    outline->SetListIndex(10);  // the options row of device 2
    Devices[2].Enabled = -1;
    Global::RefreshNetworkTree(3, -1);
    EXPECT_EQ(outline->ListIndex(), 10);
    EXPECT_EQ(Registry::SelectedTreeDevice(), 2);

    Devices[1].Configured = 0;  // its rows go: device 2's rows move up
    Global::RefreshNetworkTree(3, -1);
    // Without device 1's five rows, device 2 starts at row 2 and its options row is 2 + 3 = 5.
    EXPECT_EQ(outline->ListIndex(), 5);
    EXPECT_EQ(Global::NetTreeQuery(KindOfRow, 5), static_cast<int16_t>(TreeNodeKind::Options));
    EXPECT_EQ(Registry::SelectedTreeDevice(), 2);

    Devices[2].Configured = 0;
    Global::RefreshNetworkTree(3, -1);
    EXPECT_EQ(outline->ListIndex(), -1);
}

TEST_F(NetworkTreeModel, CollapseDeviceRowsOfClosedWindows) {
    Global::ShowLocationTree();
    Global::SelectLocation(1, -1);
    for (int row : {2, 7, 12}) outline->SetExpanded(row, true);
    // The handle is kept on the child row 8, but it is the parent device row 7 that collapses.
    TreeNodes[8].WindowHandle = 0x4242;  // device view row of device 2
    Global::CollapseDeviceNode(0x4242);
    EXPECT_FALSE(outline->IsExpanded(7));
    EXPECT_TRUE(outline->IsExpanded(2));
    Global::CollapseDeviceNode(0x9999);  // unknown handle: nothing

    // Only device 3 counts as having an open window, so its row 12 stays expanded while device 1's
    // row 2 is closed.
    Devices[3].DeviceWindowOpen = -1;
    Global::CollapseClosedDeviceNodes();
    EXPECT_FALSE(outline->IsExpanded(2));
    EXPECT_TRUE(outline->IsExpanded(12));
}

// The largest outline: 99 location rows (2 to 100) plus 31 devices of five rows each make 99 + 155
// = 254 rows, numbered 0 to 253. Adding a row per device would push the last ones past that limit.
TEST_F(NetworkTreeModel, FullOutlineStaysBelowTheNotFoundRow) {
    for (int i = 2; i <= 100; ++i) Locations[i].Name = "L" + std::to_string(i);
    Core::ResetDeviceTable();
    for (int s = 1; s <= 31; ++s) PutDevice(s, "L2", "ZI640", s);
    Global::RefreshNetworkTree(2, -1);
    EXPECT_EQ(outline->ListCount(), 254);
    EXPECT_EQ(TreeNodes[253].Row, 253);
    EXPECT_EQ(TreeNodes[253].Location, 100);
}
