// The runtime of the link dialogues: a step's failure reaches the step that
// awaits it, a failure that leaves the dialogue ends it and tells its starter,
// the program-state reset drops a dialogue where it waits, a wait ends on the
// program's clock by ResumeDue or by the dialogue's own timer, and a wait
// outside a started dialogue fails with a clear message.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "app/ProgramState.h"
#include "platform/Clock.h"
#include "platform/Dialogue.h"

namespace {

using Dialogue::Task;
using Dialogue::Wait;
using Steps = std::vector<std::string>;

// Waits ms (none when negative), then fails.
Task<int> FailsAfter(int64_t ms, Steps& steps) {
    steps.push_back("step runs");
    if (ms >= 0) co_await Wait(ms);
    steps.push_back("step fails");
    throw std::runtime_error("no answer");
}

TEST(DialogueRuntime, AFailurePassesToTheAwaitingStep) {
    TestSupport::ScopedManualClock clock;
    Steps steps;
    std::string caught;
    bool ended = false;
    auto caller = [](Steps& s, std::string& c) -> Task<> {
        try {
            const int value = co_await FailsAfter(100, s);
            s.push_back("went on with " + std::to_string(value));
        } catch (const std::runtime_error& e) {
            c = e.what();
        }
        s.push_back("caller goes on");
    };
    Dialogue::Start(caller(steps, caught), [&ended] { ended = true; });
    EXPECT_EQ(steps, Steps{"step runs"});
    clock.Advance(99);
    Dialogue::ResumeDue();
    EXPECT_EQ(steps, Steps{"step runs"}) << "resumed before its time";
    clock.Advance(1);
    Dialogue::ResumeDue();
    EXPECT_EQ(steps, (Steps{"step runs", "step fails", "caller goes on"}));
    EXPECT_EQ(caught, "no answer");
    EXPECT_TRUE(ended);
}

// A failure nobody catches ends the dialogue at the step that failed, at once
// or after a wait, and the starter is told it ended.
TEST(DialogueRuntime, AFailureThatLeavesTheDialogueEndsIt) {
    TestSupport::ScopedManualClock clock;
    for (const int64_t ms : {-1, 0, 250}) {
        SCOPED_TRACE(ms);
        Steps steps;
        int ended = 0;
        auto dialogue = [](int64_t wait, Steps& s) -> Task<> {
            co_await FailsAfter(wait, s);
            s.push_back("went on after the failure");
        };
        Dialogue::Start(dialogue(ms, steps), [&ended] { ++ended; });
        if (ms >= 0) {
            EXPECT_EQ(ended, 0);
            clock.Advance(ms);
            Dialogue::ResumeDue();
        }
        EXPECT_EQ(steps, (Steps{"step runs", "step fails"}));
        EXPECT_EQ(ended, 1);
        Dialogue::ResumeDue();
        EXPECT_EQ(ended, 1) << "an ended dialogue ran again";
    }
}

// The program-state reset ends a dialogue where it waits: its frame is
// destroyed, its starter is not told, and neither ResumeDue nor its timer
// resumes it afterwards.
TEST(DialogueRuntime, TheResetDropsAWaitingDialogue) {
    TestSupport::ScopedManualClock clock;
    struct Dropped {
        bool& dropped;
        ~Dropped() { dropped = true; }
    };
    bool dropped = false, resumed = false, ended = false;
    auto dialogue = [](bool& d, bool& r) -> Task<> {
        const Dropped mark{d};
        co_await Wait(0);
        r = true;
    };
    Dialogue::Start(dialogue(dropped, resumed), [&ended] { ended = true; });
    ProgramState::Reset();
    EXPECT_TRUE(dropped);
    clock.Advance(10);
    Dialogue::ResumeDue();
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(resumed);
    EXPECT_FALSE(ended);
}

// Its own timer resumes a dialogue once the wait has passed on the program's
// clock, one wait after another, while the event loop runs: on the wall
// clock, and on a test's clock ten times as fast, with which the timer keeps
// time (the waits take a tenth of their time on the wall clock).
TEST(DialogueRuntime, ItsTimerResumesTheDialogue) {
    struct Case {
        int scale;
        int64_t first, second;
    };
    for (const Case c : {Case{1, 15, 30}, Case{10, 1500, 3000}}) {
        SCOPED_TRACE(testing::Message() << "the program's clock " << c.scale << " times as fast as the wall clock");
        std::optional<TestSupport::ScopedManualClock> manual;
        std::optional<TestSupport::ScopedWallClock> fast;
        Platform::SetClock(nullptr);  // the program's own clock
        if (c.scale != 1) fast.emplace(manual.emplace(), c.scale);
        std::vector<int64_t> resumedAt;
        bool ended = false;
        const int64_t start = Platform::TickMs();
        const auto wallStart = std::chrono::steady_clock::now();
        auto dialogue = [](std::vector<int64_t>& at, Case waits) -> Task<> {
            for (int64_t ms : {int64_t{0}, waits.first, waits.second}) {
                co_await Wait(ms);
                at.push_back(Platform::TickMs());
            }
        };
        QEventLoop loop;
        Dialogue::Start(dialogue(resumedAt, c), [&] {
            ended = true;
            loop.quit();
        });
        EXPECT_TRUE(resumedAt.empty()) << "a wait of 0 ms lets the events run once first";
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
        giveUp.start(10000);
        loop.exec();
        const auto wallMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - wallStart);
        ASSERT_TRUE(ended) << "the timer did not resume the dialogue";
        ASSERT_EQ(resumedAt.size(), 3u);
        EXPECT_GE(resumedAt[1] - resumedAt[0], c.first);
        EXPECT_GE(resumedAt[2] - resumedAt[1], c.second);
        EXPECT_GE(resumedAt[2] - start, c.first + c.second);
        if (c.scale != 1)
            EXPECT_LT(wallMs.count(), (c.first + c.second) / 2) << "the dialogue's timer ran on the wall clock";
    }
}

// A coroutine of the test's own that runs at once: no dialogue.
struct Bare {
    struct promise_type {
        std::exception_ptr failure;
        Bare get_return_object() noexcept { return Bare{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { failure = std::current_exception(); }
    };
    explicit Bare(std::coroutine_handle<promise_type> h) : frame(h) {}
    Bare(Bare&& other) noexcept : frame(std::exchange(other.frame, {})) {}
    Bare& operator=(Bare&&) = delete;
    ~Bare() {
        if (frame) frame.destroy();
    }
    std::coroutine_handle<promise_type> frame;
};

Task<> WaitsInAStep() { co_await Wait(10); }

TEST(DialogueRuntime, AWaitOutsideADialogueFailsWithAClearMessage) {
    TestSupport::ScopedManualClock clock;
    auto direct = []() -> Bare { co_await Wait(10); };
    auto throughAStep = []() -> Bare { co_await WaitsInAStep(); };
    for (const auto& [name, run] : {std::pair<const char*, Bare (*)()>{"its own wait", +direct},
                                    {"the wait of a step it awaits", +throughAStep}}) {
        SCOPED_TRACE(name);
        const Bare outside = run();
        ASSERT_TRUE(outside.frame.done()) << "the wait suspended outside a dialogue";
        ASSERT_TRUE(outside.frame.promise().failure);
        try {
            std::rethrow_exception(outside.frame.promise().failure);
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "a dialogue's wait outside a dialogue: Dialogue::Start runs one");
        }
    }
}

}  // namespace
