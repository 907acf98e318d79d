#pragma once
// Plugs the cellular-unit and GPRS links into the program: the three links of
// the link manager, the log-in before a device starts and the disconnect after
// the last one (the engine), the TCP close by the unit (the main window), the
// general settings dialog's password button and link-flag resets, the log-in
// answer of a unit behind a modem call, and the wait window.
#include "links/CelvoxPI.h"

class WaitCelvox;

namespace CellularWiring {

// After ModemWiring::Install.
void Install();

}  // namespace CellularWiring

namespace WaitCelvoxWindows {
// The log-in's wait window on the main window, for CelvoxPI::SetWaitHost.
CelvoxWaitHost& Host();
// The wait window shown now (null when none).
WaitCelvox* Current();
}  // namespace WaitCelvoxWindows
