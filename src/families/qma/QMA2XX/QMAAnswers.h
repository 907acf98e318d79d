#pragma once
// The check of every analyzer data answer that the engine hands to the device
// window: decoded by the entry's Modbus data type, scaled, range-checked where
// the entry needs it and stored with its Valid and ErrorFlag; entry 11 (changed
// at the keypad) starts the reset and the re-read of the settings, entries 139
// and 169 move the log download on. DevQMA::valid calls Valid.
#include <string>

namespace QMA2XX {

// pValue: the answer's data bytes as hex text, first byte first. For one- and
// two-byte values (and, as binary numbers, four-byte ones) it is replaced by
// the decoded whole number. True when the value was accepted and stored.
bool Valid(int paramIndex, std::string& pValue, int device, bool UpdateParamTable);

}  // namespace QMA2XX
