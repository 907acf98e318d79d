#pragma once
// The commands of the main window's Network and Device menus and of the
// network tree: the device of the tree's selected row, Connect, Disconnect,
// Connect All, Disconnect All, Close All, Enable, Disable and the Network
// menu's dialogs. Install() gives the main window's items their commands.
#include <cstdint>
#include <functional>

#include "registry/NetworkTree.h"

class QDialog;

class MDIDevFrame;

namespace Menu {

// Language texts of these commands.
enum Texts : int {
    TxtNotAnswering = 647,       // the device does not answer: nothing opens
    TxtNotAnsweringTitle = 658,
    TxtWindowsOpen = 644,        // close the device windows first
    TxtMenuSuffix = 336,         // caption suffix of a dialog opened from the menus
    TxtTreeSuffix = 1200,        // caption suffix of a dialog opened from the tree
    TxtDisconnectAll = 304,
    TxtDisconnectAllTitle = 306,
    TxtDisableAsk1 = 279,        // "device" & n & text 301: disconnect it? / title 302
    TxtDisableAsk2 = 301,
    TxtDisableTitle = 302,
    TxtNoPhone = 5299,
    TxtNoMaster = 5300,
    TxtNoPhoneNoMaster = 5301,
    TxtNoLocation = 7660,        // Connect All: no location is selected
    TxtNoDeviceToConnect = 7661, // Connect All: %v has no configured and enabled device
    TxtConnectAllTitle = 7662,
    TxtConnectNotAnswered = 7674, // Connect: device %v gave no answer
    TxtConnectNotAnsweredOverGprs = 7677, // the same on a GPRS site: its address, port and unit
};

// The device and the row of the tree's selected row (registry/NetworkTree.h).
using Registry::SelectedTreeDevice;
using Registry::SelectedTreeRow;

// The settings report of the tree's selected device to a file (the settings
// editors' Save button); true when written.
bool SaveSettingsToTXTFile();

// Enables the Device menu while the tree has a row and no wait dialog is open
// (and allowed: the wait dialog passes false as it opens).
void EnableDeviceMenu(bool allowed = true);

// Rebuilds the tree for the location of the selected row.
void RefreshTree();

// Device commands; `device` is a slot 1..31.
// Connect: opens the port when needed and starts the connect; once the device
// has its outcome, opens its window for treeRow (or tells that it gave no
// answer) and rebuilds the tree. True when the connect was started.
bool ConnectDevice(int16_t device, int treeRow);
// Disconnect: unloads the device's window (whose unload disconnects), or
// disconnects directly when it has no window; rebuilds the tree.
void DisconnectDevice(int16_t device);
// Connect All: every configured and enabled device of the selected location;
// with none (no location selected, or none configured and enabled) it tells
// the operator why and connects nothing.
void ConnectAll();
void DisconnectAll();   // asks first
void CloseAll();
void EnableDevice(int16_t device);
void DisableDevice(int16_t device);

// Network menu.
void LoadNetCfg();               // network settings dialog, refused while a device window is open
void LoadLocCfg(bool fromPopup); // locations dialog, refused while a window of the location is open
void LocInfo();                  // location information dialog

// The location check before a remote-modem call: bit 0 no phone number, bit 1
// no master device (both read "----" when missing).
int LocationCheck();

// At start-up, once the network window shows: a network of one location has
// that location selected as a click on its row selects it, so that its devices
// are loaded and the Device commands find them.
void SelectStartLocation();

// How the Network menu shows its dialogs (default: modally; tests replace it).
extern std::function<void(QDialog&)> ShowModal;

// Gives the main window's Network and Device items their commands.
void Install(MDIDevFrame& frame);

}  // namespace Menu
