/*
 * Finds a device's open settings window and casts it to the editor interface, giving null when the
 * number, window or class does not fit.
 */
#include "families/k671/K671SettingsView.h"

#include "registry/DeviceRecord.h"
#include "registry/DeviceWindow.h"

K671SettingsView* K671SettingsViewOf(int device) {
    if (device < 1 || device > MaxDevices) return nullptr;
    const DeviceRecord& r = Devices[static_cast<size_t>(device)];
    if (r.SettingsWindowOpen == 0 || !r.SettingsWindow) return nullptr;  // the reference may outlive its window
    return dynamic_cast<K671SettingsView*>(r.SettingsWindow.get());
}
