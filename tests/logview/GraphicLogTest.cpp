// The viewer's Graphic Log offscreen: the shown sheet goes to the graph window
// named by the logged quantities of its columns (or the family's own names),
// read with the family's loader of the viewer's work mode, in the unit the
// workbook was logged in; a sheet that cannot be graphed is told and shows no
// window.
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "ModalScript.h"
#include "ViewerFixture.h"
#include "graphs/Frmgraph.h"
#include "graphs/GraphDrawing.h"
#include "graphs/GraphEnvironment.h"
#include "graphs/GraphLoaders.h"
#include "graphs/GraphModel.h"
#include "graphs/ViewerLogGraph.h"
#include "platform/MessageBox.h"

using namespace ViewerTest;

namespace {

// What the graph window held while it was shown.
struct GraphSeen {
    bool window = false;
    std::vector<std::string> names;
    std::vector<std::string> legend;  // the eight places of the legend
    std::vector<int16_t> flags;
    int points = 0;
    double y1Last = 0;
    int tempUnit = -1;
    int workMode = -1;
    bool gaugeHidden = false;
    // The reading's check box and value axis.
    std::string readingBox, readingAxis;
    // The reference lines offered (the captions of the boxes shown), and the
    // last value of the first setpoint's.
    std::vector<std::string> lines;
    double setpoint1Last = 0;
};

class GraphicLog : public GraphFixture {
protected:
    // Graphic Log clicked: no graph window, one box telling the log cannot be
    // drawn (4720), and no progress left showing.
    void ExpectToldNoGraph(LogFile& v) {
        const GraphSeen s = Click(v);
        EXPECT_FALSE(s.window);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].prompt, T(4720));
        EXPECT_EQ(boxes.shown[0].title, T(4722));
        EXPECT_FALSE(v.ProgressBarGauge->isVisible());
        EXPECT_FALSE(v.LabelProgressBar->isVisible());
    }

    // Clicks Graphic Log and closes the graph window from inside, keeping what
    // it showed (and its picture under `picture`).
    GraphSeen Click(LogFile& v, const char* picture = nullptr) {
        GraphSeen s;
        // The look is dropped with this call when no window showed.
        QObject scope;
        QTimer::singleShot(0, &scope, [&] {
            Frmgraph* w = Frmgraph::Current();
            if (!w) return;
            const Modulo3::GraphModel& g = Modulo3::Graph();
            s.window = true;
            for (int k = 1; k <= 4; ++k) s.names.push_back(g.GraphQuantityNames[k]);
            for (int k = 1; k <= 8; ++k) s.flags.push_back(g.GraphSeriesFlags[k]);
            for (int k = 1; k <= 8; ++k) s.legend.push_back(Modulo3::LegendName(k));
            s.points = g.GraphPointCount;
            s.y1Last = s.points > 0 ? g.GraphY1[static_cast<size_t>(s.points)] : 0;
            s.tempUnit = Modulo3::GraphDevice().CrtTempUnit;
            s.workMode = g.GraphWorkMode;
            s.readingBox = w->Check3[0]->text().toStdString();
            s.readingAxis = Modulo3::ValueAxisCaption(1);
            for (QCheckBox* box : w->chkAlarmSetp)
                if (box->isVisibleTo(w)) s.lines.push_back(box->text().toStdString());
            s.setpoint1Last = s.points > 0 ? g.GraphSetpoint1[static_cast<size_t>(s.points)] : 0;
            s.gaugeHidden = !v.ProgressBarGauge->isVisible() && !v.LabelProgressBar->isVisible();
            if (picture) TestSupport::Keep(*w, picture);
            w->Command2->click();
        });
        v.CmdLogFile[LogFile::GraphicLog]->click();
        return s;
    }
};

TEST_F(GraphicLog, ABasicPhLogIsGraphedWithItsLoggedQuantitiesInItsUnit) {
    const std::string path = Book("ph.xlsx");
    WriteBook(path, {"2", "122", "ZI640", "1"},
              {{"PH640", PHColumns(), {PHRecord(1), PHRecord(2, "a remark"), PHRecord(3)}}});
    LogFile& v = LoadOn(path);
    ASSERT_EQ(v.LogGrid.Rows(), 5);
    ASSERT_TRUE(v.CmdLogFile[LogFile::GraphicLog]->isEnabled());

    const GraphSeen s = Click(v, "log-viewer-graphic-log.png");
    ASSERT_TRUE(s.window);
    // pH, mV and the temperature are the quantities (relay 2 is not logged by a 122).
    EXPECT_EQ(s.names, (std::vector<std::string>{"pH", "mV", "Temp", T(587)}));
    EXPECT_EQ(s.flags, (std::vector<int16_t>{1, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.points, 3);
    EXPECT_DOUBLE_EQ(s.y1Last, 7.03);
    EXPECT_EQ(s.tempUnit, 1);  // the workbook's Fahrenheit
    EXPECT_TRUE(s.gaugeHidden);
    EXPECT_TRUE(boxes.shown.empty());
    // The viewer is as it was and the graph model empty once the window closed.
    EXPECT_FALSE(v.ProgressBarGauge->isVisible());
    EXPECT_EQ(Modulo3::Graph().GraphPointCount, 0);
    for (QPushButton* b : v.CmdLogFile)
        if (b != v.CmdLogFile[LogFile::Save]) EXPECT_TRUE(b->isEnabled());
}

TEST_F(GraphicLog, AWorkModeFamilyGraphsTheViewersWorkModeWithItsLoader) {
    // A KV 671 workbook whose only records are its exported pH log: work mode 3.
    const std::string path = Book("k671.xlsx");
    const std::vector<std::string> columns{"Date", "Time", "pH", "temp", "remarks"};
    std::vector<std::vector<CellValue>> rows;
    for (int s = 0; s < 4; ++s)
        rows.push_back({CellValue::Date(2026, 3, 1), CellValue::Time(9, 0, s * 10), CellValue::Number(6.5 + s),
                        CellValue::Number(21), CellValue()});
    WriteBook(path, {"3", "924", "DI671"}, {{"pH671ML", columns, rows}});
    LogFile& v = LoadOn(path);
    ASSERT_EQ(v.WorkMode, 3);
    ASSERT_EQ(v.LogGrid.Rows(), 6);

    const GraphSeen s = Click(v);
    ASSERT_TRUE(s.window);
    EXPECT_EQ(s.workMode, 3);
    EXPECT_EQ(s.points, 4);
    EXPECT_DOUBLE_EQ(s.y1Last, 9.5);
    EXPECT_EQ(s.flags, (std::vector<int16_t>{1, 1, 0, 0, 0, 0, 0, 0}));
}

// A KV 880 sample sheet always gives its graph: a reading that is no number
// is a gap in the series.
TEST_F(GraphicLog, AKV880SampleSheetWithAnUnreadableCellIsGraphedWithAGap) {
    const std::string path = Book("k880.xlsx");
    const std::vector<std::string> columns{"Date", "Time", "EC", "temp", "MinAlarm", "MaxAlarm", "R1SetPoint",
                                           "R2SetPoint"};
    std::vector<std::vector<CellValue>> rows;
    for (int s = 0; s < 3; ++s)
        rows.push_back({CellValue::Date(2026, 3, 1), CellValue::Time(9, 0, s), CellValue::Text(s == 1 ? "1x3" : "1.23"),
                        CellValue::Number(25), CellValue::Text(" -- "), CellValue::Text(" -- "),
                        CellValue::Text(" -- "), CellValue::Text(" -- ")});
    WriteBook(path, {"4", "924", "DO880"}, {{"KV880EC", columns, rows}});
    LogFile& v = LoadOn(path);
    ASSERT_EQ(v.WorkMode, 0);
    ASSERT_EQ(v.LogGrid.Rows(), 5);

    const GraphSeen s = Click(v);
    EXPECT_TRUE(s.window);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(s.points, 3);
    EXPECT_DOUBLE_EQ(s.y1Last, 1.23);
}

// A KV 880 conductivity log exported from the instrument-log windows names the
// unit its lot was read in; the viewer's graph captions the reading's check
// box, axis and legend by it. A workbook without the column (exported before
// the unit was kept) is captioned by the work mode, as it always was.
TEST_F(GraphicLog, AnExportedKV880LogIsCaptionedInTheUnitItWasReadIn) {
    struct Case {
        const char* what;
        std::optional<std::string> recorded;
        double reading;
        std::string caption;
    };
    const std::string uS = T(5363), mS = T(5364);
    const std::vector<Case> cases{
        {"a lot read in mS", mS, 1.54, mS},
        {"a lot read in uS", uS, 1540, uS},
        {"an export without the unit", std::nullopt, 1540, uS},
        {"an export with the unit left empty", std::string(), 1540, uS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Book("k880ml.xlsx");
        std::vector<std::vector<CellValue>> rows;
        for (int s = 0; s < 3; ++s)
            rows.push_back({CellValue::Date(2026, 3, 1), CellValue::Time(9, 0, s), CellValue::Number(c.reading + s),
                            CellValue::Number(25)});
        DeviceRow device{"4", "924", "DO880"};
        device.readingUnit = c.recorded;
        WriteBook(path, device, {{"KV880ECML", {"Date", "Time", "EC", "temp"}, rows}});
        LogFile& v = LoadOn(path);
        ASSERT_EQ(v.WorkMode, 4);
        const GraphSeen s = Click(v);
        ASSERT_TRUE(s.window);
        EXPECT_EQ(s.points, 3);
        EXPECT_EQ(s.readingBox, c.caption);
        EXPECT_EQ(s.readingAxis, c.caption);
        ASSERT_FALSE(s.names.empty());
        EXPECT_EQ(s.names[0], c.caption) << "the legend";
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().prompt;
        LogFile::ResetInstance();
    }
}

// A KV 880 workbook of any variant is graphed with its legend and the unit on
// its value axis, as Open Graphic of the device shows them: the sample sheets
// name the reading, the temperature, the alarms and the setpoints, an
// instrument log its reading and temperature.
TEST_F(GraphicLog, AKV880WorkbookOfEveryVariantIsGraphedWithItsLegendAndUnit) {
    struct Case {
        const char *variant, *sheet, *reading;
        int mode;
        std::string unit;
        bool secondSetpoint;
    };
    const std::string uS = T(5363);
    const std::vector<Case> cases{
        {"122", "KV880EC", "EC", 0, uS, false},   {"822", "KV880TDS", "TDS", 3, "ppm", false},
        {"924", "KV880EC", "EC", 0, uS, true},    {"122", "KV880ECML", "EC", 4, uS, false},
        {"222", "KV880COPML", "Conc", 6, "%", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variant) + " " + c.sheet);
        const bool samples = c.mode <= 3;
        std::vector<std::string> columns{"Date", "Time", c.reading, "temp"};
        if (samples)
            for (const char* more : {"MinAlarm", "MaxAlarm", "R1SetPoint", "R2SetPoint"}) columns.push_back(more);
        std::vector<std::vector<CellValue>> rows;
        for (int s = 0; s < 3; ++s) {
            rows.push_back({CellValue::Date(2026, 3, 1), CellValue::Time(9, 0, s), CellValue::Number(120 + s),
                            CellValue::Number(25)});
            if (samples)
                for (double v : {100.0, 200.0, 150.0, 160.0}) rows.back().push_back(CellValue::Number(v));
        }
        const std::string path = Book("k880-legend.xlsx");
        WriteBook(path, {"4", c.variant, "DO880"}, {{c.sheet, columns, rows}});
        LogFile& v = LoadOn(path);
        ASSERT_EQ(v.WorkMode, c.mode);
        const GraphSeen s = Click(v);
        ASSERT_TRUE(s.window);
        EXPECT_TRUE(boxes.shown.empty());
        ASSERT_EQ(s.names.size(), 4u);
        EXPECT_EQ(s.names[0], c.unit);
        EXPECT_EQ(s.names[1], T(4139));
        EXPECT_EQ(s.readingAxis, c.unit);
        EXPECT_EQ(s.readingBox, c.unit);
        if (samples) {
            EXPECT_EQ(s.legend, (std::vector<std::string>{c.unit, T(4139), "", "", T(4772), T(4771), T(4773) + " 1",
                                                          T(4773) + " 2"}));
            // The lines the variant's log records: the 122 and 822, without a
            // second setpoint, record the first.
            std::vector<std::string> lines{T(4772), T(4771), T(4773) + " 1"};
            if (c.secondSetpoint) lines.push_back(T(4773) + " 2");
            EXPECT_EQ(s.lines, lines);
            EXPECT_DOUBLE_EQ(s.setpoint1Last, 150);
        }
        LogFile::ResetInstance();
    }
}

TEST_F(GraphicLog, ASheetThatCannotBeGraphedIsToldAndShowsNoWindow) {
    // A KV 880 instrument log exported with a temperature missing.
    const std::string path = Book("k880ml.xlsx");
    const std::vector<std::string> columns{"Date", "Time", "EC", "temp"};
    std::vector<std::vector<CellValue>> rows;
    for (int s = 0; s < 3; ++s)
        rows.push_back({CellValue::Date(2026, 3, 1), CellValue::Time(9, 0, s), CellValue::Number(1.23),
                        s == 1 ? CellValue() : CellValue::Number(25)});
    WriteBook(path, {"4", "924", "DO880"}, {{"KV880ECML", columns, rows}});
    LogFile& v = LoadOn(path);
    ASSERT_EQ(v.WorkMode, 4);
    ASSERT_EQ(v.LogGrid.Rows(), 5);

    ExpectToldNoGraph(v);
    EXPECT_EQ(Modulo3::Graph().GraphPointCount, 0);
}

// The workbook shown in the viewer can no longer be read when Graphic Log is
// clicked (removed, or overwritten by something that is no workbook): a
// workbook of every family, whether its graph is named by the sheet's columns,
// by the family's own names or read as an exported instrument log, is told
// alike, and no empty graph window shows.
TEST_F(GraphicLog, AWorkbookThatCannotBeReadAgainIsToldAndShowsNoWindow) {
    struct Case {
        DeviceRow device;
        const char* sheet;
    };
    const std::vector<Case> cases{
        {{"2", "222", "ZI640"}, "PH640"},          {{"3", "924", "DI671", "0", "0"}, "pH671"},
        {{"3", "924", "DI671", "0", "3"}, "pH671ML"}, {{"4", "122", "UM730"}, "MV730"},
        {{"5", "222", "ZI810"}, "RI810"},          {{"5", "222", "VI815"}, "DO815"},
        {{"7", "924", "DO880", "0", "0"}, "KV880EC"}, {{"7", "924", "DO880", "0", "4"}, "KV880ECML"},
        {{"6", "X", "QMA280", "0", "0"}, "QMA280"},
    };
    Platform::Workbook templ = Platform::Workbook::Open(folder.File("template.xlsx"));
    for (const Case& c : cases) {
        for (const bool removed : {true, false}) {
            SCOPED_TRACE(std::string(c.sheet) + (removed ? ", removed" : ", no workbook"));
            const std::string path = Book("gone.xlsx");
            WriteBook(path, c.device, {Records(c.sheet, templ.Sheet(std::string(c.sheet) + "$").Columns(), 3)});
            LogFile& v = LoadOn(path);
            ASSERT_EQ(v.LogGrid.Rows(), 5);
            if (removed)
                folder.Remove("gone.xlsx");
            else
                folder.WriteFile("gone.xlsx", "not a workbook");

            ExpectToldNoGraph(v);
            EXPECT_EQ(Modulo3::Graph().GraphPointCount, 0);
            boxes.shown.clear();
            LogFile::ResetInstance();
        }
    }
}

// A log longer than the graph holds is graphed to its limit and told so, the
// count apart from the words before it.
TEST_F(GraphicLog, ALogLongerThanTheGraphIsToldWithItsLimit) {
    const std::string path = Book("day.xlsx");
    std::vector<std::vector<CellValue>> rows;
    for (int i = 0; i < Modulo3::MaxGraphPoints + 10; ++i) {
        std::vector<CellValue> r = PHRecord(0);
        r[0] = CellValue::Date(2026, 3, 1 + i / 86400);
        r[1] = CellValue::Time(i / 3600 % 24, i / 60 % 60, i % 60);
        rows.push_back(std::move(r));
    }
    WriteBook(path, {}, {{"PH640", PHColumns(), rows}});
    Modulo3::SetPointLimitNotice([](const std::string& text, const std::string& title) {
        Platform::MsgBox(text, Platform::MbOkOnly, title);
    });
    LogFile& v = LoadOn(path);
    const GraphSeen s = Click(v);
    Modulo3::SetPointLimitNotice(nullptr);
    EXPECT_TRUE(s.window);
    EXPECT_EQ(s.points, Modulo3::MaxGraphPoints);
    ASSERT_EQ(boxes.shown.size(), 1u);
    const QString prompt = QString::fromStdString(boxes.shown[0].prompt);
    EXPECT_TRUE(prompt.startsWith(QString::fromStdString(T(665)).trimmed()));
    EXPECT_TRUE(prompt.simplified().endsWith(" 16384")) << boxes.shown[0].prompt;
    EXPECT_EQ(boxes.shown[0].title, T(667));
}

}  // namespace
