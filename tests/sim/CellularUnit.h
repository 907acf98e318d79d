#pragma once
// A simulated cellular unit (Celvox) in front of the instruments' Bus, usable
// three ways:
//   - local, on a pseudo-terminal of its own (OpenPty), woken when the
//     program raises DTR (seen through the serial port's modem-line seam:
//     SerialPort::SetModemLines(&unit)) and put to sleep when DTR drops;
//   - behind the simulated modem (HayesModem::peer = &unit), woken by the
//     call's CONNECT and put to sleep when the call ends;
//   - as the GPRS unit on a loopback TCP port (ListenTcp), woken by "GCR" CR.
// Awake it sends its ready prompt ("RDY", a 5-character challenge, CR), checks
// "PWD" (RC4 under its challenge as hex, or the password in plain upper case
// after a prompt without challenge) and answers ACK or NAK; takes the target
// selection "C0<letter>" CR, optionally reporting "+++" a few times, then ACK;
// passes the bytes between program and Bus until "DSC" CR, which it
// acknowledges. Faults on demand (faults). Poll() does one round without waiting;
// times are the program's clock.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/SerialPort.h"
#include "sim/Bus.h"
#include "sim/HayesModem.h"
#include "sim/SimLines.h"

namespace kvsim {

class CellularUnit : public DataPeer, public Platform::ModemLines {
public:
    explicit CellularUnit(Bus& bus);
    ~CellularUnit() override;
    CellularUnit(const CellularUnit&) = delete;
    CellularUnit& operator=(const CellularUnit&) = delete;

    // Local: a pseudo-terminal; returns the path the program opens.
    std::string OpenPty();
    // GPRS: listens on 127.0.0.1 (port 0 picks a free one); returns the port.
    int ListenTcp(int port = 0);
    int TcpPort() const { return tcpPort_; }
    bool TcpClientConnected() const { return tcpClient_ >= 0; }
    // The unit closes the program's TCP connection unexpectedly.
    void DropTcpClient();
    // One round without waiting; true when it sent anything on the pseudo-terminal.
    bool Poll();
    // As the modem's (HayesModem): what the program wrote on the pseudo-terminal awaited.
    bool AwaitProgram(int maxUs) const { return AwaitReadable({ptyMaster_}, maxUs); }

    // The password the unit expects; empty: "PWD" alone.
    std::string password;
    double replyDelayMs = 50;
    double promptDelayMs = 300;
    // "+++" reports sent while the target opens, progressEveryMs apart, before the ACK.
    int progressReports = 0;
    // The gateway of a remote network that asks only for the password after the
    // call's CONNECT: once it accepts it, it passes the traffic (no target).
    bool passAfterPassword = false;
    double progressEveryMs = 3000;

    // What the unit answers: the verdict it worked out (a password checked, a
    // target opened), or the one given, or nothing.
    enum class Verdict { Own, Nak, Can, None };
    struct Faults {
        bool noChallenge = false;   // prompt "RDY" CR: the password comes in plain
        bool ackWithCr = false;     // the password's ACK with a CR in one block
        Verdict password = Verdict::Own;
        Verdict target = Verdict::Own;
        bool silent = false;        // answers nothing at all
        int waits = 0;              // greetings answered "WAT" before the prompt
        bool closeAfterWait = true; // the connection closed after each "WAT"
        std::string prompt;         // sent instead of the unit's own prompt (a prompt cut short)
        // The prompt sent in two parts: its first promptCut characters (none:
        // whole), the rest promptRestMs later.
        size_t promptCut = 0;
        double promptRestMs = 0;
    } faults;

    enum class Stage { Asleep, Password, Target, Passing };
    Stage stage() const { return stage_; }
    // The challenge of the last prompt.
    const std::string& Challenge() const { return challenge_; }

    std::vector<std::string> passwords;  // every "PWD" line, without CR
    // When each ready prompt went out, and when each call behind the modem
    // came up (ms by the program's clock), in order.
    std::vector<double> promptTimes;
    std::vector<double> callTimes;
    std::vector<std::string> targets;    // every target selection, without CR
    int prompts = 0, greetings = 0, disconnects = 0, connections = 0;

    // DataPeer: behind the modem.
    void Receive(const std::string& bytes, double nowMs) override;
    std::string TakeDue(double nowMs) override;
    void CallConnected(double nowMs) override;
    void CallEnded() override;
    // Platform::ModemLines: local.
    bool CarrierDetect() override { return true; }
    void LinesChanged(bool dtr, bool rts) override;

    // The password line the unit accepts after a prompt with this challenge.
    static std::string ExpectedPassword(const std::string& password, const std::string& challenge);

private:
    void Schedule(double delayMs, std::string bytes, std::function<void()> action = {});
    void Wake(double delayMs);
    void Sleep();
    void Line(const std::string& line);
    void Disconnect();
    void PassChar(char c, std::string& toBus);
    std::string NextChallenge();

    Bus& bus_;
    Stage stage_ = Stage::Asleep;
    std::string challenge_, line_, held_;
    bool atLineStart_ = true;
    bool dtr_ = false;
    bool closeTcp_ = false;
    unsigned seed_ = 20260101;
    TimedOutput schedule_;
    double now_ = 0;  // the time of the round under way
    int ptyMaster_ = -1, ptySlave_ = -1;
    int tcpListen_ = -1, tcpClient_ = -1, tcpPort_ = 0;
    std::string out_;
};

}  // namespace kvsim
