// The one trend-graph model of the program and the small conversions every
// graph loader uses (module Modulo3). Plain C++: no Qt.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Modulo3 {

// A buffer slot holding this value has no value for its series.
constexpr double NoValue = 999999.0;
// Points per buffer (slots 1..MaxGraphPoints; slot 0 is never used).
constexpr int MaxGraphPoints = 16384;

struct GraphRange {
    double Min = 0.0;
    double Max = 0.0;
};

using GraphBuffer = std::array<double, MaxGraphPoints + 1>;

// Series numbers as used by GraphSeriesFlags and GraphSeriesRange.
enum GraphSeries : int {
    SeriesY1 = 1,
    SeriesY2 = 2,
    SeriesY3 = 3,
    SeriesY4 = 4,
    SeriesMaxAlarm = 5,
    SeriesMinAlarm = 6,
    SeriesSetpoint1 = 7,
    SeriesSetpoint2 = 8,
};

struct GraphModel {
    int16_t GraphQuantityCount = 0;
    std::array<std::string, 16> GraphQuantityNames{};
    std::array<int16_t, 16> GraphSeriesFlags{};

    GraphBuffer GraphTime{};
    GraphBuffer GraphY1{};
    GraphBuffer GraphY2{};
    GraphBuffer GraphY3{};
    GraphBuffer GraphY4{};
    GraphBuffer GraphMaxAlarm{};
    GraphBuffer GraphMinAlarm{};
    GraphBuffer GraphSetpoint1{};
    GraphBuffer GraphSetpoint2{};

    int16_t GraphPointCount = 0;
    double GraphStartTime = 0.0;  // days since 30 December 1899
    double GraphDataSpan = 0.0;   // seconds

    std::array<GraphRange, 9> GraphSeriesRange{};  // 1..8
    std::array<int16_t, 5> GraphAxisDecimals{};    // 1..4

    double GraphWindowLength = 0.0;
    double GraphWindowStart = 0.0;
    double GraphWindowEnd = 0.0;

    int16_t GraphDrawPoints = 0;
    int16_t GraphDrawLines = 0;
    int16_t GraphWorkMode = 255;

    // Print scale and horizontal resolution kept for the print rendering.
    int GraphScale = 304;
    int GraphHorzRes = 0;

    // Buffer of series k (1..8), or nullptr.
    GraphBuffer* SeriesBuffer(int k);
    const GraphBuffer* SeriesBuffer(int k) const;
};

// The members of the graph window that describe the graphed device. They
// live here so that the openers can set them before the window exists and
// the drawing and loaders can read them without a window.
struct GraphedDevice {
    int16_t DeviceNo = 0;
    std::string DeviceType;
    std::string DeviceSubType;
    std::string DeviceModel;
    int CrtTempUnit = 0;
    std::string InfoString;
    // The unit of the first quantity; empty: the work mode's.
    std::string QuantityUnit;
};

// The one model and the one graphed device of the program.
GraphModel& Graph();
GraphedDevice& GraphDevice();

// 1 from the graph window's load to its unload.
extern int16_t GraphWindowOpen;
// Set while the print rendering is loaded.
extern int16_t PrintGraphWindowLoaded;

void ClearGraphData();
// GraphQuantityNames[i] = itemLabels[i + 2] for i = 1..columnCount - 1,
// stopping quietly where i + 2 passes 15.
void SetGraphQuantityNames(int columnCount, const std::array<std::string, 16>& itemLabels);
void SetDefaultGraphSeries();
void UpdateGraphScale(long pointIndex);

// Decimal separator used to read logged numbers: the regional one, unless
// one was set (a separator of 0 returns to the regional one).
char LogDecimalSeparator();
void SetLogDecimalSeparator(char separator);

// The first "," or "." of the text that is not `decimal` becomes `decimal`.
std::string ToLocaleDecimal(std::string text, char decimal);

// A logged cell as a number, or NoValue for the no-value forms. Throws
// std::invalid_argument for a text that is no number.
double ParseLogValue(const std::string& text);
// Locale-aware text-to-number conversion: blanks around, sign, digits, the
// given decimal separator, exponent. Throws std::invalid_argument.
double TextToNumber(const std::string& text, char decimal);

// Time-span split of a span in days.
int16_t GetSecondsPart(double span);
int16_t GetMinutesPart(double span);
int32_t GetTotalHours(double span);
// Whole seconds of a span in days, as the loaders store it in GraphTime.
double SpanToSeconds(double span);

std::string GetDecimalsFormat(const std::string& decimals);
// Formats a value with a "0" / "0.00" pattern and the given separator.
std::string FormatWithPattern(double value, const std::string& pattern, char decimal);

double GetMinWithReferenceLines(double value, double minAlarm, double maxAlarm, double setpoint1,
                                double setpoint2);
double GetMaxWithReferenceLines(double value, double minAlarm, double maxAlarm, double setpoint1,
                                double setpoint2);

// The 21 time windows of the graph window: length in seconds of index
// 0..20, -1 for any other index.
double TimeWindowLength(int index);
// Index of the first time window for a data span in seconds.
int16_t GetTimeWindowIndex(double span);
// Scroll range maximum for a window length (seconds).
int ScrollMaxForWindow(double length);
// Seconds per scroll position for a window length.
double ScrollStepSeconds(double length);

// Day number of a calendar date (days since 30 December 1899); 0 for a
// date that does not exist.
double DateToDayNumber(int year, int month, int day);

}  // namespace Modulo3
