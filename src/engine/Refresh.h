#pragma once
// The once-a-second refresh of the open windows of every device, after the
// polling: the device window's lamps, display and log records, the lost-
// connection step, and the status lines of the settings, special-options, remote
// keypad and log lots windows.
namespace Core {

void RefreshDeviceWindows();
// 5 not connected, 6 not answering, 0 reading, 1 writing, 3 settings not all
// valid yet, 2 all valid, and the KV 676 save states 7 (saved), 8 (sets
// refused), 9 (save refused) and 10 (all valid, after a transaction that ended
// without the instrument's answer).
int GetSettingsWindowState(int device);
// From the last command sent: 1 a read, 2 a write, 3 a special command, 4 other.
// A KV 676 transfer queues its save command once no set is left, and counts as a
// write until it ends.
int GetDeviceBusyState(int device);

}  // namespace Core

namespace Global {

// The lost-connection step of a device with an open window.
void HandleLostConnection(int device);
void UpdateSettingsWindowStatus(int device);
void ShowSpecialWindowStatus(int device);
void ShowLogWindowStatus(int device);
void UpdateKeypadStatusBar(int device);

// The names other parts of the program know these steps by.
inline void UpdateSettingsWindowState(int device) { UpdateSettingsWindowStatus(device); }
inline void ShowSettingsStatus(int device) { UpdateSettingsWindowStatus(device); }
inline void ShowSettingsWindowStatus(int device) { UpdateSettingsWindowStatus(device); }
inline void UpdateSpecialWindowStatus(int device) { ShowSpecialWindowStatus(device); }
inline void UpdateLogWindowStatus(int device) { ShowLogWindowStatus(device); }
inline void HandleDeviceNotAnswering(int device) { HandleLostConnection(device); }
inline void UpdateLostConnectionState(int device) { HandleLostConnection(device); }
inline void UpdateLostConnection(int device) { HandleLostConnection(device); }

}  // namespace Global
