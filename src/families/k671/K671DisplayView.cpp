/*
 * Finds a device's open main window and casts it to the display interface, giving null when the
 * number, window or class does not fit.
 */
#include "families/k671/K671DisplayView.h"

#include "registry/DeviceRecord.h"
#include "registry/DeviceWindow.h"

K671DisplayView* K671DisplayViewOf(int device) {
    if (device < 1 || device > MaxDevices) return nullptr;
    const DeviceRecord& r = Devices[static_cast<size_t>(device)];
    if (r.DeviceWindowOpen == 0 || !r.DeviceWindow) return nullptr;  // the reference may outlive its window
    return dynamic_cast<K671DisplayView*>(r.DeviceWindow.get());
}
