#pragma once
// What the KV 671 family code tells an open KV 671 settings editor. The editor
// implements it; the code reaches it as ViewOf<K671SettingsView>(device).
#include "families/common/window/DeviceViews.h"

class K671SettingsView {
public:
    virtual ~K671SettingsView() = default;
    // The measure mode (0 pH, 1 ORP) changed or was read: captions and layout anew.
    virtual void InitInstrument(int measureMode) = 0;
    // Enables the editor's controls again from the entries' Requested flags.
    virtual void Config() = 0;
};
