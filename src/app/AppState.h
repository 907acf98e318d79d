#pragma once
// Program-wide values that the main window owns or gives their first value at
// start-up. Flags that other code compares as numbers keep their -1 / 0 form.
#include <cstdint>

namespace AppState {

// The program folder is Platform::ProgramFolder(); the product ini path,
// HelpFilePath, DaysInMonth and CurrentLanguage are the application services' values.

// AppClosing (-1 while the program closes) is the device-window factory's value.
// The other modules' values that the main window uses keep their one name:
// Registry::NetWindowLoaded (-1 while the network window is loaded) and
// Registry::SelectedDevice (registry/NetworkTree.h), GprsCall
// (links/ModemLinkState.h), LogViewer::OpenLogAtOnce and CloseLogOnCancel
// (logs/LogFile.h).

// Base of the program's resource string numbers (0 once the menus are set up).
extern int16_t ResStringBase;

// Commands of the main window and the device windows share these.
extern int16_t AskLogFileName;
extern int16_t ConnectingAll;

// The 1234 ms timer's re-entry guard.
extern bool TickFree;

// SerialRxOverflow, TcpReceiveBuffer and TcpReceiveLength are the engine's
// values (engine/EngineState.h); DebugMode is the trace's (platform/Trace.h).

}  // namespace AppState
