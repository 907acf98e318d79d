#pragma once
// A KV 671 device in slot 4 with its tables set up as a device window does it,
// language texts "T<n>" (so a message shows which text it used), scripted
// message boxes, and everything the family code keeps put back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineReset.h"
#include "TestSupport.h"
#include "engine/EngineState.h"
#include "engine/SerialClass.h"
#include "families/common/logs/EventLog.h"
#include "families/k671/MeasureMode671.h"
#include "families/k671/pH671Code.h"
#include "logs/SettingsLines.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"

namespace K671Test {

constexpr int Dev = 4;

class K671Fixture : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }

    static void ResetAll() {
        // The table reset keeps widths and a few other fields; a test starts afresh.
        for (CommandEntry& e : CommandTable[Dev]) e = CommandEntry{};
        TestSupport::ResetEngineState();
        pH671Code::ClearRelayFunctionCache();
        pH671Code::ForgetKeptPHReadings();
        Special::EventLogCount = 0;
        Global::ClearSettingsLines();
        LanguageTexts.Clear();
        LocaleDecimal = ".";
        LocaleTimeSep = ":";
    }

    static void NumberTexts() {
        for (int n = 1; n <= LanguageTextTable::Count; ++n) LanguageTexts[n] = "T" + std::to_string(n);
    }

    // The device as the program knows it once it is identified, then the
    // device window's engine set-up.
    void Make(const std::string& type, const std::string& variant, const std::string& version = "31") {
        DeviceRecord& r = Devices[Dev];
        r.Configured = r.Enabled = -1;
        r.Commtype = 0;
        r.Address = 7;
        r.DeviceType = type;
        r.DeviceModel = variant;
        r.Version = version;
        r.ParamReq1 = r.ParamReq2 = r.ParamReq3 = -1;
        r.ParamReqShow1 = r.ParamReqShow2 = r.ParamReqShow3 = -1;
        r.MaxAlarmShow = r.MinAlarmShow = r.R1SetPointShow = r.R2SetPointShow = -1;
        r.ReqInstrSetting = -1;
        pH671Code::InitDevEngine(Dev);
    }

    // An accepted value, as the device window's answer check stores it.
    void Store(int entry, const std::string& value) {
        E(entry).Value = Variant(value);
        E(entry).Valid = -1;
        E(entry).ErrorFlag = 0;
    }
    // A measure-mode answer and the re-derivation that follows it.
    void AnswerMode(int mode) {
        Store(46, std::to_string(mode));
        pH671Code::ApplyMeasureModeChange(Dev);
    }

    static CommandEntry& E(int entry) { return CommandTable[Dev][entry]; }

    // The texts of the commands queued for the device, high queue first.
    static std::vector<std::string> Queued() {
        std::vector<std::string> out;
        SerialClass& link = DeviceLinks[Dev];
        for (const auto& q : link.HighQueue()) out.push_back(q.Text);
        for (const auto& q : link.LowQueue()) out.push_back(q.Text);
        return out;
    }

    TestSupport::ScriptedMessageBoxes boxes;
};

}  // namespace K671Test
