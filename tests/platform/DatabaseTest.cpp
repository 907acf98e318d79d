/*
 * Exercises the database layer on real files, a fresh temporary folder for each test. Nearly all
 * tests build their file from kSchema through CreateOrUpgrade, change it through Execute, a
 * recordset or a prepared statement, and then read it back with Query to see what was stored. The
 * statement hook is set on the Database class, not on one connection, so a test that injects a
 * failure must clear it again.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "TestSupport.h"
#include "platform/Database.h"

using Platform::Database;
using Platform::DbError;

namespace {

// The script can run again on an existing file: the table is kept and the fixed rowid 1 makes the
// second INSERT a no-op. The reserved row therefore comes first in rowid order, and a test's own
// rows start at index 1.
const char* kSchema =
    "CREATE TABLE IF NOT EXISTS Things (Name TEXT, Qty INTEGER DEFAULT 5, Price REAL);"
    "INSERT OR IGNORE INTO Things (rowid, Name, Qty) VALUES (1, 'reserved', 0);";

}  // namespace

TEST(Database, CreateIsPrivateAndUpgradeKeepsRows) {
    TestSupport::TempProgramFolder folder(false);
    const auto path = folder.File("t.mdb");
    {
        // The inner scope ends this handle's life before the file is examined and upgraded below.
        auto db = Database::CreateOrUpgrade(path, kSchema);
        db->Execute("INSERT INTO Things (Name) VALUES (?)", {"pump"});
    }
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    auto db = Database::CreateOrUpgrade(path, std::string(kSchema) + "CREATE TABLE IF NOT EXISTS More (x INTEGER);");
    // Two rows are the reserved one and pump, so replaying the schema neither lost nor doubled
    // any.
    EXPECT_EQ(db->Query("SELECT count(*) FROM Things")[0][0].ToInt(), 2);
    EXPECT_TRUE(db->TableExists("more"));
    db.reset();

    // A newer layout's columns are added to the stored rows with their defaults,
    // and an existing file readable by others is made private.
    ::chmod(path.c_str(), 0644);
    // In SQLite, CREATE TABLE IF NOT EXISTS alone leaves an existing table unchanged, so Unit and
    // Note can only appear if CreateOrUpgrade adds the missing columns itself.
    db = Database::CreateOrUpgrade(path, "CREATE TABLE IF NOT EXISTS Things (Name TEXT, Qty INTEGER DEFAULT 5, "
                                         "Price REAL, Unit TEXT NOT NULL DEFAULT 'pcs', Note TEXT);");
    auto rows = db->Query("SELECT Name, Unit, Note FROM Things ORDER BY rowid");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][0].ToText(), "pump");
    EXPECT_EQ(rows[1][1].ToText(), "pcs");
    EXPECT_TRUE(rows[1][2].IsNull());
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Database, OpenRefusesMissingOrForeignFiles) {
    TestSupport::TempProgramFolder folder(false);
    EXPECT_THROW(Database::Open(folder.File("missing.mdb")), DbError);
    folder.WriteFile("junk.mdb", std::string(4096, 'j'));
    EXPECT_THROW(Database::Open(folder.File("junk.mdb")), DbError);
}

TEST(Database, RecordsetWalksEditsAppendsDeletes) {
    TestSupport::TempProgramFolder folder(false);
    auto db = Database::CreateOrUpgrade(folder.File("t.mdb"), kSchema);
    auto rs = db->OpenTable("Things");
    rs->AddNew();
    rs->SetField("name", "valve");  // field names ignore case
    rs->Update();
    // After Update the recordset stands on the row just added, so Qty, which was never set, reads
    // as 5.
    EXPECT_EQ(rs->Field("Qty").ToInt(), 5);  // the database's default is read back
    rs->AddNew();
    // The quotes and the DROP TABLE must be stored as plain text; the read below expects the same
    // string and a table that still exists.
    rs->SetField("Name", "o'brien\"; DROP TABLE Things; --");
    rs->SetField("Price", 2.5);
    rs->Update();

    // The reserved row has Qty 0 and falls out of the filter; the two added rows have the default
    // 5, and sorting by Name puts o'brien before valve.
    auto again = db->OpenTable("Things", "Qty >= ?", {5}, "Name");
    ASSERT_EQ(again->RecordCount(), 2u);
    EXPECT_EQ(again->Field("Name").ToText(), "o'brien\"; DROP TABLE Things; --");
    EXPECT_DOUBLE_EQ(again->Field("Price").ToDouble(), 2.5);
    again->MoveNext();
    EXPECT_EQ(again->Field("Name").ToText(), "valve");
    EXPECT_TRUE(again->Field("Price").IsNull());
    again->Edit();
    again->SetField("Qty", 9);
    again->Update();
    again->MoveFirst();
    again->Delete();
    EXPECT_EQ(again->Field("Name").ToText(), "valve");  // deleting moves to the next row
    again->MoveNext();
    EXPECT_TRUE(again->Eof());

    auto rows = db->Query("SELECT Name, Qty FROM Things ORDER BY rowid");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][0].ToText(), "valve");
    EXPECT_EQ(rows[1][1].ToInt(), 9);
    EXPECT_THROW(again->Field("NoSuchField"), DbError);
    EXPECT_THROW(again->Field("Name"), DbError);  // past the last row
}

TEST(Database, RollbackLeavesRowsAsTheyWere) {
    TestSupport::TempProgramFolder folder(false);
    auto db = Database::CreateOrUpgrade(folder.File("t.mdb"), kSchema);
    // The hook gets the statement's text and refuses it by throwing. rfind with position 0 is a
    // prefix test, so the DELETE passes and the INSERT fails, which leaves a half-done transaction
    // for Rollback to undo.
    Database::SetStatementHook([](const std::string& sql) {
        if (sql.rfind("INSERT", 0) == 0) throw DbError("injected");
    });
    db->BeginTrans();
    try {
        db->Execute("DELETE FROM Things");
        db->Execute("INSERT INTO Things (Name) VALUES ('new')");
        db->CommitTrans();
    } catch (const DbError&) {
        db->Rollback();
    }
    // Left in place, the hook would go on refusing INSERT statements in later tests of the same
    // process.
    Database::SetStatementHook(nullptr);
    auto rows = db->Query("SELECT Name FROM Things");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].ToText(), "reserved");
}

TEST(Database, PreparedStatementRunsAgainWithNewValues) {
    TestSupport::TempProgramFolder folder(false);
    auto db = Database::CreateOrUpgrade(folder.File("t.mdb"), kSchema);
    // The columns have no declared type, so SQLite stores each value in the kind it was bound with
    // and the comparison below can be exact.
    db->ExecScript("CREATE TABLE Loose (a, b UNIQUE)");
    auto insert = db->Prepare("INSERT INTO Loose (a, b) VALUES (?, ?)");
    // Each run stores its own values with their kinds; nothing of a run before
    // stays bound.
    const std::vector<Platform::DbParams> runs = {
        {"text", 1}, {Platform::DbValue(), 2.5}, {" ", "x"}, {7, Platform::DbValue()}};
    db->BeginTrans();
    for (const auto& values : runs) EXPECT_EQ(insert->Execute(values), 1);
    db->CommitTrans();
    const auto rows = db->Query("SELECT a, b FROM Loose ORDER BY rowid");
    ASSERT_EQ(rows.size(), runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // Row 1 binds null to a right after "text", and row 3 binds null to b right after "x"; a
        // value left over from the run before would show here.
        EXPECT_EQ(rows[i][0], runs[i][0]) << "row " << i;
        EXPECT_EQ(rows[i][1], runs[i][1]) << "row " << i;
    }

    // A failing run (a value count not matching, a broken constraint, a
    // statement the hook refuses) throws and leaves the statement usable.
    EXPECT_THROW(insert->Execute({1}), DbError);
    // The third run already stored "x" in the UNIQUE column b.
    EXPECT_THROW(insert->Execute({1, "x"}), DbError);
    int seen = 0;
    Database::SetStatementHook([&](const std::string& sql) {
        if (sql.rfind("INSERT INTO Loose", 0) == 0 && ++seen == 1) throw DbError("injected");
    });
    // The hook throws only at its first match, so the same values fail once and then succeed. Had
    // the refused run stored its row, the second would break the UNIQUE constraint on "y".
    EXPECT_THROW(insert->Execute({1, "y"}), DbError);
    EXPECT_NO_THROW(insert->Execute({1, "y"}));
    Database::SetStatementHook(nullptr);
    EXPECT_EQ(seen, 2);
    // Four rows from the loop and one from the repeated insert; the three failed runs added none.
    EXPECT_EQ(db->Query("SELECT count(*) FROM Loose")[0][0].ToInt(), 5);
}
