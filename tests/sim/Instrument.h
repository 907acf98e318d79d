#pragma once
// A simulated instrument: what it answers to the own ASCII protocol and to Modbus
// ASCII, and how it misbehaves on demand. The generic instrument has an
// identification, a few readings, a settings table and a password; instrument
// families derive from it and register a factory under their name.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kvsim {

enum class Fault {
    None,
    Silent,        // no answer at all
    Refuse,        // own protocol: 15h; Modbus: an exception answer
    Late,          // the answer comes delayMs later
    OtherAddress,  // the answer carries another bus address
    ForeignFirst,  // a frame for another bus address goes first; the answer follows delayMs later
    Garbage,       // printable noise instead of an answer
    BadChecksum,   // Modbus: a wrong LRC; KV 676 answers: a wrong checksum
    Stray,         // stray bytes go on the line strayAtMs after the request; the answer follows delayMs after it
    Split,         // own protocol: the answer's first half delayMs after the request, its rest strayAtMs after that
};

struct FaultPlan {
    Fault kind = Fault::None;
    int count = -1;    // requests it applies to; -1 every request
    int delayMs = 0;   // for Late, ForeignFirst, Stray and Split
    std::string stray; // for Stray: the bytes as they go on the line
    int strayAtMs = 0;
    // The request it applies to (its mnemonic, such as "CVR"); empty: every
    // request. A request of another mnemonic is answered as usual and not counted.
    std::string command;
    // For Late: each answer later by up to this much more (ms), as a link's
    // delay wanders; the same for every run.
    int jitterMs = 0;
};

// A data answer the instrument gave: when it went on the line (ms, the
// simulator's clock), the request's mnemonic and the answer's text, and when
// the request it answers came.
struct Served {
    double at = 0;
    std::string command;
    std::string answer;
    double asked = 0;
};

class Instrument {
public:
    explicit Instrument(int address);
    virtual ~Instrument() = default;

    int Address() const { return address_; }

    // Own protocol: the command without address and CR (such as "MDR" or
    // "GET01") gives the answer data, a single 06h/07h/15h/18h character, or ""
    // for no answer.
    virtual std::string AnswerNative(const std::string& command);
    // Whether a data answer to the command carries the KV 676 checksum.
    virtual bool AnswerCarriesChecksum(const std::string& command) const;
    // Whether the answer to the command is bytes (the display answer "LCD")
    // rather than text: text goes on the line in the instruments' code page.
    virtual bool AnswersInBytes(const std::string& command) const;
    // Modbus: the request's function code and data as bytes give the answer's
    // function code and data as bytes ("" for no answer). Registers hold a word
    // each; a read of n registers answers 2n bytes, a write fills one register
    // a word from the first on.
    virtual std::string AnswerModbus(const std::string& pdu);

    // The state a test sets and reads.
    bool modbus = false;
    bool checksum676 = false;
    std::string identification = "ZI64011221";   // model code, variant, firmware
    std::map<std::string, std::string> readings{{"PHR", "7.00N"}, {"MVR", "-12N"}, {"TMR", "25.0N"}};
    std::map<std::string, std::string> settings{{"01", "+0070  "}, {"02", "+0120  "}};
    int password = 0;
    std::map<int, uint16_t> registers{{0x1016, 0}, {0x0100, 700}, {0x0101, 250}};
    // Five fields each ended by character 0, padded with 0 to the 26 bytes the
    // analyzer sends.
    std::string modbusIdentification = std::string("QMA26\0" "01\0" "1.3e\0" "2.0\0" "12345\0" "\0\0", 26);
    FaultPlan fault;
    // A late answer holds back the answers of the requests after it (a busy
    // instrument answers in order); otherwise each answer keeps its own time.
    bool answersInOrder = false;
    double lastAnswerDue = 0;   // when its last answer went on the line (ms)

    // Every request received for this instrument, as it came off the line, and
    // when (ms, the simulator's clock) each came.
    std::vector<std::string> requests;
    std::vector<double> requestTimes;
    // Every data answer given (no refusal, no noise), in order.
    std::vector<Served> served;

private:
    int address_;
};

using InstrumentFactory = std::function<std::unique_ptr<Instrument>(int address)>;

// Families register their instruments by name; "generic" is built in.
void RegisterFamily(const std::string& name, InstrumentFactory factory);
std::unique_ptr<Instrument> MakeInstrument(const std::string& name, int address);
std::vector<std::string> FamilyNames();

// Registers a family when a static object of this type is constructed.
struct FamilyRegistration {
    FamilyRegistration(const std::string& name, InstrumentFactory factory) { RegisterFamily(name, std::move(factory)); }
};

}  // namespace kvsim
