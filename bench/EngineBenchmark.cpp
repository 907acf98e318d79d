// The communication engine against the instrument simulator on a pseudo-terminal:
// one poll round of 31 devices, each answering one measurement request, at 9600
// and 115200 baud, beside the wire time of the same bytes (10 bits a byte); and
// the CPU cost of one scheduler tick with 31 idle devices; and a round of 30
// answering devices with one silent one, of 26 with five silent ones, and of 26
// with one that answers all but one of its readings (and beside it, one that
// refuses a reading every round, or one whose key is queued every round), at
// 9600 baud; and the longest wait for the line of a device beside late sample
// rounds (a fresh site on the program's own timers).
//
// Each round runs twice in the same run: driven by the 20 ms ticks alone, as the
// engine was before answers were taken as they arrive (ticks_only), and with the
// link's read notifier as well, as the program runs it (on_arrival): between the
// ticks the loop waits on the link's descriptor the way the event loop's
// notifier does and hands what arrives to Scheduler::LinkReadable.
//
// The simulator runs in its own thread and holds each answer back for the wire
// time of the request and the answer, so the round minus the wire time is what
// the engine adds. Goal: under 2 ms a command; an idle tick under 50 us.
#include <algorithm>
#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <functional>
#include <set>
#include <thread>

#include <poll.h>

#include <QApplication>

#include "BasicDevices.h"
#include "FreshSite.h"
#include "RealTimers.h"
#include "RowStamps.h"
#include "TestSupport.h"
#include "engine/CommLink.h"
#include "engine/Core.h"
#include "engine/Dispatch.h"
#include "engine/EngineState.h"
#include "engine/Init.h"
#include "engine/LifeState.h"
#include "engine/Polling.h"
#include "engine/SampleRound.h"
#include "engine/Scheduler.h"
#include "engine/SerialClass.h"
#include "platform/Ini.h"
#include "logs/DeviceLogFiles.h"
#include "platform/Clock.h"
#include "registry/NetConfig.h"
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

// Waits until the next tick; with the read notifier on, hands every arrival on
// the link to the engine at once and stops early when done() holds.
void WaitForTick(std::chrono::steady_clock::time_point next, bool notifier, const std::function<bool()>& done) {
    if (!notifier) {
        std::this_thread::sleep_until(next);
        return;
    }
    while (true) {
        auto left = next - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return;
        auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        timespec timeout{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        pollfd p{Comm::ReadDescriptor(), POLLIN, 0};
        if (::ppoll(&p, 1, &timeout, nullptr) <= 0) continue;
        Scheduler::LinkReadable();
        if (done()) return;
    }
}

// Ticks the line from start until done() holds: the time in ms since start,
// or a negative value when it did not end within a minute.
double TickUntil(std::chrono::steady_clock::time_point start, bool notifier, const std::function<bool()>& done) {
    auto next = start;
    while (!done()) {
        next += std::chrono::milliseconds(kTickMs);
        WaitForTick(next, notifier, done);
        if (done()) break;
        Scheduler::SerialManagerTimer();
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) return -1;
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The figures of a benchmark's rounds: the first apart, the mean and the worst
// of the later ones.
struct RoundFigures {
    double first = -1, mean = 0, worst = 0;
};

RoundFigures MeasureRounds(benchmark::State& state, const std::function<double()>& round) {
    RoundFigures f;
    double totalMs = 0;
    int rounds = 0;
    for (auto _ : state) {
        const double ms = round();
        if (ms < 0) {
            state.SkipWithError("the round did not end");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
        if (f.first < 0) {
            f.first = ms;
            continue;
        }
        totalMs += ms;
        f.worst = std::max(f.worst, ms);
        ++rounds;
    }
    f.mean = rounds ? totalMs / rounds : 0;
    return f;
}

void PollRound(benchmark::State& state) {
    const long baud = state.range(0);
    const bool notifier = state.range(1) != 0;
    Line line(baud);
    line.sim.Start();
    // "05PHR" CR out, "05" STX "7.00N" ETX back.
    const double bytes = MaxDevices * (6.0 + 9.0);
    const double wireMs = bytes * 10.0 * 1000.0 / static_cast<double>(baud);
    double totalMs = 0;
    int rounds = 0;
    for (auto _ : state) {
        for (int d = 1; d <= MaxDevices; ++d) Core::RequestMeasurements(d, false);
        int answered = 0;
        // Takes the stored answers; true when every device has answered.
        auto done = [&] {
            for (int d = 1; d <= MaxDevices; ++d) {
                QueuedCommand a;
                while (DeviceLinks[d].TakeReceived(a)) {
                    if (a.Text.size() <= 1) state.SkipWithError("a device did not answer");
                    ++answered;
                }
            }
            return answered >= MaxDevices;
        };
        auto start = std::chrono::steady_clock::now();
        auto next = start;
        while (true) {
            next += std::chrono::milliseconds(kTickMs);
            WaitForTick(next, notifier, done);
            if (done()) break;
            Scheduler::SerialManagerTimer();
            if (done()) break;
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
    state.SetLabel(notifier ? "on_arrival" : "ticks_only");
    state.counters["round_ms"] = roundMs;
    state.counters["wire_ms"] = wireMs;
    state.counters["added_ms_per_cmd"] = (roundMs - wireMs) / MaxDevices;
    state.counters["goal_ms_per_cmd"] = 2;
}
BENCHMARK(PollRound)
    ->ArgNames({"baud", "notifier"})
    ->Args({9600, 0})
    ->Args({9600, 1})
    ->Args({115200, 0})
    ->Args({115200, 1})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One round at the line speed: every device asked for its reading once, until
// each has its answer (or its no-answer) and the line is free again. The time
// of the round in ms, or a negative value when it did not end.
// othersMs: when every device but the last had its answer (ms into the round).
double TimedRound(bool notifier, double* othersMs = nullptr) {
    for (int d = 1; d <= MaxDevices; ++d) Core::RequestMeasurements(d, false);
    const auto start = std::chrono::steady_clock::now();
    int ended = 0, others = 0;
    auto done = [&] {
        for (int d = 1; d <= MaxDevices; ++d) {
            QueuedCommand a;
            while (DeviceLinks[d].TakeReceived(a)) {
                ++ended;
                if (d < MaxDevices && ++others == MaxDevices - 1 && othersMs)
                    *othersMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            }
        }
        if (ended < MaxDevices) return false;
        for (int d = 1; d <= MaxDevices; ++d)
            if (DeviceLinks[d].Busy()) return false;
        return true;
    };
    return TickUntil(start, notifier, done);
}

// 30 answering devices and one silent one (the last), at 9600 baud with the
// read notifier, against the same round with all answering, measured first.
// The silent device's first round costs its reading's three sends and the
// settle time after them; from then on each round costs the line the one
// identification that would put it in step again (sent once) and the settle
// time after it, and that identification waits until the one before no longer
// owes its text (the owed window), so the silent device's own round ends up to
// one owed window later. Goals: the others' readings of a later round in no
// more than the all-answering round plus 300 ms; the first round no more than
// the reading's sends times its time-out plus 300 ms.
void PollRoundWithSilentDevice(benchmark::State& state) {
    Line line(9600);
    line.sim.Start();
    const double allAnswering = TimedRound(true);
    {
        auto lock = line.sim.Lock();
        line.sim.bus().At(MaxDevices)->fault = {kvsim::Fault::Silent, -1, 0};
    }
    const SerialClass& silent = DeviceLinks[MaxDevices];
    const int probeTimeoutMs = CommandTemplates[MaxDevices][1].TimeoutMs;
    const int readingTimeoutMs = CommandTemplates[MaxDevices][2].TimeoutMs;
    double othersTotal = 0, othersWorst = 0;
    int rounds = 0;
    const RoundFigures f = MeasureRounds(state, [&] {
        double others = -1;
        const double ms = TimedRound(true, &others);
        if (rounds++ > 0) {
            othersTotal += others;
            othersWorst = std::max(othersWorst, others);
        }
        return ms;
    });
    const double steady = f.mean;
    // The answering devices' readings of a later round: the silent device
    // holds none of them up.
    state.counters["others_ms"] = rounds > 1 ? othersTotal / (rounds - 1) : -1;
    state.counters["worst_others_ms"] = othersWorst;
    state.counters["all_answering_ms"] = allAnswering;
    state.counters["first_round_ms"] = f.first;
    state.counters["round_ms"] = steady;
    state.counters["silent_costs_ms"] = steady - allAnswering;
    // What the silent device may cost: its first round its reading's three
    // sends, and 300 ms for the settle time and the ticks; the others'
    // readings of a later round nothing but the ticks.
    state.counters["first_goal_ms"] = allAnswering + 3 * readingTimeoutMs + 300;
    state.counters["goal_ms"] = allAnswering + 300;
    state.counters["probe_timeout_ms"] = probeTimeoutMs;
    state.counters["worst_round_ms"] = f.worst;
    state.counters["out_of_step"] = silent.InStep() ? 0 : 1;
}
BENCHMARK(PollRoundWithSilentDevice)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

// 26 answering devices and 5 silent ones (the last five), at 9600 baud with the
// read notifier, polled as the program polls them: a round every 3 s (the
// devices' display period); the answering devices are asked for their reading,
// the silent ones pass through the polling's once-a-second step for each second
// of the round, which gives them their tries. A round lasts from its start until
// every answering device has its answer, nothing of a silent device is queued
// and the line is free again. The first round, when all five fail at once, costs
// each its reading's three sends; after it the silent devices take turns, one
// identification send a round among them all. Goal: every later round no more
// than the all-answering round + one identification time-out + 300 ms.
void PollRoundWithSilentDevices(benchmark::State& state) {
    constexpr int silentCount = 5, roundSeconds = 3;
    constexpr int firstSilent = MaxDevices - silentCount + 1;
    Line line(9600);
    line.sim.Start();
    const double allAnswering = TimedRound(true);
    auto sentToSilent = [&] {
        auto lock = line.sim.Lock();
        size_t n = 0;
        for (int d = firstSilent; d <= MaxDevices; ++d) n += line.sim.bus().At(d)->requests.size();
        return static_cast<double>(n);
    };
    const double sentBefore = sentToSilent();
    WorkOnline = -1;
    ConnectBatchDone = true;
    for (int d = 1; d <= MaxDevices; ++d) {
        Devices[d].Connected = -1;
        Devices[d].Answering = -1;
        Devices[d].DisplaySettingTime = roundSeconds;
    }
    {
        auto lock = line.sim.Lock();
        for (int d = firstSilent; d <= MaxDevices; ++d) line.sim.bus().At(d)->fault = {kvsim::Fault::Silent, -1, 0};
    }
    const int probeTimeoutMs = CommandTemplates[MaxDevices][1].TimeoutMs;
    // A device that did not answer is no longer asked for readings; its no-answer
    // is what the dispatch would make of it.
    auto round = [&] {
        const auto start = std::chrono::steady_clock::now();
        for (int d = 1; d <= MaxDevices; ++d) {
            if (Devices[d].Answering != 0) Core::RequestMeasurements(d, false);
            else
                for (int s = 0; s < roundSeconds; ++s) Core::PollDevice(d);
        }
        // Every command queued has ended once nothing is queued or on the line.
        auto done = [&] {
            for (int d = 1; d <= MaxDevices; ++d) {
                QueuedCommand a;
                while (DeviceLinks[d].TakeReceived(a))
                    if (a.Text.size() <= 1) Devices[d].Answering = 0;
            }
            for (int d = 1; d <= MaxDevices; ++d)
                if (DeviceLinks[d].Busy() || DeviceLinks[d].HasQueued()) return false;
            return true;
        };
        const double ms = TickUntil(start, true, done);
        if (ms < 0) return ms;
        // The next round begins a display period after this one began.
        std::this_thread::sleep_until(start + std::chrono::seconds(roundSeconds));
        return ms;
    };
    const RoundFigures f = MeasureRounds(state, round);
    state.counters["all_answering_ms"] = allAnswering;
    state.counters["first_round_ms"] = f.first;
    state.counters["round_ms"] = f.mean;
    state.counters["worst_round_ms"] = f.worst;
    state.counters["goal_ms"] = allAnswering + probeTimeoutMs + 300;
    // Sends to the silent devices in all: 3 each in the first round, then one a round.
    state.counters["silent_sends"] = sentToSilent() - sentBefore;
}
BENCHMARK(PollRoundWithSilentDevices)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);

// 26 answering devices and one (the 27th) that answers its identification and
// its first reading but never its second (slots 28 to 31 unused), at 9600 baud
// with the read notifier, polled as the program polls them: a round every 3 s,
// the answering devices asked for their readings, a device that no longer
// answers passed through the polling's once-a-second step for each second of
// the round, and the stored answers dispatched as the program dispatches them.
// In the first round the unanswered reading gets its three sends and the device
// is lost for it; the polling's next try asks its identification, which it
// answers, and it is taken back; from then on each round costs that reading's
// one send and the identification that puts the link in step again after it.
// With refusing:1 the 26th device refuses its reading every round, 110 ms
// after each send, as an instrument refuses a quantity it cannot measure: its
// lone refusal names no device while the partly answering device's unanswered
// sends are owed their answers.
// With key:1 a key of the 25th device is queued as each round begins (an
// operator at its keypad): the key may be answered by a lone character alone,
// so it is held while the partly answering device's reading of the round
// before is owed its answer, and that device's unanswered reading does not go
// before it. readings_ms: from a round's start until the readings of the
// other 25 devices are answered (or refused).
// Goal: every later round no more than the all-answering round + 2300 ms
// (with key:1, + the key's hold as well).
void PollRoundWithPartialDevice(benchmark::State& state) {
    constexpr int devices = 27, partial = 27, refusing = 26, keyed = 25, roundSeconds = 3;
    const bool withKey = state.range(1) != 0;
    Line line(9600);
    if (state.range(0) != 0) {
        kvsim::Instrument& i = *line.sim.bus().At(refusing);
        i.readings.erase("PHR");
        i.fault = {kvsim::Fault::Late, -1, 110};
    }
    // A message box would only mean a fault here: each is counted.
    TestSupport::ScriptedMessageBoxes boxes;
    for (int d = devices + 1; d <= MaxDevices; ++d) Devices[d].Configured = 0;
    CommandTemplates[partial][3] = {TemplateType::Measurement, 1000, 16, "TMR", 3};
    CommandTable[partial][3].Requested = -1;
    // The simulator's instrument knows no keys and refuses them: a verdict all the same.
    CommandTemplates[keyed][9] = {TemplateType::Key, 2000, 7, "KUP", 28};
    WorkOnline = -1;
    ConnectBatchDone = true;
    for (int d = 1; d <= devices; ++d) {
        Devices[d].Connected = -1;
        Devices[d].Answering = -1;
        Devices[d].IdentState = 1;
        Devices[d].DisplaySettingTime = roundSeconds;
        CommandTable[d][25].Value = Variant(line.sim.bus().At(d)->identification);
        CommandTable[d][25].Valid = -1;
    }
    line.sim.Start();
    auto sent = [&](int device, const char* mnemonic) {
        auto lock = line.sim.Lock();
        const std::vector<std::string>& requests = line.sim.bus().At(device)->requests;
        return static_cast<double>(std::count_if(requests.begin(), requests.end(),
                                                 [&](const std::string& r) { return r.find(mnemonic) != std::string::npos; }));
    };
    auto sentUnanswered = [&] { return sent(partial, "TMR"); };
    int refusingLost = 0;   // rounds that began with the refusing device taken as not answering
    double keyWaitMs = 0, keyWaitWorstMs = 0;   // from the key's queuing to its verdict, in all and the worst
    int keys = 0;
    // From a round's start until the readings of the devices neither keyed
    // nor partly answering were all answered, in all and the worst.
    double readMs = 0, readWorstMs = 0;
    bool measuring = false;
    int measured = 0;
    auto round = [&] {
        const auto start = std::chrono::steady_clock::now();
        std::set<int> read;
        double readAt = -1;
        refusingLost += Devices[refusing].Answering == 0 ? 1 : 0;
        for (int d = 1; d <= devices; ++d) {
            if (Devices[d].Answering != 0) Core::RequestMeasurements(d, false);
            else
                for (int s = 0; s < roundSeconds; ++s) Core::PollDevice(d);
        }
        if (withKey && measuring) Core::SendKeyCommand(keyed, 28);
        auto done = [&] {
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            std::deque<QueuedCommand>& verdicts = DeviceLinks[keyed].ReceivedQueue();
            if (std::any_of(verdicts.begin(), verdicts.end(), [](const QueuedCommand& a) { return a.Type == TemplateType::Key; })) {
                keyWaitMs += ms;
                keyWaitWorstMs = std::max(keyWaitWorstMs, ms);
                ++keys;
            }
            for (int d = 1; d <= devices; ++d) {
                const std::deque<QueuedCommand>& received = DeviceLinks[d].ReceivedQueue();
                if (d != keyed && d != partial && std::any_of(received.begin(), received.end(), [](const QueuedCommand& a) {
                        return a.Type == TemplateType::Measurement;
                    }))
                    read.insert(d);
            }
            if (readAt < 0 && read.size() == devices - 2) readAt = ms;
            // The identification a try of the polling gets takes the device
            // back, as the program's dispatch does once it has checked the
            // identity against the database (left out here); every other answer
            // goes through the program's dispatch.
            for (int d = 1; d <= devices; ++d) {
                std::deque<QueuedCommand>& received = DeviceLinks[d].ReceivedQueue();
                const auto taken = std::remove_if(received.begin(), received.end(), [](const QueuedCommand& a) {
                    return a.Type == TemplateType::Identification && a.Text.size() > 1;
                });
                if (taken != received.end()) Devices[d].Answering = -1;
                received.erase(taken, received.end());
            }
            Core::DispatchResponses();
            for (int d = 1; d <= devices; ++d)
                if (DeviceLinks[d].Busy() || DeviceLinks[d].HasQueued()) return false;
            return true;
        };
        const double ms = TickUntil(start, true, done);
        if (ms < 0) return ms;
        // The later rounds', as the round figures.
        if (measuring && ++measured > 1) {
            readMs += readAt;
            readWorstMs = std::max(readWorstMs, readAt);
        }
        std::this_thread::sleep_until(start + std::chrono::seconds(roundSeconds));
        return ms;
    };
    const double allAnswering = round();
    const double sentBefore = sentUnanswered(), refusedBefore = sent(refusing, "PHR");
    {
        auto lock = line.sim.Lock();
        kvsim::Instrument& i = *line.sim.bus().At(partial);
        i.fault = {kvsim::Fault::Silent, -1, 0};
        i.fault.command = "TMR";
    }
    measuring = true;
    const RoundFigures f = MeasureRounds(state, round);
    state.counters["all_answering_ms"] = allAnswering;
    state.counters["first_round_ms"] = f.first;
    state.counters["round_ms"] = f.mean;
    state.counters["worst_round_ms"] = f.worst;
    state.counters["goal_ms"] = allAnswering + 2300;
    state.counters["readings_ms"] = measured > 1 ? readMs / (measured - 1) : -1;
    state.counters["worst_readings_ms"] = readWorstMs;
    // Sends of the unanswered reading in all: 3 in the first round, then one a round.
    state.counters["unanswered_sends"] = sentUnanswered() - sentBefore;
    state.counters["answering_at_end"] = Devices[partial].Answering != 0 ? 1 : 0;
    state.counters["boxes"] = static_cast<double>(boxes.shown.size());
    if (state.range(0) != 0) {
        // Sends of the refused reading in all (one a round), and whether the
        // refusing device was taken as answering throughout.
        state.counters["refused_sends"] = sent(refusing, "PHR") - refusedBefore;
        state.counters["refusing_lost_rounds"] = refusingLost;
    }
    if (withKey) {
        // From the round's start, when the key was queued, to its verdict.
        state.counters["key_wait_ms"] = keys ? keyWaitMs / keys : -1;
        state.counters["worst_key_wait_ms"] = keyWaitWorstMs;
        state.counters["keys"] = keys;
    }
}
BENCHMARK(PollRoundWithPartialDevice)
    ->ArgNames({"refusing", "key"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Iterations(11)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The wait for the line beside late sample rounds, on the program's own
// timers from a fresh site (Connect All, logging chosen in the options): three
// conductivity controllers answering 1.5 s late, logging every 10 s (their
// rounds together take longer than the period, so one of them always has a
// late round), and a pH controller with its window open and logging off,
// answering at once, for 90 s. Counters: the pH controller's longest and mean
// wait for the line (from a command of it queued with the line elsewhere to
// its turn, looked at every 10 ms; one still running at the end counts as
// long as it has lasted), its waits, the share of the looks at
// which a late round stood, and what the late devices pay: the longest
// stretch without a row of each (`ec_longest_row_gap_ms`, the worst of the
// three; goal: two periods, 20000 ms).
void WaitBesideLateRounds(benchmark::State& state) {
    constexpr int PH = 4;
    const std::vector<int> late = {1, 2, 3};
    for (auto _ : state) {
        TestSupport::FreshSite site({{"ec", 1}, {"ec", 2}, {"ec", 3}, {"ph", PH}});
        bool started = site.ConnectAll();
        for (int s : late) started = started && site.LogEvery(s, 10, Global::DefaultLogFileName(s));
        started = started && site.wire.RunUntil(
                                 [&] {
                                     return std::all_of(late.begin(), late.end(), [](int s) {
                                         return !TestSupport::SheetRows(s, 2).empty();
                                     });
                                 },
                                 120);
        if (!started) {
            state.SkipWithError("the site did not start logging");
            break;
        }
        TestSupport::RealTimers real(site);
        real.Read([&] {
            for (int s : late) site.Instrument(s).fault = {kvsim::Fault::Late, -1, 1500};
        });
        auto lateRound = [&] {
            return std::any_of(late.begin(), late.end(), [](int s) { return SampleRound::Late(s); });
        };
        TestSupport::RealTimers::RunUntil(lateRound, 60);
        const int64_t from = Platform::TickMs();
        int64_t waitFrom = -1, longest = 0, total = 0;
        int waits = 0, looks = 0, lateLooks = 0;
        const auto start = std::chrono::steady_clock::now();
        TestSupport::RealTimers::RunUntil(
            [&] {
                const int64_t now = Platform::TickMs();
                const SerialClass* link = DeviceLinks.Find(PH);
                const bool waiting = link && link->HasQueued() && Scheduler::LineHolder() != PH;
                if (waiting && waitFrom < 0) waitFrom = now;
                if (!waiting && waitFrom >= 0) {
                    longest = std::max(longest, now - waitFrom);
                    total += now - waitFrom;
                    ++waits;
                    waitFrom = -1;
                }
                ++looks;
                lateLooks += lateRound() ? 1 : 0;
                return false;
            },
            90);
        const int64_t until = Platform::TickMs();
        // A wait still running at the end counts as long as it has lasted.
        if (waitFrom >= 0) longest = std::max(longest, until - waitFrom);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        int64_t rowGap = 0;
        for (int s : late)
            rowGap = std::max(rowGap, TestSupport::LongestGap(TestSupport::RowStamps(s, from, until), from, until));
        state.counters["longest_wait_ms"] = static_cast<double>(longest);
        state.counters["mean_wait_ms"] = waits ? static_cast<double>(total) / waits : 0;
        state.counters["waits"] = waits;
        state.counters["late_share"] = looks ? static_cast<double>(lateLooks) / looks : 0;
        state.counters["ec_longest_row_gap_ms"] = static_cast<double>(rowGap);
        state.counters["poll_period_ms"] = PollingStates[PH].MeasPeriod * 1000.0;
    }
}
BENCHMARK(WaitBesideLateRounds)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void IdleTick(benchmark::State& state) {
    Line line(115200);
    for (auto _ : state) Scheduler::SerialManagerTimer();
    state.counters["goal_us"] = 50;
}
BENCHMARK(IdleTick)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The dispatch may reach a window's services: offscreen, as the tests run.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
