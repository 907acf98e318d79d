// The modem bar, the call statistics dialog, the advanced modem settings and the
// modem configuration dialog, worked through their controls offscreen. Pictures
// of each go with the run's screenshots.
#include <gtest/gtest.h>

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QGroupBox>
#include <QApplication>
#include <QTimer>

#include "EngineReset.h"
#include "ModemFixture.h"
#include "TestSupport.h"
#include "app/GenSetForm.h"
#include "app/ModemWiring.h"
#include "engine/CommLink.h"
#include "engine/EngineState.h"
#include "links/AdvanSet.h"
#include "links/CallDuration.h"
#include "links/CallStatistic.h"
#include "links/Modem.h"
#include "links/ModemBar.h"
#include "links/ModemConfig.h"
#include "links/ModemLinkState.h"
#include "links/ModemMsgForm.h"
#include "links/ModemSettings.h"
#include "platform/DateText.h"
#include "platform/Ini.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"
#include "registry/StoredFields.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"

namespace {

using ModemTest::Picture;

// The modem windows are driven by their own buttons, key events and handlers, and the results are
// read from label texts, recorded message boxes and the global modem state. The bar is created on
// demand by a maker that the fixture registers, and it reports to a recording host in place of the
// main window. Tests set the globals first, then trigger the display or a click, because the
// windows take their content from that shared state. The configuration dialog tests use a
// simulated modem line instead of the fixture.
std::string Shown(const QLabel* l) { return l->text().toStdString(); }

// The main window as the bar sees it, recorded.
struct RecordingHost : ModemBarHost {
    // At 15 twips to the pixel (96 dpi) this is 1000 pixels, the width that SetUp gives the main
    // widget.
    int MainWidthTwips() override { return 15000; }
    void ArrangeNetworkWindow() override { ++arranged; }
    // The switches are kept in order, so a test can tell "on at load, off at deletion" from a mere
    // count.
    void EnableModemTimers(bool on) override { timers.push_back(on); }
    void ShowCallDuration(QWidget*) override { ++callDurations; }
    int arranged = 0, callDurations = 0;
    std::vector<bool> timers;
};

class ModemWindows : public ::testing::Test {
protected:
    // The modem state is global, so it is reset here as well as in TearDown and does not depend on
    // what ran before.
    void SetUp() override {
        ModemTest::ResetModemLink();
        TestSupport::LoadEnglishTexts();
        CommMode = 2;
        main.resize(1000, 500);
        // The maker captures the fixture and runs only when a bar is asked for and none exists.
        ModemBar::SetMaker([this] { return new ModemMsgForm(&main, host); });
    }
    void TearDown() override {
        // The bar must go while the host is alive, since its destructor switches the timers off
        // through it. The host is declared after the main widget and is therefore destroyed first;
        // a bar left to its parent would call a dead host. With no bar the cast gives null and the
        // delete does nothing.
        delete dynamic_cast<ModemMsgForm*>(ModemBar::Existing());
        ModemTest::ResetModemLink();
        CommMode = 0;
        AutoRetry = 0;
        LanguageFile = savedLanguageFile;
        LanguageSection = savedLanguageSection;
        LanguageTexts.Clear();
    }
    // Asking for the bar creates it if needed, so a call here can itself reset the modem state as
    // loading does.
    ModemMsgForm& Bar() { return *dynamic_cast<ModemMsgForm*>(ModemBar::Bar()); }

    TestSupport::TempProgramFolder folder;
    TestSupport::ScriptedMessageBoxes boxes;
    TestSupport::ScopedManualClock clock;
    TestSupport::RecordingShell shell;
    QWidget main;
    RecordingHost host;
    // Both copies are taken when the fixture is constructed, before SetUp loads the English texts,
    // so TearDown can put the earlier values back.
    const std::string savedLanguageFile = LanguageFile;
    const std::string savedLanguageSection = LanguageSection;
};

TEST_F(ModemWindows, TheBarShowsTheLineState) {
    DialNumber = "0123456";
    // A null picture means that no screenshot is taken; endCall is the expected enabled state of
    // the End Call button.
    struct Case {
        const char* picture;
        int16_t state;
        std::function<void()> setup;
        std::string first, second;
        uint32_t colour;
        bool endCall;
    };
    const std::string callTime = "  -  " + LanguageTexts(4409) + " ";
    // The cases run in order on one bar. The second case with state 104 relies on the one before
    // it: the call time was shown there and its change flag cleared, so label 1 must now be empty.
    const std::vector<Case> cases = {
        {nullptr, 101, nullptr, LanguageTexts(940), "", ModemBarColours::Blue, false},
        {"modem-bar-dialling.png", 102, nullptr, LanguageTexts(941) + " 0123456 ", "", ModemBarColours::Purple, true},
        {nullptr, 102, [] { RedialCount = 3; }, LanguageTexts(941) + " 0123456 ",
         LanguageTexts(84) + " 3 " + LanguageTexts(85) + " 10", ModemBarColours::Purple, true},
        {"modem-bar-connected.png", 104,
         [] {
             // 125 seconds are shown as "2 minutes"; the 5 seconds left over are dropped.
             CallStatistics.LastCallDur = 125;
             CallTimeChanged = true;
         },
         LanguageTexts(943), callTime + "2 minutes", ModemBarColours::Red, true},
        {nullptr, 104, nullptr, LanguageTexts(943), "", ModemBarColours::Red, true},  // no change: label 1 empty
        {nullptr, 105, nullptr, LanguageTexts(944), "", ModemBarColours::Purple, false},
        {"modem-bar-failed.png", 106, [] { DialResult = 23; }, LanguageTexts(4400) + " - " + LanguageTexts(4405), "",
         ModemBarColours::Magenta, false},
        {nullptr, 109, nullptr, LanguageTexts(936), "", ModemBarColours::Magenta, false},
        {nullptr, 110, nullptr, LanguageTexts(937), "", ModemBarColours::Magenta, false},
        {nullptr, 110,
         [this] {
             // The start time counts seconds from midnight: 10 * 3600 is 10:00:00, and with the
             // clock at 10:03:00 the running call has lasted 3 minutes.
             clock.SetNow({2026, 6, 15, 10, 3, 0, 0});
             CallStatistics.StartTime = 10 * 3600;
             CallTimeChanged = true;
         },
         LanguageTexts(943), callTime + "3 minutes", ModemBarColours::Magenta, false},
    };
    main.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + " " + c.first);
        ModemState = c.state;
        // The count is cleared before the setup, so the 3 of the redial case does not reach the
        // cases after it.
        RedialCount = 0;
        if (c.setup) c.setup();
        // This call fills the labels and the colours; the End Call button is set separately by
        // SetModemMsgButton.
        Special::ShowModemStatus();
        ModemMsgForm& bar = Bar();
        bar.SetModemMsgButton(c.state);
        EXPECT_EQ(Shown(bar.ModemMsgLabel[0]), c.first);
        EXPECT_EQ(Shown(bar.ModemMsgLabel[1]), c.second);
        EXPECT_EQ(ModemBarValues.ModemMsgColor, c.colour);
        EXPECT_EQ(ModemBarValues.ModemMsgBack, ModemBarColours::Yellow);
        EXPECT_EQ(bar.CmdBtn->isEnabled(), c.endCall);
        // Showing the status uses up the change flag, whether or not the case had raised it.
        EXPECT_FALSE(CallTimeChanged);
        // Label 1 stands right of label 0.
        EXPECT_GE(bar.ModemMsgLabel[1]->x(), bar.ModemMsgLabel[0]->x() + bar.ModemMsgLabel[0]->width());
        if (c.picture) {
            Special::ArrangeModemBar();
            Picture(bar, c.picture);
        }
    }
    EXPECT_EQ(Bar().CmdBtn->text().toStdString(), LanguageTexts(952));
}

TEST_F(ModemWindows, LoadingTheBarAsksForACheckAndStartsTheTimers) {
    // A failed state, a waiting dial and a half-run redial count are left over on purpose, to show
    // that loading the bar clears them all.
    ModemState = 106;
    DialRequested = true;
    RedialTickCount = 5;
    ModemBar::Bar();
    EXPECT_EQ(ModemState, ModemStates::Idle);
    EXPECT_FALSE(DialRequested);
    EXPECT_TRUE(CheckRequested);
    EXPECT_EQ(RedialTickCount, 0);
    EXPECT_EQ(host.timers, std::vector<bool>{true});
    // Bar() returns the bar that already exists, so this deletes the loaded one; afterwards
    // Existing() must not hand out the dead pointer.
    delete &Bar();
    EXPECT_EQ(host.timers, (std::vector<bool>{true, false}));
    EXPECT_EQ(ModemBar::Existing(), nullptr);

    // A call that stands is kept.
    ModemState = ModemStates::Connected;
    ModemBar::Bar();
    EXPECT_EQ(ModemState, ModemStates::Connected);
    delete &Bar();

    // In GPRS mode the bar does nothing.
    CommMode = 5;
    host.timers.clear();
    // The form is built directly on a second host, whose list starts empty and shows only what
    // this form does.
    RecordingHost other;
    ModemMsgForm gprs(&main, other);
    EXPECT_TRUE(other.timers.empty());
    gprs.CmdBtn_Click();
    EXPECT_FALSE(ModemCancelRequested);
}

TEST_F(ModemWindows, EndCallAndTheClickOnTheText) {
    ModemState = ModemStates::Connected;
    ModemMsgForm& bar = Bar();
    // The button needs this call before it is clicked: Qt ignores click() on a disabled button.
    bar.SetModemMsgButton(ModemState);
    bar.ModemMsgLabel[1]->setText("  -  Call time: 1 minute");
    // No: the call and the windows stay.
    boxes.Answer(Platform::IdNo);
    bar.CmdBtn->click();
    EXPECT_FALSE(EndCallRequested);
    EXPECT_TRUE(bar.CmdBtn->isEnabled());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(82));
    EXPECT_EQ(boxes.shown[0].title, LanguageTexts(83));
    // The second button is the default, so pressing Enter without reading answers No and keeps the
    // call.
    EXPECT_EQ(boxes.shown[0].style, Platform::MbYesNo | Platform::MbCritical | Platform::MbDefaultButton2);
    // Yes: asked of the next tick.
    DialRequested = true;
    boxes.Answer(Platform::IdYes);
    bar.CmdBtn->click();
    // The click only raises a request. The button is disabled at once, so the same call cannot be
    // ended twice while the request waits.
    EXPECT_TRUE(EndCallRequested);
    EXPECT_FALSE(bar.CmdBtn->isEnabled());
    EXPECT_EQ(Shown(bar.ModemMsgLabel[1]), " ");
    // The waiting dial is dropped too; otherwise a new call could follow the one just ended.
    EXPECT_FALSE(DialRequested);

    // While dialling End Call stops the dial and the series; a Connect given
    // meanwhile waits for the call's end.
    ModemState = ModemStates::Dialing;
    ModemDialing = true;
    DialRequested = true;
    Devices[2].ModemConnectPending = -1;
    // The handler is called directly because the button is still disabled from the answer above,
    // and click() would do nothing.
    bar.CmdBtn_Click();
    EXPECT_TRUE(ModemCancelRequested);
    EXPECT_FALSE(DialRequested);
    EXPECT_EQ(Devices[2].ModemConnectPending, 0);
    EXPECT_TRUE(Modem::CallEnding());
    ModemDialing = false;

    // The text opens the call statistics, except during a call or while the modem is busy.
    ModemState = ModemStates::Connected;
    // This click and the next one must both be refused, the first for the standing call, the
    // second for the running check. The count of 0 below covers the two together.
    bar.ModemMsgLabel_Click();
    ModemState = ModemStates::Idle;
    ModemChecking = true;
    bar.ModemMsgLabel_Click();
    EXPECT_EQ(host.callDurations, 0);
    ModemChecking = false;
    bar.ModemMsgLabel_Click();
    EXPECT_EQ(host.callDurations, 1);
    // The device table is global and this test wrote into it, so it is emptied for the tests that
    // follow.
    Devices = {};
}

TEST_F(ModemWindows, EscapeOnTheBarIsEndCall) {
    ModemState = ModemStates::Connected;
    ModemMsgForm& bar = Bar();
    bar.SetModemMsgButton(ModemState);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    boxes.Answer(Platform::IdYes);
    // sendEvent delivers at once and does not take ownership, so the result can be checked on the
    // next line and the same event object sent again below.
    QApplication::sendEvent(bar.CmdBtn, &escape);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(82));
    EXPECT_TRUE(EndCallRequested);
    // With End Call disabled Escape does nothing.
    EndCallRequested = false;
    // Here the key goes to the bar itself, not to its button. The accepted End Call has disabled
    // the button, so the box count must stay at 1.
    QApplication::sendEvent(&bar, &escape);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_FALSE(EndCallRequested);
}

TEST_F(ModemWindows, CallDurationShowsTheTimesAndResetsThem) {
    clock.SetNow({2026, 6, 15, 10, 0, 0, 0});
    const std::string today = Platform::ShortDateText(clock.Now());
    // A new row has no reset date: the dialog resets and saves first.
    CallStatistics.TotalCallDur = 50;
    {
        CallDuration dialog(nullptr, nullptr);
        EXPECT_EQ(CallStatistics.LastResetDate, today);
        // The date is read back from the database, which shows that the reset was saved and not
        // just made in memory.
        EXPECT_EQ(Registry::OpenNetworkDatabase()->Query("SELECT LastTCDRDate FROM CallInfo")[0][0].ToText(), today);
    }
    // The numbers fill each unit once: 3661 is 3600 + 60 + 1, and 90061 is 86400 + 3661, which
    // adds the day.
    CallStatistics.LastCallDur = 3661;
    CallStatistics.TotalCallDur = 90061;
    CallStatistics.LastResetDate = "01/02/2026";
    // The flag is raised so that the check below can show that opening the dialog clears it.
    CallTimeChanged = true;
    CallDuration dialog(nullptr, nullptr);
    EXPECT_FALSE(CallTimeChanged);
    EXPECT_EQ(dialog.windowTitle().toStdString(), LanguageTexts(960));
    EXPECT_EQ(Shown(dialog.LastCallLabel), LanguageTexts(961));
    EXPECT_EQ(Shown(dialog.LastCallDurValue), "1 hour, 1 minute, 1 second");
    EXPECT_EQ(Shown(dialog.TotalCallDurValue), "1 day, 1 hour, 1 minute, 1 second");
    EXPECT_EQ(Shown(dialog.TotalCallDurationLabel), LanguageTexts(962) + " 01/02/2026");
    Picture(dialog, "call-duration.png");

    boxes.Answer(Platform::IdNo);
    dialog.ResetCallCounterCmd->click();
    // A refused reset leaves the total as it was and the button ready for another try.
    EXPECT_DOUBLE_EQ(CallStatistics.TotalCallDur, 90061);
    EXPECT_TRUE(dialog.ResetCallCounterCmd->isEnabled());
    boxes.Answer(Platform::IdYes);
    dialog.ResetCallCounterCmd->click();
    EXPECT_EQ(boxes.shown.back().prompt, LanguageTexts(4491));
    EXPECT_EQ(boxes.shown.back().title, LanguageTexts(4490));
    // A zero duration is not left blank: it shows 0 with the unit from text 969.
    EXPECT_EQ(Shown(dialog.LastCallDurValue), "0 " + LanguageTexts(969));
    EXPECT_EQ(Shown(dialog.TotalCallDurValue), "0 " + LanguageTexts(969));
    EXPECT_EQ(Shown(dialog.TotalCallDurationLabel), LanguageTexts(962) + " " + today);
    // After a reset there is nothing more to reset, so the button is disabled.
    EXPECT_FALSE(dialog.ResetCallCounterCmd->isEnabled());
}

TEST_F(ModemWindows, AdvancedSettingsChangeTheSettingsOnOkOnly) {
    // These values differ from what Set Default fills in, so each later check can tell stored from
    // default.
    ModemSettings.InitString = "ATZ";
    ModemSettings.DialString = "ATDP<Data phone number>";
    ModemSettings.DisconnectType = 2;
    AutoRetry = -1;
    {
        AdvanSet dialog(nullptr, nullptr, true);
        EXPECT_EQ(dialog.ModemInitText->text().toStdString(), "ATZ");
        EXPECT_TRUE(dialog.DisconnectOption[2]->isChecked());
        // AutoRetry -1 selects option 1 and 0 selects option 0.
        EXPECT_TRUE(dialog.AutoRetryOption[1]->isChecked());
        EXPECT_FALSE(dialog.DisconnectOption[0]->isVisible());
        Picture(dialog, "advanced-modem-settings.png");
        // Set Default, then Cancel: nothing stored.
        dialog.AdvancedSetCmd[AdvanSet::SetDefault]->click();
        EXPECT_EQ(dialog.ModemInitText->text().toStdString(), AdvanSet::DefaultInitString);
        EXPECT_EQ(dialog.DialStringText->text().toStdString(), AdvanSet::DefaultDialString);
        EXPECT_TRUE(dialog.DisconnectOption[1]->isChecked());
        EXPECT_TRUE(dialog.AutoRetryOption[0]->isChecked());
        // Restore brings the stored ones back, whatever was typed.
        dialog.ModemInitText->setText("typed");
        // Restore reads the stored settings again; neither the typed text nor the defaults shown
        // before it have touched them.
        dialog.AdvancedSetCmd[AdvanSet::RestorePrevious]->click();
        EXPECT_EQ(dialog.ModemInitText->text().toStdString(), "ATZ");
        EXPECT_TRUE(dialog.DisconnectOption[2]->isChecked());
        // The defaults are put back into the controls before Cancel, so a Cancel that stored them
        // by mistake would show up in the checks below.
        dialog.AdvancedSetCmd[AdvanSet::SetDefault]->click();
        dialog.AdvancedSetCmd[AdvanSet::Cancel]->click();
    }
    EXPECT_EQ(ModemSettings.InitString, "ATZ");
    EXPECT_EQ(ModemSettings.DisconnectType, 2);
    EXPECT_EQ(AutoRetry, -1);
    {
        // A new dialog takes the same defaults and ends with OK, which stores the two strings, the
        // policy and the redial choice together.
        AdvanSet dialog(nullptr, nullptr, true);
        dialog.AdvancedSetCmd[AdvanSet::SetDefault]->click();
        dialog.AdvancedSetCmd[AdvanSet::Ok]->click();
    }
    EXPECT_EQ(ModemSettings.InitString, AdvanSet::DefaultInitString);
    EXPECT_EQ(ModemSettings.DialString, AdvanSet::DefaultDialString);
    EXPECT_EQ(ModemSettings.DisconnectType, 1);
    EXPECT_EQ(AutoRetry, 0);
}

TEST_F(ModemWindows, AdvancedSettingsWithTheHiddenPolicyOrALocalNetwork) {
    // Neither 0 nor 7 has an option to check, so the dialog opens with none of the offered ones
    // selected. OK must then keep the stored number and not replace it by one of the offered
    // policies.
    for (const int16_t stored : {0, 7}) {
        SCOPED_TRACE(stored);
        ModemSettings.DisconnectType = stored;
        AdvanSet dialog(nullptr, nullptr, true);
        EXPECT_FALSE(dialog.DisconnectOption[1]->isChecked());
        EXPECT_FALSE(dialog.DisconnectOption[2]->isChecked());
        dialog.AdvancedSetCmd[AdvanSet::Ok]->click();
        EXPECT_EQ(ModemSettings.DisconnectType, stored);
    }
    // A local network: the policy and redial options are shown disabled; the
    // strings can still be edited and saved.
    AdvanSet dialog(nullptr, nullptr, false);
    // The third constructor argument is false here, which disables the two option frames but not
    // the text fields.
    EXPECT_FALSE(dialog.DisconnectFrame->isEnabled());
    EXPECT_FALSE(dialog.AutoRetryFrame->isEnabled());
    EXPECT_TRUE(dialog.DialStringText->isEnabled());
    dialog.DialStringText->setText("ATDT9<Data phone number>");
    // No modem autodetection yet: text 5218.
    dialog.AdvancedSetCmd[AdvanSet::Autodetect]->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(5218));
    EXPECT_EQ(boxes.shown[0].title, LanguageTexts(5221));
    EXPECT_EQ(boxes.shown[0].style, Platform::MbExclamation);
    // OK still works after the autodetect message and stores the edited dial string.
    dialog.AdvancedSetCmd[AdvanSet::Ok]->click();
    EXPECT_EQ(ModemSettings.DialString, "ATDT9<Data phone number>");
}

TEST_F(ModemWindows, TheGeneralSettingsOpenTheModemDialogs) {
    std::string ports = "[General]\nDictionary=1\n[Ports]\n";
    // All sixteen ports point at a path in the temporary folder that is not created, so the test
    // does not open a real port of the machine.
    for (int n = 1; n <= 16; ++n) ports += std::to_string(n) + "=" + folder.File("no-port") + "\n";
    folder.WriteFile("kv41700.ini", ports);
    Platform::ForgetCachedProfiles();
    ModemWiring::Install();
    CelvoxLink = 0;
    GenSetForm form;
    // Mode 2 from the fixture appears as this option. It is a precondition: the policy frame is
    // expected to be enabled for it further down.
    ASSERT_TRUE(form.optRemoteRS485->isChecked());
    std::vector<std::string> shown;
    bool optionsEnabled = false;
    // Runs while a modal dialog is open, notes its class name and closes it. The frame state is
    // read here because the dialog is gone once the click returns.
    auto closeModal = [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        shown.push_back(modal->metaObject()->className());
        if (auto* advanced = qobject_cast<AdvanSet*>(modal)) optionsEnabled = advanced->DisconnectFrame->isEnabled();
        qobject_cast<QDialog*>(modal)->reject();
    };
    // The timer must be queued before the click. The click blocks in the modal dialog's event
    // loop, and that loop is what fires the timer and lets the dialog close.
    QTimer::singleShot(0, closeModal);
    form.AdvancedSettingsCmd->click();
    QTimer::singleShot(0, closeModal);
    form.CallDurationCmd->click();
    EXPECT_EQ(shown, (std::vector<std::string>{"AdvanSet", "CallDuration"}));
    EXPECT_TRUE(optionsEnabled);
    EXPECT_TRUE(boxes.shown.empty()) << "no \"not available\" message";
    form.reject();
    ModemTest::ForgetWiring();
    // The maker is registered again after the wiring is forgotten, so a bar made from here on
    // belongs to this fixture's window and host.
    ModemBar::SetMaker([this] { return new ModemMsgForm(&main, host); });
}

// A site provisioned by -C starts in the remote-modem mode with the bar ("Modem
// idle"); the operator whose instruments hang on the local line chooses it in
// the general settings, and the bar goes with the mode: it stayed, under the
// device windows that the local mode places at the top.
TEST_F(ModemWindows, ChoosingALocalLineInTheGeneralSettingsTakesTheBarAway) {
    std::string ports = "[General]\nDictionary=1\n[Ports]\n";
    for (int n = 1; n <= 16; ++n) ports += std::to_string(n) + "=" + folder.File("no-port") + "\n";
    folder.WriteFile("kv41700.ini", ports);
    Platform::ForgetCachedProfiles();
    ModemWiring::Install();
    // This has to follow Install, so that the bar in this test is built by the fixture's maker and
    // its host is the recording one.
    ModemBar::SetMaker([this] { return new ModemMsgForm(&main, host); });
    CelvoxLink = 0;
    Special::ShowModemStatus();
    // The bar must exist before the mode changes, or its absence at the end would prove nothing.
    ASSERT_NE(ModemBar::Existing(), nullptr);
    EXPECT_EQ(Shown(Bar().ModemMsgLabel[0]), LanguageTexts(ModemBar::TxtIdle));
    {
        GenSetForm form;
        // The option is only a choice in the form; the mode changes when button 0 is clicked on
        // the next line.
        form.OptionNetInterface[1]->click();
        form.CmdGenSetting[0]->click();
    }
    EXPECT_EQ(CommMode, CommModes::RS485);
    EXPECT_EQ(ModemBar::Existing(), nullptr) << "the bar stayed in the local mode";
    ModemTest::ForgetWiring();
    ModemBar::SetMaker([this] { return new ModemMsgForm(&main, host); });
}

TEST(ModemConfigDialog, SendsTheStringAndReportsTheOutcome) {
    ModemTest::Line line;
    ModemSettings.RemoteInitString = "ATS0=1 AT&W";
    ModemLogOn = -1;
    // The simulated modem refuses just the last command of the string, so the commands before it
    // are still sent.
    line.modem.refused.insert("AT&W");
    // The hook stays on the line for the sends below, so what it records lives
    // as long as the test.
    bool busyDuringSend = false;
    // The value is gathered with |=, so one event seen while the modem is busy is enough, and
    // later idle events do not clear it.
    line.onEvents = [&] { busyDuringSend |= Modem::IsModemBusy(); };
    {
        ModemConfig dialog(nullptr);
        EXPECT_EQ(dialog.ModemConfigText->toPlainText().toStdString(), "ATS0=1 AT&W");
        Picture(dialog, "modem-configuration.png");
        dialog.ConfigureCmd->click();
        // The dialog stays in scope until the modem is idle again, so the whole exchange runs with
        // the dialog alive.
        ASSERT_TRUE(line.RunUntil([] { return !Modem::IsModemBusy(); }, 30000));
        EXPECT_TRUE(busyDuringSend);
    }
    // The text is split at the blank into single commands, and ATE0 goes out ahead of them.
    EXPECT_EQ(line.modem.commands, (std::vector<std::string>{"ATE0", "ATS0=1", "AT&W"}));
    ASSERT_EQ(line.boxes.shown.size(), 1u);
    EXPECT_EQ(line.boxes.shown[0].prompt, LanguageTexts(ModemConfig::TxtRefused));
    EXPECT_EQ(line.boxes.shown[0].title, LanguageTexts(ModemConfig::TxtCaption));
    EXPECT_EQ(line.boxes.shown[0].style, Platform::MbCritical);
    EXPECT_NE(line.folder.ReadFile("Config.log").find(" Cfg: ATE0\r\n"), std::string::npos);

    // An empty text sends only echo-off and is accepted; the setting is unchanged.
    line.modem.commands.clear();
    {
        ModemConfig dialog(nullptr);
        dialog.ModemConfigText->setPlainText("");
        dialog.ConfigureCmd->click();
        ASSERT_TRUE(line.RunUntil([] { return !Modem::IsModemBusy(); }, 30000));
    }
    EXPECT_EQ(line.modem.commands, std::vector<std::string>{"ATE0"});
    EXPECT_EQ(line.boxes.shown.back().prompt, LanguageTexts(ModemConfig::TxtAccepted));
    EXPECT_EQ(line.boxes.shown.back().style, Platform::MbInformation);
    // The emptied text was sent but not stored: the dialog does not write its field back to the
    // settings.
    EXPECT_EQ(ModemSettings.RemoteInitString, "ATS0=1 AT&W");

    // The double click shows the rescue string of the product ini.
    ModemConfig dialog(nullptr);
    // The ini has no rescue string yet, so the box shows the prefix with nothing after it.
    dialog.Form_DblClick();
    EXPECT_EQ(line.boxes.shown.back().prompt, "GetRescueString: ");
    // The key is written while the dialog is open. The next double click shows it, so the string
    // is read anew each time and not kept from the opening.
    Platform::WriteProfileString(line.folder.File("kv41700.ini"), "Modem", "RescueString", "AT&F&W");
    dialog.Form_DblClick();
    EXPECT_EQ(line.boxes.shown.back().prompt, "GetRescueString: AT&F&W");
}

TEST(ModemConfigDialog, TheMenuCommandOpensThePortFirst) {
    ModemTest::Line line;
    // The port is closed and marked as not open, so an open port seen in the dialog can only come
    // from the menu command.
    Comm::MSComm1().SetPortOpen(false);
    PortNotOpen = -1;
    bool shownWithPortOpen = false;
    // Queued first, because ConfigureModem returns only after its modal dialog is closed. The port
    // is sampled while the dialog is up, then Cancel ends it.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<ModemConfig*>(QApplication::activeModalWidget())) {
            shownWithPortOpen = Comm::MSComm1().PortOpen();
            d->CancelCmd->click();
        }
    });
    ModemWiring::ConfigureModem(nullptr);
    // This also fails if the dialog never came up, since the flag is set only from inside it.
    EXPECT_TRUE(shownWithPortOpen);
    EXPECT_EQ(PortNotOpen, 0);
}

}  // namespace
