#pragma once
// Resets of the engine's tables, and opening of the communication port.
#include <cstdint>

namespace Init {

// Resets entries 1..431 of every device 1..31 and assigns the command groups.
void InitCommandTable();
// The same reset for one device, keeping the limits, refresh marks, widths,
// groups, Modbus data types, captions, error flags and entry 181's value.
void ResetDeviceCommandTable(int device);
// Gives the entries of a command group's range that group; any other group
// number writes nothing.
void AssignCommandGroup(int device, int group);
// Empties every template of every device and presets the identification (and,
// for the own protocol, the password) template by the device's protocol.
void InitCommandTemplates();

// Opens the serial port before the first connect (in GPRS mode it is left
// alone). A port error shows its message, and after 8002, 8007 or 8010 the
// general settings dialog. Returns -1 when the port is ready, else 0.
int16_t OpenCommPort();
// Closes the serial port and sets its port number and buffers afresh without
// reopening it; errors as for OpenCommPort. Returns -1, or 0 after an error.
int16_t ResetCommPort();
// Shows the message of a port error; returns true when the general settings
// dialog should follow.
bool ReportPortError(int number);
// The device behind the open serial port went away and the port closed: the
// next connect must open it again (PortNotOpen), and the operator is told which
// port it was.
void CommPortLost();

}  // namespace Init
