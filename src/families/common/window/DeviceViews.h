#pragma once
// A device's open window as one of the views a family's code talks to (what
// the family tells its device window, its settings editor, its options or
// special-options dialog). The device record keeps the device's windows; the
// view is the first open one that implements it.
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindow.h"

namespace DeviceViews {

// The window as a T when it is open and implements T (its reference may
// outlive the window: it reads as null then).
template <class T, class W>
T* AsView(int16_t open, W* window) {
    return open != 0 && window ? dynamic_cast<T*>(window) : nullptr;
}

}  // namespace DeviceViews

// The device's open window implementing T; null when none is open or the
// device number is outside 1..31.
template <class T>
T* ViewOf(int device) {
    if (device < 1 || device > MaxDevices) return nullptr;
    const DeviceRecord& r = Devices[static_cast<size_t>(device)];
    using DeviceViews::AsView;
    if (T* v = AsView<T>(r.DeviceWindowOpen, r.DeviceWindow.get())) return v;
    if (T* v = AsView<T>(r.SettingsWindowOpen, r.SettingsWindow.get())) return v;
    if (T* v = AsView<T>(r.OptionsWindowOpen, r.OptionsWindow.data())) return v;
    if (T* v = AsView<T>(r.SpecialWindowOpen, r.SpecialWindow.get())) return v;
    if (T* v = AsView<T>(r.KeypadWindowOpen, r.KeypadWindow.get())) return v;
    if (T* v = AsView<T>(r.LogLotsWindowOpen, r.LogLotsWindow.get())) return v;
    return AsView<T>(r.LogDataWindowOpen, r.LogDataWindow.data());
}
