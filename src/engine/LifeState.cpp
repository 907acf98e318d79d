#include "engine/LifeState.h"

#include "platform/StateRegistry.h"

bool ConnectBatchDone = true;
bool ConnectCancelled = false;
int16_t ClosingAllWindows = 0;
int16_t SettingsTransferPending = 0;
int16_t FirstSettingsReadPending = 0;
std::array<RefusedSettingsT, MaxDevices + 1> RefusedSettings;
int16_t LogDownloadState = LogDownload::Idle;
int16_t LastLogPage = 0;
int64_t LogEraseAckTime = 0;
int16_t LogEraseWaitOver = 0;
std::array<KeypadLineState, MaxDevices + 1> KeypadStates{};
int SavedSerialManagerInterval = 20;

void ResetLifeState() {
    ConnectBatchDone = true;
    ConnectCancelled = false;
    ClosingAllWindows = 0;
    SettingsTransferPending = 0;
    FirstSettingsReadPending = 0;
    RefusedSettings.fill({});
    LogDownloadState = LogDownload::Idle;
    LastLogPage = 0;
    LogEraseAckTime = 0;
    LogEraseWaitOver = 0;
    KeypadStates.fill(KeypadLineState{});
    SavedSerialManagerInterval = 20;
}

KV_REGISTER_STATE_RESET(ResetLifeState);
