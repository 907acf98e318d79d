#pragma once
// What the KV 671 family code tells an open KV 671 options window. The window
// implements it; the code reaches it through the device record's options window.
class K671OptionsView {
public:
    virtual ~K671OptionsView() = default;
    // Adapts the reading and log-column check boxes to the measure mode.
    virtual void DynamicInitpH671(int device) = 0;
};

// The device's open options window as a KV 671 options window; null when none.
K671OptionsView* K671OptionsViewOf(int device);
