// A basic pH controller worked from the main window's network tree, as the
// operator does it: the program's own wiring, the simulator on a
// pseudo-terminal, a double click to connect, the reading in the device
// window, samples logged into the workbook and the graph of that log opened
// from the tree's graph row; the settings editor from the tree's settings row,
// with its report printed and saved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "ConnectRun.h"
#include "PHFixture.h"
#include "PlantTree.h"
#include "WindowChecks.h"
#include "app/AppWiring.h"
#include "app/MDIDevFrame.h"
#include "app/MenuCommands.h"
#include "app/MenuPopups.h"
#include "app/WindowArrange.h"
#include "app/NetForm.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "families/ph/SetPHForm.h"
#include "graphs/Frmgraph.h"
#include "graphs/GraphModel.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogLinks.h"
#include "logs/ReportTables.h"
#include "logs/SettingsLines.h"
#include "platform/Database.h"
#include "platform/Grid.h"
#include "platform/ReportPreview.h"
#include "platform/ReportRenderer.h"
#include "registry/LocationTable.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"
#include "registry/StoredFields.h"
#include "services/LanguageTexts.h"
#include "platform/ProgramFolder.h"
#include "registry/OutlineTree.h"

using namespace PHTest;

namespace {

std::string Shown(QLabel* l) { return l->text().toStdString(); }

using TestSupport::PlantTree;

class PHFromTheTree : public ::testing::Test {
protected:
    // Location "Plant" with a ZO642 223 at bus address 7 in slot 1, the program's
    // wiring and English texts, the main window and its network tree.
    NetForm* StartPlant() { return plant.Start("ZO642", "223", 7); }
    static int RowOf(OutlineTree& tree, TreeNodeKind kind, int device) { return PlantTree::RowOf(tree, kind, device); }

    Wire wire;
    TestSupport::ScriptedCommonDialogs dialogs;
    // Closed as the program closes, before the wire goes.
    PlantTree plant;
    std::unique_ptr<MDIDevFrame>& frame = plant.frame;
};

TEST_F(PHFromTheTree, ConnectShowLogAndGraphTheLog) {
    kvsim::PHInstrument& inst = wire.AddInstrument(7, "ZO642", "223");
    inst.pH = 6.85;
    NetForm* net = StartPlant();
    ASSERT_NE(net, nullptr);
    OutlineTree& tree = *net->OutlineDevicesTree;
    const int deviceRow = RowOf(tree, TreeNodeKind::Device, 1);
    ASSERT_GE(deviceRow, 0);
    ASSERT_EQ(Devices[1].Address, 7);

    // Double click on the device row: connected, its window open, the workbook
    // named by the operator in the Save dialog the tree's connect asks for.
    const std::string book = wire.folder.File("Plant pH.xlsx");
    dialogs.saveAnswers.push_back(book);
    tree.SetListIndex(deviceRow);
    net->OutlineDevicesTree_DblClick(deviceRow);
    TestSupport::AwaitConnect();
    ASSERT_EQ(Devices[1].Answering, -1);
    ASSERT_NE(Devices[1].DeviceWindowOpen, 0);
    DevPH* w = dynamic_cast<DevPH*>(Devices[1].DeviceWindow.get());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->TypeOfDevice, "ZO642");
    EXPECT_EQ(Devices[1].DeviceModel, "223");
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[0]) == "6.85"; }, 12));
    EXPECT_EQ(DeviceLogFiles[1].FileName, book);

    // A sample per log interval lands in the workbook; the window's first one
    // comes half a minute after it opened.
    inst.pH = 5.43;
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[0]) == "5.43"; }, 12));
    ASSERT_TRUE(wire.RunUntil([&] { return w->LogGrid().Rows() >= 2 + 2; }, 45)) << "no two samples logged";
    const auto rows = SheetRows(1);
    ASSERT_EQ(static_cast<int>(rows.size()), w->LogGrid().Rows() - 2);
    EXPECT_EQ(rows.back()[2], "5.43");

    // The graph row of the tree opens the graph of that log.
    const int graphRow = RowOf(tree, TreeNodeKind::Graph, 1);
    ASSERT_GE(graphRow, 0);
    bool opened = false;
    int points = -1;
    double lastPH = 0;
    std::string firstCaption;
    int16_t graphedDevice = 0;
    QTimer::singleShot(0, [&] {
        Frmgraph* graph = Frmgraph::Current();
        if (!graph) return;
        opened = true;
        points = Modulo3::Graph().GraphPointCount;
        if (points > 0) {
            lastPH = Modulo3::Graph().GraphY1[static_cast<size_t>(points)];
        }
        graphedDevice = Modulo3::GraphDevice().DeviceNo;
        firstCaption = graph->Check3[0]->text().toStdString();
        graph->Command2->click();
    });
    tree.SetListIndex(graphRow);
    net->OutlineDevicesTree_DblClick(graphRow);
    TestSupport::AwaitConnect();
    ASSERT_TRUE(opened) << "no graph window";
    EXPECT_EQ(graphedDevice, 1);
    EXPECT_EQ(points, static_cast<int>(rows.size()));
    EXPECT_DOUBLE_EQ(lastPH, 5.43);
    EXPECT_EQ(firstCaption, w->LogGrid().TextMatrix(0, 2));
    EXPECT_NE(firstCaption.find("pH"), std::string::npos) << firstCaption;
    EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;

    // The main window's Open Graphic and the device pop-up's graph item open the same log.
    for (auto open : {std::function<void()>([&] { frame->MenuItem("smnuOpenGraphic")->trigger(); }),
                      std::function<void()>([] { Menu::PopupItem("popupDevGraphicLog")->trigger(); })}) {
        int shownPoints = -1;
        QTimer::singleShot(0, [&] {
            if (Frmgraph* graph = Frmgraph::Current()) {
                shownPoints = Modulo3::Graph().GraphPointCount;
                graph->Command2->click();
            }
        });
        tree.SetListIndex(deviceRow);
        open();
        EXPECT_GE(shownPoints, static_cast<int>(rows.size()));
    }

}

}  // namespace

namespace {


}  // namespace

TEST_F(PHFromTheTree, SettingsEditorPrintsAndSavesTheSettingsReport) {
    kvsim::PHInstrument& inst = wire.AddInstrument(7, "ZO642", "223");
    inst.values["12"] = 725;  // relay-1 setpoint 7.25
    NetForm* net = StartPlant();
    ASSERT_NE(net, nullptr);
    OutlineTree& tree = *net->OutlineDevicesTree;
    const int deviceRow = RowOf(tree, TreeNodeKind::Device, 1);
    ASSERT_GE(deviceRow, 0);
    dialogs.saveAnswers.push_back(wire.folder.File("Plant pH.xlsx"));
    tree.SetListIndex(deviceRow);
    net->OutlineDevicesTree_DblClick(deviceRow);
    TestSupport::AwaitConnect();
    ASSERT_NE(Devices[1].DeviceWindowOpen, 0);
    const int settingsRow = RowOf(tree, TreeNodeKind::Settings, 1);
    ASSERT_GE(settingsRow, 0);

    // The printed report is kept with the screenshots of the run.
    const std::string pdf = ScreenshotFolder() + "ph-settings-report.pdf";
    const std::string txt = wire.folder.File("Device01.txt");
    bool shown = false, loaded = false, previewed = false;
    std::string caption;
    std::vector<std::string> lines;
    QTimer::singleShot(0, [&] {
        auto* form = dynamic_cast<SetPHForm*>(QApplication::activeModalWidget());
        if (!form) return;
        shown = true;
        caption = form->windowTitle().toStdString();
        loaded = wire.RunUntil([&] { return form->TextSetPoint[0]->text() == "7.25"; }, 20);
        // Print: the printer chosen, the report in the report engine's window.
        dialogs.printSetupAnswers.push_back(std::string("Printer B"));
        form->CmdInstrumentID[2]->click();
        EXPECT_EQ(dialogs.currentPrinter.name, "Printer B") << "the chosen printer stays";
        for (int i = 0; i <= Global::SettingsLinesLast; ++i)
            if (!Global::SettingsLines[i].empty()) lines.push_back(Global::SettingsLines[i]);
        if (Platform::ReportPreview* preview = form->SettingCrystalReport.Preview()) {
            previewed = preview->windowTitle().toStdString() == LanguageTexts(639);
            Platform::ReportRenderer(preview->Document()).WritePdf(pdf);
        }
        // Save: the report as a text file of the operator's choice.
        dialogs.saveAnswers.push_back(txt);
        form->CmdInstrumentID[6]->click();
        form->CmdInstrumentID[3]->click();
    });
    tree.SetListIndex(settingsRow);
    net->OutlineDevicesTree_DblClick(settingsRow);
    TestSupport::AwaitConnect();
    ASSERT_TRUE(shown) << "no settings editor";
    EXPECT_TRUE(loaded);
    EXPECT_EQ(caption.rfind(LanguageTexts(183) + " - " + LanguageTexts(1200), 0), 0u) << caption;
    EXPECT_EQ(Devices[1].SettingsWindowOpen, 0);
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;

    // Every line of the report, the setpoint's among them, is in the text file
    // and in the printed pages.
    ASSERT_GT(lines.size(), 20u);
    const std::string setpoint = "  " + Global::PadSettingsLabelShort(LanguageTexts(560)) + "7.25";
    EXPECT_NE(std::find(lines.begin(), lines.end(), setpoint), lines.end());
    for (const std::string& l : TestSupport::LinesNotIn(lines, wire.folder.ReadFile("Device01.txt"), false))
        ADD_FAILURE() << "not in the text file: " << l;
    const auto printed = TestSupport::PdfText(pdf);
    if (!printed) GTEST_SKIP() << "pdftotext is not installed; the PDF text is not read back";
    for (const std::string& l : TestSupport::LinesNotIn(lines, *printed, true)) ADD_FAILURE() << "not printed: " << l;
}
