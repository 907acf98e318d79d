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
// without a question.
extern int16_t ClosingAllWindows;

// Settings transfer of the open settings window.
extern int16_t SettingsTransferPending;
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

// The instrument log download (the paged log of the families that keep one):
// its state, the page last received, the tick count of the erase
// acknowledgement and the erase wait.
namespace LogDownload {
constexpr int16_t Idle = 21;               // nothing running
constexpr int16_t IntervalSent = 22;       // the logging interval (LOG) was sent
constexpr int16_t ReadingPages = 23;       // the pages are being read
constexpr int16_t EraseSent = 24;          // the erase (LDE) was sent
constexpr int16_t NoAnswer = 25;           // a log command got no answer
constexpr int16_t EraseAcknowledged = 27;  // the erase was taken; its end is awaited
constexpr int16_t Stopped = 28;            // the operator stopped the reading
}  // namespace LogDownload
extern int16_t LogDownloadState;
extern int16_t LastLogPage;
extern int64_t LogEraseAckTime;
extern int16_t LogEraseWaitOver;

// The remote keypad's view of the display answers of a text display.
struct LcdAnswerCountersT {
    int16_t NoAnswerCount = 0;
    int16_t GoodCount = 0;
    int16_t BadCount = 0;
    int16_t GoodRunCount = 0;
};

// What the engine keeps per device for the remote keypad, which every family
// with a keypad shares: the display answers (text display) and the image
// counters (image display), the state of the keypad's display (0/1 fine, 2
// answers missing, 3 waiting, 5 lost) and whether a display answer is awaited.
// What a family keeps per device lives with the family.
struct KeypadLineState {
    LcdAnswerCountersT LcdAnswers;
    int16_t LCDOkCounter = 0, LCDConfirmCounter = 0, LCDBadCounter = 0, LCDNoAnswerCounter = 0;
    int16_t RemoteControlLCDStatus = 0;
    bool WaitForLCDResponse = false;
};
// Slots 1..31, like Devices.
extern std::array<KeypadLineState, MaxDevices + 1> KeypadStates;

// The serial manager's interval (ms) while no remote keypad is open, kept while
// one is and given back when it closes.
extern int SavedSerialManagerInterval;
