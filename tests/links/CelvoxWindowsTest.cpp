// The cellular unit's wait window and password dialog worked through their
// controls offscreen, with their pictures; the TCP server control on loopback.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "EngineReset.h"
#include "ModemFixture.h"
#include "TestSupport.h"
#include "app/CellularWiring.h"
#include "app/GenSetForm.h"
#include "app/ImgLib.h"
#include "app/MDIDevFrame.h"
#include "app/MenuCommands.h"
#include "app/NetForm.h"
#include "engine/CommLink.h"
#include "engine/LifeState.h"
#include "links/CelvoxPI.h"
#include "links/CelvoxPassword.h"
#include "links/ModemLinkState.h"
#include "links/Server.h"
#include "links/WaitCelvox.h"
#include "platform/Ini.h"
#include "platform/Shell.h"
#include "platform/TcpClient.h"
#include "registry/NetConfig.h"
#include "services/Globals.h"
#include "services/Help.h"
#include "services/LanguageTexts.h"

namespace {

using ModemTest::Picture;

// Delivers the key press straight to the widget and returns once it has been handled, so the
// window needs neither focus nor a running event loop. sendEvent does not take ownership, which is
// why the event can live on the stack.
void Key(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// The windows under test report through global flags, not return values, so the fixture puts those
// globals into a known state before and after each test. It also catches message boxes and help
// requests, which would otherwise reach the user's desktop.
class CelvoxWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ResetModemLinkState();
        TestSupport::LoadEnglishTexts();
        CelvoxLinkPassword.clear();
        CelvoxLinkPasswordOn = 0;
    }
    void TearDown() override {
        ResetModemLinkState();
        CelvoxLinkPassword.clear();
        CelvoxLinkPasswordOn = 0;
        CommMode = 0;
        CelvoxLink = 0;
        ConnectCancelled = false;
        // The texts loaded in SetUp belong to this fixture; file, section and loaded table go back
        // together so that later tests do not read a mixture.
        LanguageFile = savedLanguageFile;
        LanguageSection = savedLanguageSection;
        LanguageTexts.Clear();
    }
    TestSupport::TempProgramFolder folder;
    TestSupport::ScriptedMessageBoxes boxes;
    TestSupport::RecordingShell shell;
    // Member initialisers run before SetUp, so this keeps the value from before the English texts
    // were loaded.
    const std::string savedLanguageFile = LanguageFile;
    const std::string savedLanguageSection = LanguageSection;
};

TEST_F(CelvoxWindows, TheWaitWindowTurnsItsClockAndCancelsOnEnterAndEscape) {
    QWidget main;
    main.resize(900, 600);
    // The form makes itself available through NetForm::Instance(), and the wait window locks its
    // tree. It therefore has to exist before the wait window is shown.
    NetForm net(&main);
    net.Form_Load();
    ASSERT_EQ(NetForm::Instance(), &net);
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        CommMode = 3;
        CelvoxLink = 0;
        // Starts as true so that its clearing by Cancel can be observed; ConnectCancelled starts
        // as false for the same reason. Both are set again for each key.
        CelvoxSessionActive = true;
        ConnectCancelled = false;
        // As the log-in shows it: the program's wait window on the main window.
        WaitCelvoxWindows::Host().ShowWait();
        WaitCelvox* window = WaitCelvoxWindows::Current();
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(net.Tree()->isEnabled()) << "the network tree waits";
        EXPECT_EQ(window->IdentifyDevLabel->text().toStdString(), LanguageTexts(4739));
        EXPECT_EQ(window->windowTitle().toStdString(), LanguageTexts(1610));
        EXPECT_EQ(window->CmdCancel[0]->text().toStdString(), LanguageTexts(1600));
        // At 400 ms a picture, the eight pictures make one turn of the clock in 3.2 seconds.
        EXPECT_EQ(window->WaitTimer->interval(), 400);
        EXPECT_TRUE(window->WaitTimer->isActive());
        // Eight pictures, then the first again.
        const auto& clock = ImgLib::Instance().PictureClipClock;
        ASSERT_EQ(clock.size(), 8u);
        for (int tick = 1; tick <= 9; ++tick) {
            // The handler is called directly, so nine steps take no real time. The first tick
            // shows picture 1, because picture 0 is there from the start; tick 8 gives 8 % 8 = 0
            // and tick 9 is back at picture 1.
            window->WaitTimer_Timer();
            // Copies of a pixmap share its cache key, so equal keys prove that it is the very
            // picture from the library, without comparing pixels.
            EXPECT_EQ(window->ClockImage->pixmap().cacheKey(), clock[static_cast<size_t>(tick % 8)].cacheKey()) << tick;
        }
        if (key == Qt::Key_Return) Picture(*window, "wait-celvox.png");

        // Both keys go to the Cancel button itself, so Enter must cancel just as Escape does.
        Key(window->CmdCancel[0], key);
        // Cancel hides the window but does not destroy it at once: the pointer is still read here
        // and for the timer, while Current() already gives null.
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(CelvoxSessionActive);
        EXPECT_TRUE(ConnectCancelled);
        EXPECT_TRUE(net.Tree()->isEnabled());
        EXPECT_FALSE(window->WaitTimer->isActive());
        EXPECT_EQ(WaitCelvoxWindows::Current(), nullptr);
        // Closing after a Cancel must do no harm, as the window is no longer the current one. The
        // second key then starts again from ShowWait.
        WaitCelvoxWindows::Host().CloseWait();
    }
}

TEST_F(CelvoxWindows, CancelEndsTheCallOrStopsTheWakeUpCallOfARemoteUnit) {
    QWidget main;
    // A unit behind a modem call: the call ends at the next tick.
    CommMode = 2;
    CelvoxLink = -1;
    // A dial still pending must be withdrawn by Cancel, or it would be carried out after the call
    // has been ended.
    DialRequested = true;
    {
        WaitCelvox window(&main, {}, nullptr);
        // The click only leaves a request in the global flags. Which one depends on the link:
        // ending the call for a modem connection, stopping the modem for a GPRS wake-up call. The
        // checks make sure that the other flag stays clear.
        window.CmdCancel_Click();
    }
    EXPECT_TRUE(EndCallRequested);
    EXPECT_FALSE(DialRequested);
    EXPECT_FALSE(ModemCancelRequested);
    // GPRS with a wake-up call: the call stops.
    ResetModemLinkState();
    CommMode = 5;
    // The setting is held as text, and "1" means that a wake-up call goes before the GPRS
    // connection. It is put back to "0" as soon as the window is gone.
    GprsCall = "1";
    {
        WaitCelvox window(&main, {}, nullptr);
        window.CmdCancel_Click();
    }
    GprsCall = "0";
    EXPECT_TRUE(ModemCancelRequested);
    EXPECT_FALSE(EndCallRequested);
}

TEST_F(CelvoxWindows, ThePasswordDialog) {
    CelvoxLinkPassword = "secret";
    CelvoxLinkPasswordOn = -1;
    CelvoxSessionActive = true;
    CelvoxLoggedIn = true;
    {
        CelvoxPassword dialog;
        EXPECT_EQ(dialog.windowTitle().toStdString(), LanguageTexts(4747));
        EXPECT_TRUE(dialog.ChkEnablePwd->isChecked());
        EXPECT_EQ(dialog.ChkEnablePwd->text().toStdString(), LanguageTexts(4748));
        EXPECT_EQ(dialog.CelvoxPasswordText->text(), "secret");
        // The box shows one asterisk per character while text() still returns the real password,
        // which is what OK stores.
        EXPECT_EQ(dialog.CelvoxPasswordText->displayText(), "******");
        EXPECT_TRUE(dialog.CelvoxPasswordText->isEnabled());
        // With Cancel as the default button, pressing Enter in the password box discards the
        // entry. Storing it takes a deliberate click on OK.
        EXPECT_TRUE(dialog.CancelCelvoxPwd->isDefault());
        dialog.show();
        Picture(dialog, "celvox-password.png");

        // At most 20 characters can be typed.
        dialog.CelvoxPasswordText->clear();
        // insert() respects the length limit as typing does: of the 25 characters only 20 remain.
        dialog.CelvoxPasswordText->insert(QString(25, 'x'));
        EXPECT_EQ(dialog.CelvoxPasswordText->text().size(), 20);
        // Escape does nothing; Enter is Cancel: nothing is stored.
        Key(dialog.CelvoxPasswordText, Qt::Key_Escape);
        // A QDialog normally rejects itself on Escape, so staying visible proves that the dialog
        // handles that key on its own.
        EXPECT_TRUE(dialog.isVisible());
        Key(dialog.CelvoxPasswordText, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // The box held twenty x characters when the dialog was rejected. The old password and the
    // session must both survive, since only OK writes them back.
    EXPECT_EQ(CelvoxLinkPassword, "secret");
    EXPECT_TRUE(CelvoxSessionActive);

    // Switched off with text in the box, then OK: the text is kept, the flag is
    // off, the next log-in starts from the unit's ready prompt.
    {
        CelvoxPassword dialog;
        // The text is set before the switch is clicked, because switching off disables the box.
        // The stored flag is still on from the first part, so one click turns it off.
        dialog.CelvoxPasswordText->setText("n3w");
        dialog.ChkEnablePwd->click();
        EXPECT_FALSE(dialog.CelvoxPasswordText->isEnabled());
        EXPECT_EQ(dialog.ChkEnablePwd->text().toStdString(), LanguageTexts(4749));
        // F1 needs a help file path to open anything. The path is global, so it is cleared again
        // right after the key.
        Global::SetHelpFilePath();
        Key(dialog.OkCelvoxPwd, Qt::Key_F1);
        HelpFilePath.clear();
        dialog.OkCelvoxPwd->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(CelvoxLinkPassword, "n3w");
    EXPECT_EQ(CelvoxLinkPasswordOn, 0);
    // OK ends the session even when the password is switched off, because the unit has to be
    // greeted anew under the changed setting.
    EXPECT_FALSE(CelvoxSessionActive);
    EXPECT_TRUE(CelvoxLoggedIn) << "the general settings dialog clears it when it closes";
    ASSERT_EQ(shell.opened.size(), 1u) << "F1 opens the dialog's help";
}

TEST_F(CelvoxWindows, TheGeneralSettingsDialogOpensItAndForgetsTheUnitsSession) {
    std::string ports = "[General]\nDictionary=1\n[Ports]\n";
    // All sixteen port numbers are mapped to a name in the temporary folder, so the settings form
    // cannot touch a real serial port of the machine running the test.
    for (int n = 1; n <= 16; ++n) ports += std::to_string(n) + "=" + folder.File("no-port") + "\n";
    folder.WriteFile("kv41700.ini", ports);
    // Settings are kept in memory after the first read; without this the form could still see
    // values from an earlier test instead of the file just written.
    Platform::ForgetCachedProfiles();
    // Connects the settings form's button with the password dialog. The connection is program-wide
    // and is taken back by ForgetWiring at the end.
    CellularWiring::Install();
    ComPort = 1;
    CommMode = 2;  // the remote cellular unit by modem
    CelvoxLink = -1;
    // All three start as true to show which step clears which: OK in the password dialog ends the
    // session, and closing the settings form clears the other two.
    CelvoxLoggedIn = CelvoxSessionActive = CelvoxReadySeen = true;
    {
        GenSetForm form;
        ASSERT_TRUE(form.InterfacePwdCmd->isEnabled());
        bool opened = false;
        // Has to be queued before the click, because the click does not return until the modal
        // dialog is closed. The timer fires inside the dialog's own event loop and works its
        // controls from there.
        QTimer::singleShot(0, [&] {
            // The cast gives null if another kind of window is modal or none is; opened then stays
            // false and the check after the click fails.
            if (auto* dialog = qobject_cast<CelvoxPassword*>(QApplication::activeModalWidget())) {
                opened = true;
                dialog->CelvoxPasswordText->setText("unit");
                dialog->ChkEnablePwd->setChecked(true);
                dialog->OkCelvoxPwd->click();
            }
        });
        form.InterfacePwdCmd->click();
        EXPECT_TRUE(opened);
        EXPECT_EQ(CelvoxLinkPassword, "unit");
        EXPECT_EQ(CelvoxLinkPasswordOn, -1);
        EXPECT_FALSE(CelvoxSessionActive);
        EXPECT_TRUE(CelvoxLoggedIn);
        // The form is left without accepting its settings, and the flags are dropped all the same,
        // since the password may have been changed meanwhile.
        form.reject();
    }
    // Closed: the next log-in starts from the unit's ready prompt.
    EXPECT_FALSE(CelvoxLoggedIn);
    EXPECT_FALSE(CelvoxReadySeen);
    // The text after << is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().prompt;
    ModemTest::ForgetWiring();
}

TEST(TcpServer, ClientsConnectSendAndCloseOnLoopback) {
    TestSupport::RecordingShell shell;
    Server server;
    EXPECT_EQ(server.state(), "Closed");
    std::vector<std::string> events;
    QByteArray received;
    int closedIndex = 0;
    QObject::connect(&server, &Server::ServerStarted, [&] { events.push_back("started"); });
    QObject::connect(&server, &Server::SocketOpened, [&](const QString& host, const QString& ip, int, int index) {
        events.push_back("opened " + std::to_string(index));
        EXPECT_EQ(ip, "127.0.0.1");
        EXPECT_FALSE(host.isEmpty());
    });
    QObject::connect(&server, &Server::DataArrival,
                     [&](const QString&, const QString&, int bytes, const QByteArray& data, int index) {
                         // The byte count is passed beside the data and must agree with it, even
                         // if TCP delivers a message in several pieces.
                         EXPECT_EQ(bytes, data.size());
                         received += data;
                         events.push_back("data " + std::to_string(index));
                     });
    QObject::connect(&server, &Server::SocketClosed, [&](const QString&, const QString&, int, int index) {
        closedIndex = index;
    });
    QObject::connect(&server, &Server::ServerStopped, [&] { events.push_back("stopped"); });

    // Port 0 lets the system choose a free port, so test runs do not collide. The clients must
    // therefore ask ServerPort() for the real number.
    ASSERT_TRUE(server.StartServer(0, "127.0.0.1"));
    EXPECT_EQ(server.state(), "Running");
    EXPECT_GT(server.ServerPort(), 0);
    EXPECT_EQ(server.ServerIP(), "127.0.0.1");

    Platform::TcpClient first, second;
    for (Platform::TcpClient* c : {&first, &second}) {
        c->RemoteHost = "127.0.0.1";
        c->RemotePort = server.ServerPort();
        c->Connect();
    }
    // No event loop runs here: sockets move on only when polled, so server and clients are polled
    // in turn. It gives up after 2000 rounds of at least 200 microseconds, about 0.4 seconds, and
    // returns the condition's last value for the assertion.
    auto pump = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            server.Poll();
            first.Poll();
            second.Poll();
            usleep(200);
        }
        return done();
    };
    // Each is told once its host name is looked up.
    const auto opened = [&] { return std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("opened", 0) == 0; }); };
    // Both conditions are needed: a connection is counted as soon as it is accepted, but its event
    // waits for the name lookup. Sending earlier could put the data event before the second
    // client's opening.
    ASSERT_TRUE(pump([&] { return server.ConnectionCount() == 2 && opened() == 2; }));
    // Client indexes start at 2, so the first client is 2 and the second is 3.
    EXPECT_EQ(server.GetState(2), Platform::TcpClient::Connected);
    EXPECT_EQ(server.GetLocalPort(3), server.ServerPort());

    first.SendData("GCR\r");
    // The bytes are gathered across events, and the whole text is awaited rather than a single
    // arrival.
    ASSERT_TRUE(pump([&] { return received == "GCR\r"; }));
    // To every client.
    server.SendData("RDY12345\r", -1);
    ASSERT_TRUE(pump([&] { return first.BytesReceived() == 9 && second.BytesReceived() == 9; }));

    // A client that goes is unloaded; the next one gets the next free index.
    second.Close();
    ASSERT_TRUE(pump([&] { return closedIndex == 3; }));
    EXPECT_EQ(server.ConnectionCount(), 1);
    Platform::TcpClient third;
    third.RemoteHost = "127.0.0.1";
    third.RemotePort = server.ServerPort();
    third.Connect();
    // The pump knows only the first two clients, so the third is polled inside the condition.
    // Without that its side of the connection would not advance.
    ASSERT_TRUE(pump([&] { third.Poll(); return server.ConnectionCount() == 2 && opened() == 3; }));
    // Winsock is ordered by index, so its last entry is the highest in use. It is 3 and not 4: the
    // index given up by the second client was used again.
    EXPECT_EQ(server.Winsock.rbegin()->first, 3);

    server.StopServer();
    EXPECT_EQ(server.state(), "Closed");
    EXPECT_EQ(server.ConnectionCount(), 0);
    // The two first clients' host names are looked up side by side: either may be told first.
    ASSERT_EQ(events.size(), 6u);
    // Only these two entries can change places, because the data was sent after both openings had
    // been seen. The closing of the second client is kept in closedIndex and does not appear in
    // this list.
    if (events[1] == "opened 3")
        std::swap(events[1], events[2]);
    EXPECT_EQ(events, (std::vector<std::string>{"started", "opened 2", "opened 3", "data 2", "opened 3", "stopped"}));
    // Its size stays whatever its container gives it.
    server.resize(300, 300);
    // The control has a fixed size: asked for 300 pixels, it remains 28 wide.
    EXPECT_EQ(server.width(), 28);

    // A port that is taken: the start fails.
    Server other;
    bool failed = false;
    QObject::connect(&other, &Server::StartFailed, [&] { failed = true; });
    // The stopped server can be started again, and it now holds the port that the other one is
    // refused. The refusal shows both as the return value and as the StartFailed event.
    server.StartServer(0, "127.0.0.1");
    EXPECT_FALSE(other.StartServer(server.ServerPort(), "127.0.0.1"));
    EXPECT_TRUE(failed);
    EXPECT_EQ(other.state(), "Closed");
}

// The events name a client by its host name, looked up on a thread of the
// socket's own while the program goes on: nothing of the client is told
// until the name is known (what it sent waits), then its opening, what it
// sent and its close name it. A client whose address has no name is named
// by its address.
TEST(TcpServer, EventsNameTheClientByItsHostNameOnceLookedUp) {
    TestSupport::RecordingShell shell;
    // Shared between the test and the lookup threads, with every access under the mutex. It is
    // held by shared_ptr, and each lambda keeps its own copy of the pointer, so a lookup that ends
    // late still finds it alive.
    struct Held {
        std::mutex m;
        std::condition_variable cv;
        bool released = false;
        int asked = 0;
        std::string address;
    };
    auto held = std::make_shared<Held>();
    Platform::SetPeerNameLookup([held](const std::string& address) -> std::string {
        std::unique_lock lock(held->m);
        held->address = address;
        // The number is taken before waiting, so the first lookup gets the name and later ones an
        // empty answer, whatever the order in which they wake.
        const int call = ++held->asked;
        // Waiting gives up the mutex, so the test can read asked and address meanwhile. Once
        // released is true it stays true, and the second lookup passes without stopping.
        held->cv.wait(lock, [&] { return held->released; });
        return call == 1 ? "plant-pc.example" : "";
    });
    const auto release = [held] {
        {
            std::lock_guard lock(held->m);
            held->released = true;
        }
        held->cv.notify_all();
    };
    // A failed assertion leaves the test early, and a lookup might then wait for ever. The
    // destructor releases it on every way out and removes the replaced lookup; releasing a second
    // time changes nothing.
    struct Released {
        std::function<void()> release;
        ~Released() {
            release();
            Platform::SetPeerNameLookup(nullptr);
        }
    } releasedAtEnd{release};

    Server server;
    std::vector<std::string> events;
    QObject::connect(&server, &Server::SocketOpened, [&](const QString& host, const QString& ip, int, int index) {
        events.push_back("opened " + host.toStdString() + " " + ip.toStdString() + " " + std::to_string(index));
    });
    QObject::connect(&server, &Server::DataArrival,
                     [&](const QString& host, const QString& ip, int, const QByteArray& data, int index) {
                         events.push_back("data " + host.toStdString() + " " + ip.toStdString() + " " +
                                          data.toStdString() + " " + std::to_string(index));
                     });
    QObject::connect(&server, &Server::SocketClosed, [&](const QString& host, const QString& ip, int, int index) {
        events.push_back("closed " + host.toStdString() + " " + ip.toStdString() + " " + std::to_string(index));
    });
    ASSERT_TRUE(server.StartServer(0, "127.0.0.1"));
    Platform::TcpClient client;
    client.RemoteHost = "127.0.0.1";
    client.RemotePort = server.ServerPort();
    client.Connect();
    const auto pump = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            server.Poll();
            client.Poll();
            usleep(200);
        }
        return done();
    };
    const auto asked = [held] {
        std::lock_guard lock(held->m);
        return held->asked;
    };
    // Waits until the lookup has really begun, not just until the client is connected, so that
    // what follows happens while the name is being looked up.
    ASSERT_TRUE(pump([&] { return server.ConnectionCount() == 1 && asked() == 1; }));
    client.SendData("GCR\r");
    // The four bytes have reached the server's socket, yet no event may have been raised: opening
    // and data are both held back until the name is known.
    ASSERT_TRUE(pump([&] { return server.GetBytesReceived(2) == 4; }));
    EXPECT_EQ(server.GetRemoteIP(2), "127.0.0.1");
    EXPECT_EQ(server.GetRemoteHost(2), "") << "being looked up";
    EXPECT_TRUE(events.empty()) << events.front();
    {
        std::lock_guard lock(held->m);
        EXPECT_EQ(held->address, "127.0.0.1");
    }

    release();
    // The release lets two events through, the opening first and then the data that was waiting.
    // The order is checked against the full list further down.
    ASSERT_TRUE(pump([&] { return events.size() == 2; }));
    EXPECT_EQ(server.GetRemoteHost(2), "plant-pc.example");
    client.Close();
    ASSERT_TRUE(pump([&] { return events.size() == 3; }));
    EXPECT_EQ(events, (std::vector<std::string>{"opened plant-pc.example 127.0.0.1 2",
                                                "data plant-pc.example 127.0.0.1 GCR\r 2",
                                                "closed plant-pc.example 127.0.0.1 2"}));

    // An address without a name.
    client.Connect();
    // This is the second lookup, which returns an empty name, so the address stands in both places
    // of the event. The index is 2 again because the closed connection gave it up.
    ASSERT_TRUE(pump([&] { return events.size() == 4; }));
    EXPECT_EQ(events.back(), "opened 127.0.0.1 127.0.0.1 2");
    EXPECT_EQ(server.GetRemoteHost(2), "127.0.0.1");
    server.StopServer();
}

}  // namespace
