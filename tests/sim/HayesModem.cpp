/*
 * Turns the bytes read from a pseudo-terminal into modem behaviour, one round for each Poll call.
 * Poll drains the master end into FromProgram, which hands bytes to the data peer in data mode and
 * otherwise collects command lines for CommandLine. Results are queued through Schedule and reach
 * the program by way of out_ and WriteOut. carrier_ and dataMode_ are separate because an escape
 * leaves the call up while commands are taken. OpenPty has to come first, as Poll does nothing
 * without a master descriptor.
 */
#include "sim/HayesModem.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

#include "sim/SimLines.h"
#include "sim/Simulator.h"

namespace kvsim {

namespace {

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The commands of a line after "AT": a letter (with "&" or "\" in front) and
// its digits, "S<n>=<v>", and "D" taking the rest of the line.
std::vector<std::string> Split(const std::string& body) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < body.size()) {
        const char c = body[i];
        if (c == ' ') {
            ++i;
            continue;
        }
        if (c == 'D') {
            out.push_back(body.substr(i));
            break;
        }
        // A token keeps at least its first character, so CommandLine may read cmd[0] unchecked.
        // "&F1E0" splits into "&F1" and "E0".
        size_t j = i + 1;
        if ((c == '&' || c == '\\') && j < body.size()) ++j;
        if (c == 'S') {
            while (j < body.size() && (std::isdigit(static_cast<unsigned char>(body[j])) || body[j] == '=' ||
                                       body[j] == '?'))
                ++j;
        } else {
            while (j < body.size() && std::isdigit(static_cast<unsigned char>(body[j]))) ++j;
        }
        out.push_back(body.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace

std::string BusPeer::TakeDue(double nowMs) {
    std::string out;
    for (Bus::Output& o : bus_.TakeDue(nowMs)) out += o.bytes;
    return out;
}

HayesModem::HayesModem() = default;

HayesModem::~HayesModem() {
    for (int fd : {master_, slave_})
        if (fd >= 0) ::close(fd);
}

std::string HayesModem::OpenPty() {
    ptyPath_ = OpenRawPty(master_, slave_);
    return ptyPath_;
}

void HayesModem::CloseDeviceEnd() {
    if (slave_ >= 0) ::close(slave_);
    slave_ = -1;
}

void HayesModem::LinesChanged(bool dtr, bool rts) {
    dtr_ = dtr;
    rts_ = rts;
}

void HayesModem::Schedule(double delayMs, std::string bytes, std::function<void()> action) {
    schedule_.Add(delayMs, std::move(bytes), std::move(action));
}

void HayesModem::Send(const std::string& bytes, double delayMs) { Schedule(delayMs, bytes); }

// The peer hears of the end only if a call was up, but "NO CARRIER" is queued either way. Held '+'
// characters are dropped with the call.
void HayesModem::DropCarrier() {
    if (carrier_ && peer) peer->CallEnded();
    carrier_ = false;
    dataMode_ = false;
    plusCount_ = 0;
    plusRun_ = 0;
    Schedule(0, "\r\nNO CARRIER\r\n");
}

void HayesModem::Connect(const DialScript& script) {
    dialing_ = false;
    carrier_ = true;
    dataMode_ = true;
    // The guard time runs from the connect, so a "+++" sent right after CONNECT counts as data.
    lastDataIn_ = Simulator::NowMs();
    connectTimes.push_back(lastDataIn_);
    plusCount_ = 0;
    plusRun_ = 0;
    if (!script.farEndText.empty()) Schedule(200, script.farEndText);
    if (peer) peer->CallConnected(lastDataIn_);
}

bool HayesModem::Poll() {
    if (master_ < 0) return false;
    const double now = Simulator::NowMs();
    char buf[4096];
    std::string in;
    // Only a read of 0 or an error ends this loop, so the master descriptor has to be non-blocking
    // for Poll to return without waiting.
    while (true) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) break;
        in.append(buf, static_cast<size_t>(n));
    }
    // Reading comes before the guard-time test: bytes that arrived since the last round renew
    // lastDataIn_ and so keep a "+++" followed by data from being taken as an escape.
    if (!in.empty()) FromProgram(in, now);
    // The escape sequence is taken once the guard time passed after it.
    if (dataMode_ && plusCount_ == 3 && now - lastDataIn_ >= guardMs) {
        plusCount_ = 0;
        plusRun_ = 0;
        dataMode_ = false;
        ++escapes;
        Reply("OK");
    }
    // The modem's own results go in ahead of the peer's bytes. In command mode the peer is not
    // asked at all, so its answers do not mix with command results.
    out_ += schedule_.TakeDue(now);
    if (dataMode_ && peer) out_ += peer->TakeDue(now);
    return WriteOut();
}

bool HayesModem::WriteOut() {
    bool moved = false;
    while (!out_.empty()) {
        const ssize_t n = ::write(master_, out_.data(), out_.size());
        if (n <= 0) break;
        // A short write removes only what was taken; the rest stays in out_ for the next round.
        out_.erase(0, static_cast<size_t>(n));
        moved = true;
    }
    return moved;
}

void HayesModem::FromProgram(const std::string& bytes, double now) {
    received += bytes;
    if (dataMode_) {
        std::string pass;
        for (char c : bytes) {
            // Three '+' in a row are an escape only with the guard time before
            // (counted here) and after (Poll); otherwise they are data.
            plusRun_ = c == '+' ? plusRun_ + 1 : 0;
            // Only the first '+' needs silence before it; the second and third are counted because
            // plusCount_ is above 0. After "a" in the same read the gap is 0, so "a+++" passes
            // through as data and plusRun_ reaching 3 counts it as a broken escape.
            if (c == '+' && plusCount_ < 3 && (plusCount_ > 0 || now - lastDataIn_ >= guardMs)) {
                ++plusCount_;
            } else {
                if (plusCount_ == 3 || (plusRun_ == 3 && plusCount_ == 0)) ++brokenEscapes;
                // The '+' characters held back so far go out ahead of the one that ended the
                // sequence, so the far end gets the data whole: "+" and later "x" arrive as "+x".
                pass.append(static_cast<size_t>(plusCount_), '+');
                plusCount_ = 0;
                pass += c;
            }
            lastDataIn_ = now;
        }
        if (!pass.empty() && peer) peer->Receive(pass, now);
        return;
    }
    size_t from = 0;
    if (dialing_) {
        // Any character while dialling stops the dial; that character is
        // taken by the stop, those after it are command-mode input.
        dialing_ = false;
        ++abortedDials;
        // Clearing removes the pending dial result together with its connect action, and has to
        // precede the reply, which goes into the same queue.
        schedule_.Clear();
        Reply("NO CARRIER");
        from = 1;
    }
    for (char c : bytes.substr(from)) {
        if (c == '\r') {
            const std::string line = line_;
            line_.clear();
            // The echo skips the queue and so precedes the delayed result. It uses the setting
            // from before the command, so "ATE0" itself is still echoed.
            if (echo_ && !silent) out_ += line + "\r";
            CommandLine(line);
        } else if (c != '\n') {
            line_ += c;
        }
    }
}

void HayesModem::CommandLine(const std::string& raw) {
    // Text before "AT" is cut off, so "+++ATH" is recorded as "ATH". The original case is kept,
    // and refused and unanswered have to match it exactly.
    const size_t at = Upper(raw).find("AT");
    if (at == std::string::npos) {
        if (!raw.empty()) strayLines.push_back(raw);
        return;
    }
    const std::string line = raw.substr(at);
    commands.push_back(line);
    if (silent || unanswered.count(line)) return;
    if (refused.count(line)) {
        Reply("ERROR");
        return;
    }
    std::string info;
    for (const std::string& cmd : Split(Upper(line.substr(2)))) {
        if (cmd[0] == 'D') {
            // Takes the number from the end of the original line, since cmd is upper case: for
            // "ATDT123" cmd is "DT123", the last four characters are "T123", and the dial letter
            // goes next.
            std::string number = line.substr(line.size() - (cmd.size() - 1));
            if (!number.empty() && (number[0] == 'T' || number[0] == 'P' || number[0] == 't' || number[0] == 'p'))
                number.erase(0, 1);
            dialled.push_back(number);
            rtsWhenDialled.push_back(rts_);
            DialScript script = defaultDial;
            if (!dials.empty()) {
                script = dials.front();
                dials.pop_front();
            }
            dialing_ = true;
            if (script.ringBackFirst) Schedule(script.delayMs / 2, "\r\nRING BACK\r\n");
            if (script.result.empty()) return;  // silence: the dial runs until a key stops it
            const bool connects = script.result.compare(0, 7, "CONNECT") == 0;
            // The script is captured by value because the local copy is gone when the action runs.
            // Results such as "BUSY" end the dial without a call.
            Schedule(script.delayMs, "\r\n" + script.result + "\r\n", [this, script, connects] {
                dialing_ = false;
                if (connects) Connect(script);
            });
            return;
        }
        if (cmd == "E0") echo_ = false;
        // E1, and a factory reset or stored profile (&F, &F1, Z, Z0, ...).
        if (cmd == "E1" || cmd == "E" || cmd.rfind("&F", 0) == 0 || cmd[0] == 'Z') echo_ = true;
        if (cmd[0] == 'H') {
            // A silenced ATH returns before the call is touched, so the carrier stays up and
            // hangUps is not raised.
            if (hangUpSilences > 0) {
                --hangUpSilences;
                return;
            }
            if (carrier_ && peer) peer->CallEnded();
            carrier_ = false;
            dataMode_ = false;
            ++hangUps;
        }
        if (cmd[0] == 'I') info += "\r\nKV simulated modem, information " + cmd.substr(1) + "\r\n";
        if (cmd == "&V") info += "\r\nACTIVE PROFILE:\r\nE0 V1 X3 &C1 &D0\r\n";
    }
    Schedule(replyDelayMs, info + "\r\nOK\r\n");
}

}  // namespace kvsim
