#pragma once
// An ORP controller's device window: the basic controllers' window whose
// display shows the mV reading in large type and the temperature below it,
// beside the control and alarm lamps. MVCode holds the rules it shows.
#include "families/basic/BasicDeviceWindow.h"
#include "families/orp/MVCode.h"

class DevMV : public BasicDeviceWindow {
    Q_OBJECT
public:
    explicit DevMV(QWidget* parent = nullptr);
    void UpdateLCD() override;

protected:
    void LoadPanel() override;
};
