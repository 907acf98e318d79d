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
#include "logs/LogGrid.h"
#include "platform/Grid.h"
#include "platform/Workbook.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTable.h"
#include "registry/StoredFields.h"
#include "services/LanguageTexts.h"

using namespace ECTest;

namespace {

std::string Shown(QLabel* l) { return l->text().toStdString(); }

// The box of a label's drawn text (pixels unlike its corner, the background),
// in its panel's coordinates; empty when it draws nothing.
QRect InkOf(QLabel* l) {
    const QImage alone = l->grab().toImage();
    const QRgb background = alone.pixel(0, 0);
    QRect ink;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x)
            if (alone.pixel(x, y) != background) ink |= QRect(x, y, 1, 1);
    return ink.translated(l->pos());
}

// Whether the panel, as the operator sees it, shows the label's text as the
// label alone draws it: nothing of another label covers it.
bool DrawnWhole(QWidget* panel, QLabel* l) {
    const QImage seen = panel->grab().toImage();
    const QImage alone = l->grab().toImage();
    const QRect ink = InkOf(l);
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            if (seen.pixel(x, y) != alone.pixel(x - l->x(), y - l->y())) return false;
    return !ink.isEmpty();
}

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
    EXPECT_EQ(Shown(w->LabelsArray[4]), "25.0") << "the temperature needs no range";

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
    // Logging is off, and the grid is captioned all the same.
    ASSERT_EQ(Devices[3].LogRequest, 0);
    EXPECT_EQ(w->LogGrid().TextMatrix(0, 0), LanguageTexts(LogTexts::Date));
    EXPECT_EQ(w->LogGrid().TextMatrix(0, 1), LanguageTexts(LogTexts::Time));
    EXPECT_EQ(w->LogGrid().TextMatrix(0, 3), LanguageTexts(LogTexts::TDS));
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

// Range 1 shows a tenth of a uS: its samples and settings go into the
// workbook as numbers with that decimal, whole tenths included (66.0, an alarm
// of 40.0), beside the temperature's.
TEST_F(ECEndToEnd, RangeOneSamplesKeepTheirDecimalInTheWorkbook) {
    kvsim::ECInstrument& inst = wire.AddInstrument(7, "DA820", "223");
    inst.SetRange(1);
    inst.conductivity = 66.0;
    inst.tds = 33.0;
    inst.temperature = 37.6;
    inst.values["30"] = 400;  // maximum alarm 40.0 uS
    AddDevice(2, 7, "DA820", "223");
    Devices[2].LogTime = 6;
    Devices[2].DisplaySettingTime = 2;
    DevEC* w = wire.Open(2);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[0]) == "66.0"; }, 15));
    inst.status = "D";
    ASSERT_TRUE(wire.RunUntil([&] { return CommandTable[2][49].Valid != 0 && CommandTable[2][67].Valid != 0; }, 30));
    inst.status = "C";

    TestSupport::ScriptedCommonDialogs dialogs;
    const std::string book = wire.folder.File("EC range 1.xlsx");
    dialogs.saveAnswers.push_back(book);
    {
        OptionECForm options(2, "DA820");
        options.show();
        options.grab();
        ASSERT_TRUE(options.InteractiveReady());
        options.CheckGetLog->setChecked(true);
        options.CmdProgSetClick(0);
    }
    ASSERT_TRUE(wire.RunUntil([&] { return TestSupport::SheetRows(2, 9).size() >= 1; }, 25));
    EXPECT_EQ(w->LogGrid().TextMatrix(w->LogGrid().Rows() - 1, 2), "66.0");

    Platform::Workbook wb = Platform::Workbook::Open(book);
    Platform::WorkSheet& sheet = wb.Sheet("VU820$");
    ASSERT_GE(sheet.RecordCount(), 1u);
    const size_t last = sheet.RecordCount() - 1;
    struct Case { size_t column; double value; };
    for (const Case& c : {Case{2, 66.0}, Case{3, 33.0}, Case{4, 37.6}, Case{5, 40.0}, Case{7, 100.0}}) {
        SCOPED_TRACE(c.column);
        const Platform::CellValue cell = sheet.Cell(last, c.column);
        ASSERT_TRUE(cell.IsNumeric()) << cell.ToText();
        EXPECT_DOUBLE_EQ(cell.AsNumber(), c.value);
        EXPECT_EQ(cell.format(), "0.0");
    }
}

// Only the conductivity goes unanswered: the temperature the controller
// answers meanwhile is shown as it is, never as a reading out of range.
TEST_F(ECEndToEnd, AnAnsweredTemperatureIsShownWhileTheConductivityGoesUnanswered) {
    kvsim::ECInstrument& inst = wire.AddInstrument(7, "ZI810", "223");
    inst.temperature = 37.6;
    AddDevice(2, 7, "ZI810", "223");
    DevEC* w = wire.Open(2);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[0]) == "1234" && Shown(w->LabelsArray[4]) == "37.6"; },
                              15));
    const size_t before = inst.requests.size();
    inst.silentReadings = {"CVR"};
    // The conductivity's sends run out (the device counts as not answering;
    // its last reading stays shown).
    ASSERT_TRUE(wire.RunUntil([&] { return Count(inst.requests, "CVR", before) >= 3; }, 15));
    std::vector<std::string> temperatures;
    for (int s = 0; s < 12; ++s) {
        wire.RunSeconds(1);
        temperatures.push_back(Shown(w->LabelsArray[4]));
    }
    ASSERT_GT(Count(inst.requests, "CVR", before), 3u) << "the conductivity is asked again and again";
    EXPECT_EQ(std::count(temperatures.begin(), temperatures.end(), ">>>"), 0) << ::testing::PrintToString(temperatures);
    EXPECT_EQ(temperatures.back(), "37.6") << ::testing::PrintToString(temperatures);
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
    // A stored log period above the bar's 180 s: the bar shows its minimum
    // and the filling goes on, so that OK keeps the automatic logging, the
    // keypad and the samples as stored, and the period at the bar's minimum.
    Devices[4].LogTime = 400;
    Devices[4].LogRequest = -1;
    Devices[4].EnableKeypad = -1;
    Devices[4].MaxSamples = 500;
    {
        OptionECForm dlg(4, "ZI810");
        EXPECT_EQ(dlg.HScrollLogDelay->value(), dlg.HScrollLogDelay->minimum());
        EXPECT_EQ(dlg.LabelAutoLogDelay->text(), QString::number(dlg.HScrollLogDelay->minimum()));
        EXPECT_TRUE(dlg.CheckGetLog->isChecked());
        EXPECT_TRUE(dlg.CheckKeypad->isChecked());
        EXPECT_EQ(dlg.TextLogSamples->text().toStdString(), "500");
        dlg.HScrollDisplaySet->setValue(40);  // the logging's bar follows it up
        dlg.CmdProgSetClick(0);
    }
    EXPECT_EQ(Devices[4].LogTime, 40);
    EXPECT_EQ(Devices[4].LogRequest, -1);
    EXPECT_EQ(Devices[4].EnableKeypad, -1);
    EXPECT_EQ(Devices[4].MaxSamples, 500);
    EXPECT_EQ(Devices[4].ParamReq2, 0);
    EXPECT_EQ(Devices[4].ParamReqShow2, 0);
    EXPECT_EQ(Devices[4].RemarksShow, 0);
    Core::ResetDeviceTable();
    Global::LoadNetworkFromDB("Plant");
    EXPECT_EQ(Devices[4].DisplaySettingTime, 40);
    EXPECT_EQ(Devices[4].ParamReq2, 0);
    EXPECT_EQ(Devices[4].ParamReq1, -1);
    EXPECT_EQ(Devices[4].LogTime, 40);
    EXPECT_EQ(Devices[4].MaxSamples, 500);
}

// The one-reading models show their reading large: each digit and the unit
// drawn whole and apart, for the widest texts of the ranges and the marks.
TEST_F(ECEndToEnd, OneReadingModelsDrawTheDigitsAndTheUnitApart) {
    struct Case {
        const char *type, *variant;
        int range;
        double value;
        const char* shown;
        size_t label;
    };
    const Case cases[] = {{"ZI810", "222", 2, 1261, "1261", 0},   {"ZI810", "222", 1, 188.8, "188.8", 0},
                          {"UE53_", "212", 2, 1261, "1261", 0},   {"UE53_", "212", 3, 18.88, "18.88", 0},
                          {"VI815", "223", 2, 759, "759", 2},     {"VI815", "223", 3, 8.88, "8.88", 2}};
    int device = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.shown);
        ++device;
        kvsim::ECInstrument& inst = wire.AddInstrument(device + 10, c.type, c.variant);
        inst.SetRange(c.range);
        inst.conductivity = inst.tds = c.value;
        AddDevice(device, device + 10, c.type, c.variant);
        DevEC* w = wire.Open(device);
        ASSERT_NE(w, nullptr);
        QLabel* value = w->LabelsArray[c.label];
        QLabel* unit = w->LabelsArray[c.label + 1];
        ASSERT_TRUE(wire.RunUntil([&] { return Shown(value) == c.shown; }, 15)) << "shows " << Shown(value);
        w->UpdateLedsStatus();
        for (const char* mark : {"", "----", ">>>>"}) {
            if (*mark) value->setText(mark);
            SCOPED_TRACE(Shown(value));
            EXPECT_LT(InkOf(value).right() + 2, InkOf(unit).left()) << "the digits run into the unit";
            EXPECT_TRUE(DrawnWhole(w->SSPanel1, value)) << "the value is covered";
            EXPECT_TRUE(DrawnWhole(w->SSPanel1, unit)) << "the unit is covered";
            EXPECT_GE(InkOf(value).left(), 0) << "the value leaves the panel";
        }
        EXPECT_TRUE(w->grab().save(QString::fromStdString(TestSupport::ScreenshotFolder() + "ec-one-reading-" +
                                                          std::to_string(device) + ".png")));
    }
}

// Off line the pop-up menu offers neither connecting nor disconnecting nor the
// settings (nothing can reach the instrument), still a device that stayed
// connected when the program went off line.
TEST_F(ECEndToEnd, OffLineThePopUpMenuOffersNoDisconnectAndNoSettings) {
    wire.AddInstrument(7, "DA820", "223");
    AddDevice(2, 7, "DA820", "223");
    DevEC* w = wire.Open(2);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(Devices[2].Connected, -1);
    struct Case {
        bool online, enabled, logs;
        DevMenuState expected;
    };
    const auto menu = [](bool connect, bool disconnect, bool enable, bool disable, bool options, bool settings,
                         bool log) {
        DevMenuState m;
        m.connectEnabled = connect;
        m.disconnectEnabled = disconnect;
        m.enableEnabled = enable;
        m.disableEnabled = disable;
        m.optionsEnabled = options;
        m.settingsEnabled = settings;
        m.deviceLogEnabled = m.graphicLogEnabled = log;
        return m;
    };
    const Case cases[] = {
        {true, true, true, menu(false, true, false, true, true, true, true)},
        {false, true, true, menu(false, false, false, true, true, false, true)},
        {false, true, false, menu(false, false, false, true, true, false, false)},
        {false, false, true, menu(false, false, true, false, false, false, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.online ? "on" : "off") + " line, enabled " + std::to_string(c.enabled) + ", logs " +
                     std::to_string(c.logs));
        WorkOnline = c.online ? -1 : 0;
        Devices[2].Enabled = c.enabled ? -1 : 0;
        Devices[2].LogRequest = c.logs ? -1 : 0;
        const DevMenuState m = w->ValidatePopupMenu();
        const DevMenuState& e = c.expected;
        EXPECT_EQ(m.connectEnabled, e.connectEnabled);
        EXPECT_EQ(m.disconnectEnabled, e.disconnectEnabled);
        EXPECT_EQ(m.enableEnabled, e.enableEnabled);
        EXPECT_EQ(m.disableEnabled, e.disableEnabled);
        EXPECT_EQ(m.optionsEnabled, e.optionsEnabled);
        EXPECT_EQ(m.settingsEnabled, e.settingsEnabled);
        EXPECT_EQ(m.deviceLogEnabled, e.deviceLogEnabled);
        EXPECT_EQ(m.graphicLogEnabled, e.graphicLogEnabled);
    }
    WorkOnline = -1;
    Devices[2].Enabled = -1;
    Devices[2].LogRequest = 0;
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
