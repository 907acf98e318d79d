// Drawing of the graph: a fixture graph is recorded into a QPicture (the
// metafile), played into an image and checked at the pixels of known
// elements; the texts are checked through a recording paint device.
#include <gtest/gtest.h>

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPicture>
#include <QTextItem>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "graphs/GraphDrawing.h"
#include "graphs/GraphEnvironment.h"
#include "graphs/GraphModel.h"
#include "WindowChecks.h"

using namespace Modulo3;

namespace {

// Records every text drawn and where its top-left corner is.
struct DrawnText {
    std::string text;
    QPointF baseline;
    int pixelSize;
};

class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & QPaintEngine::DirtyFont) font_ = state.font();
        if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        texts.push_back({item.text().toStdString(), transform_.map(p), font_.pixelSize()});
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<DrawnText> texts;

private:
    QFont font_;
    QTransform transform_;
};

class RecordingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth: return 1000;
            case PdmHeight: return 600;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 96;
            case PdmDepth: return 32;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return 1 * QPaintDevice::devicePixelRatioFScale();
            default: return 1000;
        }
    }
    mutable RecordingEngine engine;
};

const DrawnText* FindText(const std::vector<DrawnText>& texts, const std::string& text) {
    for (const DrawnText& t : texts)
        if (t.text == text) return &t;
    return nullptr;
}

class GraphDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearGraphData();
        SetLogDecimalSeparator('.');
        InitGraphFont();
        Host().Text = [](int n) -> std::string {
            switch (n) {
                case 478: return "Time";
                case 652: return "Legend";
                default: return "";
            }
        };
        GraphedDevice& dev = GraphDevice();
        dev = GraphedDevice{};
        dev.DeviceType = "ZI640";
        dev.InfoString = " TITLE";

        // Three points over one minute; Y1 flat at 5, Y2 leaving the top of
        // its range in the middle, Y3 and Y4 flat.
        GraphModel& g = Graph();
        g.GraphQuantityCount = 4;
        g.GraphQuantityNames[1] = "pH";
        g.GraphQuantityNames[2] = "mV";
        g.GraphQuantityNames[3] = "Temp";
        g.GraphQuantityNames[4] = "ORP";
        g.GraphQuantityNames[5] = "Max Alarm";
        for (int k = 1; k <= 4; ++k) g.GraphSeriesFlags[k] = 1;
        g.GraphPointCount = 3;
        g.GraphStartTime = DateToDayNumber(2024, 3, 10) + (23 * 3600 + 59 * 60 + 30) / 86400.0;
        const double t[] = {0, 30, 60};
        const double y2[] = {5, 20, 5};
        for (int i = 1; i <= 3; ++i) {
            g.GraphTime[i] = t[i - 1];
            g.GraphY1[i] = 5;
            g.GraphY2[i] = y2[i - 1];
            g.GraphY3[i] = 2;
            g.GraphY4[i] = 8;
            g.GraphMaxAlarm[i] = 20;
        }
        for (int k = 1; k <= 4; ++k) g.GraphSeriesRange[k] = {0, 10};
        g.GraphSeriesRange[5] = {0, 20};
        g.GraphAxisDecimals[1] = 1;
        g.GraphWindowStart = 0;
        g.GraphWindowLength = 60;
        g.GraphWindowEnd = 60;
        g.GraphDrawLines = 1;
        g.GraphDrawPoints = 0;
    }
    void TearDown() override {
        Host().Text = nullptr;
        ClearGraphData();
        GraphDevice() = GraphedDevice{};
    }

    // Records the graph into a metafile and plays it into a white image.
    QImage Render(int colourMode, int width = 1000, int height = 600) {
        QPicture picture;
        {
            QPainter p(&picture);
            p.setBrush(Qt::white);
            int left = 220, top = 30, right = width - 40, bottom = height - 85;
            DrawGraph(p, left, top, right, bottom, colourMode);
        }
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.drawPicture(0, 0, picture);
        p.end();
        return image;
    }

    static bool HasColourIn(const QImage& image, QRect area, QColor colour) {
        area = area.intersected(image.rect());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y) == colour) return true;
        return false;
    }
};

const QColor Blue(0, 0, 128), Green(0, 128, 0), LightRed(255, 0, 0), Magenta(255, 0, 255),
    LightBlue(0, 0, 255), Grey(192, 192, 192), Black(0, 0, 0);

}  // namespace

TEST_F(GraphDrawingTest, AxesGridLegendAndClippedCurvesInPlace) {
    QImage image = Render(1);
    // Kept beside the other pictures for a look.
    image.save(QString::fromStdString(TestSupport::ScreenshotFolder() + "graph-fixture.png"), "PNG");

    // Four value axes at 60, 110, 160, 210 in their series colours.
    EXPECT_EQ(image.pixelColor(60, 200), Blue);
    EXPECT_EQ(image.pixelColor(110, 200), Green);
    EXPECT_EQ(image.pixelColor(160, 200), LightRed);
    EXPECT_EQ(image.pixelColor(210, 200), Magenta);
    // Plot frame from 220 in light grey; inner grid line at a sixth.
    EXPECT_EQ(image.pixelColor(220, 100), Grey);
    EXPECT_EQ(image.pixelColor(220 + 740 / 6, 100), Grey);
    EXPECT_EQ(image.pixelColor(500, 30), Grey);
    // Legend box: black frame from left - 200 to right, 40..80 below the plot.
    EXPECT_EQ(image.pixelColor(500, 515 + 40), Black);
    EXPECT_EQ(image.pixelColor(20, 575), Black);
    // Y1 flat at 5 of 0..10: row 272 (272.5 rounded to even).
    EXPECT_EQ(image.pixelColor(600, 272), Blue);
    // Y2 rises out of its range: drawn up to the top edge, never above it.
    EXPECT_TRUE(HasColourIn(image, QRect(290, 100, 20, 40), Green));
    EXPECT_FALSE(HasColourIn(image, QRect(0, 0, 1000, 30), Green));
    // Between the two top crossings (x 343 and 837) nothing is drawn.
    EXPECT_FALSE(HasColourIn(image, QRect(360, 31, 460, 40), Green));
    EXPECT_TRUE(HasColourIn(image, QRect(830, 31, 14, 10), Green));
}

TEST_F(GraphDrawingTest, HiddenQuantitiesMoveThePlotAndLinesUseTheWidenedY1Range) {
    GraphModel& g = Graph();
    g.GraphSeriesFlags[1] = 0;
    g.GraphSeriesFlags[3] = 0;
    g.GraphSeriesFlags[4] = 0;
    g.GraphSeriesFlags[SeriesMaxAlarm] = 1;
    QImage image = Render(1);
    // Only Y2 shown: the plot starts at 70 and the Y2 axis stands at 60.
    EXPECT_EQ(image.pixelColor(60, 200), Green);
    EXPECT_EQ(image.pixelColor(70, 100), Grey);
    EXPECT_NE(image.pixelColor(220, 100), Grey);
    // The maximum-alarm line at 20 lies on top of the Y1 range widened to 0..20.
    EXPECT_TRUE(HasColourIn(image, QRect(300, 29, 400, 3), LightBlue));
    EXPECT_FALSE(HasColourIn(image, QRect(0, 0, 1000, 600), Blue)) << "Y1 itself stays hidden";
}

TEST_F(GraphDrawingTest, ColourModeZeroDrawsSeriesInBlackButKeepsTheGridGrey) {
    Graph().GraphDrawPoints = 1;
    QImage image = Render(0);
    EXPECT_EQ(image.pixelColor(60, 200), Black);
    EXPECT_EQ(image.pixelColor(600, 272), Black);
    EXPECT_EQ(image.pixelColor(220, 100), Grey);
    for (QColor c : {Blue, Green, LightRed, Magenta, LightBlue})
        EXPECT_FALSE(HasColourIn(image, image.rect(), c)) << c.name().toStdString();
}

TEST_F(GraphDrawingTest, LabelsLegendTitleAndTimeAxisTexts) {
    // A basic pH graph: three quantities, the threshold columns behind them.
    GraphModel& g = Graph();
    g.GraphQuantityCount = 3;
    g.GraphSeriesFlags[4] = 0;
    g.GraphQuantityNames[4] = "Max Alarm";
    g.GraphSeriesFlags[SeriesMaxAlarm] = 1;
    GraphDevice().CrtTempUnit = 1;
    RecordingDevice device;
    {
        QPainter p(&device);
        int left = 220, top = 30, right = 960, bottom = 515;
        DrawGraph(p, left, top, right, bottom, 1);
        EXPECT_EQ(left, 170);  // Y4 hidden: the caller's left edge moves 50
    }
    const auto& texts = device.engine.texts;
    // Y1 labels with one decimal, bottom to top; the reference line widens
    // the Y1 range to 0..20.
    for (const char* label : {"0.0", "4.0", "8.0", "12.0", "16.0", "20.0"})
        EXPECT_NE(FindText(texts, label), nullptr) << label;
    // Unit captions: "pH" as it stands, "Temp" in Fahrenheit.
    EXPECT_NE(FindText(texts, "pH"), nullptr);
    EXPECT_NE(FindText(texts, "\u00B0F"), nullptr);
    // Legend: the quantity names and the first threshold column for line 5.
    EXPECT_NE(FindText(texts, "Max Alarm"), nullptr);
    EXPECT_NE(FindText(texts, "Legend"), nullptr);
    // The title starts at left', 25 above the plot, 11 pixels high.
    const DrawnText* title = FindText(texts, " TITLE");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->pixelSize, 11);
    // Time labels every 10 s; the date under the first label and again only
    // where the day changes (the window crosses midnight at 30 s).
    for (const char* time : {"23:59:30", "23:59:40", "23:59:50", "00:00:00", "00:00:10", "00:00:20", "00:00:30"})
        EXPECT_NE(FindText(texts, time), nullptr) << time;
    int dates = 0;
    for (const DrawnText& t : texts)
        if (t.text.size() == 10 && t.text[4] == '/') ++dates;
    EXPECT_EQ(dates, 2);
    EXPECT_NE(FindText(texts, "2024/03/10"), nullptr);
    EXPECT_NE(FindText(texts, "2024/03/11"), nullptr);
}

TEST_F(GraphDrawingTest, SegmentRulesAtTheEdges) {
    // Draws one series and counts the pieces drawn through a line-recording
    // image: a missing value breaks the curve, a point right of the plot
    // drops its whole segment, a point on the maximum keeps its marker.
    GraphModel& g = Graph();
    for (int k = 2; k <= 4; ++k) g.GraphSeriesFlags[k] = 0;
    g.GraphPointCount = 5;
    const double t[] = {0, 10, 20, 30, 70};
    const double v[] = {5, NoValue, 5, 10, 5};
    for (int i = 1; i <= 5; ++i) {
        g.GraphTime[i] = t[i - 1];
        g.GraphY1[i] = v[i - 1];
    }
    g.GraphDrawPoints = 1;
    QImage image = Render(1);
    const int left = 70;  // three hidden quantities
    auto X = [&](double s) { return left + static_cast<int>(std::nearbyint(s * (960 - left) / 60.0)); };
    // No line on either side of the missing point.
    EXPECT_FALSE(HasColourIn(image, QRect(X(2), 270, X(18) - X(2), 5), Blue));
    // Point 4 sits exactly on the maximum: its marker is drawn at the top.
    EXPECT_TRUE(HasColourIn(image, QRect(X(30) - 2, 28, 5, 5), Blue));
    // The segment to the point right of the plot is left out whole.
    EXPECT_FALSE(HasColourIn(image, QRect(X(32), 40, 960 - X(32), 400), Blue));
}

TEST_F(GraphDrawingTest, AxisLabelsCarryTheDecimalsThatTellThemApartAndPlaceThePoints) {
    // The chosen decimals are kept where the six labels differ with them and
    // each reads its tick's value, and raised where they would repeat or
    // misplace the points read against them.
    struct Case {
        double mn, mx;
        int chosen, decimals;
    };
    const Case cases[] = {
        {0, 20, 0, 0},     // 0, 4, 8 ...: whole numbers differ
        {0, 20, 2, 2},     // the operator's choice stands
        {6.9, 7.9, 0, 1},  // 6.9, 7.1, 7.3 ...
        {7.0, 7.05, 0, 2},  // 7.00, 7.01 ...
        {7.0, 7.0, 0, 0},  // one value: nothing to tell apart
        {5, 10, -1, 0},
        // Ticks 1.546, 1.646 ...: "1.5", "1.6" differ but put a reading of
        // 1.58 near "1.5"; "1.55" is within a twentieth of a division.
        {1.546, 2.046, 0, 2},
        {1.546, 2.046, 1, 2},
        {1.546, 1.846, 0, 3},  // a division of 0.06: 1.55 is too far from 1.546
        {1e-7, 2e-7, 0, 6},    // six decimals at most
    };
    for (const Case& c : cases) EXPECT_EQ(AxisLabelDecimals(c.mn, c.mx, c.chosen), c.decimals) << c.mn << ".." << c.mx;

    // A basic pH log of pH 6.9 to 7.9 with no decimals chosen: the pH axis
    // reads 6.9 .. 7.9, six different labels.
    GraphModel& g = Graph();
    for (int k = 2; k <= 4; ++k) g.GraphSeriesFlags[k] = 0;
    g.GraphSeriesRange[1] = {6.9, 7.9};
    g.GraphAxisDecimals[1] = 0;
    RecordingDevice device;
    {
        QPainter p(&device);
        int left = 220, top = 30, right = 960, bottom = 515;
        DrawGraph(p, left, top, right, bottom, 1);
    }
    for (const char* label : {"6.9", "7.1", "7.3", "7.5", "7.7", "7.9"})
        EXPECT_NE(FindText(device.engine.texts, label), nullptr) << label;
}

namespace {

// A picture drawn straight into an image, or recorded and played into one
// (the print rendering and the file copy).
QImage Drawn(bool recorded, const std::function<void(QPainter&)>& paint) {
    QImage image(480, 230, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (recorded) {
        QPicture picture;
        {
            QPainter recorder(&picture);
            paint(recorder);
        }
        QPainter player(&image);
        player.drawPicture(0, 0, picture);
    } else {
        QPainter p(&image);
        paint(p);
    }
    return image;
}

// Where two pictures differ first, and in how many pixels.
std::string Difference(const QImage& a, const QImage& b) {
    int count = 0, fx = -1, fy = -1;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0) {
                fx = x;
                fy = y;
            }
    return std::to_string(count) + " pixels differ, the first at " + std::to_string(fx) + "," + std::to_string(fy);
}

// A repeatable stream of numbers in [0, 1).
struct Random {
    uint32_t seed = 12345;
    double operator()() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / (1u << 24);
    }
};

}  // namespace

// A full log has far more points than the plot has pixel columns, so most
// line pieces run up and down one column. Recorded and played, as the print
// rendering and the file copy draw them, the pieces kept must draw the very
// pixels that all the pieces draw, with every pen style of the series: the
// pieces of chains that run smoothly, jump, stay flat, break where the
// curve left the plot and go on from another place, and cross columns.
TEST(GraphThinning, LinePiecesInOneColumnDrawTheSamePixelsWhenThinned) {
    Random random;
    std::vector<QLine> pieces;
    QPoint at(20, 100);
    for (int i = 0; i < 20000; ++i) {
        const int x = 20 + i / 45;  // about 45 points a column
        int y = at.y();
        const double r = random();
        if (i < 6000) y = 110 + static_cast<int>(std::lround(80 * std::sin(i / 300.0)));
        else if (i < 12000) y += static_cast<int>(std::lround((random() - 0.5) * (r < 0.1 ? 30 : 6)));
        else if (i >= 15000) y = 110 + static_cast<int>(std::lround(100 * std::sin(i / 60.0)));
        y = std::clamp(y, 10, 210);
        const QPoint next(x, y);
        if (r < 0.02) {
            // The curve left the plot: the next piece starts elsewhere.
            pieces.emplace_back(at, QPoint(at.x(), 10));
            at = QPoint(x, 210);
        }
        pieces.emplace_back(at, next);
        at = next;
    }
    for (int style = 0; style <= 4; ++style) {
        {
            SCOPED_TRACE("pen style " + std::to_string(style));
            QPen pen(Qt::blue);
            pen.setWidth(0);
            pen.setCosmetic(true);
            pen.setStyle(QtPenStyle(style));
            pen.setCapStyle(Qt::FlatCap);
            std::vector<QLine> thinned = pieces;
            const int dash = style == 0 ? 0 : style == 2 ? 1 : 4;
            ThinVerticalRuns(thinned, dash);
            EXPECT_LT(thinned.size(), style == 2 ? pieces.size() : pieces.size() / 2);
            auto draw = [&pen](const std::vector<QLine>& lines) {
                return [&pen, &lines](QPainter& p) {
                    p.setPen(pen);
                    p.drawLines(lines.data(), static_cast<int>(lines.size()));
                };
            };
            const QImage all = Drawn(true, draw(pieces)), kept = Drawn(true, draw(thinned));
            EXPECT_TRUE(all == kept) << Difference(all, kept);
        }
    }
}

// Each marker drawn on a pixel that already has one of its series is left
// out: the picture is the one that drawing every point's marker gives.
TEST(GraphThinning, MarkersOnOccupiedPixelsAreLeftOutWithoutChangingThePicture) {
    const int left = 40, top = 10, right = 440, bottom = 210;
    const int count = MaxGraphPoints;
    auto times = std::make_unique<GraphBuffer>();
    auto values = std::make_unique<GraphBuffer>();
    Random random;
    double walk = 5;
    for (int i = 1; i <= count; ++i) {
        (*times)[i] = i * 10.0;
        // A smooth stretch, a noisy walk, a flat run, gaps, and excursions
        // beyond the axis.
        if (i < 4000) walk = 5 + 4 * std::sin(i / 80.0);
        else if (i < 8000) walk += (random() - 0.5) * 0.6;
        else if (i < 9000) walk = 3;
        else walk = 5 + 7 * std::sin(i / 40.0) + (random() - 0.5);
        (*values)[i] = i % 997 == 0 ? NoValue : walk;
    }
    const double timeMin = 5000, timeMax = count * 10.0 - 3000, valueMin = 1, valueMax = 9;
    for (const bool recorded : {false, true}) {
        for (int marker = 1; marker <= 8; ++marker) {
            SCOPED_TRACE(std::string(recorded ? "recorded, " : "direct, ") + "marker " + std::to_string(marker));
            const QImage thinned = Drawn(recorded, [&](QPainter& p) {
                DrawSeriesMarkers(p, left, top, right, bottom, count, *times, *values, timeMin, valueMin, timeMax,
                                  valueMax, 12, marker);
            });
            // The series draws its markers' black centre pixels after all
            // its markers: so does the reference.
            const QImage reference = Drawn(recorded, [&](QPainter& p) {
                GraphBuffer one{}, oneValue{};
                std::vector<QPoint> centres;
                for (int i = 1; i <= count; ++i) {
                    one[1] = (*times)[i];
                    oneValue[1] = (*values)[i];
                    DrawSeriesMarkers(p, left, top, right, bottom, 1, one, oneValue, timeMin, valueMin, timeMax,
                                      valueMax, 12, marker);
                    const double t = (*times)[i], v = (*values)[i];
                    if (t >= timeMin && t <= timeMax && v >= valueMin && v <= valueMax)
                        centres.emplace_back(RoundPixel(left + (t - timeMin) * (right - left) / (timeMax - timeMin)),
                                             RoundPixel(bottom - (v - valueMin) * (bottom - top) / (valueMax - valueMin)));
                }
                if (marker % 2 == 0) {
                    QPen black(Qt::black);
                    black.setWidth(0);
                    black.setCosmetic(true);
                    p.setPen(black);
                    for (const QPoint& c : centres) p.drawPoint(c);
                }
            });
            EXPECT_TRUE(thinned == reference) << Difference(thinned, reference);
        }
    }
}

// Drawn straight into an image, as the window draws, a series' markers are
// copied from one marker drawn once: the pixels must be those of each marker
// drawn by itself, wherever it lies on a large picture (its edges included,
// where markers are cut), with the window's white fill and with none.
TEST(GraphThinning, MarkersCopiedIntoTheWindowsImageMatchMarkersDrawnOneByOne) {
    const int width = 1000, height = 600, step = 11;
    const int left = -6, top = -6, right = width + 6, bottom = height + 6;
    auto times = std::make_unique<GraphBuffer>();
    auto values = std::make_unique<GraphBuffer>();
    std::vector<QPoint> at;
    for (int x = left; x <= right; x += step)
        for (int y = top; y <= bottom; y += step) at.emplace_back(x, y);
    ASSERT_LE(static_cast<int>(at.size()), MaxGraphPoints);
    for (size_t i = 0; i < at.size(); ++i) {
        // Time and value land each point on its pixel exactly.
        (*times)[static_cast<int>(i) + 1] = at[i].x() - left;
        (*values)[static_cast<int>(i) + 1] = bottom - at[i].y();
    }
    const int count = static_cast<int>(at.size());
    auto picture = [&](const QBrush& brush, const std::function<void(QPainter&)>& paint) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setBrush(brush);
        paint(p);
        return image;
    };
    for (const QBrush& brush : {QBrush(Qt::white), QBrush(Qt::NoBrush)}) {
        for (int marker = 1; marker <= 8; ++marker) {
            SCOPED_TRACE(std::string(brush.style() == Qt::NoBrush ? "no fill, " : "white fill, ") + "marker " +
                         std::to_string(marker));
            const QImage series = picture(brush, [&](QPainter& p) {
                DrawSeriesMarkers(p, left, top, right, bottom, count, *times, *values, 0, 0, right - left,
                                  bottom - top, 12, marker);
            });
            const QImage oneByOne = picture(brush, [&](QPainter& p) {
                for (const QPoint& point : at) DrawMarker(p, point.x(), point.y(), 12, marker);
            });
            EXPECT_TRUE(series == oneByOne) << Difference(series, oneByOne);
        }
    }
}
