#pragma once
// A DI671 in slot 4 with its tables set up as its device window does it, the
// log lots window taken as open, language texts "T<n>" (so a message shows
// which text it used), scripted message boxes, a manual clock and a program
// folder of its own; the program state put back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineReset.h"
#include "TestSupport.h"
#include "engine/EngineState.h"
#include "engine/SerialClass.h"
#include "families/common/LogData.h"
#include "families/k671/pH671Code.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"
#include "sim/LogMemory.h"

namespace InstrLogTest {

constexpr int Dev = 4;

class InstrLogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAll();
        for (int n = 1; n <= LanguageTextTable::Count; ++n) LanguageTexts[n] = "T" + std::to_string(n);
        DeviceRecord& r = Devices[Dev];
        r.Configured = r.Enabled = -1;
        r.Connected = r.Answering = -1;
        r.Commtype = 0;
        r.Address = 7;
        r.DeviceType = "DI671";
        r.DeviceModel = "224";
        r.Version = "31";
        pH671Code::InitDevEngine(Dev);
        r.LogLotsWindowOpen = -1;
    }
    void TearDown() override { ResetAll(); }

    static void ResetAll() {
        for (CommandEntry& e : CommandTable[Dev]) e = CommandEntry{};
        TestSupport::ResetEngineState();
        LanguageTexts.Clear();
        LocaleDecimal = ".";
        LocaleTimeSep = ":";
    }

    // The texts of the commands queued for the device, high queue first.
    static std::vector<std::string> Queued() {
        std::vector<std::string> out;
        SerialClass& link = DeviceLinks[Dev];
        for (const auto& q : link.HighQueue()) out.push_back(q.Text);
        for (const auto& q : link.LowQueue()) out.push_back(q.Text);
        return out;
    }
    static void ClearQueues() { DeviceLinks[Dev].ClearTxBuffers(); }

    // Every page of the memory as the device window hands its answer on;
    // the results of the page-answer step.
    static std::vector<bool> Feed(kvsim::LogMemory& memory) {
        std::vector<bool> results;
        for (int p = 1; p <= LogData::PageCount; ++p)
            results.push_back(LogData::AcceptLogPage(Dev, LogData::FirstPageEntry - 1 + p, memory.PageAnswer(p)));
        return results;
    }

    // A memory holding the scripted lots from its start.
    static kvsim::LogMemory MemoryWith(const std::vector<kvsim::LotScript>& lots) {
        kvsim::LogMemory memory;
        for (const auto& lot : lots) memory.Write(lot);
        return memory;
    }
    static kvsim::LotScript PHLot(int records, int interval, int day, int hour, int minute) {
        kvsim::LotScript lot;
        lot.interval = interval;
        lot.year = 2014, lot.month = 3, lot.day = day, lot.hour = hour, lot.minute = minute;
        lot.records = kvsim::LotScript::Ramp(records, 700, 1, 250);
        return lot;
    }

    TestSupport::TempProgramFolder folder;
    TestSupport::ScriptedMessageBoxes boxes;
    TestSupport::ScopedManualClock clock;
};

}  // namespace InstrLogTest
