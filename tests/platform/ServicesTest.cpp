#include <gtest/gtest.h>

#include <QTimer>

#include "TestSupport.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "platform/Twips.h"

using namespace Platform;

TEST(MessageBox, DefaultAnswerFollowsStyle) {
    struct Case { int style; int answer; } cases[] = {
        {MbOkOnly, IdOk},
        {MbYesNo | MbQuestion, IdYes},
        {MbYesNo | MbExclamation | MbDefaultButton2, IdNo},
        {MbYesNoCancel | MbDefaultButton3, IdCancel},
        {MbRetryCancel | MbCritical, IdRetry},
        {MbOkOnly | MbDefaultButton3, IdOk},  // no third button: the first
    };
    for (const auto& c : cases) EXPECT_EQ(DefaultAnswer(c.style), c.answer) << c.style;
}

TEST(MessageBox, ScriptedAnswersAreUsedInOrder) {
    TestSupport::ScriptedMessageBoxes boxes;
    boxes.Answer(IdNo);
    EXPECT_EQ(MsgBox("Delete?", MbYesNo, "Title"), IdNo);
    EXPECT_EQ(MsgBox("Again?", MbYesNo | MbDefaultButton2), IdNo);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].title, "Title");
}

TEST(Clock, ManualClockRollsOverDaysAndYears) {
    TestSupport::ScopedManualClock clock;
    clock.SetNow({2024, 12, 31, 23, 59, 59, 500});
    clock.Advance(700);
    auto n = Now();
    EXPECT_EQ(n.year, 2025);
    EXPECT_EQ(n.month, 1);
    EXPECT_EQ(n.day, 1);
    EXPECT_EQ(n.second, 0);
    EXPECT_EQ(n.millisecond, 200);
    EXPECT_EQ(TickMs(), 1700);
    clock.SetNow({2024, 2, 28, 12, 0, 0, 0});
    clock.Advance(24 * 3600 * 1000);
    EXPECT_EQ(Now().day, 29);  // a leap year
}

TEST(Twips, ConvertsAt96Dpi) {
    static_assert(TwipsToPixels(1440) == 96);
    static_assert(TwipsToPixels(7) == 0 && TwipsToPixels(8) == 1);
    static_assert(PixelsToTwips(10) == 150);
}

// The desktop's wait sleeps until an event comes and runs it (a wait deaf to
// events would hold a connect for its whole limit), and with none to come it
// ends at its limit.
TEST(Shell, AWaitRunsTheNextEventAndEndsWithoutOne) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    for (int pass = 0; pass < 100 && !ran; ++pass) Shell().WaitForEvents(60000);
    EXPECT_TRUE(ran);
    Shell().WaitForEvents(5);
}
