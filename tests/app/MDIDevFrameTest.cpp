// The main window's start-up against the shipped program-folder files, and the
// language menu with its restart in the chosen language.
#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMenu>

#include <string>

#include "TestSupport.h"
#include "app/MDIDevFrame.h"
#include "app/ProgramPassword.h"
#include "links/ModemLinkState.h"
#include "platform/Ini.h"
#include "platform/ProgramFolder.h"
#include "services/Globals.h"
#include "services/IniFiles.h"
#include "services/LanguageTexts.h"

using TestSupport::RecordingShell;
using TestSupport::ScriptedMessageBoxes;
using TestSupport::TempProgramFolder;

namespace {

// These globals outlive any one MDIDevFrame, so a window made later in the same process would
// start with the language, texts and closing flag left by the one before. Clearing them makes the
// next MDIForm_Load depend on the files in the folder alone.
void ResetGlobals() {
    CurrentLanguage = {0, 0};
    ModemLogOn = ModemInfoOn = 0;
    HelpFilePath.clear();
    LanguageTexts.Clear();
    LanguageList = {};
    LanguageFile.clear();
    LanguageSection.clear();
    AppClosing = 0;
}

// Each test makes its windows as locals, so they are destroyed before TearDown clears the globals
// they use. The folder, boxes and shell are members and outlive both.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobals();
        folder.WriteFile("kv41700.ini", "[General]\nDictionary=1\n");
        // The program password is chosen and remembered, so the start-up asks nothing.
        ProgramPassword::Store(folder.File("Network.mdb"), "secret", true);
        // A second language beside the shipped English one.
        folder.WriteFile("41700fr.ini", "[Control]\nValue=77\n[Fren]\n7991=&Langue\n");
    }
    void TearDown() override { ResetGlobals(); }

    // Reads the file afresh at each call, so it tells what has been saved, while CurrentLanguage
    // tells what is held in memory.
    std::string Dictionary() { return Global::ReadIniString(folder.File("kv41700.ini"), "General", "Dictionary"); }

    TempProgramFolder folder;
    ScriptedMessageBoxes boxes;
    RecordingShell shell;
};

TEST_F(MainWindow, StartsWithTheCaptionAndTheLanguageMenu) {
    MDIDevFrame frame;
    ASSERT_TRUE(frame.MDIForm_Load());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(frame.windowTitle().toStdString(), " KV 41700 - 8.2.1");
    EXPECT_NE(frame.MdiArea(), nullptr);
    EXPECT_EQ(frame.HelpContextID, 3);
    EXPECT_EQ(frame.LanguageMenuWidget()->title().toStdString(), LanguageTexts(MDIDevFrame::TextLanguageMenu));
    EXPECT_FALSE(LanguageTexts(MDIDevFrame::TextLanguageMenu).empty());

    const char* names[] = {"Dutch", "English", "French", "German", "Italian", "Portuguese", "Spanish"};
    for (int i = 0; i < LanguageMenuItems; ++i) {
        SCOPED_TRACE(i);
        // The menu may have more items than there are names. From index 7 on the text must be
        // empty, and the condition also keeps the loop from reading past the array.
        EXPECT_EQ(frame.ssLangMenu(i)->text().toStdString(), i < 7 ? names[i] : "");
        // An action's visibility is its own property, so this holds although the window itself was
        // never shown.
        EXPECT_EQ(frame.ssLangMenu(i)->isVisible(), i == 1 || i == 2);  // only these have files
        EXPECT_EQ(frame.ssLangMenu(i)->isChecked(), i == 1);
    }
    EXPECT_EQ(HelpFilePath, folder.File("help/kv41700.html"));
}

TEST_F(MainWindow, ChoosingALanguageSavesItAndStartsANewCopy) {
    MDIDevFrame frame;
    ASSERT_TRUE(frame.MDIForm_Load());
    // Shown first, so that the window being invisible at the end proves the restart closed it.
    frame.show();
    // The answer is queued before the trigger because the question is asked and answered inside
    // that call.
    boxes.Answer(6);  // Yes
    frame.ssLangMenu(2)->trigger();

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(920) + "\r" + LanguageTexts(921));
    EXPECT_EQ(boxes.shown[0].title, LanguageTexts(922));
    EXPECT_EQ(boxes.shown[0].style, 36);
    EXPECT_EQ(Dictionary(), "2");
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].program, Platform::ExecutablePath());
    EXPECT_TRUE(shell.started[0].args.empty());
    EXPECT_TRUE(frame.ssLangMenu(2)->isChecked());
    EXPECT_EQ(AppClosing, -1);
    EXPECT_FALSE(frame.isVisible());

    // The new copy starts in the chosen language.
    ResetGlobals();
    // With the globals cleared, the choice can reach this window only through Dictionary=2 in the
    // settings file.
    MDIDevFrame next;
    ASSERT_TRUE(next.MDIForm_Load());
    EXPECT_EQ(next.LanguageMenuWidget()->title().toStdString(), "&Langue");
    EXPECT_TRUE(next.ssLangMenu(2)->isChecked());
    EXPECT_FALSE(next.ssLangMenu(1)->isChecked());
}

// The choice lives in CurrentLanguage[1] until the exit. After No, the file still says 1 and the
// check mark stays on item 1, the language in use; only CloseApplication writes the 2.
TEST_F(MainWindow, DecliningTheRestartKeepsTheChoiceForTheNextExit) {
    MDIDevFrame frame;
    ASSERT_TRUE(frame.MDIForm_Load());
    boxes.Answer(7);  // No
    frame.ssLangMenu_Click(2);
    EXPECT_TRUE(shell.started.empty());
    EXPECT_EQ(Dictionary(), "1");
    EXPECT_EQ(CurrentLanguage[1], 2);
    EXPECT_TRUE(frame.ssLangMenu(1)->isChecked());
    EXPECT_FALSE(frame.ssLangMenu(2)->isChecked());

    frame.CloseApplication();  // the orderly exit saves the chosen language
    EXPECT_EQ(Dictionary(), "2");
}

TEST_F(MainWindow, ChoosingTheLanguageInUseAsksNothing) {
    MDIDevFrame frame;
    ASSERT_TRUE(frame.MDIForm_Load());
    // Triggering a checkable action can flip its mark by itself, so the last check makes sure item
    // 1 still carries it.
    frame.ssLangMenu(1)->trigger();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(shell.started.empty());
    EXPECT_TRUE(frame.ssLangMenu(1)->isChecked());
}

TEST_F(MainWindow, NoProductIniMeansNothingIsWrittenAtExit) {
    folder.Remove("kv41700.ini");
    MDIDevFrame frame;
    ASSERT_TRUE(frame.MDIForm_Load());  // Dictionary reads 0: Dutch has no file, English is used
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Multi-language support error");
    EXPECT_EQ(CurrentLanguage[0], 1);
    // The same call writes Dictionary when the settings file is there; here it must not create the
    // file, or the fallback to English would be stored as a choice.
    frame.CloseApplication();
    EXPECT_FALSE(folder.Exists("kv41700.ini"));
}

// The start-up stops at the first missing file with a single box naming it. Each case has its own
// scope, so the first window is gone before the globals are cleared for the second.
TEST_F(MainWindow, StartUpEndsWhenAFileIsMissing) {
    {
        folder.Remove("Network.mdb");
        MDIDevFrame frame;
        EXPECT_FALSE(frame.MDIForm_Load());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_NE(boxes.shown[0].prompt.find(folder.File("Network.mdb")), std::string::npos);
        EXPECT_FALSE(LanguageTexts(922).empty());  // the texts were loaded before the check
    }
    {
        ResetGlobals();
        boxes.shown.clear();
        // Network.mdb is still missing here as well. One box naming Language.ini therefore also
        // proves that the language file is checked before the database.
        folder.Remove("Language.ini");
        MDIDevFrame frame;
        EXPECT_FALSE(frame.MDIForm_Load());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_NE(boxes.shown[0].prompt.find(folder.File("Language.ini")), std::string::npos);
    }
}

TEST_F(MainWindow, HelpOpensAtTheWindowsTopic) {
    MDIDevFrame frame;
    ASSERT_TRUE(frame.MDIForm_Load());
    frame.smnuContents_Click();
    ASSERT_EQ(shell.opened.size(), 1u);
    // The address is the plain file path behind the file scheme, with no topic anchor added.
    EXPECT_EQ(shell.opened[0], "file://" + folder.File("help/kv41700.html"));
}

}  // namespace

namespace {

// The window is not loaded here: constructing it is enough to build the menus and connect them.
// ResetGlobals leaves ModemDialing alone, so the test sets it back to false itself.
TEST_F(MainWindow, TheConfigurationMenuWaitsWhileTheModemIsBusy) {
    MDIDevFrame frame;
    QAction* communications = frame.MenuItem("smnuCommunications");
    QAction* modem = frame.MenuItem("smnuConfModem");
    ASSERT_TRUE(communications && modem);
    ModemDialing = true;
    // The menu is never opened on screen, so its signal is emitted by hand. The items are brought
    // up to date at that moment, which is why it is emitted again after the flag changes.
    emit frame.mnuConfiguration->aboutToShow();
    EXPECT_FALSE(communications->isEnabled());
    EXPECT_FALSE(modem->isEnabled());
    ModemDialing = false;
    emit frame.mnuConfiguration->aboutToShow();
    EXPECT_TRUE(communications->isEnabled());
    EXPECT_TRUE(modem->isEnabled());
}

}  // namespace
