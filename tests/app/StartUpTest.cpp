// The start-up order, its exits, the program password at start-up, the caption
// and the timers the load starts.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <fstream>
#include <sstream>

#include "MainWindowFixture.h"
#include "engine/DebugMonitor.h"
#include "app/AppState.h"
#include "app/GuardedTimer.h"
#include "app/WindowArrange.h"
#include "engine/CommLink.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "logs/DeviceLogFiles.h"
#include "app/PassTest.h"
#include "app/Password.h"
#include "families/k676/PH676Family.h"

namespace {

// Drives the real first-run dialog: types the password twice and confirms.
std::function<bool()> ChooseFirstPassword(const std::string& password) {
    // The dialog is made when the start-up calls the function, not here, so it meets the database
    // as it is at that step. The password is captured by copy, as the caller's string may be gone
    // by then.
    return [password] {
        Password dialog(Password::Mode::FirstRun);
        dialog.txtNew->setText(QString::fromStdString(password));
        dialog.txtConfirm->setText(QString::fromStdString(password));
        dialog.cmdOK->click();
        return dialog.Saved();
    };
}

// Drives the real password question: each typed text in turn, until the dialog ends.
std::function<PassTest::Outcome()> TypePasswords(std::vector<std::string> typed) {
    // Returns a function that plays the operator at one password question. With an empty list
    // nothing is clicked and the result stays Waiting, which the start-up does not take as
    // accepted.
    return [typed] {
        PassTest dialog;
        for (const auto& t : typed) {
            // Once the dialog has ended, the texts left over are not typed, so a right password
            // after the last allowed try cannot help.
            if (dialog.Result() != PassTest::Outcome::Waiting) break;
            dialog.txtPassword->setText(QString::fromStdString(t));
            dialog.cmdOK->click();
        }
        return dialog.Result();
    };
}

// Reads the file as raw bytes, so that a search also covers what lies outside the tables. A file
// that cannot be opened gives an empty string.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

using StartUpTest = MainWindowTest;

TEST_F(StartUpTest, FirstRunRunsEveryStepInOrderAndChoosesThePassword) {
    // Only the place of the provisioning step counts here; its work has tests of its own.
    EngineEntry::engine().ProcessCommandLine = [](const std::vector<std::string>&) {};
    RecordAllSteps();
    auto& f = NewFrame();
    // Notes its own name before it runs the real dialog, so the password step takes its place in
    // the same list as the recorded steps.
    f.RunFirstRunPassword = [this, inner = ChooseFirstPassword("Kv-41700!")] {
        calls.push_back("ChoosePassword");
        return inner();
    };
    // Must not be asked at a first run. If it were, its name would spoil the list below.
    f.RunPassTest = [this] {
        calls.push_back("PassTest");
        return PassTest::Outcome::Cancelled;
    };
    ASSERT_TRUE(f.MDIForm_Load({"-C", "site.ini"}));

    // The password is chosen after the database is found and before the call statistics are reset.
    // The whole list is compared, so an extra, lost or swapped step fails the test.
    const std::vector<std::string> expected = {
        "ReadRegionalSettings", "CheckLanguageIniExists", "ReadProductIniSettings", "LoadLanguageList",
        "LoadLanguageTexts", "CheckDatabaseExists", "SetHelpFilePath", "ChoosePassword", "ResetCallStatistics",
        "PutItemStringsIntoMDB", "LoadNetConfig", "LoadCallStatistics", "LoadModemSettings", "ResetCallTiming",
        "ResetDeviceTable", "ProcessCommandLine", "InitLocations"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(f.HelpContextID, 3);
    EXPECT_EQ(ModemState, ModemStates::Idle);
    EXPECT_EQ(CelvoxLastLocation, 255);
    // The report captions of the language in use are in ItemStrings.
    EXPECT_EQ(Platform::Database::Open(Db())->Query("SELECT count(*) FROM ItemStrings")[0][0].ToInt(), 1);

    // The password is kept only as a salted hash.
    EXPECT_TRUE(ProgramPassword::Verify(Db(), "Kv-41700!"));
    // The same password with a small first letter, so the comparison keeps to the case.
    EXPECT_FALSE(ProgramPassword::Verify(Db(), "kv-41700!"));
    // Looks through the whole database file and not just the password table, so the text must not
    // have been left anywhere in it in plain form.
    EXPECT_EQ(FileBytes(Db()).find("Kv-41700!"), std::string::npos);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(StartUpTest, MissingLanguageIniEndsBeforeTheProductIniIsRead) {
    RecordAllSteps();
    folder.Remove("Language.ini");
    ASSERT_FALSE(NewFrame().MDIForm_Load());
    // The list ends with the failing check itself: nothing after it has run, neither the reading
    // of the product ini nor the password step.
    EXPECT_EQ(calls, (std::vector<std::string>{"ReadRegionalSettings", "CheckLanguageIniExists"}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The message has to give the full path, so the user can see where the file was looked for.
    EXPECT_NE(boxes.shown[0].prompt.find(folder.File("Language.ini")), std::string::npos);
    EXPECT_FALSE(ProgramPassword::IsChosen(Db()));
}

TEST_F(StartUpTest, CancelledFirstRunPasswordEndsTheProgram) {
    RecordAllSteps();
    auto& f = NewFrame();
    // This function adds nothing to the list of calls, which is why the last entry below is the
    // step before the password.
    f.RunFirstRunPassword = [] {
        Password dialog(Password::Mode::FirstRun);
        dialog.cmdCancel->click();
        return dialog.Saved();
    };
    EXPECT_FALSE(f.MDIForm_Load());
    // Stopping here also means that the call statistics have not been reset and no later step has
    // touched the database.
    EXPECT_EQ(calls.back(), "SetHelpFilePath");
    EXPECT_FALSE(ProgramPassword::IsChosen(Db()));
}

// One run of the password question. The name becomes part of the test's name, so it may hold
// letters, digits and underscores but no spaces; wrongMessages is the number of message boxes
// expected.
struct PasswordCase {
    const char* name;
    std::vector<std::string> typed;
    bool starts;
    size_t wrongMessages;
};

class StartUpPasswordTest : public MainWindowTest, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(StartUpPasswordTest, AskedAtStartUp) {
    const auto& c = GetParam();
    // Stored without being remembered, or the question would be skipped.
    ProgramPassword::Store(Db(), "secret", false);
    RecordAllSteps();
    auto& f = NewFrame();
    f.RunPassTest = TypePasswords(c.typed);
    EXPECT_EQ(f.MDIForm_Load(), c.starts);
    EXPECT_EQ(boxes.shown.size(), c.wrongMessages);
    // This step follows the password stage in the start-up order, so finding it in the list shows
    // that the start went on past the question.
    const bool reachedMenus =
        std::find(calls.begin(), calls.end(), "PutItemStringsIntoMDB") != calls.end();
    EXPECT_EQ(reachedMenus, c.starts);
    // The call statistics are reset only at the first run.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ResetCallStatistics"), 0);
}

// The sixth try is the last one. Five wrong texts bring five messages, and a right sixth still
// starts the program. In SixWrongEnd, "Secret" is the sixth wrong text because of its capital: it
// ends the dialog without a message, so the count stays at five, and the "secret" after it is not
// typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpPasswordTest,
    ::testing::Values(PasswordCase{"Right", {"secret"}, true, 0},
                      PasswordCase{"FiveWrongThenRight", {"a", "b", "c", "d", "e", "secret"}, true, 5},
                      PasswordCase{"SixWrongEnd", {"a", "b", "c", "d", "e", "Secret", "secret"}, false, 5},
                      PasswordCase{"Cancelled", {}, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartUpTest, RememberedPasswordIsNotAsked) {
    ProgramPassword::Store(Db(), "secret", true);
    auto& f = NewFrame();
    int asked = 0;
    // Answers Cancelled, so a question asked by mistake would show twice: in the counter and in a
    // failed load.
    f.RunPassTest = [&] {
        ++asked;
        return PassTest::Outcome::Cancelled;
    };
    EXPECT_TRUE(f.MDIForm_Load());
    EXPECT_EQ(asked, 0);
}

class StartUpWithoutDatabaseTest : public MainWindowTest {
protected:
    // The false asks the base fixture to leave out the database that the other tests here start
    // with.
    StartUpWithoutDatabaseTest() : MainWindowTest(false) {}
};

TEST_F(StartUpWithoutDatabaseTest, MissingNetworkMdbEndsAfterTheLanguageLoad) {
    RecordAllSteps();
    ASSERT_FALSE(NewFrame().MDIForm_Load());
    // The database is looked for after the language texts are loaded and before any password step,
    // so the list ends at the check that failed.
    EXPECT_EQ(calls, (std::vector<std::string>{"ReadRegionalSettings", "CheckLanguageIniExists",
                                               "ReadProductIniSettings", "LoadLanguageList",
                                               "LoadLanguageTexts", "CheckDatabaseExists"}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].prompt.find(folder.File("Network.mdb")), std::string::npos);
}

TEST_F(StartUpTest, CaptionShowsTheOfflineTextWhileWorkOnlineIsOff) {
    struct Case {
        int stored;
        bool ticked;
    };
    // The stored value is 0 for off and -1 for on.
    for (Case c : {Case{0, false}, Case{-1, true}}) {
        SCOPED_TRACE(c.stored);
        auto db = Platform::Database::Open(Db());
        db->Execute("UPDATE NetConfig SET WorkOnline = ?", {c.stored});
        // Closes this connection before the frame is loaded and reads the setting through its own.
        db.reset();
        auto& f = LoadedFrame();
        // Off, the caption is the program name and version, a space and text 635; on, it ends
        // after the version.
        const std::string expected =
            c.ticked ? std::string(" KV 41700 - 8.2.1") : " KV 41700 - 8.2.1 " + LanguageTexts(635);
        EXPECT_EQ(f.windowTitle().toStdString(), expected);
        // An empty text 635 would leave the two captions differing by a single space, and the
        // comparison above would prove little.
        EXPECT_FALSE(LanguageTexts(635).empty());
        EXPECT_EQ(f.MenuItem("smnuWorkOnline")->isChecked(), c.ticked);
    }
}

TEST_F(StartUpTest, MenusTakeTheirCaptionsFromTheLanguageTexts) {
    auto& f = LoadedFrame();
    EXPECT_EQ(f.mnuConfiguration->title().toStdString(), LanguageTexts(MDIDevFrame::TextConfigurationMenu));
    EXPECT_EQ(f.MenuItem("smnuWorkOnline")->text().toStdString(), LanguageTexts(7425));
    // Goes through the frame's own table, so a menu entry added there without a language text is
    // caught here.
    for (const auto& [name, text] : MDIDevFrame::MenuCaptionTexts()) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(LanguageTexts(text).empty());
    }
    // Language item 1 is English, offered and checked (Dictionary=1).
    EXPECT_EQ(f.ssLangMenu(1)->text().toStdString(), "English");
    // Visible because its language file is there, and checked because it is the one in use; the
    // Dutch entry below is hidden.
    EXPECT_TRUE(f.ssLangMenu(1)->isVisible());
    EXPECT_TRUE(f.ssLangMenu(1)->isChecked());
    EXPECT_FALSE(f.ssLangMenu(0)->isVisible());  // no Dutch file
    EXPECT_EQ(AppState::ResStringBase, 0);
}

TEST_F(StartUpTest, ProductIniKeysOfTheMainWindow) {
    struct Case {
        const char* ini;
        const char* gprsCall;
        int16_t debug;
    };
    // The first case leaves both keys out and gets the defaults. GPRSCall is kept as text, and 2
    // counts as "0", so other values are not passed through. Debug=1 in the file becomes -1 in the
    // program.
    for (Case c : {Case{"", "0", 0}, Case{"[Internet]\nGPRSCall=1\n[Manufacturer]\nDebug=1\n", "1", -1},
                   Case{"[Internet]\nGPRSCall=2\n[Manufacturer]\nDebug=0\n", "0", 0}}) {
        SCOPED_TRACE(c.ini);
        // The file is written anew in each pass, so the language choice has to be repeated or it
        // would be lost.
        folder.WriteFile("kv41700.ini", std::string("[General]\nDictionary=1\n") + c.ini);
        auto& f = LoadedFrame();
        EXPECT_EQ(GprsCall, c.gprsCall);
        EXPECT_EQ(DebugMode, c.debug);
        EXPECT_EQ(f.MenuItem("smnuDebugMonitor")->isVisible(), c.debug != 0) << "the debug monitor's menu item";
    }
}

TEST_F(StartUpTest, TheWindowMenuOpensOneDebugMonitorInDebugMode) {
    folder.WriteFile("kv41700.ini", "[General]\nDictionary=1\n[Manufacturer]\nDebug=1\n");
    auto& f = LoadedFrame();
    QAction* item = f.MenuItem("smnuDebugMonitor");
    EXPECT_EQ(item->text().toStdString(), "Serial &Debug Monitor");
    // Counted beforehand, so the test holds however many windows the loaded frame already has.
    const int before = static_cast<int>(f.mdiArea->subWindowList().size());
    // Triggered twice on purpose: the second time must find the window that the first one opened.
    item->trigger();
    item->trigger();
    ASSERT_NE(DebugMonitor::Current(), nullptr);
    EXPECT_EQ(f.mdiArea->subWindowList().size(), before + 1) << "brought to the front, not opened twice";
    EXPECT_EQ(DebugMonitor::Current()->windowTitle().toStdString(), "Serial Debug Monitor");
    // The monitor sits inside an MDI subwindow, which is its parent widget; closing that is what
    // the user does with the window's close button.
    DebugMonitor::Current()->parentWidget()->close();
    // Lets the events left by the closing run before Current() is expected to be null.
    QApplication::processEvents();
    EXPECT_EQ(DebugMonitor::Current(), nullptr);
    // This is a program-wide variable, put back by hand so that a later test does not start in
    // debug mode.
    DebugMode = 0;
}

TEST_F(StartUpTest, TimersRunAtTheirIntervalsOnceLoaded) {
    auto& f = NewFrame();
    // Before the load the timer exists but does not run, so no query can start while the start-up
    // steps are under way.
    EXPECT_FALSE(f.tmrMeasQuery->Enabled());
    // Remembered, so the load goes through without a password question.
    ProgramPassword::Store(Db(), "secret", true);
    ASSERT_TRUE(f.MDIForm_Load());
    EXPECT_EQ(f.SerialManagerTimer->Interval(), 20);
    EXPECT_EQ(f.MeasQueryTimer->Interval(), 1000);
    EXPECT_EQ(f.tmrMeasQuery->Interval(), 1234);
    EXPECT_TRUE(f.SerialManagerTimer->Enabled());
    EXPECT_TRUE(f.MeasQueryTimer->Enabled());
    EXPECT_TRUE(f.tmrMeasQuery->Enabled());
    // Callers change the intervals while a remote keypad is open.
    f.tmrMeasQuery->SetInterval(300);
    EXPECT_EQ(f.tmrMeasQuery->Interval(), 300);
}

TEST_F(StartUpTest, StartsFromTheOneProgramStateReset) {
    // What an earlier run of the start-up, or a window, may have left behind.
    DeviceLogFiles[3].FileName = "left.xlsx";
    PH676Family::Transaction(3).WriteTransaction = -1;
    Devices[3].DeviceWindowOpen = -1;
    CommandTable[3][46].Valid = -1;
    Comm::MSComm1().SetCommPort(2);
    Resizcod::CascadeCounter = 9;
    AppClosing = -1;
    // An empty command line step, so the values checked afterwards come from the reset and the
    // load, not from provisioning.
    EngineEntry::engine().ProcessCommandLine = [](const std::vector<std::string>&) {};
    LoadedFrame();
    EXPECT_TRUE(DeviceLogFiles[3].FileName.empty());
    EXPECT_EQ(PH676Family::Transaction(3).WriteTransaction, 0);
    EXPECT_EQ(Devices[3].DeviceWindowOpen, 0);
    EXPECT_EQ(CommandTable[3][46].Valid, 0);
    // The serial port goes back to 1, not to 0 like the flags around it.
    EXPECT_EQ(Comm::MSComm1().CommPort(), 1);
    EXPECT_EQ(Resizcod::CascadeCounter, 0);
    EXPECT_EQ(AppClosing, 0);
}
