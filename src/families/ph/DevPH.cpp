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

// Twelve keys in three rows; the last closes the window.
KeypadDescription Keypad() {
    KeypadDescription k{4320, 0, 4935, 1935, {}, 11};
    const char* faces[8] = {"DISP", "CAL", "\u25B2", "\u25BA", "SET", "CLR", "\u25BC", "ENT"};
    const int lefts[4] = {120, 1320, 2520, 3720};
    for (int i = 0; i < 8; ++i) k.keys.push_back({faces[i], lefts[i % 4], i < 4 ? 240 : 840, 1095, 450});
    k.keys.push_back({"F0", 120, 1400, 975, 450});
    k.keys.push_back({"F2", 1200, 1395, 1455, 450});
    k.keys.push_back({"F1", 2760, 1395, 1335, 450});
    k.keys.push_back({"\u2715", 4200, 1395, 615, 450});
    return k;
}

}  // namespace

DevPH::DevPH(QWidget* parent) : DeviceWindowBase("BasicPH", Panel(), Keypad(), parent) {
    setObjectName("DevPH");
    ApplyColours();
}

void DevPH::ApplyColours() {
    SSPanel1->SetColours(colours_.panel, colours_.text, {colours_.controlLamp, colours_.alarmLamp});
}

// ---------------------------------------------------------------- engine

bool DevPH::valid(int paramIndex, std::string& pValue, int device, bool update) {
    return PHCode::Valid(paramIndex, pValue, device, update, *this);
}

void DevPH::InitDevEngine(int device) { PHCode::InitDevEngine(device, *this); }
void DevPH::InitMeasParams(int device) { PHCode::InitMeasParams(device); }

void DevPH::UpdateLCD() {
    const PHCode::DisplayTexts d = PHCode::ComposeDisplay(NrOfDevice, TempUnit);
    const PHCode::DisplayField* fields[3] = {&d.pH, &d.mV, &d.temperature};
    for (int k = 0; k < 3; ++k)
        SSPanel1->ShowReading(2 * k, 2 * k + 1, fields[k]->visible, fields[k]->text,
                              fields[k]->unit ? &*fields[k]->unit : nullptr);
}

void DevPH::UpdateLedsStatus() {
    PHCode::UpdateLeds(NrOfDevice, *this, Global::IsLogTransferActive() != 0, colours_, SSPanel1->BlinkingON);
    ApplyColours();
}

Checking::RelayFlags DevPH::RelaySettingFlags() const {
    Checking::RelayFlags f;
    f.r1Mode = SetCtrlState_RELAY1_MODE_PARAM;
    f.r1SetPoint = SetCtrlState_RELAY1_SETPOINT_PARAM;
    f.r1Hysteresis = SetCtrlState_RELAY1_HYSTERESIS_PARAM;
    f.r1Deviation = SetCtrlState_RELAY1_DEVIATION_PARAM;
    f.r2Mode = SetCtrlState_RELAY2_MODE_PARAM;
    f.r2SetPoint = SetCtrlState_RELAY2_SETPOINT_PARAM;
    f.r2Hysteresis = SetCtrlState_RELAY2_HYSTERESIS_PARAM;
    f.r2Deviation = SetCtrlState_RELAY2_DEVIATION_PARAM;
    return f;
}

// The variants whose code begins with "5" list their relay modes from mode 2 on.
int DevPH::RelayModeOffset() const {
    const std::string& model = Devices.at(static_cast<size_t>(NrOfDevice)).DeviceModel;
    return !model.empty() && model[0] == '5' ? 2 : 0;
}

// ---------------------------------------------------------------- window

void DevPH::LoadPanel() {
    LabelsArray[1]->setText("pH");
    LabelsArray[3]->setText("mV");
    LabelsArray[5]->setText(TempUnit == 1 ? "\u00B0F" : "\u00B0C");
    for (int i : {1, 3, 5}) LabelsArray[i]->adjustSize();
}

std::vector<std::optional<std::string>> DevPH::ComposeLogRow() {
    const PHCode::LogRow row = PHCode::ComposeLogRow(NrOfDevice, *this, TempUnit);
    return {row.begin(), row.end()};
}

int DevPH::KeyCode(int key) const { return PHCode::KeyCodeOfButton(key); }
