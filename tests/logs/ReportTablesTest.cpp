/*
 * Checks the tables the reports read and the messages shown when a report fails. The tests fill
 * global lines or texts, call the storing procedure and read the rows back through connections of
 * their own. Failures are forced by a statement hook that throws, or by removing a table, a row or
 * the database. The procedures differ in how they fail: some throw to the caller, some show one
 * message and some stay silent, and each test fixes which.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "TestSupport.h"
#include "logs/ReportMessages.h"
#include "logs/ReportTables.h"
#include "logs/ReportTexts.h"
#include "logs/SettingsLines.h"
#include "platform/Database.h"
#include "services/LanguageTexts.h"
#include "platform/ProgramFolder.h"
#include "registry/ModelCatalogue.h"

using Platform::Database;

namespace {

// The texts of the English language file of the program folder.
void UseEnglishTexts()
{
    LanguageFile = Platform::ProgramFile(EnglishLanguageFileName);
    LanguageSection = EnglishLanguageSection;
    Global::LoadLanguageTexts();
}

// Opens a new connection at each call; one used within a single statement is closed at the end of
// that statement.
std::unique_ptr<Database> OpenDb() { return Database::Open(Platform::ProgramFile("Network.mdb")); }

std::vector<std::pair<int64_t, std::string>> StoredLines()
{
    std::vector<std::pair<int64_t, std::string>> out;
    // Ordered by rowid, so the result shows the order in which the rows were added, whatever their
    // line numbers are.
    for (const auto& row : OpenDb()->Query("SELECT LineNo, Line FROM Settings ORDER BY rowid"))
        out.emplace_back(row[0].ToInt(), row[1].ToText());
    return out;
}

class ReportTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseEnglishTexts();
        Global::ClearSettingsLines();
    }
    void TearDown() override
    {
        // The text source is global. One test replaces it, so it is reset here for the tests that
        // follow.
        Reports::SetTextSource({});
        LanguageTexts.Clear();
    }
    TestSupport::TempProgramFolder folder;
    TestSupport::ScriptedMessageBoxes boxes;
};

TEST_F(ReportTables, StoresNonEmptyLinesWithTheirNumbersAfterWhatIsThere)
{
    OpenDb()->Execute("INSERT INTO Settings (LineNo, Line) VALUES (?, ?)", {0, "kept"});
    Global::SettingsLines[1] = "one";
    Global::SettingsLines[2] = "two";
    Global::SettingsLines[5] = "five";
    // A long report is stored whole, past line 199.
    Global::SettingsLines[200] = "two hundred";
    Global::SettingsLines[10000] = "last";
    Global::PutSettingsIntoSettingsMDB();
    const std::vector<std::pair<int64_t, std::string>> expected{
        {0, "kept"}, {1, "one"}, {2, "two"}, {5, "five"}, {200, "two hundred"}, {10000, "last"}};
    EXPECT_EQ(StoredLines(), expected);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ReportTables, StoringFailsWholeAndReachesTheCaller)
{
    Global::SettingsLines[3] = "three";
    Global::SettingsLines[4] = "four";
    int inserts = 0;
    Database::SetStatementHook([&](const std::string& sql) {
        // The count rises for INSERT statements only, because the prefix is tested first. The
        // second one throws, when "three" has been inserted and "four" has not.
        if (sql.rfind("INSERT", 0) == 0 && ++inserts == 2) throw Platform::DbError("disk full");
    });
    EXPECT_THROW(Global::PutSettingsIntoSettingsMDB(), Platform::DbError);
    // The hook is global and refers to a local counter, so it must be removed before the test
    // ends; it is also out of the way of the reading below.
    Database::SetStatementHook({});
    // The first insert succeeded, so an empty table shows that it was undone together with the
    // failed one.
    EXPECT_TRUE(StoredLines().empty());
}

TEST_F(ReportTables, EmptyingDeletesEveryRowQuietly)
{
    EXPECT_NO_THROW(Global::EmptySettingsMDB());  // already empty
    for (int i = 0; i < 250; ++i) Global::SettingsLines[static_cast<size_t>(i)] = "line " + std::to_string(i);
    Global::PutSettingsIntoSettingsMDB();
    ASSERT_EQ(StoredLines().size(), 250u);
    Global::EmptySettingsMDB();
    EXPECT_TRUE(StoredLines().empty());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ReportTables, EmptyingAnUnreadableTableShowsOneMessageAndEnds)
{
    struct Case {
        const char* what;
        std::function<void()> damage;
        const char* number;
    };
    const Case cases[] = {
        {"table dropped", [] { OpenDb()->Execute("DROP TABLE Settings"); }, "3078"},
        {"database missing", [] { std::filesystem::remove(Platform::ProgramFile("Network.mdb")); }, "3024"},
    };
    for (const auto& c : cases) {
        // The damage is done in a folder made for the case, so the dropped table does not affect
        // the case with the missing database.
        TestSupport::TempProgramFolder own;
        TestSupport::ScriptedMessageBoxes box;
        c.damage();
        Global::EmptySettingsMDB();
        // Exactly one box: a procedure that tried again or reported each row would show more. It
        // must also return normally, as nothing here catches an exception.
        ASSERT_EQ(box.shown.size(), 1u) << c.what;
        EXPECT_EQ(box.shown[0].prompt.rfind(std::string("EmptySettingsMDB - Error code: ") + c.number + "\r\n", 0), 0u)
            << c.what << ": " << box.shown[0].prompt;
        EXPECT_EQ(box.shown[0].style, Platform::MbOkOnly);
        EXPECT_EQ(box.shown[0].title, "");
    }
}

TEST_F(ReportTables, ItemStringsGetTheCaptionsOfTheLanguageInOneRow)
{
    auto db = OpenDb();
    // The table starts without a row, so the first run has to add one and the second run finds one
    // to overwrite.
    ASSERT_EQ(db->Query("SELECT count(*) FROM ItemStrings")[0][0].ToInt(), 0);
    Global::PutItemStringsIntoMDB();
    auto rs = db->OpenTable("ItemStrings");
    ASSERT_EQ(rs->RecordCount(), 1u);
    for (const auto& f : Reports::ItemStringFields) {
        EXPECT_EQ(rs->Field(f.field).ToText(), Reports::LangText(f.text)) << f.field;
        // Without this check a text missing from the language file would pass, since an empty
        // field equals an empty text.
        EXPECT_FALSE(Reports::LangText(f.text).empty()) << "text " << f.text;
    }
    EXPECT_EQ(rs->Field("Company").ToText(), Reports::LangText(2900));
    EXPECT_EQ(rs->Field("ISetP").ToText(), Reports::LangText(4958));

    // A second run (another language) overwrites the first row and leaves others alone.
    db->Execute("INSERT INTO ItemStrings (Company) VALUES (?)", {"second row"});
    // Each text now names its number, so "T2902" in the device column shows which text was stored
    // there.
    Reports::SetTextSource([](int n) { return "T" + std::to_string(n); });
    Global::PutItemStringsIntoMDB();
    const auto rows = db->Query("SELECT Company, device, ISetP FROM ItemStrings ORDER BY rowid");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].ToText(), "T2900");
    EXPECT_EQ(rows[0][1].ToText(), "T2902");
    EXPECT_EQ(rows[0][2].ToText(), "T4958");
    EXPECT_EQ(rows[1][0].ToText(), "second row");
}

TEST_F(ReportTables, ItemStringsFailSilently)
{
    // With the database gone the captions cannot be stored; the caller gets neither an exception
    // nor a message.
    folder.Remove("Network.mdb");
    EXPECT_NO_THROW(Global::PutItemStringsIntoMDB());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ReportTables, ReportHeaderOfTheLogReports)
{
    struct Case {
        int16_t device;
        const char* type;
        const char* subType;
        const char* variant;
        std::string deviceType;
        std::string deviceModel;
    };
    const Case cases[] = {
        // An analyzer's name is followed by its sub type; other models' names stand alone.
        {7, "QMA26", "0", "1", Global::GetModelName("QMA26") + "0", Global::GetModelVariantText("QMA26", "1")},
        {3, "ZI640", "0", "112", Global::GetModelName("ZI640"), Global::GetModelVariantText("ZI640", "112")},
    };
    // Makes the ZI640 case meaningful: if the name were the same as the code, a header storing the
    // bare code would pass.
    ASSERT_NE(Global::GetModelName("ZI640"), "ZI640");
    auto db = OpenDb();
    // Starting without a row makes the first case add it and the second edit it, so both ways are
    // covered.
    db->Execute("DELETE FROM ReportData");
    for (const auto& c : cases) {
        Global::PutReportHeaderIntoMDB(c.device, c.type, c.subType, c.variant);
        const auto rows = db->Query("SELECT DeviceNo, DeviceType, DeviceModel FROM ReportData");
        ASSERT_EQ(rows.size(), 1u) << c.type;  // added once, then edited
        EXPECT_EQ(rows[0][0].ToInt(), c.device);
        EXPECT_EQ(rows[0][1].ToText(), c.deviceType);
        EXPECT_EQ(rows[0][2].ToText(), c.deviceModel);
    }
    // A failure leaves the row as it was, silently.
    Database::SetStatementHook([](const std::string& sql) {
        // Only UPDATE fails. The row exists by now, so the write for device 9 is an edit, and the
        // 3 of the last case must remain.
        if (sql.rfind("UPDATE", 0) == 0) throw Platform::DbError("locked");
    });
    Global::PutReportHeaderIntoMDB(9, "QMA26", "1", "2");
    Database::SetStatementHook({});
    EXPECT_EQ(db->Query("SELECT DeviceNo FROM ReportData")[0][0].ToInt(), 3);
    EXPECT_TRUE(boxes.shown.empty());
}

// Unlike PutReportHeaderIntoMDB, WriteReportHeader does not add a missing row: it edits the one a
// new database comes with and throws once that row is deleted.
TEST_F(ReportTables, SettingsEditorsHeaderNeedsTheRowOfANewDatabase)
{
    Reports::WriteReportHeader(4, "PH 642", "Two relays");
    const auto rows = OpenDb()->Query("SELECT DeviceNo, DeviceType, DeviceModel FROM ReportData");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1].ToText(), "PH 642");
    OpenDb()->Execute("DELETE FROM ReportData");
    EXPECT_THROW(Reports::WriteReportHeader(4, "PH 642", "Two relays"), Platform::DbError);
}

TEST_F(ReportTables, ReportFailureMessages)
{
    const std::string file = Platform::ProgramFile("Setting.rpt");
    struct Case {
        int code;
        // Left empty, it selects the default texts: code 482 then uses 1500 and 1501, while
        // PrinterTexts670 turns the same code into 670 and 671.
        Reports::ReportMessageTexts texts;
        std::string prompt;
        std::string title;
    };
    using Reports::LangText;
    // Codes 0 and 32755 show nothing. A code without a text of its own, such as 3051, gets the
    // general heading, then the number and the description passed in: "3051: table locked".
    const Case cases[] = {
        {0, {}, "", ""},
        {32755, {}, "", ""},
        {482, {}, LangText(1500) + "\r" + LangText(1501), LangText(1500)},
        {482, Reports::PrinterTexts670, LangText(670) + "\r" + LangText(671), LangText(670)},
        {20504, {}, Reports::FormatText(LangText(4345), {file}), LangText(658)},
        {20526, {}, LangText(676) + "\r" + LangText(677), LangText(678)},
        {20526, Reports::EngineTexts1502, LangText(1502) + "\r" + LangText(1503), LangText(1504)},
        {3051, {}, LangText(676) + "\r3051: table locked", LangText(678)},
    };
    for (const auto& c : cases) {
        TestSupport::ScriptedMessageBoxes box;
        const bool shown = Reports::ShowReportError(c.code, file, "table locked", c.texts);
        // The return value says whether a box was shown, so it is false for the cases with an
        // empty prompt.
        EXPECT_EQ(shown, !c.prompt.empty()) << c.code;
        if (c.prompt.empty()) {
            EXPECT_TRUE(box.shown.empty()) << c.code;
            continue;
        }
        ASSERT_EQ(box.shown.size(), 1u) << c.code;
        EXPECT_EQ(box.shown[0].prompt, c.prompt) << c.code;
        EXPECT_EQ(box.shown[0].title, c.title) << c.code;
        EXPECT_EQ(box.shown[0].style, Platform::MbCritical) << c.code;
    }
    // The report-file message names the file.
    EXPECT_NE(Reports::FormatText(LangText(4345), {file}).find(file), std::string::npos);
}

}  // namespace
