/*
 * Cuts a device's polling down to two entries and later puts the earlier request flags back, by
 * writing Requested in CommandTable and the matching fields of the device record. The save has to
 * come before the suspend, which zeroes the flags the save copies. One array serves all devices,
 * so a second save before the restore would overwrite the first.
 */
#include "families/common/keypad/Remote.h"

#include "platform/StateRegistry.h"
#include "engine/Core.h"
#include "engine/EngineState.h"

namespace Remote {

namespace {

constexpr int StatusEntry = 7, DisplayEntry = 10, ModeEntry = 46;

// The parameter poll flags saved while the keypad suspends the polling.
std::array<int16_t, 432> pollFlags{};
KV_REGISTER_START_VALUE(pollFlags, {});

std::array<int16_t, 432>& Snapshot() { return pollFlags; }

CommandEntry& At(int device, int entry) { return CommandTable.at(static_cast<size_t>(device)).at(static_cast<size_t>(entry)); }

}  // namespace

void RequestLcdImage(int device) { Core::QueueDeviceCommand(device, DisplayTemplate, 0, Variant(0), true); }

void SaveParameterPollFlags(int device) {
    // Entries count from 1 and keep their own number as the index, so slot 0 stays unused.
    for (int i = 1; i <= MaxCommandEntry; ++i) Snapshot()[static_cast<size_t>(i)] = At(device, i).Requested;
}

void SuspendParameterPolling(int device) {
    for (int i = 1; i <= MaxCommandEntry; ++i) At(device, i).Requested = 0;
    DeviceRecord& r = Devices.at(static_cast<size_t>(device));
    r.ParamReq1 = r.ParamReq2 = r.ParamReq3 = 0;
}

void EnableStatusAndLcdPolling(int device) {
    for (int e : {StatusEntry, DisplayEntry}) {
        At(device, e).Requested = -1;
        At(device, e).Supported = -1;
    }
}

void RestoreParameterPollFlags(int device) {
    for (int i = 1; i <= MaxCommandEntry; ++i) At(device, i).Requested = Snapshot()[static_cast<size_t>(i)];
    DeviceRecord& r = Devices.at(static_cast<size_t>(device));
    r.ParamReq1 = At(device, 1).Requested;
    // A mode value of 0 takes the flag for entry 2 from NeedmVOnLCD, replacing the one just copied
    // back.
    if (At(device, ModeEntry).Value.ToDouble(-1) == 0) {
        r.ParamReq2 = r.NeedmVOnLCD;
        At(device, 2).Requested = r.NeedmVOnLCD;
    } else {
        r.ParamReq2 = At(device, 2).Requested;
    }
    r.ParamReq3 = At(device, 3).Requested;
}

}  // namespace Remote

