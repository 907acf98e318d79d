// Opening a graph: the model prepared, the loader run, the window shown
// modally or the failure told.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include "TestSupport.h"
#include "graphs/Frmgraph.h"
#include "graphs/GraphEnvironment.h"
#include "graphs/GraphModel.h"
#include "graphs/GraphOpeners.h"

using namespace Modulo3;

namespace {

// Drives the openers from start to finish with a two-row log held in memory. BasicPh describes the
// device, TwoRowSheet supplies the cells, and the opener fills the shared model before it shows
// the window. The opener does not return until that window closes, so a timer queued beforehand
// inspects the model and closes the window from inside the call. Switching readable off makes the
// load fail.
class TwoRowSheet : public LogSheetSource {
public:
    bool readable = true;
    std::optional<std::string> tempUnit;
    bool Refresh() override { return readable; }
    std::optional<std::string> DeviceSheetField(const std::string& field) override {
        return field == "tempUnit" ? tempUnit : std::nullopt;
    }
    int ShownRows() override { return 2; }
    std::optional<std::string> Cell(int row, int column) override {
        // Rows count from 1 and columns from 0. The " -- " cells are read as missing values.
        static const char* rows[2][9] = {
            {"2024/05/01", "08:00:00", "7.00", "-12", "25.0", "8.5", "6.5", " -- ", "7.2"},
            {"2024/05/01", "08:10:00", "7.10", "-13", "25.5", "8.5", "6.5", " -- ", "7.2"}};
        return std::string(rows[row - 1][column]);
    }
};

GraphSubject BasicPh() {
    GraphSubject s;
    s.DeviceNo = 4;
    s.DeviceType = "ZI640";
    s.DeviceModel = "222";
    s.TempUnit = 1;
    // The empty first label shifts the rest by one: label 3, "pH", belongs to cell column 2.
    // ColumnCount leaves it out, hence 9 for ten labels.
    const char* labels[] = {"", "Date", "Time", "pH", "mV", "Temp", "Max Alarm", "Min Alarm", "Setpoint 1", "Setpoint 2"};
    for (int i = 0; i < 10; ++i) s.ItemLabels[i] = labels[i];
    s.ColumnCount = 9;
    return s;
}

}  // namespace

TEST(GraphOpenersTest, ShowsTheLoadedGraphModallyAndEmptiesTheModelAfterwards) {
    TestSupport::TempProgramFolder folder;
    TestSupport::ScriptedMessageBoxes boxes;
    TwoRowSheet sheet;
    // Starting at -1 tells a timer that never ran from a real reading of 0.
    int seenPoints = -1, seenUnit = -1;
    std::string seenCaption;
    // Must be queued before the opener is called, since nothing after that call runs while the
    // window is open.
    QTimer::singleShot(0, [&] {
        Frmgraph* window = Frmgraph::Current();
        ASSERT_NE(window, nullptr);
        // Read here because closing the window empties the model.
        seenPoints = Graph().GraphPointCount;
        seenUnit = GraphDevice().CrtTempUnit;
        seenCaption = window->Check3[0]->text().toStdString();
        window->Command2->click();
    });
    EXPECT_TRUE(OpenDeviceLogGraph(BasicPh(), &sheet, nullptr));
    EXPECT_EQ(seenPoints, 2);
    EXPECT_EQ(seenUnit, 1);
    EXPECT_EQ(seenCaption, "pH");
    EXPECT_EQ(Graph().GraphPointCount, 0);
    EXPECT_EQ(GraphWindowOpen, 0);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(GraphOpenersTest, LiveLogGraphTakesTheTemperatureUnitOfTheWorkbook) {
    TestSupport::TempProgramFolder folder;
    TestSupport::ScriptedMessageBoxes boxes;
    struct Case {
        std::optional<std::string> workbookUnit;
        int deviceUnit;
        // The workbook's unit wins over the device's: "0" against 1 shows 0. Without one, the
        // device's 1 is kept.
        int shown;
    } cases[] = {{"0", 1, 0}, {"1", 0, 1}, {std::nullopt, 1, 1}, {"x", 0, 0}};
    for (const Case& c : cases) {
        TwoRowSheet sheet;
        sheet.tempUnit = c.workbookUnit;
        GraphSubject subject = BasicPh();
        subject.TempUnit = c.deviceUnit;
        int seen = -1;
        QTimer::singleShot(0, [&] {
            seen = GraphDevice().CrtTempUnit;
            Frmgraph::Current()->Unload();
        });
        EXPECT_TRUE(OpenDeviceLogGraph(subject, &sheet, nullptr));
        EXPECT_EQ(seen, c.shown);
    }
}

// No timer is queued, because a failed load must return without opening a window. A window opened
// by mistake would leave the test waiting.
TEST(GraphOpenersTest, FailedLoadsAreToldAndShowNoWindow) {
    TestSupport::TempProgramFolder folder;
    TestSupport::ScriptedMessageBoxes boxes;
    TwoRowSheet sheet;
    sheet.readable = false;
    EXPECT_FALSE(OpenDeviceLogGraph(BasicPh(), &sheet, nullptr));
    EXPECT_FALSE(OpenLogFileGraph(BasicPh(), 0, &sheet, nullptr, nullptr));
    // Stops the test here unless both messages exist, since the lines below index them.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].prompt, "The graph could not be loaded from the device log.");
    EXPECT_EQ(boxes.shown[0].style, Platform::MbCritical);
    EXPECT_EQ(boxes.shown[0].title, "Graph");
    EXPECT_EQ(boxes.shown[1].prompt, "The graph could not be drawn from this log.");
    EXPECT_EQ(GraphWindowOpen, 0);
    EXPECT_EQ(Frmgraph::Current(), nullptr);
}
