#pragma once
// Program-wide flags that the once-a-second engine work and the connection life
// cycle share with the windows (settings, special options, remote keypad, log
// lots) and with the modem link. Flags hold -1 (set) or 0 (clear).
#include <array>
#include <cstdint>
#include <vector>

#include "registry/DeviceRecord.h"

// A batch of connects (Connect All, the modem link's device start) is running
// while this is false.
extern bool ConnectBatchDone;
// The operator cancelled connecting, or a log-in failed.
extern bool ConnectCancelled;
// Set while all device windows are closed together; device windows then close
// without a question. ClosingDeviceWindows is the same flag.
extern int16_t ClosingAllWindows;
extern int16_t& ClosingDeviceWindows;

// Settings transfer of the open settings window (SettingsTransferBusy and
// SettingsExchangePending are the same flag).
extern int16_t SettingsTransferPending;
extern int16_t& SettingsTransferBusy;
extern int16_t& SettingsExchangePending;
extern int16_t FirstSettingsReadPending;
// KV 676 write transaction.
extern int16_t WriteTransaction676;
extern int16_t SaveAcknowledged676;
extern int16_t SaveRefused676;
extern int16_t SetsRefused676;

// Per device: the setting entries whose SET the instrument refused since the
// last Set (each once, in the order refused), and whether the operator has been
// told. Not kept for the KV 676, whose write transaction reports its own.
struct RefusedSettingsT {
    std::vector<int> entries;
    bool told = false;
};
extern std::array<RefusedSettingsT, MaxDevices + 1> RefusedSettings;

// Instrument log download of the KV 671 / 880 families: its state (21 idle,
// 23 downloading, 25 no answer, 27 erase acknowledged), the page last received,
// the tick count of the erase acknowledgement and the erase wait.
extern int16_t LogDownloadState;
extern int16_t LastLogPage;
extern int64_t LogEraseAckTime;
extern int16_t LogEraseWaitOver;

// Event-log request of the KV 671 special-options dialog.
extern int16_t EventLogControlOff;
extern int16_t ControlOnRetryPending;

// Analyzers: measurement information still awaited.
extern int16_t MeasInfoPending;

// The remote keypad's view of the display answers (KV 671 / 880).
struct LcdAnswerCountersT {
    int16_t NoAnswerCount = 0;
    int16_t GoodCount = 0;
    int16_t BadCount = 0;
    int16_t GoodRunCount = 0;
};
extern LcdAnswerCountersT LcdAnswerCounters;
// The KV 676 display-image counters.
extern int16_t LCDOkCounter, LCDConfirmCounter, LCDBadCounter, LCDNoAnswerCounter;

namespace RemoteControl {
// State of the keypad display: 0/1 fine, 2 answers missing, 3 waiting, 5 lost.
extern int16_t RemoteControlLCDStatus;
// A display answer is awaited after a key.
extern bool bWaitForLCDResponse;
}  // namespace RemoteControl

// Puts every flag above back to its start-up value (tests, new location).
void ResetLifeState();
