#pragma once
// What the once-a-second engine work and the connection life cycle call in parts
// of the program that come later (the main window, the log windows, the families,
// the modem and cellular-unit link). Each part installs its own function at
// start-up; an empty hook does the documented default. What a family adds is
// asked of its descriptor (registry/FamilyDescriptor.h), not through a hook.
#include <cstdint>
#include <functional>
#include <string>

namespace LifeHooks {

// --- registry and main window
// Global::IsModelInAppConfig: -1 when table ApplicationConfig lists the pair.
// Default: the registry's table lookup.
extern std::function<int16_t(const std::string& model, const std::string& variant)> IsModelInAppConfig;
// Global::UnloadDeviceForms: unloads every window of the device. Default: the
// engine closes the windows whose open flag is set.
extern std::function<void(int16_t device)> UnloadDeviceForms;
// Global::CloseDeviceLogData: closes the device's log workbook binding. Default: nothing.
extern std::function<void(int16_t device)> CloseDeviceLogData;
// Global::AdjustPollPeriods (opening flag -1/0, device). Default: the engine's own rule.
extern std::function<void(int16_t opening, int16_t device)> AdjustPollPeriods;
// Starts and stops the 20 ms scheduler timer and sets the intervals of the
// three timers in ms, -1 leaving one as it is. Default: nothing (the tests drive
// the ticks).
extern std::function<void(bool run)> RunSerialManagerTimer;
extern std::function<void(int serialManagerMs, int tmrMeasQueryMs, int measQueryMs)> SetTimerIntervals;
extern std::function<int()> SerialManagerInterval;
// Unloads the graph print window and the graph window. Default: nothing.
extern std::function<void()> UnloadGraphWindows;
// Enables or disables the Device menu while the wait dialog is shown. Default: nothing.
extern std::function<void(bool enabled)> EnableDeviceMenu;

// --- modem and cellular-unit link
// The cellular unit's log-in, a dialogue of its own (its waits are states its
// timer advances): `done` (if any) gets whether the link stands once it has
// ended, at once when it stands already. Default: the link stands.
extern std::function<void(std::function<void(bool loggedIn)> done)> ConnectCelvox;
// The unit's disconnect, a dialogue of its own. Default: nothing.
extern std::function<void()> DisconnectCelvox;
extern std::function<bool()> EndCallRequested;  // default: false
extern std::function<int()> ModemState;         // default: 104 (connected)
extern std::function<int()> ModemDelayMs;       // [Modem] Delay; default 0

// --- instrument log download (the paged log of the families that keep one;
// families/common/logs/InstrumentLog installs them)
extern std::function<void(int16_t device)> CancelLogPageRequests;
extern std::function<void(int16_t device, int result)> ShowLogCommandResult;
extern std::function<void(int16_t device)> PollLogEraseEnd;

// Restores every hook to its default (tests).
void ResetAll();

}  // namespace LifeHooks
