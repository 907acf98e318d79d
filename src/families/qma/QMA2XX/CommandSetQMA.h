#pragma once
// The analyzers' command templates (the QMA29 group takes the QMA27 ones) and
// the engine set-up of an analyzer's device window: register map, templates,
// status period and display refresh time.
#include <cstdint>
#include <span>
#include <string>

#include "engine/EngineTypes.h"
#include "families/common/window/CommandSet.h"

namespace QMA2XX {

// The command set of a group by type code (mnemonics are the Modbus
// functions, "03" or "10"): "QMA26", "QMA27"/"QMA29",
// "QMA28"; empty for any other code.
std::span<const CommandSet::Row> CommandSetQMA(const std::string& deviceType);
// The template of the group's get-setting read (11, 13 or 14); 0 for a type
// code that is no analyzer group.
int GetTemplateOf(const std::string& deviceType);

// The engine set-up of an analyzer: the register map and command set of its
// group (nothing for another type code), then the status period and the
// display refresh time (at least the remote-modem minimum + 5 s). A slot
// outside 1..31 is left alone.
void InitDevEngine(int device);

}  // namespace QMA2XX
