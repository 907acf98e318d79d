// A link's dialogue under a window the operator opens meanwhile, as users meet
// it: a remote site reached through the simulated modem (a remote network whose
// gateway asks for the master device's password after the CONNECT) and over
// GPRS (the cellular unit's greeting and log-in), the program on the main
// window's own timers and the wall clock sped up. While the dialogue waits (the modem
// dials; the GPRS unit has been greeted) the operator opens the location's
// information through its menu command, a real modal window left open 20 s:
// the dialogue goes on under it, and the devices are connected and polled.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <memory>

#include "CellularFixture.h"
#include "RealTimers.h"
#include "SimRequests.h"
#include "app/GuardedTimer.h"
#include "app/MDIDevFrame.h"
#include "engine/CommLink.h"
#include "engine/EngineState.h"
#include "links/ModemLinkState.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Shell.h"
#include "platform/TcpClient.h"
#include "registry/NetConfig.h"
#include "registry/StoredFields.h"
#include "sim/PHInstrument.h"

namespace {

enum class Way { Modem, Gprs };

struct WindowCase {
    const char* name;
    Way way;
};

// Asked anything but its identification since the mark.
bool PolledSince(const kvsim::Instrument& instrument, size_t mark) {
    for (const std::string& r : TestSupport::Requests(instrument, mark))
        if (r.rfind("MDR", 0) != 0) return true;
    return false;
}

// What the program had done when the operator closed the window.
struct AtClose {
    bool callStands = false, loggedIn = false, identified = false, polled = false;
    size_t passwords = 0;
};

class OperatorsWindow : public ::testing::TestWithParam<WindowCase> {
protected:
    // Location "Remote" (phone 0123456, address 127.0.0.1) with a ZO642 at
    // address 7 in slot 1: behind the modem, a remote network whose gateway
    // asks for the master device's password ("RDY" alone after the CONNECT)
    // and then passes the traffic, the device's protocol to be tried again;
    // or the GPRS unit with its password.
    void SetUp() override {
        instrument = &ModemTest::AddRemoteSite(line, "127.0.0.1");
        if (GetParam().way == Way::Modem) {
            line.UseRemoteNetworkBehindModem("1234");
            line.modem.defaultDial.delayMs = 2000;  // the CONNECT comes while the window is open
            Registry::OpenNetworkDatabase()->Execute("UPDATE Network SET Commtype = 1 WHERE InstrumentID = 0");
        } else {
            line.UseGprsUnit();
            line.UsePassword("secret");
        }
        BaudRate = 9600;
        program = std::make_unique<ModemTest::ProgramWindows>(line);
        frame = program->frame.get();
    }
    void TearDown() override { program.reset(); }

    // The dialogue waits: the modem has the dial command, or the unit the greeting.
    bool DialogueWaits() const {
        return GetParam().way == Way::Modem ? !line.modem.dialled.empty() : line.unit.greetings > 0;
    }

    CellularTest::UnitLine line{20};
    kvsim::PHInstrument* instrument = nullptr;
    std::unique_ptr<ModemTest::ProgramWindows> program;
    MDIDevFrame* frame = nullptr;
};

TEST_P(OperatorsWindow, DialogueUnderAnOperatorsWindowGoesOn) {
    const bool modem = GetParam().way == Way::Modem;
    // From here the program runs as users run it.
    line.frame = nullptr;
    Platform::SetShellService(nullptr);
    TestSupport::ScopedWallClock wall(line.clock, TestSupport::RealTimeScale());
    QTimer farEnd;
    QObject::connect(&farEnd, &QTimer::timeout, [this, modem] {
        line.modem.Poll();
        // The unit behind the modem answers through the modem's rounds only:
        // a round of its own would take its prompt off to no line.
        if (!modem) line.unit.Poll();
        Comm::WS().Poll();
    });
    farEnd.start(1);
    for (GuardedTimer* t : {frame->SerialManagerTimer, frame->MeasQueryTimer, frame->tmrMeasQuery}) t->SetEnabled(true);

    // The operator opens the location's information once the dialogue waits,
    // and closes it 20 s later.
    bool opened = false, waitingAtOpen = false;
    int64_t heldMs = 0;
    size_t requestsAtOpen = 0;
    AtClose atClose;
    auto open = [&] {
        waitingAtOpen = modem ? ModemState == ModemStates::Dialing : !CelvoxLoggedIn && line.unit.passwords.empty();
        requestsAtOpen = instrument->requests.size();
        QTimer::singleShot(Platform::TimerMs(20000), Qt::PreciseTimer, frame, [&] {
            atClose.callStands = ModemState == ModemStates::Connected;
            atClose.passwords = line.unit.passwords.size();
            atClose.loggedIn = CelvoxLoggedIn;
            atClose.identified = Devices[1].Answering != 0;
            atClose.polled = PolledSince(*instrument, requestsAtOpen);
            if (auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget())) window->reject();
        });
        const int64_t openedAt = Platform::TickMs();
        frame->MenuItem("smnuLocInfo")->trigger();
        heldMs = Platform::TickMs() - openedAt;
    };
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (opened || !DialogueWaits()) return;
        opened = true;
        QTimer::singleShot(0, frame, open);
    });
    watch.start(1);

    frame->MenuItem("smnuConnectAll")->trigger();
    ASSERT_TRUE(TestSupport::RealTimers::RunUntil([&] { return heldMs > 0; }, 90))
        << (opened ? "the window was not closed" : "the dialogue did not begin") << ", state " << ModemState;
    EXPECT_GE(heldMs, 20000) << "the window was open 20 s";
    EXPECT_TRUE(waitingAtOpen) << "the window opened while the dialogue waited";
    EXPECT_EQ(atClose.passwords, 1u) << "the log-in";
    if (modem) {
        EXPECT_TRUE(atClose.callStands) << "the CONNECT was followed up";
        EXPECT_EQ(line.unit.passwords, std::vector<std::string>{"PWD1234"}) << "the master device's password";
    } else {
        EXPECT_TRUE(atClose.loggedIn) << "the unit's log-in";
    }
    EXPECT_TRUE(atClose.identified) << "the device was connected while the window was open";
    EXPECT_TRUE(atClose.polled) << "the device was polled while the window was open";

    watch.stop();
    for (GuardedTimer* t : {frame->SerialManagerTimer, frame->MeasQueryTimer, frame->tmrMeasQuery}) t->SetEnabled(false);
    Platform::SetShellService(&line);
}

INSTANTIATE_TEST_SUITE_P(Links, OperatorsWindow,
                         ::testing::Values(WindowCase{"RemoteNetworkByModem", Way::Modem},
                                           WindowCase{"GprsUnit", Way::Gprs}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

}  // namespace
