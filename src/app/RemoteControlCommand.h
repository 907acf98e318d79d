#pragma once
// The Remote Control command of the Device menu and the device pop-up: the
// keypad works the line for one device alone, so other connected devices are
// disconnected first when the operator agrees.
#include <cstdint>

namespace Menu {

enum RemoteControlTexts : int {
    TxtOthersConnected = 4212,  // other devices are connected: disconnect them?
    TxtRemoteControlTitle = 4213,
};

// The common refusals; then, when another device is connected, the question
// (text 4212); Yes closes the others, No opens nothing; then the family's keypad.
void RemoteControlCommand(int16_t device, int captionText);

}  // namespace Menu

namespace Remote {

// Closes the identification wait window, then disconnects every other connected
// device, drops its wait for the modem line and unloads its device window
// (which closes without asking meanwhile).
void CloseOtherDeviceWindows(int16_t device);

}  // namespace Remote
