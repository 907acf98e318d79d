#pragma once
// A timer of the main window that runs its handler on the user-interface thread
// and ignores a tick that arrives while the handler still runs (a modal dialog or
// a wait that lets events run inside the handler can deliver one).
#include <QObject>
#include <QTimer>

#include <functional>

class GuardedTimer : public QObject {
    Q_OBJECT
public:
    GuardedTimer(int intervalMs, std::function<void()> handler, QObject* parent = nullptr);

    // On the program's clock (Platform::TimerMs gives the Qt timer's own).
    int Interval() const { return intervalMs_; }
    void SetInterval(int ms);
    bool Enabled() const { return timer_.isActive(); }
    void SetEnabled(bool on);

    // Runs the handler once, unless it is already running; then puts the step
    // after the tick (when one is set) in the event queue.
    void Tick();
    // A step run after a tick from the event loop, once the tick has returned:
    // outside the guard and outside the timer's own slot. Qt delivers no
    // timeout of a timer while a slot of that timer still runs, nested event
    // loop or not, so a step that waits for the operator (a question's own
    // event loop) there would stop the ticks; from the event queue it lets
    // them run. One step waits at a time; it must guard itself against a
    // nested call (a later tick queues it again while it waits).
    void SetAfterTick(std::function<void()> step) { afterTick_ = std::move(step); }
    bool Busy() const { return busy_; }
    // True while a step after the tick waits in the event queue.
    bool AfterTickQueued() const { return afterTickQueued_; }

private:
    void RunAfterTick();

    QTimer timer_;
    int intervalMs_;
    std::function<void()> handler_;
    std::function<void()> afterTick_;
    bool busy_ = false;
    bool afterTickQueued_ = false;
};
