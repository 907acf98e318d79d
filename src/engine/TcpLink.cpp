/*
 * Serves the link calls from the client WS and TcpReceiveBuffer. ReadAvailable, InputCount and
 * DiscardInput poll the client first; FlushInput does not, so it drops only what was already
 * buffered. TcpReceiveLength is zeroed wherever the buffer is emptied.
 */
#include "engine/TcpLink.h"

#include "engine/EngineState.h"

bool TcpLink::Ready() { return Comm::WS().State() == Platform::TcpClient::Connected; }

void TcpLink::Write(const std::string& bytes) { Comm::WS().SendData(bytes); }

std::string TcpLink::ReadAvailable() {
    Comm::WS().Poll();
    std::string out = std::move(TcpReceiveBuffer);
    // A moved-from string has an unspecified value; this clear is what guarantees an empty buffer.
    TcpReceiveBuffer.clear();
    TcpReceiveLength = 0;
    return out;
}

int TcpLink::InputCount() {
    Comm::WS().Poll();
    return static_cast<int>(TcpReceiveBuffer.size());
}

void TcpLink::DiscardInput() {
    Comm::WS().Poll();
    TcpReceiveBuffer.clear();
    TcpReceiveLength = 0;
}

void TcpLink::FlushInput() {
    if (!TcpReceiveBuffer.empty() || TcpReceiveLength != 0) {
        TcpReceiveBuffer.clear();
        TcpReceiveLength = 0;
    }
}

// Only a connected socket: one the peer closed stays readable for good.
int TcpLink::ReadDescriptor() const {
    return Comm::WS().State() == Platform::TcpClient::Connected ? Comm::WS().Descriptor() : -1;
}
