// The simulator on its own: serves simulated instruments on a pseudo-terminal
// and/or a loopback TCP port until it is stopped.
//
//   kvsimulator [--pty] [--tcp PORT] [--devices FIRST-LAST] [--modbus ADDR]...
//               [--family NAME] [--rs232] [--baud RATE]
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "sim/Simulator.h"

namespace {
// The handler does nothing but set this flag, which the serving loop reads before each round, so a
// signal lets the current round finish and main return 0.
volatile std::sig_atomic_t stop = 0;
void OnSignal(int) { stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    bool pty = false;
    int tcp = -1;
    int first = 1, last = 31;
    std::string family = "generic";
    kvsim::Simulator sim;
    std::vector<int> modbus;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on to the option's value. An option standing last gets an empty string, which
        // atoi reads as 0: a closing "--tcp" thus asks for port 0.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--pty") pty = true;
        else if (a == "--tcp") tcp = std::atoi(next().c_str());
        else if (a == "--devices") {
            std::string r = next();
            // "3-7" gives 3 and 7, "5" gives 5 for both; "5-" ends at 0, so the loop below adds
            // nothing.
            size_t dash = r.find('-');
            first = std::atoi(r.substr(0, dash).c_str());
            last = dash == std::string::npos ? first : std::atoi(r.substr(dash + 1).c_str());
        } else if (a == "--modbus") modbus.push_back(std::atoi(next().c_str()));
        else if (a == "--family") family = next();
        else if (a == "--rs232") sim.bus().rs232 = true;
        else if (a == "--baud") sim.bus().baud = std::atol(next().c_str());
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (!pty && tcp < 0) pty = true;
    // Addresses are held to 1 to 31: "0-40" adds 31 instruments.
    for (int address = std::max(first, 1); address <= std::min(last, 31); ++address) {
        auto instrument = kvsim::MakeInstrument(family, address);
        if (!instrument) {
            std::fprintf(stderr, "unknown family %s\n", family.c_str());
            return 2;
        }
        sim.bus().Add(std::move(instrument));
    }
    // Done once the instruments are on the bus, so "--modbus" may come before "--devices"; an
    // address without an instrument is passed over.
    for (int address : modbus)
        if (kvsim::Instrument* i = sim.bus().At(address)) i->modbus = true;
    if (pty) std::printf("pty %s\n", sim.OpenPty().c_str());
    if (tcp >= 0) std::printf("tcp 127.0.0.1:%d\n", sim.ListenTcp(tcp));
    // Output to a pipe is buffered, and the loop prints nothing more: unflushed, a reader would
    // wait for the path or port in vain.
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!stop) {
        // Sleeps only after a round in which nothing moved, so an idle simulator does not hold a
        // processor.
        if (!sim.Poll()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return 0;
}
