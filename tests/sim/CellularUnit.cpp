/*
 * Plays a password-guarded unit in front of a Bus. Incoming bytes reach Receive, which gathers
 * them into CR-ended lines for Line or, once stage_ is Passing, sends them through PassChar to the
 * Bus. Replies are queued with a delay and leave through TakeDue together with the Bus answers,
 * and some stage changes happen only when their queued reply goes out. Poll drives all this for
 * the pseudo-terminal and the TCP client, so nothing moves there between its calls.
 */
#include "sim/CellularUnit.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pty.h>
#include <stdexcept>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include "links/CelvoxPI.h"
#include "sim/SimLines.h"
#include "sim/Simulator.h"

namespace kvsim {

namespace {

// The unit's source number on the bus.
constexpr int FromUnit = 9;
const std::string Ack(1, '\x06');

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

CellularUnit::CellularUnit(Bus& bus) : bus_(bus) {}

CellularUnit::~CellularUnit() {
    for (int fd : {ptyMaster_, ptySlave_, tcpListen_, tcpClient_})
        if (fd >= 0) ::close(fd);
}

std::string CellularUnit::OpenPty() { return OpenRawPty(ptyMaster_, ptySlave_); }

int CellularUnit::ListenTcp(int port) {
    tcpPort_ = ListenOnLoopback(tcpListen_, port);
    return tcpPort_;
}

// The listening socket stays open, so a later Poll can accept a new client. Clearing out_ keeps
// bytes meant for the old client from reaching the next one.
void CellularUnit::DropTcpClient() {
    if (tcpClient_ >= 0) ::close(tcpClient_);
    tcpClient_ = -1;
    out_.clear();
    Sleep();
}

std::string CellularUnit::NextChallenge() {
    // 56 characters, without the easily confused I, O, l, o, 0 and 1.
    static const char letters[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789";
    std::string c;
    for (int i = 0; i < 5; ++i) {
        seed_ = seed_ * 1103515245u + 12345u;
        // The generator's low bits repeat quickly, so the higher ones choose the letter; the minus
        // 1 leaves out the string's closing zero.
        c += letters[(seed_ >> 16) % (sizeof letters - 1)];
    }
    return c;
}

// Without a challenge the password "abc" gives "PWDABC"; with one, its case is kept and the
// encrypted bytes follow as hex.
std::string CellularUnit::ExpectedPassword(const std::string& password, const std::string& challenge) {
    if (password.empty()) return "PWD";
    if (challenge.empty()) return "PWD" + Upper(password);
    std::string data = password, hex;
    CelvoxPI::EncryptToHex(data, static_cast<int16_t>(data.size()), challenge, 5, hex);
    return "PWD" + hex;
}

void CellularUnit::Schedule(double delayMs, std::string bytes, std::function<void()> action) {
    schedule_.Add(delayMs, std::move(bytes), std::move(action));
}

void CellularUnit::Wake(double delayMs) {
    stage_ = Stage::Password;
    line_.clear();
    if (faults.silent) return;
    challenge_ = faults.noChallenge ? std::string() : NextChallenge();
    std::string prompt = faults.prompt.empty() ? "RDY" + challenge_ + "\r" : faults.prompt;
    if (!faults.prompt.empty()) {
        const size_t at = prompt.find("RDY");
        // The challenge is read back from a given prompt: "RDYabcde" gives "abcde", while "RDY" CR
        // or a prompt without "RDY" gives none, so the plain password is expected.
        challenge_ = at == std::string::npos || prompt.find("RDY\r") != std::string::npos ? std::string()
                                                                                          : prompt.substr(at + 3, 5);
    }
    ++prompts;
    // With promptCut 4, "RDYabcde" CR goes out as "RDYa" and then "bcde" CR; only the first part
    // records a prompt time.
    if (faults.promptCut > 0 && faults.promptCut < prompt.size()) {
        Schedule(delayMs, prompt.substr(0, faults.promptCut), [this] { promptTimes.push_back(now_); });
        Schedule(delayMs + faults.promptRestMs, prompt.substr(faults.promptCut));
        return;
    }
    Schedule(delayMs, prompt, [this] { promptTimes.push_back(now_); });
}

void CellularUnit::Sleep() {
    stage_ = Stage::Asleep;
    // Drops replies still queued along with their actions, so a target's late ACK cannot switch a
    // sleeping unit to Passing.
    schedule_.Clear();
    line_.clear();
    held_.clear();
    atLineStart_ = true;
}

void CellularUnit::CallConnected(double nowMs) {
    callTimes.push_back(nowMs);
    Wake(promptDelayMs);
}

void CellularUnit::CallEnded() { Sleep(); }

// Acts only on a change of DTR; a repeated report does nothing, and a unit already awake is not
// prompted again.
void CellularUnit::LinesChanged(bool dtr, bool) {
    if (dtr && !dtr_) {
        dtr_ = true;
        if (stage_ == Stage::Asleep) Wake(promptDelayMs);
    } else if (!dtr && dtr_) {
        dtr_ = false;
        Sleep();
    }
}

void CellularUnit::Disconnect() {
    ++disconnects;
    // Back to Target rather than Asleep: another target can be selected without giving the
    // password again.
    stage_ = Stage::Target;
    if (!faults.silent) Schedule(replyDelayMs, Ack);
}

void CellularUnit::Line(const std::string& line) {
    if (line == "GCR") {
        ++greetings;
        if (faults.silent || stage_ == Stage::Passing) return;
        if (faults.waits > 0) {
            --faults.waits;
            Schedule(replyDelayMs, "WAT\r", [this] {
                // Only marks the connection for closing, since "WAT" has yet to be written; Poll
                // closes it once out_ is empty.
                if (faults.closeAfterWait) closeTcp_ = true;
            });
            return;
        }
        Wake(replyDelayMs);
        return;
    }
    if (line.compare(0, 3, "PWD") == 0 && stage_ == Stage::Password) {
        passwords.push_back(line);
        if (faults.silent || faults.password == Verdict::None) return;
        char verdict = faults.password == Verdict::Nak ? '\x15' : faults.password == Verdict::Can ? '\x18' : 0;
        if (verdict == 0) verdict = line == ExpectedPassword(password, challenge_) ? '\x06' : '\x15';
        if (verdict == '\x06') {
            stage_ = passAfterPassword ? Stage::Passing : Stage::Target;
            atLineStart_ = true;
            Schedule(replyDelayMs, faults.ackWithCr ? Ack + "\r" : Ack);
        } else {
            // Further passwords are ignored until something wakes the unit again.
            stage_ = Stage::Asleep;
            Schedule(replyDelayMs, std::string(1, verdict));
        }
        return;
    }
    if (line.size() >= 3 && line[0] == 'C' && stage_ == Stage::Target) {
        targets.push_back(line);
        if (faults.silent) return;
        // With 2 reports 3000 ms apart and a reply delay of 50 ms, "+++" goes out at 3000 and 6000
        // and the verdict at 6050.
        for (int n = 1; n <= progressReports; ++n) Schedule(n * progressEveryMs, "+++");
        if (faults.target == Verdict::None) return;
        const char verdict = faults.target == Verdict::Nak ? '\x15' : faults.target == Verdict::Can ? '\x18' : '\x06';
        // Passing begins only as the ACK leaves; a refused target keeps the stage, so another
        // selection may follow.
        Schedule(progressReports * progressEveryMs + replyDelayMs, std::string(1, verdict), [this, verdict] {
            if (verdict == '\x06') {
                stage_ = Stage::Passing;
                atLineStart_ = true;
            }
        });
        return;
    }
    if (line == "DSC" && stage_ == Stage::Target) Disconnect();
}

// While passing, every byte goes to the bus except a line "DSC" CR, held back
// until it is complete or turns out to be something else.
void CellularUnit::PassChar(char c, std::string& toBus) {
    static const std::string dsc = "DSC\r";
    if (!held_.empty() || (atLineStart_ && c == 'D')) {
        held_ += c;
        if (dsc.compare(0, held_.size(), held_) == 0) {
            if (held_.size() == dsc.size()) {
                held_.clear();
                atLineStart_ = true;
                Disconnect();
            }
            return;
        }
        // At a line start "D12" holds back "D", then releases "D1" together, so the Bus loses no
        // byte.
        toBus += held_;
        held_.clear();
    } else {
        toBus += c;
    }
    atLineStart_ = c == '\r' || c == '\n';
}

void CellularUnit::Receive(const std::string& bytes, double nowMs) {
    now_ = nowMs;
    std::string toBus;
    for (char c : bytes) {
        // Checked for each character, because one block may hold "DSC" CR and then a new target
        // selection.
        if (stage_ == Stage::Passing) {
            PassChar(c, toBus);
            continue;
        }
        if (c == '\r') {
            const std::string line = line_;
            line_.clear();
            Line(line);
        } else if (c != '\n') {
            line_ += c;
        }
    }
    if (!toBus.empty()) bus_.Receive(FromUnit, toBus, nowMs);
}

std::string CellularUnit::TakeDue(double nowMs) {
    // Set before the queue runs, as the prompt actions record now_.
    now_ = nowMs;
    std::string out = schedule_.TakeDue(nowMs);
    // Bus answers are taken in every stage and dropped unless passing, so old ones do not surface
    // in a later session.
    for (Bus::Output& o : bus_.TakeDue(nowMs))
        if (stage_ == Stage::Passing) out += o.bytes;
    return out;
}

bool CellularUnit::Poll() {
    const double now = Simulator::NowMs();
    char buf[4096];
    if (ptyMaster_ >= 0) {
        std::string in;
        ssize_t n;
        while ((n = ::read(ptyMaster_, buf, sizeof buf)) > 0) in.append(buf, static_cast<size_t>(n));
        if (!in.empty()) Receive(in, now);
    }
    if (tcpListen_ >= 0 && tcpClient_ < 0) {
        const int fd = ::accept4(tcpListen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            tcpClient_ = fd;
            ++connections;
        }
    }
    if (tcpClient_ >= 0) {
        std::string in;
        bool closed = false;
        while (true) {
            const ssize_t n = ::recv(tcpClient_, buf, sizeof buf, 0);
            if (n > 0) {
                in.append(buf, static_cast<size_t>(n));
                continue;
            }
            // An empty or interrupted read is no hang-up; bytes received before a real one are
            // still handled first.
            closed = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
            break;
        }
        if (!in.empty()) Receive(in, now);
        if (closed) DropTcpClient();
    }
    out_ += TakeDue(now);
    const int fd = tcpClient_ >= 0 ? tcpClient_ : ptyMaster_;
    bool sentOnPty = false;
    while (fd >= 0 && !out_.empty()) {
        ssize_t n = ::send(fd, out_.data(), out_.size(), MSG_NOSIGNAL);
        // The pseudo-terminal is no socket, so send fails there and write takes over.
        if (n < 0 && errno == ENOTSOCK) n = ::write(fd, out_.data(), out_.size());
        // What could not be written stays in out_ for the next round.
        if (n <= 0) break;
        out_.erase(0, static_cast<size_t>(n));
        sentOnPty = fd == ptyMaster_;
    }
    if (closeTcp_ && out_.empty()) {
        closeTcp_ = false;
        DropTcpClient();
    }
    return sentOnPty;
}

}  // namespace kvsim
