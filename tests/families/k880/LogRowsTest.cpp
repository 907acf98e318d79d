// The KV 880 log: the row of a sample per work mode and the grid's columns.
#include "K880Fixture.h"

#include <stdexcept>

#include "families/k880/LogRows880.h"
#include "registry/NetConfig.h"

namespace K880Test {
namespace {

using namespace KV880Code;
using Row = std::vector<std::optional<std::string>>;

class K880LogRows : public K880Fixture {
protected:
    void Valid(int entry, double value, const std::string& indicator = "") {
        E(entry).Value = Variant(value);
        E(entry).Valid = -1;
        E(entry).ErrorFlag = 0;
        E(entry).AdditionalInfo = indicator;
    }
    void Mode(int mode) {
        Valid(46, mode);
        SetWorkModeLimits(Dev);
    }
    void SetUp() override {
        K880Fixture::SetUp();
        E(182).Value = Variant("13/12/2026");
        E(183).Value = Variant("10:00:00");
    }
};

TEST_F(K880LogRows, RowsFollowTheWorkModeAndTheUnits) {
    Make("924");
    Valid(2, 25);
    struct Case {
        int mode;
        double reading;
        const char* unitAnswer;
        const char* concUnit;
        std::vector<std::pair<double, const char*>> settings;  // 89, 90, 78, 84: value, indicator
        Row expected;
    };
    const Case cases[] = {
        {0, 12.5, "mS", "", {{1, "1"}, {2, "3"}, {3, "4"}, {4, "5"}},
         {"13/12/2026", "10:00:00", "12500", "25.0", "1000", "2", "3000", "4"}},
        {0, 12.5, "uS", "", {{1, "0"}, {2, "2"}, {0.5, "1"}, {4, ""}},
         {"13/12/2026", "10:00:00", "12.5", "25.0", "1", "2", "0.5", "4"}},
        {0, 0, "mS", "", {{1, "0"}, {2, "0"}, {3, "0"}, {4, "0"}},
         {"13/12/2026", "10:00:00", "0.00", "25.0", "1", "2", "3", "4"}},
        {2, 850, "", "ppt", {{1, "3"}, {2, "4"}, {3, "1"}, {4, "0"}},
         {"13/12/2026", "10:00:00", "850000", "25.0", "1000", "2", "3000", "4"}},
        {1, 1.5, "", "ppt", {{1234, "0"}, {1.5, "1"}, {3, "2"}, {4, "3"}},
         {"13/12/2026", "10:00:00", "1500.00", "25.0", "12.34", "15.00", std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Mode(c.mode);
        Valid(50, 2);
        Valid(1, c.reading);
        values.ReadingUnitAnswer = c.unitAnswer;
        values.KV880_CrtConcMeasUnit = c.concUnit;
        values.KV880_1st_ReadingFormat = "#0.00";
        const int entries[4] = {89, 90, 78, 84};
        for (size_t k = 0; k < 4; ++k) Valid(entries[k], c.settings[k].first, c.settings[k].second);
        EXPECT_EQ(ComposeSampleRow(Dev, values, 0), c.expected);
    }
}

TEST_F(K880LogRows, AbsentUnknownAndMissingCells) {
    Make("124");  // no second setpoint
    Mode(0);
    Valid(2, 25);
    E(1).Requested = 0;
    Valid(89, 1, "0");
    E(90).Valid = 0;
    const Row row = ComposeSampleRow(Dev, values, 1);
    EXPECT_EQ(row[2], AbsentMark) << "a reading not polled";
    EXPECT_EQ(row[3], "77.0") << "Fahrenheit";
    EXPECT_EQ(row[5], AbsentMark) << "a setting not read yet";
    EXPECT_FALSE(row[7].has_value()) << "a setting the variant lacks";
    Valid(46, 5);
    EXPECT_TRUE(ComposeSampleRow(Dev, values, 0).empty()) << "no record in an unknown mode";
    // Concentration settings need the display format: without it that one
    // sample is dropped (no row, nothing thrown that would stop the logging).
    Mode(1);
    E(50).Valid = 0;
    EXPECT_TRUE(ComposeSampleRow(Dev, values, 0).empty());
    for (int e : {89, 90, 78}) Valid(e, 1, "2");
    EXPECT_FALSE(ComposeSampleRow(Dev, values, 0).empty()) << "no setting needs it";
}

TEST_F(K880LogRows, GridColumnsByFlagsAndMode) {
    NumberTexts();
    Make("924");
    DeviceRecord& r = Devices[Dev];
    r.DateShow = r.TimeShow = -1;
    auto columns = LogColumns(Dev, 0);
    EXPECT_EQ(columns[0].width, 1200) << "all eight shown";
    EXPECT_EQ(columns[2].caption, "T4145") << "the mode not known yet";
    r.DateShow = r.TimeShow = r.MaxAlarmShow = r.MinAlarmShow = r.R1SetPointShow = 0;
    r.R2SetPointShow = 0;
    Valid(49, 3);
    for (auto [mode, caption] : std::vector<std::pair<int, std::string>>{
             {0, "T4145 (T5363)"}, {1, "T5361 (%)"}, {2, "T4144 (ppm)"}}) {
        Valid(46, mode);
        columns = LogColumns(Dev, 1);
        EXPECT_EQ(columns[2].caption, caption);
        EXPECT_EQ(columns[2].width, 4400);
        EXPECT_EQ(columns[0].width, 1);
        EXPECT_EQ(columns[3].caption, "T4139 (T5377)");
    }
}

// Each alarm column is shown by the options box of its name ("Min. alarm" the
// low alarm's, "Max. alarm" the high alarm's), and a variant opens with the
// columns of what it records: a 122 or an 822 (one setpoint, no low-alarm
// event) without the low alarm and the second setpoint, its high alarm in view.
TEST_F(K880LogRows, AVariantsGridShowsTheColumnsItsOptionBoxesName) {
    NumberTexts();
    struct Case {
        const char* variant;
        std::array<bool, 8> shown;  // date, time, reading, temperature, min, max alarm, setpoints 1, 2
    };
    for (const Case& c : {Case{"122", {true, true, true, true, false, true, true, false}},
                          Case{"822", {true, true, true, true, false, true, true, false}},
                          Case{"924", {true, true, true, true, true, true, true, true}}}) {
        SCOPED_TRACE(c.variant);
        ResetAll();
        NumberTexts();
        DeviceRecord& r = Devices[Dev];
        r.DateShow = r.TimeShow = -1;
        Make(c.variant);
        const auto columns = LogColumns(Dev, 0);
        EXPECT_EQ(columns[4].caption, "T569") << "the low alarm's column";
        EXPECT_EQ(columns[5].caption, "T568") << "the high alarm's column";
        for (size_t k = 0; k < 8; ++k) EXPECT_EQ(columns[k].width > 1, c.shown[k]) << "column " << k;
        // The options boxes as the operator reads them.
        EXPECT_EQ(r.MinAlarmShow != 0, c.shown[4]);
        EXPECT_EQ(r.MaxAlarmShow != 0, c.shown[5]);
    }
    // Unticking "Max. alarm" hides the high alarm's column, not the low one's.
    Devices[Dev].MaxAlarmShow = 0;
    Devices[Dev].MinAlarmShow = -1;
    const auto columns = LogColumns(Dev, 0);
    EXPECT_GT(columns[4].width, 1);
    EXPECT_EQ(columns[5].width, 1);
}

}  // namespace
}  // namespace K880Test

#include "families/k880/GraphLabels880.h"
#include "graphs/GraphModel.h"

namespace K880Test {
namespace {

TEST_F(K880LogRows, GraphCaptionsByWorkMode) {
    NumberTexts();
    Modulo3::GraphModel& g = Modulo3::Graph();
    const Modulo3::GraphModel saved = g;
    g.GraphQuantityNames.fill("");
    g.GraphSeriesFlags.fill(0);
    KV880Code::SetGraphLabelsForWorkMode("924", 8);
    KV880Code::SetGraphLabelsForWorkMode("924", -1);
    EXPECT_EQ(g.GraphQuantityNames[1], "") << "only modes 0..7";
    // Every variant is named alike (the viewer's graph of a 122 has its legend).
    for (const char* variant : {"122", "922", "924 ", "924"}) {
        g.GraphQuantityNames.fill("");
        KV880Code::SetGraphLabelsForWorkMode(variant, 0);
        EXPECT_EQ(g.GraphQuantityNames[1], "T5363") << variant;
        EXPECT_EQ(g.GraphQuantityNames[6], "T4773 2") << variant;
    }
    KV880Code::SetGraphLabelsForWorkMode("924", 5);
    EXPECT_EQ(g.GraphQuantityNames[1], "ppm");
    EXPECT_EQ(g.GraphQuantityNames[2], "T4139");
    EXPECT_EQ(g.GraphQuantityNames[3], "");
    EXPECT_EQ(g.GraphQuantityNames[4], "T4771") << "kept from mode 0";
    EXPECT_EQ((std::array<int16_t, 4>{g.GraphSeriesFlags[1], g.GraphSeriesFlags[2], g.GraphSeriesFlags[3],
                                      g.GraphSeriesFlags[4]}),
              (std::array<int16_t, 4>{1, 1, 0, 0}));
    struct Case {
        int mode;
        const char* unit;
    };
    for (const Case& c : {Case{0, "T5363"}, Case{4, "T5363"}, Case{2, "%"}, Case{6, "%"}, Case{3, "ppm"},
                          Case{7, "ppm"}, Case{1, "ppm"}, Case{9, ""}})
        EXPECT_EQ(KV880Code::GetWorkModeUnit(c.mode), c.unit) << c.mode;
    g = saved;
}

}  // namespace
}  // namespace K880Test
