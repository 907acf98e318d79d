/*
 * Runs the settings report from the stored lines to the preview, the printed PDF and the exported
 * files. The fixture loads the English texts and fills two settings lines; each printing test then
 * queues an answer for the print dialog before it calls PrintSettingsReport, which takes that
 * answer while it runs. Results are read from the return code, the database tables, the control's
 * preview and the recorded message boxes. The export test skips the dialog and fills the table
 * itself.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <QPushButton>

#include "ScopedFamily.h"
#include "TestSupport.h"
#include "WindowChecks.h"
#include "logs/ReportMessages.h"
#include "logs/ReportPrinting.h"
#include "logs/ReportTables.h"
#include "logs/ReportTexts.h"
#include "logs/SettingsLines.h"
#include "platform/Database.h"
#include "platform/ProgramFolder.h"
#include "platform/ReportControl.h"
#include "platform/ReportPreview.h"
#include "platform/Workbook.h"
#include "registry/DeviceRecord.h"
#include "services/LanguageTexts.h"

using Platform::Database;

namespace {

class SettingsReportPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file and section have to be set before the load, which takes no arguments and reads
        // these globals.
        LanguageFile = Platform::ProgramFile(EnglishLanguageFileName);
        LanguageSection = EnglishLanguageSection;
        Global::LoadLanguageTexts();
        Global::PutItemStringsIntoMDB();  // as the start-up does
        Global::ClearSettingsLines();
        // Two lines with a wide gap between them: a stored report has exactly two rows, because
        // the empty lines between 0 and 250 are skipped.
        Global::SettingsLines[0] = Global::PadSettingsLabel("Relay 1 mode") + "Max";
        Global::SettingsLines[250] = Global::PadSettingsLabel("Date") + "01/02/2026";
    }
    void TearDown() override { LanguageTexts.Clear(); }

    std::vector<Platform::DbRow> Rows(const std::string& sql)
    {
        return Database::Open(Platform::ProgramFile("Network.mdb"))->Query(sql);
    }

    TestSupport::TempProgramFolder folder;
    TestSupport::ScriptedMessageBoxes boxes;
    TestSupport::ScriptedCommonDialogs dialogs;
};

TEST_F(SettingsReportPrint, StoresTheReportAndShowsItOnTheChosenPrinter)
{
    // A row from an earlier report. The count of 2 further down shows that it was removed before
    // the new lines were stored; otherwise it would be 3.
    Database::Open(Platform::ProgramFile("Network.mdb"))
        ->Execute("INSERT INTO Settings VALUES (?, ?)", {7, "left over from the last report"});
    dialogs.printSetupAnswers.push_back(std::string("Printer B"));
    Platform::ReportControl control;
    EXPECT_EQ(Reports::PrintSettingsReport(control, 5, "PH 640", "One relay"), 0);
    EXPECT_EQ(Rows("SELECT count(*) FROM Settings")[0][0].ToInt(), 2);
    EXPECT_EQ(Rows("SELECT DeviceNo, DeviceType FROM ReportData")[0][1].ToText(), "PH 640");
    ASSERT_NE(control.Preview(), nullptr);
    EXPECT_EQ(control.Preview()->PrinterName(), "Printer B");
    EXPECT_EQ(control.Preview()->windowTitle().toStdString(), LanguageTexts(639));
    EXPECT_EQ(control.ReportFileName, Platform::ProgramFile("Setting.rpt"));
    EXPECT_TRUE(boxes.shown.empty());
}

// The printer chosen for the report stays the program's printer unless the
// device's family restores the one from before the choice; the report's
// preview prints on the chosen one either way.
TEST_F(SettingsReportPrint, TheDevicesFamilySaysWhetherTheChosenPrinterStays)
{
    for (const bool restores : {true, false}) {
        SCOPED_TRACE(restores ? "restores" : "keeps");
        Registry::FamilyDescriptor f;
        f.Name = "Restoring";
        f.Models = {{"RP100", " RP 100"}};
        // The one setting that differs between the two passes; the family is registered anew in
        // each, and the scope ends with the pass.
        f.Windows.RestoresPrinter = restores;
        TestSupport::ScopedFamily family(std::move(f));
        // The report is called with device number 5 and the display name "RP 100", so it is the
        // type code in this slot that leads to the family.
        Devices[5].DeviceType = "RP100";
        // Set again in each pass, so that the second does not start from the printer the first one
        // left.
        dialogs.currentPrinter = "Printer A";
        dialogs.printSetupAnswers.push_back(std::string("Printer B"));
        Platform::ReportControl control;
        ASSERT_EQ(Reports::PrintSettingsReport(control, 5, "RP 100", "One relay"), 0);
        ASSERT_NE(control.Preview(), nullptr);
        EXPECT_EQ(control.Preview()->PrinterName().name, "Printer B");
        EXPECT_EQ(dialogs.currentPrinter.name, restores ? "Printer A" : "Printer B");
        control.Preview()->close();
    }
}

// A cancelled dialog is not an error: the call returns 0 without a preview or a message, yet the
// two lines are in the table.
TEST_F(SettingsReportPrint, CancelledPrinterChoiceKeepsTheTablesAndSaysNothing)
{
    dialogs.printSetupAnswers.push_back(std::nullopt);
    Platform::ReportControl control;
    EXPECT_EQ(Reports::PrintSettingsReport(control, 5, "PH 640", "One relay"), 0);
    EXPECT_EQ(control.Preview(), nullptr);
    EXPECT_EQ(Rows("SELECT count(*) FROM Settings")[0][0].ToInt(), 2);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SettingsReportPrint, FailuresGetTheirMessage)
{
    struct Case {
        const char* what;
        std::function<void()> damage;
        // A function and not a string, because the table of cases is built while the fixture's
        // folder is in use; a path worked out there would name the wrong folder.
        std::function<std::string()> prompt;  // asked once the case's folder is in use
        std::string title;
    };
    const Case cases[] = {
        {"missing layout",
         [] {
             // The layout is removed from both places, so that neither copy can be found.
             std::filesystem::remove(Platform::ProgramFile("reports/Setting.rpt"));
             std::filesystem::remove(Platform::ProgramFile("Setting.rpt"));
         },
         [] { return Reports::FormatText(LanguageTexts(4345), {Platform::ProgramFile("Setting.rpt")}); },
         LanguageTexts(658)},
        {"empty ReportData",
         [] { Database::Open(Platform::ProgramFile("Network.mdb"))->Execute("DELETE FROM ReportData"); },
         [] { return LanguageTexts(7689); }, LanguageTexts(1504)},
    };
    for (const auto& c : cases) {
        // Each case damages a folder of its own, so the damage does not reach the next case, and
        // its own message boxes start empty.
        TestSupport::TempProgramFolder own;
        TestSupport::ScriptedMessageBoxes box;
        // The new folder has a new database, so the captions that SetUp stored in the other one
        // must be stored again.
        Global::PutItemStringsIntoMDB();
        c.damage();
        dialogs.printSetupAnswers.push_back(std::string("Printer B"));
        Platform::ReportControl control;
        // EngineTexts1502 selects the message texts for engine failures, which is why the case
        // with the empty table expects text 1504 as its title.
        EXPECT_NE(Reports::PrintSettingsReport(control, 5, "PH 640", "One relay", Reports::EngineTexts1502), 0)
            << c.what;
        EXPECT_EQ(control.Preview(), nullptr) << c.what;
        ASSERT_EQ(box.shown.size(), 1u) << c.what;
        // rfind with position 0 tests that the prompt starts with the expected text; more may
        // follow it.
        EXPECT_EQ(box.shown[0].prompt.rfind(c.prompt(), 0), 0u) << c.what << ": " << box.shown[0].prompt;
        EXPECT_EQ(box.shown[0].title, c.title) << c.what;
        // A failure can come before the dialog is asked, and an unused answer would then be taken
        // by the next case.
        dialogs.printSetupAnswers.clear();
    }
}

// A computer without a printer: "Print to File (PDF)" chosen in the print
// dialog is the printer, and the preview's Print writes the report into that
// file. A print that cannot reach its file or printer is told by its cause.
TEST_F(SettingsReportPrint, PrintsIntoThePdfFileChosenInThePrintDialog)
{
    // No printers are installed and none is current, so the outcome depends on the dialog's answer
    // alone. "Printer B" in the last case is therefore a name without a printer behind it.
    dialogs.printers.clear();
    dialogs.currentPrinter = {};
    const std::string pdf = folder.File("settings.pdf");
    const std::string lost = folder.File("no-such-folder/settings.pdf");
    struct Case {
        const char* name;
        Platform::PrinterChoice chosen;
        std::vector<std::string> told;  // what the message holds; nothing for a print that worked
    };
    const Case cases[] = {
        {"pdf file", Platform::PrinterChoice::File(pdf), {}},
        {"file in a folder that is not there", Platform::PrinterChoice::File(lost),
         {Reports::FormatText(LanguageTexts(7672), {lost, ""}).substr(0, 20), lost, "No such file"}},
        {"no printer", Platform::PrinterChoice{}, {LanguageTexts(7670)}},
        {"printer not set up", "Printer B", {Reports::FormatText(LanguageTexts(7671), {"Printer B"})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.shown.clear();
        dialogs.printSetupAnswers.push_back(c.chosen);
        Platform::ReportControl control;
        // Print is clicked after PrintSettingsReport has returned, so its errors cannot come back
        // as a return code; they reach the operator through this handler. It holds a reference to
        // control and must not outlive it.
        control.PreviewErrorHandler = [&control](const Platform::ReportError& e) {
            Reports::ShowReportError(e, control.ReportFileName);
        };
        // Returns 0 in all four cases: a printer or file that cannot be used is noticed at the
        // click on Print, not when the preview opens.
        ASSERT_EQ(Reports::PrintSettingsReport(control, 5, "PH 640", "One relay"), 0);
        ASSERT_NE(control.Preview(), nullptr);
        EXPECT_EQ(control.Preview()->PrinterName(), c.chosen);
        control.Preview()->printButton->click();
        if (c.told.empty()) {
            // The streamed text is evaluated only when the check fails, and then there is a box to
            // read.
            EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].prompt;
            ASSERT_TRUE(folder.Exists("settings.pdf"));
            const std::optional<std::string> text = TestSupport::PdfText(pdf);
            ASSERT_TRUE(text) << "pdftotext could not read the file";
            EXPECT_NE(text->find("Relay 1 mode"), std::string::npos) << *text;
            EXPECT_NE(text->find("01/02/2026"), std::string::npos) << *text;
        } else {
            ASSERT_EQ(boxes.shown.size(), 1u);
            for (const std::string& part : c.told)
                EXPECT_NE(boxes.shown[0].prompt.find(part), std::string::npos) << boxes.shown[0].prompt;
            EXPECT_EQ(boxes.shown[0].prompt.find("switched on"), std::string::npos) << "not the printer's power";
            EXPECT_EQ(boxes.shown[0].title, LanguageTexts(1500));
        }
        control.Preview()->close();
    }
    // The failed print must not have created the missing folder.
    EXPECT_FALSE(folder.Exists("no-such-folder"));
}

TEST_F(SettingsReportPrint, ExportChoosesTheFileTypeByItsName)
{
    // Storing adds to what the table holds, so it is emptied first.
    Global::EmptySettingsMDB();
    Global::PutSettingsIntoSettingsMDB();
    Platform::ReportControl control;
    Reports::PrepareSettingsReport(control);
    // The extension is in capitals, so this also checks that the choice of type does not depend on
    // case.
    Reports::ExportReportFile(control, folder.File("Device05.XLS"));
    Platform::Workbook book = Platform::Workbook::Open(folder.File("Device05.XLS"));
    ASSERT_EQ(book.Sheet("Report").RecordCount(), 2u);
    EXPECT_EQ(book.Sheet("Report").Cell(1, 0).ToText(), Global::SettingsLines[250]);

    Reports::ExportReportFile(control, folder.File("Device05.txt"));
    const std::string text = folder.ReadFile("Device05.txt");
    EXPECT_NE(text.find(Global::SettingsLines[0] + "\n"), std::string::npos);
    EXPECT_NE(text.find(Global::SettingsLines[250] + "\n"), std::string::npos);
}

}  // namespace
