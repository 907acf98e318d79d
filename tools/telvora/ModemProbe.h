#pragma once
// Asking one serial device whether a modem is on it. A modem answers "AT" CR
// with "OK"; "ATI" (and "AT+GMM" when that names nothing) gives its model.
// Nothing else is ever sent, and each answer is awaited at most a second, so a
// device is released within a few seconds.
#include <optional>
#include <string>
#include <vector>

// The line the probe talks over.
class ProbeLine {
public:
    virtual ~ProbeLine() = default;
    // Takes the device at 9600,n,8,1 with DTR up. False when it cannot be had:
    // missing, not a serial device, or held by another program; nothing is
    // written to it then.
    virtual bool Open(const std::string& device) = 0;
    virtual void Write(const std::string& text) = 0;
    // What arrived since the last call.
    virtual std::string Read() = 0;
    virtual void Wait(int ms) = 0;
    // Gives the device back as it was.
    virtual void Close() = 0;
};

namespace ModemProbe {

inline constexpr int AnswerWaitMs = 1000;
inline constexpr int PollMs = 20;
// A model name is cut to what a report value holds.
inline constexpr size_t MaxModelLength = 254;

// One command's answer: its lines without the echo of the command and without
// blank lines, and whether it ended with OK.
struct Answer {
    bool Ok = false;
    std::vector<std::string> Lines;
};

// Sends command and CR and collects the answer until OK or ERROR, at most
// AnswerWaitMs.
Answer Ask(ProbeLine& line, const std::string& command);

// The model an ATI or AT+GMM answer names: its first line holding a letter
// other than the result itself; empty when there is none.
std::string ModelFromAnswer(const Answer& answer);

// Nothing when no modem answers on the device (or it cannot be had); else the
// modem's model, or "Not found" when it names none.
std::optional<std::string> Probe(ProbeLine& line, const std::string& device);

}  // namespace ModemProbe
