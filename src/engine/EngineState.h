#pragma once
// The engine's program-wide tables and flags, indexed by device slot 1..31
// (slot 0 unused) like Devices.
#include <array>
#include <cstdint>
#include <string>

#include "engine/EngineTypes.h"
#include "platform/Trace.h"  // DebugMode
#include "registry/DeviceRecord.h"
#include "registry/NetConfig.h"  // ComPort, BaudRate, CommMode, CelvoxLink

using DeviceCommandTable = std::array<CommandEntry, MaxCommandEntry + 1>;
using DeviceTemplates = std::array<CommandTemplate, MaxTemplateEntry + 1>;

// Per device the command codes 0..431 and the templates 0..40 (1..40 used).
extern std::array<DeviceCommandTable, MaxDevices + 1> CommandTable;
extern std::array<DeviceTemplates, MaxDevices + 1> CommandTemplates;

// The command a request fills before it is queued (SerialClass::AddBufferHigh).
extern QueuedCommand PendingCommand;
// The answer being dispatched.
extern QueuedCommand LastAnswer;

// Per device: the after-connect requests were queued (-1) or not (0).
extern std::array<int16_t, MaxDevices + 1> AfterConnectRefreshDone;
// The slot that SerialClass::Init reads.
extern int16_t CurrentDevice;
// -1: the communication port must be opened before the next connect.
extern int16_t PortNotOpen;
// DebugMode, the hidden debug mode, is the trace's (platform/Trace.h).

// Set by the serial port's receive-overflow event.
extern int16_t SerialRxOverflow;
// What the TCP link received and nobody has read yet.
extern std::string TcpReceiveBuffer;
extern int32_t TcpReceiveLength;

// True when the device slot is 1..31 and the device is configured and enabled.
bool IsDeviceActive(int device);
