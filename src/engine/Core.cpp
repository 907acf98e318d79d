/*
 * Turns what is wanted from a device into commands waiting in its link's high or low queue;
 * nothing here waits for an answer. The group requests pick templates by type from
 * CommandTemplates and entries from CommandTable by their flags, and hand each pick to
 * QueueDeviceCommand, where the device's line protocol builds the command. An edited setting is
 * carried by its entry's State: 2 until SendChangedSettings queues it, then 3. The queue clean-ups
 * work on the same two queues and take out commands that have not yet left them.
 */
#include "engine/Core.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "engine/LineProtocol.h"
#include "engine/SerialClass.h"
#include "engine/SetProgress.h"
#include "engine/TurnBound.h"
#include "registry/FamilyDescriptor.h"

namespace Core {
namespace {

const LineProtocol& ProtocolOf(int device) { return DeviceLinks[device].Protocol(); }

// State 2 holds a value still to be sent, state 3 one already queued or given up by
// DiscardChangedSettings. The setting reads pass over entries in any other state.
bool InStep(const CommandEntry& e) { return e.State == 2 || e.State == 3; }

// Queues every template of the type whose code's entry is requested.
void RequestByType(int device, int type, bool highPriority) {
    for (int t = 1; t <= MaxTemplateEntry; ++t) {
        const CommandTemplate& tpl = CommandTemplates[device][t];
        if (tpl.Type != type) continue;
        if (tpl.Code < 0 || tpl.Code > MaxCommandEntry) continue;
        // Here the template's Code is the number of a command-table entry, and -1 is the set flag.
        // Two templates of the type that name the same flagged entry are both queued.
        if (CommandTable[device][tpl.Code].Requested != -1) continue;
        QueueDeviceCommand(device, t, 0, Variant(0), highPriority);
    }
}

}  // namespace

int FirstTemplate(int device, int templateType) {
    for (int t = 1; t <= MaxTemplateEntry; ++t)
        if (CommandTemplates.at(device)[t].Type == templateType) return t;
    // 0 lies below the first template entry, so callers can test it as "the device has no such
    // command".
    return 0;
}

std::string FormatSetValue(int device, int entry, const Variant& value) {
    return ProtocolOf(device).FormatSetValue(device, entry, value);
}

void QueueDeviceCommand(int device, int templateEntry, int code, const Variant& value, bool highPriority) {
    // Tested before the link is touched, so callers may request without checking the device first.
    if (!IsDeviceActive(device)) return;
    if (templateEntry < 1 || templateEntry > MaxTemplateEntry) return;
    if (CommandTemplates[device][templateEntry].Type == TemplateType::None) return;
    SerialClass& link = DeviceLinks[device];
    QueuedCommand q = link.Protocol().BuildRequest(device, templateEntry, code, value);
    if (highPriority) {
        // AddBufferHigh takes no argument: the command reaches it through the shared
        // PendingCommand, so nothing may come between this assignment and the call.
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
void RequestStatus(int device, bool highPriority) {
    const SerialClass* link = DeviceLinks.Find(device);
    // Read before the request is made: afterwards a status read that was already waiting could not
    // be told from one just queued.
    const bool queued = link && link->HoldsStatusRead();
    RequestByType(device, TemplateType::Status, highPriority);
    // Its status falls due now, or stays due since the one still queued did.
    link = DeviceLinks.Find(device);
    if (link && link->HoldsStatusRead()) TurnBound::StatusFallsDue(device, queued);
}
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
    // The calibration read goes to the high queue whatever priority the caller chose for the
    // settings.
    if (!ProtocolOf(device).AnswersInRegisters()) {
        int calibration = FirstTemplate(device, TemplateType::Calibration);
        if (calibration != 0) QueueDeviceCommand(device, calibration, 0, Variant(0), true);
    }
}

void RequestMarkedSettings(int device, bool highPriority) {
    int get = FirstTemplate(device, TemplateType::GetSetting);
    if (get == 0) return;
    // Clears the setting reads still waiting in the queue about to be filled, so that a marked
    // setting is not read twice. Reads of unmarked entries go as well and are not queued again
    // here.
    RemoveQueuedCommands(device, highPriority ? -1 : 0, CommandTemplates[device][get].Mnemonic);
    for (int i = 1; i <= MaxCommandEntry; ++i) {
        const CommandEntry& e = CommandTable[device][i];
        if (InStep(e) && e.RefreshMark == -1) QueueDeviceCommand(device, get, i, Variant(0), highPriority);
    }
}

void RequestAllDeviceData(int device) {
    DeviceRecord& d = Devices.at(device);
    // The family's engine is asked first; when it returns true, nothing below runs and
    // RefreshRequest is not cleared here.
    if (Registry::FamilyOfDevice(device).Engine->RequestAllData(static_cast<int16_t>(device))) return;
    // The status word's bit 12: the settings were changed at the instrument.
    bool native = !ProtocolOf(device).AnswersInRegisters();
    bool setupChanged = false;
    if (native) {
        // Rounded to a whole number so that the bit can be tested: 4100 holds 0x1000 (4096) and
        // counts as changed, 4095 does not.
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
    // Once set to -1, further calls return at the test above until the flag is put back to 0.
    AfterConnectRefreshDone[device] = -1;
    RequestMarkedSettings(device, false);
    // The family's mode settings ahead of the readings (queued at high
    // priority, each leaves the low queue the marked settings put it in).
    if (const int get = FirstTemplate(device, TemplateType::GetSetting); get != 0)
        for (int entry : Registry::FamilyOfDevice(device).Line.ModeEntries)
            if (InStep(CommandTable[device].at(static_cast<size_t>(entry)))) QueueDeviceCommand(device, get, entry, Variant(0), true);
    RequestMeasurements(device, true);
    RequestStatus(device, true);
    RequestAnalyzerValues(device, true);
    RequestDeviceInfo(device, true);
}

void SendChangedSettings(int device) {
    RefusedSettings.at(device) = {};
    SetProgress.at(device) = {};
    int password = FirstTemplate(device, TemplateType::Password);
    int set = FirstTemplate(device, TemplateType::SetSetting);
    for (int i = 1; i <= MaxCommandEntry; ++i) {
        CommandEntry& e = CommandTable[device][i];
        if (e.State != 2) continue;
        // The password is queued anew before each setting: three changed entries on a device with
        // both templates give six commands, password and set in turn.
        if (password != 0) QueueDeviceCommand(device, password, 0, Variant(static_cast<int64_t>(Devices[device].Password)), true);
        if (set != 0) {
            QueueDeviceCommand(device, set, i, e.Value, true);
            SetProgress[device].sending = true;
        }
        // The state moves on when the command is queued, not when it is answered, so a second call
        // does not send the same edit again. Refusals are kept apart, in RefusedSettings.
        e.State = 3;
    }
}

void NoteRefusedSetting(int device, int entry) {
    if (entry < 1 || entry > MaxCommandEntry) return;
    std::vector<int>& refused = RefusedSettings.at(device).entries;
    // An entry refused several times is listed once, in the order of the first refusals.
    if (std::find(refused.begin(), refused.end(), entry) == refused.end()) refused.push_back(entry);
}

bool HasChangedSettings(int device) {
    for (int i = 46; i <= 161; ++i)
        if (CommandTable.at(device)[i].State == 2) return true;
    return false;
}

// Covers the same entries, 46 to 161, as HasChangedSettings, which then finds no change. Only
// State is altered: the entry's Value stays as it is, and state 0 remains 0.
void DiscardChangedSettings(int device) {
    for (int i = 46; i <= 161; ++i) {
        CommandEntry& e = CommandTable.at(device)[i];
        if (e.State != 0) e.State = 3;
    }
}

// Clears only the Valid mark of requested entries in state 2 or 3; it queues no new read.
void InvalidateSettings(int device) {
    for (int i = 46; i <= MaxCommandEntry; ++i) {
        CommandEntry& e = CommandTable.at(device)[i];
        if (e.Requested == -1 && InStep(e)) e.Valid = 0;
    }
}

void ResendSetting(int device, int code, const Variant& value) {
    if (code < 1 || code > MaxCommandEntry) return;
    const CommandEntry& e = CommandTable.at(device)[code];
    // Template entry 8 is addressed by its position, not looked up by type. The value sent is the
    // caller's, not the one in the table, and no password is queued before it.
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
        // For a key template, Code is the key code itself, not a command-table entry as in
        // RequestByType.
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
    const LineProtocol& protocol = link.Protocol();
    // The protocol decides what matches and is told which queue is searched, since its rule may
    // differ between the two.
    auto matches = [&](const QueuedCommand& q) { return protocol.MatchesForRemoval(q, text, highPriority != 0); };
    queue.erase(std::remove_if(queue.begin(), queue.end(), matches), queue.end());
}

void DropEditorCommands(int device) {
    SerialClass* link = DeviceLinks.Find(device);
    if (!link) return;
    const auto editors = [](const QueuedCommand& q) {
        switch (q.Type) {
            case TemplateType::GetSetting:
            case TemplateType::SetSetting:
            case TemplateType::Password:
            case TemplateType::SettingsSave:
            case TemplateType::SendStoredValue:
            case TemplateType::Calibration: return true;
            default: return false;
        }
    };
    // Both queues are searched because setting reads can wait in either, depending on the priority
    // they were requested with. The commands that remain keep their order.
    for (std::deque<QueuedCommand>* queue : {&link->HighQueue(), &link->LowQueue()})
        queue->erase(std::remove_if(queue->begin(), queue->end(), editors), queue->end());
}

void ClearOtherDevicesQueues(int device) {
    for (int d = 1; d <= MaxDevices; ++d) {
        // A number outside 1..MaxDevices matches no device, so every existing link would be
        // emptied.
        if (d == device) continue;
        if (SerialClass* link = DeviceLinks.Find(d)) link->ClearTxBuffers();
    }
}

}  // namespace Core
