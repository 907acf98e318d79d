#pragma once
// The KV 671 controllers' command templates (35 of the 40 template entries) as
// data: mnemonic, template type, answer time-out, maximum answer length and the
// command-table entry that receives the answer.
#include <array>

#include "families/common/window/CommandSet.h"

namespace pH671Code {

extern const std::array<CommandSet::Row, 35> CommandSet671;

}  // namespace pH671Code
