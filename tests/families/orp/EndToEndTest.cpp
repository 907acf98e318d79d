// ORP controllers end to end: the engine, the family's window and the
// simulator on a pseudo-terminal. Readings shown and followed, the letter sent
// by a UM732 and derived for a UM730 driving the lamps, keys reaching the
// instrument, logging switched on in the options dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "MVFixture.h"
#include "PlantTree.h"
#include "engine/Core.h"
#include "engine/EngineState.h"
#include "families/orp/OptionMVForm.h"
#include "logs/DeviceLogFiles.h"
#include "platform/Grid.h"

using namespace MVTest;

namespace {

std::string Shown(QLabel* l) { return l->text().toStdString(); }

class MVEndToEnd : public ::testing::Test {
protected:
    Wire wire;
    TestSupport::ScriptedCommonDialogs dialogs;
};

TEST_F(MVEndToEnd, UM732AtAddress7IsShownFollowedKeyedAndLogged) {
    kvsim::MVInstrument& inst = wire.AddInstrument(7, "UM732", "323");
    TestSupport::AddBasicDevice(2, 7, "UM732", "323");
    Devices[2].LogTime = 6;
    DevMV* w = wire.Open(2);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->TypeOfDevice, "UM732");

    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[0]) == "350"; }, 12));
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[2]) == "25.0"; }, 12));
    EXPECT_EQ(Shown(w->LabelsArray[1]), "mV");
    EXPECT_EQ(Shown(w->LabelsArray[3]), "\u00B0C");
    EXPECT_EQ(w->Colours().controlLamp, MVCode::Colour::Green) << "the instrument sends C";

    // The instrument's values change and it reports an alarm.
    inst.mV = -412;
    inst.temperature = 31.5;
    inst.status = "A";
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[0]) == "-412"; }, 12));
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[2]) == "31.5"; }, 12));
    std::vector<uint32_t> panels;
    for (int s = 0; s < 4; ++s) {
        wire.RunSeconds(1);
        panels.push_back(w->Colours().panel);
        EXPECT_EQ(w->Colours().controlLamp, MVCode::Colour::DarkGrey);
    }
    EXPECT_NE(panels[0], panels[1]) << "the display flashes red once a second";
    EXPECT_EQ(panels[0], panels[2]);
    EXPECT_TRUE(panels[0] == MVCode::Colour::Red || panels[1] == MVCode::Colour::Red);

    // Keys pressed in the window reach the instrument as their mnemonics.
    w->SSCmdKeypad[0]->click();
    w->SSCmdKeypad[10]->click();
    ASSERT_TRUE(wire.RunUntil([&] { return inst.keys.size() >= 2; }, 5));
    EXPECT_EQ(inst.keys, (std::vector<std::string>{"KDS", "K01"}));

    // Logging switched on in the options dialog: the workbook chosen in the
    // Save dialog, the samples in its MV732$ sheet and in the grid.
    const std::string book = wire.folder.File("orp 7.xlsx");
    dialogs.saveAnswers.push_back(book);
    {
        OptionMVForm options(2, "UM732");
        options.show();
        options.grab();
        ASSERT_TRUE(options.InteractiveReady());
        options.CheckGetLog->setChecked(true);
        options.CmdProgSetClick(0);
    }
    EXPECT_EQ(Devices[2].LogRequest, -1);
    EXPECT_EQ(DeviceLogFiles[2].FileName, book);
    EXPECT_EQ(DeviceLogFiles[2].SheetName, "MV732$");
    ASSERT_TRUE(wire.RunUntil([&] { return TestSupport::SheetRows(2, 9).size() >= 2; }, 20));
    const auto rows = TestSupport::SheetRows(2, 9);
    EXPECT_EQ(w->LogGrid().Rows(), 2 + static_cast<int>(rows.size()));
    const auto& last = rows.back();
    EXPECT_EQ(last[2], "-412");
    EXPECT_EQ(last[3], "31.5");
    EXPECT_EQ(last[4], "600") << "maximum alarm read after the connect";
    EXPECT_EQ(last[5], "200");
    EXPECT_EQ(last[6], "350") << "relay 1 setpoint";
    EXPECT_EQ(last[7], "") << "no relay 2";
    EXPECT_EQ(w->LogGrid().TextMatrix(w->LogGrid().Rows() - 1, 2), "-412");
    EXPECT_TRUE(w->LabelFullLog->isHidden());

    // The log is full at MaxSamples: the notice shows and nothing more is added.
    Devices[2].MaxSamples = static_cast<int16_t>(rows.size());
    ASSERT_TRUE(wire.RunUntil([&] { return !w->LabelFullLog->isHidden(); }, 20));
    wire.RunSeconds(7);
    EXPECT_EQ(TestSupport::SheetRows(2, 9).size(), rows.size());
}

TEST_F(MVEndToEnd, UM730DerivesItsLetterFromTheAlarmsAndTheControlSetting) {
    kvsim::MVInstrument& inst = wire.AddInstrument(9, "UM730", "112");
    inst.mV = 650;           // above the maximum alarm of 600
    inst.status = "C";       // a UM730 sends no letter: never seen
    TestSupport::AddBasicDevice(3, 9, "UM730", "112");
    DevMV* w = wire.Open(3);
    ASSERT_NE(w, nullptr);
    Core::RequestAllSettings(3, true);
    ASSERT_TRUE(wire.RunUntil([&] { return CommandTable[3][w->CurrentYearItem].Valid != 0; }, 30));
    EXPECT_EQ(w->CurrentYearItem, 57);
    ASSERT_TRUE(wire.RunUntil([&] { return CommandTable[3][9].Value.ToText() == "A"; }, 10));
    EXPECT_EQ(w->Colours().controlLamp, MVCode::Colour::DarkGrey);

    inst.mV = 420;
    ASSERT_TRUE(wire.RunUntil([&] { return CommandTable[3][9].Value.ToText() == "C"; }, 10));
    wire.RunSeconds(1);
    EXPECT_EQ(w->Colours().controlLamp, MVCode::Colour::Green);
    EXPECT_EQ(w->Colours().panel, MVCode::Colour::Black);

    inst.values["02"] = 0;  // control switched off at the instrument
    Core::RequestAllSettings(3, true);
    ASSERT_TRUE(wire.RunUntil([&] { return CommandTable[3][9].Value.ToText() == "N"; }, 30));
    wire.RunSeconds(1);
    EXPECT_EQ(w->Colours().controlLamp, MVCode::Colour::Green);
    EXPECT_EQ(w->Colours().alarmLamp, MVCode::Colour::Red);
}

// As the operator does it: the network tree's device row double-clicked
// connects the UM732 (its variant learned from the instrument), opens its
// window and asks for the workbook of its log.
TEST_F(MVEndToEnd, ConnectedFromTheTree) {
    kvsim::MVInstrument& inst = wire.AddInstrument(7, "UM732", "323");
    inst.mV = 287;
    TestSupport::PlantTree plant;
    NetForm* net = plant.Start("UM732", "323", 7);
    ASSERT_NE(net, nullptr);
    dialogs.saveAnswers.push_back(wire.folder.File("Plant ORP.xlsx"));
    ASSERT_TRUE(TestSupport::PlantTree::DoubleClick(*net, TreeNodeKind::Device, 1));
    auto* w = dynamic_cast<DevMV*>(Devices[1].DeviceWindow.get());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Devices[1].DeviceModel, "323");
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[0]) == "287"; }, 12));
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[2]) == "25.0"; }, 12));
    inst.mV = -35;
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[0]) == "-35"; }, 12));
    ASSERT_TRUE(wire.RunUntil([&] { return w->LogGrid().Rows() >= 3; }, 45)) << "no sample logged";
    EXPECT_EQ(DeviceLogFiles[1].SheetName, "MV732$");
    EXPECT_EQ(static_cast<int>(TestSupport::SheetRows(1, 9).size()), w->LogGrid().Rows() - 2);
}

}  // namespace
