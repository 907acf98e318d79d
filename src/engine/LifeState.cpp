/*
 * Defines the flags and per-device records that the engine shares with the windows and the modem
 * link, each followed by its registration with a start value. That value stands twice, in the
 * definition and in the registration, and the two must be changed together.
 */
#include "engine/LifeState.h"

#include "platform/StateRegistry.h"

bool ConnectBatchDone = true;
KV_REGISTER_START_VALUE(ConnectBatchDone, true);
bool ConnectCancelled = false;
KV_REGISTER_START_VALUE(ConnectCancelled, false);
int16_t ClosingAllWindows = 0;
KV_REGISTER_START_VALUE(ClosingAllWindows, 0);
int16_t SettingsTransferPending = 0;
KV_REGISTER_START_VALUE(SettingsTransferPending, 0);
int16_t FirstSettingsReadPending = 0;
KV_REGISTER_START_VALUE(FirstSettingsReadPending, 0);
std::array<RefusedSettingsT, MaxDevices + 1> RefusedSettings;
KV_REGISTER_START_VALUE(RefusedSettings, {});
// Idle is 21, so a plain zero would name none of the LogDownload states.
int16_t LogDownloadState = LogDownload::Idle;
KV_REGISTER_START_VALUE(LogDownloadState, LogDownload::Idle);
int16_t LastLogPage = 0;
KV_REGISTER_START_VALUE(LastLogPage, 0);
int64_t LogEraseAckTime = 0;
KV_REGISTER_START_VALUE(LogEraseAckTime, 0);
int16_t LogEraseWaitOver = 0;
KV_REGISTER_START_VALUE(LogEraseWaitOver, 0);
std::array<KeypadLineState, MaxDevices + 1> KeypadStates{};
KV_REGISTER_START_VALUE(KeypadStates, {});
int SavedSerialManagerInterval = 20;
KV_REGISTER_START_VALUE(SavedSerialManagerInterval, 20);
