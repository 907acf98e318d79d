#pragma once
// The entry points through which the main window's timers and commands reach
// the communication engine and the modem/cellular/TCP links. Each is a function
// object whose default is the engine's procedure where it exists (EngineEntry.cpp);
// the link code plugs its procedures in when it starts; an empty one does nothing
// (or answers with the neutral value noted). Tests replace them to record calls.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace EngineEntry {

struct Engine {
    // 20 ms: the transmit/receive scheduler.
    std::function<void()> SerialManagerTick;
    // Between ticks: bytes arrived on the link's descriptor (-1: none).
    std::function<void()> LinkReadable;
    std::function<int()> LinkDescriptor;
    // 1000 ms: the engine's second (answer dispatch, polling of each device
    // slot, refresh), then, from the event loop once the tick has returned,
    // the step after it (what a connect found, the windows of devices that
    // answered late; either may ask the operator while the timers go on).
    std::function<void()> SecondTick;
    std::function<void()> AfterSecondTick;
    // Start-up: the device table to its defaults, then the locations.
    std::function<void()> ResetDeviceTable;
    std::function<void()> InitLocations;
    // Work Online: true when the engine allows the new state (empty: allowed).
    std::function<bool(bool online)> ChangeWorkOnlineState;
    std::function<void()> DisconnectAllAndCloseWindows;
    // The serial port's DTR line (lowered before a restart for a new language).
    std::function<void(bool on)> SetDtr;
    // The communication mode in force (default: the communication settings' CommMode).
    std::function<int()> CommMode;
    // The command-line provisioning.
    std::function<void(const std::vector<std::string>& args)> ProcessCommandLine;
};

struct Links {
    // Every 1234 ms tick in the remote-modem mode.
    std::function<void()> ManageModemLink;
    // Every third 1234 ms tick.
    std::function<void()> RelayoutInModemMode;
    // Call statistics and modem settings at start-up and exit.
    std::function<void()> LoadCallStatistics;
    std::function<void()> ResetCallStatistics;
    std::function<void()> SaveCallStatistics;
    std::function<void()> ResetCallTiming;
    std::function<void()> LoadModemSettings;
    std::function<void()> SaveModemSettings;
    // Exit: true when the modem line is busy (the main window then stays open).
    std::function<bool()> IsModemBusy;
    // Exit while a call is up: ask and hang up; false cancels the close.
    std::function<bool()> CloseAppConnection;
    // A TCP close by the peer that nobody expected: end the cellular session, close the link.
    std::function<void()> ClearCelvoxSession;
    std::function<void()> CloseTcpLink;
};

Engine& engine();
Links& links();

// Puts every hook back to its default: the procedures that exist, empty for
// the others (tests).
void Reset();

// Calls that tolerate an empty hook.
inline void Call(const std::function<void()>& f) { if (f) f(); }
int CommMode();

}  // namespace EngineEntry
