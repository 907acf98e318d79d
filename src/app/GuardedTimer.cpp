#include "app/GuardedTimer.h"

#include "engine/Trace.h"
#include "platform/Clock.h"

GuardedTimer::GuardedTimer(int intervalMs, std::function<void()> handler, QObject* parent)
    : QObject(parent), intervalMs_(intervalMs), handler_(std::move(handler)) {
    timer_.setInterval(Platform::TimerMs(intervalMs));
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &GuardedTimer::Tick);
}

void GuardedTimer::SetInterval(int ms) {
    intervalMs_ = ms;
    timer_.setInterval(Platform::TimerMs(ms));
}

// The interval is taken again at each start, and by a timer that runs when
// the time scale has changed since it started.
void GuardedTimer::SetEnabled(bool on) {
    if (!on) {
        timer_.stop();
        return;
    }
    if (!timer_.isActive() || timer_.interval() != Platform::TimerMs(intervalMs_))
        timer_.start(Platform::TimerMs(intervalMs_));
}

void GuardedTimer::Tick() {
    if (busy_ || !handler_) return;
    {
        busy_ = true;
        struct Release {
            bool& b;
            ~Release() { b = false; }
        } release{busy_};
        try {
            handler_();
        } catch (...) {
            Trace::GaveUp("a step of a periodic procedure");
            // A periodic procedure gives up its current step; the next tick runs normally.
        }
    }
    if (!afterTick_ || afterTickQueued_) return;
    afterTickQueued_ = true;
    QMetaObject::invokeMethod(this, &GuardedTimer::RunAfterTick, Qt::QueuedConnection);
}

void GuardedTimer::RunAfterTick() {
    afterTickQueued_ = false;
    if (!afterTick_) return;
    try {
        afterTick_();
    } catch (...) {
        Trace::GaveUp("a queued step of a periodic procedure");
        // As the tick's own step: the next tick queues it again.
    }
}
