#include "families/orp/DevMV.h"

#include <QLabel>

#include "engine/EngineState.h"
#include "registry/NetConfig.h"

namespace {

// The display: the mV reading and its unit in large type, the temperature and
// its unit below.
PanelDescription Panel() {
    return {75,
            120,
            4095,
            1815,
            {{1005, 360, 1635, 555, "----", 27.75, true},
             {2700, 360, -1, -1, "mV", 27.75, false},
             {2235, 1080, 585, 345, "---", 15.75, true},
             {2880, 1035, -1, -1, "C", 18, false}},
            {{"ControlRelayShape", 3680, 960, 190}, {"AlarmRelayShape", 3680, 1275, 190}},
            360};
}

}  // namespace

DevMV::DevMV(QWidget* parent) : BasicDeviceWindow("ORP", Panel(), MVCode::Family(), parent) {
    setObjectName("DevMV");
}

// ---------------------------------------------------------------- engine

bool DevMV::valid(int paramIndex, std::string& pValue, int device, bool update) {
    return MVCode::Valid(paramIndex, pValue, device, update, *this);
}

void DevMV::InitDevEngine(int device) { MVCode::InitDevEngine(device, *this); }
void DevMV::InitMeasParams(int device) { MVCode::InitMeasParams(device); }

void DevMV::UpdateLCD() {
    const MVCode::DisplayTexts d = MVCode::ComposeDisplay(NrOfDevice, TempUnit);
    ShowReadings({&d.mV, &d.temperature});
}

void DevMV::UpdateLedsStatus() {
    MVCode::UpdateLeds(NrOfDevice, *this, Global::IsLogTransferActive() != 0, colours_, SSPanel1->BlinkingON);
    ApplyColours();
}

// ---------------------------------------------------------------- window

void DevMV::LoadPanel() {
    LabelsArray[1]->setText("mV");
    LabelsArray[3]->setText(TempUnit == 1 ? "\u00B0F" : "\u00B0C");
    for (int i : {1, 3}) LabelsArray[i]->adjustSize();
}

std::vector<std::optional<std::string>> DevMV::ComposeLogRow() {
    const MVCode::LogRow row = MVCode::ComposeLogRow(NrOfDevice, *this, TempUnit);
    return {row.begin(), row.end()};
}
