// The viewer's Print and Export: the report each staging map names (and that
// its layout is in the program folder and prints the staged table), the shown
// sheet staged and printed to a PDF file through the print dialog, both export
// kinds read back, the refused targets, the overwrite question, and the
// commands refused or ended where nothing from the shown sheet could be staged.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ModalScript.h"
#include "ViewerFixture.h"
#include "WindowChecks.h"
#include "logs/ExportForm.h"
#include "logs/LogCells.h"
#include "logs/LogStaging.h"
#include "logs/ReportTables.h"
#include "platform/MessageBox.h"
#include "platform/ReportDocument.h"
#include "platform/ReportPreview.h"
#include "registry/FamilyDescriptor.h"
#include "registry/ModelCatalogue.h"
#include "services/FormatMessage.h"

using namespace ViewerTest;

namespace {

// ------------------------------------------------------------ the report of a map

struct ReportCase {
    // The code is matched to the letter: the rows "zi640" and "ZI640 " expect no report, though
    // "ZI640" has one.
    const char* type;
    // 255 is a mode number like the others and not a sign for "no report": ZI640 and UM730 print
    // in mode 255, while FKV55 and DO880 have no report for it.
    int mode;
    // Only the QMA rows use a value other than 0. There it picks the layout within the group, so
    // QMA27 with 2 gives QMA272.rpt.
    int subType;
    const char* report;  // "" none
};

class LogReportFile : public ::testing::TestWithParam<ReportCase> {};

TEST_P(LogReportFile, ByTypeCodeModeAndSubType) {
    const ReportCase& c = GetParam();
    EXPECT_EQ(LogStaging::ReportFileFor(c.type, c.mode, c.subType), c.report);
}

// Besides the plain matches, the rows fix the shared layouts and the gaps. QMA29 borrows the QMA27
// reports, so sub type 2 in mode 5 gives QMA272IL.rpt. DO880 prints modes 0, 1 and 3 with
// kv880.rpt and modes 4, 5 and 7 with kv880l1.rpt, and has nothing for 2, 6 and 255.
INSTANTIATE_TEST_SUITE_P(
    Maps, LogReportFile,
    ::testing::Values(ReportCase{"ZI640", 255, 0, "ph642.rpt"}, ReportCase{"ZO642", 3, 0, "ph642.rpt"},
                      ReportCase{"UKV51", 0, 0, "ph642.rpt"}, ReportCase{"DI671", 0, 0, "ph671.rpt"},
                      ReportCase{"FKV55", 1, 0, "orp671.rpt"}, ReportCase{"DI671", 3, 0, "pH671l1.rpt"},
                      ReportCase{"FKV55", 4, 0, "orp671l1.rpt"}, ReportCase{"DI671", 2, 0, ""},
                      ReportCase{"FKV55", 255, 0, ""}, ReportCase{"QMA26", 0, 0, "QMA260.rpt"},
                      ReportCase{"QMA26", 5, 0, "QMA260IL.rpt"}, ReportCase{"QMA27", 255, 2, "QMA272.rpt"},
                      ReportCase{"QMA28", 5, 1, "QMA281IL.rpt"}, ReportCase{"QMA29", 0, 1, "QMA271.rpt"},
                      ReportCase{"QMA29", 5, 2, "QMA272IL.rpt"}, ReportCase{"zi640", 0, 0, ""},
                      ReportCase{"ZI640 ", 0, 0, ""}, ReportCase{"XX999", 0, 0, ""},
                      ReportCase{"UM730", 255, 0, "mv730.rpt"}, ReportCase{"UM732", 0, 0, "mv730.rpt"},
                      ReportCase{"UKV52", 4, 0, "mv730.rpt"}, ReportCase{"ZI810", 0, 0, "ri810.rpt"},
                      ReportCase{"UE53_", 3, 0, "ri810.rpt"}, ReportCase{"DA820", 255, 0, "vu820.rpt"},
                      ReportCase{"UE54_", 0, 0, "vu820.rpt"}, ReportCase{"VI815", 1, 0, "do815.rpt"},
                      ReportCase{"DO880", 0, 0, "kv880.rpt"}, ReportCase{"DO880", 1, 0, "kv880.rpt"},
                      ReportCase{"DO880", 3, 0, "kv880.rpt"}, ReportCase{"DO880", 4, 0, "kv880l1.rpt"},
                      ReportCase{"DO880", 5, 0, "kv880l1.rpt"}, ReportCase{"DO880", 7, 0, "kv880l1.rpt"},
                      ReportCase{"DO880", 2, 0, ""}, ReportCase{"DO880", 6, 0, ""},
                      ReportCase{"DO880", 255, 0, ""}));

// Every report a map names is a layout of the program folder that prints the
// staged table: only columns the map sets, nothing left of the build's
// placeholders.
TEST(LogReportLayouts, EveryNamedReportPrintsTheStagedTable) {
    TestSupport::TempProgramFolder folder;
    // The language file and section are set before the texts are loaded, and the item strings and
    // the header are in Network.mdb before a report is built. A report needs more than LogData:
    // with ItemStrings emptied the engine fails, as AnEngineFailureLeavesPrintAndExportDisabled
    // shows.
    LanguageFile = folder.File(EnglishLanguageFileName);
    LanguageSection = EnglishLanguageSection;
    Global::LoadLanguageTexts();
    Global::PutItemStringsIntoMDB();
    Global::PutReportHeaderIntoMDB(4, "ZI640", "", "122");
    auto db = Platform::Database::Open(folder.File("Network.mdb"));
    // Each item holds its own number ("i3" in Item3), so a layout that prints the wrong column is
    // noticed by the value. The insert names no columns and so depends on the ten columns of
    // LogData and their order.
    db->Execute("INSERT INTO LogData VALUES ('01/03/2026', '14:05:01', 'i1', 'i2', 'i3', 'i4', 'i5', 'i6', 'i7', 'rm')");
    // Counts the layouts really built. Without it the test would pass if the catalogue held no
    // staging maps or no map named a report.
    int reports = 0;
    for (const Registry::FamilyDescriptor* f : Registry::Families())
        for (const Registry::FamilyModel& m : f->Models)
            for (const Registry::LogStagingMap& map : m.View.Staging)
                for (int sub = 0; sub < 3; ++sub) {
                    // Sub types 0 to 2 are tried on each map, whether or not the model has sub
                    // types. An empty name means that this combination has no report, and it is
                    // skipped.
                    const std::string name = LogStaging::ReportFileFor(m.Code, map.Mode, sub);
                    if (name.empty()) continue;
                    ++reports;
                    SCOPED_TRACE(m.Code + " mode " + std::to_string(map.Mode) + ": " + name);
                    Platform::ReportControl control;
                    control.DataFiles[0] = folder.File("Network.mdb");
                    // The name is given directly under the program folder, while the layouts lie
                    // in its "reports" folder, from which a later test removes one. The resolved
                    // path is therefore what shows that the layout was found.
                    control.ReportFileName = folder.File(name);
                    ASSERT_FALSE(control.ResolvedReportFile().empty());
                    const Platform::ReportDocument doc = control.Build();
                    ASSERT_EQ(doc.rows.size(), 1u);
                    const std::string text = doc.PlainText();
                    EXPECT_EQ(text.find('@'), std::string::npos);
                    EXPECT_EQ(text.find('{'), std::string::npos) << "a field the layout names is missing";
                    EXPECT_NE(text.find("01/03/2026"), std::string::npos);
                    // The layout prints only columns that the map sets (a map may set
                    // more than its sheet holds, so not every one of them is printed).
                    const char* const columns[] = {"Date",  "Time",  "Item1", "Item2", "Item3",
                                                   "Item4", "Item5", "Item6", "Item7", "remarks"};
                    // The field names and the values of a row run in parallel by k. The position c
                    // in the list above also indexes the map's columns, so that list must keep the
                    // order of the map.
                    for (size_t k = 0; k < doc.fieldNames.size(); ++k) {
                        const auto at = std::find(std::begin(columns), std::end(columns), doc.fieldNames[k]);
                        ASSERT_NE(at, std::end(columns)) << doc.fieldNames[k];
                        const size_t c = static_cast<size_t>(at - std::begin(columns));
                        // A column the map does not set has a negative position, and a layout that
                        // prints it would show a value the staging never wrote.
                        EXPECT_GE(map.Columns[c].Position, 0) << doc.fieldNames[k];
                        // Item3 stands at c = 4 and must print "i3"; remarks stands at 9 and must
                        // print "rm". Date and Time, at 0 and 1, are compared with themselves and
                        // so left out here; the date is looked for in the plain text above.
                        EXPECT_EQ(doc.rows[0][k], c == 9 ? "rm" : c >= 2 ? "i" + std::to_string(c - 1) : doc.rows[0][k]);
                    }
                }
    EXPECT_GT(reports, 0);
}

// ------------------------------------------------------------ the viewer's commands

class PrintExport : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        Global::PutItemStringsIntoMDB();  // as the start-up does
    }
    // A basic pH workbook of device 2, records at seconds 1 to 3, a remark on the second.
    std::string PHBook(const std::string& name = "d02_0101.xlsx") {
        // The default name matters to the text export, which offers it in capitals as
        // "D02_0101.txt". A second call with the same name writes to the same path, which the test
        // of unreadable sheets uses to restore its workbook for the next case.
        const std::string path = Book(name);
        WriteBook(path, {"2", "122", "ZI640"},
                  {{"PH640", PHColumns(), {PHRecord(1), PHRecord(2, "probe cleaned"), PHRecord(3)}}});
        return path;
    }
    std::vector<Platform::DbRow> Staged() {
        // Opens a connection of its own, so it sees what is stored in the database and not what
        // the viewer holds. In each row returned, index 0 is Item1 and index 1 the remark.
        auto db = Platform::Database::Open(folder.File("Network.mdb"));
        return db->Query("SELECT Item1, remarks FROM LogData");
    }
    // A row that no staging of the shown sheet writes.
    void MarkLogData() {
        auto db = Platform::Database::Open(folder.File("Network.mdb"));
        // Staging replaces the content of LogData, so this row is gone once a staging has been
        // completed. Tests set it after the load and look for it after the command.
        db->Execute("INSERT INTO LogData (Item1) VALUES ('left from before')");
    }
    bool OnlyMarkStaged() {
        const auto rows = Staged();
        // The count and the text are both needed: the count shows that nothing was added to the
        // marked row, the text that the row was not replaced by a single staged one.
        return rows.size() == 1 && rows[0][0].ToText() == "left from before";
    }
    static std::vector<bool> Enabled(LogFile& v) {
        // The order is that of the CmdLogFile array, so a list in a test is read by button index.
        // Comparing whole vectors also checks the number of buttons.
        std::vector<bool> on;
        for (QPushButton* b : v.CmdLogFile) on.push_back(b->isEnabled());
        return on;
    }
    // Every button enabled again (the hidden Save among them, as after a load).
    static const std::vector<bool>& AllEnabled() {
        static const std::vector<bool> on(7, true);
        return on;
    }
    // The export dialog answered with a kind (1 workbook, 2 text; 0 Cancel).
    void AnswerExport(int kind) {
        // Must be called before the command, because the dialog is answered while CmdLogFile_Click
        // is still running. The kind is captured by value since the lambda runs after this method
        // has returned. Kind 1 checks ExportOption[0] and kind 2 checks ExportOption[1].
        TestSupport::WhenShown<ExportForm>(
            [kind](ExportForm& f) {
                if (kind == 0) {
                    f.CancelCmd_Click();
                    return;
                }
                f.ExportOption[static_cast<size_t>(kind - 1)]->setChecked(true);
                f.ExportCmd_Click();
            },
            &exportShown);
    }
    // Set once the export dialog has been shown and not cleared by AnswerExport. A test that
    // answers the dialog twice resets it in between, or the second check would pass on the first
    // dialog.
    bool exportShown = false;
};

TEST_F(PrintExport, PrintStagesTheSheetAndPrintsItIntoThePdfChosen) {
    LogFile& v = LoadOn(PHBook());
    const std::string pdf = folder.File("log.pdf");
    // The answers form a queue from which the dialog takes one each time it is asked. An answer
    // still in the queue after a command therefore proves that no printer was asked for, which the
    // refusal tests use.
    dialogs.printSetupAnswers.push_back(Platform::PrinterChoice::File(pdf));
    v.CmdLogFile_Click(LogFile::Print);
    // The streamed prompt is evaluated only when the check fails, and then there is a first box to
    // read.
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].prompt;
    EXPECT_EQ(v.CrystalReport1.ReportFileName, folder.File("ph642.rpt"));
    for (const std::string& file : v.CrystalReport1.DataFiles)
        if (!file.empty()) EXPECT_EQ(file, folder.File("Network.mdb"));
    // The command returns with the preview still open, so the test can press its print button. The
    // PDF is read only after that press.
    Platform::ReportPreview* preview = v.CrystalReport1.Preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle().toStdString(), T(616));
    TestSupport::Keep(*preview, "log-viewer-print.png");
    preview->printButton->click();
    preview->close();
    EXPECT_EQ(Enabled(v), AllEnabled());
    EXPECT_FALSE(v.ProgressBarGauge->isVisible());
    EXPECT_FALSE(v.LabelProgressBar->isVisible());
    const std::optional<std::string> text = TestSupport::PdfText(pdf);
    ASSERT_TRUE(text) << "pdftotext could not read the file";
    // "14:05:02" and "7.02" both come from PHRecord(2), whose argument gives the seconds and the
    // hundredths of the pH. The date goes through CellText so that it is expected in the format
    // the program itself uses.
    for (const std::string& shown :
         {std::string("Device No. 2"), Global::GetModelName("ZI640").substr(1), std::string("122"),
          LogCells::CellText(Platform::CellValue::Date(2026, 3, 1)), std::string("14:05:02"), std::string("7.02"),
          std::string("probe cleaned"), T(2909)})
        EXPECT_NE(text->find(shown), std::string::npos) << shown << "\n" << *text;
}

// A KV 880 log prints under its own headings: its reading named as the
// viewer's grid names it (a conductivity, a TDS in ppm), its temperature,
// alarms and setpoints each under its own, in a preview titled for any log.
TEST_F(PrintExport, AKV880LogIsPrintedUnderItsOwnHeadings) {
    struct Case {
        const char* sheet;
        int mode;
        std::string reading;
        std::vector<std::string> more;  // the headings after the reading
    };
    // The temperature, the low and high alarms, the setpoints.
    const std::vector<std::string> samples{T(4964), T(2908), T(2907), T(2909), T(2910)};
    const std::vector<Case> cases{
        {"KV880EC", 0, T(5369), samples},
        {"KV880TDS", 3, T(5370) + " (ppm)", samples},
        {"KV880ECML", 4, T(5369), {T(4964)}},
        {"KV880TDSML", 7, T(5370) + " (ppm)", {T(4964)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        // Modes 0 and 3 carry alarms and setpoints, modes 4 and 7 do not. The same flag extends
        // the column names and the row, which keeps them equally long: eight each for KV880TDS,
        // four each for KV880TDSML.
        const bool withSettings = c.mode <= 3;
        std::vector<std::string> columns{"Date", "Time", "EC", "temp"};
        if (withSettings)
            for (const char* more : {"MinAlarm", "MaxAlarm", "R1SetPoint", "R2SetPoint"}) columns.push_back(more);
        std::vector<Platform::CellValue> row{Platform::CellValue::Date(2026, 3, 1), Platform::CellValue::Time(9, 0, 0),
                                             Platform::CellValue::Number(1234), Platform::CellValue::Number(25)};
        if (withSettings)
            for (double v : {100.0, 2000.0, 1500.0, 1600.0}) row.push_back(Platform::CellValue::Number(v));
        const std::string path = Book("k880.xlsx");
        // The header values are the same in all four cases and hold no mode. The mode checked
        // after the load thus has to follow from the sheet.
        WriteBook(path, {"4", "924", "DO880"}, {{c.sheet, columns, {row}}});
        LogFile& v = LoadOn(path);
        ASSERT_EQ(v.WorkMode, c.mode);
        const std::string book = folder.File(std::string("export-") + c.sheet + ".xlsx");
        AnswerExport(1);
        dialogs.saveAnswers.push_back(book);
        v.CmdLogFile_Click(LogFile::Export);
        ASSERT_TRUE(exportShown);
        exportShown = false;
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].prompt;
        Platform::Workbook exported = Platform::Workbook::Open(book);
        std::vector<std::string> headings{T(2905), T(2906), c.reading};
        headings.insert(headings.end(), c.more.begin(), c.more.end());
        // The whole heading row is compared, so a surplus column fails too: eight headings are
        // expected for modes 0 and 3, and four for modes 4 and 7, with no empty places for the
        // alarms they lack.
        EXPECT_EQ(exported.Sheet("Report").Columns(), headings);
        // The next case writes another sheet to the same path and needs a viewer that starts
        // afresh. The reference v must not be used after this.
        LogFile::ResetInstance();
    }
}

// Readings are number cells with the decimals the log was written with: the
// PDF, the text export and the exported workbook show them as the grid does
// (7.30, not 7.3), and the exported workbook holds numbers with those formats
// and the date and time as date and time cells.
TEST_F(PrintExport, ReadingsKeepTheirDecimalsAndTheExportedWorkbookItsValueCells) {
    const std::string path = Book("d02_0101.xlsx");
    // Seconds 30 and 40 give pH 7.30 and 7.40, whose last zero is lost as soon as a value is
    // printed without its number format.
    WriteBook(path, {"2", "122", "ZI640"}, {{"PH640", PHColumns(), {PHRecord(30), PHRecord(40, "rinsed")}}});
    LogFile& v = LoadOn(path);
    // As the grid shows the first record: pH, mV, temperature, the alarms and setpoints.
    const std::vector<std::string> shown{"7.30", "-12.0", "25.0", "8.50", "6.00", "7.00", "8.00"};
    // The first record stands in grid row 2 and its readings start at column 3. This is asserted
    // first because the list is the measure for the three outputs that follow.
    for (size_t i = 0; i < shown.size(); ++i) ASSERT_EQ(v.LogGrid.TextMatrix(2, static_cast<int>(i) + 3), shown[i]);
    const std::string line = "7.30 -12.0 25.0 8.50 6.00 7.00 8.00";

    const std::string pdf = folder.File("log.pdf");
    dialogs.printSetupAnswers.push_back(Platform::PrinterChoice::File(pdf));
    v.CmdLogFile_Click(LogFile::Print);
    ASSERT_NE(v.CrystalReport1.Preview(), nullptr);
    v.CrystalReport1.Preview()->printButton->click();
    v.CrystalReport1.Preview()->close();
    const std::optional<std::string> text = TestSupport::PdfText(pdf);
    ASSERT_TRUE(text) << "pdftotext could not read the file";
    // Squeezing the blanks lets the seven values be searched as one string, whatever space the
    // layout puts between them. This checks their order and that nothing is printed in between.
    EXPECT_NE(TestSupport::Squeezed(*text).find(line), std::string::npos) << *text;
    EXPECT_NE(text->find("7.40"), std::string::npos) << *text;

    AnswerExport(2);
    dialogs.saveAnswers.push_back(folder.File("log.txt"));
    v.CmdLogFile_Click(LogFile::Export);
    const std::string exported = folder.ReadFile("log.txt");
    EXPECT_NE(TestSupport::Squeezed(exported).find(line), std::string::npos) << exported;

    AnswerExport(1);
    dialogs.saveAnswers.push_back(folder.File("log.xlsx"));
    v.CmdLogFile_Click(LogFile::Export);
    // The boxes are not cleared during this test, so this covers the print and both exports.
    ASSERT_TRUE(boxes.shown.empty()) << boxes.shown[0].prompt;
    Platform::Workbook book = Platform::Workbook::Open(folder.File("log.xlsx"));
    Platform::WorkSheet& sheet = book.Sheet("Report");
    // This is the third staging in a row of the same two records. A count of 2 shows that each one
    // replaced the rows of the last instead of adding to them.
    ASSERT_EQ(sheet.RecordCount(), 2u);
    const CellValue date = sheet.Cell(0, 0), time = sheet.Cell(0, 1);
    EXPECT_EQ(date.type(), CellValue::Type::Date);
    EXPECT_EQ(date, CellValue::Date(2026, 3, 1));
    EXPECT_EQ(LogCells::CellText(date), LogCells::CellText(CellValue::Date(2026, 3, 1)));
    EXPECT_EQ(time.type(), CellValue::Type::Time);
    EXPECT_EQ(LogCells::CellText(time), "14:05:30");
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(shown[i]);
        // The workbook has the date at 0, the time at 1, the seven readings from 2 to 8 and the
        // remark at 9, hence i + 2 here against i + 3 in the grid. The type proves a real number,
        // and the text proves that its format came along.
        const CellValue reading = sheet.Cell(0, i + 2);
        EXPECT_EQ(reading.type(), CellValue::Type::Number);
        EXPECT_EQ(LogCells::CellText(reading), shown[i]);
    }
    EXPECT_EQ(sheet.Cell(1, 9).ToText(), "rinsed");
}

// The alarm and error lists of an analyzer's exported measurement log are
// printed and exported whole, however long.
TEST_F(PrintExport, AnAnalyzersAlarmAndErrorListsAreNotCut) {
    const std::string path = Book("qma.xlsx");
    const std::string alarms = "No sample water Reagent empty Flow low", errors = "Probe error Cleaning failure";
    // The fifth header value is the mode; with 5 an analyzer prints through the "IL" report of its
    // group.
    WriteBook(path, {"3", "A", "QMA280", "0", "5"},
              {{"QMA280ML",
                {"Date", "Time", "Chlorine", "pH", "mV", "temp", "Alarms", "Errors", "remarks"},
                {{CellValue::Date(2026, 3, 1), CellValue::Time(14, 5, 0), CellValue::Number(0.5).WithFormat("0.00"),
                  CellValue::Number(7.1).WithFormat("0.00"), CellValue::Number(650), CellValue::Number(21.5).WithFormat("0.0"),
                  CellValue::Text(alarms), CellValue::Text(errors), CellValue()}}}});
    // The model is allowed by its five-character code, without the sub type digit: QMA280 becomes
    // QMA28. This is done before the workbook is loaded.
    AllowModel("QMA28", "A");
    LogFile& v = LoadOn(path);
    const std::string pdf = folder.File("qma.pdf");
    dialogs.printSetupAnswers.push_back(Platform::PrinterChoice::File(pdf));
    v.CmdLogFile_Click(LogFile::Print);
    ASSERT_NE(v.CrystalReport1.Preview(), nullptr) << (boxes.shown.empty() ? "" : boxes.shown[0].prompt);
    v.CrystalReport1.Preview()->printButton->click();
    v.CrystalReport1.Preview()->close();
    AnswerExport(2);
    dialogs.saveAnswers.push_back(folder.File("qma.txt"));
    v.CmdLogFile_Click(LogFile::Export);
    const std::optional<std::string> text = TestSupport::PdfText(pdf);
    ASSERT_TRUE(text) << "pdftotext could not read the file";
    // The PDF text is squeezed because the layout may spread a list over the page. The text export
    // is compared as written, so each list must stand there unbroken.
    for (const std::string& printed : {TestSupport::Squeezed(*text), folder.ReadFile("qma.txt")})
        for (const std::string& list : {alarms, errors}) EXPECT_NE(printed.find(list), std::string::npos) << printed;
}

TEST_F(PrintExport, ACancelledPrinterChoiceLeavesTheTableStagedAndTheViewerReady) {
    LogFile& v = LoadOn(PHBook());
    // An empty answer stands for Cancel in the printer dialog.
    dialogs.printSetupAnswers.push_back(std::nullopt);
    v.CmdLogFile_Click(LogFile::Print);
    EXPECT_EQ(v.CrystalReport1.Preview(), nullptr);
    const auto rows = Staged();
    // Print stages the sheet before it asks for the printer, so Cancel leaves all three rows in
    // LogData. Export works the other way round and stages only once a target is chosen.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][1].ToText(), "probe cleaned");
    // A record without a remark is staged with a single blank, not with an empty text.
    EXPECT_EQ(rows[0][1].ToText(), " ");
    EXPECT_EQ(Enabled(v), AllEnabled());
    EXPECT_FALSE(v.ProgressBarGauge->isVisible());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PrintExport, BothExportKindsWriteTheReportIntoTheFileChosen) {
    LogFile& v = LoadOn(PHBook());
    // The workbook kind: a name without extension gets ".xlsx".
    AnswerExport(1);
    dialogs.saveAnswers.push_back(folder.File("export"));
    v.CmdLogFile_Click(LogFile::Export);
    ASSERT_TRUE(exportShown);
    EXPECT_EQ(ExportCaller, 3);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].fileName, "*.xlsx");
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].prompt;
    {
        // The block ends the use of the workbook before the second export starts. Records and
        // columns count from 0, so Cell(1, 2) is the pH of the second record, 7.02.
        Platform::Workbook book = Platform::Workbook::Open(folder.File("export.xlsx"));
        Platform::WorkSheet& sheet = book.Sheet("Report");
        EXPECT_EQ(sheet.Columns().front(), T(2905));
        EXPECT_EQ(sheet.Columns().at(2), "pH");
        ASSERT_EQ(sheet.RecordCount(), 3u);
        EXPECT_EQ(sheet.Cell(1, 1).ToText(), "14:05:02");
        EXPECT_DOUBLE_EQ(sheet.Cell(1, 2).AsNumber(), 7.02);
        EXPECT_EQ(sheet.Cell(1, 9).ToText(), "probe cleaned");
    }
    EXPECT_EQ(Enabled(v), AllEnabled());

    // The text kind first offers the workbook's name in capitals, ".txt" after it.
    exportShown = false;
    AnswerExport(2);
    dialogs.saveAnswers.push_back(folder.File("export.txt"));
    v.CmdLogFile_Click(LogFile::Export);
    ASSERT_TRUE(exportShown);
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[1].fileName, "D02_0101.txt");
    EXPECT_EQ(std::filesystem::path(dialogs.requests[1].initialDir), std::filesystem::path(folder.Path()).parent_path());
    const std::string text = folder.ReadFile("export.txt");
    EXPECT_NE(text.find("Device No. 2"), std::string::npos) << text;
    EXPECT_NE(text.find("14:05:03"), std::string::npos) << text;
    EXPECT_NE(text.find("probe cleaned"), std::string::npos) << text;
    EXPECT_EQ(Enabled(v), AllEnabled());
}

TEST_F(PrintExport, TheTemplateAndDeviceWorkbooksAreRefusedAndTheDialogOffersItsNameAgain) {
    const std::string book = PHBook();
    LogFile& v = LoadOn(book);
    AnswerExport(1);
    // The answers are used in turn. The template's name is refused even in capitals and in another
    // folder, then the shown workbook itself is refused, and the third name is accepted. That
    // makes three dialogs and two messages.
    dialogs.saveAnswers = {folder.File("sub/TEMPLATE.XLSX"), book, folder.File("other.xlsx")};
    v.CmdLogFile_Click(LogFile::Export);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].prompt, T(2800) + "\r" + T(2801));
    EXPECT_EQ(boxes.shown[0].title, T(2802));
    EXPECT_EQ(boxes.shown[1].title, T(3125));
    ASSERT_EQ(dialogs.requests.size(), 3u);
    // After a refusal the dialog offers the first proposal again, not the name that was refused.
    for (const auto& r : dialogs.requests) EXPECT_EQ(r.fileName, "*.xlsx");
    EXPECT_TRUE(folder.Exists("other.xlsx"));
    // The device workbook is as it was.
    EXPECT_TRUE(Platform::Workbook::Open(book).HasSheet("PH640$"));
}

TEST_F(PrintExport, AnExistingTargetIsReplacedOnlyWhenTheOperatorSaysYes) {
    LogFile& v = LoadOn(PHBook());
    struct Case {
        int answer;
        bool replaced;
    };
    for (const Case c : {Case{Platform::IdNo, false}, Case{Platform::IdYes, true}}) {
        SCOPED_TRACE(c.answer);
        // Written anew for each answer, so the Yes case does not depend on what the No case left
        // behind.
        folder.WriteFile("old.txt", "old contents\n");
        boxes.shown.clear();
        boxes.Answer(c.answer);
        AnswerExport(2);
        dialogs.saveAnswers.push_back(folder.File("old.txt"));
        v.CmdLogFile_Click(LogFile::Export);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].prompt, T(653) + "\r" + T(654));
        EXPECT_EQ(boxes.shown[0].title, T(655));
        // The second button of a Yes/No box is No, so pressing Enter without reading keeps the
        // existing file.
        EXPECT_EQ(boxes.shown[0].style, Platform::MbYesNo | Platform::MbDefaultButton2 | Platform::MbCritical);
        const std::string now = folder.ReadFile("old.txt");
        // After No the content must be equal to the old one; after Yes it must hold the remark of
        // the log. The two checks together rule out a file that was emptied or only partly
        // written.
        EXPECT_EQ(now.find("probe cleaned") != std::string::npos, c.replaced) << now;
        EXPECT_EQ(now == "old contents\n", !c.replaced);
        EXPECT_EQ(Enabled(v), AllEnabled());
    }
}

TEST_F(PrintExport, CancelInTheExportOrSaveDialogWritesNothing) {
    LogFile& v = LoadOn(PHBook());
    MarkLogData();
    AnswerExport(0);
    v.CmdLogFile_Click(LogFile::Export);
    ASSERT_TRUE(exportShown);
    // Cancel leaves the choice at 0, and the command ends without opening the save dialog.
    EXPECT_EQ(ExportChoice, 0);
    EXPECT_TRUE(dialogs.requests.empty());

    exportShown = false;
    AnswerExport(2);
    // With no answer queued the save dialog counts as cancelled, yet its request is still
    // recorded. One request and an untouched LogData show that the target is asked for before the
    // staging.
    v.CmdLogFile_Click(LogFile::Export);  // the save dialog cancelled
    ASSERT_TRUE(exportShown);
    EXPECT_EQ(dialogs.requests.size(), 1u);
    EXPECT_TRUE(OnlyMarkStaged());
    EXPECT_EQ(Enabled(v), AllEnabled());
    EXPECT_FALSE(v.ProgressBarGauge->isVisible());
    EXPECT_TRUE(boxes.shown.empty());
}

// A model whose mode no report prints: Print and Export are refused before
// anything is staged or asked.
TEST_F(PrintExport, AModeWithoutReportIsRefusedBeforeAnythingIsStaged) {
    Registry::FamilyDescriptor f = TestSupport::ScopedFamily::Copy("BasicPH");
    for (Registry::FamilyModel& m : f.Models)
        for (Registry::LogStagingMap& map : m.View.Staging) map.Report.clear();
    // Replaces the family by the copy without report names for as long as this object lives. It
    // must exist before the workbook is loaded and stay until the last command.
    TestSupport::ScopedFamily scoped(std::move(f));
    LogFile& v = LoadOn(PHBook());
    MarkLogData();
    for (const int command : {LogFile::Print, LogFile::Export}) {
        boxes.shown.clear();
        v.CmdLogFile_Click(command);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].prompt, T(4234));
    }
    EXPECT_TRUE(OnlyMarkStaged());
    EXPECT_TRUE(dialogs.printSetupAnswers.empty() && dialogs.requests.empty());
    EXPECT_EQ(Enabled(v), AllEnabled());
}

// The shown workbook gone, or its sheet: the command ends after the message,
// and no table staged from another sheet is printed.
TEST_F(PrintExport, ASheetThatCannotBeReadEndsPrintAfterItsMessage) {
    struct Case {
        const char* what;
        bool removeBook;
        std::string prompt;
        std::vector<bool> enabled;
    };
    const Case cases[] = {
        {"workbook gone", true, T(656) + " " + T(657), AllEnabled()},
        {"sheet gone", false, T(313), {true, false, false, false, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string book = PHBook();
        LogFile& v = LoadOn(book);
        MarkLogData();
        // The workbook is changed after the load, while the viewer still shows its records. Print
        // reads the workbook again and does not stage from the grid, or neither case would give a
        // message. The replacement sheet has a readable record, which must not be taken in place
        // of the PH640 sheet.
        if (c.removeBook)
            std::filesystem::remove(book);
        else
            WriteBook(book, {"2", "122", "ZI640"}, {{"PH642", PHColumns(), {PHRecord(1)}}});
        boxes.shown.clear();
        dialogs.printSetupAnswers.push_back(Platform::PrinterChoice::File(folder.File("never.pdf")));
        v.CmdLogFile_Click(LogFile::Print);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].prompt, c.prompt);
        EXPECT_EQ(dialogs.printSetupAnswers.size(), 1u);  // no printer asked for
        EXPECT_EQ(v.CrystalReport1.Preview(), nullptr);
        EXPECT_TRUE(OnlyMarkStaged());
        EXPECT_EQ(Enabled(v), c.enabled);
        EXPECT_FALSE(v.ProgressBarGauge->isVisible());
        dialogs.printSetupAnswers.clear();
        auto db = Platform::Database::Open(folder.File("Network.mdb"));
        // The next case sets its own mark, and two marked rows would make OnlyMarkStaged fail.
        db->Execute("DELETE FROM LogData");
    }
}

// Network.mdb refusing the staged rows (a row refused part way, as on a full
// disk; the file locked by another program's write): Print and Export end
// after the message, print or export nothing, and leave LogData, the report
// header and the workbook as they were.
TEST_F(PrintExport, ADatabaseThatRefusesTheStagedRowsEndsTheCommandAfterItsMessage) {
    struct Case {
        const char* what;
        int command;
        bool lockedByAnother;  // else a row after the first is refused
    };
    const Case cases[] = {
        {"second row refused, Print", LogFile::Print, false},
        {"second row refused, Export", LogFile::Export, false},
        {"database locked by another program, Print", LogFile::Print, true},
    };
    const std::string book = PHBook();
    const std::string bookBytes = folder.ReadFile("d02_0101.xlsx");
    LogFile& v = LoadOn(book);
    const std::string database = folder.File("Network.mdb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarkLogData();
        // This second connection plays the other program. It stays open during the command, and it
        // also holds the header read before it for the comparison afterwards.
        auto other = Platform::Database::Open(database);
        const auto header = other->Query("SELECT * FROM ReportData");
        // BEGIN IMMEDIATE takes SQLite's write lock, so the viewer can still read but not write.
        // The trigger counts the rows before each insert: once the marked row is cleared, the
        // first staged row finds 0 and goes in, the second finds 1 and is refused. This leaves a
        // half-written table for the command to undo.
        if (c.lockedByAnother)
            other->Execute("BEGIN IMMEDIATE");
        else
            other->Execute("CREATE TRIGGER FullDisk BEFORE INSERT ON LogData WHEN (SELECT COUNT(*) FROM LogData) >= 1 "
                           "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
        boxes.shown.clear();
        dialogs.printSetupAnswers.push_back(Platform::PrinterChoice::File(folder.File("never.pdf")));
        // Only Export opens this dialog, so an answer prepared for Print would be left waiting.
        if (c.command == LogFile::Export) AnswerExport(2);
        dialogs.saveAnswers.push_back(folder.File("never.txt"));
        v.CmdLogFile_Click(c.command);
        // The hindrance is removed before the checks. A lock still held would keep the clean-up
        // below inside the open transaction, and a trigger left in place would make the next
        // CREATE TRIGGER fail.
        if (c.lockedByAnother)
            other->Execute("ROLLBACK");
        else
            other->Execute("DROP TRIGGER FullDisk");

        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].prompt, Set671::FormatMessage(T(7961), {database}));
        EXPECT_EQ(boxes.shown[0].title, T(658));
        EXPECT_EQ(boxes.shown[0].style, Platform::MbCritical);
        EXPECT_EQ(dialogs.printSetupAnswers.size(), 1u) << "no printer asked for";
        EXPECT_EQ(v.CrystalReport1.Preview(), nullptr);
        EXPECT_FALSE(folder.Exists("never.pdf"));
        EXPECT_FALSE(folder.Exists("never.txt"));
        // The marked row was cleared before the refusal, so finding it again, and alone, shows
        // that the clearing and the first insert were undone together.
        EXPECT_TRUE(OnlyMarkStaged());
        EXPECT_EQ(other->Query("SELECT * FROM ReportData"), header);
        EXPECT_EQ(folder.ReadFile("d02_0101.xlsx"), bookBytes);
        EXPECT_EQ(Enabled(v), AllEnabled());
        EXPECT_FALSE(v.ProgressBarGauge->isVisible());
        EXPECT_FALSE(v.LabelProgressBar->isVisible());
        dialogs.printSetupAnswers.clear();
        dialogs.saveAnswers.clear();
        other->Execute("DELETE FROM LogData");
    }
    // The database writable again, the same Print stages the whole sheet.
    dialogs.printSetupAnswers.push_back(std::nullopt);
    boxes.shown.clear();
    v.CmdLogFile_Click(LogFile::Print);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Staged().size(), 3u);
}

TEST_F(PrintExport, AMissingReportLayoutIsToldByItsFile) {
    LogFile& v = LoadOn(PHBook());
    std::filesystem::remove(folder.File("reports/ph642.rpt"));
    dialogs.printSetupAnswers.push_back(Platform::PrinterChoice::File(folder.File("log.pdf")));
    v.CmdLogFile_Click(LogFile::Print);
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The layout is removed from "reports", but the message names the path held in ReportFileName,
    // directly under the program folder.
    EXPECT_NE(boxes.shown[0].prompt.find(folder.File("ph642.rpt")), std::string::npos) << boxes.shown[0].prompt;
    EXPECT_EQ(boxes.shown[0].title, T(658));
    // The sheet is staged before the layout is looked for, so the rows are in LogData although
    // nothing could be printed.
    EXPECT_EQ(Staged().size(), 3u);
    EXPECT_EQ(Enabled(v), AllEnabled());
}

// The report tables unreadable for the engine: its message, and Print and
// Export stay disabled while the rest of the viewer is usable.
TEST_F(PrintExport, AnEngineFailureLeavesPrintAndExportDisabled) {
    LogFile& v = LoadOn(PHBook());
    for (const int command : {LogFile::Print, LogFile::Export}) {
        SCOPED_TRACE(command);
        // The failed Print of the first round leaves Print and Export disabled; without this the
        // Export round would not start from an enabled viewer.
        v.EnableCommands();
        boxes.shown.clear();
        {
            // The inner block closes this connection before the command opens the database itself.
            auto db = Platform::Database::Open(folder.File("Network.mdb"));
            db->Execute("DELETE FROM ItemStrings");
        }
        dialogs.printSetupAnswers.push_back(Platform::PrinterChoice::File(folder.File("log.pdf")));
        if (command == LogFile::Export) AnswerExport(2);
        dialogs.saveAnswers.push_back(folder.File("log.txt"));
        v.CmdLogFile_Click(command);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].prompt, T(676) + "\r" + T(677));
        EXPECT_EQ(boxes.shown[0].title, T(678));
        // The buttons 1 to 3, counted from 0, stay disabled, Print and Export among them; the
        // other four can be used.
        EXPECT_EQ(Enabled(v), (std::vector<bool>{true, false, false, false, true, true, true}));
        EXPECT_FALSE(v.ProgressBarGauge->isVisible());
        EXPECT_FALSE(folder.Exists("log.txt"));
        dialogs.printSetupAnswers.clear();
        dialogs.saveAnswers.clear();
    }
}

// An analyzer's measurement log prints with the "IL" report of its group and
// sub type; a QMA 29 with the QMA 27's.
TEST_F(PrintExport, AnAnalyzerWorkbookPointsTheReportAtItsGroupAndSubType) {
    struct Case {
        const char* type;
        const char* mode;
        const char* sheet;
        const char* report;
    };
    // The last digit of the type is the sub type. QMA291 is group QMA29 with sub type 1, which in
    // mode 0 gives QMA271.rpt, and its sheet has the QMA27 name as well. QMA260 in mode 5 gives
    // QMA260IL.rpt.
    for (const Case c : {Case{"QMA260", "5", "QMA260ML", "QMA260IL.rpt"}, Case{"QMA291", "0", "QMA271", "QMA271.rpt"}}) {
        SCOPED_TRACE(c.type);
        const std::string path = Book(std::string(c.type) + ".xlsx");
        // The sheet has no records. The location of the report follows from the type and the mode,
        // so none are needed.
        WriteBook(path, {"3", "A", c.type, "0", c.mode}, {{c.sheet, {"Date", "Time", "Chlorine"}, {}}});
        AllowModel(std::string(c.type).substr(0, 5), "A");
        LogFile& v = LoadOn(path);
        // Called directly and not through Print, so nothing is staged and no dialog has to be
        // answered.
        v.SetReportLocation();
        EXPECT_EQ(v.CrystalReport1.ReportFileName, folder.File(c.report));
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(v.CrystalReport1.DataFiles[i], folder.File("Network.mdb"));
    }
}

}  // namespace
