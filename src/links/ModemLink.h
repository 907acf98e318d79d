#pragma once
// The instruments at a remote site behind a dial-up modem: the serial port's
// line, usable for the engine only while no modem operation (dial, hang-up,
// configuration, status check) holds the port. The call itself is the modem
// link manager's (Modem::ManageModemLink).
#include "engine/SerialLink.h"

class ModemLink : public SerialLink {
public:
    const char* Name() const override { return "modem"; }
    bool Ready() override;
};

namespace ModemLinks {
// Registers the modem link for the remote-modem mode (CommMode 2).
void Register();
}  // namespace ModemLinks
