#include "engine/Core.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/EngineHooks.h"
#include "engine/EngineState.h"
#include "engine/Modbus.h"
#include "engine/SerialClass.h"
#include "services/IniFiles.h"

namespace Core {
namespace {

bool IsKV676(int device) { return Devices.at(device).DeviceType == "KV676"; }

// The own protocol is spoken by devices of protocol 0 and 3 (on trial).
bool SpeaksModbus(int device) {
    int16_t t = Devices.at(device).Commtype;
    return t == 1 || t == 2 || t == 4;
}

// value with at least `width` digits and a leading "-" when negative (pattern "0000").
std::string ZeroPadded(const Variant& value, int width) {
    long long n = std::llround(value.ToDouble());
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", n < 0 ? width + 1 : width, n);
    return buf;
}

std::string PadLeft(const std::string& text, char fill, size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), fill) + text;
}

std::string OptionText(const CommandEntry& e, const Variant& value) {
    long long index = std::llround(value.ToDouble());
    if (index < 0 || index >= static_cast<long long>(e.Options.size())) return {};
    return e.Options[static_cast<size_t>(index)];
}

bool InStep(const CommandEntry& e) { return e.State == 2 || e.State == 3; }

// Queues every template of the type whose code's entry is requested.
void RequestByType(int device, int type, bool highPriority) {
    for (int t = 1; t <= MaxTemplateEntry; ++t) {
        const CommandTemplate& tpl = CommandTemplates[device][t];
        if (tpl.Type != type) continue;
        if (tpl.Code < 0 || tpl.Code > MaxCommandEntry) continue;
        if (CommandTable[device][tpl.Code].Requested != -1) continue;
        QueueDeviceCommand(device, t, 0, Variant(0), highPriority);
    }
}

}  // namespace

int FirstTemplate(int device, int templateType) {
    for (int t = 1; t <= MaxTemplateEntry; ++t)
        if (CommandTemplates.at(device)[t].Type == templateType) return t;
    return 0;
}

std::string FormatSetValue(int device, int entry, const Variant& value) {
    const CommandEntry& e = CommandTable.at(device).at(entry);
    std::optional<double> number = value.ToNumber();
    if (IsKV676(device)) {
        switch (e.ValueType) {
        case 4:
            return "+0" + PadLeft(OptionText(e, value), '*', 7);
        case 5:
            return PadLeft(value.ToText(), '*', static_cast<size_t>(std::max<int>(0, e.Digits)));
        default: {
            if (!number) throw std::invalid_argument("type mismatch: the value is no number");
            std::string digits = NumberText(std::fabs(*number * e.Scale));
            return (*number >= 0 ? "+0" : "-0") + PadLeft(digits, '0', 7);
        }
        }
    }
    std::string sign = (!number || *number >= 0) ? "+" : "-";
    std::string field;
    switch (e.ValueType) {
    case 4:
        field = "0" + OptionText(e, value);
        break;
    case 5:
        field = "0" + PadLeft(value.ToText(), '*', static_cast<size_t>(std::max<int>(0, e.Digits)));
        break;
    default: {
        int width = e.Digits == 1 ? 2 : e.Digits == 2 ? 3 : e.Digits == 3 ? 4 : 5;
        long long n = std::llround(std::fabs(number.value_or(0) * e.Scale));
        char buf[32];
        std::snprintf(buf, sizeof buf, "%0*lld", width, n);
        field = buf;
        break;
    }
    }
    int blanks = e.Digits == 1 ? 3 : e.Digits == 2 ? 2 : e.Digits == 3 ? 1 : 0;
    return sign + field + std::string(static_cast<size_t>(blanks), ' ');
}

std::string BuildSetPayload676(int device, int templateEntry, int settingEntry, std::string& valueText) {
    const CommandEntry& e = CommandTable.at(device).at(settingEntry);
    if (e.ValueType == 3) Global::ToDotDecimal(valueText);
    int16_t address = Devices.at(device).Address;
    char addr[8];
    std::snprintf(addr, sizeof addr, "%02d", address);
    std::string summed = addr + CommandTemplates.at(device).at(templateEntry).Mnemonic + e.CodeText.ToText() + valueText;
    return valueText + SerialClass::Checksum676(summed);
}

void QueueDeviceCommand(int device, int templateEntry, int code, const Variant& value, bool highPriority) {
    if (!IsDeviceActive(device)) return;
    if (templateEntry < 1 || templateEntry > MaxTemplateEntry) return;
    const CommandTemplate& tpl = CommandTemplates[device][templateEntry];
    if (tpl.Type == TemplateType::None) return;
    QueuedCommand q;
    q.TimeoutMs = tpl.TimeoutMs;
    q.AnswerLen = tpl.AnswerLen;
    q.Type = tpl.Type;
    q.ReqEntry = static_cast<int16_t>(templateEntry);
    q.ReqParam = static_cast<int16_t>(code);
    q.ReqValue = value;
    q.Code = tpl.Code;
    const DeviceCommandTable& table = CommandTable[device];
    if (SpeaksModbus(device)) {
        q.Text = Modbus::BuildRequest(templateEntry, device, code, value);
        if (tpl.Type == TemplateType::GetSetting || tpl.Type == TemplateType::SetSetting)
            q.Code = static_cast<int16_t>(code);
    } else {
        switch (tpl.Type) {
        case TemplateType::Password:
            if (IsKV676(device)) {
                q.Text = tpl.Mnemonic + ZeroPadded(value, 5) +
                         (templateEntry == 19 ? "Onn" : templateEntry == 20 ? "Off" : "");
            } else {
                q.Text = tpl.Mnemonic + ZeroPadded(value, 4);
            }
            break;
        case TemplateType::GetSetting:
        case TemplateType::LogPage:
            q.Text = tpl.Mnemonic + table.at(code).CodeText.ToText();
            q.Code = static_cast<int16_t>(code);
            break;
        case TemplateType::SetSetting: {
            std::string field = FormatSetValue(device, code, value);
            if (IsKV676(device)) {
                q.ReqValue = Variant(field);
                field = EngineHooks::BuildSetPayload ? EngineHooks::BuildSetPayload(device, templateEntry, code, field)
                                                     : BuildSetPayload676(device, templateEntry, code, field);
            }
            q.Text = tpl.Mnemonic + table.at(code).CodeText.ToText() + field;
            q.Code = static_cast<int16_t>(code);
            break;
        }
        case TemplateType::SendStoredValue:
            q.Text = tpl.Mnemonic + table.at(tpl.Code).Value.ToText();
            break;
        default:
            q.Text = tpl.Mnemonic;
            break;
        }
    }
    SerialClass& link = DeviceLinks[device];
    if (highPriority) {
        PendingCommand = q;
        link.AddBufferHigh();
    } else {
        link.AddBufferLow(q);
    }
}

void StartDevice(int device) {
    for (int t = 1; t <= MaxTemplateEntry; ++t)
        if (CommandTemplates.at(device)[t].Type == TemplateType::Identification)
            QueueDeviceCommand(device, t, 0, Variant(0), true);
    Devices[device].IdentState = 0;
    Devices[device].Connected = -1;
}

void RequestMeasurements(int device, bool highPriority) { RequestByType(device, TemplateType::Measurement, highPriority); }
void RequestStatus(int device, bool highPriority) { RequestByType(device, TemplateType::Status, highPriority); }
void RequestDeviceInfo(int device, bool highPriority) { RequestByType(device, TemplateType::DeviceInfo, highPriority); }
void RequestAnalyzerValues(int device, bool highPriority) {
    RequestByType(device, TemplateType::AnalyzerRequest, highPriority);
}

void RequestAllSettings(int device, bool highPriority) {
    int get = FirstTemplate(device, TemplateType::GetSetting);
    if (get != 0) {
        for (int i = 1; i <= MaxCommandEntry; ++i)
            if (InStep(CommandTable[device][i])) QueueDeviceCommand(device, get, i, Variant(0), highPriority);
    }
    if (Devices[device].Commtype == 0) {
        int calibration = FirstTemplate(device, TemplateType::Calibration);
        if (calibration != 0) QueueDeviceCommand(device, calibration, 0, Variant(0), true);
    }
}

void RequestMarkedSettings(int device, bool highPriority) {
    int get = FirstTemplate(device, TemplateType::GetSetting);
    if (get == 0) return;
    RemoveQueuedCommands(device, highPriority ? -1 : 0, CommandTemplates[device][get].Mnemonic);
    for (int i = 1; i <= MaxCommandEntry; ++i) {
        const CommandEntry& e = CommandTable[device][i];
        if (InStep(e) && e.RefreshMark == -1) QueueDeviceCommand(device, get, i, Variant(0), highPriority);
    }
}

void RequestAllDeviceData(int device) {
    DeviceRecord& d = Devices.at(device);
    if (IsKV676(device)) {
        if (d.Commtype != 0) return;
        bool setupChanged = EngineHooks::IsSetupUpdateNeeded676 && EngineHooks::IsSetupUpdateNeeded676(device);
        if (!setupChanged && d.RefreshRequest == 0) return;
        d.RefreshRequest = 0;
        RequestMeasurements(device, true);
        RequestStatus(device, true);
        RequestDeviceInfo(device, true);
        RequestAnalyzerValues(device, true);
        int get = FirstTemplate(device, TemplateType::GetSetting);
        if (get != 0)
            for (int i = 1; i <= MaxCommandEntry; ++i)
                if (InStep(CommandTable[device][i])) QueueDeviceCommand(device, get, i, Variant(0), true);
        return;
    }
    bool native = d.Commtype == 0;
    bool setupChanged = false;
    if (native) {
        long long status = std::llround(CommandTable[device][7].Value.ToDouble());
        setupChanged = (status & 0x1000) != 0;
    }
    if (!setupChanged && d.RefreshRequest == 0) return;
    d.RefreshRequest = 0;
    RequestMeasurements(device, true);
    RequestStatus(device, true);
    RequestAnalyzerValues(device, true);
    if (native) RequestDeviceInfo(device, true);
    RequestAllSettings(device, true);
}

void RefreshAfterConnect(int device) {
    if (AfterConnectRefreshDone.at(device) != 0) return;
    AfterConnectRefreshDone[device] = -1;
    RequestMeasurements(device, true);
    RequestStatus(device, true);
    RequestAnalyzerValues(device, true);
    RequestDeviceInfo(device, true);
    RequestMarkedSettings(device, false);
}

void SendChangedSettings(int device) {
    int password = FirstTemplate(device, TemplateType::Password);
    int set = FirstTemplate(device, TemplateType::SetSetting);
    for (int i = 1; i <= MaxCommandEntry; ++i) {
        CommandEntry& e = CommandTable[device][i];
        if (e.State != 2) continue;
        if (password != 0) QueueDeviceCommand(device, password, 0, Variant(static_cast<int64_t>(Devices[device].Password)), true);
        if (set != 0) QueueDeviceCommand(device, set, i, e.Value, true);
        e.State = 3;
    }
}

bool HasChangedSettings(int device) {
    for (int i = 46; i <= 161; ++i)
        if (CommandTable.at(device)[i].State == 2) return true;
    return false;
}

void DiscardChangedSettings(int device) {
    for (int i = 46; i <= 161; ++i) {
        CommandEntry& e = CommandTable.at(device)[i];
        if (e.State != 0) e.State = 3;
    }
}

void InvalidateSettings(int device) {
    for (int i = 46; i <= MaxCommandEntry; ++i) {
        CommandEntry& e = CommandTable.at(device)[i];
        if (e.Requested == -1 && InStep(e)) e.Valid = 0;
    }
}

void ResendSetting(int device, int code, const Variant& value) {
    if (code < 1 || code > MaxCommandEntry) return;
    const CommandEntry& e = CommandTable.at(device)[code];
    if (e.Requested == -1 && InStep(e)) QueueDeviceCommand(device, 8, code, value, false);
}

void SendDevicePassword(int device) {
    int password = FirstTemplate(device, TemplateType::Password);
    if (password != 0)
        QueueDeviceCommand(device, password, 0, Variant(static_cast<int64_t>(Devices[device].Password)), true);
}

void SendFlaggedValueCommands(int device) { RequestByType(device, TemplateType::SendStoredValue, true); }

void SendKeyCommand(int device, int keyCode) {
    for (int t = 1; t <= MaxTemplateEntry; ++t) {
        const CommandTemplate& tpl = CommandTemplates.at(device)[t];
        if (tpl.Type == TemplateType::Key && tpl.Code == keyCode) QueueDeviceCommand(device, t, 0, Variant(0), true);
    }
}

void SendSpecialCommand(int device, int code) {
    for (int t = 1; t <= MaxTemplateEntry; ++t) {
        const CommandTemplate& tpl = CommandTemplates.at(device)[t];
        if (tpl.Type == TemplateType::Special && tpl.Code == code) QueueDeviceCommand(device, t, 0, Variant(), true);
    }
}

void RemoveQueuedCommands(int device, int highPriority, const std::string& text) {
    if (device < 1 || device > MaxDevices) return;
    SerialClass& link = DeviceLinks[device];
    std::deque<QueuedCommand>& queue = highPriority != 0 ? link.HighQueue() : link.LowQueue();
    const bool modbus = SpeaksModbus(device);
    auto matches = [&](const QueuedCommand& q) {
        if (!modbus) return q.Text.find(text) != std::string::npos;
        std::string function = q.Text.size() > 3 ? q.Text.substr(3, 2) : std::string();
        if (function.find(text) != std::string::npos) return true;
        return highPriority != 0 && q.Text.find("0300000005") != std::string::npos;
    };
    queue.erase(std::remove_if(queue.begin(), queue.end(), matches), queue.end());
}

void ClearOtherDevicesQueues(int device) {
    for (int d = 1; d <= MaxDevices; ++d) {
        if (d == device) continue;
        if (SerialClass* link = DeviceLinks.Find(d)) link->ClearTxBuffers();
    }
}

}  // namespace Core
