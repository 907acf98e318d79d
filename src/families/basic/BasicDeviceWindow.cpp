/*
 * Connects the shared device window to one family's rules: answer checks, engine set-up, lamps and
 * log rows are passed on to the Basic functions, with this object as the source of the settings
 * items. The colours live in colours_; UpdateLedsStatus has them recomputed and ApplyColours hands
 * them to the panel.
 */
#include "families/basic/BasicDeviceWindow.h"

#include "engine/EngineState.h"
#include "registry/NetConfig.h"

// The rules are kept by reference, so they must outlive the window.
BasicDeviceWindow::BasicDeviceWindow(const std::string& family, const PanelDescription& panel,
                                     const Basic::FamilyRules& rules, QWidget* parent)
    : DeviceWindowBase(family, panel, Basic::Keypad(), parent), rules_(rules) {
    ApplyColours();
}

bool BasicDeviceWindow::valid(int paramIndex, std::string& pValue, int device, bool update) {
    return Basic::Valid(paramIndex, pValue, device, update, *this, rules_.answers);
}

void BasicDeviceWindow::InitDevEngine(int device) { Basic::InitDevEngine(rules_, device, *this); }

// The blink phase is the panel's own BlinkingON, which UpdateLeds turns on each alarm pass.
// colours_ must persist between calls because UpdateLeds may return with the lamps and panel
// colour untouched.
void BasicDeviceWindow::UpdateLedsStatus() {
    Basic::UpdateLeds(NrOfDevice, *this, rules_.lamps, Global::IsLogTransferActive() != 0, colours_,
                      SSPanel1->BlinkingON);
    ApplyColours();
}

void BasicDeviceWindow::ApplyColours() {
    SSPanel1->SetColours(colours_.panel, colours_.text, {colours_.controlLamp, colours_.alarmLamp});
}

void BasicDeviceWindow::ShowReadings(std::initializer_list<const Basic::DisplayField*> fields) {
    int k = 0;
    for (const Basic::DisplayField* f : fields) {
        // A reading without a unit passes null; k = 1 fills labels 2 and 3.
        SSPanel1->ShowReading(2 * k, 2 * k + 1, f->visible, f->text, f->unit ? &*f->unit : nullptr);
        ++k;
    }
}

std::vector<std::optional<std::string>> BasicDeviceWindow::ComposeLogRow() {
    const Basic::LogRow row = Basic::ComposeLogRow(rules_, NrOfDevice, *this, TempUnit);
    return {row.begin(), row.end()};
}

Checking::RelayFlags BasicDeviceWindow::RelaySettingFlags() const { return RelayFlags(); }

int BasicDeviceWindow::RelayModeOffset() const {
    const DeviceRecord& d = Devices.at(static_cast<size_t>(NrOfDevice));
    return Basic::RelayModeOffset(rules_.table, d.DeviceType, d.DeviceModel);
}

int BasicDeviceWindow::KeyCode(int key) const { return Basic::KeyCodeOfButton(key); }
