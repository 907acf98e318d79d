#include "SimWire.h"

#include <unistd.h>

#include "engine/CommLink.h"
#include "engine/ConnectionLife.h"
#include "engine/EngineState.h"
#include "engine/Init.h"
#include "engine/Scheduler.h"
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

void SimWire::Tick() {
    if (onTick) onTick();
    Scheduler::SerialManagerTimer();
    for (int i = 0; i < 6; ++i) {
        sim.Poll();
        usleep(100);
    }
    clock.Advance(20);
    if (++ticks % 50 == 0) Core::MeasQueryTimer();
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
