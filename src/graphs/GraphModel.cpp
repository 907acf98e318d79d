/*
 * Holds the one graph model that the loaders fill, and the arithmetic around it: ranges of the
 * series, numbers read from log text, spans turned into seconds, window lengths and day numbers. A
 * loader parses a cell with ParseLogValue, stores it in the buffer at the row's index from 1 up,
 * then calls UpdateGraphScale for that row, so the ranges grow with the samples. Times go through
 * SpanToSeconds after the start time is subtracted. The model, the graphed device and the log's
 * decimal separator are shared by the whole program, so a new graph begins with ClearGraphData.
 */
#include "graphs/GraphModel.h"

#include "platform/StateRegistry.h"
#include "platform/TextHelpers.h"
#include "services/Globals.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace Modulo3 {

namespace {

using TextHelpers::Trim;
using TextHelpers::Upper;
GraphModel theGraph;
GraphedDevice graphedDevice;
char logDecimalSeparator = 0;  // none: the regional one

// Whole seconds of the positive fraction of a day, a remainder of more than
// half a second rounding up.
long long FractionSeconds(double fraction) {
    double seconds = fraction * 86400.0;
    double whole = std::floor(seconds);
    // Exactly half a second stays down, so 10.5 gives 10 and 10.6 gives 11. The result can reach
    // 86400, which SplitSpan carries into the days.
    if (seconds - whole > 0.5) whole += 1.0;
    return static_cast<long long>(whole);
}

struct SpanParts {
    long long days;    // whole days, toward zero
    long long second;  // second of the day 0..86399
};

SpanParts SplitSpan(double span) {
    // Infinity and NaN must be stopped here because their conversion to an integer is undefined.
    // The limit of 1.0e7 days also keeps the hours within 240 million, which fits 32 bits.
    if (!std::isfinite(span) || std::fabs(span) > 1.0e7) throw std::overflow_error("span");
    double whole = std::trunc(span);
    long long days = static_cast<long long>(whole);
    // The second of the day comes from the size of the fraction, so it is not negative even for a
    // negative span: -1.25 gives -1 day and second 21600.
    long long second = FractionSeconds(std::fabs(span - whole));
    if (second >= 86400) {
        // A time of day that rounds to midnight belongs to the next whole
        // day; carrying it keeps a span of 2 days computed as 1.99999...
        // at 48 hours.
        second = 0;
        // The carry moves away from zero, in the direction of the span's sign.
        if (span >= 0) days += 1;
        else days -= 1;
    }
    return {days, second};
}
}  // namespace

int16_t GraphWindowOpen = 0;
int16_t PrintGraphWindowLoaded = 0;

GraphModel& Graph() { return theGraph; }

GraphedDevice& GraphDevice() { return graphedDevice; }

// Maps a series number to its buffer. Another number gives null, so a caller that dereferences the
// result at once must pass one of the eight series.
GraphBuffer* GraphModel::SeriesBuffer(int k) {
    switch (k) {
        case SeriesY1: return &GraphY1;
        case SeriesY2: return &GraphY2;
        case SeriesY3: return &GraphY3;
        case SeriesY4: return &GraphY4;
        case SeriesMaxAlarm: return &GraphMaxAlarm;
        case SeriesMinAlarm: return &GraphMinAlarm;
        case SeriesSetpoint1: return &GraphSetpoint1;
        case SeriesSetpoint2: return &GraphSetpoint2;
        default: return nullptr;
    }
}

const GraphBuffer* GraphModel::SeriesBuffer(int k) const {
    // The cast only reuses the switch above: the buffer's address is taken, nothing is written,
    // and the caller gets it back as const.
    return const_cast<GraphModel*>(this)->SeriesBuffer(k);
}

void ClearGraphData() {
    GraphModel& g = Graph();
    g.GraphQuantityCount = 0;
    for (int i = 1; i <= 10; ++i) {
        g.GraphQuantityNames[i].clear();
        g.GraphSeriesFlags[i] = 0;
    }
    g.GraphPointCount = 0;
    g.GraphStartTime = 0;
    g.GraphDataSpan = 0;
    g.GraphWindowLength = 0;
    g.GraphWindowStart = 0;
    g.GraphWindowEnd = 0;
    for (int k = 1; k <= 8; ++k) g.GraphSeriesRange[k] = GraphRange{};
    for (int k = 1; k <= 4; ++k) g.GraphAxisDecimals[k] = 0;
    // Samples are stored from index 1, so slot 0 is left as it is. The fill value is 0.0 and not
    // NoValue, so a slot no loader wrote reads as a real zero; GraphPointCount tells how far the
    // data goes.
    for (GraphBuffer* b : {&g.GraphTime, &g.GraphY1, &g.GraphY2, &g.GraphY3, &g.GraphY4,
                           &g.GraphMaxAlarm, &g.GraphMinAlarm, &g.GraphSetpoint1, &g.GraphSetpoint2})
        std::fill(b->begin() + 1, b->end(), 0.0);
}

void SetGraphQuantityNames(int columnCount, const std::array<std::string, 16>& itemLabels) {
    GraphModel& g = Graph();
    // The first three labels are skipped: with columnCount 3, names 1 and 2 come from labels 3 and
    // 4. The test below stops at label 15, the last of the array.
    for (int i = 1; i <= columnCount - 1; ++i) {
        if (i + 2 > 15) return;
        g.GraphQuantityNames[i] = itemLabels[i + 2];
    }
}

void SetDefaultGraphSeries() {
    GraphModel& g = Graph();
    for (int k = 1; k <= 8; ++k) g.GraphSeriesFlags[k] = 0;
    // At most four value series can be shown, whatever the quantity count says.
    int shown = g.GraphQuantityCount > 4 ? 4 : g.GraphQuantityCount;
    for (int k = 1; k <= shown; ++k) g.GraphSeriesFlags[k] = 1;
}

// Widens the ranges by the values of row i, which must already be in the buffers. Rows are
// expected in order from 1, because row 1 starts a range and later rows only extend it. An index
// outside the buffers is ignored.
void UpdateGraphScale(long i) {
    if (i < 0 || i > MaxGraphPoints) return;
    GraphModel& g = Graph();
    struct Row {
        int k;
        int needCount;  // treated when GraphQuantityCount > needCount (-1: always)
        double lower;
    };
    static constexpr Row rows[] = {
        {SeriesY1, 0, 0.05},         {SeriesMaxAlarm, -1, 0.1}, {SeriesMinAlarm, -1, 0.1},
        {SeriesSetpoint1, -1, 0.1},  {SeriesSetpoint2, -1, 0.1}, {SeriesY2, 1, 0.1},
        {SeriesY3, 2, 0.15},         {SeriesY4, 3, 0.2},
    };
    for (const Row& row : rows) {
        if (row.needCount >= 0 && !(g.GraphQuantityCount > row.needCount)) continue;
        double v = (*g.SeriesBuffer(row.k))[static_cast<size_t>(i)];
        // A missing value leaves the range alone. If it is missing in row 1, the series keeps the
        // range it had before the load's first row, and later values extend that one.
        if (v == NoValue) continue;
        GraphRange& r = g.GraphSeriesRange[row.k];
        if (i == 1) {
            if (v != 0) {
                // The margin uses the absolute value so that it also points outward for negative
                // values. For Y1 a first value of 10 gives 9.5 to 11, and -10 gives -10.5 to -9.
                r.Min = v - std::fabs(v) * row.lower;
                r.Max = v + std::fabs(v) * 0.1;
            } else {
                // A margin in proportion to zero would be zero and leave a range without height,
                // so a fixed one is used.
                r.Min = -2;
                r.Max = 2;
            }
        } else {
            // The value is compared with the widened limit, so the range moves only when a value
            // passes the margin: with a maximum of 11, a value of 10.8 changes nothing and 12
            // raises it to 13.2.
            if (v < r.Min) r.Min = v - std::fabs(v) * row.lower;
            if (v > r.Max) r.Max = v + std::fabs(v) * 0.1;
        }
    }
}

char LogDecimalSeparator() {
    // The program's regional decimal separator once it has been read; a test
    // or tool may set its own.
    if (logDecimalSeparator != 0) return logDecimalSeparator;
    return LocaleDecimal.empty() ? '.' : LocaleDecimal[0];
}
void SetLogDecimalSeparator(char separator) { logDecimalSeparator = separator; }

std::string ToLocaleDecimal(std::string text, char decimal) {
    // Only the first foreign separator is replaced. With a comma as decimal, "1.5" becomes "1,5",
    // while "1.234,5" becomes "1,234,5", which TextToNumber then refuses.
    for (char& c : text) {
        if ((c == ',' || c == '.') && c != decimal) {
            c = decimal;
            break;
        }
    }
    return text;
}

double TextToNumber(const std::string& text, char decimal) {
    std::string t = Trim(text, " ");
    if (t.empty()) throw std::invalid_argument("empty number");
    std::string plain;
    plain.reserve(t.size());
    for (char c : t) {
        if (c == decimal) plain.push_back('.');
        else if (c == '.') throw std::invalid_argument("bad separator");
        else plain.push_back(c);
    }
    // This also keeps out "inf" and "nan", which from_chars would accept.
    if (plain.find_first_not_of("0123456789.eE+-") != std::string::npos)
        throw std::invalid_argument("not a number: " + text);
    const char* first = plain.data();
    const char* last = plain.data() + plain.size();
    // from_chars takes a leading minus but no plus.
    if (*first == '+') ++first;
    double value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // The whole text must be used up, so "1.2.3" fails. A number too large for a double throws the
    // same invalid_argument.
    if (ec != std::errc() || ptr != last) throw std::invalid_argument("not a number: " + text);
    return value;
}

// Empty text, "ERR" and the dash marks are readings without a value and give NoValue. Other text
// that is no number throws invalid_argument, which each loader handles in its own way.
double ParseLogValue(const std::string& text) {
    const char decimal = LogDecimalSeparator();
    std::string normal = ToLocaleDecimal(text, decimal);
    if (normal.empty()) return NoValue;
    if (Upper(normal) == "ERR") return NoValue;
    std::string trimmed = Trim(normal, " ");
    if (trimmed == "---" || trimmed == "--" || trimmed == "-") return NoValue;
    return TextToNumber(normal, decimal);
}

int16_t GetSecondsPart(double span) {
    return static_cast<int16_t>(SplitSpan(span).second % 60);
}

int16_t GetMinutesPart(double span) {
    return static_cast<int16_t>((SplitSpan(span).second / 60) % 60);
}

int32_t GetTotalHours(double span) {
    SpanParts p = SplitSpan(span);
    long long hours = p.days * 24 + p.second / 3600;
    if (hours > std::numeric_limits<int32_t>::max() || hours < std::numeric_limits<int32_t>::min())
        throw std::overflow_error("hours");
    return static_cast<int32_t>(hours);
}

double SpanToSeconds(double span) {
    // The three parts come from the same rounded split, so they agree with each other: 1 day
    // 1:01:01 gives 25 hours, 1 minute and 1 second, or 90061. The 32-bit limit is about 24855
    // days, so a bare day number such as 45000 would throw; the start time has to be subtracted
    // first.
    double seconds = static_cast<double>(GetTotalHours(span)) * 3600.0 + GetMinutesPart(span) * 60.0 +
                     GetSecondsPart(span);
    // The loaders keep the count of seconds in a 32-bit integer.
    if (seconds > 2147483647.0 || seconds < -2147483648.0) throw std::overflow_error("seconds");
    return seconds;
}

std::string GetDecimalsFormat(const std::string& decimals) {
    double n = 0;
    try {
        n = TextToNumber(decimals, LogDecimalSeparator());
    } catch (const std::exception&) {
        // not a number with the log's separator: tried with a point.
        try {
            n = TextToNumber(decimals, '.');
        } catch (const std::exception&) {
            // no number either way: no format.
            return "";
        }
    }
    if (!(n > 0)) return "0";
    // With the default rounding mode a half goes to the even number, so 2.5 gives two places and
    // the pattern "0.00".
    double rounded = std::nearbyint(n);
    if (rounded > 32767) return "";
    std::string pattern = "0.";
    for (int i = 1; i <= static_cast<int>(rounded); ++i) pattern.push_back('0');
    return pattern;
}

std::string FormatWithPattern(double value, const std::string& pattern, char decimal) {
    size_t dot = pattern.find('.');
    // The places are the characters after the point; a pattern without a point, the empty one
    // included, gives a whole number.
    int places = dot == std::string::npos ? 0 : static_cast<int>(pattern.size() - dot - 1);
    if (places > 15) places = 15;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", places, value);
    std::string text = buffer;
    // A small negative value that rounds to zero loses its sign: -0.004 with "0.00" is written
    // "0.00".
    if (text == "-0" || text.find_first_not_of("-0.") == std::string::npos) {
        if (!text.empty() && text[0] == '-') text.erase(0, 1);
    }
    for (char& c : text)
        if (c == '.') c = decimal;
    return text;
}

// Lowers the value to the lowest reference line that is switched on, so the scale can take the
// line in. With a value of 6.5 and a minimum alarm at 4 the result is 4, or 6.5 while that series
// flag is 0.
double GetMinWithReferenceLines(double value, double minAlarm, double maxAlarm, double setpoint1,
                                double setpoint2) {
    const GraphModel& g = Graph();
    double result = value;
    if (minAlarm < result && g.GraphSeriesFlags[SeriesMinAlarm] != 0) result = minAlarm;
    if (maxAlarm < result && g.GraphSeriesFlags[SeriesMaxAlarm] != 0) result = maxAlarm;
    if (setpoint1 < result && g.GraphSeriesFlags[SeriesSetpoint1] != 0) result = setpoint1;
    if (setpoint2 < result && g.GraphSeriesFlags[SeriesSetpoint2] != 0) result = setpoint2;
    return result;
}

double GetMaxWithReferenceLines(double value, double minAlarm, double maxAlarm, double setpoint1,
                                double setpoint2) {
    const GraphModel& g = Graph();
    double result = value;
    if (minAlarm > result && g.GraphSeriesFlags[SeriesMinAlarm] != 0) result = minAlarm;
    if (maxAlarm > result && g.GraphSeriesFlags[SeriesMaxAlarm] != 0) result = maxAlarm;
    if (setpoint1 > result && g.GraphSeriesFlags[SeriesSetpoint1] != 0) result = setpoint1;
    if (setpoint2 > result && g.GraphSeriesFlags[SeriesSetpoint2] != 0) result = setpoint2;
    return result;
}

double TimeWindowLength(int index) {
    static constexpr double fixed[] = {60, 720, 1800, 2880, 3600};
    if (index >= 0 && index <= 4) return fixed[index];
    // Steps of three hours: index 5 is 10800 seconds and index 12 is 86400, a full day.
    if (index >= 5 && index <= 12) return 10800.0 * (index - 4);
    switch (index) {
        case 13: return 172800;
        case 14: return 518400;
        case 15: return 2592000;
        case 16: return 5184000;
        case 17: return 7776000;
        case 18: return 10368000;
        case 19: return 12960000;
        case 20: return 15552000;
        default: return -1;
    }
}

int16_t GetTimeWindowIndex(double span) {
    if (span <= 60) return 0;
    static constexpr struct {
        double upTo;
        int16_t index;
    } rows[] = {
        {900, 1},     {1800, 2},    {2700, 3},    {3600, 4},    {10800, 5},   {21600, 6},
        {32400, 7},   {43200, 8},   {54000, 9},   {64800, 10},  {75600, 11},  {86400, 12},
        {172800, 13}, {518400, 14}, {7776000, 15}, {10368000, 16}, {12960000, 18}, {15552000, 19},
    };
    // The first bound not below the span wins, so the rows must stay in ascending order: 11000
    // passes 10800 and stops at 21600, index 6.
    for (const auto& row : rows)
        if (span <= row.upTo) return row.index;
    return 20;
}

int ScrollMaxForWindow(double length) {
    static constexpr double hourWindows[] = {10800, 21600, 32400, 43200, 54000,
                                             64800, 75600, 86400, 172800};
    static constexpr double dayWindows[] = {518400,  2592000,  5184000, 7776000,
                                            10368000, 12960000, 15552000};
    // The lengths are matched exactly, which works because they are whole numbers that a double
    // holds without error. Here the window is taken off in hours, so 10800 gives 1437; lengths in
    // neither table are taken off in minutes, so 1800 gives 2850.
    for (double l : hourWindows)
        if (length == l) return static_cast<int>(std::nearbyint(1440 - length / 3600));
    for (double l : dayWindows)
        if (length == l) return 1290;
    return static_cast<int>(std::nearbyint(2880 - length / 60));
}

double ScrollStepSeconds(double length) { return length >= 3600 ? 3600.0 : 60.0; }

// Counts days from 30 December 1899, so 1 January 1900 is 2 and 1 March 2000 is 36586. An
// impossible date gives 0, which the loaders take as the end of the rows.
double DateToDayNumber(int year, int month, int day) {
    static constexpr int daysInMonth[] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1900 || month < 1 || month > 12 || day < 1) return 0;
    auto leap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
    int monthDays = daysInMonth[month] + (month == 2 && leap(year) ? 1 : 0);
    if (day > monthDays) return 0;
    long days = static_cast<long>(year - 1900) * 365;
    for (int y = 1900; y <= year; ++y)
        if (leap(y)) ++days;
    // The loop above has already counted this year's leap day, which January and February dates
    // have not passed yet.
    if (leap(year) && month <= 2) --days;
    days += 1;
    for (int m = 1; m < month; ++m) days += daysInMonth[m];
    days += day;
    return static_cast<double>(days);
}

}  // namespace Modulo3

// The graph as the program starts: no model, no graphed device, no graph window.
KV_REGISTER_START_VALUE(Modulo3::theGraph, Modulo3::GraphModel());
KV_REGISTER_START_VALUE(Modulo3::graphedDevice, {});
// Zero means that no separator is set, so LogDecimalSeparator goes back to the regional one.
KV_REGISTER_START_VALUE(Modulo3::logDecimalSeparator, 0);
KV_REGISTER_START_VALUE(Modulo3::GraphWindowOpen, 0);
KV_REGISTER_START_VALUE(Modulo3::PrintGraphWindowLoaded, 0);
