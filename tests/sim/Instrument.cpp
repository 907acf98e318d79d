/*
 * Answers requests for a generic simulated instrument and keeps the registry of instrument
 * families. AnswerNative serves the own protocol from the identification, readings, settings and
 * password; AnswerModbus serves function codes 03h and 10h from the registers. Both work on the
 * public state a test sets, and writes change that state for later reads. Families add themselves
 * through RegisterFamily, and MakeInstrument builds one by name.
 */
#include "sim/Instrument.h"

#include <algorithm>

namespace kvsim {
namespace {

// A function-local static is built on first use, so registrations by static objects in other
// source files work in whatever order those are initialised.
std::map<std::string, InstrumentFactory>& Families() {
    static std::map<std::string, InstrumentFactory> families{
        {"generic", [](int address) { return std::make_unique<Instrument>(address); }},
    };
    return families;
}

std::string Word(unsigned v) { return {static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)}; }

// The caller has to make sure two bytes are there. The casts keep a byte such as FFh from being
// sign-extended: 01h 2Ch gives 300.
unsigned ReadWord(const std::string& s, size_t at) {
    return (static_cast<unsigned char>(s[at]) << 8) | static_cast<unsigned char>(s[at + 1]);
}

std::string Exception(unsigned char function, unsigned char code) {
    return {static_cast<char>(function | 0x80), static_cast<char>(code)};
}

}  // namespace

Instrument::Instrument(int address) : address_(address) {}

bool Instrument::AnswerCarriesChecksum(const std::string&) const { return checksum676; }

bool Instrument::AnswersInBytes(const std::string& command) const { return command.rfind("LCD", 0) == 0; }

std::string Instrument::AnswerNative(const std::string& command) {
    const std::string mnemonic = command.substr(0, 3);
    const std::string rest = command.size() > 3 ? command.substr(3) : std::string();
    if (mnemonic == "MDR") return identification;
    if (auto r = readings.find(mnemonic); r != readings.end() && rest.empty()) return r->second;
    if (mnemonic == "GET") {
        auto s = settings.find(rest);
        return s != settings.end() ? s->second : std::string(1, '\x15');
    }
    if (mnemonic == "SET") {
        // The longest known code the text starts with; the rest is the value field.
        const std::string* best = nullptr;
        for (const auto& [code, value] : settings)
            if (rest.compare(0, code.size(), code) == 0 && (!best || code.size() > best->size())) best = &code;
        // Text that starts with no known code is refused, so a SET cannot add a setting. "01+0080
        // " stores "+0080  " under "01", with the blanks kept.
        if (!best) return std::string(1, '\x15');
        settings[*best] = rest.substr(best->size());
        return std::string(1, '\x06');
    }
    if (mnemonic == "PWD") {
        bool digits = !rest.empty() && std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
        // Compared as numbers, so leading zeros do not matter: "0000" fits password 0. An empty
        // field is refused.
        return std::string(1, digits && std::stol(rest) == password ? '\x06' : '\x15');
    }
    return std::string(1, '\x15');
}

std::string Instrument::AnswerModbus(const std::string& pdu) {
    if (pdu.empty()) return {};
    unsigned char function = static_cast<unsigned char>(pdu[0]);
    if (function == 0x03) {
        if (pdu.size() < 5) return Exception(function, 0x03);
        unsigned start = ReadWord(pdu, 1), count = ReadWord(pdu, 3);
        // This one request gets the identification text instead of registers, with the text's real
        // length in the count byte: 26 by default, not the 10 that five registers would give.
        if (start == 0 && count == 5 && !modbusIdentification.empty()) {
            return std::string(1, '\x03') + static_cast<char>(modbusIdentification.size()) + modbusIdentification;
        }
        std::string data;
        // One absent register refuses the whole read. With the default registers, two words from
        // 0100h (700 and 250) give 03 04 02 BC 00 FA.
        for (unsigned r = start; r < start + count; ++r) {
            auto it = registers.find(static_cast<int>(r));
            if (it == registers.end()) return Exception(function, 0x02);
            data += Word(it->second);
        }
        return std::string(1, '\x03') + static_cast<char>(data.size()) + data;
    }
    if (function == 0x10) {
        if (pdu.size() < 6) return Exception(function, 0x03);
        unsigned start = ReadWord(pdu, 1), count = ReadWord(pdu, 3);
        std::string data = pdu.substr(6);
        // A write here only checks the password and stores nothing; fewer than two data bytes
        // count as 0.
        if (start == 0x1E00) {
            unsigned given = data.size() >= 2 ? ReadWord(data, 0) : 0;
            if (given != static_cast<unsigned>(password)) return Exception(function, 0x04);
        } else {
            // Only the first register has to exist; further words create theirs when needed.
            if (registers.find(static_cast<int>(start)) == registers.end()) return Exception(function, 0x02);
            // One byte, or a word for each register from the first on (a 4-byte
            // value fills two).
            if (data.size() < 2) {
                registers[static_cast<int>(start)] = data.empty() ? 0 : static_cast<unsigned char>(data[0]);
            } else {
                for (size_t i = 0; i + 1 < data.size(); i += 2)
                    registers[static_cast<int>(start + i / 2)] = static_cast<uint16_t>(ReadWord(data, i));
            }
        }
        return std::string(1, '\x10') + Word(start) + Word(count);
    }
    return Exception(function, 0x01);
}

// Registering a name again replaces the earlier factory.
void RegisterFamily(const std::string& name, InstrumentFactory factory) { Families()[name] = std::move(factory); }

std::unique_ptr<Instrument> MakeInstrument(const std::string& name, int address) {
    auto it = Families().find(name);
    if (it == Families().end()) return nullptr;
    return it->second(address);
}

std::vector<std::string> FamilyNames() {
    std::vector<std::string> names;
    for (const auto& [name, factory] : Families()) names.push_back(name);
    return names;
}

}  // namespace kvsim
