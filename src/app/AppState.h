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
extern int16_t ResStringBase;
// The registry's (registry/NetworkTree.h): -1 while the network window is loaded.
inline int16_t& NetWindowLoaded = Registry::NetWindowLoaded;
inline std::string& GprsCall = ::GprsCall;  // the GPRS link's (links/ModemLinkState.h)

// Commands of the main window and the device windows share these.
inline int16_t& SelectedDevice = Registry::SelectedDevice;
extern int16_t AskLogFileName;
extern int16_t ConnectingAll;
// The log viewer's (logs/LogFile.h).
inline int16_t& OpenLogAtOnce = LogViewer::OpenLogAtOnce;
inline int16_t& CloseLogOnCancel = LogViewer::CloseLogOnCancel;

// The 1234 ms timer's re-entry guard.
extern bool TickFree;

// DebugMode, SerialRxOverflow, TcpReceiveBuffer and TcpReceiveLength are the
// engine's values (engine/EngineState.h).

// Gives the values above that are the main window's own their start-up state
// (registered with the program state; the others' owners reset theirs).
void ResetForStartUp();

}  // namespace AppState
