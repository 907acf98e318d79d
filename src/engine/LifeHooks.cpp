/*
 * Holds the function objects through which the engine reaches the windows, the modem link and the
 * log download without including their code. All start empty, and nothing here supplies a default:
 * calling an empty std::function throws std::bad_function_call, so a caller has to test the hook
 * and apply the default itself.
 */
#include "engine/LifeHooks.h"

#include "platform/StateRegistry.h"

namespace LifeHooks {

std::function<int16_t(const std::string&, const std::string&)> IsModelInAppConfig;
std::function<void(int16_t)> UnloadDeviceForms;
std::function<void(int16_t)> CloseDeviceLogData;
std::function<void(int16_t, int16_t)> AdjustPollPeriods;
std::function<void(bool)> RunSerialManagerTimer;
std::function<void(int, int, int)> SetTimerIntervals;
std::function<int()> SerialManagerInterval;
std::function<void()> UnloadGraphWindows;
std::function<void(bool)> EnableDeviceMenu;

std::function<void(std::function<void(bool)>)> ConnectCelvox;
std::function<void()> DisconnectCelvox;
std::function<bool()> EndCallRequested;
std::function<int()> ModemState;
std::function<int()> ModemDelayMs;

std::function<void(int16_t)> CancelLogPageRequests;
std::function<void(int16_t, int)> ShowLogCommandResult;
std::function<void(int16_t)> PollLogEraseEnd;

// A hook added above needs its line here as well, or a function installed for one test would still
// be called in the next.
void ResetAll() {
    IsModelInAppConfig = nullptr;
    UnloadDeviceForms = nullptr;
    CloseDeviceLogData = nullptr;
    AdjustPollPeriods = nullptr;
    RunSerialManagerTimer = nullptr;
    SetTimerIntervals = nullptr;
    SerialManagerInterval = nullptr;
    UnloadGraphWindows = nullptr;
    EnableDeviceMenu = nullptr;
    ConnectCelvox = nullptr;
    DisconnectCelvox = nullptr;
    EndCallRequested = nullptr;
    ModemState = nullptr;
    ModemDelayMs = nullptr;
    CancelLogPageRequests = nullptr;
    ShowLogCommandResult = nullptr;
    PollLogEraseEnd = nullptr;
}

}  // namespace LifeHooks

KV_REGISTER_WIRING_RESET(LifeHooks::ResetAll);
