// The communication engine against the instrument simulator on a pseudo-terminal:
// one poll round of 31 devices, each answering one measurement request, at 9600
// and 115200 baud, beside the wire time of the same bytes (10 bits a byte); and
// the CPU cost of one scheduler tick with 31 idle devices.
//
// The simulator runs in its own thread and holds each answer back for the wire
// time of the request and the answer, so the round minus the wire time is what
// the engine adds. Goal: at most one 20 ms tick per command; an idle tick < 50 us.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "TestSupport.h"
#include "engine/CommLink.h"
#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/Init.h"
#include "engine/Scheduler.h"
#include "engine/SerialClass.h"
#include "platform/Ini.h"
#include "sim/Simulator.h"

namespace {

constexpr int kTickMs = 20;

void ResetDevices() {
    for (DeviceRecord& d : Devices) d = DeviceRecord{};
    Init::InitCommandTable();
    for (DeviceTemplates& t : CommandTemplates) t.fill(CommandTemplate{});
    DeviceLinks.Clear();
    Scheduler::Reset();
    for (int slot = 1; slot <= MaxDevices; ++slot) {
        DeviceRecord& d = Devices[slot];
        d.Configured = -1;
        d.Enabled = -1;
        d.Address = static_cast<int16_t>(slot);
        d.Commtype = 0;
        d.MaxTimeDevAccess = 2000;
        d.MaxCmdSent = 7;
        d.MaxAttemptDevice = 3;
        CommandTemplates[slot][1] = {TemplateType::Identification, 2000, 25, "MDR", 25};
        CommandTemplates[slot][2] = {TemplateType::Measurement, 1000, 16, "PHR", 1};
        CommandTable[slot][1].Requested = -1;
        DeviceLinks[slot];
    }
}

// A program folder, the simulator on a pseudo-terminal and the port open on it.
struct Line {
    explicit Line(long baud) {
        sim.bus().baud = baud;
        for (int a = 1; a <= MaxDevices; ++a) sim.bus().AddGeneric(a);
        Platform::WriteProfileString(folder.File("kv41700.ini"), "Ports", "1", sim.OpenPty());
        Platform::ForgetCachedProfiles();
        ResetDevices();
        ComPort = 1;
        BaudRate = static_cast<int32_t>(baud);
        CommMode = 0;
        Comm::MSComm1().SetPortOpen(false);
        if (Init::OpenCommPort() != -1) throw std::runtime_error("port not opened");
    }
    ~Line() {
        sim.Stop();
        Comm::MSComm1().SetPortOpen(false);
    }
    TestSupport::TempProgramFolder folder{false};
    kvsim::Simulator sim;
};

void PollRound(benchmark::State& state) {
    const long baud = state.range(0);
    Line line(baud);
    line.sim.Start();
    // "05PHR" CR out, "05" STX "7.00N" ETX back.
    const double bytes = MaxDevices * (6.0 + 9.0);
    const double wireMs = bytes * 10.0 * 1000.0 / static_cast<double>(baud);
    double totalMs = 0;
    int rounds = 0;
    for (auto _ : state) {
        for (int d = 1; d <= MaxDevices; ++d) Core::RequestMeasurements(d, false);
        auto start = std::chrono::steady_clock::now();
        auto next = start;
        int answered = 0;
        while (answered < MaxDevices) {
            next += std::chrono::milliseconds(kTickMs);
            std::this_thread::sleep_until(next);
            Scheduler::SerialManagerTimer();
            for (int d = 1; d <= MaxDevices; ++d) {
                QueuedCommand a;
                while (DeviceLinks[d].TakeReceived(a)) {
                    if (a.Text.size() <= 1) state.SkipWithError("a device did not answer");
                    ++answered;
                }
            }
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) {
                state.SkipWithError("the round did not end");
                break;
            }
        }
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
        totalMs += ms;
        ++rounds;
    }
    double roundMs = rounds ? totalMs / rounds : 0;
    state.counters["round_ms"] = roundMs;
    state.counters["wire_ms"] = wireMs;
    state.counters["added_ms_per_cmd"] = (roundMs - wireMs) / MaxDevices;
    state.counters["goal_ms_per_cmd"] = kTickMs;
}
BENCHMARK(PollRound)->Arg(9600)->Arg(115200)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void IdleTick(benchmark::State& state) {
    Line line(115200);
    for (auto _ : state) Scheduler::SerialManagerTimer();
    state.counters["goal_us"] = 50;
}
BENCHMARK(IdleTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
