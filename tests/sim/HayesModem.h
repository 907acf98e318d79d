#pragma once
// A simulated Hayes modem on a pseudo-terminal, for the tests of the modem link.
// The program opens the pty's other end as its serial port; the modem's lines
// (carrier detect, and the DTR/RTS the program sets) go through the port's
// modem-line seam, since a pty has none (SerialPort::SetModemLines).
//
// Command mode answers AT command lines with verbose results ("\r\nOK\r\n"),
// echoing them while echo is on (E1, the factory setting, which &F and Z
// restore). ATD answers with a scripted result after a delay, unless a
// character from the program stops the dial first ("NO CARRIER", the
// character itself taken by the stop); a CONNECT raises
// carrier and enters data mode, where every byte goes to the data peer (the
// instruments' Bus, or another far end) and the peer's answers come back. "+++" with a guard time of silence
// before and after returns to command mode ("OK"); in command mode, with or
// without a call, "+++" is no escape and gets no answer (its characters go
// before the next command line, ignored as a real modem ignores all before its
// "AT"); ATH drops the carrier ("OK").
// As a real modem, it takes "+++" with data too close before or after it for
// data (the escape fails, and so the hang-up's "ATH" after it goes to the far
// end), and ignores a command-mode line without "AT"; both are counted, since
// a program that sends them has sent into a hang-up.
// Poll() does one round without waiting; times are the program's clock.
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/SerialPort.h"
#include "sim/Bus.h"
#include "sim/SimLines.h"

namespace kvsim {

// The far end of a call.
class DataPeer {
public:
    virtual ~DataPeer() = default;
    virtual void Receive(const std::string& bytes, double nowMs) = 0;
    virtual std::string TakeDue(double nowMs) = 0;
    // The call came up (CONNECT) or ended (hang-up, carrier lost).
    virtual void CallConnected(double /*nowMs*/) {}
    virtual void CallEnded() {}
};

// The instruments' bus as the far end.
class BusPeer : public DataPeer {
public:
    explicit BusPeer(Bus& bus) : bus_(bus) {}
    void Receive(const std::string& bytes, double nowMs) override { bus_.Receive(7, bytes, nowMs); }
    std::string TakeDue(double nowMs) override;

private:
    Bus& bus_;
};

class HayesModem : public Platform::ModemLines {
public:
    HayesModem();
    ~HayesModem() override;
    HayesModem(const HayesModem&) = delete;
    HayesModem& operator=(const HayesModem&) = delete;

    // Opens the pseudo-terminal; returns the path the program opens.
    std::string OpenPty();
    const std::string& PtyPath() const { return ptyPath_; }
    // Lets go of the modem's own descriptor of the program's end, so that only
    // the program has that device open, as with a real line.
    void CloseDeviceEnd();
    // One round without waiting; true when it sent the program anything.
    bool Poll();
    // Waits at most maxUs microseconds for what the program wrote to reach the
    // modem, ending as soon as it is there; true when it is.
    bool AwaitProgram(int maxUs) const { return AwaitReadable({master_}, maxUs); }

    // What one ATD gets: the result line after delayMs ("" stays silent), with a
    // ring-back report halfway when asked, and after a CONNECT optionally a
    // text from the far end (the cellular unit's ready prompt, say).
    struct DialScript {
        std::string result = "CONNECT 9600";
        double delayMs = 1500;
        bool ringBackFirst = false;
        std::string farEndText;
    };
    std::deque<DialScript> dials;  // taken in order; defaultDial when empty
    DialScript defaultDial;

    std::set<std::string> refused;         // command lines answered "ERROR"
    std::set<std::string> unanswered;      // command lines left without an answer
    bool silent = false;                   // answers nothing at all
    int hangUpSilences = 0;                // the next ATH commands left unanswered
    double guardMs = 1000;
    double replyDelayMs = 40;
    DataPeer* peer = nullptr;

    // The far end hung up: carrier drops, "NO CARRIER", command mode.
    void DropCarrier();
    // Raw bytes to the program after delayMs.
    void Send(const std::string& bytes, double delayMs = 0);

    // Platform::ModemLines.
    bool CarrierDetect() override { return carrier_; }
    void LinesChanged(bool dtr, bool rts) override;

    bool Carrier() const { return carrier_; }
    bool DataMode() const { return dataMode_; }
    bool Echo() const { return echo_; }
    // Echo on or off as ATE1 / ATE0 would set it.
    void SetEcho(bool on) { echo_ = on; }
    bool Dtr() const { return dtr_; }
    bool Rts() const { return rts_; }

    std::string received;               // every byte the program sent
    std::vector<std::string> commands;  // every command line, from its "AT"
    std::vector<std::string> dialled;   // the numbers of the ATD commands
    std::vector<bool> rtsWhenDialled;   // the RTS line at each ATD
    int escapes = 0;                    // "+++" that returned to command mode
    // "+++" sent in data mode without the guard time before or after it: the
    // escape failed, the bytes went to the far end as data.
    int brokenEscapes = 0;
    // Command-mode lines without "AT" (data sent to a modem that has no call,
    // or that has left the call for command mode), ignored.
    std::vector<std::string> strayLines;
    std::vector<double> connectTimes;   // when each call came up (CONNECT), on the program's clock
    int hangUps = 0;                    // ATH that dropped or confirmed the line
    int abortedDials = 0;               // dials stopped by a character from the program

private:
    void Schedule(double delayMs, std::string bytes, std::function<void()> action = {});
    void FromProgram(const std::string& bytes, double now);
    void CommandLine(const std::string& line);
    void Reply(const std::string& result) { Schedule(replyDelayMs, "\r\n" + result + "\r\n"); }
    void Connect(const DialScript& script);
    bool WriteOut();

    int master_ = -1, slave_ = -1;
    std::string ptyPath_;
    std::string line_;
    std::string out_;
    TimedOutput schedule_;
    bool carrier_ = false, dataMode_ = false, echo_ = true, dialing_ = false;
    bool dtr_ = false, rts_ = false;
    double lastDataIn_ = 0;
    int plusCount_ = 0;
    int plusRun_ = 0;  // '+' in a row from the program in data mode
};

}  // namespace kvsim
