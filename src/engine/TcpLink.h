#pragma once
// The instruments over a TCP connection (the TCP client WS, Internet/GPRS mode).
// What arrives is kept in TcpReceiveBuffer until the engine reads it.
#include "engine/CommLink.h"

class TcpLink : public Comm::Link {
public:
    const char* Name() const override { return "tcp"; }
    bool Ready() override;
    void Write(const std::string& bytes) override;
    std::string ReadAvailable() override;
    int InputCount() override;
    void DiscardInput() override;
    void FlushInput() override;
    int ReadDescriptor() const override;
    bool UsesSerialPort() const override { return false; }
};
