// The orderly exit, the question while devices are open, and the restart for a
// new language.
#include <QAction>

#include "MainWindowFixture.h"
#include "app/GuardedTimer.h"
#include "platform/Ini.h"
#include "platform/ProgramFolder.h"
#include "services/IniFiles.h"
#include "services/FormatMessage.h"
#include "services/Messages.h"

#include <sys/stat.h>

#include <filesystem>

namespace {

// Drives the main window's close() and its language menu, then checks what they leave behind: the
// order of the save steps, the rows in the database, the Dictionary entry of the ini file, the
// boxes shown and any new copy started. A typical test loads a frame, sets globals such as
// CurrentLanguage or Devices, installs recorders and closes the window. The list of calls is
// cleared just before the action, so steps taken during loading do not count.
std::string Dictionary(const std::string& ini) { return Global::ReadIniString(ini, "General", "Dictionary"); }

// The table a writing statement changes ("" for reads and other statements).
std::string WrittenTable(const std::string& sql) {
    // rfind with position 0 matches only at the start of the statement, so a SELECT that names
    // Network still gives "". The match is case-sensitive.
    for (const char* verb : {"INSERT", "UPDATE", "DELETE"})
        if (sql.rfind(verb, 0) == 0) {
            // "UPDATE NetConfig SET ..." gives "NetConfig"; a write that names neither table falls
            // through to the empty result.
            for (const char* table : {"NetConfig", "Network"})
                if (sql.find(table) != std::string::npos) return table;
        }
    return {};
}

}  // namespace

class ShutDownTest : public MainWindowTest {
protected:
    // Fills slot 1 in memory only. The row for "Plant" that the test later counts in the database
    // can therefore only come from the closing save.
    void PlaceDevice() {
        DeviceRecord& d = Devices[1];
        d.Location = "Plant";
        d.Configured = -1;
        d.Enabled = -1;
        d.InstrumentID = 1;
        d.DeviceType = "ZI640";
        d.Address = 5;
    }
    // Records the first write of each table and, in the same list, the ini write.
    void RecordWrites() {
        Platform::Database::SetStatementHook([this](const std::string& sql) {
            const std::string t = WrittenTable(sql);
            // Compares with the last entry only: a run of Network writes becomes one entry, but a
            // return to Network after NetConfig would add another and show up as a wrong order.
            if (!t.empty() && (writes.empty() || writes.back() != t)) writes.push_back(t);
        });
        auto& l = EngineEntry::links();
        // Reads the ini at the moment the modem settings are saved, so the entry proves that
        // Dictionary was already in the file by then.
        l.SaveModemSettings = [this] { writes.push_back("ini Dictionary=" + Dictionary(folder.File("kv41700.ini"))); };
    }
    std::vector<std::string> writes;
};

TEST_F(ShutDownTest, OrderlyCloseWritesNetworkThenNetConfigThenTheIni) {
    auto& f = LoadedFrame();
    PlaceDevice();
    WorkOnline = -1;
    // Index 0 holds the language in use and index 1 the one chosen for the next start; the exit
    // stores index 1.
    CurrentLanguage[1] = 3;
    RecordWrites();
    RecordAllSteps();
    calls.clear();
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(f.Closed());
    EXPECT_EQ(AppClosing, -1);

    EXPECT_EQ(calls, (std::vector<std::string>{"SaveNetworkToDB", "SaveCallStatistics", "SaveNetConfig",
                                               "SaveModemSettings"}));
    EXPECT_EQ(writes, (std::vector<std::string>{"Network", "NetConfig", "ini Dictionary=3"}));
    auto db = Platform::Database::Open(Db());
    EXPECT_EQ(db->Query("SELECT count(*) FROM Network WHERE Location = 'Plant'")[0][0].ToInt(), 1);
    EXPECT_EQ(db->Query("SELECT WorkOnline FROM NetConfig")[0][0].ToInt(), -1);
    EXPECT_EQ(Dictionary(folder.File("kv41700.ini")), "3");
    // The scheduler must be off after the close, or its ticks would go on against a closed window.
    EXPECT_FALSE(f.SerialManagerTimer->Enabled());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ShutDownTest, MissingProductIniIsNotCreated) {
    auto& f = LoadedFrame();
    // Removed after loading, so only the exit meets the missing file.
    folder.Remove("kv41700.ini");
    CurrentLanguage[1] = 2;
    RecordAllSteps();
    calls.clear();
    f.close();
    EXPECT_FALSE(folder.Exists("kv41700.ini"));
    // Nothing of the ini is written, the modem settings neither.
    EXPECT_EQ(calls, (std::vector<std::string>{"SaveNetworkToDB", "SaveCallStatistics", "SaveNetConfig"}));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ShutDownTest, AFailingSaveDoesNotStopTheLaterOnes) {
    auto& f = LoadedFrame();
    CurrentLanguage[1] = 4;
    // The exception must be caught inside close(). The ini is written after this step, so
    // Dictionary=4 shows that the later steps still ran.
    AppHooks::services().SaveNetworkToDB = [] { throw std::runtime_error("disk full"); };
    f.close();
    EXPECT_TRUE(f.Closed());
    EXPECT_EQ(Dictionary(folder.File("kv41700.ini")), "4");
}

// A program folder whose database and settings file cannot be written: the
// start tells it once, and the exit, with nothing changed, raises no box.
TEST_F(ShutDownTest, AReadOnlyFolderIsToldOnceAtStartAndTheExitRaisesNoBox) {
    ProgramPassword::Store(Db(), "secret", true);
    // Comes after the password is stored, which needs a writable database. Permission bits do not
    // bind root, so the test needs an ordinary user.
    ASSERT_EQ(::chmod(Db().c_str(), 0444), 0);
    std::filesystem::create_directory(folder.File("kv41700.ini.tmp"));  // every ini write fails
    struct Writable {
        std::string db, tmp;
        // Runs on every way out, a failed ASSERT included, so the folder can be written and
        // removed again.
        ~Writable() {
            ::chmod(db.c_str(), 0600);
            std::filesystem::remove(tmp);
        }
    } writable{Db(), folder.File("kv41700.ini.tmp")};
    ASSERT_TRUE(NewFrame().MDIForm_Load());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, Set671::FormatMessage(LanguageTexts(Global::TxtDatabaseReadOnly), {Db()}));
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(boxes.shown.size(), 1u) << boxes.shown.back().prompt;
}

TEST_F(ShutDownTest, OpenDevicesAreConfirmedBeforeClosing) {
    struct Case {
        int answer;
        bool closes;
    };
    // No comes first and must leave every save undone; Yes then goes through the whole exit.
    for (Case c : {Case{Platform::IdNo, false}, Case{Platform::IdYes, true}}) {
        SCOPED_TRACE(c.answer);
        auto& f = LoadedFrame();
        Devices[4].Connected = -1;
        Devices[4].DeviceWindowOpen = -1;
        RecordAllSteps();
        calls.clear();
        boxes.shown.clear();
        boxes.Answer(c.answer);
        EXPECT_EQ(f.close(), c.closes);
        EXPECT_EQ(f.Closed(), c.closes);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(MDIDevFrame::TxtCloseDevicesOpen));
        EXPECT_EQ(boxes.shown[0].title, LanguageTexts(MDIDevFrame::TxtCloseDevicesTitle));
        // The second button is No, so a hasty Enter keeps the program open.
        EXPECT_EQ(boxes.shown[0].style, Platform::MbYesNo | Platform::MbQuestion | Platform::MbDefaultButton2);
        EXPECT_EQ(calls.empty(), !c.closes);
        EXPECT_EQ(AppClosing, c.closes ? -1 : 0);
    }
}

TEST_F(ShutDownTest, ABusyModemLineKeepsTheWindowOpen) {
    auto& f = LoadedFrame();
    EngineEntry::links().IsModemBusy = [] { return true; };
    EXPECT_FALSE(f.close());
    EXPECT_FALSE(f.Closed());
    EngineEntry::links().IsModemBusy = [] { return false; };
    // The same window closes once the line is free, so the refused attempt left nothing behind
    // that blocks it.
    EXPECT_TRUE(f.close());
}

TEST_F(ShutDownTest, LanguageChangeAnsweredYesStartsOneNewCopyAndClosesNormally) {
    auto& f = LoadedFrame();
    // Language 1 must be in use, or choosing 2 would not be a change.
    ASSERT_EQ(CurrentLanguage[0], 1);
    std::vector<bool> dtr;
    EngineEntry::engine().SetDtr = [&](bool on) { dtr.push_back(on); };
    RecordAllSteps();
    calls.clear();
    boxes.Answer(Platform::IdYes);
    f.ssLangMenu_Click(2);

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(920) + "\r" + LanguageTexts(921));
    EXPECT_EQ(boxes.shown[0].title, LanguageTexts(922));
    // 36 is 32 + 4, the question icon with Yes and No; unlike the question about open devices, it
    // sets no second default button.
    EXPECT_EQ(boxes.shown[0].style, 36);
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].program, Platform::ExecutablePath());
    EXPECT_TRUE(shell.started[0].args.empty());
    // DTR is lowered exactly once and not raised again.
    EXPECT_EQ(dtr, std::vector<bool>{false});
    EXPECT_TRUE(f.Closed());
    EXPECT_EQ(calls, (std::vector<std::string>{"SaveNetworkToDB", "SaveCallStatistics", "SaveNetConfig",
                                               "SaveModemSettings"}));
    EXPECT_EQ(Dictionary(folder.File("kv41700.ini")), "2");
    EXPECT_TRUE(f.ssLangMenu(1)->isChecked());
    EXPECT_TRUE(f.ssLangMenu(2)->isChecked());
}

TEST_F(ShutDownTest, LanguageChangeAnsweredNoKeepsTheChoiceForTheNextExit) {
    auto& f = LoadedFrame();
    boxes.Answer(Platform::IdNo);
    f.ssLangMenu_Click(2);
    EXPECT_TRUE(shell.started.empty());
    EXPECT_FALSE(f.Closed());
    // The choice stays in index 1, which a later exit writes to the ini.
    EXPECT_EQ(CurrentLanguage[1], 2);
    EXPECT_TRUE(f.ssLangMenu(1)->isChecked());
    EXPECT_FALSE(f.ssLangMenu(2)->isChecked());
    // Choosing the language in use asks nothing.
    boxes.shown.clear();
    // Going back to language 1 also takes back the pending choice of 2.
    f.ssLangMenu_Click(1);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(CurrentLanguage[1], 1);
}
