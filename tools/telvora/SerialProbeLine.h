#pragma once
// The probe's line over the program's own serial-port control, so that the
// probe opens and locks a device exactly as the supervisor does: a device the
// supervisor (or any program using the same lock) holds is not touched.
#include "ModemProbe.h"
#include "platform/SerialPort.h"

class SerialProbeLine : public ProbeLine {
public:
    bool Open(const std::string& device) override;
    void Write(const std::string& text) override;
    std::string Read() override;
    void Wait(int ms) override;
    void Close() override;

private:
    Platform::SerialPort port_;
};
