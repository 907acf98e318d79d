#pragma once
// The pop-up menus: the device pop-up that device windows show on a right-button
// press (they set its items' states by name right before), the log pop-up of
// their log grids, and the location pop-up of the network tree. Each item runs
// the main window's command for the device of the tree's selected row.
#include <cstdint>
#include <string>

#include "registry/DeviceWindowFactory.h"

class QAction;
class QMenu;
class QPoint;

namespace Menu {


QMenu* popupDevMenu();
QMenu* popupLogMenu();
// An item of any of the three by name (null when there is none).
QAction* PopupItem(const std::string& name);

// The main window's own handler, run whenever the device pop-up opens.
void PreparePopupDevMenu();
// The Device menu's items that open a family's dialog, enabled only for a
// device whose family has it; run whenever the Device menu opens.
void PrepareDeviceMenu();
// The same items set again for the device of the tree's selected row, as its
// state is now, without changing SelectedDevice: run when the selected row
// changes and once a second, so that the items follow the device at once.
void UpdateDeviceMenu();
// The device pop-up of a device window, with the states the window gives its
// items, and the log pop-up of its log grid, at the pointer.
void ShowDevicePopup(int16_t device, const DevMenuState& menu);
void ShowLogPopup(int16_t device);
// Shows the location pop-up at the pointer.
void ShowLocationMenu();

}  // namespace Menu
