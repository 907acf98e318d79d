// The measurement log an analyzer keeps in its memory, downloaded and used as
// the operator does it: the analyzer connected from the network tree,
// Instrument Log Data from the Device menu, the whole log or the last 24 hours
// read, days chosen, their readings exported to a workbook and to a text file,
// printed and graphed; a download cancelled, an empty log. The real engine
// against the simulated analyzers on a pseudo-terminal.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <set>

#include "../LogReads.h"
#include "../QMAPlantFixture.h"
#include "ModalScript.h"
#include "WindowChecks.h"
#include "app/MenuPopups.h"
#include "families/qma/LogQMAForm.h"
#include "families/qma/QMA2XX/QMAState.h"
#include "families/qma/QMALogDataForm.h"
#include "graphs/Frmgraph.h"
#include "graphs/GraphModel.h"
#include "logs/ExportForm.h"
#include "logs/LogCells.h"
#include "platform/Grid.h"
#include "platform/ReportRenderer.h"
#include "platform/Workbook.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

namespace {

using TestSupport::Keep;
using TestSupport::WhenShown;
using QMATest::LogReads;

std::string Trimmed(const std::string& s) { return QString::fromStdString(s).trimmed().toStdString(); }

// Whether the graph's title stands whole in the window's picture: it is drawn
// in the band above the plot, and nothing of it reaches the picture's last
// pixel columns, where a title too long for its place was cut off.
bool TitleStandsWhole(Frmgraph& g) {
    const QImage image = g.Picture1->grab().toImage();
    bool drawn = false, atTheEdge = false;
    for (int y = 0; y < 20 && y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                drawn = true;
                if (x >= image.width() - 5) atTheEdge = true;
            }
    return drawn && !atTheEdge;
}

class AnalyzerLogFromTheTree : public QMATest::PlantFixture {
protected:
    // Instrument Log Data from the Device menu for the device's tree row; `act`
    // works the log window while it is shown. A step of `act` that fails and
    // returns leaves the window open: it is closed then (*leftOpen tells so),
    // and the failure is told at once.
    bool OpenLog(int device, std::function<void(LogQMAForm&)> act, bool* leftOpen = nullptr) {
        bool shown = false;
        WhenShown<LogQMAForm>(
            [act = std::move(act), leftOpen](LogQMAForm& form) {
                const TestSupport::CloseIfLeftOpen closer(form, leftOpen);
                act(form);
            },
            &shown);
        net->OutlineDevicesTree->SetListIndex(RowOf(TreeNodeKind::Device, device));
        Menu::PrepareDeviceMenu();  // as the Device menu does when it opens
        EXPECT_TRUE(frame->MenuItem("smnuInstrLogData")->isEnabled());
        frame->MenuItem("smnuInstrLogData")->trigger();
        return shown;
    }
    // Runs until the log window lists a day (or the time is up).
    bool RunUntilListed(LogQMAForm& form, double seconds) {
        return wire.RunUntil([&] { return !Trimmed(form.LogQMAGrid().TextMatrix(2, 1)).empty(); }, seconds);
    }
    std::vector<std::string> ListedDates(LogQMAForm& form) {
        std::vector<std::string> dates;
        for (int r = 2; r < form.LogQMAGrid().Rows(); ++r) {
            const std::string d = Trimmed(form.LogQMAGrid().TextMatrix(r, 1));
            if (!d.empty()) dates.push_back(d);
        }
        return dates;
    }
};

TEST_F(AnalyzerLogFromTheTree, AWrappedLogIsDownloadedAndItsDaysExportedPrintedAndGraphed) {
    StartPlant({{"QMA28", 0, 8}});
    // Six days of four lots of 180 readings every 2 minutes up to the
    // analyzer's date: 4344 records, so the memory has been written round and
    // the oldest lot and most of the next are gone.
    analyzers[0]->GenerateLog(2021, 3, 5, 6, 4, 180);
    ASSERT_EQ(analyzers[0]->RegisterValue(0x015F), 1u);
    Connect(1);
    wire.boxes.shown.clear();

    std::vector<std::string> dates, records, firstRow;
    std::set<int> gaugeValues;
    bool dataShown = false, dayShown = false, exportShown = false, textChoice = false, graphShown = false;
    bool titleWhole = false;
    int dataRows = -1, gridRows = -1, exportedRows = -1, dayRows = -1, points = -1, quantities = -1;
    double currentMode = -1;
    std::string exportedType, exportedFirst, text, dayCaption;
    std::vector<double> firstPoint;
    std::vector<int16_t> flags;
    std::vector<std::string> names;
    const std::string pdf = TestSupport::ScreenshotFolder() + "qmalog-report.pdf";
    const bool opened = OpenLog(1, [&](LogQMAForm& form) {
        Keep(form, "qmalog-idle.png");
        form.LogDownloadOption[1]->setChecked(true);
        form.LogQMACmd_Click(LogQMAForm::GetOrCancel);
        EXPECT_EQ(form.LogQMACmd[LogQMAForm::GetOrCancel]->text().toStdString(), LanguageTexts(4913));
        EXPECT_FALSE(form.LogQMACmd[LogQMAForm::CloseWindow]->isEnabled());
        bool pictured = false;
        // Every value the gauge takes, also those set between two ticks
        // (the pages read as their answers arrive).
        const QMetaObject::Connection gauge =
            QObject::connect(form.LogFrameGauge, &QProgressBar::valueChanged, [&](int value) {
                if (form.LogFrameGauge->isVisible()) gaugeValues.insert(value);
            });
        wire.onTick = [&] {
            if (!form.LogFrameGauge->isVisible()) return;
            gaugeValues.insert(form.LogFrameGauge->value());
            if (!pictured && form.LogFrameGauge->value() > 40) {
                pictured = true;
                Keep(form, "qmalog-downloading.png");
            }
        };
        const bool listed = RunUntilListed(form, 300);
        wire.onTick = nullptr;
        QObject::disconnect(gauge);
        if (!listed) return;
        Keep(form, "qmalog-listed.png");
        dates = ListedDates(form);
        for (int r = 2; r < 2 + static_cast<int>(dates.size()); ++r) records.push_back(form.LogQMAGrid().TextMatrix(r, 4));

        // The last two days, chosen with the mouse.
        form.LogQMAGrid_MouseUp(true, 6, 7);
        WhenShown<QMALogDataForm>(
            [&](QMALogDataForm& data) {
                dataRows = data.LogRecCounter - 1;
                gridRows = data.QMALogDataGrid().Rows();
                for (int c = 0; c < 9; ++c) firstRow.push_back(data.QMALogDataGrid().TextMatrix(2, c));
                Keep(data, "qmalog-data.png");
                // The workbook.
                dialogs.saveAnswers.push_back(wire.folder.File("Analyzer log.xlsx"));
                WhenShown<ExportForm>(
                    [&](ExportForm& f) {
                        Keep(f, "qmalog-export.png");
                        f.ExportCmd_Click();
                    },
                    &exportShown);
                data.CmdLogFile_Click(QMALogDataForm::Export);
                try {
                    Platform::Workbook book = Platform::Workbook::Open(wire.folder.File("Analyzer log.xlsx"));
                    Platform::WorkSheet& sheet = book.Sheet("QMA280ML$");
                    exportedRows = static_cast<int>(sheet.RecordCount());
                    for (size_t c = 0; c < 8; ++c) exportedFirst += LogCells::CellText(sheet.Cell(0, c)) + "|";
                    Platform::WorkSheet& device = book.Sheet("Device$");
                    currentMode = device.Cell(0, static_cast<size_t>(device.ColumnIndex("CurrentMode"))).AsNumber();
                    exportedType = device.Cell(0, static_cast<size_t>(device.ColumnIndex("DeviceType"))).ToText();
                } catch (const std::exception& e) {
                    ADD_FAILURE() << e.what();
                }
                // The text file.
                dialogs.saveAnswers.push_back(wire.folder.File("Analyzer log.txt"));
                WhenShown<ExportForm>(
                    [](ExportForm& f) {
                        f.ExportOption[1]->setChecked(true);
                        f.ExportCmd_Click();
                    },
                    &textChoice);
                data.CmdLogFile_Click(QMALogDataForm::Export);
                text = wire.folder.ReadFile("Analyzer log.txt");
                // Print, kept as a PDF.
                dialogs.printSetupAnswers.push_back(std::string("Printer B"));
                data.CmdLogFile_Click(QMALogDataForm::Print);
                if (Platform::ReportPreview* preview = data.MeasCrysRpt.Preview()) {
                    EXPECT_EQ(preview->windowTitle().toStdString(), LanguageTexts(616));
                    Platform::ReportRenderer(preview->Document()).WritePdf(pdf);
                    preview->close();
                }
                // Graphic Log.
                WhenShown<Frmgraph>(
                    [&](Frmgraph& g) {
                        const Modulo3::GraphModel& m = Modulo3::Graph();
                        quantities = m.GraphQuantityCount;
                        points = m.GraphPointCount;
                        firstPoint = {m.GraphY1[1], m.GraphY2[1], m.GraphY3[1], m.GraphY4[1], m.GraphY1[2],
                                      m.GraphTime[2]};
                        for (int k = 1; k <= 8; ++k) flags.push_back(m.GraphSeriesFlags[k]);
                        for (int k = 1; k <= 4; ++k) names.push_back(m.GraphQuantityNames[k]);
                        Keep(g, "qmalog-graph.png");
                        titleWhole = TitleStandsWhole(g);
                        g.Command2->click();
                    },
                    &graphShown);
                data.CmdLogFile_Click(QMALogDataForm::GraphicLog);
                data.CmdLogFile_Click(QMALogDataForm::CloseWindow);
            },
            &dataShown);
        form.LogQMACmd_Click(LogQMAForm::ViewRecords);

        // A double click opens one day.
        WhenShown<QMALogDataForm>(
            [&](QMALogDataForm& data) {
                dayRows = data.LogRecCounter - 1;
                dayCaption = data.windowTitle().toStdString();
                data.reject();
            },
            &dayShown);
        form.LogQMAGrid_DblClick(3);
        form.LogQMACmd_Click(LogQMAForm::CloseWindow);
    });
    ASSERT_TRUE(opened) << "no analyzer log window";
    EXPECT_EQ(Devices[1].LogLotsWindowOpen, 0);

    // The whole memory read, the gauge moving with the pages (the simulated
    // line hands each page to the program as it arrives, so the window's
    // once-a-second look sees few of them: at the start and part way).
    EXPECT_GE(gaugeValues.size(), 2u);
    EXPECT_TRUE(std::any_of(gaugeValues.begin(), gaugeValues.end(), [](int v) { return v > 0; }))
        << "the gauge moved while the pages were read";
    EXPECT_EQ(dates, (std::vector<std::string>{"2021/02/28", "2021/03/01", "2021/03/02", "2021/03/03", "2021/03/04",
                                               "2021/03/05"}));
    EXPECT_EQ(records, (std::vector<std::string>{"360", "720", "720", "720", "720", "720"}))
        << "two lots of the oldest day are left";

    // Two days of readings, in the grid, the workbook, the text, the print and the graph.
    ASSERT_TRUE(dataShown);
    EXPECT_EQ(dataRows, 1440);
    EXPECT_EQ(gridRows, 1442);
    EXPECT_EQ(firstRow[2], "00:00");
    EXPECT_EQ(firstRow[3], "1.00");
    EXPECT_EQ(firstRow[4], "7.00");
    EXPECT_EQ(firstRow[5], "300");
    EXPECT_EQ(firstRow[6], "25.0");
    EXPECT_TRUE(exportShown);
    EXPECT_EQ(exportedRows, 1440);
    EXPECT_EQ(exportedFirst, "2021/03/04|00:00|1.00|7.00|300|25.0|||");
    EXPECT_EQ(currentMode, 5);
    EXPECT_EQ(exportedType, "QMA280");
    EXPECT_TRUE(textChoice);
    EXPECT_NE(text.find("2021/03/04"), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("2021/03/05"), std::string::npos);
    EXPECT_NE(text.find("1.49"), std::string::npos);
    ASSERT_TRUE(graphShown);
    EXPECT_EQ(quantities, 4);
    EXPECT_EQ(points, 1440);
    EXPECT_EQ(firstPoint, (std::vector<double>{1.0, 7.0, 300, 25.0, 1.01, 120}));
    EXPECT_EQ(flags, (std::vector<int16_t>{1, 1, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(names, (std::vector<std::string>{"Chlorine", "pH", "ORP", "Temp"}));
    EXPECT_TRUE(titleWhole) << "the graph's title is cut at the window's own size";
    ASSERT_TRUE(dayShown);
    EXPECT_EQ(dayRows, 720);
    EXPECT_NE(dayCaption.find(LanguageTexts(4950) + " 2"), std::string::npos) << dayCaption;
    EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;

    if (!TestSupport::HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed; the PDF text is not read back";
    const std::optional<std::string> read = TestSupport::PdfText(pdf);
    ASSERT_TRUE(read.has_value()) << "pdftotext failed on " << pdf;
    const std::string& printed = *read;
    EXPECT_NE(printed.find("2021/03/04"), std::string::npos) << printed.substr(0, 400);
    EXPECT_NE(printed.find("QMA 280"), std::string::npos) << "the device of the report's header";
    EXPECT_NE(printed.find("1.49"), std::string::npos);
}

TEST_F(AnalyzerLogFromTheTree, TheLastDayACancelledDownloadAndAnEmptyLog) {
    StartPlant({{"QMA26", 1, 7}});
    // Four days of two lots of 20 readings up to the analyzer's date.
    analyzers[0]->GenerateLog(2021, 3, 5, 4, 2, 20);
    Connect(1);
    wire.boxes.shown.clear();

    std::vector<std::string> lastDay;
    int cancelState = 0, readsAfterCancel = -1;
    bool getAfterCancel = false;
    const bool opened = OpenLog(1, [&](LogQMAForm& form) {
        // The last 24 hours: today and yesterday.
        form.LogQMACmd_Click(LogQMAForm::GetOrCancel);
        if (!RunUntilListed(form, 120)) return;
        lastDay = ListedDates(form);

        // The entire log, cancelled after some pages.
        form.LogDownloadOption[1]->setChecked(true);
        wire.boxes.Answer(Platform::IdYes);  // replace the listed days
        form.LogQMACmd_Click(LogQMAForm::GetOrCancel);
        if (!wire.RunUntil([] { return QMA2XX::Current().QMALogDownload.LastPage >= 10; }, 120)) return;
        wire.boxes.Answer(Platform::IdYes);
        form.LogQMACmd_Click(LogQMAForm::GetOrCancel);
        const int reads = LogReads(*analyzers[0]);
        wire.RunSeconds(5);
        readsAfterCancel = LogReads(*analyzers[0]) - reads;
        cancelState = QMA2XX::Current().QMALogDownload.State;
        getAfterCancel = form.LogQMACmd[LogQMAForm::GetOrCancel]->isEnabled() && form.Tag() == "1";

        // The log emptied: Get tells so and the window closes.
        analyzers[0]->FillLog({});
        form.LogQMACmd_Click(LogQMAForm::GetOrCancel);
        wire.RunUntil([] { return Devices[1].LogLotsWindowOpen == 0; }, 30);
    });
    ASSERT_TRUE(opened) << "no analyzer log window";
    EXPECT_EQ(lastDay, (std::vector<std::string>{"2021/03/04", "2021/03/05"}));
    EXPECT_LE(readsAfterCancel, 1) << "at most the read on the line when cancelled";
    EXPECT_TRUE(cancelState == QMA2XX::QMALogDownloadState::Idle ||
                cancelState == QMA2XX::QMALogDownloadState::CancelRequested)
        << cancelState;
    EXPECT_TRUE(getAfterCancel);
    EXPECT_EQ(Devices[1].LogLotsWindowOpen, 0);
    ASSERT_FALSE(wire.boxes.shown.empty());
    EXPECT_EQ(wire.boxes.shown.back().prompt, LanguageTexts(5285));
    EXPECT_EQ(wire.boxes.shown.back().title, LanguageTexts(5286));
    EXPECT_EQ(QMA2XX::Current().QMALogDownload.State, QMA2XX::QMALogDownloadState::Idle);
}

}  // namespace

namespace {

// Two analyzers on one line; the second logs a sample every 10 s, so its
// readings are asked for between the blocks of the first one's last-24-hours
// read. The second stops answering meanwhile: the first's download goes on to
// its end and lists its days, and nobody is told of a download that did not
// end. Then the first stops answering half-way through a second download: that
// ends it, its log window closes, the operator is told which analyzer stopped
// answering, and no more of its log is asked for.
TEST_F(AnalyzerLogFromTheTree, TwoAnalyzersOnlyTheDownloadingOnesSilenceEndsItsDownload) {
    AddAnalyzers({{"QMA26", 1, 7}, {"QMA28", 0, 8}});
    Registry::OpenNetworkDatabase()->Execute("UPDATE Network SET LogRequest = -1, LogTime = 10 WHERE InstrumentID = 1");
    OpenNetwork();
    // Six days of four lots of 180 readings every 2 minutes: the last two
    // days are read in some 45 blocks.
    analyzers[0]->GenerateLog(2021, 3, 5, 6, 4, 180);
    Connect(1);
    dialogs.saveAnswers.push_back(Global::DefaultLogFileName(2));  // its workbook, asked at Connect
    Connect(2);
    ASSERT_EQ(Devices[2].LogRequest, -1);
    wire.RunSeconds(25);  // the second's first sample falls due 30 s after its window opened
    wire.boxes.shown.clear();

    std::vector<std::string> listed;
    bool otherLostWhileReading = false;
    size_t shownBeforeOwnLoss = 0;
    const auto steps = [&](LogQMAForm& form) {
        form.LogQMACmd_Click(LogQMAForm::GetOrCancel);
        analyzers[1]->fault = {kvsim::Fault::Silent, -1};
        otherLostWhileReading = wire.RunUntil([] { return Devices[2].Answering == 0; }, 120) &&
                                QMA2XX::LastDayDownloadRunning();
        if (!RunUntilListed(form, 300)) return;
        listed = ListedDates(form);
        shownBeforeOwnLoss = wire.boxes.shown.size();

        wire.boxes.Answer(Platform::IdYes);  // replace the listed days
        form.LogQMACmd_Click(LogQMAForm::GetOrCancel);
        if (!wire.RunUntil([] { return QMA2XX::Current().QMALogDownload.Blocks.size() >= 5; }, 120)) return;
        analyzers[0]->fault = {kvsim::Fault::Silent, -1};
        wire.RunUntil([] { return Devices[1].LogLotsWindowOpen == 0; }, 60);
    };
    bool leftOpen = false;
    const bool opened = OpenLog(1, steps, &leftOpen);
    ASSERT_TRUE(opened) << "no analyzer log window";
    EXPECT_FALSE(leftOpen) << "the log window stays open after its analyzer's silence";
    EXPECT_TRUE(otherLostWhileReading) << "the other analyzer was not found silent while the log was read";
    EXPECT_EQ(listed, (std::vector<std::string>{"2021/03/04", "2021/03/05"}));
    EXPECT_EQ(shownBeforeOwnLoss, 0u) << wire.boxes.shown[0].prompt;

    EXPECT_EQ(Devices[1].Answering, 0);
    EXPECT_EQ(QMA2XX::Current().QMALogDownload.State, QMA2XX::QMALogDownloadState::Idle);
    ASSERT_FALSE(wire.boxes.shown.empty());
    EXPECT_EQ(wire.boxes.shown.back().prompt, Set671::FormatMessage(LanguageTexts(4936), {1}));
    EXPECT_EQ(wire.boxes.shown.back().title, LanguageTexts(4928));
    const int reads = LogReads(*analyzers[0]);
    wire.RunSeconds(10);
    EXPECT_EQ(LogReads(*analyzers[0]), reads) << "log reads went on after the download ended";
}

}  // namespace
