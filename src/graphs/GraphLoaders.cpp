#include "graphs/GraphLoaders.h"

#include <cmath>
#include <vector>

#include "engine/Trace.h"
#include "platform/StateRegistry.h"
#include "graphs/GraphEnvironment.h"
#include "graphs/GraphModel.h"
#include "platform/TextHelpers.h"

namespace Modulo3 {

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int LogHoldsTooManySamples = 665;  // "The log holds too many samples: the graph shows only the first "
constexpr int Graph = 667;                   // "Graph"
}  // namespace Txt

using TextHelpers::Trim;

PointLimitNotice pointLimitNotice;

void ShowPointLimit() {
    if (pointLimitNotice) pointLimitNotice(GraphText(Txt::LogHoldsTooManySamples) + "16384", GraphText(Txt::Graph));
}

bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::vector<std::string> SplitOn(const std::string& text, const std::string& separators) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (separators.find(c) != std::string::npos) {
            parts.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    parts.push_back(current);
    return parts;
}

std::optional<double> PlainNumber(const std::string& text) {
    try {
        return TextToNumber(text, '.');
    } catch (const std::exception&) {
        // not a number with a point: the regional form is tried next.
    }
    try {
        return TextToNumber(text, ',');
    } catch (const std::exception&) {
        // not a number in either form.
    }
    return std::nullopt;
}

// Series flags 1..4 by the quantity count.
void PrepareFlags(int count, bool tdsRule) {
    GraphModel& g = Graph();
    static constexpr int16_t table[5][4] = {
        {0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}};
    if (count < 1 || count > 4) return;
    for (int k = 1; k <= 4; ++k) g.GraphSeriesFlags[k] = table[count][k - 1];
    if (count == 2 && tdsRule) {
        g.GraphSeriesFlags[2] = 0;
        g.GraphSeriesFlags[3] = 1;
    }
}

void DefaultRanges() {
    GraphModel& g = Graph();
    for (int k = 1; k <= 4; ++k) g.GraphSeriesRange[k] = GraphRange{1.0, 10.0};
}

void FinishPoints(int i) {
    GraphModel& g = Graph();
    g.GraphPointCount = static_cast<int16_t>(i - 1);
    g.GraphDataSpan = g.GraphPointCount > 0 ? g.GraphTime[g.GraphPointCount] : 0.0;
}

// The viewer's gauge, a step a row read; it never reaches its maximum. It is
// repainted after every row or every 20th, but a repaint shows the gauge at
// once, so one is made only where the gauge has moved by a step it can show
// (a 200th of its length): a repaint for every row cost more than reading it.
class RowGauge {
public:
    explicit RowGauge(GraphProgress* progress) : p_(progress) {}
    void Step(bool repaintEveryRow) {
        if (!p_) return;
        const int value = p_->Value() + 1, maximum = p_->Maximum();
        if (value < maximum) p_->SetValue(value);
        if (!repaintEveryRow && p_->Value() % 20 != 0) return;
        const long long shown = maximum > 0 ? static_cast<long long>(p_->Value()) * Steps / maximum : 0;
        if (shown == lastShown_) return;
        lastShown_ = shown;
        p_->Repaint();
    }

private:
    static constexpr int Steps = 200;
    GraphProgress* p_;
    long long lastShown_ = -1;
};

// A row failure that the loader reports by stopping (false) or passes over.
struct LoadFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Start time of a log from the date and time cells of its first row.
double StartTimeOf(LogSheetSource& source) {
    std::optional<std::string> date = source.Cell(1, 0);
    std::optional<std::string> time = source.Cell(1, 1);
    double day = date ? ParseLogDate(*date) : 0.0;
    std::optional<double> fraction = time ? ParseLogTime(*time) : std::nullopt;
    return day + fraction.value_or(0.0);
}

// Day number and time of day of a row; nullopt ends the walk (a date of day
// number 0, or a date or time that cannot be read).
std::optional<double> RowMoment(LogSheetSource& source, int row) {
    std::optional<std::string> date = source.Cell(row, 0);
    if (!date) return std::nullopt;
    double day = ParseLogDate(*date);
    if (day == 0) return std::nullopt;
    std::optional<std::string> time = source.Cell(row, 1);
    if (!time) return std::nullopt;
    std::optional<double> fraction = ParseLogTime(*time);
    if (!fraction) return std::nullopt;
    return day + *fraction;
}

// Value of a cell: NoValue for a cell that holds nothing; throws
// LoadFailure for a text that is no number.
double CellValue(LogSheetSource& source, int row, int column) {
    std::optional<std::string> text = source.Cell(row, column);
    if (!text) return NoValue;
    try {
        return ParseLogValue(*text);
    } catch (const std::invalid_argument&) {
        throw LoadFailure("cell " + std::to_string(column) + " of row " + std::to_string(row));
    }
}

// Common walk of a device log workbook. strict: a bad row ends the load
// with false (device window); otherwise the bad value is a missing value
// and the walk goes on (log viewer).
bool LoadDeviceLog(LogSheetSource* source, bool strict, bool readDeviceSheet, GraphProgress* progress) {
    GraphModel& g = Graph();
    const GraphedDevice& dev = GraphDevice();
    bool present[9] = {};
    DefaultRanges();
    PrepareFlags(g.GraphQuantityCount, GraphProfileOf(dev.DeviceType).FirstAndThird);

    if (!source) return false;
    // A sheet that cannot be read fails the load, the viewer's too (its
    // workbook removed or replaced since it was shown): the opener tells it,
    // where a graph window with no point would say nothing.
    if (!source->Refresh()) return false;
    const int shown = source->ShownRows();
    if (shown <= 0) return true;

    try {
        g.GraphStartTime = StartTimeOf(*source);
    } catch (const std::exception&) {
        Trace::GaveUp("reading the log's start time");
        // strict: the load fails; otherwise the graph starts at the time it has.
        if (strict) return false;
    }

    int i = 1;
    int exportShift = 0;
    if (readDeviceSheet) {
        std::optional<std::string> mode = source->DeviceSheetField("CurrentMode");
        if (mode) {
            std::optional<double> value = PlainNumber(*mode);
            exportShift = value && *value == 5 ? 1 : 0;
        }
    }
    if (!(i < shown)) {
        FinishPoints(i);
        return true;
    }

    const int n = g.GraphQuantityCount;
    const LogCellMap cells = DeviceLogCells(dev.DeviceType, dev.DeviceModel, n, exportShift);
    if (progress) progress->SetMaximum(shown - 1);
    RowGauge gauge(progress);

    struct Target {
        int k;
        int cell;
    };
    std::vector<Target> targets;
    if (n > 0 && cells.y1 >= 0) targets.push_back({SeriesY1, cells.y1});
    if (n > 1 && cells.y2 >= 0) targets.push_back({SeriesY2, cells.y2});
    if (n > 2 && cells.y3 >= 0) targets.push_back({SeriesY3, cells.y3});
    if (n > 3 && cells.y4 >= 0) targets.push_back({SeriesY4, cells.y4});
    if (cells.referenceLines) {
        targets.push_back({SeriesMaxAlarm, cells.maxAlarm});
        targets.push_back({SeriesMinAlarm, cells.minAlarm});
        targets.push_back({SeriesSetpoint1, cells.setpoint1});
        targets.push_back({SeriesSetpoint2, cells.setpoint2});
    }

    while (i <= shown) {
        try {
            std::optional<double> moment = RowMoment(*source, i);
            if (!moment) break;
            g.GraphTime[i] = SpanToSeconds(*moment - g.GraphStartTime);
        } catch (const std::out_of_range&) {
            Trace::GaveUp("reading the time of a log row");
            // strict: the load fails; otherwise the graph ends at the last row read.
            if (strict) return false;
            break;
        } catch (const std::exception&) {
            Trace::GaveUp("reading the time of a log row");
            // as above
            if (strict) return false;
            break;
        }
        for (const Target& t : targets) {
            double v = NoValue;
            try {
                v = CellValue(*source, i, t.cell);
            } catch (const std::exception&) {
                Trace::GaveUp("reading a value of a log row");
                // strict: the load fails; otherwise the point is left out of the graph.
                if (strict) return false;
                v = NoValue;
            }
            (*g.SeriesBuffer(t.k))[i] = v;
            if (v != NoValue) present[t.k] = true;
        }
        UpdateGraphScale(i);
        ++i;
        if (i > MaxGraphPoints) {
            ShowPointLimit();
            break;
        }
        gauge.Step(true);
    }

    FinishPoints(i);
    if (g.GraphPointCount >= 1)
        for (int k = 1; k <= 8; ++k)
            if (!present[k]) g.GraphSeriesFlags[k] = 0;
    return true;
}

// Common ending of the two instrument-log loaders.
void FinishInstrumentLog(int i, bool p1, bool p2) {
    GraphModel& g = Graph();
    FinishPoints(i);
    if (g.GraphPointCount >= 1) {
        if (!p1) g.GraphSeriesFlags[1] = 0;
        if (!p2) g.GraphSeriesFlags[2] = 0;
        for (int k = 3; k <= 8; ++k) g.GraphSeriesFlags[k] = 0;
    }
}

}  // namespace

void SetPointLimitNotice(PointLimitNotice notice) { pointLimitNotice = std::move(notice); }

double ParseLogDate(const std::string& raw) {
    std::string text = Trim(raw, " \t");
    size_t cut = text.find_first_of(" T");
    if (cut != std::string::npos) text = text.substr(0, cut);
    if (text.empty()) return 0;
    std::vector<std::string> parts = SplitOn(text, "/-.");
    if (parts.size() == 3 && AllDigits(parts[0]) && AllDigits(parts[1]) && AllDigits(parts[2])) {
        int a = std::stoi(parts[0]), b = std::stoi(parts[1]), c = std::stoi(parts[2]);
        int year, month, day;
        if (parts[0].size() == 4) {
            year = a; month = b; day = c;
        } else {
            day = a; month = b; year = c;
            if (parts[2].size() <= 2) year += year < 30 ? 2000 : 1900;
        }
        return DateToDayNumber(year, month, day);
    }
    std::optional<double> serial = PlainNumber(text);
    if (serial && *serial >= 1 && *serial < 2958466) return std::floor(*serial);
    return 0;
}

std::optional<double> ParseLogTime(const std::string& raw) {
    std::string text = Trim(raw, " \t");
    size_t space = text.find_last_of(" T");
    if (space != std::string::npos) text = text.substr(space + 1);
    if (text.empty()) return std::nullopt;
    std::vector<std::string> parts = SplitOn(text, ":");
    if (parts.size() == 2 || parts.size() == 3) {
        for (const std::string& p : parts)
            if (!AllDigits(p) || p.size() > 2) return std::nullopt;
        int h = std::stoi(parts[0]), m = std::stoi(parts[1]);
        int s = parts.size() == 3 ? std::stoi(parts[2]) : 0;
        if (h > 23 || m > 59 || s > 59) return std::nullopt;
        return (h * 3600.0 + m * 60.0 + s) / 86400.0;
    }
    std::optional<double> serial = PlainNumber(text);
    if (serial && *serial >= 0) return *serial - std::floor(*serial);
    return std::nullopt;
}

LogCellMap DeviceLogCells(const std::string& type, const std::string& model, int n, int e) {
    LogCellMap map;
    const Registry::GraphProfile& profile = GraphProfileOf(type);
    const bool exported = e == 1 && profile.ExportedLogColumns;
    const std::array<int, 4>& columns = exported ? *profile.ExportedLogColumns : profile.ValueColumns;
    map.y1 = columns[0];
    map.y2 = columns[1];
    map.y3 = columns[2];
    map.y4 = columns[3];
    map.referenceLines = profile.ReferenceLines && !exported;
    if (!map.referenceLines) return map;
    const int offset = profile.AlarmOffset;
    const int shift = GraphVariantOf(type, model).MinAlarmShift;
    map.maxAlarm = n + 2 + offset;
    map.minAlarm = n + 3 + offset + shift;
    map.setpoint1 = n + 4 + offset;
    map.setpoint2 = n + 5 + offset;
    return map;
}

LogCellMap InstrumentLogCells() {
    LogCellMap map;
    map.referenceLines = false;
    map.y1 = 2;
    map.y2 = 3;
    return map;
}

LogCellMap SheetLoaderCells(Registry::GraphSheetLoader loader, const std::string& type, const std::string& model,
                            int quantityCount) {
    using L = Registry::GraphSheetLoader;
    switch (loader) {
    case L::DeviceLog: return DeviceLogCells(type, model, quantityCount, 0);
    case L::InstrumentLog: return InstrumentLogCells();
    case L::None: break;
    }
    LogCellMap none;
    none.referenceLines = false;
    return none;
}

bool LoadGraphFromDeviceWindow(LogSheetSource* source) {
    return LoadDeviceLog(source, true, false, nullptr);
}

bool LoadGraphFromLogFile(LogSheetSource* source, GraphProgress* progress) {
    return LoadDeviceLog(source, false, true, progress);
}

Registry::GraphSheetLoader ViewerSheetLoader(const std::string& type, int workMode) {
    const Registry::GraphProfile& profile = GraphProfileOf(type);
    const auto it = profile.ViewerLoaders.find(workMode);
    return it != profile.ViewerLoaders.end() ? it->second : profile.ViewerLoader;
}

bool LoadViewerSheet(const std::string& type, int workMode, LogSheetSource* source, GraphProgress* progress) {
    using L = Registry::GraphSheetLoader;
    switch (ViewerSheetLoader(type, workMode)) {
    case L::DeviceLog: return LoadGraphFromLogFile(source, progress);
    case L::InstrumentLog: return LoadGraphFromMLLogFile(source, progress);
    case L::None: return true;
    }
    return false;
}

namespace {

// Reads the value cell of row i into the buffer (NoValue when the cell is
// empty) and notes when a value is present; false for an empty cell.
bool ReadValueCell(LogSheetSource& source, int i, int column, GraphBuffer& buffer, bool& present) {
    std::optional<std::string> text = source.Cell(i, column);
    if (!text) {
        buffer[i] = NoValue;
        return false;
    }
    buffer[i] = ParseLogValue(*text);
    if (buffer[i] != NoValue) present = true;
    return true;
}

}  // namespace

bool LoadGraphFromMeasLog(LogSheetSource* source, int lotRecordCount) {
    GraphModel& g = Graph();
    bool p1 = false, p2 = false;
    bool result = true;
    DefaultRanges();
    PrepareFlags(g.GraphQuantityCount, false);
    if (!source || !source->Refresh()) return false;
    const int shown = source->ShownRows();
    if (shown <= 0) return true;
    try {
        g.GraphStartTime = StartTimeOf(*source);
    } catch (const std::exception&) {
        Trace::GaveUp("loading a graph from a measurement log");
        return false;
    }
    int i = 1;
    if (!(i < shown)) {
        FinishInstrumentLog(i, p1, p2);
        return true;
    }
    const int mode = g.GraphWorkMode;
    const int y1Column = mode == 1 ? 3 : 2;
    const int y2Column = (mode == 0 || mode == 1) ? 4 : 3;
    const int n = g.GraphQuantityCount;
    while (i != lotRecordCount + 1) {
        try {
            std::optional<std::string> date = source->Cell(i, 0);
            if (!date) {
                // A null date makes its step fail; without a date the row
                // cannot be placed, so the walk ends here.
                result = false;
                break;
            }
            double day = ParseLogDate(*date);
            if (day == 0) break;
            std::optional<std::string> time = source->Cell(i, 1);
            std::optional<double> fraction = time ? ParseLogTime(*time) : std::nullopt;
            if (!fraction) {
                result = false;
                break;
            }
            g.GraphTime[i] = SpanToSeconds(day + *fraction - g.GraphStartTime);
            if (n > 0 && !ReadValueCell(*source, i, y1Column, g.GraphY1, p1)) result = false;
            if (n > 1 && !ReadValueCell(*source, i, y2Column, g.GraphY2, p2)) result = false;
        } catch (const std::exception&) {
            Trace::GaveUp("loading a graph from a measurement log");
            return false;
        }
        UpdateGraphScale(i);
        ++i;
        if (i > MaxGraphPoints) {
            ShowPointLimit();
            break;
        }
    }
    FinishInstrumentLog(i, p1, p2);
    return result;
}

bool LoadGraphFromMLLogFile(LogSheetSource* source, GraphProgress* progress) {
    GraphModel& g = Graph();
    bool p1 = false, p2 = false;
    bool result = true;
    DefaultRanges();
    PrepareFlags(g.GraphQuantityCount, false);
    if (!source || !source->Refresh()) return false;
    const int shown = source->ShownRows();
    if (shown <= 0) return true;
    try {
        g.GraphStartTime = StartTimeOf(*source);
    } catch (const std::exception&) {
        Trace::GaveUp("loading a graph from a log file");
        result = false;
    }
    int i = 1;
    if (!(i < shown)) {
        FinishInstrumentLog(i, p1, p2);
        return result;
    }
    if (progress) progress->SetMaximum(shown - 1);
    RowGauge gauge(progress);
    const int n = g.GraphQuantityCount;
    const LogCellMap cells = InstrumentLogCells();
    while (i != shown + 1) {
        try {
            std::optional<double> moment = RowMoment(*source, i);
            if (!moment) break;
            g.GraphTime[i] = SpanToSeconds(*moment - g.GraphStartTime);
        } catch (const std::exception&) {
            Trace::GaveUp("reading the time of a log row");
            // the graph ends at the last row read, and the load says it failed.
            result = false;
            break;
        }
        auto readInto = [&](GraphBuffer& buffer, int column, bool& present) {
            try {
                if (!ReadValueCell(*source, i, column, buffer, present)) result = false;
            } catch (const std::exception&) {
                Trace::GaveUp("reading a value of a log row");
                // the point is left out, and the load says it failed.
                result = false;
                buffer[i] = NoValue;
            }
        };
        if (n > 0) readInto(g.GraphY1, cells.y1, p1);
        if (n > 1) readInto(g.GraphY2, cells.y2, p2);
        UpdateGraphScale(i);
        ++i;
        if (i > MaxGraphPoints) {
            ShowPointLimit();
            break;
        }
        gauge.Step(false);
    }
    FinishInstrumentLog(i, p1, p2);
    return result;
}

namespace {

// A time of day as stored (hours and minutes with the regional separator).
std::optional<double> StoredTimeOfDay(std::string text) {
    for (char& c : text)
        if (c == '.') c = ':';
    return ParseLogTime(text);
}

}  // namespace

bool LeggiTabellaXlsFromQMABuffer(LogSheetSource* source, const std::string& deviceType, int logRecCounter,
                                  int gridRows) {
    GraphModel& g = Graph();
    bool result = true;
    bool seen[9] = {};
    DefaultRanges();
    if (!source || !source->Refresh()) return false;
    if (gridRows == 2) return true;
    int i = 1;
    // The MeasLogData columns of the series Y1..Y4, as the family names them.
    const std::vector<int>& columns = GraphProfileOf(deviceType).InstrumentLogColumns;
    if (logRecCounter > 1 && 1 < gridRows - 2 && !columns.empty()) {
        try {
            const std::optional<std::string> date = source->Cell(1, 0);
            const std::optional<std::string> time = source->Cell(1, 1);
            if (!date || !time) return false;
            const std::optional<double> fraction = StoredTimeOfDay(*time);
            g.GraphStartTime = ParseLogDate(*date) + fraction.value_or(0.0);
            const int n = g.GraphQuantityCount;
            while (i != logRecCounter) {
                const std::optional<std::string> day = source->Cell(i, 0);
                const std::optional<std::string> clock = source->Cell(i, 1);
                if (!day || !clock) {
                    // A reading without its date or time is passed over: no graph.
                    result = false;
                    break;
                }
                const double d = ParseLogDate(*day);
                if (d == 0) break;
                const std::optional<double> t = StoredTimeOfDay(*clock);
                if (!t) return false;
                g.GraphTime[static_cast<size_t>(i)] = SpanToSeconds(d + *t - g.GraphStartTime);
                for (int k = 1; k <= static_cast<int>(columns.size()) && k <= n; ++k) {
                    const std::optional<std::string> text = source->Cell(i, columns[static_cast<size_t>(k - 1)]);
                    if (!text) {
                        result = false;
                        continue;
                    }
                    const double v = ParseLogValue(*text);
                    (*g.SeriesBuffer(k))[static_cast<size_t>(i)] = v;
                    if (v != NoValue) seen[k] = true;
                }
                UpdateGraphScale(i);
                ++i;
                if (i > MaxGraphPoints) {
                    ShowPointLimit();
                    break;
                }
            }
        } catch (const std::exception&) {
            Trace::GaveUp("loading a graph from an analyzer log");
            return false;
        }
    }
    FinishPoints(i);
    if (g.GraphPointCount > 0)
        for (int k = 1; k <= 8; ++k)
            if (!seen[k]) g.GraphSeriesFlags[k] = 0;
    return result;
}

}  // namespace Modulo3

KV_REGISTER_WIRING_RESET([] { Modulo3::pointLimitNotice = nullptr; });
