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

    int Interval() const { return timer_.interval(); }
    void SetInterval(int ms) { timer_.setInterval(ms); }
    bool Enabled() const { return timer_.isActive(); }
    void SetEnabled(bool on);

    // Runs the handler once, unless it is already running; then, with the
    // guard released, the step after the tick (when one is set).
    void Tick();
    // A step run after each tick, outside the guard: one that waits for the
    // operator (a question's own event loop) lets the next ticks run. It must
    // guard itself against a nested call.
    void SetAfterTick(std::function<void()> step) { afterTick_ = std::move(step); }
    bool Busy() const { return busy_; }

private:
    QTimer timer_;
    std::function<void()> handler_;
    std::function<void()> afterTick_;
    bool busy_ = false;
};
