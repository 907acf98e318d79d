#pragma once
// The KV 671 fixture's device as an answering DI671 224 whose log lots window
// is taken as open, with language texts "T<n>", a manual clock and a program
// folder of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "families/common/logs/LogData.h"
#include "families/k671/K671Fixture.h"
#include "sim/LogMemory.h"

namespace InstrLogTest {

using K671Test::Dev;

class InstrLogFixture : public K671Test::K671Fixture {
protected:
    void SetUp() override {
        K671Fixture::SetUp();
        NumberTexts();
        Make("DI671", "224");
        DeviceRecord& r = Devices[Dev];
        r.Connected = r.Answering = -1;
        r.LogLotsWindowOpen = -1;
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
    TestSupport::ScopedManualClock clock;
};

}  // namespace InstrLogTest
