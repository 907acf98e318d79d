/*
 * Shows a pH controller's three readings on the front panel laid out by Panel(). The even labels
 * take the values and the odd ones their units, so the order of the panel's label rows must match
 * the indexes in LoadPanel.
 */
#include "families/ph/DevPH.h"

#include <QLabel>

#include "engine/EngineState.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/NetConfig.h"

namespace {

// The display: pH, mV and temperature, each a right-aligned value and its unit.
PanelDescription Panel() {
    return {75,
            120,
            4095,
            1815,
            {{450, 360, 840, 405, "----", 18, true},
             {1320, 360, -1, -1, "pH", 18, false},
             {2640, 360, 840, 405, "----", 18, true},
             {3495, 360, -1, -1, "mV", 18, false},
             {2355, 1080, 585, 345, "---", 15.75, true},
             {3000, 1035, -1, -1, "C", 18, false}},
            {{"ControlRelayShape", 3680, 960, 190}, {"AlarmRelayShape", 3680, 1275, 190}}};
}

}  // namespace

DevPH::DevPH(QWidget* parent) : BasicDeviceWindow("BasicPH", Panel(), PHCode::Rules(), parent) {
    setObjectName("DevPH");
}

void DevPH::UpdateLCD() {
    const PHCode::DisplayTexts d = PHCode::ComposeDisplay(NrOfDevice, TempUnit);
    // The order pH, mV, temperature follows the value labels 0, 2 and 4 of the panel.
    ShowReadings({&d.pH, &d.mV, &d.temperature});
}

void DevPH::LoadPanel() {
    LabelsArray[1]->setText("pH");
    LabelsArray[3]->setText("mV");
    LabelsArray[5]->setText(TempUnit == 1 ? "\u00B0F" : "\u00B0C");
    // Resized after the texts are set, since "°C" needs more room than the panel's "C".
    for (int i : {1, 3, 5}) LabelsArray[i]->adjustSize();
}
