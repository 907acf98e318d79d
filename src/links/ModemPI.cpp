#include "links/ModemPI.h"

#include <utility>

#include "engine/EngineState.h"
#include "engine/Trace.h"
#include "links/ModemLinkState.h"
#include "links/ModemLog.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "platform/Shell.h"
#include "registry/NetConfig.h"
#include "services/Globals.h"

namespace ModemPI {

namespace {

const std::string CrLf = "\r\n";

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void LogLine(const std::string& text, int16_t style) {
    if (ModemLogOn != 0) Modem::WriteModemLog(Modem::ModemTraceLog, text, style);
}

// One pass of reading: the last-input time, the new characters, the echo of
// the command dropped once it is whole, a lone ring-back report dropped and a
// leading CR LF dropped. Characters that reach the port between the look at
// its buffer and the read are input too: the silence after them is counted
// from now, not from the input before (a ready prompt that came so would end
// the wait for silence at once).
void TakeInput(Platform::SerialPort& port, std::string& text, int64_t& lastInput, std::string& echo) {
    if (port.InBufferCount() != 0) lastInput = Platform::TickMs();
    const std::string input = port.Input();
    if (!input.empty()) lastInput = Platform::TickMs();
    text += input;
    if (!echo.empty() && text.compare(0, echo.size(), echo) == 0) {
        text.erase(0, echo.size());
        echo.clear();
    }
    if (text == CrLf + "RING BACK" + CrLf) text.clear();
    if (text.size() >= 2 && text.compare(0, 2, CrLf) == 0) text.erase(0, 2);
}

std::string Finish(std::string text) {
    LogLine(text, Modem::LogReceived);
    if (EndsWith(text, CrLf)) text.erase(text.size() - 2);
    return text;
}

// Keeps the port's RTS line at a setting for the life of the object.
class RtsHeld {
public:
    RtsHeld(Platform::SerialPort& port, bool rts) : port_(port), saved_(port.RTSEnable()) { port_.SetRTSEnable(rts); }
    ~RtsHeld() {
        try {
            port_.SetRTSEnable(saved_);
        } catch (const Platform::SerialPortError&) {
            Trace::GaveUp("restoring the line");
            // The line is gone; there is nothing left to restore.
        }
    }

private:
    Platform::SerialPort& port_;
    bool saved_;
};

int16_t DialResultOf(const std::string& reply) {
    if (reply == "NO DIALTONE") return DialResults::NoDialtone;
    if (reply == "NO CARRIER") return DialResults::NoCarrier;
    if (reply == "NO ANSWER") return DialResults::NoAnswer;
    if (reply == "BUSY") return DialResults::Busy;
    if (reply.empty()) return DialResults::NoDialAnswer;
    return DialResults::OtherAnswer;
}

// A result the modem gives for a call it did not make (a dial it stopped
// answers "NO CARRIER"): it is in command mode, without a call.
bool CallNotMade(const std::string& reply) {
    const int16_t result = DialResultOf(reply);
    return result >= DialResults::NoDialtone && result <= DialResults::Busy;
}

// What the far end said after the CONNECT line of the dial's answer (the line
// ends with CR LF, or with CR alone).
std::string FarEndWords(const std::string& reply) {
    size_t at = reply.find('\r');
    if (at == std::string::npos) return {};
    ++at;
    if (at < reply.size() && reply[at] == '\n') ++at;
    return reply.substr(at);
}

}  // namespace

bool NoteReadyPrompt(const std::string& words) {
    const size_t at = words.find("RDY");
    const bool plain = words.find("RDY\r") != std::string::npos;
    if (at == std::string::npos || (!plain && words.size() < at + 3 + 5)) {
        // No prompt, or only its start: no challenge either (an earlier
        // call's must not key this one).
        CelvoxReadySeen = false;
        CelvoxChallenge.clear();
        return false;
    }
    CelvoxReadySeen = true;
    CelvoxChallenge = plain ? std::string() : words.substr(at + 3, 5);
    return true;
}

namespace {

bool Cancelled() {
    if (!ModemCancelRequested) return false;
    ModemCancelRequested = false;
    return true;
}

// A dial stopped while the modem is still being set up: it has been sent
// commands only, and is in command mode without a call, so the hang-up after
// it needs no escape. What it still answers to the command before the stop is
// read into the transcript until the line has been quiet 100 ms, so that the
// hang-up's "ATH" is not taken as answered by it, nor its answer as that.
Dialogue::Task<int16_t> StoppedInSetUp(Platform::SerialPort& port, std::string& transcript) {
    std::string text, echo = std::exchange(PendingEcho, {});
    ModemTimeMark = Platform::TickMs();
    int64_t lastInput = Platform::TickMs();
    while (true) {
        const bool within = co_await IsWithinTimeout(false, StopDialAnswerMs);
        if (!within) break;
        TakeInput(port, text, lastInput, echo);
        if (Platform::TickMs() - lastInput > 100) break;
    }
    if (!text.empty()) transcript += Finish(text) + CrLf;
    ModemCancelRequested = false;
    ModemOutOfCall = true;
    co_return DialResults::Cancelled;
}

}  // namespace

Dialogue::Task<bool> IsWithinTimeout(bool restart, int32_t ms) {
    if (restart) ModemTimeMark = Platform::TickMs();
    // The modem's answers are read by asking the port: a short wait between looks.
    co_await Dialogue::Wait(Platform::PortLookMs);
    co_return Platform::TickMs() - ModemTimeMark <= ms;
}

Dialogue::Task<> Wait(int32_t ms) {
    co_await IsWithinTimeout(true, ms);
    for (bool within = true; within;) within = co_await IsWithinTimeout(false, ms);
}

void DiscardInput(Platform::SerialPort& port) {
    if (!port.PortOpen()) port.SetPortOpen(true);
    port.Input();
}

void WriteRaw(Platform::SerialPort& port, const std::string& text) {
    PendingEcho.clear();
    port.Output(text);
    LogLine(text, Modem::LogSent);
}

void SendLine(Platform::SerialPort& port, const std::string& text) {
    WriteRaw(port, text + "\r");
    PendingEcho = text + "\r";
}

void SendCommand(Platform::SerialPort& port, const std::string& command, std::string& transcript) {
    SendLine(port, command);
    transcript += command + CrLf;
}

Dialogue::Task<std::string> ReadAnswer(Platform::SerialPort& port, int32_t ms, bool stoppable) {
    std::string text;
    std::string echo = std::exchange(PendingEcho, {});
    ModemTimeMark = Platform::TickMs();
    int64_t lastInput = Platform::TickMs();
    while (true) {
        const bool within = co_await IsWithinTimeout(false, ms);
        if (!within) break;
        if (stoppable && ModemCancelRequested) co_return text;
        TakeInput(port, text, lastInput, echo);
        if (text.find(CrLf) != std::string::npos && text.size() >= 2 && Platform::TickMs() - lastInput > 100) break;
        if (SerialRxOverflow != 0 || text.size() > 550) co_return text;
    }
    co_return Finish(text);
}

Dialogue::Task<std::string> ReadReply(Platform::SerialPort& port, int32_t ms, std::string& transcript, bool stoppable) {
    std::string answer = co_await ReadAnswer(port, ms, stoppable);
    transcript += answer + CrLf;
    co_return answer;
}

Dialogue::Task<> EchoOff(Platform::SerialPort& port, std::string& transcript) {
    DiscardInput(port);
    SendCommand(port, "ATE0", transcript);
    // A dial stopped meanwhile goes on at the next look, not 2 s later.
    co_await IsWithinTimeout(true, 2000);
    for (bool within = true; within && !ModemCancelRequested;) within = co_await IsWithinTimeout(false, 2000);
}

Dialogue::Task<> FlowControlOff(Platform::SerialPort& port, std::string& transcript) {
    DiscardInput(port);
    SendCommand(port, "AT&K0", transcript);
    const std::string reply = co_await ReadReply(port, 2000, transcript);
    if (ModemCancelRequested || reply == "OK" || reply.empty()) co_return;
    DiscardInput(port);
    SendCommand(port, "AT\\Q0", transcript);
    co_await ReadReply(port, 2000, transcript);
}

Dialogue::Task<> QueryModemInfo(Platform::SerialPort& port, std::string& transcript) {
    DiscardInput(port);
    SendCommand(port, "AT&V", transcript);
    const std::string profile = co_await ReadReply(port, 5000, transcript);
    if (profile.empty()) co_return;
    for (char digit = '0'; digit <= '9'; ++digit) {
        if (ModemCancelRequested) co_return;
        DiscardInput(port);
        SendCommand(port, std::string("ATI") + digit, transcript);
        const std::string identity = co_await ReadReply(port, 5000, transcript);
        if (identity.empty()) co_return;
    }
}

bool IsDialNumber(const std::string& number) {
    static const std::string allowed = "0123456789 +*#,!@-()WPTwpt";
    return number.find_first_not_of(allowed) == std::string::npos;
}

Dialogue::Task<int16_t> Dial(std::string number, std::string initString, std::string dialString,
                             std::string& transcript, Platform::SerialPort& port, bool rts) {
    ModemCancelRequested = false;
    ModemOutOfCall = false;
    SerialRxOverflow = 0;
    CallFarEndWords.clear();
    transcript.clear();
    RtsHeld held(port, rts);

    co_await EchoOff(port, transcript);
    if (Cancelled()) co_return co_await StoppedInSetUp(port, transcript);

    DiscardInput(port);
    SendCommand(port, initString, transcript);
    const std::string initReply = co_await ReadReply(port, 10000, transcript);
    if (Cancelled()) co_return co_await StoppedInSetUp(port, transcript);
    if (initReply.empty()) co_return DialResults::NoInitAnswer;
    // A factory reset in the init string turns the echo on again.
    co_await EchoOff(port, transcript);
    if (Cancelled()) co_return co_await StoppedInSetUp(port, transcript);

    co_await FlowControlOff(port, transcript);
    if (Cancelled()) co_return co_await StoppedInSetUp(port, transcript);
    if (ModemInfoOn != 0) {
        co_await QueryModemInfo(port, transcript);
        if (Cancelled()) co_return co_await StoppedInSetUp(port, transcript);
    }

    if (dialString.empty()) co_return DialResults::BadDialString;
    const size_t at = dialString.find(PhonePlaceholder);
    if (at == std::string::npos) co_return DialResults::NoPlaceholder;
    // The number comes from the stored location: it goes to the modem only when it
    // cannot carry anything but a number (no command separators, no line end).
    if (!IsDialNumber(number)) co_return DialResults::BadDialString;
    std::string command = dialString;
    command.replace(at, std::string(PhonePlaceholder).size(), number);

    DiscardInput(port);
    SendCommand(port, command, transcript);
    const std::string reply = co_await ReadReply(port, 120000, transcript);
    if (Cancelled()) {
        // A modem that has said nothing yet still dials: a character stops
        // it, and it answers as for a call not made. A result on its way
        // (the call's CONNECT) is the hang-up's to end.
        if (reply.empty()) {
            WriteRaw(port, "\r");
            // Read whole whatever is clicked meanwhile: a cancel asked again
            // is the same one, and the answer tells whether the hang-up after
            // it needs an escape from a call.
            const std::string stopped = co_await ReadReply(port, StopDialAnswerMs, transcript, false);
            ModemOutOfCall = CallNotMade(stopped);
            ModemCancelRequested = false;
        }
        co_return DialResults::Cancelled;
    }
    if (reply.compare(0, 7, "CONNECT") == 0) {
        // The remote unit may speak at once: what it said came with the answer.
        CallFarEndWords = FarEndWords(reply);
        if (CelvoxLink != 0) NoteReadyPrompt(reply);
        co_return SerialRxOverflow != 0 ? DialResults::OtherAnswer : DialResults::Connected;
    }
    co_return DialResultOf(reply);
}

Dialogue::Task<std::string> ReadCallProgress(Platform::SerialPort& port, int32_t timeoutMs) {
    // The words the far end said with the dial's answer are the reply's start:
    // a prompt that came with the CONNECT ends the wait once the line is quiet.
    std::string text = std::exchange(CallFarEndWords, {});
    std::string noEcho;  // data from the far end, not an answer to a command
    ModemTimeMark = Platform::TickMs();
    int64_t lastInput = Platform::TickMs();
    while (true) {
        const bool within = co_await IsWithinTimeout(false, timeoutMs);
        if (!within) break;
        if (SerialRxOverflow != 0) co_return "RX_OVERFLOW";
        if (EndCallRequested) co_return "END_CALL";
        TakeInput(port, text, lastInput, noEcho);
        if (text.find("RDY") != std::string::npos && text.size() >= 2 && Platform::TickMs() - lastInput > 300) break;
        if (text.find("NO CARRIER") != std::string::npos) co_return "NO CARRIER";
        if (text.size() > 50) co_return "RX_OVERFLOW";
    }
    co_return Finish(text);
}

Dialogue::Task<bool> SendConfiguration(std::string configuration, std::string& transcript,
                                       Platform::SerialPort& port, bool rts) {
    transcript.clear();
    bool result = true;
    RtsHeld held(port, rts);
    co_await EchoOff(port, transcript);
    for (int n = 1;; ++n) {
        const std::string command = GetToken(configuration, " ", n);
        if (command.empty()) break;
        DiscardInput(port);
        SendCommand(port, command, transcript);
        const std::string reply = co_await ReadReply(port, 3000, transcript);
        if (reply.find("OK") == std::string::npos) result = false;
    }
    co_return result;
}

Dialogue::Task<bool> HangUp(Platform::SerialPort& port, bool rts) {
    // A modem out of any call answers "+++" with nothing (the escape is a
    // call's): it is sent "ATH" at once, and escaped from a call only should
    // that go unconfirmed.
    bool escape = !std::exchange(ModemOutOfCall, false);
    RtsHeld held(port, rts);
    bool done = false;
    for (int attempt = 0; attempt < 2 && !done; ++attempt, escape = true) {
        if (escape) {
            co_await Wait(3000);
            DiscardInput(port);
            WriteRaw(port, "+++");
            co_await Wait(3000);
            co_await ReadAnswer(port, 5000);
        }
        DiscardInput(port);
        SendLine(port, "ATH");
        const std::string answer = co_await ReadAnswer(port, 10000);
        if (answer == "NO CARRIER" || answer == "OK") {
            done = true;
            CelvoxSessionActive = false;
        }
    }
    co_return done;
}

bool CarrierHeld(Platform::SerialPort& port) { return port.PortOpen() && port.CDHolding(); }

std::string GetToken(const std::string& text, const std::string& separator, int n) {
    std::string rest = text;
    int count = 0;
    while (!rest.empty()) {
        if (!separator.empty() && rest.compare(0, separator.size(), separator) == 0) {
            rest.erase(0, 1);
            continue;
        }
        const size_t at = separator.empty() ? std::string::npos : rest.find(separator);
        std::string piece;
        if (at == std::string::npos) {
            piece = rest;
            rest.clear();
        } else {
            piece = rest.substr(0, at);
            rest.erase(0, at + separator.size());
        }
        if (++count == n) return piece;
    }
    return {};
}

}  // namespace ModemPI
