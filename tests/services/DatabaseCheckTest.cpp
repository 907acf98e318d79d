// The start-up check of Network.mdb: a damaged file, or one that is not the
// program's, is reported by name and left byte for byte as it was; an older
// database is brought up to date from network.sql with its rows kept; a file
// readable by others is made private; a read-only file is never written.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <string>

#include "TestSupport.h"
#include "platform/Database.h"
#include "services/LanguageTexts.h"
#include "services/Messages.h"

using TestSupport::ScriptedMessageBoxes;
using TestSupport::TempProgramFolder;

namespace {

// Only the nine permission bits are kept, so the result compares directly with octal literals: a
// regular file whose st_mode is 0100600 gives 0600.
unsigned Mode(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

// GoogleTest builds a new fixture object for each test, so no test sees the database or the
// recorded message boxes that another one left.
class DatabaseCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // Short templates with the path in a known place let the tests compare whole prompts or
        // their beginnings. The second one also takes a reason after the path, which the tests do
        // not pin down.
        LanguageTexts[Global::TxtDatabaseDamaged] = "damaged %v";
        LanguageTexts[Global::TxtDatabaseNotUsable] = "not usable %v: %v";
        LanguageTexts[Global::TxtDatabaseForeign] = "not ours %v";
        LanguageTexts[Global::TxtDatabaseReadOnly] = "read-only %v: runs";
    }
    // The tests read Network.mdb and network.sql without creating them first, so they rely on this
    // folder being set up with both.
    TempProgramFolder folder{true};
    ScriptedMessageBoxes boxes;
};

TEST_F(DatabaseCheck, DamagedFileIsNamedAndLeftAsItIs) {
    const std::string sound = folder.ReadFile("Network.mdb");
    // A real database whose second half is overwritten with noise.
    std::string overwritten = sound;
    // Half the size is replaced by as many bytes, so the length stays the same and the beginning,
    // with SQLite's header, stays intact. Only the later part is bad, which a look at the header
    // alone would not show.
    const std::string noise = TestSupport::RandomBytes(overwritten.size() / 2);
    overwritten.replace(overwritten.size() / 2, noise.size(), noise);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"random bytes", TestSupport::RandomBytes(10240)},
        {"empty file", ""},
        {"text file", "[General]\nDictionary=1\n"},
        {"first half of a database", sound.substr(0, sound.size() / 2)},
        {"database with broken pages", overwritten},
    };
    for (const auto& c : cases) {
        boxes.shown.clear();
        folder.WriteFile("Network.mdb", c.bytes);
        // 0 says that the database cannot be used; the tests below expect -1 where it can.
        EXPECT_EQ(Global::CheckDatabaseExists(), 0) << c.what;
        // An ASSERT, because the next line reads shown[0] and must not run on an empty list.
        ASSERT_EQ(boxes.shown.size(), 1u) << c.what;
        EXPECT_EQ(boxes.shown[0].prompt, "damaged " + folder.File("Network.mdb")) << c.what;
        EXPECT_EQ(folder.ReadFile("Network.mdb"), c.bytes) << c.what;
        // In its default mode SQLite keeps a rollback journal beside the database while it writes,
        // so a journal found here would be the trace of a write.
        EXPECT_FALSE(folder.Exists("Network.mdb-journal")) << c.what;
    }
}

TEST_F(DatabaseCheck, OlderDatabaseIsBroughtUpToDateKeepingItsRows) {
    {
        // The inner block closes this connection before the check runs, so the check meets a
        // finished file that nobody else has open.
        auto db = Platform::Database::Open(folder.File("Network.mdb"));
        db->Execute("INSERT INTO Location (LocNo, Name, Phone) VALUES (1, 'North Plant', '0123')");
        db->Execute("INSERT INTO Network (Location, address, Password) VALUES ('North Plant', 5, 1234)");
        // Without this column and the CallInfo table the file looks like one made from an earlier
        // layout. The two rows inserted above are what the update has to keep.
        db->Execute("ALTER TABLE Network DROP COLUMN HoldPwd");
        db->Execute("DROP TABLE CallInfo");
    }
    ::chmod(folder.File("Network.mdb").c_str(), 0644);

    EXPECT_EQ(Global::CheckDatabaseExists(), -1);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Mode(folder.File("Network.mdb")), 0600u);
    auto db = Platform::Database::Open(folder.File("Network.mdb"));
    EXPECT_TRUE(db->TableExists("CallInfo"));
    // HoldPwd was dropped above, so this query works only if the check has added the column again.
    auto rows = db->Query("SELECT Location, address, Password, HoldPwd FROM Network");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].ToText(), "North Plant");
    EXPECT_EQ(rows[0][1].ToInt(), 5);
    EXPECT_EQ(rows[0][2].ToInt(), 1234);
    EXPECT_EQ(rows[0][3].ToInt(), 1);  // the new column's default
    auto loc = db->Query("SELECT Name, Phone FROM Location WHERE LocNo = 1");
    ASSERT_EQ(loc.size(), 1u);
    EXPECT_EQ(loc[0][1].ToText(), "0123");

    // A sound, current database is left as it is.
    const std::string before = folder.ReadFile("Network.mdb");
    // Closed so that the second check, like the first, runs with no other connection open.
    db.reset();
    EXPECT_EQ(Global::CheckDatabaseExists(), -1);
    EXPECT_EQ(folder.ReadFile("Network.mdb"), before);
}

TEST_F(DatabaseCheck, DatabaseThatCannotBeBroughtUpToDateIsReportedAndKept) {
    // A table without the key column the layout gives it cannot be mended by adding columns.
    {
        auto db = Platform::Database::Open(folder.File("Network.mdb"));
        db->Execute("DROP TABLE Location");
        db->Execute("CREATE TABLE Location (Name TEXT)");
        db->Execute("INSERT INTO Location VALUES ('kept')");
    }
    const std::string before = folder.ReadFile("Network.mdb");
    // The extra statement could succeed by itself. That Extra is missing at the end shows that a
    // failed update leaves nothing behind, not even the parts that worked.
    folder.WriteFile("network.sql",
                     folder.ReadFile("network.sql") + "\nCREATE TABLE IF NOT EXISTS Extra (id INTEGER PRIMARY KEY);\n");
    EXPECT_EQ(Global::CheckDatabaseExists(), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    // rfind with position 0 can match only at the very start, so this is a "begins with" test; the
    // reason after the colon is left open.
    EXPECT_EQ(boxes.shown[0].prompt.rfind("not usable " + folder.File("Network.mdb") + ": ", 0), 0u)
        << boxes.shown[0].prompt;
    EXPECT_EQ(folder.ReadFile("Network.mdb"), before);
    EXPECT_FALSE(Platform::Database::Open(folder.File("Network.mdb"))->TableExists("Extra"));
}

TEST_F(DatabaseCheck, AnotherProgramsDatabaseAndOneWithoutTablesAreRefusedAlikeAndKept) {
    const std::string path = folder.File("Network.mdb");
    struct Case {
        const char* what;
        const char* sql;  // what another program made the file with
    } cases[] = {
        {"another program's database", "CREATE TABLE Customers (Id INTEGER PRIMARY KEY, Name TEXT);"
                                       "INSERT INTO Customers VALUES (1, 'Smith');"},
        {"a database without tables", "PRAGMA user_version = 7;"},
        {"a database whose tables are gone", "CREATE TABLE t (x); DROP TABLE t;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The file must be gone first, so that sqlite3_open starts a new database instead of
        // opening the program's own.
        folder.Remove("Network.mdb");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        const std::string before = folder.ReadFile("Network.mdb");
        // SQLite writes the file only once there is something to store. An empty file would be the
        // damaged case of the first test, not this one.
        ASSERT_FALSE(before.empty());
        const unsigned mode = Mode(path);
        boxes.shown.clear();
        EXPECT_EQ(Global::CheckDatabaseExists(), 0);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].prompt, "not ours " + path);
        EXPECT_EQ(folder.ReadFile("Network.mdb"), before);
        // Unlike the older database above, a refused file keeps its permissions too.
        EXPECT_EQ(Mode(path), mode);
        EXPECT_FALSE(folder.Exists("Network.mdb-journal"));
    }
}

TEST_F(DatabaseCheck, ReadOnlyDatabaseIsUsedWhenUpToDateAndNeverWritten) {
    const std::string path = folder.File("Network.mdb");
    const std::string current = folder.ReadFile("Network.mdb");
    struct Case {
        const char* what;
        const char* change;  // made to the database before it is made read-only
        int result;
        const char* told;  // the start of the message before the path
    } cases[] = {
        {"up to date", "", -1, "read-only "},
        {"older", "DROP TABLE CallInfo", 0, "not usable "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::chmod(path.c_str(), 0600);
        // The pass before left the file at 0444 and perhaps changed, so it is made writable first
        // and then filled with the current database again.
        folder.WriteFile("Network.mdb", current);
        // The temporary Database is destroyed at the end of the statement, so the change is
        // finished before the file is made read-only.
        if (*c.change) Platform::Database::Open(path)->Execute(c.change);
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        const std::string before = folder.ReadFile("Network.mdb");
        boxes.shown.clear();
        EXPECT_EQ(Global::CheckDatabaseExists(), c.result);
        // Told once: used read-only, or not usable.
        ASSERT_EQ(boxes.shown.size(), 1u);
        // Both templates put a colon and a blank after the path, so one comparison serves both
        // cases.
        EXPECT_EQ(boxes.shown[0].prompt.rfind(c.told + path + ": ", 0), 0u) << boxes.shown[0].prompt;
        EXPECT_EQ(folder.ReadFile("Network.mdb"), before);
        EXPECT_EQ(Mode(path), 0444u);
        EXPECT_FALSE(folder.Exists("Network.mdb-journal"));
    }
    // The program runs on it; whatever would store is refused.
    auto db = Platform::Database::Open(path);
    EXPECT_TRUE(db->ReadOnly());
    EXPECT_THROW(db->Execute("INSERT INTO Location (LocNo, Name) VALUES (9, 'x')"), Platform::DbError);
    db.reset();
    ::chmod(path.c_str(), 0600);
}

}  // namespace
