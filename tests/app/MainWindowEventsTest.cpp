// Work Online, the serial-port and TCP events, and the menu items that other
// parts of the program fill in.
#include <QAction>
#include <QApplication>
#include <QTimer>

#include "MainWindowFixture.h"
#include "TestSupport.h"
#include "logs/LogFile.h"
#include "engine/CommLink.h"
#include "engine/EngineHooks.h"
#include "engine/EngineState.h"

using MainWindowEventsTest = MainWindowTest;

TEST_F(MainWindowEventsTest, WorkOnlineChangesOnlyWhenTheEngineAllows) {
    // Must come before the window is loaded, since the start-up takes the online state from this
    // row.
    Platform::Database::Open(Db())->Execute("UPDATE NetConfig SET WorkOnline = 0");
    auto& f = LoadedFrame();
    // Built after the load, because text 635 is empty until the start-up has read the language
    // file.
    const std::string offline = " KV 41700 - 8.2.1 " + LanguageTexts(635);
    ASSERT_EQ(f.windowTitle().toStdString(), offline);
    std::vector<bool> asked;
    bool allow = false;
    // Stands in for the engine and captures both locals by reference, so setting allow later
    // changes the reply without installing the hook again.
    EngineEntry::engine().ChangeWorkOnlineState = [&](bool online) {
        asked.push_back(online);
        return allow;
    };
    f.MenuItem("smnuWorkOnline")->trigger();
    // A refusal must leave the flag, the check mark and the caption all as they were, even though
    // the trigger itself may flip the mark.
    EXPECT_EQ(WorkOnline, 0);
    EXPECT_FALSE(f.MenuItem("smnuWorkOnline")->isChecked());
    EXPECT_EQ(f.windowTitle().toStdString(), offline);

    allow = true;
    f.MenuItem("smnuWorkOnline")->trigger();
    EXPECT_EQ(WorkOnline, -1);
    EXPECT_TRUE(f.MenuItem("smnuWorkOnline")->isChecked());
    EXPECT_EQ(f.windowTitle().toStdString(), " KV 41700 - 8.2.1");

    f.MenuItem("smnuWorkOnline")->trigger();
    EXPECT_EQ(WorkOnline, 0);
    EXPECT_EQ(f.windowTitle().toStdString(), offline);
    // The argument is the state asked for, not the current one: true refused, true granted, then
    // false to go back offline. The refused request is followed by the same request again.
    EXPECT_EQ(asked, (std::vector<bool>{true, true, false}));
}

// TcpCloseExpected decides whether a close is handled at all. The three hooks only note their
// names, so the order of the steps can be checked without a real link.
TEST_F(MainWindowEventsTest, UnexpectedTcpCloseStopsCommunicationOnce) {
    auto& f = LoadedFrame();
    std::vector<std::string> order;
    EngineEntry::links().ClearCelvoxSession = [&] { order.push_back("session"); };
    EngineEntry::engine().DisconnectAllAndCloseWindows = [&] { order.push_back("disconnect"); };
    EngineEntry::links().CloseTcpLink = [&] { order.push_back("close"); };

    TcpCloseExpected = true;
    f.WS_Close();
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(boxes.shown.empty());

    TcpCloseExpected = false;
    Comm::WS().OnClose();  // the TCP client's close event reaches the main window
    f.WS_Close();          // the second close is expected by then
    // Each step appears once although two closes arrived, and the session is cleared before the
    // devices are disconnected and the link is closed.
    EXPECT_EQ(order, (std::vector<std::string>{"session", "disconnect", "close"}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(5335));
    EXPECT_EQ(boxes.shown[0].title, LanguageTexts(5336));
    EXPECT_EQ(boxes.shown[0].style, Platform::MbCritical);
}

TEST_F(MainWindowEventsTest, OpenLogShowsTheLogViewersOpenDialogAndItsCancelClosesIt) {
    auto& f = LoadedFrame();
    QAction* openLog = f.MenuItem("smnuOpenLog");
    ASSERT_NE(openLog, nullptr);
    EXPECT_TRUE(openLog->isEnabled());
    EXPECT_EQ(openLog->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    // Has to exist before the trigger, which would otherwise open a real dialog. With no answer
    // scripted, the request counts as cancelled.
    TestSupport::ScriptedCommonDialogs dialogs;  // the dialog cancelled
    openLog->trigger();
    EXPECT_EQ(dialogs.requests.size(), 1u);
    EXPECT_FALSE(LogFile::Instance().IsLoaded());
    EXPECT_EQ(LogViewer::CloseLogOnCancel, -1);
}

TEST_F(MainWindowEventsTest, CommunicationsShowsTheGeneralSettingsDialogModally) {
    auto& f = LoadedFrame();
    QString shown;
    // A modal dialog holds up the trigger until it closes, so the check is queued first and runs
    // in the dialog's own event loop. Without the close() at its end the test would hang.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // A failed assertion here leaves only the lambda; shown then stays empty and the
        // comparison after the trigger fails too.
        ASSERT_NE(modal, nullptr);
        shown = modal->metaObject()->className();
        EXPECT_EQ(modal->parentWidget(), &f);
        modal->close();
    });
    f.MenuItem("smnuCommunications")->trigger();
    EXPECT_EQ(shown.toStdString(), "GenSetForm");
}

TEST_F(MainWindowEventsTest, HelpContentsOpensTheHelpFile) {
    auto& f = LoadedFrame();
    f.smnuContents_Click();
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_NE(shell.opened[0].find("kv41700.html"), std::string::npos);
    // No anchor may follow the file name, so the help opens at its start.
    EXPECT_EQ(shell.opened[0].find('#'), std::string::npos);
}
