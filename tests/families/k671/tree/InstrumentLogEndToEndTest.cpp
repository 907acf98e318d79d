// The measurement log a DI671 keeps in its memory, downloaded and used as the
// operator does it: connected from the network tree, Instrument Log Data from
// the Device menu, Get, a lot opened, exported to a workbook and to a text
// file, printed and graphed, the logging interval changed and the log erased,
// with the real engine against the simulated controller on a pseudo-terminal.
// The family's device window hands the log pages to the download.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "ConnectRun.h"
#include "K671TreeFixture.h"
#include "ModalScript.h"
#include "app/AppWiring.h"
#include "engine/LifeState.h"
#include "families/common/logs/ChangeLotFrm.h"
#include "families/common/logs/LogDataForm.h"
#include "families/common/logs/LogLotsForm.h"
#include "graphs/Frmgraph.h"
#include "graphs/GraphModel.h"
#include "logs/DeviceLogFiles.h"
#include "logs/ExportForm.h"
#include "logs/LogLinks.h"
#include "logs/ReportTables.h"
#include "platform/Grid.h"
#include "platform/ReportRenderer.h"
#include "platform/Workbook.h"
#include "registry/DeviceWindowFactory.h"
#include "sim/K671Instrument.h"

using namespace K671Tree;

namespace {

using TestSupport::Keep;
using TestSupport::ScreenshotFolder;
using TestSupport::WhenShown;

// Compares whole requests, so a page asked for twice counts as two and a longer request with the
// same beginning does not count.
int Count(const std::vector<std::string>& log, const std::string& request) {
    return static_cast<int>(std::count(log.begin(), log.end(), request));
}

// The shell's command -v ends with status 0 only if it finds the name, so a missing tool is
// noticed before it is used.
bool HaveTool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Builds a lot in March 2014 whose samples change evenly: first is the raw value of the first
// record, and each further record adds step. 48 records from 650 by 2 end at 650 + 47 * 2 = 744,
// which the text export must show as 6.50 and 7.44.
kvsim::LotScript Lot(bool orp, int records, int interval, int day, int hour, int minute, int first, int step) {
    kvsim::LotScript lot;
    lot.orp = orp;
    lot.interval = interval;
    lot.year = 2014, lot.month = 3, lot.day = day, lot.hour = hour, lot.minute = minute;
    lot.records = kvsim::LotScript::Ramp(records, first, step, 215);
    return lot;
}

class K671LogFromTheTree : public ::testing::Test {
protected:
    // Puts back the process-wide state the test changes, so that later tests in the same program
    // do not inherit it. The windows go first, while the links are still set. The language file
    // and section are restored before LoadLanguageTexts, which loads by them; in the other order
    // the English texts would stay.
    void TearDown() override {
        CloseAll(frame);
        NetForm::GraphOpener = nullptr;
        LogLinks::Current() = savedLinks;
        Registry::Services().LogTransferActive = nullptr;
        LogTemplateName.clear();
        LanguageFile = savedLanguageFile;
        LanguageSection = savedLanguageSection;
        Global::LoadLanguageTexts();
    }

    // Members are destroyed in reverse order, so the frame with its windows goes before the
    // scripted dialogs and the simulated line.
    Wire wire;
    TestSupport::ScriptedCommonDialogs dialogs;
    std::unique_ptr<MDIDevFrame> frame;
    // Copied while the fixture is constructed, so it holds the links as they were before the test
    // body calls ConnectSubsystems.
    const LogLinks::Links savedLinks = LogLinks::Current();
    const std::string savedLanguageFile = LanguageFile;
    const std::string savedLanguageSection = LanguageSection;
};

// The log windows are modal, so most of the work runs in nested scripts. WhenShown registers what
// to do with a window, and the click that opens the window returns only when the window is
// finished. A script must therefore be registered before its click, and what it reads is copied
// into locals for the checks at the end.
TEST_F(K671LogFromTheTree, DownloadOpenExportPrintGraphChangeTheIntervalAndErase) {
    // The bus owns the instrument; di only refers to it, to script its log and to read the
    // requests it received. Address 7 has to match the one given to AddPlant below.
    auto& di = static_cast<kvsim::K671Instrument&>(
        wire.sim.bus().Add(std::make_unique<kvsim::K671Instrument>(7, "DI671", "224", "31")));
    // A pH lot, a lot closed before its first record, an ORP lot and a long pH
    // lot reaching past page 7, whose first answer carries a wrong sum.
    di.log.Write(Lot(false, 48, 30, 3, 12, 0, 650, 2));
    di.log.Write(Lot(false, 0, 10, 3, 13, 0, 0, 0));
    di.log.Write(Lot(true, 300, 5, 4, 8, 0, -150, 1));
    di.log.Write(Lot(false, 2000, 1, 5, 20, 0, 700, 0));
    // Page 7 is answered wrongly once, so it must be requested a second time. With 24 pages in the
    // log that makes 24 + 1 = 25 page requests.
    di.log.spoilPage = 7;
    di.log.spoilCount = 1;
    AddPlant({{"DI671", 7}});
    LanguageFile = Platform::ProgramFile(EnglishLanguageFileName);
    LanguageSection = EnglishLanguageSection;
    Global::LoadLanguageTexts();
    AppWiring::ConnectSubsystems();
    Global::SetLogTemplateName();  // as the start-up does
    Global::PutItemStringsIntoMDB();
    NetForm* net = OpenNetwork(frame);
    ASSERT_NE(net, nullptr);
    OutlineTree& tree = *net->OutlineDevicesTree;
    const int deviceRow = RowOf(tree, TreeNodeKind::Device, 1);
    ASSERT_GE(deviceRow, 0);
    tree.SetListIndex(deviceRow);
    net->OutlineDevicesTree_DblClick(deviceRow);
    TestSupport::AwaitConnect();
    ASSERT_EQ(Devices[1].Answering, -1);
    ASSERT_NE(Devices[1].DeviceWindowOpen, 0);
    // The download uses the same line as the connection, so the log is opened only after the
    // device has gone idle.
    ASSERT_TRUE(wire.RunUntil([] { return Idle(1); }, 30));
    // Drops the messages of the connection, because the end of the test expects exactly three
    // boxes from the work on the log.
    wire.boxes.shown.clear();

    const std::string T = "  ";  // the lots grid's marks come from the texts
    // WhenShown sets such a flag when the window comes up. One that is still false at the end
    // shows that its script never ran, and with it none of the steps inside.
    bool lotsShown = false, dataShown = false, orpShown = false, exportShown = false, graphShown = false,
         orpGraphShown = false, intervalShown = false;
    std::vector<std::string> row2, row3;
    // The -1 in exportedRows, and in currentMode below, keeps a workbook that was never read apart
    // from one that really gave zero.
    int pages = 0, exportedRows = -1, pointsPH = 0, quantitiesPH = 0, quantitiesORP = 0, seriesPH = 0, seriesORP = 0;
    double currentMode = -1;
    std::string text, pdf = ScreenshotFolder() + "instrlog-report.pdf", deviceModelLabel;
    int16_t openedLot = 0;

    WhenShown<LogLotsForm>(
        [&](LogLotsForm& lots) {
            // The wait below can leave this script early. A window still open then would keep the
            // menu call from returning, so the guard, whose destructor runs on every way out, has
            // to exist before that return.
            const TestSupport::CloseIfLeftOpen closer(lots);
            lotsShown = true;
            // Get: 24 pages, the spoiled one asked for again, then the lots.
            lots.LogLotsCmd_Click(LogLotsForm::GetOrStop);
            // Row 2 showing its lot number is the sign that the pages have arrived and been sorted
            // into lots. If that does not happen within the limit, the script ends without opening
            // a lot, and dataShown stays false.
            if (!wire.RunUntil([&] { return lots.LogLotsGrid().TextMatrix(2, 0) == "2"; }, 120)) return;
            const auto log = Requests(di);
            for (int p = 1; p <= 24; ++p) {
                char request[8];
                // Two digits with a leading zero, as in GLD07; five characters and the terminator
                // fit the buffer of eight.
                std::snprintf(request, sizeof request, "GLD%02d", p);
                pages += Count(log, request);
            }
            row2 = {lots.LogLotsGrid().TextMatrix(2, 0), lots.LogLotsGrid().TextMatrix(2, 1),
                    lots.LogLotsGrid().TextMatrix(2, 7)};
            // Columns 3 and 4 are marks telling what the lot recorded. Column 3 stands for pH, so
            // for the ORP lot the two must show different texts.
            row3 = {lots.LogLotsGrid().TextMatrix(3, 0), lots.LogLotsGrid().TextMatrix(3, 3),
                    lots.LogLotsGrid().TextMatrix(3, 4)};
            Keep(lots, "instrlog-lots.png");

            // The row after the lot without records: its own lot opens.
            lots.LogLotsGrid_Click(2);
            WhenShown<LogDataForm>(
                [&](LogDataForm& data) {
                    openedLot = data.LotNo;
                    deviceModelLabel = data.DevModelLabel->text().toStdString();
                    Keep(data, "instrlog-data.png");
                    // Export to a workbook.
                    dialogs.saveAnswers.push_back(wire.folder.File("Lot pH.xlsx"));
                    // The save dialog and the export window both come up inside the Export click
                    // below, so the file name and this script have to be waiting before it.
                    WhenShown<ExportForm>(
                        [&](ExportForm& f) {
                            Keep(f, "instrlog-export.png");
                            f.ExportCmd_Click();
                        },
                        &exportShown);
                    data.CmdLogFile_Click(LogDataForm::Export);
                    // An exception from a missing file or sheet is turned into a test failure
                    // here, so the script still goes on to the remaining steps and closes its
                    // windows.
                    try {
                        Platform::Workbook book = Platform::Workbook::Open(wire.folder.File("Lot pH.xlsx"));
                        exportedRows = static_cast<int>(book.Sheet("pH671ML$").RecordCount());
                        currentMode = book.Sheet("Device$").Cell(0, 4).AsNumber();
                    } catch (const std::exception& e) {
                        ADD_FAILURE() << e.what();
                    }
                    // Export to a text file.
                    dialogs.saveAnswers.push_back(wire.folder.File("Lot pH.txt"));
                    // The export window comes up a second time and needs a script of its own, now
                    // choosing option 1, which gives the text file.
                    bool textChoice = false;
                    WhenShown<ExportForm>(
                        [](ExportForm& f) {
                            f.ExportOption[1]->setChecked(true);
                            f.ExportCmd_Click();
                        },
                        &textChoice);
                    data.CmdLogFile_Click(LogDataForm::Export);
                    text = wire.folder.ReadFile("Lot pH.txt");
                    // Print: the report in the preview, kept as a PDF.
                    dialogs.printSetupAnswers.push_back(std::string("Printer B"));
                    data.CmdLogFile_Click(LogDataForm::Print);
                    // The renderer works on the preview's own document, so the PDF is written
                    // before the preview is closed. Without a preview both steps are left out.
                    if (Platform::ReportPreview* preview = data.MeasCrysRpt.Preview()) {
                        Platform::ReportRenderer(preview->Document()).WritePdf(pdf);
                        preview->close();
                    }
                    // Graphic Log.
                    WhenShown<Frmgraph>(
                        [&](Frmgraph& g) {
                            // Read while the graph is open. The ORP lot fills the same shared
                            // graph model later, so the pH figures go into locals of their own.
                            quantitiesPH = Modulo3::Graph().GraphQuantityCount;
                            pointsPH = Modulo3::Graph().GraphPointCount;
                            // The flags are counted from 1, and the comparison adds 1 for each
                            // series in use.
                            for (int s = 1; s <= 8; ++s) seriesPH += Modulo3::Graph().GraphSeriesFlags[s] != 0;
                            g.Check2->setChecked(true);  // drawn as lines for the picture
                            g.RefreshGraph();
                            Keep(g, "instrlog-graph.png");
                            g.Command2->click();
                        },
                        &graphShown);
                    data.CmdLogFile_Click(LogDataForm::GraphicLog);
                    data.CmdLogFile_Click(LogDataForm::CloseWindow);
                },
                &dataShown);
            lots.LogLotsCmd_Click(LogLotsForm::OpenLot);

            // The ORP lot graphs one quantity.
            WhenShown<LogDataForm>(
                [&](LogDataForm& data) {
                    WhenShown<Frmgraph>(
                        [&](Frmgraph& g) {
                            quantitiesORP = Modulo3::Graph().GraphQuantityCount;
                            for (int s = 1; s <= 8; ++s) seriesORP += Modulo3::Graph().GraphSeriesFlags[s] != 0;
                            g.Command2->click();
                        },
                        &orpGraphShown);
                    data.CmdLogFile_Click(LogDataForm::GraphicLog);
                    data.CmdLogFile_Click(LogDataForm::CloseWindow);
                },
                &orpShown);
            // A double click opens the lot of row 3 at once, where lot 2 took a selecting click
            // and the OpenLot command.
            lots.LogLotsGrid_DblClick(3);

            // A new logging interval of 15 minutes.
            WhenShown<ChangeLotFrm>(
                [&](ChangeLotFrm& d) {
                    d.IntervalMaskEdBox->setText("15");
                    Keep(d, "instrlog-interval.png");
                    d.ChangeLotCmd_Click(0);
                },
                &intervalShown);
            lots.LogLotsCmd_Click(LogLotsForm::ChangeInterval);
            // The command only starts the exchange; the erase must not begin before the new
            // interval has gone through. The erase below waits for the same state but with twice
            // the limit, because the instrument holds it off with CAN before it acknowledges.
            wire.RunUntil([] { return LogDownloadState == 21; }, 20);

            // Erase: CAN while the instrument erases, then ACK.
            wire.boxes.Answer(Platform::IdYes);
            // The question whether to erase appears inside this call, so the answer Yes is queued
            // before it.
            lots.LogLotsCmd_Click(LogLotsForm::EraseLog);
            wire.RunUntil([] { return LogDownloadState == 21; }, 40);
            lots.LogLotsCmd_Click(LogLotsForm::CloseWindow);
        },
        &lotsShown);
    tree.SetListIndex(deviceRow);
    // All the scripts above run inside this call, which returns when the lots window has been
    // closed. The device row is selected first because the menu command works on the selected
    // device.
    frame->MenuItem("smnuInstrLogData")->trigger();
    ASSERT_TRUE(lotsShown) << "no log lots window";
    EXPECT_EQ(Devices[1].LogLotsWindowOpen, 0);

    // The download: every page once, the spoiled page twice.
    EXPECT_EQ(pages, 25);
    EXPECT_EQ(Count(Requests(di), "GLD07"), 2);
    EXPECT_EQ(row2, (std::vector<std::string>{"2", "2014/03/03", "48"}));
    EXPECT_EQ(row3[0], "3");
    EXPECT_EQ(row3[1], LanguageTexts(4709)) << "an ORP lot has no pH";
    EXPECT_EQ(row3[2], LanguageTexts(4708));

    // The pH lot: exported, written as text, printed and graphed.
    ASSERT_TRUE(dataShown);
    EXPECT_EQ(openedLot, 2);
    EXPECT_EQ(deviceModelLabel, LanguageTexts(4685) + " 224 v3.1");
    EXPECT_TRUE(exportShown);
    EXPECT_EQ(exportedRows, 48);
    EXPECT_EQ(currentMode, 3);
    // The lot is dated 3 March 12:00, yet samples of 2 March are expected: 48 records at 30
    // minutes span 47 * 30 minutes = 23.5 hours, and the lot's own time stands at their end.
    EXPECT_NE(text.find("2014/03/02"), std::string::npos) << text;
    EXPECT_NE(text.find("6.50"), std::string::npos);
    EXPECT_NE(text.find("7.44"), std::string::npos) << "the last sample";
    EXPECT_TRUE(graphShown);
    EXPECT_EQ(quantitiesPH, 2);
    EXPECT_EQ(seriesPH, 2);
    // One point for each record of the lot, the same 48 the grid and the workbook give.
    EXPECT_EQ(pointsPH, 48);
    ASSERT_TRUE(orpShown);
    EXPECT_TRUE(orpGraphShown);
    EXPECT_EQ(quantitiesORP, 1);
    EXPECT_EQ(seriesORP, 1);

    // The interval reached the instrument, the erase ended with its message.
    EXPECT_TRUE(intervalShown);
    // Comparing the whole list also proves that the interval was set once and not repeated.
    EXPECT_EQ(di.log.intervalsSet, std::vector<int>{15});
    EXPECT_NE(Count(Requests(di), "LOG?"), 0);
    EXPECT_EQ(di.log.erases, 1);
    EXPECT_EQ(Count(Requests(di), "LWF"), 4) << "three CAN, then ACK";
    std::vector<std::string> prompts;
    for (const auto& b : wire.boxes.shown) prompts.push_back(b.prompt);
    EXPECT_NE(std::find(prompts.begin(), prompts.end(), LanguageTexts(4710)), prompts.end());
    EXPECT_NE(std::find(prompts.begin(), prompts.end(), LanguageTexts(4706)), prompts.end());
    EXPECT_EQ(prompts.size(), 3u) << "the interval, the erase question and its outcome";

    // The printed pages read back.
    if (!HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed; the PDF text is not read back";
    // The checks before this one also run where the tool is missing. The -layout option keeps
    // values of one printed row together in the text, and the quotes carry a folder name with
    // spaces through the shell.
    ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + pdf + ".txt'").c_str()), 0);
    std::ifstream printedFile(pdf + ".txt");
    // The extra parentheses around the first argument keep the compiler from reading this line as
    // the declaration of a function.
    const std::string printed((std::istreambuf_iterator<char>(printedFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(printed.find("2014/03/02"), std::string::npos) << printed.substr(0, 400);
    EXPECT_NE(printed.find("6.50"), std::string::npos);
    EXPECT_NE(printed.find(LanguageTexts(2902)), std::string::npos);
}

}  // namespace
