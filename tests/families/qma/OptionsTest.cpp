// The analyzer's options dialog: the sample delay in minutes, the samples box,
// the columns and captions by group and sub type, Auto Log acting at once, OK
// storing the record in the network table and refreshing the window.
#include <QCheckBox>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>

#include "WindowFixture.h"
#include "families/qma/OptionQMAForm.h"
#include "logs/DeviceLogFiles.h"
#include "platform/Grid.h"
#include "registry/NetworkTable.h"
#include "services/LanguageTexts.h"

namespace {

using QMATest::WindowFixture;

// The tests change the record Devices[4], open the dialog on it, work its widgets and then read
// the record back. CmdProgSetClick(0) is OK and CmdProgSetClick(1) is Cancel. The dialog takes its
// values from the record when it is built, so a test fills in the record first. Tests that also
// look at the analyzer window open it before the dialog.
class QMAOptions : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        for (int d = 1; d <= 3; ++d) AddAnalyzer(d, "QMA27", "0");  // the location's slots are filled in order
        AddAnalyzer(4, "QMA27", "0");
    }
};

TEST_F(QMAOptions, SampleDelayInWholeMinutes) {
    struct Case { int16_t logTime; int shown; };
    // The record holds seconds and the bar shows whole minutes: 250 s is 4 min and a remainder,
    // shown as 4. 150 s lies below the minimum and shows 3. 7260 s is 121 min, and a value above
    // the maximum also comes back as 3, not as 120.
    for (const Case& c : {Case{600, 10}, Case{250, 4}, Case{7200, 120}, Case{180, 3}, Case{150, 3}, Case{7260, 3}}) {
        Devices[4].LogTime = c.logTime;
        OptionQMAForm dlg(4, "QMA27");
        EXPECT_EQ(dlg.HScrollLogDelay->value(), c.shown) << c.logTime;
        EXPECT_EQ(dlg.HScrollLogDelay->minimum(), 3);
        EXPECT_EQ(dlg.HScrollLogDelay->maximum(), 120);
    }
    OptionQMAForm dlg(4, "QMA27");
    dlg.HScrollLogDelay->setValue(4);
    dlg.CmdProgSetClick(0);
    // Four minutes are stored as 4 * 60 = 240 seconds, over the 7260 left by the last case.
    EXPECT_EQ(Devices[4].LogTime, 240);
}

TEST_F(QMAOptions, SamplesBoxAsTheBasicControllersHaveIt) {
    OptionQMAForm dlg(4, "QMA27");
    struct Case { const char* typed; bool ok; int message; };
    // A space between digits is accepted, 10000 is the highest count allowed, and the two refusals
    // have different messages: 690 above the limit, 688 for text that is no number.
    for (const Case& c : {Case{"1 2", true, 0}, Case{"10000", true, 0}, Case{"10001", false, 690},
                          Case{"12a", false, 688}}) {
        SCOPED_TRACE(c.typed);
        boxes.shown.clear();
        dlg.TextLogSamples->setText("2000");
        // The text present when the box gets the focus is the one a refusal restores, so "2000"
        // goes in before this call and the typed text after it.
        dlg.TextLogSamplesGotFocus();
        dlg.TextLogSamples->setText(c.typed);
        EXPECT_EQ(dlg.TextLogSamplesLostFocus(), c.ok);
        if (!c.ok) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            // rfind with position 0 can match only at the start, so the prompt has to begin with
            // the text and may go on after it.
            EXPECT_EQ(boxes.shown[0].prompt.rfind(LanguageTexts(c.message), 0), 0u);
            EXPECT_EQ(dlg.TextLogSamples->text(), "2000") << "the previous text comes back";
            EXPECT_EQ(dlg.SSTabOptions->currentIndex(), 1);
        }
    }
    dlg.TextLogSamples->setText("1 2");
    EXPECT_TRUE(dlg.TextLogSamplesLostFocus());  // the click on OK takes the focus first
    dlg.CmdProgSetClick(0);
    // "1 2" is stored as 12: the space is dropped and does not end the number.
    EXPECT_EQ(Devices[4].MaxSamples, 12);
}

TEST_F(QMAOptions, ColumnsAndCaptionsByGroupAndSubType) {
    struct Case { const char *type, *subType; std::vector<int> disabled; int concentration, setpoint; };
    // The concentration caption is 4758 plus the sub type, and an empty sub type gets the caption
    // of "0". The numbers in braces are the indexes of the boxes that must be disabled.
    const Case cases[] = {{"QMA26", "1", {6, 7, 8, 9}, 4759, 4959},
                          {"QMA27", "", {3, 4, 8}, 4758, 4960},
                          {"QMA29", "2", {3, 4, 8}, 4760, 4958},
                          {"QMA28", "0", {3, 4}, 4758, 4960}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Devices[4].DeviceType = c.type;
        Devices[4].DevSubType = c.subType;
        Devices[4].ParamReqShow3 = -1;  // kept by a disabled box
        OptionQMAForm dlg(4, c.type);
        for (int k = 0; k < 10; ++k) {
            const bool off = std::find(c.disabled.begin(), c.disabled.end(), k) != c.disabled.end();
            EXPECT_EQ(dlg.CheckSheetParameter[k]->isEnabled(), !off) << k;
        }
        EXPECT_EQ(dlg.CheckSheetParameter[2]->text().toStdString(), LanguageTexts(c.concentration));
        EXPECT_EQ(dlg.CheckSheetParameter[5]->text().toStdString(), LanguageTexts(c.setpoint));
        EXPECT_TRUE(dlg.DisplayCheck[0]->isHidden());
        EXPECT_TRUE(dlg.FrameKeypad->isHidden());
        EXPECT_TRUE(dlg.InstrSetReqFrame->isHidden());
        // OK without touching a box must write the stored -1 back, whether the box is enabled or
        // not.
        dlg.CmdProgSetClick(0);
        EXPECT_EQ(Devices[4].ParamReqShow3, -1);
    }
}

TEST_F(QMAOptions, OkStoresTheRecordRefreshesTheWindowAndSurvivesARestart) {
    DevQMA* w = Open(4);
    ASSERT_NE(w, nullptr);
    DeviceRecord& r = Devices[4];
    r.DisplaySettingTime = 30;
    r.ReqInstrSetting = 0;
    r.InstrSettingTime = 15;
    // The value is set after the window was opened, so the label can show 1.25 below only if the
    // window is drawn again.
    SetValid(4, 1, Variant(1.25));
    CommandTable[4][1].Requested = -1;
    OptionQMAForm dlg(4, "QMA27");
    EXPECT_EQ(dlg.HScrollDisplaySet->value(), 30);
    EXPECT_EQ(dlg.LabelRS485Address->text(), "10");
    dlg.HScrollDisplaySet->setValue(40);
    dlg.HScrollLogDelay->setValue(5);
    dlg.CheckSheetParameter[9]->setChecked(false);
    dlg.CmdProgSetClick(0);
    EXPECT_EQ(w->LabelsArray[1]->text().toStdString(), "1.25") << "OK redraws the analyzer window";
    EXPECT_EQ(r.InstrSettingTime, 15) << "an analyzer offers no settings refresh";

    // A restart: the window closes, the record comes back from Network.mdb.
    AppClosing = -1;
    w->Unload();
    AppClosing = 0;
    // The table is emptied before loading, so the values checked below can come only from the
    // database. The 5 minutes set above come back as 300 seconds.
    Core::ResetDeviceTable();
    Global::LoadNetworkFromDB("Plant");
    EXPECT_EQ(Devices[4].DisplaySettingTime, 40);
    EXPECT_EQ(Devices[4].LogTime, 300);
    EXPECT_EQ(Devices[4].ParamReqShow4, 0);
    EXPECT_EQ(Devices[4].ReqInstrSetting, 0);
    for (const auto& b : boxes.shown) ADD_FAILURE() << "message: " << b.prompt;
}

TEST_F(QMAOptions, AutoLogActsAtOnceAndCancelKeepsIt) {
    DevQMA* w = Open(4);
    ASSERT_NE(w, nullptr);
    // No answer is queued yet, so the first Save dialog counts as cancelled. Ticking the box then
    // has to undo itself and leave LogRequest at 0.
    TestSupport::ScriptedCommonDialogs dialogs;
    OptionQMAForm dlg(4, "QMA27");
    dlg.show();
    dlg.grab();  // the first paint
    EXPECT_FALSE(dlg.HScrollLogDelay->isEnabled());
    dlg.CheckGetLog->setChecked(true);
    EXPECT_FALSE(dlg.CheckGetLog->isChecked()) << "the Save dialog was cancelled";
    EXPECT_EQ(Devices[4].LogRequest, 0);

    dialogs.saveAnswers.push_back(folder.File("pool.xlsx"));
    dlg.CheckGetLog->setChecked(true);
    EXPECT_EQ(Devices[4].LogRequest, -1);
    EXPECT_EQ(w->LogFile, folder.File("pool.xlsx"));
    EXPECT_EQ(w->Height(), 6250) << "the window shows its log";
    EXPECT_TRUE(dlg.HScrollLogDelay->isEnabled());
    EXPECT_EQ(w->LogGrid().Cols(), 10);
    dlg.CmdProgSetClick(1);
    EXPECT_EQ(Devices[4].LogRequest, -1) << "Cancel keeps what the box did";
    // The text after << is evaluated only when the check fails, and then there is at least one
    // message to index.
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].prompt;

    // Switched off from a dialog that opened with it on: the full-log notice goes.
    OptionQMAForm again(4, "QMA27");
    again.show();
    again.grab();
    EXPECT_TRUE(again.CheckGetLog->isChecked());
    // The notice is shown by hand, so that its being hidden below is the work of unticking the
    // box.
    w->LabelFullLog->show();
    again.CheckGetLog->setChecked(false);
    EXPECT_EQ(Devices[4].LogRequest, 0);
    EXPECT_TRUE(w->LabelFullLog->isHidden());
}

}  // namespace
