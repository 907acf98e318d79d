#pragma once
// What the KV 671 device window's answer check and the family code tell an open
// KV 671 special-options dialog. The dialog implements it; the code reaches it
// as ViewOf<Special671View>(device).
#include "families/common/window/DeviceViews.h"
#include "families/k671/pH671Code.h"

class Special671View {
public:
    virtual ~Special671View() = default;
    // The events tab after an answer about control (C00): its title while control is off.
    virtual void SetLogRequestButton(int device) = 0;
    // The event list from the decoded event log.
    virtual void DisplayLogRecords() = 0;
    // The "Control Status" warning of the events tab.
    virtual void ShowControlStatus(const pH671Code::ControlStatusLabel& label) = 0;
};
