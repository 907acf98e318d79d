#pragma once
// The instrument simulator: a Bus of simulated instruments reached through a
// pseudo-terminal (the program opens its other end as a serial port) and/or a
// TCP port on the loopback address. Poll() does one round without waiting: it
// takes what arrived, lets the instruments answer and sends what is due. A test
// calls it between the scheduler's ticks, or Start() runs it in its own thread.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "sim/Bus.h"

namespace kvsim {

class Simulator {
public:
    Simulator();
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    Bus& bus() { return bus_; }

    // Opens a pseudo-terminal; returns the path of the end the program opens.
    // With a link path, that symbolic link is made to point at it (as a USB
    // adapter's /dev/serial/by-id name points at its present device).
    std::string OpenPty(const std::string& link = {});
    // The pseudo-terminal goes away, as a USB adapter that is unplugged: the
    // program's reads and writes on its end fail. OpenPty brings a new one.
    void Vanish();
    const std::string& PtyPath() const { return ptyPath_; }
    // Lets go of the simulator's own descriptor of the program's end, so that
    // only the program has that device open, as with a real line; the
    // pseudo-terminal lives on.
    void CloseDeviceEnd();
    // Listens on 127.0.0.1 (port 0 picks a free one); returns the port.
    int ListenTcp(int port = 0);
    int TcpPort() const { return tcpPort_; }
    // Drops the TCP connection of the program (a lost link).
    void DropTcpClient();
    bool TcpClientConnected() const { return tcpClient_ >= 0; }

    // One round; returns true when anything moved.
    bool Poll();
    // Bytes cross a pseudo-terminal (and, seldom, the loopback connection) in
    // the kernel's time, not within the write. AwaitProgram waits at most maxUs
    // microseconds for bytes from the program to read, returning as soon as
    // there are some (it takes nothing); true when there are. AwaitDelivery waits
    // at most maxUs until what the last round sent on the pseudo-terminal can be
    // read at the program's end; at once when that round sent nothing there.
    bool AwaitProgram(int maxUs);
    void AwaitDelivery(int maxUs);

    // The bytes the program has written so far on its serial port and on its
    // TCP client (each counted by the port or client itself, from when it was
    // made), and whether each is now on this simulator's line: the bytes it
    // writes elsewhere are not waited for here.
    struct ProgramWrites {
        uint64_t pty = 0, tcp = 0;
        bool ptyHere = false, tcpHere = false;
    };
    // Where the program's counts stand before it writes anything to the
    // simulator (once its line is open); a simulator not told so counts from
    // its first AwaitWritten on.
    void CountWritesFrom(const ProgramWrites& written);
    // Takes the program's bytes still on their way: polls as they arrive until
    // every byte the program has written on the simulator's lines has come, so
    // that an instrument has the program's whole frame before the program goes
    // on. It returns at once, without waiting, when they all have. Bytes that
    // have not come within maxUs (thrown away by the program or the kernel, or
    // their line gone) are given up and not waited for again. True when it
    // polled.
    bool AwaitWritten(const ProgramWrites& written, int maxUs);

    // Runs Poll in a thread of its own until Stop; use Lock() to touch the bus.
    void Start();
    void Stop();
    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }

    // Milliseconds by the program's clock (a test's manual clock moves it).
    static double NowMs();

private:
    bool PollLocked();
    static bool Flush(int fd, std::string& out);

    Bus bus_;
    int ptyMaster_ = -1, ptySlave_ = -1;
    std::string ptyPath_;
    int tcpListen_ = -1, tcpClient_ = -1, tcpPort_ = 0;
    std::string ptyOut_, tcpOut_;
    bool sentOnPty_ = false;   // the last round wrote to the pseudo-terminal
    // One line's bytes from the program: its count as last seen, the bytes
    // the simulator has taken, and those written here that have not come yet.
    struct FromProgram {
        uint64_t written = 0, taken = 0, takenSeen = 0;
        int64_t owed = 0;
    };
    // Adds what the program wrote on a line and takes off what came since.
    static void Account(FromProgram& line, uint64_t written, bool here);
    FromProgram fromPty_, fromTcp_;
    bool counting_ = false;   // the program's counts are known
    std::mutex mutex_;
    std::thread thread_;
    std::atomic<bool> running_{false};
};

}  // namespace kvsim
