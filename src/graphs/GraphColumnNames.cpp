#include "graphs/GraphColumnNames.h"

#include <algorithm>
#include <array>

#include "graphs/GraphEnvironment.h"
#include "graphs/GraphLoaders.h"
#include "graphs/GraphModel.h"
#include "logs/LogSheets.h"
#include "platform/TextHelpers.h"
#include "platform/Trace.h"
#include "platform/Workbook.h"

namespace Modulo3 {

namespace {

// The language texts the code below writes.
namespace Txt {
constexpr int Relay1Setpoint = 588;  // "Relay 1 setpoint"
constexpr int Relay2Setpoint = 589;  // "Relay 2 setpoint"
constexpr int Date = 591;            // "Date"
constexpr int Time = 592;            // "Time"
}  // namespace Txt

// The graph's name of the temperature, whose value axis the drawing captions
// with the degree symbol of the graphed unit.
constexpr const char* TemperatureName = "Temp";

// The names the graph uses: those of the quantities and, after them, those of
// the reference lines (no model has more than eight).
constexpr int NamesUsed = 10;

}  // namespace

std::string GraphColumnCaption(const std::string& type, const std::string& column) {
    const std::string word = TextHelpers::Upper(TextHelpers::Trim(column, " "));
    const std::array<int, 2>& alarms = GraphProfileOf(type).AlarmColumnTexts;
    if (word == "DATE") return GraphText(Txt::Date);
    if (word == "TIME") return GraphText(Txt::Time);
    if (word == "TEMP") return TemperatureName;
    if (word == "MAXALARM") return GraphText(alarms[0]);
    if (word == "MINALARM") return GraphText(alarms[1]);
    if (word == "R1SETPOINT") return GraphText(Txt::Relay1Setpoint);
    if (word == "R2SETPOINT") return GraphText(Txt::Relay2Setpoint);
    return column;
}

std::vector<std::string> SheetFieldNames(const std::string& path, const std::string& table) {
    try {
        Platform::Workbook book = Platform::Workbook::Open(path);
        return book.Sheet(table).Columns();
    } catch (const std::exception&) {
        Trace::GaveUp("reading the columns of a graphed sheet");
        // no names: the loader finds the sheet unreadable and says so.
        return {};
    }
}

bool FamilyNamesQuantities(const std::string& type) {
    const Registry::FamilyDescriptor* family = Registry::FamilyOfModel(type);
    return family && family->Graphs.QuantityNames;
}

void NameSeriesFromSheet(const std::vector<std::string>& fields, Registry::GraphSheetLoader loader) {
    GraphModel& g = Graph();
    const GraphedDevice& dev = GraphDevice();
    for (int k = 1; k <= NamesUsed; ++k) g.GraphQuantityNames[static_cast<size_t>(k)].clear();

    const Registry::FamilyDescriptor* family = Registry::FamilyOfModel(dev.DeviceType);
    if (family && family->Graphs.QuantityNames) {
        const std::vector<std::string> names =
            family->Graphs.QuantityNames(*family->Model(dev.DeviceType), dev.DeviceSubType);
        for (size_t k = 0; k < names.size() && k + 1 <= NamesUsed; ++k) g.GraphQuantityNames[k + 1] = names[k];
        return;
    }

    const int n = std::clamp<int>(g.GraphQuantityCount, 0, 4);
    const LogCellMap cells = SheetLoaderCells(loader, dev.DeviceType, dev.DeviceModel, n);
    const auto field = [&](int column) -> const std::string* {
        return column >= 0 && column < static_cast<int>(fields.size()) ? &fields[static_cast<size_t>(column)]
                                                                       : nullptr;
    };
    const int quantities[] = {cells.y1, cells.y2, cells.y3, cells.y4};
    for (int k = 1; k <= n; ++k)
        if (const std::string* f = field(quantities[k - 1]))
            g.GraphQuantityNames[static_cast<size_t>(k)] = GraphColumnCaption(dev.DeviceType, *f);
    if (!cells.referenceLines) return;
    // A line's box shows only where the model logs its column.
    const int lines[] = {cells.maxAlarm, cells.minAlarm, cells.setpoint1, cells.setpoint2};
    for (int c = 0; c < 4; ++c) {
        const std::string* f = field(lines[c]);
        if (f && Global::ModelHasQuantity(dev.DeviceType, dev.DeviceModel, *f))
            g.GraphQuantityNames[static_cast<size_t>(n + 1 + c)] = GraphColumnCaption(dev.DeviceType, *f);
    }
}

}  // namespace Modulo3
