#include "platform/Dialogue.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <list>
#include <stdexcept>
#include <vector>

#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/StateRegistry.h"
#include "platform/Trace.h"

namespace Dialogue {

namespace {

// The frame of a dialogue started on its own: it awaits the task, then runs
// what the starter asked for; its root destroys it once it has ended.
struct Detached {
    struct promise_type {
        Detached get_return_object() noexcept {
            return Detached{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {
            // The dialogue ends here; the step that failed is in the trace.
            Trace::GaveUp("a dialogue with the modem or the cellular unit");
        }
    };
    std::coroutine_handle<promise_type> frame;
};

Detached Run(Task<> task, std::function<void()> ended) {
    try {
        co_await task;
    } catch (...) {
        Trace::GaveUp("a dialogue with the modem or the cellular unit");
        // The dialogue ends at the step that failed; what started it is told it ended.
    }
    if (ended) ended();
}

// A dialogue that runs: its frame, the step that waits and until when, and
// the timer that resumes it.
struct Root {
    int id = 0;
    std::coroutine_handle<> frame;
    std::coroutine_handle<> waiting;
    int64_t wakeAt = 0;
    bool nonBlockingBoxes = false;
    QTimer* timer = nullptr;
};

std::list<Root> roots;
Root* running = nullptr;  // the dialogue whose code runs now
int lastId = 0;

Root* Find(int id) {
    for (Root& r : roots)
        if (r.id == id) return &r;
    return nullptr;
}

// A dialogue that has ended; its timer is deleted later when its own signal
// resumed it.
void Forget(Root& ended, bool byItsTimer) {
    ended.frame.destroy();
    if (byItsTimer)
        ended.timer->deleteLater();
    else
        delete ended.timer;
    roots.remove_if([&ended](const Root& r) { return &r == &ended; });
}

void Resume(Root& root, std::coroutine_handle<> step, bool byItsTimer) {
    Root* const before = std::exchange(running, &root);
    {
        std::optional<Platform::ScopedNonBlockingBoxes> boxes;
        if (root.nonBlockingBoxes) boxes.emplace();
        step.resume();
    }
    running = before;
    if (root.frame.done()) Forget(root, byItsTimer);
}

bool Due(const Root& r) { return r.waiting && Platform::TickMs() >= r.wakeAt; }

void TimerFired(int id) {
    Root* r = Find(id);
    if (!r || !r->waiting) return;
    // The timer runs on its own clock; the wait is measured on the program's.
    if (!Due(*r)) {
        r->timer->start(Platform::TimerMs(std::max<int64_t>(1, r->wakeAt - Platform::TickMs())));
        return;
    }
    Resume(*r, std::exchange(r->waiting, {}), true);
}

void Arm(Root& r, int64_t ms) {
    if (!QCoreApplication::instance()) return;
    if (!r.timer) {
        r.timer = new QTimer;
        r.timer->setSingleShot(true);
        r.timer->setTimerType(Qt::PreciseTimer);
        const int id = r.id;
        QObject::connect(r.timer, &QTimer::timeout, [id] { TimerFired(id); });
    }
    r.timer->start(Platform::TimerMs(ms));
}

// The program-state reset: the dialogues that still run end where they wait.
void DropAll() {
    for (Root& r : roots) {
        r.frame.destroy();
        delete r.timer;
    }
    roots.clear();
    running = nullptr;
    lastId = 0;
}

}  // namespace

KV_REGISTER_STATE_RESET(DropAll);

void Wait::await_suspend(std::coroutine_handle<> waiting) {
    // Only a dialogue's timer can resume a wait: one awaited by code that no
    // dialogue runs would never end.
    if (!running) throw std::logic_error("a dialogue's wait outside a dialogue: Dialogue::Start runs one");
    Root& r = *running;
    r.waiting = waiting;
    r.wakeAt = Platform::TickMs() + std::max<int64_t>(0, ms_);
    Arm(r, ms_);
}

void Start(Task<> task, std::function<void()> ended) {
    Root& r = roots.emplace_back();
    r.id = ++lastId;
    r.nonBlockingBoxes = Platform::ScopedNonBlockingBoxes::Active();
    r.frame = Run(std::move(task), std::move(ended)).frame;
    Resume(r, r.frame, false);
}

void ResumeDue() {
    std::vector<int> due;
    for (const Root& r : roots)
        if (Due(r)) due.push_back(r.id);
    for (int id : due)
        if (Root* r = Find(id); r && Due(*r)) {
            if (r->timer) r->timer->stop();
            Resume(*r, std::exchange(r->waiting, {}), false);
        }
}

}  // namespace Dialogue
