// Conductivity and TDS controllers end to end: the engine, the family's window
// and options dialog against the simulator on a pseudo-terminal. Nothing taken
// before the range, readings in the range's format and units, a range change
// followed, the letters' lamps and settings reads, keys, the one-reading
// models' polling, and samples logged in uS and ppm whatever the range.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

#include <algorithm>

#include "ECFixture.h"
#include "TestSupport.h"
#include "WindowChecks.h"
#include "engine/Core.h"
#include "engine/EngineState.h"
#include "families/ec/OptionECForm.h"
#include "logs/DeviceLogFiles.h"
#include "platform/Grid.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTable.h"
#include "registry/StoredFields.h"
#include "FreshConnect.h"

using namespace ECTest;

namespace {

std::string Shown(QLabel* l) { return l->text().toStdString(); }

size_t Count(const std::vector<std::string>& requests, const std::string& mnemonic, size_t from = 0) {
    return static_cast<size_t>(std::count_if(requests.begin() + static_cast<long>(from), requests.end(),
                                             [&](const std::string& r) { return r.find(mnemonic) != std::string::npos; }));
}

class ECEndToEnd : public ::testing::Test {
protected:
    Wire wire;
};

TEST_F(ECEndToEnd, DA820TakesNothingBeforeItsRangeThenFollowsIt) {
    kvsim::ECInstrument& inst = wire.AddInstrument(7, "DA820", "223");
    inst.range = 0;  // a range the family does not know
    AddDevice(2, 7, "DA820", "223");
    DevEC* w = wire.Open(2);
    ASSERT_NE(w, nullptr);
    wire.RunSeconds(12);
    ASSERT_GT(Count(inst.requests, "CVR"), 0u);
    // Asked for and not taken: shown as refused, nothing stored.
    EXPECT_EQ(Shown(w->LabelsArray[0]), ">>>>") << "no reading taken before the range";
    EXPECT_EQ(CommandTable[2][1].Valid, 0);
    EXPECT_EQ(CommandTable[2][9].Valid, 0);

    inst.SetRange(2);
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[0]) == "1234"; }, 15));
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[2]) == "617"; }, 10));
    EXPECT_EQ(Shown(w->LabelsArray[1]), "uS");
    EXPECT_EQ(Shown(w->LabelsArray[3]), "ppm");
    EXPECT_EQ(Shown(w->LabelsArray[4]), "25.0");
    EXPECT_EQ(w->strLCDRangeFormat, "####0");
    EXPECT_EQ(w->Colours().controlLamp, Basic::Colour::Green) << "letter C";

    inst.SetRange(3);
    inst.conductivity = 12.34;
    inst.tds = 6.17;
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[0]) == "12.34"; }, 15));
    EXPECT_EQ(Shown(w->LabelsArray[1]), "mS");
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[2]) == "6.17"; }, 10));
    EXPECT_EQ(Shown(w->LabelsArray[3]), "ppt");
    EXPECT_EQ(ECCode::SettingsRangeOf(2).unit, "mS");

    // Letter B: the alarm lamp blinks and the settings are read again.
    wire.RunSeconds(3);
    const size_t before = inst.requests.size();
    inst.status = "B";
    std::vector<uint32_t> alarm;
    ASSERT_TRUE(wire.RunUntil([&] { return CommandTable[2][9].Value.ToText() == "B"; }, 10));
    for (int s = 0; s < 4; ++s) {
        wire.RunSeconds(1);
        alarm.push_back(w->Colours().alarmLamp);
        EXPECT_EQ(w->Colours().controlLamp, Basic::Colour::DarkGrey);
    }
    EXPECT_NE(alarm[0], alarm[1]) << "the alarm lamp blinks";
    EXPECT_EQ(alarm[0], alarm[2]);
    ASSERT_TRUE(wire.RunUntil([&] { return Count(inst.requests, "GET", before) > 0; }, 15))
        << "the letter brings a settings read";

    // Keys reach the instrument.
    w->SSCmdKeypad[0]->click();
    w->SSCmdKeypad[10]->click();
    ASSERT_TRUE(wire.RunUntil([&] { return inst.keys.size() >= 2; }, 5));
    EXPECT_EQ(inst.keys, (std::vector<std::string>{"KDS", "K01"}));
}

// The KV 53 and KV 54 answer the identification with a model code ending in
// "_": such an answer identifies them like any other model's.
TEST_F(ECEndToEnd, KV53AndKV54ConnectAndShowAReading) {
    struct Case {
        const char *type, *variant;
    };
    const Case cases[] = {{"UE53_", "212"}, {"UE54_", "225"}};
    int device = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.variant);
        ++device;
        kvsim::ECInstrument& inst = wire.AddInstrument(device + 10, c.type, c.variant);
        inst.conductivity = 1000 + device;
        AddDevice(device, device + 10, c.type, c.variant);
        DevEC* w = wire.Open(device);
        ASSERT_NE(w, nullptr) << "not connected";
        EXPECT_EQ(Devices[device].Connected, -1);
        EXPECT_EQ(Devices[device].IdentState, 1);
        EXPECT_EQ(Devices[device].DeviceModel, c.variant);
        const std::string shown = std::to_string(1000 + device);
        EXPECT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[0]) == shown; }, 15))
            << "shows " << Shown(w->LabelsArray[0]);
        EXPECT_EQ(Shown(w->LabelsArray[1]), "uS");
    }
}

TEST_F(ECEndToEnd, VI815NeverReceivesTheConductivityCommand) {
    kvsim::ECInstrument& inst = wire.AddInstrument(4, "VI815", "223");
    inst.tds = 500;
    AddDevice(3, 4, "VI815", "223");
    DevEC* w = wire.Open(3);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[2]) == "500"; }, 15));
    wire.RunSeconds(5);
    EXPECT_EQ(Count(inst.requests, "CVR"), 0u);
    EXPECT_GT(Count(inst.requests, "TDR"), 0u);
    EXPECT_FALSE(w->LabelsArray[0]->isVisible());
    EXPECT_EQ(w->LabelsArray[2]->font().pointSizeF(), 28);
}

TEST_F(ECEndToEnd, LoggingTickedInTheOptionsWritesRowsInMicroSiemensAndNoneOnARangeMismatch) {
    kvsim::ECInstrument& inst = wire.AddInstrument(7, "DA820", "223");
    inst.SetRange(3);
    inst.conductivity = 1.25;  // sent as the range shows it: two decimals
    inst.tds = 0.62;
    AddDevice(2, 7, "DA820", "223");
    Devices[2].LogTime = 6;
    Devices[2].DisplaySettingTime = 2;
    DevEC* w = wire.Open(2);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[0]) == "1.25"; }, 15));
    // The settings-changed letter has the settings read now that the range is known.
    inst.status = "D";
    ASSERT_TRUE(wire.RunUntil([&] { return CommandTable[2][49].Valid != 0 && CommandTable[2][56].Valid != 0; }, 30));
    inst.status = "C";

    TestSupport::ScriptedCommonDialogs dialogs;
    const std::string book = wire.folder.File("EC 7.xlsx");
    dialogs.saveAnswers.push_back(book);
    {
        OptionECForm options(2, "DA820");
        EXPECT_EQ(options.SSTabOptions->currentIndex(), 1) << "the log tab first";
        options.show();
        options.grab();
        ASSERT_TRUE(options.InteractiveReady());
        options.CheckGetLog->setChecked(true);
        EXPECT_EQ(Devices[2].LogRequest, -1);
        EXPECT_EQ(DeviceLogFiles[2].FileName, book);
        EXPECT_EQ(DeviceLogFiles[2].SheetName, "VU820$");
        options.CmdProgSetClick(0);
    }
    ASSERT_TRUE(wire.RunUntil([&] { return TestSupport::SheetRows(2, 9).size() >= 2; }, 25));
    auto rows = TestSupport::SheetRows(2, 9);
    const auto& last = rows.back();
    EXPECT_EQ(last[2], "1250") << "1.25 mS logged in uS";
    EXPECT_EQ(last[3], "620");
    EXPECT_EQ(last[4], "25.0");
    EXPECT_EQ(last[7], "10000") << "relay 1 setpoint 10.00 mS";
    EXPECT_EQ(w->LogGrid().Rows(), 2 + static_cast<int>(rows.size()));
    EXPECT_EQ(w->LogGrid().TextMatrix(w->LogGrid().Rows() - 1, 2), "1250");
    for (const auto& b : wire.boxes.shown) ADD_FAILURE() << "message: " << b.prompt;

    // The range reading moves while the range setting stays: no samples.
    inst.range = 1;
    inst.conductivity = 150.5;
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[0]) == "150.5"; }, 15));
    const size_t held = TestSupport::SheetRows(2, 9).size();
    wire.RunSeconds(15);
    EXPECT_EQ(TestSupport::SheetRows(2, 9).size(), held);
}

TEST_F(ECEndToEnd, OptionsOfTheModelsAndOkSurvivingARestart) {
    for (int d = 1; d <= 3; ++d) Devices[static_cast<size_t>(d)].Location = "Plant";  // the location's slots in order
    AddDevice(4, 9, "ZI810", "222");
    AddDevice(5, 10, "VI815", "225");
    AddDevice(6, 11, "DA820", "223");
    for (int d : {4, 5, 6})
        for (int k = 1; k <= 3; ++k) CommandTable[static_cast<size_t>(d)][static_cast<size_t>(k)].Requested = -1;
    struct Case { int device; const char* type; int off; };
    for (const Case& c : {Case{4, "ZI810", 1}, Case{5, "VI815", 0}, Case{6, "DA820", -1}}) {
        SCOPED_TRACE(c.type);
        OptionECForm dlg(static_cast<int16_t>(c.device), c.type);
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(dlg.DisplayCheck[static_cast<size_t>(k)]->isEnabled(), k != c.off) << k;
            EXPECT_EQ(dlg.CheckSheetParameter[static_cast<size_t>(k + 2)]->isChecked(), k != c.off) << k;
        }
        EXPECT_FALSE(dlg.CheckSheetParameter[9]->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.CheckInstrSettingRequest->isVisibleTo(&dlg)) << "no settings refresh";
    }
    Devices[4].LogTime = 400;  // outside the bar: taken into it
    {
        OptionECForm dlg(4, "ZI810");
        EXPECT_LE(dlg.HScrollLogDelay->value(), 180);
        dlg.HScrollDisplaySet->setValue(40);
        dlg.CmdProgSetClick(0);
    }
    EXPECT_EQ(Devices[4].ParamReq2, 0);
    EXPECT_EQ(Devices[4].ParamReqShow2, 0);
    EXPECT_EQ(Devices[4].RemarksShow, 0);
    Core::ResetDeviceTable();
    Global::LoadNetworkFromDB("Plant");
    EXPECT_EQ(Devices[4].DisplaySettingTime, 40);
    EXPECT_EQ(Devices[4].ParamReq2, 0);
    EXPECT_EQ(Devices[4].ParamReq1, -1);
}

TEST_F(ECEndToEnd, ScreenshotsOfBothViewsAndTheOptionsDialog) {
    wire.AddInstrument(7, "DA820", "223").SetRange(2);
    AddDevice(2, 7, "DA820", "223");
    DevEC* w = wire.Open(2);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[2]) == "617"; }, 15));
    const std::string dir = TestSupport::ScreenshotFolder();
    EXPECT_TRUE(w->grab().save(QString::fromStdString(dir + "ec-compact.png")));
    Devices[2].LogRequest = -1;
    w->ChangeFormSize();
    EXPECT_TRUE(w->grab().save(QString::fromStdString(dir + "ec-full.png")));
    Devices[2].LogRequest = 0;
    OptionECForm dlg(2, "DA820");
    EXPECT_TRUE(dlg.grab().save(QString::fromStdString(dir + "ec-options.png")));
}

}  // namespace

// As a new user starts: a fresh program folder, the site provisioned through
// -C with nothing known about the instrument, Connect All.
TEST(ECFreshSite, ConnectAllIdentifiesANewDevice) {
    TestSupport::ExpectFreshConnect({"ec", 4, "DA820", "223", CommProtocol::Native});
}
