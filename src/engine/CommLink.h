#pragma once
// The engine's way to the instruments. A Link is one kind of line (the serial
// port, a TCP connection; the modem and the cellular-unit links plug in beside
// them); the link manager picks the one that serves the communication settings
// (CommMode, CelvoxLink) from a registration table, and the rest of the engine
// talks to whatever it picked through the functions below.
//
// Adding a link: derive from Comm::Link and register a maker at start-up, before
// the built-in ones are asked, for example
//
//     Comm::RegisterLink({"modem", [] { return CommMode == CommModes::RemoteModem; },
//                         [] { return std::make_unique<ModemLink>(); }});
//
// A later registration is asked before an earlier one; the serial port serves
// whatever no other link claims.
#include <functional>
#include <memory>
#include <string>

#include "platform/SerialPort.h"
#include "platform/TcpClient.h"

namespace Comm {

class Link {
public:
    virtual ~Link() = default;
    virtual const char* Name() const = 0;
    // True when the line can carry a command now.
    virtual bool Ready() = 0;
    // Puts bytes on the line.
    virtual void Write(const std::string& bytes) = 0;
    // Takes everything that arrived.
    virtual std::string ReadAvailable() = 0;
    // Characters waiting to be read.
    virtual int InputCount() = 0;
    // Drops what arrived and was not read (before a send).
    virtual void DiscardInput() = 0;
    // Core::FlushInput: makes the line usable and drops its input.
    virtual void FlushInput() = 0;
    // The descriptor the program's read notifier watches; -1 when there is none.
    virtual int ReadDescriptor() const = 0;
    // Whether the link runs over the serial port, which Init::OpenCommPort opens.
    virtual bool UsesSerialPort() const = 0;
    // The RS-232 wake-up: true when the instrument must be woken (DTR raised)
    // before a send; SetWakeLine raises or drops that line.
    virtual bool NeedsWakeUp() { return false; }
    virtual void SetWakeLine(bool) {}
};

struct LinkMaker {
    std::string Name;
    // Whether this link serves the present communication settings.
    std::function<bool()> Serves;
    std::function<std::unique_ptr<Link>()> Make;
};
// Adds a kind of link; it is asked before those registered earlier.
void RegisterLink(LinkMaker maker);
// Forgets the links registered after start-up (tests).
void ResetLinks();
// The link that serves the present communication settings (made on first use,
// then kept).
Link& ActiveLink();

// The program's one serial port (MSComm1) and one TCP client (WS). Their events
// are wired to OnComm and OnDataArrival when first used.
Platform::SerialPort& MSComm1();
Platform::TcpClient& WS();

// The active link's operations.
bool LinkReady();
void Write(const std::string& text);
std::string ReadAvailable();
int InputCount();
void DiscardInput();
int ReadDescriptor();
// Lets the serial port and the TCP client take what their lines delivered and
// raise their events (called from the timers and the read notifier).
void PollEvents();

// The serial port's event: a receive overflow sets SerialRxOverflow; a device
// that went away marks the line lost.
void OnComm(int event);
// True once after the serial port's device went away (the port closed itself).
bool TakeLineLost();
// The TCP client's data arrival: what arrived is added to TcpReceiveBuffer.
void OnDataArrival(int bytesTotal);

}  // namespace Comm
