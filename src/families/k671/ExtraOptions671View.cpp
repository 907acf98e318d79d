/*
 * Finds a device's open special-options window and casts it, giving null for a bad number, a
 * closed window or a window of another class.
 */
#include "families/k671/ExtraOptions671View.h"

#include "registry/DeviceRecord.h"
#include "registry/DeviceWindow.h"

Special671View* Special671ViewOf(int device) {
    if (device < 1 || device > MaxDevices) return nullptr;
    const DeviceRecord& r = Devices[static_cast<size_t>(device)];
    if (r.SpecialWindowOpen == 0 || !r.SpecialWindow) return nullptr;  // the reference may outlive its window
    return dynamic_cast<Special671View*>(r.SpecialWindow.get());
}
