// Open Graphic for a device whose window logs into a workbook.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "LoggingDeviceWindow.h"
#include "TestSupport.h"
#include "engine/EngineState.h"
#include "graphs/DeviceLogGraph.h"
#include "graphs/Frmgraph.h"
#include "graphs/GraphModel.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogWindow.h"
#include "platform/Grid.h"
#include "platform/Workbook.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindow.h"

using namespace Modulo3;
using Platform::CellValue;

namespace {

using LoggingWindow = TestSupport::LoggingDeviceWindow;

// Fixture that puts a logging window in device slot 2 and writes a real workbook for it, so the
// graph is built from a file on disk and not from the window's grid. The slot, the log file entry
// and the graph data are globals, which is why both ends of a test reset them.
class DeviceLogGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        Devices[2] = DeviceRecord{};
        Devices[2].DeviceWindow = &window;
        Devices[2].DeviceWindowOpen = -1;
        // Differs from the 1 stored under tempUnit in the Device sheet, so the unit check can tell
        // which of the two the graph took.
        Devices[2].TempUnit = 0;
        window.NrOfDevice = 2;
        window.TypeOfDevice = "ZI640";
        window.ModelOfDevice = "222";
        // The sheet's columns as the template names them; the grid shows its own captions.
        const std::vector<std::string> columns{"Date", "Time", "pH", "mV", "temp", "MaxAlarm", "MinAlarm",
                                               "R1SetPoint", "R2SetPoint"};
        const std::vector<std::string> captions{"Date", "Time", "pH", "mV", "Temperature (C)", "Max. alarm",
                                                "Min. alarm", "Relay 1 setpoint", "Relay 2 setpoint"};
        Platform::Workbook book = Platform::Workbook::Create();
        book.AddSheet("Device", {"DeviceNo", "DeviceModel", "DeviceType", "tempUnit", "CurrentMode"})
            .AppendRecord({CellValue::Number(2), CellValue::Text("222"), CellValue::Text("ZI640"),
                           CellValue::Number(1), CellValue::Number(0)});
        Platform::WorkSheet& data = book.AddSheet("PH640", columns);
        // Five records, 08:00 to 08:04, with pH rising from 7.0 to 7.4. The values follow the
        // order of the columns list; R1SetPoint holds the text " -- " instead of a number, yet its
        // series is still expected among the captions.
        for (int m = 0; m < 5; ++m)
            data.AppendRecord({CellValue::Date(2024, 5, 1), CellValue::Time(8, m, 0), CellValue::Number(7 + m / 10.0),
                               CellValue::Number(-3), CellValue::Number(25), CellValue::Number(8.5),
                               CellValue::Number(6.5), CellValue::Text(" -- "), CellValue::Number(7.2)});
        book.SaveAs(folder.File("D02.xlsx"));
        DeviceLogFiles[2].FileName = folder.File("D02.xlsx");
        // The entry's name ends in $, while the sheet was added as plain PH640; the log has to be
        // found under this form.
        DeviceLogFiles[2].SheetName = "PH640$";
        window.grid.SetCols(static_cast<int>(columns.size()));
        // Only row 0 is filled, with the captions; the readings are in the workbook alone.
        window.grid.SetRows(2 + 5);
        for (int c = 0; c < static_cast<int>(captions.size()); ++c) window.grid.SetTextMatrix(0, c, captions[c]);
    }
    // Runs before the fixture's members are destroyed, so the slot stops pointing at the window
    // while it still exists.
    void TearDown() override {
        Devices[2] = DeviceRecord{};
        DeviceLogFiles[2] = DeviceLogFile{};
        ClearGraphData();
    }

    TestSupport::TempProgramFolder folder;
    TestSupport::ScriptedMessageBoxes boxes;
    LoggingWindow window;
};

}  // namespace

TEST_F(DeviceLogGraphTest, OpensTheGraphOfTheWindowsLog) {
    // -1 is no possible result, so a callback that never ran shows up in the checks.
    int points = -1, unit = -1;
    std::vector<std::string> captions;
    // Queued before the graph is opened because it has to run inside that call, from its event
    // loop. A failed ASSERT leaves only the lambda, not the test.
    QTimer::singleShot(0, [&] {
        Frmgraph* graph = Frmgraph::Current();
        ASSERT_NE(graph, nullptr);
        points = Graph().GraphPointCount;
        unit = GraphDevice().CrtTempUnit;
        // isVisibleTo leaves out boxes hidden within the graph, whether or not the graph itself is
        // on screen.
        for (int k = 0; k < 4; ++k)
            if (graph->Check3[k]->isVisibleTo(graph)) captions.push_back(graph->Check3[k]->text().toStdString());
        for (int k = 0; k < 4; ++k)
            if (graph->chkAlarmSetp[k]->isVisibleTo(graph))
                captions.push_back(graph->chkAlarmSetp[k]->text().toStdString());
        // Clicked last, once everything the later checks need has been copied into locals.
        graph->Command2->click();
    });
    EXPECT_TRUE(OpenDeviceWindowGraph(2, nullptr));
    EXPECT_EQ(points, 5);
    EXPECT_EQ(unit, 1);  // the workbook's unit, not the device's present one
    // Each series by the column of the sheet it is read from, the temperature
    // as the graph names it (its axis in degrees).
    EXPECT_EQ(captions, (std::vector<std::string>{"pH", "mV", "Temp", "Max. alarm", "Min. alarm", "Relay 1 setpoint",
                                                  "Relay 2 setpoint"}));
    EXPECT_TRUE(boxes.shown.empty());
}

// Three refusals in turn: no valid work mode, a closed window, a missing workbook. Only the last
// may show a message.
TEST_F(DeviceLogGraphTest, NoGraphWithoutAWorkModeOrAWindow) {
    window.TypeOfDevice = "DI671";
    CommandTable[2][46].Valid = 0;
    EXPECT_FALSE(OpenDeviceWindowGraph(2, nullptr));
    EXPECT_EQ(Graph().GraphWorkMode, 255);
    Devices[2].DeviceWindowOpen = 0;
    // Back to the type that opens in the other test, so the closed window alone accounts for the
    // refusal.
    window.TypeOfDevice = "ZI640";
    EXPECT_FALSE(OpenDeviceWindowGraph(2, nullptr));
    EXPECT_EQ(Frmgraph::Current(), nullptr);
    // A workbook that is gone: the failure is told.
    Devices[2].DeviceWindowOpen = -1;
    DeviceLogFiles[2].FileName = folder.File("gone.xlsx");
    EXPECT_FALSE(OpenDeviceWindowGraph(2, nullptr));
    // A count of one also proves that the two earlier refusals were silent, and guards the index
    // below.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "The graph could not be loaded from the device log.");
}
