// The refused-value message, the database check, the help viewer and the
// texts and help file the program folder ships with.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "services/Globals.h"
#include "platform/Ini.h"
#include "services/Help.h"
#include "services/IniFiles.h"
#include "services/LanguageTexts.h"
#include "services/Messages.h"
#include "platform/Shell.h"

using TestSupport::RecordingShell;
using TestSupport::ScriptedMessageBoxes;
using TestSupport::TempProgramFolder;

namespace {

class Messages : public ::testing::Test {
protected:
    ScriptedMessageBoxes boxes;
    RecordingShell shell;
};

TEST_F(Messages, InvalidValueMessage) {
    LanguageTexts[1630] = "The value is not valid.\\nPlease correct it.";
    LanguageTexts[1631] = "Invalid value";
    Global::ShowInvalidValueMessage();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "The value is not valid.\rPlease correct it.");
    EXPECT_EQ(boxes.shown[0].style, 16);
    EXPECT_EQ(boxes.shown[0].title, "Invalid value");
}

TEST_F(Messages, TextMessageFormatsItsPromptAndGivesTheAnswer) {
    LanguageTexts[644] = "Close device %v first";
    boxes.Answer(7);
    EXPECT_EQ(Global::ShowTextMessage(644, MessageStyle::ExclamationYesNoDefaultNo, 0, {12}), 7);
    EXPECT_EQ(boxes.shown[0].prompt, "Close device 12 first");
    EXPECT_EQ(boxes.shown[0].title, "");  // the program's title is shown
    EXPECT_EQ(boxes.shown[0].style, 308);
}

TEST_F(Messages, DatabaseCheck) {
    TempProgramFolder folder(true);
    EXPECT_EQ(Global::CheckDatabaseExists(), -1);
    EXPECT_TRUE(boxes.shown.empty());

    folder.Remove("Network.mdb");
    EXPECT_EQ(Global::CheckDatabaseExists(), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt,
              "The database file " + folder.File("Network.mdb") + " cannot be found !\rPlease re-install the application !");
    EXPECT_EQ(boxes.shown[0].style, 16);
    EXPECT_EQ(boxes.shown[0].title, "");

    folder.WriteFile("Network.mdb/inside", "");  // a folder of that name is no database
    EXPECT_EQ(Global::CheckDatabaseExists(), 0);
}

TEST_F(Messages, HelpFileStaysInsideTheProgramFolder) {
    TempProgramFolder folder(false);
    folder.WriteFile("help/kv41700.html", "<html></html>");
    std::filesystem::create_symlink("/etc", folder.File("outside"));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"help/kv41700.html", folder.File("help/kv41700.html")},
        {"kv41700.html", folder.File("kv41700.html")},
        {"", ""},
        {"../kv41700.html", ""},
        {"help/../../kv41700.html", ""},
        {"/etc/passwd", ""},
        {"help\\kv41700.html", ""},
        {"outside/passwd", ""},
        {"help/", ""},
    };
    for (const auto& [text, path] : cases) {
        SCOPED_TRACE(text);
        LanguageTexts[970] = text;
        Global::SetHelpFilePath();
        EXPECT_EQ(HelpFilePath, path);
    }
}

TEST_F(Messages, HelpOpensTheFileAtTheTopic) {
    TempProgramFolder folder(false);
    folder.WriteFile("help/kv 41700.html", "<html></html>");
    LanguageTexts[970] = "help/kv 41700.html";
    Global::SetHelpFilePath();
    const std::string url = "file://" + folder.Path() + "help/kv%2041700.html";

    Global::ShowHelpTopic(17);
    Global::ShowHelpForDialog(nullptr, 44);
    Global::ShowHelpContents();
    EXPECT_EQ(shell.opened, (std::vector<std::string>{url + "#topic17", url + "#topic44", url}));
    EXPECT_TRUE(shell.started.empty());  // no program is started through a command line

    // Nothing is opened for a help file that is missing or was set to lie elsewhere.
    shell.opened.clear();
    HelpFilePath = "/etc/passwd";
    Global::ShowHelpTopic(3);
    HelpFilePath = folder.Path() + "../x.html";
    Global::ShowHelpTopic(3);
    HelpFilePath.clear();
    Global::ShowHelpTopic(3);
    folder.Remove("help");
    LanguageTexts[970] = "help/kv 41700.html";
    Global::SetHelpFilePath();
    Global::ShowHelpTopic(3);
    EXPECT_TRUE(shell.opened.empty());
}

// A shell whose opener starts or not, and ends with or without showing the page.
class OpenerShell : public RecordingShell {
public:
    bool starts = true;
    std::function<void()> failed;
    bool OpenUrlWatched(const std::string& url, std::function<void()> onFailure) override {
        opened.push_back(url);
        failed = std::move(onFailure);
        return starts;
    }
};

// With no browser to show them, the operator is told where the help pages are,
// whether the desktop has no opener at all or its opener gives up later.
TEST_F(Messages, HelpWithNoBrowserTellsWhereThePagesAre) {
    TempProgramFolder folder(false);
    folder.WriteFile("help/kv41700.html", "<html></html>");
    LanguageTexts[970] = "help/kv41700.html";
    LanguageTexts[Global::TextHelpNotShown] = "No browser.\\nThe pages are in %v.";
    Global::SetHelpFilePath();
    const std::string told = "No browser.\rThe pages are in " + folder.File("help/kv41700.html") + ".";
    struct Case {
        const char* what;
        bool starts, failsLater;
        size_t boxes;
    } cases[] = {
        {"shown", true, false, 0},
        {"no opener", false, false, 1},
        {"the opener finds no browser", true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenerShell opener;
        opener.starts = c.starts;
        boxes.shown.clear();
        Global::ShowHelpContents();
        ASSERT_EQ(opener.opened.size(), 1u);
        if (c.failsLater) {
            EXPECT_TRUE(boxes.shown.empty()) << "told only once the opener has given up";
            ASSERT_TRUE(opener.failed);
            opener.failed();
        }
        ASSERT_EQ(boxes.shown.size(), c.boxes);
        if (c.boxes) EXPECT_EQ(boxes.shown[0].prompt, told);
    }
}

// The desktop's own shell sees how xdg-open ends: an opener that finds no
// program for the page (exit status 3) is reported, one that shows it is not.
// With no browser at all it says so at once, before any opener runs (xdg-open
// would try its fallbacks for seconds first).
TEST_F(Messages, TheDesktopShellSeesAnOpenerThatGivesUp) {
    TempProgramFolder folder(false);
    folder.WriteFile("bin/xdg-open", "#!/bin/sh\ncase \"$1\" in *fail*) exit 3;; esac\n: > \"${1#file://}.opened\"\n");
    ASSERT_EQ(::chmod(folder.File("bin/xdg-open").c_str(), 0755), 0);
    TestSupport::ScopedEnv path("PATH", folder.File("bin").c_str());
    TestSupport::ScopedEnv browser("BROWSER", nullptr);
    Platform::SetShellService(nullptr);
    int untold = 0;
    EXPECT_FALSE(Platform::Shell().OpenUrlWatched("file://" + folder.File("none.html"), [&] { ++untold; }));
    EXPECT_FALSE(folder.Exists("none.html.opened")) << "the opener ran";
    // A browser on the PATH: the opener runs and its end is seen.
    folder.WriteFile("bin/x-www-browser", "#!/bin/sh\nexit 0\n");
    ASSERT_EQ(::chmod(folder.File("bin/x-www-browser").c_str(), 0755), 0);
    int failures = 0;
    EXPECT_TRUE(Platform::Shell().OpenUrlWatched("file://" + folder.File("page.html"), [&] { ++failures; }));
    EXPECT_TRUE(Platform::Shell().OpenUrlWatched("file://" + folder.File("fail.html"), [&] { ++failures; }));
    // An opener's process is reaped, its end told and its object deleted
    // once it is no longer among this program's children (a zombie still is).
    const auto openersLeft = [] {
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(tasks.filePath(task + QStringLiteral("/children")));
            if (children.open(QIODevice::ReadOnly) && !children.readAll().trimmed().isEmpty()) return true;
        }
        return false;
    };
    QElapsedTimer waited;
    waited.start();
    while ((failures == 0 || !folder.Exists("page.html.opened") || openersLeft()) && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(openersLeft());
    EXPECT_TRUE(folder.Exists("page.html.opened"));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(untold, 0);
    Platform::SetShellService(&shell);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(Messages, ShippedTextsAndHelpFile) {
    TempProgramFolder folder(false);
    // The English file is a valid language file holding the texts these services use.
    ASSERT_EQ(Global::IsValidLanguageFile(folder.File("41700en.ini")), -1);
    for (int n : {901, 920, 921, 922, 970, 1630, 1631}) {
        SCOPED_TRACE(n);
        EXPECT_NE(Global::ReadIniString(folder.File("41700en.ini"), "Engl", std::to_string(n)), "");
    }
    // Language.ini lists the seven languages in their slots; English is slot 1.
    const char* names[] = {"Dutch", "English", "French", "German", "Italian", "Portuguese", "Spanish"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Global::ReadIniString(folder.File("Language.ini"), "Languages", std::to_string(i)), names[i]);
    EXPECT_EQ(Global::ReadIniString(folder.File("Language.ini"), "FileName", "1"), "41700en.ini");
    EXPECT_EQ(Global::ReadIniString(folder.File("Language.ini"), "Items", "1"), "Engl");

    // Text 970 names the help file, which has an anchor for every window's topic.
    LanguageTexts[970] = Global::ReadIniString(folder.File("41700en.ini"), "Engl", "970");
    Global::SetHelpFilePath();
    ASSERT_FALSE(HelpFilePath.empty());
    const std::string html = ReadAll(HelpFilePath);
    for (int topic : {1, 2, 3, 4, 5, 9, 11, 17, 32, 34, 40, 44, 54, 55, 60, 67, 68, 69, 70, 71, 72, 73, 80, 121, 122,
                      125, 127}) {
        SCOPED_TRACE(topic);
        EXPECT_NE(html.find("id=\"topic" + std::to_string(topic) + "\""), std::string::npos);
    }
}

// The English file is joined from data/lang/en/*.ini in file-name order and the
// first line of a number wins, so a number written in two of those files gives
// one of its windows the other's text. Each number is to be written once.
TEST(ShippedTexts, EachNumberIsWrittenInOneFileOnly) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(KV_SOURCE_DIR) / "data" / "lang" / "en"))
        if (e.path().extension() == ".ini") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());

    struct Place {
        std::string file;
        int line = 0;
        std::string text;
    };
    const auto trim = [](const std::string& s) {
        const size_t b = s.find_first_not_of(" \t\r");
        return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
    };
    std::map<std::string, Place> first;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::string raw;
        for (int line = 1; std::getline(in, raw); ++line) {
            const std::string t = trim(raw);
            const size_t eq = t.find('=');
            if (t.empty() || t[0] == ';' || t[0] == '[' || eq == std::string::npos) continue;
            const std::string number = trim(t.substr(0, eq));
            Place here{path.filename().string(), line, trim(t.substr(eq + 1))};
            auto [it, isNew] = first.emplace(number, here);
            if (isNew) continue;
            const Place& was = it->second;
            ADD_FAILURE() << "text " << number << ": " << was.file << ":" << was.line << " \"" << was.text << "\" and "
                          << here.file << ":" << here.line << " \"" << here.text << "\"";
        }
    }
    // The joined English file reads back every text as written (one pair of
    // surrounding quotes is the reader's to take off).
    TempProgramFolder folder(false);
    for (auto [number, place] : first) {
        SCOPED_TRACE(number + " in " + place.file);
        std::string& t = place.text;
        if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
        EXPECT_EQ(Global::ReadIniString(folder.File("41700en.ini"), "Engl", number), trim(t));
    }
}

}  // namespace
