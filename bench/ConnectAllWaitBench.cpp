// Connect All of a fresh site on the program's own clock, event loop and
// timers (the main window's 20 ms and 1 s timers, the line's read notifier),
// nothing known about a device, started from the Device menu.
//
// 1. The idle line between devices: a fresh full site (31 devices of six
//    families from addresses only, each answering at once), the simulator in
//    a thread of its own recording when each request came off the line and
//    each answer left it. Counter `idle_ms_between_devices`: from one device's
//    last answer to the next device's first request (goal: at most 100 ms, one
//    tick of the line and the frame's way). The whole Connect All is set
//    against the line time it needs: each device's own span, from its first
//    request to its last answer.
// 2. The processor time of a Connect All whose devices answer their
//    identification late: basic pH controllers answering every
//    identification request 1500 ms after it, the simulator in a child
//    process, so that the process's processor time (CLOCK_PROCESS_CPUTIME_ID)
//    is the program's alone. Goal: under 20 % of the wall time.
//
//   bench_ConnectAllWaitBench [devices of the full site] [late devices]   (31 and 6 by default)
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
#include <map>
#include <string>
#include <vector>

#include "FreshSite.h"
#include "RealTimers.h"
#include "app/GuardedTimer.h"
#include "engine/ConnectionLife.h"
#include "engine/EngineState.h"
#include "families/Families.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "registry/DeviceRecord.h"
#include "registry/NetConfig.h"

namespace {

constexpr int LateMs = 1500;
constexpr double IdleGoalMs = 100;

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The program as it runs: its own clock, event loop and timers. Undone when
// it goes.
class ProgramTimers {
public:
    explicit ProgramTimers(TestSupport::FreshSite& site) : site_(site) {
        Platform::SetClock(nullptr);
        Platform::SetShellService(nullptr);
        site_.frame->MeasQueryTimer->SetEnabled(true);
        site_.frame->tmrMeasQuery->SetEnabled(true);
    }
    ~ProgramTimers() {
        site_.frame->MeasQueryTimer->SetEnabled(false);
        site_.frame->tmrMeasQuery->SetEnabled(false);
        Platform::SetShellService(&site_.wire);
        Platform::SetClock(&site_.wire.clock);
    }
    // Device > Connect All; true once its outcome is handed over (the
    // windows opened), within `seconds`.
    bool ConnectAll(double seconds) {
        if (!site_.frame->MenuItem("smnuConnectAll")) return false;
        site_.frame->MenuItem("smnuConnectAll")->trigger();
        return TestSupport::RealTimers::RunUntil([] { return !Core::ConnectRunning(); }, seconds);
    }

private:
    TestSupport::FreshSite& site_;
};

int WindowsOpen(int devices) {
    int n = 0;
    for (int d = 1; d <= devices; ++d)
        if (Devices[d].DeviceWindowOpen != 0) ++n;
    return n;
}

struct IdleFigures {
    double wallMs = 0, lineMs = 0, idleMaxMs = 0, idleSumMs = 0;
    int gaps = 0, overGoal = 0, windows = 0;
};

// Part 1: the line's timeline of a fresh full site's Connect All.
IdleFigures RunFullSite(int devices) {
    TestSupport::FreshSite site(TestSupport::FullSite(devices));
    kvsim::Bus& bus = site.wire.sim.bus();
    bus.recordTraffic = true;
    IdleFigures f;
    {
        ProgramTimers program(site);
        site.wire.sim.Start();
        const double start = static_cast<double>(Platform::TickMs());
        const bool done = program.ConnectAll(600);
        f.wallMs = static_cast<double>(Platform::TickMs()) - start;
        site.wire.sim.Stop();
        if (!done) std::printf("Connect All did not end within 600 s\n");
    }
    f.windows = WindowsOpen(devices);
    // Each device's span on the line, and the idle line before the next
    // device's first request (the devices go in slot order: address = slot).
    std::map<int, double> first, last;
    for (const kvsim::Bus::Traffic& t : bus.traffic) {
        if (t.address == 0) continue;
        if (t.request && !first.count(t.address)) first[t.address] = t.atMs;
        if (!t.request) last[t.address] = t.atMs;
    }
    for (int a = 1; a <= devices; ++a) {
        if (!first.count(a) || !last.count(a)) continue;
        f.lineMs += last[a] - first[a];
        if (a == 1 || !last.count(a - 1)) continue;
        const double idle = first[a] - last[a - 1];
        f.idleMaxMs = std::max(f.idleMaxMs, idle);
        f.idleSumMs += idle;
        ++f.gaps;
        if (idle > IdleGoalMs) ++f.overGoal;
    }
    return f;
}

struct CpuFigures {
    double wallMs = 0, cpuMs = 0;
    int windows = 0;
};

// Part 2: the processor time of a Connect All of late devices.
CpuFigures RunLateDevices(int devices) {
    std::vector<TestSupport::SiteInstrument> instruments;
    for (int a = 1; a <= devices; ++a) instruments.push_back({"ph", a});
    TestSupport::FreshSite site(instruments);
    for (int slot = 1; slot <= devices; ++slot) {
        kvsim::FaultPlan& late = site.Instrument(slot).fault;
        late.kind = kvsim::Fault::Late;
        late.delayMs = LateMs;
        late.command = "MDR";
    }
    CpuFigures f;
    {
        ProgramTimers program(site);
        // The simulator answers from a child process in real time.
        std::fflush(stdout);
        const pid_t parent = getpid();
        const pid_t simulator = fork();
        if (simulator == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(0);
            site.wire.sim.Start();
            for (;;) pause();
        }
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuMs();
        program.ConnectAll(600);
        f.cpuMs = ProcessCpuMs() - cpuStart;
        f.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        kill(simulator, SIGKILL);
        waitpid(simulator, nullptr, 0);
    }
    f.windows = WindowsOpen(devices);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int full = std::clamp(argc > 1 ? std::atoi(argv[1]) : 31, 2, 31);
    const int late = std::clamp(argc > 2 ? std::atoi(argv[2]) : 6, 1, 31);
    Families::RegisterAll();

    std::printf("Connect All of a fresh site of %d devices (addresses only), every answer at once\n", full);
    const IdleFigures idle = RunFullSite(full);
    std::printf("Connect All: wall %.0f ms, line time it needs %.0f ms (each device from its first request to its "
                "last answer), %d of %d windows open\n",
                idle.wallMs, idle.lineMs, idle.windows, full);
    std::printf("idle_ms_between_devices: max %.0f, mean %.1f, total %.0f over %d gaps, %d over %.0f ms\n",
                idle.idleMaxMs, idle.gaps > 0 ? idle.idleSumMs / idle.gaps : 0.0, idle.idleSumMs, idle.gaps,
                idle.overGoal, IdleGoalMs);
    const bool idleMet = idle.gaps > 0 && idle.overGoal == 0 && idle.windows == full;

    std::printf("Connect All of %d devices that answer their identification %d ms late\n", late, LateMs);
    const CpuFigures cpu = RunLateDevices(late);
    const double share = cpu.wallMs > 0 ? 100.0 * cpu.cpuMs / cpu.wallMs : 0;
    std::printf("wall %7.0f ms, processor %7.0f ms: %5.1f %%, %d of %d windows open\n", cpu.wallMs, cpu.cpuMs, share,
                cpu.windows, late);
    const bool cpuMet = share < 20.0 && cpu.windows == late;

    std::printf("goal: idle between devices at most %.0f ms, every window open: %s\n", IdleGoalMs,
                idleMet ? "met" : "NOT met");
    std::printf("goal: under 20 %% of the wall time, every device identified: %s\n", cpuMet ? "met" : "NOT met");
    return idleMet && cpuMet ? 0 : 1;
}
