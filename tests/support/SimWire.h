#pragma once
// The program's engine against the instrument simulator on a pseudo-terminal
// (or over a loopback TCP connection, in the Internet mode), with the 20 ms and
// 1000 ms timers run by hand on a manual clock and every arrival handed to the
// engine's read notifier between them, as the program runs. The wire is also the shell
// service, so letting events run ticks it, and it notes the addresses the
// program opens.
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Shell.h"
#include "sim/Simulator.h"

namespace TestSupport {

enum class SimLine { PseudoTerminal, LoopbackTcp };

// After a tick of the program: one round of the simulator. Bytes cross the
// pseudo-terminal (or the loopback connection) in the kernel's time, not within
// the write, so this waits for every byte the program has written to reach the
// simulator and for the answer to reach the program's end, each wait ending as
// soon as they are there. A quiet line costs no wait: simulated minutes pass
// in milliseconds.
void MoveLine(kvsim::Simulator& sim);
// What the program has written on its port and its TCP client so far, and
// whether each is the simulator's line.
kvsim::Simulator::ProgramWrites ProgramWrites(const kvsim::Simulator& sim);
// Between ticks, until the clock reaches `until`: what reaches the program's
// end of the link goes to the engine at once through its read notifier
// (Scheduler::LinkReadable), as the main window's notifier hands it, the
// clock moving on by the wire time of each arrival, and the line moves on
// behind what the engine sends.
void HandArrivals(kvsim::Simulator& sim, Platform::ManualClock& clock, int64_t until);

class SimWire : public Platform::ShellService {
public:
    // `reset` puts the engine back to its start (called first and at the end);
    // the simulator's pseudo-terminal becomes port 3, opened when `openPort`.
    // On the loopback TCP line the program works in the Internet mode instead,
    // connected to the simulator.
    SimWire(std::function<void()> reset, bool openPort, SimLine line = SimLine::PseudoTerminal);
    ~SimWire() override;
    bool StartProgram(const std::string&, const std::vector<std::string>&) override { return true; }
    bool OpenUrl(const std::string& url) override {
        urls.push_back(url);
        return true;
    }
    void DoEvents() override { Tick(); }

    // One 20 ms tick; every 50th runs the engine's second and the step after it.
    void Tick();
    void RunSeconds(double seconds);
    bool RunUntil(const std::function<bool()>& done, double maxSeconds);
    // Runs during every tick (an operator's action in the middle of a wait).
    std::function<void()> onTick;

    TempProgramFolder folder;
    ScopedManualClock clock;
    ScriptedMessageBoxes boxes;
    kvsim::Simulator sim;
    std::vector<std::string> urls;
    int ticks = 0;

private:
    std::function<void()> reset_;
};

}  // namespace TestSupport
