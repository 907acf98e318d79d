#pragma once
// The instruments at a remote site behind a dial-up modem: the serial port's
// line, usable for the engine only while no modem operation (dial, hang-up,
// configuration, status check) holds the port. The call itself is the modem
// link manager's (Modem::ManageModemLink). What the engine reads or drops of
// a call is shown to the remote network's gateway watch (RemoteGateway::Hear),
// which finds a password prompt nobody answered.
#include "engine/SerialLink.h"

class ModemLink : public SerialLink {
public:
    const char* Name() const override { return "modem"; }
    bool Ready() override;
    std::string ReadAvailable() override;
    void DiscardInput() override;
    void FlushInput() override;
};

namespace ModemLinks {
// Registers the modem link for the remote-modem mode (CommMode 2).
void Register();
}  // namespace ModemLinks
