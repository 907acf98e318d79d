#include "engine/CommLink.h"

#include <map>
#include <vector>

#include "engine/EngineState.h"
#include "engine/SerialLink.h"
#include "engine/TcpLink.h"
#include "platform/StateRegistry.h"

namespace Comm {
namespace {

Platform::SerialPort serialPort;  // the program's one serial port
Platform::TcpClient tcpClient;    // and its one TCP client
bool wired = false;               // both have their handlers

void Wire() {
    if (wired) return;
    wired = true;
    serialPort.OnComm = &OnComm;
    tcpClient.OnDataArrival = &OnDataArrival;
}

// The links of the program, the built-in ones first; each asked from the last.
std::vector<LinkMaker> BuiltInLinks() {
    return {
        {"serial", [] { return true; }, [] { return std::make_unique<SerialLink>(); }},
        {"tcp", [] { return CommMode == CommModes::Gprs; }, [] { return std::make_unique<TcpLink>(); }},
    };
}

struct LinkTable {
    std::vector<LinkMaker> makers = BuiltInLinks();
    std::map<std::string, std::unique_ptr<Link>> made;
};

LinkTable links;

}  // namespace

void RegisterLink(LinkMaker maker) {
    LinkTable& t = links;
    t.made.erase(maker.Name);
    t.makers.push_back(std::move(maker));
}

void ResetLinks() { links = {}; }

Link& ActiveLink() {
    LinkTable& t = links;
    for (auto it = t.makers.rbegin(); it != t.makers.rend(); ++it) {
        if (!it->Serves()) continue;
        std::unique_ptr<Link>& link = t.made[it->Name];
        if (!link) link = it->Make();
        return *link;
    }
    // The serial link serves whatever no other claims; it is never asked in vain.
    std::unique_ptr<Link>& serial = t.made["serial"];
    if (!serial) serial = std::make_unique<SerialLink>();
    return *serial;
}

Platform::SerialPort& MSComm1() {
    Wire();
    return serialPort;
}

Platform::TcpClient& WS() {
    Wire();
    return tcpClient;
}

bool LinkReady() { return ActiveLink().Ready(); }
void Write(const std::string& text) { ActiveLink().Write(text); }
std::string ReadAvailable() { return ActiveLink().ReadAvailable(); }
int InputCount() { return ActiveLink().InputCount(); }
void DiscardInput() { ActiveLink().DiscardInput(); }
int ReadDescriptor() { return ActiveLink().ReadDescriptor(); }

void PollEvents() {
    WS().Poll();
    if (MSComm1().PortOpen()) MSComm1().Poll();
}

namespace {
bool lineLost = false;
KV_REGISTER_START_VALUE(lineLost, false);
}  // namespace

void OnComm(int event) {
    if (event == Platform::ComEventRxOver) SerialRxOverflow = -1;
    if (event == Platform::ComEventGone) lineLost = true;
}

bool TakeLineLost() {
    const bool lost = lineLost;
    lineLost = false;
    return lost;
}

void OnDataArrival(int) {
    std::string data;
    WS().GetData(data);
    TcpReceiveBuffer += data;
    TcpReceiveLength = static_cast<int32_t>(TcpReceiveBuffer.size());
}

}  // namespace Comm

namespace {

// The program's one serial port, closed and back on its first settings, and
// the TCP line closed.
void ResetSerialAndTcpLine() {
    Comm::serialPort.SetPortOpen(false);
    Comm::serialPort.SetCommPort(1);
    Comm::serialPort.SetSettings("9600,n,8,1");
    Comm::serialPort.SetDTREnable(false);
    Comm::serialPort.SetRTSEnable(false);
    Comm::serialPort.InputLen = 0;
    Comm::tcpClient.Close();
}

}  // namespace

KV_REGISTER_STATE_RESET(ResetSerialAndTcpLine);
// The port's and the client's handlers, and the links, back to the built-in ones.
KV_REGISTER_WIRING_RESET([] {
    Comm::wired = false;
    Comm::Wire();
    Comm::ResetLinks();
});
