/*
 * Checks Core::ResetDeviceTable against two global tables, Devices and PollingStates, which share
 * the same slot numbers. Scramble first fills the records with values that no expected default
 * uses, the reset runs once, and a few slots are then compared with the kNumbers rows and with
 * direct checks. A field still holding its scrambled value was kept by the reset. The tables
 * outlive the test, so it ends by putting fresh values back into both.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "QuietDeviceWindow.h"
#include "registry/DeviceRecord.h"

namespace {

// A device window and an options window the records point at.
struct Windows {
    TestSupport::QuietWidgetWindow device;
    // A QWidget needs a live QApplication, so one must exist before the test builds this struct.
    QWidget options;
};

// Every numeric field set to 77, texts to "x", the windows to real ones, so
// that the reset shows what it gives each field and what it keeps.
void Scramble(DeviceRecord& d, Windows& w) {
    // Built from a fresh record and then copied over d, so a field not named below arrives with
    // its initial value, not a marker. A new field has to be added here before the test can tell
    // kept from reset.
    DeviceRecord r;
    r.InstrumentID = r.Configured = r.Enabled = r.Answering = r.Connected = r.IdentState = r.LastCmdType = r.LogDue = 77;
    r.Address = r.MaxTimeDevAccess = r.MaxCmdSent = r.MaxAttemptDevice = r.MinPollPeriod = r.DisplaySettingTime = 77;
    r.ParamReq1 = r.ParamReq2 = r.ParamReq3 = r.ParamReq4 = r.ParamReq5 = r.ParamReq6 = r.ParamReq7 = r.ParamReq8 = 77;
    r.InstrSettingTime = r.ReqInstrSetting = r.DateShow = r.TimeShow = 77;
    r.ParamReqShow1 = r.ParamReqShow2 = r.ParamReqShow3 = r.ParamReqShow4 = 77;
    r.ParamReqShow5 = r.ParamReqShow6 = r.ParamReqShow7 = r.ParamReqShow8 = 77;
    r.MaxAlarmShow = r.MinAlarmShow = r.R1SetPointShow = r.R2SetPointShow = r.RemarksShow = r.LogTime = r.MaxSamples = 77;
    r.Password = 77;
    r.LogRequest = r.EnableKeypad = r.SpecialKeypad = r.HoldPwd = 77;
    r.GroupChanged0 = r.GroupChanged1 = r.GroupChanged2 = r.GroupChanged3 = 77;
    r.GroupChanged4 = r.GroupChanged5 = r.GroupChanged6 = 77;
    r.DeviceWindowOpen = r.SettingsWindowOpen = r.OptionsWindowOpen = r.SpecialWindowOpen = r.KeypadWindowOpen = 77;
    r.LogLotsWindowOpen = r.LogDataWindowOpen = 77;
    r.ModelChanged = r.ModemConnectPending = r.NeedmVOnLCD = r.NeedmVOnLog = r.RefreshRequest = 77;
    r.Commtype = r.NativeTrialFailed = r.ModbusTrialFailed = r.TempUnit = r.TempUnitShown = 77;
    r.DeviceType = r.DevSubType = r.DeviceModel = r.Version = r.VersionClass = r.Location = "x";
    r.Capabilities.fill(77);
    // Real, distinct addresses let the test tell a kept pointer from a cleared or swapped one.
    r.DeviceWindow = &w.device;
    r.OptionsWindow = &w.options;
    d = r;
}

// One expected result, reached through a member pointer so that a single loop can check many
// fields. Only int16_t members fit this type; texts, pointers and the slot-dependent InstrumentID
// are checked in the test body.
struct Expect {
    const char* name;
    int16_t DeviceRecord::*field;
    int16_t value;  // 77 means kept
};

// The marker works only while no real default is 77. Numbered families are sampled: ParamReq3
// expects -1 but ParamReq4 expects 0, and GroupChanged0 is reset to -1 while GroupChanged1 stays
// 77.
const Expect kNumbers[] = {
    {"Configured", &DeviceRecord::Configured, 0}, {"Enabled", &DeviceRecord::Enabled, 0},
    {"Answering", &DeviceRecord::Answering, 77}, {"Connected", &DeviceRecord::Connected, 0},
    {"IdentState", &DeviceRecord::IdentState, 2}, {"LastCmdType", &DeviceRecord::LastCmdType, 77},
    {"LogDue", &DeviceRecord::LogDue, 77}, {"Address", &DeviceRecord::Address, 100},
    {"MaxTimeDevAccess", &DeviceRecord::MaxTimeDevAccess, 2000}, {"MaxCmdSent", &DeviceRecord::MaxCmdSent, 7},
    {"MaxAttemptDevice", &DeviceRecord::MaxAttemptDevice, 3}, {"MinPollPeriod", &DeviceRecord::MinPollPeriod, 0},
    {"DisplaySettingTime", &DeviceRecord::DisplaySettingTime, 10}, {"ParamReq1", &DeviceRecord::ParamReq1, -1},
    {"ParamReq2", &DeviceRecord::ParamReq2, -1}, {"ParamReq3", &DeviceRecord::ParamReq3, -1},
    {"ParamReq4", &DeviceRecord::ParamReq4, 0}, {"ParamReq8", &DeviceRecord::ParamReq8, 0},
    {"InstrSettingTime", &DeviceRecord::InstrSettingTime, 10}, {"ReqInstrSetting", &DeviceRecord::ReqInstrSetting, -1},
    {"DateShow", &DeviceRecord::DateShow, -1}, {"TimeShow", &DeviceRecord::TimeShow, -1},
    {"ParamReqShow1", &DeviceRecord::ParamReqShow1, -1}, {"ParamReqShow8", &DeviceRecord::ParamReqShow8, -1},
    {"MaxAlarmShow", &DeviceRecord::MaxAlarmShow, -1}, {"RemarksShow", &DeviceRecord::RemarksShow, -1},
    {"R2SetPointShow", &DeviceRecord::R2SetPointShow, -1}, {"LogTime", &DeviceRecord::LogTime, 10},
    {"MaxSamples", &DeviceRecord::MaxSamples, 2000}, {"LogRequest", &DeviceRecord::LogRequest, 0},
    {"EnableKeypad", &DeviceRecord::EnableKeypad, 0}, {"SpecialKeypad", &DeviceRecord::SpecialKeypad, 0},
    {"HoldPwd", &DeviceRecord::HoldPwd, 1}, {"GroupChanged0", &DeviceRecord::GroupChanged0, -1},
    {"GroupChanged1", &DeviceRecord::GroupChanged1, 77}, {"GroupChanged6", &DeviceRecord::GroupChanged6, 77},
    {"DeviceWindowOpen", &DeviceRecord::DeviceWindowOpen, 0}, {"SettingsWindowOpen", &DeviceRecord::SettingsWindowOpen, 0},
    {"OptionsWindowOpen", &DeviceRecord::OptionsWindowOpen, 0}, {"SpecialWindowOpen", &DeviceRecord::SpecialWindowOpen, 0},
    {"KeypadWindowOpen", &DeviceRecord::KeypadWindowOpen, 0}, {"LogLotsWindowOpen", &DeviceRecord::LogLotsWindowOpen, 77},
    {"LogDataWindowOpen", &DeviceRecord::LogDataWindowOpen, 77}, {"ModelChanged", &DeviceRecord::ModelChanged, 0},
    {"ModemConnectPending", &DeviceRecord::ModemConnectPending, 0}, {"NeedmVOnLCD", &DeviceRecord::NeedmVOnLCD, 0},
    {"RefreshRequest", &DeviceRecord::RefreshRequest, 0}, {"Commtype", &DeviceRecord::Commtype, 2},
    {"NativeTrialFailed", &DeviceRecord::NativeTrialFailed, 0}, {"ModbusTrialFailed", &DeviceRecord::ModbusTrialFailed, 0},
    {"TempUnit", &DeviceRecord::TempUnit, 0}, {"TempUnitShown", &DeviceRecord::TempUnitShown, 0},
};

}  // namespace

TEST(DeviceTable, ResetGivesDefaultsAndKeepsEngineStateAndWindows) {
    Windows windows;
    // Slot 0 is scrambled too, otherwise its check at the end could not show that the reset
    // skipped it.
    for (auto& d : Devices) Scramble(d, windows);
    // Eight different seeds, so a value landing in the wrong member is noticed.
    for (auto& p : PollingStates) p = {40, 41, 42, 43, 44, 45, 46, 47};

    Core::ResetDeviceTable();

    for (int s : {1, 17, 31}) {
        const DeviceRecord& d = Devices[s];
        SCOPED_TRACE("slot " + std::to_string(s));
        // Ids count from zero while slots count from one: slot 17 gets id 16.
        EXPECT_EQ(d.InstrumentID, s - 1);
        // The name is printed because the compared expression reads the same for every row.
        for (const auto& e : kNumbers) EXPECT_EQ(d.*(e.field), e.value) << e.name;
        EXPECT_EQ(d.Password, 0);
        EXPECT_EQ(d.DeviceType, "0");
        EXPECT_EQ(d.DeviceModel, "0");
        EXPECT_EQ(d.DevSubType, "");
        EXPECT_EQ(d.Location, "");
        EXPECT_EQ(d.Version, "x");
        EXPECT_EQ(d.VersionClass, "x");
        // One element stands for the whole array, which was filled with 77.
        EXPECT_EQ(d.Capabilities[3], 77);
        EXPECT_EQ(d.DeviceWindow, &windows.device);
        EXPECT_EQ(d.OptionsWindow, &windows.options);
        const PollingState& p = PollingStates[s];
        // Periods but the status period are untouched; the four counters are 0.
        EXPECT_EQ(p.MeasPeriod, 40);
        EXPECT_EQ(p.SettingsPeriod, 42);
        EXPECT_EQ(p.LogPeriod, 44);
        // The seed here was 46, so 3 can only come from the reset.
        EXPECT_EQ(p.StatusPeriod, 3);
        EXPECT_EQ(p.MeasTicks + p.SettingsTicks + p.LogTicks + p.StatusTicks, 0);
    }
    // Slot 0 is never touched.
    EXPECT_EQ(Devices[0].Address, 77);
    EXPECT_EQ(PollingStates[0].StatusPeriod, 46);
    // The records point at windows local to this test, so they must be cleared before it returns.
    // The EXPECT checks above carry on after a failure and still reach this point; an ASSERT would
    // return early and skip it.
    for (auto& d : Devices) d = DeviceRecord{};
    for (auto& p : PollingStates) p = PollingState{};
}
