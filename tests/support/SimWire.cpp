#include "SimWire.h"

#include <poll.h>
#include <unistd.h>

#include "engine/CommLink.h"
#include "engine/ConnectionLife.h"
#include "engine/EngineState.h"
#include "engine/Init.h"
#include "engine/Scheduler.h"
#include "engine/SerialClass.h"
#include "platform/Ini.h"
#include "registry/NetConfig.h"

namespace TestSupport {

SimWire::SimWire(std::function<void()> reset, bool openPort, SimLine line) : folder(true), reset_(std::move(reset)) {
    if (reset_) reset_();
    const std::string path = sim.OpenPty();
    Platform::WriteProfileString(folder.File("kv41700.ini"), "Ports", "3", path);
    Platform::ForgetCachedProfiles();
    ComPort = 3;
    if (line == SimLine::LoopbackTcp) {
        CommMode = CommModes::Gprs;
        Platform::TcpClient& ws = Comm::WS();
        ws.RemoteHost = "127.0.0.1";
        ws.RemotePort = sim.ListenTcp();
        ws.Connect();
        for (int i = 0; i < 2000 && !(ws.State() == Platform::TcpClient::Connected && sim.TcpClientConnected()); ++i) {
            sim.Poll();
            ws.Poll();
            usleep(200);
        }
    }
    if (openPort) {
        Init::OpenCommPort();
        PortNotOpen = 0;
    }
    Platform::SetShellService(this);
}

SimWire::~SimWire() {
    Platform::SetShellService(nullptr);
    if (reset_) reset_();
}

namespace {

// How long a wait for bytes on their way lasts at most (microseconds).
constexpr int LineWaitUs = 1000;

// A command of the program waits for its answer (a settling line sends nothing).
bool CommandOnTheLine() {
    for (int d = 1; d <= MaxDevices; ++d)
        if (const SerialClass* link = DeviceLinks.Find(d); link && link->Current()) return true;
    return false;
}

// Bytes wait at the program's end of the link.
bool Readable() {
    const int fd = Comm::ReadDescriptor();
    if (fd < 0) return false;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

}  // namespace

void MoveLine(kvsim::Simulator& sim) {
    if (!sim.Poll() && CommandOnTheLine() && sim.AwaitProgram(LineWaitUs)) sim.Poll();
    sim.AwaitDelivery(LineWaitUs);
}

void HandArrivals(kvsim::Simulator& sim) {
    // Every answer that reaches the program's end between ticks goes to the
    // engine at once, as the main window's read notifier hands it; what the
    // engine then sends is answered within the same tick when the instrument
    // answers at once. A line that stays readable after the engine took its
    // bytes rests until the next tick, as the notifier does.
    for (bool readable = Readable(); readable;) {
        Scheduler::LinkReadable();
        if (Readable()) return;
        MoveLine(sim);
        readable = Readable();
    }
}

void SimWire::Tick() {
    if (onTick) onTick();
    Scheduler::SerialManagerTimer();
    MoveLine(sim);
    HandArrivals(sim);
    clock.Advance(20);
    if (++ticks % 50 == 0) {
        Core::SecondTick();
        // The step after the tick, as the event queue runs it once the tick
        // has returned (no event loop runs here).
        Core::AfterSecondTick();
    }
}

void SimWire::RunSeconds(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 50); i < n; ++i) Tick();
}

bool SimWire::RunUntil(const std::function<bool()>& done, double maxSeconds) {
    for (int i = 0, n = static_cast<int>(maxSeconds * 50); i < n; ++i) {
        if (done()) return true;
        Tick();
    }
    return done();
}

}  // namespace TestSupport
