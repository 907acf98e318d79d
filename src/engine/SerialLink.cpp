/*
 * Runs the engine's link calls on the one shared port object MSComm1. While the port is closed,
 * Write and DiscardInput do nothing and the reads come back empty or 0; of these methods only
 * FlushInput opens it.
 */
#include "engine/SerialLink.h"

#include "engine/EngineTypes.h"
#include "engine/Trace.h"
#include "registry/NetConfig.h"

bool SerialLink::Ready() { return Comm::MSComm1().PortOpen(); }

void SerialLink::Write(const std::string& bytes) {
    if (Comm::MSComm1().PortOpen()) Comm::MSComm1().Output(bytes);
}

std::string SerialLink::ReadAvailable() {
    Platform::SerialPort& port = Comm::MSComm1();
    if (!port.PortOpen()) return {};
    // As with the MSComm control, an InputLen of 0 makes Input return everything buffered. The
    // port is shared, so the previous limit is put back for its other users.
    int saved = port.InputLen;
    port.InputLen = 0;
    std::string out = port.Input();
    port.InputLen = saved;
    return out;
}

int SerialLink::InputCount() { return Comm::MSComm1().PortOpen() ? Comm::MSComm1().InBufferCount() : 0; }

void SerialLink::DiscardInput() {
    Platform::SerialPort& port = Comm::MSComm1();
    if (!port.PortOpen()) return;
    // Polls before clearing, so that bytes which have already arrived are dropped as well.
    port.Poll();
    port.SetInBufferCount(0);
}

void SerialLink::FlushInput() {
    try {
        Platform::SerialPort& port = Comm::MSComm1();
        if (!port.PortOpen()) port.SetPortOpen(true);
        port.Input();
    } catch (const Platform::SerialPortError&) {
        Trace::GaveUp("flushing a port that cannot be opened");
        // A port that cannot be opened has nothing to flush.
    }
}

int SerialLink::ReadDescriptor() const { return Comm::MSComm1().Descriptor(); }

bool SerialLink::NeedsWakeUp() {
    return CommMode == CommModes::RS232 && Comm::MSComm1().PortOpen() && !Comm::MSComm1().DTREnable();
}

void SerialLink::SetWakeLine(bool on) { Comm::MSComm1().SetDTREnable(on); }
