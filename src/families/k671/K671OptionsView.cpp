/*
 * Finds a device's open options window and casts it to the family's interface, or gives null. The
 * cast needs the complete QWidget type.
 */
#include "families/k671/K671OptionsView.h"

#include <QWidget>

#include "registry/DeviceRecord.h"
#include "registry/DeviceWindow.h"

K671OptionsView* K671OptionsViewOf(int device) {
    if (device < 1 || device > MaxDevices) return nullptr;
    const DeviceRecord& r = Devices[static_cast<size_t>(device)];
    if (r.OptionsWindowOpen == 0 || !r.OptionsWindow) return nullptr;  // the reference may outlive its window
    return dynamic_cast<K671OptionsView*>(r.OptionsWindow.data());
}
