/*
 * Drives the report engine from stored rows to finished output and checks what comes out of each
 * stage. A fixture fills a temporary program folder with a language text set, a report header and
 * numbered settings lines, then hands out a prepared control that a test points at a destination
 * before running it. Pages are checked by painting them onto a device that records text and ruled
 * lines, while PDF, text and spreadsheet files are read back from disk. Other tests parse layouts
 * from strings and build documents on small tables of their own, so widths, sorting and paging can
 * be compared with exact text. Failures are expected as exceptions whose code tells which stage
 * gave up.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QCoreApplication>
#include <QEvent>
#include <QPaintEngine>
#include <QPaintDevice>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTextItem>

#include "TestSupport.h"
#include "WindowChecks.h"
#include "logs/ReportMessages.h"
#include "logs/ReportTables.h"
#include "logs/ReportTexts.h"
#include "logs/SettingsLines.h"
#include "platform/Database.h"
#include "services/LanguageTexts.h"
#include "platform/ProgramFolder.h"
#include "platform/ReportControl.h"
#include "platform/ReportDocument.h"
#include "platform/ReportLayout.h"
#include "platform/ReportPreview.h"
#include "platform/ReportRenderer.h"
#include "platform/Workbook.h"

namespace fs = std::filesystem;
using namespace Platform;

namespace {

// A paint device of one A4 sheet at 72 dots per inch that records what is drawn.
class RecordingEngine : public QPaintEngine {
public:
    // One drawn run of text: where it starts, what it says and how wide it came out. Start plus
    // width gives the right edge that the tests hold against the sheet.
    struct Text {
        QPointF at;
        std::string text;
        double width;
    };
    // Claiming every feature makes QPainter pass its primitives on as they are instead of
    // emulating some of them, so text arrives as text items and not as outlines or pixmaps.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // State changes such as font, pen or transform are dropped. The recorded positions are
    // therefore the ones the painter was given, and a transform set on the painter would not show
    // in them.
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& ti) override
    {
        texts.push_back({p, ti.text().toStdString(), ti.width()});
    }
    // One call may carry several lines, so the count is added rather than one for each call.
    void drawLines(const QLineF*, int count) override { rules += count; }
    Type type() const override { return QPaintEngine::User; }

    std::vector<Text> texts;
    int rules = 0;
};

class RecordingDevice : public QPaintDevice {
public:
    // Qt asks for the engine through a const method but needs a pointer it can write through,
    // which is why the engine is mutable.
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable RecordingEngine engine;

protected:
    // The answers must agree with one another: 210 mm / 25.4 * 72 is about 595 and 297 mm / 25.4 *
    // 72 about 842. At 72 dots per inch one device unit is one point, so the tests can compare
    // coordinates with point sizes directly.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 595;
        case PdmHeight: return 842;
        case PdmWidthMM: return 210;
        case PdmHeightMM: return 297;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 72;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        // Qt wants this ratio as an integer in fixed point, so a ratio of 1 is reported as the
        // scale factor itself.
        case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }
};

// Every tenth line is a label without a value: its trailing blanks belong to it.
std::string SettingLine(int i)
{
    char value[32];
    std::snprintf(value, sizeof value, "value-%03d", i);
    return Global::PadSettingsLabel("Setting " + std::to_string(i)) + (i % 10 == 5 ? "" : value);
}

// The shell's own lookup gives exit status 0 when the program is on the path. The name is put into
// the command unquoted, so pass a plain program name.
bool HaveTool(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Binary mode keeps the bytes of a PDF as they are. A file that cannot be opened gives an empty
// string, not an error, so callers must check the content.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A program folder whose report tables hold a settings report of `lines` lines,
// stored out of order so that the report must sort them by line number.
class SettingsReport : public ::testing::Test {
protected:
    // The temporary folder is a member and exists before this runs, so the language file and the
    // database are looked up inside it. The number 12 and the two texts given to the header are
    // what later tests search for in the output.
    void SetUp() override
    {
        LanguageFile = ProgramFile(EnglishLanguageFileName);
        LanguageSection = EnglishLanguageSection;
        Global::LoadLanguageTexts();
        Global::PutItemStringsIntoMDB();
        Reports::WriteReportHeader(12, "PH 642 controller", "Two relays, analog output");
    }
    // The language texts are global and outlive the fixture, so they are emptied here to keep one
    // test's texts from reaching the next.
    void TearDown() override { LanguageTexts.Clear(); }

    // Puts the same lines into the global array and into the Settings table. Numbers in the table
    // count from 0 while the labels count from 1: with three lines the rows go in as 2 "Setting
    // 3", 1 "Setting 2", 0 "Setting 1".
    void StoreLines(int lines)
    {
        Global::ClearSettingsLines();
        for (int i = lines - 1; i >= 0; --i) Global::SettingsLines[static_cast<size_t>(i)] = SettingLine(i + 1);
        // Rows of an earlier call go first, otherwise the report would show them beside the new
        // ones.
        Global::EmptySettingsMDB();
        auto db = Database::Open(ProgramFile("Network.mdb"));
        // One transaction covers the inserts, and it is committed before a test builds a report
        // from the table.
        db->BeginTrans();
        for (int i = lines - 1; i >= 0; --i) db->Execute("INSERT INTO Settings VALUES (?, ?)", {i, SettingLine(i + 1)});
        db->CommitTrans();
    }

    // Gives a newly prepared control on every call, so a destination or file name set by one test
    // step does not carry over into another control.
    ReportControl Control()
    {
        ReportControl c;
        Reports::PrepareSettingsReport(c);
        return c;
    }

    // Divides rounding up, with the lines per page taken from the layout file the control itself
    // resolves, so a changed layout does not break the tests. With 50 lines to a page, 120 lines
    // would give (120 + 49) / 50 = 3 pages.
    int ExpectedPages(int lines)
    {
        const int perPage =
            ReportDocument::BodyLinesPerPage(ReportLayout::Load(Control().ResolvedReportFile()));
        return (lines + perPage - 1) / perPage;
    }

    // Declared first and so destroyed last: the folder is still there while the scripted boxes and
    // dialogs are taken down.
    TestSupport::TempProgramFolder folder;
    TestSupport::ScriptedMessageBoxes boxes;
    TestSupport::ScriptedCommonDialogs dialogs;
};

TEST_F(SettingsReport, DrawsEveryLineTheHeaderAndThePageNumbers)
{
    StoreLines(120);
    const ReportDocument doc = Control().Build();
    const int pages = ExpectedPages(120);
    // With a single page the checks on repeated headers and page numbers would prove little, so
    // the test insists on a page break.
    ASSERT_GT(pages, 1);
    ASSERT_EQ(static_cast<int>(doc.pages.size()), pages);

    const ReportRenderer renderer(doc);
    std::vector<std::string> detail;
    for (int p = 0; p < renderer.PageCount(); ++p) {
        // A new device for each page keeps the texts and the line count of one page apart from
        // those of the next.
        RecordingDevice device;
        {
            // The painter lives in its own block so that painting has ended before the records are
            // read and before the device goes away.
            QPainter painter(&device);
            renderer.PaintPage(painter, p);
        }
        std::string all;
        for (const auto& t : device.engine.texts) {
            all += t.text + "\n";
            // Searching backwards from position 0 can match only at the start, so this picks out
            // texts that begin with the label, leading blank included. Header and footer texts are
            // left out of the list.
            if (t.text.rfind(" Setting ", 0) == 0) detail.push_back(t.text);
            // The sheet is 595 by 842 points. Left, right and lower edges are checked for each
            // text drawn, which catches a line running off the paper as well as a missing one.
            EXPECT_GE(t.at.x(), 0);
            EXPECT_LE(t.at.x() + t.width, 595.0) << t.text;
            EXPECT_LE(t.at.y(), 842.0) << t.text;
        }
        EXPECT_NE(all.find("Corvane Process Instruments"), std::string::npos) << "page " << p + 1;
        EXPECT_NE(all.find("PH 642 controller"), std::string::npos) << "page " << p + 1;
        EXPECT_NE(all.find("Two relays, analog output"), std::string::npos) << "page " << p + 1;
        EXPECT_NE(all.find("Device No. 12"), std::string::npos) << "page " << p + 1;
        EXPECT_NE(all.find(std::to_string(p + 1) + " / " + std::to_string(pages)), std::string::npos);
        EXPECT_GE(device.engine.rules, 3);
    }
    // Every line once, whole, in line-number order.
    ASSERT_EQ(detail.size(), 120u);
    for (int i = 0; i < 120; ++i) {
        // Both sides lose their trailing blanks before the comparison. Neither loop can empty its
        // string, because each line holds a label.
        std::string line = SettingLine(i + 1);
        while (line.back() == ' ') line.pop_back();  // blanks at the end draw nothing
        std::string drawn = detail[static_cast<size_t>(i)];
        while (drawn.back() == ' ') drawn.pop_back();
        EXPECT_EQ(drawn, line);
    }
}

TEST_F(SettingsReport, WideLinesAreDrawnSmallerToStayOnTheSheet)
{
    StoreLines(3);
    // The three stored lines have the numbers 0 to 2, so number 3 puts this one last. It is 163
    // characters long, and the END mark shows up only if the line was not cut on the way to the
    // page.
    Database::Open(ProgramFile("Network.mdb"))
        ->Execute("INSERT INTO Settings VALUES (?, ?)", {3, std::string(160, 'w') + "END"});
    const ReportDocument doc = Control().Build();
    const ReportRenderer renderer(doc);
    RecordingDevice device;
    {
        QPainter painter(&device);
        renderer.PaintPage(painter, 0);
    }
    bool found = false;
    for (const auto& t : device.engine.texts) {
        if (t.text.find("END") == std::string::npos) continue;
        found = true;
        // The right edge must stay clear of a 15 mm margin: 15 * 72 / 25.4 is about 42.5 points,
        // which leaves 552.5, and half a point is allowed for rounding.
        EXPECT_LE(t.at.x() + t.width, 595.0 - 15 * 72 / 25.4 + 0.5);
    }
    // Without this the test would pass when the wide line was not drawn at all, since the loop
    // would have checked nothing.
    EXPECT_TRUE(found);
}

// The read-back of a printed PDF that the report tests rely on: only a missing
// tool gives no text (and the test skips); a missing or damaged file fails.
TEST(PdfReadBack, AMissingOrDamagedFileFails)
{
    if (!TestSupport::HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    TestSupport::TempProgramFolder folder(false);
    // It starts like a PDF but has no objects or page tree, so the failure must come from reading
    // the content and not from a missing file.
    folder.WriteFile("damaged.pdf", "%PDF-1.4\nnot a page of it\n");
    const std::pair<const char*, const char*> cases[] = {{"absent.pdf", "no PDF file"},
                                                         {"damaged.pdf", "cannot read"}};
    for (const auto& [name, message] : cases) {
        // Starts without a value, so a value found afterwards can only come from the call.
        std::optional<std::string> text;
        const std::string path = folder.File(name);
        // This macro passes only if the statement reports exactly one non-fatal failure whose
        // message contains the given words. The expected failure is caught here and does not count
        // against this test.
        EXPECT_NONFATAL_FAILURE(text = TestSupport::PdfText(path), message);
        ASSERT_TRUE(text.has_value()) << name << ": read as no text, not as a missing tool";
        EXPECT_EQ(*text, "") << name;
    }
}

TEST_F(SettingsReport, PdfHoldsEveryLineOnTheExpectedPages)
{
    StoreLines(120);
    const std::string outDir = TestSupport::ScreenshotFolder();  // one folder for each run of the program
    fs::create_directories(outDir);
    const std::string pdf = outDir + "settings-report-120.pdf";
    // A file left by an earlier run would satisfy the checks below even if this run wrote nothing.
    fs::remove(pdf);
    ReportControl c = Control();
    c.Destination = ReportToFile;
    c.PrintFileType = ReportFilePdf;
    c.PrintFileName = pdf;
    c.Run();
    const std::string bytes = ReadAll(pdf);
    ASSERT_EQ(bytes.rfind("%PDF", 0), 0u);
    const int pages = ExpectedPages(120);
    // The page tree states the page count.
    EXPECT_NE(bytes.find("/Count " + std::to_string(pages)), std::string::npos);

    // The skip comes after the checks on the raw bytes, so the file's start and its page count are
    // tested even where the tool is not installed.
    if (!HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed; the PDF text is not read back";
    const std::string txt = outDir + "settings-report-120.txt";
    ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + txt + "'").c_str()), 0);
    const std::string text = ReadAll(txt);
    size_t at = 0;
    for (int i = 1; i <= 120; ++i) {
        // The blank at the end keeps "Setting 1 " from matching "Setting 10" or "Setting 100".
        const std::string label = "Setting " + std::to_string(i) + " ";
        // Each search starts where the last label was found, so a line printed out of order is not
        // found and the test stops there.
        const size_t found = text.find(label, at);
        ASSERT_NE(found, std::string::npos) << label;
        const size_t end = text.find('\n', found);
        const std::string line = text.substr(found, end - found);
        // Lines stored without a value must not pick one up from a neighbouring line.
        if (i % 10 == 5) {
            EXPECT_EQ(line.find("value-"), std::string::npos) << line;
        } else {
            char value[32];
            std::snprintf(value, sizeof value, "value-%03d", i);
            EXPECT_NE(line.find(value), std::string::npos) << line;
        }
        at = found;
    }
    for (int p = 1; p <= pages; ++p)
        EXPECT_NE(text.find(std::to_string(p) + " / " + std::to_string(pages)), std::string::npos) << p;
    EXPECT_NE(text.find("PH 642 controller"), std::string::npos);
    EXPECT_NE(text.find("Two relays, analog output"), std::string::npos);
    // pdftotext ends each page with a form feed.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), pages);
    // The page pictures are only there to be looked at, so neither a missing tool nor its exit
    // status affects the test.
    if (HaveTool("pdftoppm"))
        std::system(("pdftoppm -png -r 60 '" + pdf + "' '" + outDir + "settings-report-120'").c_str());
}

TEST_F(SettingsReport, PreviewOpensWithTheReportsPages)
{
    StoreLines(120);
    ReportControl c = Control();
    // The prepared control keeps its own destination here, and the action opens the preview
    // window.
    c.SetAction(1);
    ReportPreview* preview = c.Preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->windowTitle().toStdString(), Reports::LangText(639));
    // Two empty strings would pass the comparison above, so the title must also hold some text.
    EXPECT_FALSE(preview->windowTitle().isEmpty());
    EXPECT_EQ(preview->size(), QSize(640, 480));
    const int pages = ExpectedPages(120);
    EXPECT_EQ(preview->PageCount(), pages);
    EXPECT_EQ(preview->CurrentPage(), 1);
    preview->nextButton->click();
    EXPECT_EQ(preview->CurrentPage(), 2);
    preview->lastButton->click();
    EXPECT_EQ(preview->CurrentPage(), pages);
    // A picture of the window, kept in the build folder for a look.
    const std::string outDir = TestSupport::ScreenshotFolder();  // one folder for each run of the program
    fs::create_directories(outDir);
    // Back to page 1, so that the saved picture shows the first page and not the last one.
    preview->firstButton->click();
    EXPECT_TRUE(preview->grab().save(QString::fromStdString(outDir + "settings-preview.png")));

    // Print goes to the printer of the moment the report ran, though the program's
    // printer is set back afterwards; one that is not there is a printer failure.
    EXPECT_EQ(preview->PrinterName(), "Printer A");
    // The current printer changes after the report ran. The window must go on naming Printer A,
    // and the error below must name it too.
    dialogs.SetCurrentPrinter("Printer B");
    std::vector<int> codes;
    std::string said;
    // The handler stores into local variables by reference, so the window must not report an error
    // once this test has returned.
    preview->errorHandler = [&](const ReportError& e) {
        codes.push_back(e.Code());
        said = e.what();
    };
    preview->printButton->click();
    EXPECT_EQ(codes, std::vector<int>{ReportErrPrinter});
    EXPECT_NE(said.find("Printer A"), std::string::npos) << said;

    // A second run replaces the window.
    c.Run();
    EXPECT_NE(c.Preview(), nullptr);
    c.Preview()->closeButton->click();
    // Closing only schedules the deletion. No event loop runs in the test, so the pending delete
    // events are sent by hand before the control is asked whether the window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(c.Preview(), nullptr);
}

TEST_F(SettingsReport, TextExportWritesTheSameLines)
{
    StoreLines(120);
    ReportControl c = Control();
    c.Destination = ReportToFile;
    c.PrintFileType = ReportFileText;
    c.PrintFileName = folder.File("Device12.txt");
    c.Run();
    std::istringstream in(folder.ReadFile("Device12.txt"));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Must hold before the next line steps back 120 entries from the end, which would otherwise
    // leave the vector.
    ASSERT_GE(lines.size(), 120u);
    const std::vector<std::string> tail(lines.end() - 120, lines.end());
    for (int i = 0; i < 120; ++i) EXPECT_EQ(tail[static_cast<size_t>(i)], SettingLine(i + 1));
    const std::string head = folder.ReadFile("Device12.txt").substr(0, 600);
    EXPECT_NE(head.find("PH 642 controller"), std::string::npos);
    EXPECT_NE(head.find("Device No. 12"), std::string::npos);
    // No partial file may stay beside the finished one after a successful run.
    EXPECT_FALSE(folder.Exists("Device12.txt.part"));

    c.PrintFileName = folder.File("no-such-folder/Device12.txt");
    try {
        c.Run();
        // Reached only if the run did not throw. The macro records the failure and returns, so the
        // handler below does not see it.
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.Code(), ReportErrOutputFile);
    }
}

TEST_F(SettingsReport, SpreadsheetExportWritesAWorkbook)
{
    StoreLines(4);
    ReportControl c = Control();
    c.Destination = ReportToFile;
    c.PrintFileType = ReportFileSpreadsheet;
    c.PrintFileName = folder.File("Device12.xls");
    c.Run();
    // The file is opened again from disk, so the test sees what was saved and not what the
    // exporter held in memory.
    Workbook book = Workbook::Open(folder.File("Device12.xls"));
    ASSERT_TRUE(book.HasSheet("Report$"));
    WorkSheet& sheet = book.Sheet("Report$");
    EXPECT_EQ(sheet.Columns(), std::vector<std::string>{"Line"});  // no heading: the field's name
    ASSERT_EQ(sheet.RecordCount(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(sheet.Cell(i, 0).ToText(), SettingLine(static_cast<int>(i) + 1));

    c.PrintFileName = folder.File("no-such-folder/Device12.xls");
    try {
        c.Run();
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.Code(), ReportErrOutputFile);
    }
}

TEST(ReportSpreadsheet, HeadingsNamesAndNumbers)
{
    TestSupport::TempProgramFolder folder;
    // Filled by hand and without pages: the spreadsheet is made from the field names, headings and
    // rows alone.
    ReportDocument doc;
    doc.fieldNames = {"Stamp", "Value", "Remark"};
    // The third heading is empty, so that column takes its field name, "Remark", in the sheet.
    doc.headings = {"Date", "pH", ""};
    // Covers what counts as a number: "7.05" and "-1.5e2" become 7.05 and -150, while a date,
    // "inf" and "12 mg" stay text.
    doc.rows = {{"2026-01-02", "7.05", "inf"}, {"2026-01-03", "-1.5e2", "12 mg"}};
    WriteReportSpreadsheet(doc, folder.File("log.xlsx"));
    Workbook book = Workbook::Open(folder.File("log.xlsx"));
    WorkSheet& sheet = book.Sheet("Report");
    EXPECT_EQ(sheet.Columns(), (std::vector<std::string>{"Date", "pH", "Remark"}));
    ASSERT_EQ(sheet.RecordCount(), 2u);
    EXPECT_TRUE(sheet.Cell(0, 0).IsText());
    EXPECT_DOUBLE_EQ(sheet.Cell(0, 1).AsNumber(), 7.05);
    EXPECT_DOUBLE_EQ(sheet.Cell(1, 1).AsNumber(), -150);
    EXPECT_TRUE(sheet.Cell(0, 2).IsText());
    EXPECT_EQ(sheet.Cell(1, 2).ToText(), "12 mg");
}

TEST_F(SettingsReport, FailuresComeBackWithTheEngineNumbers)
{
    StoreLines(2);
    struct Case {
        const char* what;
        // Runs on a freshly prepared control and changes just what makes the report fail.
        std::function<void(ReportControl&)> setUp;
        int code;
    };
    const Case cases[] = {
        {"missing layout", [](ReportControl& c) { c.ReportFileName = ProgramFile("Nothing.rpt"); },
         ReportErrReportFile},
        {"broken layout",
         [this](ReportControl& c) {
             // The footer's brace is never closed, so the layout fails while it is parsed.
             folder.WriteFile("Broken.rpt", "detail Settings\ncolumn #1 0\nfooter {page\n");
             c.ReportFileName = ProgramFile("Broken.rpt");
         },
         ReportErrReportFile},
        {"unknown table",
         [this](ReportControl& c) {
             // This layout is well formed. The fault shows only when the table is looked for in
             // the database, hence the engine code and not the report file code.
             folder.WriteFile("Other.rpt", "detail Nowhere\ncolumn #0 10\n");
             c.ReportFileName = ProgramFile("Other.rpt");
         },
         ReportErrEngine},
        {"unknown field",
         [this](ReportControl& c) {
             // The table exists but has no such field, which again counts as an engine failure.
             folder.WriteFile("Field.rpt", "header {ReportData.Colour}\ndetail Settings\ncolumn #1 0\n");
             c.ReportFileName = ProgramFile("Field.rpt");
         },
         ReportErrEngine},
        {"missing database", [this](ReportControl& c) { c.DataFiles[0] = folder.File("gone.mdb"); }, ReportErrEngine},
        {"printer not there", [](ReportControl& c) { c.Destination = ReportToPrinter; }, ReportErrPrinter},
        {"pdf in a missing folder",
         [this](ReportControl& c) {
             c.Destination = ReportToFile;
             c.PrintFileType = ReportFilePdf;
             c.PrintFileName = folder.File("missing/Device.pdf");
         },
         ReportErrOutputFile},
        // Last: it empties the header table for good.
        {"empty header table",
         [](ReportControl&) { Database::Open(ProgramFile("Network.mdb"))->Execute("DELETE FROM ReportData"); },
         ReportErrEngine},
    };
    for (const auto& k : cases) {
        // The control is new for each case, but the folder and the database are shared, so what a
        // case writes or deletes there stays for the cases after it.
        ReportControl c = Control();
        k.setUp(c);
        try {
            c.Run();
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << k.what << ": no error";
        } catch (const ReportError& e) {
            EXPECT_EQ(e.Code(), k.code) << k.what << ": " << e.what();
        }
    }
}

TEST_F(SettingsReport, MissingLayoutGivesTheMessageNamingIt)
{
    StoreLines(2);
    // The layout is removed from both places, the reports folder and the program folder itself, so
    // that no copy is left to be found.
    folder.Remove("reports/Setting.rpt");
    folder.Remove("Setting.rpt");
    ReportControl c = Control();
    try {
        c.SetAction(1);
        FAIL() << "no error";
    } catch (const ReportError& e) {
        // Passes on what the exception carries, as a caller of the report would, so the message
        // box is tested together with a real failure.
        Reports::ShowReportError(e.Code(), c.ReportFileName, e.what());
    }
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].prompt.find(ProgramFile("Setting.rpt")), std::string::npos) << boxes.shown[0].prompt;
    // The whole prompt must be language text 4345 with the path filled in, so surrounding words
    // are checked as well as the file name.
    EXPECT_EQ(boxes.shown[0].prompt, Reports::FormatText(Reports::LangText(4345), {ProgramFile("Setting.rpt")}));
    EXPECT_EQ(boxes.shown[0].style, MbCritical);
}

TEST(ReportLayoutFormat, ParsesWhatTheLayoutsUse)
{
    // One layout that uses the keywords together: doubled braces stand for literal ones, "#" with
    // a number names a field by position, and a bare "header" gives an empty line.
    const ReportLayout l = ReportLayout::Parse(
        "# a log report\n"
        "title  {ItemStrings.Settings} {{copy}}\n"
        "paper letter\norientation landscape\nmargins 10 12 10 12\nfont 8.5\n"
        "header {ItemStrings.device}: {ReportData.#0}\n"
        "header\n"
        "header {rule}\n"
        "detail LogData order Stamp\n"
        "column Stamp 19 heading {ItemStrings.Date}\n"
        "column #2 8 right heading pH\n"
        "column Remark 0\n"
        "footer {date} {time} {page}/{pages} {title}\n");
    EXPECT_TRUE(l.letterPaper);
    EXPECT_TRUE(l.landscape);
    EXPECT_DOUBLE_EQ(l.fontPoints, 8.5);
    // Landscape must swap the sides of the sheet, so the width is now the larger one.
    EXPECT_GT(l.PageWidthPt(), l.PageHeightPt());
    ASSERT_EQ(l.header.size(), 3u);
    EXPECT_TRUE(l.header[2].rule);
    EXPECT_TRUE(l.header[1].pieces.empty());
    // The line splits into a reference, the literal ": " and a second reference. Positions count
    // from 0, so "#0" is the first field.
    ASSERT_EQ(l.header[0].pieces.size(), 3u);
    EXPECT_EQ(l.header[0].pieces[2].ref.table, "ReportData");
    EXPECT_EQ(l.header[0].pieces[2].ref.position, 0);
    // The blank between the reference and the doubled braces belongs to the literal text.
    EXPECT_EQ(l.title.pieces.back().text, " {copy}");
    EXPECT_EQ(l.detailTable, "LogData");
    EXPECT_EQ(l.orderBy.field, "Stamp");
    ASSERT_EQ(l.columns.size(), 3u);
    EXPECT_TRUE(l.columns[1].alignRight);
    EXPECT_EQ(l.columns[1].field.position, 2);
    EXPECT_TRUE(l.columns[0].hasHeading);
    EXPECT_FALSE(l.columns[2].hasHeading);
    EXPECT_EQ(l.footer[0].pieces.size(), 9u);  // date, time, page, pages, title and the literals between
}

TEST(ReportLayoutFormat, RejectsBadLayoutsNamingTheLine)
{
    // Each text breaks one rule, and `says` is a part of the message that must come back. For a
    // faulty line that is often its number, counted from 1; for a layout that lacks something it
    // is what is missing.
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"column #1 0\n", "no detail"},
        {"detail Settings\n", "no column"},
        {"detail Settings\ncolumn #1 0\nbogus 1\n", "line 3"},
        {"detail Settings; DROP TABLE x\ncolumn #1 0\n", "line 1"},
        {"detail Settings\ncolumn Line;x 5\n", "bad field name"},
        {"detail Settings\ncolumn #1 0\ncolumn #0 4\n", "width 0"},
        {"detail Settings\ncolumn #1 0\nheader {Report Data.x}\n", "line 3"},
        {"detail Settings\ncolumn #1 0\nheader {nothing}\n", "unknown field"},
        {"detail Settings\ncolumn #1 0\nfont 200\n", "font size"},
        {"detail Settings\ncolumn #1 0\nmargins 10 150 10 150\n", "no room"},
        {"detail Settings order\ncolumn #1 0\n", "line 1"},
        {"detail Settings\ncolumn #1 0\nheader a } b\n", "unmatched"},
    };
    for (const auto& c : cases) {
        try {
            ReportLayout::Parse(c.text);
            // An accepted layout is reported with its text, and the loop goes on to the next case.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.text << " -> " << e.what();
        }
    }
}

TEST(ReportLayoutFormat, HeaderThatFillsThePageIsAReportFileFailure)
{
    // Thirty header lines of 30 points need some 900 points, more than the 842 of an A4 sheet, so
    // no room is left for detail lines. Each line is valid by itself, so parsing succeeds and
    // building the document has to fail.
    std::string text = "detail Settings\ncolumn #1 0\nfont 30\n";
    for (int i = 0; i < 30; ++i) text += "header x\n";
    TestSupport::TempProgramFolder folder;
    auto db = Database::Open(ProgramFile("Network.mdb"));
    try {
        ReportDocument::Build(ReportLayout::Parse(text), *db, {});
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.Code(), ReportErrReportFile);
    }
}

}  // namespace

namespace {

TEST(ReportDocumentLayout, ColumnsHeadingsOrderAndPages)
{
    TestSupport::TempProgramFolder folder;
    auto db = Database::Open(ProgramFile("Network.mdb"));
    // Value is a numeric column, which is what lets 9.5 sort before 10.5; as text "10.5" would
    // come first.
    db->Execute("CREATE TABLE Readings (Stamp TEXT, Value REAL, Remark TEXT)");
    db->Execute("CREATE TABLE Head (Site TEXT)");
    db->Execute("INSERT INTO Head VALUES (?)", {"North basin"});
    // A header reference takes its value from the first row, so this one must not appear.
    db->Execute("INSERT INTO Head VALUES (?)", {"second row, not shown"});
    // Values out of order: 10 must follow 9 (by number, not by text).
    for (int v : {10, 9, 11, 1}) {
        db->Execute("INSERT INTO Readings VALUES (?, ?, ?)",
                    {"2026-01-" + std::to_string(v), v + 0.5, v == 9 ? "a remark longer than its column" : ""});
    }
    // The large font leaves few lines to a page. The column widths of 10, 6 and 8, with one blank
    // between columns, fix the exact texts expected below.
    const ReportLayout layout = ReportLayout::Parse(
        "font 30\n"
        "header Site: {Head.Site}\n"
        "detail Readings order Value\n"
        "column Stamp 10 heading Date\n"
        "column Value 6 right heading pH\n"
        "column Remark 8 heading Note\n"
        "footer {page}/{pages}\n");
    const int perPage = ReportDocument::BodyLinesPerPage(layout);
    ASSERT_GE(perPage, 1);
    const ReportDocument doc = ReportDocument::Build(layout, *db, {});
    // Four rows, rounded up to whole pages.
    ASSERT_EQ(doc.pages.size(), static_cast<size_t>((4 + perPage - 1) / perPage));
    const ReportPage& first = doc.pages.front();
    // The site line comes from the layout, and the headings are added below it as a second header
    // line.
    ASSERT_EQ(first.header.size(), 2u);
    EXPECT_EQ(first.header[0].text, "Site: North basin");
    EXPECT_EQ(first.header[1].text, "Date           pH Note");
    EXPECT_EQ(first.footer[0].text, "1/" + std::to_string(doc.pages.size()));
    EXPECT_EQ(doc.headings, (std::vector<std::string>{"Date", "pH", "Note"}));
    EXPECT_EQ(doc.fieldNames, (std::vector<std::string>{"Stamp", "Value", "Remark"}));

    std::vector<std::string> body;
    for (const auto& p : doc.pages) {
        EXPECT_EQ(p.header[1].text, first.header[1].text);  // headings on every page
        for (const auto& l : p.body) body.push_back(l.text);
    }
    // Rows in order of Value. The remark is cut to its 8 characters, "a remark", and a row with an
    // empty last column ends without trailing blanks.
    const std::vector<std::string> expected{
        "2026-01-1     1.5",
        "2026-01-9     9.5 a remark",
        "2026-01-10   10.5",
        "2026-01-11   11.5",
    };
    EXPECT_EQ(body, expected);
    // The cells keep their whole text for the spreadsheet export.
    EXPECT_EQ(doc.rows[1][2], "a remark longer than its column");
    // The plain text has the header and headings once, however many pages there are, and leaves
    // out the footer.
    EXPECT_EQ(doc.PlainText(), "Site: North basin\nDate           pH Note\n" + expected[0] + "\n" + expected[1] + "\n" +
                                   expected[2] + "\n" + expected[3] + "\n");
}

// A heading is never cut: its column grows to it. A whole column grows to its
// longest cell; any other column still cuts its cells at its width.
TEST(ReportDocumentLayout, HeadingsAndWholeColumnsAreNotCut)
{
    TestSupport::TempProgramFolder folder;
    auto db = Database::Open(ProgramFile("Network.mdb"));
    db->Execute("CREATE TABLE Readings (Temp TEXT, Alarms TEXT, Note TEXT, Last TEXT)");
    db->Execute("INSERT INTO Readings VALUES (?, ?, ?, ?)", {"21.5", "No sample water Reagent empty", "cut here", "x"});
    db->Execute("INSERT INTO Readings VALUES (?, ?, ?, ?)", {"22.0", "Flow low", "", "y"});
    // Resulting widths: "Temperature" widens the first column from 4 to 11, the longest alarm text
    // widens the whole column from 10 to 29, Note stays at 3 and cuts "cut here" to "cut". The
    // last column has width 0 and is not cut.
    const ReportLayout layout = ReportLayout::Parse(
        "detail Readings\n"
        "column Temp 4 right heading Temperature\n"
        "column Alarms 10 whole heading Alarms\n"
        "column Note 3 heading N\n"
        "column Last 0 heading L\n");
    const ReportDocument doc = ReportDocument::Build(layout, *db, {});
    EXPECT_EQ(doc.pages[0].header.back().text, "Temperature Alarms                        N   L");
    ASSERT_EQ(doc.pages[0].body.size(), 2u);
    EXPECT_EQ(doc.pages[0].body[0].text, "       21.5 No sample water Reagent empty cut x");
    // The empty note still takes up its 3 characters, so the last column stays in line with the
    // row above.
    EXPECT_EQ(doc.pages[0].body[1].text, "       22.0 Flow low                          y");
}

}  // namespace
