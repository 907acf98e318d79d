#pragma once
// The KV 671 controllers' command templates (35 of the 40 template entries) as
// data: mnemonic, template type, answer time-out, maximum answer length and the
// command-table entry that receives the answer.
#include <array>
#include <cstdint>

namespace pH671Code {

struct CommandRow671 {
    int16_t entry;         // template entry 1..40
    const char* mnemonic;
    int16_t type;          // TemplateType
    int16_t timeoutMs;
    int16_t answerLen;
    int16_t code;          // receiving entry; -1 where none is written (SET, GET)
};

extern const std::array<CommandRow671, 35> CommandSet671;

}  // namespace pH671Code
