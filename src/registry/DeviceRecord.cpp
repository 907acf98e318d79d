/*
 * Holds the device slots and their polling counters, two arrays indexed by the same slot number,
 * and gives them their starting values. ResetDeviceTable rewrites chosen fields in place and
 * leaves the rest as they were, while the file-local ResetDevices blanks both arrays first and
 * then applies it. The other functions keep LogRequest and LogStoppedByFailure in step, so that a
 * stop caused by a failure can be told from logging the operator switched off.
 */
#include "registry/DeviceRecord.h"

#include "platform/StateRegistry.h"

std::array<DeviceRecord, MaxDevices + 1> Devices{};
std::array<PollingState, MaxDevices + 1> PollingStates{};

namespace Core {

void ResetDeviceTable() {
    for (int s = 1; s <= MaxDevices; ++s) {
        DeviceRecord& d = Devices[s];
        // Zero-based number of the slot: slot 1 gets 0 and slot 31 gets 30.
        d.InstrumentID = static_cast<int16_t>(s - 1);
        d.Configured = 0;
        d.Enabled = 0;
        // Answering, LastCmdType and LogDue are engine state the reset keeps.
        d.Connected = 0;
        d.IdentState = 2;
        d.Address = 100;
        d.MaxTimeDevAccess = 2000;
        d.MaxCmdSent = 7;
        d.MaxAttemptDevice = 3;
        d.DeviceType = "0";
        d.DevSubType.clear();
        d.DeviceModel = "0";
        // Version and VersionClass are kept.
        d.MinPollPeriod = 0;
        d.DisplaySettingTime = 10;
        d.ParamReq1 = -1;
        d.ParamReq2 = -1;
        d.ParamReq3 = -1;
        d.ParamReq4 = 0;
        d.ParamReq5 = 0;
        d.ParamReq6 = 0;
        d.ParamReq7 = 0;
        d.ParamReq8 = 0;
        d.InstrSettingTime = 10;
        d.ReqInstrSetting = -1;
        d.DateShow = -1;
        d.TimeShow = -1;
        d.ParamReqShow1 = d.ParamReqShow2 = d.ParamReqShow3 = d.ParamReqShow4 = -1;
        d.ParamReqShow5 = d.ParamReqShow6 = d.ParamReqShow7 = d.ParamReqShow8 = -1;
        d.MaxAlarmShow = -1;
        d.MinAlarmShow = -1;
        d.R1SetPointShow = -1;
        d.R2SetPointShow = -1;
        d.RemarksShow = -1;
        d.LogTime = 10;
        d.MaxSamples = 2000;
        d.Password = 0;
        d.LogRequest = 0;
        d.LogStoppedByFailure = 0;
        d.EnableKeypad = 0;
        d.SpecialKeypad = 0;
        d.HoldPwd = 1;
        d.GroupChanged0 = -1;  // groups 1..6 keep their change flags
        // The seven window references are kept; five of the open flags are cleared,
        // the log-lots and log-data flags are kept.
        d.DeviceWindowOpen = 0;
        d.SettingsWindowOpen = 0;
        d.OptionsWindowOpen = 0;
        d.SpecialWindowOpen = 0;
        d.KeypadWindowOpen = 0;
        d.ModelChanged = 0;
        d.ModemConnectPending = 0;
        d.NeedmVOnLCD = 0;
        d.NeedmVOnLog = 0;
        d.RefreshRequest = 0;
        // Capabilities are kept.
        d.Commtype = 2;
        d.NativeTrialFailed = 0;
        d.ModbusTrialFailed = 0;
        d.TempUnit = 0;
        d.TempUnitShown = d.TempUnit;
        d.Location.clear();

        // The measuring, settings and log periods keep their values while their tick counts
        // restart; StatusPeriod goes back to 3.
        PollingState& p = PollingStates[s];
        p.MeasTicks = 0;
        p.SettingsTicks = 0;
        p.LogTicks = 0;
        p.StatusTicks = 0;
        p.StatusPeriod = 3;
        p.AwaitingFirstAnswer = false;
        p.WindowWaiting = false;
        p.AskNativeNext = false;
    }
}

void ChooseLogging(DeviceRecord& d, bool on) {
    d.LogRequest = on ? -1 : 0;
    d.LogStoppedByFailure = 0;
}

void StopLoggingOnFailure(DeviceRecord& d) {
    // Tested before LogRequest is cleared: -1/0 becomes 0/-1, a second call keeps that mark, and
    // logging that was already off gains none.
    if (d.LogRequest != 0) d.LogStoppedByFailure = -1;
    d.LogRequest = 0;
}

int16_t ChosenLogRequest(const DeviceRecord& d) {
    // LogRequest 0 with LogStoppedByFailure -1 gives -1; both at 0 give 0.
    return d.LogRequest != 0 || d.LogStoppedByFailure != 0 ? -1 : 0;
}

}  // namespace Core

namespace {

void ResetDevices() {
    // The fill has to come first: after ResetDeviceTable it would put Address back to 0 instead of
    // 100.
    Devices.fill(DeviceRecord{});
    PollingStates.fill(PollingState{});
    Core::ResetDeviceTable();
}

}  // namespace

KV_REGISTER_STATE_RESET(ResetDevices);
