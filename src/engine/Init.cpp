#include "engine/Init.h"

#include <algorithm>

#include "engine/CommLink.h"
#include "engine/EngineHooks.h"
#include "engine/EngineState.h"
#include "engine/LineProtocol.h"
#include "services/LanguageTexts.h"
#include "services/Messages.h"
#include "platform/MessageBox.h"

namespace Init {
namespace {

// "The device on port %v (%v) is gone; the port has been closed."
constexpr int TextPortLost = 7950;
// "The communication port hardware is not available. Check the cable or the USB adapter, ..."
constexpr int TextPortHardware = 2710;

struct GroupRange { int group, first, last; };
// In this order: group 5 is written over the end of group 3.
const GroupRange kGroupRanges[] = {
    {0, 1, 5}, {1, 6, 11}, {8, 175, 180}, {2, 12, 24}, {3, 46, 161}, {4, 166, 171}, {5, 156, 165}, {6, 25, 27},
};

// The defaults that both resets write.
void ResetEntry(CommandEntry& e, bool keepLimits) {
    e.Requested = 0;
    e.Supported = -1;
    e.State = 0;
    e.CodeText = Variant(0);
    e.Valid = 0;
    e.ExtraValues = 0;
    e.FollowCodes.fill(0);
    e.ValueType = 3;
    e.Scale = 1;
    e.Value = Variant(0);
    e.Options.assign(1, std::string());
    e.DependsOn = 0;
    e.Changed = 0;
    e.RefusedReads = 0;
    if (!keepLimits) {
        e.RefreshMark = 0;
        e.MinValue = Variant(0);
        e.MaxValue = Variant(14);
    }
}

constexpr int kEmptyTextEntry = 181;

}  // namespace

void AssignCommandGroup(int device, int group) {
    for (const GroupRange& r : kGroupRanges) {
        if (r.group != group) continue;
        for (int i = r.first; i <= r.last; ++i) CommandTable.at(device)[i].Group = static_cast<int16_t>(group);
    }
}

void InitCommandTable() {
    for (int d = 1; d <= MaxDevices; ++d) {
        for (int i = 1; i <= MaxCommandEntry; ++i) ResetEntry(CommandTable[d][i], false);
        CommandTable[d][kEmptyTextEntry].Value = Variant(std::string());
        for (const GroupRange& r : kGroupRanges) AssignCommandGroup(d, r.group);
    }
}

void ResetDeviceCommandTable(int device) {
    DeviceCommandTable& table = CommandTable.at(device);
    Variant kept = table[kEmptyTextEntry].Value;
    for (int i = 1; i <= MaxCommandEntry; ++i) ResetEntry(table[i], true);
    table[kEmptyTextEntry].Value = kept;
}

void InitCommandTemplates() {
    for (int d = 1; d <= MaxDevices; ++d) {
        for (CommandTemplate& t : CommandTemplates[d]) t = CommandTemplate{};
        LineProtocol::For(Devices[d].Commtype, Devices[d].DeviceType).PresetTemplates(CommandTemplates[d]);
    }
}

bool ReportPortError(int number) {
    int text = 2700 + std::clamp(number - 8000, 0, 15);
    // A port held by another program, or by another copy of this one, is named.
    std::vector<Set671::MessageValue> values;
    if (number == 8005) values = {ComPort, Platform::SerialPort::DevicePath(ComPort)};
    Global::ShowTextMessage(text, MessageStyle::Critical, 0, values);
    return number == 8002 || number == 8007 || number == 8010;
}

void CommPortLost() {
    PortNotOpen = -1;
    const int16_t port = Comm::MSComm1().CommPort();
    const std::string prompt = Set671::FormatMessage(LanguageTexts(TextPortLost),
                                                     {port, Platform::SerialPort::DevicePath(port)}) +
                               "\r" + LanguageTexts(TextPortHardware);
    Platform::MsgBox(prompt, MessageStyle::Critical);
}

namespace {

int16_t AfterPortError(int number) {
    if (ReportPortError(number) && EngineHooks::ShowGenSetForm) EngineHooks::ShowGenSetForm();
    return 0;
}

}  // namespace

int16_t OpenCommPort() {
    if (!Comm::ActiveLink().UsesSerialPort()) return -1;  // the instruments are reached otherwise
    Platform::SerialPort& port = Comm::MSComm1();
    try {
        if (!port.PortOpen()) {
            port.SetCommPort(ComPort);
            port.SetSettings(CelvoxLink != 0 ? std::string("9600,n,8,1") : std::to_string(BaudRate) + ",n,8,1");
            port.SetInBufferSize(4096);
            port.SetOutBufferSize(1024);
            port.InputLen = 0;
            // On the RS-232 line DTR stays low until a send wakes the instrument.
            port.SetDTREnable(CommMode != CommModes::RS232);
            port.SetRTSEnable(true);
            port.SetPortOpen(true);
        }
    } catch (const Platform::SerialPortError& e) {
        // told by AfterPortError, which offers the settings where the port is wrong.
        return AfterPortError(e.Number);
    }
    for (int16_t& done : AfterConnectRefreshDone) done = -1;
    return -1;
}

int16_t ResetCommPort() {
    Platform::SerialPort& port = Comm::MSComm1();
    int16_t result = -1;
    auto step = [&](auto&& action) {
        try {
            action();
        } catch (const Platform::SerialPortError& e) {
            // told by AfterPortError; the remaining steps still run.
            result = AfterPortError(e.Number);
        }
    };
    step([&] { if (port.PortOpen()) port.SetPortOpen(false); });
    step([&] { port.SetCommPort(ComPort); });
    step([&] {
        port.SetInBufferCount(0);
        port.SetOutBufferCount(0);
        port.InputLen = 0;
    });
    return result;
}

}  // namespace Init
