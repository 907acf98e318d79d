/*
 * Paints a trend graph through a QPainter: legend, grid, up to four value axes, up to eight
 * curves, title and time axis. The small accessors at the top decide where the input comes from:
 * the GraphScene that t_scene points to, or the program's live model, device, texts and separators
 * when it is null. TakeGraphScene copies that live state, and the scene overload of DrawGraph
 * installs the copy for one call and then runs the ordinary DrawGraph. Texts go through
 * DrawTextInRect, which sets the thread's GraphFont before building the Qt font, so GraphFont is
 * working state as well as input.
 */
#include "graphs/GraphDrawing.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QTransform>
#include <QLine>
#include <QPen>
#include <QRect>
#include <QString>
#include <algorithm>
#include <utility>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <vector>

#include "graphs/GraphEnvironment.h"
#include "graphs/GraphPainting.h"
#include "platform/StateRegistry.h"
#include "platform/TextHelpers.h"

namespace Modulo3 {

// A new thread starts with height 0, weight 0 and no face name. TextFont copes with that by
// falling back to Arial, normal weight and at least one pixel.
thread_local GraphFontDescription GraphFont;

namespace {

// The scene a drawing on this thread reads instead of the program's model.
// kept across resets: set and put back around each drawing, never left set
thread_local const GraphScene* t_scene = nullptr;

// The language texts the drawing writes.
namespace Txt {
constexpr int TimeAxis = 478;     // "Time"
constexpr int Legend = 652;       // "Legend"
constexpr int Microsiemens = 5363;  // "uS"
constexpr int Celsius = 5376;     // "°C"
constexpr int Fahrenheit = 5377;  // "°F"
constexpr int Temperature = 4139;  // "Temperature"
}  // namespace Txt
// A number that the drawing passes to Text() has to be listed here as well, because TakeGraphScene
// copies only these. From a scene, an unlisted number reads as an empty string and its caption
// disappears without an error.
constexpr int SceneTexts[] = {Txt::TimeAxis,  Txt::Legend,     Txt::Microsiemens,
                              Txt::Celsius,   Txt::Fahrenheit, Txt::Temperature};

// Drawing code has to reach the model and the device through these accessors. A direct call to
// Graph() or GraphDevice() would read live data even while a scene is being drawn on another
// thread.
const GraphModel& Model() { return t_scene ? t_scene->model : Graph(); }
const GraphedDevice& Device() { return t_scene ? t_scene->device : GraphDevice(); }
// The graph profile of the device type; a scene's own is the one of its device.
const Registry::GraphProfile& ProfileOf(const std::string& type) {
    // With a scene set, the type argument is ignored, so a caller should pass only the type of
    // Device().
    return t_scene ? t_scene->profile : GraphProfileOf(type);
}
std::string Text(int n) {
    if (!t_scene) return GraphText(n);
    auto it = t_scene->texts.find(n);
    return it == t_scene->texts.end() ? std::string() : it->second;
}
char DecimalSeparator() { return t_scene ? t_scene->decimalSeparator : LogDecimalSeparator(); }
char DateSeparator() { return t_scene ? t_scene->dateSeparator : GraphDateSeparator(); }
char TimeSeparator() { return t_scene ? t_scene->timeSeparator : GraphTimeSeparator(); }

// Splits a date-time value into calendar date and second of the day, the
// seconds rounded to the nearest whole second.
void SplitDateTime(double dateTime, int& year, int& month, int& day, long& second) {
    // floor rather than a cast keeps the fraction between 0 and 1 for values before the epoch too:
    // -0.25 gives day -1 and fraction 0.75.
    double whole = std::floor(dateTime);
    double fraction = dateTime - whole;
    double seconds = fraction * 86400.0;
    double s = std::floor(seconds);
    if (seconds - s >= 0.5) s += 1.0;
    long days = static_cast<long>(whole);
    // Rounding can reach a full day: 23:59:59.6 becomes 86400 seconds, which has to turn into
    // 00:00:00 of the next day, or the time would print as 24:00:00.
    if (s >= 86400) {
        s = 0;
        days += 1;
    }
    second = static_cast<long>(s);
    // Days since 30 December 1899 to a civil date (days from 1970-01-01 is
    // days - 25569).
    long z = days - 25569 + 719468;
    // Counts in eras of 400 years, 146097 days each, with years that begin on 1 March so that the
    // leap day falls at the end. Day 25569 gives z = 719468, era 4, doe 135080, yoe 369 and doy
    // 306, hence mp 10 and 1 January. The adjustment for negative z makes the division round down.
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long doe = z - era * 146097;
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long y = yoe + era * 400;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long mp = (5 * doy + 2) / 153;
    long d = doy - (153 * mp + 2) / 5 + 1;
    long m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year before, so they get one added: in the
    // example above 1969 becomes 1970.
    year = static_cast<int>(y + (m <= 2 ? 1 : 0));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

// Cuts in QString units instead of bytes, so a character that takes several bytes in UTF-8, such
// as the degree sign, is not split.
std::string FirstCharacters(const std::string& text, int count) {
    QString q = QString::fromStdString(text);
    return q.left(count).toStdString();
}

}  // namespace

QColor PaletteColour(int index) {
    static const QColor palette[16] = {
        QColor(0, 0, 0),       QColor(0, 0, 128),   QColor(0, 128, 0),     QColor(0, 128, 128),
        QColor(128, 0, 0),     QColor(128, 0, 128), QColor(128, 128, 0),   QColor(192, 192, 192),
        QColor(128, 128, 128), QColor(0, 0, 255),   QColor(0, 255, 0),     QColor(0, 255, 255),
        QColor(255, 0, 0),     QColor(255, 0, 255), QColor(255, 255, 0),   QColor(255, 255, 255),
    };
    // An index outside 0 to 15 is drawn in black instead of reading past the table.
    if (index < 0 || index > 15) return palette[0];
    return palette[index];
}

int SeriesColour(int k, int colourMode, const std::string& deviceType) {
    // Colour mode 0 draws each series in black, index 0. The check on k also guards the index into
    // SeriesColours below.
    if (colourMode == 0 || k < 1 || k > 8) return 0;
    return ProfileOf(deviceType).SeriesColours[static_cast<size_t>(k)];
}

// Series 1 to 5 take styles 0 to 4 and series 6 to 8 start again at 1, so a style alone does not
// identify a series: 2 and 6 are both dashed. The marker type, which is k itself, still differs.
int GetSeriesPenStyle(int k) { return k <= 5 ? k - 1 : k - 5; }

Qt::PenStyle QtPenStyle(int style) {
    switch (style) {
        case 0: return Qt::SolidLine;
        case 1: return Qt::DashLine;
        case 2: return Qt::DotLine;
        case 3: return Qt::DashDotLine;
        case 4: return Qt::DashDotDotLine;
        default: return Qt::SolidLine;
    }
}

int RoundPixel(double value) {
    // NaN and infinities give 0, and the result is held to the signed 16-bit range before the
    // cast, since converting a double that does not fit an int is undefined. So 2.5 gives 2, 3.5
    // gives 4 and 40000 gives 32767.
    if (!std::isfinite(value)) return 0;
    double r = std::nearbyint(value);
    if (r > 32767) return 32767;
    if (r < -32768) return -32768;
    return static_cast<int>(r);
}

void InitGraphFont() {
    GraphFont = GraphFontDescription{};
    // The sign has no effect on the drawing, as TextFont takes the absolute value: -13 means 13
    // pixels. Of these fields TextFont uses the height, weight, italic, underline, strike-out and
    // face name.
    GraphFont.Height = -13;
    GraphFont.Width = 0;
    GraphFont.Escapement = 0;
    GraphFont.Orientation = 0;
    GraphFont.Weight = 400;
    GraphFont.Italic = 0;
    GraphFont.Underline = 0;
    GraphFont.StrikeOut = 0;
    GraphFont.CharSet = 0;
    GraphFont.OutPrecision = 3;
    GraphFont.ClipPrecision = 3;
    GraphFont.Quality = 1;
    GraphFont.PitchAndFamily = 34;
    GraphFont.FaceName = "Arial";
}

namespace {

// The font of the graph's texts at the height GraphFont holds.
QFont TextFont() {
    QFont font(QString::fromStdString(GraphFont.FaceName.empty() ? "Arial" : GraphFont.FaceName));
    font.setStyleHint(QFont::SansSerif);
    // Qt accepts only pixel sizes above zero, and a very flat text box can round to a height of 0,
    // hence the lower bound of 1.
    font.setPixelSize(std::max(1, std::abs(GraphFont.Height)));
    font.setWeight(GraphFont.Weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(GraphFont.Italic != 0);
    font.setUnderline(GraphFont.Underline != 0);
    font.setStrikeOut(GraphFont.StrikeOut != 0);
    return font;
}

}  // namespace

// Tries box heights from 22 downwards and stops at the first whose text fits between place and
// limit. The type is half the box height, as in DrawTextInRect, so the measured width belongs to
// the font that will be drawn. If none fits, the loop ends at 22 * 2 / 3 = 14 and the title may
// still run past the limit.
int TitleHeight(QPainter& dc, int place, int limit, const std::string& title) {
    const int keptHeight = GraphFont.Height;
    const QString text = QString::fromStdString(title);
    int height = TitleTextHeight;
    for (; height > TitleTextHeight * 2 / 3; --height) {
        GraphFont.Height = -RoundPixel(height / 2.0);
        if (QFontMetrics(TextFont(), dc.device()).horizontalAdvance(text) <= limit - place) break;
    }
    // The loop changes GraphFont only because TextFont reads its height from there, so the
    // caller's height is put back.
    GraphFont.Height = keptHeight;
    return height;
}

// The box sets the type size and a starting point; it neither clips nor wraps the text. For angle
// 0 the type is half the box height and starts at mid-height: a box from 10 to 30 gives 10 pixel
// type whose top is at 20. Angles are in tenths of a degree, and any angle other than 0 takes the
// size from the box width instead. GraphFont keeps the new height and escapement afterwards.
int DrawTextInRect(QPainter& dc, int left, int top, int right, int bottom, const std::string& text,
                   int angle, int alignment) {
    PainterState keep(dc);
    const int h = angle == 0 ? bottom - top : right - left;
    GraphFont.Escapement = angle;
    GraphFont.Height = -RoundPixel(h / 2.0);
    dc.setFont(TextFont());
    dc.setPen(QPen(GraphTextColour()));

    int x = 0;
    int y = RoundPixel(top + (bottom - top) / 2.0);
    if (angle == 0) {
        // Alignment picks only the x where the text begins; the text itself runs to the right from
        // there. Alignment 0 therefore starts at the middle of the box and does not centre the
        // text, and 2 starts at the right edge.
        if (alignment == 1) x = left;
        else if (alignment == 2) x = right;
        else x = RoundPixel(left + (right - left) / 2.0);
    } else if (angle == 900) {
        x = RoundPixel(right - (right - left) / 2.0);
    } else {
        x = RoundPixel(left + (right - left) / 2.0);
    }
    const QString q = QString::fromStdString(text);
    if (angle == 0) {
        dc.drawText(QRect(x, y, 4000, 1000), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, q);
    } else {
        dc.save();
        dc.translate(x, y);
        // QPainter turns clockwise for positive angles, so the sign is reversed: 900 makes the
        // text read upwards. Moving the origin first makes the text turn about its own starting
        // point.
        dc.rotate(-angle / 10.0);
        dc.drawText(QRect(0, 0, 4000, 1000), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, q);
        dc.restore();
    }
    return 1;
}

void DrawGraphGrid(QPainter& dc, int left, int top, int right, int bottom, int verticalDivisions,
                   int horizontalDivisions, int colour) {
    PainterState keep(dc);
    QPen pen(PaletteColour(colour));
    // A cosmetic pen of width 0 stays one device pixel wide whatever scaling the painter has, so
    // the grid does not thicken on a high-resolution target.
    pen.setWidth(0);
    pen.setCosmetic(true);
    dc.setPen(pen);
    dc.drawRect(GdiBox(left, top, right, bottom));
    // The loop leaves out both edges, which the frame has already drawn. Each position is computed
    // from the left edge, so rounding errors do not add up: a width of 100 in 6 divisions gives
    // offsets 17, 33, 50, 67 and 83.
    for (int i = 1; i < verticalDivisions; ++i) {
        int x = RoundPixel(left + static_cast<double>(right - left) * i / verticalDivisions);
        dc.drawLine(x, top, x, bottom);
    }
    for (int i = 1; i < horizontalDivisions; ++i) {
        int y = RoundPixel(top + static_cast<double>(bottom - top) * i / horizontalDivisions);
        dc.drawLine(left, y, right, y);
    }
}

std::string AxisUnitCaption(int k, const std::string& name, int tempUnit) {
    // The temperature is "Temp" or, where a family names it by the language
    // text (the KV 880), that text: both axes carry the degree symbol.
    if (name == "Temp" || (!name.empty() && name == Text(Txt::Temperature))) return DegreeSymbol(tempUnit);
    // Names that are not units themselves are turned into one, EC into uS and TDS into ppm; other
    // known names are shown as they are. A name missing from the list for its axis gives no
    // caption, so a new quantity has to be added below.
    auto mapped = [&](const std::string& n) -> std::string {
        if (n == "EC") return "uS";
        if (n == "TDS") return "ppm";
        return n;
    };
    std::vector<std::string> known;
    if (k == 4) {
        known = {"pH", "EC", "mV", "Temp", "TDS", "Chlorine", "ORP"};
    } else {
        known = {"pH", "EC", "mV", "Temp", "TDS", "Chlorine", "ORP", Text(Txt::Microsiemens), "%", "ppm",
                 "ppt", "mS", Text(Txt::Celsius), Text(Txt::Fahrenheit)};
        if (k == 1) {
            known.push_back("Chlorine Conc.");
            known.push_back("Bromine");
            known.push_back("Iodine");
        }
    }
    if (std::find(known.begin(), known.end(), name) != known.end()) return mapped(name);
    return "";
}

std::string ValueAxisCaption(int k) {
    const GraphedDevice& dev = Device();
    if (k == 1 && !dev.QuantityUnit.empty()) return dev.QuantityUnit;
    return AxisUnitCaption(k, Model().GraphQuantityNames[k], dev.CrtTempUnit);
}

// Entries 1 to 4 use their own quantity name, or nothing beyond the quantity count. Higher entries
// borrow the name that stands LegendShift places earlier: with shift 4, skip 0 and two quantities,
// entry 5 shows name 1 and entry 6 shows name 2.
std::string LegendName(int k) {
    const GraphModel& g = Model();
    const int n = g.GraphQuantityCount;
    if (k <= 4) return k <= n ? g.GraphQuantityNames[k] : std::string();
    const Registry::GraphProfile& profile = ProfileOf(Device().DeviceType);
    int d = profile.LegendShift, e = profile.LegendSkip;
    // Once a profile lists work modes, they replace its general shift and skip. A mode that is not
    // listed gets -1, which the next test turns into an empty name.
    if (!profile.Modes.empty()) {
        const auto mode = profile.Modes.find(g.GraphWorkMode);
        d = mode == profile.Modes.end() ? -1 : mode->second.LegendShift;
        e = mode == profile.Modes.end() ? -1 : mode->second.LegendSkip;
    }
    if (d < 0 || k <= n + e || k - d < 0 || k - d > 15) return "";
    return g.GraphQuantityNames[k - d];
}

// For example, 43831.5 with '/' gives 2020/01/01, and FormatGraphTime gives 12:00:00 for it with
// ':'. Both go through SplitDateTime, so date and time agree when rounding carries over midnight.
std::string FormatGraphDate(double dateTime, char dateSeparator) {
    int y, m, d;
    long s;
    SplitDateTime(dateTime, y, m, d, s);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d%c%02d%c%02d", y, dateSeparator, m, dateSeparator, d);
    return buffer;
}

std::string FormatGraphTime(double dateTime, char timeSeparator) {
    int y, m, d;
    long s;
    SplitDateTime(dateTime, y, m, d, s);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02ld%c%02ld%c%02ld", s / 3600, timeSeparator, (s / 60) % 60,
                  timeSeparator, s % 60);
    return buffer;
}

// Lays out series 1 to 3 in the upper row and 4 to 8 in the lower, 120 pixels apart. A row's
// counter advances only for an entry that is drawn, so hidden series leave no gaps.
void DrawGraphLegend(QPainter& dc, int left, int top, int right, int bottom, int colourMode) {
    (void)top;
    PainterState keep(dc);
    const GraphModel& g = Model();
    const std::string& type = Device().DeviceType;
    dc.setPen(QPen(PaletteColour(0), 0));
    dc.drawRect(GdiBox(left - 200, bottom + 40, right, bottom + 80));

    int row1 = 0, row2 = 0;
    for (int k = 1; k <= 8; ++k) {
        if (!(g.GraphSeriesFlags[k] > 0)) continue;
        // A flag can be set for a quantity the log does not have; such an entry is left out before
        // it takes a place in the row.
        if (k <= 4 && k > g.GraphQuantityCount) continue;
        int x, y;
        if (k <= 3) {
            y = bottom + 50;
            x = left - 90 + 120 * row1++;
        } else {
            y = bottom + 70;
            x = left - 90 + 120 * row2++;
        }
        const int colour = SeriesColour(k, colourMode, type);
        DrawMarker(dc, x, y - 5, colour, k);
        dc.setPen(SeriesPen(colour, GetSeriesPenStyle(k)));
        // The sample line spans 60 of the 120 pixels, and the name starts 2 pixels after it. That
        // leaves 58 pixels before the next sample, which is why names are cut to 12 characters.
        dc.drawLine(x - 30, y + 2, x + 30, y + 2);
        DrawTextInRect(dc, x + 32, y - 16, x + 70, y + 4, FirstCharacters(TextHelpers::Trim(LegendName(k), " "), 12),
                       0, 1);
    }
    DrawTextInRect(dc, left - 195, bottom + 30, left, bottom + 56, Text(Txt::Legend), 0, 1);
}

// Tries one count after another until all six labels pass. From 0 to 1 with 0 chosen, the step is
// 0.2 and the slack 0.01: without decimals 0.2 reads the same as 0, with one decimal each label is
// exact, so the result is 1. If nothing passes the result is 6, and a chosen count above 6 is
// returned unchanged.
int AxisLabelDecimals(double mn, double mx, int chosen) {
    int decimals = std::max(chosen, 0);
    if (!(mx > mn)) return decimals;  // one value: the labels cannot differ
    // A label may round its tick's value by a twentieth of the tick spacing
    // at most: a point read against the labels then lands within a twentieth
    // of a division of its value.
    const double step = (mx - mn) / 5;
    // The tiny second term absorbs floating-point error in value, which grows with the size of the
    // limits and could otherwise reject a label that is right.
    const double slack = step / 20 + 1e-9 * std::max(std::abs(mn), std::abs(mx));
    for (; decimals < 6; ++decimals) {
        const std::string pattern = GetDecimalsFormat(std::to_string(decimals));
        std::string previous;
        bool fits = true;
        for (int j = 0; j <= 5 && fits; ++j) {
            const double value = mn + step * j;
            // The trial label uses '.' whatever the user's separator is, because strtod has to
            // read it back; DrawValueAxis applies the real separator.
            const std::string label = FormatWithPattern(value, pattern, '.');
            fits = (j == 0 || label != previous) && std::abs(std::strtod(label.c_str(), nullptr) - value) <= slack;
            previous = label;
        }
        if (fits) break;
    }
    return decimals;
}

namespace {

// Draws six ticks from mn at the bottom to mx at the top, which line up with the five horizontal
// divisions that DrawGraph asks of the grid. Changing one count without the other would put the
// labels off the grid lines. The caller passes the same mn and mx to DrawCurve, so that curve and
// labels share one scale.
void DrawValueAxis(QPainter& dc, int k, int x, int top, int bottom, double mn, double mx, int colour) {
    PainterState keep(dc);
    const GraphModel& g = Model();
    QPen pen(PaletteColour(colour));
    pen.setWidth(0);
    pen.setCosmetic(true);
    dc.setPen(pen);
    dc.drawLine(x, top, x, bottom);
    const std::string pattern = GetDecimalsFormat(std::to_string(AxisLabelDecimals(mn, mx, g.GraphAxisDecimals[k])));
    for (int j = 0; j <= 5; ++j) {
        const int y = RoundPixel(bottom - static_cast<double>(bottom - top) * j / 5);
        dc.setPen(pen);
        dc.drawLine(x - 5, y, k == 3 ? x + 3 : x + 5, y);
        const double value = mn + (mx - mn) / 5 * j;
        DrawTextInRect(dc, x - 45, y - 16, x - 5, y, FormatWithPattern(value, pattern, DecimalSeparator()), 0,
                       0);
    }
    const std::string unit = ValueAxisCaption(k);
    if (k == 4) DrawTextInRect(dc, x - 25, top - 36, x + 5, top - 14, unit, 0, 1);
    else DrawTextInRect(dc, x - 20, top - 36, x + 20, top - 14, unit, 0, 1);
}

void DrawCurve(QPainter& dc, int k, int left, int top, int right, int bottom, double mn, double mx,
               int colour) {
    const GraphModel& g = Model();
    const GraphBuffer* buffer = g.SeriesBuffer(k);
    // Lines come before markers so that the markers lie on top. The two switches are independent,
    // so a curve can have either, both or neither.
    if (g.GraphDrawLines == 1)
        DrawSeriesLines(dc, left, top, right, bottom, g.GraphPointCount, g.GraphTime, *buffer,
                        g.GraphWindowStart, mn, g.GraphWindowEnd, mx, colour, GetSeriesPenStyle(k));
    if (g.GraphDrawPoints == 1)
        DrawSeriesMarkers(dc, left, top, right, bottom, g.GraphPointCount, g.GraphTime, *buffer,
                          g.GraphWindowStart, mn, g.GraphWindowEnd, mx, colour, k);
}

}  // namespace

// The edges are references, and left is changed: the caller gets back the plot edge that was
// really used, which it needs to turn a pixel into a time. A caller that draws again has to start
// from its own original value, or the plot would widen with each call.
void DrawGraph(QPainter& dc, int& left, int& top, int& right, int& bottom, int colourMode) {
    const GraphModel& g = Model();
    const GraphedDevice& dev = Device();

    int colours[9];
    for (int k = 1; k <= 8; ++k) colours[k] = SeriesColour(k, colourMode, dev.DeviceType);

    // Has to come before left is moved, since the legend's frame and entries are placed from the
    // caller's left edge.
    DrawGraphLegend(dc, left, top, right, bottom, colourMode);

    // Each of the four axes that is not shown gives its 50 pixels to the plot. With only series 1
    // and 3 on, left moves by 100, axis 3 stands at left - 10 and axis 1 at left - 60.
    for (int k = 1; k <= 4; ++k)
        if (g.GraphSeriesFlags[k] == 0) left -= 50;
    auto axisX = [&](int k) {
        int above = 0;
        for (int m = k + 1; m <= 4; ++m)
            if (g.GraphSeriesFlags[m] != 0) ++above;
        return left - 10 - 50 * above;
    };

    DrawGraphGrid(dc, left, top, right, bottom, 6, 5, 7);

    // Series 5 to 8 have no axis of their own and are read against axis 1, so its range is widened
    // to hold those shown. With series 1 from 4 to 9 and series 5 from 2 to 7, both are drawn from
    // 2 to 9.
    double y1Min = g.GraphSeriesRange[1].Min;
    double y1Max = g.GraphSeriesRange[1].Max;
    for (int k = 5; k <= 8; ++k) {
        if (!(g.GraphSeriesFlags[k] > 0)) continue;
        y1Min = std::min(y1Min, g.GraphSeriesRange[k].Min);
        y1Max = std::max(y1Max, g.GraphSeriesRange[k].Max);
    }

    if (g.GraphSeriesFlags[1] > 0) {
        DrawValueAxis(dc, 1, axisX(1), top, bottom, y1Min, y1Max, colours[1]);
        DrawCurve(dc, 1, left, top, right, bottom, y1Min, y1Max, colours[1]);
    }

    const Registry::GraphProfile& profile = ProfileOf(dev.DeviceType);
    const bool single = profile.Kind == Registry::GraphKind::NamedGroup && profile.Quantities == 1;
    const int titleLeft = single ? left + 50 : left;
    // The title may run over the plot's right edge into the margin beside it
    // (every picture keeps 40 pixels there), up to 10 pixels from its edge.
    const int titleHeight = TitleHeight(dc, titleLeft, right + 30, dev.InfoString);
    // Only the left edge and the height of the box matter for this angle and alignment, so its
    // width may be 0. With top at 100 and height 22 the box runs from 64 to 86, giving 11 pixel
    // type that starts at 75.
    DrawTextInRect(dc, titleLeft, top - 14 - titleHeight, titleLeft, top - 14, dev.InfoString, 0, 1);

    for (int k = 2; k <= 4; ++k) {
        if (!(g.GraphSeriesFlags[k] > 0)) continue;
        const GraphRange& r = g.GraphSeriesRange[k];
        DrawValueAxis(dc, k, axisX(k), top, bottom, r.Min, r.Max, colours[k]);
        DrawCurve(dc, k, left, top, right, bottom, r.Min, r.Max, colours[k]);
    }

    for (int k = 5; k <= 8; ++k)
        if (g.GraphSeriesFlags[k] > 0) DrawCurve(dc, k, left, top, right, bottom, y1Min, y1Max, colours[k]);

    // Time axis.
    const std::string caption = Text(Txt::TimeAxis);
    const int captionLength = QString::fromStdString(caption).size();
    // Centres the caption by an estimate of 6 pixels per character instead of measuring it:
    // between 100 and 700 a caption of four characters starts at 388. The length is counted on the
    // QString so that multi-byte characters count once.
    DrawTextInRect(dc, RoundPixel(left + (right - left - 6.0 * captionLength) / 2.0), bottom + 10,
                   RoundPixel(left + 7.0 * (right - left) / 10.0), bottom + 35, caption, 0, 1);
    std::string previousDate;
    // Seven marks for the grid's six vertical divisions. Window times are seconds from
    // GraphStartTime, which is in days, hence the division by 3600 and 24.
    for (int gi = 0; gi <= 6; ++gi) {
        const int x = RoundPixel(left + static_cast<double>(right - left) * gi / 6);
        const int xNext = RoundPixel(left + static_cast<double>(right - left) * (gi + 1) / 6);
        const double t = g.GraphWindowStart + (g.GraphWindowEnd - g.GraphWindowStart) * gi / 6;
        const double when = g.GraphStartTime + t / 3600 / 24;
        const std::string date = FormatGraphDate(when, DateSeparator());
        // The date is written at the first mark and then only where it changes, so a window within
        // one day shows it once. The time goes at each mark, just above the date's row.
        if (gi == 0 || date != previousDate)
            DrawTextInRect(dc, x - 20, bottom + 2, xNext - 22, bottom + 20, date, 0, 1);
        previousDate = date;
        DrawTextInRect(dc, x - 20, bottom - 8, xNext - 22, bottom + 10,
                       FormatGraphTime(when, TimeSeparator()), 0, 1);
    }
}

// Has to run on the window's thread, because it reads live state without a lock. It calls the
// program's own functions instead of the accessors above, and copies everything by value, so later
// changes to the model do not reach the scene.
std::unique_ptr<GraphScene> TakeGraphScene() {
    auto scene = std::make_unique<GraphScene>();
    scene->model = Graph();
    scene->device = GraphDevice();
    scene->profile = GraphProfileOf(scene->device.DeviceType);
    scene->font = GraphFont;
    for (int n : SceneTexts) scene->texts[n] = GraphText(n);
    scene->decimalSeparator = LogDecimalSeparator();
    scene->dateSeparator = GraphDateSeparator();
    scene->timeSeparator = GraphTimeSeparator();
    return scene;
}

void DrawGraph(QPainter& dc, const GraphScene& scene, int& left, int& top, int& right, int& bottom, int colourMode) {
    // Saves this thread's scene and font on entry and puts them back on exit, also when the
    // drawing throws, so a scene drawn inside another returns to the outer one. t_scene holds only
    // a pointer, so the scene has to outlive the call.
    struct Use {
        explicit Use(const GraphScene& scene) : outer(t_scene), font(GraphFont) {
            t_scene = &scene;
            GraphFont = scene.font;
        }
        ~Use() {
            GraphFont = font;
            t_scene = outer;
        }
        const GraphScene* outer;
        GraphFontDescription font;
    } use(scene);
    DrawGraph(dc, left, top, right, bottom, colourMode);
}

}  // namespace Modulo3

// The font of the window's thread (a drawing thread starts from its own).
KV_REGISTER_START_VALUE(Modulo3::GraphFont, {});
