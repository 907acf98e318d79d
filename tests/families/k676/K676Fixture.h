#pragma once
// A KV 676 device in slot 4 with its tables set up as its device window does
// it, and everything the family code keeps put back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineReset.h"
#include "TestSupport.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "engine/SerialClass.h"
#include "families/k676/Answers676.h"
#include "families/k676/PH676Family.h"
#include "families/k676/pH676Code.h"
#include "services/Globals.h"

namespace K676Test {

constexpr int Dev = 4;

class K676Fixture : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }

    static void ResetAll() {
        for (CommandEntry& e : CommandTable[Dev]) e = CommandEntry{};
        TestSupport::ResetEngineState();
        LocaleDecimal = ".";
    }

    // The device as the program knows it once identified, then the engine set-up.
    static void Make(const std::string& variant = "0540", int address = 7) {
        DeviceRecord& r = Devices[Dev];
        r.Configured = r.Enabled = -1;
        r.Commtype = 0;
        r.Address = static_cast<int16_t>(address);
        r.DeviceType = "KV676";
        r.DeviceModel = variant;
        r.ReqInstrSetting = -1;
        DeviceLinks[Dev].SetDeviceType("KV676");
        pH676Code::InitDevEngine(Dev);
    }

    static CommandEntry& E(int entry) { return CommandTable[Dev][entry]; }

    // An answer through the device window's check, storing.
    static bool Answer(int entry, std::string value) { return pH676Code::Valid(entry, value, Dev, true); }

    // The texts of the commands queued for the device, high queue first.
    static std::vector<std::string> Queued() {
        std::vector<std::string> out;
        SerialClass& link = DeviceLinks[Dev];
        for (const auto& q : link.HighQueue()) out.push_back(q.Text);
        for (const auto& q : link.LowQueue()) out.push_back(q.Text);
        return out;
    }
    static void ClearQueues() { DeviceLinks[Dev].ClearTxBuffers(); }

    // The whole probe information of a pH probe answered, in order.
    static void AnswerProbeInfo(int kind = 2) {
        for (int entry : pH676Code::ProbeInfoEntries()) {
            std::string v = "1";
            if (entry == 47) v = "0";
            if (entry == 58) v = "0";
            if (entry == 206) v = std::to_string(kind);
            if (entry == 233) v = "3";
            Answer(entry, v);
        }
    }
};

}  // namespace K676Test
