// The work of each timer tick and the re-entry guards.
#include <QAction>

#include "MainWindowFixture.h"
#include "app/GuardedTimer.h"
#include "app/ImgLib.h"
#include "links/ModemLinkState.h"
#include "app/LinkNotifier.h"
#include "engine/LifeHooks.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

using MainWindowTimersTest = MainWindowTest;

TEST_F(MainWindowTimersTest, ANestedTickIsIgnored) {
    auto& f = LoadedFrame();
    auto& e = EngineEntry::engine();
    auto& l = EngineEntry::links();
    CommMode = 2;
    struct Case {
        const char* name;
        GuardedTimer* timer;
        std::function<void()>* work;
    };
    for (Case c : {Case{"SerialManagerTimer", f.SerialManagerTimer, &e.SerialManagerTick},
                   Case{"MeasQueryTimer", f.MeasQueryTimer, &e.SecondTick},
                   Case{"tmrMeasQuery", f.tmrMeasQuery, &l.ManageModemLink}}) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        *c.work = [&] {
            ++runs;
            c.timer->Tick();  // a tick delivered while the handler runs (a modal dialog, a wait)
        };
        c.timer->Tick();
        EXPECT_EQ(runs, 1);
        c.timer->Tick();  // the guard is released afterwards
        EXPECT_EQ(runs, 2);
        EXPECT_TRUE(AppState::TickFree);
    }
}

TEST_F(MainWindowTimersTest, AFailingTickReleasesItsGuard) {
    auto& f = LoadedFrame();
    int runs = 0;
    EngineEntry::engine().SerialManagerTick = [&] {
        ++runs;
        throw std::runtime_error("port gone");
    };
    f.SerialManagerTimer->Tick();
    f.SerialManagerTimer->Tick();
    EXPECT_EQ(runs, 2);
}

// A device's window that waits to open (its log workbook may ask the operator)
// opens after the 1000 ms tick, from the event queue once the tick has
// returned: never inside the timer's own slot, where Qt would deliver none of
// its next ticks while the question's loop runs. Ticks before the step runs
// queue it once; while its question is up, the timer's ticks go on.
TEST_F(MainWindowTimersTest, AWaitingWindowOpensFromTheEventQueueAfterTheTick) {
    auto& f = LoadedFrame();
    auto& e = EngineEntry::engine();
    bool waiting = true, opening = false;
    int ticks = 0, openings = 0, ticksWhileOpening = 0;
    e.SecondTick = [&] { ++ticks; };
    e.AfterSecondTick = [&] {
        if (!waiting || opening) return;  // as the engine's: one opening at a time
        opening = true;
        ++openings;
        const int before = ticks;
        f.MeasQueryTimer->Tick();  // a tick delivered while its question waits
        QCoreApplication::sendPostedEvents(f.MeasQueryTimer, QEvent::MetaCall);
        ticksWhileOpening = ticks - before;
        waiting = opening = false;
    };
    f.MeasQueryTimer->Tick();
    EXPECT_EQ(openings, 0) << "the window opened inside the tick";
    EXPECT_TRUE(f.MeasQueryTimer->AfterTickQueued());
    f.MeasQueryTimer->Tick();
    QCoreApplication::sendPostedEvents(f.MeasQueryTimer, QEvent::MetaCall);
    EXPECT_EQ(openings, 1) << "two ticks, one step";
    EXPECT_EQ(ticksWhileOpening, 1) << "the question held the ticks";
    f.MeasQueryTimer->Tick();
    QCoreApplication::sendPostedEvents(f.MeasQueryTimer, QEvent::MetaCall);
    EXPECT_EQ(openings, 1) << "none waits any more";
    EXPECT_FALSE(f.MeasQueryTimer->AfterTickQueued());
}

TEST_F(MainWindowTimersTest, ModemTickRunsTheLinkInModemModeAndRelayoutsEveryThirdTick) {
    auto& f = LoadedFrame();
    auto& l = EngineEntry::links();
    int relayouts = 0, modem = 0;
    l.RelayoutInModemMode = [&] { ++relayouts; };
    l.ManageModemLink = [&] { ++modem; };
    CommMode = 0;
    for (int i = 0; i < 3; ++i) f.tmrMeasQuery->Tick();
    EXPECT_EQ(relayouts, 1);
    EXPECT_EQ(modem, 0);
    CommMode = 2;
    for (int i = 0; i < 6; ++i) f.tmrMeasQuery->Tick();
    EXPECT_EQ(relayouts, 3);
    EXPECT_EQ(modem, 6);
    // TickFree held by the link code: the tick does nothing.
    AppState::TickFree = false;
    f.tmrMeasQuery->Tick();
    EXPECT_EQ(modem, 6);
    AppState::TickFree = true;
}

// The main window's timers run from its load on. Run on a clock faster than
// the wall clock (a test's ScopedWallClock), they take its scale when they are
// enabled for it, as timers started afterwards do: the 1000 ms and 1234 ms
// ticks come about 5 and 4 times in 5 s of the program's clock.
TEST_F(MainWindowTimersTest, RunningTimersTakeTheTimeScaleWhenEnabledAgain) {
    auto& f = LoadedFrame();
    auto& e = EngineEntry::engine();
    auto& l = EngineEntry::links();
    CommMode = 2;
    int seconds = 0, modem = 0;
    e.SecondTick = [&] { ++seconds; };
    l.ManageModemLink = [&] { ++modem; };
    l.RelayoutInModemMode = [] {};
    ASSERT_TRUE(f.MeasQueryTimer->Enabled());
    ASSERT_TRUE(f.tmrMeasQuery->Enabled());
    TestSupport::ScopedManualClock manual;
    {
        const TestSupport::ScopedWallClock wall(manual, 10);
        for (GuardedTimer* t : {f.MeasQueryTimer, f.tmrMeasQuery}) t->SetEnabled(true);
        QEventLoop loop;
        QTimer::singleShot(Platform::TimerMs(5000), &loop, &QEventLoop::quit);
        loop.exec();
    }
    for (GuardedTimer* t : {f.MeasQueryTimer, f.tmrMeasQuery}) t->SetEnabled(true);
    EXPECT_GE(seconds, 3);
    EXPECT_GE(modem, 2);
}

TEST_F(MainWindowTimersTest, IdleMinutesRaiseACheckAtTheThird) {
    auto& img = ImgLib::Instance();
    EXPECT_EQ(img.CheckModemTimer->Interval(), 60000);
    EXPECT_FALSE(img.CheckModemTimer->Enabled());
    ResetModemLinkState();
    ModemState = 104;
    img.CheckModemTimer->Tick();
    img.CheckModemTimer->Tick();
    // A minute with an answering device neither counts nor resets.
    Devices[7].Answering = -1;
    img.CheckModemTimer->Tick();
    EXPECT_EQ(IdleMinuteCount, 2);
    EXPECT_FALSE(CheckRequested);
    Devices[7].Answering = 0;
    img.CheckModemTimer->Tick();
    EXPECT_TRUE(CheckRequested);
    EXPECT_EQ(IdleMinuteCount, 0);
    // Without a call up nothing counts.
    CheckRequested = false;
    ModemState = 101;
    for (int i = 0; i < 4; ++i) img.CheckModemTimer->Tick();
    EXPECT_EQ(IdleMinuteCount, 0);
    EXPECT_FALSE(CheckRequested);
    ResetModemLinkState();
}

TEST_F(MainWindowTimersTest, DataBindingsOpenTheirTableAndCloseAgain) {
    auto& img = ImgLib::Instance();
    auto& b = img.NetConfigData;
    EXPECT_EQ(b.RecordSource, "NetConfig");
    b.DatabaseName = Db();
    b.Refresh();
    ASSERT_FALSE(b.Recordset().Eof());
    EXPECT_TRUE(b.Recordset().HasField("WorkOnline"));
    b.Close();
    EXPECT_FALSE(b.IsOpen());
    EXPECT_THROW(b.Recordset(), Platform::DbError);
    // A missing table is a trapped failure of the caller's operation.
    DataBinding other("Access", "NoSuchTable");
    other.DatabaseName = Db();
    EXPECT_THROW(other.Refresh(), Platform::DbError);
    EXPECT_EQ(img.PictureClipLeaf.size(), 1u);
    EXPECT_EQ(img.PictureClipClock.size(), 8u);
}

// Bytes on the link's descriptor reach the engine between the 20 ms ticks.
TEST_F(MainWindowTimersTest, TheLinkNotifierFollowsTheLinkAndHandsArrivalsToTheEngine) {
    auto& f = LoadedFrame();
    f.SerialManagerTimer->SetEnabled(false);  // the test ticks by hand
    auto& e = EngineEntry::engine();
    int pipeEnds[2];
    ASSERT_EQ(::pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC), 0);
    int descriptor = pipeEnds[0];
    bool drain = true;
    int arrivals = 0;
    e.SerialManagerTick = [] {};
    e.LinkDescriptor = [&] { return descriptor; };
    e.LinkReadable = [&] {
        ++arrivals;
        char buf[64];
        while (drain && ::read(pipeEnds[0], buf, sizeof buf) > 0) {
        }
    };
    auto settle = [] {
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    };
    auto arrive = [&] {
        EXPECT_EQ(::write(pipeEnds[1], "05\x02" "7.00\x03", 8), 8);
        settle();
    };
    arrive();
    EXPECT_EQ(arrivals, 0) << "nothing watched before the first tick";
    f.SerialManagerTimer->Tick();
    EXPECT_TRUE(f.linkNotifier->Watching());
    settle();
    EXPECT_EQ(arrivals, 1) << "what waited is taken as soon as it is watched";
    arrive();
    EXPECT_EQ(arrivals, 2);

    // A descriptor that stays readable after the engine's turn rests until the next tick.
    drain = false;
    arrive();
    EXPECT_EQ(arrivals, 3);
    EXPECT_FALSE(f.linkNotifier->Watching());
    drain = true;
    f.SerialManagerTimer->Tick();
    EXPECT_TRUE(f.linkNotifier->Watching());
    settle();
    EXPECT_EQ(arrivals, 4);

    // Nothing while the scheduler is stopped, nor without a descriptor.
    LifeHooks::RunSerialManagerTimer(false);
    arrive();
    EXPECT_EQ(arrivals, 4);
    LifeHooks::RunSerialManagerTimer(true);
    f.SerialManagerTimer->SetEnabled(false);
    settle();
    EXPECT_EQ(arrivals, 5);
    descriptor = -1;
    f.SerialManagerTimer->Tick();
    EXPECT_FALSE(f.linkNotifier->Watching());
    arrive();
    EXPECT_EQ(arrivals, 5);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}
