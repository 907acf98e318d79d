// The graph loaders on real log workbooks (.xlsx) made by the tests.

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "graphs/GraphEnvironment.h"
#include "graphs/GraphLoaders.h"
#include "graphs/GraphModel.h"
#include "graphs/WorkbookSheetSource.h"
#include "platform/Workbook.h"

using namespace Modulo3;
using Platform::CellValue;

namespace {

// A log workbook as the device windows write it: the Device sheet and one
// data sheet; dates and times as date and time cells, absent values " -- ".
void WriteLogWorkbook(const std::string& path, const std::string& type, const std::string& sheetName,
                      const std::vector<std::string>& columns, const std::vector<std::vector<CellValue>>& rows,
                      std::optional<double> currentMode, double tempUnit) {
    Platform::Workbook book = Platform::Workbook::Create();
    // The device reference is last used before the data sheet is added, so nothing here relies on
    // it staying valid across the second AddSheet.
    Platform::WorkSheet& device =
        book.AddSheet("Device", {"DeviceNo", "DeviceModel", "DeviceType", "tempUnit", "CurrentMode"});
    // The cells follow the order of the header names above. An empty currentMode leaves a default
    // CellValue in the CurrentMode column, which is how a test writes a device record without a
    // mode.
    device.AppendRecord({CellValue::Number(1), CellValue::Text("222"), CellValue::Text(type),
                         CellValue::Number(tempUnit),
                         currentMode ? CellValue::Number(*currentMode) : CellValue()});
    Platform::WorkSheet& data = book.AddSheet(sheetName, columns);
    for (const auto& row : rows) data.AppendRecord(row);
    book.SaveAs(path);
}

// Builds one data row from minutes counted from midnight on 1 May 2024, with the given values
// after the date and time cells. Minute 290 gives 1 May 04:50, and minute 1440 gives 2 May 00:00.
// Only the day number grows and no month is carried, so keep minutes below 44640 (31 days).
std::vector<CellValue> Sample(int minute, std::vector<CellValue> values) {
    std::vector<CellValue> row{CellValue::Date(2024, 5, 1 + minute / 1440),
                               CellValue::Time((minute / 60) % 24, minute % 60, 0)};
    for (auto& v : values) row.push_back(v);
    return row;
}

// Resets the graph state the tests share, then sets the device type and the number of quantities.
// The loader calls pass no device, so this must run before each load; otherwise a case would start
// from the points and device of the one before.
void Open(const std::string& type, int quantities) {
    ClearGraphData();
    GraphDevice() = GraphedDevice{};
    GraphDevice().DeviceType = type;
    GraphDevice().DeviceModel = "222";
    Graph().GraphQuantityCount = static_cast<int16_t>(quantities);
    SetDefaultGraphSeries();
}

}  // namespace

TEST(GraphWorkbookTest, BasicPhWorkbookFromTheDeviceWindowAndTheViewer) {
    TestSupport::TempProgramFolder folder;
    SetLogDecimalSeparator('.');
    const std::string path = folder.File("ph.xlsx");
    std::vector<std::vector<CellValue>> rows;
    // Thirty rows ten minutes apart, with only the pH changing, so a value read from the wrong row
    // shows. The last row (m = 29) is minute 290 with pH 7.29.
    for (int m = 0; m < 30; ++m)
        rows.push_back(Sample(m * 10, {CellValue::Number(7 + m / 100.0), CellValue::Number(-12), CellValue::Number(25),
                                       CellValue::Number(8.5), CellValue::Number(6.5), CellValue::Text(" -- "),
                                       CellValue::Number(7.2)}));
    WriteLogWorkbook(path, "ZI640", "PH640",
                     {"Date", "Time", "pH", "mV", "Temp", "MaxAlarm", "MinAlarm", "R1SetPoint", "R2SetPoint"}, rows,
                     0, 1);
    // Both loaders must give the same graph from the same file. Open runs again in each pass, so
    // the second cannot succeed on points left by the first.
    for (bool viewer : {false, true}) {
        Open("ZI640", 3);
        // The sheet is asked for with a trailing $, although it was written as plain PH640.
        WorkbookSheetSource sheet(path, "PH640$");
        ASSERT_TRUE(viewer ? LoadGraphFromLogFile(&sheet, nullptr) : LoadGraphFromDeviceWindow(&sheet)) << viewer;
        const GraphModel& g = Graph();
        EXPECT_EQ(g.GraphPointCount, 30);
        EXPECT_DOUBLE_EQ(g.GraphStartTime, DateToDayNumber(2024, 5, 1));
        // Points are numbered from 1, so index 30 is the last row. Its time is in seconds: 290
        // minutes are 17400, counted from the start time, which is midnight here.
        EXPECT_EQ(g.GraphTime[30], 290 * 60);
        EXPECT_DOUBLE_EQ(g.GraphY1[30], 7.29);
        // The " -- " text of R1SetPoint must arrive as NoValue, while the number beside it in
        // R2SetPoint is kept.
        EXPECT_EQ(g.GraphSetpoint1[30], NoValue);
        EXPECT_EQ(g.GraphSetpoint2[30], 7.2);
        EXPECT_EQ(g.GraphSeriesFlags[7], 0);
        EXPECT_EQ(sheet.DeviceSheetField("tempUnit"), std::optional<std::string>("1"));
    }
}

// An analyzer's measurement log exported to a workbook has its own sheet per
// group: the quantities side by side, then the alarm and error texts. Graphed
// from the log viewer, each quantity comes from its own column and the series
// are named as the log-data window names them; a sample sheet of the same
// group (CurrentMode 0) keeps the setpoints between the quantities.
TEST(GraphWorkbookTest, AnalyzerWorkbooksExportedFromTheirOwnLogGraphEachQuantityFromItsColumn) {
    TestSupport::TempProgramFolder folder;
    SetLogDecimalSeparator('.');
    const CellValue alarm = CellValue::Text(" High alarm"), error = CellValue::Text(" No sample water");
    // The series list needs one entry for each of the quantities, since the check below indexes it
    // up to that count.
    struct Case {
        const char* type;
        int quantities;
        std::vector<std::string> columns;
        std::vector<CellValue> values;
        std::vector<double> series;  // Y1..Y4 as graphed
    };
    const Case cases[] = {
        {"QMA26", 1, {"Date", "Time", "Chlorine", "Alarms", "Errors"}, {CellValue::Number(1.5), alarm, error}, {1.5}},
        {"QMA27",
         3,
         {"Date", "Time", "Chlorine", "pH", "temp", "Alarms", "Errors"},
         {CellValue::Number(1.5), CellValue::Number(7.2), CellValue::Number(25.5), alarm, error},
         {1.5, 7.2, 25.5}},
        {"QMA28",
         4,
         {"Date", "Time", "Chlorine", "pH", "mV", "temp", "Alarms", "Errors"},
         {CellValue::Number(1.5), CellValue::Number(7.2), CellValue::Number(310), CellValue::Number(25.5), alarm,
          error},
         {1.5, 7.2, 310, 25.5}},
        {"QMA29",
         3,
         {"Date", "Time", "Chlorine", "pH", "temp", "Alarms", "Errors"},
         {CellValue::Number(1.5), CellValue::Number(7.2), CellValue::Number(25.5), alarm, error},
         {1.5, 7.2, 25.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string path = folder.File(std::string(c.type) + ".xlsx");
        // CurrentMode is 5 here, unlike the sample workbooks further down, which have 0 or a
        // blank.
        WriteLogWorkbook(path, c.type, "ML", c.columns, {Sample(0, c.values), Sample(10, c.values)}, 5, 0);
        Open(c.type, c.quantities);
        WorkbookSheetSource sheet(path, "ML$");
        ASSERT_TRUE(LoadGraphFromLogFile(&sheet, nullptr));
        const GraphModel& g = Graph();
        ASSERT_EQ(g.GraphPointCount, 2);
        for (int k = 1; k <= 4; ++k) {
            const bool drawn = k <= c.quantities;
            // Series and points count from 1 but the expected list from 0. For QMA28, k = 3
            // compares the second row's Y3 with series[2], 310. The drawn test also keeps the
            // index inside shorter lists, such as QMA26's single entry.
            if (drawn) EXPECT_EQ((*g.SeriesBuffer(k))[2], c.series[static_cast<size_t>(k - 1)]) << "Y" << k;
            EXPECT_EQ(g.GraphSeriesFlags[k], drawn ? 1 : 0) << "Y" << k;
        }
        for (int k = 5; k <= 8; ++k) EXPECT_EQ(g.GraphSeriesFlags[k], 0) << "no reference lines in an export";
    }

    // The QMA 28's samples: halogen, its setpoint, pH, its setpoint, mV, temperature.
    std::vector<CellValue> values;
    // Each value is its own column's index, counting Date as 0 and Time as 1, so a graphed value
    // tells which column it came from.
    for (int cell = 2; cell <= 8; ++cell) values.push_back(CellValue::Number(cell));
    // A blank CurrentMode must be read in the same way as 0. Both passes write the same file name,
    // and the sheet source of the first is gone by then.
    for (const std::optional<double> mode : {std::optional<double>(0), std::optional<double>()}) {
        const std::string path = folder.File("samples.xlsx");
        WriteLogWorkbook(path, "QMA28", "QMA28", {"Date", "Time", "Cl", "a", "pH", "b", "ORP", "Temp", "c"},
                         {Sample(0, values), Sample(1, values)}, mode, 0);
        Open("QMA28", 4);
        WorkbookSheetSource sheet(path, "QMA28$");
        ASSERT_TRUE(LoadGraphFromLogFile(&sheet, nullptr));
        EXPECT_EQ(Graph().GraphY1[2], 2);
        // Columns 3 and 5 hold the setpoints and must be skipped: pH is column 4, mV 6 and
        // temperature 7. Read side by side as in an export, Y2 would be 3.
        EXPECT_EQ(Graph().GraphY2[2], 4);
        EXPECT_EQ(Graph().GraphY3[2], 6);
        EXPECT_EQ(Graph().GraphY4[2], 7);
    }
}

// Three different failures must each return false: no file at all, a file that is no workbook, and
// a readable workbook without the requested sheet.
TEST(GraphWorkbookTest, MissingWorkbookOrSheetIsAFailure) {
    TestSupport::TempProgramFolder folder;
    Open("ZI640", 3);
    WorkbookSheetSource missing(folder.File("none.xlsx"), "PH640$");
    EXPECT_FALSE(LoadGraphFromDeviceWindow(&missing));
    EXPECT_FALSE(LoadGraphFromLogFile(&missing, nullptr));
    folder.WriteFile("broken.xlsx", "not a workbook");
    WorkbookSheetSource broken(folder.File("broken.xlsx"), "PH640$");
    EXPECT_FALSE(LoadGraphFromLogFile(&broken, nullptr));
    // This workbook is well formed and has a PH640 sheet, but the source below asks for ORP730.
    WriteLogWorkbook(folder.File("ph.xlsx"), "ZI640", "PH640", {"Date", "Time", "pH"}, {}, 0, 0);
    WorkbookSheetSource noSheet(folder.File("ph.xlsx"), "ORP730$");
    EXPECT_FALSE(LoadGraphFromLogFile(&noSheet, nullptr));
}
