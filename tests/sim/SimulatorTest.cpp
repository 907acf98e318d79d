// The simulator's own checks: what goes on its line, written by hand here so
// that the engine's tests rest on a simulator that is right by itself.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "families/k676/Kv676Protocol.h"
#include "sim/HayesModem.h"
#include "sim/Simulator.h"

namespace {

using kvsim::Fault;

// The Modbus ASCII LRC of bytes, worked out here apart from the program's.
std::string Lrc(const std::string& bytes) {
    unsigned sum = 0;
    for (unsigned char c : bytes) sum += c;
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return buf;
}

// The program's end of the pseudo-terminal, opened raw.
class LineEnd {
public:
    explicit LineEnd(const std::string& path) { fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK); }
    explicit LineEnd(int tcpPort) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(tcpPort));
        ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fcntl(fd_, F_SETFL, O_NONBLOCK);
    }
    ~LineEnd() { ::close(fd_); }
    void Send(const std::string& s) { ASSERT_EQ(::write(fd_, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
    std::string Read() {
        std::string in;
        char buf[512];
        ssize_t n;
        while ((n = ::read(fd_, buf, sizeof buf)) > 0) in.append(buf, static_cast<size_t>(n));
        return in;
    }
    bool ok() const { return fd_ >= 0; }
    // Waits at most ms milliseconds for bytes to read.
    void Await(int ms) {
        pollfd p{fd_, POLLIN, 0};
        ::poll(&p, 1, ms);
    }

private:
    int fd_ = -1;
};

// Rounds of the simulator while anything moves; returns what reached the line's
// end. Bytes cross the pseudo-terminal or the loopback connection in the
// kernel's time: what the simulator sends is awaited at the line's end (a
// moment at most), no round waits otherwise.
std::string Settle(kvsim::Simulator& sim, LineEnd& line) {
    std::string in;
    for (int i = 0; i < 20 && sim.Poll(); ++i) {
        line.Await(1);
        in += line.Read();
    }
    return in + line.Read();
}

// Sends a request and lets the simulator run for `ms` of manual time.
std::string Exchange(kvsim::Simulator& sim, LineEnd& line, TestSupport::ScopedManualClock& clock,
                     const std::string& request, int ms = 0) {
    if (!request.empty()) {
        line.Send(request);
        sim.AwaitProgram(1000);
    }
    std::string in;
    for (int t = 0; t < ms; t += 10) {
        in += Settle(sim, line);
        clock.Advance(10);
    }
    return in + Settle(sim, line);
}

struct NativeCase {
    const char* name;
    Fault fault;
    std::string request;
    std::string expected;
};

TEST(Simulator, OwnProtocolAnswersAndFaultsOnAPseudoTerminal) {
    TestSupport::ScopedManualClock clock;
    kvsim::Simulator sim;
    LineEnd line(sim.OpenPty());
    ASSERT_TRUE(line.ok());
    sim.bus().AddGeneric(5).password = 1234;
    const NativeCase cases[] = {
        {"identification", Fault::None, "05MDR\r", "05\x02ZI64011221\x03"},
        {"reading", Fault::None, "05PHR\r", "05\x02" "7.00N\x03"},
        {"setting", Fault::None, "05GET01\r", "05\x02+0070  \x03"},
        {"unknown setting refused", Fault::None, "05GET99\r", "\x15"},
        {"right password", Fault::None, "05PWD1234\r", "\x06"},
        {"wrong password", Fault::None, "05PWD1235\r", "\x15"},
        {"other address stays silent", Fault::None, "07MDR\r", ""},
        {"silent", Fault::Silent, "05MDR\r", ""},
        {"refuse", Fault::Refuse, "05PHR\r", "\x15"},
        {"other address", Fault::OtherAddress, "05MDR\r", "06\x02ZI64011221\x03"},
    };
    for (const NativeCase& c : cases) {
        sim.bus().At(5)->fault = {c.fault, 1, 0};
        EXPECT_EQ(Exchange(sim, line, clock, c.request), c.expected) << c.name;
    }
    // A set is kept and read back.
    EXPECT_EQ(Exchange(sim, line, clock, "05SET01+0085  \r"), "\x06");
    EXPECT_EQ(Exchange(sim, line, clock, "05GET01\r"), "05\x02+0085  \x03");
    // Garbage has no frame characters at all.
    sim.bus().At(5)->fault = {Fault::Garbage, 1, 0};
    std::string noise = Exchange(sim, line, clock, "05MDR\r");
    EXPECT_EQ(noise.size(), 12u);
    EXPECT_EQ(noise.find_first_of("\x02\x03\x06\x15\x18"), std::string::npos);
    // A late answer waits for its time.
    sim.bus().At(5)->fault = {Fault::Late, 1, 300};
    EXPECT_EQ(Exchange(sim, line, clock, "05PHR\r", 200), "");
    EXPECT_EQ(Exchange(sim, line, clock, "", 200), "05\x02" "7.00N\x03");
    // Another address's frame first, the answer later.
    sim.bus().At(5)->fault = {Fault::ForeignFirst, 1, 300};
    EXPECT_EQ(Exchange(sim, line, clock, "05PHR\r", 200), "06\x02" "7.00N\x03");
    EXPECT_EQ(Exchange(sim, line, clock, "", 200), "05\x02" "7.00N\x03");
    EXPECT_EQ(sim.bus().At(5)->requests.size(), 14u);
}

TEST(Simulator, KV676AnswersCarryTheirChecksum) {
    TestSupport::ScopedManualClock clock;
    kvsim::Simulator sim;
    LineEnd line(sim.OpenPty());
    sim.bus().AddGeneric(5).checksum676 = true;
    // "+0070  ": the bytes add up to 132h; 32h XOR FFh is CDh.
    EXPECT_EQ(Exchange(sim, line, clock, "05GET01\r"), "05\x02+0070  CD\x03");
    sim.bus().At(5)->fault = {Fault::BadChecksum, 1, 0};
    EXPECT_EQ(Exchange(sim, line, clock, "05GET01\r"), "05\x02+0070  00\x03");
    EXPECT_EQ(Exchange(sim, line, clock, "05GET99\r"), "\x15") << "a one-character answer carries none";
}

TEST(Simulator, KV676SpeaksItsCodePageOnTheLine) {
    TestSupport::ScopedManualClock clock;
    kvsim::Simulator sim;
    LineEnd line(sim.OpenPty());
    sim.bus().Add(kvsim::MakeInstrument("k676", 5));
    // Its own identification layout, and the degree sign as the one byte B0h
    // (the checksum over that byte).
    EXPECT_EQ(Exchange(sim, line, clock, "05MDR\r"), "05\x02KV676054012\x03");
    const std::string g26 = "+0*****\xB0" "C";
    EXPECT_EQ(Exchange(sim, line, clock, "05GETG26\r"), "05\x02" + g26 + Kv676Protocol::Checksum(g26) + "\x03");
    // A set naming the option in that byte is taken.
    EXPECT_EQ(Exchange(sim, line, clock, "05UPD\r"), "\x06");
    const std::string set = "SETG26+0*****\xB0" "F";
    EXPECT_EQ(Exchange(sim, line, clock, "05" + set + Kv676Protocol::Checksum("05" + set) + "\r"), "\x06");
}

TEST(Simulator, RS232LineCarriesNoAddress) {
    TestSupport::ScopedManualClock clock;
    kvsim::Simulator sim;
    LineEnd line(sim.OpenPty());
    sim.bus().rs232 = true;
    sim.bus().AddGeneric(1);
    EXPECT_EQ(Exchange(sim, line, clock, "MDR\r"), "\x02ZI64011221\x03");
}

TEST(Simulator, ModbusOverLoopbackTcp) {
    TestSupport::ScopedManualClock clock;
    kvsim::Simulator sim;
    int port = sim.ListenTcp();
    kvsim::Instrument& analyzer = sim.bus().AddGeneric(1);
    analyzer.modbus = true;
    analyzer.password = 0x1234;
    LineEnd line(port);
    sim.Poll();
    // Identification: 26 bytes of NUL-separated fields.
    std::string id = Exchange(sim, line, clock, ":010300000005F7\r\n");
    ASSERT_GE(id.size(), 11u);
    EXPECT_EQ(id.substr(0, 7), ":01031A");
    EXPECT_EQ(id.substr(7, 10), "514D413236");  // "QMA26"
    std::string body = id.substr(1, id.size() - 5);
    std::string bytes;
    for (size_t i = 0; i < body.size(); i += 2) bytes.push_back(static_cast<char>(std::stoi(body.substr(i, 2), nullptr, 16)));
    EXPECT_EQ(id.substr(id.size() - 4, 2), Lrc(bytes));
    // A register read, a write and an exception for an unknown register.
    EXPECT_EQ(Exchange(sim, line, clock, ":010301000001FA\r\n"), ":0103" "0202BC" + Lrc("\x01\x03\x02\x02\xBC") + "\r\n");
    EXPECT_EQ(Exchange(sim, line, clock, ":0110101600010100C7\r\n"), ":01101016000" "1C8\r\n");
    EXPECT_EQ(Exchange(sim, line, clock, ":010399990001" + Lrc(std::string("\x01\x03\x99\x99\x00\x01", 6)) + "\r\n"),
              ":018302" + Lrc("\x01\x83\x02") + "\r\n");
    // A request with a wrong LRC is ignored, a corrupted answer LRC is sent on demand.
    EXPECT_EQ(Exchange(sim, line, clock, ":010300000005F8\r\n"), "");
    analyzer.fault = {Fault::BadChecksum, 1, 0};
    std::string bad = Exchange(sim, line, clock, ":010301000001FA\r\n");
    EXPECT_EQ(bad.substr(0, 11), ":01030202BC");
    EXPECT_NE(bad.substr(11, 2), Lrc("\x01\x03\x02\x02\xBC"));
}

TEST(Simulator, AnswersLeaveAfterTheWireTimeAtALineSpeed) {
    TestSupport::ScopedManualClock clock;
    kvsim::Simulator sim;
    LineEnd line(sim.OpenPty());
    sim.bus().baud = 9600;
    sim.bus().AddGeneric(5);
    // 6 request bytes + 15 answer bytes at 1.04 ms a byte: about 22 ms.
    EXPECT_EQ(Exchange(sim, line, clock, "05MDR\r", 10), "");
    EXPECT_EQ(Exchange(sim, line, clock, "", 20), "05\x02ZI64011221\x03");
}

// The program's bytes cross the line in the kernel's time, on a loaded
// machine well after the write. AwaitWritten takes every byte the program
// counts as written on the simulator's line before it returns, however late
// the last of them comes; it waits for none when none is on its way (all come,
// or written on another line), and gives up once on bytes that never come.
TEST(Simulator, AwaitWrittenTakesEveryByteWrittenOnItsLineBeforeItReturns) {
    using namespace std::chrono;
    TestSupport::ScopedManualClock clock;
    kvsim::Simulator sim;
    LineEnd line(sim.OpenPty());
    ASSERT_TRUE(line.ok());
    kvsim::Instrument& five = sim.bus().AddGeneric(5);
    constexpr int Long = 10 * 1000 * 1000;  // never waited out unless the simulator waits in vain
    // The program's counts before: bytes written on other lines.
    kvsim::Simulator::ProgramWrites w{1000, 200, true, false};
    sim.CountWritesFrom(w);
    auto quick = [&](const char* what, bool polls) {
        const auto start = steady_clock::now();
        EXPECT_EQ(sim.AwaitWritten(w, Long), polls) << what;
        EXPECT_LT(steady_clock::now() - start, microseconds(Long / 2)) << what << ": waited in vain";
    };

    // A frame whose last bytes come 30 ms after its first.
    line.Send("05M");
    w.pty += 6;
    std::thread rest([&] {
        std::this_thread::sleep_for(milliseconds(30));
        line.Send("DR\r");
    });
    quick("a frame in two pieces", true);
    rest.join();
    ASSERT_EQ(five.requests, std::vector<std::string>{"05MDR\r"}) << "the frame was not taken whole";

    quick("every byte came", false);
    w.ptyHere = false;
    w.pty += 6;
    quick("written on another line", false);
    w.ptyHere = true;
    // Bytes counted as written here that never come: given up after the wait,
    // and not waited for again.
    w.pty += 6;
    const auto start = steady_clock::now();
    EXPECT_FALSE(sim.AwaitWritten(w, 20 * 1000));
    EXPECT_GE(steady_clock::now() - start, milliseconds(20)) << "gave up before its time";
    quick("given up before", false);
    EXPECT_EQ(five.requests.size(), 1u);
}

// The simulated modem answers as a Hayes modem, byte for byte: a character
// while it dials stops the dial ("NO CARRIER"); "+++" between guard times of
// silence is an escape in a call only ("OK"), and out of one no escape and no
// answer at all; "ATH" is answered "OK" with or without a call.
TEST(Simulator, TheModemAnswersAsAHayesModem) {
    TestSupport::ScopedManualClock clock;
    kvsim::HayesModem modem;
    LineEnd line(modem.OpenPty());
    ASSERT_TRUE(line.ok());
    modem.SetEcho(false);
    // What reached the program's end while the modem ran for ms.
    const auto run = [&](const std::string& sent, int ms) {
        if (!sent.empty()) {
            line.Send(sent);
            modem.AwaitProgram(1000000);
        }
        std::string in;
        for (int t = 0; t <= ms; t += 10) {
            if (modem.Poll()) line.Await(50);
            in += line.Read();
            clock.Advance(10);
        }
        return in;
    };
    {
        SCOPED_TRACE("a dial stopped, then out of any call");
        modem.defaultDial.delayMs = 20000;
        EXPECT_EQ(run("ATDT0123456\r", 3000), "");
        EXPECT_EQ(run("\r", 500), "\r\nNO CARRIER\r\n");
        EXPECT_EQ(run("", 1500), "");
        EXPECT_EQ(run("+++", 5000), "") << "an escape out of a call";
        EXPECT_EQ(run("ATH\r", 500), "\r\nOK\r\n");
        EXPECT_FALSE(modem.Carrier());
    }
    {
        SCOPED_TRACE("in a call");
        modem.defaultDial.delayMs = 500;
        EXPECT_EQ(run("ATDT0123456\r", 1000), "\r\nCONNECT 9600\r\n");
        EXPECT_TRUE(modem.Carrier());
        EXPECT_EQ(run("", 1500), "");
        EXPECT_EQ(run("+++", 1500), "\r\nOK\r\n");
        EXPECT_EQ(run("+++", 1500), "") << "a second escape, the modem in command mode";
        EXPECT_EQ(run("ATH\r", 500), "\r\nOK\r\n");
        EXPECT_FALSE(modem.Carrier());
    }
    EXPECT_EQ(modem.abortedDials, 1);
    EXPECT_EQ(modem.escapes, 1);
    EXPECT_EQ(modem.hangUps, 2);
    EXPECT_EQ(modem.commands, (std::vector<std::string>{"ATDT0123456", "ATH", "ATDT0123456", "ATH"}));
    EXPECT_EQ(modem.strayLines, std::vector<std::string>{});
}

TEST(Simulator, FamiliesRegisterByName) {
    struct Loud : kvsim::Instrument {
        using Instrument::Instrument;
        std::string AnswerNative(const std::string&) override { return "LOUD"; }
    };
    kvsim::RegisterFamily("loud", [](int a) { return std::make_unique<Loud>(a); });
    auto made = kvsim::MakeInstrument("loud", 3);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->AnswerNative("MDR"), "LOUD");
    EXPECT_EQ(kvsim::MakeInstrument("none", 3), nullptr);
    EXPECT_NE(kvsim::MakeInstrument("generic", 3), nullptr);
}

}  // namespace
