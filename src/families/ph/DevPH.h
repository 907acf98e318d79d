#pragma once
// The device window of a basic pH controller: the basic controllers' device
// window with the family's front panel, a display with its pH, mV and
// temperature readings and two lamps. The rules live in PHCode.
#include "families/basic/BasicDeviceWindow.h"
#include "families/ph/PHCode.h"

class DevPH : public BasicDeviceWindow {
    Q_OBJECT
public:
    explicit DevPH(QWidget* parent = nullptr);
    void UpdateLCD() override;

protected:
    void LoadPanel() override;
};
