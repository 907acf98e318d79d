// Shared utilities: leap years and day numbers, the range test, the file test,
// the printer choice, the service code, temperatures, the wait and the port probe.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "DialogueRun.h"
#include "TestSupport.h"
#include "platform/Trace.h"
#include "services/Globals.h"
#include "services/UiUtilities.h"
#include "services/Utilities.h"

using Platform::LocalDateTime;
using TestSupport::ScopedManualClock;
using TestSupport::ScriptedCommonDialogs;
using TestSupport::TempProgramFolder;

namespace {

using Utilities = ::testing::Test;

// A century year is a leap year only when 400 divides it, so 1900 and 2100 give 0 while 1600 and
// 2000 give 1.
TEST_F(Utilities, LeapYears) {
    const std::vector<std::pair<int16_t, int16_t>> years = {{1900, 0}, {2000, 1}, {2024, 1}, {2100, 0}, {2023, 0}, {1600, 1}};
    for (auto [year, leap] : years) EXPECT_EQ(Global::IsLeapYear(year), leap) << year;
    // Both the year and the month must fit: March 2024 gives 0 although its year is a leap year,
    // and so does February 2023.
    struct Case { int16_t year, month, result; };
    for (auto c : std::vector<Case>{{2024, 2, 1}, {2024, 3, 0}, {1900, 2, 0}, {2000, 2, 1}, {2023, 2, 0}, {2024, 1, 0}})
        EXPECT_EQ(Global::IsLeapFebruary(c.year, c.month), c.result) << c.year << "-" << c.month;
}

// Day 1 is 31 December 1899, so 1 January 1900 is 2. February 1900 has no 29th, which is why the
// 28th and 1 March are neighbours at 60 and 61. The empty date would count as 0 but is given as 1,
// and a time of 18:00 does not round the day up.
TEST_F(Utilities, DayNumbersOfTheExamples) {
    struct Case { LocalDateTime date; double day; };
    const std::vector<Case> cases = {
        {{1900, 1, 1}, 2},        {{1900, 2, 28}, 60},   {{1900, 3, 1}, 61},
        {{2000, 1, 1}, 36526},    {{2000, 2, 29}, 36585}, {{1899, 12, 31}, 1},
        {{1899, 12, 30, 0, 0, 0}, 1},  // the empty date
        {{2000, 1, 1, 18, 0, 0}, 36526},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Global::DateToDayNumber(c.date), c.day) << c.date.year << "-" << c.date.month << "-" << c.date.day;
}

TEST_F(Utilities, DayNumberCountsTheDaysSince30December1899) {
    using namespace std::chrono;
    const sys_days epoch = year{1899} / December / 30;
    // The walk starts in 1900, which keeps it clear of the empty date, the one case above where
    // the plain difference of days does not hold.
    for (sys_days d = year{1900} / January / 1; d <= sys_days{year{2100} / December / 31}; d += days{1}) {
        const year_month_day ymd{d};
        // The time lies past noon, so a result that counted or rounded the time of day would miss
        // the whole number expected.
        LocalDateTime date{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                           static_cast<int>(static_cast<unsigned>(ymd.day())), 12, 30, 0};
        // An assertion that ends the test is used here, as one wrong rule could otherwise report
        // tens of thousands of days.
        ASSERT_EQ(Global::DateToDayNumber(date), static_cast<double>((d - epoch).count()))
            << date.year << "-" << date.month << "-" << date.day;
    }
}

TEST_F(Utilities, OutOfRangeIsInclusiveOfBothBounds) {
    EXPECT_FALSE(Global::IsOutOfRange(5, 5, 10));
    EXPECT_FALSE(Global::IsOutOfRange(10, 5, 10));
    EXPECT_TRUE(Global::IsOutOfRange(4.99, 5, 10));
    EXPECT_TRUE(Global::IsOutOfRange(10.01, 5, 10));
    // The bounds are not swapped: 7 is below the minimum of 10 and so is out, though it lies
    // between the two numbers.
    EXPECT_TRUE(Global::IsOutOfRange(7, 10, 5));  // minimum above maximum
}

TEST_F(Utilities, FileExists) {
    TempProgramFolder folder(false);
    folder.WriteFile("sub/file.txt", "x");
    // One slash or backslash after a file's name does not hide the file, whereas a folder does not
    // count as a file with or without the slash.
    const std::vector<std::pair<std::string, bool>> cases = {
        {folder.File("sub/file.txt"), true},
        {folder.File("sub/file.txt") + "/", true},
        {folder.File("sub/file.txt") + "\\", true},
        {folder.File("sub"), false},
        {folder.File("sub/"), false},
        {folder.File("sub/none.txt"), false},
        {"", false},
    };
    for (const auto& [path, exists] : cases) EXPECT_EQ(Global::FileExists(path), exists) << path;
}

TEST_F(Utilities, ChoosePrinterAndRestore) {
    ScriptedCommonDialogs dialogs;
    dialogs.printers = {"Printer A", "Printer B", "Printer C"};
    dialogs.currentPrinter = "Printer A";

    // An empty answer stands for a cancelled dialogue, after which the current printer must be
    // unchanged.
    dialogs.printSetupAnswers.push_back(std::nullopt);  // cancelled
    EXPECT_FALSE(Global::ChoosePrinter());
    EXPECT_EQ(dialogs.currentPrinter, "Printer A");

    // Choosing switches the current printer at once and remembers the one before it, so each
    // successful choice is to be paired with RestorePrinter.
    dialogs.printSetupAnswers.push_back("Printer C");
    EXPECT_TRUE(Global::ChoosePrinter());
    EXPECT_EQ(SavedPrinterName, "Printer A");
    EXPECT_EQ(dialogs.currentPrinter, "Printer C");  // the report prints here
    Global::RestorePrinter();
    EXPECT_EQ(dialogs.currentPrinter, "Printer A");
    EXPECT_EQ(SavedPrinterName, "");

    // A remembered printer that is no longer installed changes nothing.
    dialogs.printSetupAnswers.push_back("Printer B");
    ASSERT_TRUE(Global::ChoosePrinter());
    // Printer A is the one remembered at this point. With it gone from the list the restore keeps
    // Printer B, yet still clears the remembered name.
    dialogs.printers = {"Printer B"};
    Global::RestorePrinter();
    EXPECT_EQ(dialogs.currentPrinter, "Printer B");
    EXPECT_EQ(SavedPrinterName, "");
}

// 25 * 9 / 5 + 32 is 77; at -40 both scales meet, which a wrong offset or factor would break.
TEST_F(Utilities, CelsiusToFahrenheit) {
    EXPECT_DOUBLE_EQ(Global::CelsiusToFahrenheit(25), 77);
    EXPECT_DOUBLE_EQ(Global::CelsiusToFahrenheit(-40), -40);
    EXPECT_DOUBLE_EQ(Global::CelsiusToFahrenheit(100), 212);
}

// A shell whose event processing moves the manual clock on, notes the pointer
// and lets the dialogues due go on.
struct TickingShell : TestSupport::RecordingShell {
    // The clock is held by reference, so it has to be declared before the shell and outlive it.
    explicit TickingShell(Platform::ManualClock& c) : clock(c) {}
    void DoEvents() override {
        ++doEventsCalls;
        const QCursor* cursor = QGuiApplication::overrideCursor();
        // Once a round runs without the wait cursor the flag stays false, so a single lapse shows
        // at the end.
        busyDuringWait = busyDuringWait && cursor && cursor->shape() == Qt::WaitCursor;
        // Time moves before the dialogues are resumed, so a delay that falls due in this round
        // ends in this round.
        clock.Advance(7);
        Dialogue::ResumeDue();
    }
    Platform::ManualClock& clock;
    bool busyDuringWait = true;
};

TEST_F(Utilities, ADelayPausesItsDialogueUntilTheTimeHasPassed) {
    ScopedManualClock clock;
    TickingShell shell(clock);
    const int64_t start = clock.TickMs();
    TestSupport::RunDialogue(Black::Delay(50, false));
    // Seven rounds make only 49 ms, so an eighth is needed.
    EXPECT_EQ(shell.doEventsCalls, 8);  // 7 ms per round: 56 ms >= 50
    EXPECT_GE(clock.TickMs() - start, 50);

    shell.doEventsCalls = 0;
    // The flag cannot return to true by itself, so it is set again before the delay whose cursor
    // is checked.
    shell.busyDuringWait = true;
    TestSupport::RunDialogue(Black::Delay(20, true));
    // Two rounds give 14 ms and the third 21 ms, which passes 20.
    EXPECT_EQ(shell.doEventsCalls, 3);
    EXPECT_TRUE(shell.busyDuringWait);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A delay of zero or less must finish without a single round of events and leave no wait
    // cursor behind.
    shell.doEventsCalls = 0;
    TestSupport::RunDialogue(Black::Delay(0, true));
    TestSupport::RunDialogue(Black::Delay(-5, false));
    EXPECT_EQ(shell.doEventsCalls, 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A port whose opening and closing can each be made to fail; the counts show which calls the probe
// made.
struct FakePort : Black::PortSwitch {
    bool openOk = true, closeOk = true, throwOnOpen = false;
    int opened = 0, closed = 0;
    bool OpenPort() override {
        ++opened;
        if (throwOnOpen) throw std::runtime_error("8002");
        return openOk;
    }
    bool ClosePort() override {
        ++closed;
        return closeOk;
    }
};

// The probe opens the port and closes it again, and answers true only when both succeed. An
// exception from opening becomes a plain false.
TEST_F(Utilities, PortProbe) {
    FakePort good;
    EXPECT_TRUE(Black::IsPortAvailable(good));
    EXPECT_EQ(good.closed, 1);
    FakePort busy;
    busy.openOk = false;
    EXPECT_FALSE(Black::IsPortAvailable(busy));
    // A port that did not open must not be closed.
    EXPECT_EQ(busy.closed, 0);
    FakePort broken;
    broken.throwOnOpen = true;
    EXPECT_FALSE(Black::IsPortAvailable(broken));
    {  // the failure is no answer of the port's: the debug mode traces it
        TempProgramFolder folder(false);
        ScopedManualClock clock;
        // The debug mode is program-wide, so it is put back to 0 after the call. The temporary
        // folder receives the log, and the manual clock makes its time stamp predictable.
        DebugMode = -1;
        EXPECT_FALSE(Black::IsPortAvailable(broken));
        DebugMode = 0;
        EXPECT_EQ(folder.ReadFile("debug.log"), "12:00:00.000 gave up trying whether a port is free: 8002\n");
    }
    // This port opens but reports a failed close, which also counts as not available.
    FakePort sticky;
    sticky.closeOk = false;
    EXPECT_FALSE(Black::IsPortAvailable(sticky));
}

TEST_F(Utilities, SelectActiveControlText) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit("other");
    auto* password = new QLineEdit("12345");
    layout->addWidget(other);
    layout->addWidget(password);
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    password->setFocus();
    QApplication::processEvents();
    // Whether a window gets the focus depends on the platform, and without it there is no active
    // control to test.
    if (QApplication::focusWidget() != password) GTEST_SKIP() << "no focus on this platform";
    // Placing the cursor leaves no text selected, so the full selection checked below must come
    // from the call.
    password->setCursorPosition(2);
    Global::SelectActiveControlText();
    EXPECT_EQ(password->selectedText(), "12345");
    EXPECT_EQ(other->selectedText(), "");
}

TEST_F(Utilities, CenterForm) {
    QWidget window;
    window.resize(300, 200);
    window.show();
    QApplication::processEvents();
    Black::CenterForm(&window);
    // The window is compared by its outer frame with the whole screen; one pixel is allowed for
    // halving odd sizes.
    const QRect screen = window.screen()->geometry();
    const QRect frame = window.frameGeometry();
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
    Black::CenterForm(nullptr);  // nothing to do
}

}  // namespace
