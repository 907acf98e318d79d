/*
 * Runs a site on Qt's timers and the wall clock, with the simulator on its own thread. The
 * constructor starts the simulator before the timers that poll it, and the destructor stops them
 * in reverse. Because of that thread, the site's request records are read under the simulator's
 * lock.
 */
#include "RealTimers.h"

#include <QEventLoop>
#include <QTimer>

#include "app/GuardedTimer.h"
#include "platform/Clock.h"
#include "platform/Shell.h"

namespace TestSupport {

RealTimers::RealTimers(FreshSite& site, int scale) : site_(site), clock_(site.wire.clock, scale) {
    Platform::SetShellService(nullptr);
    site_.wire.sim.Start();
    site_.frame->MeasQueryTimer->SetEnabled(true);
    site_.frame->SerialManagerTimer->SetEnabled(true);
}

RealTimers::~RealTimers() {
    // The clock_ member is destroyed after this body, so the manual clock returns only once timers
    // and simulator have stopped.
    site_.frame->MeasQueryTimer->SetEnabled(false);
    site_.wire.sim.Stop();
    Platform::SetShellService(&site_.wire);
}

bool RealTimers::RunUntil(const std::function<bool()>& done, double seconds) {
    if (done()) return true;
    QEventLoop loop;
    QTimer look;
    look.setInterval(Platform::TimerMs(10));
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(Platform::TimerMs(static_cast<int64_t>(seconds * 1000)), &loop, &QEventLoop::quit);
    look.start();
    loop.exec();
    // Asked once more, so a condition met just as the time ran out still counts.
    return done();
}

size_t RealTimers::Requests(int slot) {
    const auto lock = site_.wire.sim.Lock();
    return site_.Requests(slot);
}

bool RealTimers::AskedForReadingSince(int slot, size_t mark) {
    const auto lock = site_.wire.sim.Lock();
    return site_.AskedForReadingSince(slot, mark);
}

void RealTimers::Read(const std::function<void()>& read) {
    const auto lock = site_.wire.sim.Lock();
    read();
}

}  // namespace TestSupport
