#pragma once
// Plugs the modem link into the rest of the program: the main window's tick,
// start-up and exit, the engine's questions about the modem, the device-window
// factory's added answer time, the general settings dialog's modem buttons, the
// modem bar on the main window and the modem configuration command.
class QWidget;

namespace ModemWiring {

void Install();

// Exit while a call stands: asks whether to hang up (text 86) and, on Yes,
// starts the hang-up, a dialogue of its own; once it has ended the main window
// closes, or, the hang-up not confirmed, asks first (text 88). False keeps the
// program open for now.
bool CloseAppConnection();
// Disconnect All in remote-modem mode: starts the hang-up, a dialogue of its
// own (the modem busy meanwhile), unless the call must be kept.
void HangUpAfterDisconnectAll();
// The modem configuration command: the port opened when needed, then ModemConfig.
void ConfigureModem(QWidget* owner);

}  // namespace ModemWiring
