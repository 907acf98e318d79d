// A remote site behind the GPRS unit (the simulated cellular unit on a
// loopback TCP port) where the line is slower than the devices' sample
// period: one device switched off, two answering late enough that every
// request of theirs goes twice, one that never answers its temperature. The
// program runs as users run it, on the main window's own timers and the wall
// clock, from Connect All on; every logging device that answers, the partly
// answering one too, writes a row a round at the line's pace.
#include <gtest/gtest.h>

#include <QAction>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BasicDevices.h"
#include "CellularFixture.h"
#include "RealTimers.h"
#include "RowStamps.h"
#include "SampleLedger.h"
#include "app/GuardedTimer.h"
#include "app/MDIDevFrame.h"
#include "engine/EngineState.h"
#include "engine/SerialClass.h"
#include "logs/DeviceLogFiles.h"
#include "platform/Database.h"
#include "platform/Shell.h"
#include "registry/NetConfig.h"
#include "registry/StoredFields.h"
#include "sim/PHInstrument.h"

namespace {

using TestSupport::LongestGap;
using TestSupport::RowStamps;
using TestSupport::Seconds;

constexpr int PeriodS = 10;
constexpr int64_t PeriodMs = PeriodS * 1000;

class GprsSiteOfFive : public ::testing::Test {
protected:
    // Location "Remote" behind the GPRS unit: pH controllers in slots 1-5,
    // slot 1 at address 7 (the site's master device), slots 2-5 at addresses
    // 2-5, each logging automatically every 10 s.
    void SetUp() override {
        instruments[1] = &ModemTest::AddRemoteSite(line, "127.0.0.1");
        auto db = Registry::OpenNetworkDatabase();
        for (int slot = 2; slot <= 5; ++slot) {
            db->Execute("UPDATE Network SET configured = -1, enabled = -1, DeviceType = 'ZO642', DeviceModel = '0', "
                        "address = ?, Commtype = 0, MaxSamples = 2000, DisplaySettingTime = 5, "
                        "Password = 1234 WHERE InstrumentID = ?",
                        {slot, slot - 1});
            instruments[slot] = &static_cast<kvsim::PHInstrument&>(
                line.bus.Add(std::make_unique<kvsim::PHInstrument>(slot, "ZO642", "223")));
        }
        db->Execute("UPDATE Network SET LogRequest = -1, LogTime = ? WHERE configured = -1", {PeriodS});
        line.UseGprsUnit();
        Global::SetLogTemplateName();
        program = std::make_unique<ModemTest::ProgramWindows>(line);
        frame = program->frame.get();
    }
    void TearDown() override { program.reset(); }

    CellularTest::UnitLine line{20};
    kvsim::PHInstrument* instruments[6] = {};
    std::unique_ptr<ModemTest::ProgramWindows> program;
    MDIDevFrame* frame = nullptr;
};

// Device 1 off, device 2 answering 1.0 s late and device 4 1.8 s late (their
// readings' time-out is 1 s: every request of 4 and most of 2 go twice),
// device 5 never answering its temperature request, device 3 answering at
// once. The line needs about 13 s for one round of every device, longer than
// the 10 s period, so a late round stands most of the time; yet each device
// writes a row a round: none of 2, 3, 4 and 5 goes two periods without a row,
// the partly answering device 5 included (its unanswered request loses it,
// and its identification, which takes it back, waits its turn beside the late
// rounds as any other request), and none of them goes two periods without a
// request.
TEST_F(GprsSiteOfFive, PartlyAnsweringBesideLateRoundsEveryAnsweringDeviceLogsWithinTwoPeriods) {
    instruments[1]->fault = {kvsim::Fault::Silent, -1};
    instruments[2]->fault = {kvsim::Fault::Late, -1, 1000};
    instruments[4]->fault = {kvsim::Fault::Late, -1, 1800};
    instruments[5]->fault = {kvsim::Fault::Silent, -1, 0, "", 0, "TMR"};

    line.frame = nullptr;
    Platform::SetShellService(nullptr);
    {
        TestSupport::ScopedWallClock wall(line.clock);
        QTimer unitEnd;
        QObject::connect(&unitEnd, &QTimer::timeout, [this] {
            line.modem.Poll();
            line.unit.Poll();
        });
        unitEnd.start(1);
        for (GuardedTimer* t : {frame->SerialManagerTimer, frame->MeasQueryTimer, frame->tmrMeasQuery}) t->SetEnabled(true);

        frame->MenuItem("smnuConnectAll")->trigger();
        const std::vector<int> answering = {2, 3, 4, 5};
        // Device 5 is lost once, for the three sends of its temperature
        // request, and taken back at its next try; from then on it answers in
        // part, its temperature request sent once a round.
        size_t rowsBack = 0;
        bool back = false;
        ASSERT_TRUE(TestSupport::RealTimers::RunUntil(
            [&] {
                for (int s : answering)
                    if (Devices[s].DeviceWindowOpen == 0 || TestSupport::SheetRows(s, 2).empty()) return false;
                if (!back && Devices[5].Answering != 0 && !DeviceLinks[5].Unanswered.empty()) {
                    back = true;
                    rowsBack = TestSupport::SheetRows(5, 2).size();
                }
                return back && TestSupport::SheetRows(5, 2).size() > rowsBack;
            },
            180))
            << "devices 2, 3, 4 and 5 log, device 5 taken back after its loss";

        // Every request each device gets from now on, when it went out.
        std::vector<int64_t> asked[6];
        size_t seen[6] = {};
        for (int s : answering) seen[s] = instruments[s]->requests.size();
        const int64_t from = Platform::TickMs();
        TestSupport::RealTimers::RunUntil(
            [&] {
                for (int s : answering)
                    for (; seen[s] < instruments[s]->requests.size(); ++seen[s]) asked[s].push_back(Platform::TickMs());
                return false;
            },
            150);
        const int64_t until = Platform::TickMs();
        for (GuardedTimer* t : {frame->SerialManagerTimer, frame->MeasQueryTimer, frame->tmrMeasQuery}) t->SetEnabled(false);

        // Two periods, and the lateness of the real timers on a loaded machine:
        // a quiet run's longest gap is 15-19 s, one beside the whole test
        // suite's runs has reached 21 s.
        const int64_t bound = 2 * PeriodMs + 3000;
        for (int s : answering) {
            const std::vector<int64_t> stamps = RowStamps(s, from, until);
            SCOPED_TRACE(testing::Message() << "slot " << s << ": rows stamped" << Seconds(stamps, from)
                                            << " s; asked at" << Seconds(asked[s], from) << " s");
            EXPECT_LE(LongestGap(asked[s], from, until), bound) << "no more than two periods without a request";
            EXPECT_LE(LongestGap(stamps, from, until), bound) << "no more than two periods without a row";
            EXPECT_GE(stamps.size(), static_cast<size_t>((until - from) / (2 * PeriodMs)));
        }
    }
    Platform::SetShellService(&line);
}

}  // namespace
