/*
 * Fills fixed command-table entries for a device and reacts to its status word. The Init functions
 * only write the table and queue nothing. StatusWordFollowUp reads the word back through the
 * pH671Code decoders, so it must run after the new value is stored, and it then queues reads for
 * whatever the word reports as changed. Flags follow the convention of -1 for set and 0 for clear.
 */
#include "families/common/status/SharedEntries.h"

#include "engine/Core.h"
#include "engine/EngineState.h"
#include "families/common/status/StatusDecoding671.h"

namespace KV880Code {

namespace {
CommandEntry& At(int device, int entry) { return CommandTable.at(device).at(entry); }
}  // namespace

void InitStatusEntries(int device) {
    CommandEntry& status = At(device, 7);
    status.Requested = -1;
    status.Supported = -1;
    status.MinValue = Variant(0);
    status.MaxValue = Variant(65535);
    CommandEntry& alarms = At(device, 8);
    alarms.Requested = -1;
    alarms.Supported = -1;
    alarms.MinValue = Variant(0);
    // The limit is 24 bits wide, against 16 bits for the status word above, so alarm bits above 15
    // pass the range as well.
    alarms.MaxValue = Variant(16777215);
    At(device, 9).Requested = -1;
    At(device, 9).ValueType = 4;
    At(device, 10).Requested = 0;
    At(device, 10).ValueType = 4;
}

void InitCalibrationEntries(int device) {
    CommandEntry& record = At(device, 12);
    record.Requested = -1;
    record.ValueType = 4;
    record.ExtraValues = 8;
    // FollowCodes is filled from index 1: k = 1 names entry 13 and k = 8 names entry 20, the same
    // entries the loop below prepares.
    for (int k = 1; k <= 8; ++k) record.FollowCodes[static_cast<size_t>(k)] = static_cast<int16_t>(12 + k);
    record.State = 1;
    record.MinValue = Variant(0);
    record.MaxValue = Variant(1);
    for (int e = 13; e <= 20; ++e) {
        CommandEntry& value = At(device, e);
        value.Requested = -1;
        value.State = 1;
        value.DependsOn = 46;
    }
}

void InitModelEntry(int device) {
    At(device, 25).Requested = -1;
    At(device, 25).ValueType = 4;
}

void InitLogPageEntries(int device) {
    for (int e = 191; e <= 214; ++e) {
        CommandEntry& page = At(device, e);
        page.Requested = -1;
        page.Group = 5;
        page.State = 4;
    }
}

void RequestCalibrationData(int device) {
    // Template 0 means that the device has no calibration command, and nothing is queued.
    const int t = Core::FirstTemplate(device, TemplateType::Calibration);
    if (t != 0) Core::QueueDeviceCommand(device, t, 0, Variant(0), true);
}

void StatusWordFollowUp(int device, DisplayMessagesView* view) {
    DeviceRecord& r = Devices.at(static_cast<size_t>(device));
    // With the keypad open the whole settings branch is skipped; the calibration and message steps
    // below still run.
    if (pH671Code::IsSetupUpdateNeeded(device) != 0 && r.KeypadWindowOpen == 0) {
        // Both the flag and the pointer must be set; otherwise the marked settings are read
        // instead.
        if (r.SettingsWindowOpen != 0 && r.SettingsWindow) {
            Core::RequestStatus(device, true);
            Core::RequestAllSettings(device, true);
        } else {
            r.RefreshRequest = -1;
            Core::RequestMarkedSettings(device, true);
        }
    }
    if (pH671Code::IsCalibrationRequestNeeded(device) != 0) RequestCalibrationData(device);
    if (view) pH671Code::UpdateLcdMessages(device, *view);
}

}  // namespace KV880Code
