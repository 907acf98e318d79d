#pragma once
// The once-a-second refresh of the open windows of every device, after the
// polling: the device window's lamps, display and log records, the lost-
// connection step, and the status lines of the settings, special-options, remote
// keypad and log lots windows.

// The language texts of the settings window's status line.
namespace SettingsStatusTexts {
constexpr int Reading = 1700;       // "Reading settings from the instrument..."
constexpr int Sending = 1701;       // "Sending settings to the instrument..."
constexpr int UpToDate = 1702;      // "Settings are up to date."
constexpr int NotConnected = 1703;  // "Device not connected."
constexpr int NotAnswering = 1704;  // "Device not answering."
constexpr int Saved = 1705;         // "Settings saved in the instrument."
constexpr int SetsRefused = 1706;   // "The instrument refused some settings."
constexpr int SaveRefused = 1707;   // "The instrument refused to save the settings."
// Every setting a Set sent was taken (state 11, then 2).
constexpr int Sent = 7956;          // "The new settings were sent to the instrument."
}  // namespace SettingsStatusTexts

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
// The settings status step by the name the once-a-second refresh calls it by.
inline void ShowSettingsStatus(int device) { UpdateSettingsWindowStatus(device); }
void ShowSpecialWindowStatus(int device);
void ShowLogWindowStatus(int device);
void UpdateKeypadStatusBar(int device);

// The analyzer log download knows the log window step by this name.
inline void UpdateLogWindowStatus(int device) { ShowLogWindowStatus(device); }

}  // namespace Global
