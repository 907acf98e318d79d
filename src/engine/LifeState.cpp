#include "engine/LifeState.h"

bool ConnectBatchDone = true;
bool ConnectCancelled = false;
int16_t ClosingAllWindows = 0;
int16_t& ClosingDeviceWindows = ClosingAllWindows;
int16_t SettingsTransferPending = 0;
int16_t& SettingsTransferBusy = SettingsTransferPending;
int16_t& SettingsExchangePending = SettingsTransferPending;
int16_t FirstSettingsReadPending = 0;
std::array<RefusedSettingsT, MaxDevices + 1> RefusedSettings;
int16_t LogDownloadState = 21;
int16_t LastLogPage = 0;
int64_t LogEraseAckTime = 0;
int16_t LogEraseWaitOver = 0;
int16_t MeasInfoPending = 0;
std::array<FamilyLineState, MaxDevices + 1> FamilyStates{};

void ResetLifeState() {
    ConnectBatchDone = true;
    ConnectCancelled = false;
    ClosingAllWindows = 0;
    SettingsTransferPending = 0;
    FirstSettingsReadPending = 0;
    RefusedSettings.fill({});
    LogDownloadState = 21;
    LastLogPage = 0;
    LogEraseAckTime = 0;
    LogEraseWaitOver = 0;
    MeasInfoPending = 0;
    FamilyStates.fill(FamilyLineState{});
}
