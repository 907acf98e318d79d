#include "engine/LifeState.h"

bool ConnectBatchDone = true;
bool ConnectCancelled = false;
int16_t ClosingAllWindows = 0;
int16_t& ClosingDeviceWindows = ClosingAllWindows;
int16_t SettingsTransferPending = 0;
int16_t& SettingsTransferBusy = SettingsTransferPending;
int16_t& SettingsExchangePending = SettingsTransferPending;
int16_t FirstSettingsReadPending = 0;
int16_t WriteTransaction676 = 0;
int16_t SaveAcknowledged676 = 0;
int16_t SaveRefused676 = 0;
int16_t SetsRefused676 = 0;
std::array<RefusedSettingsT, MaxDevices + 1> RefusedSettings;
int16_t LogDownloadState = 21;
int16_t LastLogPage = 0;
int64_t LogEraseAckTime = 0;
int16_t LogEraseWaitOver = 0;
int16_t EventLogControlOff = 0;
int16_t ControlOnRetryPending = 0;
int16_t MeasInfoPending = 0;
LcdAnswerCountersT LcdAnswerCounters;
int16_t LCDOkCounter = 0, LCDConfirmCounter = 0, LCDBadCounter = 0, LCDNoAnswerCounter = 0;

namespace RemoteControl {
int16_t RemoteControlLCDStatus = 0;
bool bWaitForLCDResponse = false;
}  // namespace RemoteControl

void ResetLifeState() {
    ConnectBatchDone = true;
    ConnectCancelled = false;
    ClosingAllWindows = 0;
    SettingsTransferPending = 0;
    FirstSettingsReadPending = 0;
    WriteTransaction676 = SaveAcknowledged676 = SaveRefused676 = SetsRefused676 = 0;
    RefusedSettings.fill({});
    LogDownloadState = 21;
    LastLogPage = 0;
    LogEraseAckTime = 0;
    LogEraseWaitOver = 0;
    EventLogControlOff = ControlOnRetryPending = 0;
    MeasInfoPending = 0;
    LcdAnswerCounters = {};
    LCDOkCounter = LCDConfirmCounter = LCDBadCounter = LCDNoAnswerCounter = 0;
    RemoteControl::RemoteControlLCDStatus = 0;
    RemoteControl::bWaitForLCDResponse = false;
}
