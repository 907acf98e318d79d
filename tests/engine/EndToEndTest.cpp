// The engine against the instrument simulator, over a pseudo-terminal opened as
// a serial port and over a loopback TCP connection: what goes on the line, what
// comes back into the received queues, time-outs, re-sends and the line rules.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <set>

#include <QDir>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QApplication>

#include "EndToEndFixture.h"
#include "EngineFixture.h"
#include "QuietDeviceWindow.h"
#include "SimRequests.h"
#include "SimWire.h"
#include "TestSupport.h"
#include "engine/CommLink.h"
#include "engine/ConnectionLife.h"
#include "engine/Core.h"
#include "engine/DebugMonitor.h"
#include "engine/Dispatch.h"
#include "engine/Float.h"
#include "engine/Modbus.h"
#include "engine/EngineHooks.h"
#include "engine/Init.h"
#include "engine/LifeState.h"
#include "engine/LineProtocol.h"
#include "engine/Scheduler.h"
#include "engine/SerialClass.h"
#include "engine/Trace.h"
#include "platform/Ini.h"
#include "registry/NetConfig.h"
#include "sim/Simulator.h"

namespace {

using kvsim::Fault;
using kvsim::FaultPlan;
using namespace EndToEndLine;

TEST_P(EndToEnd, RequestCarriesTheAddressAndTheAnswerReachesTheReceivedQueue) {
    kvsim::Instrument& instrument = NativeDevice(5, 5);
    Core::QueueDeviceCommand(5, 1, 0, Variant(0), true);
    ASSERT_TRUE(RunUntil([&] { return Received(5); }));
    ASSERT_EQ(instrument.requests.size(), 1u);
    EXPECT_EQ(instrument.requests[0], "05MDR\r");
    QueuedCommand a = TakeAnswer(5);
    EXPECT_EQ(a.Text, "ZI64011221") << "address, STX and ETX taken off";
    EXPECT_EQ(a.Code, 25);
    EXPECT_EQ(a.Type, TemplateType::Identification);
    EXPECT_GE(a.TimeoutMs, 0);
    EXPECT_LT(a.TimeoutMs, 200) << "answered within a few ticks, far inside the time-out";
    EXPECT_EQ(Devices[5].LastCmdType, TemplateType::Identification);
    EXPECT_EQ(Scheduler::LineHolder(), 0) << "the line is free once the queues are empty";
}

TEST_P(EndToEnd, SilentDeviceIsSentItsCommandMaxAttemptTimesThenGetsOneNoAnswer) {
    kvsim::Instrument& instrument = NativeDevice(5, 5);
    instrument.fault = {Fault::Silent, -1, 0};
    Devices[5].MaxAttemptDevice = 4;
    DeviceLinks[5].MaxAttemptDevice = 4;
    Core::QueueDeviceCommand(5, 2, 0, Variant(0), true);  // 1000 ms time-out
    int64_t start = clock.TickMs();
    ASSERT_TRUE(RunUntil([&] { return Received(5); }));
    EXPECT_GE(clock.TickMs() - start, 4000);
    EXPECT_EQ(instrument.requests.size(), 4u);
    QueuedCommand a = TakeAnswer(5);
    EXPECT_EQ(a.Text, std::string(1, AnswerCode::NoAnswer));
    EXPECT_EQ(a.Code, 1);
    EXPECT_EQ(a.ReqEntry, 2);
    RunTicks(100);
    EXPECT_EQ(instrument.requests.size(), 4u) << "no further send";
    EXPECT_FALSE(Received(5)) << "exactly one no-answer record";
}

TEST_P(EndToEnd, CorruptedLrcIsNotAnAnswerAndTheCommandIsSentAgain) {
    kvsim::Instrument& analyzer = ModbusDevice(1, 1);
    analyzer.fault = {Fault::BadChecksum, 1, 0};
    Core::QueueDeviceCommand(1, 2, 0, Variant(0), true);
    ASSERT_TRUE(RunUntil([&] { return Received(1); }));
    ASSERT_EQ(analyzer.requests.size(), 2u);
    EXPECT_EQ(analyzer.requests[0], analyzer.requests[1]);
    EXPECT_EQ(analyzer.requests[0], ":010301000001FA\r\n") << "a Modbus frame has no address in front";
    QueuedCommand a = TakeAnswer(1);
    EXPECT_EQ(a.Text, "0302" "02BC") << "function, byte count and data";
    EXPECT_GE(a.TimeoutMs, 0);
    EXPECT_LT(a.TimeoutMs, 1000) << "the elapsed ms count from the last send";
}

TEST_P(EndToEnd, OneCharacterAndInvalidAnswers) {
    struct Case { const char* name; bool modbus; Fault fault; int tpl; std::string answer; };
    const Case cases[] = {
        {"own protocol, refused", false, Fault::Refuse, 2, std::string(1, AnswerCode::Refused)},
        {"own protocol, wrong password", false, Fault::None, 6, std::string(1, AnswerCode::Refused)},
        {"Modbus, exception", true, Fault::Refuse, 2, std::string(1, AnswerCode::Invalid)},
        {"Modbus, unknown register", true, Fault::None, 3, std::string(1, AnswerCode::Invalid)},
    };
    for (const Case& c : cases) {
        sim.bus().Remove(7);
        DeviceLinks.Clear();
        kvsim::Instrument& i = c.modbus ? ModbusDevice(7, 7) : NativeDevice(7, 7);
        i.fault = {c.fault, -1, 0};
        i.password = 1;
        CommandTable[7][100].CodeText = Variant("7777");
        Core::QueueDeviceCommand(7, c.tpl, 100, Variant(0), true);
        ASSERT_TRUE(RunUntil([&] { return Received(7); })) << c.name;
        EXPECT_EQ(TakeAnswer(7).Text, c.answer) << c.name;
        EXPECT_EQ(i.requests.size(), 1u) << c.name << ": a complete answer is not asked again";
        RunTicks(2);
    }
}

// On a bus every instrument hears every frame: a frame carrying another address
// is dropped and the device asked is waited for until its own time-out.
TEST_P(EndToEnd, FrameForAnotherAddressIsDroppedAndTheWaitGoesOn) {
    struct Case { const char* name; bool modbus; Fault fault; int delayMs; size_t sends; int64_t atLeastMs; };
    const Case cases[] = {
        {"own protocol, its answer follows", false, Fault::ForeignFirst, 400, 1, 400},
        {"own protocol, only the foreign frame", false, Fault::OtherAddress, 0, 2, 1000},
        {"Modbus, its answer follows", true, Fault::ForeignFirst, 400, 1, 400},
        {"Modbus, only the foreign frame", true, Fault::OtherAddress, 0, 2, 1000},
    };
    for (const Case& c : cases) {
        sim.bus().Remove(7);
        DeviceLinks.Clear();
        kvsim::Instrument& i = c.modbus ? ModbusDevice(7, 7) : NativeDevice(7, 7);
        i.fault = {c.fault, 1, c.delayMs};
        const int64_t start = clock.TickMs();
        Core::QueueDeviceCommand(7, 2, 0, Variant(0), true);
        ASSERT_TRUE(RunUntil([&] { return Received(7); })) << c.name;
        EXPECT_GE(clock.TickMs() - start, c.atLeastMs) << c.name << ": the foreign frame did not end the wait";
        EXPECT_EQ(TakeAnswer(7).Text, c.modbus ? "030202BC" : "7.00N") << c.name;
        EXPECT_EQ(i.requests.size(), c.sends) << c.name;
        RunUntil([&] { return !DeviceLinks[7].Busy(); }, 400);
    }
}

// The own protocol carries no request tag: an answer that comes after its
// time-out must never be taken for the next command's. With every answer two
// time-outs late, each reading is either its own value or a no-answer; once the
// instrument answers in time again, the readings come through.
TEST_P(EndToEnd, LateAnswerIsNeverTakenForTheNextCommand) {
    kvsim::Instrument& instrument = NativeDevice(5, 5);
    instrument.fault = {Fault::Late, -1, 2000};
    const std::map<int, std::string> own = {{1, "7.00N"}, {2, "-12N"}, {3, "25.0N"}};
    const std::string none(1, AnswerCode::NoAnswer);
    std::vector<QueuedCommand> answers;
    auto collect = [&] {
        QueuedCommand a;
        while (DeviceLinks[5].TakeReceived(a)) answers.push_back(a);
    };
    for (size_t round = 1; round <= 3; ++round) {
        for (int tpl : {2, 3, 4}) Core::QueueDeviceCommand(5, tpl, 0, Variant(0), round % 2 == 1);
        ASSERT_TRUE(RunUntil([&] { collect(); return answers.size() == 3 * round && !DeviceLinks[5].Busy(); }, 2500));
    }
    int values = 0;
    for (const QueuedCommand& a : answers) {
        ASSERT_TRUE(own.count(a.Code));
        EXPECT_TRUE(a.Text == own.at(a.Code) || a.Text == none) << "entry " << a.Code << " got " << a.Text;
        values += a.Text != none;
    }
    EXPECT_GT(values, 0) << "an answer late within its own re-sends is still its own";

    instrument.fault = {};
    answers.clear();
    for (int tpl : {2, 3, 4}) Core::QueueDeviceCommand(5, tpl, 0, Variant(0), true);
    ASSERT_TRUE(RunUntil([&] { collect(); return answers.size() == 3; }, 300));
    for (const QueuedCommand& a : answers) EXPECT_EQ(a.Text, own.at(a.Code));
}

struct LineCase {
    const char* name;
    int maxCmdSent;
    std::vector<std::pair<int, bool>> queued;  // device (3 or 4), high priority; one reading each in turn
    std::vector<int> order;                    // devices in the order their requests come off the line
};

TEST_P(EndToEnd, DevicesShareTheLineByTheHoldingRules) {
    const LineCase cases[] = {
        {"two busy devices take turns", 1,
         {{3, false}, {3, false}, {3, false}, {4, false}, {4, false}, {4, false}},
         {3, 4, 3, 4, 3, 4}},
        {"high-priority commands keep the line", 1,
         {{3, true}, {3, true}, {3, true}, {4, true}, {4, true}},
         {3, 3, 3, 4, 4}},
        {"low-priority commands up to the per-turn limit", 2,
         {{3, true}, {3, false}, {3, false}, {3, false}, {4, false}},
         {3, 3, 3, 4, 3}},
    };
    for (const LineCase& c : cases) {
        sim.bus().Remove(3);
        sim.bus().Remove(4);
        sim.bus().log.clear();
        DeviceLinks.Clear();
        Scheduler::Reset();
        NativeDevice(3, 3);
        NativeDevice(4, 4);
        for (int d : {3, 4}) {
            for (int e = 40; e < 46; ++e) sim.bus().At(d)->settings[std::to_string(e)] = "+0070  ";
            Devices[d].MaxCmdSent = static_cast<int16_t>(c.maxCmdSent);
            DeviceLinks[d].MaxCmdSent = static_cast<int16_t>(c.maxCmdSent);
            for (int e = 40; e < 46; ++e) CommandTable[d][e].CodeText = Variant(std::to_string(e));
        }
        // Distinct gets, so that no queue refuses a text it holds.
        int next[5] = {0, 0, 0, 40, 40};
        for (auto [device, high] : c.queued) Core::QueueDeviceCommand(device, 8, next[device]++, Variant(0), high);
        size_t total = c.queued.size();
        ASSERT_TRUE(RunUntil([&] { return sim.bus().log.size() >= total && !DeviceLinks[3].Busy() && !DeviceLinks[4].Busy(); }))
            << c.name;
        std::vector<int> order;
        for (const std::string& frame : sim.bus().log) order.push_back(std::stoi(frame.substr(0, 2)));
        EXPECT_EQ(order, c.order) << c.name;
    }
}

// A turn lasts the device's access time, whichever queue its commands wait
// in: device 3 answers each request 300 ms late and may hold the line 500 ms,
// so two of its commands go out a turn and device 4's request goes between.
// A password keeps the line for the command it unlocks, and an instrument-log
// download's page reads keep it until they are read.
TEST_P(EndToEnd, TheLineHolderLetsGoAfterItsAccessTime) {
    struct TurnCase {
        const char* name;
        std::function<void()> queueOfThree;
        std::vector<int> order;
    };
    const auto gets = [](bool high) {
        return [high] {
            for (int e = 40; e < 45; ++e) Core::QueueDeviceCommand(3, 8, e, Variant(0), high);
        };
    };
    const TurnCase cases[] = {
        {"low-priority reads", gets(false), {3, 3, 4, 3, 3, 3}},
        {"high-priority reads (an editor's)", gets(true), {3, 3, 4, 3, 3, 3}},
        {"an instrument log's page reads",
         [] {
             for (int e = 40; e < 45; ++e) {
                 QueuedCommand page = DeviceLinks[3].Protocol().BuildRequest(3, 8, e, Variant(0));
                 page.Type = TemplateType::LogPage;
                 DeviceLinks[3].AddBufferHigh(page);
             }
         },
         {3, 3, 3, 3, 3, 4}},
        {"a password and the set it unlocks",
         [] {
             Core::QueueDeviceCommand(3, 8, 40, Variant(0), true);
             Core::QueueDeviceCommand(3, 6, 0, Variant(static_cast<int64_t>(1234)), true);
             Core::QueueDeviceCommand(3, 7, 45, Variant(static_cast<int64_t>(7)), true);
             Core::QueueDeviceCommand(3, 8, 41, Variant(0), true);
         },
         {3, 3, 3, 4, 3}},
    };
    for (const TurnCase& c : cases) {
        FreshLine({3, 4});
        sim.bus().log.clear();
        NativeDevice(3, 3).fault = {Fault::Late, -1, 300};
        NativeDevice(4, 4);
        for (int d : {3, 4}) {
            for (int e = 40; e < 46; ++e) sim.bus().At(d)->settings[std::to_string(e)] = "+0070  ";
            Devices[d].MaxTimeDevAccess = 500;
            DeviceLinks[d].MaxTimeDevAccess = 500;
            for (int e = 40; e < 46; ++e) CommandTable[d][e].CodeText = Variant(std::to_string(e));
        }
        c.queueOfThree();
        Core::QueueDeviceCommand(4, 8, 40, Variant(0), false);
        const size_t frames = c.order.size();
        // Every answer in, so that none is left on its way into the next case.
        ASSERT_TRUE(RunUntil([&] { return sim.bus().log.size() >= frames && !DeviceLinks[3].Busy() && !DeviceLinks[4].Busy() && !sim.bus().HasPending(); }, 1000))
            << c.name;
        std::vector<int> order;
        for (const std::string& frame : sim.bus().log) order.push_back(std::stoi(frame.substr(0, 2)));
        EXPECT_EQ(order, c.order) << c.name;
    }
}

TEST_P(EndToEnd, KV676DialectChecksumAndDisplayImage) {
    struct Kv676 : kvsim::Instrument {
        using Instrument::Instrument;
        std::string image;
        std::string AnswerNative(const std::string& command) override {
            if (command == "LCD") return image;
            return Instrument::AnswerNative(command);
        }
        bool AnswerCarriesChecksum(const std::string& command) const override { return command.rfind("GET", 0) == 0; }
    };
    auto owned = std::make_unique<Kv676>(2);
    Kv676& instrument = *owned;
    sim.bus().Add(std::move(owned));
    instrument.settings["G27"] = "+00000005";
    EngineTest::SetUpDevice(2, 2, 0, "KV676");
    EngineTest::InstallNativeSet(2);
    CommandTemplates[2][13] = {TemplateType::Status, 3000, 1030, "LCD", 10};
    CommandTable[2][59].CodeText = Variant("G27");
    DeviceLinks[2].SetDeviceType("KV676");

    Core::QueueDeviceCommand(2, 8, 59, Variant(0), true);
    ASSERT_TRUE(RunUntil([&] { return Received(2); }));
    EXPECT_EQ(TakeAnswer(2).Text, "+00000005") << "checksum checked and taken off";

    instrument.fault = {Fault::BadChecksum, 1, 0};
    Core::QueueDeviceCommand(2, 8, 59, Variant(0), true);
    ASSERT_TRUE(RunUntil([&] { return Received(2); }));
    EXPECT_EQ(TakeAnswer(2).Text, std::string(1, AnswerCode::Invalid));

    // The display image is a binary block that may hold any byte, STX and ETX too.
    instrument.image.clear();
    for (int i = 0; i < 1025; ++i) instrument.image.push_back(static_cast<char>(i % 256));
    Core::QueueDeviceCommand(2, 13, 0, Variant(0), true);
    ASSERT_TRUE(RunUntil([&] { return Received(2); }));
    EXPECT_EQ(TakeAnswer(2).Text, instrument.image);

    instrument.image.resize(1000);
    int64_t start = clock.TickMs();
    Core::QueueDeviceCommand(2, 13, 0, Variant(0), true);
    ASSERT_TRUE(RunUntil([&] { return Received(2); }));
    EXPECT_EQ(TakeAnswer(2).Text, std::string(1, AnswerCode::NoAnswer));
    EXPECT_GE(clock.TickMs() - start, 2000);
    EXPECT_LT(clock.TickMs() - start, 3000) << "the image read ends after 2000 ms";
}

TEST_P(EndToEnd, NothingGoesOutWhileTheModemIsBusy) {
    kvsim::Instrument& instrument = NativeDevice(5, 5);
    bool busy = true;
    EngineHooks::IsModemBusy = [&] { return busy; };
    Core::QueueDeviceCommand(5, 1, 0, Variant(0), true);
    RunTicks(20);
    EXPECT_TRUE(instrument.requests.empty());
    busy = false;
    EXPECT_TRUE(RunUntil([&] { return Received(5); }));
}

// The trace in debug.log, and the serial debug monitor that shows it as it is
// written, the password masked as in the file, following a trace begun anew.
TEST_P(EndToEnd, DebugTraceAndMonitorShowFramesWithPasswordsMasked) {
    NativeDevice(5, 5).password = 4321;
    DebugMode = -1;
    Devices[5].Password = 4321;
    Core::SendDevicePassword(5);
    Core::QueueDeviceCommand(5, 1, 0, Variant(0), true);
    ASSERT_TRUE(RunUntil([&] { return DeviceLinks[5].ReceivedQueue().size() >= 2; }));
    EXPECT_EQ(TakeAnswer(5).Text, std::string(1, AnswerCode::Acknowledged));
    std::string log = folder.ReadFile("debug.log");
    EXPECT_EQ(log.find("4321"), std::string::npos) << log;
    EXPECT_NE(log.find("TX 10 05PWD****<0D>"), std::string::npos) << log;
    EXPECT_NE(log.find("TX 6 05MDR<0D>"), std::string::npos) << log;
    EXPECT_NE(log.find("RX 14 05<02>ZI64011221<03>"), std::string::npos) << log;
    Global::TraceSent("--- Get Measurement Log ---");
    EXPECT_NE(folder.ReadFile("debug.log").find("\n  --- Get Measurement Log ---\n"), std::string::npos);

    DebugMonitor monitor;
    monitor.resize(720, 180);
    monitor.show();
    auto shown = [&] { return monitor.TraceView->toPlainText().toStdString(); };
    EXPECT_EQ(shown() + "\n", folder.ReadFile("debug.log")) << "the lines of the file, as they stand";
    EXPECT_TRUE(monitor.TraceView->isReadOnly());
    const QString screenshots = QString(KV_PROGRAM_DIR) + "/../screenshots";
    QDir().mkpath(screenshots);
    EXPECT_TRUE(monitor.grab().save(screenshots + "/debug-monitor.png"));

    // What is written next appears at the next look, once.
    Core::QueueDeviceCommand(5, 2, 0, Variant(0), true);
    ASSERT_TRUE(RunUntil([&] { return DeviceLinks[5].ReceivedQueue().size() >= 2; }));
    monitor.Poll();
    monitor.Poll();
    const std::string after = shown();
    EXPECT_NE(after.find("TX 6 05PHR<0D>"), std::string::npos) << after;
    EXPECT_EQ(after.find("05PHR"), after.rfind("05PHR")) << after;

    // A trace begun anew (the file grew too big) is followed from its start.
    folder.Remove("debug.log");
    monitor.Poll();
    Global::TraceSent("--- begun anew ---");
    monitor.Poll();
    EXPECT_NE(shown().find("\n  --- begun anew ---"), std::string::npos) << shown();
}

// Every byte that comes off the line is in the trace. An answer 1.1 time-outs
// late: the first send's answer is taken during the second send, whose answer
// is then owed; the line waits for it (nothing is sent into it) and drops it.
// An answer later than all the sends and the settle time comes while no
// command is on the line: it is dropped, and traced, before the next send.
TEST_P(EndToEnd, LateAnswersAreTracedAsDroppedAndAnOwedOneIsWaitedFor) {
    struct Case { const char* name; int lateMs; bool owed; };
    for (const Case& c : {Case{"owed to the second send", 1100, true}, Case{"after every send", 3500, false}}) {
        sim.bus().Remove(5);
        DeviceLinks.Clear();
        Scheduler::Reset();
        sim.bus().collisions.clear();
        folder.Remove("debug.log");
        DebugMode = -1;
        kvsim::Instrument& late = NativeDevice(5, 5);
        late.fault = {Fault::Late, -1, c.lateMs};
        Core::QueueDeviceCommand(5, 2, 0, Variant(0), true);
        ASSERT_TRUE(RunUntil([&] { return Received(5); }, 1000)) << c.name;
        EXPECT_EQ(TakeAnswer(5).Text.size() > 1, c.owed) << c.name;
        ASSERT_TRUE(RunUntil([&] { return !sim.bus().HasPending() && !DeviceLinks[5].Busy(); }, 1000)) << c.name;
        late.fault = {};
        Core::QueueDeviceCommand(5, 3, 0, Variant(0), true);
        ASSERT_TRUE(RunUntil([&] { return Received(5); }, 1000)) << c.name;
        EXPECT_EQ(TakeAnswer(5).Text, "-12N") << c.name;

        const std::string log = folder.ReadFile("debug.log");
        const size_t dropped = log.find(" RX dropped "), probe = log.find(" TX 6 05MDR<0D>");
        ASSERT_NE(dropped, std::string::npos) << c.name << "\n" << log;
        EXPECT_LT(dropped, probe) << c.name << ": dropped before the next send\n" << log;
        if (c.owed) {
            EXPECT_LT(log.find(" RX owed 1,"), dropped) << c.name << "\n" << log;
            EXPECT_TRUE(sim.bus().collisions.empty()) << c.name << ": sent into the owed answer\n" << log;
        }
    }
    DebugMode = 0;
}

// The monitor opens with the last line of the trace in view and follows each
// new frame; once the operator scrolls up, by the scroll bar, the mouse wheel
// or the keyboard (Page Up, Up, Home), it stays put as frames come, and it
// follows again when scrolled back to the end.
TEST(DebugMonitorView, FollowsTheNewestLineUnlessScrolledUp) {
    const auto key = [](int k) {
        return [k](QPlainTextEdit& view, QScrollBar&) {
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
            QApplication::sendEvent(&view, &press);
        };
    };
    struct Way {
        const char* name;
        std::function<void(QPlainTextEdit&, QScrollBar&)> scrollUp;
    };
    const Way ways[] = {
        {"the scroll bar", [](QPlainTextEdit&, QScrollBar& bar) { bar.setValue(0); }},
        {"the mouse wheel",
         [](QPlainTextEdit& view, QScrollBar&) {
             const QPointF at = QRectF(view.viewport()->rect()).center();
             QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 360), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(view.viewport(), &wheel);
         }},
        {"Page Up", key(Qt::Key_PageUp)},
        {"Up", key(Qt::Key_Up)},
        {"Home", key(Qt::Key_Home)},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        EngineTest::ResetEngine();
        TestSupport::TempProgramFolder folder{false};
        DebugMode = -1;
        for (int i = 0; i < 200; ++i) Global::TraceSent("--- line " + std::to_string(i) + " ---");
        DebugMonitor monitor;
        monitor.resize(600, 200);
        monitor.show();
        QPlainTextEdit& view = *monitor.TraceView;
        QScrollBar* bar = view.verticalScrollBar();
        auto lastLineInView = [&] {
            QApplication::processEvents();
            return bar->maximum() > 0 && bar->value() == bar->maximum();
        };
        EXPECT_TRUE(lastLineInView()) << "opened at " << bar->value() << " of " << bar->maximum();

        struct Step { const char* name; int scroll; bool follows; };  // scroll: 0 leave, -1 up, 1 to the end
        const Step steps[] = {
            {"new frames while at the end", 0, true},
            {"scrolled up by the operator", -1, false},
            {"more frames while scrolled up", 0, false},
            {"the window resized while scrolled up", 2, false},
            {"scrolled back to the end", 1, true},
            {"new frames again", 0, true},
            {"the window resized at the end", 3, true},
        };
        int n = 200;
        for (const Step& s : steps) {
            if (s.scroll == -1) {
                way.scrollUp(view, *bar);
                QApplication::processEvents();
                ASSERT_LT(bar->value(), bar->maximum()) << "not scrolled up";
            }
            if (s.scroll == 1) bar->setValue(bar->maximum());
            const int before = bar->value();
            if (s.scroll >= 2) {
                monitor.resize(600, s.scroll == 2 ? 260 : 180);
                QApplication::processEvents();
            }
            // Several of the monitor's looks, as its timer gives them.
            for (int look = 0; look < 8; ++look) {
                for (int i = 0; i < 5; ++i) Global::TraceSent("--- line " + std::to_string(n++) + " ---");
                monitor.Poll();
                QApplication::processEvents();
            }
            if (s.follows)
                EXPECT_TRUE(lastLineInView()) << s.name;
            else
                EXPECT_EQ(bar->value(), before) << s.name << ": the view stays where the operator left it";
        }
        EXPECT_NE(view.toPlainText().toStdString().find("--- line " + std::to_string(n - 1) + " ---"),
                  std::string::npos);
        DebugMode = 0;
        EngineTest::ResetEngine();
    }
}

// The monitor keeps the last MaxLines lines. Scrolled up, the view stays on
// the lines the operator left it at while older ones drop off the top; once
// its own lines have dropped off it shows the oldest kept, and scrolled back
// to the end it follows again.
TEST(DebugMonitorView, ScrolledUpViewKeepsItsLinesWhileOldOnesDropOff) {
    EngineTest::ResetEngine();
    TestSupport::TempProgramFolder folder{false};
    DebugMode = -1;
    int n = 0;
    auto write = [&](int lines) {
        for (int i = 0; i < lines; ++i) Global::TraceSent("--- line " + std::to_string(n++) + " ---");
    };
    write(100);
    DebugMonitor monitor;
    monitor.resize(600, 200);
    monitor.show();
    write(DebugMonitor::MaxLines);
    monitor.Poll();
    QPlainTextEdit& view = *monitor.TraceView;
    QScrollBar* bar = view.verticalScrollBar();
    ASSERT_EQ(view.document()->blockCount(), DebugMonitor::MaxLines);
    // The line at the top of the view, as the operator sees it.
    auto topLine = [&] {
        QApplication::processEvents();
        return view.cursorForPosition(QPoint(2, 2)).block().text().toStdString();
    };
    auto oldestKept = [&] { return view.document()->firstBlock().text().toStdString(); };

    bar->setValue(bar->maximum() / 2);
    const std::string leftAt = topLine();
    ASSERT_NE(leftAt, oldestKept());
    const int linesAbove = bar->maximum() / 2;

    struct Step { const char* name; int lines; bool ownLinesGone; };
    const Step steps[] = {
        {"a few old lines dropped", 1, false},
        {"many old lines dropped", linesAbove / 2, false},
        {"the lines in view dropped too", linesAbove, true},
    };
    for (const Step& s : steps) {
        write(s.lines);
        monitor.Poll();
        ASSERT_EQ(view.document()->blockCount(), DebugMonitor::MaxLines) << s.name;
        if (s.ownLinesGone)
            EXPECT_EQ(topLine(), oldestKept()) << s.name;
        else
            EXPECT_EQ(topLine(), leftAt) << s.name << ": the view drifted";
        EXPECT_LT(bar->value(), bar->maximum()) << s.name << ": the view jumped to the end";
    }
    bar->setValue(bar->maximum());
    write(10);
    monitor.Poll();
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum()) << "scrolled back to the end, it follows";
    EXPECT_NE(view.toPlainText().toStdString().find("--- line " + std::to_string(n - 1) + " ---"), std::string::npos);
    DebugMode = 0;
    EngineTest::ResetEngine();
}

// Between ticks the read notifier hands what arrives to the engine: an answer is
// stored and the next command sent at once, without waiting for a tick, while
// time-outs and re-sends still wait for the ticks.
TEST_P(EndToEnd, AnswersAreTakenAsTheyArriveAndTheNextCommandGoesOutAtOnce) {
    kvsim::Instrument& three = NativeDevice(3, 3);
    NativeDevice(4, 4);
    Core::QueueDeviceCommand(3, 2, 0, Variant(0), true);
    Core::QueueDeviceCommand(3, 3, 0, Variant(0), true);
    Core::QueueDeviceCommand(4, 2, 0, Variant(0), true);
    Tick();  // the first command goes out on a tick
    const int64_t start = clock.TickMs();
    auto arrivals = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            sim.Poll();
            usleep(50);
            Scheduler::LinkReadable();
        }
        return done();
    };
    ASSERT_TRUE(arrivals([&] { return DeviceLinks[3].ReceivedQueue().size() == 2 && Received(4); }));
    EXPECT_EQ(clock.TickMs(), start) << "no tick ran";
    EXPECT_EQ(TakeAnswer(3).Text, "7.00N");
    EXPECT_EQ(TakeAnswer(3).Text, "-12N");
    EXPECT_EQ(TakeAnswer(4).Text, "7.00N") << "the line went on to the next device at once";
    EXPECT_EQ(sim.bus().log, (std::vector<std::string>{"03PHR\r", "03MVR\r", "04PHR\r"}));

    // A silent instrument: arrivals never end the wait; the tick's time-out does.
    three.fault = {Fault::Silent, 1, 0};
    Core::QueueDeviceCommand(3, 4, 0, Variant(0), true);
    Tick();
    EXPECT_FALSE(arrivals([&] { return Received(3); }));
    EXPECT_EQ(three.requests.size(), 3u) << "sent once, not again without a tick";
    ASSERT_TRUE(RunUntil([&] { return Received(3); }));
    EXPECT_GE(clock.TickMs() - start, 1000) << "sent again after its time-out";
    EXPECT_EQ(three.requests.size(), 4u);
    EXPECT_EQ(TakeAnswer(3).Text, "25.0N");
}

// Reads of several registers and a write of a 4-byte value, through the
// simulator and back.
TEST_P(EndToEnd, ModbusReadOfEightRegistersAndAWriteReadBack) {
    kvsim::Instrument& analyzer = ModbusDevice(1, 1);
    std::string data;
    for (int r = 0; r < 8; ++r) {
        analyzer.registers[0x0200 + r] = static_cast<uint16_t>(0x0A01 * (r + 1));
        char word[8];
        std::snprintf(word, sizeof word, "%04X", 0x0A01 * (r + 1));
        data += word;
    }
    Modbus::QueueBlockRead(1, 3, 100, {0x0200, 8}, true);
    ASSERT_TRUE(RunUntil([&] { return Received(1); }));
    EXPECT_EQ(analyzer.requests.back(), ModbusFrame("010302000008"));
    QueuedCommand block = TakeAnswer(1);
    EXPECT_EQ(block.Text, "0310" + data) << "function, byte count 16 and the eight registers";
    EXPECT_EQ(block.Code, 100);

    // Asked as one-byte registers the same block comes back twice as long: refused at once.
    Modbus::QueueBlockRead(1, 3, 100, {0x0200, 8, 1}, true);
    ASSERT_TRUE(RunUntil([&] { return Received(1); }));
    EXPECT_EQ(TakeAnswer(1).Text, std::string(1, AnswerCode::Invalid));
    EXPECT_EQ(analyzer.requests.size(), 2u) << "a complete answer is not asked again";

    // A 4-byte value goes as eight hex digits and comes back as written.
    analyzer.registers[0x0300] = 0;
    CommandEntry& e = CommandTable[1][101];
    e.CodeText = Variant("0300");
    e.ModbusDataType = 5;
    Core::QueueDeviceCommand(1, 4, 101, Variant(70000), true);
    ASSERT_TRUE(RunUntil([&] { return Received(1); }));
    EXPECT_EQ(analyzer.requests.back(), ModbusFrame("01100300000104" "00011170"));
    EXPECT_EQ(TakeAnswer(1).Text, "1003000001") << "the write's echo";
    Modbus::QueueBlockRead(1, 3, 101, {0x0300, 2}, true);
    ASSERT_TRUE(RunUntil([&] { return Received(1); }));
    EXPECT_EQ(TakeAnswer(1).Text, "0304" "00011170");
}

// An exception answer is taken at once as the device's refusal: it is not asked
// again, nothing reaches the window or the table, the device still answers and
// its other commands go on.
TEST_P(EndToEnd, ModbusExceptionIsARefusal) {
    struct Window : TestSupport::QuietWidgetWindow {
        std::vector<std::pair<int, std::string>> calls;
        bool valid(int code, std::string& value, int, bool) override {
            calls.emplace_back(code, value);
            return true;
        }
    } window;
    kvsim::Instrument& analyzer = ModbusDevice(1, 1);
    analyzer.password = 4321;
    DeviceRecord& r = Devices[1];
    r.Connected = -1;
    r.Answering = -1;
    r.IdentState = 1;
    r.DeviceWindow = &window;
    r.DeviceWindowOpen = -1;
    CommandTable[1][100].CodeText = Variant("7777");  // a register the analyzer does not have
    CommandTable[1][100].Requested = -1;
    CommandTable[1][100].State = 3;
    struct Case { const char* name; int tpl; int code; Variant value; };
    const Case cases[] = {
        {"read of an unknown register", 3, 100, Variant(0)},
        {"wrong password", 5, 0, Variant(1234)},
    };
    for (const Case& c : cases) {
        analyzer.requests.clear();
        window.calls.clear();
        Core::QueueDeviceCommand(1, c.tpl, c.code, c.value, true);
        Core::QueueDeviceCommand(1, 2, 0, Variant(0), true);  // the reading behind it
        ASSERT_TRUE(RunUntil([&] { return DeviceLinks[1].ReceivedQueue().size() == 2; })) << c.name;
        EXPECT_EQ(DeviceLinks[1].ReceivedQueue().front().Text, std::string(1, AnswerCode::Invalid)) << c.name;
        EXPECT_EQ(analyzer.requests.size(), 2u) << c.name << ": neither is sent again";
        Core::DispatchResponses();
        EXPECT_EQ(window.calls, (std::vector<std::pair<int, std::string>>{{1, "02BC"}})) << c.name;
        EXPECT_EQ(CommandTable[1][100].Valid, 0) << c.name;
        EXPECT_EQ(r.Answering, -1) << c.name;
        EXPECT_EQ(r.IdentState, 1) << c.name;
        EXPECT_FALSE(DeviceLinks[1].HasQueued()) << c.name << ": nothing asked again";
    }
    r.DeviceWindow = nullptr;
    r.DeviceWindowOpen = 0;
}

// Readings of two or three devices, one of them answering late by a number of
// its time-outs, the others in time. Every stored reading is the simulator's own
// value of that device and quantity, or a no-answer; and, for answers late
// within the settle window, no request goes out while an answer is still due,
// to any device.
// After a time-out the line settles only for an answer's wire time and a
// margin, so an answer later than that meets the next request on the line; it
// is never taken for that request's, whoever sent it.
TEST_P(EndToEnd, LateAnswersNeverLandUnderAnotherQuantityOrDevice) {
    struct Case { const char* name; int devices; double lateTimeouts; int readingMs = 1000; };
    const Case cases[] = {
        {"two devices, 1.1 time-outs late", 2, 1.1},
        {"three devices, 1.5 time-outs late", 3, 1.5},
        {"two devices, 2 time-outs late", 2, 2},
        {"two devices, 3.5 time-outs late", 2, 3.5},
        {"three devices, 3.5 time-outs late", 3, 3.5},
        {"three devices, 10 time-outs late", 3, 10},
        // Its probe's time-out (2000 ms) as long as its readings': an
        // earlier probe's text comes within a later probe's owed window.
        {"three devices, 6 time-outs of 2000 ms late", 3, 6, 2000},
        // Its readings' answers later than their owed windows, the third
        // send's first: an answer that comes after every window of its send
        // is taken by none of the device's later requests.
        {"two devices, 4.125 time-outs of 2000 ms late", 2, 4.125, 2000},
        {"three devices, 4.125 time-outs of 2000 ms late", 3, 4.125, 2000},
        {"two devices, 4.5 time-outs of 2000 ms late", 2, 4.5, 2000},
        {"three devices, 4.5 time-outs of 2000 ms late", 3, 4.5, 2000},
        {"two devices, 5 time-outs of 2000 ms late", 2, 5, 2000},
        {"three devices, 5 time-outs of 2000 ms late", 3, 5, 2000},
        // ...and later than two of its probes' windows.
        {"two devices, 8.25 time-outs of 2000 ms late", 2, 8.25, 2000},
        {"three devices, 8.75 time-outs of 2000 ms late", 3, 8.75, 2000},
    };
    const std::string none(1, AnswerCode::NoAnswer);
    const char* mnemonics[] = {"", "PHR", "MVR", "TMR"};
    for (const Case& c : cases) {
        for (int d = 1; d <= 3; ++d) sim.bus().Remove(d);
        DeviceLinks.Clear();
        Scheduler::Reset();
        sim.bus().collisions.clear();
        std::map<int, std::map<int, std::string>> own;   // device, entry -> the instrument's value
        for (int d = 1; d <= c.devices; ++d) {
            kvsim::Instrument& i = NativeDevice(d, d);
            const std::string n = std::to_string(d);
            i.readings = {{"PHR", "7.0" + n + "N"}, {"MVR", "-1" + n + "N"}, {"TMR", "2" + n + ".0N"}};
            for (int e = 1; e <= 3; ++e) own[d][e] = i.readings[mnemonics[e]];
        }
        // The first device is the late one (its readings' time-out 1000 ms,
        // or as the case says).
        for (int tpl : {2, 3, 4}) CommandTemplates[1][tpl].TimeoutMs = c.readingMs;
        sim.bus().At(1)->fault = {Fault::Late, -1, static_cast<int>(c.lateTimeouts * c.readingMs)};
        std::map<int, std::vector<QueuedCommand>> answers;
        size_t total = 0;
        auto collect = [&] {
            for (int d = 1; d <= c.devices; ++d) {
                QueuedCommand a;
                while (DeviceLinks[d].TakeReceived(a)) {
                    answers[d].push_back(a);
                    ++total;
                }
            }
        };
        auto idle = [&] {
            for (int d = 1; d <= c.devices; ++d)
                if (DeviceLinks[d].Busy() || DeviceLinks[d].HasQueued()) return false;
            return true;
        };
        for (size_t round = 1; round <= 3; ++round) {
            for (int d = 1; d <= c.devices; ++d)
                for (int tpl : {2, 3, 4}) Core::QueueDeviceCommand(d, tpl, 0, Variant(0), false);
            ASSERT_TRUE(RunUntil([&] { collect(); return total == 3 * round * c.devices && idle(); }, 20000))
                << c.name << ", round " << round;
        }
        int values = 0;
        for (auto& [d, list] : answers)
            for (const QueuedCommand& a : list) {
                ASSERT_TRUE(own[d].count(a.Code)) << c.name;
                EXPECT_TRUE(a.Text == own[d][a.Code] || a.Text == none)
                    << c.name << ": device " << d << " entry " << a.Code << " got " << a.Text;
                values += d != 1 && a.Text == own[d][a.Code];
            }
        EXPECT_EQ(values, 9 * (c.devices - 1)) << c.name << ": the devices in time lose nothing";
        // The late answers still on their way end before the next case.
        RunUntil([&] { return !sim.bus().HasPending(); }, static_cast<int>(c.lateTimeouts * c.readingMs) + 2000);
        RunUntil(idle, 2000);
    }
}

// Stray one-character answers, glitch bytes and frames of other devices on the
// line, before a command's answer or after it (then in the next command's
// wait): a glitch byte is skipped and what follows it read on; an answer
// whose kind does not fit the command is dropped and the wait goes on; a lone
// refusal or cancel of a data request ends nothing by itself: the request waits
// for its own answer, and nothing else goes on the line while that answer is
// due. Every reading is the instrument's own, the set gets its acknowledge, and
// no command is sent twice.
TEST_P(EndToEnd, StrayAnswersOfTheWrongKindAreDroppedAndTheWaitGoesOn) {
    const std::string ack(1, AnswerCode::Acknowledged), nak(1, AnswerCode::Refused), can(1, AnswerCode::Cancelled);
    const std::string foreignData = std::string("09") + '\x02' + "6.66N" + '\x03';
    const std::string ownReading = std::string("07") + '\x02' + "9.99N" + '\x03';
    // A lone refusal before a set's acknowledge is the set's refusal as far as
    // anyone can tell; a data frame of the device before a reading's answer is
    // that reading's: those pairs are not in the table.
    struct Case { const char* name; std::string stray; int strayAtMs; bool readings, withSet; };
    const Case cases[] = {
        {"acknowledge before the answer", ack, 60, true, true},
        {"acknowledge after the answer", ack, 260, true, true},
        {"refusal before the answer", nak, 60, true, false},
        {"cancel before the answer", can, 60, true, false},
        {"refusal after the answer", nak, 260, true, false},
        {"another device's data before the answer", foreignData, 60, true, true},
        {"another device's data after the answer", foreignData, 260, true, true},
        {"a reading's data before a set's acknowledge", ownReading, 60, false, true},
        // A glitch byte as the instrument's transmitter switches on, just
        // before each answer: the acknowledge after it is the set's.
        {"a glitch byte 00h before each answer", std::string(1, '\x00'), 200, true, true},
        {"a glitch byte FFh before each answer", std::string(1, '\xFF'), 200, true, true},
    };
    const std::map<int, std::string> own = {{1, "7.00N"}, {2, "-12N"}, {3, "25.0N"}};
    for (const Case& c : cases) {
        sim.bus().Remove(7);
        sim.bus().collisions.clear();
        DeviceLinks.Clear();
        Scheduler::Reset();
        kvsim::Instrument& i = NativeDevice(7, 7);
        i.fault = {Fault::Stray, -1, 200, c.stray, c.strayAtMs};
        CommandTable[7][46].CodeText = Variant("01");
        std::vector<QueuedCommand> answers;
        size_t expected = 0;
        for (int round = 0; round < 2; ++round) {
            if (c.readings) {
                for (int tpl : {2, 3, 4}) Core::QueueDeviceCommand(7, tpl, 0, Variant(0), true);
                expected += 3;
            }
            if (c.withSet) {
                Core::QueueDeviceCommand(7, 7, 46, Variant(round + 5), true);
                ++expected;
            }
            ASSERT_TRUE(RunUntil([&] {
                QueuedCommand a;
                while (DeviceLinks[7].TakeReceived(a)) answers.push_back(a);
                return answers.size() == expected && !DeviceLinks[7].Busy();
            }, 1000)) << c.name << ", round " << round;
        }
        for (const QueuedCommand& a : answers) {
            if (a.Type == TemplateType::SetSetting)
                EXPECT_EQ(a.Text, ack) << c.name << ": the set";
            else
                EXPECT_EQ(a.Text, own.at(a.Code)) << c.name << ": entry " << a.Code;
        }
        // The stray came before a reading's answer: nothing was sent into that
        // answer (a stray acknowledge is a set's answer as far as anyone can tell).
        if (c.strayAtMs < 200 && !c.withSet)
            EXPECT_TRUE(sim.bus().collisions.empty())
                << c.name << ": " << sim.bus().collisions.size() << " requests sent into an answer still due";
        size_t commands = 0;
        for (const std::string& r : i.requests) commands += r.rfind("07MDR", 0) != 0;
        EXPECT_EQ(commands, expected) << c.name << ": nothing is sent again";
        RunUntil([&] { return !sim.bus().HasPending(); }, 100);
    }
}

// An instrument that stalls past its time-out twice, the second time on the
// identification sent to put the link in step again (the probe), and then
// answers its backlog in order. The next probe does not take the earlier
// probe's late answer for its own: nothing goes on the line while its own
// answer is still due, and every answer stored is the instrument's own for
// its command.
TEST_P(EndToEnd, LateBacklogPutsTheLinkInStepOnlyWithTheProbesOwnAnswer) {
    // With the model known a reading never takes its identification text; not
    // yet known, only the count of the owed answers keeps it from doing so.
    for (const char* model : {"ZI640", ""}) {
        SCOPED_TRACE(*model ? "model known" : "model not yet known");
        sim.bus().Remove(4);
        DeviceLinks.Clear();
        Scheduler::Reset();
        kvsim::Instrument& instrument = NativeDevice(4, 4);
        Devices[4].DeviceType = model;
        DeviceLinks[4].SetDeviceType(model);
        instrument.readings = {{"PHR", "7.04N"}, {"MVR", "-14N"}, {"TMR", "24.0N"}};
        const std::map<int, std::string> own = {{1, "7.04N"}, {2, "-14N"}, {3, "24.0N"}};
        const std::string none(1, AnswerCode::NoAnswer);
        std::vector<QueuedCommand> answers;
        auto ended = [&](size_t n) {
            return [&, n] {
                QueuedCommand a;
                while (DeviceLinks[4].TakeReceived(a)) answers.push_back(a);
                return answers.size() >= n && !DeviceLinks[4].Busy() && !DeviceLinks[4].HasQueued();
            };
        };
        // The first stall: the reading's sends time out, the link is out of step.
        instrument.fault = {Fault::Silent, 3};
        instrument.fault.command = "PHR";
        Core::QueueDeviceCommand(4, 2, 0, Variant(0), true);
        ASSERT_TRUE(RunUntil(ended(1), 1000));
        ASSERT_FALSE(DeviceLinks[4].InStep());
        // The second: the probe's answer comes after its time-out, while its
        // send is open and within its device's keep limit: the link is in
        // step, and the reading behind it goes and is answered in order.
        instrument.fault = {Fault::Late, 1, 2600};
        Core::QueueDeviceCommand(4, 3, 0, Variant(0), true);
        ASSERT_TRUE(RunUntil(ended(2), 1000));
        EXPECT_EQ(answers.back().Text, own.at(answers.back().Code)) << "the reading behind a probe answered late";
        sim.bus().collisions.clear();
        for (int tpl : {4, 2, 3}) Core::QueueDeviceCommand(4, tpl, 0, Variant(0), true);
        ASSERT_TRUE(RunUntil(ended(5), 2000));
        for (const QueuedCommand& a : answers)
            EXPECT_TRUE(a.Text == own.at(a.Code) || a.Text == none) << "entry " << a.Code << " got " << a.Text;
        EXPECT_EQ(std::count_if(answers.begin() + 2, answers.end(), [&](const QueuedCommand& a) { return a.Text == own.at(a.Code); }), 3)
            << "the readings after the backlog are answered";
        EXPECT_TRUE(sim.bus().collisions.empty()) << sim.bus().collisions.size()
                                                  << " requests sent while the probe's own answer was due, the first "
                                                  << (sim.bus().collisions.empty() ? "" : sim.bus().collisions.front());
        EXPECT_TRUE(DeviceLinks[4].InStep());
        RunUntil([&] { return !sim.bus().HasPending(); }, 500);
    }
}

// A command whose every send timed out is owed its answer, and an answer that
// carries no address (06h, 15h, 18h) cannot tell whose it is. Device 1's
// command times out through its three sends and its lone answer comes 6.3 s
// after each send, just after device 2's command went out; device 2 answers its
// own 500 ms after its send. Device 2's record is its own answer, taken when it
// came, and device 1's is its no-answer.
TEST_P(EndToEnd, LoneAnswerOwedIsNeverTakenByAnotherDevicesCommand) {
    const char ack = AnswerCode::Acknowledged, nak = AnswerCode::Refused, can = AnswerCode::Cancelled;
    struct Command { int tpl; int code; };
    const Command key{9, 0}, setKnown{7, 46}, setUnknown{7, 47};
    struct Case { const char* name; Command first; char firstKey; Command second; char secondAnswer; };
    const Case cases[] = {
        {"a late acknowledge of a key, the other's key acknowledged", key, ack, key, ack},
        {"a late acknowledge of a set, the other's set refused", setKnown, ack, setUnknown, nak},
        {"a late refusal of a key, the other's set acknowledged", key, nak, setKnown, ack},
        {"a late cancel of a key, the other's key acknowledged", key, can, key, ack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshLine({1, 2});
        std::map<int, KeyedInstrument*> instruments;
        for (int d : {1, 2}) {
            instruments[d] = &NativeDevice<KeyedInstrument>(d, d);
            CommandTable[d][46].CodeText = Variant("01");
            CommandTable[d][47].CodeText = Variant("77");
        }
        instruments[1]->keyAnswer = c.firstKey;
        instruments[1]->fault = {Fault::Late, -1, 6300};
        instruments[2]->fault = {Fault::Late, -1, 500};
        Core::QueueDeviceCommand(1, c.first.tpl, c.first.code, Variant(5), true);
        Core::QueueDeviceCommand(2, c.second.tpl, c.second.code, Variant(6), true);
        ASSERT_TRUE(RunUntil([&] { return Received(1) && Received(2); }, 2000));
        const QueuedCommand first = TakeAnswer(1), second = TakeAnswer(2);
        EXPECT_EQ(first.Text, std::string(1, AnswerCode::NoAnswer));
        EXPECT_EQ(instruments[1]->requests.size(), 3u);
        EXPECT_EQ(second.Text, std::string(1, c.secondAnswer)) << "device 2's answer";
        EXPECT_GE(second.TimeoutMs, 480) << "taken " << second.TimeoutMs << " ms after device 2's send, before its own answer came";
        RunUntil([&] { return !sim.bus().HasPending() && !DeviceLinks[1].Busy() && !DeviceLinks[2].Busy(); }, 1000);
        EXPECT_FALSE(Received(1) || Received(2)) << "one record each";
    }
}

// The backlog of an instrument 3 to 4.5 s late more than once, each command
// sent once (a device taken back) or at most twice: a probe put in step by an
// earlier probe's late identification text still owes its own, so the next
// probe does not take that for its proof and the command after it does not
// take an earlier command's late answer. The lateness of each request in
// turn (probes counted) is the case's, begun at a few places in the rounds.
// Every record is the instrument's own answer to that command, or its
// no-answer.
TEST_P(EndToEnd, LoneAnswerOwedBacklogLandsUnderNoOtherCommand) {
    struct Case { const char* name; int attempts; bool oneSend; std::vector<int> lateMs; };
    const Case cases[] = {
        {"sent once, four late", 3, true, {3500, 3500, 4500, 0, 3500}},
        {"sent once, three late", 3, true, {3000, 4500, 0, 4000}},
        {"at most twice, four late", 2, false, {3500, 3500, 4500, 0, 3500}},
        {"at most twice, late by turns", 2, false, {4500, 0, 3000, 4500, 0, 3500}},
    };
    const std::string none(1, AnswerCode::NoAnswer);
    for (const Case& c : cases) {
        for (size_t lateFrom = 0; lateFrom < 3; ++lateFrom) {
            SCOPED_TRACE(std::string(c.name) + ", from request " + std::to_string(lateFrom));
            FreshLine({4});
            KeyedInstrument& instrument = NativeDevice<KeyedInstrument>(4, 4);
            CommandTable[4][60].CodeText = Variant("14");
            instrument.readings = {{"PHR", "7.04N"}, {"MVR", "-14N"}, {"TMR", "24.0N"}};
            instrument.settings["14"] = "+0140  ";
            instrument.answersInOrder = true;
            const std::map<int, std::string> own = {{2, "7.04N"}, {3, "-14N"}, {4, "24.0N"},
                                                    {5, instrument.calibration}, {8, "+0140  "}};
            Devices[4].MaxAttemptDevice = static_cast<int16_t>(c.attempts);
            DeviceLinks[4].MaxAttemptDevice = static_cast<int16_t>(c.attempts);
            DeviceLinks[4].OneSend = c.oneSend;
            // The lateness of the request about to come, by its place among all requests.
            auto script = [&] {
                const size_t n = instrument.requests.size();
                const int late = n >= lateFrom && n - lateFrom < c.lateMs.size() ? c.lateMs[n - lateFrom] : 0;
                instrument.fault = late > 0 ? FaultPlan{Fault::Late, 1, late} : FaultPlan{};
            };
            std::vector<QueuedCommand> answers;
            for (size_t round = 1; round <= 4; ++round) {
                for (int tpl : {2, 8, 5, 3, 4}) Core::QueueDeviceCommand(4, tpl, tpl == 8 ? 60 : 0, Variant(0), true);
                ASSERT_TRUE(RunUntil([&] {
                    script();
                    QueuedCommand a;
                    while (DeviceLinks[4].TakeReceived(a)) answers.push_back(a);
                    return answers.size() == 5 * round && !DeviceLinks[4].Busy() && !DeviceLinks[4].HasQueued();
                }, 3000)) << "round " << round;
            }
            for (const QueuedCommand& a : answers) {
                ASSERT_TRUE(own.count(a.ReqEntry)) << a.ReqEntry;
                EXPECT_TRUE(a.Text == own.at(a.ReqEntry) || a.Text == none)
                    << "template " << a.ReqEntry << " got " << a.Text;
            }
            RunUntil([&] { return !sim.bus().HasPending() && !DeviceLinks[4].Busy(); }, 1000);
        }
    }
}

// Device 1's set goes unanswered through its three sends while the instrument
// answers its read-back at once; the set's verdicts come later, within its
// sends' windows (device 1 is kept 6 s late: its readings' time-outs are
// 2 s): an acknowledge just in front of the read-back's answer, then a
// refusal while device 6's temperature reading waits, device 6's own answer
// coming before or after the reading's time-out (1000 ms, found 1020 ms after
// the send). A lone answer names no device: the refusal may be one device 1
// still owes, and device 6's readings are its own values, never a refusal
// (" -- " in its log) or another.
TEST_P(EndToEnd, LateLoneRefusalInAnotherDevicesReadingLeavesItsValue) {
    const std::string ack(1, AnswerCode::Acknowledged), nak(1, AnswerCode::Refused), none(1, AnswerCode::NoAnswer);
    struct Case { int refusalAtMs, answerAtMs; };   // after device 6's temperature request
    const Case cases[] = {{100, 400}, {500, 990}, {500, 1040}, {900, 1300}, {1000, 1900}, {1100, 1900}};
    for (const Case& c : cases) {
        SCOPED_TRACE("refusal at " + std::to_string(c.refusalAtMs) + " ms, answer at " + std::to_string(c.answerAtMs) + " ms");
        FreshLine({1, 6});
        kvsim::Instrument& one = NativeDevice(1, 1);
        kvsim::Instrument& six = NativeDevice(6, 6);
        CommandTable[1][46].CodeText = Variant("01");
        six.readings = {{"PHR", "6.62"}, {"TMR", "24.0"}};
        for (int t : {2, 3, 4}) CommandTemplates[1][t].TimeoutMs = 2000;
        one.fault = {Fault::Silent, 3, 0, "", 0, "SET"};
        six.fault = {Fault::Late, 1, 813, "", 0, "PHR"};
        Core::QueueDeviceCommand(1, 7, 46, Variant(5), true);
        Core::QueueDeviceCommand(1, 8, 46, Variant(0), true);
        Core::QueueDeviceCommand(6, 2, 0, Variant(0), true);
        Core::QueueDeviceCommand(6, 4, 0, Variant(0), true);
        std::map<int, std::map<int, std::string>> answers;   // device, template -> answer
        ASSERT_TRUE(RunUntil([&] {
            // The set's sends are over: its first verdict comes with the read-back's answer.
            if (one.requests.size() == 3) one.fault = {Fault::Stray, 1, 0, ack, 0, "GET"};
            if (six.requests.size() == 1) six.fault = {Fault::Stray, 1, c.answerAtMs, nak, c.refusalAtMs, "TMR"};
            for (int d : {1, 6}) {
                QueuedCommand a;
                while (DeviceLinks[d].TakeReceived(a)) EXPECT_TRUE(answers[d].emplace(a.ReqEntry, a.Text).second) << "one record each";
            }
            return answers[1].size() == 2 && answers[6].size() == 2 && !sim.bus().HasPending() &&
                   !DeviceLinks[1].Busy() && !DeviceLinks[6].Busy();
        }, 2000));
        EXPECT_EQ(answers[1][7], none) << "device 1's set";
        EXPECT_EQ(answers[1][8], "+0070  ") << "device 1's read-back";
        EXPECT_EQ(answers[6][2], "6.62") << "device 6's pH";
        EXPECT_EQ(answers[6][4], "24.0") << "device 6's temperature";
    }
}

// The sends after one answered late each owe their answer whichever tick finds
// the last send's time-out: the tick that takes the first send's answer, or
// the tick before or after it. Device 2's verdicts come L ms after each of its
// three sends (time-out 2000 ms, found 2020 ms after a send), within their
// windows (device 2 is kept 7.5 s late: its readings' time-outs are 2.5 s);
// device 3's command waits its turn behind them. Device 3's record is its own
// answer: its key's refusal, or its silent identification's no-answer (a
// refusal would disconnect the connecting device with 7667).
TEST_P(EndToEnd, LateVerdictsAtTheOwedWindowEdgeStayTheOwingDevices) {
    const char ack = AnswerCode::Acknowledged, nak = AnswerCode::Refused, none = AnswerCode::NoAnswer;
    struct Command { int tpl, code; };
    struct Case { const char* name; Command first; char firstAnswer; Command second; bool secondSilent; char secondRecord; };
    const Case cases[] = {
        {"a set acknowledged late, then another device's key it refuses", {7, 46}, ack, {9, 0}, false, nak},
        {"a key refused late, then a silent device's identification", {9, 0}, nak, {1, 0}, true, none},
    };
    // The first send's answer L ms late is read the tick after it comes; the
    // last send's time-out is found 3 x 2020 ms after the first send.
    constexpr int tick = 20, edge = 3 * (2000 + tick) - tick;
    for (const Case& c : cases) {
        for (int offset : {-tick, 0, tick}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(edge + offset) + " ms late");
            FreshLine({2, 3});
            std::map<int, KeyedInstrument*> instruments;
            for (int d : {2, 3}) {
                instruments[d] = &NativeDevice<KeyedInstrument>(d, d);
                CommandTable[d][46].CodeText = Variant("01");
            }
            instruments[2]->keyAnswer = c.firstAnswer;
            instruments[2]->fault = {Fault::Late, -1, edge + offset};
            for (int t : {2, 3, 4}) CommandTemplates[2][t].TimeoutMs = 2500;
            instruments[3]->keyAnswer = nak;
            instruments[3]->fault = c.secondSilent ? FaultPlan{Fault::Silent} : FaultPlan{Fault::Late, -1, 2500};
            Core::QueueDeviceCommand(2, c.first.tpl, c.first.code, Variant(5), true);
            Core::QueueDeviceCommand(3, c.second.tpl, c.second.code, Variant(0), true);
            ASSERT_TRUE(RunUntil([&] { return Received(2) && Received(3); }, 2000));
            // The tick before the edge and the edge itself take the first
            // send's answer; the tick after finds the time-out first.
            EXPECT_EQ(TakeAnswer(2).Text, std::string(1, offset <= 0 ? c.firstAnswer : none)) << "device 2's record";
            EXPECT_EQ(TakeAnswer(3).Text, std::string(1, c.secondRecord)) << "device 3's record";
            RunUntil([&] { return !sim.bus().HasPending() && !DeviceLinks[2].Busy() && !DeviceLinks[3].Busy(); }, 1000);
            EXPECT_FALSE(Received(2) || Received(3)) << "one record each";
        }
    }
}

// Device 1's reading goes unanswered through its four sends (its attempts):
// each may still be refused up to the keep limit (four readings' time-outs,
// 4 s) after it. Device 2 refuses each send of its reading 110 ms after it,
// its last refusal 200 ms before the last of device 1's windows ends or 200 ms
// after. While every refusal may have been one of device 1's open sends', none
// is proven device 2's (a device that never answers would otherwise be
// recorded refusing with device 1's late refusals); its last refusal, after
// the windows, is. Device 2's set, queued when device 1's reading ended,
// waits for the windows' end (a lone verdict cannot be told from an owed one)
// and is recorded refused.
TEST_P(EndToEnd, RefusalsWithinOpenWindowsStayTheRefusingDevices) {
    const std::string nak(1, AnswerCode::Refused), none(1, AnswerCode::NoAnswer);
    struct Case { const char* name; int tpl, code, offsetMs; };
    const Case cases[] = {{"a reading, its last refusal within the windows", 2, 0, -200},
                          {"a reading, its last refusal after them", 2, 0, 200},
                          {"a set", 7, 47, 0}};
    constexpr int tick = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshLine({1, 2});
        kvsim::Instrument& silent = NativeDevice(1, 1);
        kvsim::Instrument& refusing = NativeDevice(2, 2);
        silent.fault = {Fault::Silent, -1, 0, "", 0, "PHR"};
        Devices[1].MaxAttemptDevice = 4;
        DeviceLinks[1].MaxAttemptDevice = 4;
        refusing.readings.erase("PHR");
        refusing.fault = {Fault::Late, -1, 110};
        CommandTable[2][47].CodeText = Variant("77");
        Core::QueueDeviceCommand(1, 2, 0, Variant(0), true);
        ASSERT_TRUE(RunUntil([&] { return Received(1); }, 1000));
        EXPECT_EQ(TakeAnswer(1).Text, none);
        ASSERT_FALSE(DeviceLinks.Owed().Empty());
        const int64_t windowEnd = DeviceLinks.Owed().LastWindowEnd();
        // Sent at once and again at each time-out, device 2's third send goes
        // 2 x (time-out + tick) after its first; its refusal is read 140 ms
        // after that.
        const int64_t queueAt = c.tpl == 2 ? windowEnd + c.offsetMs - (2 * (1000 + tick) + 140) : Platform::TickMs();
        ASSERT_TRUE(RunUntil([&] { return Platform::TickMs() >= queueAt; }, 1000));
        const double queued = sim.NowMs();
        Core::QueueDeviceCommand(2, c.tpl, c.code, Variant(6), true);
        ASSERT_TRUE(RunUntil([&] { return Received(2); }, 1000));
        const bool proven = c.tpl != 2 || c.offsetMs > 0;
        EXPECT_EQ(TakeAnswer(2).Text, proven ? nak : none) << "device 2 refused each send";
        if (c.tpl != 2) {
            ASSERT_FALSE(refusing.requestTimes.empty());
            EXPECT_GE(refusing.requestTimes[0] - queued, static_cast<double>(windowEnd - queueAt)) << "the set waited for the windows";
        }
        RunUntil([&] { return !sim.bus().HasPending() && !DeviceLinks[1].Busy() && !DeviceLinks[2].Busy(); }, 1000);
        EXPECT_FALSE(Received(1) || Received(2)) << "one record each";
    }
}

// An instrument that takes a set only right after a password it accepted: any
// other command in between locks it again.
struct PasswordFirstInstrument : kvsim::Instrument {
    using Instrument::Instrument;
    bool unlocked = false;
    // The requests (by their place among all its requests) whose answer is lost.
    std::set<size_t> lostAnswers;
    std::string AnswerNative(const std::string& command) override {
        std::string answer = Instrument::AnswerNative(command);
        if (command.rfind("SET", 0) == 0 && !unlocked) answer = std::string(1, AnswerCode::Refused);
        unlocked = command.rfind("PWD", 0) == 0 && answer == std::string(1, AnswerCode::Acknowledged);
        return lostAnswers.count(requests.size() - 1) ? std::string() : answer;
    }
};

// Over a link where device 2 answers 1.5 s late or more (its password's
// time-out is 1500 ms), each password and the set after it go as a pair: the
// set goes right after the password's last send, with nothing between them on
// the line (no probe, none of device 3's readings, which the polling keeps
// queuing), and when the password's answer is lost the pair goes again whole.
// The instrument takes every set, and each set is acknowledged.
TEST_P(EndToEnd, PasswordAndItsSetGoAsAPairOverALateLink) {
    struct Case { const char* name; int lateMs; std::set<size_t> lost; };
    const Case cases[] = {
        {"1.55 s late", 1550, {}},
        {"1.6 s late", 1600, {}},
        {"2.6 s late", 2600, {}},
        {"1.6 s late, the first password send's answer lost", 1600, {0}},
        {"1.6 s late, the second password send's answer lost", 1600, {1}},
    };
    const std::string ack(1, AnswerCode::Acknowledged);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshLine({2, 3});
        sim.bus().log.clear();
        PasswordFirstInstrument& instrument = NativeDevice<PasswordFirstInstrument>(2, 2);
        instrument.password = 1234;
        instrument.lostAnswers = c.lost;
        instrument.fault = {Fault::Late, -1, c.lateMs};
        NativeDevice(3, 3);
        CommandTable[2][46].CodeText = Variant("01");
        CommandTable[2][47].CodeText = Variant("02");
        for (int entry : {46, 47}) {
            Core::QueueDeviceCommand(2, 6, 0, Variant(1234), true);
            Core::QueueDeviceCommand(2, 7, entry, Variant(entry), true);
        }
        std::vector<QueuedCommand> answers;
        ASSERT_TRUE(RunUntil([&] {
            if (!DeviceLinks[3].HasQueued() && !DeviceLinks[3].Busy()) Core::QueueDeviceCommand(3, 2, 0, Variant(0), false);
            QueuedCommand a;
            while (DeviceLinks[2].TakeReceived(a)) answers.push_back(a);
            while (DeviceLinks[3].TakeReceived(a)) {}
            // A password sent again whole with its set has a record of its own.
            const auto sets = std::count_if(answers.begin(), answers.end(),
                                            [](const QueuedCommand& a) { return a.Type == TemplateType::SetSetting; });
            return sets == 2 && !DeviceLinks[2].Busy() && !DeviceLinks[2].HasQueued();
        }, 3000));
        for (const QueuedCommand& a : answers) EXPECT_EQ(a.Text, ack) << "template " << a.ReqEntry;
        EXPECT_EQ(instrument.settings["01"], Core::FormatSetValue(2, 46, Variant(46)));
        EXPECT_EQ(instrument.settings["02"], Core::FormatSetValue(2, 47, Variant(47)));
        // Each set's first send comes right after a password of its device.
        const std::vector<std::string>& wire = sim.bus().log;
        std::set<std::string> seen;
        for (size_t i = 0; i < wire.size(); ++i) {
            if (wire[i].rfind("02SET", 0) != 0 || !seen.insert(wire[i]).second) continue;
            ASSERT_GT(i, 0u);
            EXPECT_EQ(wire[i - 1].substr(0, 5), "02PWD") << wire[i] << " came after " << wire[i - 1];
        }
        EXPECT_EQ(seen.size(), 2u);
        RunUntil([&] { return !sim.bus().HasPending() && !DeviceLinks[2].Busy() && !DeviceLinks[3].Busy(); }, 1000);
    }
}

// An instrument that takes a set only right after its password, and answers
// its keys.
struct PasswordFirstKeyedInstrument : PasswordFirstInstrument {
    using PasswordFirstInstrument::PasswordFirstInstrument;
    std::string AnswerNative(const std::string& command) override {
        if (command.rfind("KUP", 0) != 0) return PasswordFirstInstrument::AnswerNative(command);
        unlocked = false;
        return std::string(1, AnswerCode::Acknowledged);
    }
};

// Device 1 answers in part: its temperature reading goes unanswered, sent once
// a round (its poll round every 2, 3 or 5 s: 3 s is a keypad window's status
// round and the benchmark's, 5 s the shortest display period, 2 s shorter than
// any), and each send is owed its answer for the owed window (6 s at the
// defaults), so the windows of its rounds overlap and some send on the line
// always owes a lone refusal. Device 2's password and set (the pair), and
// later its key, each queued as device 1's reading goes on the line (a fresh
// window to wait for), are held for those windows but go out within the
// window and that reading's time-out: device 1's reading, which will go
// unanswered again, does not go before them. Each is acknowledged, the
// instrument takes the set, and the rounds of the three devices (devices 2
// and 3 every 5 s) go on.
TEST_P(EndToEnd, HeldCommandGoesOutBesideADeviceThatAnswersInPart) {
    const std::string ack(1, AnswerCode::Acknowledged);
    constexpr int tick = 20, otherPeriod = 5, readingTimeoutMs = 1000, owedWindowMs = 3 * 2000;
    // The reading on the line when the command is queued, its owed window, and
    // the settle time and ticks.
    constexpr int heldBoundMs = readingTimeoutMs + owedWindowMs + 300;
    for (int period : {2, 3, 5}) {
        SCOPED_TRACE("device 1 polled every " + std::to_string(period) + " s");
        FreshLine({1, 2, 3});
        sim.bus().log.clear();
        kvsim::Instrument& partial = NativeDevice(1, 1);
        PasswordFirstKeyedInstrument& keyed = NativeDevice<PasswordFirstKeyedInstrument>(2, 2);
        kvsim::Instrument& other = NativeDevice(3, 3);
        partial.fault = {Fault::Silent, -1, 0, "", 0, "TMR"};
        keyed.password = 1234;
        CommandTable[2][46].CodeText = Variant("01");
        WorkOnline = -1;
        ConnectBatchDone = true;
        for (int d : {1, 2, 3}) {
            Devices[d].Connected = -1;
            Devices[d].Answering = -1;
            Devices[d].IdentState = 1;
            Devices[d].DisplaySettingTime = static_cast<int16_t>(d == 1 ? period : otherPeriod);
            PollingStates[d] = PollingState{};
        }
        // Taken back after it left its temperature (entry 3) unanswered: the
        // reading is sent once a try.
        DeviceLinks[1].Unanswered.insert(3);

        // The polling's second runs every 50th tick; device 2's verdicts are
        // taken off before its dispatch.
        std::vector<QueuedCommand> verdicts;
        int ticks = 0;
        auto polledTick = [&] {
            Tick();
            std::deque<QueuedCommand>& received = DeviceLinks[2].ReceivedQueue();
            for (auto it = received.begin(); it != received.end();) {
                if (LineProtocol::AsksForData(it->Type)) {
                    ++it;
                    continue;
                }
                verdicts.push_back(*it);
                it = received.erase(it);
            }
            if (++ticks % (1000 / tick) == 0) {
                Core::SecondTick();
                Core::AfterSecondTick();
            }
        };
        auto runUntil = [&](const std::function<bool()>& done, int seconds) {
            for (int i = 0; i < seconds * 1000 / tick && !done(); ++i) polledTick();
            return done();
        };
        auto sent = [](const kvsim::Instrument& i, const std::string& mnemonic) {
            const std::vector<std::string> requests = TestSupport::Requests(i);
            return static_cast<size_t>(std::count(requests.begin(), requests.end(), mnemonic));
        };
        // Queues a command of device 2 as device 1's reading goes on the line;
        // when the first send of it went out, after it was queued.
        auto queueAsTheReadingGoes = [&](const std::string& mnemonic, const std::function<void()>& queue) {
            const auto readings = sent(partial, "TMR");
            EXPECT_TRUE(runUntil([&] { return sent(partial, "TMR") > readings; }, 3 * period));
            const size_t mark = keyed.requests.size();
            const int64_t queuedAt = Platform::TickMs();
            queue();
            // Where the first send of it is among device 2's requests.
            auto first = [&] {
                const std::vector<std::string> requests = TestSupport::Requests(keyed, mark);
                const auto at = std::find_if(requests.begin(), requests.end(),
                                             [&](const std::string& r) { return r.rfind(mnemonic, 0) == 0; });
                return at == requests.end() ? keyed.requests.size() : mark + static_cast<size_t>(at - requests.begin());
            };
            EXPECT_TRUE(runUntil([&] { return first() < keyed.requests.size(); }, 4 * owedWindowMs / 1000))
                << mnemonic << " never went out";
            const size_t at = first();
            return at < keyed.requests.size() ? static_cast<int64_t>(keyed.requestTimes[at]) - queuedAt : int64_t{-1};
        };

        // Device 1's windows overlap once it has had two rounds.
        ASSERT_TRUE(runUntil([&] { return sent(partial, "TMR") >= 2; }, 3 * period));
        const int64_t start = Platform::TickMs();
        const int64_t pairWait = queueAsTheReadingGoes("PWD", [] {
            Core::QueueDeviceCommand(2, 6, 0, Variant(1234), true);
            Core::QueueDeviceCommand(2, 7, 46, Variant(46), true);
        });
        EXPECT_GE(pairWait, 0);
        EXPECT_LE(pairWait, heldBoundMs) << "the password waited " << pairWait << " ms";
        ASSERT_TRUE(runUntil([&] { return verdicts.size() == 2; }, 5));
        const int64_t keyWait = queueAsTheReadingGoes("KUP", [] { Core::SendKeyCommand(2, 28); });
        EXPECT_GE(keyWait, 0);
        EXPECT_LE(keyWait, heldBoundMs) << "the key waited " << keyWait << " ms";
        ASSERT_TRUE(runUntil([&] { return verdicts.size() == 3; }, 5));
        runUntil([] { return false; }, 2 * otherPeriod);
        const int64_t end = Platform::TickMs();

        ASSERT_EQ(verdicts.size(), 3u);
        const int types[] = {TemplateType::Password, TemplateType::SetSetting, TemplateType::Key};
        for (size_t i = 0; i < verdicts.size(); ++i) {
            EXPECT_EQ(verdicts[i].Type, types[i]);
            EXPECT_EQ(verdicts[i].Text, ack) << "verdict " << i;
        }
        EXPECT_EQ(keyed.settings["01"], Core::FormatSetValue(2, 46, Variant(46)));
        const std::vector<std::string>& wire = sim.bus().log;
        const auto set = std::find_if(wire.begin(), wire.end(), [](const std::string& r) { return r.rfind("02SET", 0) == 0; });
        ASSERT_NE(set, wire.end());
        ASSERT_NE(set, wire.begin());
        EXPECT_EQ(std::prev(set)->substr(0, 5), "02PWD") << "the set came after " << *std::prev(set);
        // Each device's rounds went on. Device 1's (behind its unanswered
        // reading) and device 2's (behind its held commands) went late by no
        // more than the hold; device 3's, which wait for no held command, by
        // no more than device 1's two readings' time-outs in the turns before
        // them (the one that waited and its next round's).
        struct Reading { const kvsim::Instrument* instrument; const char* mnemonic; int boundMs; };
        const int heldRoundMs = period * 1000 + heldBoundMs, otherRoundMs = otherPeriod * 1000 + heldBoundMs;
        const Reading readings[] = {{&partial, "TMR", heldRoundMs}, {&partial, "PHR", heldRoundMs},
                                    {&keyed, "PHR", otherRoundMs},
                                    {&other, "PHR", otherPeriod * 1000 + 2 * (readingTimeoutMs + tick) + 300}};
        for (const Reading& r : readings) {
            std::vector<double> times;
            const std::vector<std::string> requests = TestSupport::Requests(*r.instrument);
            for (size_t i = 0; i < requests.size(); ++i)
                if (requests[i] == r.mnemonic && r.instrument->requestTimes[i] >= static_cast<double>(start))
                    times.push_back(r.instrument->requestTimes[i]);
            ASSERT_FALSE(times.empty());
            double gap = std::max(times.front() - static_cast<double>(start), static_cast<double>(end) - times.back());
            for (size_t i = 1; i < times.size(); ++i) gap = std::max(gap, times[i] - times[i - 1]);
            EXPECT_LE(gap, r.boundMs) << "device " << r.instrument->Address() << "'s " << r.mnemonic;
        }
        for (int d : {1, 2, 3}) EXPECT_EQ(Devices[d].Answering, -1) << "device " << d;
        EXPECT_EQ(partial.served.size(), sent(partial, "PHR") + sent(partial, "MVR") + sent(partial, "MDR"))
            << "device 1 answers all but its temperature";
    }
}

// Once a command is held, a send that went out since and goes unanswered is
// the last it waits for. Device 1's key went unanswered through its three
// sends and is owed its verdict (6 s); device 2's key is queued then, beside
// the readings of devices 3 and 4, which have stopped answering. Device 3's
// goes (nothing sent since the hold owes an answer yet) and goes unanswered
// through its sends; device 4's then waits, and device 2's key goes first
// once device 3's window ended, and is acknowledged; device 4's reading
// follows it.
TEST_P(EndToEnd, HeldCommandWaitsForNoMoreThanTheFirstSendThatFailsAfterIt) {
    constexpr int tick = 20, readingTimeoutMs = 1000, owedWindowMs = 3 * 2000;
    const std::string none(1, AnswerCode::NoAnswer);
    std::map<int, kvsim::Instrument*> instruments;
    for (int d : {1, 2}) instruments[d] = &NativeDevice<KeyedInstrument>(d, d);
    for (int d : {3, 4}) instruments[d] = &NativeDevice(d, d);
    for (int d : {1, 3, 4}) instruments[d]->fault = {Fault::Silent};
    Core::SendKeyCommand(1, 28);
    ASSERT_TRUE(RunUntil([&] { return Received(1); }, 1000));
    EXPECT_EQ(TakeAnswer(1).Text, none);
    const int64_t queuedAt = Platform::TickMs();
    Core::SendKeyCommand(2, 28);
    for (int d : {3, 4}) Core::QueueDeviceCommand(d, 2, 0, Variant(0), true);
    ASSERT_TRUE(RunUntil([&] { return Received(2) && Received(3) && Received(4); }, 1500));
    EXPECT_EQ(TakeAnswer(2).Text, std::string(1, AnswerCode::Acknowledged));
    for (int d : {3, 4}) EXPECT_EQ(TakeAnswer(d).Text, none) << "device " << d;
    ASSERT_EQ(instruments[2]->requests.size(), 1u);
    const double keyWait = instruments[2]->requestTimes[0] - static_cast<double>(queuedAt);
    EXPECT_LE(keyWait, 3 * (readingTimeoutMs + tick) + owedWindowMs + 300) << "device 3's sends and its window";
    const std::vector<std::string>& wire = sim.bus().log;
    const auto key = std::find(wire.begin(), wire.end(), "02KUP\r");
    const auto reading = std::find(wire.begin(), wire.end(), "04PHR\r");
    EXPECT_LT(key - wire.begin(), reading - wire.begin()) << "device 4's reading went before the key";
}

// A reading a device left unanswered before (sent once a try) will time out
// and owe a lone refusal for the owed window, which would hold another
// device's key: queued while device 1's round is on the line, device 2's key
// goes before device 1's unanswered reading, within the round's answered
// readings, and that reading follows it.
TEST_P(EndToEnd, HeldCommandIsNeverMadeByAReadingLeftUnansweredAfterIt) {
    kvsim::Instrument& partial = NativeDevice(1, 1);
    KeyedInstrument& keyed = NativeDevice<KeyedInstrument>(2, 2);
    partial.fault = {Fault::Silent, -1, 0, "", 0, "TMR"};
    DeviceLinks[1].Unanswered.insert(3);
    Core::RequestMeasurements(1, false);
    ASSERT_TRUE(RunUntil([&] { return !partial.requests.empty(); }));
    const int64_t queuedAt = Platform::TickMs();
    Core::SendKeyCommand(2, 28);
    ASSERT_TRUE(RunUntil([&] { return Received(2) && DeviceLinks[1].ReceivedQueue().size() == 3; }, 1000));
    EXPECT_EQ(TakeAnswer(2).Text, std::string(1, AnswerCode::Acknowledged));
    ASSERT_EQ(keyed.requests.size(), 1u);
    EXPECT_LE(keyed.requestTimes[0] - static_cast<double>(queuedAt), 300) << "device 1's answered readings went first";
    const std::vector<std::string>& wire = sim.bus().log;
    EXPECT_EQ(std::vector<std::string>(wire.end() - 2, wire.end()), (std::vector<std::string>{"02KUP\r", "01TMR\r"}));
}

INSTANTIATE_TEST_SUITE_P(Links, EndToEnd, ::testing::Values(Transport::Pty, Transport::Tcp), Name);

// RS-232 is a serial line only.
class Rs232 : public EndToEnd {};

TEST_P(Rs232, NoAddressIsSentAndTheInstrumentIsWokenByDtr) {
    Comm::MSComm1().SetPortOpen(false);
    CommMode = 1;
    ASSERT_EQ(Init::OpenCommPort(), -1);
    EXPECT_FALSE(Comm::MSComm1().DTREnable()) << "DTR stays low until a send";
    sim.bus().rs232 = true;
    kvsim::Instrument& instrument = NativeDevice(1, 1);
    Core::QueueDeviceCommand(1, 1, 0, Variant(0), true);
    Tick();
    EXPECT_TRUE(Comm::MSComm1().DTREnable()) << "raised before the send";
    EXPECT_TRUE(instrument.requests.empty()) << "waiting for the instrument to wake";
    ASSERT_TRUE(RunUntil([&] { return Received(1); }));
    ASSERT_EQ(instrument.requests.size(), 1u);
    EXPECT_EQ(instrument.requests[0], "MDR\r");
    EXPECT_FALSE(Comm::MSComm1().DTREnable()) << "dropped again when nothing came during the wait";
    EXPECT_EQ(TakeAnswer(1).Text, "ZI64011221");

    // Without the wait the command goes out in the same tick.
    DeviceLinks[1].SetRS232ForEC();
    Core::QueueDeviceCommand(1, 2, 0, Variant(0), true);
    Tick();
    EXPECT_EQ(instrument.requests.size(), 2u);
    EXPECT_EQ(instrument.requests[1], "PHR\r");
}

INSTANTIATE_TEST_SUITE_P(SerialLine, Rs232, ::testing::Values(Transport::Pty), Name);

}  // namespace
