/*
 * Narrows the serial link to the times when no modem operation holds the line, and passes input
 * through RemoteGateway::Hear before it is returned or dropped.
 */
#include "links/ModemLink.h"

#include <memory>

#include "links/Modem.h"
#include "links/RemoteGateway.h"
#include "engine/EngineTypes.h"
#include "registry/NetConfig.h"

bool ModemLink::Ready() { return !Modem::IsModemBusy() && !Modem::AwaitingRemoteSide() && SerialLink::Ready(); }

std::string ModemLink::ReadAvailable() {
    std::string in = SerialLink::ReadAvailable();
    RemoteGateway::Hear(in);
    return in;
}

// What is dropped unread is looked at first.
void ModemLink::DiscardInput() {
    RemoteGateway::Hear(SerialLink::ReadAvailable());
    SerialLink::DiscardInput();
}

// Read first, because flushed input could no longer be shown to Hear.
void ModemLink::FlushInput() {
    RemoteGateway::Hear(SerialLink::ReadAvailable());
    SerialLink::FlushInput();
}

namespace ModemLinks {

void Register() {
    Comm::RegisterLink({"modem", [] { return CommMode == CommModes::RemoteModem; }, [] { return std::make_unique<ModemLink>(); }});
}

}  // namespace ModemLinks
