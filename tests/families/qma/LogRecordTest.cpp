// The cells of a logged analyzer sample by group and writer: formats, the
// absent value " -- " and the display-flag gate.
#include "QMAFixture.h"
#include "families/qma/QMALogRecord.h"

using QMALogRecord::ComposeSheetRow;
using QMATest::Dev;

namespace {

class LogRecordTest : public QMATest::Fixture {
protected:
    // Every entry a sample may carry, requested and valid.
    void Values() {
        const std::pair<int, Variant> values[] = {{1, Variant(1.5)},   {2, Variant(7.2)},    {3, Variant(25.0)},
                                                  {4, Variant("650")}, {47, Variant(1.0)},   {49, Variant(4.0)},
                                                  {51, Variant(0.5)},  {105, Variant(7.0)}};
        for (const auto& [entry, v] : values) {
            E(entry).Requested = -1;
            SetValid(entry, v);
        }
        SetValid(182, Variant("05/03/2021"));
        SetValid(183, Variant("10:30:00"));
        for (int flag : {175, 176, 177}) SetValid(flag, Variant("0"));
    }
};

using Row = std::vector<std::string>;

TEST_F(LogRecordTest, CellsByGroupSubTypeAndUnit) {
    struct Case { const char *type, *subType; int16_t tempUnit; Row row; };
    const Case cases[] = {
        {"QMA26", "0", 0, {"05/03/2021", "10:30:00", "1.50", "4.00", "0.50", "1.00"}},
        {"QMA26", "1", 0, {"05/03/2021", "10:30:00", "1.5", "4.0", "0.5", "1.0"}},
        {"QMA27", "0", 0, {"05/03/2021", "10:30:00", "1.50", "1.00", "7.20", "7.00", "25.0"}},
        {"QMA29", "2", 1, {"05/03/2021", "10:30:00", "1.5", "1.0", "7.20", "7.00", "77.0"}},
        {"QMA28", "0", 2, {"05/03/2021", "10:30:00", "1.50", "1.00", "7.20", "7.00", "650", "25.0"}},
        {"KV676", "0", 0, {"05/03/2021", "10:30:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Analyzer(c.type, c.subType);
        Values();
        EXPECT_EQ(ComposeSheetRow(Dev, true, c.tempUnit), c.row);
    }
}

TEST_F(LogRecordTest, AbsentValuesAndTheDisplayFlagGate) {
    Analyzer("QMA28");
    Values();
    E(1).Requested = 0;       // not requested
    E(47).ErrorFlag = -1;     // refused as out of range
    E(105).Valid = 0;         // never answered
    SetValid(176, Variant("1"));  // the ORP kept back from the display
    E(177).Valid = 0;         // the temperature's flag never read
    struct Case { bool gate; Row row; };
    for (const Case& c : {Case{true, {"05/03/2021", "10:30:00", " -- ", " -- ", "7.20", " -- ", " -- ", " -- "}},
                          Case{false, {"05/03/2021", "10:30:00", " -- ", " -- ", "7.20", " -- ", "650", "25.0"}}}) {
        EXPECT_EQ(ComposeSheetRow(Dev, c.gate, 0), c.row) << (c.gate ? "with the gate" : "without");
    }
    SetValid(175, Variant("1"));
    EXPECT_EQ(ComposeSheetRow(Dev, true, 0)[4], " -- ") << "the pH kept back as well";
}

}  // namespace
