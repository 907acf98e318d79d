// The graph loaders, on sheets and tables made by the tests.
#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <vector>

#include "TestSupport.h"
#include "graphs/GraphEnvironment.h"
#include "graphs/GraphLoaders.h"
#include "graphs/GraphModel.h"
#include "graphs/GraphSources.h"
#include "platform/Database.h"

using namespace Modulo3;

namespace {

using Row = std::vector<std::optional<std::string>>;

// A sheet in memory: rows of cells, the row count its window shows, and the
// Device sheet's CurrentMode.
class MemorySheet : public LogSheetSource {
public:
    // Column 0 holds the date, column 1 the time and the values start at column 2. Rows are asked
    // for from 1, so Cell(1, c) reads rows[0].
    std::vector<Row> rows;
    // A number above rows.size() makes a loader ask for rows that are not there, which Cell
    // answers with an exception.
    int shown = -1;  // -1: as many as rows
    bool readable = true;
    std::optional<std::string> currentMode;

    bool Refresh() override { return readable; }
    int ShownRows() override { return shown >= 0 ? shown : static_cast<int>(rows.size()); }
    std::optional<std::string> Cell(int row, int column) override {
        // Only a missing row throws; a missing column is an empty cell. The tests need the two
        // apart, because the loaders treat them differently.
        if (row < 1 || row > static_cast<int>(rows.size())) throw std::out_of_range("row");
        const Row& r = rows[static_cast<size_t>(row - 1)];
        // Rows may be shorter than the columns a loader maps: asking {date, time, "250", "25"} for
        // column 5 gives an empty cell.
        if (column < 0 || column >= static_cast<int>(r.size())) return std::nullopt;
        return r[static_cast<size_t>(column)];
    }
    std::optional<std::string> DeviceSheetField(const std::string& field) override {
        return field == "CurrentMode" ? currentMode : std::nullopt;
    }
};

// A gauge without a window. Each Repaint notes the value held at that moment, so a test can tell
// how often and where the gauge was shown, which the final value alone would not reveal.
class RecordingProgress : public GraphProgress {
public:
    int maximum = 0, value = 0;
    std::vector<int> repaintedAt;
    void SetMaximum(int m) override { maximum = m; }
    int Maximum() override { return maximum; }
    int Value() override { return value; }
    void SetValue(int v) override { value = v; }
    void Repaint() override { repaintedAt.push_back(value); }
};

// Date and time cells of a sample logged `seconds` after 1 May 2024 08:00.
std::pair<std::string, std::string> Moment(long seconds) {
    // The count starts at 08:00, so samples can run past midnight. For 93784 seconds the total is
    // 122584: one whole day and 36184 seconds, giving 2024/05/02 10:03:04. There is no step into
    // June, so seconds must stay within May.
    long total = 8 * 3600 + seconds;
    int day = 1 + static_cast<int>(total / 86400);
    long s = total % 86400;
    char date[16], time[16];
    std::snprintf(date, sizeof date, "2024/05/%02d", day);
    std::snprintf(time, sizeof time, "%02ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
    return {date, time};
}

// The first value lands in column 2, behind date and time. An empty list leaves a row of two cells
// that a test can extend itself.
Row MakeRow(long seconds, std::vector<std::string> values) {
    auto [d, t] = Moment(seconds);
    Row row{d, t};
    for (auto& v : values) row.push_back(v);
    return row;
}

// The loaders write into the global graph model, device and host, so each test starts through
// Open, and TearDown puts the globals back for the next one. A load that follows another without
// Open works on what the earlier one left.
class GraphLoadersTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogDecimalSeparator('.');
        Host() = GraphHost{};
        // Only the two texts of the point-limit notice have words here, so a test can compare the
        // whole notice.
        Host().Text = [](int n) -> std::string { return n == 665 ? "Too many: " : n == 667 ? "Graph" : ""; };
        // The notice is collected as "text|title" instead of being shown. The lambda holds this
        // fixture's pointer, so TearDown has to unset it before the fixture goes away.
        SetPointLimitNotice([this](const std::string& text, const std::string& title) {
            notices.push_back(text + "|" + title);
        });
    }
    void TearDown() override {
        SetPointLimitNotice(nullptr);
        Host() = GraphHost{};
        ClearGraphData();
        GraphDevice() = GraphedDevice{};
    }

    // The opener's steps before a loader runs.
    static void Open(const std::string& type, const std::string& model, int16_t workMode = 255,
                     int quantities = -1) {
        ClearGraphData();
        GraphModel& g = Graph();
        g.GraphWorkMode = workMode;
        GraphedDevice& dev = GraphDevice();
        dev = GraphedDevice{};
        dev.DeviceNo = 1;
        dev.DeviceType = type;
        dev.DeviceModel = model;
        // The default of -1 takes the count that belongs to the type and model; 0 or more is used
        // as given, for logs whose count depends on what was recorded.
        g.GraphQuantityCount =
            static_cast<int16_t>(quantities >= 0 ? quantities : DefaultGraphQuantityCount(type, model));
        // This comes after the quantity count is set. With three quantities the flags start as 1,
        // 1, 1 and then zeros, which the tests of short logs and of foreign type codes rely on.
        SetDefaultGraphSeries();
    }

    // Flags are numbered from 1: 1 to 4 stand for Y1 to Y4, and the reference lines follow from 5.
    // The returned vector starts at 0, so its first entry is Y1's flag.
    static std::vector<int16_t> Flags() {
        std::vector<int16_t> f;
        for (int k = 1; k <= 8; ++k) f.push_back(Graph().GraphSeriesFlags[k]);
        return f;
    }

    std::vector<std::string> notices;
};

}  // namespace

TEST_F(GraphLoadersTest, BasicPhWorkbookFromTheDeviceWindow) {
    Open("ZI640", "222");
    MemorySheet sheet;
    sheet.rows.push_back(MakeRow(0, {"7.00", "-12.0", "25.0", "8.50", "6.50", " -- ", "7.20"}));
    // The decimal comma is deliberate: "7,10" has to read as 7.1 although the separator is set to
    // a point.
    sheet.rows.push_back(MakeRow(86400 + 2 * 3600 + 3 * 60 + 4, {"7,10", "-11.0", "25.5", "8.50", "6.50", " -- ", "7.20"}));
    // This row is earlier than the one before it, 90000 against 93784 seconds. "ERR" is a known
    // mark for a missing reading, so it becomes a gap and does not stop the load as "abc" does in
    // a later test.
    sheet.rows.push_back(MakeRow(90000, {"ERR", "-10.0", "26.0", "8.50", "6.50", " -- ", "7.20"}));
    ASSERT_TRUE(LoadGraphFromDeviceWindow(&sheet));
    const GraphModel& g = Graph();
    EXPECT_EQ(g.GraphPointCount, 3);
    EXPECT_DOUBLE_EQ(g.GraphStartTime, DateToDayNumber(2024, 5, 1) + 8 / 24.0);
    EXPECT_EQ(g.GraphTime[1], 0);
    EXPECT_EQ(g.GraphTime[2], 26 * 3600 + 3 * 60 + 4);
    // The span is the time of the last row, not the largest time: row 2 lies at 93784 seconds, yet
    // 90000 is expected.
    EXPECT_EQ(g.GraphDataSpan, 90000);
    EXPECT_EQ(g.GraphY1[1], 7.0);
    EXPECT_EQ(g.GraphY1[2], 7.1);
    EXPECT_EQ(g.GraphY1[3], NoValue);
    EXPECT_EQ(g.GraphY2[1], -12.0);
    EXPECT_EQ(g.GraphY3[1], 25.0);
    EXPECT_EQ(g.GraphMaxAlarm[1], 8.5);
    EXPECT_EQ(g.GraphMinAlarm[1], 6.5);
    EXPECT_EQ(g.GraphSetpoint1[1], NoValue);
    EXPECT_EQ(g.GraphSetpoint2[1], 7.2);
    // Quantities shown; the relay-1 setpoint never had a value: cleared.
    EXPECT_EQ(Flags(), (std::vector<int16_t>{1, 1, 1, 0, 0, 0, 0, 0}));
    // The ranges leave room around the data: 6.65 is 0.95 times the lowest pH of 7.0, and 9.35 is
    // 1.1 times the highest maximum alarm of 8.5. The tolerance covers rounding in the products.
    EXPECT_NEAR(g.GraphSeriesRange[1].Min, 6.65, 1e-9);
    EXPECT_NEAR(g.GraphSeriesRange[5].Max, 9.35, 1e-9);
    EXPECT_TRUE(notices.empty());
}

TEST_F(GraphLoadersTest, CellMapsOfTheFamilies) {
    struct Case {
        const char* type;
        const char* model;
        int16_t workMode;
        // Sheet columns expected for each buffer, with -1 for a buffer the family does not fill.
        // Minimum alarm and setpoint 1 may share a column, as in DI671 812 (7 and 7) and FKV55 114
        // (6 and 6).
        int y1, y2, y3, y4, maxA, minA, sp1, sp2;
    } cases[] = {
        {"ZI640", "222", 255, 2, 3, 4, -1, 5, 6, 7, 8},
        {"UM730", "122", 255, 2, 3, -1, -1, 4, 5, 6, 7},
        {"ZI810", "0", 255, 2, 4, -1, -1, 5, 6, 7, 8},
        {"DA820", "0", 255, 2, 3, 4, -1, 5, 6, 7, 8},
        {"VI815", "0", 255, 3, 4, -1, -1, 5, 6, 7, 8},
        {"DI671", "212", 0, 2, 3, 4, -1, 5, 6, 7, 8},
        {"DI671", "812", 0, 2, 3, 4, -1, 5, 7, 7, 8},
        {"FKV55", "114", 3, 2, 3, -1, -1, 4, 6, 6, 7},
        {"DI671", "212", 1, 2, -1, -1, -1, 3, 4, 5, 6},
        {"DO880", "122", 0, 2, 3, -1, -1, 4, 5, 6, 7},
        {"QMA26", "0", 255, 2, -1, -1, -1, 3, 4, 5, 6},
        {"QMA27", "0", 255, 2, 4, 6, -1, -1, -1, -1, -1},
        {"QMA28", "0", 255, 2, 4, 6, 7, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        Open(c.type, c.model, c.workMode);
        // Each cell holds its own column number, so every buffer shows the
        // cell it came from.
        MemorySheet sheet;
        // Two rows are needed, because this loader makes no point from a single sample row.
        for (int r = 0; r < 2; ++r) {
            Row row = MakeRow(r * 60, {});
            for (int cell = 2; cell <= 9; ++cell) row.push_back(std::to_string(cell));
            sheet.rows.push_back(row);
        }
        ASSERT_TRUE(LoadGraphFromDeviceWindow(&sheet)) << c.type;
        const GraphModel& g = Graph();
        // An unfilled buffer still holds 0 after Open, and no value cell contains 0 because the
        // numbers start at 2. So 0 can stand for "not loaded" and maps to the table's -1.
        auto cellOf = [](double v) { return v == 0 ? -1 : static_cast<int>(v); };
        EXPECT_EQ(cellOf(g.GraphY1[2]), c.y1) << c.type << " " << c.model;
        EXPECT_EQ(cellOf(g.GraphY2[2]), c.y2) << c.type << " " << c.model;
        EXPECT_EQ(cellOf(g.GraphY3[2]), c.y3) << c.type << " " << c.model;
        EXPECT_EQ(cellOf(g.GraphY4[2]), c.y4) << c.type << " " << c.model;
        EXPECT_EQ(cellOf(g.GraphMaxAlarm[2]), c.maxA) << c.type << " " << c.model;
        EXPECT_EQ(cellOf(g.GraphMinAlarm[2]), c.minA) << c.type << " " << c.model;
        EXPECT_EQ(cellOf(g.GraphSetpoint1[2]), c.sp1) << c.type << " " << c.model;
        EXPECT_EQ(cellOf(g.GraphSetpoint2[2]), c.sp2) << c.type << " " << c.model;
    }
}

TEST_F(GraphLoadersTest, ConductivityWorkbookSkipsTheConductivityUnitCellAndTdsKeepsOnlyItsFirstSeries) {
    Open("ZI810", "0");
    MemorySheet sheet;
    for (int r = 0; r < 3; ++r)
        sheet.rows.push_back(MakeRow(r * 600, {"1400", "1.40", "24.5", "1600", "1200", "1500", " -- "}));
    ASSERT_TRUE(LoadGraphFromDeviceWindow(&sheet));
    EXPECT_EQ(Graph().GraphY1[3], 1400);
    // Cell 3 with "1.40" is passed over: Y2 takes the temperature from cell 4, and the minimum
    // alarm comes from cell 6.
    EXPECT_EQ(Graph().GraphY2[3], 24.5);
    EXPECT_EQ(Graph().GraphMinAlarm[3], 1200);
    EXPECT_EQ(Flags(), (std::vector<int16_t>{1, 1, 0, 0, 0, 0, 0, 0}));

    Open("VI815", "0");
    ASSERT_TRUE(LoadGraphFromDeviceWindow(&sheet));
    EXPECT_EQ(Graph().GraphY1[1], 1.40);  // cell 3
    // Cell 4 holds a readable 24.5 in each row, yet Y2 is switched off for this type. The flag
    // follows from the type here, not from a lack of values.
    EXPECT_EQ(Flags(), (std::vector<int16_t>{1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(GraphLoadersTest, ShortLogsDayZeroAndUnreadableWorkbooks) {
    // No sample row: true, nothing loaded, no start time.
    Open("ZI640", "222");
    MemorySheet empty;
    EXPECT_TRUE(LoadGraphFromDeviceWindow(&empty));
    EXPECT_EQ(Graph().GraphStartTime, 0);

    // One sample row: start time set, no point, preparation flags.
    MemorySheet one;
    one.rows.push_back(MakeRow(0, {"7", "1", "25", "8", "6", "7", "7"}));
    EXPECT_TRUE(LoadGraphFromDeviceWindow(&one));
    // The load of the empty sheet left the start time at 0, so a value above 0 can only come from
    // this sheet's row, without another Open in between.
    EXPECT_GT(Graph().GraphStartTime, 0);
    EXPECT_EQ(Graph().GraphPointCount, 0);
    EXPECT_EQ(Flags(), (std::vector<int16_t>{1, 1, 1, 0, 0, 0, 0, 0}));

    // A row without a date ends the walk; the rows before stay.
    Open("ZI640", "222");
    MemorySheet gap;
    for (int r = 0; r < 4; ++r) gap.rows.push_back(MakeRow(r * 60, {"7", "1", "25", "8", "6", "7", "7"}));
    // The third of four rows loses its date. Two points remain, the last at 60 seconds, and the
    // fourth row is not reached although it is complete. This counts as the normal end of a log,
    // so the result stays true.
    gap.rows[2][0] = "";
    EXPECT_TRUE(LoadGraphFromDeviceWindow(&gap));
    EXPECT_EQ(Graph().GraphPointCount, 2);
    EXPECT_EQ(Graph().GraphDataSpan, 60);

    // A workbook that cannot be read: both workbook loaders report failure.
    Open("ZI640", "222");
    // The copy keeps its rows, so the failure must come from Refresh and not from missing data.
    MemorySheet broken = gap;
    broken.readable = false;
    EXPECT_FALSE(LoadGraphFromDeviceWindow(&broken));
    EXPECT_FALSE(LoadGraphFromLogFile(&broken, nullptr));
    EXPECT_FALSE(LoadGraphFromDeviceWindow(nullptr));
}

TEST_F(GraphLoadersTest, UnconvertibleCellStopsTheDeviceWindowLoadButIsAGapInTheViewer) {
    MemorySheet sheet;
    for (int r = 0; r < 3; ++r) sheet.rows.push_back(MakeRow(r * 60, {"7", "1", "25", "8", "6", "7", "7"}));
    // Row 2, pH column. The device window load gives up here, while the viewer's load records a
    // gap and goes on to the empty setpoint cell in row 3.
    sheet.rows[1][2] = "abc";
    sheet.rows[2][7] = std::nullopt;  // a cell holding nothing at all

    Open("ZI640", "222");
    EXPECT_FALSE(LoadGraphFromDeviceWindow(&sheet));
    EXPECT_EQ(Graph().GraphPointCount, 0);  // not set after a failure

    Open("ZI640", "222");
    RecordingProgress progress;
    EXPECT_TRUE(LoadGraphFromLogFile(&sheet, &progress));
    EXPECT_EQ(Graph().GraphPointCount, 3);
    EXPECT_EQ(Graph().GraphY1[2], NoValue);  // never a 0 plotted as data
    EXPECT_EQ(Graph().GraphSetpoint1[3], NoValue);
    EXPECT_EQ(Graph().GraphY1[3], 7);

    // A row the sheet does not have ends the device-window load with false.
    Open("ZI640", "222");
    MemorySheet missing = sheet;
    missing.rows[1][2] = "7";
    // Five rows are announced over three held, so asking for row 4 throws. The loader has to turn
    // that into false and not let the exception out.
    missing.shown = 5;
    EXPECT_FALSE(LoadGraphFromDeviceWindow(&missing));
}

// A repaint shows the viewer's gauge at once: a long log repaints it where it
// moves by a step it can show, not after every row, and still to its end.
TEST_F(GraphLoadersTest, ALongLogRepaintsTheViewerGaugeOnlyWhereItMoves) {
    MemorySheet sheet;
    // 10000 rows stay below the point limit, so none are cut off and the gauge runs through the
    // whole log.
    for (int r = 0; r < 10000; ++r) sheet.rows.push_back(MakeRow(r * 5L, {"7", "1", "25", "8", "6", "7", "7"}));
    Open("ZI640", "222");
    RecordingProgress progress;
    ASSERT_TRUE(LoadGraphFromLogFile(&sheet, &progress));
    EXPECT_EQ(Graph().GraphPointCount, 10000);
    EXPECT_EQ(progress.value, 9998);
    ASSERT_FALSE(progress.repaintedAt.empty());
    // At most 200 steps and one more repaint are allowed, against nearly 10000 if each row
    // repainted.
    EXPECT_LE(progress.repaintedAt.size(), 201u);
    EXPECT_TRUE(std::is_sorted(progress.repaintedAt.begin(), progress.repaintedAt.end()));
    // One step is 9999 / 200 = 49 in whole numbers, so the last repaint must happen at 9949 or
    // later.
    EXPECT_GE(progress.repaintedAt.back(), 9998 - 9999 / 200) << "the gauge is shown near its end";
}

TEST_F(GraphLoadersTest, PointLimitOf16384) {
    // An extra of 0 fills the buffers exactly, and the notice is expected even then, although no
    // row is lost. With 6 the surplus rows are dropped and the result is otherwise the same.
    for (int extra : {0, 6}) {
        Open("UM730", "122");
        MemorySheet sheet;
        // The rows end after column 3, so the alarm and setpoint cells 4 to 7 come back empty. The
        // load accepts that and still returns true.
        for (int r = 0; r < MaxGraphPoints + extra; ++r) sheet.rows.push_back(MakeRow(r * 10L, {"250", "25"}));
        // Both rounds run in one fixture, so the first round's notice must go before the second is
        // counted.
        notices.clear();
        ASSERT_TRUE(LoadGraphFromDeviceWindow(&sheet));
        EXPECT_EQ(Graph().GraphPointCount, MaxGraphPoints) << extra;
        EXPECT_EQ(Graph().GraphDataSpan, (MaxGraphPoints - 1) * 10.0) << extra;
        ASSERT_EQ(notices.size(), 1u) << extra;
        EXPECT_EQ(notices[0], "Too many: 16384|Graph");
    }
}

TEST_F(GraphLoadersTest, ViewerReadsTheExportFlagMovesTheGaugeAndMatchesTheDeviceWindowLoad) {
    MemorySheet sheet;
    for (int r = 0; r < 100; ++r) {
        Row row = MakeRow(r * 60, {});
        for (int cell = 2; cell <= 8; ++cell) row.push_back(std::to_string(cell));
        sheet.rows.push_back(row);
    }
    struct Case {
        std::optional<std::string> mode;
        // Mode "5" packs the quantities into cells 3, 4 and 5. Any other case here, a missing
        // field included, uses cells 4, 6 and 7, the same as the device window's map for this
        // type.
        int y2, y3, y4;
    } cases[] = {{"5", 3, 4, 5}, {"0", 4, 6, 7}, {std::nullopt, 4, 6, 7}};
    for (const Case& c : cases) {
        Open("QMA28", "0");
        sheet.currentMode = c.mode;
        RecordingProgress progress;
        ASSERT_TRUE(LoadGraphFromLogFile(&sheet, &progress));
        EXPECT_EQ(Graph().GraphY2[5], c.y2);
        EXPECT_EQ(Graph().GraphY3[5], c.y3);
        EXPECT_EQ(Graph().GraphY4[5], c.y4);
        // The gauge counts from 0: 100 rows give a maximum of 99, and the last value set is 98,
        // one short of it.
        EXPECT_EQ(progress.maximum, 99);
        EXPECT_EQ(progress.value, 98);
        EXPECT_EQ(Flags(), (std::vector<int16_t>{1, 1, 1, 1, 0, 0, 0, 0}));
    }

    // A workbook written by a device window gives the same graph either way.
    MemorySheet ph;
    for (int r = 0; r < 20; ++r)
        ph.rows.push_back(MakeRow(r * 97, {std::to_string(6.5 + r * 0.05), "-3", "24", "8.5", "6.5", " -- ", "7.2"}));
    Open("ZO642", "422");
    ASSERT_TRUE(LoadGraphFromDeviceWindow(&ph));
    // This has to be a copy: the next Open and load overwrite the global model, and a reference
    // would compare the second graph with itself.
    const GraphModel first = Graph();
    Open("ZO642", "422");
    ASSERT_TRUE(LoadGraphFromLogFile(&ph, nullptr));
    const GraphModel& second = Graph();
    EXPECT_EQ(first.GraphPointCount, second.GraphPointCount);
    EXPECT_EQ(first.GraphTime, second.GraphTime);
    EXPECT_EQ(first.GraphY1, second.GraphY1);
    EXPECT_EQ(first.GraphSeriesFlags, second.GraphSeriesFlags);
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(first.GraphSeriesRange[k].Min, second.GraphSeriesRange[k].Min) << k;
        EXPECT_EQ(first.GraphSeriesRange[k].Max, second.GraphSeriesRange[k].Max) << k;
    }
}

TEST_F(GraphLoadersTest, DownloadedInstrumentLogTable) {
    TestSupport::TempProgramFolder folder;
    auto db = Platform::Database::Open(folder.File("Network.mdb"));
    db->Execute("DELETE FROM MeasLogData");
    const char* rows[][5] = {
        {"2024/05/01", "08:00:00", "7.00", "120", " - "},
        {"2024/05/02", "10:03:04", "7.05", "118", " - "},
        {"2024/05/02", "10:13:04", "7.10", "117", " - "},
        {"2024/05/02", "10:23:04", "7.15", "116", " - "},  // beyond the lot's RecordCount
    };
    for (auto& r : rows)
        db->Execute("INSERT INTO MeasLogData (\"Date\", \"Time\", pH, mV, temp) VALUES (?, ?, ?, ?, ?)",
                    {r[0], r[1], r[2], r[3], r[4]});
    // The connection is closed before the table source opens the same file by its path.
    db.reset();

    // A pH lot whose temperature was never logged.
    Open("DI671", "212", 0, 2);
    // The lot's count of 3 goes to both the source and the loader, and keeps the fourth row of the
    // table out of the graph.
    MeasLogTableSource table(folder.File("Network.mdb"), 3);
    ASSERT_TRUE(LoadGraphFromMeasLog(&table, 3));
    EXPECT_EQ(Graph().GraphPointCount, 3);
    EXPECT_EQ(Graph().GraphTime[2], 26 * 3600 + 3 * 60 + 4);
    EXPECT_EQ(Graph().GraphY1[3], 7.10);
    // In a pH lot Y2 is the temperature, so " - " makes it a gap. The mV value of 117 in the same
    // row is not plotted.
    EXPECT_EQ(Graph().GraphY2[3], NoValue);
    EXPECT_EQ(Flags(), (std::vector<int16_t>{1, 0, 0, 0, 0, 0, 0, 0}));

    // An ORP lot: one quantity from the mV column.
    Open("DI671", "212", 1, 1);
    MeasLogTableSource orp(folder.File("Network.mdb"), 4);
    ASSERT_TRUE(LoadGraphFromMeasLog(&orp, 4));
    EXPECT_EQ(Graph().GraphPointCount, 4);
    EXPECT_EQ(Graph().GraphY1[4], 116);
    EXPECT_EQ(Graph().GraphSeriesFlags[2], 0);

    // A value that is no number ends the load with false.
    db = Platform::Database::Open(folder.File("Network.mdb"));
    // The bad value is in the third row. The two good rows before it do not count either: after
    // the failure the point count is 0.
    db->Execute("UPDATE MeasLogData SET pH = 'abc' WHERE Time = '10:13:04'");
    db.reset();
    Open("DI671", "212", 0, 2);
    MeasLogTableSource bad(folder.File("Network.mdb"), 4);
    EXPECT_FALSE(LoadGraphFromMeasLog(&bad, 4));
    EXPECT_EQ(Graph().GraphPointCount, 0);

    // A database that cannot be opened.
    Open("DI671", "212", 0, 2);
    MeasLogTableSource none(folder.File("missing.mdb"), 4);
    EXPECT_FALSE(LoadGraphFromMeasLog(&none, 4));
}

TEST_F(GraphLoadersTest, InstrumentLogSheets) {
    MemorySheet sheet;
    for (int r = 0; r < 41; ++r) sheet.rows.push_back(MakeRow(r * 300, {std::to_string(7 + r / 100.0), "22.5"}));

    // A pH sheet (work mode 3): pH and temperature.
    Open("DI671", "212", 3, 2);
    RecordingProgress progress;
    ASSERT_TRUE(LoadGraphFromMLLogFile(&sheet, &progress));
    EXPECT_EQ(Graph().GraphPointCount, 41);
    EXPECT_EQ(Graph().GraphY2[41], 22.5);
    EXPECT_EQ(progress.maximum, 40);
    EXPECT_EQ(progress.value, 39);
    // With a maximum of 40 this loader repaints once, at the halfway value of 20.
    EXPECT_EQ(progress.repaintedAt, (std::vector<int>{20}));
    EXPECT_EQ(Flags(), (std::vector<int16_t>{1, 1, 0, 0, 0, 0, 0, 0}));

    // An ORP sheet (work mode 4): cell 2 only.
    Open("DI671", "212", 4, 1);
    ASSERT_TRUE(LoadGraphFromMLLogFile(&sheet, nullptr));
    // The 22.5 in cell 3 is not read for an ORP sheet. The buffer keeps its cleared 0, which
    // differs from NoValue, the mark of a cell that was read and held no reading.
    EXPECT_EQ(Graph().GraphY2[1], 0);
    EXPECT_EQ(Graph().GraphSeriesFlags[2], 0);

    // "abc": that value is a gap, the walk goes on, the result is false.
    sheet.rows[5][2] = "abc";
    Open("DI671", "212", 3, 2);
    EXPECT_FALSE(LoadGraphFromMLLogFile(&sheet, nullptr));
    // Unlike the device window load, which leaves the count at 0, this one keeps all 41 points and
    // reports the bad cell only through its result.
    EXPECT_EQ(Graph().GraphPointCount, 41);
    EXPECT_EQ(Graph().GraphY1[6], NoValue);

    // No row, one row.
    MemorySheet empty;
    Open("DI671", "212", 3, 2);
    EXPECT_TRUE(LoadGraphFromMLLogFile(&empty, nullptr));
    EXPECT_EQ(Graph().GraphStartTime, 0);
    sheet.rows.resize(1);
    EXPECT_TRUE(LoadGraphFromMLLogFile(&sheet, nullptr));
    EXPECT_GT(Graph().GraphStartTime, 0);
    EXPECT_EQ(Graph().GraphPointCount, 0);
}

TEST_F(GraphLoadersTest, DateAndTimeCells) {
    // Dates are day counts in the spreadsheet manner, where 45413 is 1 May 2024. "01/05/2024" is
    // read day first, a two-digit 24 means 2024, and the fraction of 45413.75 is dropped. Text
    // that is no date, or a day that does not exist such as 30 February, gives 0.
    struct DateCase {
        const char* text;
        double day;
    } dates[] = {{"2024/05/01", 45413}, {"2024-05-01", 45413}, {"01/05/2024", 45413}, {"01.05.24", 45413},
                 {"45413", 45413},      {"45413.75", 45413},   {"", 0},            {"2024/02/30", 0},
                 {"abc", 0}};
    for (const DateCase& c : dates) EXPECT_EQ(ParseLogDate(c.text), c.day) << c.text;
    // Times are fractions of a day: 12:30:15 is 45015 / 86400. An unreadable time has no value at
    // all, because 0 would mean midnight.
    EXPECT_DOUBLE_EQ(*ParseLogTime("12:30:15"), (12 * 3600 + 30 * 60 + 15) / 86400.0);
    EXPECT_DOUBLE_EQ(*ParseLogTime("12:30"), 0.5 + 30 * 60 / 86400.0);
    EXPECT_DOUBLE_EQ(*ParseLogTime("0.25"), 0.25);
    EXPECT_FALSE(ParseLogTime("25:00").has_value());
    EXPECT_FALSE(ParseLogTime("").has_value());
}

namespace {

// A MeasLogData row of an analyzer reading as the log data window stores it.
Row AnalyzerRow(const std::string& date, const std::string& time, const std::string& halogen,
                const std::string& pH = {}, const std::string& mV = {}, const std::string& temp = {}) {
    // An empty argument becomes a cell holding nothing, while " -- " stays as text, so both kinds
    // of missing reading can be built.
    auto cell = [](const std::string& v) -> std::optional<std::string> {
        if (v.empty()) return std::nullopt;
        return v;
    };
    // The halogen sits in column 6, behind pH, mV and temperature, although it is plotted first as
    // Y1.
    return {date, time, cell(pH), cell(mV), cell(temp), std::string(), halogen, std::string()};
}

}  // namespace

TEST_F(GraphLoadersTest, AnalyzerReadingsByGroup) {
    struct Case {
        const char* name;
        const char* type;
        std::vector<Row> rows;
        int quantities;
        int points;
        std::vector<double> first;  // Y1..Y4 of the first point
        std::vector<int16_t> flags;
        std::vector<double> times;
    };
    const std::vector<Case> cases = {
        {"midnight",
         "QMA26",
         {AnalyzerRow("2021/03/04", "23:50", "1.25"), AnalyzerRow("2021/03/05", "00:10", "1.30")},
         1,
         2,
         {1.25},
         {1, 0, 0, 0, 0, 0, 0, 0},
         {0, 1200}},
        {"temperatures all absent",
         "QMA27",
         {AnalyzerRow("2021/03/05", "10:00", "0.50", "7.20", {}, " -- "),
          AnalyzerRow("2021/03/05", "10:10", "0.55", "7.25", {}, " -- ")},
         3,
         2,
         {0.5, 7.2, NoValue},
         {1, 1, 0, 0, 0, 0, 0, 0},
         {0, 600}},
        {"QMA29 as QMA27",
         "QMA29",
         {AnalyzerRow("2021/03/05", "10:00", "2.5", "6.90", {}, "24.0")},
         3,
         1,
         {2.5, 6.9, 24.0},
         {1, 1, 1, 0, 0, 0, 0, 0},
         {0}},
        {"QMA28 order halogen, pH, mV, temperature",
         "QMA28",
         {AnalyzerRow("2021/03/05", "08:00", "1.00", "7.00", "300", "25.0"),
          AnalyzerRow("2021/03/05", "08:05", "1.01", "7.01", "301", "25.1")},
         4,
         2,
         {1.0, 7.0, 300, 25.0},
         {1, 1, 1, 1, 0, 0, 0, 0},
         {0, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.type, "01", 255, c.quantities);
        Graph().GraphSeriesFlags[5] = 1;  // a reference line left on: switched off
        // One stored row is enough for a point here, as the QMA29 case shows; the workbook loaders
        // make none from a single row.
        MemorySheet sheet;
        sheet.rows = c.rows;
        // The third argument is one more than the number of rows stored, so two rows are announced
        // as 3.
        ASSERT_TRUE(LeggiTabellaXlsFromQMABuffer(&sheet, c.type, static_cast<int>(c.rows.size()) + 1, 25));
        const GraphModel& g = Graph();
        EXPECT_EQ(g.GraphPointCount, c.points);
        // Only the quantities listed in the case are compared, so a one-quantity analyzer says
        // nothing about Y2 to Y4 here.
        for (size_t k = 0; k < c.first.size(); ++k)
            EXPECT_EQ((*g.SeriesBuffer(static_cast<int>(k) + 1))[1], c.first[k]) << "Y" << k + 1;
        EXPECT_EQ(Flags(), c.flags);
        for (size_t i = 0; i < c.times.size(); ++i) EXPECT_EQ(g.GraphTime[i + 1], c.times[i]) << i;
        EXPECT_EQ(g.GraphDataSpan, c.times.back());
    }
}

TEST_F(GraphLoadersTest, AnalyzerReadingsStopAtTheLimitAndOtherTypesLoadNothing) {
    // More rows than the buffers hold: the notice once, and the buffers full.
    MemorySheet many;
    for (int i = 0; i < MaxGraphPoints + 10; ++i) {
        char date[16], time[8];
        // One row a minute, 1440 to a day: row 1500 falls on 2021/03/02 at 01:00. The 16394 rows
        // reach 12 March, so the date stays valid.
        std::snprintf(date, sizeof date, "2021/03/%02d", 1 + i / 1440);
        std::snprintf(time, sizeof time, "%02d:%02d", (i / 60) % 24, i % 60);
        many.rows.push_back(AnalyzerRow(date, time, "1.00"));
    }
    Open("QMA26", "01", 255, 1);
    ASSERT_TRUE(LeggiTabellaXlsFromQMABuffer(&many, "QMA26", MaxGraphPoints + 11, MaxGraphPoints + 12));
    EXPECT_EQ(Graph().GraphPointCount, MaxGraphPoints);
    // The last kept point is the 16384th row, 16383 minutes or 982980 seconds after the first.
    EXPECT_EQ(Graph().GraphTime[MaxGraphPoints], (MaxGraphPoints - 1) * 60.0);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "Too many: 16384|Graph");

    // Only the rows stored are read, however many the table holds.
    Open("QMA26", "01", 255, 1);
    // An announced 4 means three rows are read, although the sheet holds thousands.
    ASSERT_TRUE(LeggiTabellaXlsFromQMABuffer(&many, "QMA26", 4, 25));
    EXPECT_EQ(Graph().GraphPointCount, 3);

    // A type code of no analyzer: nothing loaded, the flags as the caller set them.
    Open("ZI640", "222", 255, 3);
    MemorySheet one;
    one.rows.push_back(AnalyzerRow("2021/03/05", "10:00", "1.0", "7.0"));
    // The row itself is readable, so the empty graph comes from the type code alone. That is
    // reported as true, not as a failure.
    ASSERT_TRUE(LeggiTabellaXlsFromQMABuffer(&one, "ZI640", 2, 25));
    EXPECT_EQ(Graph().GraphPointCount, 0);
    EXPECT_EQ(Flags(), (std::vector<int16_t>{1, 1, 1, 0, 0, 0, 0, 0}));

    // A grid without rows loads nothing; a halogen text that is no number fails.
    Open("QMA26", "01", 255, 1);
    // The sheet has a row and the third argument announces it, but a fourth argument of 2 leaves
    // nothing to read.
    EXPECT_TRUE(LeggiTabellaXlsFromQMABuffer(&one, "QMA26", 2, 2));
    EXPECT_EQ(Graph().GraphPointCount, 0);
    MemorySheet bad;
    bad.rows.push_back(AnalyzerRow("2021/03/05", "10:00", "abc"));
    EXPECT_FALSE(LeggiTabellaXlsFromQMABuffer(&bad, "QMA26", 2, 25));
}
