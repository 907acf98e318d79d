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
