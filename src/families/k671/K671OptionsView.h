#pragma once
// What the KV 671 family code tells an open KV 671 options window. The window
// implements it; the code reaches it as ViewOf<K671OptionsView>(device).
#include "families/common/window/DeviceViews.h"

class K671OptionsView {
public:
    virtual ~K671OptionsView() = default;
    // Adapts the reading and log-column check boxes to the measure mode.
    virtual void DynamicInitpH671(int device) = 0;
};
