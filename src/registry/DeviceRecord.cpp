#include "registry/DeviceRecord.h"

std::array<DeviceRecord, MaxDevices + 1> Devices{};
std::array<PollingState, MaxDevices + 1> PollingStates{};
