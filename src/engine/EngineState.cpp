#include "engine/EngineState.h"

#include "engine/Init.h"
#include "platform/StateRegistry.h"

std::array<DeviceCommandTable, MaxDevices + 1> CommandTable{};
// Every template member has its own initialiser (clang 14 fails on the braces here).
std::array<DeviceTemplates, MaxDevices + 1> CommandTemplates;
QueuedCommand PendingCommand;
KV_REGISTER_START_VALUE(PendingCommand, {});
QueuedCommand LastAnswer;
KV_REGISTER_START_VALUE(LastAnswer, {});
std::array<int16_t, MaxDevices + 1> AfterConnectRefreshDone{};
KV_REGISTER_START_VALUE(AfterConnectRefreshDone, {});
int16_t CurrentDevice = 1;
KV_REGISTER_START_VALUE(CurrentDevice, 1);
int16_t PortNotOpen = -1;
KV_REGISTER_START_VALUE(PortNotOpen, -1);

// ComPort, BaudRate, CommMode and CelvoxLink are the registry's (NetConfig).

int16_t SerialRxOverflow = 0;
KV_REGISTER_START_VALUE(SerialRxOverflow, 0);
std::string TcpReceiveBuffer;
KV_REGISTER_START_VALUE(TcpReceiveBuffer, {});
int32_t TcpReceiveLength = 0;
KV_REGISTER_START_VALUE(TcpReceiveLength, 0);

namespace {

// The command tables are filled anew, not given back a value.
void ResetEngineState() {
    // The table as the program starts with it: the location's reset leaves the
    // error flags, widths and data types of the entries as they were.
    for (DeviceCommandTable& t : CommandTable) t.fill(CommandEntry{});
    Init::InitCommandTable();
    for (DeviceTemplates& t : CommandTemplates) t.fill(CommandTemplate{});
}

}  // namespace

KV_REGISTER_STATE_RESET(ResetEngineState);

bool IsDeviceActive(int device) {
    if (device < 1 || device > MaxDevices) return false;
    const DeviceRecord& d = Devices[device];
    return d.Configured != 0 && d.Enabled != 0;
}
