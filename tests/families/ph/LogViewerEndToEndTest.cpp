// A basic pH controller's samples logged against the simulator and read back in
// the log viewer, as its log pop-up opens it: the records shown as the device
// window wrote them, a remark written into the workbook, Cancel leaving it; the
// logged records printed to a PDF file and exported to a workbook and a text file.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "ConnectRun.h"
#include "ModalScript.h"
#include "PHFixture.h"
#include "WindowChecks.h"
#include "engine/Core.h"
#include "logs/DeviceLogFiles.h"
#include "logs/ExportForm.h"
#include "logs/LogFile.h"
#include "logs/ReportTables.h"
#include "platform/ReportPreview.h"
#include "platform/Workbook.h"
#include "services/LanguageTexts.h"

using namespace PHTest;

namespace {

std::string StoredRemark(const std::string& path, const std::string& sheet, size_t record) {
    Platform::Workbook book = Platform::Workbook::Open(path);
    return book.Sheet(sheet).Cell(record, 9).ToText();
}

TEST(PHLogViewer, SamplesLoggedByTheDeviceWindowAreShownAndAnnotated) {
    Wire wire;
    LanguageFile = wire.folder.File(EnglishLanguageFileName);
    LanguageSection = EnglishLanguageSection;
    Global::LoadLanguageTexts();
    wire.AddInstrument(7, "ZI640", "122").pH = 6.85;
    AddDevice(2, 7, "ZI640", "122");
    Devices[2].LogRequest = -1;
    Devices[2].LogTime = 6;
    ASSERT_TRUE(TestSupport::ConnectDevice(2));
    ASSERT_NE(wire.Open(2), nullptr);
    ASSERT_TRUE(wire.RunUntil([] { return SheetRows(2).size() >= 2; }, 30));
    const auto rows = SheetRows(2);
    const std::string book = DeviceLogFiles[2].FileName;

    // Open File Log of the device: the viewer loads its current workbook.
    LogFile& v = LogFile::Instance();
    v.LoggingFileName = book;
    LogViewer::OpenLogAtOnce = 0;
    v.ShowViewer();
    ASSERT_TRUE(v.IsLoaded());
    EXPECT_EQ(v.DeviceNo, 2);
    EXPECT_EQ(v.TypeOfDevice, "ZI640");
    EXPECT_EQ(v.ModelOfDevice, "122");
    ASSERT_EQ(v.LogGrid.Rows(), 2 + static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            EXPECT_EQ(v.LogGrid.TextMatrix(2 + static_cast<int>(r), 1 + static_cast<int>(c)), rows[r][c]) << r << "," << c;
    EXPECT_EQ(v.LogGrid.TextMatrix(2, 3), "6.85");
    EXPECT_EQ(v.RecNoLabel->text().toStdString(), std::to_string(rows.size()) + " " + LanguageTexts(295));

    // A remark on the first record lands in the workbook; Cancel on the second changes nothing.
    wire.boxes.inputAnswers = {std::string("buffer changed"), std::nullopt};
    v.LogGrid.SetRow(2);
    v.LogGrid.SetCol(10);
    v.LogGrid_MouseDown(1);
    v.LogGrid.SetRow(3);
    v.LogGrid_MouseDown(1);
    EXPECT_EQ(StoredRemark(book, DeviceLogFiles[2].SheetName, 0), "buffer changed");
    EXPECT_EQ(StoredRemark(book, DeviceLogFiles[2].SheetName, 1), "");
    EXPECT_EQ(v.LogGrid.TextMatrix(3, 10), "");
    EXPECT_TRUE(wire.boxes.shown.empty());

    // The device goes on logging into the annotated workbook.
    wire.RunSeconds(7);
    EXPECT_GT(SheetRows(2).size(), rows.size());
    EXPECT_EQ(StoredRemark(book, DeviceLogFiles[2].SheetName, 0), "buffer changed");
}

TEST(PHLogViewer, LoggedSamplesArePrintedAndExported) {
    Wire wire;
    TestSupport::ScriptedCommonDialogs dialogs;
    LanguageFile = wire.folder.File(EnglishLanguageFileName);
    LanguageSection = EnglishLanguageSection;
    Global::LoadLanguageTexts();
    Global::PutItemStringsIntoMDB();  // as the start-up does
    wire.AddInstrument(7, "ZI640", "122").pH = 6.85;
    AddDevice(2, 7, "ZI640", "122");
    Devices[2].LogRequest = -1;
    Devices[2].LogTime = 6;
    ASSERT_TRUE(TestSupport::ConnectDevice(2));
    ASSERT_NE(wire.Open(2), nullptr);
    ASSERT_TRUE(wire.RunUntil([] { return SheetRows(2).size() >= 2; }, 30));
    const auto rows = SheetRows(2);

    LogFile& v = LogFile::Instance();
    v.LoggingFileName = DeviceLogFiles[2].FileName;
    LogViewer::OpenLogAtOnce = 0;
    v.ShowViewer();
    ASSERT_TRUE(v.IsLoaded());

    // Print: the printer chosen is a PDF file, printed from the preview.
    const std::string pdf = wire.folder.File("log.pdf");
    dialogs.printSetupAnswers.push_back(Platform::PrinterChoice::File(pdf));
    v.CmdLogFile_Click(LogFile::Print);
    Platform::ReportPreview* preview = v.CrystalReport1.Preview();
    ASSERT_NE(preview, nullptr);
    preview->printButton->click();
    preview->close();
    const std::optional<std::string> text = TestSupport::PdfText(pdf);
    ASSERT_TRUE(text) << "pdftotext could not read the file";
    EXPECT_NE(text->find("Device No. 2"), std::string::npos) << *text;
    for (const auto& row : rows) {
        EXPECT_NE(text->find(row[0] + " " + row[1]), std::string::npos) << row[1] << "\n" << *text;
        EXPECT_NE(text->find(row[2]), std::string::npos) << row[2];
    }

    // Export to a workbook, then to a text file.
    bool shown = false;
    TestSupport::WhenShown<ExportForm>([](ExportForm& f) { f.ExportCmd_Click(); }, &shown);
    dialogs.saveAnswers.push_back(wire.folder.File("log-export.xlsx"));
    v.CmdLogFile_Click(LogFile::Export);
    ASSERT_TRUE(shown);
    {
        Platform::Workbook book = Platform::Workbook::Open(wire.folder.File("log-export.xlsx"));
        Platform::WorkSheet& sheet = book.Sheet("Report");
        ASSERT_EQ(sheet.RecordCount(), rows.size());
        for (size_t r = 0; r < rows.size(); ++r)
            EXPECT_EQ(sheet.Cell(r, 2).ToText(), rows[r][2]) << r;
    }
    shown = false;
    TestSupport::WhenShown<ExportForm>(
        [](ExportForm& f) {
            f.ExportOption[1]->setChecked(true);
            f.ExportCmd_Click();
        },
        &shown);
    dialogs.saveAnswers.push_back(wire.folder.File("log-export.txt"));
    v.CmdLogFile_Click(LogFile::Export);
    ASSERT_TRUE(shown);
    const std::string exported = wire.folder.ReadFile("log-export.txt");
    for (const auto& row : rows) EXPECT_NE(exported.find(row[1]), std::string::npos) << row[1] << "\n" << exported;
    EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;
    for (QPushButton* b : v.CmdLogFile) EXPECT_TRUE(b->isEnabled());
}

}  // namespace
