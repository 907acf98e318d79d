#pragma once
// The device window of a basic pH controller: the shared device window with
// the family's front panel (the display with its pH, mV and temperature
// readings and two lamps) and its twelve-key keypad. The rules live in PHCode;
// this class shows what they compute.
#include <string>

#include "families/common/Checking.h"
#include "families/common/DeviceWindowBase.h"
#include "families/ph/PHCode.h"

class DevPH : public DeviceWindowBase, public PHCode::SettingItems, public Checking::RelaySettings {
    Q_OBJECT
public:
    explicit DevPH(QWidget* parent = nullptr);

    // DeviceWindow
    bool valid(int paramIndex, std::string& pValue, int NrOfDevice, bool UpdateParamTable) override;
    void UpdateLedsStatus() override;
    void UpdateLCD() override;
    void InitDevEngine(int device) override;

    // RelaySettings: the model's relay settings and its relay table.
    Checking::RelayFlags RelaySettingFlags() const override;
    int RelayModeOffset() const override;

    void InitMeasParams(int device);
    PHCode::PanelColours Colours() const { return colours_; }

protected:
    void LoadPanel() override;
    std::vector<std::optional<std::string>> ComposeLogRow() override;
    int KeyCode(int key) const override;

private:
    void ApplyColours();
    PHCode::PanelColours colours_;
};
