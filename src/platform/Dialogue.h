#pragma once
// The program's dialogues with the modem and the cellular unit (the Hayes
// exchange, the remote log-in, the unit's log-in and disconnect, the GPRS
// connection), each a state of its own rather than a loop that runs the event
// loop. A dialogue is written as a coroutine (Dialogue::Task) and keeps the
// sequential shape of the exchange: each wait (a look at the port, a pause,
// the rest of a time-out) is `co_await Dialogue::Wait(ms)`, which returns to
// whoever resumed the dialogue; a timer of the dialogue's own resumes it once
// the time has passed on the program's clock. So no wait of a dialogue sits
// beneath anything: a window the operator opens meanwhile runs its own loop,
// the dialogue's timer goes on in it, and nothing of the dialogue waits for
// the window.
//
//     Dialogue::Task<std::string> ReadAnswer(Port& port, int32_t ms) {
//         ...
//         while (true) {
//             const bool within = co_await IsWithinTimeout(false, ms);
//             if (!within) break;
//             ...
//         }
//         co_return text;
//     }
//
// A co_await stands alone, initialises a variable or is assigned: never in
// the condition of an if, while, for or switch, nor in a ?: or && (the
// compiler the program is built with, GCC 12, destroys the awaited task there
// before it resumes: the dialogue then dies at its wait). test_structure
// holds the rule.
//
// A task starts when it is awaited (`co_await` in another task, which goes on
// with its result) or when Dialogue::Start runs it as a dialogue of its own; a
// failure thrown in a task passes to the task that awaits it. Arguments are
// kept in the task while it runs: what a task takes by reference must outlive
// it (the program's port, a caller's own transcript).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace Dialogue {

template <typename T = void>
class Task;

namespace Detail {

struct PromiseBase {
    std::coroutine_handle<> awaiting;  // goes on once this task has ended
    std::exception_ptr failure;
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct Ended {
        bool await_ready() noexcept { return false; }
        template <typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> ended) noexcept {
            const std::coroutine_handle<> next = ended.promise().awaiting;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    Ended final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { failure = std::current_exception(); }
    void Rethrow() const {
        if (failure) std::rethrow_exception(failure);
    }
};

template <typename T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <typename U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
    T Take() {
        Rethrow();
        return std::move(*value);
    }
};

template <>
struct Promise<void> : PromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void Take() const { Rethrow(); }
};

}  // namespace Detail

// A step of a dialogue: awaited, it runs, and the code that awaits it goes on
// with its result once it has ended.
template <typename T>
class [[nodiscard]] Task {
public:
    using promise_type = Detail::Promise<T>;
    explicit Task(std::coroutine_handle<promise_type> step) noexcept : step_(step) {}
    Task(Task&& other) noexcept : step_(std::exchange(other.step_, {})) {}
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    Task& operator=(Task&&) = delete;
    ~Task() {
        if (step_) step_.destroy();
    }

    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) noexcept {
        step_.promise().awaiting = caller;
        return step_;
    }
    T await_resume() { return step_.promise().Take(); }

private:
    std::coroutine_handle<promise_type> step_;
};

namespace Detail {
template <typename T>
Task<T> Promise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace Detail

// Suspends the running dialogue until ms have passed on the program's clock
// (Platform::TickMs), and at least until the event loop has run once: 0 is one
// pass of the events. The dialogue's timer resumes it. Awaited outside a
// dialogue that Start runs, it fails (std::logic_error) at the co_await.
class Wait {
public:
    explicit Wait(int64_t ms) noexcept : ms_(ms) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting);
    void await_resume() const noexcept {}

private:
    int64_t ms_;
};

// Runs the task as a dialogue of its own: at once, until its first wait, then
// from its timer. `ended` runs once it has ended (a failure that leaves it is
// traced as given up first), possibly before Start returns. A dialogue started
// while the program's boxes that only inform do not wait
// (Platform::ScopedNonBlockingBoxes, a timer's tick) goes on under that rule
// whenever its timer resumes it. The program-state reset drops the dialogues
// that still run.
void Start(Task<> task, std::function<void()> ended = {});
// Resumes every dialogue whose wait is over. Their timers do it; a test that
// moves the program's clock itself calls it on each pass of its events.
void ResumeDue();

}  // namespace Dialogue
