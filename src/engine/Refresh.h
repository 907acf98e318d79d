#pragma once
// The once-a-second refresh of the open windows of every device, after the
// polling: the device window's lamps, display and log records, the lost-
// connection step, and the status lines of the settings, special-options, remote
// keypad and log lots windows.
#include "engine/SerialClass.h"

// The language texts of the settings window's status line.
namespace SettingsStatusTexts {
constexpr int Reading = 1700;       // "Reading settings from the instrument..."
// After it, how far the read has come: "%v of %v" (the settings read, those asked for).
constexpr int ReadCount = 7962;
constexpr int Sending = 1701;       // "Sending settings to the instrument..."
constexpr int UpToDate = 1702;      // "Settings are up to date."
constexpr int NotConnected = 1703;  // "Device not connected."
constexpr int NotAnswering = 1704;  // "Device not answering."
constexpr int Saved = 1705;         // "Settings saved in the instrument."
constexpr int SetsRefused = 1706;   // "The instrument refused some settings."
constexpr int SaveRefused = 1707;   // "The instrument refused to save the settings."
// Every setting a Set sent was taken (SettingsWindowStates::SetAnswered, then UpToDate).
constexpr int Sent = 7956;          // "The new settings were sent to the instrument."
}  // namespace SettingsStatusTexts

// The states of a device's settings window that its status line shows.
namespace SettingsWindowStates {
enum : int {
    Reading = 0,              // a read of the settings is on its way
    Writing = 1,              // a write is on its way
    UpToDate = 2,             // every setting asked for is valid
    NotAllValid = 3,          // read, but not every setting asked for is valid yet
    NotConnected = 5,
    NotAnswering = 6,
    // After a settings transaction (a family whose descriptor has
    // Line.SettingsTransaction), every setting valid again:
    Saved = 7,                // the instrument saved the settings
    SetsRefused = 8,          // it refused some of the sets
    SaveRefused = 9,          // it refused the save
    TransactionFailed = 10,   // the transaction ended without its answer
    // Without a transaction: every write of a Set answered and each setting
    // valid again (the Set is over).
    SetAnswered = 11,
    // After a transaction whose save went unanswered: the settings read back
    // since do not all hold the values sent, or they do.
    SaveUnconfirmed = 12,
    SaveUnconfirmedHeld = 13,
};
}  // namespace SettingsWindowStates

// What a device is busy with, by the template type of the last command sent
// to it (Core::GetDeviceBusyState).
namespace DeviceBusyStates {
enum : int {
    Reading = 1,  // a read: calibration, a setting, device information
    Writing = 2,  // a write: a setting set, a stored value sent
    Special = 3,  // a special command
    Other = 4,    // anything else (measurements, status, keys, ...)
};
}  // namespace DeviceBusyStates

namespace Core {

void RefreshDeviceWindows();
// The read of the device's settings that its editor waits for (its first
// read, a Request, the read-back after a Set): it runs from the moment a
// settings read is queued ahead of the polling until the last answer of the
// reads queued so is dispatched, and how far it has come
// (SerialClass::SettingsReadProgress). The one rule of the settings window's
// reading state, of its count and of Set greyed meanwhile.
SerialClass::SettingsRead SettingsReadProgress(int device);
// The state of the device's settings window (SettingsWindowStates). Only reads.
int GetSettingsWindowState(int device);
// From the last command sent (DeviceBusyStates): a read, a write, a special
// command or other; Writing while a settings transaction's transfer is
// pending (its family closes it once no set is left, at the settings window's
// status step). Only reads.
int GetDeviceBusyState(int device);

}  // namespace Core

namespace Global {

// The lost-connection step of a device with an open window.
void HandleLostConnection(int device);
void UpdateSettingsWindowStatus(int device);
// While the state of the device's settings window is reading, the window shows
// it at once (the reading text with the read's count, Set greyed), as the
// settings status step does: an editor that has just queued its read, and on
// every tick of the line (FollowSettingsReads), so that the count follows the
// answers as they come in and reaches every setting asked for before the
// step that dispatches the last answer says the settings are up to date.
void FollowSettingsRead(int device);
void FollowSettingsReads();
// The settings status step by the name the once-a-second refresh calls it by.
inline void ShowSettingsStatus(int device) { UpdateSettingsWindowStatus(device); }
void ShowSpecialWindowStatus(int device);
void ShowLogWindowStatus(int device);
void UpdateKeypadStatusBar(int device);

// The analyzer log download knows the log window step by this name.
inline void UpdateLogWindowStatus(int device) { ShowLogWindowStatus(device); }

}  // namespace Global
