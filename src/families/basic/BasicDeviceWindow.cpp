#include "families/basic/BasicDeviceWindow.h"

#include "engine/EngineState.h"

BasicDeviceWindow::BasicDeviceWindow(const std::string& family, const PanelDescription& panel,
                                     const Basic::FamilyTable& table, QWidget* parent)
    : DeviceWindowBase(family, panel, Basic::Keypad(), parent), table_(table) {
    ApplyColours();
}

void BasicDeviceWindow::ApplyColours() {
    SSPanel1->SetColours(colours_.panel, colours_.text, {colours_.controlLamp, colours_.alarmLamp});
}

void BasicDeviceWindow::ShowReadings(std::initializer_list<const Basic::DisplayField*> fields) {
    int k = 0;
    for (const Basic::DisplayField* f : fields) {
        SSPanel1->ShowReading(2 * k, 2 * k + 1, f->visible, f->text, f->unit ? &*f->unit : nullptr);
        ++k;
    }
}

Checking::RelayFlags BasicDeviceWindow::RelaySettingFlags() const { return RelayFlags(); }

int BasicDeviceWindow::RelayModeOffset() const {
    const DeviceRecord& d = Devices.at(static_cast<size_t>(NrOfDevice));
    return Basic::RelayModeOffset(table_, d.DeviceType, d.DeviceModel);
}

int BasicDeviceWindow::KeyCode(int key) const { return Basic::KeyCodeOfButton(key); }
