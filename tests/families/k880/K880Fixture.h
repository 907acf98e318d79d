#pragma once
// A KV 880 device in slot 4 with its tables set up as its device window does
// it, language texts "T<n>", scripted message boxes, and the family's state put
// back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineReset.h"
#include "TestSupport.h"
#include "engine/EngineState.h"
#include "engine/SerialClass.h"
#include "families/k880/Answers880.h"
#include "families/k880/KV880Code.h"
#include "families/k880/KV880DisplayView.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"

namespace K880Test {

constexpr int Dev = 4;

class K880Fixture : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }

    static void ResetAll() {
        for (CommandEntry& e : CommandTable[Dev]) e = CommandEntry{};
        TestSupport::ResetEngineState();
        LanguageTexts.Clear();
        LocaleDecimal = ".";
    }

    static void NumberTexts() {
        for (int n = 1; n <= LanguageTextTable::Count; ++n) LanguageTexts[n] = "T" + std::to_string(n);
    }

    void Make(const std::string& variant, const std::string& version = "32") {
        DeviceRecord& r = Devices[Dev];
        r.Configured = r.Enabled = -1;
        r.Commtype = 0;
        r.Address = 7;
        r.DeviceType = "DO880";
        r.DeviceModel = variant;
        r.Version = version;
        r.ParamReq1 = r.ParamReq2 = -1;
        r.ParamReqShow1 = r.ParamReqShow2 = -1;
        r.MaxAlarmShow = r.MinAlarmShow = r.R1SetPointShow = r.R2SetPointShow = -1;
        r.ReqInstrSetting = -1;
        KV880Code::InitDevEngine(Dev);
    }

    // An answer through the window's check, as the engine hands it.
    bool Answer(int entry, const std::string& value, bool update = true) {
        std::string v = value;
        return KV880Code::Valid(entry, v, Dev, update, values);
    }
    // The work mode as the instrument answers it.
    void AnswerMode(int mode) { ASSERT_TRUE(Answer(46, std::to_string(mode))); }

    static CommandEntry& E(int entry) { return CommandTable[Dev][entry]; }

    static std::vector<std::string> Queued() {
        std::vector<std::string> out;
        SerialClass& link = DeviceLinks[Dev];
        for (const auto& q : link.HighQueue()) out.push_back(q.Text);
        for (const auto& q : link.LowQueue()) out.push_back(q.Text);
        return out;
    }

    KV880WindowValues values;
    TestSupport::ScriptedMessageBoxes boxes;
};

}  // namespace K880Test
