#include "links/ModemLink.h"

#include <memory>

#include "links/Modem.h"
#include "engine/EngineTypes.h"
#include "registry/NetConfig.h"

bool ModemLink::Ready() { return !Modem::IsModemBusy() && SerialLink::Ready(); }

namespace ModemLinks {

void Register() {
    Comm::RegisterLink({"modem", [] { return CommMode == CommModes::RemoteModem; }, [] { return std::make_unique<ModemLink>(); }});
}

}  // namespace ModemLinks
