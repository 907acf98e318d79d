#pragma once
// The instruments on the serial port (MSComm1): RS-485, RS-232 (one instrument,
// woken by DTR before a send) and the lines the modem and the cellular unit
// share with it.
#include "engine/CommLink.h"

class SerialLink : public Comm::Link {
public:
    const char* Name() const override { return "serial"; }
    bool Ready() override;
    void Write(const std::string& bytes) override;
    std::string ReadAvailable() override;
    int InputCount() override;
    void DiscardInput() override;
    void FlushInput() override;
    int ReadDescriptor() const override;
    bool UsesSerialPort() const override { return true; }
    // On the RS-232 line the instrument sleeps while DTR is low.
    bool NeedsWakeUp() override;
    void SetWakeLine(bool on) override;
};
