// Every model of every family the catalogue knows, graphed from a workbook
// whose data sheet has the columns of the program's template: each series the
// graph offers carries the name of the column its values come from, its value
// axis that column's unit, and every alarm and setpoint column the model logs
// is offered and can be ticked. Checked in the log viewer's Graphic Log and, for the sheets a device
// window logs into, in Device > Open Graphic of a window logging into the same
// workbook. Column c of the sheet holds c * 1000 plus the record's number, so a
// series tells by its values the column it was read from.
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <map>
#include <set>

#include "LoggingDeviceWindow.h"
#include "ViewerFixture.h"
#include "engine/EngineState.h"
#include "graphs/DeviceLogGraph.h"
#include "graphs/Frmgraph.h"
#include "graphs/GraphDrawing.h"
#include "graphs/GraphEnvironment.h"
#include "graphs/GraphModel.h"
#include "graphs/ViewerLogGraph.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogWindow.h"
#include "platform/TextHelpers.h"
#include "registry/DeviceRecord.h"

using namespace ViewerTest;

namespace {

constexpr int Slot = 2;
constexpr int Records = 3;

// One data sheet of a model: the Device row that makes the viewer show it, its
// work mode, and whether a device window logs into it.
struct SheetCase {
    std::string family, code, variant, sheet;
    DeviceRow device;
    int workMode = -1;
    bool samples = true;
    // The alarm and setpoint columns the variant logs, by its row of
    // ApplicationConfig (the column names in capitals).
    std::set<std::string> loggedLines;
    std::string What() const { return code + " " + variant + " " + sheet; }
};

// What the graph window offered for one series.
struct SeriesSeen {
    int k = 0;
    std::string box, legend, axis;
    bool enabled = false;
    std::set<int> columns;  // the columns its values came from
};

using LoggingWindow = TestSupport::LoggingDeviceWindow;

class GraphNames : public GraphFixture {
protected:
    void TearDown() override {
        Devices[Slot] = DeviceRecord{};
        DeviceLogFiles[Slot] = DeviceLogFile{};
        CommandTable[Slot] = {};
        GraphFixture::TearDown();
    }

    // The names a series read from the column may carry, and the units its
    // value axis may show: the column's quantity in the words the families use.
    struct Expected {
        std::set<std::string> names, units;
    };
    Expected ExpectedOf(const std::string& column) {
        const std::string word = TextHelpers::Upper(column);
        const std::string degrees = "\u00B0C";  // the Device rows log in Celsius
        const std::map<std::string, Expected> table{
            {"PH", {{"pH"}, {"pH"}}},
            {"MV", {{"mV", "ORP"}, {"mV", "ORP"}}},  // the analyzers name their mV reading ORP
            {"ORP", {{"ORP"}, {"ORP"}}},
            {"TEMP", {{"Temp", T(4139)}, {degrees}}},
            {"EC", {{"EC", T(5363)}, {T(5363)}}},
            {"TDS", {{"TDS", "ppm"}, {"ppm"}}},
            {"CONC", {{"ppm", "%"}, {"ppm", "%"}}},
            {"CHLORINECONC", {{"Chlorine"}, {"Chlorine"}}},
            {"CHLORINE", {{"Chlorine"}, {"Chlorine"}}},
            {"MAXALARM", {{T(587), T(4140), T(4771)}, {}}},
            {"MINALARM", {{T(586), T(4141), T(4772)}, {}}},
            {"R1SETPOINT", {{T(588), T(4773) + " 1"}, {}}},
            {"R2SETPOINT", {{T(589), T(4773) + " 2"}, {}}},
        };
        const auto it = table.find(word);
        if (it == table.end()) {
            ADD_FAILURE() << "a series is drawn from column " << column << ", which names no quantity";
            return {};
        }
        return it->second;
    }

    // Every model's data sheets, with the variant that logs the most columns.
    std::vector<SheetCase> Cases() {
        std::vector<SheetCase> cases;
        for (const Registry::FamilyDescriptor* family : Registry::Families()) {
            for (const Registry::FamilyModel& model : family->Models) {
                if (model.Graph.Kind == Registry::GraphKind::None) continue;
                SheetCase c;
                c.family = family->Name;
                c.code = model.Code;
                FullestVariant(c);
                c.device = DeviceRow{std::to_string(Slot), c.variant, model.Code, "0", "0"};
                if (!model.View.Sheets.empty()) {
                    for (const Registry::LogViewSheet& s : model.View.Sheets) {
                        c.sheet = s.Sheet.substr(0, s.Sheet.find('$'));
                        c.workMode = s.WorkMode;
                        c.samples = s.Samples;
                        c.device.mode = std::to_string(s.WorkMode);
                        cases.push_back(c);
                    }
                } else if (!family->Logs.SubTypeCodePrefix.empty()) {
                    // The type code carries the sub type (chlorine); a CurrentMode
                    // of 5 marks the export of the instrument's own log.
                    c.device.type = model.Code + "0";
                    c.sheet = model.Log.Sheet + "0";
                    cases.push_back(c);
                    c.sheet = model.Code + "0ML";
                    c.device.mode = "5";
                    c.samples = false;
                    cases.push_back(c);
                } else {
                    c.sheet = model.Log.Sheet.substr(0, model.Log.Sheet.find('$'));
                    cases.push_back(c);
                }
            }
        }
        return cases;
    }

    void FullestVariant(SheetCase& c) {
        auto db = Platform::Database::Open(folder.File("Network.mdb"));
        const auto rows = db->Query(
            "SELECT DeviceModel, MaxAlarm, MinAlarm, Relay1SetPoint, Relay2SetPoint FROM ApplicationConfig "
            "WHERE DeviceType = ? "
            "ORDER BY pH + EC + mV + TDS + temp + MinAlarm + MaxAlarm + Relay1SetPoint + Relay2SetPoint, rowid",
            {c.code});
        ASSERT_FALSE(rows.empty()) << c.code;
        c.variant = rows[0][0].ToText();
        const char* lines[] = {"MAXALARM", "MINALARM", "R1SETPOINT", "R2SETPOINT"};
        for (size_t i = 0; i < 4; ++i)
            if (rows[0][i + 1].ToText() != "0") c.loggedLines.insert(lines[i]);
    }

    // The case's workbook: its data sheet with the template's columns.
    std::vector<std::string> WriteCase(const SheetCase& c, const std::string& path) {
        Platform::Workbook templ = Platform::Workbook::Open(folder.File("template.xlsx"));
        const std::vector<std::string> columns = templ.Sheet(c.sheet + "$").Columns();
        Sheet sheet{c.sheet, columns, {}};
        for (int r = 0; r < Records; ++r) {
            std::vector<CellValue> record{CellValue::Date(2026, 3, 1), CellValue::Time(9, 0, r)};
            for (size_t col = 2; col < columns.size(); ++col)
                record.push_back(CellValue::Number(static_cast<double>(col) * 1000 + r));
            sheet.records.push_back(record);
        }
        WriteBook(path, c.device, {sheet});
        return columns;
    }

    // Shows the graph with `open` and keeps what its window offered.
    std::vector<SeriesSeen> Seen(const std::function<void()>& open, bool& shown) {
        std::vector<SeriesSeen> seen;
        shown = false;
        QObject scope;
        QTimer::singleShot(0, &scope, [&] {
            Frmgraph* w = Frmgraph::Current();
            if (!w) return;
            shown = true;
            const Modulo3::GraphModel& g = Modulo3::Graph();
            for (int k = 1; k <= 8; ++k) {
                QCheckBox* box = k <= 4 ? w->Check3[k - 1] : w->chkAlarmSetp[k - 5];
                if (!box->isVisibleTo(w)) continue;
                SeriesSeen s;
                s.k = k;
                s.box = box->text().toStdString();
                s.enabled = box->isEnabled();
                s.legend = Modulo3::LegendName(k);
                if (k <= 4) s.axis = Modulo3::ValueAxisCaption(k);
                const Modulo3::GraphBuffer& values = *g.SeriesBuffer(k);
                for (int i = 1; i <= g.GraphPointCount; ++i)
                    if (values[i] != Modulo3::NoValue) s.columns.insert(static_cast<int>(std::floor(values[i] / 1000)));
                seen.push_back(s);
            }
            w->Command2->click();
        });
        open();
        return seen;
    }

    // Each series offered is drawn from one column and named by it.
    void ExpectNamedByColumn(const std::vector<SeriesSeen>& seen, const std::vector<std::string>& columns,
                             const std::set<std::string>& loggedLines) {
        std::set<std::string> offered;
        for (const SeriesSeen& s : seen) {
            SCOPED_TRACE("series " + std::to_string(s.k) + " \"" + s.box + "\"");
            ASSERT_EQ(s.columns.size(), 1u) << "a series offered is drawn from one column";
            const int column = *s.columns.begin();
            ASSERT_GE(column, 2);
            ASSERT_LT(column, static_cast<int>(columns.size()));
            const Expected e = ExpectedOf(columns[static_cast<size_t>(column)]);
            offered.insert(TextHelpers::Upper(columns[static_cast<size_t>(column)]));
            EXPECT_TRUE(e.names.count(s.box)) << "its box, for column " << columns[static_cast<size_t>(column)];
            EXPECT_TRUE(e.names.count(s.legend))
                << "its legend \"" << s.legend << "\", for column " << columns[static_cast<size_t>(column)];
            if (s.k <= 4)
                EXPECT_TRUE(e.units.count(s.axis))
                    << "its axis \"" << s.axis << "\", for column " << columns[static_cast<size_t>(column)];
            else
                EXPECT_TRUE(s.enabled) << "a line can be ticked while the graph shows its reading";
        }
        // Every alarm and setpoint column the variant logs is offered.
        for (const std::string& column : columns)
            if (loggedLines.count(TextHelpers::Upper(column)))
                EXPECT_TRUE(offered.count(TextHelpers::Upper(column))) << "no series offers column " << column;
    }

    // The work mode the family reads from the device's entries, set so that
    // its rule gives `mode`.
    void ReportWorkMode(const Registry::GraphProfile& profile, int mode) {
        if (!profile.WorkModeRule) return;
        std::set<int> asked;
        profile.WorkModeRule([&](int entry) -> std::optional<double> {
            asked.insert(entry);
            return std::nullopt;
        });
        const std::vector<int> entries(asked.begin(), asked.end());
        std::vector<int> values(entries.size(), 0);
        for (;;) {
            const auto value = [&](int entry) -> std::optional<double> {
                for (size_t i = 0; i < entries.size(); ++i)
                    if (entries[i] == entry) return values[i];
                return std::nullopt;
            };
            if (profile.WorkModeRule(value) == mode) break;
            size_t i = 0;
            while (i < values.size() && ++values[i] > 3) values[i++] = 0;
            ASSERT_LT(i, values.size()) << "no entries give work mode " << mode;
        }
        for (size_t i = 0; i < entries.size(); ++i) {
            CommandEntry& e = CommandTable[Slot][static_cast<size_t>(entries[i])];
            e.Valid = -1;
            e.Value = Variant(values[i]);
        }
    }
};

TEST_F(GraphNames, EverySeriesIsNamedByTheColumnItDrawsInTheViewerAndTheDeviceGraph) {
    const std::vector<SheetCase> cases = Cases();
    ASSERT_FALSE(cases.empty());
    std::set<std::string> families;
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.What());
        families.insert(c.family);
        const std::string path = Book("names.xlsx");
        const std::vector<std::string> columns = WriteCase(c, path);

        LogFile& v = LoadOn(path);
        ASSERT_EQ(TextHelpers::Upper(v.SheetOfFile()), TextHelpers::Upper(c.sheet + "$"));
        bool shown = false;
        const auto viewer = Seen([&] { v.CmdLogFile[LogFile::GraphicLog]->click(); }, shown);
        ASSERT_TRUE(shown) << "the viewer's graph";
        {
            SCOPED_TRACE("the viewer's graph");
            ExpectNamedByColumn(viewer, columns, c.loggedLines);
        }
        LogFile::ResetInstance();
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().prompt;
        if (!c.samples) continue;

        LoggingWindow window;
        window.NrOfDevice = Slot;
        window.TypeOfDevice = c.code;
        window.ModelOfDevice = c.variant;
        window.SubTypeOfDevice = c.device.type.substr(c.code.size());
        window.grid.SetCols(static_cast<int>(columns.size()));
        window.grid.SetRows(2 + Records);
        Devices[Slot].DeviceWindow = &window;
        Devices[Slot].DeviceWindowOpen = -1;
        DeviceLogFiles[Slot].FileName = path;
        DeviceLogFiles[Slot].SheetName = c.sheet + "$";
        ReportWorkMode(Registry::ModelOfCode(c.code)->Graph, c.workMode);
        const auto device = Seen([] { Modulo3::OpenDeviceWindowGraph(Slot, nullptr); }, shown);
        ASSERT_TRUE(shown) << "the device graph";
        {
            SCOPED_TRACE("the device graph");
            ExpectNamedByColumn(device, columns, c.loggedLines);
        }
        Devices[Slot] = DeviceRecord{};
        CommandTable[Slot] = {};
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().prompt;
    }
    // The program's families with a graph are all here.
    for (const char* family : {"BasicPH", "PH671", "ORP", "Conductivity", "KV880", "QMA"})
        EXPECT_TRUE(families.count(family)) << family;
}

}  // namespace
