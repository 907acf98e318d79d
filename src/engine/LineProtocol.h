#pragma once
// The line protocol of a device: how its commands are built from its templates,
// framed on the line, and how its answers are recognised, checked and decoded.
// There is one implementation per framing. The engine holds the shared ones: the
// instruments' own ASCII protocol (NativeProtocol) and Modbus ASCII
// (ModbusAsciiProtocol); a family whose instruments speak a dialect of the own
// protocol derives it in its own folder and offers it through its descriptor
// (FamilyLine::Protocol in registry/FamilyDescriptor.h). Each device's link
// holds the one chosen for it by LineProtocol::For; the rest of the engine only
// calls the operations below.
//
// The answer side is plain: Decode takes the bytes that arrived since the send
// and the request on the line, and says whether they hold the complete answer;
// ReadAnswer then reads a complete answer into what the dispatch stores, and
// ParseIdentity reads an identification text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/EngineState.h"
#include "engine/EngineTypes.h"
#include "engine/Variant.h"

// What the answer decoder knows of the command on the line.
struct PendingRequest {
    QueuedCommand command;    // as queued: Text, Code, Type and, for a register block, Register/Count/RegisterBytes
    std::string address;      // the device's two address digits ("05")
    bool addressed = true;    // the address goes in front of the frame and comes back (not on RS-232)
    // Hand on an answer of another kind than the command can get (an
    // acknowledge to a data request, data to a command only acknowledged or
    // refused, another Modbus function's answer) marked as such, instead of
    // skipping it: the link matches it against the answers its line still owes.
    bool everyKind = false;
};

// What the bytes received so far amount to.
struct DecodedAnswer {
    bool complete = false;
    // The answer handed on: the data without address, framing and checksum, or a
    // one-character AnswerCode (06h, 07h, 15h, 18h).
    std::string answer;
    // Leading bytes that can never become part of an answer (noise, broken frames);
    // the caller may drop them.
    size_t consumed = 0;
    // The answer is of a kind the request can get (always, unless the request
    // asked for every kind).
    bool ofKind = true;
    // The answer names the device asked: it carries its address, or the line has
    // no other device. A lone one-character answer on a bus names nobody.
    bool tagged = true;
    // Handed on for every kind: a frame with another address (these two
    // digits), the answer of another device on the bus; empty for the
    // device's own.
    std::string otherAddress;
};

// What an identification text names.
struct Identity {
    // The answer is an identification text at all (a register answer of ten
    // bytes or fewer is none).
    bool IsText = true;
    // The instrument refused the identification (a one-character answer).
    bool Refused = false;
    std::string Model, Variant, Firmware;
    // The sub type digit, where the text names one ("0" when its place holds none).
    std::optional<std::string> SubType;
};

// An answer as the dispatch takes it.
struct AnswerPayload {
    enum class Kind {
        Values,          // values for command-table entries
        Identification,  // the answer to the identification command, its text in data
        WriteTaken,      // a register write was echoed: the value was taken
        Invalid,         // an exception or a damaged answer: nothing is stored
    };
    Kind kind = Kind::Values;
    // The answer's data without what the protocol wraps it in.
    std::string data;
    // A value for an entry, in the order the entries take them.
    struct Value {
        int entry = 0;
        std::string text;
        // Marked changed even when the device window refuses it (a reading).
        bool markedWhenRefused = false;
        // The raw text of a list or text setting (before it became an index or digits).
        std::optional<std::string> raw;
    };
    std::vector<Value> values;
};

class LineProtocol {
public:
    virtual ~LineProtocol() = default;

    // The one place that decides how a device frames its commands: a device whose
    // protocol is on trial speaks the protocol tried; a Modbus device (or one whose
    // protocol is not yet known, which is tried in Modbus first) Modbus ASCII; any
    // other the protocol its model's family offers, or the own protocol.
    static const LineProtocol& For(int16_t commtype, const std::string& modelCode);

    virtual const char* Name() const = 0;

    // --- building
    // The command of template entry templateEntry of the device, with parameter
    // entry code (a get, set or log page) and value, ready to be queued.
    virtual QueuedCommand BuildRequest(int device, int templateEntry, int code, const Variant& value) const = 0;
    // The value field of a set command for the entry.
    virtual std::string FormatSetValue(int device, int entry, const Variant& value) const = 0;
    // Template 1, the identification command.
    virtual CommandTemplate IdentificationTemplate() const = 0;
    // The templates every device of this protocol has before its family writes its own.
    virtual void PresetTemplates(DeviceTemplates& templates) const = 0;

    // --- the line
    // The bytes that go on the line for a queued command.
    virtual std::string Frame(const QueuedCommand& command, const std::string& address, bool addressed) const = 0;
    // Looks at the bytes received since the send.
    virtual DecodedAnswer Decode(const std::string& received, const PendingRequest& request) const = 0;
    // A read that ends after this many ms from the send with a no-answer and is not
    // sent again (a binary block, a command that must go out once); 0 when the
    // command's time-out and re-sends apply.
    virtual int ReadLimitMs(const QueuedCommand&) const { return 0; }

    // --- queues
    // Whether a command may stand in the high queue more than once (a password
    // goes before every set).
    virtual bool MayRepeat(const QueuedCommand& command) const = 0;
    // Whether Core::RemoveQueuedCommands takes the command for the text.
    virtual bool MatchesForRemoval(const QueuedCommand& command, const std::string& text, bool highQueue) const = 0;

    // --- answers as the dispatch takes them
    // True when an answer is a register read or write (function, byte count,
    // data); false for the own protocol's answer texts.
    virtual bool AnswersInRegisters() const = 0;
    // Reads a complete answer of the device (its Code the entry it answers).
    virtual AnswerPayload ReadAnswer(int device, const QueuedCommand& answer) const = 0;
    // Reads an identification text: the answer's text, or for Modbus its data
    // turned into bytes.
    virtual Identity ParseIdentity(const std::string& text) const = 0;

    // The model code an answer names when it is an identification answer (an
    // identification text of a model code's shape); empty for any other answer.
    virtual std::string AnswerModel(const std::string& answer) const = 0;

    // --- the trace
    // A sent frame as the trace may show it: any password value replaced by '*'.
    virtual std::string MaskSecrets(const std::string& frame, int templateType) const = 0;

    // --- the instrument's side (the simulator frames its answers with this)
    // An answer as an instrument at the address puts it on the line: for the own
    // protocol the data or a one-character answer; for Modbus the function code
    // and data as bytes.
    virtual std::string FrameAnswer(int address, bool addressed, const std::string& payload) const = 0;

    // The command-table entry of the identification answer.
    static constexpr int IdentificationEntry = 25;

    // What answers a command of a template type may get. A data request
    // (readings, status, records, identification, gets, log pages) is answered
    // with data or refused; a key, password or set is acknowledged or refused,
    // never answered with data (but a dialect may refuse a set with a code:
    // NativeProtocol::SetRefusedWithCode). An answer of the other kind belongs to no
    // command of this kind and is dropped while the wait goes on. The other
    // types may get either.
    static bool AsksForData(int templateType);
    static bool AsksForVerdict(int templateType);
    // Whether a text answers a command of this type in this protocol (a
    // command asking for a verdict is acknowledged or refused alone, unless
    // its dialect refuses it with a code or echoes it in a frame).
    virtual bool TakesText(int templateType) const { return !AsksForVerdict(templateType); }

protected:
    // A command carrying the template's time-out, answer length and type, the
    // request's arguments and the template's answer entry.
    static QueuedCommand FromTemplate(int device, int templateEntry, int code, const Variant& value);
};
