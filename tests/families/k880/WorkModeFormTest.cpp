// The work-mode question of a KV 880 log workbook, and the sheet the viewer
// opens for a workbook with records in one, two or no data sheets.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QApplication>

#include "TestSupport.h"
#include "WindowChecks.h"
#include "families/k880/KV880WorkModeForm.h"
#include "logs/LogViewerChoice.h"
#include "platform/Workbook.h"
#include "services/LanguageTexts.h"

namespace {

// Runs the work-mode question and the viewer's sheet lookup on workbooks written to a temporary
// folder. The form leaves its answer in the two LogViewerChoice globals, so they are reset after
// each test to keep one choice from reaching the next.
class K880WorkModeForm : public ::testing::Test {
protected:
    void TearDown() override {
        LogViewerChoice::ChosenLogSheet.clear();
        LogViewerChoice::ChosenWorkMode = 0;
    }
    // A workbook with a record in each of the sheets named.
    std::string Book(const std::vector<std::string>& sheets) {
        // Every call uses the same file name, so a test must be done with one workbook before it
        // builds the next.
        const std::string path = folder.File("880.xlsx");
        Platform::Workbook book = Platform::Workbook::Create();
        // All six sheets exist with their headings in every workbook, so only the records can tell
        // them apart; an empty list gives six sheets without a record.
        for (const char* name : {"KV880EC", "KV880TDS", "KV880COM", "KV880COP", "KV880ECML", "KV880TDSML"}) {
            Platform::WorkSheet& s = book.AddSheet(name, {"Date", "Time", "Value", "temp"});
            for (const std::string& with : sheets)
                if (with == name)
                    s.AppendRecord({Platform::CellValue::Text("01/02/2026"), Platform::CellValue::Text("10:00:00"),
                                    Platform::CellValue::Number(1.5), Platform::CellValue::Number(25)});
        }
        book.SaveAs(path);
        return path;
    }
    TestSupport::TempProgramFolder folder;
};

TEST_F(K880WorkModeForm, EachChoiceGivesItsSheetAndMode) {
    struct Case {
        int option;
        const char* sheet;
        int mode;
    };
    // The options do not run in mode order: options 0, 1, 2 and 3 give modes 0, 3, 2 and 1.
    for (const Case& c : {Case{0, "KV880EC$", 0}, Case{1, "KV880TDS$", 3}, Case{2, "KV880COP$", 2},
                          Case{3, "KV880COM$", 1}}) {
        KV880WorkModeForm form("DO880");
        EXPECT_FALSE(form.WorkModeCmd->isEnabled()) << "no choice yet";
        form.WorkModeOption[static_cast<size_t>(c.option)]->setChecked(true);
        EXPECT_TRUE(form.WorkModeCmd->isEnabled());
        form.WorkModeCmd->click();
        EXPECT_EQ(LogViewerChoice::ChosenLogSheet, c.sheet);
        EXPECT_EQ(LogViewerChoice::ChosenWorkMode, c.mode);
    }
    // Another type code: only the mode.
    LogViewerChoice::ChosenLogSheet = "PH671$";
    KV880WorkModeForm other("DI671");
    other.WorkModeOption[1]->setChecked(true);
    other.WorkModeCmdClick();
    EXPECT_EQ(LogViewerChoice::ChosenLogSheet, "PH671$");
    EXPECT_EQ(LogViewerChoice::ChosenWorkMode, 3);
}

TEST_F(K880WorkModeForm, TheViewerAsksOnlyForTwoOrMoreSheets) {
    // No work mode is -1, so the first check of mode proves that the call wrote it.
    int mode = -1;
    EXPECT_EQ(KV880Code::SheetFromFile(Book({"KV880COP"}), mode), "KV880COP$");
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(KV880Code::SheetFromFile(Book({"KV880TDSML"}), mode), "KV880TDSML$");
    EXPECT_EQ(mode, 7);
    // Without records the conductivity sheet is the fallback; mode still holds 7 here, so the 0
    // must be written too.
    EXPECT_EQ(KV880Code::SheetFromFile(Book({}), mode), "KV880EC$");
    EXPECT_EQ(mode, 0);
    // Records in two sheets: the operator chooses TDS.
    bool asked = false;
    // Queued before the call because SheetFromFile does not return until the form is answered; the
    // timer fires in the event loop that runs meanwhile.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = dynamic_cast<KV880WorkModeForm*>(w); form && form->isVisible()) {
                asked = true;
                form->grab().save(QString::fromStdString(TestSupport::ScreenshotFolder() + "k880-workmode.png"));
                form->WorkModeOption[1]->setChecked(true);
                form->WorkModeCmd->click();
            }
    });
    EXPECT_EQ(KV880Code::SheetFromFile(Book({"KV880EC", "KV880TDS"}), mode), "KV880TDS$");
    // Shows that the sheet came from the operator's answer and not from a silent pick.
    EXPECT_TRUE(asked);
    EXPECT_EQ(mode, 3);
}

}  // namespace
