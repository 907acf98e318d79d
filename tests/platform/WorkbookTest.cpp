/*
 * Exercises workbooks as files: most tests save a book in a temporary folder, open it again from
 * disk and compare the cells, directly or through a data binding. Several change the sheet's XML
 * or the raw file bytes between saving and opening, to imitate another program's output or damage,
 * and then expect either the content kept or an error of a given kind. Shared helpers build the
 * usual two-sheet book, turn an exception into its kind and measure the memory a step takes.
 * Checks that rely on an outside program are skipped where it cannot be used.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <zip.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "TestSupport.h"
#include "platform/Workbook.h"

using namespace Platform;
namespace fs = std::filesystem;

namespace {

// Reads in binary mode so that comparisons are byte for byte. A file that cannot be opened gives
// an empty string, not an error.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole content; the stream is flushed and closed when the function returns, so the
// file can be opened right after.
void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A workbook with a Device sheet and a data sheet of three fields.
std::string makeBook(const std::string& path, int records = 0)
{
    auto book = Workbook::Create();
    book.AddSheet("Device", {"DeviceNo", "DeviceType"});
    // PH640 is added second, which is why the tests below find its rows in sheet2.xml.
    auto& s = book.AddSheet("PH640", {"Date", "pH", "remarks"});
    // Record i holds "d<i>" and the number i, for example "d2" and 2; remarks gets no value and
    // stays empty. The field names take row 1 of the sheet, so record i stands in row i + 2.
    for (int i = 0; i < records; ++i) s.AppendRecord({CellValue::Text("d" + std::to_string(i)), CellValue::Number(i)});
    book.SaveAs(path);
    // The path is handed back so that a call can stand where a path is expected.
    return path;
}

// Runs f and gives the kind of the WorkbookError it throws; exceptions of other types pass
// through. If nothing is thrown the test is marked failed, and the kind returned then only
// satisfies the signature, so a test expecting NoAccess cannot pass by accident.
WorkbookErrorKind errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const WorkbookError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "no workbook error";
    return WorkbookErrorKind::NoAccess;
}

// The shell's exit status is 0 only if soffice is found on the search path.
bool haveOffice() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

// How far the peak of this process's resident memory rises while f runs, in
// megabytes.
long peakRiseMb(const std::function<void()>& f)
{
    // VmHWM is the peak resident size in kilobytes. substr(6) drops the label "VmHWM:", and stol
    // skips the blanks and stops at the unit.
    auto peakKb = [] {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
        return 0L;
    };
    // Without this reset a higher peak from an earlier test would hide what f takes. The temporary
    // stream closes at the end of the statement, so the reset is done before the first reading.
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from now
    const long before = peakKb();
    f();
    // Whole megabytes, rounded down: a rise of 2047 KB counts as 1.
    return (peakKb() - before) / 1024;
}

}  // namespace

TEST(Workbook, CellsKeepTheirTypeThroughASave)
{
    TestSupport::TempProgramFolder folder(false);
    // The values are chosen where a type could get lost: a text that looks like a number, an empty
    // text beside an empty cell, blanks at both ends, markup characters and a control character
    // that XML 1.0 does not allow as it stands. The degree sign and "C" are separate literals
    // because C would otherwise be read as another hex digit of the escape.
    const std::vector<CellValue> cells{
        CellValue::Number(7),
        CellValue::Number(-0.1),
        CellValue::Number(12345678.25),
        CellValue::Text("7.00"),
        CellValue::Text(""),
        CellValue(),
        CellValue::Text(" -- "),
        CellValue::Text("a<b & \"c\" \x01 end"),
        CellValue::Text("\xC2\xB0" "C"),
        CellValue::Boolean(true),
        CellValue::Date(2026, 3, 3),
        CellValue::Time(23, 59, 58),
        CellValue::DateTime(1999, 12, 31, 6, 7, 8),
    };
    std::vector<std::string> names;
    // One field per value, F0, F1 and so on, so that value i lies in column i.
    for (std::size_t i = 0; i < cells.size(); ++i) names.push_back("F" + std::to_string(i));
    auto book = Workbook::Create();
    book.AddSheet("Types", names).AppendRecord(cells);
    book.SaveAs(folder.File("types.xlsx"));

    auto back = Workbook::Open(folder.File("types.xlsx"));
    // The sheet was added as "Types": the lookup ignores case and accepts a trailing $.
    auto& s = back.Sheet("types$");
    ASSERT_EQ(s.RecordCount(), 1u);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(s.Cell(0, i), cells[i]) << "field " << i << ": " << s.Cell(0, i).ToText();
        // The type is compared on its own as well, so a mismatch in it is reported by itself.
        EXPECT_EQ(s.Cell(0, i).type(), cells[i].type()) << "field " << i;
    }
    EXPECT_TRUE(s.Cell(0, 5).IsEmpty());
    EXPECT_FALSE(s.Cell(0, 4).IsEmpty());  // an empty text is not an empty cell
    EXPECT_EQ(s.Cell(0, 10).ToText(), "2026-03-03");
    EXPECT_EQ(s.Cell(0, 11).ToText(), "23:59:58");
    EXPECT_EQ(s.Cell(0, 2).ToText(), "12345678.25");
}

TEST(Workbook, BindingAppendsEditsAndWalksRecords)
{
    TestSupport::TempProgramFolder folder(false);
    const auto path = makeBook(folder.File("b.xlsx"), 2);

    WorkbookBinding data;
    data.DatabaseName = path;
    // The sheet and field names are deliberately written in another case than in the file:
    // "ph640$" here, "PH" and "date" below.
    data.RecordSource = "ph640$";
    data.Refresh();
    EXPECT_EQ(data.RecordCount(), 2u);
    // AddNew starts a record, the SetField calls fill it and Update completes it. Edit does the
    // same for the current record, so the order of these calls matters.
    data.AddNew();
    data.SetField(0, CellValue::Text("new"));
    data.SetField("PH", CellValue::Number(7.5));
    data.Update();
    // The new record was appended, so it is the last one.
    data.MoveLast();
    EXPECT_EQ(data.Field("date").ToText(), "new");
    data.MoveFirst();
    data.Edit();
    data.SetField("remarks", CellValue::Text("checked"));
    data.Update();
    data.Close();

    // Another binding sees every change, in order.
    WorkbookBinding again;
    again.DatabaseName = path;
    again.RecordSource = "PH640$";
    again.Refresh();
    std::vector<std::string> rows;
    while (!again.Eof()) {
        rows.push_back(again.Field(0).ToText() + "|" + again.Field(1).ToText() + "|" + again.Field(2).ToText());
        again.MoveNext();
    }
    // Fields without a value read as empty text: the remark of d1 and that of the new record. Only
    // the first record was edited.
    EXPECT_EQ(rows, (std::vector<std::string>{"d0|0|checked", "d1|1|", "new|7.5|"}));

    // Asking for what is not there is an error of its own class.
    EXPECT_EQ(errorOf([&] { (void)again.Field("nothing"); }), WorkbookErrorKind::NoField);
    // The loop above ran past the last record, so no record is current. The unknown name in the
    // previous check gives NoField in the same position, so the field is looked at before the
    // record.
    EXPECT_EQ(errorOf([&] { (void)again.Field(0); }), WorkbookErrorKind::NoRecord);  // at the end
    // The sheet has the fields 0 to 2, so 3 is the first index outside.
    EXPECT_EQ(errorOf([&] { again.AddNew(), again.SetField(3, CellValue::Number(1)); }), WorkbookErrorKind::NoField);
    WorkbookBinding missing;
    missing.DatabaseName = path;
    missing.RecordSource = "KV51$";
    // The names are only stored when assigned; the sheet is looked up by Refresh, which is where
    // the error comes from.
    EXPECT_EQ(errorOf([&] { missing.Refresh(); }), WorkbookErrorKind::NoSheet);
}

TEST(Workbook, AppendsWithoutReadingAndAfterReadingAgree)
{
    TestSupport::TempProgramFolder folder(false);
    const auto path = makeBook(folder.File("mix.xlsx"), 3);
    // Rounds 0 and 2 append to a sheet whose cells were not asked for, round 1 to one already
    // read. The book is opened afresh each time, so each round builds on what the previous one
    // saved.
    for (int round = 0; round < 3; ++round) {
        auto book = Workbook::Open(path);
        auto& s = book.Sheet("PH640");
        if (round == 1) (void)s.Cell(0, 0);  // this round reads the rows first
        s.AppendRecord({CellValue::Text("r" + std::to_string(round))});
        book.Save();
    }
    auto book = Workbook::Open(path);
    auto& s = book.Sheet("PH640");
    // Three records from makeBook and one from each round; the appended ones follow at 3, 4 and 5
    // in the order of the rounds.
    ASSERT_EQ(s.RecordCount(), 6u);
    EXPECT_EQ(s.Cell(3, 0).ToText(), "r0");
    EXPECT_EQ(s.Cell(4, 0).ToText(), "r1");
    EXPECT_EQ(s.Cell(5, 0).ToText(), "r2");
    EXPECT_EQ(s.Cell(2, 1).AsNumber(), 2);
    // Saving one sheet must not put records into the other.
    EXPECT_EQ(book.Sheet("Device").RecordCount(), 0u);
}

TEST(Workbook, BrokenFilesAreDamagedAndMissingOnesUnreachable)
{
    TestSupport::TempProgramFolder folder(false);
    const auto good = readBytes(makeBook(folder.File("good.xlsx"), 5));
    struct Case {
        const char* name;
        std::string bytes;
    };
    // A zip file keeps its directory at the end. Half a file lacks it, and 10 bytes cut off leave
    // its closing record, at least 22 bytes long, incomplete.
    std::vector<Case> cases{
        {"truncated zip", good.substr(0, good.size() / 2)},
        {"empty file", ""},
        {"text file", "Date;Time;pH\n01/01/2026;12:00;7.00\n"},
        {"zip with a cut end", good.substr(0, good.size() - 10)},
    };
    for (auto& c : cases) {
        const auto path = folder.File("bad.xlsx");
        writeBytes(path, c.bytes);
        EXPECT_EQ(errorOf([&] { (void)Workbook::Open(path); }), WorkbookErrorKind::Damaged) << c.name;
        // A failed open must not repair, empty or replace the file.
        EXPECT_EQ(readBytes(path), c.bytes) << c.name << ": the file must stay as it was";
    }
    EXPECT_EQ(errorOf([&] { (void)Workbook::Open(folder.File("none.xlsx")); }), WorkbookErrorKind::NoAccess);
    fs::create_directory(folder.File("dir.xlsx"));
    // A directory exists but cannot be read as a file, so it counts as unreachable, not as
    // damaged.
    EXPECT_EQ(errorOf([&] { (void)Workbook::Open(folder.File("dir.xlsx")); }), WorkbookErrorKind::NoAccess);
}

TEST(Workbook, WrongXmlInsideAValidZipIsDamaged)
{
    TestSupport::TempProgramFolder folder(false);
    const auto path = makeBook(folder.File("x.xlsx"), 0);
    {
        auto book = Workbook::Open(path);
        // The long text makes this one row large, so the broken tag below stands before 300000
        // characters of content.
        book.Sheet("PH640").AppendRecord({CellValue::Text(std::string(300000, 'q'))});
        book.Save();
    }
    const std::string part = "xl/worksheets/sheet2.xml";  // PH640
    auto xml = TestSupport::ReadZipPart(path, part);
    // Row 1 holds the field names, so the appended record is row 2.
    auto at = xml.find("<row r=\"2\">");
    ASSERT_NE(at, std::string::npos);
    // The 11 characters of the tag are replaced by the same tag without its closing bracket, so
    // the next element begins inside it. The zip itself stays valid, because the part is written
    // back through the zip helper.
    xml.replace(at, 11, "<row r=\"2\" ");  // no longer well-formed
    ASSERT_TRUE(TestSupport::WriteZipPart(path, part, xml));
    auto book = Workbook::Open(path);
    // The book was opened outside errorOf, so opening must succeed: the damage is reported only
    // when the rows are read.
    EXPECT_EQ(errorOf([&] { (void)book.Sheet("PH640").Cell(0, 0); }), WorkbookErrorKind::Damaged);
}

// A number cell holding text (typed into it by another program) costs that
// cell only: it reads as its text and is counted, every other record reads,
// and a save keeps it as that text.
TEST(Workbook, ANumberCellHoldingTextReadsAsItsText)
{
    TestSupport::TempProgramFolder folder(false);
    const auto path = makeBook(folder.File("t.xlsx"), 4);
    const std::string part = "xl/worksheets/sheet2.xml";  // PH640
    auto xml = TestSupport::ReadZipPart(path, part);
    // Rows 3 and 5 are records 1 and 3, since record i stands in row i + 2.
    for (const char* row : {"<row r=\"3\"", "<row r=\"5\""}) {
        const auto at = xml.find("<v>", xml.find(row));  // its only number: the pH
        ASSERT_NE(at, std::string::npos) << row;
        // The replaced range ends just before </v>, so the closing tag stays. The cell is still
        // marked up as a number, and its &amp; must read as a plain &.
        xml.replace(at, xml.find("</v>", at) - at, "<v>seven &amp; 1");
    }
    ASSERT_TRUE(TestSupport::WriteZipPart(path, part, xml));
    {
        auto book = Workbook::Open(path);
        auto& s = book.Sheet("PH640");
        EXPECT_EQ(s.Cell(0, 1), CellValue::Number(0));
        EXPECT_EQ(s.Cell(1, 1), CellValue::Text("seven & 1"));
        EXPECT_EQ(s.Cell(2, 1), CellValue::Number(2));
        const UnreadableCells unreadable = s.Unreadable();
        EXPECT_EQ(unreadable.count, 2u);
        // Records count from 0, so the first affected one, in row 3, is number 1.
        EXPECT_EQ(unreadable.firstRecord, 1u);
        // The change is made in another record, so the save has something to write while the two
        // odd cells are left untouched.
        s.SetCell(0, 2, CellValue::Text("remark"));
        book.Save();
    }
    auto book = Workbook::Open(path);
    auto& s = book.Sheet("PH640");
    EXPECT_EQ(s.Cell(1, 1), CellValue::Text("seven & 1"));
    EXPECT_EQ(s.Cell(3, 1), CellValue::Text("seven & 1"));
    EXPECT_EQ(s.Cell(0, 2), CellValue::Text("remark"));
    // The texts were written back as real text cells, so on reading again there is nothing left to
    // count.
    EXPECT_EQ(s.Unreadable().count, 0u) << "saved as text cells";
}

TEST(Workbook, ReadOnlyWorkbookIsNotSaved)
{
    TestSupport::TempProgramFolder folder(false);
    const auto path = makeBook(folder.File("ro.xlsx"), 1);
    const auto before = readBytes(path);
    // Permission bits do not stop the superuser; an immutable file does.
    if (std::system(("chattr +i '" + path + "' 2>/dev/null").c_str()) != 0) GTEST_SKIP() << "chattr not available";
    auto book = Workbook::Open(path);
    book.Sheet("PH640").AppendRecord({CellValue::Text("x")});
    // The kind is kept in a variable so that the flag can be taken off before the checks. An
    // immutable file can be neither deleted nor replaced, so leaving it set would keep the file in
    // the temporary folder.
    auto kind = errorOf([&] { book.Save(); });
    std::system(("chattr -i '" + path + "'").c_str());
    EXPECT_EQ(kind, WorkbookErrorKind::ReadOnly);
    // The refused save must leave the bytes as they were.
    EXPECT_EQ(readBytes(path), before);
}

TEST(Workbook, KilledInTheMiddleOfASaveLeavesThePreviousWorkbook)
{
    TestSupport::TempProgramFolder folder(false);
    const auto path = makeBook(folder.File("kill.xlsx"), 4);
    const auto before = readBytes(path);
    // The save runs in a child process because it is to be killed; the parent lives on to look at
    // what is left on disk.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set after the fork, the hook exists only in the child, and the parent's own save further
        // down runs normally. It acts just before the finished temporary file would be renamed
        // over the workbook. SIGKILL cannot be caught, so no clean-up code runs.
        Workbook::SetBeforeRenameHook([](const std::string&) { ::kill(::getpid(), SIGKILL); });
        auto book = Workbook::Open(path);
        for (int i = 0; i < 50; ++i) book.Sheet("PH640").AppendRecord({CellValue::Text("lost")});
        book.Save();
        ::_exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WTERMSIG has a meaning only if the child was ended by a signal, hence the ASSERT first. An
    // ordinary exit would mean that the hook was not reached.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // The workbook itself is only replaced by the rename, which did not happen.
    EXPECT_EQ(readBytes(path), before);
    auto book = Workbook::Open(path);
    EXPECT_EQ(book.Sheet("PH640").RecordCount(), 4u);
    EXPECT_EQ(book.Sheet("PH640").Cell(3, 0).ToText(), "d3");
    // The unfinished save left its temporary file; the next save clears it.
    auto temps = [&] {
        int n = 0;
        // Temporary files lie beside the workbook, and their names begin with a dot and the
        // workbook's own name.
        for (auto& e : fs::directory_iterator(folder.Path()))
            if (e.path().filename().string().find(".kill.xlsx.saving-") == 0) ++n;
        return n;
    };
    EXPECT_EQ(temps(), 1);
    book.Sheet("PH640").AppendRecord({CellValue::Text("kept")});
    book.Save();
    EXPECT_EQ(temps(), 0);
    // The four original records and "kept"; none of the 50 from the killed save.
    EXPECT_EQ(Workbook::Open(path).Sheet("PH640").RecordCount(), 5u);
}

TEST(OfficeCrossCheck, SpreadsheetProgramReadsWhatIsWrittenAndTheOtherWayRound)
{
    if (!haveOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    TestSupport::TempProgramFolder folder(false);
    {
        auto book = Workbook::Create();
        book.AddSheet("Data", {"Date", "Value", "Note"})
            .AppendRecord({CellValue::Text("03/03/2026"), CellValue::Number(7.25), CellValue::Text("a, b")});
        // The last value is an empty cell, which the CSV must show as an empty field.
        book.Sheet("Data").AppendRecord({CellValue::Text("04/03/2026"), CellValue::Number(-5), CellValue()});
        book.SaveAs(folder.File("out.xlsx"));
    }
    // A profile of its own inside the temporary folder keeps the user's settings, and an instance
    // already running, out of the test. Path() is joined without a separator because it ends in
    // one.
    const std::string profile = "-env:UserInstallation=file://" + folder.Path() + "lo-profile";
    auto run = [&](const std::string& args) {
        // timeout ends a hanging program after 180 seconds with a status other than 0, which the
        // callers' ASSERT then reports.
        std::string cmd = "cd '" + folder.Path() + "' && timeout 180 soffice " + profile + " --headless " + args +
                          " >/dev/null 2>&1";
        return std::system(cmd.c_str());
    };
    ASSERT_EQ(run("--convert-to csv --outdir conv out.xlsx"), 0);
    // The texts that look like dates come out exactly as written, the text with a comma is quoted,
    // and the empty Note leaves the second record ending in a comma.
    EXPECT_EQ(readBytes(folder.File("conv/out.csv")), "Date,Value,Note\n03/03/2026,7.25,\"a, b\"\n04/03/2026,-5,\n");

    // The template saved again by the spreadsheet program is read by the layer.
    fs::copy_file(TestSupport::BuiltProgramFolder() + "template.xlsx", folder.File("tpl.xlsx"));
    ASSERT_EQ(run("--convert-to xlsx:\"Calc MS Excel 2007 XML\" --outdir resaved tpl.xlsx"), 0);
    auto ours = Workbook::Open(folder.File("tpl.xlsx"));
    auto theirs = Workbook::Open(folder.File("resaved/tpl.xlsx"));
    // The names are compared first, since the loop below looks up each of our sheets in the other
    // book.
    ASSERT_EQ(theirs.SheetNames(), ours.SheetNames());
    for (auto& name : ours.SheetNames()) EXPECT_EQ(theirs.Sheet(name).Columns(), ours.Sheet(name).Columns()) << name;
    auto& device = theirs.Sheet("Device$");
    // The template carries one Device record, whose fifth field is the number 0; it must still be
    // a number after the other program's save.
    ASSERT_EQ(device.RecordCount(), 1u);
    EXPECT_EQ(device.Cell(0, 4), CellValue::Number(0));
    // ... and takes new records.
    theirs.Sheet("PH640").AppendRecord({CellValue::Text("01/01/2026"), CellValue::Time(12, 0, 0)});
    // This writes into a file whose XML came from the other program, not from this layer.
    theirs.Save();
    auto reread = Workbook::Open(folder.File("resaved/tpl.xlsx"));
    EXPECT_EQ(reread.Sheet("PH640").Cell(0, 1).ToText(), "12:00:00");
    ASSERT_EQ(run("--convert-to csv --outdir conv2 resaved/tpl.xlsx"), 0);  // still opens
}

TEST(Workbook, LongSheetsReadEveryRowAndFindDamageAnywhere)
{
    TestSupport::TempProgramFolder folder(false);
    // Several hundred kilobytes of rows, with texts that look like markup.
    const auto path = makeBook(folder.File("long.xlsx"), 0);
    const int n = 6000;
    {
        auto book = Workbook::Open(path);
        auto& s = book.Sheet("PH640");
        // The text contains row tags, so a reader that looked for them without regard to escaping
        // would count too many rows. i + 0.5 is exact in binary, so it can be compared for
        // equality below.
        for (int i = 0; i < n; ++i)
            s.AppendRecord({CellValue::Text("</row><row r=\"1\">" + std::to_string(i)), CellValue::Number(i + 0.5),
                            CellValue::Text(i % 7 ? "" : "x")});
        book.Save();
    }
    {
        auto book = Workbook::Open(path);
        auto& s = book.Sheet("PH640");
        // ASSERT is used here and in the loop so that a fault stops at the first bad row instead
        // of being reported thousands of times.
        ASSERT_EQ(s.RecordCount(), static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(s.Cell(i, 0).ToText(), "</row><row r=\"1\">" + std::to_string(i)) << i;
            ASSERT_EQ(s.Cell(i, 1).AsNumber(), i + 0.5) << i;
        }
    }
    // A broken row near the end of a long sheet is found as well.
    const std::string part = "xl/worksheets/sheet2.xml";  // PH640
    auto xml = TestSupport::ReadZipPart(path, part);
    auto at = xml.find("<row r=\"5990\">");
    ASSERT_NE(at, std::string::npos);
    // The tag of 14 characters loses its closing bracket, as in the short-sheet test. Row 5990 is
    // record 5988 of 6000.
    xml.replace(at, 14, "<row r=\"5990\" ");
    ASSERT_TRUE(TestSupport::WriteZipPart(path, part, xml));
    auto book = Workbook::Open(path);
    // Only the first cell is asked for, yet the damage lies near the end: the rows are checked
    // through to the end before a cell is handed out.
    EXPECT_EQ(errorOf([&] { (void)book.Sheet("PH640").Cell(0, 0); }), WorkbookErrorKind::Damaged);
}

TEST(Workbook, SizesTheFileDeclaresAreNotTrusted)
{
    TestSupport::TempProgramFolder folder(false);
    const auto small = readBytes(makeBook(folder.File("small.xlsx"), 3));
    const std::string sheet = "xl/worksheets/sheet2.xml";  // PH640
    const auto longPath = makeBook(folder.File("long.xlsx"));
    // stored, as another program may
    ASSERT_TRUE(TestSupport::WriteZipPart(longPath, sheet, TestSupport::ReadZipPart(longPath, sheet), true));
    const auto stored = readBytes(longPath);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The claims in bytes: 0xFFFFFFF0 is 16 short of 4 GiB, and 512u << 20 is 512 MiB. Deflate
    // cannot expand data much beyond a thousandfold, so the small packed part cannot hold that
    // much. The last case claims 10 bytes for a part that holds more.
    const std::vector<Case> cases{
        {"a packed part claiming nearly 4 GB", TestSupport::WithDeclaredSize(small, sheet, 0xFFFFFFF0u)},
        {"a packed part claiming more than its bytes can unpack to", TestSupport::WithDeclaredSize(small, sheet, 512u << 20)},
        {"a stored part claiming more than it holds", TestSupport::WithDeclaredSize(stored, sheet, 512u << 20)},
        {"a part holding more than it claims", TestSupport::WithDeclaredSize(small, sheet, 10)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder.File("lying.xlsx");
        writeBytes(path, c.bytes);
        // Opening and counting are measured together, so the limit holds wherever the wrong size
        // is noticed.
        long rise = peakRiseMb([&] {
            EXPECT_EQ(errorOf([&] {
                          auto book = Workbook::Open(path);
                          (void)book.Sheet("PH640").RecordCount();
                      }),
                      WorkbookErrorKind::Damaged);
        });
        // Memory reserved and filled according to the claim would show as about 512 MB or more,
        // far above this limit.
        EXPECT_LT(rise, 64) << "megabytes taken for a lying size";
        EXPECT_EQ(readBytes(path), c.bytes);
    }
}

TEST(Workbook, ACellInTheLastColumnCostsOneCellPerRow)
{
    TestSupport::TempProgramFolder folder(false);
    const auto path = folder.File("wide.xlsx");
    {
        auto book = Workbook::Create();
        book.AddSheet("Wide", {"Name"});
        book.SaveAs(path);
    }
    const std::string part = "xl/worksheets/sheet1.xml";
    std::string xml = TestSupport::ReadZipPart(path, part);
    const int rows = 1500;
    std::string body = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Name</t></is></c></row>)";
    // Sheet rows 2 to 1501 become records 0 to 1499. XFD is column 16384, the last a sheet can
    // have; filling the gap up to it would mean 1500 * 16384, about 24.6 million cells, instead of
    // 3000.
    for (int r = 2; r <= rows + 1; ++r) {
        const auto n = std::to_string(r);
        body += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>x" + n + "</t></is></c><c r=\"XFD" + n +
                "\"><v>" + n + "</v></c></row>";
    }
    auto from = xml.find("<sheetData>");
    auto to = xml.find("</sheetData>");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // The range ends before </sheetData>, so the closing tag already in the file is used again.
    xml.replace(from, to - from, "<sheetData>" + body);
    ASSERT_TRUE(TestSupport::WriteZipPart(path, part, xml));

    auto book = Workbook::Open(path);
    auto& s = book.Sheet("Wide");
    // The rows are first asked for inside the measured step, so the memory for reading them is
    // included.
    long rise = peakRiseMb([&] {
        ASSERT_EQ(s.RecordCount(), static_cast<std::size_t>(rows));
        EXPECT_EQ(s.Cell(0, 0), CellValue::Text("x2"));
        // The last record, 1499, comes from row 1501 and so holds "x1501".
        EXPECT_EQ(s.Cell(rows - 1, 0), CellValue::Text("x" + std::to_string(rows + 1)));
    });
    EXPECT_LT(rise, 64) << "megabytes taken for " << rows << " rows of two cells";
    // A cell without a field name above it does not make a new field.
    EXPECT_EQ(s.Columns(), std::vector<std::string>{"Name"});

    // The far cells are kept when the sheet is written back.
    s.SetCell(0, 0, CellValue::Text("changed"));
    book.Save();
    const auto saved = TestSupport::ReadZipPart(path, part);
    // Row 2 is the very record that was changed, so its far cell must survive the rewriting of its
    // own row. The next check looks at the last row.
    EXPECT_NE(saved.find(R"(<c r="XFD2"><v>2</v></c>)"), std::string::npos);
    EXPECT_NE(saved.find("XFD" + std::to_string(rows + 1)), std::string::npos);
    EXPECT_EQ(Workbook::Open(path).Sheet("Wide").Cell(0, 0), CellValue::Text("changed"));
}

TEST(Workbook, ADateCellOutsideTheCalendarReadsAsItsNumber)
{
    TestSupport::TempProgramFolder folder(false);
    const auto path = folder.File("dates.xlsx");
    {
        auto book = Workbook::Create();
        book.AddSheet("Log", {"Date"}).AppendRecord({CellValue::Date(2026, 1, 1)});
        book.SaveAs(path);
    }
    const std::string part = "xl/worksheets/sheet1.xml";
    // Kept as a pattern: each case puts its value into this text, not into the one the case before
    // it left.
    const std::string written = TestSupport::ReadZipPart(path, part);
    // Serials count days from 1899-12-30, the day 0 of the table below.
    const std::string serial = "<v>" + std::to_string(46023) + "</v>";  // 2026-01-01
    ASSERT_NE(written.find(serial), std::string::npos) << written;
    struct Case {
        const char* value;      // the text of the date-styled cell
        CellValue::Type type;   // as read
        const char* text;       // ToText
    };
    // Dates run from serial -693593, 0001-01-01, to the end of day 2958465, 9999-12-31; the
    // fraction .5 is noon of that last day and still inside. One day further on either side, and
    // infinite or undefined values, must read as plain numbers although the cell is styled as a
    // date.
    const Case cases[] = {
        {"1e300", CellValue::Type::Number, "1e+300"},
        {"-1e300", CellValue::Type::Number, "-1e+300"},
        {"nan", CellValue::Type::Number, "nan"},
        {"inf", CellValue::Type::Number, "inf"},
        {"-inf", CellValue::Type::Number, "-inf"},
        {"-693594", CellValue::Type::Number, "-693594"},  // the day before 1 January of year 1
        {"2958466", CellValue::Type::Number, "2958466"},  // 1 January 10000
        {"-693593", CellValue::Type::Date, "0001-01-01"},
        {"2958465.5", CellValue::Type::Date, "9999-12-31"},
        {"0", CellValue::Type::Date, "1899-12-30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::string xml = written;
        xml.replace(xml.find(serial), serial.size(), std::string("<v>") + c.value + "</v>");
        ASSERT_TRUE(TestSupport::WriteZipPart(path, part, xml));
        auto book = Workbook::Open(path);
        const CellValue cell = book.Sheet("Log").Cell(0, 0);
        // The value comes back in full in both outcomes; only the type and the text depend on the
        // range.
        EXPECT_EQ(cell.type(), c.type);
        EXPECT_EQ(cell.ToText(), c.text);
        const double number = std::strtod(c.value, nullptr);
        // NaN is not equal to itself, so it needs a check of its own. strtod understands "nan" and
        // "inf" as well as ordinary numbers.
        if (std::isnan(number)) EXPECT_TRUE(std::isnan(cell.AsNumber()));
        else EXPECT_EQ(cell.AsNumber(), number);
    }
    // Made in the program, a serial outside the calendar is a number as well.
    EXPECT_EQ(CellValue::Serial(CellValue::Type::DateTime, 1e300).type(), CellValue::Type::Number);
    // A time is a fraction of a day, so 0.5 is noon.
    EXPECT_EQ(CellValue::Serial(CellValue::Type::Time, 0.5).ToText(), "12:00:00");
}

namespace {

// The compression method of every part of a workbook file.
std::map<std::string, int> partMethods(const std::string& path)
{
    // A file that cannot be opened gives an empty map, and a part whose entry cannot be read is
    // left out.
    std::map<std::string, int> methods;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
    if (!za) return methods;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) == 0) methods[st.name] = st.comp_method;
    }
    // Closes the archive without writing anything back.
    zip_discard(za);
    return methods;
}

}  // namespace

TEST(Workbook, AnAppendKeepsCellsBeyondTheFieldsAndPacksEveryPart)
{
    TestSupport::TempProgramFolder folder(false);
    const auto path = makeBook(folder.File("foreign.xlsx"));
    // Rows as another program left them, a few hundred kilobytes of them: a
    // cell in the last column on each row, and the sheet's dimension reaching it.
    const std::string part = "xl/worksheets/sheet2.xml";  // PH640
    std::string xml = TestSupport::ReadZipPart(path, part);
    std::string body = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Date</t></is></c>)"
                       R"(<c r="B1" t="inlineStr"><is><t>pH</t></is></c><c r="C1" t="inlineStr"><is><t>remarks</t></is></c></row>)";
    // 3000 records in rows 2 to 3001. The pH is the text "7.0" followed by the row number, so row
    // 21 holds 7.021.
    for (int r = 2; r <= 3001; ++r) {
        const auto n = std::to_string(r);
        body += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>d" + n + "</t></is></c><c r=\"B" + n +
                "\"><v>7.0" + n + "</v></c><c r=\"XFD" + n + "\"><v>" + n + "</v></c></row>";
    }
    const auto from = xml.find("<sheetData>"), to = xml.find("</sheetData>"), dim = xml.find("<dimension ref=\"");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos && dim != std::string::npos) << xml;
    xml.replace(from, to - from, "<sheetData>" + body);
    // The + 2 takes in the closing "/>", so the whole dimension element is replaced.
    xml.replace(dim, xml.find("/>", dim) + 2 - dim, "<dimension ref=\"A1:XFD3001\"/>");
    ASSERT_TRUE(TestSupport::WriteZipPart(path, part, xml));
    // Taken after the rows were put in, so the comparison at the end measures the append alone.
    const auto sizeBefore = fs::file_size(path);

    // One sample logged as the device windows log it.
    WorkbookBinding data;
    data.DatabaseName = path;
    data.RecordSource = "PH640$";
    data.Refresh();
    data.AddNew();
    data.SetField(0, CellValue::Text("new"));
    data.Update();
    data.Close();

    const auto saved = TestSupport::ReadZipPart(path, part);
    for (int r = 2; r <= 3001; ++r)
        ASSERT_NE(saved.find("<c r=\"XFD" + std::to_string(r) + "\"><v>" + std::to_string(r) + "</v></c>"),
                  std::string::npos) << "row " << r;
    // The reference grows by the one new row, from 3001 to 3002, and must not shrink to the three
    // known fields.
    EXPECT_NE(saved.find("<dimension ref=\"A1:XFD3002\"/>"), std::string::npos) << "the dimension keeps the far cells";
    auto book = Workbook::Open(path);
    ASSERT_EQ(book.Sheet("PH640").RecordCount(), 3001u);
    EXPECT_EQ(book.Sheet("PH640").Cell(3000, 0), CellValue::Text("new"));
    // Record 19 stands in row 21.
    EXPECT_EQ(book.Sheet("PH640").Cell(19, 1), CellValue::Number(7.021));

    // Every part is packed, and the file stays about the size it was.
    for (const auto& [name, method] : partMethods(path)) EXPECT_EQ(method, ZIP_CM_DEFLATE) << name;
    // One more record may not make the file half as large again, as rewriting the rows unpacked
    // would.
    EXPECT_LT(fs::file_size(path), sizeBefore * 3 / 2);

    // A reader that goes by the dimension sees the far cells too.
    const auto seen = TestSupport::RunPython(R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1], read_only=True)["PH640"]
far = [r[0] for r in ws.iter_rows(min_row=2, min_col=16384, values_only=True) if r]
first = [r[0] for r in ws.iter_rows(min_row=2, max_col=1, values_only=True)]
print(ws.max_column, len(first), sum(v is not None for v in far), first[-1])
)",
                             path, "openpyxl");
    // The last column is 16384 and rows 2 to 3002 give 3001 first cells. Only 3000 of the far
    // cells are filled, because the new record has none, and the last first cell is "new".
    if (seen) EXPECT_EQ(*seen, "16384 3001 3000 new\n");
}

TEST(Workbook, SamplesAppendedOneAtATimeStayWholeAsTheSheetGrows)
{
    TestSupport::TempProgramFolder folder(false);
    const auto path = makeBook(folder.File("grow.xlsx"));
    // Long enough rows that the sheet outgrows what one append repacks
    // several times over.
    const int n = 150;
    // Each text begins with its number and repeats one letter 1600 times, so rows that were lost,
    // swapped or joined wrongly show up in the comparison.
    auto text = [](int i) { return std::to_string(i) + ":" + std::string(1600, static_cast<char>('a' + i % 26)); };
    for (int i = 0; i < n; ++i) {
        auto book = Workbook::Open(path);
        auto& s = book.Sheet("PH640");
        // This happens at i = 36, 73, 110 and 147, so appends to a sheet already read are mixed
        // with appends to an unread one.
        if (i % 37 == 36) ASSERT_EQ(s.Cell(i - 1, 0).ToText(), text(i - 1));  // now and then every row is read first
        s.AppendRecord({CellValue::Text(text(i)), CellValue::Number(i)});
        book.Save();
    }
    {
        auto book = Workbook::Open(path);
        auto& s = book.Sheet("PH640");
        ASSERT_EQ(s.RecordCount(), static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(s.Cell(i, 0).ToText(), text(i)) << i;
            ASSERT_EQ(s.Cell(i, 1), CellValue::Number(i)) << i;
        }
    }
    // 150 * 1600 / 4 is 60000 bytes, a quarter of the 240000 letters alone.
    EXPECT_LT(fs::file_size(path), std::size_t{n} * 1600 / 4) << "packed";
    // Other readers unpack the part whole and check it against its checksum.
    const std::string part = "xl/worksheets/sheet2.xml";
    EXPECT_NE(TestSupport::ReadZipPart(path, part).find(text(n - 1)), std::string::npos);
    const auto checked = TestSupport::RunPython("import sys, zipfile\nprint(zipfile.ZipFile(sys.argv[1]).testzip())\n", path, "zipfile");
    // testzip gives the name of the first part that fails its checksum, or None if all are whole.
    if (checked) EXPECT_EQ(*checked, "None\n");

    // A damaged byte anywhere in the sheet's packed bytes is found when its
    // rows are read, and the file is left as it is.
    const auto good = readBytes(path);
    const auto local = good.find(part);  // the part's name in its local header, right before its bytes
    ASSERT_NE(local, std::string::npos);
    const auto start = local + part.size();
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
    ASSERT_NE(za, nullptr);
    zip_stat_t st;
    ASSERT_EQ(zip_stat(za, part.c_str(), 0, &st), 0);
    // comp_size was copied into st, so it can still be used after the archive is closed.
    zip_discard(za);
    // Fractions of the packed length, so the spots are spread from near the start to near the end
    // whatever the size.
    for (double at : {0.01, 0.3, 0.6, 0.97}) {
        SCOPED_TRACE(at);
        auto bytes = good;
        // An XOR with a value other than 0 is sure to change the byte, and each round starts from
        // the good bytes, so exactly one byte is wrong.
        bytes[start + static_cast<std::size_t>(at * static_cast<double>(st.comp_size))] ^= 0x5a;
        writeBytes(path, bytes);
        // Opening, counting and reading all stand inside, because damage at different places may
        // be noticed at different steps.
        EXPECT_EQ(errorOf([&] {
                      auto book = Workbook::Open(path);
                      auto& s = book.Sheet("PH640");
                      for (std::size_t i = 0; i < s.RecordCount(); ++i) (void)s.Cell(i, 0);
                  }),
                  WorkbookErrorKind::Damaged);
        EXPECT_EQ(readBytes(path), bytes);
    }
}

TEST(Workbook, NumberFormatsTravelWithTheirCellsAndAreAddedOnce)
{
    TestSupport::TempProgramFolder folder(false);
    const auto path = folder.File("formats.xlsx");
    // Five different formats, one number without any, and a text whose format is to be dropped.
    const std::vector<CellValue> row{
        CellValue::Number(7.14).WithFormat("0.00"),
        CellValue::Number(2000).WithFormat("0"),
        CellValue::Date(2026, 3, 1).WithFormat("dd\\/mm\\/yyyy"),
        CellValue::Time(14, 5, 9).WithFormat("hh\\:mm\\:ss"),
        CellValue::Number(-5).WithFormat("0.0"),
        CellValue::Number(3),
        CellValue::Text(" -- ").WithFormat("0.00"),  // a text takes no format
    };
    {
        auto book = Workbook::Create();
        auto& s = book.AddSheet("Log", {"pH", "mV", "Date", "Time", "temp", "n", "mark"});
        // Formats go by position: none for the first two columns, then date and time. The three
        // columns beyond the list get none.
        s.SetColumnFormats({"", "", "dd\\/mm\\/yyyy", "hh\\:mm\\:ss"});
        book.SaveAs(path);
    }
    // Each record is added by a fresh open and save, so the styles must be recognised from the
    // file instead of being added again.
    for (int i = 0; i < 5; ++i) {
        auto book = Workbook::Open(path);
        book.Sheet("Log").AppendRecord(row);
        book.Save();
    }
    auto book = Workbook::Open(path);
    auto& s = book.Sheet("Log");
    ASSERT_EQ(s.RecordCount(), 5u);
    // The last record is checked, the one written after the most rounds of reading and saving.
    for (std::size_t c = 0; c < row.size(); ++c) {
        EXPECT_EQ(s.Cell(4, c), row[c]) << c;
        EXPECT_EQ(s.Cell(4, c).type(), row[c].type()) << c;
        EXPECT_EQ(s.Cell(4, c).format(), row[c].format()) << c;
    }
    EXPECT_EQ(s.Cell(0, 6).format(), "");
    // The sheet already holds records by now, and setting column formats is refused.
    EXPECT_THROW(s.SetColumnFormats({"0"}), std::logic_error);

    // One style per format, whatever the number of cells; the date and time
    // styles are those the columns carry.
    const auto styles = TestSupport::ReadZipPart(path, "xl/styles.xml");
    // Counts occurrences. The blank at the end of the searched text matters: "<numFmt " does not
    // match the enclosing <numFmts> element.
    auto count = [&](const std::string& what) {
        std::size_t n = 0;
        for (auto at = styles.find(what); at != std::string::npos; at = styles.find(what, at + 1)) ++n;
        return n;
    };
    // The three are the date, the time and "0.0".
    EXPECT_EQ(count("<numFmt "), 3u) << styles;  // "0" and "0.00" are built in
    // The five records bring only five distinct formats; one style per cell would make this number
    // grow with each append.
    EXPECT_EQ(count("<xf "), 1u + 5u + 5u) << styles;
    const auto sheet = TestSupport::ReadZipPart(path, "xl/worksheets/sheet1.xml");
    // The first column element is the one for column 3, since the two before it have no format.
    EXPECT_NE(sheet.find("<cols><col min=\"3\" max=\"3\""), std::string::npos) << sheet;

    // What a spreadsheet program sees: numbers, a date and a time shown with
    // their formats, a text.
    const auto seen = TestSupport::RunPython(R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])["Log"]
for c in ws[6]:
    print(type(c.value).__name__, c.value, c.number_format, c.is_date)
print(ws.column_dimensions["C"].number_format)
)",
                             path, "openpyxl");
    // Row 6 of the sheet is the fifth record. The date and the time are recognised as such through
    // their formats, and the text shows General because it took none.
    if (seen)
        EXPECT_EQ(*seen, "float 7.14 0.00 False\n"
                         "int 2000 0 False\n"
                         "datetime 2026-03-01 00:00:00 dd\\/mm\\/yyyy True\n"
                         "time 14:05:09 hh\\:mm\\:ss True\n"
                         "int -5 0.0 False\n"
                         "int 3 General False\n"
                         "str  --  General False\n"
                         "dd\\/mm\\/yyyy\n");
}
