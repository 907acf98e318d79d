// The processor time of a Connect All whose devices answer their identification
// late: a fresh site of basic pH controllers, nothing known about them, each
// answering every identification request 1500 ms after it, on the program's own
// clock, event loop and timers. The simulator runs in a child process, so the
// process's processor time (CLOCK_PROCESS_CPUTIME_ID) is the program's alone.
// Goal: under 20 % of the wall time of the Connect All.
//
//   bench_ConnectAllWaitBench [devices]   (6 by default)
//
// The same Connect All is run a second time with waits that let the events
// run in a loop without sleeping between them, as the waits were before.
#include <QApplication>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FreshSite.h"
#include "app/GuardedTimer.h"
#include "engine/EngineState.h"
#include "families/Families.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "registry/DeviceRecord.h"
#include "registry/NetConfig.h"

namespace {

constexpr int LateMs = 1500;

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Waits as they were: the events run in a loop, nothing sleeps.
class SpinningShell : public Platform::ShellService {
public:
    bool StartProgram(const std::string&, const std::vector<std::string>&) override { return true; }
    bool OpenUrl(const std::string&) override { return true; }
    void DoEvents() override { QCoreApplication::processEvents(); }
};

struct Figures {
    double wallMs = 0, cpuMs = 0;
    int identified = 0;
};

Figures RunConnectAll(int devices, bool spinning) {
    std::vector<TestSupport::SiteInstrument> instruments;
    for (int a = 1; a <= devices; ++a) instruments.push_back({"ph", a});
    TestSupport::FreshSite site(instruments);
    for (int slot = 1; slot <= devices; ++slot) {
        kvsim::FaultPlan& late = site.Instrument(slot).fault;
        late.kind = kvsim::Fault::Late;
        late.delayMs = LateMs;
        late.command = "MDR";
    }
    // The program's own clock and event loop from here; the simulator answers
    // from a child process in real time.
    Platform::SetClock(nullptr);
    // The main window's timers as the program's start sets them going.
    site.frame->MeasQueryTimer->SetEnabled(true);
    site.frame->tmrMeasQuery->SetEnabled(true);
    SpinningShell spinner;
    Platform::SetShellService(spinning ? &spinner : nullptr);
    const pid_t parent = getpid();
    const pid_t simulator = fork();
    if (simulator == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(0);
        site.wire.sim.Start();
        for (;;) pause();
    }
    Figures f;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuMs();
    site.ConnectAll();
    f.cpuMs = ProcessCpuMs() - cpuStart;
    f.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (int d = 1; d <= devices; ++d)
        if (Devices[d].DeviceWindowOpen != 0) ++f.identified;
    kill(simulator, SIGKILL);
    waitpid(simulator, nullptr, 0);
    site.frame->MeasQueryTimer->SetEnabled(false);
    site.frame->tmrMeasQuery->SetEnabled(false);
    Platform::SetShellService(&site.wire);
    Platform::SetClock(&site.wire.clock);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int devices = std::clamp(argc > 1 ? std::atoi(argv[1]) : 6, 1, 31);
    Families::RegisterAll();
    std::printf("Connect All of %d devices that answer their identification %d ms late\n", devices, LateMs);
    bool met = true;
    for (bool spinning : {true, false}) {
        const Figures f = RunConnectAll(devices, spinning);
        const double share = f.wallMs > 0 ? 100.0 * f.cpuMs / f.wallMs : 0;
        std::printf("%-44s wall %7.0f ms, processor %7.0f ms: %5.1f %%, %d of %d windows open\n",
                    spinning ? "before: the events run in a loop" : "now: the waits sleep in the event loop", f.wallMs,
                    f.cpuMs, share, f.identified, devices);
        if (!spinning) met = share < 20.0 && f.identified == devices;
    }
    std::printf("goal: under 20 %% of the wall time, every device identified: %s\n", met ? "met" : "NOT met");
    return met ? 0 : 1;
}
