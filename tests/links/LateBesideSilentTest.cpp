// A remote site behind the GPRS unit (the simulated cellular unit on a
// loopback TCP port) where the line is slower than the devices' sample
// period: one device switched off, two answering late enough that every
// request of theirs goes twice, one that never answers its temperature. The
// program runs as users run it, on the main window's own timers and the wall
// clock, from Connect All on; every logging device that answers writes a row
// a round at the line's pace.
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
// the 10 s period, yet each device writes a row a round: none of 2, 3 and 4
// goes two periods without a row.
TEST_F(GprsSiteOfFive, LateBesideSilentDevicesLogARowARoundAtTheLinesPace) {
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
        const std::vector<int> answering = {2, 3, 4};
        ASSERT_TRUE(TestSupport::RealTimers::RunUntil(
            [&] {
                for (int s : answering)
                    if (Devices[s].DeviceWindowOpen == 0 || TestSupport::SheetRows(s, 2).empty()) return false;
                return true;
            },
            120))
            << "devices 2, 3 and 4 log";

        const int64_t from = Platform::TickMs();
        TestSupport::RealTimers::RunUntil([] { return false; }, 120);
        const int64_t until = Platform::TickMs();
        for (GuardedTimer* t : {frame->SerialManagerTimer, frame->MeasQueryTimer, frame->tmrMeasQuery}) t->SetEnabled(false);

        for (int s : answering) {
            const std::vector<int64_t> stamps = RowStamps(s, from, until);
            SCOPED_TRACE(testing::Message() << "slot " << s << ": rows stamped" << Seconds(stamps, from) << " s");
            EXPECT_LE(LongestGap(stamps, from, until), 2 * PeriodMs) << "no more than two periods without a row";
            EXPECT_GE(stamps.size(), static_cast<size_t>((until - from) / (2 * PeriodMs)));
        }
    }
    Platform::SetShellService(&line);
}

}  // namespace
