// The viewer's grid: the columns, widths and titles of each model's layout by
// work mode or by the workbook's own mode, the records by position, and the
// record count, on workbooks loaded as the log pop-up loads them.
#include <QLabel>
#include <QPushButton>

#include "ViewerFixture.h"
#include "GridChecks.h"
#include "WindowChecks.h"
#include "registry/FamilyDescriptor.h"
#include "registry/NetConfig.h"

using namespace ViewerTest;

namespace {

// A model whose log header has a hidden column, laid out from its header.
Registry::FamilyDescriptor HiddenColumnFamily() {
    using namespace LogTexts;
    // The flag on the MV entry hides that column: the grid keeps it and its title but gives it
    // width 1. The layout takes its columns from the header and adds the remarks after them, so
    // the six positions of the sheet become grid columns 1 to 6.
    Registry::FamilyDescriptor f;
    f.Name = "HiddenColumn";
    f.Models = {{"TH100", " TH 100"}};
    Registry::FamilyModel& m = f.Models[0];
    // The name carries a trailing $ that the workbook's own sheet name lacks: the test writes this
    // sheet as "TH". SheetOfFile returns the same form, "PH640$" for the sheet PH640.
    m.Log.Sheet = "TH$";
    m.Log.Header = {{Date}, {Time}, {Conductivity}, {MV, true}, {Registry::LogCaption::Temperature}};
    m.View.Layouts = {{.HeaderColumns = true, .Columns = {{BasicRemarks, 2250}}}};
    return f;
}

// Adds to the common fixture a model of the test's own and a fixed temperature unit, which the
// expected temperature titles contain.
class ViewerGrid : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        AllowModel("TH100", "1");
        ::TempUnitText = "\xC2\xB0" "F";
    }
    // A member, so it is constructed before SetUp runs and lasts until the test object is
    // destroyed.
    TestSupport::ScopedFamily hidden{HiddenColumnFamily()};
};

// One workbook and the grid it must give. widths covers all grid columns, starting with the record
// number in column 0, while titles names just the columns worth checking. records is the number
// shown, which can be less than the number written.
struct Layout {
    const char* what;
    DeviceRow device;
    std::vector<Sheet> sheets;
    std::vector<int> widths;
    std::map<int, std::string> titles;
    int records;
};

TEST_F(ViewerGrid, LayoutsByModelAndModeWithTheirRecords) {
    // Records fills each column but the last. These five columns give records of four cells, the
    // date, the time, 2 and 3, so the remarks position is left without a cell.
    const std::vector<std::string> ml671{"Date", "Time", "pH", "temp", "remarks"};
    const std::vector<std::string> orp671ml{"Date", "Time", "mV", "remarks"};
    const std::vector<std::string> orp671{"Date", "Time", "mV", "MaxAlarm", "MinAlarm", "R1SetPoint", "R2SetPoint", "remarks"};
    const std::vector<std::string> qma28{"Date", "Time", "Conc", "SetPoint", "pH", "pHSetPoint", "ORP", "temp", "remarks"};
    const std::vector<std::string> qma26ml{"Date", "Time", "Chlorine", "Alarms", "Errors", "remarks"};
    const std::vector<std::string> ec{"Date", "Time", "EC", "TDS", "temp", "MaxAlarm", "MinAlarm", "R1SetPoint",
                                      "R2SetPoint", "remarks"};
    const std::vector<std::string> orp{"Date", "Time", "mV", "temp", "MaxAlarm", "MinAlarm", "R1SetPoint",
                                       "R2SetPoint", "remarks"};
    const std::vector<std::string> k880{"Date", "Time", "EC", "temp", "MinAlarm", "MaxAlarm", "R1SetPoint",
                                        "R2SetPoint"};
    const std::vector<std::string> k880ml{"Date", "Time", "EC", "temp"};
    // Column 4 has width 1, which hides it without shifting the columns after it. tdsWidths
    // differs from this list in that one entry, so the two layouts share their column numbers.
    const std::vector<int> conductivityWidths{600, 1300, 1300, 1250, 1, 1250, 1250, 1250, 1250, 1250, 2250};
    const std::vector<int> tdsWidths{600, 1300, 1300, 1250, 1250, 1250, 1250, 1250, 1250, 1250, 2250};
    // Eight positions and the record number make nine columns; there is no wide remarks column at
    // the end.
    const std::vector<int> k880Widths{600, 1300, 1300, 1250, 1250, 1250, 1250, 1250, 1250};
    // The literal is split before the F because F is a hexadecimal digit and would otherwise be
    // read as part of the \xB0 escape.
    const std::string fahrenheit = "Temperature (\xC2\xB0" "F)";
    // Most entries leave the Device row's mode at its default "0". The three DI671 cases have the
    // same Device row and differ in their sheet alone, as do the DO880 ones, so the layout there
    // has to follow the sheet the workbook holds. The last case has three columns where the layout
    // wants ten positions: the full header is shown, but none of its 3 records.
    const std::vector<Layout> cases{
        {"basic pH",
         {"2", "122", "ZI640"},
         {Records("PH640", PHColumns(), 3)},
         {600, 1300, 1300, 1250, 1250, 1250, 1250, 1250, 1250, 1250, 2250},
         {{0, "No."}, {1, "Date"}, {3, "pH"}, {4, "mV"}, {5, "Temperature (\xC2\xB0" "F)"}, {10, "Remarks"}},
         3},
        {"a hidden header column", {"2", "1", "TH100"}, {Records("TH", {"Date", "Time", "EC", "mV", "temp", "remarks"}, 1)},
         {600, 1300, 1300, 1250, 1, 1250, 2250}, {{3, "Conductivity"}, {4, "mV"}, {6, "Remarks"}}, 1},
        {"671 ORP samples", {"2", "112", "DI671"}, {Records("ORP671", orp671, 2)},
         {600, 1300, 1300, 1250, 1250, 1250, 1250, 1250, 1250}, {{3, "mV"}, {4, "Max. threshold"}, {8, "Remarks"}}, 2},
        {"671 exported pH log", {"2", "112", "DI671"}, {Records("pH671ML", ml671, 2)},
         {600, 1800, 1800, 1800, 1800, 1800}, {{3, "pH"}, {5, "Remarks"}}, 2},
        {"671 exported ORP log", {"2", "112", "DI671"}, {Records("ORP671ML", orp671ml, 1)}, {600, 2200, 2200, 2200, 2200},
         {{3, "mV"}, {4, "Remarks"}}, 1},
        {"iodine analyzer samples", {"3", "X", "QMA282", "0", "0"}, {Records("QMA282", qma28, 2)},
         {600, 1300, 1300, 1000, 1000, 800, 1000, 800, 1000, 1000},
         {{3, "Iodine"}, {4, "Iodine setpoint"}, {5, "pH"}, {9, "Remarks"}}, 2},
        {"chlorine analyzer measurement log", {"3", "X", "QMA260", "0", "5"}, {Records("QMA260ML", qma26ml, 4)},
         {600, 1300, 1300, 1450, 1850, 1850, 1650}, {{3, "Chlorine"}, {4, "Alarms"}, {6, "Remarks"}}, 4},
        {"KV 810: the mV column hidden", {"2", "212", "ZI810"}, {Records("RI810", ec, 2)}, conductivityWidths,
         {{3, "Conductivity"}, {4, "mV"}, {5, fahrenheit}, {6, "Max. alarm"}, {9, "Relay 2 setpoint"}, {10, "Remarks"}},
         2},
        {"KV 53 as the KV 810", {"2", "212", "UE53_"}, {Records("KV53", ec, 1)}, conductivityWidths,
         {{3, "Conductivity"}, {10, "Remarks"}}, 1},
        {"KV 820: conductivity and TDS", {"2", "212", "DA820"}, {Records("VU820", ec, 3)}, tdsWidths,
         {{3, "Conductivity"}, {4, "TDS"}, {5, fahrenheit}, {8, "TDS max. alarm"}, {9, "TDS min. alarm"},
          {10, "Remarks"}},
         3},
        {"KV 815 as the KV 820", {"2", "222", "VI815"}, {Records("DO815", ec, 1)}, tdsWidths,
         {{3, "Conductivity"}, {4, "TDS"}, {9, "TDS min. alarm"}, {10, "Remarks"}}, 1},
        {"mV 730", {"2", "112", "UM730"}, {Records("MV730", orp, 2)},
         {600, 1300, 1300, 1250, 1250, 1250, 1250, 1250, 1250, 2250},
         {{3, "mV"}, {4, fahrenheit}, {5, "Max. alarm"}, {6, "Min. alarm"}, {7, "Relay 1 setpoint"}, {9, "Remarks"}}, 2},
        {"KV 52 as the mV 730", {"2", "122", "UKV52"}, {Records("KV52", orp, 1)},
         {600, 1300, 1300, 1250, 1250, 1250, 1250, 1250, 1250, 2250}, {{3, "mV"}, {9, "Remarks"}}, 1},
        {"KV 880 conductivity: no remarks", {"4", "924", "DO880"}, {Records("KV880EC", k880, 2)}, k880Widths,
         {{3, "EC"}, {4, fahrenheit}, {5, "Min alarm"}, {6, "Max alarm"}, {7, "Relay 1 setpoint"}, {8, "Relay 2 setpoint"}},
         2},
        {"KV 880 concentration in ppm", {"4", "924", "DO880"}, {Records("KV880COM", k880, 1)}, k880Widths,
         {{3, "Concentration (ppm)"}, {8, "Relay 2 setpoint"}}, 1},
        {"KV 880 concentration in %", {"4", "924", "DO880"}, {Records("KV880COP", k880, 1)}, k880Widths,
         {{3, "Concentration (%)"}}, 1},
        {"KV 880 TDS", {"4", "924", "DO880"}, {Records("KV880TDS", k880, 1)}, k880Widths, {{3, "TDS (ppm)"}}, 1},
        {"KV 880 exported log in ppm: reading and temperature", {"4", "924", "DO880"},
         {Records("KV880COMML", k880ml, 3)}, {600, 1300, 1300, 1250, 1250},
         {{3, "Concentration (ppm)"}, {4, fahrenheit}}, 3},
        {"KV 880 exported TDS log", {"4", "924", "DO880"}, {Records("KV880TDSML", k880ml, 1)},
         {600, 1300, 1300, 1250, 1250}, {{3, "TDS (ppm)"}}, 1},
        {"a sheet short of the layout's positions", {"2", "122", "ZI640"},
         {Records("PH640", {"Date", "Time", "pH"}, 3)}, {600, 1300, 1300, 1250, 1250, 1250, 1250, 1250, 1250, 1250, 2250},
         {}, 0},
    };
    int n = 0;
    for (const Layout& c : cases) {
        SCOPED_TRACE(c.what);
        // A new name for each case, so that no case can read the workbook of the one before.
        const std::string path = Book("grid" + std::to_string(n++) + ".xlsx");
        WriteBook(path, c.device, c.sheets);
        LogFile& v = LoadOn(path);
        ASSERT_TRUE(v.IsLoaded());
        ExpectHeader(v.LogGrid, c.widths, c.titles);
        EXPECT_EQ(TestSupport::CutCells(v.LogGrid), std::vector<std::string>{});
        // Two rows come before the first record, the titles in row 0 and one more. With 3 records
        // the grid has 5 rows, and the records stand in rows 2 to 4.
        EXPECT_EQ(v.LogGrid.Rows(), 2 + c.records);
        // One record is "1 record", never "1 records".
        EXPECT_EQ(v.RecNoLabel->text().toStdString(), std::to_string(c.records) + (c.records == 1 ? " record" : " records"));
        // Print and Graphic Log have nothing to work on without a record, so they must be disabled
        // in the case that shows none.
        EXPECT_EQ(v.CmdLogFile[LogFile::Print]->isEnabled(), c.records > 0);
        EXPECT_EQ(v.CmdLogFile[LogFile::GraphicLog]->isEnabled(), c.records > 0);
        // Without records the grid ends at row 1, and row 2 does not exist to be read.
        if (c.records > 0) {
            EXPECT_EQ(v.LogGrid.TextMatrix(2, 0), "1");
            EXPECT_EQ(v.LogGrid.TextMatrix(2 + c.records - 1, 0), std::to_string(c.records));
            // Position p of the sheet is shown in grid column p + 1, since column 0 holds the
            // record number; the time, position 1, is in column 2.
            EXPECT_EQ(v.LogGrid.TextMatrix(2, 2), "09:00:00") << "shown as the program shows the cell";
        }
        EXPECT_FALSE(v.LogGrid.HighLight());
        v.Unload();
        // The streamed text is evaluated just when the check fails, that is when a box was shown,
        // so front() is not called on an empty list.
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().prompt;
    }
}

TEST_F(ViewerGrid, RecordsShowTheCellsAsTheProgramShowsThemAndTheLabelNamesTheModel) {
    const std::string path = Book("ph.xlsx");
    // The second records differ in time, pH and remark. PHRecord(5) gives a pH of 7.0 + 5 / 100 =
    // 7.05, and each number carries its own format, so -12 must appear as "-12.0" and 6 as "6.00".
    WriteBook(path, {"2", "122", "ZI640"}, {{"PH640", PHColumns(), {PHRecord(5, "calibrated"), PHRecord(6)}}});
    LogFile& v = LoadOn(path);
    EXPECT_EQ(GridRow(v.LogGrid, 2), (std::vector<std::string>{"1", "01/03/2026", "14:05:05", "7.05", "-12.0", "25.0",
                                                               "8.50", "6.00", "7.00", "8.00", "calibrated"}));
    // A record without a remark shows an empty text, not the single blank that fills the grid when
    // no workbook is shown.
    EXPECT_EQ(v.LogGrid.TextMatrix(3, 10), "");
    // The label joins the model's name, which begins with a space, and the Device row's model with
    // three spaces between them.
    EXPECT_EQ(v.DevTypeLabel->text().toStdString(), " pH 640   122");
    EXPECT_FALSE(v.DevTypeLabel->isHidden());
    EXPECT_EQ(v.LabelLogFileName->text().toStdString(), path);
    EXPECT_EQ(v.DeviceNo, 2);
    EXPECT_EQ(v.SheetOfFile(), "PH640$");

    // A second workbook of a model without records: the first one's rows go.
    const std::string empty = Book("empty.xlsx");
    // The sheet exists and has its columns but no records, which is a valid empty log.
    WriteBook(empty, {"2", "112", "DI671"}, {{"pH671", PHColumns(), {}}});
    v.Unload();
    LoadOn(empty);
    // The two rows above the records are all that is left. LoadOn works on the single viewer
    // instance, so v still refers to the viewer that showed the first workbook.
    EXPECT_EQ(v.LogGrid.Rows(), 2);
    EXPECT_EQ(v.RecNoLabel->text().toStdString(), "0 records");
    EXPECT_FALSE(v.CmdLogFile[LogFile::Export]->isEnabled());
    EXPECT_EQ(v.WorkMode, 0);
}

TEST_F(ViewerGrid, TheBlankGridFillsEveryCellWithABlankAndHidesTheCount) {
    LogFile& v = Viewer();
    // One column more than ShowGrid fills, so that column 11 shows where the filling stops. No
    // workbook is loaded here; ShowGrid is called directly.
    v.LogGrid.SetCols(12);
    v.ShowGrid();
    EXPECT_EQ(v.LogGrid.Rows(), 20);
    // The first and last filled cells are checked, row 0 column 0 and row 19 column 10. Even the
    // title row holds blanks, so captions have to be written again after this.
    EXPECT_EQ(v.LogGrid.TextMatrix(0, 0), " ");
    EXPECT_EQ(v.LogGrid.TextMatrix(19, 10), " ");
    EXPECT_EQ(v.LogGrid.TextMatrix(19, 11), "") << "columns from 11 on are not touched";
    EXPECT_TRUE(v.RecNoLabel->isHidden());
}

}  // namespace
