#include "SimWire.h"

#include <algorithm>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/CommLink.h"
#include "engine/ConnectionLife.h"
#include "engine/EngineState.h"
#include "engine/Init.h"
#include "engine/Scheduler.h"
#include "engine/SerialClass.h"
#include "platform/Ini.h"
#include "platform/SerialPort.h"
#include "platform/TcpClient.h"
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
    sim.CountWritesFrom(ProgramWrites(sim));
    Platform::SetShellService(this);
}

SimWire::~SimWire() {
    Platform::SetShellService(nullptr);
    if (reset_) reset_();
}

namespace {

// How long a wait for bytes on their way lasts at most (microseconds): the
// kernel hands them on in far less, even on a loaded machine; only bytes that
// never come (thrown away, their line gone) wait so long, once.
constexpr int LineWaitUs = 1000 * 1000;

// The bytes that wait at the program's end of the link (a closed peer, which
// stays readable with none, counts as one).
int WaitingBytes() {
    const int fd = Comm::ReadDescriptor();
    if (fd < 0) return 0;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return 0;
    int bytes = 0;
    return ::ioctl(fd, FIONREAD, &bytes) == 0 && bytes > 0 ? bytes : 1;
}

}  // namespace

kvsim::Simulator::ProgramWrites ProgramWrites(const kvsim::Simulator& sim) {
    kvsim::Simulator::ProgramWrites w;
    Platform::SerialPort& port = Comm::MSComm1();
    w.pty = port.CharactersWritten();
    struct stat ours {}, simulated {};
    w.ptyHere = port.PortOpen() && !sim.PtyPath().empty() && ::fstat(port.Descriptor(), &ours) == 0 &&
                ::stat(sim.PtyPath().c_str(), &simulated) == 0 && ours.st_rdev == simulated.st_rdev;
    const Platform::TcpClient& ws = Comm::WS();
    w.tcp = ws.BytesSent();
    w.tcpHere = ws.State() == Platform::TcpClient::Connected && sim.TcpPort() != 0 && ws.RemotePort == sim.TcpPort();
    return w;
}

void MoveLine(kvsim::Simulator& sim) {
    // The frames the program wrote may still be on their way to the
    // instruments: the simulator takes every byte of them before the program
    // goes on, and a line with nothing on its way costs no wait.
    sim.Poll();
    sim.AwaitWritten(ProgramWrites(sim), LineWaitUs);
    sim.AwaitDelivery(LineWaitUs);
}

void HandArrivals(kvsim::Simulator& sim, Platform::ManualClock& clock, int64_t until) {
    // Every answer that reaches the program's end between ticks goes to the
    // engine at once, as the main window's read notifier hands it; what the
    // engine then sends is answered within the same tick when the instrument
    // answers at once. Each arrival moves the program's clock on by the wire
    // time of its bytes (10 bits a byte at the line's baud rate, 1 ms at
    // least), as the line takes it: what does not fit into the tick waits for
    // the next. A line that stays readable after the engine took its bytes
    // rests until the next tick, as the notifier does.
    for (int waiting = WaitingBytes(); waiting > 0 && clock.TickMs() < until;) {
        const long baud = BaudRate > 0 ? BaudRate : 9600;
        clock.Advance(std::max<int64_t>(1, static_cast<int64_t>(waiting) * 10 * 1000 / baud));
        Scheduler::LinkReadable();
        if (WaitingBytes() > 0) return;
        MoveLine(sim);
        waiting = WaitingBytes();
    }
}

void SimWire::Tick() {
    if (onTick) onTick();
    const int64_t next = clock.TickMs() + 20;
    Scheduler::SerialManagerTimer();
    MoveLine(sim);
    HandArrivals(sim, clock, next);
    if (clock.TickMs() < next) clock.Advance(next - clock.TickMs());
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
