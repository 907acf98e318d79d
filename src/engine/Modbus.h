#pragma once
// Modbus ASCII requests of the analyzers: the frames of the templates, the value
// encoding of register writes, and reads of a block of several registers.
#include <string>

#include "engine/EngineTypes.h"
#include "engine/Variant.h"

namespace Modbus {

// The whole request frame ":" body LRC CR LF for a template of the device; code
// is the command-table entry of a get or set, value the value of a set or password.
std::string BuildRequest(int templateEntry, int device, int code, const Variant& value);
// The data part of a register write: a text entry as its character codes and
// "00"; a number times the scale as 2, 4 or 8 hex digits by its byte count
// (decimal text for any other count).
std::string EncodeValue(int device, int code, const Variant& value);
// The byte count of a register write, by the entry's Modbus data type.
int GetParamByteCount(int device, int code, const Variant& value);

// Several registers read at once: the first, how many, and the bytes each holds
// (two in standard Modbus; the analyzers' registers hold one byte each).
struct RegisterBlock {
    int Register = 0;
    int Count = 1;
    int BytesPerRegister = 2;
};
// A read (function 03) of the block whose answer goes to the device's entry
// code, with the time-out, answer length and type of template entry
// timingTemplate. The block travels with the command: an answer whose byte count
// is not Count x BytesPerRegister, or whose data is not that long, is invalid
// (07h). The caller may change the type and queues it (SerialClass::AddBufferHigh
// or AddBufferLow), or uses QueueBlockRead.
QueuedCommand BlockRead(int device, int timingTemplate, int code, const RegisterBlock& block);
// Queues BlockRead at high or low priority; nothing for a device that is not
// configured and enabled.
void QueueBlockRead(int device, int timingTemplate, int code, const RegisterBlock& block, bool highPriority);

}  // namespace Modbus
