#pragma once
// The framing a model speaks on the line. The engine chooses a device's line
// protocol from this once, when the device's model becomes known; nothing else in
// the program asks how a device frames its commands.
#include <string>

enum class ProtocolDialect {
    Own,          // the instruments' own ASCII protocol
    KV676,        // its KV 676 dialect (checksummed set payloads, image answers)
    ModbusAscii,  // Modbus ASCII with LRC
};

namespace Registry {
// The dialect of a stored model code; the own protocol for a code the program
// does not know.
ProtocolDialect DialectOfModel(const std::string& code);
}  // namespace Registry
