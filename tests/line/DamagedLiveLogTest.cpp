// A device's log workbook damaged while the device logs into it, then opened
// in the log viewer from the device window's log grid (Open File Log): the
// device cannot log on without writing its sheet again from what can be read
// of it, which would lose the rows stored. The operator is told at once that
// its logging is off, the options and the window say what happens, the
// workbook is left as it is, and the other devices log on.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

#include <fstream>
#include <functional>
#include <iterator>
#include <regex>

#include "LoggingSite.h"
#include "ModalScript.h"
#include "WindowChecks.h"
#include "app/MenuPopups.h"
#include "engine/EngineState.h"
#include "families/common/window/DeviceWindowBase.h"
#include "families/common/window/OptionsDialogBase.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogFile.h"
#include "logs/LogFileTexts.h"
#include "platform/Workbook.h"
#include "sim/ECInstrument.h"
#include "sim/PHInstrument.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

namespace {

constexpr int Damaged = 1, Other = 2;

// The zip part that holds a sheet of a workbook, by the workbook's own index.
std::string PartOfSheet(const std::string& book, const std::string& sheet) {
    std::smatch m;
    const std::string workbook = TestSupport::ReadZipPart(book, "xl/workbook.xml");
    if (!std::regex_search(workbook, m, std::regex("<sheet name=\"" + sheet + "\"[^>]* r:id=\"([^\"]+)\"")))
        return {};
    const std::string rels = TestSupport::ReadZipPart(book, "xl/_rels/workbook.xml.rels");
    if (!std::regex_search(rels, m, std::regex("Id=\"" + m[1].str() + "\"[^>]* Target=\"([^\"]+)\""))) return {};
    return "xl/" + m[1].str();
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

DeviceWindowBase& WindowOf(int slot) { return dynamic_cast<DeviceWindowBase&>(*Devices[slot].DeviceWindow); }

// A press of the right button on the device window's log grid, which pops up
// the log menu (its items then act on the device).
void RightClickLog(DeviceWindowBase& w) {
    QWidget* grid = w.LogGrid().Widget()->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), grid->mapToGlobal(QPointF(5, 5)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(grid, &press);
}

// Automatic logging as the device's options show it.
bool LoggingTicked(TestSupport::FreshSite& site, int slot) {
    bool shown = false, ticked = true;
    TestSupport::WhenShown<OptionsDialogBase>(
        [&](OptionsDialogBase& options) {
            ticked = options.CheckGetLog->isChecked();
            options.CmdProgSetClick(1);
        },
        &shown);
    EXPECT_TRUE(site.SelectDevice(slot) && site.Menu("smnuOptions") && shown) << "the options did not open";
    return ticked;
}

}  // namespace

TEST(DamagedLiveLog, OpenFileLogTellsThatTheDevicesLoggingIsOffAndKeepsItsRows) {
    struct Case {
        const char* name;
        int activeBefore;  // the device window active when the log grid is clicked
    };
    const Case cases[] = {
        {"its window already the active one", Damaged},
        {"another device's window active, the click activating its own", Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The other device's samples are all held against what it served.
        TestSupport::LoggingSite l({{"ph", 1}, {"ec", 2}}, {{Other, 22, 9, {{2, "CVR", 1}, {3, "TDR", 1}, {4, "TMR", 1}}}});
        auto& ec = l.Sim<kvsim::ECInstrument>(Other);
        l.vary = [&](int64_t s) { ec.conductivity = 1000 + static_cast<double>(s % 300); };
        // The main window active, as the desktop keeps it.
        ASSERT_TRUE(TestSupport::ShowActive(*l.site.frame));
        ASSERT_TRUE(l.Start());
        ASSERT_TRUE(l.site.LogEvery(Damaged, 22, l.Book(Damaged)));
        ASSERT_TRUE(l.site.wire.RunUntil([] { return WindowOf(Damaged).LogGrid().Rows() >= 2 + 3; }, 120));
        DeviceWindowBase& w = WindowOf(Damaged);
        TestSupport::UserClick(WindowOf(c.activeBefore).SSPanel1, QPoint(3, 3));
        ASSERT_TRUE(WindowOf(c.activeBefore).DblClickLabel->isVisible()) << "the window was not activated";

        // The sheet cut in half, as a program writing it and then killed leaves it.
        const std::string book = l.Book(Damaged);
        std::string sheet = DeviceLogFiles[Damaged].SheetName;
        ASSERT_EQ(sheet.back(), '$');
        sheet.pop_back();
        const std::string part = PartOfSheet(book, sheet);
        std::string text = TestSupport::ReadZipPart(book, part);
        ASSERT_FALSE(text.empty()) << sheet;
        text.resize(text.size() / 2);
        ASSERT_TRUE(TestSupport::WriteZipPart(book, part, text));
        const std::string damaged = Bytes(book);
        const std::string count = w.RecordsCountLabel()->text().toStdString();
        ASSERT_EQ(count, std::to_string(w.LogGrid().Rows() - 2) + " records");
        l.ledger.OweFrom(Other, l.Now());

        auto& boxes = l.site.wire.boxes;
        const size_t before = boxes.shown.size();
        RightClickLog(w);
        Menu::PopupItem("popupLogOpen")->trigger();
        LogFile& viewer = LogFile::Instance();
        ASSERT_TRUE(viewer.IsLoaded());
        EXPECT_EQ(viewer.LogGrid.Rows(), 2) << "a sheet that cannot be read shows no records";

        // Told at once, in one box, that this device's logging is off; the
        // damage is told too.
        const std::string off = Set671::FormatMessage(LanguageTexts(4726), {Damaged, book});
        const std::string sheetDamaged =
            Set671::FormatMessage(LanguageTexts(LogFileTexts::DamagedSheet), {sheet, book});
        int toldOff = 0;
        bool toldDamage = false;
        for (size_t i = before; i < boxes.shown.size(); ++i) {
            toldOff += boxes.shown[i].prompt.rfind(off, 0) == 0 ? 1 : 0;
            toldDamage = toldDamage || boxes.shown[i].prompt.find(sheetDamaged) != std::string::npos;
        }
        EXPECT_EQ(toldOff, 1);
        EXPECT_TRUE(toldDamage);
        EXPECT_EQ(Devices[Damaged].LogRequest, 0);
        EXPECT_FALSE(LoggingTicked(l.site, Damaged)) << "the options say the device logs";
        viewer.CmdLogFile[LogFile::Close]->click();

        // From then on: nothing more to tell, no row written over the damaged
        // sheet, the window's count at the rows stored, the other device
        // logging every sample.
        const size_t told = boxes.shown.size();
        l.Run(70);
        EXPECT_EQ(boxes.shown.size(), told) << boxes.shown.back().prompt;
        EXPECT_TRUE(Bytes(book) == damaged) << "the workbook was written";
        EXPECT_EQ(w.RecordsCountLabel()->text().toStdString(), count);
        EXPECT_GE(l.ledger.Rows(Other), 4u);
        EXPECT_EQ(l.Breaches(), "");
    }
}

// A sheet damaged in any way the log viewer refuses it is refused alike by
// the next sample and by the choice of the workbook in the options (the Save
// dialog answered with it): each tells its message before anything is
// written, no question offers to add samples to it, and the window's count
// stays the records the workbook holds.
TEST(DamagedLiveLog, RowsOutOfOrderOrAnyDamageTheViewerRefusesTakesNoSampleAndIsNotChosen) {
    // The sheet part rewritten by `edit`; false when it has nothing to edit.
    auto edited = [](const std::string& book, const std::string& part, const std::function<bool(std::string&)>& edit) {
        std::string text = TestSupport::ReadZipPart(book, part);
        return !text.empty() && edit(text) && TestSupport::WriteZipPart(book, part, text);
    };
    struct Case {
        const char* what;
        std::function<bool(const std::string& book, const std::string& part)> damage;
    };
    const std::vector<Case> cases{
        {"rows out of order (the third record stored before the second)",
         [&](const std::string& book, const std::string& part) {
             return edited(book, part, [](std::string& text) {
                 const size_t second = text.find("<row r=\"3\"");
                 const size_t third = text.find("<row r=\"4\"");
                 if (second == std::string::npos || third == std::string::npos) return false;
                 const size_t end = text.find("</row>", third);
                 if (end == std::string::npos) return false;
                 const std::string moved = text.substr(third, end + 6 - third);
                 text.erase(third, moved.size());
                 text.insert(second, moved);
                 return true;
             });
         }},
        {"a row past the last",
         [&](const std::string& book, const std::string& part) {
             return edited(book, part, [](std::string& text) {
                 const size_t row = text.find("<row r=\"2\"");
                 if (row == std::string::npos) return false;
                 text.replace(row, 10, "<row r=\"9999999\"");
                 return true;
             });
         }},
        {"a sheet cut short",
         [&](const std::string& book, const std::string& part) {
             return edited(book, part, [](std::string& text) {
                 text.resize(text.size() / 2);
                 return true;
             });
         }},
        {"the sheet missing from the archive",
         [](const std::string& book, const std::string& part) { return TestSupport::RemoveZipPart(book, part); }},
    };
    constexpr int Slot = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::FreshSite site({{"ph", 1}});
        ASSERT_TRUE(site.ConnectAll());
        const std::string book = site.wire.folder.File("D01_0101.xlsx");
        ASSERT_TRUE(site.LogEvery(Slot, 10, book));
        ASSERT_TRUE(site.wire.RunUntil([] { return WindowOf(Slot).LogGrid().Rows() >= 2 + 3; }, 120));
        DeviceWindowBase& w = WindowOf(Slot);
        std::string sheet = DeviceLogFiles[Slot].SheetName;
        ASSERT_EQ(sheet.back(), '$');
        sheet.pop_back();
        const size_t records = Platform::Workbook::Open(book).Sheet(sheet).RecordCount();
        const std::string count = w.RecordsCountLabel()->text().toStdString();
        ASSERT_EQ(count, std::to_string(records) + " records");

        const std::string part = PartOfSheet(book, sheet);
        ASSERT_FALSE(part.empty()) << sheet;
        ASSERT_TRUE(c.damage(book, part));
        const std::string damaged = Bytes(book);
        auto& boxes = site.wire.boxes;

        // The next sample: logging off, told once, the sheet as it was.
        size_t before = boxes.shown.size();
        ASSERT_TRUE(site.wire.RunUntil([&] { return boxes.shown.size() > before; }, 30)) << "no sample was refused";
        ASSERT_EQ(boxes.shown.size(), before + 1);
        EXPECT_EQ(boxes.shown.back().prompt.rfind(Set671::FormatMessage(LanguageTexts(4726), {Slot, book}), 0), 0u)
            << boxes.shown.back().prompt;
        EXPECT_EQ(Devices[Slot].LogRequest, 0);
        site.wire.RunSeconds(25);
        EXPECT_EQ(boxes.shown.size(), before + 1) << boxes.shown.back().prompt;
        EXPECT_TRUE(Bytes(book) == damaged) << "a sample was written into the damaged sheet";
        EXPECT_EQ(w.RecordsCountLabel()->text().toStdString(), count);

        // The same workbook chosen again in the options: refused as damaged,
        // never offered for its samples, left as it is.
        before = boxes.shown.size();
        EXPECT_FALSE(site.LogEvery(Slot, 10, book)) << "logging stayed on";
        ASSERT_EQ(boxes.shown.size(), before + 1);
        EXPECT_EQ(boxes.shown.back().prompt,
                  Set671::FormatMessage(LanguageTexts(LogTexts::DamagedWorkbook), {book, Slot}));
        EXPECT_EQ(Devices[Slot].LogRequest, 0);
        site.wire.RunSeconds(25);
        EXPECT_TRUE(Bytes(book) == damaged) << "the workbook was written";
        EXPECT_EQ(w.RecordsCountLabel()->text().toStdString(), count);
    }
}
