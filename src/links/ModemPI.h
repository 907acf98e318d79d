#pragma once
// The Hayes AT layer: prepares a modem and dials, turns the modem's result into
// a DialResult, waits after a CONNECT for the remote unit's ready prompt, tells
// whether the carrier is held, sends a configuration string command by command
// and hangs up. It knows nothing of instruments.
//
// Every operation is a step of a dialogue (Dialogue::Task) that polls the port
// and waits a look (Platform::PortLookMs) between passes, a state of its own
// that its timer advances: nothing of it runs the event loop. Times are counted
// on the program's clock (Platform::TickMs()). Clicks and timers reach a
// running operation only through ModemCancelRequested, EndCallRequested and
// SerialRxOverflow. The module keeps one time mark, so at most one operation may
// run at a time (see Modem::IsModemBusy). Errors of the port pass to the caller.
// The port and a transcript are taken by reference and must outlive the step.
#include <cstdint>
#include <string>

#include "platform/Dialogue.h"

namespace Platform { class SerialPort; }

namespace DialResults {
enum : int16_t {
    Connected = 0,        // the answer to the dial command begins with "CONNECT"
    NoInitAnswer = 1,     // no answer to the init string within 10 s
    Cancelled = 2,        // ModemCancelRequested
    BadDialString = 10,   // empty dial string, or a number with other than dial characters; nothing dialled
    NoPlaceholder = 11,   // the dial string lacks "<Data phone number>"; nothing dialled
    NoDialtone = 20,
    NoCarrier = 21,
    NoAnswer = 22,
    Busy = 23,
    NoDialAnswer = 24,    // no answer to the dial command within 120 s
    OtherAnswer = 29,     // any other answer, or a CONNECT behind a receive overflow
};
}

namespace ModemPI {

constexpr const char* PhonePlaceholder = "<Data phone number>";

// The longest wait for the modem's answer to the character that stops a dial.
constexpr int32_t StopDialAnswerMs = 2000;

// Prepares the modem (echo off, the init string, echo off again since the init
// string may have turned it on, flow control off, with ModemInfoOn its
// identity) and dials the number in place of the dial string's first
// placeholder. The transcript is emptied and receives every command and reply. The port's RTS line is set to `rts` meanwhile and restored afterwards.
// Cancelled (ModemCancelRequested) while the modem dials and has answered
// nothing yet, the dial is stopped with a CR to the modem, whose answer
// ("NO CARRIER") is read within StopDialAnswerMs; an answer that tells a call
// not made sets ModemOutOfCall. Cancelled before the dial command (while the
// modem is set up), the modem has no call: what it still answers is read
// until the line has been quiet 100 ms, and ModemOutOfCall is set too.
Dialogue::Task<int16_t> Dial(std::string number, std::string initString, std::string dialString,
                             std::string& transcript, Platform::SerialPort& port, bool rts);
// Sends each blank-separated command of the string; true when every one was
// answered with a text containing "OK" (all are sent in any case).
Dialogue::Task<bool> SendConfiguration(std::string configuration, std::string& transcript,
                                       Platform::SerialPort& port, bool rts);
// "+++" after the guard time, then "ATH"; two tries. With ModemOutOfCall (taken
// here) the first try is "ATH" alone, at once. True when the modem confirmed
// ("OK" or "NO CARRIER"); that also ends the cellular unit's session.
Dialogue::Task<bool> HangUp(Platform::SerialPort& port, bool rts);
// True when the port is open and holds carrier detect; a closed port stays closed.
bool CarrierHeld(Platform::SerialPort& port);
// After a CONNECT: the remote side's reply with "RDY" once 300 ms passed without
// input, or "NO CARRIER", "RX_OVERFLOW" (an overflow, or more than 50 characters),
// "END_CALL" (EndCallRequested), or what arrived before the time-out. The reply
// begins with what the far end said with the dial's answer (CallFarEndWords).
Dialogue::Task<std::string> ReadCallProgress(Platform::SerialPort& port, int32_t timeoutMs);
// The cellular unit's ready prompt in the remote side's words: CelvoxReadySeen
// and CelvoxChallenge (empty after "RDY" CR, else the 5 characters after the
// first "RDY"); true when noted. Without "RDY", or with a prompt cut short
// (fewer than 5 characters after it and no CR), neither is left from an
// earlier call: the rest of the prompt is still to come.
bool NoteReadyPrompt(const std::string& words);

// True when every character of the number is a dial character: digits, blank,
// + * # , ! @ - ( ) and the dial modifiers W P T (either case).
bool IsDialNumber(const std::string& number);

// The steps the operations above are made of. IsWithinTimeout waits one look
// before it tells whether the time is still within ms of the mark.
Dialogue::Task<bool> IsWithinTimeout(bool restart, int32_t ms);
Dialogue::Task<> Wait(int32_t ms);
void DiscardInput(Platform::SerialPort& port);
void WriteRaw(Platform::SerialPort& port, const std::string& text);
void SendLine(Platform::SerialPort& port, const std::string& text);
void SendCommand(Platform::SerialPort& port, const std::string& command, std::string& transcript);
// One answer within ms: complete once it holds CR LF and 100 ms passed without
// input; the echo of the command line just sent (the modem's echo is on), a
// lone ring-back report and a leading CR LF are dropped; a trailing CR LF is
// removed. Empty after ms of silence. A cancel (ModemCancelRequested) ends a
// stoppable read at once with what it has read, untouched.
Dialogue::Task<std::string> ReadAnswer(Platform::SerialPort& port, int32_t ms, bool stoppable = true);
Dialogue::Task<std::string> ReadReply(Platform::SerialPort& port, int32_t ms, std::string& transcript,
                                      bool stoppable = true);
Dialogue::Task<> EchoOff(Platform::SerialPort& port, std::string& transcript);
Dialogue::Task<> FlowControlOff(Platform::SerialPort& port, std::string& transcript);
Dialogue::Task<> QueryModemInfo(Platform::SerialPort& port, std::string& transcript);
// The n-th piece (from 1) of the text split at the separator; separators at the
// front and in a row are skipped; empty beyond the last piece.
std::string GetToken(const std::string& text, const std::string& separator, int n);

}  // namespace ModemPI
