/*
 * Finds out whether a modem sits on a device by sending "AT", and asks for its name only if the
 * reply is OK. Ask sends one command and collects cleaned lines until a result line or the time
 * limit; ModelFromAnswer picks the name from them. Time passes only through the line's Wait, so a
 * scripted line can stand in for a real one.
 */
#include "ModemProbe.h"

#include <algorithm>
#include <cctype>

namespace ModemProbe {

namespace {

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The printable text of a line, blanks around it removed.
std::string Clean(const std::string& s) {
    std::string out;
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
    const size_t b = out.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return out.substr(b, out.find_last_not_of(' ') - b + 1);
}

bool IsResult(const std::string& upperLine) { return upperLine == "OK" || upperLine == "ERROR"; }

}  // namespace

// On a timeout the lines gathered so far are returned with Ok false.
Answer Ask(ProbeLine& line, const std::string& command) {
    (void)line.Read();  // whatever came before is no answer to this command
    line.Write(command + "\r");
    Answer answer;
    std::string text;
    for (int waited = 0;; waited += PollMs) {
        text += line.Read();
        // The whole text is parsed again at each poll, so the answer starts empty or lines would
        // be doubled. If "\r\nO" arrives first and "K\r\n" later, the second pass sees "OK" whole.
        answer = Answer{};
        std::string current;
        bool ended = false;
        auto take = [&] {
            const std::string l = Clean(current);
            current.clear();
            // Drops blank lines and the modem's echo of the command.
            if (l.empty() || Upper(l) == Upper(command)) return;
            answer.Lines.push_back(l);
            if (IsResult(Upper(l))) {
                answer.Ok = Upper(l) == "OK";
                ended = true;
            }
        };
        for (char c : text) {
            if (c == '\r' || c == '\n') take();
            else current += c;
        }
        // A result is only taken once its line has ended.
        if (ended || waited >= AnswerWaitMs) break;
        line.Wait(PollMs);
    }
    return answer;
}

// Lines without a letter are passed over: "5601" then "OK" gives an empty name, and Probe goes on
// to AT+GMM.
std::string ModelFromAnswer(const Answer& answer) {
    for (const std::string& l : answer.Lines) {
        if (IsResult(Upper(l))) continue;
        if (std::any_of(l.begin(), l.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
            return l.substr(0, MaxModelLength);
    }
    return {};
}

std::optional<std::string> Probe(ProbeLine& line, const std::string& device) {
    if (!line.Open(device)) return std::nullopt;
    std::optional<std::string> model;
    if (Ask(line, "AT").Ok) {
        std::string name = ModelFromAnswer(Ask(line, "ATI"));
        if (name.empty()) name = ModelFromAnswer(Ask(line, "AT+GMM"));
        // A modem without a name still counts as one; nullopt is kept for devices that did not
        // open or did not answer OK.
        model = name.empty() ? std::string("Not found") : name;
    }
    line.Close();
    return model;
}

}  // namespace ModemProbe
