/*
 * Puts the unit's log-in state in front of each line's own readiness, and gives the link registry
 * a test and a factory for each of the three links.
 */
#include "links/CellularLink.h"

#include <memory>

#include "links/CelvoxPI.h"
#include "registry/NetConfig.h"

template <typename Line>
bool CellularLink<Line>::Ready() {
    // The unit is asked first: during a log-in or disconnect the line's own Ready is not called.
    return CelvoxPI::PassesTraffic() && Line::Ready();
}

// Ready's body is visible only here, so another line type needs its instantiation here too, or
// linking fails.
template class CellularLink<SerialLink>;
template class CellularLink<ModemLink>;
template class CellularLink<TcpLink>;

namespace CellularLinks {

void Register() {
    Comm::RegisterLink({"cellular unit", [] { return CommMode == CommModes::LocalCelvox; },
                        [] { return std::make_unique<CellularLink<SerialLink>>("cellular unit"); }});
    Comm::RegisterLink({"cellular unit by modem", [] { return CommMode == CommModes::RemoteModem && CelvoxLink != 0; },
                        [] { return std::make_unique<CellularLink<ModemLink>>("cellular unit by modem"); }});
    Comm::RegisterLink({"gprs", [] { return CommMode == CommModes::Gprs && CelvoxLink != 0; },
                        [] { return std::make_unique<CellularLink<TcpLink>>("gprs"); }});
}

}  // namespace CellularLinks
