/*
 * Drives the creation, reopening and labelling of per-device log workbooks against real files in a
 * scratch folder, then reopens the files to see what reached the disk. Operator answers are queued
 * beforehand in boxes and dialogs, and what was shown is read back afterwards; a Save dialog with
 * no queued answer counts as cancelled. A device's window is opened first, then the workbook is
 * created, then its header is written, since the header and work mode are refused without an open
 * window. The global DeviceLogFiles entry carries the file name and logging flag from step to
 * step, with -1 for logging and 0 for not.
 */
#include "LogTestWindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "ModalScript.h"

#include <filesystem>
#include <set>

using namespace Platform;
namespace fs = std::filesystem;

namespace {

// Texts show up in the prompts as T and their number, so 311 is looked for as "T311". It is a
// plain substring search: 31 would be found in "T311" as well.
bool Mentions(const TestSupport::ShownMessage& m, int text) { return m.prompt.find("T" + std::to_string(text)) != std::string::npos; }

}  // namespace

class DeviceLogFiles_ : public LogFixture {
protected:
    // Device 3 logs into a new workbook with two samples in it.
    std::string StartLog(const std::string& type = "ZI640", const std::string& sub = "")
    {
        // The window comes first because the header writer returns false while the device's window
        // is closed.
        OpenWindow(3, type, "112", sub);
        // EXPECT and not ASSERT here: a failing ASSERT returns without a value, which does not
        // compile in a function returning a string.
        EXPECT_TRUE(Global::CreateDeviceLogFile(3));
        EXPECT_TRUE(Global::WriteLogFileHeader(3, type, "112"));
        const auto path = DeviceLogFiles[3].FileName;
        auto book = Workbook::Open(path);
        // Two samples tell the outcomes apart later: a workbook that was kept still counts 2, one
        // replaced by a fresh copy of the template counts 0.
        for (int i = 0; i < 2; ++i) book.Sheet("PH640$").AppendRecord({CellValue::Text("sample")});
        book.Save();
        // Tests count the boxes from their own step on, so what was shown during the preparation
        // is dropped.
        boxes.shown.clear();
        return path;
    }
    // Opens the file anew on each call, so it counts what was saved and not what some open
    // Workbook object holds. The sheet is found with or without the trailing $.
    std::size_t Samples(const std::string& path) { return Workbook::Open(path).Sheet("PH640").RecordCount(); }
};

TEST_F(DeviceLogFiles_, NewWorkbookOfTheDayIsACopyOfTheTemplateWithItsDeviceRecord)
{
    OpenWindow(3, "QMA27", "001", "1");
    ASSERT_TRUE(Global::CreateDeviceLogFile(3));
    EXPECT_EQ(DeviceLogFiles[3].FileName, folder.File("D03_0101.xlsx"));
    EXPECT_EQ(DeviceLogFiles[3].Logging, -1);
    // Compared before the header is written: from WriteLogFileHeader on, the file differs from the
    // template by its device record.
    EXPECT_EQ(Bytes(DeviceLogFiles[3].FileName), Bytes(folder.File("template.xlsx")));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(dialogs.requests.empty());

    // Set between creation and header, so the 1 expected in the tempUnit column can only have been
    // recorded by the header.
    tempUnit = 1;
    ASSERT_TRUE(Global::WriteLogFileHeader(3, "QMA27", "001"));
    auto book = Workbook::Open(DeviceLogFiles[3].FileName);
    auto& device = book.Sheet("Device$");
    ASSERT_EQ(device.RecordCount(), 1u);
    EXPECT_EQ(device.Cell(0, device.ColumnIndex("DeviceNo")), CellValue::Number(3));
    // The header call passes only "QMA27"; the subtype "1" given to OpenWindow is appended to it,
    // making "QMA271".
    EXPECT_EQ(device.Cell(0, device.ColumnIndex("DeviceType")), CellValue::Text("QMA271"));
    EXPECT_EQ(device.Cell(0, device.ColumnIndex("DeviceModel")), CellValue::Text("001"));
    EXPECT_EQ(device.Cell(0, device.ColumnIndex("tempUnit")), CellValue::Number(1));
    EXPECT_EQ(device.Cell(0, device.ColumnIndex("CurrentMode")), CellValue::Number(0));  // the template's

    EXPECT_TRUE(Global::IsDeviceLogFile(DeviceLogFiles[3].FileName));
    EXPECT_TRUE(Global::IsLogFileOfDevice(3, "QMA27", "1", "001", DeviceLogFiles[3].FileName));
    // Each refusal changes one thing against the accepted call above: here the subtype, next the
    // device number, and below the temperature unit.
    EXPECT_FALSE(Global::IsLogFileOfDevice(3, "QMA27", "2", "001", DeviceLogFiles[3].FileName));
    EXPECT_FALSE(Global::IsLogFileOfDevice(4, "QMA27", "1", "001", DeviceLogFiles[3].FileName));
    EXPECT_TRUE(Global::IsLogFileSameTempUnit(1, DeviceLogFiles[3].FileName));
    EXPECT_FALSE(Global::IsLogFileSameTempUnit(0, DeviceLogFiles[3].FileName));
}

TEST_F(DeviceLogFiles_, ReopeningTheDevicesOwnWorkbookAsksWhatToDo)
{
    struct Case {
        const char* name;
        std::vector<int> answers;      // Q3, then Q4 or Q5
        int16_t unit;                  // unit in force when reopening
        bool result;
        std::size_t samplesAfter;      // 2 kept, 0 replaced
        std::vector<int> questions;    // titles of the boxes shown
        bool dialogShown;
    };
    // Yes to the first T926 appends, unless the workbook was recorded in another unit: then T5250
    // offers to replace it. No to the first brings a second T926 for replacing. Refusing the
    // replacement leads to the Save dialog, which is cancelled here, so the call fails. Example
    // "other unit, keep": recorded under 0, reopened under 1, answers Yes and No, and the 2
    // samples stay.
    const std::vector<Case> cases{
        {"append", {IdYes}, 0, true, 2, {926}, false},
        {"replace", {IdNo, IdYes}, 0, true, 0, {926, 926}, false},
        {"neither", {IdNo, IdNo}, 0, false, 2, {926, 926}, true},
        {"other unit, replace", {IdYes, IdYes}, 1, true, 0, {926, 5250}, false},
        {"other unit, keep", {IdYes, IdNo}, 1, false, 2, {926, 5250}, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, StartLog would meet the previous round's workbook and be asked about it
        // instead of making a new one.
        fs::remove(folder.File("D03_0101.xlsx"));
        // The header written by StartLog records this 0; the case's own unit is put in force only
        // afterwards, which makes the two differ where the case wants it.
        tempUnit = 0;
        const auto path = StartLog();
        tempUnit = c.unit;
        dialogs.requests.clear();
        for (int a : c.answers) boxes.Answer(a);
        EXPECT_EQ(Global::CreateDeviceLogFile(3), c.result);
        std::vector<int> titles;
        // Titles are T and a number, so "T926" becomes 926.
        for (auto& m : boxes.shown) titles.push_back(std::stoi(m.title.substr(1)));
        EXPECT_EQ(titles, c.questions);
        EXPECT_EQ(Samples(path), c.samplesAfter);
        EXPECT_EQ(!dialogs.requests.empty(), c.dialogShown);
        EXPECT_EQ(DeviceLogFiles[3].Logging, c.result ? -1 : 0);
    }
    // The append question has Yes as its default; the others No.
    fs::remove(folder.File("D03_0101.xlsx"));
    StartLog();
    boxes.Answer(IdNo);
    boxes.Answer(IdNo);
    Global::CreateDeviceLogFile(3);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].style, MbYesNo | MbQuestion);
    EXPECT_EQ(boxes.shown[1].style, MbYesNo | MbExclamation | MbDefaultButton2);
}

// The device's own workbook chosen in the Save dialog (the real one, as the
// program shows it): the dialog asks nothing about the existing file, and the
// one answer to the program's own question adds the samples to its end.
TEST_F(DeviceLogFiles_, ChoosingTheDevicesWorkbookReachesTheAppendQuestionWithNoReplacePrompt)
{
    // Made while the scripted dialogs are in place and no name is asked for, so the workbook gets
    // the device's default name.
    const auto path = StartLog();
    askLogFileName = -1;
    Platform::SetCommonDialogService(nullptr);
    bool shown = false, noPrompt = false;
    std::vector<std::string> dialogQuestions;
    // Armed before the call under test, because the dialog is modal: CreateDeviceLogFile does not
    // return until the callback has closed it.
    TestSupport::WhenShown<QFileDialog>(
        [&](QFileDialog& dialog) {
            noPrompt = dialog.testOption(QFileDialog::DontConfirmOverwrite);
            // A question of the dialog's own, answered so that the choice goes on.
            QTimer::singleShot(0, [&] {
                // Queued before the accept below. If the dialog opened a question of its own,
                // accept would wait in that box's event loop, where this timer fires, records the
                // text and presses Yes; without it the test would hang.
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    dialogQuestions.push_back(box->text().toStdString());
                    box->button(QMessageBox::Yes)->click();
                }
            });
            dialog.selectFile(QString::fromStdString(path));
            // QFileDialog makes accept protected while QDialog has it public. The call is virtual,
            // so the file dialog's own handling of the chosen name still runs.
            static_cast<QDialog&>(dialog).accept();  // Save, as the operator presses it
        },
        &shown);
    boxes.Answer(IdYes);
    const bool created = Global::CreateDeviceLogFile(3);
    // Put back before the first ASSERT, which could leave the test early with the real dialogs
    // still in use.
    Platform::SetCommonDialogService(&dialogs);
    ASSERT_TRUE(shown) << "no Save dialog";
    EXPECT_TRUE(noPrompt) << "the dialog asks before an existing file is chosen";
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(dialogQuestions.empty()) << dialogQuestions.front();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "T926") << "the program's append question";
    EXPECT_TRUE(created);
    EXPECT_EQ(DeviceLogFiles[3].FileName, path);
    EXPECT_EQ(Samples(path), 2u) << "the samples stored are kept";
}

TEST_F(DeviceLogFiles_, AnotherDevicesWorkbookLeadsToTheReplaceQuestion)
{
    const auto path = StartLog();
    OpenWindow(5, "ZI640");
    // Device 5 on the same day picks device 3's workbook in the dialog.
    askLogFileName = -1;
    // One queued choice for two dialogs: the first returns device 3's workbook and brings T296,
    // and after the No the second finds no answer and is cancelled.
    dialogs.saveAnswers.push_back(path);
    boxes.Answer(IdNo);  // keep it: the dialog comes again and is cancelled
    EXPECT_FALSE(Global::CreateDeviceLogFile(5));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "T296");
    EXPECT_EQ(boxes.shown[0].style, MbYesNo | MbCritical | MbDefaultButton2);
    EXPECT_TRUE(Mentions(boxes.shown[0], 890));
    EXPECT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(Samples(path), 2u);
    EXPECT_EQ(askLogFileName, -1);  // still set after a cancelled choice

    // The request for a name survived the cancelled choice, so the dialog comes again without
    // being set anew. Only the successful creation below clears it to 0.
    dialogs.saveAnswers.push_back(path);
    boxes.Answer(IdYes);
    EXPECT_TRUE(Global::CreateDeviceLogFile(5));
    EXPECT_EQ(Samples(path), 0u);
    EXPECT_EQ(askLogFileName, 0);
}

TEST_F(DeviceLogFiles_, SaveDialogRefusesTheTemplateAndAddsTheExtension)
{
    OpenWindow(3, "ZI640");
    askLogFileName = -1;
    // Refused although the real template is called template.xlsx: neither the prefix nor the
    // capitals let the name through. The dialog then comes a second time and takes "plant".
    dialogs.saveAnswers.push_back(folder.File("My_Template.XLSX"));
    dialogs.saveAnswers.push_back(folder.File("plant"));
    ASSERT_TRUE(Global::CreateDeviceLogFile(3));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "T2802");
    EXPECT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(dialogs.requests[0].fileName, folder.File("D03_0101.xlsx"));
    EXPECT_EQ(dialogs.requests[0].title, "T617");
    EXPECT_EQ(DeviceLogFiles[3].FileName, folder.File("plant.xlsx"));
    EXPECT_TRUE(fs::exists(folder.File("plant.xlsx")));

    // During Connect All the dialog shows only with AskFileName.
    connectingAll = -1;
    LogLinks::Current().AskFileName = [] { return int16_t{-1}; };
    dialogs.requests.clear();
    EXPECT_FALSE(Global::CreateDeviceLogFile(3));  // cancelled
    EXPECT_EQ(dialogs.requests.size(), 1u);
    // The device had its workbook plant.xlsx from the step above; cancelling the new choice leaves
    // it not logging.
    EXPECT_EQ(DeviceLogFiles[3].Logging, 0);
}

TEST_F(DeviceLogFiles_, SaveDialogNameGetsTheExtensionOfWhatIsWritten)
{
    OpenWindow(3, "ZI640");
    struct Name { std::string typed, written; };
    // The name is cut at its first dot before .xlsx is added, so "line.2.xls" loses both endings.
    // A name that already ends in the right extension, whatever its case, stays as typed.
    const Name names[] = {
        {"plant.xls", "plant.xlsx"},
        {"line.2.xls", "line.xlsx"},
        {"tank.txt", "tank.xlsx"},
        {"Basin.XLSX", "Basin.XLSX"},
    };
    for (const Name& n : names) {
        askLogFileName = -1;  // each workbook made asks for its name once
        dialogs.saveAnswers.push_back(folder.File(n.typed));
        ASSERT_TRUE(Global::CreateDeviceLogFile(3)) << n.typed;
        EXPECT_EQ(DeviceLogFiles[3].FileName, folder.File(n.written)) << n.typed;
        EXPECT_TRUE(Workbook::Open(folder.File(n.written)).HasSheet("PH640$")) << n.typed;
    }
    // A name that becomes the template's once it has its extension is refused.
    boxes.shown.clear();
    askLogFileName = -1;
    dialogs.saveAnswers.push_back(folder.File("template"));
    // An empty optional is a cancelled dialog; it ends the asking that the refused name would
    // otherwise continue.
    dialogs.saveAnswers.push_back(std::nullopt);
    EXPECT_FALSE(Global::CreateDeviceLogFile(3));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "T2802");
}

TEST_F(DeviceLogFiles_, MissingTemplateCreatesNothing)
{
    OpenWindow(3, "ZI640");
    folder.Remove("template.xlsx");
    // This check shows a box of its own, so the one from CreateDeviceLogFile is the second,
    // boxes.shown[1].
    EXPECT_FALSE(Global::CheckLogTemplate());
    EXPECT_FALSE(Global::CreateDeviceLogFile(3));
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(Mentions(boxes.shown[1], 311));
    EXPECT_NE(boxes.shown[1].prompt.find(folder.File("template.xlsx")), std::string::npos);
    EXPECT_EQ(boxes.shown[1].style, MbOkOnly | MbCritical);
    EXPECT_FALSE(fs::exists(folder.File("D03_0101.xlsx")));
}

TEST_F(DeviceLogFiles_, DamagedTemplateIsToldByNameAndCopiedNowhere)
{
    const auto tpl = folder.File("template.xlsx");
    const auto good = Bytes(tpl);
    std::string noDeviceSheet;
    {
        // A valid workbook whose only lack is the Device sheet. It is saved just to obtain its
        // bytes and removed again.
        auto book = Workbook::Create();
        book.AddSheet("PH640", {"Date", "Time", "pH"});
        book.SaveAs(folder.File("other.xlsx"));
        noDeviceSheet = Bytes(folder.File("other.xlsx"));
        fs::remove(folder.File("other.xlsx"));
    }
    std::string badRow;  // a data sheet that no longer parses past its header
    {
        const auto copy = folder.File("broken.xlsx");
        fs::copy_file(tpl, copy);
        const std::string part = "xl/worksheets/sheet2.xml";  // PH640
        std::string xml = TestSupport::ReadZipPart(copy, part);
        const auto end = xml.find("</sheetData>");
        ASSERT_NE(end, std::string::npos);
        // The row's start tag is never closed, so the XML is broken from here on while the header
        // row before it is intact. The archive around it remains a readable zip.
        xml.insert(end, R"(<row r="2" <c r="A2" t="inlineStr"><is><t>q</t></is></c></row>)");
        ASSERT_TRUE(TestSupport::WriteZipPart(copy, part, xml));
        badRow = Bytes(copy);
        fs::remove(copy);
    }
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The damage sits at different depths. Half a file has lost the zip directory, which stands at
    // the end; the x's were never an archive; the other two open as archives and show their damage
    // only in the sheets.
    const std::vector<Case> cases{
        {"cut short", good.substr(0, good.size() / 2)},
        {"not a zip", std::string(4096, 'x')},
        {"no Device sheet", noDeviceSheet},
        {"a broken row", badRow},
    };
    OpenWindow(3, "ZI640");
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        { std::ofstream(tpl, std::ios::binary | std::ios::trunc) << c.bytes; }
        // Listed after the template was overwritten, so the comparison sees only what the creation
        // attempt adds. A set is used because directory order is unspecified.
        std::set<std::string> before;
        for (auto& e : fs::directory_iterator(folder.Path())) before.insert(e.path().filename());
        boxes.shown.clear();
        EXPECT_FALSE(Global::CreateDeviceLogFile(3));
        EXPECT_EQ(DeviceLogFiles[3].Logging, 0);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].prompt, "T311 " + tpl + " T2806\rT911");
        EXPECT_EQ(boxes.shown[0].style, MbOkOnly | MbCritical);
        std::set<std::string> after;
        for (auto& e : fs::directory_iterator(folder.Path())) after.insert(e.path().filename());
        EXPECT_EQ(after, before);  // no copy, no temporary file
        EXPECT_EQ(Bytes(tpl), c.bytes);
    }
    // The template mended, the same device gets its workbook.
    { std::ofstream(tpl, std::ios::binary | std::ios::trunc) << good; }
    EXPECT_TRUE(Global::CreateDeviceLogFile(3));
    EXPECT_EQ(Bytes(DeviceLogFiles[3].FileName), good);
}

// A damaged workbook found when devices connect is named with its device, so
// that with several devices the operator knows which file is meant; it is
// kept as it is, and that device does not log into it.
TEST_F(DeviceLogFiles_, DamagedWorkbookIsReportedWithItsDeviceAndKept)
{
    // The placeholders are filled in order, the file first and then the device number, as in
    // "T2803 <path> of device 3".
    LanguageTexts[LogTexts::DamagedWorkbook] = "T2803 %v of device %v";
    const auto good = Bytes(StartLog());
    // The same workbook with its Device sheet declaring 10 bytes: the archive
    // opens, the sheet does not read.
    const std::string lying = TestSupport::WithDeclaredSize(good, "xl/worksheets/sheet1.xml", 10);  // Device
    ASSERT_NE(lying, good);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"an empty file", ""},
        {"a cut workbook", good.substr(0, good.size() / 3)},
        {"a workbook whose sheet lies about its size", lying},
    };
    connectingAll = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int device : {1, 3}) {
            OpenWindow(device, "ZI640");
            // The stream is a temporary, closed at the end of the statement, so the bytes are on
            // disk before the workbook is looked at.
            std::ofstream(Global::DefaultLogFileName(static_cast<int16_t>(device)), std::ios::binary | std::ios::trunc)
                << c.bytes;
        }
        boxes.shown.clear();
        // Both devices are tried before anything is checked: two boxes must be there, one for
        // each, in this order.
        for (int device : {1, 3}) EXPECT_FALSE(Global::CreateDeviceLogFile(static_cast<int16_t>(device)));
        ASSERT_EQ(boxes.shown.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            const int device = i == 0 ? 1 : 3;
            const auto path = Global::DefaultLogFileName(static_cast<int16_t>(device));
            EXPECT_EQ(boxes.shown[i].prompt, "T2803 " + path + " of device " + std::to_string(device));
            EXPECT_EQ(boxes.shown[i].style, MbOkOnly | MbCritical);
            EXPECT_EQ(Bytes(path), c.bytes);
            EXPECT_EQ(DeviceLogFiles[static_cast<std::size_t>(device)].Logging, 0);
        }
    }
    connectingAll = 0;

    // The work mode of a damaged workbook: reported once, logging stops, file kept.
    const auto path = Global::DefaultLogFileName(3);
    // The file still holds the bytes of the last case, the sheet with the false size, which is why
    // the end of the test compares with them.
    EXPECT_FALSE(Global::IsDeviceLogFile(path));
    EXPECT_FALSE(Global::IsLogFileOfDevice(3, "ZI640", "", "112", path));
    // The failed creations left the device not logging, so the state of a running log is set by
    // hand.
    DeviceLogFiles[3].FileName = path;
    DeviceLogFiles[3].Logging = -1;
    // Entry 46 needs an answer; without one the work mode is refused for that reason and the
    // damaged file would not be reached.
    entries[{3, 46}] = "1";
    boxes.shown.clear();
    EXPECT_FALSE(Global::WriteLogFileWorkMode(3));
    // The first failure set Logging to 0, so this second call fails silently and the count of
    // boxes stays at one.
    EXPECT_FALSE(Global::WriteLogFileWorkMode(3));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "T2803 " + path + " of device 3");
    EXPECT_EQ(DeviceLogFiles[3].Logging, 0);
    EXPECT_EQ(Bytes(path), lying);
}

TEST_F(DeviceLogFiles_, WorkModeAndHeaderNeedTheirConditions)
{
    const auto path = StartLog("DI671");
    EXPECT_FALSE(Global::WriteLogFileWorkMode(3));  // entry 46 holds no answer
    entries[{3, 46}] = "1";
    ASSERT_TRUE(Global::WriteLogFileWorkMode(3));
    auto book = Workbook::Open(path);
    // The entry's text "1" arrives as a number in the fifth column; the device number in the first
    // is left as the header wrote it.
    EXPECT_EQ(book.Sheet("Device").Cell(0, 4), CellValue::Number(1));
    EXPECT_EQ(book.Sheet("Device").Cell(0, 0), CellValue::Number(3));

    Devices[3].DeviceWindowOpen = 0;
    // Taken after the work mode was stored, so any write made with the window closed would show as
    // a difference.
    const auto before = Bytes(path);
    EXPECT_FALSE(Global::WriteLogFileWorkMode(3));
    EXPECT_FALSE(Global::WriteLogFileHeader(3, "DI671", "112"));
    EXPECT_EQ(Bytes(path), before);
    // Device numbers out of range, above and below, are answered with false.
    EXPECT_FALSE(Global::CreateDeviceLogFile(40));
    EXPECT_FALSE(Global::WriteLogFileHeader(-1, "ZI640", "112"));
}

TEST_F(DeviceLogFiles_, ReadOnlyWorkbookIsAFailure)
{
    const auto path = StartLog();
    // The immutable flag stops even root from writing, which permission bits would not. Setting it
    // needs privileges and a file system that supports it, so the test is skipped where the
    // command fails.
    if (std::system(("chattr +i '" + path + "' 2>/dev/null").c_str()) != 0) GTEST_SKIP() << "chattr not available";
    bool result = Global::CreateDeviceLogFile(3);
    // Cleared before the results are checked, since an immutable file cannot be deleted and the
    // folder could not be cleaned up.
    std::system(("chattr -i '" + path + "'").c_str());
    EXPECT_FALSE(result);
    EXPECT_EQ(DeviceLogFiles[3].Logging, 0);
    // Told at once, with no question first (adding the samples to its end
    // cannot be done).
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(Mentions(boxes.shown[0], 2805));
}

TEST_F(DeviceLogFiles_, ClearingEmptiesEveryEntryButSlotZero)
{
    DeviceLogFiles[0].FileName = "kept";
    DeviceLogFiles[31] = {"a.xlsx", "PH640$", -1};
    Global::ClearDeviceLogFiles();
    EXPECT_EQ(DeviceLogFiles[0].FileName, "kept");
    EXPECT_EQ(DeviceLogFiles[31].FileName, "");
    EXPECT_EQ(DeviceLogFiles[31].SheetName, "");
    EXPECT_EQ(DeviceLogFiles[31].Logging, 0);
    // Clearing passes over slot 0, and the array is global, so the test resets it itself to keep
    // "kept" from reaching later tests.
    DeviceLogFiles[0] = {};
}
