#pragma once
// Opening a device's window: the one factory that makes the window of the family
// serving the device's model, lets the family set up the device's command tables,
// prepares the log workbook when logging is on, and registers the window. Also the
// small procedures through which the rest of the program reaches an open device window.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class DeviceWindow;

// A place of the device windows' cascade, in twips from the main window's
// client area.
struct CascadePlace {
    int Left = 0;
    int Top = 0;
};

// Result of opening a device window.
enum WindowOpenResult : int16_t {
    WindowOpenDone = 3,        // also when nothing was opened
    WindowOpenError = 2,       // a run-time error stopped the opening
    WindowOpenLogHeader = 4,   // the device row of the log workbook was not written
};

// The program is closing: a device window's unload handling then asks nothing,
// leaves the tree alone and clears the device's window reference and open flag.
extern int16_t AppClosing;

// The device pop-up menu as a device window prepares it. Whether the items of
// the families' dialogs work is the main window's to say; a window may show or
// hide them (nothing: they stay as they were).
struct DevMenuState {
    bool connectEnabled = false, disconnectEnabled = false, enableEnabled = false, disableEnabled = false,
         optionsEnabled = false, settingsEnabled = false, deviceLogEnabled = false, deviceLogChecked = false,
         graphicLogEnabled = false;
    // The family dialogs' items of the pop-up, set afresh for every pop-up:
    // Special Options, Remote Control (with the separator after them) and
    // Instrument Log Data are hidden unless the device's family shows them.
    bool specialOptionsShown = false;
    bool remoteControlShown = false;
    bool instrumentLogShown = false;
};

// Services of other subsystems that the factory and the device windows call. Each subsystem
// registers its own at start-up; a service left empty does nothing (the workbook
// services then answer "not prepared" / "not written").
struct DeviceWindowServices {
    // Engine: clear the device's after-connect refresh flag.
    std::function<void(int16_t device)> ClearAfterConnectRefresh;
    // Engine: Core::DisconnectDevice.
    std::function<void(int16_t device)> DisconnectDevice;
    // Engine: make the device's link object if missing and tell it the model code.
    std::function<void(int16_t device, const std::string& code)> SetLinkDeviceType;
    // Engine: CommandTable(device, entry).Value := value.
    std::function<void(int16_t device, int entry, int16_t value)> SetCommandValue;
    // Main window: Global::AdjustPollPeriods.
    std::function<void(int16_t opening, int16_t device)> AdjustPollPeriods;
    // Modem link: Modem::AddModemDelay.
    std::function<void(int16_t device)> AddModemDelay;
    // Log workbooks: Global::CreateDeviceLogFile (as the device is connected)
    // and Global::WriteLogFileHeader.
    std::function<bool(int16_t device)> CreateDeviceLogFile;
    // Log workbooks: the device's workbook could not be created or written
    // (DeviceLogFile::Unwritable): its window opens without logging.
    std::function<bool(int16_t device)> LogWorkbookUnwritable;
    std::function<bool(int16_t device, const std::string& type, const std::string& model)> WriteLogFileHeader;
    // Log downloads: is a log page transfer running (state 23)?
    std::function<bool()> LogTransferActive;
    // Main window: show the window as its child (modeless); default: DeviceWindow::Show.
    std::function<void(DeviceWindow& window)> ShowWindow;
    // Main window: the cascade places worked out anew (beside the network window
    // when it is shown, below the modem bar in remote-modem mode) and the place
    // of a slot (1..64); default: Registry::CascadeSlot with neither.
    std::function<CascadePlace(int slot)> CascadeSlotPlace;
    // Main window: the device and log pop-up menus of a device window, at the
    // pointer; the device pop-up with the states the window gives its items.
    std::function<void(int16_t device, const DevMenuState& menu)> PopupDevMenu;
    std::function<void(int16_t device)> PopupLogMenu;
    // Main window: InstrumentSet, the settings editor of the device (its
    // refusals first), as a keypad button of a device window opens it.
    std::function<void(int16_t device)> OpenSettings;
};

namespace Registry {
DeviceWindowServices& Services();
// The cause of the last failed opening, for its message.
const std::string& LastOpenFailure();
constexpr int TextOpenFailed = 4723;
constexpr int TextOpenFailedTitle = 4724;
constexpr int TextLogHeaderFailed = 4725;

// The place of cascade slot `slot` for a network window netWidth twips wide (0
// when hidden) and a first top of firstTop: slot 1 at (netWidth, firstTop), each
// next one 330 twips right and down, slot 23 back at firstTop and 1320 right of
// slot 1; slots outside 1..31 at (0, 0).
CascadePlace CascadeSlot(int slot, int netWidth, int firstTop);
}  // namespace Registry

namespace Global {

int16_t CreateDeviceWindow(const std::string& code, int16_t device, int16_t treeRow);
void OpenDeviceWindow(int16_t device, int16_t treeRow);
void UnloadAllDeviceWindows();
void UnloadDeviceForms(int16_t device);
void UpdateKeypadFrame(int16_t device);
void UpdateDblClickLabel(int16_t device);
void ShowTempUnitLabel(int16_t device);
int16_t IsOtherDeviceConnected(int16_t device);
int16_t IsLogTransferActive();
int16_t GetConnectedLocation();

}  // namespace Global
