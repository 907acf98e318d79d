#pragma once
// The device window of a basic pH controller: the basic controllers' device
// window with the family's front panel (the display with its pH, mV and
// temperature readings and two lamps). The rules live in PHCode; this class
// shows what they compute.
#include <string>

#include "families/basic/BasicDeviceWindow.h"
#include "families/ph/PHCode.h"

class DevPH : public BasicDeviceWindow {
    Q_OBJECT
public:
    explicit DevPH(QWidget* parent = nullptr);

    // DeviceWindow
    bool valid(int paramIndex, std::string& pValue, int NrOfDevice, bool UpdateParamTable) override;
    void UpdateLedsStatus() override;
    void UpdateLCD() override;
    void InitDevEngine(int device) override;

    void InitMeasParams(int device);

protected:
    void LoadPanel() override;
    std::vector<std::optional<std::string>> ComposeLogRow() override;
};
