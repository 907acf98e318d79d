#include "engine/Identify.h"

#include <cctype>
#include <string>

#include "engine/ChangeMarks.h"
#include "engine/ConnectionLife.h"
#include "engine/Core.h"
#include "engine/EngineHooks.h"
#include "services/LanguageTexts.h"
#include "engine/EngineState.h"
#include "engine/HexHelpers.h"
#include "engine/LifeHooks.h"
#include "engine/LineProtocol.h"
#include "engine/SerialClass.h"
#include "platform/MessageBox.h"
#include "services/FormatMessage.h"
#include "registry/DeviceWindow.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/FamilyDescriptor.h"
#include "registry/NetConfig.h"
#include "registry/StoredFields.h"
#include "platform/TextHelpers.h"

namespace {
using TextHelpers::Trim;

constexpr int IdentEntry = 25;

std::string Mid(const std::string& s, size_t from1, size_t count) {
    if (from1 < 1 || from1 > s.size()) return {};
    return s.substr(from1 - 1, count);
}

// Replaces the k-th "%v" of the template by the k-th argument.
bool ModelKnown(const std::string& model, const std::string& variant) {
    if (LifeHooks::IsModelInAppConfig) return LifeHooks::IsModelInAppConfig(model, variant) != 0;
    return Global::IsModelInAppConfig(model, variant) != 0;
}

}  // namespace

namespace Global {

void ClearParamRequest2(int device) {
    CommandTable.at(device)[2].Requested = 0;
    Devices.at(device).ParamReq2 = 0;
    Devices.at(device).ParamReqShow2 = 0;
}

bool UpdateDeviceIdentity(int device, const std::string& modelCode, const std::string& variantCode) {
    try {
        DeviceRecord& r = Devices.at(device);
        std::string model = Trim(modelCode, " "), variant = Trim(variantCode, " ");
        const Registry::FamilyDescriptor* family = Registry::FamilyOfModel(model);
        const bool conductivity = family && family->FourthReading;
        auto db = Registry::OpenNetworkDatabase();
        auto rs = db->OpenTable("Network", "InstrumentID = ? AND Location = ?",
                                {Platform::DbValue(device - 1), Platform::DbValue(r.Location)}, "id");
        if (rs->Eof()) return false;
        rs->Edit();
        rs->SetField("DeviceType", model);
        rs->SetField("DeviceModel", variant);
        if (conductivity && rs->HasField("ParamReq4")) rs->SetField("ParamReq4", -1);
        rs->Update();

        bool changed = Trim(r.DeviceType, " ") != model;
        r.DeviceType = model;
        DeviceLinks[device].SetDeviceType(model);
        r.DeviceModel = variant;
        if (conductivity) r.ParamReq4 = -1;
        r.ModelChanged = changed ? -1 : 0;
        if (changed && family && family->SecondReadingOffOnModelChange) ClearParamRequest2(device);

        const std::string& text = CommandTable[device][IdentEntry].Value.ToText();
        if (!DeviceLinks[device].Protocol().AnswersInRegisters()) {
            r.Version = Mid(text, 9, 2);
            r.VersionClass = r.Version;
        } else {
            r.Version = GetNulSeparatedField(text, 2);
            const std::string low = TextHelpers::Lower(r.Version);
            if (low.substr(0, 3) == "1.3")
                r.VersionClass = "1.3";
            else if (low.substr(0, 3) == "1.2" && low.size() >= 4 && low[3] >= 'e')
                r.VersionClass = "1.2x";
            else
                r.VersionClass = r.Version;
            std::string sixth = Mid(text, 6, 1);
            r.DevSubType = (!sixth.empty() && std::isdigit(static_cast<unsigned char>(sixth[0]))) ? sixth : "0";
            if (family && !family->Engine->SupportedFirmware(static_cast<int16_t>(device))) return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace Global

namespace Core {

Identity ParseIdentity(const std::string& text, bool modbus) {
    Identity id;
    if (modbus) {
        // Fields separated by character 0: model, variant, firmware, hardware,
        // serial. The model ("QMA281") is the type code and the sub type digit.
        id.Model = Trim(Global::GetNulSeparatedField(text, 0).substr(0, 5), " ");
        id.Variant = Trim(Global::GetNulSeparatedField(text, 1), " ");
        id.Firmware = Trim(Global::GetNulSeparatedField(text, 2), " ");
    } else {
        // Characters 1-5 the model code, 6-8 the variant, 9-10 the firmware digits.
        id.Model = Trim(Mid(text, 1, 5), " ");
        id.Variant = Trim(Mid(text, 6, 3), " ");
        id.Firmware = Mid(text, 9, 2);
    }
    return id;
}

void ReportIdentityChange(int device) {
    std::string prompt = LanguageTexts(286) + "\n" +
                         Set671::FormatMessage(LanguageTexts(285), {device}) + "\n" +
                         LanguageTexts(287);
    Platform::MsgBox(prompt, Platform::MbCritical, LanguageTexts(288));
    Devices.at(device).IdentState = 2;
    DisconnectDevice(device);
    if (LifeHooks::CloseDeviceLogData) LifeHooks::CloseDeviceLogData(static_cast<int16_t>(device));
    if (LifeHooks::UnloadDeviceForms)
        LifeHooks::UnloadDeviceForms(static_cast<int16_t>(device));
    else
        Global::UnloadDeviceForms(static_cast<int16_t>(device));
}

bool CheckDeviceIdentity(int device) {
    DeviceRecord& r = Devices.at(device);
    CommandEntry& e = CommandTable.at(device)[IdentEntry];
    Identity id = ParseIdentity(e.Value.ToText(), DeviceLinks[device].Protocol().AnswersInRegisters());
    bool ok = !id.Model.empty() && ModelKnown(id.Model, id.Variant);
    // An open device window serves the model it was opened for.
    if (ok && r.DeviceWindowOpen != 0 && r.DeviceWindow && !r.DeviceWindow->TypeOfDevice.empty() &&
        Trim(r.DeviceWindow->TypeOfDevice, " ") != id.Model)
        ok = false;
    if (ok) ok = Global::UpdateDeviceIdentity(device, id.Model, id.Variant);
    if (!ok) {
        ReportIdentityChange(device);
        return false;
    }
    r.IdentState = 1;
    RefreshAfterConnect(device);
    return true;
}

void HandleIdentification(int device, const std::string& text, bool modbus) {
    DeviceRecord& r = Devices.at(device);
    CommandEntry& e = CommandTable.at(device)[IdentEntry];
    if (r.Connected == 0) return;              // a late answer of a device no longer started
    if (modbus && text.size() <= 10) return;   // not an identification text
    if (!modbus && text.size() == 1) {
        // A refusal of the identification: the instrument is there but not identified.
        if (r.IdentState == 0) r.IdentState = 2;
        return;
    }
    std::string stored = e.Value.ToText();
    bool known = !stored.empty() && stored != "0";
    if (r.Connected != 0 && r.IdentState != 0 && known && stored != text) {
        ReportIdentityChange(device);
        return;
    }
    Trial::Succeeded(device);
    if (modbus) {
        r.Commtype = CommProtocol::Modbus;
        DeviceLinks[device].ChooseProtocol();
    }
    e.Value = Variant(text);
    e.Valid = -1;
    e.ErrorFlag = 0;
    MarkEntryChanged(device, IdentEntry);
    CheckDeviceIdentity(device);
}

}  // namespace Core

namespace Trial {
namespace {

// The device speaks the protocol its Commtype now names, and asks for the
// identification in it.
void SpeakProtocol(int device, int16_t commtype) {
    Devices.at(device).Commtype = commtype;
    SerialClass& link = DeviceLinks[device];
    link.ChooseProtocol();
    CommandTemplates.at(device)[1] = link.Protocol().IdentificationTemplate();
}

}  // namespace

void Prepare(int device) {
    DeviceRecord& r = Devices.at(device);
    if (r.Commtype != CommProtocol::Unknown) return;
    r.NativeTrialFailed = 0;
    r.ModbusTrialFailed = 0;
    SpeakProtocol(device, CommProtocol::ModbusTrial);
}

bool OnNoAnswer(int device) {
    DeviceRecord& r = Devices.at(device);
    if (r.Commtype == CommProtocol::ModbusTrial) {
        r.ModbusTrialFailed = -1;
        if (r.NativeTrialFailed == 0) {
            SpeakProtocol(device, CommProtocol::NativeTrial);
            Core::QueueDeviceCommand(device, 1, 0, Variant(0), true);
            return true;
        }
    } else if (r.Commtype == CommProtocol::NativeTrial) {
        r.NativeTrialFailed = -1;
        if (r.ModbusTrialFailed == 0) {
            SpeakProtocol(device, CommProtocol::ModbusTrial);
            Core::QueueDeviceCommand(device, 1, 0, Variant(0), true);
            return true;
        }
    } else {
        return false;
    }
    // Neither protocol answered.
    r.Commtype = CommProtocol::Unknown;
    DeviceLinks[device].ChooseProtocol();
    return false;
}

void Succeeded(int device) {
    DeviceRecord& r = Devices.at(device);
    if (r.Commtype == CommProtocol::NativeTrial) r.Commtype = CommProtocol::Native;
    if (r.Commtype == CommProtocol::ModbusTrial) r.Commtype = CommProtocol::Modbus;
    r.NativeTrialFailed = 0;
    r.ModbusTrialFailed = 0;
    DeviceLinks[device].ChooseProtocol();
}

}  // namespace Trial
