#pragma once
// The program's one serial port and one TCP client, and the engine's way to the
// line: the serial port, or in GPRS mode the TCP link.
#include <string>

#include "platform/SerialPort.h"
#include "platform/TcpClient.h"

namespace Comm {

// The serial-port control (MSComm1) and the TCP client (WS). Their events are
// wired to OnComm and OnDataArrival when first used.
Platform::SerialPort& MSComm1();
Platform::TcpClient& WS();

// True in GPRS mode, where the instruments are reached over TCP.
bool UsesTcp();
// True when the line can carry a command: the serial port is open, or in GPRS
// mode the TCP link is connected.
bool LinkReady();
// Puts text on the line.
void Write(const std::string& text);
// Takes everything that arrived from the line.
std::string ReadAvailable();
// Characters waiting to be read.
int InputCount();
// Drops what arrived and was not read.
void DiscardInput();
// Lets the controls raise their events (called from the timers).
void PollEvents();

// The serial port's event: a receive overflow sets SerialRxOverflow.
void OnComm(int event);
// The TCP client's data arrival: what arrived is added to TcpReceiveBuffer.
void OnDataArrival(int bytesTotal);

}  // namespace Comm
