#include "engine/Identify.h"

#include <algorithm>
#include <string>

#include "engine/ChangeMarks.h"
#include "engine/ConnectionLife.h"
#include "engine/Core.h"
#include "engine/EngineHooks.h"
#include "engine/Trace.h"
#include "services/LanguageTexts.h"
#include "engine/EngineState.h"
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

// The message of an instrument whose model the program does not serve.
constexpr int TextUnknownModel = 289;
// A refused identity: the device was disconnected (the message's last line,
// 287) under the title 288; a change of identity says so first (286, 285).
constexpr int TextDisconnected = 287;    // "The device has been disconnected. Check the network settings ..."
constexpr int TextIdentTitle = 288;      // "Instrument Identification"
constexpr int TextIdentChanged = 286;    // "Instrument identification changed."
constexpr int TextNotConfigured = 285;   // "The instrument at device %v does not identify itself as ..."
constexpr int TextIdentificationRefused = 7667;

// The identification as the model it names lays it out. Every layout starts
// with the model code, so the text is read once as the device's link reads it
// now (for a device met for the first time, the own protocol's) and, when that
// code names a model of another dialect, again in that dialect's layout, before
// the variant and firmware are cut.
Identity ReadIdentity(int device, const std::string& text) {
    const SerialClass& link = DeviceLinks[device];
    const Identity first = link.Protocol().ParseIdentity(text);
    const LineProtocol& own = LineProtocol::For(Devices.at(device).Commtype, first.Model);
    return &own == &link.Protocol() ? first : own.ParseIdentity(text);
}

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
        const bool conductivity = family && family->Line.FourthReading;
        auto db = Registry::OpenNetworkDatabase();
        auto rs = db->OpenTable("Network", "InstrumentID = ? AND Location = ?",
                                {Platform::DbValue(device - 1), Platform::DbValue(r.Location)}, "id");
        if (rs->Eof()) return false;
        // A store that fails (a read-only database) is no changed identity: the
        // device is taken as it identifies itself, and the database keeps what
        // it held.
        try {
            rs->Edit();
            rs->SetField("DeviceType", model);
            rs->SetField("DeviceModel", variant);
            if (conductivity && rs->HasField("ParamReq4")) rs->SetField("ParamReq4", -1);
            rs->Update();
        } catch (const Platform::DbError&) {
            Trace::GaveUp("storing a device's identification");
            rs->CancelUpdate();
        }

        bool changed = Trim(r.DeviceType, " ") != model;
        r.DeviceType = model;
        DeviceLinks[device].SetDeviceType(model);
        r.DeviceModel = variant;
        if (conductivity) r.ParamReq4 = -1;
        r.ModelChanged = changed ? -1 : 0;
        if (changed && family && family->Line.SecondReadingOffOnModelChange) ClearParamRequest2(device);

        // The firmware, its class by the family's tables, and the sub type the
        // text names (the analyzers).
        const std::string& text = CommandTable[device][IdentEntry].Value.ToText();
        const Identity id = ReadIdentity(device, text);
        r.Version = id.Firmware;
        r.VersionClass = family ? family->Engine->FirmwareClass(id.Firmware) : id.Firmware;
        if (id.SubType) r.DevSubType = *id.SubType;
        if (family && !family->Engine->SupportedFirmware(static_cast<int16_t>(device))) return false;
        return true;
    } catch (...) {
        Trace::GaveUp("reading a device's identification answer");
        return false;
    }
}

}  // namespace Global

namespace Core {

namespace {

// The device is not taken: the operator is told why, the device disconnected,
// its log data closed and its windows unloaded.
void RefuseIdentity(int device, const std::string& why) {
    Platform::MsgBox(why + "\n" + LanguageTexts(TextDisconnected), Platform::MbCritical, LanguageTexts(TextIdentTitle));
    Devices.at(device).IdentState = 2;
    DisconnectDevice(device);
    if (LifeHooks::CloseDeviceLogData) LifeHooks::CloseDeviceLogData(static_cast<int16_t>(device));
    if (LifeHooks::UnloadDeviceForms)
        LifeHooks::UnloadDeviceForms(static_cast<int16_t>(device));
    else
        Global::UnloadDeviceForms(static_cast<int16_t>(device));
}

// An instrument that never identified on this slot names a model, variant or
// firmware the program does not serve: it is told as such, not as a change.
void ReportUnknownModel(int device, const Identity& id) {
    RefuseIdentity(device, Set671::FormatMessage(LanguageTexts(TextUnknownModel),
                                                 {device, id.Model, id.Variant, id.Firmware}));
}

}  // namespace

void ReportIdentityChange(int device) {
    RefuseIdentity(device, LanguageTexts(TextIdentChanged) + "\n" +
                               Set671::FormatMessage(LanguageTexts(TextNotConfigured), {device}));
}

bool CheckDeviceIdentity(int device, bool identifiedBefore) {
    DeviceRecord& r = Devices.at(device);
    CommandEntry& e = CommandTable.at(device)[IdentEntry];
    const Identity id = ReadIdentity(device, e.Value.ToText());
    // An open device window serves the model it was opened for.
    const bool otherThanConfigured = r.DeviceWindowOpen != 0 && r.DeviceWindow &&
                                     !r.DeviceWindow->TypeOfDevice.empty() &&
                                     Trim(r.DeviceWindow->TypeOfDevice, " ") != id.Model;
    const bool known = !id.Model.empty() && ModelKnown(id.Model, id.Variant);
    if (known && !otherThanConfigured && Global::UpdateDeviceIdentity(device, id.Model, id.Variant)) {
        r.IdentState = 1;
        // A device whose window stayed open while it was away (a lost port
        // opened again marks every device refreshed) is read again as at a
        // first connect: its settings, such as a measure mode changed meanwhile.
        if (r.DeviceWindowOpen != 0) AfterConnectRefreshDone.at(device) = 0;
        RefreshAfterConnect(device);
        return true;
    }
    // Unknown, or known with a firmware the program does not serve (the
    // identity update stored the firmware before it refused it).
    const Registry::FamilyDescriptor* family = Registry::FamilyOfModel(id.Model);
    const bool unserved = !known || (!otherThanConfigured && family &&
                                     !family->Engine->SupportedFirmware(static_cast<int16_t>(device)));
    if (unserved && !identifiedBefore)
        ReportUnknownModel(device, id);
    else
        ReportIdentityChange(device);
    return false;
}

void HandleIdentification(int device, const std::string& text) {
    DeviceRecord& r = Devices.at(device);
    CommandEntry& e = CommandTable.at(device)[IdentEntry];
    if (r.Connected == 0) return;   // a late answer of a device no longer started
    const Identity id = ReadIdentity(device, text);
    if (!id.IsText) return;
    if (id.Refused) {
        // The instrument is there but not identified. At a connect the device
        // is then disconnected by the connect itself; one asked again since
        // Connect All is disconnected here and the operator told.
        if (PollingStates.at(device).AwaitingFirstAnswer) {
            RefuseIdentity(device, Set671::FormatMessage(LanguageTexts(TextIdentificationRefused), {device}));
            return;
        }
        if (r.IdentState == 0) r.IdentState = 2;
        return;
    }
    const Variant stored = e.Value;
    const int16_t storedValid = e.Valid;
    const bool identifiedBefore = !stored.ToText().empty() && stored.ToText() != "0";
    if (r.Connected != 0 && r.IdentState != 0 && identifiedBefore && stored.ToText() != text) {
        ReportIdentityChange(device);
        return;
    }
    Trial::Succeeded(device);
    e.Value = Variant(text);
    e.Valid = -1;
    e.ErrorFlag = 0;
    MarkEntryChanged(device, IdentEntry);
    if (CheckDeviceIdentity(device, identifiedBefore) || identifiedBefore) return;
    // A slot that never identified keeps no identification it refused.
    e.Value = stored;
    e.Valid = storedValid;
}

}  // namespace Core

namespace Trial {
namespace {

// The device speaks the protocol its Commtype now names, and asks for the
// identification in it.
void SpeakProtocol(int device, int16_t commtype) {
    // The sends of the protocol it leaves owe nothing: an instrument answers
    // in its own protocol, so an identification text in the new one is the
    // new send's, not a late answer to the old (which would cost the connect
    // a time-out of the identification for each device found on trial).
    DeviceLinks.Owed().Forget(device);
    Devices.at(device).Commtype = commtype;
    SerialClass& link = DeviceLinks[device];
    // Nor does a command queued in it go out: framed in the new protocol, a
    // request built in the old one is neither's, and the instrument refuses
    // it. A device on trial is asked nothing but its identification, which
    // the trial queues again in the protocol it speaks now.
    link.HighQueue().clear();
    link.LowQueue().clear();
    link.ChooseProtocol();
    CommandTemplates.at(device)[1] = link.Protocol().IdentificationTemplate();
}

}  // namespace

void Prepare(int device) {
    DeviceRecord& r = Devices.at(device);
    if (r.Commtype == CommProtocol::NativeTrial || r.Commtype == CommProtocol::ModbusTrial) {
        // A try of the polling is on its way in one protocol (queued, on the
        // line, or waiting for its late text): the device is asked in both
        // again, from the protocol it speaks now, in which that try may still
        // be on the line.
        r.NativeTrialFailed = 0;
        r.ModbusTrialFailed = 0;
        return;
    }
    if (r.Commtype != CommProtocol::Unknown) return;
    r.NativeTrialFailed = 0;
    r.ModbusTrialFailed = 0;
    SpeakProtocol(device, CommProtocol::ModbusTrial);
}

void PrepareOne(int device, bool native) {
    DeviceRecord& r = Devices.at(device);
    if (r.Commtype != CommProtocol::Unknown) return;
    r.NativeTrialFailed = native ? 0 : -1;
    r.ModbusTrialFailed = native ? -1 : 0;
    SpeakProtocol(device, native ? CommProtocol::NativeTrial : CommProtocol::ModbusTrial);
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
    // A device of unknown protocol speaks Modbus first.
    if (r.Commtype == CommProtocol::ModbusTrial || r.Commtype == CommProtocol::Unknown)
        r.Commtype = CommProtocol::Modbus;
    r.NativeTrialFailed = 0;
    r.ModbusTrialFailed = 0;
    DeviceLinks[device].ChooseProtocol();
}

}  // namespace Trial
