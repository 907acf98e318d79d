// The graph window, its limits dialog and its print rendering, offscreen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QCoreApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

#include "TestSupport.h"
#include "EngineReset.h"
#include "WindowChecks.h"
#include "graphs/FrmLim.h"
#include "graphs/Frmgraph.h"
#include "graphs/Frmgraph1.h"
#include "graphs/GraphDrawing.h"
#include "graphs/GraphEnvironment.h"
#include "graphs/GraphModel.h"
#include "platform/Ini.h"
#include "platform/Twips.h"
#include "registry/DeviceRecord.h"

using namespace Modulo3;

namespace {

class GraphWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::ForgetCachedProfiles();
        SetLogDecimalSeparator('.');
        Host() = GraphHost{};
        Devices[3] = DeviceRecord{};
        GraphWorkModeDefault();
        PrepareBasicPh(3, 2 * 3600 + 30 * 60);  // a log of 2.5 hours
    }
    void TearDown() override {
        ClearGraphData();
        GraphDevice() = GraphedDevice{};
        Devices[3] = DeviceRecord{};
        Platform::ForgetCachedProfiles();
    }

    static void GraphWorkModeDefault() { Graph().GraphWorkMode = 255; }

    // What an opener does for a basic pH log before it shows the window.
    static void PrepareBasicPh(int device, double span) {
        ClearGraphData();
        GraphModel& g = Graph();
        g.GraphQuantityCount = 3;
        std::array<std::string, 16> labels{};
        const char* names[] = {"", "Date", "Time", "pH", "mV", "Temp", "Max Alarm", "Min Alarm", "Setpoint 1", "Setpoint 2"};
        for (int i = 0; i < 10; ++i) labels[i] = names[i];
        SetGraphQuantityNames(9, labels);
        SetDefaultGraphSeries();
        GraphedDevice& dev = GraphDevice();
        dev = GraphedDevice{};
        dev.DeviceNo = static_cast<int16_t>(device);
        dev.DeviceType = "ZI640";
        dev.DeviceModel = "222";
        g.GraphStartTime = DateToDayNumber(2024, 5, 1) + 0.5;
        for (int k = 1; k <= 4; ++k) g.GraphSeriesRange[k] = {1.0, 10.0};  // the loaders' defaults
        const int points = 11;
        for (int i = 1; i <= points; ++i) {
            g.GraphTime[i] = span * (i - 1) / (points - 1);
            g.GraphY1[i] = 7 + 0.1 * i;
            g.GraphY2[i] = -20 + i;
            g.GraphY3[i] = 25;
            g.GraphMaxAlarm[i] = 8.5;
            g.GraphMinAlarm[i] = 6.5;
            g.GraphSetpoint1[i] = 7.2;
            g.GraphSetpoint2[i] = 7.6;
            UpdateGraphScale(i);
        }
        g.GraphPointCount = points;
        g.GraphDataSpan = g.GraphTime[points];
    }

    std::string Ini(const std::string& key) { return GraphIni::Get(key); }

    TestSupport::TempProgramFolder folder;
    TestSupport::ScriptedMessageBoxes boxes;
    TestSupport::ScriptedCommonDialogs dialogs;
};

}  // namespace

TEST_F(GraphWindowTest, LoadSetsCaptionsBoxesAndTheFirstTimeWindow) {
    const std::string ini = folder.File("kv41700.ini");
    Platform::WriteProfileString(ini, "General", "Dictionary", "1");
    const std::string settings = folder.ReadFile("kv41700.ini");
    Frmgraph window;
    EXPECT_EQ(GraphWindowOpen, 1);
    EXPECT_EQ(window.windowTitle().toStdString(), "Trend graph - Device  3");
    EXPECT_EQ(window.Command1->text().toStdString(), "Range");
    EXPECT_EQ(window.form_width, Platform::PixelsToTwips(Platform::TwipsToPixels(9348)) + 200);
    // Three quantities ticked; the four threshold columns caption the
    // reference-line boxes, enabled because pH is shown.
    const char* series[] = {"pH", "mV", "Temp"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(window.Check3[k]->text().toStdString(), series[k]);
        EXPECT_TRUE(window.Check3[k]->isChecked());
    }
    EXPECT_FALSE(window.Check3[3]->isVisibleTo(&window));
    const char* lines[] = {"Max Alarm", "Min Alarm", "Setpoint 1", "Setpoint 2"};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(window.chkAlarmSetp[c]->text().toStdString(), lines[c]);
        EXPECT_TRUE(window.chkAlarmSetp[c]->isEnabled());
        EXPECT_FALSE(window.chkAlarmSetp[c]->isChecked());
    }
    EXPECT_TRUE(window.Command1->isEnabled());
    // 2.5 hours of data opens the 3 h window (index 5); its index is kept.
    EXPECT_EQ(window.Combo2->count(), 21);
    EXPECT_EQ(window.Combo2->currentIndex(), 5);
    EXPECT_EQ(window.Combo2->itemText(5).toStdString(), "3 h");
    EXPECT_EQ(window.Combo2->itemText(14).toStdString(), "6 days");
    EXPECT_EQ(folder.ReadFile("kv41700.ini"), settings) << "nothing chosen, nothing written";
    EXPECT_EQ(window.HScroll1->maximum(), 1437);
    // No [Graph] keys: markers and lines on (a first graph shows its
    // samples), all decimals 0.
    EXPECT_EQ(Graph().GraphDrawPoints, 1);
    EXPECT_EQ(Graph().GraphDrawLines, 1);
    EXPECT_TRUE(window.Check1->isChecked());
    EXPECT_TRUE(window.Check2->isChecked());
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(Graph().GraphAxisDecimals[k], 0);
    window.grab().save(QString::fromStdString(TestSupport::ScreenshotFolder() + "graph-window.png"));  // kept for a look
    // Every paint rewrites the metafile copy in the program folder.
    window.WaitForFileCopy();
    ASSERT_TRUE(folder.Exists("gr1.tmp"));
    folder.Remove("gr1.tmp");
    window.HScroll1->setValue(1);
    window.WaitForFileCopy();
    QPicture copy;
    ASSERT_TRUE(copy.load(QString::fromStdString(folder.File("gr1.tmp"))));
    EXPECT_GT(copy.size(), 0u);
}

// Four full series painted several times in a row (scroll steps, the point
// switch, a new time window): once the copy's thread is done, gr1.tmp holds
// the last paint, not an earlier one.
TEST_F(GraphWindowTest, FileCopyHoldsTheLastOfQuickPaints) {
    GraphModel& g = Graph();
    g.GraphQuantityCount = 4;
    for (int k = 1; k <= 4; ++k) g.GraphSeriesRange[k] = {-100.0, 400.0};
    for (int i = 1; i <= MaxGraphPoints; ++i) {
        g.GraphTime[i] = (i - 1) * 30.0;
        g.GraphY1[i] = 7 + std::sin(i / 50.0);
        g.GraphY2[i] = -50 + 30 * std::cos(i / 70.0);
        g.GraphY3[i] = 25 + 3 * std::sin(i / 300.0);
        g.GraphY4[i] = 300 + 40 * std::sin(i / 90.0);
    }
    g.GraphPointCount = MaxGraphPoints;
    g.GraphDataSpan = g.GraphTime[MaxGraphPoints];
    Frmgraph window;
    window.Check2->setChecked(true);
    window.HScroll1->setValue(3);
    window.HScroll1->setValue(4);
    window.Check1->setChecked(true);
    window.Combo2->setCurrentIndex(12);
    window.HScroll1->setValue(2);
    window.WaitForFileCopy();

    // The copy played back against the graph as it stands, recorded and
    // played here: the same pixels. The window's own picture, drawn straight
    // into its image, is the same graph: in its plot area (grid, lines and
    // markers) a played picture differs at most in the box of the one marker
    // that no later marker covers; text played from a picture is placed to the
    // pixel a little differently, so the rest differs only there.
    auto played = [&](const QPicture& picture) {
        QImage image(window.Picture1->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter player(&image);
        player.drawPicture(0, 0, picture);
        return image;
    };
    QRect plot;
    auto recordedNow = [&] {
        QPicture picture;
        QPainter recorder(&picture);
        recorder.setBrush(Qt::white);
        int left = 220, top = 30, right = window.Picture1->width() - 40, bottom = window.Picture1->height() - 85;
        DrawGraph(recorder, left, top, right, bottom, 1);
        recorder.end();
        plot = QRect(QPoint(left, top), QPoint(right, bottom));
        return picture;
    };
    QPicture copy;
    ASSERT_TRUE(copy.load(QString::fromStdString(folder.File("gr1.tmp"))));
    const QImage fromFile = played(copy);
    EXPECT_EQ(fromFile, played(recordedNow()));
    const QImage& shown = window.Picture1->image;
    ASSERT_EQ(shown.size(), fromFile.size());
    auto differing = [&](const QRect& area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) n += fromFile.pixel(x, y) != shown.pixel(x, y);
        return n;
    };
    // The plot area less the time labels written over its bottom edge.
    const QRect inside = plot.adjusted(0, 0, 0, -12);
    ASSERT_GT(inside.height(), 100);
    EXPECT_LE(differing(inside), 25) << "the plot area";
    EXPECT_LT(differing(shown.rect()), shown.width() * shown.height() / 25) << "the whole picture";
    // An earlier paint is another graph: the comparison tells which paint the copy holds.
    window.HScroll1->setValue(1);
    EXPECT_NE(fromFile, played(recordedNow()));
    window.Unload();
}

// A first graph of a basic pH log (no [Graph] keys yet): its plot shows the
// samples; a switch the operator turned off stays off for the next graph;
// long captions of the reference-line boxes are read whole.
TEST_F(GraphWindowTest, AFirstGraphDrawsItsSamplesAndShowsWholeCaptions) {
    // The pixels of the pH curve's colour in the middle of the window's picture.
    const auto curvePixels = [](Frmgraph& window) {
        const QImage image = window.grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height() * 3 / 4; ++y)
            for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x) n += image.pixelColor(x, y) == QColor(0, 0, 128);
        return n;
    };
    int shown = 0;
    {
        const char* names[] = {"", "Date", "Time", "pH", "mV", "Temp", "Max Alarm", "Min Alarm", "Relay 1 setpoint",
                               "Relay 2 setpoint"};
        std::array<std::string, 16> labels{};
        for (int i = 0; i < 10; ++i) labels[i] = names[i];
        SetGraphQuantityNames(9, labels);
        Frmgraph window;
        window.show();
        shown = curvePixels(window);
        for (QCheckBox* box : window.chkAlarmSetp)
            EXPECT_LE(box->sizeHint().width(), box->width()) << box->text().toStdString() << " is cut";
        window.Check1->setChecked(false);
        window.Check2->setChecked(false);
        window.Unload();
    }
    PrepareBasicPh(3, 2 * 3600);
    Frmgraph again;
    again.show();
    EXPECT_FALSE(again.Check1->isChecked());
    EXPECT_FALSE(again.Check2->isChecked());
    EXPECT_GT(shown, curvePixels(again) + 50) << "the first graph draws no curve";
}

TEST_F(GraphWindowTest, ScrollingAndChangingTheTimeWindow) {
    Frmgraph window;
    window.HScroll1->setValue(5);
    EXPECT_EQ(Graph().GraphWindowStart, 18000);
    EXPECT_EQ(Graph().GraphWindowEnd, 28800);

    struct Case {
        int index;
        int max;
        double startAt3;
    } cases[] = {{1, 2868, 180}, {4, 2820, 3 * 3600}, {12, 1416, 3 * 3600}, {14, 1290, 3 * 3600}, {0, 2879, 180}};
    for (const Case& c : cases) {
        window.HScroll1->setValue(7);
        window.Combo2->setCurrentIndex(c.index);
        // A new window starts again at 0 and keeps its index in the ini.
        EXPECT_EQ(window.HScroll1->value(), 0) << c.index;
        EXPECT_EQ(Graph().GraphWindowStart, 0) << c.index;
        EXPECT_EQ(Ini("Time"), std::to_string(c.index));
        EXPECT_EQ(window.HScroll1->maximum(), c.max) << c.index;
        EXPECT_EQ(window.HScroll1->pageStep(), 5);
        window.HScroll1->setValue(3);
        EXPECT_EQ(Graph().GraphWindowStart, c.startAt3) << c.index;
        EXPECT_EQ(Graph().GraphWindowEnd, c.startAt3 + TimeWindowLength(c.index)) << c.index;
    }
}

TEST_F(GraphWindowTest, FirstTimeWindowFollowsTheDataSpan) {
    struct Case {
        double span;
        int index;
    } cases[] = {{0, 0}, {800, 1}, {1000, 2}, {2800, 4}, {3600, 4}, {86400, 12}, {86401, 13}, {518400, 14}};
    for (const Case& c : cases) {
        PrepareBasicPh(3, c.span);
        Frmgraph window;
        EXPECT_EQ(window.Combo2->currentIndex(), c.index) << c.span;
        window.Unload();
    }
}

TEST_F(GraphWindowTest, ReferenceLinesFollowTheMainQuantity) {
    Frmgraph window;
    window.chkAlarmSetp[0]->setChecked(true);
    EXPECT_EQ(Graph().GraphSeriesFlags[5], 1);
    window.Check3[0]->setChecked(false);  // pH unticked
    for (int c = 0; c < 4; ++c) {
        EXPECT_FALSE(window.chkAlarmSetp[c]->isEnabled());
        EXPECT_FALSE(window.chkAlarmSetp[c]->isChecked());
        EXPECT_EQ(Graph().GraphSeriesFlags[5 + c], 0);
    }
    window.Check3[0]->setChecked(true);
    for (int c = 0; c < 4; ++c) {
        EXPECT_TRUE(window.chkAlarmSetp[c]->isEnabled());
        EXPECT_FALSE(window.chkAlarmSetp[c]->isChecked());
    }
    // The switches write their ini keys.
    window.Check1->setChecked(false);
    EXPECT_EQ(Graph().GraphDrawPoints, 0);
    EXPECT_EQ(Ini("CheckPoint"), "0");
    window.Check1->setChecked(true);
    EXPECT_EQ(Graph().GraphDrawPoints, 1);
    EXPECT_EQ(Ini("CheckPoint"), "1");
    window.Check2->setChecked(true);
    window.Check2->setChecked(false);
    EXPECT_EQ(Ini("CheckLine"), "0");
}

TEST_F(GraphWindowTest, BoxesOfOtherFamilies) {
    TestSupport::LoadEnglishTexts();
    struct Case {
        const char* type;
        const char* model;
        const char* subType;
        int16_t workMode;
        int quantities;
        bool logDataOpen;
        std::vector<std::string> series;     // visible series captions
        std::vector<std::string> lines;      // visible reference-line captions
        bool linesEnabled;
    } cases[] = {
        {"QMA28", "0", "1", 255, 4, false, {"Bromine", "pH", "ORP", "Temp"}, {}, false},
        // The work mode left by an earlier 671 graph has no effect.
        {"ZI640", "222", "", 4, 3, false, {"pH", "mV", "Temp"},
         {"Max Alarm", "Min Alarm", "Setpoint 1", "Setpoint 2"}, true},
        {"QMA26", "0", "7", 255, 1, false, {""}, {}, false},
        // A variant without a second setpoint offers the first, which its log records.
        {"DO880", "122", "", 0, 2, false, {"uS", "Temperature"}, {"Low alarm", "High alarm", "Setpoint 1"}, true},
        {"DO880", "922", "", 0, 2, false, {"uS", "Temperature"},
         {"Low alarm", "High alarm", "Setpoint 1", "Setpoint 2"}, true},
        // A variant without a row of its own, here a TDS controller: its boxes
        // are captioned by what they draw, where they were left "Y1".
        {"DO880", "322", "", 3, 2, false, {"ppm", "Temperature"},
         {"Low alarm", "High alarm", "Setpoint 1", "Setpoint 2"}, true},
        {"DO880", "", "", 3, 2, false, {"ppm", "Temperature"},
         {"Low alarm", "High alarm", "Setpoint 1", "Setpoint 2"}, true},
        // Two quantities while the log-data window is open: the boxes take the
        // names behind them, none enabled.
        {"DI671", "212", "", 0, 3, true, {"pH", "mV"}, {"Temp", "Max Alarm", "Min Alarm", "Setpoint 1"}, false},
    };
    for (const Case& c : cases) {
        ClearGraphData();
        GraphModel& g = Graph();
        g.GraphWorkMode = c.workMode;
        GraphedDevice& dev = GraphDevice();
        dev.DeviceNo = 3;
        dev.DeviceType = c.type;
        dev.DeviceModel = c.model;
        dev.DeviceSubType = c.subType;
        Devices[3].LogDataWindowOpen = c.logDataOpen ? -1 : 0;
        g.GraphQuantityCount = static_cast<int16_t>(DefaultGraphQuantityCount(c.type, c.model));
        const char* names[] = {"", "pH", "mV", "Temp", "Max Alarm", "Min Alarm", "Setpoint 1", "Setpoint 2"};
        for (int i = 1; i <= 7; ++i) g.GraphQuantityNames[i] = names[i];
        SetDefaultGraphSeries();
        Frmgraph window;
        std::vector<std::string> series, lines;
        bool anyEnabled = false;
        for (int k = 0; k < 4; ++k) {
            if (window.Check3[k]->isVisibleTo(&window)) series.push_back(window.Check3[k]->text().toStdString());
            if (window.chkAlarmSetp[k]->isVisibleTo(&window)) {
                lines.push_back(window.chkAlarmSetp[k]->text().toStdString());
                anyEnabled = anyEnabled || window.chkAlarmSetp[k]->isEnabled();
            }
        }
        EXPECT_EQ(series, c.series) << c.type << " " << c.model;
        EXPECT_EQ(lines, c.lines) << c.type << " " << c.model;
        if (!c.lines.empty()) EXPECT_EQ(anyEnabled, c.linesEnabled) << c.type;
        if (std::string(c.type) == "DO880") {
            // A click on a series box unticks every reference line again.
            window.chkAlarmSetp[0]->setChecked(true);
            window.Check3[1]->setChecked(false);
            EXPECT_FALSE(window.chkAlarmSetp[0]->isChecked());
            EXPECT_EQ(Graph().GraphSeriesFlags[5], 0);
        }
        window.Unload();
    }
}

TEST_F(GraphWindowTest, TitleShowsIdentifiersWhileTheDeviceAnswers) {
    Devices[3].Answering = -1;
    Host().EntryValue = [](int, int entry) -> std::optional<double> {
        if (entry == 47) return 7;
        if (entry == 46) return 123;
        return std::nullopt;
    };
    Host().Text = [](int n) -> std::string { return n == 494 ? "PID" : n == 495 ? "FID" : ""; };
    Frmgraph window;
    EXPECT_EQ(GraphDevice().InfoString, " CORVANE DEVEDIRAZIV   KV 41700 - 8.2.1 pH 640  222  PID 07   FID0123");
    window.Unload();
    Devices[3].Answering = 0;
    PrepareBasicPh(3, 100);
    Frmgraph again;
    EXPECT_EQ(GraphDevice().InfoString, " CORVANE DEVEDIRAZIV   KV 41700 - 8.2.1 pH 640  222  ");
}

TEST_F(GraphWindowTest, ClosingEmptiesTheModel) {
    {
        Frmgraph window;
        window.chkAlarmSetp[1]->setChecked(true);
        window.Command2->click();
        EXPECT_FALSE(window.chkAlarmSetp[1]->isChecked());
        EXPECT_TRUE(window.chkAlarmSetp[1]->isEnabled());
    }
    EXPECT_EQ(GraphWindowOpen, 0);
    EXPECT_EQ(Graph().GraphQuantityCount, 0);
    EXPECT_EQ(Graph().GraphPointCount, 0);
}

// SALVA offers the Windows bitmap alone, and writes one under any name chosen.
TEST_F(GraphWindowTest, SavesABitmapUnderTheChosenNameAndReportsAFailedWrite) {
    Frmgraph window;
    dialogs.saveAnswers.push_back(folder.File("trend"));         // no extension: .BMP
    dialogs.saveAnswers.push_back(folder.File("trend.svg"));     // another extension: a bitmap all the same
    dialogs.saveAnswers.push_back(folder.File("no/such/dir/x.bmp"));
    dialogs.saveAnswers.push_back(std::nullopt);                 // cancelled
    window.Command4->click();
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].filter, "Windows Bitmap [*.BMP] (*.BMP *.bmp)") << "one type of file only";
    QImage bmp(QString::fromStdString(folder.File("trend.BMP")));
    ASSERT_FALSE(bmp.isNull());
    EXPECT_EQ(bmp.size(), window.Picture1->size());
    EXPECT_EQ(bmp.pixelColor(170, 100), QColor(192, 192, 192));  // plot frame (Y4 hidden)
    window.Command4->click();
    EXPECT_EQ(folder.ReadFile("trend.svg").substr(0, 2), "BM") << "a Windows bitmap";
    EXPECT_EQ(QImage(QString::fromStdString(folder.File("trend.svg")), "BMP"), bmp);
    EXPECT_TRUE(boxes.shown.empty());
    window.Command4->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].prompt.find("x.bmp"), std::string::npos);
    EXPECT_FALSE(window.SaveGraph());
}

// A computer without a printer: the graph goes into the PDF file chosen in the
// print dialog ("Print to File (PDF)").
TEST_F(GraphWindowTest, PrintsOneLandscapePageToPdfAndLeavesTheWindowAsItWas) {
    const std::string pdf = folder.File("graph.pdf");
    dialogs.printers.clear();
    dialogs.currentPrinter = {};
    Frmgraph window;
    window.Check1->setChecked(true);
    window.HScroll1->setValue(2);
    const double start = Graph().GraphWindowStart;
    const int index = window.Combo2->currentIndex();

    boxes.Answer(Platform::IdNo);                 // print in black
    dialogs.printSetupAnswers.push_back(Platform::PrinterChoice::File(pdf));  // "Print to File (PDF)"
    window.Command3->click();
    EXPECT_EQ(PrintGraphWindowLoaded, 0);
    ASSERT_TRUE(folder.Exists("graph.pdf"));
    const std::string content = folder.ReadFile("graph.pdf");
    EXPECT_NE(content.find("/Count 1"), std::string::npos) << "one page";
    EXPECT_NE(content.find("/MediaBox [0 0 842"), std::string::npos) << "landscape A4";
    const std::optional<std::string> text = TestSupport::PdfText(pdf);
    ASSERT_TRUE(text) << "pdftotext could not read the file";
    EXPECT_NE(text->find("pH"), std::string::npos) << *text;
    EXPECT_NE(text->find("KV 41700"), std::string::npos) << "the title: " << *text;
    EXPECT_NE(text->find("2024/05/01"), std::string::npos) << "the time axis: " << *text;
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].style & 7, Platform::MbYesNo);
    // The window's time window, scroll position and switches are unchanged.
    EXPECT_EQ(Graph().GraphWindowStart, start);
    EXPECT_EQ(window.Combo2->currentIndex(), index);
    EXPECT_TRUE(window.Check1->isChecked());
    EXPECT_EQ(Graph().GraphDrawPoints, 1);

    // A cancelled printer choice prints nothing.
    folder.Remove("graph.pdf");
    window.Command3->click();
    EXPECT_FALSE(folder.Exists("graph.pdf"));
    EXPECT_EQ(PrintGraphWindowLoaded, 0);

    // A file that cannot be written is told, naming it and why.
    TestSupport::LoadEnglishTexts();
    const std::string lost = folder.File("no-such-folder/graph.pdf");
    boxes.shown.clear();
    boxes.Answer(Platform::IdYes);
    dialogs.printSetupAnswers.push_back(Platform::PrinterChoice::File(lost));
    window.Command3->click();
    ASSERT_EQ(boxes.shown.size(), 2u) << "the colour question, then the failure";
    EXPECT_NE(boxes.shown[1].prompt.find(lost), std::string::npos) << boxes.shown[1].prompt;
    EXPECT_NE(boxes.shown[1].prompt.find("No such file"), std::string::npos) << boxes.shown[1].prompt;
    EXPECT_EQ(PrintGraphWindowLoaded, 0);
}

// The print rendering is as wide as the screen: on a wide screen the picture
// is wider than the paper and must be made smaller to fit, not cut at the
// page's edge (read back from the PDF: the whole time axis).
TEST_F(GraphWindowTest, AGraphAsWideAsAWideScreenPrintsWholeOnThePage) {
    GraphModel& g = Graph();
    g.GraphStartTime = DateToDayNumber(2024, 5, 1) + 10.0 / 24;
    g.GraphWindowStart = 0;
    g.GraphWindowLength = g.GraphWindowEnd = 3 * 3600;
    g.GraphDrawLines = 1;
    InitGraphFont();
    for (const int screenWidth : {1024, 1920, 2560}) {
        SCOPED_TRACE(screenWidth);
        const QSize size(Platform::TwipsToPixels(Platform::PixelsToTwips(screenWidth) - 200),
                         Platform::TwipsToPixels(10335));
        QPicture picture;
        {
            QPainter recorder(&picture);
            int left = 220, top = 30, right = size.width() - 40, bottom = size.height() - 85;
            DrawGraph(recorder, left, top, right, bottom, 1);
        }
        const std::string pdf = folder.File("wide.pdf");
        Frmgraph1::PrintPicture(picture, size, Platform::PrinterChoice::File(pdf));
        const std::optional<std::string> text = TestSupport::PdfText(pdf);
        ASSERT_TRUE(text) << "pdftotext could not read the file";
        for (const char* label : {"10:00:00", "11:30:00", "13:00:00"})
            EXPECT_NE(text->find(label), std::string::npos) << label << " is not on the page: " << *text;
        folder.Remove("wide.pdf");
    }
}

// The print draws the time window the graph window shows, whatever an earlier
// choice left in the settings.
TEST_F(GraphWindowTest, PrintRenderingDrawsTheWindowsTimeWindow) {
    Platform::WriteProfileString(folder.File("kv41700.ini"), "Graph", "Time", "1");
    Platform::WriteProfileString(folder.File("kv41700.ini"), "Graph", "Scale", "5");
    Graph().GraphWindowStart = 600;
    Graph().GraphWindowLength = 60;
    dialogs.printSetupAnswers.push_back(std::nullopt);
    Frmgraph1 print;
    EXPECT_EQ(Graph().GraphWindowLength, 60);
    EXPECT_EQ(Graph().GraphWindowEnd, 660);
    EXPECT_EQ(Graph().GraphScale, 5);
    EXPECT_FALSE(print.printed);
    EXPECT_EQ(PrintGraphWindowLoaded, 1);
}

TEST_F(GraphWindowTest, LimitsDialogProposesWritesAndChecksTheRanges) {
    GraphModel& g = Graph();
    g.GraphSeriesRange[1] = {6.0, 8.0};
    g.GraphSeriesRange[6] = {5.0, 9.5};  // minimum-alarm line
    {
        FrmLim lim;
        EXPECT_EQ(Platform::PixelsToTwips(lim.width()), 5265);  // 5270 twips, whole pixels
        EXPECT_EQ(FrmLim::DialogWidthTwips(3), 5270);
        EXPECT_EQ(FrmLim::DialogWidthTwips(1), 1837);
        EXPECT_FALSE(lim.Frame1[3]->isVisibleTo(&lim));
        EXPECT_EQ(lim.Text1[1]->text().toStdString(), "8");  // line hidden: the Y1 maximum
    }
    g.GraphSeriesFlags[6] = 1;
    FrmLim lim;
    EXPECT_EQ(lim.Text1[0]->text().toStdString(), "5");
    EXPECT_EQ(lim.Text1[1]->text().toStdString(), "10");  // 9.5 with no decimals
    lim.Combo1[0]->setCurrentIndex(2);
    EXPECT_EQ(lim.Text1[0]->text().toStdString(), "5.00");
    EXPECT_EQ(lim.Text1[1]->text().toStdString(), "10.00");
    EXPECT_EQ(lim.Text1[2]->text().toStdString(), "-21");  // Y2 untouched
    lim.Text1[1]->setText("9.75");
    lim.Command1->click();
    EXPECT_DOUBLE_EQ(g.GraphSeriesRange[1].Max, 9.75);
    EXPECT_EQ(Ini("NDec4"), "2");
    EXPECT_EQ(Ini("NDec1"), "0");
    EXPECT_TRUE(boxes.shown.empty());

    FrmLim bad;
    bad.Text1[2]->setText("5");
    bad.Text1[3]->setText("5");
    bad.Combo1[0]->setCurrentIndex(3);
    bad.Command1->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "Each minimum must be lower than its maximum. The decimals were not saved.");
    EXPECT_EQ(Ini("NDec4"), "2");  // not saved
    EXPECT_EQ(g.GraphSeriesRange[2].Min, 5);
    EXPECT_EQ(g.GraphSeriesRange[2].Max, 5);

    // Four columns for the analyzer with four quantities.
    GraphDevice().DeviceType = "QMA28";
    g.GraphQuantityNames[4] = "Temp";
    FrmLim qma;
    EXPECT_TRUE(qma.Frame1[3]->isVisibleTo(&qma));
    EXPECT_EQ(qma.Frame1[3]->title().toStdString(), "Temp");
}
