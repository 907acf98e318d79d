// The analyzers' windows worked from the main window's network tree, as the
// operator does it: the program's own wiring, two simulated analyzers on a
// pseudo-terminal (a bromine QMA 26 and a chlorine QMA 28), each connected by
// a double click on its row. Their windows follow the analyzers' readings,
// lamps and messages; Auto Log from the options dialog writes the workbook;
// Special Options shows the measurement information; closing asks first.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

#include "../QMAPlantFixture.h"
#include "WindowChecks.h"
#include "families/qma/MeasInfoQMAForm.h"
#include "families/qma/OptionQMAForm.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogCells.h"
#include "platform/Grid.h"
#include "platform/Workbook.h"
#include "registry/ModelCatalogue.h"
#include "registry/NetworkTable.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

namespace {

using kvsim::QMAAnalyzer;
using QMATest::Shown;
using TestSupport::ScreenshotFolder;

constexpr int Bromine = 1, Chlorine = 2;  // device slots

class AnalyzerWindows : public QMATest::PlantFixture {
protected:
    // The two analyzers on the line, a bromine QMA 26 and a chlorine QMA 28 in
    // slots 1 and 2 of the location "Plant"; the program, its main window and tree.
    void StartPlant() {
        PlantFixture::StartPlant({{"QMA26", 1, 7, "1.3a"}, {"QMA28", 0, 8, "1.2e"}});
        qma26 = analyzers[0];
        qma28 = analyzers[1];
    }

    QMAAnalyzer* qma26 = nullptr;
    QMAAnalyzer* qma28 = nullptr;
};

TEST_F(AnalyzerWindows, TwoAnalyzersFollowTheirReadingsAndLampsAndCloseOnYes) {
    StartPlant();
    DevQMA* bromine = Connect(Bromine);
    DevQMA* chlorine = Connect(Chlorine);
    ASSERT_TRUE(bromine && chlorine);
    EXPECT_EQ(Devices[Bromine].DevSubType, "1") << "the model field QMA261 names a bromine analyzer";
    EXPECT_EQ(Devices[Chlorine].DevSubType, "0");
    EXPECT_EQ(bromine->IndexLoad, 1);
    EXPECT_EQ(chlorine->IndexLoad, 2);
    EXPECT_NE(bromine->Caption().find(" QMA 261"), std::string::npos) << bromine->Caption();
    EXPECT_EQ(Shown(bromine->TypeLabel), LanguageTexts(290) + " " + Global::GetModelName("QMA26") + "1");

    // The readings, each in its group's format; the dosing lamps from the status byte.
    qma26->SetReadings(4.25, 0, 0, 0);
    qma28->SetReadings(1.25, 7.34, 26.5, 412);
    qma28->SetStatusByte(0x40);
    qma26->SetStatusByte(0x10);
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(bromine->LabelsArray[1]) == "4.3" || Shown(bromine->LabelsArray[1]) == "4.2"; }, 20))
        << Shown(bromine->LabelsArray[1]);
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(chlorine->LabelsArray[9]) == "412"; }, 20));
    EXPECT_EQ(Shown(chlorine->LabelsArray[1]), "1.25");
    EXPECT_EQ(Shown(chlorine->LabelsArray[8]), "7.34");
    EXPECT_EQ(Shown(chlorine->LabelsArray[7]), "26.5");
    EXPECT_TRUE(bromine->LabelsArray[8]->isHidden()) << "a QMA 26 shows no pH";
    ASSERT_TRUE(wire.RunUntil([&] { return chlorine->Lamps().dosing == QMADisplay::Colour::LampGreen; }, 20));
    EXPECT_EQ(chlorine->Lamps().dosingAB, QMADisplay::Colour::Off);
    EXPECT_EQ(bromine->Lamps().dosingAB, QMADisplay::Colour::LampGreen);
    EXPECT_EQ(Shown(chlorine->LabelsArray[4]), LanguageTexts(4823)) << "measuring";

    // Both views of both windows, for the record of this run.
    const std::string dir = ScreenshotFolder();
    for (auto [w, name] : {std::pair{bromine, "qma26-bromine"}, std::pair{chlorine, "qma28-chlorine"}}) {
        EXPECT_TRUE(w->grab().save(QString::fromStdString(dir + name + "-compact.png")));
        w->SyncronizeNetworkIndex();  // the press that starts a double click selects the window's row
        w->ChangeFormSize();
        EXPECT_EQ(w->Width(), 9500);
        EXPECT_TRUE(w->grab().save(QString::fromStdString(dir + name + "-full.png")));
        w->ChangeFormSize();
    }
    EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;

    // Closing an answering analyzer asks; No keeps it, Yes disconnects it.
    wire.boxes.Answer(Platform::IdNo);
    bromine->CmdClose->click();
    ASSERT_EQ(wire.boxes.shown.size(), 1u);
    EXPECT_EQ(wire.boxes.shown[0].prompt, LanguageTexts(279) + " 1 " + LanguageTexts(301));
    EXPECT_EQ(Devices[Bromine].Connected, -1);
    wire.boxes.Answer(Platform::IdYes);
    bromine->CmdClose->click();
    QApplication::processEvents();
    EXPECT_EQ(Devices[Bromine].DeviceWindowOpen, 0);
    EXPECT_EQ(Devices[Bromine].Connected, 0);
    EXPECT_EQ(Devices[Chlorine].Connected, -1) << "the other analyzer stays";
}

TEST_F(AnalyzerWindows, ErrorsAndAlarmsArePagedAndModeZeroKeepsTheErrorLampSteady) {
    StartPlant();
    DevQMA* w = Connect(Chlorine);
    ASSERT_NE(w, nullptr);
    qma28->SetErrorWord(0x0001);
    qma28->SetAlarmWord(0x0002);
    ASSERT_TRUE(wire.RunUntil([&] { return w->Messages().lastMessageIndex == 2; }, 20));
    EXPECT_EQ(Shown(w->LabelsArray[3]), LanguageTexts(4775));
    EXPECT_TRUE(w->LabelsArray[5]->isHidden());
    EXPECT_FALSE(w->LabelsArray[6]->isHidden());
    w->SSCmdKeypad[6]->click();
    EXPECT_EQ(Shown(w->LabelsArray[3]), LanguageTexts(5023)) << "chlorine too low";
    EXPECT_FALSE(w->LabelsArray[5]->isHidden());
    EXPECT_TRUE(w->LabelsArray[6]->isHidden());
    w->SSCmdKeypad[4]->click();
    EXPECT_EQ(Shown(w->LabelsArray[3]), LanguageTexts(4775));

    // Controller mode 0, set at the analyzer's keypad (which marks its
    // settings changed): the error lamp stays lit, second after second.
    qma28->SetControllerMode(0);
    qma28->SetSettingsChanged(true);
    ASSERT_TRUE(wire.RunUntil([&] { return w->Lamps().sysErr == QMADisplay::Colour::Red &&
                                           Shown(w->LabelsArray[0]) == LanguageTexts(4836); }, 20));
    for (int s = 0; s < 4; ++s) {
        wire.RunSeconds(1);
        EXPECT_EQ(w->Lamps().sysErr, QMADisplay::Colour::Red) << "second " << s;
        EXPECT_EQ(w->Lamps().panel, QMADisplay::Colour::Black);
    }
    // Mode 1: the lamps blink.
    qma28->SetControllerMode(1);
    qma28->SetSettingsChanged(true);
    ASSERT_TRUE(wire.RunUntil([&] { return w->Lamps().panel == QMADisplay::Colour::Red; }, 20));

    qma28->SetErrorWord(0);
    qma28->SetAlarmWord(0);
    ASSERT_TRUE(wire.RunUntil([&] { return w->Messages().lastMessageIndex == 0; }, 20));
    for (int l : {3, 5, 6}) EXPECT_TRUE(w->LabelsArray[l]->isHidden()) << l;
}

// An analyzer that stops answering: its lamps go dark on a black panel and its
// measuring-state line empties, while its last readings and its message stay;
// the message it showed was whole, in a smaller type where it is long. A
// picture of the lost panel is kept.
TEST_F(AnalyzerWindows, ALostAnalyzersPanelKeepsItsLastReadingsBesideDarkLamps) {
    StartPlant();
    DevQMA* w = Connect(Chlorine);
    ASSERT_NE(w, nullptr);
    qma28->SetReadings(1.25, 7.34, 26.5, 412);
    qma28->SetWarningWord(0x0002);  // the halogen's calibration is due
    const std::string due = LanguageTexts(4997) + " " + LanguageTexts(4796);
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[3]) == due && Shown(w->LabelsArray[9]) == "412"; }, 20))
        << Shown(w->LabelsArray[3]);
    const QLabel* message = w->LabelsArray[3];
    EXPECT_LE(message->sizeHint().width(), message->width()) << "the message is cut: " << due;
    ASSERT_FALSE(Shown(w->LabelsArray[4]).empty()) << "a measuring state";
    std::vector<std::string> readings;
    for (int reading : {1, 7, 8, 9}) readings.push_back(Shown(w->LabelsArray[reading]));

    qma28->fault = {kvsim::Fault::Silent, -1, 0};
    ASSERT_TRUE(wire.RunUntil([&] { return Devices[Chlorine].Answering == 0 && w->Lamps().panel == QMADisplay::Colour::Black &&
                                           w->Lamps().sysErr == QMADisplay::Colour::Off; }, 30));
    wire.RunSeconds(2);
    std::vector<std::string> kept;
    for (int reading : {1, 7, 8, 9}) kept.push_back(Shown(w->LabelsArray[reading]));
    EXPECT_EQ(kept, readings);
    EXPECT_EQ(Shown(w->LabelsArray[4]), "") << "the measuring state";
    EXPECT_EQ(Shown(w->LabelsArray[3]), due);
    EXPECT_TRUE(w->grab().save(QString::fromStdString(ScreenshotFolder() + "qma28-lost-connection.png")));

    // It answers again: the panel follows the analyzer once more.
    qma28->fault = {};
    qma28->SetReadings(1.25, 7.34, 26.5, 398);
    ASSERT_TRUE(wire.RunUntil([&] { return Shown(w->LabelsArray[9]) == "398" && !Shown(w->LabelsArray[4]).empty(); }, 60));
}

// The analyzers' registers do not depend on their variant: any variant
// connects. An instrument that never identified on its slot and names a model
// the program does not know is told so, not as an identification that changed.
TEST_F(AnalyzerWindows, AnyVariantConnectsAndAnUnknownModelIsToldAsSuch) {
    PlantFixture::StartPlant({{"QMA26", 1, 7, "1.3a"}, {"QMA28", 0, 8, "1.2e"}, {"QMA27", 0, 9, "1.3a"}});
    const auto identify = [](QMAAnalyzer* a, const std::string& model, const std::string& variant) {
        a->identificationText = model + '\0' + variant + '\0' + "1.3a" + '\0' + "2.0" + '\0' + "12345" + '\0';
    };
    identify(analyzers[0], "QMA261", "02");
    identify(analyzers[1], "QMA280", "7B");
    identify(analyzers[2], "QMA250", "01");
    for (auto [device, variant] : {std::pair{1, "02"}, std::pair{2, "7B"}}) {
        EXPECT_NE(Connect(device), nullptr) << variant;
        EXPECT_EQ(Devices[device].DeviceModel, variant);
    }
    EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;

    DoubleClick(TreeNodeKind::Device, 3);
    ASSERT_TRUE(wire.RunUntil([&] { return Devices[3].IdentState == 2; }, 20));
    EXPECT_EQ(Devices[3].Connected, 0);
    ASSERT_EQ(wire.boxes.shown.size(), 1u);
    const std::string& told = wire.boxes.shown[0].prompt;
    EXPECT_NE(told.find(Set671::FormatMessage(LanguageTexts(289), {3, "QMA25", "01", "1.3a"})), std::string::npos) << told;
    EXPECT_EQ(told.find(LanguageTexts(286)), std::string::npos) << "it never identified: nothing changed";
    EXPECT_EQ(wire.boxes.shown[0].title, LanguageTexts(288));
}

TEST_F(AnalyzerWindows, AutoLogFromTheOptionsWritesTheSheetAndTheGrid) {
    StartPlant();
    DevQMA* w = Connect(Chlorine);
    ASSERT_NE(w, nullptr);
    const std::string book = wire.folder.File("Pool analyzer.xlsx");
    dialogs.saveAnswers.push_back(book);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = dynamic_cast<OptionQMAForm*>(QApplication::activeModalWidget());
        if (!dlg) return;
        shown = true;
        dlg->grab();  // painted: the Auto Log box now chooses the workbook
        dlg->CheckGetLog->setChecked(true);
        dlg->TextLogSamples->setText("2");
        dlg->HScrollLogDelay->setValue(3);
        const std::string dir = ScreenshotFolder();
        dlg->SSTabOptions->setCurrentIndex(0);
        dlg->grab().save(QString::fromStdString(dir + "qma28-options-display.png"));
        dlg->SSTabOptions->setCurrentIndex(1);
        dlg->grab().save(QString::fromStdString(dir + "qma28-options-log.png"));
        dlg->CmdProgSet[0]->click();
    });
    DoubleClick(TreeNodeKind::Options, Chlorine);
    ASSERT_TRUE(shown) << "no options dialog";
    for (const auto& b : wire.boxes.shown) ADD_FAILURE() << "message: " << b.prompt;
    ASSERT_EQ(Devices[Chlorine].LogRequest, -1);
    EXPECT_EQ(DeviceLogFiles[Chlorine].FileName, book);
    EXPECT_EQ(DeviceLogFiles[Chlorine].SheetName, "QMA280$");
    EXPECT_EQ(Devices[Chlorine].LogTime, 180);
    EXPECT_EQ(Devices[Chlorine].MaxSamples, 2);
    EXPECT_EQ(w->Height(), 6250) << "the options' resize";
    // Device > View Device Log on the analyzer's row: the compact view, then
    // the full view as tall as the options made it, not a double click's 6150.
    net->OutlineDevicesTree->SetListIndex(RowOf(TreeNodeKind::Device, Chlorine));
    for (const auto& [width, height] : {std::pair{4500, 3100}, std::pair{9500, 6250}}) {
        frame->MenuItem("smnuDeviceLog")->trigger();
        EXPECT_EQ(w->Width(), width);
        EXPECT_EQ(w->Height(), height);
    }

    qma28->SetReadings(1.5, 7.1, 24.5, 300);
    ASSERT_TRUE(wire.RunUntil([&] { return w->LogGrid().Rows() >= 2 + 2; }, 420)) << "two samples";
    EXPECT_TRUE(w->LabelFullLog->isHidden());
    ASSERT_TRUE(wire.RunUntil([&] { return w->LabelFullLog->isVisible(); }, 200)) << "the log is full";
    EXPECT_EQ(w->LogGrid().Rows(), 4);
    EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;
    const std::string dir = ScreenshotFolder();
    EXPECT_TRUE(w->grab().save(QString::fromStdString(dir + "qma28-chlorine-full-log.png")));

    // The sheet read back from the workbook holds the grid's rows.
    Platform::WorkbookBinding b;
    b.DatabaseName = book;
    b.RecordSource = "QMA280$";
    b.Refresh();
    const std::vector<int> cells{0, 1, 2, -1, -1, 3, 4, 5, 6, 7};
    int row = 2;
    for (b.MoveFirst(); !b.Eof(); b.MoveNext(), ++row) {
        for (size_t k = 0; k < cells.size(); ++k) {
            const std::string grid = w->LogGrid().TextMatrix(row, static_cast<int>(k));
            EXPECT_EQ(grid, cells[k] < 0 ? "" : LogCells::CellText(b.Field(static_cast<size_t>(cells[k])))) << row << " " << k;
        }
        EXPECT_EQ(LogCells::CellText(b.Field(2)), "1.50");
        EXPECT_EQ(LogCells::CellText(b.Field(6)), "300");
    }
    b.Close();
    EXPECT_EQ(row, 4);

    // A restart: what OK stored comes back from Network.mdb.
    AppClosing = -1;
    w->Unload();
    AppClosing = 0;
    QApplication::processEvents();
    Core::ResetDeviceTable();
    Global::LoadNetworkFromDB("Plant");
    EXPECT_EQ(Devices[Chlorine].LogRequest, -1);
    EXPECT_EQ(Devices[Chlorine].LogTime, 180);
    EXPECT_EQ(Devices[Chlorine].MaxSamples, 2);
}

TEST_F(AnalyzerWindows, SpecialOptionsShowsTheGroupsBlocksAndARefusedLastReadEndsTheWait) {
    StartPlant();
    ASSERT_NE(Connect(Chlorine), nullptr);
    struct Run { std::string text, status; bool shown = false; };
    const auto open = [&](Run& run, bool screenshot) {
        QTimer::singleShot(0, [&run, screenshot, this] {
            auto* dlg = dynamic_cast<MeasInfoQMAForm*>(QApplication::activeModalWidget());
            if (!dlg) return;
            run.shown = true;
            wire.RunUntil([&] { return !dlg->MeasureTextBox->toPlainText().isEmpty(); }, 20);
            wire.RunUntil([&] { return dlg->StatusBarSSPanel->text().trimmed() != QString::fromStdString(LanguageTexts(4172)); }, 10);
            run.text = dlg->MeasureTextBox->toPlainText().toStdString();
            run.status = dlg->StatusBarSSPanel->text().toStdString();
            if (screenshot) dlg->grab().save(QString::fromStdString(ScreenshotFolder() + "qma28-measurement-information.png"));
            dlg->SpecialCmd[3]->click();
        });
        net->OutlineDevicesTree->SetListIndex(RowOf(TreeNodeKind::Device, Chlorine));
        frame->MenuItem("smnuSpecialOptions")->trigger();
    };
    Run all;
    open(all, true);
    ASSERT_TRUE(all.shown) << "no measurement-information window";
    for (int heading : {4970, 4961, 4964, 4963}) EXPECT_NE(all.text.find(LanguageTexts(heading)), std::string::npos) << heading;
    EXPECT_NE(all.text.find("1.50 mg/L"), std::string::npos) << all.text;
    EXPECT_NE(all.text.find("640 mV"), std::string::npos) << all.text;
    EXPECT_EQ(Devices[Chlorine].SpecialWindowOpen, 0);

    // The mV stamps, the group's last read, refused.
    qma28->RemoveRegister(0x014A);
    Run refused;
    open(refused, false);
    ASSERT_TRUE(refused.shown);
    EXPECT_EQ(refused.status, "   " + LanguageTexts(5006));
    EXPECT_NE(refused.text.find(LanguageTexts(4964)), std::string::npos) << "the reads before it are shown";
    EXPECT_EQ(refused.text.find(LanguageTexts(4963)), std::string::npos) << refused.text;
}

}  // namespace
