#pragma once
// The serial-port control of the program over POSIX termios.
//
// Port number N opens the device named by key N of section [Ports] of
// kv41700.ini in the program folder, else /dev/ttyS<N-1>; that is how a USB
// adapter or a pseudo-terminal is used. Settings are written "9600,n,8,1".
// Errors are thrown as SerialPortError with the control's numbers:
// 8002 invalid port number, 8005 port already open, 8006 invalid device,
// 8007 unsupported baud rate, 8010 hardware not available, 8015 the line could
// not be set up, 380 invalid property value, 8000 not allowed while open.
// The port never blocks: Input returns what has arrived, Output queues what the
// line cannot take at once and sends it on the next call.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace Platform {

class SerialPortError : public std::runtime_error {
public:
    SerialPortError(int number, const std::string& what) : std::runtime_error(what), Number(number) {}
    int Number;
};

// The modem-control lines of a line that has none of its own (a pseudo-terminal):
// a simulated modem supplies carrier detect and sees DTR and RTS as the program
// sets them. Only tests install one (SerialPort::SetModemLines); the program
// never does.
class ModemLines {
public:
    virtual ~ModemLines() = default;
    virtual bool CarrierDetect() = 0;
    virtual void LinesChanged(bool dtr, bool rts) = 0;
};

// Events passed to OnComm. ComEventGone: the device behind the port went away
// (an adapter unplugged); the port has closed itself.
enum CommEvent : int { ComEventOverrun = 1006, ComEventRxOver = 1008, ComEventGone = 1012 };

class SerialPort {
public:
    SerialPort();
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    int16_t CommPort() const { return port_; }
    void SetCommPort(int port);                 // 8002 out of 1..255, 8000 while open

    const std::string& Settings() const { return settings_; }
    void SetSettings(const std::string& settings);  // 380 malformed; 8007 rate refused while open

    bool PortOpen() const { return fd_ >= 0; }
    // The open device file, for a read notifier; -1 while closed.
    int Descriptor() const { return fd_; }
    void SetPortOpen(bool open);

    bool DTREnable() const { return dtr_; }
    void SetDTREnable(bool on);
    bool RTSEnable() const { return rts_; }
    void SetRTSEnable(bool on);
    // Carrier detect of the line (8012 while the port is closed).
    bool CDHolding();
    // Test seam: the lines of a simulated modem stand in for the port's own;
    // null gives the port its own lines back.
    void SetModemLines(ModemLines* lines);

    void SetInBufferSize(int size);
    void SetOutBufferSize(int size) { outSize_ = size > 0 ? size : 512; }
    int InBufferCount();                        // characters waiting to be read
    void SetInBufferCount(int count);           // 0 empties the input
    void SetOutBufferCount(int count);          // 0 drops what was not sent

    int InputLen = 0;                           // characters one Input takes; 0 all
    std::string Input();
    void Output(const std::string& text);
    // Characters written to the device since the port was made: whoever looks
    // again tells whether anything went out in between.
    uint64_t CharactersWritten() const { return written_; }

    // The device file that port number N stands for.
    static std::string DevicePath(int port);
    // The baud rates the control accepts.
    static bool IsSupportedBaudRate(long rate);

    // Called with ComEventRxOver when the input buffer overflowed (characters were
    // lost), ComEventOverrun when the hardware reported an overrun and
    // ComEventGone when a read or write failed because the device is gone (the
    // port is closed by then and opens again by its number).
    std::function<void(int)> OnComm;
    bool RxOverflow() const { return overflow_; }

    // Moves what the line delivered into the input buffer and sends what waits;
    // raises the events. Input and InBufferCount call it.
    void Poll();

private:
    struct LineSettings { long baud; char parity; int dataBits; int stopBits; };
    static bool ParseSettings(const std::string& text, LineSettings& out);
    void ApplySettings(const LineSettings& s);
    void ApplyModemLines();
    void Close();
    void Fail(int number, const std::string& what);
    // A read or write failed with errno e, or the line hung up: the device is gone.
    static bool DeviceGone(int e);
    void Lost();

    int16_t port_ = 1;
    std::string settings_ = "9600,n,8,1";
    int fd_ = -1;
    bool dtr_ = false, rts_ = false;
    int inSize_ = 1024, outSize_ = 512;
    std::string in_, out_;
    bool overflow_ = false;
    uint64_t written_ = 0;
    long hwOverruns_ = -1;
    ModemLines* lines_ = nullptr;
};

}  // namespace Platform
