// The log viewer's Graphic Log on KV 880 sheets: the family names the loader
// of each work mode, the sample sheets read the reading, the temperature and
// the four reference lines, the exported instrument logs the reading and the
// temperature, and a sheet that cannot be read fails the graph.
#include "K880Fixture.h"

#include <map>
#include <optional>

#include "graphs/GraphLoaders.h"
#include "graphs/GraphModel.h"
#include "graphs/GraphOpeners.h"

namespace K880Test {
namespace {

using Cells = std::vector<std::optional<std::string>>;

// A sheet of a few rows; ShownRows the rows as the viewer's grid counts them.
class FixtureSheet : public Modulo3::LogSheetSource {
public:
    explicit FixtureSheet(std::vector<Cells> rows) : rows_(std::move(rows)) {}
    bool Refresh() override { return true; }
    int ShownRows() override { return static_cast<int>(rows_.size()); }
    std::optional<std::string> Cell(int row, int column) override {
        const Cells& r = rows_.at(static_cast<size_t>(row - 1));
        if (column >= static_cast<int>(r.size())) return std::nullopt;
        return r[static_cast<size_t>(column)];
    }

private:
    std::vector<Cells> rows_;
};

// Two samples 10 s apart across midnight: reading, temperature, high alarm,
// low alarm (" -- " in the second row: no value), setpoints 1 and 2 (an empty
// cell in the second row).
FixtureSheet SampleSheet(const std::string& secondReading = "1240") {
    return FixtureSheet({{"2026/12/13", "23:59:55", "1234", "25.0", "2000", "100", "15000", "500"},
                         {"2026/12/14", "00:00:05", secondReading, "25.1", "2000", " -- ", "15000", std::nullopt}});
}

// An exported instrument log: date, time, reading, temperature.
FixtureSheet InstrumentLogSheet(std::optional<std::string> secondTemperature = "25.4") {
    return FixtureSheet({{"2026/12/13", "10:00:00", "850", "25.3"},
                         {"2026/12/13", "10:01:00", "860", secondTemperature}});
}

class K880GraphLoad : public K880Fixture {
protected:
    void TearDown() override {
        Modulo3::ClearGraphData();
        Modulo3::GraphDevice() = {};
        K880Fixture::TearDown();
    }

    // The opener's steps for the viewer's work mode, then the family's loader.
    static bool Load(int mode, FixtureSheet& sheet) {
        Modulo3::GraphSubject subject;
        subject.DeviceNo = Dev;
        subject.DeviceType = "DO880";
        subject.DeviceModel = "924";
        subject.WorkMode = mode;
        Modulo3::PrepareGraph(subject);
        return Modulo3::LoadViewerSheet("DO880", mode, &sheet, nullptr);
    }

    static std::vector<int16_t> Flags() {
        std::vector<int16_t> f;
        for (int k = 1; k <= 8; ++k) f.push_back(Modulo3::Graph().GraphSeriesFlags[k]);
        return f;
    }
};

TEST_F(K880GraphLoad, EachWorkModeHasItsLoaderAndOtherFamiliesKeepTheirs) {
    using L = Registry::GraphSheetLoader;
    struct Case {
        const char* type;
        int mode;
        L loader;
    } cases[] = {
        {"DO880", 0, L::DeviceLog},        {"DO880", 1, L::DeviceLog},        {"DO880", 2, L::DeviceLog},
        {"DO880", 3, L::DeviceLog},        {"DO880", 4, L::InstrumentLog},    {"DO880", 5, L::InstrumentLog},
        {"DO880", 6, L::InstrumentLog},    {"DO880", 7, L::InstrumentLog},    {"DO880", 8, L::None},
        {"DO880", 255, L::None},           {"DI671", 0, L::DeviceLog},        {"DI671", 1, L::DeviceLog},
        {"DI671", 3, L::InstrumentLog},    {"FKV55", 4, L::InstrumentLog},    {"DI671", 5, L::DeviceLog},
        // A work mode left from a KV 671 workbook shown before does not change
        // how a basic or an analyzer workbook is read.
        {"ZI640", 3, L::DeviceLog},        {"QMA26", 5, L::DeviceLog},        {"XX999", 4, L::DeviceLog},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Modulo3::ViewerSheetLoader(c.type, c.mode), c.loader) << c.type << " mode " << c.mode;
}

TEST_F(K880GraphLoad, SampleSheetsPlotTheReadingTheTemperatureAndTheReferenceLines) {
    // TDS samples (mode 3) are a sample sheet, not an instrument log.
    for (int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        FixtureSheet sheet = SampleSheet();
        ASSERT_TRUE(Load(mode, sheet));
        const Modulo3::GraphModel& g = Modulo3::Graph();
        EXPECT_EQ(g.GraphQuantityCount, 2);
        EXPECT_EQ(g.GraphPointCount, 2);
        EXPECT_EQ(g.GraphTime[2], 10.0);  // across midnight
        EXPECT_EQ(g.GraphY1[2], 1240.0);
        EXPECT_EQ(g.GraphY2[1], 25.0);
        EXPECT_EQ(g.GraphMaxAlarm[1], 2000.0);
        EXPECT_EQ(g.GraphMinAlarm[1], 100.0);
        EXPECT_EQ(g.GraphMinAlarm[2], Modulo3::NoValue);   // " -- "
        EXPECT_EQ(g.GraphSetpoint2[2], Modulo3::NoValue);  // an empty cell is no value, not the row before's
        EXPECT_EQ(g.GraphSetpoint1[2], 15000.0);
        // The reference lines are loaded; the graph window's boxes show them.
        EXPECT_EQ(Flags(), (std::vector<int16_t>{1, 1, 0, 0, 0, 0, 0, 0}));
    }
}

TEST_F(K880GraphLoad, InstrumentLogSheetsPlotTheReadingAndTheTemperatureOnly) {
    FixtureSheet sheet = InstrumentLogSheet();
    ASSERT_TRUE(Load(6, sheet));
    const Modulo3::GraphModel& g = Modulo3::Graph();
    EXPECT_EQ(g.GraphQuantityCount, 2);
    EXPECT_EQ(g.GraphPointCount, 2);
    EXPECT_EQ(g.GraphTime[2], 60.0);
    EXPECT_EQ(g.GraphY1[2], 860.0);
    EXPECT_EQ(g.GraphY2[2], 25.4);
    EXPECT_EQ(Flags(), (std::vector<int16_t>{1, 1, 0, 0, 0, 0, 0, 0}));
}

// A sample sheet always gives its graph: a cell that cannot be read is a gap
// (no value) in its series. An instrument log missing a cell fails the graph.
TEST_F(K880GraphLoad, AnUnreadableSampleCellIsAGapAndAnUnreadableInstrumentLogFails) {
    struct Case {
        const char* what;
        int mode;
        FixtureSheet sheet;
        bool loads;
    } cases[] = {
        {"a reading that is no number", 1, SampleSheet("12x4"), true},
        {"an instrument log missing a temperature", 5, InstrumentLogSheet(std::nullopt), false},
        {"an instrument log reading \"ERR\"", 7, InstrumentLogSheet("ERR"), true},
        {"a work mode without a sheet", 8, SampleSheet("12x4"), true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Load(c.mode, c.sheet), c.loads);
        if (c.mode == 8) EXPECT_EQ(Modulo3::Graph().GraphPointCount, 0);
        if (c.mode == 1) {
            const Modulo3::GraphModel& g = Modulo3::Graph();
            EXPECT_EQ(g.GraphPointCount, 2);
            EXPECT_EQ(g.GraphY1[1], 1234.0);
            EXPECT_EQ(g.GraphY1[2], Modulo3::NoValue);
            EXPECT_EQ(g.GraphY2[2], 25.1) << "the rest of the row is read";
        }
    }
}

}  // namespace
}  // namespace K880Test
