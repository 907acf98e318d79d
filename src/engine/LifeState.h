#pragma once
// Program-wide flags that the once-a-second engine work and the connection life
// cycle share with the windows (settings, special options, remote keypad, log
// lots) and with the modem link. Flags hold -1 (set) or 0 (clear).
#include <array>
#include <cstdint>
#include <vector>

#include "registry/DeviceRecord.h"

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

// Per device: the setting entries whose SET the instrument refused since the
// last Set (each once, in the order refused), and whether the operator has been
// told. Not kept for a family with a settings transaction (the KV 676), which
// reports its own.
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

// Analyzers: measurement information still awaited.
extern int16_t MeasInfoPending;

// The remote keypad's view of the display answers of a text display.
struct LcdAnswerCountersT {
    int16_t NoAnswerCount = 0;
    int16_t GoodCount = 0;
    int16_t BadCount = 0;
    int16_t GoodRunCount = 0;
};

// What the engine keeps per device for the behaviour of its family.
struct FamilyLineState {
    // Remote keypad: the display answers (text display) and the image counters
    // (image display), the state of the keypad's display (0/1 fine, 2 answers
    // missing, 3 waiting, 5 lost) and whether a display answer is awaited.
    LcdAnswerCountersT LcdAnswers;
    int16_t LCDOkCounter = 0, LCDConfirmCounter = 0, LCDBadCounter = 0, LCDNoAnswerCounter = 0;
    int16_t RemoteControlLCDStatus = 0;
    bool WaitForLCDResponse = false;
    // A settings transaction: opened, and how its save ended.
    int16_t WriteTransaction = 0;
    int16_t SaveAcknowledged = 0;
    int16_t SaveRefused = 0;
    int16_t SetsRefused = 0;
    // The event-log request of the special-options dialog: control was switched
    // off for it, the operator is to be told once it is on again, and the
    // request went unanswered. Kept per device, so a request on one instrument
    // never switches control on at another.
    int16_t EventLogControlOff = 0;
    int16_t ControlOnNoticePending = 0;
    int16_t ControlOnRetryPending = 0;
};
// Slots 1..31, like Devices.
extern std::array<FamilyLineState, MaxDevices + 1> FamilyStates;

// Puts every value above back to its start-up value (tests, new location).
void ResetLifeState();
