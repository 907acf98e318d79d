/*
 * Exercises the Network table of the database against the Devices array: load, save, rename,
 * delete, reset and enabling of single devices. A location's rows are matched by its exact name
 * and fill the slots from 1 in id order, and a save numbers them from 0 in InstrumentID. Loads and
 * saves must take effect whole or not at all, so several tests break one half-way and look at what
 * is left. Rows of other locations serve as witnesses that an operation stayed within its own.
 */
#include <sys/stat.h>

#include "RegistryFixture.h"
#include "registry/NetworkTable.h"

namespace {

class NetworkTable : public RegistryTest {};

// Three devices that differ where a mix-up could hide: addresses 11 to 13, log times 60, 120 and
// 180, slot 2 disabled, and slot 3 of another type with a subtype. Flags use -1 for true.
void FillSite(const std::string& location) {
    Core::ResetDeviceTable();
    for (int s = 1; s <= 3; ++s) {
        DeviceRecord& d = Devices[s];
        d.Location = location;
        d.Configured = -1;
        d.Enabled = s == 2 ? 0 : -1;
        d.Address = static_cast<int16_t>(10 + s);
        d.Password = 12345 + s;
        d.DeviceType = s == 3 ? "QMA27" : "DI671";
        d.DevSubType = s == 3 ? "1" : "";
        d.DeviceModel = "910";
        d.LogTime = static_cast<int16_t>(60 * s);
        d.LogRequest = -1;
        d.ParamReqShow5 = 0;
        d.HoldPwd = 4;
        d.TempUnit = 1;
        d.Commtype = 1;
        d.MaxSamples = 30000;
    }
}

}  // namespace

TEST_F(NetworkTable, DatabaseFileIsReadableByItsOwnerOnly) {
    struct stat st {};
    ASSERT_EQ(::stat(folder.File("Network.mdb").c_str(), &st), 0);
    // The mask keeps the permission bits alone; st_mode also carries the file type.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(NetworkTable, SavedLocationLoadsIntoTheSameSlots) {
    AddNetworkRow("Other", 0);
    FillSite("Site A");
    // Taken before the reset below, so the loaded slots are compared with what was really saved.
    const auto before = Devices;
    ASSERT_TRUE(Global::SaveNetworkToDB());
    EXPECT_EQ(CountRows("Network", "Location='Site A'"), 3);
    auto ids = Db()->Query("SELECT InstrumentID FROM Network WHERE Location='Site A' ORDER BY id");
    EXPECT_EQ(ids[0][0].ToInt(), 0);
    EXPECT_EQ(ids[2][0].ToInt(), 2);

    Core::ResetDeviceTable();
    Global::LoadNetworkFromDB("Site A");
    for (int s = 1; s <= 3; ++s) {
        SCOPED_TRACE(s);
        const DeviceRecord &a = Devices[s], &b = before[s];
        EXPECT_EQ(a.Location, b.Location);
        // FillSite sets no InstrumentID. The save gives slot s the number s - 1, and the load
        // brings it back.
        EXPECT_EQ(a.InstrumentID, s - 1);
        EXPECT_EQ(a.Enabled, b.Enabled);
        EXPECT_EQ(a.Address, b.Address);
        EXPECT_EQ(a.Password, b.Password);
        EXPECT_EQ(a.DeviceType, b.DeviceType);
        EXPECT_EQ(a.DevSubType, b.DevSubType);
        EXPECT_EQ(a.LogTime, b.LogTime);
        EXPECT_EQ(a.LogRequest, -1);
        EXPECT_EQ(a.ParamReqShow5, 0);
        EXPECT_EQ(a.HoldPwd, 4);
        EXPECT_EQ(a.MaxSamples, 30000);
        EXPECT_EQ(a.TempUnit, 1);
        // FillSite sets TempUnit alone; the load must fill the shown unit from it as well.
        EXPECT_EQ(a.TempUnitShown, 1);
        EXPECT_EQ(a.Commtype, 1);
    }
    EXPECT_EQ(Devices[4].Location, "");
    // A slot without a row has the default address 100, not 0.
    EXPECT_EQ(Devices[4].Address, 100);

    // Rename, then delete: the other location's row is never touched.
    Global::RenameNetworkLocation("Site A", "Site B");
    EXPECT_EQ(CountRows("Network", "Location='Site B'"), 3);
    Core::ResetDeviceTable();
    Global::LoadNetworkFromDB("Site B");
    EXPECT_EQ(Devices[3].DeviceType, "QMA27");
    Global::DeleteLocationNetwork("Site B");
    EXPECT_EQ(CountRows("Network"), 1);
    EXPECT_EQ(CountRows("Network", "Location='Other'"), 1);
}

TEST_F(NetworkTable, LoadTakesTheLocationsRowsInTableOrderExactly) {
    // Blanks around the type are trimmed by the load, but those in a location name are not.
    AddNetworkRow("A", 0, " DI671 ");
    AddNetworkRow("B", 0, "ZI640");
    AddNetworkRow("A ", 5, "UM730");  // trailing blank: another location
    AddNetworkRow("A", 7, "QMA26");
    Global::LoadNetworkFromDB("A");
    EXPECT_EQ(Devices[1].DeviceType, "DI671");
    EXPECT_EQ(Devices[2].DeviceType, "QMA26");
    EXPECT_EQ(Devices[2].InstrumentID, 7);  // kept as stored
    EXPECT_EQ(Devices[3].Location, "");
}

TEST_F(NetworkTable, LoadStopsAfterThirtyOneRows) {
    // Two rows more than the 31 that are loaded. InstrumentID runs from 0, so slot 31 ends with
    // number 30.
    for (int i = 0; i < 33; ++i) AddNetworkRow("Big", i);
    Global::LoadNetworkFromDB("Big");
    EXPECT_EQ(Devices[31].InstrumentID, 30);
    EXPECT_EQ(Devices[31].Location, "Big");
}

TEST_F(NetworkTable, FailedLoadLeavesTheDeviceTableAsItWas) {
    AddNetworkRow("A", 0, "DI671");
    AddNetworkRow("A", 1, "ZI640");
    // LogTime is a 16-bit field with a highest value of 32767. The first row is good and the
    // second fails, and slot 1 must stay empty all the same: a load may not leave half a location
    // in memory.
    Db()->Execute("UPDATE Network SET LogTime=70000 WHERE InstrumentID=1");  // too large for its field
    Global::LoadNetworkFromDB("A");
    EXPECT_EQ(Devices[1].Location, "");
    EXPECT_EQ(Devices[1].DeviceType, "0");
}

TEST_F(NetworkTable, ProtocolTrialIsStoredAsNotYetKnown) {
    // The values 0, 1 and 2 are stored as they are; 3 and 4 are both stored as 2.
    const int16_t cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 2}};
    for (const auto& c : cases) EXPECT_EQ(Registry::StoredCommtype(c[0]), c[1]) << c[0];
    PutDevice(1, "A", "DI671", 1);
    Devices[1].Commtype = 4;
    ASSERT_TRUE(Global::SaveNetworkToDB());
    EXPECT_EQ(Db()->Query("SELECT Commtype FROM Network")[0][0].ToInt(), 2);
}

TEST_F(NetworkTable, SaveSkipsFreeSlotsAndReplacesOnlyItsLocation) {
    AddNetworkRow("A", 0);
    AddNetworkRow("", 4);
    AddNetworkRow("B", 0);
    PutDevice(1, "A", "DI671", 1);
    PutDevice(3, "A", "ZI640", 3);  // slot 2 is free
    // Slot 1 names the location to save. Its old row is deleted and the two used slots are
    // written, which leaves two rows for A.
    ASSERT_TRUE(Global::SaveNetworkToDB());
    EXPECT_EQ(CountRows("Network", "Location='A'"), 2);
    EXPECT_EQ(CountRows("Network", "Location='B'"), 1);
    EXPECT_EQ(CountRows("Network", "Location=''"), 1);

    // With no location in slot 1 the save removes the rows without a location.
    Core::ResetDeviceTable();
    ASSERT_TRUE(Global::SaveNetworkToDB());
    EXPECT_EQ(CountRows("Network", "Location=''"), 0);
    // The two rows of A and the one of B.
    EXPECT_EQ(CountRows("Network"), 3);
}

TEST_F(NetworkTable, FailedSaveLeavesStoredRowsIntactAndTellsTheOperator) {
    AddNetworkRow("A", 0, "DI671");
    AddNetworkRow("A", 1, "ZI640");
    PutDevice(1, "A", "QMA26", 1);
    // Fails after the old rows are deleted, at the first append.
    Platform::Database::SetStatementHook([](const std::string& sql) {
        // The match is on the start of the statement, so the delete before it goes through and has
        // to be undone for the old rows to survive.
        if (sql.rfind("INSERT INTO \"Network\"", 0) == 0) throw Platform::DbError("disk full");
    });
    EXPECT_FALSE(Global::SaveNetworkToDB());
    Platform::Database::SetStatementHook({});

    auto rows = Db()->Query("SELECT DeviceType FROM Network WHERE Location='A' ORDER BY id");
    // An assertion that stops the test here, since the next lines index both rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].ToText(), "DI671");
    EXPECT_EQ(rows[1][0].ToText(), "ZI640");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "T7970");
    EXPECT_EQ(boxes.shown[0].style, Platform::MbCritical);
}

TEST_F(NetworkTable, TableResetClearsEveryRowAndTheDeviceTable) {
    AddNetworkRow("A", 0);
    AddNetworkRow("A", 1);
    Db()->Execute("UPDATE Network SET HoldPwd=9, LogRequest=-1, Commtype=1");
    // Slots past the number of rows held the deleted location's devices.
    for (int s = 1; s <= 5; ++s) PutDevice(s, "A", "DI671", s);

    // The rows are kept and overwritten, not deleted, so the count stays at 2. Location, address,
    // type, model, log request and protocol go to their defaults and InstrumentID is numbered
    // again from 0, while HoldPwd keeps its 9.
    Global::ResetNetworkTable();

    auto rows = Db()->Query("SELECT Location, address, DeviceType, DeviceModel, InstrumentID, HoldPwd, LogRequest, "
                            "Commtype FROM Network ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0].ToText(), "");
        EXPECT_EQ(rows[i][1].ToInt(), 100);
        EXPECT_EQ(rows[i][2].ToText(), "0");
        EXPECT_EQ(rows[i][3].ToText(), "0");
        EXPECT_EQ(rows[i][4].ToInt(), static_cast<int64_t>(i));
        EXPECT_EQ(rows[i][5].ToInt(), 9);
        EXPECT_EQ(rows[i][6].ToInt(), 0);
        EXPECT_EQ(rows[i][7].ToInt(), 2);
    }
    EXPECT_EQ(Devices[1].Location, "");
    EXPECT_EQ(Devices[1].HoldPwd, 9);  // loaded from the first row
    EXPECT_EQ(Devices[5].Location, "");  // no deleted network comes back
    // With slots 3 to 5 still filled, a save could write the old devices back. That is why the
    // reset must clear the array beyond the two stored rows.
    ASSERT_TRUE(Global::SaveNetworkToDB());
    EXPECT_EQ(CountRows("Network", "Location='A'"), 0);
}

TEST_F(NetworkTable, EnableAndDisableEditOnlyTheDevicesOwnRow) {
    AddNetworkRow("A", 0);
    AddNetworkRow("B", 1);
    AddNetworkRow("A", 1);
    // Slot 2 goes with InstrumentID 1, so the row wanted is the third one: A with 1. The second
    // row has the same number under B, and the first has the same location under number 0.
    Devices[2].Location = "A";
    Devices[2].Enabled = -1;
    Global::DisableDevice(2);
    EXPECT_EQ(Devices[2].Enabled, 0);
    auto rows = Db()->Query("SELECT Location, enabled FROM Network ORDER BY id");
    EXPECT_EQ(rows[0][1].ToInt(), -1);
    EXPECT_EQ(rows[1][1].ToInt(), -1);  // same InstrumentID, other location
    EXPECT_EQ(rows[2][1].ToInt(), 0);
    Global::EnableDevice(2);
    EXPECT_EQ(Devices[2].Enabled, -1);
    EXPECT_EQ(CountRows("Network", "enabled=-1"), 3);

    // A device without a stored row changes nothing; a missing database is trapped.
    Devices[5].Location = "A";
    Devices[5].Enabled = -1;
    Global::DisableDevice(5);
    // The flag in memory follows the stored row. With no row to edit it stays at -1, so memory
    // does not claim a change that was not stored.
    EXPECT_EQ(Devices[5].Enabled, -1);
    // Without the file the edit cannot be made. The call must swallow the error, and the device
    // stays enabled in memory.
    folder.Remove("Network.mdb");
    EXPECT_NO_THROW(Global::DisableDevice(2));
    EXPECT_EQ(Devices[2].Enabled, -1);
}
