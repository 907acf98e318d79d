#pragma once
// The dialogue with the cellular unit Celvox, which stands between the program
// and an instrument network: reached on the local serial port (CommMode 3),
// behind a modem call (CommMode 2 with CelvoxLink set) or over GPRS as a TCP
// connection (CommMode 5 with CelvoxLink set). Before the engine sends the first
// command through it, the unit is logged in: its ready prompt "RDY" brings a
// challenge of 5 characters, the program answers with the unit password
// RC4-encrypted under that challenge ("PWD" and upper-case hex, CR), the unit
// acknowledges (ACK, NAK or CAN), and the target network is selected at the
// network's baud rate ("C0D" CR for 9600). The engine's traffic then passes
// unchanged until "DSC" CR closes the target.
//
// The dialogue is a state of its own (Dialogue::Task): every wait suspends it
// until its timer resumes it, measured on the program's clock from
// CelvoxTimeMark; nothing of it runs the event loop. Clicks reach a running
// dialogue only through the link flags (ModemLinkState.h: CelvoxSessionActive,
// ConnectCancelled, ...). The password is never written to a log or a trace.
// The port is taken by reference and must outlive the step.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Dialogue.h"

namespace Platform { class SerialPort; }

// What the log-in asks of the windows: the wait window WaitCelvox with its status
// line. The windows install one (CelvoxPI::SetWaitHost); without it nothing is shown.
class CelvoxWaitHost {
public:
    virtual ~CelvoxWaitHost() = default;
    // Shows the wait window (made when missing, modeless) and repaints it.
    virtual void ShowWait() = 0;
    virtual void SetWaitLabel(const std::string& text) = 0;
    virtual void CloseWait() = 0;
};

namespace CelvoxPI {

// Language texts of the unit dialogue and the log-in.
enum Texts : int {
    TxtDialingGprs = 941,       // label before the call that precedes the GPRS link
    TxtLoggingIn = 4739,        // the wait window's first status line
    TxtNoReply = 4740,
    TxtBadReply = 4741,
    TxtCancelledByUnit = 4742,
    TxtRefusedByUnit = 4743,
    TxtTargetCancelled = 4744,
    TxtLoginFailedTitle = 4745,
    TxtCheckUnit = 4746,        // second line of the local unit's retry question
    TxtTcpError = 5326,         // title of a failed TCP connection; a run-time failure alone
    TxtTcpFailed = 5327,
    TxtGreetingTitle = 5328,
    TxtNoGreeting = 5329,
    TxtNoGreetingAgain = 5330,
    TxtConnectingTo = 5344,     // label while the GPRS link is made
    TxtWakeCallBusy = 5345,     // label while the unit wakes after a busy call
};

// Frame characters of the unit.
constexpr char Cr = '\r', Lf = '\n', Etx = '\x03', Ack = '\x06', Nak = '\x15', Can = '\x18';

// GPRS mode: CelvoxLink set and CommMode 5.
bool GprsMode();

// The wait window of the log-in (null: none) and what the link does with it.
void SetWaitHost(CelvoxWaitHost* host);
void ShowWaitWindow();
void SetWaitLabel(const std::string& text);
void CloseWaitWindow();

// --- the link timer
void StartLinkTimer();
// True when more than ms milliseconds have passed since the mark.
bool LinkTimeoutElapsed(int32_t ms);

// --- sending and reading
// Sends the text unchanged (no CR added): over GPRS to the TCP client when it is
// connected (then one pass of the events), otherwise to the port when it is
// open; nothing otherwise.
Dialogue::Task<> SendToUnit(Platform::SerialPort& port, std::string text);
// Empties CelvoxReply, then collects the unit's reply until it is complete, the
// time since the mark passes timeoutMs, or (GPRS) ConnectCancelled is set /
// (serial) CelvoxSessionActive is cleared. yield 1 waits a look between passes.
Dialogue::Task<> ReadUnitReply(Platform::SerialPort& port, int32_t timeoutMs, uint8_t yield);
// A reply is complete with a CR at position 2 or later, an ETX, ACK, NAK or CAN
// anywhere, a LF at position 3 or later, or (GPRS only) "+++" anywhere.
bool ReplyComplete(const std::string& reply, bool gprs);

// --- the password
// RC4 as published over the first count characters of data, in place; the key
// schedule takes key byte (i mod keyLength). Characters are their 8-bit codes.
void Rc4Crypt(std::string& data, int16_t count, const std::string& key, int16_t keyLength);
// result := the upper-case hex of RC4(data) under the key, two digits a
// character; data is unchanged afterwards. An empty key gives the data itself.
void EncryptToHex(std::string& data, int16_t count, const std::string& key, int16_t keyLength, std::string& result);
// The byte as two upper-case hex digits, high nibble first.
void ByteToHex(uint8_t byte, std::string& text);
// The program's text (UTF-8) as the unit's 8-bit characters (Latin-1); a
// character beyond Latin-1 becomes "?".
std::string ToUnitCharacters(const std::string& text);

// --- the dialogue
// Answers the unit's challenge (CelvoxChallenge) with the password, sent up to
// 3 times: 0 given up (stopped: the session ended, or over GPRS the connect was
// cancelled, which no reply is awaited after), 1 accepted (a single ACK), 2 CAN,
// 3 NAK, 5 no reply, 6 any other reply. On every result but 0 and 1 the port's
// DTR drops. A challenge cut short (1 to 4 characters) cannot key the cipher:
// 6, nothing sent.
Dialogue::Task<int16_t> AnswerChallenge(Platform::SerialPort& port, std::string password);
// "A" for 1200, "B" 2400, "C" 4800, "D" any other rate.
char BaudLetter(int32_t baudRate);
// Selects the target network, sent up to 3 times: 0 given up (stopped, as for
// AnswerChallenge), 1 selected (ACK), 3 NAK, 4 CAN, 5 no reply, 6 any other
// reply. "+++" from the unit extends the wait.
Dialogue::Task<int16_t> SelectTarget(Platform::SerialPort& port, int16_t target, int32_t baudRate);
// Closes the target with "DSC" CR (unless the program closes); the log-in session
// stays, so the next log-in only selects the target again.
Dialogue::Task<> DisconnectCelvox(Platform::SerialPort& port);
// Runs DisconnectCelvox as a dialogue of its own, unless one runs already.
void StartDisconnect(Platform::SerialPort& port);

// --- the log-in
// The first state of the log-in for the communication settings and link flags
// (see ConnectCelvox); 0 for a mode the link does not know.
int FirstLoginState(int16_t commMode, bool celvoxLink, bool sessionActive, bool readySeen, bool gprsCall);
// Brings the link to the unit up (ready prompt, password, target; over GPRS the
// TCP connection and greeting first, with a modem call before it when GprsCall is
// "1"), showing the wait window meanwhile and reporting every failure itself.
// True when the link stands. A disconnect that runs ends first.
Dialogue::Task<bool> ConnectCelvox(Platform::SerialPort& port);
// Runs ConnectCelvox as a dialogue of its own; `done` (if any) gets its outcome
// once it has ended, at once when the link stands.
void StartLogin(Platform::SerialPort& port, std::function<void(bool loggedIn)> done);
// The wait window's Cancel: the log-in stops at its next wait, a modem call ends
// (remote unit), a GPRS call stops (GprsCall "1"), DTR drops (local unit).
void CancelLogin();
// Connect, Connect All and the network tree's double click, in GPRS mode: another
// location than at the last reset forgets the link and closes the TCP connection.
void ResetLinkOnLocationChange();
// No dialogue with the unit running (the program-state reset).
void ResetState();

// True while the unit passes the engine's traffic: logged in, and no dialogue
// with the unit (log-in, challenge answer, disconnect) running.
bool PassesTraffic();
// True while a dialogue with the unit runs.
bool Exchanging();

}  // namespace CelvoxPI
