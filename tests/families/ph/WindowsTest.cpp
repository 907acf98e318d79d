// The basic pH device window and options dialog offscreen: views, placement,
// keypad, closing, log rows, and the options dialog's load, checks and OK.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include <functional>
#include <utility>

#include "PHFixture.h"
#include "WindowChecks.h"
#include "engine/EngineState.h"
#include "engine/SerialClass.h"
#include "families/ph/OptionPHForm.h"
#include "logs/DeviceLogFiles.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/ModelCatalogue.h"
#include "registry/NetConfig.h"
#include "services/FormatMessage.h"
#include "services/Globals.h"
#include "registry/NetworkTable.h"
#include "registry/StoredFields.h"
#include "services/IniFiles.h"
#include "services/LanguageTexts.h"

using namespace PHTest;

namespace {

// Drives the window and the options dialog without a wire: each test begins with device 4 (bus
// address 9, ZO642 223) and writes readings and state flags straight into Devices and
// CommandTable, where a connected instrument would otherwise put them. Flags follow the -1 for on,
// 0 for off convention.
class PHWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngine();
        AddDevice(4, 9, "ZO642", "223");
    }
    // The order matters: windows close while the tables and services are still in place, then the
    // services are emptied so that no hook set by a test outlives it, and only then is the engine
    // reset.
    void TearDown() override {
        TestSupport::CloseDeviceWindows();
        Registry::Services() = {};
        ResetEngine();
    }
    // Opens the window through the factory and returns a pointer that Devices[device] still owns,
    // so it dangles once the window is closed. The check is an EXPECT because an ASSERT cannot
    // return from a function with a result; callers test for null, which also covers a window of
    // another class.
    DevPH* Open(int device) {
        EXPECT_EQ(Global::CreateDeviceWindow(Devices[device].DeviceType, static_cast<int16_t>(device), 0),
                  WindowOpenDone);
        return dynamic_cast<DevPH*>(Devices[device].DeviceWindow.get());
    }
    // These members are built before SetUp and destroyed after TearDown, so the folder, the clock
    // and the scripted boxes are in place while windows are still closing.
    TestSupport::TempProgramFolder folder;
    TestSupport::ScopedManualClock clock;
    TestSupport::ScriptedMessageBoxes boxes;
};

TEST_F(PHWindows, CompactAndFullViewsByDoubleClickAndMinimumSize) {
    DevPH* w = Open(4);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Width(), 4400);
    EXPECT_EQ(w->Height(), 2700);
    struct Case { int16_t logs; int height; };
    // The full view's height depends on logging: 5900 with it on, 3110 with it off. The second
    // ChangeFormSize of each round must lead back to the compact 4400 by 2700, which is also the
    // start of the next round.
    for (const Case& c : {Case{-1, 5900}, Case{0, 3110}}) {
        Devices[4].LogRequest = c.logs;
        w->ChangeFormSize();
        EXPECT_EQ(w->Width(), 9500);
        EXPECT_EQ(w->Height(), c.height);
        w->ChangeFormSize();
        EXPECT_EQ(w->Width(), 4400);
        EXPECT_EQ(w->Height(), 2700);
    }
    // In the compact view the size is fixed both ways: a width below 4400 is raised and a height
    // above 2700 is cut back.
    w->SetWidth(4000);
    w->SetHeight(5000);
    EXPECT_EQ(w->Width(), 4400);
    EXPECT_EQ(w->Height(), 2700);
}

TEST_F(PHWindows, LoadNamesTheModelAndPlacesWindowsOneAfterTheOther) {
    // Set before the window opens, because the label is checked right after loading. Behind the
    // type ZO642 the text holds 223 and 31, which the label shows as "223 v3.1".
    CommandTable[4][25].Value = Variant("ZO64222331");
    DevPH* a = Open(4);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->ModelLabel->text().toStdString(), LanguageTexts(291) + " 223 v3.1");
    EXPECT_EQ(a->TypeLabel->text().toStdString(), LanguageTexts(290) + " " + Global::GetModelName("ZO642"));
    EXPECT_NE(Devices[4].RefreshRequest, 0);
    EXPECT_EQ(a->IndexLoad, 1);

    AddDevice(5, 10, "UKV51", "523");
    // This text ends after the type, so 523 can only come from the device's own record, and
    // nothing follows the "v.".
    CommandTable[5][25].Value = Variant("UKV51");
    DevPH* b = Open(5);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->IndexLoad, 2);
    EXPECT_EQ(b->ModelLabel->text().toStdString(), LanguageTexts(291) + " 523 v.");
}

TEST_F(PHWindows, KeypadFollowsTheFlagAndQueuesItsKeys) {
    DevPH* w = Open(4);
    ASSERT_NE(w, nullptr);
    // The flag alone changes nothing on screen; UpdateKeypadFrame carries it over to the buttons,
    // so it is called after each change.
    Devices[4].EnableKeypad = 0;
    Global::UpdateKeypadFrame(4);
    for (QPushButton* b : w->SSCmdKeypad) EXPECT_FALSE(b->isEnabled());
    Devices[4].EnableKeypad = -1;
    Global::UpdateKeypadFrame(4);
    for (QPushButton* b : w->SSCmdKeypad) EXPECT_TRUE(b->isEnabled());

    struct Case { int button; const char* mnemonic; };
    for (const Case& c : {Case{0, "KDS"}, Case{2, "KUP"}, Case{7, "KCF"}, Case{8, "K00"}, Case{10, "K01"}}) {
        // Emptied for every key, so that a queue of exactly one entry shows that this click queued
        // one command and no more.
        DeviceLinks[4].ClearTxBuffers();
        w->KeypadClick(c.button);
        ASSERT_EQ(DeviceLinks[4].HighQueue().size(), 1u) << c.mnemonic;
        EXPECT_EQ(DeviceLinks[4].HighQueue().front().Text, c.mnemonic);
    }
}

TEST_F(PHWindows, DevicePopupMenuFollowsTheDeviceState) {
    DevPH* w = Open(4);
    ASSERT_NE(w, nullptr);
    DevMenuState shown;
    int pops = 0;
    // The hook stands in for the main window's menu: it keeps the state the window hands over and
    // counts the calls.
    Registry::Services().PopupDevMenu = [&](int16_t, const DevMenuState& m) {
        shown = m;
        ++pops;
    };
    struct Case { int16_t enabled, connected, logs; bool full; DevMenuState expected; };
    // The last row differs from the third only in logging and the full view, and its last three
    // flags come on with them. The first row has logging requested too, yet keeps those three off
    // because the device is disabled.
    const Case cases[] = {
        {0, 0, -1, false, {false, false, true, false, false, false, false, false, false}},
        {-1, 0, -1, false, {true, false, false, true, false, false, false, false, false}},
        {-1, -1, 0, false, {false, true, false, true, true, true, false, false, false}},
        {-1, -1, -1, true, {false, true, false, true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        Devices[4].Enabled = c.enabled;
        Devices[4].Connected = c.connected;
        Devices[4].LogRequest = c.logs;
        // The view is conveyed by the width alone: 9500 is the full view's width and 4400 the
        // compact one's.
        w->SetWidth(c.full ? 9500 : 4400);
        QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        // sendEvent delivers at once, so the hook has already run and the captured state belongs
        // to this case.
        QApplication::sendEvent(w->SSPanel1, &right);
        const DevMenuState& e = c.expected;
        EXPECT_EQ(shown.connectEnabled, e.connectEnabled);
        EXPECT_EQ(shown.disconnectEnabled, e.disconnectEnabled);
        EXPECT_EQ(shown.enableEnabled, e.enableEnabled);
        EXPECT_EQ(shown.disableEnabled, e.disableEnabled);
        EXPECT_EQ(shown.optionsEnabled, e.optionsEnabled);
        EXPECT_EQ(shown.settingsEnabled, e.settingsEnabled);
        EXPECT_EQ(shown.deviceLogEnabled, e.deviceLogEnabled);
        EXPECT_EQ(shown.deviceLogChecked, e.deviceLogChecked);
        EXPECT_EQ(shown.graphicLogEnabled, e.graphicLogEnabled);
    }
    QMouseEvent left(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w->SSPanel1, &left);
    // Four is one call for each right press in the table above.
    EXPECT_EQ(pops, 4) << "a left press pops up nothing";
    // The hook refers to locals of this test, so it is taken out before they go.
    Registry::Services().PopupDevMenu = nullptr;

    // F1 is kept from the controls only while the language at index 4 is in use.
    for (int16_t language : {int16_t{0}, int16_t{4}}) {
        CurrentLanguage[0] = language;
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        // A new Qt event starts out accepted. Clearing the mark first means that an accepted event
        // afterwards was accepted by the window.
        f1.ignore();
        QApplication::sendEvent(w, &f1);
        EXPECT_EQ(f1.isAccepted(), language == 4);
    }
    // The language is a global, not part of the fixture, so it is put back here.
    CurrentLanguage[0] = 0;
}

TEST_F(PHWindows, ClosingAnAnsweringDeviceAsksFirst) {
    // A QPointer turns null by itself when the window is destroyed, unlike the plain pointer Open
    // returns.
    QPointer<DevPH> w = Open(4);
    ASSERT_TRUE(w);
    Devices[4].Answering = -1;
    Devices[4].Connected = -1;
    WorkOnline = -1;
    // The answer is queued before the click because the box is shown, and answered, inside it.
    boxes.Answer(Platform::IdNo);
    w->CmdClose->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The second button, No, is the default, so a stray Enter keeps the device connected.
    EXPECT_EQ(boxes.shown[0].style, Platform::MbYesNo | Platform::MbQuestion | Platform::MbDefaultButton2);
    EXPECT_NE(Devices[4].DeviceWindowOpen, 0) << "No keeps the window";
    EXPECT_EQ(Devices[4].Connected, -1);

    boxes.Answer(Platform::IdYes);
    // Keypad button 11 is a second way to close and asks the same question; this time Yes
    // disconnects the device as well.
    w->KeypadClick(11);
    // Lets pending events run, so that the close is complete before the device record is read.
    QApplication::processEvents();
    EXPECT_EQ(Devices[4].DeviceWindowOpen, 0);
    EXPECT_EQ(Devices[4].DeviceWindow, nullptr);
    EXPECT_EQ(Devices[4].Connected, 0);

    DevPH* again = Open(4);  // offline: no question
    WorkOnline = 0;
    Devices[4].Answering = -1;
    again->close();
    // Still the two boxes from before, one answered No and one Yes: with WorkOnline at 0 the
    // window closes unasked even though the device is marked as answering.
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(Devices[4].DeviceWindowOpen, 0);
}

TEST_F(PHWindows, LogRowsFullLogAndAFailedStore) {
    // Logging is requested before the window opens, since the workbook is named during the
    // opening. The limit of 2 lets the third sample meet a full log.
    Devices[4].LogRequest = -1;
    Devices[4].MaxSamples = 2;
    DevPH* w = Open(4);
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(DeviceLogFiles[4].FileName.empty());
    EXPECT_EQ(w->LogFile, DeviceLogFiles[4].FileName);
    // An empty log grid already has two rows, so samples start at row 2: after two samples there
    // are 4 rows and the newest is row 3.
    const int empty = w->LogGrid().Rows();
    EXPECT_EQ(empty, 2);
    CommandTable[4][1].Requested = -1;
    CommandTable[4][1].Value = Variant(7.0);
    CommandTable[4][1].Valid = -1;
    w->NewLogRecord();
    w->NewLogRecord();
    EXPECT_EQ(w->LogGrid().Rows(), 4);
    EXPECT_EQ(w->LogGrid().TextMatrix(3, 2), "7.00");
    EXPECT_TRUE(w->LabelFullLog->isHidden());
    EXPECT_EQ(SheetRows(4).size(), 2u);
    // With both samples taken, the third reaches neither the workbook nor the grid. Only the label
    // tells of it; the count of boxes further down would show a message.
    w->NewLogRecord();
    EXPECT_FALSE(w->LabelFullLog->isHidden()) << "the log is full";
    EXPECT_EQ(SheetRows(4).size(), 2u);
    EXPECT_EQ(w->LogGrid().Rows(), 4);

    // The limit is raised first, so that the next sample fails because of the missing workbook and
    // not because the log is full.
    Devices[4].MaxSamples = 10;
    // Remove is given the name within the folder, so the folder's path is cut off the front of the
    // full file name.
    folder.Remove(DeviceLogFiles[4].FileName.substr(folder.Path().size()));
    w->NewLogRecord();
    EXPECT_EQ(w->LogGrid().Rows(), 4) << "a sample the workbook did not take is not shown";
    EXPECT_EQ(Devices[4].LogRequest, 0) << "logging stops";
    // Told once, saying what happened: the device, its workbook, logging off.
    const std::string told = Set671::FormatMessage(LanguageTexts(4726), {4, DeviceLogFiles[4].FileName}) + "\r";
    ASSERT_EQ(boxes.shown.size(), 1u);
    // rfind with position 0 is a test for the beginning of the text: the message must start with
    // the expected sentence, and the size check then demands that something follows it.
    EXPECT_EQ(boxes.shown[0].prompt.rfind(told, 0), 0u) << boxes.shown[0].prompt;
    EXPECT_GT(boxes.shown[0].prompt.size(), told.size()) << "the message names its cause";
    // A sample that fails alike while that box is open (its event loop runs
    // the program's timers) is the same news: no second box over the first.
    {
        // Imitates a timer firing inside the box's event loop: the second sample is taken after
        // the box is recorded but before its answer is returned.
        struct TickWhileShown : TestSupport::ScriptedMessageBoxes {
            std::function<void()> tick;
            int Show(const std::string& prompt, int style, const std::string& title) override {
                const int answer = ScriptedMessageBoxes::Show(prompt, style, title);
                // exchange empties tick before calling it, so a second box could not start the
                // round again, and an empty tick afterwards proves that the call took place.
                if (auto again = std::exchange(tick, nullptr)) again();
                return answer;
            }
        } shownOnce;
        shownOnce.tick = [w] { w->NewLogRecord(); };
        w->NewLogRecord();
        EXPECT_EQ(shownOnce.shown.size(), 1u);
        EXPECT_FALSE(shownOnce.tick) << "the second sample came while the box was open";
    }
    // The inner boxes received the messages until their scope ended, so the fixture's own are
    // registered again for the checks below.
    Platform::SetMessageBoxService(&boxes);

    // Activated with logging on again, the window cannot open the workbook
    // either: it stays open, logging stops, and the operator is told.
    Devices[4].LogRequest = -1;
    boxes.shown.clear();
    QWidget elsewhere;
    // Another window takes the activation first, because a window that is already active would get
    // no new activation.
    ASSERT_TRUE(TestSupport::ShowActive(elsewhere));
    ASSERT_TRUE(TestSupport::ShowActive(*w));
    EXPECT_NE(Devices[4].DeviceWindowOpen, 0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Devices[4].LogRequest, 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt.rfind(told, 0), 0u) << boxes.shown[0].prompt;
}

// However few rows the window shows of its log grid (its full view, or a
// tiled window that cuts the grid), the newest sample is in view.
TEST_F(PHWindows, TheNewestLogRowStaysInView) {
    Devices[4].LogRequest = -1;
    Devices[4].MaxSamples = 100;
    DevPH* w = Open(4);
    ASSERT_NE(w, nullptr);
    // The row positions below are only meaningful once the table has been laid out in a shown
    // window.
    w->show();
    QTableWidget* table = w->LogGrid().Widget();
    CommandTable[4][1].Requested = -1;
    CommandTable[4][1].Valid = -1;
    int sample = 0;
    // 5900 is the height of the full view with logging, 4200 a window that cuts the grid. Six
    // samples are added at each height; the count runs on, so the values go from 7.00 to 7.11.
    for (int heightTwips : {5900, 4200}) {
        w->resize(Platform::TwipsToPixels(9500), Platform::TwipsToPixels(heightTwips));
        QApplication::processEvents();
        for (int i = 0; i < 6; ++i, ++sample) {
            CommandTable[4][1].Value = Variant(7.0 + sample / 100.0);
            w->NewLogRecord();
            // Lets layout and scrolling settle before the row's place is measured.
            QApplication::processEvents();
            const int last = table->rowCount() - 1;
            const QRect row = table->visualRect(table->model()->index(last, 0));
            const QRect shown = QRect(table->viewport()->mapTo(w, row.topLeft()), row.size());
            // Two checks are needed: the viewport itself may reach beyond the window's edge, so a
            // row inside the viewport could still be cut off. visualRect is in viewport
            // coordinates and is therefore mapped to the window for the second one.
            EXPECT_TRUE(table->viewport()->rect().contains(row) && w->rect().contains(shown))
                << "sample " << sample + 1 << " out of view in a window " << heightTwips << " twips high";
        }
    }
}

TEST_F(PHWindows, ScreenshotsOfBothViewsAndTheOptionsDialog) {
    // The English texts, as the program has them at start-up.
    folder.WriteFile("kv41700.ini", "[General]\nDictionary=0\n");
    // The ini file names the dictionary, so it is read before the language list and the texts, and
    // all three come before the window that shows them.
    Global::ReadProductIniSettings();
    ASSERT_TRUE(Menu::LoadLanguageList());
    Global::LoadLanguageTexts();
    CommandTable[4][25].Value = Variant("ZO64222321");
    DevPH* w = Open(4);
    ASSERT_NE(w, nullptr);
    CommandTable[4][1].Value = Variant(7.02);
    CommandTable[4][2].Value = Variant(-12.0);
    CommandTable[4][3].Value = Variant(25.3);
    for (int e : {1, 2, 3}) CommandTable[4][e].Valid = -1;
    Devices[4].Answering = -1;
    CommandTable[4][9].Value = Variant("C");
    CommandTable[4][9].Valid = -1;
    // Called directly, since the values were written into the table by hand and no polling
    // refreshes the display.
    w->UpdateLCD();
    w->UpdateLedsStatus();
    const std::string dir = ScreenshotFolder();
    EXPECT_TRUE(w->grab().save(QString::fromStdString(dir + "ph-compact.png")));
    // Logging is turned on before the change of view so that the full view takes its tall form.
    Devices[4].LogRequest = -1;
    w->ChangeFormSize();
    EXPECT_TRUE(w->grab().save(QString::fromStdString(dir + "ph-full.png")));
    OptionPHForm dlg(4, "ZO642");
    EXPECT_TRUE(dlg.grab().save(QString::fromStdString(dir + "ph-options.png")));
}

// ---------------------------------------------------------------- options

TEST_F(PHWindows, OptionsLoadShowsTheRecordAndOkStoresItInTheNetworkTable) {
    for (int d = 1; d <= 3; ++d) Devices[d].Location = "Plant";  // the location's slots are filled in order
    DeviceRecord& r = Devices[4];
    r.DisplaySettingTime = 30;
    r.InstrSettingTime = 15;  // outside 2..10: shown as 2
    r.ReqInstrSetting = -1;
    r.LogTime = 60;
    r.MaxSamples = 1500;
    r.MaxAlarmShow = -1;
    r.RemarksShow = -1;
    r.Address = 5;
    // Display box n belongs to table entry n + 1: entry 2 is not requested, so box 1 must come up
    // unticked.
    CommandTable[4][1].Requested = -1;
    CommandTable[4][2].Requested = 0;
    CommandTable[4][3].Requested = -1;
    OptionPHForm dlg(4, "ZO642");
    EXPECT_EQ(dlg.HScrollDisplaySet->value(), 30);
    EXPECT_EQ(dlg.HScrollDisplaySet->minimum(), 5);
    EXPECT_EQ(dlg.HScrollInstrSetRequest->value(), 2);
    EXPECT_EQ(dlg.LabelRS485Address->text(), "05");
    EXPECT_FALSE(dlg.DisplayCheck[1]->isChecked());
    EXPECT_EQ(dlg.TextLogSamples->text(), "1500");
    EXPECT_FALSE(dlg.HScrollLogDelay->isEnabled()) << "logging is off";

    dlg.DisplayCheck[1]->setChecked(true);
    dlg.HScrollDisplaySet->setValue(40);
    // The blank between the digits is accepted, and 1000 is what gets stored.
    dlg.TextLogSamples->setText("1 000");
    // Button 0 is OK and button 1 is Cancel. OK writes back what the dialog shows, so the
    // out-of-range 15 becomes the displayed 2 although nobody touched that control.
    dlg.CmdProgSetClick(0);
    EXPECT_EQ(r.DisplaySettingTime, 40);
    EXPECT_EQ(r.ParamReq2, -1);
    EXPECT_NE(CommandTable[4][2].Requested, 0);
    EXPECT_EQ(r.InstrSettingTime, 2);
    EXPECT_EQ(r.MaxSamples, 1000);
    EXPECT_EQ(r.RemarksShow, 0);

    for (const auto& b : boxes.shown) ADD_FAILURE() << "message: " << b.prompt;
    // A restart: the record comes back from Network.mdb.
    Core::ResetDeviceTable();
    Global::LoadNetworkFromDB("Plant");
    EXPECT_EQ(Devices[4].DisplaySettingTime, 40);
    EXPECT_EQ(Devices[4].ParamReq2, -1);
    EXPECT_EQ(Devices[4].MaxSamples, 1000);
    EXPECT_EQ(Devices[4].MaxAlarmShow, -1);
    EXPECT_EQ(Devices[4].InstrSettingTime, 2);
}

TEST_F(PHWindows, SamplesBoxChecks) {
    OptionPHForm dlg(4, "ZO642");
    // The limit is inclusive: 10000 passes and 10001 brings text 690. Anything that is not a
    // number, an empty box included, brings text 688.
    struct Case { const char* typed; bool ok; int message; };
    for (const Case& c : {Case{"1 000", true, 0}, Case{"10000", true, 0}, Case{"10001", false, 690},
                          Case{"12a", false, 688}, Case{"", false, 688}}) {
        SCOPED_TRACE(c.typed);
        boxes.shown.clear();
        dlg.TextLogSamples->setText("2000");
        // Entering the box remembers its text, here 2000, which is what a refused entry is
        // replaced with. Both focus handlers are called directly, so no real focus change is
        // needed.
        dlg.TextLogSamplesGotFocus();
        dlg.TextLogSamples->setText(c.typed);
        EXPECT_EQ(dlg.TextLogSamplesLostFocus(), c.ok);
        if (!c.ok) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].prompt.rfind(LanguageTexts(c.message), 0), 0u);
            EXPECT_EQ(dlg.TextLogSamples->text(), "2000") << "the previous text comes back";
        }
    }
}

// A stored count above the box's limit stays as it is until the operator
// enters the box; from then on only a count the box takes leaves it.
TEST_F(PHWindows, AStoredSampleCountAboveTheLimitIsKeptUntilTheBoxIsEntered) {
    Devices[4].MaxSamples = 12000;
    {
        OptionPHForm dlg(4, "ZO642");
        EXPECT_EQ(dlg.TextLogSamples->text(), "12000");
        dlg.show();
        // OK without entering the box: 12000 lies above the limit of 10000, yet it passes without
        // a message and the dialog closes.
        dlg.CmdProgSetClick(0);
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().prompt;
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(Devices[4].MaxSamples, 12000);
    }
    OptionPHForm dlg(4, "ZO642");
    dlg.show();
    // Once the box was entered, the same OK is refused. The text put back is the one found on
    // entering, so 12000 is shown again until a valid count is typed.
    dlg.TextLogSamplesGotFocus();
    dlg.CmdProgSetClick(0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(690) + " 10000 !");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.TextLogSamples->text(), "12000");
    dlg.TextLogSamples->setText("9000");
    dlg.CmdProgSetClick(0);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(Devices[4].MaxSamples, 9000);
}

TEST_F(PHWindows, OptionsOfTheModelVariants) {
    struct Case { const char* type; const char* variant; bool columnBox; bool address; };
    // Each case gets a slot of its own from 6 upwards, clear of device 4, and the slot number
    // serves as its address.
    int slot = 6;
    for (const Case& c : {Case{"ZO642", "523", false, true}, Case{"ZO642", "525", false, true},
                          Case{"ZI640", "112", false, false}, Case{"ZI640", "212", true, false},
                          Case{"UKV51", "222", true, true}, Case{"UKV51", "112", true, true}}) {
        SCOPED_TRACE(std::string(c.type) + " " + c.variant);
        AddDevice(slot, slot, c.type, c.variant);
        Devices[slot].DeviceModel = c.variant;
        // The flag is on in every case, so an unticked box is due to the model: ZI640 112 shows it
        // disabled and unticked, ZI640 212 enabled and ticked. The variant alone does not decide,
        // since UKV51 112 has the box.
        Devices[slot].R2SetPointShow = -1;
        OptionPHForm dlg(static_cast<int16_t>(slot), c.type);
        EXPECT_EQ(dlg.CheckSheetParameter[8]->isEnabled(), c.columnBox);
        EXPECT_EQ(dlg.CheckSheetParameter[8]->isChecked(), c.columnBox);
        EXPECT_EQ(dlg.DevAddressFrame->isEnabled(), c.address);
        ++slot;
    }
}

TEST_F(PHWindows, LoggingBoxActsAtOnce) {
    TestSupport::ScriptedCommonDialogs dialogs;  // the Save dialog: cancelled
    OptionPHForm dlg(4, "ZO642");
    dlg.show();
    dlg.grab();  // the first paint
    ASSERT_TRUE(dlg.InteractiveReady());
    // The box acts on the change itself: it asks for a workbook, and with no answer scripted the
    // dialog counts as cancelled and the tick is taken back.
    dlg.CheckGetLog->setChecked(true);
    EXPECT_FALSE(dlg.CheckGetLog->isChecked()) << "no workbook chosen";
    EXPECT_EQ(Devices[4].LogRequest, 0);

    dialogs.saveAnswers.push_back(folder.File("plant.xlsx"));
    dlg.HScrollDisplaySet->setValue(20);
    dlg.CheckGetLog->setChecked(true);
    EXPECT_EQ(Devices[4].LogRequest, -1) << "the device window is closed: chosen, no message";
    EXPECT_EQ(DeviceLogFiles[4].FileName, folder.File("plant.xlsx"));
    EXPECT_TRUE(boxes.shown.empty());
    // The sample delay's lower limit follows the update delay: 20 here, and raising the latter to
    // 50 must push the sample delay up with it.
    EXPECT_EQ(dlg.HScrollLogDelay->minimum(), 20);
    dlg.HScrollDisplaySet->setValue(50);
    EXPECT_GE(dlg.HScrollLogDelay->value(), 50) << "the sample delay never lies below the update delay";
    dlg.CmdProgSetClick(1);
    EXPECT_EQ(Devices[4].LogRequest, -1) << "Cancel keeps what the box did";
}

// A logging that a failed sample stopped stays the operator's choice through
// the device's options, which show it off: a tick whose workbook is not chosen
// and an OK with the box as shown leave it chosen, and stored so; his own tick
// and untick end it.
TEST_F(PHWindows, LoggingAFailureStoppedStaysChosenThroughTheOptions) {
    struct Case {
        const char* name;
        // Runs between the first paint of the dialog and its OK; chosen is the logging choice
        // expected afterwards, in memory and in the database.
        std::function<void(OptionPHForm&, TestSupport::ScriptedCommonDialogs&)> act;
        int16_t chosen;
    };
    const Case cases[] = {
        {"a tick whose workbook is not chosen",
         [](OptionPHForm& dlg, TestSupport::ScriptedCommonDialogs&) {
             dlg.CheckGetLog->setChecked(true);
             EXPECT_FALSE(dlg.CheckGetLog->isChecked());
         },
         -1},
        {"the box left as shown", [](OptionPHForm&, TestSupport::ScriptedCommonDialogs&) {}, -1},
        {"ticked and unticked",
         [this](OptionPHForm& dlg, TestSupport::ScriptedCommonDialogs& dialogs) {
             dialogs.saveAnswers.push_back(folder.File("again.xlsx"));
             dlg.CheckGetLog->setChecked(true);
             EXPECT_TRUE(dlg.CheckGetLog->isChecked());
             dlg.CheckGetLog->setChecked(false);
         },
         0},
    };
    for (int d = 1; d <= 3; ++d) Devices[d].Location = "Plant";  // the location's slots in order
    CommandTable[4][1].Requested = -1;
    CommandTable[4][1].Value = Variant(7.0);
    CommandTable[4][1].Valid = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Renewed for every case, so that none depends on what the one before left chosen.
        Core::ChooseLogging(Devices[4], true);
        DevPH* w = nullptr;
        {
            // After a cancelled tick the opening asks for the workbook.
            TestSupport::ScriptedCommonDialogs opening;
            opening.saveAnswers.push_back(folder.File("plant.xlsx"));
            w = Open(4);
        }
        ASSERT_NE(w, nullptr);
        // With the workbook removed the next sample fails, which sets LogRequest to 0 while the
        // operator's choice is held apart from it. That is the state each case starts from.
        folder.Remove(DeviceLogFiles[4].FileName.substr(folder.Path().size()));
        boxes.shown.clear();
        w->NewLogRecord();  // its workbook is gone
        ASSERT_EQ(Devices[4].LogRequest, 0);
        ASSERT_EQ(boxes.shown.size(), 1u) << "told that the logging was switched off";
        TestSupport::ScriptedCommonDialogs dialogs;  // the Save dialog: cancelled unless answered
        OptionPHForm dlg(4, "ZO642");
        dlg.show();
        dlg.grab();  // the first paint
        ASSERT_TRUE(dlg.InteractiveReady());
        EXPECT_FALSE(dlg.CheckGetLog->isChecked()) << "the logging shown off";
        c.act(dlg, dialogs);
        dlg.CmdProgSetClick(0);
        EXPECT_EQ(Core::ChosenLogRequest(Devices[4]), c.chosen);
        // Device 4 is stored under InstrumentID 3, one below its slot number.
        const auto stored = Registry::OpenNetworkDatabase()->Query("SELECT LogRequest FROM Network WHERE InstrumentID = 3");
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0][0].ToInt(), c.chosen);
        // The next case needs a newly opened window with a workbook of its own.
        TestSupport::CloseDeviceWindows();
    }
}

}  // namespace

namespace {

TEST_F(PHWindows, TheLogGridIsPartOfTheWindowAndGoesWithIt) {
    DevPH* w = Open(4);
    ASSERT_NE(w, nullptr);
    // The grid is held within the window object itself, not beside it on the
    // heap, so closing the window frees it: no grid is left behind per window.
    const auto* grid = reinterpret_cast<const char*>(&w->LogGrid());
    // Compared as byte addresses: the grid must start at or after the window object and before its
    // end, which is sizeof(DevPH) bytes on.
    const auto* window = reinterpret_cast<const char*>(w);
    EXPECT_GE(grid, window);
    EXPECT_LT(grid, window + sizeof(DevPH));
    QPointer<QTableWidget> table = w->LogGrid().Widget();
    // The flag is global, so it is raised for this one call and lowered straight after; w must not
    // be used from then on.
    AppClosing = -1;
    w->Unload();
    AppClosing = 0;
    // Qt destroys objects marked with deleteLater only when their DeferredDelete event is
    // delivered. No event loop runs here, so those events are sent by hand before the table is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(table.isNull()) << "the grid's table went with the window";
}

}  // namespace
