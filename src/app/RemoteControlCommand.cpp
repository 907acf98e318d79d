/*
 * Opens the remote keypad for one device after offering to disconnect the others.
 * RemoteControlCommand asks only when the keypad could open and another device is connected; a Yes
 * runs CloseOtherDeviceWindows before RunOpener, and any other answer ends the command.
 */
#include "app/RemoteControlCommand.h"

#include "app/AppHooks.h"
#include "app/MenuOpeners.h"
#include "engine/ConnectionLife.h"
#include "engine/LifeState.h"
#include "engine/WaitForm.h"
#include "platform/MessageBox.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindow.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/NetConfig.h"
#include "services/FormatMessage.h"

namespace Menu {

void RemoteControlCommand(int16_t device, int captionText) {
    if (device < 1 || device > MaxDevices) return;
    const DeviceRecord& d = Devices[device];
    // When the device would be refused or has no keypad, the question is skipped, so nobody is
    // asked to disconnect devices for nothing; RunOpener is still called.
    const bool asks = Refusal(d.Enabled, d.Answering, WorkOnline) == RefusalResult::Open &&
                      HasOpener(Opener::RemoteKeypad, d.DeviceType) && Global::IsOtherDeviceConnected(device) != 0;
    if (asks) {
        const int answer = Platform::MsgBox(Set671::FormatMessage(AppHooks::Text(TxtOthersConnected)),
                                            Platform::MbYesNo | Platform::MbExclamation | Platform::MbDefaultButton2,
                                            AppHooks::Text(TxtRemoteControlTitle));
        if (answer != Platform::IdYes) return;
        Remote::CloseOtherDeviceWindows(device);
    }
    RunOpener(Opener::RemoteKeypad, device, captionText);
}

}  // namespace Menu

namespace Remote {

void CloseOtherDeviceWindows(int16_t device) {
    if (WaitForm::Current()) WaitForm::CloseCurrent();
    for (int n = 1; n <= MaxDevices; ++n) {
        DeviceRecord& d = Devices[n];
        if (n == device || d.Connected == 0) continue;
        // Must be set before Unload, as it marks the closing as part of a group; it returns to 0
        // after the loop.
        ClosingAllWindows = -1;
        Core::DisconnectDevice(n);
        d.ModemConnectPending = 0;
        if (d.DeviceWindowOpen != 0 && d.DeviceWindow) d.DeviceWindow->Unload();
    }
    ClosingAllWindows = 0;
}

}  // namespace Remote
