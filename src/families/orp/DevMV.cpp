#include "families/orp/DevMV.h"

#include <QLabel>

#include "engine/EngineState.h"
#include "registry/NetConfig.h"

namespace {

// Value and unit labels of the display, as the panel shows them (twips): the
// reading right-aligned in large type, the temperature under it; the notices
// at the left edge.
const PanelDescription& Panel() {
    static const PanelDescription panel{
        75,
        120,
        4095,
        1815,
        {{1005, 360, 1635, 555, "----", 27.75, true},
         {2700, 360, -1, -1, "mV", 27.75, false},
         {2235, 1080, 585, 345, "---", 15.75, true},
         {2880, 1035, -1, -1, "C", 18, false}},
        {{"ControlRelayShape", 3680, 960, 190}, {"AlarmRelayShape", 3680, 1275, 190}},
        360};
    return panel;
}

}  // namespace

DevMV::DevMV(QWidget* parent) : BasicDeviceWindow("ORP", Panel(), MVCode::Rules(), parent) { setObjectName("DevMV"); }

void DevMV::LoadPanel() {
    const char* unit = TempUnit == 1 ? "\u00B0F" : "\u00B0C";
    LabelsArray[1]->setText("mV");
    LabelsArray[3]->setText(unit);
    LabelsArray[1]->adjustSize();
    LabelsArray[3]->adjustSize();
}

void DevMV::UpdateLCD() {
    const MVCode::DisplayTexts shown = MVCode::ComposeDisplay(NrOfDevice, TempUnit);
    ShowReadings({&shown.mV, &shown.temperature});
}
