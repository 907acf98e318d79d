#pragma once
// A family's command templates as data: one row per template slot (mnemonic,
// template type, answer time-out, longest answer, receiving entry), and the one
// writer that puts a family's rows into a device's templates when its window
// sets up the engine. Slots the rows do not name keep what they hold.
#include <cstdint>
#include <span>

namespace CommandSet {

// The code of a template whose receiving entry is given with each request
// (a setting's get and set): the writer leaves the template's code alone.
constexpr int16_t KeepCode = -1;

struct Row {
    int16_t slot;          // template entry 1..40
    const char* mnemonic;  // the command, or the Modbus function ("03", "10")
    int16_t type;          // TemplateType
    int16_t timeoutMs;
    int16_t answerLen;     // longest answer, characters
    int16_t code;          // the command-table entry that receives the answer, or KeepCode
};

// Writes the rows into the device's templates (a row whose slot is outside
// 1..40 is passed over).
void Write(int device, std::span<const Row> rows);

// The slot of the first row of the given template type; 0 when none has it.
int SlotOf(std::span<const Row> rows, int16_t type);

}  // namespace CommandSet
