// Drawing of the trend graph into a painter (a QPicture is the metafile, a
// QImage the bitmap, QPrinter the page).
#pragma once

#include <QColor>
#include <QLine>
#include <QPainter>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphs/GraphModel.h"
#include "registry/FamilyDescriptor.h"

namespace Modulo3 {

// The font description that every graph text starts from.
struct GraphFontDescription {
    int32_t Height = 0;
    int32_t Width = 0;
    int32_t Escapement = 0;
    int32_t Orientation = 0;
    int32_t Weight = 0;
    uint8_t Italic = 0;
    uint8_t Underline = 0;
    uint8_t StrikeOut = 0;
    uint8_t CharSet = 0;
    uint8_t OutPrecision = 0;
    uint8_t ClipPrecision = 0;
    uint8_t Quality = 0;
    uint8_t PitchAndFamily = 0;
    std::string FaceName;
};

// Each thread that draws has its own (the drawing changes it as it writes).
extern thread_local GraphFontDescription GraphFont;

// What the drawing reads, taken at one moment on the window's thread: the
// graph model, the graphed device and its family's graph profile, the font
// description, the texts and the separators it writes. A drawing from a scene reads nothing that the window's
// thread changes meanwhile, so it may run on another thread.
struct GraphScene {
    GraphModel model;
    GraphedDevice device;
    Registry::GraphProfile profile;
    GraphFontDescription font;
    std::map<int, std::string> texts;
    char decimalSeparator = '.';
    char dateSeparator = '/';
    char timeSeparator = ':';
};
// The scene of the graph model as it is now.
std::unique_ptr<GraphScene> TakeGraphScene();

// Colour of an index of the classic 16-colour palette.
QColor PaletteColour(int index);
// Colour index of series k (1..8) in colour mode 1 / 0.
int SeriesColour(int k, int colourMode, const std::string& deviceType);
// Pen style 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot.
int GetSeriesPenStyle(int k);
Qt::PenStyle QtPenStyle(int style);

// Whole pixels, halves to the even neighbour.
int RoundPixel(double value);

void InitGraphFont();
void DrawGraph(QPainter& dc, int& left, int& top, int& right, int& bottom, int colourMode);
// The same from a scene instead of the program's graph model.
void DrawGraph(QPainter& dc, const GraphScene& scene, int& left, int& top, int& right, int& bottom, int colourMode);
void DrawGraphLegend(QPainter& dc, int left, int top, int right, int bottom, int colourMode);
void DrawGraphGrid(QPainter& dc, int left, int top, int right, int bottom, int verticalDivisions,
                   int horizontalDivisions, int colour);
void DrawSeriesLines(QPainter& dc, int left, int top, int right, int bottom, int count,
                     const GraphBuffer& times, const GraphBuffer& values, double timeMin,
                     double valueMin, double timeMax, double valueMax, int colour, int penStyle);
void DrawSeriesMarkers(QPainter& dc, int left, int top, int right, int bottom, int count,
                       const GraphBuffer& times, const GraphBuffer& values, double timeMin,
                       double valueMin, double timeMax, double valueMax, int colour,
                       int markerType);
void DrawMarker(QPainter& dc, int x, int y, int colour, int markerType);
// Replaces each chain of line pieces that runs up and down one pixel column
// by the fewest pieces that draw the same pixels with a pen whose first dash
// is `dash` pixels long (0: solid).
void ThinVerticalRuns(std::vector<QLine>& pieces, int dash);
int DrawTextInRect(QPainter& dc, int left, int top, int right, int bottom, const std::string& text,
                   int angle, int alignment);
// The height of the text box of the graph's title drawn from `place`: its
// own TitleTextHeight pixels, or less where the title would run past `limit`
// (type two thirds of its own size at the least).
constexpr int TitleTextHeight = 22;
int TitleHeight(QPainter& dc, int place, int limit, const std::string& title);

// The decimals of a value axis's six labels from mn to mx: the chosen count,
// raised (up to six) until no two labels read the same and each label is
// within a twentieth of the tick spacing of its tick's value.
int AxisLabelDecimals(double mn, double mx, int chosen);
// Unit caption of quantity k (1..4) for its name, as the value axis shows it.
std::string AxisUnitCaption(int k, const std::string& name, int tempUnit);
// The caption the value axis of quantity k shows for the graphed device: the
// first quantity's own unit where the opener gave one (a conductivity read in
// mS), else the unit of its name.
std::string ValueAxisCaption(int k);
// Legend name of entry k (1..8).
std::string LegendName(int k);
// Date-time value (days since 30 December 1899) as "yyyy/mm/dd" and
// "hh:mm:ss" with the given separators.
std::string FormatGraphDate(double dateTime, char dateSeparator);
std::string FormatGraphTime(double dateTime, char timeSeparator);

}  // namespace Modulo3
