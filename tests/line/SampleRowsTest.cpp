// The rows a logging site writes, held against what the instruments served and
// when each sample fell due: a fresh program folder, Connect All, logging every
// 10 s chosen in each device's options, readings that change every second (so
// that a cell tells which answer it came from), and what one device, one
// request or one window does on the way.
#include <gtest/gtest.h>

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "LoggingSite.h"
#include "ModalScript.h"
#include "engine/EngineState.h"
#include "logs/DeviceLogFiles.h"
#include "families/common/editor/SettingsEditorFrame.h"
#include "sim/ECInstrument.h"
#include "sim/KV880Instrument.h"
#include "sim/PHInstrument.h"

using TestSupport::LoggedDevice;

namespace {

constexpr int PH = 1, EC = 2, KV880 = 3;

// A pH controller, a conductivity controller and a KV 880, each logging every
// 10 s, their readings' columns and the requests that read them (the KV 880's
// conductivity answered in mS, logged in uS).
const std::vector<LoggedDevice> kLogged = {
    {PH, 10, 9, {{2, "PHR", 1}, {3, "MVR", 1}, {4, "TMR", 1}}},
    {EC, 10, 9, {{2, "CVR", 1}, {3, "TDR", 1}, {4, "TMR", 1}}},
    {KV880, 10, 8, {{2, "ECR", 1000}, {3, "TMR", 1}}},
};

class LoggingSite : public TestSupport::LoggingSite {
public:
    LoggingSite()
        : TestSupport::LoggingSite({{"ph", 1}, {"ec", 2}, {"k880", 3}}, kLogged),
          ph(Sim<kvsim::PHInstrument>(PH)),
          ec(Sim<kvsim::ECInstrument>(EC)),
          kv(Sim<kvsim::KV880Instrument>(KV880)) {
        vary = [this](int64_t s) {
            ph.pH = 7 + static_cast<double>(s % 50) / 100;
            ph.temperature = 20 + static_cast<double>(s % 40) / 10;
            ec.conductivity = 1000 + static_cast<double>(s % 300);
            ec.temperature = 21 + static_cast<double>(s % 40) / 10;
            kv.conductivity = 1 + static_cast<double>(s % 300) / 1000;
            kv.temperature = 22 + static_cast<double>(s % 40) / 10;
        };
    }

    // The KV 880's settings editor opened through Device > Instrument Settings,
    // kept open `seconds` while the line runs, then closed.
    bool OpenEditor(double seconds) {
        return WithEditor(KV880, [&](SettingsEditorFrame&) { site.wire.RunSeconds(seconds); });
    }

    kvsim::PHInstrument& ph;
    kvsim::ECInstrument& ec;
    kvsim::KV880Instrument& kv;
};

}  // namespace

// One thing going wrong at a time beside two devices that answer: every due
// sample of every device still gets one row, at or after its due time, of
// values served since the row before; a device off owes no row while off.
TEST(LoggedSamples, EveryDueSampleOnceWhateverOneDeviceOrRequestDoes) {
    struct Case {
        const char* name;
        std::function<void(LoggingSite&)> fault;
    };
    const Case cases[] = {
        {"readings answered near their time-out (a request on the line when the sample falls due)",
         [](LoggingSite& l) {
             l.ec.fault = {kvsim::Fault::Late, -1, 900};
             l.kv.fault = {kvsim::Fault::Late, -1, 900};
         }},
        {"a refused temperature",
         [](LoggingSite& l) { l.ph.fault = {kvsim::Fault::Refuse, 2, 0, "", 0, "TMR"}; }},
        {"a device off for 30 s and on again",
         [](LoggingSite& l) {
             l.ec.fault = {kvsim::Fault::Silent, -1};
             l.ledger.Excuse(EC, l.Now() - 10000, l.Now() + 45000);
             l.Run(30);
             l.ec.fault = {};
         }},
        {"the KV 880's settings editor opened after its readings",
         [](LoggingSite& l) {
             const size_t served = l.kv.served.size();
             ASSERT_TRUE(l.site.wire.RunUntil([&] { return l.kv.served.size() > served; }, 12));
             ASSERT_TRUE(l.OpenEditor(25));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoggingSite l;
        ASSERT_TRUE(l.Start());
        l.Run(5);
        c.fault(l);
        l.Run(60);
        EXPECT_EQ(l.Breaches(), "");
    }
}

// Disconnect All while samples are due, then Connect All answered Yes to add
// to the same workbooks: the first row of each device comes 30 s after its
// window opens again, with readings, and then one every period.
TEST(LoggedSamples, ConnectAllAfterDisconnectAllAppendsFromTheFirstDueSample) {
    LoggingSite l;
    ASSERT_TRUE(l.Start());
    // Disconnected just after a sample fell due, before its row (its readings
    // still on their way).
    l.ph.fault = {kvsim::Fault::Late, -1, 900};
    ASSERT_TRUE(l.site.wire.RunUntil([] { return Devices[PH].LogDue != 0; }, 15));
    l.ph.fault = {};
    ASSERT_TRUE(l.site.DisconnectAll());
    l.Run(5);
    // Each device's question: add the new samples to its workbook? Yes.
    for (size_t i = 0; i < kLogged.size(); ++i) l.site.wire.boxes.Answer(Platform::IdYes);
    const size_t told = l.site.wire.boxes.shown.size();
    ASSERT_TRUE(l.site.ConnectAll());
    ASSERT_EQ(l.site.wire.boxes.shown.size(), told + kLogged.size());
    l.Run(65);
    for (int s = 1; s <= 3; ++s) EXPECT_EQ(DeviceLogFiles[s].FileName, l.Book(s));
    for (const LoggedDevice& d : kLogged) EXPECT_GE(l.ledger.Rows(d.slot), 5u) << "slot " << d.slot;
    EXPECT_EQ(l.Breaches(), "");
}

// A few minutes of a logging site with its faults on a schedule: a refused
// reading, answers late (near their time-out), a device off and on, the KV
// 880's editor opened after its readings, then Disconnect All and Connect All
// adding to the same workbooks. Every row of every workbook is held against
// what the instruments served and the due times: every due sample once (a
// device off owes none meanwhile), nothing early, no " -- " where a value was
// served, no junk row.
TEST(LoggedSamples, SoakOfAMixedBusWithItsFaultsOnASchedule) {
    LoggingSite l;
    ASSERT_TRUE(l.Start());
    const int64_t t0 = l.Now();
    const auto at = [t0](double s) { return t0 + static_cast<int64_t>(s * 1000); };
    // The conductivity controller leaves its conductivity request unanswered
    // for 40 s (its own samples then lack that reading), and later is switched
    // off and on again.
    l.ledger.Excuse(EC, at(0), at(75));
    l.ledger.Excuse(EC, at(125), at(175));
    l.Run(270, {
        {5, [&] { l.ec.fault = {kvsim::Fault::Silent, -1, 0, "", 0, "CVR"}; }},
        {45, [&] { l.ec.fault = {}; }},
        {50, [&] { l.ph.fault = {kvsim::Fault::Refuse, 2, 0, "", 0, "TMR"}; }},
        {70, [&] { l.kv.fault = {kvsim::Fault::Late, -1, 900}; l.ph.fault = {kvsim::Fault::Late, -1, 900}; }},
        {100, [&] { l.kv.fault = l.ph.fault = {}; }},
        {130, [&] { l.ec.fault = {kvsim::Fault::Silent, -1}; }},
        {160, [&] { l.ec.fault = {}; }},
        {175, [&] { ASSERT_TRUE(l.OpenEditor(25)); }},
        {215, [&] { ASSERT_TRUE(l.site.DisconnectAll()); }},
        {220, [&] {
             for (size_t i = 0; i < kLogged.size(); ++i) l.site.wire.boxes.Answer(Platform::IdYes);
             ASSERT_TRUE(l.site.ConnectAll());
         }},
    });
    for (const LoggedDevice& d : kLogged) EXPECT_GE(l.ledger.Rows(d.slot), 15u) << "slot " << d.slot;
    EXPECT_EQ(l.Breaches(), "");
}
