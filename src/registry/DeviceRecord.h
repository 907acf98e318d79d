#pragma once
// One device slot of the selected location, and the table of 32 of them.
// Flags are 16-bit integers holding -1 (set) or 0 (clear), as they are stored.
#include <array>
#include <cstdint>
#include <string>

#include <QPointer>
#include <QWidget>

#include "registry/DeviceWindow.h"
#include "registry/WindowRef.h"

struct DeviceRecord {
    // Stored settings (table Network) and engine state, in record order.
    int16_t InstrumentID = 0;
    int16_t Configured = 0;
    int16_t Enabled = 0;
    int16_t Answering = 0;
    int16_t Connected = 0;
    int16_t IdentState = 0;
    int16_t LastCmdType = 0;
    int16_t LogDue = 0;
    // Engine state: the reads queued when the device stopped answering were
    // dropped; cleared when it answers again.
    int16_t ReadsDroppedWhileLost = 0;
    // Engine state: the line was closed while the device answered (its
    // communication settings were changed); cleared when it answers again.
    int16_t LineChangedWhilePolling = 0;
    int16_t Address = 0;
    int16_t MaxTimeDevAccess = 0;
    int16_t MaxCmdSent = 0;
    int16_t MaxAttemptDevice = 0;
    std::string DeviceType;
    std::string DevSubType;
    std::string DeviceModel;
    std::string Version;
    std::string VersionClass;
    int16_t MinPollPeriod = 0;
    int16_t DisplaySettingTime = 0;
    int16_t ParamReq1 = 0;
    int16_t ParamReq2 = 0;
    int16_t ParamReq3 = 0;
    int16_t ParamReq4 = 0;
    int16_t ParamReq5 = 0;
    int16_t ParamReq6 = 0;
    int16_t ParamReq7 = 0;
    int16_t ParamReq8 = 0;
    int16_t InstrSettingTime = 0;
    int16_t ReqInstrSetting = 0;
    int16_t DateShow = 0;
    int16_t TimeShow = 0;
    int16_t ParamReqShow1 = 0;
    int16_t ParamReqShow2 = 0;
    int16_t ParamReqShow3 = 0;
    int16_t ParamReqShow4 = 0;
    int16_t ParamReqShow5 = 0;
    int16_t ParamReqShow6 = 0;
    int16_t ParamReqShow7 = 0;
    int16_t ParamReqShow8 = 0;
    int16_t MaxAlarmShow = 0;
    int16_t MinAlarmShow = 0;
    int16_t R1SetPointShow = 0;
    int16_t R2SetPointShow = 0;
    int16_t RemarksShow = 0;
    int16_t LogTime = 0;
    int16_t MaxSamples = 0;
    int32_t Password = 0;
    int16_t LogRequest = 0;
    // LogRequest was cleared by a log workbook that would not take the
    // device's samples: automatic logging stays the operator's choice (what
    // the network stores and its settings show) until he sets it himself or
    // the network is read again.
    int16_t LogStoppedByFailure = 0;
    int16_t EnableKeypad = 0;
    int16_t SpecialKeypad = 0;
    int16_t HoldPwd = 0;
    int16_t GroupChanged0 = 0;
    int16_t GroupChanged1 = 0;
    int16_t GroupChanged2 = 0;
    int16_t GroupChanged3 = 0;
    int16_t GroupChanged4 = 0;
    int16_t GroupChanged5 = 0;
    int16_t GroupChanged6 = 0;

    // The device's seven windows. A reference reads as null once its window is
    // destroyed; the open flags tell whether a window is open.
    WindowRef<::DeviceWindow> DeviceWindow;
    WindowRef<::SettingsWindow> SettingsWindow;
    QPointer<QWidget> OptionsWindow;
    WindowRef<::SpecialWindow> SpecialWindow;
    WindowRef<::KeypadWindow> KeypadWindow;
    WindowRef<::LogLotsWindow> LogLotsWindow;
    QPointer<QWidget> LogDataWindow;
    int16_t DeviceWindowOpen = 0;
    int16_t SettingsWindowOpen = 0;
    int16_t OptionsWindowOpen = 0;
    int16_t SpecialWindowOpen = 0;
    int16_t KeypadWindowOpen = 0;
    int16_t LogLotsWindowOpen = 0;
    int16_t LogDataWindowOpen = 0;

    int16_t ModelChanged = 0;
    int16_t ModemConnectPending = 0;
    int16_t NeedmVOnLCD = 0;
    int16_t NeedmVOnLog = 0;
    int16_t RefreshRequest = 0;
    std::array<uint8_t, 15> Capabilities{};
    int16_t Commtype = 0;
    int16_t NativeTrialFailed = 0;
    int16_t ModbusTrialFailed = 0;
    int16_t TempUnit = 0;
    int16_t TempUnitShown = 0;
    std::string Location;
};

// Per device the periods and counters of the periodic requests.
struct PollingState {
    int16_t MeasPeriod = 0;
    int16_t MeasTicks = 0;
    int16_t SettingsPeriod = 0;
    int16_t SettingsTicks = 0;
    int16_t LogPeriod = 0;
    int16_t LogTicks = 0;
    int16_t StatusPeriod = 0;
    int16_t StatusTicks = 0;
    // Kept connected after Connect All without answering its identification:
    // asked again with one send a status period until it answers, then its
    // window opens.
    bool AwaitingFirstAnswer = false;
    // Identified since, its window not open yet: the opening (which may ask
    // the operator about its log workbook) runs outside the timer ticks, and
    // the device is polled once its window is open.
    bool WindowWaiting = false;
    // Its next try asks in the native protocol (a device of unknown protocol).
    bool AskNativeNext = false;
};

constexpr int MaxDevices = 31;

// Slot 0 is never used; slots 1..31 are the devices of the selected location.
extern std::array<DeviceRecord, MaxDevices + 1> Devices;
extern std::array<PollingState, MaxDevices + 1> PollingStates;

namespace Core {
// Gives slots 1..31 of Devices their default values (engine state, identification
// results and window references partly kept, see the .cpp) and resets the polling
// counters of slots 1..31. Slot 0 is not touched.
void ResetDeviceTable();

// Automatic logging set by the operator (the network settings, the device's
// options, the provisioning) or read as he stored it: LogRequest set or
// cleared, and a stop by a failure over.
void ChooseLogging(DeviceRecord& d, bool on);
// The device's logging switched off by a failure of its log workbook: no
// sample is logged from now on, and automatic logging stays the operator's
// choice, so that a later start logs again.
void StopLoggingOnFailure(DeviceRecord& d);
// Automatic logging as the operator chose it (-1 / 0): on while only a failure
// has stopped it.
int16_t ChosenLogRequest(const DeviceRecord& d);
}  // namespace Core
