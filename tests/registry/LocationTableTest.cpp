/*
 * Checks how the Location table of the database and the Locations array in memory follow each
 * other through load, save and delete. Row order by id is slot order: the first row, the reserved
 * "Local", belongs to slot 1. Tests put rows straight into the database, so a name that turns up
 * in memory must have come through a load. Failures are forced by a statement hook or a dropped
 * table, and are seen as a false result and one message box.
 */
#include "RegistryFixture.h"
#include "registry/NetworkTable.h"

namespace {

class LocationTable : public RegistryTest {
protected:
    // LocNo is 1 for all rows and no id is given, so the rows are told apart by the id the
    // database assigns, in the order of the calls.
    void AddLocation(const std::string& name, int masterNo = 100, const std::string& phone = "") {
        Db()->Execute("INSERT INTO Location (LocNo, Name, Description, Phone, masterno, address) VALUES (1, ?, '', ?, ?, '')",
                      {name, phone, masterNo});
    }
    std::vector<std::string> StoredNames() {
        std::vector<std::string> names;
        for (const auto& r : Db()->Query("SELECT Name FROM Location ORDER BY id")) names.push_back(r[0].ToText());
        return names;
    }
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(LocationTable, ReservedRowAloneLoadsIntoSlotOne) {
    Locations[3].Name = "left over";
    Global::LoadLocationsFromDB();
    EXPECT_EQ(Locations[1].Name, "Local");
    EXPECT_EQ(Locations[1].MasterNo, 100);
    EXPECT_EQ(Locations[2].Name, "");
    EXPECT_EQ(Locations[2].MasterNo, 100);
    // Slots past the last row keep their other fields.
    EXPECT_EQ(Locations[3].Name, "left over");
    EXPECT_EQ(Locations[100].MasterNo, 100);
}

TEST_F(LocationTable, SaveWritesOverRowsInOrderAndAppendsWhenShorter) {
    for (const char* n : {"r2", "r3", "r4", "r5", "r6"}) AddLocation(n);
    Global::LoadLocationsFromDB();
    Locations[2] = {1, "North", "plant", "0123", 5, "10.0.0.1"};
    Locations[3] = {2, "South", "", "", 100, ""};
    Locations[4] = {3, "East", "", "", 100, ""};
    // The empty name in slot 5 ends the list to save. Slot 6 still holds "r6" from the load, yet
    // the second save below does not append it: saving stops at the gap and does not skip it.
    Locations[5] = {};
    ASSERT_TRUE(Global::SaveLocationsToDB());
    // Rows past the saved list are left alone, which is why r5 and r6 remain.
    EXPECT_EQ(StoredNames(), (Names{"Local", "North", "South", "East", "r5", "r6"}));
    auto north = Db()->Query("SELECT LocNo, Description, Phone, masterno, address FROM Location WHERE Name='North'");
    EXPECT_EQ(north[0][0].ToInt(), 1);
    EXPECT_EQ(north[0][2].ToText(), "0123");
    EXPECT_EQ(north[0][3].ToInt(), 5);
    EXPECT_EQ(north[0][4].ToText(), "10.0.0.1");

    // Over a table of two rows: rows 1 and 2 edited, two appended.
    Db()->Execute("DELETE FROM Location WHERE id > 2");
    ASSERT_TRUE(Global::SaveLocationsToDB());
    EXPECT_EQ(StoredNames(), (Names{"Local", "North", "South", "East"}));
}

TEST_F(LocationTable, FailedSaveLeavesStoredRowsAndTellsTheOperator) {
    AddLocation("Old");
    Global::LoadLocationsFromDB();
    Locations[2].Name = "New";
    Locations[3].Name = "Added";
    // Slot 2 overwrites an existing row and slot 3 has to be appended, so the error comes after
    // "New" may already have been written. "Old" must still be back afterwards.
    Platform::Database::SetStatementHook([](const std::string& sql) {
        if (sql.rfind("INSERT INTO \"Location\"", 0) == 0) throw Platform::DbError("disk full");
    });
    EXPECT_FALSE(Global::SaveLocationsToDB());
    // The hook belongs to the Database class, not to this test, so it is removed before anything
    // else runs.
    Platform::Database::SetStatementHook({});
    EXPECT_EQ(StoredNames(), (Names{"Local", "Old"}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "T7971");
}

TEST_F(LocationTable, DeletesNeverTouchTheReservedRow) {
    AddLocation("A");
    AddLocation("B");
    AddLocation("A");
    Global::DeleteLocationFromDB("A");  // only the first of two
    EXPECT_EQ(StoredNames(), (Names{"Local", "B", "A"}));
    Global::DeleteLocationFromDB("Local");  // only the reserved row holds it
    EXPECT_EQ(StoredNames(), (Names{"Local", "B", "A"}));
    // The rows were added behind the back of the array, so "B" in slot 2 shows that a delete also
    // reloads memory.
    EXPECT_EQ(Locations[2].Name, "B");

    // Memory is blanked first, so "Local" in slot 1 afterwards must come from the database.
    for (auto& l : Locations) l = {0, "", "", "", 100, ""};
    Global::DeleteAllLocations();
    EXPECT_EQ(StoredNames(), (Names{"Local"}));
    EXPECT_EQ(Locations[1].Name, "Local");
    EXPECT_EQ(Locations[2].Name, "");
    Global::DeleteAllLocations();  // only the reserved row: nothing to delete
    EXPECT_EQ(StoredNames(), (Names{"Local"}));
}

TEST_F(LocationTable, LoadOfMoreThanAHundredRowsFillsTheHundredSlots) {
    // With "Local" this makes 120 rows. Row n goes to slot n, so slot 100 takes L100 and the last
    // 20 rows have no slot.
    for (int i = 2; i <= 120; ++i) AddLocation("L" + std::to_string(i));
    Core::InitLocations();
    EXPECT_EQ(Locations[100].Name, "L100");
    EXPECT_EQ(Locations[2].Name, "L2");
}

TEST_F(LocationTable, FailedSaveMessageHasItsEnglishWording) {
    // With a language file loaded, messages carry real wording in place of the "T" and number the
    // other tests compare with.
    LanguageFile = folder.File("41700en.ini");
    LanguageSection = "Engl";
    Global::LoadLanguageTexts();
    EXPECT_EQ(LanguageTexts(6), "Device");
    Locations[1].Name = "Local";
    Db()->Execute("DROP TABLE Location");
    EXPECT_FALSE(Global::SaveLocationsToDB());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "The list of locations could not be saved: the database cannot be written.\r"
                                     "The stored locations have been left as they were.");
    EXPECT_EQ(boxes.shown[0].title, "Network database");
}
