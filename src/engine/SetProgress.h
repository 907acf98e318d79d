#pragma once
// Per device, for a family without a settings transaction: how the writes of
// its last Set stand, for the settings window's status line. Each write is
// settled by its own answer; once none is left the transfer is over.
#include <array>

#include "registry/DeviceRecord.h"

struct SetProgressT {
    // The Set's writes are queued and not all answered.
    bool sending = false;
    // A write went unanswered: the Set is not known to have reached the instrument.
    bool lost = false;
    // Every write of the Set was answered and taken: the line says the settings
    // were sent, until the next read or Set.
    bool sent = false;
};
// Slots 1..31, like Devices.
extern std::array<SetProgressT, MaxDevices + 1> SetProgress;
