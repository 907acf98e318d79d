#pragma once
// The probe's line on a serial device. A device another program holds
// (HeldDevices) is not opened; one that is opened is taken for exclusive use
// and the supervisor's port lock (flock) while it is asked, set to 9600,n,8,1
// with DTR up, and given back with the line settings it had.
#include <termios.h>

#include "ModemProbe.h"

class SerialProbeLine : public ProbeLine {
public:
    // lockFolder: where the UUCP lock files lie (HeldDevices::LockFolder).
    explicit SerialProbeLine(std::string lockFolder);
    ~SerialProbeLine() override;
    SerialProbeLine(const SerialProbeLine&) = delete;
    SerialProbeLine& operator=(const SerialProbeLine&) = delete;

    bool Open(const std::string& device) override;
    void Write(const std::string& text) override;
    std::string Read() override;
    void Wait(int ms) override;
    void Close() override;

private:
    // Gives the device back: its settings, exclusive use and lock released.
    void Release();

    std::string lockFolder_;
    int fd_ = -1;
    termios saved_{};
    bool exclusive_ = false;
    bool restore_ = false;
};
