// The desktop's own shell opening a help page: the desktop's program for HTML
// pages is asked until it answers in time, and never waited for, and an opener that cannot
// even start is told as one that gives up. The tools are scripts on a PATH of
// the test's own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <string>

#include "TestSupport.h"
#include "platform/Shell.h"

namespace {

class DesktopShell : public ::testing::Test {
protected:
    void SetUp() override { Platform::SetShellService(nullptr); }
    void TearDown() override { Platform::SetShellService(nullptr); }

    void Tool(const std::string& name, const std::string& script) {
        folder.WriteFile("bin/" + name, script);
        ASSERT_EQ(::chmod(folder.File("bin/" + name).c_str(), 0755), 0);
    }
    // Events run until done, for 10 s at most.
    static bool RunUntil(const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    std::string Page(const std::string& name) { return "file://" + folder.File(name); }
    int Asked() {
        const std::string log = folder.Exists("asked") ? folder.ReadFile("asked") : "";
        return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    }

    TestSupport::TempProgramFolder folder{false};
    TestSupport::ScopedEnv browser{"BROWSER", nullptr};
    TestSupport::ScopedEnv path{"PATH", folder.File("bin").c_str()};
};

const char* const Opener = "#!/bin/sh\n: > \"${1#file://}.opened\"\n";

}  // namespace

// xdg-mime answers only once the test lets it: the page's opening returns
// before, a second page asked for meanwhile waits for the same answer, and
// both open once it has come. A later page is opened without asking again.
TEST_F(DesktopShell, TheDesktopsProgramForPagesIsAskedOnceWithoutWaiting) {
    Tool("xdg-mime", "#!/bin/sh\necho >> \"" + folder.File("asked") + "\"\n"
                     "while [ ! -e \"" + folder.File("go") + "\" ]; do :; done\necho firefox.desktop\n");
    Tool("xdg-open", Opener);
    int failures = 0;
    QElapsedTimer call;
    call.start();
    EXPECT_TRUE(Platform::Shell().OpenUrlWatched(Page("one.html"), [&] { ++failures; }));
    // A wait for the answer could only have ended at the query's 3 s limit.
    EXPECT_LT(call.elapsed(), 3000);
    EXPECT_TRUE(Platform::Shell().OpenUrlWatched(Page("two.html"), [&] { ++failures; }));
    EXPECT_FALSE(folder.Exists("one.html.opened"));
    folder.WriteFile("go", "");
    ASSERT_TRUE(RunUntil([&] { return folder.Exists("one.html.opened") && folder.Exists("two.html.opened"); }));
    EXPECT_TRUE(Platform::Shell().OpenUrlWatched(Page("three.html"), [&] { ++failures; }));
    ASSERT_TRUE(RunUntil([&] { return folder.Exists("three.html.opened"); }));
    EXPECT_EQ(Asked(), 1);
    EXPECT_EQ(failures, 0);
}

// No program for pages: told once xdg-mime has said so, and at once for the
// next page, xdg-mime not asked again and no opener run.
TEST_F(DesktopShell, NoProgramForPagesIsToldAndKept) {
    Tool("xdg-mime", "#!/bin/sh\necho >> \"" + folder.File("asked") + "\"\n");
    Tool("xdg-open", Opener);
    int failures = 0;
    EXPECT_TRUE(Platform::Shell().OpenUrlWatched(Page("one.html"), [&] { ++failures; }));
    ASSERT_TRUE(RunUntil([&] { return failures == 1; }));
    EXPECT_FALSE(Platform::Shell().OpenUrlWatched(Page("two.html"), [&] { ++failures; }));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(Asked(), 1);
    EXPECT_FALSE(folder.Exists("one.html.opened"));
    EXPECT_FALSE(folder.Exists("two.html.opened"));
}

// xdg-mime that does not answer within its 3 s is ended, the page is left to
// the opener, and nothing is kept: the next page asks again.
TEST_F(DesktopShell, NoAnswerWithinTheLimitIsAskedAgainForTheNextPage) {
    Tool("xdg-mime", "#!/bin/sh\necho >> \"" + folder.File("asked") + "\"\nwhile :; do :; done\n");
    Tool("xdg-open", Opener);
    int failures = 0;
    EXPECT_TRUE(Platform::Shell().OpenUrlWatched(Page("one.html"), [&] { ++failures; }));
    ASSERT_TRUE(RunUntil([&] { return folder.Exists("one.html.opened"); }));
    EXPECT_EQ(Asked(), 1);
    EXPECT_TRUE(Platform::Shell().OpenUrlWatched(Page("two.html"), [&] { ++failures; }));
    ASSERT_TRUE(RunUntil([&] { return folder.Exists("two.html.opened"); }));
    EXPECT_EQ(Asked(), 2);
    EXPECT_EQ(failures, 0);
}

// A browser known, but an opener whose interpreter is missing: it cannot start,
// and that is told from the event loop as an opener that gave up.
TEST_F(DesktopShell, AnOpenerThatCannotStartIsToldLater) {
    Tool("x-www-browser", "#!/bin/sh\nexit 0\n");
    Tool("xdg-open", "#!/nonexistent/interpreter\n");
    int failures = 0;
    EXPECT_TRUE(Platform::Shell().OpenUrlWatched(Page("one.html"), [&] { ++failures; }));
    ASSERT_TRUE(RunUntil([&] { return failures > 0; }));
    EXPECT_EQ(failures, 1);
}
