#include "engine/EngineState.h"

#include "engine/Init.h"
#include "platform/StateRegistry.h"

std::array<DeviceCommandTable, MaxDevices + 1> CommandTable{};
// Every template member has its own initialiser (clang 14 fails on the braces here).
std::array<DeviceTemplates, MaxDevices + 1> CommandTemplates;
QueuedCommand PendingCommand;
QueuedCommand LastAnswer;
std::array<int16_t, MaxDevices + 1> AfterConnectRefreshDone{};
int16_t CurrentDevice = 1;
int16_t PortNotOpen = -1;

// ComPort, BaudRate, CommMode and CelvoxLink are the registry's (NetConfig).

int16_t SerialRxOverflow = 0;
std::string TcpReceiveBuffer;
int32_t TcpReceiveLength = 0;

namespace {

void ResetEngineState() {
    // The table as the program starts with it: the location's reset leaves the
    // error flags, widths and data types of the entries as they were.
    for (DeviceCommandTable& t : CommandTable) t.fill(CommandEntry{});
    Init::InitCommandTable();
    for (DeviceTemplates& t : CommandTemplates) t.fill(CommandTemplate{});
    PendingCommand = QueuedCommand{};
    LastAnswer = QueuedCommand{};
    AfterConnectRefreshDone.fill(0);
    CurrentDevice = 1;
    PortNotOpen = -1;
    SerialRxOverflow = 0;
    TcpReceiveBuffer.clear();
    TcpReceiveLength = 0;
}

}  // namespace

KV_REGISTER_STATE_RESET(ResetEngineState);

bool IsDeviceActive(int device) {
    if (device < 1 || device > MaxDevices) return false;
    const DeviceRecord& d = Devices[device];
    return d.Configured != 0 && d.Enabled != 0;
}
