// The analyzer's device window offscreen: its layout by group, views and
// sizes, the display drawn from the command table, the message line of each
// window, the keypad, the pop-up menu, closing, and its log rows.
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include "WindowFixture.h"
#include "families/qma/QMA2XX/QMAState.h"
#include "families/qma/QMADisplay.h"
#include "services/Help.h"
#include "logs/DeviceLogFiles.h"
#include "logs/LogCells.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "platform/Workbook.h"
#include "registry/ModelCatalogue.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

namespace {

using QMATest::WindowFixture;

std::string Text(QLabel* l) { return l->text().toStdString(); }

// Both helpers work without an analyzer on the wire: Answered writes straight into the command
// table, and SheetRows checks what reached the workbook, independently of the grid on screen. The
// tests reuse the same slot numbers, which works because the fixture resets the engine state
// around each test.
class QMAWindows : public WindowFixture {
protected:
    // The analyzer's readings, words and states as its answers leave them.
    void Answered(int d) {
        // Pairs of command table entry and value. Flags and words are strings, readings are
        // numbers. Entries 182 and 183 hold the same moment as the fixture's clock, so a log row
        // shows the same date and time from either source.
        const std::pair<int, Variant> values[] = {{1, Variant(1.5)},   {2, Variant(7.2)},   {3, Variant(25.0)},
                                                  {4, Variant("650")}, {6, Variant("0")},   {7, Variant("0")},
                                                  {8, Variant("0")},   {9, Variant("0")},   {10, Variant(1)},
                                                  {76, Variant(1)},    {175, Variant("0")}, {176, Variant("0")},
                                                  {177, Variant("0")}, {47, Variant(1.0)},  {49, Variant(4.0)},
                                                  {51, Variant(0.5)},  {105, Variant(7.0)}, {182, Variant("05/03/2021")},
                                                  {183, Variant("10:30:00")}};
        // This overwrites entries 7, 8, 10, 76 and 175 to 177 too, so a test that wants another
        // value there has to set it after calling Answered.
        for (const auto& [entry, v] : values) SetValid(d, entry, v);
    }
    // The rows of the device's data sheet, read back from its workbook.
    std::vector<std::vector<std::string>> SheetRows(int device, size_t columns) {
        Platform::WorkbookBinding b;
        b.DatabaseName = DeviceLogFiles[device].FileName;
        b.RecordSource = DeviceLogFiles[device].SheetName;
        b.Refresh();
        std::vector<std::vector<std::string>> rows;
        for (b.MoveFirst(); !b.Eof(); b.MoveNext()) {
            std::vector<std::string> row;
            // Cells are compared as text, so a date, a number and an empty cell can all be checked
            // against plain strings.
            for (size_t c = 0; c < columns; ++c) row.push_back(LogCells::CellText(b.Field(c)));
            rows.push_back(row);
        }
        // The log test goes on writing to this workbook and later removes it, so the binding is
        // not left open past the read.
        b.Close();
        return rows;
    }
};

TEST_F(QMAWindows, LayoutByGroupAtLoad) {
    struct Case { int device; const char *type, *subType; std::vector<int> hidden; bool dosingAB; };
    const Case cases[] = {{4, "QMA26", "1", {7, 8, 9, 10, 11, 12}, false},
                          {5, "QMA27", "0", {9, 12}, true},
                          {6, "QMA29", "2", {9, 12}, true},
                          {7, "QMA28", "0", {}, true}};
    // The windows of earlier cases stay open, so the expected cascade slot climbs 1, 2, 3, 4 while
    // the devices are 4 to 7.
    int slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        AddAnalyzer(c.device, c.type, c.subType);
        // Raised before the window opens, so that the zero expected below shows that loading
        // cleared it.
        Devices[c.device].ReqInstrSetting = -1;
        DevQMA* w = Open(c.device);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->IndexLoad, ++slot) << "the cascade slot after the window before";
        for (int l = 0; l <= 12; ++l) {
            const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), l) != c.hidden.end();
            // Labels 0 to 6 are skipped unless a case lists them, and none does; the message line
            // and its arrows among them come and go with the messages. For the QMA27, labels 9 and
            // 12 must be hidden and 7, 8, 10 and 11 not.
            if (l >= 7 || hidden) EXPECT_EQ(w->LabelsArray[l]->isHidden(), hidden) << "label " << l;
        }
        EXPECT_EQ(w->DosingABShape->isHidden(), !c.dosingAB);
        const bool qma26 = std::string(c.type) == "QMA26";
        // The QMA26 has its own layout: a larger main reading and a dosing lamp placed lower than
        // on the other three models.
        EXPECT_EQ(w->LabelsArray[1]->font().pointSizeF(), qma26 ? 18 : 15.75);
        EXPECT_EQ(w->DosingLEDShape->y(), Platform::TwipsToPixels(qma26 ? 1100 : 960));
        EXPECT_EQ(Text(w->LabelsArray[2]), "mg/L");
        EXPECT_EQ(Text(w->TypeLabel), LanguageTexts(290) + " " + Global::GetModelName(c.type) + c.subType);
        EXPECT_EQ(Text(w->ModelLabel), LanguageTexts(291) + " 01 v1.3a");
        EXPECT_EQ(w->SubTypeOfDevice, c.subType);
        // Key 3 opens the settings, and keys 4 and 6 page the messages back and forward; the other
        // five stay disabled.
        for (int k = 0; k < 8; ++k) EXPECT_EQ(w->SSCmdKeypad[k]->isEnabled(), k == 3 || k == 4 || k == 6) << k;
        EXPECT_EQ(Devices[c.device].RefreshRequest, -1);
        EXPECT_EQ(Devices[c.device].ReqInstrSetting, 0);
        EXPECT_EQ(w->Width(), 4500);
        EXPECT_EQ(w->Height(), 3100);
    }
}

TEST_F(QMAWindows, ViewsAndTheLogPeriodAtLoad) {
    AddAnalyzer(4, "QMA27", "0");
    // The double click's height and the taller one the main window's resize
    // gives a window with its log.
    struct Case { int16_t logs, logTime, stored; int height, resized; };
    // With logging on, a period of 60 is stored as 180 while 200 is kept; with logging off, 60 is
    // left as it is. The two heights differ only for a window with its log: 6150 by the double
    // click, 6250 by the main window's resize.
    for (const Case& c : {Case{0, 60, 60, 3460, 3460}, Case{-1, 60, 180, 6150, 6250}, Case{-1, 200, 200, 6150, 6250}}) {
        SCOPED_TRACE(c.logTime);
        Devices[4].LogRequest = c.logs;
        Devices[4].LogTime = c.logTime;
        // The log request and period are set before this call because the window takes its height
        // and corrects the period from them while loading.
        DevQMA* w = Open(4);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Devices[4].LogTime, c.stored);
        // The call toggles: the first one enlarges the window, the second brings back the compact
        // size, and the hint label changes its text each time.
        w->ChangeFormSize();
        EXPECT_EQ(w->Width(), 9500);
        EXPECT_EQ(w->Height(), c.height);
        EXPECT_EQ(Text(w->DblClickLabel), LanguageTexts(29));
        w->ChangeFormSize();
        EXPECT_EQ(w->Width(), 4500);
        EXPECT_EQ(w->Height(), 3100);
        EXPECT_EQ(Text(w->DblClickLabel), LanguageTexts(28));
        // The main window's resize of the selected device's window.
        Global::ResizeSelectedDeviceWindow(4);
        EXPECT_EQ(w->Height(), c.resized);
        // Raised only around the unload and put back at once, so the next case opens its window in
        // a running program.
        AppClosing = -1;
        w->Unload();
        AppClosing = 0;
        // Lets work still queued by the unload finish before the next pass opens a window in the
        // same slot.
        QApplication::processEvents();
    }
}

TEST_F(QMAWindows, TheDisplayFollowsTheTableAndTheFirmware) {
    AddAnalyzer(4, "QMA28", "0", "1.2a", "1.2a");
    DevQMA* w = Open(4);
    ASSERT_NE(w, nullptr);
    Answered(4);
    SetValid(4, 176, Variant("1"));  // the mV reading kept back from the display
    SetValid(4, 10, Variant(14));
    SetValid(4, 76, Variant(0));
    SetValid(4, 7, Variant("1"));
    w->UpdateLCD();
    EXPECT_EQ(Text(w->LabelsArray[1]), "1.50");
    EXPECT_EQ(Text(w->LabelsArray[8]), "7.20");
    EXPECT_EQ(Text(w->LabelsArray[7]), "25.0");
    EXPECT_EQ(Text(w->LabelsArray[10]), "\u00B0C");
    // Entry 4 still holds a valid 650; the dashes come from the flag in entry 176, not from a lost
    // reading.
    EXPECT_EQ(Text(w->LabelsArray[9]), "----");
    EXPECT_EQ(Text(w->LabelsArray[0]), LanguageTexts(4836));
    EXPECT_EQ(Text(w->LabelsArray[4]), LanguageTexts(4816));
    EXPECT_EQ(Text(w->LabelsArray[3]), LanguageTexts(4775));
    EXPECT_EQ(w->Lamps().sysErr, QMADisplay::Colour::Red) << "mode 0: the error lamp steady";
    // One red reading could not tell a steady lamp from a blinking one, so the lamps are refreshed
    // again and must still be red.
    w->UpdateLedsStatus();
    EXPECT_EQ(w->Lamps().sysErr, QMADisplay::Colour::Red);

    // A firmware outside the lists: the readings stay, the lamps follow.
    Devices[4].Version = Devices[4].VersionClass = "1.0";
    // 2.25 differs from the 1.50 already drawn, so a redraw under the unlisted firmware would show
    // up in label 1.
    SetValid(4, 1, Variant(2.25));
    SetValid(4, 76, Variant(2));
    w->UpdateLCD();
    EXPECT_EQ(Text(w->LabelsArray[1]), "1.50");
    w->UpdateLedsStatus();
    EXPECT_EQ(w->Lamps().alarm, QMADisplay::Colour::Red);
    EXPECT_EQ(w->Lamps().sysErr, QMADisplay::Colour::Off);

    // While an analyzer's log memory is read, every window's panel greys out.
    QMA2XX::Current().QMALogDownload.State = QMA2XX::QMALogDownloadState::Reading;
    EXPECT_EQ(Global::IsLogTransferActive(), -1);
    w->UpdateLedsStatus();
    EXPECT_EQ(w->Lamps().panel, QMADisplay::Colour::TransferGrey);
    // The alarm lamp was red just before, so Off shows that the transfer state overrides the lamps
    // and not only the panel colour.
    EXPECT_EQ(w->Lamps().alarm, QMADisplay::Colour::Off);
    QMA2XX::Current().QMALogDownload.State = QMA2XX::QMALogDownloadState::Idle;
    EXPECT_EQ(Global::IsLogTransferActive(), 0);
}

TEST_F(QMAWindows, TwoAnalyzersNameTheirOwnAlarmsAndPageApart) {
    AddAnalyzer(4, "QMA26", "1");
    AddAnalyzer(5, "QMA28", "0");
    DevQMA* bromine = Open(4);
    DevQMA* chlorine = Open(5);
    ASSERT_TRUE(bromine && chlorine);
    // Both analyzers get identical words: one digit set in entry 7 and two in entry 8 make three
    // messages each. Different texts can then come only from the model.
    for (int d : {4, 5}) {
        Answered(d);
        SetValid(d, 7, Variant("1"));
        SetValid(d, 8, Variant("11"));
    }
    bromine->UpdateLCD();
    chlorine->UpdateLCD();
    EXPECT_EQ(bromine->Messages().lastMessageIndex, 3);
    EXPECT_EQ(Text(bromine->LabelsArray[3]), LanguageTexts(4775));
    // On the first page there is nothing to go back to, so only the forward arrow, label 6, shows.
    EXPECT_TRUE(bromine->LabelsArray[5]->isHidden());
    EXPECT_FALSE(bromine->LabelsArray[6]->isHidden());
    bromine->KeypadClick(6);
    EXPECT_EQ(Text(bromine->LabelsArray[3]), LanguageTexts(5021)) << "bromine's high alarm";
    // Two clicks take this window to its third and last page, where the arrows swap. The other
    // window must stay on its second page.
    chlorine->KeypadClick(6);
    chlorine->KeypadClick(6);
    EXPECT_EQ(Text(chlorine->LabelsArray[3]), LanguageTexts(5023)) << "chlorine's low alarm";
    EXPECT_FALSE(chlorine->LabelsArray[5]->isHidden());
    EXPECT_TRUE(chlorine->LabelsArray[6]->isHidden());
    bromine->UpdateLCD();
    EXPECT_EQ(Text(bromine->LabelsArray[3]), LanguageTexts(5021)) << "a redraw keeps the page and the texts";
    // Two clicks back from page 2: the first reaches page 1 and the second has to stop there.
    bromine->KeypadClick(4);
    bromine->KeypadClick(4);
    EXPECT_EQ(bromine->Messages().currentMessageIndex, 1);

    // The words clear: the line and both arrows go.
    SetValid(5, 7, Variant("0"));
    SetValid(5, 8, Variant("0"));
    chlorine->UpdateLCD();
    for (int l : {3, 5, 6}) EXPECT_TRUE(chlorine->LabelsArray[l]->isHidden()) << l;
}

TEST_F(QMAWindows, KeypadButtonThreeOpensTheSettingsEditor) {
    AddAnalyzer(4, "QMA27", "0");
    DevQMA* w = Open(4);
    ASSERT_NE(w, nullptr);
    std::vector<int16_t> opened;
    // A recorder takes the place of the real editor, so the click returns at once. It holds a
    // local by reference and must not be called after the test body ends.
    Registry::Services().OpenSettings = [&](int16_t d) { opened.push_back(d); };
    w->SSCmdKeypad[3]->click();
    EXPECT_EQ(opened, std::vector<int16_t>{4});
    // F1: the window's help topic.
    TestSupport::RecordingShell shell;
    Global::SetHelpFilePath();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(w, &f1);
    ASSERT_EQ(shell.opened.size(), 1u);
    // Only the topic is compared, since the path before it depends on where the help file lies.
    EXPECT_NE(shell.opened[0].find("#topic5"), std::string::npos) << shell.opened[0];
    // The remote-keypad flag leaves the analyzer's keys as they are.
    Devices[4].EnableKeypad = 0;
    Global::UpdateKeypadFrame(4);
    EXPECT_TRUE(w->SSCmdKeypad[4]->isEnabled());
    EXPECT_FALSE(w->SSCmdKeypad[0]->isEnabled());
}

TEST_F(QMAWindows, DevicePopupMenuByWorkModeAndDeviceState) {
    AddAnalyzer(4, "QMA27", "0");
    DevQMA* w = Open(4);
    ASSERT_NE(w, nullptr);
    DevMenuState shown;
    Registry::Services().PopupDevMenu = [&](int16_t, const DevMenuState& m) { shown = m; };
    // The four states use the program's -1 for true and 0 for false; `full` picks the wide window.
    struct Case {
        int16_t online, enabled, connected, logs;
        bool full;
        // connect, disconnect, enable, disable, options, settings, special, device log, checked
        std::array<bool, 9> items;
    };
    // Connect needs online, enabled and not connected; Disconnect, Settings and the special
    // options need a live connection. Options is off for a disabled device, and online also while
    // disconnected. The device log follows Options but needs logging on, and its check mark needs
    // the wide window as well: rows one and two differ only in that.
    const Case cases[] = {
        {-1, -1, -1, -1, true, {false, true, false, true, true, true, true, true, true}},
        {-1, -1, -1, -1, false, {false, true, false, true, true, true, true, true, false}},
        {-1, -1, 0, -1, false, {true, false, false, true, false, false, false, false, false}},
        {-1, 0, 0, -1, false, {false, false, true, false, false, false, false, false, false}},
        {0, -1, 0, -1, true, {false, false, false, true, true, false, false, true, true}},
        {0, -1, 0, 0, true, {false, false, false, true, true, false, false, false, false}},
        {0, 0, 0, -1, false, {false, false, true, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        WorkOnline = c.online;
        Devices[4].Enabled = c.enabled;
        Devices[4].Connected = c.connected;
        Devices[4].LogRequest = c.logs;
        // The width alone is changed, without ChangeFormSize, so the check mark is judged from the
        // window's current width.
        w->SetWidth(c.full ? 9500 : 4500);
        QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        // sendEvent delivers the press before it returns, so `shown` already holds this case's
        // menu on the next line.
        QApplication::sendEvent(w->SSPanel1, &right);
        const std::array<bool, 9> got{shown.connectEnabled,  shown.disconnectEnabled, shown.enableEnabled,
                                      shown.disableEnabled,  shown.optionsEnabled,    shown.settingsEnabled,
                                      shown.specialOptionsShown, shown.deviceLogEnabled, shown.deviceLogChecked};
        EXPECT_EQ(got, c.items) << "online " << c.online << " enabled " << c.enabled << " connected " << c.connected
                                << " logs " << c.logs << " full " << c.full;
        EXPECT_EQ(shown.graphicLogEnabled, shown.deviceLogEnabled);
        EXPECT_TRUE(shown.instrumentLogShown) << "the analyzer's measurement log is offered in every state";
    }
}

TEST_F(QMAWindows, ClosingAsksDisconnectsAndRestoresTheUnit) {
    AddAnalyzer(4, "QMA27", "0");
    // A QPointer turns null when the window is destroyed, whereas a plain pointer would dangle
    // after the confirmed close.
    QPointer<DevQMA> w = Open(4);
    ASSERT_TRUE(w);
    WorkOnline = -1;
    // The two units are set apart on purpose: closing has to copy 0 over the 1, which would be
    // invisible if they were equal.
    Devices[4].TempUnitShown = 0;
    Devices[4].TempUnit = 1;
    // The answer is queued before the click because the question is asked and answered inside it.
    boxes.Answer(Platform::IdNo);
    w->CmdClose->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(279) + " 4 " + LanguageTexts(301));
    EXPECT_EQ(boxes.shown[0].title, LanguageTexts(302));
    EXPECT_NE(Devices[4].DeviceWindowOpen, 0) << "No keeps the window";
    // A refused close must not have begun its work: the unit is restored only once the operator
    // says Yes.
    EXPECT_EQ(Devices[4].TempUnit, 1);
    boxes.Answer(Platform::IdYes);
    w->CmdClose->click();
    QApplication::processEvents();
    EXPECT_EQ(Devices[4].DeviceWindowOpen, 0);
    EXPECT_EQ(Devices[4].Connected, 0);
    EXPECT_EQ(Devices[4].TempUnit, 0);
}

TEST_F(QMAWindows, LogRowsBySheetAndGridColumns) {
    // `cells` is how many sheet columns are read back, and `lastColumn` is the right edge of the
    // selection expected on the new grid row.
    struct Case {
        int device;
        const char *type, *subType, *version, *versionClass, *sheet;
        size_t cells;
        std::vector<std::string> grid;  // the new grid row, columns 0..
        int lastColumn;
    };
    // Each value can be traced to Answered: in the QMA26 row, 1.5 is entry 1, 4.0 entry 49, 0.5
    // entry 51 and 1.0 entry 47, with one decimal instead of two. In the other rows 7.00 is entry
    // 105, not the pH reading of 7.2. Only the QMA28 fills column 8, with 650. The QMA29 writes to
    // a sheet named after the QMA270.
    const Case cases[] = {
        {4, "QMA26", "1", "1.1a", "1.1a", "QMA261$", 6, {"05/03/2021", "10:30:00", "1.5", "4.0", "0.5", "1.0", ""}, 6},
        {5, "QMA29", "0", "1.3a", "1.3", "QMA270$", 7,
         {"05/03/2021", "10:30:00", "1.50", "", "", "1.00", " -- ", "7.00", "", "25.0"}, 9},
        {6, "QMA28", "0", "1.2b", "1.2b", "QMA280$", 8,
         {"05/03/2021", "10:30:00", "1.50", "", "", "1.00", " -- ", "7.00", "650", "25.0"}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        AddAnalyzer(c.device, c.type, c.subType, c.version, c.versionClass);
        Devices[c.device].LogRequest = -1;
        DevQMA* w = Open(c.device);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(DeviceLogFiles[c.device].SheetName, c.sheet);
        Answered(c.device);
        // Has to follow Answered, which sets this flag to "0".
        SetValid(c.device, 175, Variant("1"));  // pH kept back: " -- " with the flags' writer
        w->NewLogRecord();
        const Platform::Grid& grid = w->LogGrid();
        // Two rows stand above the first sample, so one record makes three rows and the sample is
        // row 2.
        ASSERT_EQ(grid.Rows(), 3);
        for (size_t k = 0; k < c.grid.size(); ++k) EXPECT_EQ(grid.TextMatrix(2, static_cast<int>(k)), c.grid[k]) << k;
        const auto rows = SheetRows(c.device, c.cells);
        ASSERT_EQ(rows.size(), 1u);
        // The model's table gives the sheet cell for each grid column; a negative entry means the
        // column has no cell. Grid and sheet must then agree cell by cell.
        const std::vector<int> cells = Registry::ModelOfCode(c.type)->Log.GridCells;
        for (size_t k = 0; k < cells.size(); ++k)
            if (cells[k] >= 0 && static_cast<size_t>(cells[k]) < c.cells)
                EXPECT_EQ(rows[0][static_cast<size_t>(cells[k])], c.grid[k]) << "grid column " << k;
        // With nothing selected, value(0) yields an empty range, so the check fails instead of
        // reading past the list.
        EXPECT_EQ(grid.Widget()->selectedRanges().value(0).rightColumn(), c.lastColumn);
    }

    // Firmware without a writer: no row anywhere.
    Devices[5].Version = Devices[5].VersionClass = "1.2c";
    // Taken from the device slot because the loop's pointer is out of scope; the window itself is
    // still open.
    DevQMA* w = dynamic_cast<DevQMA*>(Devices[5].DeviceWindow.get());
    w->NewLogRecord();
    EXPECT_EQ(w->LogGrid().Rows(), 3);
    EXPECT_EQ(SheetRows(5, 7).size(), 1u);

    // Full at MaxSamples: the label shows and the workbook is left alone.
    Devices[5].Version = "1.3a";
    Devices[5].VersionClass = "1.3";
    // One sample is stored already. The next call reaches the limit of 2 with the label still
    // hidden; the call after that shows the label and adds nothing to the sheet.
    Devices[5].MaxSamples = 2;
    w->NewLogRecord();
    EXPECT_TRUE(w->LabelFullLog->isHidden());
    w->NewLogRecord();
    EXPECT_FALSE(w->LabelFullLog->isHidden());
    EXPECT_EQ(SheetRows(5, 7).size(), 2u);
    // The message after << is evaluated only on failure, when the list has an element 0.
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].prompt;

    // A sample the workbook does not take is not shown, said once, and ends the logging.
    Devices[5].MaxSamples = 10;
    // The limit is raised first so that the record gets as far as the workbook. Remove takes a
    // name relative to the folder, hence the folder's path is cut from the front of the full file
    // name.
    folder.Remove(DeviceLogFiles[5].FileName.substr(folder.Path().size()));
    w->NewLogRecord();
    // Four rows are the two at the top and the two samples stored earlier; the failed one is not
    // added.
    EXPECT_EQ(w->LogGrid().Rows(), 4);
    EXPECT_EQ(Devices[5].LogRequest, 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    // rfind with position 0 tests only how the prompt begins, since more text may follow the
    // device number and file name.
    EXPECT_EQ(boxes.shown[0].prompt.rfind(Set671::FormatMessage(LanguageTexts(4726), {5, DeviceLogFiles[5].FileName}), 0),
              0u)
        << boxes.shown[0].prompt;
    EXPECT_EQ(boxes.shown[0].title, LanguageTexts(4724));
}

}  // namespace
