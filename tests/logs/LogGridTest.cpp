/*
 * Checks the log grid of a device window from its empty header to its loaded rows and the record
 * count beneath it. The tests open window 2 first, then put the log file, sub type and show flags
 * into the global device tables, because the grid functions take a device number and look up the
 * rest there. Captions and column widths come first, then loading from a workbook sheet, then the
 * count label. Rows 0 and 1 of the grid are not records, so a sheet of 3 records gives 5 rows.
 */
#include "LogTestWindow.h"

#include "families/ec/ECFamily.h"
#include "families/orp/MVFamily.h"
#include "families/ph/PHFamily.h"
#include "families/qma/QMAFamily.h"
#include "logs/LogGrid.h"

#include <filesystem>
#include <functional>

using namespace Platform;

class LogGrid_ : public LogFixture {
protected:
    // Reads every column, so comparing the result with a list of widths also checks the number of
    // columns.
    std::vector<int> Widths(const Grid& g)
    {
        std::vector<int> w;
        for (int i = 0; i < g.Cols(); ++i) w.push_back(g.ColWidth(i));
        return w;
    }
    std::vector<std::string> Row(const Grid& g, int row)
    {
        std::vector<std::string> r;
        for (int i = 0; i < g.Cols(); ++i) r.push_back(g.TextMatrix(row, i));
        return r;
    }
    // Clears all ten flags before setting the given ones to -1, so no column stays on from the
    // case before. The pointers must point into the record of the same device: a flag of another
    // device would be set here but not cleared by the next call.
    void SetFlags(int device, std::vector<int16_t*> set)
    {
        auto& r = Devices[static_cast<std::size_t>(device)];
        for (auto* f : {&r.DateShow, &r.TimeShow, &r.ParamReqShow1, &r.ParamReqShow2, &r.ParamReqShow3, &r.ParamReqShow4,
                        &r.MaxAlarmShow, &r.MinAlarmShow, &r.R1SetPointShow, &r.R2SetPointShow})
            *f = 0;
        for (auto* f : set) *f = -1;
    }
};

TEST_F(LogGrid_, HeaderByTypeCode)
{
    auto& w = OpenWindow(2, "ZI640");
    // Has to be set before the header is built, as the unit goes into the caption text at that
    // moment: T4139 with the unit F becomes "T4139 (F)".
    LogLinks::Current().TempUnitText = [] { return std::string("F"); };
    Global::InitLogGridHeader(2, "ZI640");
    EXPECT_EQ(w.grid.Cols(), 10);
    EXPECT_EQ(Row(w.grid, 0), (std::vector<std::string>{"T4135", "T4136", "T4137", "T4138", "T4139 (F)", "T3105",
                                                        "T3106", "T4142", "T4143", ""}));
    EXPECT_EQ(Widths(w.grid), (std::vector<int>{1300, 1300, 1250, 1250, 1250, 1250, 1250, 1250, 1250, 960}));
    EXPECT_FALSE(w.grid.HighLight());

    Global::InitLogGridHeader(2, "ZI810");
    EXPECT_EQ(w.grid.Cols(), 9);
    EXPECT_EQ(w.grid.ColWidth(3), 1);  // hidden, caption still set
    EXPECT_EQ(w.grid.TextMatrix(0, 3), "T4138");

    Devices[2].DevSubType = "2";
    Global::InitLogGridHeader(2, "QMA26");
    EXPECT_EQ(Row(w.grid, 0), (std::vector<std::string>{"T4135", "T4136", "T4760", "T4771", "T4772", "T4773", "T4146"}));

    // Unknown layouts only make the grid visible, drop the highlight and the hourglass.
    for (const char* type : {"VI815", "KV676", "QMA28"}) {
        // All three states start out wrong, so the checks below pass only if the call itself
        // changes them. The 7 columns are those left by the QMA26 header above, which shows that
        // an unknown layout does not touch the columns.
        w.grid.SetVisible(false);
        w.grid.SetHighLight(true);
        w.pointerBusy = true;
        Global::InitLogGridHeader(2, type);
        EXPECT_EQ(w.grid.Cols(), 7) << type;
        EXPECT_TRUE(w.grid.Visible()) << type;
        EXPECT_FALSE(w.grid.HighLight()) << type;
        EXPECT_FALSE(w.pointerBusy) << type;
    }
}

TEST_F(LogGrid_, OptionColumnsShareTheWidth)
{
    auto& w = OpenWindow(2, "ZI640");
    auto& r = Devices[2];
    // The sheet name is left empty on purpose; the check after the loop shows that the calls fill
    // it in.
    DeviceLogFiles[2] = {folder.File("x.xlsx"), "", -1};
    struct Case {
        const char* name;
        void (*show)(int16_t);
        std::vector<int16_t*> flags;
        std::vector<int> widths;
    };
    // A hidden column keeps a width of 1 instead of being removed. Up to seven shown columns share
    // a fixed total, rounded down: three get 2933 and seven get 1257, both adding up to 8799.
    // Eight columns get 1200 each, 9600 together, so they do not follow that share. With no flag
    // set there is no count to divide by, and all nine columns end at 1.
    const std::vector<Case> cases{
        {"pH three", Global::ShowPHLogColumns, {&r.DateShow, &r.TimeShow, &r.ParamReqShow1},
         {2933, 2933, 2933, 1, 1, 1, 1, 1, 1}},
        {"pH seven", Global::ShowPHLogColumns,
         {&r.DateShow, &r.TimeShow, &r.ParamReqShow1, &r.ParamReqShow2, &r.ParamReqShow3, &r.MaxAlarmShow, &r.MinAlarmShow},
         {1257, 1257, 1257, 1257, 1257, 1257, 1257, 1, 1}},
        {"pH eight", Global::ShowPHLogColumns,
         {&r.DateShow, &r.TimeShow, &r.ParamReqShow1, &r.ParamReqShow2, &r.ParamReqShow3, &r.MaxAlarmShow, &r.MinAlarmShow,
          &r.R1SetPointShow},
         {1200, 1200, 1200, 1200, 1200, 1200, 1200, 1200, 1}},
        {"EC none", Global::ShowECLogColumns, {}, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"ORP all", Global::ShowMVLogColumns,
         {&r.DateShow, &r.TimeShow, &r.ParamReqShow1, &r.ParamReqShow2, &r.MaxAlarmShow, &r.MinAlarmShow,
          &r.R1SetPointShow, &r.R2SetPointShow},
         {1200, 1200, 1200, 1200, 1200, 1200, 1200, 1200}},
    };
    for (auto& c : cases) {
        SetFlags(2, c.flags);
        c.show(2);
        EXPECT_EQ(Widths(w.grid), c.widths) << c.name;
        EXPECT_TRUE(w.grid.Visible()) << c.name;
    }
    // Still the sheet of ZI640, although the last case called the ORP function: the name follows
    // the type of the device, not the function that lays out the columns.
    EXPECT_EQ(DeviceLogFiles[2].SheetName, "PH640$");
    EXPECT_EQ(w.data.DatabaseName, folder.File("x.xlsx"));
    // The ORP unit column shows the unit text whether shown or not.
    LogLinks::Current().TempUnitText = [] { return std::string("U"); };
    SetFlags(2, {});
    Global::ShowMVLogColumns(2);
    EXPECT_EQ(w.grid.TextMatrix(0, 3), "U");
    SetFlags(2, {&r.ParamReqShow3});
    Global::ShowPHLogColumns(2);
    EXPECT_EQ(w.grid.TextMatrix(0, 4), "U");
    // Unlike the ORP column, the pH grid's column 4 carries the unit only while its flag is set.
    // Clearing the flag must bring the caption T4139 back over the "U" written just before.
    SetFlags(2, {});
    Global::ShowPHLogColumns(2);
    EXPECT_EQ(w.grid.TextMatrix(0, 4), "T4139");
}

TEST_F(LogGrid_, AnalyzerColumnsBySubType)
{
    auto& w = OpenWindow(2, "QMA27", "001", "1");
    auto& r = Devices[2];
    DeviceLogFiles[2] = {folder.File("x.xlsx"), "", -1};
    w.grid.SetWidth(8775);
    SetFlags(2, {&r.DateShow, &r.TimeShow, &r.ParamReqShow1, &r.ParamReqShow2});
    Global::ShowQMALogColumns(2);
    EXPECT_EQ(w.grid.Cols(), 10);
    // Four flags open columns 0, 1, 2 and 6, not the first four: the analyzer layout has ten fixed
    // places, and the ones a sub type does not use stay at width 1.
    EXPECT_EQ(Widths(w.grid), (std::vector<int>{1950, 1950, 1950, 1, 1, 1, 1950, 1, 1, 1}));
    EXPECT_EQ(w.grid.TextMatrix(0, 2), "T4759");
    EXPECT_EQ(w.grid.TextMatrix(0, 5), "T4959");
    EXPECT_EQ(DeviceLogFiles[2].SheetName, "QMA271$");

    // A sub type that is no number: column 2 takes chlorine, columns 5 on stay as they were.
    r.DevSubType = "x";
    // A marker text that no layout writes, so finding it again proves that the call left the
    // column alone.
    w.grid.SetTextMatrix(0, 5, "old");
    Global::ShowQMALogColumns(2);
    EXPECT_EQ(w.grid.TextMatrix(0, 2), "T4758");
    EXPECT_EQ(w.grid.TextMatrix(0, 5), "old");

    // Logging off: nothing changes.
    DeviceLogFiles[2] = {"", "", 0};
    // Three columns fit neither layout, so a call that did any work would show in the count.
    w.grid.SetCols(3);
    Global::ShowQMALogColumns(2);
    EXPECT_EQ(w.grid.Cols(), 3);
    EXPECT_EQ(DeviceLogFiles[2].SheetName, "");
}

// A QMA 27 log workbook of the given number of records, the device's log file.
static std::string WriteQMA27Sheet(TestSupport::TempProgramFolder& folder, int records)
{
    const auto path = folder.File("q.xlsx");
    // Throws if the target exists, so a test can call this helper only once per folder.
    std::filesystem::copy_file(folder.File("template.xlsx"), path);
    DeviceLogFiles[2] = {path, "", -1};
    auto book = Workbook::Open(path);
    auto& s = book.Sheet("QMA270");
    // Text cells and typed cells are mixed in one record, so the loader has to turn both into
    // text. The index goes into the seconds and the reading, which tells the rows apart: record 2
    // is 12:00:02 with 3.5.
    for (int i = 0; i < records; ++i)
        s.AppendRecord({CellValue::Text("01/01/2026"), CellValue::Time(12, 0, i), CellValue::Number(1.5 + i),
                        CellValue::Text("0.80"), CellValue::Text("7.00"), CellValue::Text(" -- "), CellValue::Number(25)});
    book.Save();
    return path;
}

TEST_F(LogGrid_, RowsComeFromTheDataSheet)
{
    auto& w = OpenWindow(2, "QMA27", "001", "0");
    const auto path = WriteQMA27Sheet(folder, 3);
    w.grid.SetCols(10);
    w.grid.SetRows(9);  // a grid of 7 records
    Global::UpdateRecordsCountLabel(2);
    EXPECT_EQ(w.label.text().toStdString(), "7 T295");

    Global::LoadLogGridFromFile(2, "QMA27", "001");
    EXPECT_EQ(w.grid.Rows(), 5);
    // The seven fields of the record do not fill the ten columns in a row: they land in columns 0,
    // 1, 2, 5, 6, 7 and 9, and columns 3, 4 and 8 stay blank for quantities this sub type does not
    // log.
    EXPECT_EQ(Row(w.grid, 2), (std::vector<std::string>{"01/01/2026", "12:00:00", "1.5", "", "", "0.80", "7.00", " -- ", "", "25"}));
    EXPECT_EQ(w.grid.TextMatrix(4, 2), "3.5");
    EXPECT_TRUE(w.label.isVisibleTo(&w.widget));
    EXPECT_EQ(w.label.text().toStdString(), "3 T295");
    EXPECT_FALSE(w.pointerBusy);
    EXPECT_FALSE(w.data.IsOpen());

    // An empty sheet, and a sheet that cannot be opened, leave rows 0 and 1.
    Devices[2].DevSubType = "1";
    // Sub type 1 leads to the sheet QMA271, which the template holds without records, so the three
    // rows loaded before must go.
    Global::LoadLogGridFromFile(2, "QMA27", "001");
    EXPECT_EQ(w.grid.Rows(), 2);
    EXPECT_EQ(w.label.text().toStdString(), "0 T295");
    Global::LoadLogGridFromFile(2, "KV676", "001");
    EXPECT_EQ(w.grid.Rows(), 2);
    DeviceLogFiles[2].FileName = folder.File("none.xlsx");
    Global::LoadLogGridFromFile(2, "QMA27", "001");
    EXPECT_EQ(w.grid.Rows(), 2);
    EXPECT_FALSE(w.pointerBusy);

    // Fewer rows than the two that are not records: the count stops at 0 instead of going to -1,
    // and the label is hidden and loses its unit text. With exactly two rows it reads "0 T295".
    w.grid.SetRows(1);
    Global::UpdateRecordsCountLabel(2);
    EXPECT_FALSE(w.label.isVisibleTo(&w.widget));
    EXPECT_EQ(w.label.text().toStdString(), "0");
}

TEST_F(LogGrid_, RecordsWithFewerFieldsThanTheLayoutAreSkipped)
{
    auto& w = OpenWindow(2, "ZI640");
    const auto path = folder.File("p.xlsx");
    {
        // Built by hand because the template's PH640 sheet has the remarks field. Here the fields
        // run from 0 to 8 while the layout also reads field 9, so the one record is left out and
        // only rows 0 and 1 remain.
        auto book = Workbook::Create();
        book.AddSheet("Device", {"DeviceNo"});
        auto& s = book.AddSheet("PH640", {"Date", "Time", "pH", "mV", "temp", "MaxAlarm", "MinAlarm", "R1SetPoint", "R2SetPoint"});
        s.AppendRecord({CellValue::Text("d")});
        book.SaveAs(path);
    }
    DeviceLogFiles[2] = {path, "", -1};
    Global::LoadLogGridFromFile(2, "ZI640", "112");
    EXPECT_EQ(w.grid.Rows(), 2);  // the sheet has no remarks field, which the layout reads
}

// A window's grid that keeps only its newest rows: the rows it lets go are
// still records of the workbook, so the count holds them; a reload starts the
// count of the rows let go anew, and a grid emptied to its captions forgets it.
TEST_F(LogGrid_, AGridKeepingItsNewestRowsCountsEveryRecordOfTheSheet)
{
    auto& w = OpenWindow(2, "QMA27", "001", "0");
    const auto path = WriteQMA27Sheet(folder, 5);
    w.grid.SetCols(10);
    // Keeps the first 2 rows fixed and at most the 3 newest below them.
    w.grid.KeepRows(2, 3);

    struct Step {
        const char* what;
        std::function<void()> act;
        int rows, letGo;
        std::string firstKeptTime, count;
    };
    // The steps build on each other and must stay in this order. Loading 5 records keeps 3 and
    // lets 2 go, so the first one kept is second 02 and the count is 3 + 2 = 5. The added row
    // pushes out one more, giving 3 + 3 = 6. It exists only in the grid, so loading the file again
    // returns to 5. A limit of 0 means no limit, and all 5 records stay.
    const std::vector<Step> steps{
        {"the sheet of 5 loaded", [&] { Global::LoadLogGridFromFile(2, "QMA27", "001"); }, 5, 2, "12:00:02", "5 T295"},
        {"a sixth row added", [&] { w.grid.AddItem("01/01/2026\t12:00:05\t6.5\t"); }, 5, 3, "12:00:03", "6 T295"},
        {"loaded again", [&] { Global::LoadLogGridFromFile(2, "QMA27", "001"); }, 5, 2, "12:00:02", "5 T295"},
        {"emptied to its captions", [&] { w.grid.SetRows(2); }, 2, 0, "", "0 T295"},
        {"no limit, loaded", [&] {
             w.grid.KeepRows(2, 0);
             Global::LoadLogGridFromFile(2, "QMA27", "001");
         }, 7, 0, "12:00:00", "5 T295"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        Global::UpdateRecordsCountLabel(2);
        EXPECT_EQ(w.grid.Rows(), s.rows);
        EXPECT_EQ(w.grid.RowsLetGo(), s.letGo);
        // An empty time marks the step that leaves no record, where row 2 does not exist and must
        // not be read.
        if (!s.firstKeptTime.empty()) EXPECT_EQ(w.grid.TextMatrix(2, 1), s.firstKeptTime);
        EXPECT_EQ(w.label.text().toStdString(), s.count);
    }
    // The newest row is the last one kept.
    EXPECT_EQ(w.grid.TextMatrix(w.grid.Rows() - 1, 1), "12:00:04");
}
