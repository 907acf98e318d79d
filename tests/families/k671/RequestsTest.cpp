// The KV 671 family's single requests, the relay thresholds of a log row, the
// "Control Status" warning, the per-device relay-function cache, and the reload
// of a device window's log grid from its workbook.
#include "K671Fixture.h"
#include "logs/LogTestWindow.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogLinks.h"
#include "logs/LogWindow.h"
#include "platform/Grid.h"
#include "platform/Workbook.h"

using namespace K671Test;
using namespace pH671Code;

namespace {

// Adds nothing to the fixture, so each test starts from reset tables and calls Make itself with
// the variant it needs. The threshold test calls no Make, because ComputeRelayThreshold works from
// its four arguments and the decimal mark alone.
class Requests671Test : public K671Fixture {};

TEST_F(Requests671Test, SingleRequestsOfEachFamily) {
    Make("DI671", "224");
    // The password reaches the queue padded to four digits, so 42 is sent as "PWD0042".
    Devices[Dev].Password = 42;
    RequestMeasureMode(Dev);
    RequestControlEnable(Dev);
    SendControlEnable(Dev, -1);
    SendControlEnable(Dev, 0);
    RequestCalibrationData(Dev);
    // Five calls give seven texts, because each SETC00 brings its own password command directly
    // before it while the reads and CAR go without one. The argument -1 becomes "+0*On " and 0
    // becomes "+0OFF ", trailing space included.
    EXPECT_EQ(Queued(), (std::vector<std::string>{"GETG00", "GETC00", "PWD0042", "SETC00+0*On ", "PWD0042",
                                                  "SETC00+0OFF ", "CAR"}));
    for (const auto& q : DeviceLinks[Dev].HighQueue()) EXPECT_GT(q.Type, 0);
    EXPECT_TRUE(DeviceLinks[Dev].LowQueue().empty()) << "all at high priority";

    // The KV 880 and KV 676 keep C00 in entries of their own.
    Devices[Dev].DeviceType = "DO880";
    // Make built this slot's table for a DI671 and changing DeviceType does not rebuild it, so the
    // code text of entry 76 is set by hand.
    E(76).CodeText = Variant("C00");
    EXPECT_EQ(ControlEntryOf(Dev), 76);
    // Without this, front() would still be the GETG00 queued at the start of the test.
    DeviceLinks[Dev].ClearTxBuffers();
    RequestControlEnable(Dev);
    EXPECT_EQ(DeviceLinks[Dev].HighQueue().front().Code, 76);
    Devices[Dev].DeviceType = "KV676";
    EXPECT_EQ(ControlEntryOf(Dev), 70);

    // A device without get or set templates gets nothing queued.
    Devices[Dev].DeviceType = "DI671";
    // The queue is emptied first, so an empty result means that nothing was added, not even the
    // password that normally goes ahead of SETC00.
    DeviceLinks[Dev].ClearTxBuffers();
    CommandTemplates[Dev][9].Type = TemplateType::None;
    CommandTemplates[Dev][8].Type = TemplateType::None;
    RequestMeasureMode(Dev);
    SendControlEnable(Dev, 1);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(Requests671Test, RelayThresholdText) {
    struct Case {
        Variant offset, setpoint, relayMode, measureMode;
        const char* text;
    };
    // Relay modes 1 and 3 add the offset to the setpoint and modes 2 and 4 subtract it, so -150
    // with an offset of 25 in mode 4 gives -175. Mode 0 ignores both numbers and gives a fixed
    // text chosen by the measure mode: -4 for 0, -2000 for 1 and 0 for the mode 2 tried here.
    // Relay mode 5 gives 0 as well.
    const Case cases[] = {
        {Variant("0.5"), Variant("7"), Variant("1"), Variant("0"), "7.5"},
        {Variant("0.5"), Variant("7"), Variant("3"), Variant("0"), "7.5"},
        {Variant("0.5"), Variant("7"), Variant("2"), Variant("0"), "6.5"},
        {Variant("25"), Variant("-150"), Variant("4"), Variant("1"), "-175"},
        {Variant("0.5"), Variant("7"), Variant("0"), Variant("0"), "-4"},
        {Variant("0.5"), Variant("7"), Variant("0"), Variant("1"), "-2000"},
        {Variant("0.5"), Variant("7"), Variant("0"), Variant("2"), "0"},
        {Variant("0.5"), Variant("7"), Variant("5"), Variant("0"), "0"},
        {Variant("0.1"), Variant("7.2"), Variant("1"), Variant("0"), "7.3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeRelayThreshold(c.offset, c.setpoint, c.relayMode, c.measureMode), c.text) << c.text;
    // Only the result follows the regional decimal mark; the arguments below are still written
    // with a point.
    LocaleDecimal = ",";
    EXPECT_EQ(ComputeRelayThreshold(Variant("0.5"), Variant("7"), Variant("1"), Variant("0")), "7,5");
    // Text that is not a number raises an exception instead of counting as 0, so a caller must be
    // ready for it.
    EXPECT_THROW(ComputeRelayThreshold(Variant("x"), Variant("7"), Variant("1"), Variant("0")), std::invalid_argument);
}

TEST_F(Requests671Test, ControlStatusLabel) {
    NumberTexts();
    Make("DI671", "224");
    // The result is optional, and its two negative answers differ: an empty one leaves the label
    // as it stands, while one with visible false hides it. A value of 1 hides the label, but 3
    // gives an empty result like an unread C00.
    EXPECT_FALSE(ControlStatusLabelState(Dev)) << "C00 not read yet: nothing changes";
    Store(51, "0");
    auto label = ControlStatusLabelState(Dev);
    // This has to be an ASSERT, because the next lines dereference the optional.
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->visible);
    EXPECT_EQ(label->caption, "T4734");
    Store(51, "1");
    EXPECT_FALSE(ControlStatusLabelState(Dev)->visible);
    Store(51, "3");
    EXPECT_FALSE(ControlStatusLabelState(Dev));
    Devices[Dev].DeviceModel = "910";
    // The same 0 made the label visible for variant 224 above, so the variant outranks the value.
    Store(51, "0");
    EXPECT_FALSE(ControlStatusLabelState(Dev)->visible) << "hidden for the measuring-only variant";
}

TEST_F(Requests671Test, RelayFunctionsAreCachedPerDevice) {
    Make("DI671", "924");
    // A KV 671 keeps its four relay functions in entries 79 to 82.
    for (int i = 0; i < 4; ++i) Store(79 + i, std::to_string(i + 1));
    CacheRelayFunctions(Dev);
    EXPECT_EQ(CachedRelayFunctions(Dev), (std::array<int, 4>{1, 2, 3, 4}));

    // Another device's read does not replace this device's functions.
    constexpr int Other = 9;
    Devices[Other].DeviceType = "DO880";
    // For a DO880 the functions come from entries 106 to 109. The values run 3, 2, 1, 0, against
    // 1, 2, 3, 4 in the other slot, so a cache shared between the slots would show up in either
    // comparison.
    for (int i = 0; i < 4; ++i) CommandTable[Other][106 + i].Value = Variant(std::to_string(3 - i));
    CacheRelayFunctions(Other);
    EXPECT_EQ(CachedRelayFunctions(Other), (std::array<int, 4>{3, 2, 1, 0}));
    EXPECT_EQ(CachedRelayFunctions(Dev), (std::array<int, 4>{1, 2, 3, 4}));
    // The fixture's own entry-by-entry wipe covers only slot Dev, so the test clears what it wrote
    // to slot 9 itself.
    for (int e = 106; e <= 109; ++e) CommandTable[Other][e] = CommandEntry{};
    Devices[Other] = DeviceRecord{};
    ClearRelayFunctionCache();
    // Entries 79 to 82 still hold 1 to 4 here. The zeros show that reading an empty cache does not
    // go back to the command table.
    EXPECT_EQ(CachedRelayFunctions(Dev), (std::array<int, 4>{0, 0, 0, 0}));
}

// Sets up a device window with a grid and a saved workbook that has one sheet per measure mode, so
// ReloadLogGrid can be run against real files. Entry 46 then decides which sheet a test gets.
class LogGridReload671Test : public K671Fixture {
protected:
    void SetUp() override {
        K671Fixture::SetUp();
        // LogLinks::Current() is shared by the whole program, so a copy is kept here and TearDown
        // puts it back.
        links = LogLinks::Current();
        // Lookups made through the links now read the same CommandTable that Store writes, which
        // lets a test choose the mode with Store(46, ...).
        LogLinks::Current().EntryValid = [](int d, int e) { return CommandTable[d][e].Valid != 0; };
        LogLinks::Current().EntryValue = [](int d, int e) { return CommandTable[d][e].Value.ToText(); };
        Make("DI671", "224");
        Devices[Dev].DeviceWindow = &window;
        Devices[Dev].DeviceWindowOpen = -1;
        window.grid.SetCols(10);
        window.grid.SetRows(2);
        // A leftover third row. A reload has to drop it, otherwise the row counts in the tests
        // come out one too high.
        window.grid.AddItem("old\t");
        DeviceLogFiles[Dev].FileName = folder.File("log.xlsx");
        auto book = Platform::Workbook::Create();
        book.AddSheet("PH671", {"Date", "Time", "pH", "mV", "Temp", "T1", "T2", "S1", "S2", "Remarks"})
            .AppendRecord({Text("01/05/2026"), Text("12:00"), Text("7.01"), Text("-3"), Text("25.0"), Text("7.5"),
                           Text("-4"), Text("7"), Text("6"), Text("")});
        // This sheet has eight columns against the grid's ten, as it has no pH or temperature. A
        // reload must therefore spread its cells instead of copying them straight across.
        auto& orp = book.AddSheet("ORP671", {"Date", "Time", "mV", "T1", "T2", "S1", "S2", "Remarks"});
        orp.AppendRecord({Text("02/05/2026"), Text("13:00"), Text("250"), Text("300"), Text("-2000"), Text("275"),
                          Text("0"), Text("note")});
        orp.AppendRecord({Text("02/05/2026"), Text("13:01"), Text("251"), Text("300"), Text("-2000"), Text("275"),
                          Text("0"), Text("")});
        // A header without records, for the FKV55 case that expects a count of 0.
        book.AddSheet("PH55", {"Date"});
        book.SaveAs(DeviceLogFiles[Dev].FileName);
    }
    void TearDown() override {
        LogLinks::Current() = links;
        DeviceLogFiles[Dev] = DeviceLogFile{};
        K671Fixture::TearDown();
    }
    static Platform::CellValue Text(const char* t) { return Platform::CellValue::Text(t); }
    std::vector<std::string> Row(int r) {
        std::vector<std::string> cells;
        for (int c = 0; c < 10; ++c) cells.push_back(window.grid.TextMatrix(r, c));
        return cells;
    }

    TestSupport::TempProgramFolder folder;
    LogTestWindow window;
    LogLinks::Links links;
};

TEST_F(LogGridReload671Test, RowsOfEachMode) {
    Store(46, "0");
    ReloadLogGrid(Dev);
    // The two rows that stay plus one record; records begin at row 2.
    ASSERT_EQ(window.grid.Rows(), 3);
    EXPECT_EQ(Row(2), (std::vector<std::string>{"01/05/2026", "12:00", "7.01", "-3", "25.0", "7.5", "-4", "7", "6",
                                                ""}));
    // The label starts with the number of records, and only that part is compared.
    EXPECT_EQ(window.label.text().toStdString().substr(0, 2), "1 ");
    EXPECT_FALSE(window.pointerBusy);
    EXPECT_FALSE(window.data.IsOpen());

    Store(46, "1");
    ReloadLogGrid(Dev);
    // Two kept rows and two ORP records. The pH row of the first reload is gone, or there would be
    // five.
    ASSERT_EQ(window.grid.Rows(), 4);
    // The sheet's third cell, 250, lands in grid column 3, and columns 2 and 4 are filled with a
    // single space.
    EXPECT_EQ(Row(2), (std::vector<std::string>{"02/05/2026", "13:00", " ", "250", " ", "300", "-2000", "275", "0",
                                                "note"}));
    EXPECT_EQ(window.grid.TextMatrix(3, 1), "13:01");
}

TEST_F(LogGridReload671Test, NothingToReadLeavesTheTwoFirstRows) {
    // An empty sheet (the KV 55's), a mode other than 0 and 1, and a workbook
    // that cannot be opened all end with the grid's two rows and a count of 0.
    struct Case { const char* type; const char* mode; bool missingBook; };
    // The missing workbook has to come last, since the changed file name stays in place for any
    // later pass.
    for (const Case& c : {Case{"FKV55", "0", false}, Case{"DI671", "4", false}, Case{"DI671", "0", true}}) {
        SCOPED_TRACE(std::string(c.type) + " " + c.mode);
        Devices[Dev].DeviceType = c.type;
        Store(46, c.mode);
        if (c.missingBook) DeviceLogFiles[Dev].FileName = folder.File("gone.xlsx");
        // An extra row and a busy pointer are planted before each reload, so the checks below
        // cannot pass merely because nothing was there to undo.
        window.grid.AddItem("old\t");
        window.pointerBusy = true;
        ReloadLogGrid(Dev);
        EXPECT_EQ(window.grid.Rows(), 2);
        EXPECT_EQ(window.label.text().toStdString().substr(0, 2), "0 ");
        EXPECT_FALSE(window.pointerBusy);
    }
}

}  // namespace
