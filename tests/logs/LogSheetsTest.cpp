/*
 * Checks the lookups that turn a device type into the sheet it logs to, the quantities it offers,
 * the number of curves in its graph and the unit of its range. The answers depend on more than the
 * type: the sub type, the device's settings held in the fixture's entries, a model row in the
 * database, and the work mode and open form reported through LogLinks. Each test drives these
 * sources from a table of cases. A combination that is not known gives an empty name, false or 0,
 * not an error.
 */
#include "LogTestWindow.h"

#include "logs/LogSheets.h"
#include "platform/Database.h"
#include "platform/ProgramFolder.h"

using namespace Platform;

class LogSheets_ : public LogFixture {};

TEST_F(LogSheets_, SheetNameByTypeAndWorkMode)
{
    struct Case {
        std::string type, sub;
        std::optional<std::string> e46, e49;  // nothing: not a valid answer
        std::string sheet;
    };
    // Some types need a setting as well. DO880 reads entry 46 first and entry 49 only matters when
    // that is 1: 1 with 2 gives KV880COM$, 1 with 4 gives nothing. An answer that is absent or not
    // one of the known numbers, such as 0.5, gives an empty name rather than a default sheet.
    // QMA29 with sub type 2 shares the QMA27 family's sheet name, QMA272$. The type must match
    // exactly, so lower case or a trailing blank finds nothing.
    const std::vector<Case> cases{
        {"ZI640", "", {}, {}, "PH640$"},       {"ZO642", "", {}, {}, "PH642$"},
        {"UKV51", "", {}, {}, "KV51$"},        {"UM730", "", {}, {}, "MV730$"},
        {"UM732", "", {}, {}, "MV732$"},       {"UKV52", "", {}, {}, "KV52$"},
        {"UE53_", "", {}, {}, "KV53$"},        {"UE54_", "", {}, {}, "KV54$"},
        {"ZI810", "", {}, {}, "RI810$"},       {"DA820", "", {}, {}, "VU820$"},
        {"VI815", "", {}, {}, "DO815$"},       {"DI671", "", "0", {}, "PH671$"},
        {"DI671", "", "1", {}, "ORP671$"},     {"DI671", "", {}, {}, ""},
        {"DI671", "", "0.5", {}, ""},          {"FKV55", "", "0", {}, "PH55$"},
        {"FKV55", "", "1", {}, "ORP55$"},      {"DO880", "", {}, {}, ""},
        {"DO880", "", "0", {}, "KV880EC$"},    {"DO880", "", "1", "2", "KV880COM$"},
        {"DO880", "", "1", "3", "KV880COP$"},  {"DO880", "", "1", "4", ""},
        {"DO880", "", "2", {}, "KV880TDS$"},   {"DO880", "", "7", {}, ""},
        {"QMA26", "0", {}, {}, "QMA260$"},     {"QMA28", "1", {}, {}, "QMA281$"},
        {"QMA29", "2", {}, {}, "QMA272$"},     {"KV676", "", "0", {}, ""},
        {"zi640", "", {}, {}, ""},             {"ZI640 ", "", {}, {}, ""},
    };
    for (auto& c : cases) {
        // Without this, a case with no answer would still find the one set by an earlier case.
        entries.clear();
        if (c.e46) entries[{4, 46}] = *c.e46;
        if (c.e49) entries[{4, 49}] = *c.e49;
        Devices[4].DevSubType = c.sub;
        EXPECT_EQ(Global::GetLogSheetName(4, c.type), c.sheet) << c.type << " " << c.e46.value_or("-");
    }
    // A device number out of range throws, unlike an unknown type, which gives an empty name.
    EXPECT_THROW(Global::GetLogSheetName(32, "ZI640"), std::out_of_range);
}

TEST_F(LogSheets_, EverySheetNamedIsInTheTemplateWithItsRemarksColumn)
{
    auto book = Workbook::Open(folder.File("template.xlsx"));
    // Sheet -> position of "remarks" (-1: none).
    const std::map<std::string, int> remarks{
        {"PH640", 9},   {"PH642", 9},   {"KV51", 9},    {"MV730", 8},    {"MV732", 8},    {"KV52", 8},
        {"RI810", 9},   {"VU820", 9},   {"DO815", 9},   {"KV53", 9},     {"KV54", 9},     {"PH671", 9},
        {"ORP671", 7},  {"PH55", 9},    {"ORP55", 7},   {"pH671ML", 4},  {"ORP671ML", 3}, {"KV880EC", -1},
        {"KV880COM", -1}, {"KV880COP", -1}, {"KV880TDS", -1}, {"QMA260", 6}, {"QMA272", 7}, {"QMA281", 8},
        {"QMA260ML", 5},
    };
    for (auto& [sheet, pos] : remarks) {
        // The lookup accepts the name with the trailing $ that GetLogSheetName returns, while
        // Sheet below is given the bare name.
        ASSERT_TRUE(book.HasSheet(sheet + "$")) << sheet;
        auto& s = book.Sheet(sheet);
        // Positions count from 0, so 9 means nine fields come before the remarks. Code that reads
        // a record by field number depends on this order.
        EXPECT_EQ(s.ColumnIndex("remarks"), pos) << sheet;
        EXPECT_EQ(s.ColumnIndex("Date"), 0) << sheet;
        // Log files start as copies of the template, so a record left in it would appear in every
        // new log.
        EXPECT_EQ(s.RecordCount(), 0u) << sheet;
    }
    EXPECT_EQ(book.Sheet("Device").Columns(),
              (std::vector<std::string>{"DeviceNo", "DeviceModel", "DeviceType", "tempUnit", "CurrentMode", "ReadingUnit"}));
}

TEST_F(LogSheets_, QuantitiesFollowTheModelsRowAndTheWorkMode)
{
    {
        // The inner block ends the life of this handle before the lookups run and before the file
        // is removed further down.
        auto db = Database::Open(folder.File("Network.mdb"));
        db->Execute("INSERT INTO ApplicationConfig (DeviceType, DeviceModel, pH, mV, temp) VALUES "
                    "('DI671', '100', -1, -1, -1), ('QMA26', '001', 0, 0, 0), ('UM730', '001', 0, -1, 0)");
    }
    int16_t mode = 0, formOpen = 0;
    // Both links hold references to the local variables, so a case changes the answer just by
    // assigning them. They must not be called after this test has returned.
    LogLinks::Current().GraphWorkMode = [&] { return mode; };
    LogLinks::Current().LogDataFormOpen = [&] { return formOpen; };
    struct Case {
        std::string type, model, column;
        int16_t mode, formOpen;
        bool has;
    };
    // Column names match without regard to case or outer blanks, but Date and remarks are not
    // quantities even though the sheets have them. For DI671 the row in the database allows pH, mV
    // and temp, and the work mode then narrows them: mode 3 leaves pH and temp, mode 4 leaves mV,
    // and an unknown mode such as 7 leaves none. In mode 0 the open form takes mV away.
    const std::vector<Case> cases{
        {"ZI640", "112", "pH", 0, 0, true},         {"ZI640", "112", " temp ", 0, 0, true},
        {"ZI640", "112", "R2SetPoint", 0, 0, false}, {"ZI640", "212", "r2setpoint", 0, 0, true},
        {"ZI640", "112", "EC", 0, 0, false},         {"ZI640", "112", "Date", 0, 0, false},
        {"ZI640", "112", "remarks", 0, 0, false},    {"ZI640", "999", "pH", 0, 0, false},
        {"UM730", "001", "MV", 0, 0, true},          {"UM730", "001", "pH", 0, 0, false},
        {"DI671", "100", "pH", 0, 0, true},          {"DI671", "100", "mV", 0, 0, true},
        {"DI671", "100", "mV", 0, -1, false},        {"DI671", "100", "pH", 1, 0, false},
        {"DI671", "100", "mV", 4, 0, true},          {"DI671", "100", "pH", 3, 0, true},
        {"DI671", "100", "temp", 3, 0, true},        {"DI671", "100", "mV", 3, 0, false},
        {"DI671", "100", "pH", 7, 0, false},         {"QMA26", "001", "HighAlarm", 0, 0, true},
        {"QMA26", "002", "HighAlarm", 0, 0, true},   {"QMA26", "001", "ORP", 0, 0, false},
        {"QMA26", "001", "ChlorineConc", 0, 0, true}, {"QMA26", "001", "pHSetPoint", 0, 0, false},
    };
    // QMA26/002 has no row of its own: the analyzer's row for every variant ("*") serves it.
    for (auto& c : cases) {
        mode = c.mode;
        formOpen = c.formOpen;
        EXPECT_EQ(Global::ModelHasQuantity(c.type, c.model, c.column), c.has)
            << c.type << "/" << c.model << " " << c.column << " mode " << c.mode;
    }
    // No database at all: no quantities, no error.
    folder.Remove("Network.mdb");
    EXPECT_FALSE(Global::ModelHasQuantity("ZI640", "112", "pH"));
}

TEST_F(LogSheets_, GraphQuantityCountsAndRangeUnits)
{
    int16_t mode = 0, formOpen = 0;
    LogLinks::Current().GraphWorkMode = [&] { return mode; };
    LogLinks::Current().LogDataFormOpen = [&] { return formOpen; };
    struct Case {
        std::string type;
        int16_t mode, formOpen, count;
    };
    // The counts agree with the quantities tested above: DI671 has 3 in mode 0, 2 with the form
    // open, 2 in mode 3 and 1 in mode 4. Types without work modes ignore the value, as ZO642 does
    // with 255.
    const std::vector<Case> cases{
        {"ZO642", 255, 0, 3}, {"DI671", 0, 0, 3}, {"DI671", 0, -1, 2}, {"FKV55", 1, 0, 1}, {"DI671", 2, 0, 0},
        {"DI671", 3, 0, 2},   {"DI671", 4, 0, 1}, {"DI671", 9, 0, 0},  {"UKV52", 0, 0, 2}, {"UE53_", 0, 0, 2},
        {"UE54_", 0, 0, 3},   {"VI815", 0, 0, 2}, {"DO880", 3, 0, 2},  {"DO880", 4, 0, 2}, {"DO880", 7, 0, 2},
        {"DO880", 8, 0, 0},   {"QMA26", 0, 0, 1},
        {"QMA29", 0, 0, 3},   {"QMA28", 0, 0, 4}, {"KV676", 0, 0, 0},
    };
    for (auto& c : cases) {
        mode = c.mode;
        formOpen = c.formOpen;
        EXPECT_EQ(Global::GetGraphQuantityCount(c.type), c.count) << c.type << " mode " << c.mode;
    }
    struct Unit {
        std::string range;
        int16_t kind;
        std::string unit;
    };
    // The same range setting reads differently by kind: 3 is mS for kind 2 but has no unit for
    // kind 3, which is not a known kind.
    for (auto& u : std::vector<Unit>{{"3", 2, "mS"}, {"0", 2, "uS"}, {"4", 1, "ppt"}, {"2", 1, "ppm"}, {"3", 3, ""}}) {
        entries[{6, 4}] = u.range;
        EXPECT_EQ(Global::GetRangeUnit(6, u.kind), u.unit) << u.range << "/" << u.kind;
    }
}
