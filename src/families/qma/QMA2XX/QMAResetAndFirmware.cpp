/*
 * Builds the write that clears the settings-changed flag and sorts firmware texts into the classes
 * that ClassifyFirmware and IsSupportedFirmware test for.
 */
#include "families/qma/QMA2XX/QMAResetAndFirmware.h"

#include <cctype>

#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/Float.h"
#include "engine/SerialClass.h"
#include "families/qma/QMA2XX/RegisterMapQMA.h"

namespace QMA2XX {

void ResetSettingsChangedFlag(int device) {
    if (device < 1 || device > MaxDevices) return;
    Core::SendDevicePassword(device);
    Core::SendDevicePassword(device);
    // The register text comes from entry 11 of the command table, which RegisterMapQMA fills, so
    // the map has to be written before this runs. Function 10 then takes register count, byte
    // count and the data byte.
    const std::string body = Float::ByteToHex(Devices[device].Address) + "10" +
                             CommandTable[device][11].CodeText.ToText() + "0001" + "01" + "00";
    PendingCommand.Text = ":" + body + Float::ComputeLrc(body) + "\r\n";
    PendingCommand.Code = 11;
    PendingCommand.TimeoutMs = 1000;
    PendingCommand.AnswerLen = 45;
    PendingCommand.Type = TemplateType::SetSetting;
    PendingCommand.Register = -1;
    PendingCommand.Count = PendingCommand.RegisterBytes = 0;
    DeviceLinks[device].AddBufferHigh();
}

std::string VersionClassOf(const std::string& firmware) {
    std::string low;
    for (char c : firmware) low += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (low.substr(0, 3) == "1.3") return "1.3";
    // The length check guards the fourth character: "1.2E" is lowered and gives "1.2x", while
    // "1.2b" and a bare "1.2" come back unchanged.
    if (low.substr(0, 3) == "1.2" && low.size() >= 4 && low[3] >= 'e') return "1.2x";
    return firmware;
}

bool IsSupportedFirmware(int device) {
    if (device < 1 || device > MaxDevices) return false;
    const DeviceRecord& r = Devices[device];
    if (GroupOf(r.DeviceType) == ModelGroup::None) return true;
    if (r.VersionClass == "1.2x" || r.VersionClass == "1.3") return true;
    for (const char* v : {"1.1a", "1.2a", "1.2b", "1.2e", "1.3"})
        if (r.Version == v) return true;
    return false;
}

}  // namespace QMA2XX
