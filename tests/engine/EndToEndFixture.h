#pragma once
// The engine against the instrument simulator: a pseudo-terminal opened as a
// serial port or a loopback TCP connection, the scheduler's 20 ms tick on the
// program's manual clock with the simulator running in between, and devices of
// the own protocol or Modbus with their instruments on the simulated bus.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "EngineFixture.h"
#include "SimWire.h"
#include "TestSupport.h"
#include "engine/CommLink.h"
#include "engine/Float.h"
#include "engine/Init.h"
#include "engine/Scheduler.h"
#include "engine/SerialClass.h"
#include "platform/Ini.h"
#include "sim/Simulator.h"

namespace EndToEndLine {

enum class Transport { Pty, Tcp };

inline std::string ModbusFrame(const std::string& body) { return ":" + body + Float::ComputeLrc(body) + "\r\n"; }

inline std::string Name(const ::testing::TestParamInfo<Transport>& info) {
    return info.param == Transport::Pty ? "PseudoTerminal" : "LoopbackTcp";
}

class EndToEnd : public ::testing::TestWithParam<Transport> {
protected:
    void SetUp() override {
        EngineTest::ResetEngine();
        if (GetParam() == Transport::Pty) {
            std::string path = sim.OpenPty();
            Platform::WriteProfileString(folder.File("kv41700.ini"), "Ports", "3", path);
            Platform::ForgetCachedProfiles();
            ComPort = 3;
            CommMode = 0;
            ASSERT_EQ(Init::OpenCommPort(), -1);
            ASSERT_TRUE(Comm::MSComm1().PortOpen());
        } else {
            int port = sim.ListenTcp();
            CommMode = 5;
            Platform::TcpClient& ws = Comm::WS();
            ws.RemoteHost = "127.0.0.1";
            ws.RemotePort = port;
            ws.Connect();
            for (int i = 0; i < 400 && ws.State() != Platform::TcpClient::Connected; ++i) {
                sim.Poll();
                ws.Poll();
                usleep(500);
            }
            ASSERT_EQ(ws.State(), Platform::TcpClient::Connected);
            for (int i = 0; i < 20 && !sim.TcpClientConnected(); ++i) {
                sim.Poll();
                usleep(500);
            }
        }
        sim.CountWritesFrom(TestSupport::ProgramWrites(sim));
    }
    void TearDown() override { EngineTest::ResetEngine(); }

    // One 20 ms tick of the scheduler, the simulator running in between.
    void Tick() {
        Scheduler::SerialManagerTimer();
        TestSupport::MoveLine(sim);
        clock.Advance(20);
    }
    // Ticks until done() or maxTicks; returns whether done() held.
    bool RunUntil(const std::function<bool()>& done, int maxTicks = 500) {
        for (int i = 0; i < maxTicks; ++i) {
            if (done()) return true;
            Tick();
        }
        return done();
    }
    void RunTicks(int n) {
        for (int i = 0; i < n; ++i) Tick();
    }
    bool Received(int device) { return !DeviceLinks[device].ReceivedQueue().empty(); }
    QueuedCommand TakeAnswer(int device) {
        QueuedCommand a;
        EXPECT_TRUE(DeviceLinks[device].TakeReceived(a));
        return a;
    }
    // A device of the own protocol and its instrument (of type I) at the bus address.
    template <class I = kvsim::Instrument>
    I& NativeDevice(int slot, int address) {
        EngineTest::SetUpDevice(slot, address, 0);
        EngineTest::InstallNativeSet(slot);
        auto owned = std::make_unique<I>(address);
        I& instrument = *owned;
        sim.bus().Add(std::move(owned));
        return instrument;
    }
    // Takes the instruments at the addresses off the line; the links and the
    // line holder start afresh.
    void FreshLine(std::initializer_list<int> addresses) {
        for (int a : addresses) sim.bus().Remove(a);
        DeviceLinks.Clear();
        Scheduler::Reset();
    }
    kvsim::Instrument& ModbusDevice(int slot, int address) {
        EngineTest::SetUpDevice(slot, address, 1, "QMA26");
        EngineTest::InstallModbusSet(slot);
        kvsim::Instrument& i = sim.bus().AddGeneric(address);
        i.modbus = true;
        return i;
    }

    TestSupport::TempProgramFolder folder{false};
    TestSupport::ScopedManualClock clock;
    TestSupport::ScriptedMessageBoxes boxes;
    kvsim::Simulator sim;
};

// An instrument that answers its calibration record and its keys.
struct KeyedInstrument : kvsim::Instrument {
    using Instrument::Instrument;
    std::string calibration = "+07.01-59.2";
    char keyAnswer = AnswerCode::Acknowledged;
    std::string AnswerNative(const std::string& command) override {
        if (command.rfind("CAR", 0) == 0) return calibration;
        if (command.rfind("KUP", 0) == 0) return std::string(1, keyAnswer);
        return Instrument::AnswerNative(command);
    }
};

}  // namespace EndToEndLine
