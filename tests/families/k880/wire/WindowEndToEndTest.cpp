// The KV 880 device window against the simulated controller on a
// pseudo-terminal, through the real engine: the display of the work mode's
// reading with its units and lamps, and the log that follows the work mode
// into its data sheet.
#include <gtest/gtest.h>

#include <algorithm>

#include <QRadioButton>
#include <QApplication>
#include <QLabel>
#include <QTabWidget>

#include "ConnectRun.h"
#include "EngineReset.h"
#include "ModalScript.h"
#include "GridChecks.h"
#include "WindowChecks.h"
#include "SheetRows.h"
#include "SimWire.h"
#include "engine/ConnectionLife.h"
#include "engine/EngineState.h"
#include "families/k880/DevKV880.h"
#include "families/k880/OptionKV880Form.h"
#include "registry/NetworkTable.h"
#include "registry/NetConfig.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include "families/common/logs/LogDataForm.h"
#include "families/common/logs/LogLotsForm.h"
#include "graphs/DeviceLogGraph.h"
#include "graphs/ViewerLogGraph.h"
#include "logs/ReportTables.h"
#include "logs/ExportForm.h"
#include "logs/LogFile.h"
#include "graphs/Frmgraph.h"
#include "graphs/GraphDrawing.h"
#include "graphs/GraphModel.h"
#include <QScrollBar>
#include "logs/DeviceLogFiles.h"
#include "platform/Grid.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/StoredFields.h"
#include "services/LanguageTexts.h"
#include "sim/KV880Instrument.h"

namespace {

constexpr int Dev = 4;

void ResetEngine() {
    TestSupport::ResetForDeviceWindows();
    TestSupport::LoadEnglishTexts();
}

std::string Shown(const QLabel* l) { return l->text().toStdString(); }

// A double click on the display switches the window's view.
void DoubleClick(DevKV880& w) { TestSupport::DoubleClick(w.SSPanel1); }

using TestSupport::Keep;

class K880WindowEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        inst = &static_cast<kvsim::KV880Instrument&>(
            wire.sim.bus().Add(std::make_unique<kvsim::KV880Instrument>(5, "924", "32")));
        auto db = Registry::OpenNetworkDatabase();
        db->Execute("INSERT INTO Network (Location, configured, InstrumentID, DeviceType, DeviceModel, enabled) "
                    "VALUES ('Plant', -1, 3, 'DO880', '924', -1)");
        DeviceRecord& d = Devices[Dev];
        d.Configured = d.Enabled = -1;
        d.Address = 5;
        d.Commtype = 0;
        d.DeviceType = "DO880";
        d.DeviceModel = "924";
        d.Location = "Plant";
        d.InstrumentID = 3;
        d.DisplaySettingTime = 5;
        d.ParamReq1 = d.ParamReq2 = -1;
        d.DateShow = d.TimeShow = d.ParamReqShow1 = d.ParamReqShow2 = -1;
        d.MaxAlarmShow = d.MinAlarmShow = d.R1SetPointShow = d.R2SetPointShow = -1;
        d.MaxSamples = 2000;
        d.LogRequest = -1;
        d.LogTime = 6;
        CommandTemplates[Dev][1] = {TemplateType::Identification, 2000, 25, "MDR", 25};
        CommandTemplates[Dev][2] = {TemplateType::Password, 2000, 16, "PWD", 43};
    }
    void TearDown() override {
        AppClosing = -1;
        if (Devices[Dev].DeviceWindow) Devices[Dev].DeviceWindow->Unload();
        AppClosing = 0;
        QApplication::processEvents();
    }
    DevKV880* Open() {
        if (!TestSupport::ConnectDevice(Dev)) return nullptr;
        if (Global::CreateDeviceWindow("DO880", Dev, 0) != WindowOpenDone) return nullptr;
        return dynamic_cast<DevKV880*>(Devices[Dev].DeviceWindow.get());
    }

    TestSupport::SimWire wire{ResetEngine, true};
    kvsim::KV880Instrument* inst = nullptr;
};

TEST_F(K880WindowEndToEnd, ShowsTheReadingOfItsWorkModeAndLogsIntoItsSheet) {
    inst->status = 0x0009;  // control on, relay 1 energised
    DevKV880* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[0]) == "1.234"; }, 15)) << Shown(w->LabelsArray[0]);
    EXPECT_EQ(Shown(w->LabelsArray[1]), LanguageTexts(5364));
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[2]) == "25.0"; }, 5));
    EXPECT_EQ(Shown(w->LabelsArray[3]), "\u00B0C");
    ASSERT_TRUE(wire.RunUntil([&] { return w->ControlRelayShape->styleSheet().contains("#00c000"); }, 5))
        << w->ControlRelayShape->styleSheet().toStdString();
    EXPECT_TRUE(w->RelaysShape[0]->styleSheet().contains("#ffff00"));
    EXPECT_TRUE(w->RelaysShape[1]->styleSheet().contains("#404040"));
    EXPECT_NE(Shown(w->ModelLabel).find("924 v3.2"), std::string::npos) << Shown(w->ModelLabel);
    // Both views, the compact one and the one with the log grid, kept as pictures.
    Keep(*w, "k880-device.png");
    DoubleClick(*w);
    EXPECT_EQ(w->Width(), 9500);
    Keep(*w, "k880-device-full.png");
    DoubleClick(*w);
    EXPECT_NE(w->Width(), 9500);

    // Samples of the conductivity mode, in uS as the sheet keeps them.
    const std::string book = DeviceLogFiles[Dev].FileName;
    ASSERT_FALSE(book.empty());
    EXPECT_EQ(w->LogGrid().TextMatrix(0, 2), LanguageTexts(4145) + " (" + LanguageTexts(5363) + ")");
    ASSERT_TRUE(wire.RunUntil([&] { return w->LogGrid().Rows() >= 3; }, 20));
    EXPECT_EQ(w->LogGrid().TextMatrix(2, 2), "1234");
    EXPECT_EQ(w->LogGrid().TextMatrix(2, 3), "25.0");
    EXPECT_EQ(w->LogGrid().TextMatrix(2, 6), "15000") << "setpoint 1 of 15 mS";
    EXPECT_EQ(TestSupport::CutCells(w->LogGrid()), std::vector<std::string>{});

    // The operator switches the instrument to TDS at its keys: it reports a
    // changed setup, the program reads the work mode and logs on in the TDS sheet.
    inst->SetValue("G00", 2);
    inst->status |= 0x1000u;
    ASSERT_TRUE(wire.RunUntil([&] { return CommandTable[Dev][46].Value.ToDouble(-1) == 2; }, 20));
    inst->status &= ~0x1000u;
    EXPECT_EQ(DeviceLogFiles[Dev].SheetName, "KV880TDS$");
    EXPECT_EQ(w->LogGrid().TextMatrix(0, 2), LanguageTexts(4144) + " (ppm)");
    ASSERT_TRUE(wire.RunUntil([&] { return w->LogGrid().Rows() >= 3 && w->LogGrid().TextMatrix(2, 2) == "850"; }, 30))
        << w->LogGrid().Rows();
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[0]) == "850"; }, 5)) << Shown(w->LabelsArray[0]);

    // Both sheets read back from the workbook.
    const auto ec = TestSupport::SheetRows(book, "KV880EC$", 8);
    const auto tds = TestSupport::SheetRows(book, "KV880TDS$", 8);
    ASSERT_FALSE(ec.empty());
    ASSERT_FALSE(tds.empty());
    EXPECT_EQ(ec[0][2], "1234");
    EXPECT_EQ(tds[0][2], "850");
    EXPECT_EQ(tds[0][3], "25.0");

    // Open Graphic of the TDS log: the graph is captioned for the work mode,
    // its title names the instrument by its identifications (G11 7, G10 1234).
    std::string firstBox, firstName, lowAlarmName, title;
    QTimer::singleShot(0, [&] {
        Frmgraph* graph = Frmgraph::Current();
        if (!graph) return;
        firstBox = graph->Check3[0]->text().toStdString();
        firstName = Modulo3::Graph().GraphQuantityNames[1];
        lowAlarmName = Modulo3::Graph().GraphQuantityNames[3];
        title = Modulo3::GraphDevice().InfoString;
        graph->Command2->click();
    });
    EXPECT_TRUE(Modulo3::OpenDeviceWindowGraph(Dev, nullptr));
    EXPECT_EQ(firstBox, "ppm");
    EXPECT_EQ(firstName, "ppm");
    EXPECT_EQ(lowAlarmName, LanguageTexts(4772));
    const std::string ids = LanguageTexts(494) + " 07   " + LanguageTexts(495) + "1234";
    EXPECT_EQ(title.substr(title.size() - std::min(title.size(), ids.size())), ids) << title;
}

// Before logging starts, the grid is headed by the reading of the work mode
// the instrument reports, and follows it when the mode changes at its keys.
TEST_F(K880WindowEndToEnd, BeforeLoggingTheGridIsHeadedByTheWorkMode) {
    inst->SetValue("G00", 2);
    Devices[Dev].LogRequest = 0;
    DevKV880* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wire.RunUntil([&] { return CommandTable[Dev][46].Valid != 0 && CommandTable[Dev][49].Valid != 0; }, 20));
    EXPECT_EQ(w->LogGrid().TextMatrix(0, 2), LanguageTexts(4144) + " (ppm)");
    EXPECT_EQ(DeviceLogFiles[Dev].FileName, "") << "no workbook while not logging";

    inst->SetValue("G00", 1);  // its concentration unit is ppm
    inst->status |= 0x1000u;
    ASSERT_TRUE(wire.RunUntil([&] { return CommandTable[Dev][46].Value.ToDouble(-1) == 1; }, 20));
    inst->status &= ~0x1000u;
    EXPECT_EQ(w->LogGrid().TextMatrix(0, 2), LanguageTexts(5361) + " (ppm)");
}

// A measuring-only 910 that works in TDS mode, logging from a fresh connect:
// its work mode and units are read after the connect, so the display shows
// the unit, the grid is captioned for TDS and the samples go to the TDS sheet.
TEST_F(K880WindowEndToEnd, A910InTDSModeShowsItsUnitAndLogsFromAFreshConnect) {
    inst->SetModel("910", "32");
    inst->SetValue("G00", 2);
    Registry::OpenNetworkDatabase()->Execute("UPDATE Network SET DeviceModel = '910'");
    Devices[Dev].DeviceModel = "910";
    DevKV880* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wire.RunUntil([&] { return w->LogGrid().Rows() >= 3; }, 40))
        << "no sample logged; work mode " << CommandTable[Dev][46].Value.ToText();
    EXPECT_EQ(DeviceLogFiles[Dev].SheetName, "KV880TDS$");
    EXPECT_EQ(w->LogGrid().TextMatrix(0, 2), LanguageTexts(4144) + " (ppm)");
    EXPECT_EQ(w->LogGrid().TextMatrix(2, 2), "850");
    EXPECT_EQ(Shown(w->LabelsArray[0]), "850");
    EXPECT_EQ(Shown(w->LabelsArray[1]), "ppm");
    const auto tds = TestSupport::SheetRows(DeviceLogFiles[Dev].FileName, "KV880TDS$", 8);
    ASSERT_FALSE(tds.empty());
    EXPECT_EQ(tds[0][2], "850");
    EXPECT_NE(tds[0][4], " -- ") << "the alarms are read after the connect";
}

// An instrument that does not tell its work mode gives the log no sheet: the
// due samples are skipped, and the window says so rather than staying silent.
TEST_F(K880WindowEndToEnd, AWorkModeThatIsNeverToldIsShownAsNotLogging) {
    inst->untold = {"G00"};
    DevKV880* w = Open();
    ASSERT_NE(w, nullptr);
    const QString notice = QString::fromStdString(LanguageTexts(30));
    ASSERT_TRUE(wire.RunUntil([&] { return !w->LabelFullLog->isHidden() && w->LabelFullLog->text() == notice; }, 30))
        << w->LabelFullLog->text().toStdString();
    EXPECT_EQ(CommandTable[Dev][46].Valid, 0);
    EXPECT_EQ(w->LogGrid().Rows(), 2);
}

// Automatic logging just ticked, the workbook still being chosen (its Save
// dialog open): the samples falling due meanwhile are skipped without the
// notice that nothing can be logged, which would flash up at the tick; once
// the workbook is there, the window tells what the log lacks.
TEST_F(K880WindowEndToEnd, NoNoticeWhileTheWorkbookIsBeingChosen) {
    inst->untold = {"G00"};
    DevKV880* w = Open();
    ASSERT_NE(w, nullptr);
    DeviceLogFile& file = DeviceLogFiles[Dev];
    file.Logging = 0;
    file.SheetName.clear();
    w->LabelFullLog->hide();
    wire.RunSeconds(5.0 * Devices[Dev].LogTime);
    EXPECT_TRUE(w->LabelFullLog->isHidden()) << w->LabelFullLog->text().toStdString();
    file.Logging = -1;
    const QString notice = QString::fromStdString(LanguageTexts(30));
    EXPECT_TRUE(wire.RunUntil([&] { return !w->LabelFullLog->isHidden() && w->LabelFullLog->text() == notice; }, 30));
}

}  // namespace

namespace {

// The options dialog as the operator reads it: no caption runs into another
// control on any page, and a greyed sample delay shows its stored value within
// the minimum shown beside it (ticking the log raises both to the display delay).
TEST_F(K880WindowEndToEnd, OptionsDialogShowsItsCaptionsApartAndTheGreyedDelayWithinItsMinimum) {
    DeviceRecord& d = Devices[Dev];
    d.LogRequest = 0;
    d.MinPollPeriod = 14;
    d.DisplaySettingTime = 0;
    d.LogTime = 10;
    OptionKV880Form dlg(Dev, "DO880");
    dlg.show();
    QApplication::processEvents();
    EXPECT_FALSE(dlg.HScrollLogDelay->isEnabled());
    EXPECT_EQ(dlg.LabelAutoLogDelay->text(), "10") << "the stored sample delay";
    EXPECT_EQ(dlg.LabelMinLogSample->text().toInt(), dlg.HScrollLogDelay->minimum());
    EXPECT_LE(dlg.LabelMinLogSample->text().toInt(), dlg.LabelAutoLogDelay->text().toInt());
    // The rows come no more often than the device is polled: here every 14 s,
    // the floor the other open windows put under its period, not every 10 s.
    const int display = dlg.HScrollDisplaySet->value();
    EXPECT_FALSE(dlg.LabelRealLogDelay->isHidden());
    EXPECT_EQ(dlg.LabelRealLogDelay->text().toStdString(),
              "Rows every " + std::to_string(std::max({10, display, 14})) + " s");

    // Captions apart from one another and from the controls beside them,
    // page by page: a label's text, a check box's box and text.
    const auto drawn = [](QWidget* w) {
        if (auto* label = qobject_cast<QLabel*>(w))
            return QRect(label->pos(), QSize(label->fontMetrics().horizontalAdvance(label->text()),
                                             label->fontMetrics().height()));
        if (auto* box = qobject_cast<QCheckBox*>(w)) return QRect(box->pos(), box->sizeHint());
        return w->geometry();
    };
    for (int page = 0; page < dlg.SSTabOptions->count(); ++page) {
        dlg.SSTabOptions->setCurrentIndex(page);
        QApplication::processEvents();
        for (QWidget* w : dlg.findChildren<QWidget*>()) {
            auto* label = qobject_cast<QLabel*>(w);
            auto* box = qobject_cast<QCheckBox*>(w);
            if (!w->isVisible() || (!label && !box) || (label && label->text().isEmpty())) continue;
            for (QObject* o : w->parentWidget()->children()) {
                auto* other = qobject_cast<QWidget*>(o);
                if (!other || other == w || !other->isVisible()) continue;
                EXPECT_FALSE(drawn(w).intersects(drawn(other)))
                    << "page " << page << ": " << w->objectName().toStdString() << " runs into "
                    << other->objectName().toStdString();
            }
        }
    }
    // Polled as often as the delay asks: nothing more to tell.
    d.MinPollPeriod = 0;
    dlg.HScrollLogDelay->setValue(std::max(display, dlg.HScrollLogDelay->minimum()) + 1);
    EXPECT_TRUE(dlg.LabelRealLogDelay->isHidden());
}

// The options of a KV 880 of one setpoint, stored with OK, come back from the
// database when the program starts again.
TEST_F(K880WindowEndToEnd, OptionsAreKeptAcrossARestart) {
    auto db = Registry::OpenNetworkDatabase();
    db->Execute("INSERT INTO Location (LocNo, Name, Description, Phone, masterno, address) "
                "VALUES (1, 'Plant', 'Main building', '', 100, '')");
    // The location's 31 rows, the controller the fourth.
    db->Execute("DELETE FROM Network");
    for (int id = 0; id < MaxDevices; ++id)
        if (id == Dev - 1)
            db->Execute("INSERT INTO Network (Location, configured, enabled, InstrumentID, DeviceType, DeviceModel, "
                        "address, Commtype, LogRequest, DisplaySettingTime, DateShow, TimeShow, ParamReqShow1, "
                        "ParamReqShow2, MaxAlarmShow, MinAlarmShow, R1SetPointShow, R2SetPointShow) "
                        "VALUES ('Plant', -1, -1, ?, 'DO880', '124', 5, 0, 0, 5, -1, -1, -1, -1, -1, -1, -1, -1)",
                        {id});
        else
            db->Execute("INSERT INTO Network (Location, InstrumentID) VALUES ('Plant', ?)", {id});
    db.reset();
    Devices.fill(DeviceRecord{});
    Global::LoadNetworkFromDB("Plant");
    ASSERT_EQ(Devices[Dev].DeviceModel, "124");
    CommandTable[Dev][1].Requested = CommandTable[Dev][2].Requested = -1;
    {
        OptionKV880Form dlg(Dev, "DO880");
        EXPECT_FALSE(dlg.CheckSheetParameter[7]->isEnabled()) << "one setpoint: no relay-2 column";
        EXPECT_FALSE(dlg.CheckSheetParameter[7]->isChecked());
        EXPECT_EQ(dlg.DisplayCheck[0]->text().toStdString(), "&" + LanguageTexts(5360));
        // Each page of the dialog kept as a picture.
        for (int page = 0; page < dlg.SSTabOptions->count(); ++page) {
            dlg.SSTabOptions->setCurrentIndex(page);
            Keep(dlg, ("k880-options-" + std::to_string(page + 1) + ".png").c_str());
        }
        dlg.SSTabOptions->setCurrentIndex(0);
        dlg.DisplayCheck[1]->setChecked(false);
        dlg.CheckSheetParameter[5]->setChecked(false);
        dlg.CheckSpecialKeypad->setChecked(true);
        dlg.HScrollDisplaySet->setValue(12);
        dlg.TextLogSamples->setText("1500");
        dlg.CmdProgSetClick(0);
    }
    EXPECT_EQ(CommandTable[Dev][2].Requested, 0);
    Devices.fill(DeviceRecord{});
    Global::LoadNetworkFromDB("Plant");
    const DeviceRecord& r = Devices[Dev];
    EXPECT_EQ(r.ParamReq2, 0);
    EXPECT_EQ(r.ParamReq1, -1);
    EXPECT_EQ(r.MinAlarmShow, 0);
    EXPECT_EQ(r.R2SetPointShow, 0);
    EXPECT_EQ(r.MaxAlarmShow, -1);
    EXPECT_EQ(r.SpecialKeypad, -1);
    EXPECT_EQ(r.DisplaySettingTime, 12);
    EXPECT_EQ(r.MaxSamples, 1500);
}

}  // namespace


namespace {

// The instrument's own log: downloaded from the log lots window, a lot
// exported to the workbook sheet of the work mode, graphed from the lot's
// window, and the exported workbook graphed again from the log viewer.
TEST_F(K880WindowEndToEnd, AnInstrumentLogDownloadsExportsToItsWorkModeSheetAndIsGraphed) {
    kvsim::LotScript lot;
    lot.interval = 10;
    lot.year = 2026, lot.month = 12, lot.day = 10, lot.hour = 9, lot.minute = 0;
    lot.records = kvsim::LotScript::Ramp(30, 1200, 5, 250);
    inst->log.Write(lot);
    TestSupport::ScriptedCommonDialogs dialogs;
    LogViewer::OpenGraph = Modulo3::OpenViewerLogGraph;
    DevKV880* w = Open();
    ASSERT_NE(w, nullptr);
    // The conductivity reading in mS has come: the lot's values are in mS.
    ASSERT_TRUE(wire.RunUntil([&] { return CommandTable[Dev][46].Valid != 0 && CommandTable[Dev][49].Valid != 0 &&
                                           !w->Values().KV880_CrtCondMeasUnit.empty(); }, 20));
    wire.boxes.shown.clear();
    const std::string mS = LanguageTexts(5364);

    Global::PutItemStringsIntoMDB();  // the report captions, as the start-up writes them
    const std::string exported = wire.folder.File("KV880 lot.xlsx");
    const std::string lotText = wire.folder.File("KV880 lot.txt");
    std::vector<std::string> lotsHeadings, dataHeadings;
    std::vector<int> lotsWidths;
    std::string lotCheckCaption, lotAxisCaption;
    bool lotsShown = false, dataShown = false, exportShown = false, textExportShown = false, lotGraphShown = false;
    int lotPoints = 0, lotWorkMode = -1;
    std::string lotFirstName;
    TestSupport::WhenShown<LogLotsForm>(
        [&](LogLotsForm& lots) {
            const TestSupport::CloseIfLeftOpen closer(lots);
            lotsShown = true;
            lots.LogLotsCmd_Click(LogLotsForm::GetOrStop);
            // The lots are listed once every page is read: the lot's number in row 2.
            const auto listed = [&] {
                const std::string number = lots.LogLotsGrid().Rows() > 2 ? lots.LogLotsGrid().TextMatrix(2, 0) : "";
                return !number.empty() && number != " ";
            };
            if (!wire.RunUntil(listed, 120)) {
                ADD_FAILURE() << "the lots were not listed";
                return;
            }
            // Every date, time and number of the lots can be read whole.
            EXPECT_EQ(TestSupport::CutCells(lots.LogLotsGrid()), std::vector<std::string>{});
            for (int c = 0; c < 8; ++c) {
                lotsHeadings.push_back(lots.LogLotsGrid().TextMatrix(0, c));
                lotsWidths.push_back(lots.LogLotsGrid().ColWidth(c));
            }
            lots.LogLotsGrid_Click(2);
            TestSupport::WhenShown<LogDataForm>(
                [&](LogDataForm& data) {
                    for (int c = 3; c < 5; ++c) dataHeadings.push_back(data.MLogDataGrid().TextMatrix(0, c));
                    EXPECT_EQ(TestSupport::CutCells(data.MLogDataGrid()), std::vector<std::string>{});
                    dialogs.saveAnswers.push_back(exported);
                    TestSupport::WhenShown<ExportForm>([](ExportForm& f) { f.ExportCmd_Click(); }, &exportShown);
                    data.CmdLogFile_Click(LogDataForm::Export);
                    // The lot's report, as printed, exported as text.
                    dialogs.saveAnswers.push_back(lotText);
                    TestSupport::WhenShown<ExportForm>(
                        [](ExportForm& f) {
                            f.ExportOption[1]->setChecked(true);
                            f.ExportCmd_Click();
                        },
                        &textExportShown);
                    data.CmdLogFile_Click(LogDataForm::Export);
                    TestSupport::WhenShown<Frmgraph>(
                        [&](Frmgraph& g) {
                            lotPoints = Modulo3::Graph().GraphPointCount;
                            lotWorkMode = Modulo3::Graph().GraphWorkMode;
                            lotFirstName = Modulo3::Graph().GraphQuantityNames[1];
                            lotCheckCaption = g.Check3[0]->text().toStdString();
                            lotAxisCaption = Modulo3::ValueAxisCaption(1);
                            g.Command2->click();
                        },
                        &lotGraphShown);
                    data.CmdLogFile_Click(LogDataForm::GraphicLog);
                    data.CmdLogFile_Click(LogDataForm::CloseWindow);
                },
                &dataShown);
            lots.LogLotsCmd_Click(LogLotsForm::OpenLot);
            lots.LogLotsCmd_Click(LogLotsForm::CloseWindow);
        },
        &lotsShown);
    Registry::FamilyOfDevice(Dev).Openers.at(Registry::Opener::InstrumentLog)(Dev, "");
    ASSERT_TRUE(lotsShown);
    ASSERT_TRUE(dataShown) << "no lot downloaded";
    EXPECT_TRUE(exportShown);

    // The lot in the conductivity instrument-log sheet, read back.
    const auto rows = TestSupport::SheetRows(exported, "KV880ECML$", 4);
    ASSERT_EQ(rows.size(), 30u);
    EXPECT_FALSE(rows[0][2].empty());
    EXPECT_FALSE(rows[29][3].empty());
    // Graphed from the lot's window in the instrument-log work mode.
    EXPECT_TRUE(lotGraphShown);
    EXPECT_EQ(lotWorkMode, 4);
    EXPECT_EQ(lotPoints, 30);
    // The lot's windows name its conductivity and the unit it was read in:
    // no pH heading, no mV column, no uS on values in mS.
    ASSERT_EQ(lotsHeadings.size(), 8u);
    EXPECT_EQ(lotsHeadings[3], "EC");
    EXPECT_EQ(lotsHeadings[4], "");
    EXPECT_EQ(lotsWidths[4], 0) << "the mV column is shown";
    EXPECT_EQ(dataHeadings, (std::vector<std::string>{"EC (" + mS + ")", ""}));
    // Its report heads the reading so too, not as a pH.
    ASSERT_TRUE(textExportShown);
    const std::string report = wire.folder.ReadFile("KV880 lot.txt");
    EXPECT_NE(report.find("EC (" + mS + ")"), std::string::npos) << report;
    EXPECT_EQ(report.find(" pH "), std::string::npos) << report;
    EXPECT_EQ(lotCheckCaption, mS);
    EXPECT_EQ(lotAxisCaption, mS) << "the reading's axis";

    // The exported workbook opened in the log viewer shows that sheet in work
    // mode 4, and its Graphic Log reads it with the instrument-log loader.
    LogFile& viewer = LogFile::Instance();
    viewer.LoggingFileName = exported;
    LogViewer::OpenLogAtOnce = 0;
    viewer.ShowViewer();
    ASSERT_TRUE(viewer.IsLoaded());
    EXPECT_EQ(viewer.SheetOfFile(), "KV880ECML$");
    EXPECT_EQ(viewer.WorkMode, 4);
    ASSERT_EQ(viewer.LogGrid.Rows(), 32);
    EXPECT_EQ(TestSupport::CutCells(viewer.LogGrid), std::vector<std::string>{});
    int viewerPoints = 0;
    std::vector<int16_t> flags;
    std::string firstName, viewerCheckCaption, viewerAxisCaption;
    bool viewerGraphShown = false;
    TestSupport::WhenShown<Frmgraph>(
        [&](Frmgraph& g) {
            viewerPoints = Modulo3::Graph().GraphPointCount;
            firstName = Modulo3::Graph().GraphQuantityNames[1];
            viewerCheckCaption = g.Check3[0]->text().toStdString();
            viewerAxisCaption = Modulo3::ValueAxisCaption(1);
            for (int k = 1; k <= 8; ++k) flags.push_back(Modulo3::Graph().GraphSeriesFlags[k]);
            Keep(g, "k880-instrument-log-graph.png");
            g.Command2->click();
        },
        &viewerGraphShown);
    viewer.CmdLogFile[LogFile::GraphicLog]->click();
    EXPECT_TRUE(viewerGraphShown);
    EXPECT_EQ(viewerPoints, 30);
    // The export names the unit the lot was read in, and the viewer's graph
    // captions the reading by it: its legend, check box and axis say mS.
    EXPECT_EQ(TestSupport::SheetRows(exported, "Device$", 6).at(0).at(5), mS);
    EXPECT_EQ(firstName, mS) << "the legend";
    EXPECT_EQ(viewerCheckCaption, mS);
    EXPECT_EQ(viewerAxisCaption, mS) << "the reading's axis";
    EXPECT_EQ(flags, (std::vector<int16_t>{1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown.front().prompt;
    LogViewer::OpenGraph = nullptr;
    LogFile::ResetInstance();
}

}  // namespace
