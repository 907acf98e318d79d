#pragma once
// Modbus ASCII frames of the analyzers.
#include <string>

#include "engine/Variant.h"

namespace Modbus {

// The whole request frame ":" body LRC CR LF for a template of the device; code
// is the command-table entry of a get or set, value the value of a set or password.
std::string BuildRequest(int templateEntry, int device, int code, const Variant& value);
inline std::string BuildRequestFrame(int templateEntry, int device, int code, const Variant& value) {
    return BuildRequest(templateEntry, device, code, value);
}
// The data part of a register write: a text entry as its character codes and
// "00", a number times the scale as 2 or 4 hex digits or decimal text by its size.
std::string EncodeValue(int device, int code, const Variant& value);
// The byte count of a register write, by the entry's Modbus data type.
int GetParamByteCount(int device, int code, const Variant& value);

}  // namespace Modbus
