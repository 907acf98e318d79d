#pragma once
// Program-wide values that the main window owns or gives their first value at
// start-up. Flags that other code compares as numbers keep their -1 / 0 form.
#include <array>
#include <cstdint>
#include <string>

#include "links/ModemLinkState.h"
#include "logs/LogFile.h"
#include "registry/NetworkTree.h"

namespace AppState {

// The program folder is Platform::ProgramFolder(); the product ini path,
// HelpFilePath, DaysInMonth and CurrentLanguage are the application services' values.

// AppClosing (-1 while the program closes) is the device-window factory's value.

// Base of the program's resource string numbers (0 once the menus are set up).
inline int16_t ResStringBase = 0;
// The registry's (registry/NetworkTree.h): -1 while the network window is loaded.
inline int16_t& NetWindowLoaded = Registry::NetWindowLoaded;
inline std::string& GprsCall = ::GprsCall;  // the GPRS link's (links/ModemLinkState.h)

// Commands of the main window and the device windows share these.
inline int16_t& SelectedDevice = Registry::SelectedDevice;
inline int16_t AskLogFileName = 0;
inline int16_t ConnectingAll = 0;
// The log viewer's (logs/LogFile.h).
inline int16_t& OpenLogAtOnce = LogViewer::OpenLogAtOnce;
inline int16_t& CloseLogOnCancel = LogViewer::CloseLogOnCancel;

// The 1234 ms timer's re-entry guard.
inline bool TickFree = true;

// DebugMode, SerialRxOverflow, TcpReceiveBuffer and TcpReceiveLength are the
// engine's values (engine/EngineState.h).

// Gives every value above its start-up state.
void ResetForStartUp();

}  // namespace AppState
