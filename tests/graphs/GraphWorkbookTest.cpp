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
    Platform::WorkSheet& device =
        book.AddSheet("Device", {"DeviceNo", "DeviceModel", "DeviceType", "tempUnit", "CurrentMode"});
    device.AppendRecord({CellValue::Number(1), CellValue::Text("222"), CellValue::Text(type),
                         CellValue::Number(tempUnit),
                         currentMode ? CellValue::Number(*currentMode) : CellValue()});
    Platform::WorkSheet& data = book.AddSheet(sheetName, columns);
    for (const auto& row : rows) data.AppendRecord(row);
    book.SaveAs(path);
}

std::vector<CellValue> Sample(int minute, std::vector<CellValue> values) {
    std::vector<CellValue> row{CellValue::Date(2024, 5, 1 + minute / 1440),
                               CellValue::Time((minute / 60) % 24, minute % 60, 0)};
    for (auto& v : values) row.push_back(v);
    return row;
}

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
    for (int m = 0; m < 30; ++m)
        rows.push_back(Sample(m * 10, {CellValue::Number(7 + m / 100.0), CellValue::Number(-12), CellValue::Number(25),
                                       CellValue::Number(8.5), CellValue::Number(6.5), CellValue::Text(" -- "),
                                       CellValue::Number(7.2)}));
    WriteLogWorkbook(path, "ZI640", "PH640",
                     {"Date", "Time", "pH", "mV", "Temp", "MaxAlarm", "MinAlarm", "R1SetPoint", "R2SetPoint"}, rows,
                     0, 1);
    for (bool viewer : {false, true}) {
        Open("ZI640", 3);
        WorkbookSheetSource sheet(path, "PH640$");
        ASSERT_TRUE(viewer ? LoadGraphFromLogFile(&sheet, nullptr) : LoadGraphFromDeviceWindow(&sheet)) << viewer;
        const GraphModel& g = Graph();
        EXPECT_EQ(g.GraphPointCount, 30);
        EXPECT_DOUBLE_EQ(g.GraphStartTime, DateToDayNumber(2024, 5, 1));
        EXPECT_EQ(g.GraphTime[30], 290 * 60);
        EXPECT_DOUBLE_EQ(g.GraphY1[30], 7.29);
        EXPECT_EQ(g.GraphSetpoint1[30], NoValue);
        EXPECT_EQ(g.GraphSetpoint2[30], 7.2);
        EXPECT_EQ(g.GraphSeriesFlags[7], 0);
        EXPECT_EQ(sheet.DeviceSheetField("tempUnit"), std::optional<std::string>("1"));
    }
}

TEST(GraphWorkbookTest, AnalyzerWorkbookExportedFromItsOwnLog) {
    TestSupport::TempProgramFolder folder;
    SetLogDecimalSeparator('.');
    std::vector<std::vector<CellValue>> rows;
    for (int m = 0; m < 3; ++m) {
        std::vector<CellValue> values;
        for (int cell = 2; cell <= 8; ++cell) values.push_back(CellValue::Number(cell));
        rows.push_back(Sample(m, values));
    }
    const std::vector<std::string> columns{"Date", "Time", "Cl", "a", "pH", "b", "ORP", "Temp", "c"};
    struct Case {
        std::optional<double> mode;
        double y2, y3, y4;
    } cases[] = {{5, 3, 5, 6}, {0, 4, 6, 7}, {std::nullopt, 4, 6, 7}};
    for (const Case& c : cases) {
        const std::string path = folder.File("qma.xlsx");
        WriteLogWorkbook(path, "QMA28", "QMA28", columns, rows, c.mode, 0);
        Open("QMA28", 4);
        WorkbookSheetSource sheet(path, "QMA28$");
        ASSERT_TRUE(LoadGraphFromLogFile(&sheet, nullptr));
        EXPECT_EQ(Graph().GraphY1[2], 2);
        EXPECT_EQ(Graph().GraphY2[2], c.y2);
        EXPECT_EQ(Graph().GraphY3[2], c.y3);
        EXPECT_EQ(Graph().GraphY4[2], c.y4);
    }
}

TEST(GraphWorkbookTest, MissingWorkbookOrSheetIsAFailure) {
    TestSupport::TempProgramFolder folder;
    Open("ZI640", 3);
    WorkbookSheetSource missing(folder.File("none.xlsx"), "PH640$");
    EXPECT_FALSE(LoadGraphFromDeviceWindow(&missing));
    EXPECT_FALSE(LoadGraphFromLogFile(&missing, nullptr));
    folder.WriteFile("broken.xlsx", "not a workbook");
    WorkbookSheetSource broken(folder.File("broken.xlsx"), "PH640$");
    EXPECT_FALSE(LoadGraphFromLogFile(&broken, nullptr));
    WriteLogWorkbook(folder.File("ph.xlsx"), "ZI640", "PH640", {"Date", "Time", "pH"}, {}, 0, 0);
    WorkbookSheetSource noSheet(folder.File("ph.xlsx"), "ORP730$");
    EXPECT_FALSE(LoadGraphFromLogFile(&noSheet, nullptr));
}
