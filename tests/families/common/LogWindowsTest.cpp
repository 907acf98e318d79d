// The log lots window, the lot interval dialog, the log data window and the
// export dialog, offscreen, through their methods and controls, with the
// download's state scripted.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>

#include "EngineReset.h"
#include "InstrLogFixture.h"
#include "WindowChecks.h"
#include "engine/LifeState.h"
#include "families/common/logs/ChangeLotFrm.h"
#include "families/common/logs/LogDataForm.h"
#include "families/common/logs/LogLotsForm.h"
#include "logs/DeviceLogFiles.h"
#include "logs/ExportForm.h"
#include "logs/LogCells.h"
#include "logs/ReportTables.h"
#include "platform/FitText.h"
#include "platform/Grid.h"
#include "platform/MessageBox.h"
#include "platform/ReportPreview.h"
#include "platform/Twips.h"
#include "platform/Workbook.h"
#include "registry/StoredFields.h"

using namespace InstrLogTest;

namespace {

// Runs `act` on the modal dialog of type W that the next call opens, then
// closes it (unless `act` did).
template <class W>
bool WhenShown(const std::function<void(W&)>& act) {
    // The callback runs after this function has returned, so it holds its own copy of `act` and a
    // shared flag rather than references to locals that would be gone by then.
    auto found = std::make_shared<bool>(false);
    // A zero timer fires only once an event loop runs. The next one is the nested loop of the
    // modal dialog, so WhenShown has to come before the call that opens the dialog: that call does
    // not return until the dialog is closed.
    QTimer::singleShot(0, [act, found] {
        auto* w = dynamic_cast<W*>(QApplication::activeModalWidget());
        if (!w) return;
        *found = true;
        act(*w);
        // An `act` that presses the dialog's own button has already closed it. Rejecting it then
        // could overwrite the answer the caller is about to read, so only a dialog still visible
        // is rejected.
        if (w->isVisible()) w->reject();
    });
    return true;
}

// The enabled state of Get/Stop, Open, Interval, Erase and Close, in that order, to be compared
// with one list. Help is not among these five; the button test checks it separately.
std::vector<bool> Enabled(const LogLotsForm& f) {
    std::vector<bool> out;
    for (int i = 0; i <= 4; ++i) out.push_back(f.LogLotsCmd[static_cast<size_t>(i)]->isEnabled());
    return out;
}

// Puts a scripted instrument memory through the engine's real download into a lots window, and
// reads written workbooks back as text. The tests thus compare what the user sees and what lies on
// disk, not the parser's inner data.
class LogWindows : public InstrLogFixture {
protected:
    void SetUp() override {
        InstrLogFixture::SetUp();
        Global::SetLogTemplateName();
        Global::PutItemStringsIntoMDB();
        // The export dialog leaves its answer in this global, so the choice made by one test would
        // otherwise still stand in the next.
        ExportChoice = 0;
    }

    // The lots of the memory downloaded into the open lots window.
    void Download(LogLotsForm& form, kvsim::LogMemory memory) {
        // The click starts a download only while the button means Get, so a running download must
        // be stopped before this helper is used. Feed then plays the instrument's part, and
        // LoadInformation puts the finished lots into the grid.
        form.LogLotsCmd_Click(LogLotsForm::GetOrStop);
        Feed(memory);
        // The flags taken over by these windows use -1 for true and 0 for false, hence the
        // comparison with -1. A failed ASSERT leaves this helper only: the grid stays unloaded
        // while the calling test goes on.
        ASSERT_EQ(LogData::LogLotsReady, -1);
        form.LoadInformation();
    }
    // A row of the lots grid as its eight cells.
    static std::vector<std::string> Row(LogLotsForm& form, int row) {
        std::vector<std::string> out;
        for (int c = 0; c < 8; ++c) out.push_back(form.LogLotsGrid().TextMatrix(row, c));
        return out;
    }
    // A pH lot supplies the interval and the end moment; the kind and the records are then
    // replaced. The values start at -100, so "-100" is what the tests look for in the first row of
    // the grid, the workbook, the text and the PDF.
    static kvsim::LotScript ORPLot(int records, int interval, int day, int hour, int minute) {
        kvsim::LotScript lot = PHLot(records, interval, day, hour, minute);
        lot.orp = true;
        lot.records = kvsim::LotScript::Ramp(records, -100, 5, 0);
        return lot;
    }
    // A lot with a header but no records. It still takes a lot number, which is how a grid row and
    // a lot number can get out of their usual step.
    static kvsim::LotScript Recordless(int day, int hour) {
        kvsim::LotScript lot = PHLot(0, 10, day, hour, 0);
        return lot;
    }
    // The records of one sheet as cell texts. The column headings are not counted as a record, so
    // element 0 is the first line of data.
    static std::vector<std::vector<std::string>> SheetRows(const std::string& path, const std::string& sheet) {
        std::vector<std::vector<std::string>> out;
        Platform::Workbook book = Platform::Workbook::Open(path);
        Platform::WorkSheet& s = book.Sheet(sheet);
        for (size_t r = 0; r < s.RecordCount(); ++r) {
            std::vector<std::string> cells;
            for (size_t c = 0; c < s.Columns().size(); ++c) cells.push_back(LogCells::CellText(s.Cell(r, c)));
            out.push_back(cells);
        }
        return out;
    }

    // Answers for the file and print dialogs, to be set before the call that opens them. Save
    // answers are used up in order, and nullopt stands for Cancel.
    TestSupport::ScriptedCommonDialogs dialogs;
};

}  // namespace

TEST_F(LogWindows, LotsButtonsFollowTheDownloadState) {
    LogLotsForm form(Dev);
    using V = std::vector<bool>;
    // The states as the other tests reach them: 21 idle, also after a finished download; 22
    // interval command sent; 23 download running; 24 erase sent; 25 command without answer; 28
    // download stopped by the user. Open needs both state 21 and a selected lot, and during a
    // download only Stop is left, not even Close.
    struct Case {
        int16_t state;
        bool answering, selected;
        V enabled;  // Get/Stop, Open, Interval, Erase, Close
    } cases[] = {
        {21, true, false, V{true, false, true, true, true}},
        {21, true, true, V{true, true, true, true, true}},
        {25, false, true, V{false, false, false, false, true}},
        {22, true, true, V{false, false, false, false, true}},
        {23, true, true, V{true, false, false, false, false}},
        {24, true, true, V{false, false, false, false, true}},
        {28, false, true, V{true, false, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Devices[Dev].Answering = c.answering ? -1 : 0;
        LogData::LogLotSelected = c.selected ? -1 : 0;
        LogDownloadState = c.state;
        form.SetLogLotsButtons();
        EXPECT_EQ(Enabled(form), c.enabled);
        EXPECT_TRUE(form.LogLotsCmd[LogLotsForm::HelpButton]->isEnabled());
    }
    // States 26 and 27 leave the buttons as they are.
    LogDownloadState = 27;
    form.SetLogLotsButtons();
    // This is the set that the last case of the table, state 28, left behind. A change in that row
    // has to be repeated here.
    EXPECT_EQ(Enabled(form), (V{true, false, true, true, true}));
}

TEST_F(LogWindows, GetStopAndTheLotsOfADownload) {
    LogLotsForm form(Dev);
    EXPECT_EQ(Devices[Dev].LogLotsWindowOpen, -1);
    // The test texts read as T and their number, so the expectations name a text and not its
    // wording. The 4 is the device number.
    EXPECT_EQ(form.windowTitle().toStdString(), "T4650 - T4681 4");
    EXPECT_EQ(form.LogLotsGrid().Rows(), 25);
    // The degree sign is written as its two UTF-8 bytes. The literal is split before the C because
    // C is a hexadecimal digit and would be read as part of the \xB0 escape.
    EXPECT_EQ(form.LogLotsGrid().TextMatrix(0, 5), "T4139 (\xC2\xB0" "C)");
    EXPECT_EQ(form.LogLotsGrid().ColWidth(7), 910);

    // Get: the 24 pages asked for, the button turned into Stop.
    form.LogLotsCmd_Click(LogLotsForm::GetOrStop);
    // The tag tells what the first button does at its next click: "1" is Get, "2" is Stop. The
    // closing question depends on it as well.
    EXPECT_EQ(form.Tag(), "2");
    EXPECT_EQ(form.LogLotsCmd[0]->text().toStdString(), "T4661");
    EXPECT_EQ(LogDownloadState, 23);
    EXPECT_EQ(Queued().size(), 24u);
    EXPECT_FALSE(form.LogFrameGauge->isHidden());
    // Stop answered No: nothing changes; Yes: the requests go, state 28.
    boxes.Answer(Platform::IdNo);
    form.LogLotsCmd_Click(LogLotsForm::GetOrStop);
    EXPECT_EQ(form.Tag(), "2");
    EXPECT_EQ(LogDownloadState, 23);
    EXPECT_EQ(boxes.shown.back().prompt, "T4663");
    // The second button, No, is the default, so a stray Enter does not break off a running
    // download.
    EXPECT_EQ(boxes.shown.back().style, Platform::MbYesNo | Platform::MbDefaultButton2 | Platform::MbCritical);
    boxes.Answer(Platform::IdYes);
    form.LogLotsCmd_Click(LogLotsForm::GetOrStop);
    EXPECT_EQ(form.Tag(), "1");
    EXPECT_EQ(LogDownloadState, 28);
    EXPECT_TRUE(Queued().empty());

    // A download of three lots (one of them ORP) and a lot without records.
    kvsim::LogMemory memory =
        MemoryWith({Recordless(3, 8), PHLot(24, 60, 5, 10, 0), ORPLot(10, 15, 6, 9, 30), PHLot(5, 1, 7, 0, 4)});
    Download(form, memory);
    EXPECT_EQ(LogDownloadState, 21);
    EXPECT_EQ(form.Tag(), "1") << "the end of the download turns Stop back into Get";
    EXPECT_EQ(form.LogLotsGrid().Rows(), 25);
    EXPECT_EQ(Row(form, 1)[1], "");
    // Row 1 carries no lot, so lot n normally stands in row n + 1. Lot 1 has no records and gets
    // no row, which moves lot 2 up to row 2. The moment shown is that of the last record, followed
    // by the interval of 60 minutes and the 24 records.
    EXPECT_EQ(Row(form, 2), (std::vector<std::string>{"2", "2014/03/05", "10:00", "T4708", "T4709", "T4708", "60", "24"}))
        << "lot 1 is the lot without records";
    EXPECT_EQ(Row(form, 3), (std::vector<std::string>{"3", "2014/03/06", "09:30", "T4709", "T4708", "T4709", "15", "10"}));
    EXPECT_EQ(Row(form, 4)[0], "4");
    EXPECT_EQ(form.LotOfRow(3), 3);
    EXPECT_EQ(form.LogFrameGauge->value(), 28);
    EXPECT_EQ(LogData::NewLogLotsToShow, 0);

    // Row 1 is no lot; a lot row enables Open.
    form.LogLotsGrid_Click(1);
    EXPECT_EQ(LogData::LogLotSelected, 0);
    EXPECT_FALSE(form.LogLotsCmd[LogLotsForm::OpenLot]->isEnabled());
    form.LogLotsGrid_Click(3);
    EXPECT_EQ(LogData::LogLotSelected, -1);
    EXPECT_TRUE(form.LogLotsCmd[LogLotsForm::OpenLot]->isEnabled());

    // Open on the row after the lot without records opens the lot of that row.
    int16_t openedLot = 0;
    // `openedLot` can be captured by reference because the callback runs inside the click below,
    // while this test's locals still exist.
    WhenShown<LogDataForm>([&](LogDataForm& data) { openedLot = data.LotNo; });
    form.LogLotsCmd_Click(LogLotsForm::OpenLot);
    EXPECT_EQ(openedLot, 3);
    // A double click opens the lot of its row too.
    openedLot = 0;
    WhenShown<LogDataForm>([&](LogDataForm& data) { openedLot = data.LotNo; });
    form.LogLotsGrid_DblClick(2);
    EXPECT_EQ(openedLot, 2);
    EXPECT_EQ(Devices[Dev].LogDataWindowOpen, 0);
}

TEST_F(LogWindows, ManyLotsFillTheGridWithoutBlankRows) {
    LogLotsForm form(Dev);
    std::vector<kvsim::LotScript> lots;
    // The lots end at rising, distinct moments: i = 0 gives day 1 at 1:00, i = 9 day 1 at 10:00, i
    // = 10 day 2 at 1:00, and i = 29 day 3 at 10:00.
    for (int i = 0; i < 30; ++i) lots.push_back(PHLot(2, 10, 1 + i / 10, 1 + i % 10, 0));
    Download(form, MemoryWith(lots));
    // The heading, the empty row 1 and 30 lots make 32 rows. The 25 rows seen with few lots are a
    // minimum, not a limit.
    EXPECT_EQ(form.LogLotsGrid().Rows(), 32);
    EXPECT_EQ(form.LogLotsGrid().TextMatrix(31, 0), "30");
}

TEST_F(LogWindows, EraseAndClosing) {
    LogLotsForm form(Dev);
    boxes.Answer(Platform::IdNo);
    form.LogLotsCmd_Click(LogLotsForm::EraseLog);
    EXPECT_EQ(boxes.shown.back().prompt, "T4704");
    EXPECT_TRUE(Queued().empty());
    boxes.Answer(Platform::IdYes);
    form.LogLotsCmd_Click(LogLotsForm::EraseLog);
    EXPECT_EQ(LogDownloadState, 24);
    EXPECT_EQ(Queued(), std::vector<std::string>{"LDE"});
    EXPECT_EQ(form.StatusBarSSPanel->text().toStdString(), "   T4669");
    EXPECT_EQ(form.StatusBarSSPanel->property("ForeColor").toInt(), 255);
    EXPECT_EQ(Enabled(form), (std::vector<bool>{false, false, false, false, true}));

    // While a download runs the title-bar close asks first; No keeps it.
    LogDownloadState = 21;
    form.SetLogLotsButtons();
    form.show();
    form.LogLotsCmd_Click(LogLotsForm::GetOrStop);
    boxes.Answer(Platform::IdNo);
    form.close();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(boxes.shown.back().prompt, "T4663");
    EXPECT_EQ(Devices[Dev].LogLotsWindowOpen, -1);
    boxes.Answer(Platform::IdYes);
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Devices[Dev].LogLotsWindowOpen, 0);
    // Closing during a download goes back to the idle state 21, whereas Stop leaves 28.
    EXPECT_EQ(LogDownloadState, 21);
    EXPECT_EQ(CommandTable[Dev][35].Requested, 0);
    // The download's page requests must be gone. The erase command queued earlier in this test is
    // no part of the download and may still be waiting.
    EXPECT_TRUE(Queued().empty() || Queued() == std::vector<std::string>{"LDE"});
    // The form object still exists here, so it is the closing and not the destructor that takes
    // the window away from the engine.
    EXPECT_EQ(LogData::CurrentLotsView(), nullptr);
}

TEST_F(LogWindows, IntervalDialogSendsTheMinutesAsOneCharacter) {
    LogLotsForm lots(Dev);
    // The minutes travel as the character with code 48 + minutes: 1 gives "1" (49), 10 gives ":"
    // (58) and 60 gives "l" (108). Accepted values run from 1 to 60; 0, 61, 99 and an empty field
    // are refused.
    struct Case {
        const char* typed;
        const char* sent;  // "" refused
    } cases[] = {{"1", "LOG1"}, {"10", "LOG:"}, {"60", "LOGl"}, {"7", "LOG7"}, {"0", ""}, {"61", ""}, {"99", ""}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts afresh: an accepted case before it has left a command in the queue and
        // the state at 22.
        ClearQueues();
        boxes.shown.clear();
        LogDownloadState = 21;
        ChangeLotFrm dialog(Dev);
        EXPECT_EQ(dialog.IntervalMaskEdBox->displayText().toStdString(), "__");
        dialog.IntervalMaskEdBox->setText(c.typed);
        dialog.ChangeLotCmd_Click(0);
        if (*c.sent) {
            EXPECT_EQ(Queued(), std::vector<std::string>{c.sent});
            EXPECT_EQ(DeviceLinks[Dev].HighQueue().front().Code, 163);
            EXPECT_EQ(LogDownloadState, 22);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            // The dialog was not opened from the lots window, yet that window's buttons follow, so
            // sending the command also refreshes an open lots window.
            EXPECT_EQ(Enabled(lots), (std::vector<bool>{false, false, false, false, true}));
        } else {
            EXPECT_TRUE(Queued().empty());
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].prompt, "T4665");
            EXPECT_EQ(boxes.shown[0].title, "T4666");
            EXPECT_EQ(dialog.IntervalMaskEdBox->displayText().toStdString(), "__");
            EXPECT_EQ(LogDownloadState, 21);
        }
    }
    // Reading starts at the first position and ends at the first blank of the mask: "7_" is 7,
    // while "_7" has no leading digit and gives 0, which lies outside the accepted range.
    EXPECT_EQ(ChangeLotFrm::ReadMinutes("7_"), 7);
    EXPECT_EQ(ChangeLotFrm::ReadMinutes("_7"), 0);
    // Cancel sends nothing.
    ClearQueues();
    ChangeLotFrm dialog(Dev);
    dialog.IntervalMaskEdBox->setText("5");
    dialog.ChangeLotCmd_Click(1);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(LogWindows, DataWindowShowsTheLotByItsKind) {
    LogLotsForm lots(Dev);
    Download(lots, MemoryWith({PHLot(100, 10, 4, 12, 0), ORPLot(3, 15, 5, 8, 0)}));
    {
        // The instrument stores only the last record's moment, so earlier ones are counted back.
        // Record 1 of 100 lies 99 x 10 = 990 minutes, or 16 h 30 min, before 4 March 12:00, that
        // is 3 March 19:30.
        LogDataForm data(Dev, 1);
        EXPECT_EQ(LogData::LogDataShown, -1);
        EXPECT_EQ(Devices[Dev].LogDataWindowOpen, -1);
        Platform::Grid& g = data.MLogDataGrid();
        EXPECT_EQ(g.Cols(), 6);
        // Records begin at grid row 2, so 100 of them need 102 rows and record 100 stands in row
        // 101.
        EXPECT_EQ(g.Rows(), 102);
        EXPECT_EQ(g.ColWidth(1), 1199);
        EXPECT_EQ(g.ColWidth(4), 1) << "no mV in a pH lot";
        EXPECT_EQ(g.TextMatrix(2, 0), "1");
        EXPECT_EQ(g.TextMatrix(2, 1), "2014/03/03");
        EXPECT_EQ(g.TextMatrix(2, 2), "19:30");
        EXPECT_EQ(g.TextMatrix(2, 3), "7.00");
        EXPECT_EQ(g.TextMatrix(2, 5), "25.0");
        EXPECT_EQ(g.TextMatrix(101, 2), "12:00");
        EXPECT_EQ(data.LogRecNoLabel->text().toStdString(), "100 T4683");
        EXPECT_TRUE(data.CmdLogFile[LogDataForm::Export]->isEnabled());
        EXPECT_EQ(data.windowTitle().toStdString(), "T4680 - T4681 4 - T4682 1");
    }
    EXPECT_EQ(LogData::LogDataShown, 0);
    EXPECT_EQ(Devices[Dev].LogDataWindowOpen, 0);
    LogDataForm orp(Dev, 2);
    Platform::Grid& g = orp.MLogDataGrid();
    EXPECT_EQ(g.Rows(), 25);
    // Columns that do not belong to the lot's kind are narrowed to a width of 1 instead of being
    // removed, so column numbers mean the same for both kinds. In an ORP lot these are pH (3) and
    // temperature (5), and the temperature cells stay empty as well.
    EXPECT_EQ(g.ColWidth(3), 1);
    EXPECT_EQ(g.ColWidth(4), 1599);
    EXPECT_EQ(g.ColWidth(5), 1);
    EXPECT_EQ(g.TextMatrix(0, 5), "");
    EXPECT_EQ(g.TextMatrix(2, 4), "-100");
    EXPECT_EQ(g.TextMatrix(2, 5), "");
}

TEST_F(LogWindows, DataWindowAfterAFailedStoreShowsNothingOfAnEarlierLot) {
    LogLotsForm lots(Dev);
    Download(lots, MemoryWith({PHLot(4, 10, 4, 12, 0), PHLot(6, 10, 5, 8, 0)}));
    { LogDataForm first(Dev, 1); }
    // The first window has already stored and shown lot 1. Failing just the inserts into this
    // table makes the second window's store break while rows of another lot could still be at hand
    // to be shown by mistake.
    Platform::Database::SetStatementHook([](const std::string& sql) {
        if (sql.rfind("INSERT INTO MeasLogData", 0) == 0) throw Platform::DbError("locked");
    });
    LogDataForm second(Dev, 2);
    // The hook is static and would outlive the test, so it is taken out before the first check.
    Platform::Database::SetStatementHook(nullptr);
    EXPECT_EQ(boxes.shown.back().prompt, "T4713");
    EXPECT_EQ(second.ShownSamples(), 0);
    EXPECT_EQ(second.MLogDataGrid().TextMatrix(2, 1), " ");
    EXPECT_FALSE(second.CmdLogFile[LogDataForm::Export]->isEnabled());
    EXPECT_TRUE(second.LogRecNoLabel->isHidden());
    EXPECT_TRUE(second.CmdLogFile[LogDataForm::CloseWindow]->isEnabled());
}

TEST_F(LogWindows, ExportDialogAnswers) {
    for (int16_t caller : {3, 4}) {
        ExportCaller = caller;
        ExportForm f;
        EXPECT_EQ(f.windowTitle().toStdString(), "T3120");
        // The two callers differ in the caption of the first choice; the title and the preselected
        // option are the same.
        EXPECT_EQ(f.ExportOption[0]->text().toStdString(), caller == 3 ? "T3121" : "T3126");
        EXPECT_TRUE(f.ExportOption[0]->isChecked());
    }
    ExportForm a;
    a.ExportCmd_Click();
    // 1 is the first option, the workbook, 2 the second, the text file, and 0 means cancelled.
    EXPECT_EQ(ExportChoice, 1);
    ExportForm b;
    b.ExportOption[1]->setChecked(true);
    b.ExportCmd_Click();
    EXPECT_EQ(ExportChoice, 2);
    ExportForm c;
    c.CancelCmd_Click();
    EXPECT_EQ(ExportChoice, 0);
    // The close box is a Cancel, whatever the last export chose.
    ExportChoice = 2;
    ExportForm d;
    d.show();
    d.close();
    EXPECT_EQ(ExportChoice, 0);
}

TEST_F(LogWindows, ExportDialogShowsItsChoicesWhole) {
    // The short T-number texts would fit anywhere. Only the real wording shows whether a caption
    // is cut.
    TestSupport::LoadEnglishTexts();
    for (int16_t caller : {3, 4}) {
        ExportCaller = caller;
        ExportForm f;
        for (const QRadioButton* o : f.ExportOption) {
            EXPECT_LE(o->sizeHint().width(), o->width()) << o->text().toStdString() << " is cut";
            // The option's geometry is given in the coordinates of its parent, the frame, which
            // are those of the frame's own rect().
            EXPECT_TRUE(f.ExportFrame->rect().contains(o->geometry())) << o->text().toStdString();
        }
        EXPECT_TRUE(f.rect().contains(f.ExportFrame->geometry()));
        EXPECT_TRUE(f.rect().contains(f.ExportCmd->geometry()));
        EXPECT_FALSE(f.rect().intersects(f.CancelCmd->geometry())) << "Cancel lies beyond the right edge";
    }
}

// The lot window's buttons keep their width; a caption longer than its button
// ("Graphic Log") is drawn smaller, whole.
TEST_F(LogWindows, DataWindowButtonsShowTheirCaptionsWhole) {
    TestSupport::LoadEnglishTexts();
    LogLotsForm lots(Dev);
    Download(lots, MemoryWith({PHLot(3, 10, 4, 12, 0)}));
    LogDataForm data(Dev, 1);
    for (const QPushButton* b : data.CmdLogFile) {
        // The button array has places without a button.
        if (!b) continue;
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_FALSE(b->text().isEmpty());
        EXPECT_LE(Platform::CaptionWidth(*b), b->width()) << "cut";
        // Guards against making a caption fit by widening its button instead of shrinking its
        // font.
        EXPECT_EQ(b->width(), Platform::TwipsToPixels(1095));
    }
}

TEST_F(LogWindows, WorkbookExportOfBothKinds) {
    LogLotsForm lots(Dev);
    Download(lots, MemoryWith({PHLot(3, 10, 4, 12, 0), ORPLot(2, 15, 5, 8, 0)}));
    struct Case {
        int lot;
        const char* file;
        const char* sheet;
        int mode;
        // The first record's moment is again counted back from the end: 3 records at 10 minutes
        // ending 12:00 start at 11:40, and 2 at 15 minutes ending 08:00 start at 07:45.
        std::vector<std::string> firstRow;
    } cases[] = {
        {1, "ph lot.txt", "pH671ML", 3, {"2014/03/04", "11:40", "7.00", "25.0", ""}},
        {2, "orp lot", "ORP671ML", 4, {"2014/03/05", "07:45", "-100", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        LogDataForm data(Dev, static_cast<int16_t>(c.lot));
        // Both answers must be ready before the click, which runs the export dialog and the file
        // dialog to their end before it returns.
        dialogs.saveAnswers.push_back(folder.File(c.file));
        WhenShown<ExportForm>([](ExportForm& f) { f.ExportCmd_Click(); });
        data.CmdLogFile_Click(LogDataForm::Export);
        // Without a dot find() gives npos and substr() keeps the whole name, so "orp lot" becomes
        // "orp lot.xlsx".
        const std::string path = folder.File(std::string(c.file).substr(0, std::string(c.file).find('.')) + ".xlsx");
        EXPECT_EQ(data.MLogFileName, path);
        const auto rows = SheetRows(path, c.sheet);
        ASSERT_EQ(rows.size(), static_cast<size_t>(LogData::Lot(c.lot).RecordCount));
        EXPECT_EQ(rows[0], c.firstRow);
        const auto device = SheetRows(path, "Device");
        ASSERT_EQ(device.size(), 1u);
        EXPECT_EQ(device[0][0], "4");
        EXPECT_EQ(device[0][1], "224");
        EXPECT_EQ(device[0][2], "DI671");
        EXPECT_EQ(device[0][4], std::to_string(c.mode));
        EXPECT_TRUE(data.CmdLogFile[LogDataForm::Export]->isEnabled());
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].prompt;
    }
    // The report header of the last button.
    auto header = Registry::OpenNetworkDatabase()->Query("SELECT DeviceNo, DeviceType FROM ReportData");
    EXPECT_EQ(header[0][0].ToInt(), 4);
}

TEST_F(LogWindows, WorkbookNamesRefusedAskedAndReported) {
    struct Name {
        const char* chosen;
        const char* used;
    } names[] = {{"/d/lot.txt", "/d/lot.xlsx"},
                 {"/d/lot.xls", "/d/lot.xlsx"},
                 {"/d/Lot.XLS", "/d/Lot.xlsx"},
                 {"/d/lot.xls.old", "/d/lot.xlsx"},
                 {"/d/day.2/lot.txt", "/d/day.2/lot.xlsx"},
                 {"/d/lot", "/d/lot.xlsx"},
                 {"/d/Lot.XLSX", "/d/Lot.XLSX"}};
    // The name is cut at a dot of its last part and never at one in a folder such as "day.2". An
    // .xlsx ending in any case is kept as typed.
    for (const Name& n : names) EXPECT_EQ(LogDataForm::WorkbookFileName(n.chosen), n.used);

    LogLotsForm lots(Dev);
    Download(lots, MemoryWith({PHLot(3, 10, 4, 12, 0)}));
    LogDataForm data(Dev, 1);
    // A device log (work mode 0) is never overwritten; a template name is refused.
    const std::string deviceLog = folder.File("device.xlsx");
    // A bare copy of the template is already taken for a device log, since no export has written
    // its own work mode into it.
    Platform::CopyWorkbookFile(folder.File("template.xlsx"), deviceLog);
    // Each refusal shows a message and asks for a name again; the nullopt then cancels. Three
    // dialogs therefore give two messages and an empty name.
    dialogs.saveAnswers = {folder.File("MyTemplate.XLSX"), deviceLog, std::nullopt};
    EXPECT_EQ(data.SetMeasLogFileName(), "");
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].prompt, "T2800\rT2801");
    EXPECT_EQ(boxes.shown[1].prompt, "T3124");
    // A name typed with the old extension gets the one of what is written.
    dialogs.saveAnswers = {folder.File("lot.xls")};
    EXPECT_EQ(data.SetMeasLogFileName(), folder.File("lot.xlsx"));
    EXPECT_FALSE(folder.Exists("lot.xls"));

    // This device's earlier export: Yes replaces it; another device's asks
    // with No as the default.
    boxes.shown.clear();
    const std::string own = folder.File("own.xlsx");
    dialogs.saveAnswers = {own};
    ASSERT_EQ(data.SetMeasLogFileName(), own);
    // Marks the workbook as this device's export. Without the mark the next choice of this name
    // would be refused as a device log instead of asking whether to replace it.
    ASSERT_TRUE(data.PutWorkModeInMeasLogSheet(Dev, 0, own));
    dialogs.saveAnswers = {own};
    boxes.Answer(Platform::IdYes);
    EXPECT_EQ(data.SetMeasLogFileName(), own);
    EXPECT_EQ(boxes.shown.back().prompt, "T923\rT925");
    EXPECT_TRUE(SheetRows(own, "Device")[0][0].empty()) << "a fresh template copy";
    // The Yes above put a blank template copy in place, so the mark has to be written again before
    // the next question.
    ASSERT_TRUE(data.PutWorkModeInMeasLogSheet(Dev, 0, own));
    // With another model the device no longer matches the one noted in the workbook, which makes
    // the file another device's export.
    Devices[Dev].DeviceModel = "124";
    dialogs.saveAnswers = {own, std::nullopt};
    boxes.Answer(Platform::IdNo);
    EXPECT_EQ(data.SetMeasLogFileName(), "");
    EXPECT_EQ(boxes.shown.back().style, Platform::MbYesNo | Platform::MbCritical | Platform::MbDefaultButton2);
    Devices[Dev].DeviceModel = "224";

    // A read-only workbook: the failure is told and the buttons come back.
    boxes.shown.clear();
    const std::string readOnly = folder.File("locked.xlsx");
    dialogs.saveAnswers = {readOnly};
    ASSERT_EQ(data.SetMeasLogFileName(), readOnly);
    // The workbook cannot be replaced, as a read-only file cannot.
    Platform::Workbook::SetBeforeRenameHook([](const std::string&) {
        throw Platform::WorkbookError(Platform::WorkbookErrorKind::ReadOnly, "read-only");
    });
    // The result is kept and the hook removed before anything is asserted, because a failing
    // ASSERT would leave the test with the static hook still set.
    const bool written = data.PutWorkModeInMeasLogSheet(Dev, 0, readOnly);
    Platform::Workbook::SetBeforeRenameHook(nullptr);
    EXPECT_FALSE(written);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "T4715");
}

TEST_F(LogWindows, WorkbookExportRefusedForATypeWithoutSheet) {
    LogLotsForm lots(Dev);
    Download(lots, MemoryWith({PHLot(3, 10, 4, 12, 0)}));
    // Changed only after the download, so that the lot itself comes in as a normal DI671 lot and
    // just the export meets the type without a sheet.
    Devices[Dev].DeviceType = "DO880";
    LogDataForm data(Dev, 1);
    dialogs.saveAnswers.push_back(folder.File("kv880.xlsx"));
    WhenShown<ExportForm>([](ExportForm& f) { f.ExportCmd_Click(); });
    data.CmdLogFile_Click(LogDataForm::Export);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "T4717");
    EXPECT_FALSE(folder.Exists("kv880.xlsx"));
    // The answer is still unused, which shows that the type is checked before the file dialog
    // opens.
    EXPECT_EQ(dialogs.saveAnswers.size(), 1u) << "no file name asked";
    EXPECT_TRUE(data.CmdLogFile[LogDataForm::Export]->isEnabled());
}

TEST_F(LogWindows, ALotLongerThanItsStoredRowsIsShownAndExportedAsFarAsStored) {
    LogLotsForm lots(Dev);
    // 41 records more than the 6100 that are stored and shown.
    Download(lots, MemoryWith({PHLot(6141, 1, 5, 10, 0)}));
    LogDataForm data(Dev, 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "T4714");
    EXPECT_EQ(data.ShownSamples(), 6100);
    // Cleared so that the count below covers the export alone, which must tell of the shortened
    // lot once more.
    boxes.shown.clear();
    dialogs.saveAnswers.push_back(folder.File("long.xlsx"));
    WhenShown<ExportForm>([](ExportForm& f) { f.ExportCmd_Click(); });
    data.CmdLogFile_Click(LogDataForm::Export);
    EXPECT_EQ(SheetRows(folder.File("long.xlsx"), "pH671ML").size(), 6100u);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "T4714");
    EXPECT_TRUE(data.CmdLogFile[LogDataForm::Export]->isEnabled());
    EXPECT_TRUE(data.CmdLogFile[LogDataForm::Print]->isEnabled());
}

TEST_F(LogWindows, TextExportWritesTheLotsReport) {
    LogLotsForm lots(Dev);
    Download(lots, MemoryWith({ORPLot(4, 15, 5, 8, 0)}));
    LogDataForm data(Dev, 1);
    // A device log workbook is refused, then a text file is written.
    const std::string deviceLog = folder.File("device.xlsx");
    Platform::CopyWorkbookFile(folder.File("template.xlsx"), deviceLog);
    // The refused workbook leads to a second file dialog, which takes the next answer.
    dialogs.saveAnswers = {deviceLog, folder.File("lot.txt")};
    WhenShown<ExportForm>([](ExportForm& f) {
        f.ExportOption[1]->setChecked(true);
        f.ExportCmd_Click();
    });
    data.CmdLogFile_Click(LogDataForm::Export);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "T3124");
    const std::string text = folder.ReadFile("lot.txt");
    EXPECT_NE(text.find("-100"), std::string::npos) << text;
    EXPECT_NE(text.find("2014/03/05"), std::string::npos);
    // The first of 4 records at 15 minutes lies 45 minutes before 08:00.
    EXPECT_NE(text.find("07:15"), std::string::npos);
    EXPECT_TRUE(data.CmdLogFile[LogDataForm::Export]->isEnabled());
    EXPECT_EQ(data.MeasCrysRpt.ReportFileName, folder.File("orp671ml.rpt"));
}

// A computer without a printer: the log print goes into the PDF file chosen in
// the print dialog ("Print to File (PDF)"), written by the preview's Print.
TEST_F(LogWindows, PrintGoesIntoThePdfFileChosenInThePrintDialog) {
    LogLotsForm lots(Dev);
    Download(lots, MemoryWith({ORPLot(4, 15, 5, 8, 0)}));
    LogDataForm data(Dev, 1);
    dialogs.printers.clear();
    dialogs.currentPrinter = {};
    const std::string pdf = folder.File("lot.pdf");
    dialogs.printSetupAnswers.push_back(Platform::PrinterChoice::File(pdf));
    data.CmdLogFile_Click(LogDataForm::Print);
    Platform::ReportPreview* preview = data.MeasCrysRpt.Preview();
    ASSERT_NE(preview, nullptr);
    // The window's Print button only opens the preview; the file is written by the preview's own
    // button.
    preview->printButton->click();
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].prompt;
    ASSERT_TRUE(folder.Exists("lot.pdf"));
    const std::optional<std::string> text = TestSupport::PdfText(pdf);
    ASSERT_TRUE(text) << "pdftotext could not read the file";
    EXPECT_NE(text->find("-100"), std::string::npos) << *text;
    EXPECT_NE(text->find("2014/03/05"), std::string::npos) << *text;
    preview->close();
}

TEST_F(LogWindows, TheEngineReachesTheLotsWindowThroughItsInterface) {
    LogLotsForm form(Dev);
    form.show();
    form.LogLotsCmd_Click(LogLotsForm::GetOrStop);
    // A log command without answer: state 25 and the buttons of the idle state.
    Devices[Dev].Answering = 0;
    LogDownloadState = 25;
    form.SetButtons();
    EXPECT_EQ(form.Tag(), "1");
    EXPECT_EQ(Enabled(form), (std::vector<bool>{false, false, false, false, true}));
    // The status line and the gauge; then the lost device closes the window
    // without a question, its download running or not.
    form.SetStatus("  T4678");
    EXPECT_EQ(form.StatusBarSSPanel->text().toStdString(), "  T4678");
    form.ShowGauge(true, 12);
    EXPECT_EQ(form.LogFrameGauge->value(), 12);
    // Makes the window take a download as running again. An ordinary close would now ask first, so
    // the empty message list below shows that the lost connection skips the question.
    form.SetTag("2");
    form.CloseForLostConnection();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Devices[Dev].LogLotsWindowOpen, 0);
}
