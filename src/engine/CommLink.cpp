#include "engine/CommLink.h"

#include "engine/EngineState.h"

namespace Comm {
namespace {

Platform::SerialPort& SerialInstance() {
    static Platform::SerialPort port;
    return port;
}

Platform::TcpClient& TcpInstance() {
    static Platform::TcpClient client;
    return client;
}

void Wire() {
    static bool wired = false;
    if (wired) return;
    wired = true;
    SerialInstance().OnComm = &OnComm;
    TcpInstance().OnDataArrival = &OnDataArrival;
}

}  // namespace

Platform::SerialPort& MSComm1() {
    Wire();
    return SerialInstance();
}

Platform::TcpClient& WS() {
    Wire();
    return TcpInstance();
}

bool UsesTcp() { return CommMode == 5; }

bool LinkReady() {
    if (UsesTcp()) return WS().State() == Platform::TcpClient::Connected;
    return MSComm1().PortOpen();
}

void Write(const std::string& text) {
    if (UsesTcp()) {
        WS().SendData(text);
        return;
    }
    if (MSComm1().PortOpen()) MSComm1().Output(text);
}

std::string ReadAvailable() {
    if (UsesTcp()) {
        WS().Poll();
        std::string out = std::move(TcpReceiveBuffer);
        TcpReceiveBuffer.clear();
        TcpReceiveLength = 0;
        return out;
    }
    Platform::SerialPort& port = MSComm1();
    if (!port.PortOpen()) return {};
    int saved = port.InputLen;
    port.InputLen = 0;
    std::string out = port.Input();
    port.InputLen = saved;
    return out;
}

int InputCount() {
    if (UsesTcp()) {
        WS().Poll();
        return static_cast<int>(TcpReceiveBuffer.size());
    }
    return MSComm1().PortOpen() ? MSComm1().InBufferCount() : 0;
}

void DiscardInput() {
    if (UsesTcp()) {
        WS().Poll();
        TcpReceiveBuffer.clear();
        TcpReceiveLength = 0;
        return;
    }
    if (!MSComm1().PortOpen()) return;
    MSComm1().Poll();
    MSComm1().SetInBufferCount(0);
}

void PollEvents() {
    WS().Poll();
    if (MSComm1().PortOpen()) MSComm1().Poll();
}

void OnComm(int event) {
    if (event == Platform::ComEventRxOver) SerialRxOverflow = -1;
}

void OnDataArrival(int) {
    std::string data;
    WS().GetData(data);
    TcpReceiveBuffer += data;
    TcpReceiveLength = static_cast<int32_t>(TcpReceiveBuffer.size());
}

}  // namespace Comm
