#pragma once
// The device window of the basic controllers: the shared device window with
// the twelve-key keypad, the settings items the variant publishes, the relay
// settings the relay check reads, and what the family's rules compute: the
// answer checks, the engine set-up, the lamps and the panel's colours, the row
// of a sample. A family's window gives its front panel and shows its readings.
#include <initializer_list>

#include "families/basic/BasicFamily.h"
#include "families/basic/BasicKeypad.h"
#include "families/common/editor/Checking.h"
#include "families/common/window/DeviceWindowBase.h"

class BasicDeviceWindow : public DeviceWindowBase, public Basic::SettingItems, public Checking::RelaySettings {
    Q_OBJECT
public:
    BasicDeviceWindow(const std::string& family, const PanelDescription& panel, const Basic::FamilyRules& rules,
                      QWidget* parent = nullptr);

    // DeviceWindow
    bool valid(int paramIndex, std::string& pValue, int NrOfDevice, bool UpdateParamTable) override;
    void UpdateLedsStatus() override;
    void InitDevEngine(int device) override;

    // RelaySettings: the model's relay settings and its relay table.
    Checking::RelayFlags RelaySettingFlags() const override;
    int RelayModeOffset() const override;

    Basic::PanelColours Colours() const { return colours_; }

protected:
    int KeyCode(int key) const override;
    std::vector<std::optional<std::string>> ComposeLogRow() override;
    // Shows the readings on the display: reading k in labels 2k (value) and
    // 2k + 1 (unit).
    void ShowReadings(std::initializer_list<const Basic::DisplayField*> fields);

private:
    void ApplyColours();

    const Basic::FamilyRules& rules_;
    Basic::PanelColours colours_;
};
