// The cells of the log sheets: samples written as numbers, dates and times a
// spreadsheet can compute with, and read back by every reader of the sheets
// (log grid, graph loaders) as the same texts as before, also from workbooks
// whose rows earlier versions wrote as text.
#include "LogTestWindow.h"

#include <filesystem>

#include "graphs/GraphEnvironment.h"
#include "graphs/GraphLoaders.h"
#include "graphs/GraphModel.h"
#include "graphs/WorkbookSheetSource.h"
#include "logs/LogCells.h"
#include "logs/LogGrid.h"
#include "services/Globals.h"

using namespace Platform;
using LogCells::Kind;

namespace {

// The regional marks for the time of a test.
struct Regional {
    Regional(std::string decimal, std::string timeSep)
    {
        LocaleDecimal = std::move(decimal);
        LocaleTimeSep = std::move(timeSep);
    }
    ~Regional()
    {
        LocaleDecimal = ".";
        LocaleTimeSep = ":";
    }
};

std::vector<std::string> GridRow(const Grid& g, int row)
{
    std::vector<std::string> r;
    for (int i = 0; i < g.Cols(); ++i) r.push_back(g.TextMatrix(row, i));
    return r;
}

// Appends a sample as the device windows store one.
void AppendSample(const std::string& path, const std::string& table, const std::vector<std::optional<std::string>>& row)
{
    WorkbookBinding data;
    data.DatabaseName = path;
    data.RecordSource = table;
    data.Refresh();
    data.AddNew();
    const auto cells = LogCells::SampleRow(row);
    for (std::size_t c = 0; c < row.size(); ++c)
        if (row[c]) data.SetField(c, cells[c]);
    data.Update();
    data.Close();
}

}  // namespace

TEST(LogCells, SampleTextsBecomeCellsThatShowTheSameText)
{
    struct Case {
        const char* text;
        Kind kind;
        const char *decimal, *timeSep;
        CellValue::Type type;
        double value;  // the number, or the date or time serial
    } cases[] = {
        {"7.00", Kind::Value, ".", ":", CellValue::Type::Number, 7},
        {"-5.0", Kind::Value, ".", ":", CellValue::Type::Number, -5},
        {"2000", Kind::Value, ".", ":", CellValue::Type::Number, 2000},
        {"7,14", Kind::Value, ",", ":", CellValue::Type::Number, 7.14},
        {"0.05", Kind::Value, ".", ":", CellValue::Type::Number, 0.05},
        // Marks, remarks and what would not show the same again stay text.
        {" -- ", Kind::Value, ".", ":", CellValue::Type::Text, 0},
        {"----", Kind::Value, ".", ":", CellValue::Type::Text, 0},
        {">>>>", Kind::Value, ".", ":", CellValue::Type::Text, 0},
        {"", Kind::Value, ".", ":", CellValue::Type::Text, 0},
        {"filter cleaned", Kind::Value, ".", ":", CellValue::Type::Text, 0},
        {"-0.0", Kind::Value, ".", ":", CellValue::Type::Text, 0},
        {"007", Kind::Value, ".", ":", CellValue::Type::Text, 0},
        {"7.14", Kind::Value, ",", ":", CellValue::Type::Text, 0},  // not the regional mark
        {"1e5", Kind::Value, ".", ":", CellValue::Type::Text, 0},
        {"01/03/2026", Kind::Date, ".", ":", CellValue::Type::Date, 46082},
        {"2026/03/01", Kind::Date, ".", ":", CellValue::Type::Date, 46082},
        {"31/04/2026", Kind::Date, ".", ":", CellValue::Type::Text, 0},
        {"14:05:09", Kind::Time, ".", ":", CellValue::Type::Time, (14 * 3600 + 5 * 60 + 9) / 86400.0},
        {"14.05.09", Kind::Time, ",", ".", CellValue::Type::Time, (14 * 3600 + 5 * 60 + 9) / 86400.0},
        {"23:59", Kind::Time, ".", ":", CellValue::Type::Time, (23 * 60 + 59) / 1440.0},
        {"24:00:00", Kind::Time, ".", ":", CellValue::Type::Text, 0},
        {"7.00", Kind::Date, ".", ":", CellValue::Type::Text, 0},
    };
    TestSupport::TempProgramFolder folder(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        Regional regional(c.decimal, c.timeSep);
        const CellValue cell = LogCells::SampleCell(c.text, c.kind);
        EXPECT_EQ(cell.type(), c.type);
        if (c.type != CellValue::Type::Text) EXPECT_NEAR(cell.AsNumber(), c.value, 1e-9);
        EXPECT_EQ(LogCells::CellText(cell), c.text);
        // The same through a file.
        const auto path = folder.File("cell.xlsx");
        {
            auto book = Workbook::Create();
            book.AddSheet("Log", {"F"}).AppendRecord({cell});
            book.SaveAs(path);
        }
        const CellValue back = Workbook::Open(path).Sheet("Log").Cell(0, 0);
        EXPECT_EQ(back.type(), c.type);
        EXPECT_EQ(LogCells::CellText(back), c.text);
    }
}

TEST(LogCells, CellsOfEarlierVersionsAndOfOtherProgramsShowAsTheyDid)
{
    Regional regional(",", ".");
    struct Case {
        CellValue cell;
        const char* shown;
    } cases[] = {
        {CellValue::Text("7.00"), "7.00"},  // every sample cell of an earlier version
        {CellValue::Text("01/01/2026"), "01/01/2026"},
        {CellValue(), ""},
        {CellValue::Number(7.5), "7,5"},  // General: the general form with the regional mark
        {CellValue::Number(1234.5).WithFormat("#,##0.00"), "1234,50"},
        {CellValue::Date(2026, 3, 1), "01/03/2026"},  // no format of its own
        {CellValue::Time(9, 5, 0), "09.05.00"},
        {CellValue::Date(2026, 3, 1).WithFormat("mm-dd-yy"), "03-01-26"},
        {CellValue::Time(9, 5, 7).WithFormat("h:mm:ss"), "9.05.07"},
        {CellValue::DateTime(2026, 3, 1, 9, 5, 0).WithFormat("yyyy-mm-dd hh:mm"), "2026-03-01 09.05"},
    };
    for (const auto& c : cases) EXPECT_EQ(LogCells::CellText(c.cell), c.shown) << c.cell.ToText();
}

class LogCells_ : public LogFixture {};

// A sample of each family's sheet, as the family's row writer gives it,
// stored as the device windows store one: a spreadsheet program finds
// numbers, a date and a time, and the marks as text; the program's readers
// show the texts written.
TEST_F(LogCells_, EachFamilysSampleIsTypedAndReadsBackAsWritten)
{
    struct Case {
        const char *type, *sub, *sheet;
        std::vector<std::optional<std::string>> row;
        bool grid;  // the shared grid loader fills this family's grid
    } cases[] = {
        {"ZI640", "", "PH640",
         {"01/03/2026", "14:05:09", "7.00", "-5.0", "77.0", " -- ", " -- ", "7.20", std::nullopt}, true},
        {"DI671", "", "pH671", {"01/03/2026", "14:05:09", "7.00", "-12.5", "25.0", "-4.00", "6.50", "7.00", std::nullopt},
         false},
        {"DI671", "", "ORP671", {"01/03/2026", "14:05:09", "350", "-2000", " -- ", "400", std::nullopt}, false},
        {"QMA26", "0", "QMA260", {"01/03/2026", "14:05:09", "1.25", "2.00", "0.20", " -- "}, true},
        {"QMA27", "1", "QMA271", {"01/03/2026", "14:05:09", "1.3", "1.5", "7.02", "7.20", "25.5"}, true},
        {"QMA28", "0", "QMA280", {"01/03/2026", "14:05:09", "0.80", " -- ", "7.02", "7.20", "650", "77.9"}, true},
        // Exported instrument and analyzer logs.
        {"DI671", "", "pH671ML", {"2026/03/01", "14:05", "7.00", "25.0"}, false},
        {"QMA27", "0", "QMA270ML", {"2026/03/01", "14:05", "1.25", "7.02", "25.5", "", "E3"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheet);
        auto& w = OpenWindow(3, c.type, "001", c.sub);
        const auto path = folder.File(std::string(c.sheet) + ".xlsx");
        std::filesystem::copy_file(folder.File("template.xlsx"), path);
        DeviceLogFiles[3] = {path, std::string(c.sheet) + "$", -1};
        AppendSample(path, std::string(c.sheet) + "$", c.row);

        auto book = Workbook::Open(path);
        auto& sheet = book.Sheet(c.sheet);
        Modulo3::WorkbookSheetSource source(path, std::string(c.sheet) + "$");
        ASSERT_TRUE(source.Refresh());
        std::string kinds;
        for (std::size_t i = 0; i < c.row.size(); ++i) {
            const CellValue cell = sheet.Cell(0, i);
            kinds += cell.IsEmpty() ? '_' : cell.IsText() ? 's' : cell.type() == CellValue::Type::Number ? 'n' : 'd';
            // The graph loaders' reader.
            EXPECT_EQ(source.Cell(1, static_cast<int>(i)), c.row[i]) << i;
        }
        std::string expected = "dd";
        for (std::size_t i = 2; i < c.row.size(); ++i)
            expected += !c.row[i] ? '_' : LogCells::SampleCell(*c.row[i], Kind::Value).IsText() ? 's' : 'n';
        EXPECT_EQ(kinds, expected);
        // The log grid, where the shared loader fills it.
        if (c.grid) {
            const std::vector<int> fields = Registry::ModelOfCode(c.type)->Log.GridCells;
            w.grid.SetCols(static_cast<int>(fields.size()));
            Global::LoadLogGridFromFile(3, c.type, "001");
            ASSERT_EQ(w.grid.Rows(), 3);
            const auto shown = GridRow(w.grid, 2);
            for (std::size_t g = 0; g < fields.size(); ++g)
                if (fields[g] >= 0 && static_cast<std::size_t>(fields[g]) < c.row.size())
                    EXPECT_EQ(shown[g], c.row[static_cast<std::size_t>(fields[g])].value_or("")) << "grid column " << g;
        }
        // A spreadsheet program's view of the same row.
        const auto seen = TestSupport::RunPython(R"(
import sys, datetime, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])[sys.argv[2]]
kind = lambda v: "_" if v is None else "s" if isinstance(v, str) else "n" if isinstance(v, (int, float)) else "d" if isinstance(v, (datetime.datetime, datetime.time)) else "?"
print("".join(kind(c.value) for c in ws[2])[:int(sys.argv[3])])
)",
                                                 path + " " + c.sheet + " " + std::to_string(c.row.size()), "openpyxl");
        if (seen) EXPECT_EQ(*seen, expected + "\n");
    }
}

// A workbook whose rows an earlier version wrote as text, with rows written
// now appended: the grid and the graph take every row alike.
TEST_F(LogCells_, EarlierTextRowsAndNewTypedRowsLoadAlike)
{
    auto& w = OpenWindow(2, "ZI640");
    const auto path = folder.File("D02_0101.xlsx");
    std::filesystem::copy_file(folder.File("template.xlsx"), path);
    DeviceLogFiles[2] = {path, "PH640$", -1};
    auto sample = [](int i) {
        return std::vector<std::optional<std::string>>{
            "01/03/2026", "14:0" + std::to_string(i) + ":00", "7.0" + std::to_string(i), "-5.0", "25.0", " -- ",
            " -- ", "7.20", std::nullopt};
    };
    {
        auto book = Workbook::Open(path);
        for (int i = 0; i < 3; ++i) {
            std::vector<CellValue> texts;
            for (const auto& f : sample(i)) texts.push_back(f ? CellValue::Text(*f) : CellValue());
            book.Sheet("PH640").AppendRecord(texts);
        }
        book.Save();
    }
    for (int i = 3; i < 6; ++i) AppendSample(path, "PH640$", sample(i));

    w.grid.SetCols(10);
    Global::LoadLogGridFromFile(2, "ZI640", "112");
    ASSERT_EQ(w.grid.Rows(), 8);
    for (int i = 0; i < 6; ++i) {
        const auto shown = GridRow(w.grid, 2 + i);
        const auto row = sample(i);
        for (std::size_t f = 0; f < row.size(); ++f) EXPECT_EQ(shown[f], row[f].value_or("")) << "row " << i << " field " << f;
    }

    Modulo3::ClearGraphData();
    Modulo3::GraphDevice() = Modulo3::GraphedDevice{};
    Modulo3::GraphDevice().DeviceType = "ZI640";
    Modulo3::GraphDevice().DeviceModel = "112";
    Modulo3::Graph().GraphQuantityCount = 3;
    Modulo3::SetDefaultGraphSeries();
    Modulo3::SetLogDecimalSeparator('.');
    Modulo3::WorkbookSheetSource sheet(path, "PH640$");
    ASSERT_TRUE(Modulo3::LoadGraphFromDeviceWindow(&sheet));
    const auto& g = Modulo3::Graph();
    ASSERT_EQ(g.GraphPointCount, 6);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(g.GraphTime[i], (i - 1) * 60) << i;
        EXPECT_DOUBLE_EQ(g.GraphY1[i], 7 + (i - 1) / 100.0) << i;
    }
    EXPECT_DOUBLE_EQ(g.GraphStartTime, Modulo3::DateToDayNumber(2026, 3, 1) + 14 / 24.0);
}

// The cross-check with a spreadsheet program: it computes with a column of
// readings, and shows every cell as the program does. It starts LibreOffice:
// its suite carries the label office (tests/test-labels).
class OfficeCrossCheck : public LogCells_ {};

TEST_F(OfficeCrossCheck, SpreadsheetProgramSumsAColumnOfReadings)
{
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "LibreOffice is not installed";
    const auto path = folder.File("sum.xlsx");
    std::filesystem::copy_file(folder.File("template.xlsx"), path);
    for (const char* ph : {"7.14", "6.90", " -- ", "7.02"})
        AppendSample(path, "PH640$", {"01/03/2026", "14:05:09", ph, "-5.0"});
    // A sum under the pH column, as a spreadsheet user would add it (the
    // template's second sheet is PH640).
    const std::string part = "xl/worksheets/sheet2.xml";
    std::string xml = TestSupport::ReadZipPart(path, part);
    const auto end = xml.find("</sheetData>");
    ASSERT_NE(end, std::string::npos);
    xml.insert(end, R"(<row r="6"><c r="C6"><f>SUM(C2:C5)</f></c></row>)");
    ASSERT_TRUE(TestSupport::WriteZipPart(path, part, xml));

    const std::string profile = "-env:UserInstallation=file://" + folder.Path() + "lo-profile";
    const std::string cmd = "cd '" + folder.Path() + "' && timeout 180 soffice " + profile +
                            " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,2'"
                            " --outdir conv sum.xlsx >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string csv = LogFixture::Bytes(folder.File("conv/sum-PH640.csv"));
    EXPECT_EQ(csv, "Date,Time,pH,mV,temp,MaxAlarm,MinAlarm,R1SetPoint,R2SetPoint,remarks\n"
                   "01/03/2026,14:05:09,7.14,-5.0,,,,,,\n"
                   "01/03/2026,14:05:09,6.90,-5.0,,,,,,\n"
                   "01/03/2026,14:05:09, -- ,-5.0,,,,,,\n"
                   "01/03/2026,14:05:09,7.02,-5.0,,,,,,\n"
                   ",,21.06,,,,,,,\n");
}
