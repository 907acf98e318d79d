// The staging of a log sheet into LogData for printing and export: every map
// on a few rows (empty cells, zero-length texts, " -- ", a long remark, a sheet
// short of positions), the dispatch by exact type code and work mode, the
// gauge, and the report header.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "logs/LogStaging.h"
#include "platform/Database.h"
#include "services/LanguageTexts.h"

namespace {

using Platform::CellValue;
using Platform::DbValue;

// A sheet held in memory, so a test can hand the staging rows of any length. The staging walks it
// with First, AtEnd and Next and reads the current row with Cell. Rows may differ in length, which
// is how a sheet short of positions is made.
class VectorRows : public LogStaging::SheetRows {
public:
    explicit VectorRows(std::vector<std::vector<CellValue>> rows) : rows_(std::move(rows)) {}
    std::size_t Count() override { return rows_.size(); }
    void First() override { at_ = 0; }
    bool AtEnd() override { return at_ >= rows_.size(); }
    void Next() override { ++at_; }
    CellValue Cell(std::size_t position) override {
        // Just the position is checked, not at_, so Cell must not be called once AtEnd is true. A
        // row of five cells throws NoField from position 5 on; the short QMA 28 case relies on
        // this and expects Null in Item4 to Item7.
        if (position >= rows_[at_].size()) throw Platform::WorkbookError(Platform::WorkbookErrorKind::NoField, "no field");
        return rows_[at_][position];
    }

private:
    std::vector<std::vector<CellValue>> rows_;
    std::size_t at_ = 0;
};

// Records what the staging reports instead of drawing it. The whole run of gauge values is kept,
// because the tests check the value before the last one as well as the last.
struct RecordedProgress : LogStaging::Progress {
    void SetMaximum(int m) override { maximum = m; }
    void SetValue(int v) override {
        value = v;
        values.push_back(v);
    }
    void RepaintGauge() override { ++repaints; }
    void ShowText(const std::string& t) override { texts.push_back(t); }
    // The -1 marks a maximum or value that was never set, which a 0 set by the staging could not
    // be told from.
    int maximum = -1, value = -1, repaints = 0;
    std::vector<int> values;
    std::vector<std::string> texts;
};

// Each test gets its own folder and database, but the stagings within one test share them. Rows
// and the header left by one Stage call are therefore what the next call finds.
class Staging : public ::testing::Test {
protected:
    void SetUp() override {
        // LoadLanguageTexts takes no arguments, so the file and section are set in these globals
        // before it is called. The tests then compare progress texts with LanguageTexts by number.
        LanguageFile = folder.File(EnglishLanguageFileName);
        LanguageSection = EnglishLanguageSection;
        Global::LoadLanguageTexts();
        db = Platform::Database::Open(folder.File("Network.mdb"));
    }
    // Ordering by rowid gives the rows in the order they were inserted. The column order here is
    // the one Map::expected follows: index 0 is the date, 2 is Item1 and 9 is remarks.
    std::vector<Platform::DbRow> Staged() {
        return db->Query("SELECT \"Date\", \"Time\", Item1, Item2, Item3, Item4, Item5, Item6, Item7, remarks "
                         "FROM LogData ORDER BY rowid");
    }
    // Stages rows for device 4 and returns what was reported. The recorder is a local, so when
    // LoadFromXLS throws its contents are lost; the test of refused stagings makes its own for
    // that reason.
    RecordedProgress Stage(const std::string& type, int mode, std::vector<std::vector<CellValue>> rows, int sub = 0) {
        LogStaging::Subject s;
        s.DeviceNo = 4;
        s.TypeOfDevice = type;
        s.ModelOfDevice = "122";
        s.SubTypeOfDevice = static_cast<int16_t>(sub);
        s.WorkMode = static_cast<int16_t>(mode);
        VectorRows sheet(std::move(rows));
        RecordedProgress p;
        LogStaging::LoadFromXLS(s, sheet, *db, p);
        return p;
    }

    TestSupport::TempProgramFolder folder;
    // Declared after folder, so it is destroyed before the folder that holds its file.
    std::unique_ptr<Platform::Database> db;
};

// Staged, these two read "01/03/2026", day first, and "14:05:00".
const CellValue Date = CellValue::Date(2026, 3, 1), Time = CellValue::Time(14, 5, 0);
const DbValue Null;

// A row as texts that tell Null, texts and numbers apart.
std::vector<std::string> Shown(const Platform::DbRow& row) {
    // A number is written with six decimals, so 25 becomes "#25.000000" while the text "25.0"
    // becomes "'25.0'". A map that turned one into the other fails, as does one that stores an
    // empty text for Null.
    std::vector<std::string> out;
    for (const DbValue& v : row)
        out.push_back(v.IsNull() ? "<null>" : v.IsText() ? "'" + v.ToText() + "'" : "#" + std::to_string(v.ToDouble()));
    return out;
}
CellValue N(double v) { return CellValue::Number(v); }
CellValue S(const std::string& t) { return CellValue::Text(t); }
// Ten characters more than the 50 that some maps cut a text to, so the expected rows show which
// maps cut and which keep the whole remark.
const std::string Long(60, 'r');

// One case: type and mode choose the map, row is the sheet row by position, and expected is the
// LogData row it must give. All ten expected values are needed, since the whole rows are compared.
struct Map {
    const char* what;
    const char* type;
    int mode;
    std::vector<CellValue> row;
    Platform::DbRow expected;  // Date, Time, Item1..Item7, remarks
};

TEST_F(Staging, EveryMapStagesItsPositionsByItsRules) {
    const CellValue none;
    // Positions 0 and 1 are the date and time, and Item1 starts at position 2. In the first case
    // the empty cell at position 4 stays Null and the zero-length text at 5 stays "", while the
    // empty cells at 8 and 9 become a space. The third case stops at position 8, so its remark is
    // Null: a missing position is not treated as an empty cell.
    const std::vector<Map> maps{
        {"basic pH: as is, relay 2 and remark a space when empty", "ZI640", 0,
         {Date, Time, N(7), S(" -- "), none, S(""), N(8.5), N(6), none, none},
         {"01/03/2026", "14:05:00", 7.0, " -- ", Null, "", 8.5, 6.0, " ", " "}},
        {"basic pH, another model, a remark", "UKV51", 2, {Date, Time, N(7), N(1), N(2), N(3), N(4), N(5), N(6), S(Long)},
         {"01/03/2026", "14:05:00", 7.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, Long}},
        {"basic pH sheet without its remark position", "ZO642", 0, {Date, Time, N(7), N(1), N(2), N(3), N(4), N(5), S("")},
         {"01/03/2026", "14:05:00", 7.0, 1.0, 2.0, 3.0, 4.0, 5.0, " ", Null}},
        {"671 pH samples", "DI671", 0, {Date, Time, N(7), N(1), none, none, S(""), S(Long), none, S(Long)},
         {"01/03/2026", "14:05:00", 7.0, 1.0, " ", Null, Null, Long.substr(0, 50), " ", Long.substr(0, 50)}},
        {"671 ORP samples: the remark at position 7, cut", "FKV55", 1,
         {Date, Time, N(95), N(400), N(-400), N(100), none, S(Long)},
         {"01/03/2026", "14:05:00", 95.0, 400.0, -400.0, 100.0, Null, Long.substr(0, 50), Null, Null}},
        {"671 exported pH log", "DI671", 3, {Date, Time, N(7), N(25), none},
         {"01/03/2026", "14:05:00", 7.0, 25.0, " ", Null, Null, Null, Null, Null}},
        {"671 exported ORP log", "DI671", 4, {Date, Time, N(95), none},
         {"01/03/2026", "14:05:00", 95.0, Null, Null, Null, Null, Null, Null, Null}},
        {"mV 730: the remark in Item7, relay 2 a space when empty", "UM730", 0,
         {Date, Time, N(95), S("25.0"), N(400), N(-400), N(100), none, S(Long)},
         {"01/03/2026", "14:05:00", 95.0, "25.0", 400.0, -400.0, 100.0, " ", Long, Null}},
        {"KV 52: relay 2 as it is", "UKV52", 0, {Date, Time, N(95), S("25.0"), N(400), N(-400), N(100), none, none},
         {"01/03/2026", "14:05:00", 95.0, "25.0", 400.0, -400.0, 100.0, Null, " ", Null}},
        {"KV 810: relay 2 and remark a space when empty", "ZI810", 0,
         {Date, Time, N(1.5), S(" -- "), S("25.0"), N(2), N(1), N(1.2), none, S("")},
         {"01/03/2026", "14:05:00", 1.5, " -- ", "25.0", 2.0, 1.0, 1.2, " ", " "}},
        {"KV 815 and KV 820: no space", "VI815", 0, {Date, Time, S(" -- "), N(500), S("25.0"), N(2), N(1), N(1.2), none, none},
         {"01/03/2026", "14:05:00", " -- ", 500.0, "25.0", 2.0, 1.0, 1.2, Null, Null}},
        {"KV 54 as the KV 820", "UE54_", 0, {Date, Time, N(1), N(2), N(3), N(4), N(5), N(6), N(7), S(Long)},
         {"01/03/2026", "14:05:00", 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, Long}},
        {"KV 880 TDS samples: a sheet ending at position 7", "DO880", 3,
         {Date, Time, N(1.234), S("25.0"), none, none, N(0.1), S(Long)},
         {"01/03/2026", "14:05:00", 1.234, "25.0", " ", Null, 0.1, Long.substr(0, 50), Null, Null}},
        {"KV 880 exported conductivity log: three items of four positions", "DO880", 4, {Date, Time, N(1.2), S("25.0")},
         {"01/03/2026", "14:05:00", 1.2, "25.0", Null, Null, Null, Null, Null, Null}},
        {"KV 880 exported ppm log: two items", "DO880", 5, {Date, Time, N(500), S("25.0"), N(9)},
         {"01/03/2026", "14:05:00", 500.0, "25.0", Null, Null, Null, Null, Null, Null}},
        {"QMA 26: five values as they are", "QMA26", 0, {Date, Time, S(""), N(1), none, N(3), N(4), N(5), S("x")},
         {"01/03/2026", "14:05:00", "", 1.0, Null, 3.0, 4.0, Null, Null, Null}},
        {"QMA 29 as the QMA 27: six values", "QMA29", 5, {Date, Time, N(1), N(2), N(3), N(4), N(5), N(6), N(7), S("r")},
         {"01/03/2026", "14:05:00", 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, Null, Null}},
        {"QMA 28: seven values, short sheet", "QMA28", 0, {Date, Time, N(1), N(2), N(3)},
         {"01/03/2026", "14:05:00", 1.0, 2.0, 3.0, Null, Null, Null, Null, Null}},
    };
    for (const Map& m : maps) {
        SCOPED_TRACE(m.what);
        // The row is staged twice, so a rule that held for the first record alone would show. The
        // cases share one table, so finding 2 rows each time also shows that the rows of the case
        // before were removed.
        Stage(m.type, m.mode, {m.row, m.row});
        const auto rows = Staged();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(Shown(rows[0]), Shown(m.expected));
        EXPECT_EQ(Shown(rows[1]), Shown(m.expected));
    }
}

TEST_F(Staging, NoMapForOtherCodesAndModesLeavesTheTableEmptyWithTheHeaderWritten) {
    const std::vector<CellValue> row{Date, Time, N(7)};
    // The type code is matched exactly: lower case or a trailing space finds no map. The DI671 and
    // DO880 entries are known codes with a mode that has no map.
    for (auto [type, mode] : std::vector<std::pair<std::string, int>>{{"zi640", 0}, {"ZI640 ", 0}, {"DI671", 2}, {"DO880", 2}, {"DO880", 6}, {"DO880", 8}, {"XX999", 0}}) {
        SCOPED_TRACE(type + " " + std::to_string(mode));
        // A leftover row shows that LogData is emptied even when no map follows, and clearing
        // ReportData makes sure the header row counted below comes from this staging.
        db->Execute("INSERT INTO LogData (Item1) VALUES ('left from before')");
        db->Execute("DELETE FROM ReportData");
        const RecordedProgress p = Stage(type, mode, {row});
        EXPECT_TRUE(Staged().empty());
        EXPECT_EQ(db->Query("SELECT DeviceNo FROM ReportData").size(), 1u) << "the header row";
        // Both texts are shown, as in a staging that ran to its end; a refused one stops after
        // 622.
        EXPECT_EQ(p.texts, (std::vector<std::string>{LanguageTexts(622), LanguageTexts(624)}));
    }
}

TEST_F(Staging, TheGaugeCountsDeletedAndCopiedRowsAndFillsOnlyAtTheEnd) {
    RecordedProgress empty = Stage("ZI640", 0, {});
    // With nothing to delete and nothing to copy the maximum is still 10, and the gauge ends full.
    EXPECT_EQ(empty.maximum, 10);
    EXPECT_EQ(empty.value, 10);

    for (int i = 0; i < 3; ++i) db->Execute("INSERT INTO LogData (Item1) VALUES (1)");
    std::vector<std::vector<CellValue>> rows(12, std::vector<CellValue>{Date, Time, N(7)});
    // 3 rows to delete and 12 to copy make the maximum 15. The deletions and the first 11 copies
    // account for 14, where the gauge is held, so the twelfth copy cannot move it.
    RecordedProgress p = Stage("ZO642", 0, rows);
    EXPECT_EQ(p.maximum, 15);
    // Guards the index size() - 2 below, which would wrap around on a shorter list.
    ASSERT_GE(p.values.size(), 2u);
    EXPECT_EQ(p.values[p.values.size() - 2], 14) << "one below the maximum while rows are copied";
    EXPECT_EQ(p.value, 15);
    EXPECT_EQ(Staged().size(), 12u);
    EXPECT_EQ(p.repaints, 11) << "this map repaints after every row that moved the gauge (the last leaves it at 14)";

    // The 12 rows of the staging before are still in LogData here; deleting them must not add a
    // repaint to the two.
    RecordedProgress every20 = Stage("ZI640", 0, std::vector<std::vector<CellValue>>(45, {Date, Time, N(7)}));
    EXPECT_EQ(every20.repaints, 2) << "the pH 640 map at 20 and 40 only";
}

// A repaint shows the gauge at once, which costs more than copying a row: on a
// long sheet the gauge is repainted only where it moved by a step it can show,
// whichever map stages the rows.
TEST_F(Staging, ALongSheetRepaintsTheGaugeOnlyWhereItMoves) {
    // On a short sheet these two maps repaint at different rates, the first after single rows and
    // the second at every twentieth. On a long one both must keep to the same bounds.
    for (const char* type : {"ZO642", "ZI640"}) {
        SCOPED_TRACE(type);
        // Removes the rows of the type before, so that the maximum is the 4000 copied rows alone
        // and the value before the last is 3999.
        db->Execute("DELETE FROM LogData");
        RecordedProgress p = Stage(type, 0, std::vector<std::vector<CellValue>>(4000, {Date, Time, N(7)}));
        EXPECT_EQ(p.values[p.values.size() - 2], 3999);
        EXPECT_EQ(p.value, 4000);
        // A range, so that the exact step is left open: 200 repaints are one in 20 rows and 150
        // about one in 27, against 4000 if each row repainted.
        EXPECT_GE(p.repaints, 150);
        EXPECT_LE(p.repaints, 200);
    }
}

// The database refusing to empty the table or to take a row (a full disk, a
// locked file) undoes the whole staging: LogData keeps the rows it held and
// the header its device, and the staging says so instead of reporting the
// records ready.
TEST_F(Staging, ARefusedEmptyingOrRowLeavesTheTableAndHeaderAsTheyWere) {
    struct Case {
        const char* what;
        const char* trigger;
    };
    // ABORT undoes the statement that failed but leaves the transaction open, so the rest has to
    // be rolled back by the staging. In the second case two new rows are already in when the third
    // is refused; both must go and the deleted row must come back.
    const Case cases[] = {
        {"emptying", "BEFORE DELETE ON LogData BEGIN SELECT RAISE(ABORT, 'disk full'); END"},
        {"third row", "BEFORE INSERT ON LogData WHEN (SELECT COUNT(*) FROM LogData) >= 2 "
                      "BEGIN SELECT RAISE(ABORT, 'disk full'); END"},
    };
    const std::vector<std::vector<CellValue>> rows(5, std::vector<CellValue>{Date, Time, N(7)});
    Stage("ZI640", 0, {});  // a header of device 4
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db->Execute("DELETE FROM LogData");
        // The delete trigger fires once for each row deleted, so without this row the emptying
        // would not be refused. It is also the row that has to survive.
        db->Execute("INSERT INTO LogData (Item1) VALUES ('left from before')");
        db->Execute(std::string("CREATE TRIGGER Refuse ") + c.trigger);
        LogStaging::Subject s;
        // Differs from the 4 already in the header, so a header written and not rolled back would
        // show.
        s.DeviceNo = 9;
        s.TypeOfDevice = "ZI640";
        VectorRows sheet(rows);
        RecordedProgress p;
        EXPECT_THROW(LogStaging::LoadFromXLS(s, sheet, *db, p), LogStaging::Refused);
        // Dropped before any ASSERT can leave the test, and before the next case empties the table
        // and creates a trigger of the same name.
        db->Execute("DROP TRIGGER Refuse");
        EXPECT_FALSE(db->InTransaction());
        const auto staged = Staged();
        ASSERT_EQ(staged.size(), 1u);
        EXPECT_EQ(staged[0][2].ToText(), "left from before");
        EXPECT_EQ(db->Query("SELECT DeviceNo FROM ReportData")[0][0].ToInt(), 4);
        EXPECT_EQ(p.texts, std::vector<std::string>{LanguageTexts(622)});
    }
}

TEST_F(Staging, TheHeaderNamesTheModelWithTheAnalyzersSubType) {
    // The sub-type 2 is put straight after the model's name, " QMA 27", giving " QMA 272". The
    // ZI640 below is staged with the default sub-type 0 and its name gets no digit.
    Stage("QMA27", 0, {}, 2);
    auto header = db->Query("SELECT DeviceNo, DeviceType FROM ReportData");
    ASSERT_EQ(header.size(), 1u);
    EXPECT_EQ(header[0][0].ToInt(), 4);
    EXPECT_EQ(header[0][1].ToText(), " QMA 272");
    Stage("ZI640", 0, {});
    header = db->Query("SELECT DeviceType FROM ReportData");
    EXPECT_EQ(header[0][0].ToText(), " pH 640");
}

}  // namespace
