#pragma once
// The device window of the basic controllers: the shared device window with
// the twelve-key keypad, the settings items the variant publishes, the relay
// settings the relay check reads, and a front panel whose lamps and colours the
// family's rules compute. A family's window gives its panel, its rules and its
// variant table.
#include <initializer_list>

#include "families/basic/BasicKeypad.h"
#include "families/basic/BasicPanel.h"
#include "families/basic/BasicSettings.h"
#include "families/common/Checking.h"
#include "families/common/DeviceWindowBase.h"

class BasicDeviceWindow : public DeviceWindowBase, public Basic::SettingItems, public Checking::RelaySettings {
    Q_OBJECT
public:
    BasicDeviceWindow(const std::string& family, const PanelDescription& panel, const Basic::FamilyTable& table,
                      QWidget* parent = nullptr);

    // RelaySettings: the model's relay settings and its relay table.
    Checking::RelayFlags RelaySettingFlags() const override;
    int RelayModeOffset() const override;

    Basic::PanelColours Colours() const { return colours_; }

protected:
    int KeyCode(int key) const override;
    // Shows the colours on the panel and its lamps.
    void ApplyColours();
    // Shows the readings on the display: reading k in labels 2k (value) and
    // 2k + 1 (unit).
    void ShowReadings(std::initializer_list<const Basic::DisplayField*> fields);

    Basic::PanelColours colours_;

private:
    const Basic::FamilyTable& table_;
};
