#pragma once
// The simulated line: up to 31 instruments by bus address, the faults, and the
// pacing of the answers at a line speed. Answers are framed with the program's
// own line-protocol units (the own protocol, its KV 676 dialect, Modbus ASCII),
// so that both ends of the line frame alike; the simulator's tests and the
// engine's frame tables pin those frames byte by byte.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sim/Instrument.h"

class LineProtocol;

namespace kvsim {

class Bus {
public:
    Bus();

    // On RS-232 requests carry no address and the one instrument answers.
    bool rs232 = false;
    // With a line speed (bit/s) an answer leaves only after the wire time of the
    // request and the answer, 10 bits a byte; 0 answers at once.
    long baud = 0;

    Instrument& AddGeneric(int address);
    Instrument& Add(std::unique_ptr<Instrument> instrument);
    Instrument* At(int address);
    void Remove(int address);

    // Takes bytes that arrived from a link (source) at time nowMs.
    void Receive(int source, const std::string& bytes, double nowMs);
    struct Output { int source; std::string bytes; };
    // The answers whose time has come, in order.
    std::vector<Output> TakeDue(double nowMs);
    bool HasPending() const { return !pending_.empty(); }

    // Requests seen for an address no instrument has, or malformed.
    std::vector<std::string> unanswered;
    // Every request in the order it came off the line.
    std::vector<std::string> log;
    // With recordTraffic, every request as it came off the line and every
    // answer as it left, at the program's clock (ms), with the instrument's
    // address (0 when a request names none): the line's timeline.
    struct Traffic {
        double atMs;
        int address;
        bool request;
    };
    bool recordTraffic = false;
    std::vector<Traffic> traffic;
    // Requests that came while an answer was still due on the same line: on a
    // half-duplex bus the two would have collided. A re-send of the request
    // just before is not counted.
    std::vector<std::string> collisions;

private:
    void HandleNative(int source, const std::string& frame, double now);
    void HandleModbus(int source, const std::string& frame, double now);
    // Logs a request and notes a collision with an answer still due.
    void Heard(int source, const std::string& frame, double now);
    void Emit(int source, Instrument& instrument, const std::string& bytes, size_t requestBytes, double now);
    // How long after the request the instrument's answer leaves: its fault's
    // delay, and for a late one its wobble (Late's jitterMs, drawn from the
    // line's own seeded sequence: the same for every run).
    double Delay(const Instrument& instrument, Fault fault);
    // The fault of the instrument's plan that applies to this request (its body,
    // without address; "" for a Modbus frame).
    Fault TakeFault(Instrument& instrument, const std::string& request = {});

    const LineProtocol& own_;
    const LineProtocol& kv676_;
    const LineProtocol& modbus_;
    std::map<int, std::unique_ptr<Instrument>> instruments_;
    std::map<int, std::string> rx_;
    struct Pending { double due; int source; std::string bytes; int address; };
    std::deque<Pending> pending_;
    // The spans (from, to: ms) the line is taken by answers on their way.
    std::vector<std::pair<double, double>> busy_;
    unsigned noise_ = 12345;
};

}  // namespace kvsim
