// The viewer's window and commands offscreen: Open Log and its first dialog,
// the refusals of the Open command, the load of a workbook that cannot be
// opened, Close and Esc, and the remark written into the workbook.
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>

#include <filesystem>
#include <functional>

#include "ViewerFixture.h"
#include "WindowChecks.h"
#include "logs/RecordCountText.h"
#include "logs/ReportTables.h"
#include "services/FormatMessage.h"

using namespace ViewerTest;

namespace {

class ViewerWindow : public Fixture {
protected:
    // A basic pH workbook of device 2 with records at seconds 1, 2 and 3.
    std::string PHBook(const std::string& name = "ph.xlsx") {
        const std::string path = Book(name);
        WriteBook(path, {"2", "122", "ZI640"}, {{"PH640", PHColumns(), {PHRecord(1), PHRecord(2, "old"), PHRecord(3)}}});
        return path;
    }
    std::string StoredRemark(const std::string& path, size_t record) {
        Platform::Workbook book = Platform::Workbook::Open(path);
        return book.Sheet("PH640").Cell(record, 9).ToText();
    }
    // Presses a mouse button on a cell of the viewer's grid.
    void Press(LogFile& v, int row, int col, int button = 1) {
        v.LogGrid.SetRow(row);
        v.LogGrid.SetCol(col);
        v.LogGrid_MouseDown(button);
    }
};

TEST_F(ViewerWindow, OpenLogCancelledClosesTheViewerWithoutAMessage) {
    LogViewer::OpenLogAtOnce = -1;
    LogViewer::CloseLogOnCancel = -1;
    Viewer().ShowViewer();
    EXPECT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].filter, "Excel (*.xlsx)");
    EXPECT_FALSE(Viewer().IsLoaded());
    EXPECT_FALSE(Viewer().isVisible());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(LogViewer::CloseLogOnCancel, -1) << "stays set until a workbook is shown";
}

TEST_F(ViewerWindow, TheOpenCommandRefusesTemplatesAndForeignWorkbooksThenShowsTheChosenOne) {
    const std::string ph = PHBook();
    const std::string foreign = Book("foreign.xlsx");
    WriteBook(foreign, {"32", "122", "ZI640"}, {});
    dialogs.openAnswers = {folder.File("MyTemplate.XLSX"), foreign, ph};
    LogViewer::OpenLogAtOnce = -1;
    LogViewer::CloseLogOnCancel = -1;
    LogFile& v = Viewer();
    v.ShowViewer();
    ASSERT_TRUE(v.IsLoaded());
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].prompt, T(645) + "\r" + T(646));
    EXPECT_EQ(boxes.shown[0].title, T(296));
    EXPECT_EQ(boxes.shown[1].prompt, T(906) + "\r" + T(907));
    EXPECT_EQ(dialogs.requests.size(), 3u) << "the dialog again after each refusal";
    EXPECT_EQ(v.PathOfFile(), ph);
    EXPECT_EQ(v.LoggingFileName, folder.Path() + "ph.xlsx") << "the program folder and the chosen file's name";
    EXPECT_EQ(v.LogGrid.Rows(), 5);
    EXPECT_EQ(v.RecNoLabel->text().toStdString(), "3 records");
    EXPECT_EQ(v.DevTypeLabel->text().toStdString(), " pH 640   122");
    EXPECT_EQ(LogViewer::CloseLogOnCancel, 0);
    for (int c : {LogFile::Open, LogFile::Print, LogFile::Export, LogFile::Close, LogFile::Help, LogFile::GraphicLog})
        EXPECT_TRUE(v.CmdLogFile[static_cast<size_t>(c)]->isEnabled()) << c;
    v.show();
    TestSupport::Keep(v, "log-viewer.png");

    // Open again and cancel: the viewer stays with its workbook.
    v.CmdLogFile[LogFile::Open]->click();
    EXPECT_TRUE(v.IsLoaded());
    EXPECT_EQ(v.LogGrid.Rows(), 5);
    EXPECT_TRUE(v.CmdLogFile[LogFile::Print]->isEnabled());

    // Esc closes it; the fields stay for the next showing.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&v, &esc);
    EXPECT_FALSE(v.IsLoaded());
    EXPECT_EQ(v.DeviceNo, 2);
    EXPECT_EQ(v.LoggingFileName, folder.Path() + "ph.xlsx");
}

// A cancelled Open changes nothing: the workbook shown keeps its type and
// model, so Print, Export and Graphic Log work on it; its commands stay as they
// were. A workbook refused before the cancel has emptied the grid: nothing is
// left to print or graph.
TEST_F(ViewerWindow, ACancelledOpenLeavesTheShownWorkbookPrintableAndGraphable) {
    std::string graphed;
    const auto openGraph = LogViewer::OpenGraph;
    LogViewer::OpenGraph = [&](LogFile& viewer) {
        graphed = viewer.TypeOfDevice;
        return true;
    };
    Global::PutItemStringsIntoMDB();  // as the start-up does, for the report
    LogFile& v = LoadOn(PHBook());
    v.CmdLogFile[LogFile::Open]->click();  // cancelled
    EXPECT_EQ(v.TypeOfDevice, "ZI640");
    EXPECT_EQ(v.ModelOfDevice, "122");
    v.CmdLogFile[LogFile::GraphicLog]->click();
    EXPECT_EQ(graphed, "ZI640");
    const std::string pdf = folder.File("log.pdf");
    dialogs.printSetupAnswers.push_back(Platform::PrinterChoice::File(pdf));
    v.CmdLogFile[LogFile::Print]->click();
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].prompt;
    ASSERT_NE(v.CrystalReport1.Preview(), nullptr);
    v.CrystalReport1.Preview()->close();

    // A sheet without records: the cancel leaves its commands disabled.
    const std::string empty = Book("empty.xlsx");
    WriteBook(empty, {"2", "122", "ZI640"}, {{"PH640", PHColumns(), {}}});
    LoadOn(empty);
    ASSERT_FALSE(v.CmdLogFile[LogFile::Print]->isEnabled());
    v.CmdLogFile[LogFile::Open]->click();
    for (int c : {LogFile::Print, LogFile::Export, LogFile::GraphicLog})
        EXPECT_FALSE(v.CmdLogFile[static_cast<size_t>(c)]->isEnabled()) << c;

    // A workbook of no known device refused, then Cancel: nothing is shown.
    LoadOn(PHBook());
    const std::string foreign = Book("foreign.xlsx");
    WriteBook(foreign, {"32", "122", "ZI640"}, {});
    dialogs.openAnswers = {foreign};
    v.CmdLogFile[LogFile::Open]->click();
    EXPECT_EQ(v.LogGrid.TextMatrix(2, 0), " ");
    for (int c : {LogFile::Print, LogFile::Export, LogFile::GraphicLog})
        EXPECT_FALSE(v.CmdLogFile[static_cast<size_t>(c)]->isEnabled()) << c;
    for (int c : {LogFile::Open, LogFile::Close, LogFile::Help})
        EXPECT_TRUE(v.CmdLogFile[static_cast<size_t>(c)]->isEnabled()) << c;
    LogViewer::OpenGraph = openGraph;
}

// The grid of a second workbook shows its captions, wherever the first was scrolled to.
TEST_F(ViewerWindow, ASecondWorkbookShowsTheCaptionRow) {
    std::vector<std::vector<CellValue>> records;
    for (int s = 0; s < 59; ++s) records.push_back(PHRecord(s));
    const std::string first = Book("first.xlsx");
    WriteBook(first, {"2", "122", "ZI640"}, {{"PH640", PHColumns(), records}});
    LogFile& v = LoadOn(first);
    v.show();
    QApplication::processEvents();
    QScrollBar* bar = v.LogGrid.Widget()->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_GT(bar->value(), 0);
    ASSERT_GT(v.LogGrid.Widget()->rowAt(0), 1);
    EXPECT_TRUE(v.LogGrid.Widget()->horizontalHeader()->isVisibleTo(&v)) << "the captions stay in view";

    const std::string second = Book("second.xlsx");
    WriteBook(second, {"2", "122", "ZI640"}, {{"PH640", PHColumns(), records}});
    dialogs.openAnswers = {second};
    v.CmdLogFile[LogFile::Open]->click();
    ASSERT_EQ(v.PathOfFile(), second);
    QApplication::processEvents();
    // The first row under the fixed captions.
    EXPECT_EQ(v.LogGrid.Widget()->rowAt(0), 1);
    EXPECT_EQ(v.LogGrid.TopRow(), 0);
    EXPECT_EQ(v.LogGrid.Widget()->horizontalHeaderItem(1)->text().toStdString(), v.LogGrid.TextMatrix(0, 1));
    v.hide();
}

TEST_F(ViewerWindow, AWorkbookWithoutItsSheetOrOfAFamilyWithNothingChosenShowsTheEmptyGrid) {
    const std::string missing = Book("nosheet.xlsx");
    WriteBook(missing, {"2", "122", "ZI640"}, {});
    const std::string noMode = Book("nomode.xlsx");
    WriteBook(noMode, {"2", "112", "DI671", "0", ""}, {{"pH671", PHColumns(), {PHRecord(1)}}});
    for (const std::string& path : {missing, noMode}) {
        SCOPED_TRACE(path);
        boxes.shown.clear();
        dialogs.openAnswers = {path};
        LogViewer::OpenLogAtOnce = -1;
        LogViewer::CloseLogOnCancel = -1;
        LogFile& v = Viewer();
        v.ShowViewer();
        ASSERT_TRUE(v.IsLoaded()) << "the viewer stays";
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].prompt, T(313));
        EXPECT_EQ(v.LabelLogFileName->text().toStdString(), "  " + T(618));
        EXPECT_EQ(v.LogGrid.Rows(), 20);
        EXPECT_EQ(v.LogGrid.TextMatrix(2, 3), " ");
        EXPECT_FALSE(v.CmdLogFile[LogFile::Print]->isEnabled());
        v.Unload();
    }
}

TEST_F(ViewerWindow, AWorkbookThatCannotBeOpenedOrNamesNoDeviceIsNotShownAtLoad) {
    folder.WriteFile("noise.xlsx", TestSupport::RandomBytes(600));
    LogFile& v = LoadOn(folder.File("noise.xlsx"));
    EXPECT_FALSE(v.IsLoaded());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "Couldn't open file: " + folder.File("noise.xlsx"));

    // A workbook of no known device after a shown one keeps nothing of it.
    LoadOn(PHBook());
    ASSERT_EQ(v.LogGrid.Rows(), 5);
    v.Unload();
    const std::string foreign = Book("foreign.xlsx");
    WriteBook(foreign, {"5", "122", "ZZ000"}, {{"PH640", PHColumns(), {PHRecord(1)}}});
    boxes.shown.clear();
    LoadOn(foreign);
    EXPECT_TRUE(v.IsLoaded());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, T(906) + "\r" + T(907));
    EXPECT_EQ(v.TypeOfDevice, "");
    EXPECT_EQ(v.LogGrid.TextMatrix(2, 0), " ");
    EXPECT_FALSE(v.CmdLogFile[LogFile::Print]->isEnabled());
}

TEST_F(ViewerWindow, ARemarkOnTheLastColumnIsWrittenIntoItsRecord) {
    const std::string path = PHBook();
    LogFile& v = LoadOn(path);
    ASSERT_EQ(v.LogGrid.Rows(), 5);

    // OK: the grid and the workbook take the answer; the box proposes the cell's text.
    boxes.inputAnswers = {std::string("rinsed")};
    Press(v, 3, 10);
    ASSERT_EQ(boxes.inputs.size(), 1u);
    EXPECT_EQ(boxes.inputs[0].proposed, "old");
    EXPECT_EQ(boxes.inputs[0].title, T(4230));
    EXPECT_EQ(boxes.inputs[0].prompt, T(4231) + "\rRecord 2");
    EXPECT_EQ(v.LogGrid.TextMatrix(3, 10), "rinsed");
    EXPECT_EQ(StoredRemark(path, 1), "rinsed");
    EXPECT_EQ(StoredRemark(path, 0), "");

    // Cancel, another button, another column, the title and the blank rows: nothing.
    Press(v, 4, 10);
    EXPECT_EQ(v.LogGrid.TextMatrix(4, 10), "");
    EXPECT_EQ(StoredRemark(path, 2), "");
    const size_t asked = boxes.inputs.size();
    Press(v, 3, 10, 2);
    Press(v, 3, 9);
    Press(v, 1, 10);
    Press(v, 0, 10);
    EXPECT_EQ(boxes.inputs.size(), asked);
    EXPECT_EQ(StoredRemark(path, 1), "rinsed");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ViewerWindow, ARemarkThatCannotBeWrittenIsReportedAndTheCellKeepsTheStoredText) {
    const std::string path = PHBook();
    LogFile& v = LoadOn(path);
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);  // the workbook gone, a folder in its place
    boxes.inputAnswers = {std::string("lost")};
    // A workbook that cannot be opened, or is gone: told, and no remark asked for.
    Press(v, 3, 10);
    EXPECT_TRUE(boxes.inputs.empty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, T(4233));
    std::filesystem::remove(path);
    Press(v, 3, 10);
    EXPECT_TRUE(boxes.inputs.empty());
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].prompt, T(656) + " " + T(657));
    boxes.shown.clear();

    WriteBook(path, {"2", "122", "ZI640"}, {{"PH640", PHColumns(), {PHRecord(1), PHRecord(2, "old")}}});
    LoadOn(path);
    // The save fails on its way (a full disk, say): the file on disk stays as it was.
    Platform::Workbook::SetBeforeRenameHook([](const std::string&) {
        throw Platform::WorkbookError(Platform::WorkbookErrorKind::NoAccess, "no room left");
    });
    Press(v, 3, 10);
    Platform::Workbook::SetBeforeRenameHook({});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, T(4233));
    EXPECT_EQ(v.LogGrid.TextMatrix(3, 10), "old");
    EXPECT_EQ(StoredRemark(path, 1), "old");
}

}  // namespace

// A damaged sheet is told on both ways into the viewer (the Open command, and
// the load on a device's workbook), after a workbook with records was shown:
// where no record can be read, Print, Export and Graphic Log are disabled and
// the count is 0; a number cell holding text costs that cell only. A work
// mode's sheet that cannot be read is chosen as one that holds records, and so
// told, rather than passed over for an empty one.
TEST_F(ViewerWindow, ADamagedSheetIsToldOnEveryWayInAndItsGoodRecordsShown) {
    const std::string part = "xl/worksheets/sheet2.xml";
    // The sheet part rewritten by `edit`; false when it has nothing to edit.
    auto edited = [&](const std::string& path, const std::function<bool(std::string&)>& edit) {
        std::string text = TestSupport::ReadZipPart(path, part);
        return !text.empty() && edit(text) && TestSupport::WriteZipPart(path, part, text);
    };
    struct Case {
        const char* what;
        std::function<bool(const std::string& path)> damage;
        int shown;        // records in the grid
        bool wholeSheet;  // told as a sheet that cannot be read (else: its unreadable cells)
        // The damaged workbook's device and only data sheet: a basic pH log by default.
        DeviceRow device{"2", "122", "ZI640"};
        std::string sheet = "PH640";
    };
    const std::vector<Case> cases{
        {"a sheet cut short",
         [&](const std::string& path) {
             return edited(path, [](std::string& text) {
                 text.resize(text.size() / 2);
                 return true;
             });
         },
         0, true},
        {"a sheet part missing from the archive",
         [&](const std::string& path) { return TestSupport::RemoveZipPart(path, part); }, 0, true},
        {"a row past the last",
         [&](const std::string& path) {
             return edited(path, [](std::string& text) {
                 const size_t row = text.find("<row r=\"2\"");
                 if (row == std::string::npos) return false;
                 text.replace(row, 10, "<row r=\"9999999\"");
                 return true;
             });
         },
         0, true},
        {"one number cell holding text (record 2's pH)",
         [&](const std::string& path) {
             return edited(path, [](std::string& text) {
                 // The third cell of the row.
                 size_t value = text.find("<row r=\"3\"");
                 for (int cell = 0; cell < 3 && value != std::string::npos; ++cell) value = text.find("<v>", value + 1);
                 if (value == std::string::npos) return false;
                 text.replace(value, text.find("</v>", value) - value, "<v>seven");
                 return true;
             });
         },
         3, false},
        {"a KV 880 TDS sheet cut short",
         [&](const std::string& path) {
             return edited(path, [](std::string& text) {
                 text.resize(text.size() / 2);
                 return true;
             });
         },
         0, true, {"4", "924", "DO880", "0", "3"}, "KV880TDS"},
    };
    const std::string good = Book("good.xlsx");
    WriteBook(good, {"2", "122", "ZI640"}, {{"PH640", PHColumns(), {PHRecord(1), PHRecord(2)}}});
    for (const Case& c : cases)
        for (const bool byOpen : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (byOpen ? ", through the Open command" : ", by the load"));
            const std::string path = Book("damaged.xlsx");
            WriteBook(path, c.device, {{c.sheet, PHColumns(), {PHRecord(1), PHRecord(2), PHRecord(3)}}});
            ASSERT_TRUE(c.damage(path));
            LogFile& v = LoadOn(good);
            ASSERT_TRUE(v.CmdLogFile[LogFile::Print]->isEnabled());
            boxes.shown.clear();
            if (byOpen) {
                dialogs.openAnswers = {path};
                v.CmdLogFile[LogFile::Open]->click();
            } else {
                LoadOn(path);
            }
            ASSERT_TRUE(v.IsLoaded());
            EXPECT_EQ(v.PathOfFile(), path);
            ASSERT_EQ(boxes.shown.size(), 1u) << "told once";
            const std::string told = c.wholeSheet
                                         ? Set671::FormatMessage(T(4236), {c.sheet, path})
                                         : Set671::FormatMessage(T(4237), {c.sheet, path, 1, 2});
            EXPECT_EQ(boxes.shown[0].prompt, told);
            EXPECT_EQ(v.LogGrid.Rows(), 2 + c.shown);
            EXPECT_EQ(v.RecNoLabel->text().toStdString(), Global::RecordCountText(c.shown, 295));
            for (int k : {LogFile::Print, LogFile::Export, LogFile::GraphicLog})
                EXPECT_EQ(v.CmdLogFile[static_cast<size_t>(k)]->isEnabled(), c.shown > 0) << k;
            if (c.shown == 3) {
                EXPECT_EQ(GridRow(v.LogGrid, 3)[3], "seven") << "the cell as it stands";
                EXPECT_EQ(GridRow(v.LogGrid, 2)[3], "7.01");
                EXPECT_EQ(GridRow(v.LogGrid, 4)[3], "7.03");
                EXPECT_EQ(GridRow(v.LogGrid, 3)[4], "-12.0") << "the rest of its record";
            }
            v.Unload();
            std::filesystem::remove(path);
        }
}

// A log sheet that cannot be read is told as damaged, named with its workbook:
// the grid shows no records, as for an empty log, but the operator knows which
// it is. An empty sheet is no damage and is shown without a message.
TEST_F(ViewerWindow, ADamagedLogSheetIsToldAndAnEmptyOneIsNot) {
    struct Case {
        const char* what;
        std::string part;  // the sheet part written over, "" for none
        int records;       // the records written
        bool told;
    } cases[] = {
        {"an empty log", "", 0, false},
        {"a sheet with a row past the last", "", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Book("log.xlsx");
        std::vector<std::vector<CellValue>> records;
        for (int s = 1; s <= c.records; ++s) records.push_back(PHRecord(s));
        WriteBook(path, {"2", "122", "ZI640"}, {{"PH640", PHColumns(), records}});
        const std::string sheet = "xl/worksheets/sheet2.xml";
        std::string damaged = c.part;
        if (damaged.empty() && c.told) {
            damaged = TestSupport::ReadZipPart(path, sheet);
            const size_t at = damaged.find("<row r=\"2\"");
            ASSERT_NE(at, std::string::npos);
            damaged.replace(at, 10, "<row r=\"9999999\"");
        }
        if (!damaged.empty()) ASSERT_TRUE(TestSupport::WriteZipPart(path, sheet, damaged));
        boxes.shown.clear();
        LogFile& v = LoadOn(path);
        ASSERT_TRUE(v.IsLoaded());
        EXPECT_EQ(v.LogGrid.Rows(), 2) << "no records";
        EXPECT_FALSE(v.CmdLogFile[LogFile::Print]->isEnabled());
        if (c.told) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].prompt, Set671::FormatMessage(T(4236), {"PH640", path}));
            EXPECT_EQ(boxes.shown[0].style, 16);
        } else {
            EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].prompt;
            EXPECT_EQ(v.RecNoLabel->text().toStdString(), "0 " + T(295));
        }
        v.Unload();
        std::filesystem::remove(path);
    }
}
