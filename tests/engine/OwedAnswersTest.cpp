// Answers late beyond their time-out, in step with the re-sends: each record
// the links store is the answer its own device gave to that command, or its
// no-answer when none of its own came in time. The sequences here are the
// line harness's finds (fuzz/line.cpp), replayed against the simulator.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "EndToEndFixture.h"
#include "SimRequests.h"
#include "engine/CommLink.h"
#include "engine/Core.h"
#include "engine/Identify.h"
#include "engine/Init.h"
#include "engine/SerialClass.h"

namespace {

using kvsim::Fault;
using kvsim::FaultPlan;
using namespace EndToEndLine;

const std::string kNone(1, AnswerCode::NoAnswer);
const std::string kRefused(1, AnswerCode::Refused);

class OwedAnswers : public EndToEnd {
protected:
    // Each instrument's behaviour by the place of the request among all it got
    // (probes counted); a request beyond its plan is answered at once.
    std::map<kvsim::Instrument*, std::vector<FaultPlan>> plans;
    void Script() {
        for (auto& [instrument, plan] : plans) {
            const size_t n = instrument->requests.size();
            instrument->fault = n < plan.size() ? plan[n] : FaultPlan{};
        }
    }
    // Runs until every device given has stored `records` answers (device ->
    // template -> answer) and the line is quiet.
    std::map<int, std::map<int, std::string>> RunToRecords(const std::map<int, size_t>& records, int maxTicks) {
        std::map<int, std::map<int, std::string>> answers;
        const bool done = RunUntil([&] {
            Script();
            bool all = !sim.bus().HasPending();
            for (const auto& [device, count] : records) {
                QueuedCommand a;
                while (DeviceLinks[device].TakeReceived(a))
                    EXPECT_TRUE(answers[device].emplace(a.ReqEntry, a.Text).second) << "one record each";
                all = all && answers[device].size() == count && !DeviceLinks[device].Busy();
            }
            return all;
        }, maxTicks);
        EXPECT_TRUE(done) << "every record stored";
        return answers;
    }
};

// Device 4's identification is answered 2.5 s late to each of its two sends
// (the first send's text taken during the second, the second's within the
// line's wait for it), its pH reading goes unanswered (sent once: the device
// has shown itself 2.5 s late, and the reading waits as late as a device is
// kept), and the probe before its temperature is answered at once. No
// identification send of the device went unanswered, so the probe's text is
// its own: every older send of the device is then in or lost, and the
// temperature's answer, 55 ms after its send, is its own (the pH reading's
// send, still owed, takes nothing from it).
TEST_P(OwedAnswers, ProbeTakenInStepAfterALateIdentificationLeavesNoReadingOwed) {
    kvsim::Instrument& instrument = NativeDevice(4, 4);
    instrument.answersInOrder = true;
    const FaultPlan silent{Fault::Silent, 1};
    plans[&instrument] = {{Fault::Late, 1, 2500}, {Fault::Late, 1, 2500}, silent, {Fault::Late, 1, 55}, {Fault::Late, 1, 55}};
    for (int tpl : {1, 2, 4}) Core::QueueDeviceCommand(4, tpl, 0, Variant(0), true);
    auto answers = RunToRecords({{4, 3}}, 2000);
    EXPECT_EQ(answers[4][1], "ZI64011221") << "the identification";
    EXPECT_EQ(answers[4][2], kNone) << "the pH reading";
    EXPECT_EQ(answers[4][4], "25.0N") << "the temperature, answered";
    EXPECT_EQ(TestSupport::Requests(instrument), (std::vector<std::string>{"MDR", "MDR", "PHR", "MDR", "TMR"}));
}

// Device 1's command, sent once, is refused after its time-out, within its
// window (its keep limit, 3 s). Device 2 never answers its command, sent once
// device 1's ended; device 1's refusal comes in its first wait. It cannot be
// told from device 2's own, so device 2 is not stored as refusing: neither its
// reading nor its identification (a refused identification disconnects the
// device).
TEST_P(OwedAnswers, AnotherDevicesLateRefusalsInEachWaitLeaveASilentDeviceUnanswered) {
    struct Case { const char* name; int firstTpl, lateMs, secondTpl; };
    const Case cases[] = {
        {"a reading refused 2.5 s late, then a reading", 2, 2500, 2},
        {"a key refused 2.8 s late, then an identification", 9, 2800, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshLine({1, 2});
        plans.clear();
        KeyedInstrument& refusing = NativeDevice<KeyedInstrument>(1, 1);
        kvsim::Instrument& silent = NativeDevice(2, 2);
        refusing.readings.erase("PHR");
        refusing.keyAnswer = AnswerCode::Refused;
        refusing.fault = {Fault::Late, -1, c.lateMs};
        silent.fault = {Fault::Silent};
        DeviceLinks[1].OneSend = true;
        Core::QueueDeviceCommand(1, c.firstTpl, 0, Variant(0), true);
        Core::QueueDeviceCommand(2, c.secondTpl, 0, Variant(0), true);
        auto answers = RunToRecords({{1, 1}, {2, 1}}, 3000);
        EXPECT_EQ(answers[1][c.firstTpl], kNone) << "device 1's refusal came after its time-out";
        EXPECT_EQ(silent.requests.size(), 3u);
        EXPECT_EQ(answers[2][c.secondTpl], kNone) << "device 2 gave nothing";
        RunUntil([&] { return !sim.bus().HasPending() && !DeviceLinks[1].Busy() && !DeviceLinks[2].Busy(); }, 1000);
    }
}

// An instrument that gives each request, by its place among all it got, the
// answer scripted for it ("" nothing), or else its usual one.
struct ScriptedInstrument : kvsim::Instrument {
    using Instrument::Instrument;
    std::vector<std::string> script;
    std::string AnswerNative(const std::string& command) override {
        const size_t n = requests.size() - 1;
        return n < script.size() ? script[n] : Instrument::AnswerNative(command);
    }
};

// Device 1's key is acknowledged 2.1 s after its first send (its second send
// then owes its verdict) and refused 4.7 s after its second. Device 2's
// reading, sent after the owed wait, gets nothing to its first and third
// sends and a cancel 940 ms after its second; device 1's refusal comes in its
// third wait. One of the two lone answers is device 2's (one owed send can
// have given only one), but nothing tells which: device 2's reading is not
// stored as refused with device 1's refusal.
TEST_P(OwedAnswers, DifferingLoneAnswersProveNoVerdict) {
    auto& keyed = NativeDevice<ScriptedInstrument>(1, 1);
    auto& reading = NativeDevice<ScriptedInstrument>(2, 2);
    keyed.answersInOrder = true;
    keyed.script = {std::string(1, AnswerCode::Acknowledged), kRefused};
    reading.script = {"", std::string(1, AnswerCode::Cancelled), ""};
    plans[&keyed] = {{Fault::Late, 1, 2100}, {Fault::Late, 1, 4700}};
    plans[&reading] = {{}, {Fault::Late, 1, 940}};
    Core::QueueDeviceCommand(1, 9, 0, Variant(0), true);
    Core::QueueDeviceCommand(2, 2, 0, Variant(0), true);
    auto answers = RunToRecords({{1, 1}, {2, 1}}, 2000);
    EXPECT_EQ(answers[1][9], std::string(1, AnswerCode::Acknowledged)) << "device 1's key";
    EXPECT_EQ(reading.requests.size(), 3u);
    EXPECT_EQ(answers[2][2], kNone) << "device 2's reading";
}

// Device 1's reading, sent once (a device taken back), goes unanswered: it
// may be answered up to its keep limit (3 s) after its send. Device 2's
// reading, queued 2 s in, is cancelled 200 ms after its first send (device
// 1's open send may have given that) and refused 200 ms after its third,
// after device 1's window: that refusal is device 2's own, whatever came
// before it.
TEST_P(OwedAnswers, ARefusalNoOwedSendCanHaveGivenStandsAfterAnotherLoneAnswer) {
    NativeDevice(1, 1).fault = {Fault::Silent};
    auto& reading = NativeDevice<ScriptedInstrument>(2, 2);
    reading.script = {std::string(1, AnswerCode::Cancelled), "", kRefused};
    plans[&reading] = {{Fault::Late, 1, 200}, {}, {Fault::Late, 1, 200}};
    DeviceLinks[1].OneSend = true;
    const int64_t start = Platform::TickMs();
    Core::QueueDeviceCommand(1, 2, 0, Variant(0), true);
    ASSERT_TRUE(RunUntil([&] { return Platform::TickMs() >= start + 2000; }, 1000));
    Core::QueueDeviceCommand(2, 2, 0, Variant(0), true);
    auto answers = RunToRecords({{1, 1}, {2, 1}}, 1000);
    EXPECT_EQ(answers[1][2], kNone) << "device 1's reading";
    EXPECT_EQ(reading.requests.size(), 3u);
    EXPECT_EQ(answers[2][2], kRefused) << "device 2's reading";
}

// Device 1's identification is answered 6.2 s after its first two sends and
// not at all to its third; the probe after it, 6.2 s late too, takes the
// first send's text and is taken in step at its time-out. The millivolt
// reading goes unanswered in time (its answers come 4 s, 3 s and 2 s late)
// and the next probe's text, then its own, come in a burst with them. The
// identification sends still owe their texts after the first probe: the
// second send's text is theirs, the first probe's is its own, and the get
// after the second probe takes no millivolt reading's late answer.
TEST_P(OwedAnswers, LateIdentificationTextsStayOwedWhenAProbeIsTakenInStep) {
    auto& instrument = NativeDevice<ScriptedInstrument>(1, 1);
    CommandTable[1][60].CodeText = Variant("01");
    instrument.answersInOrder = true;
    const std::string id = instrument.identification, mv = "-12N";
    instrument.script = {id, id, "", id, mv, kRefused, mv, id};
    plans[&instrument] = {{Fault::Late, 1, 6200}, {Fault::Late, 1, 6200}, {}, {Fault::Late, 1, 6200},
                          {Fault::Late, 1, 4040}, {Fault::Late, 1, 3020}, {Fault::Late, 1, 2000},
                          {Fault::Late, 1, 900}};
    Core::QueueDeviceCommand(1, 1, 0, Variant(0), true);
    Core::QueueDeviceCommand(1, 3, 0, Variant(0), true);
    Core::QueueDeviceCommand(1, 8, 60, Variant(0), true);
    auto answers = RunToRecords({{1, 3}}, 3000);
    EXPECT_EQ(answers[1][1], kNone) << "the identification's texts came after its last time-out";
    EXPECT_EQ(answers[1][3], kNone) << "the millivolt reading's answers came after its last time-out";
    EXPECT_TRUE(answers[1][8] == "+0070  " || answers[1][8] == kNone) << "the get: " << answers[1][8];
}

// An instrument whose millivolt answers tell the request they answer: its
// place among all the instrument got.
struct NumberedInstrument : kvsim::Instrument {
    using Instrument::Instrument;
    std::string AnswerNative(const std::string& command) override {
        if (command.rfind("MVR", 0) == 0) return "-" + std::to_string(requests.size() - 1) + "N";
        return Instrument::AnswerNative(command);
    }
};

// Device 1 answers its first six requests 6.7 s late, in order, and the
// rest at once. An identification command goes unanswered in
// time, and the reading is then asked for every 3 s. A probe sent while an
// earlier identification text is still on its way would take that text as
// its own, the reading would go into the backlog, and its answers, behind the
// probe's own text, would be taken by a later reading: each reading here holds
// nothing or the answer to one of its own sends.
TEST_P(OwedAnswers, NoReadingGoesIntoALateIdentificationsBacklog) {
    auto& instrument = NativeDevice<NumberedInstrument>(1, 1);
    instrument.answersInOrder = true;
    instrument.fault = {Fault::Late, 6, 6700};
    Core::QueueDeviceCommand(1, 1, 0, Variant(0), true);
    const int64_t start = Platform::TickMs();
    int64_t nextReading = start + 6500;
    size_t before = 0;   // the instrument's requests when the last reading was stored
    int stored = 0, values = 0;
    RunUntil([&] {
        const int64_t now = Platform::TickMs();
        if (now >= nextReading && now < start + 45000) {
            Core::QueueDeviceCommand(1, 3, 0, Variant(0), true);
            nextReading += 3000;
        }
        QueuedCommand a;
        while (DeviceLinks[1].TakeReceived(a)) {
            if (a.ReqEntry != 3) continue;
            ++stored;
            const size_t now_ = instrument.requests.size();
            if (a.Text != kNone) {
                ++values;
                // "-<n>N": the answer to request n, which must be a send of this reading.
                const size_t n = std::stoul(a.Text.substr(1));
                EXPECT_TRUE(n >= before && n < now_ && instrument.requests[n].find("MVR") != std::string::npos)
                    << "reading stored " << a.Text << ", its sends among requests " << before << "-" << now_;
            }
            before = now_;
        }
        return now >= start + 55000 && !sim.bus().HasPending();
    }, 4000);
    EXPECT_GE(stored, 5);
    EXPECT_GE(values, 1) << "in step once the identifications come in time";
}

// Device 2's get is answered 1.06 s after its first send, after its second
// send went, and the second send's answer comes right behind it: both in one
// read. The second is the owed answer of the get's second send, so nothing is
// owed any more when device 1's reading, sent once, is refused at once: the
// refusal is the reading's own.
TEST_P(OwedAnswers, TwoAnswersInOneReadLeaveNothingOwed) {
    NativeDevice(1, 1).fault = {Fault::Refuse};
    auto& get = NativeDevice(2, 2);
    get.answersInOrder = true;
    CommandTemplates[2][8].TimeoutMs = 1000;
    Devices[2].MaxAttemptDevice = 2;
    DeviceLinks[2].MaxAttemptDevice = 2;
    DeviceLinks[1].OneSend = true;
    CommandTable[2][60].CodeText = Variant("01");
    plans[&get] = {{Fault::Late, 1, 1060}, {Fault::Late, 1, 0}};
    Core::QueueDeviceCommand(2, 8, 60, Variant(0), true);
    auto answers = RunToRecords({{2, 1}}, 500);
    EXPECT_EQ(answers[2][8], "+0070  ");
    EXPECT_EQ(get.requests.size(), 2u);
    Core::QueueDeviceCommand(1, 2, 0, Variant(0), true);
    answers = RunToRecords({{1, 1}}, 500);
    EXPECT_EQ(answers[1][2], kRefused) << "no owed send can have given the refusal";
}

// Device 1's get, sent once, goes unanswered: with four sends a command its
// device is kept four readings' time-outs late, and the get may be refused
// until 4 s after its send. Device 2's temperature, sent once after it, is
// cancelled 2 s after its send, past its own window (one time-out: its
// device sends a command once). The cancel carries no address: it may be the
// get's, whose window holds it, and it stores nothing; device 3's key,
// queued 3.5 s in, waits for the get's window before it goes, and takes its
// own verdict.
TEST_P(OwedAnswers, ALoneAnswerPastItsWindowLeavesTheOpenWindowsOwed) {
    NativeDevice(1, 1).fault = {Fault::Silent};
    auto& cancelling = NativeDevice<ScriptedInstrument>(2, 2);
    cancelling.script = {std::string(1, AnswerCode::Cancelled)};
    cancelling.fault = {Fault::Late, 1, 2000};
    auto& keyed = NativeDevice<KeyedInstrument>(3, 3);
    for (int d : {1, 2, 3}) {
        CommandTemplates[d][1].TimeoutMs = 2000;
        for (int t : {4, 8}) CommandTemplates[d][t].TimeoutMs = 1000;
        Devices[d].MaxAttemptDevice = static_cast<int16_t>(d == 1 ? 4 : 1);
        DeviceLinks[d].MaxAttemptDevice = Devices[d].MaxAttemptDevice;
    }
    DeviceLinks[1].OneSend = true;
    CommandTable[1][60].CodeText = Variant("01");
    const int64_t start = Platform::TickMs();
    Core::QueueDeviceCommand(1, 8, 60, Variant(0), true);
    Core::QueueDeviceCommand(2, 4, 0, Variant(0), true);
    const double simStart = sim.NowMs();
    ASSERT_TRUE(RunUntil([&] { return Platform::TickMs() >= start + 3500; }, 1000));
    ASSERT_EQ(cancelling.requests.size(), 1u);
    Core::QueueDeviceCommand(3, 9, 0, Variant(0), true);
    auto answers = RunToRecords({{1, 1}, {2, 1}, {3, 1}}, 1000);
    EXPECT_EQ(answers[1][8], kNone);
    EXPECT_EQ(answers[2][4], kNone) << "its cancel came after its time-out";
    EXPECT_EQ(answers[3][9], std::string(1, AnswerCode::Acknowledged));
    ASSERT_EQ(keyed.requests.size(), 1u);
    // The get went out about 20 ms in.
    EXPECT_GE(keyed.requestTimes[0] - simStart, 4000.0) << "the key waited for the get's window";
}

// Device 1's temperature, sent once, is answered in two pieces: the first
// 950 ms after its send, the rest 120 ms later, after its time-out. The rest
// completes the late answer, which is placed on the send: nothing of the
// device is open any more, its reading goes without a probe, and its refusal
// is the reading's own (with the answer begun dropped at the time-out, the
// send stayed open, and the refusal proved nothing).
TEST_P(OwedAnswers, AnAnswerBegunAtTheTimeOutIsTakenWhenItsRestComes) {
    auto& instrument = NativeDevice(1, 1);
    CommandTemplates[1][4].TimeoutMs = 1000;
    DeviceLinks[1].OneSend = true;
    plans[&instrument] = {{Fault::Split, 1, 950, "", 120}, {Fault::Refuse, 1}};
    Core::QueueDeviceCommand(1, 4, 0, Variant(0), true);
    auto answers = RunToRecords({{1, 1}}, 500);
    EXPECT_EQ(answers[1][4], kNone) << "its answer was whole only after its time-out";
    Core::QueueDeviceCommand(1, 2, 0, Variant(0), true);
    answers = RunToRecords({{1, 1}}, 500);
    EXPECT_EQ(answers[1][2], kRefused);
    EXPECT_EQ(TestSupport::Requests(instrument), (std::vector<std::string>{"TMR", "PHR"}));
}

// Lone refusals without an address are weighed, when a request ends without
// its text, against every open send whose window holds them, one each: one is
// the request's own when the others cannot have given them all. At the
// defaults a send's window runs its device's keep limit (3 s) from it. Each
// device's command is queued at its time (ms); a recorded "value" is the
// instrument's usual text.
TEST_P(OwedAnswers, RefusalsAreTheRequestsWhenTheOtherOpenSendsCannotHaveGivenThemAll) {
    struct Dev {
        int queueAtMs = 0;
        bool once = false;                  // each command sent once (a device taken back)
        std::vector<std::string> script;    // answers by request ("" nothing)
        std::vector<FaultPlan> plan;
        std::string expected;
        size_t requests = 0;
    };
    struct Case { const char* name; std::vector<Dev> devices; };
    const std::string value = "value";
    const FaultPlan at100{Fault::Late, 1, 100};
    const Case cases[] = {
        // Device 1's silent reading, sent once, is open until 3 s in; device
        // 2's refusal to its first send may have been its: device 2 gave
        // nothing it can be told by.
        {"a refusal another open send can have given proves nothing",
         {{0, true, {""}, {}, kNone, 1},
          {0, false, {kRefused, "", ""}, {at100}, kNone, 3}}},
        // Two refusals, one open send to have given one: the request's.
        {"a refusal more than the other open sends can have given is the request's",
         {{0, true, {""}, {}, kNone, 1},
          {0, false, {kRefused, kRefused, ""}, {at100, at100}, kRefused, 2}}},
        // Device 1's reading is answered 2.5 s after its first send, during
        // its third: its two later sends stay open (until 4 and 5 s in).
        // Device 2 is refused at each send: the first two refusals may each
        // have been one of those sends', the third comes after both windows.
        {"each open send may have given one refusal, within its window",
         {{0, false, {"7.00N", "", ""}, {{Fault::Late, 1, 2500}}, value, 3},
          {0, false, {kRefused, kRefused, kRefused}, {at100, at100, at100}, kRefused, 3}}},
        // Device 2's reading goes after device 1's window ended: its refusal
        // is its own at once.
        {"a refusal past every other open window is the request's",
         {{0, true, {""}, {}, kNone, 1},
          {3100, false, {kRefused, "", ""}, {at100}, kRefused, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshLine({1, 2});
        plans.clear();
        const int n = static_cast<int>(c.devices.size());
        std::vector<ScriptedInstrument*> instruments;
        for (int d = 1; d <= n; ++d) {
            const Dev& dev = c.devices[d - 1];
            auto& instrument = NativeDevice<ScriptedInstrument>(d, d);
            instrument.script = dev.script;
            plans[&instrument] = dev.plan;
            instruments.push_back(&instrument);
            DeviceLinks[d].OneSend = dev.once;
        }
        const int64_t start = Platform::TickMs();
        std::vector<bool> queued(c.devices.size(), false);
        std::map<int, std::map<int, std::string>> answers;
        const bool done = RunUntil([&] {
            Script();
            for (int d = 1; d <= n; ++d) {
                const Dev& dev = c.devices[d - 1];
                if (!queued[d - 1] && Platform::TickMs() >= start + dev.queueAtMs) {
                    Core::QueueDeviceCommand(d, 2, 0, Variant(0), true);
                    queued[d - 1] = true;
                }
                QueuedCommand a;
                while (DeviceLinks[d].TakeReceived(a)) answers[d].emplace(a.ReqEntry, a.Text);
            }
            bool all = !sim.bus().HasPending();
            for (int d = 1; d <= n; ++d) all = all && answers[d].size() == 1 && !DeviceLinks[d].Busy();
            return all;
        }, 2000);
        ASSERT_TRUE(done) << "every record stored";
        for (int d = 1; d <= n; ++d) {
            const Dev& dev = c.devices[d - 1];
            const std::string& got = answers[d][2];
            if (dev.expected == value) EXPECT_GT(got.size(), 1u) << "device " << d << ": " << got;
            else EXPECT_EQ(got, dev.expected) << "device " << d;
            EXPECT_EQ(instruments[d - 1]->requests.size(), dev.requests) << "device " << d;
        }
    }
}

// Device 1's reading, sent once, goes unanswered in time, and the probe
// before its temperature is answered at once: that text puts the device in
// step, and the reading's send is owed only a lone answer from then on. The
// reading's text comes 1.8 s after its send, the line idle: no owed send
// takes it, so the device's texts were counted one short and the reading's
// send gave it. Device 2's refusal, 500 ms after its send, is then its own
// (left owed, the reading's send would cover it).
TEST_P(OwedAnswers, ATextNothingTakesSettlesItsDevicesSendOwedALoneAnswer) {
    auto& first = NativeDevice<ScriptedInstrument>(1, 1);
    auto& refusing = NativeDevice<ScriptedInstrument>(2, 2);
    for (int d : {1, 2}) {
        CommandTemplates[d][1].TimeoutMs = 2000;
        for (int t : {2, 4}) CommandTemplates[d][t].TimeoutMs = 1000;
    }
    DeviceLinks[1].OneSend = true;
    plans[&first] = {{Fault::Late, 1, 1800}};
    refusing.script = {kRefused, "", ""};
    plans[&refusing] = {{Fault::Late, 1, 500}};
    Core::QueueDeviceCommand(1, 2, 0, Variant(0), true);
    Core::QueueDeviceCommand(1, 4, 0, Variant(0), true);
    auto answers = RunToRecords({{1, 2}}, 500);
    EXPECT_EQ(answers[1][2], kNone) << "its text came after its time-out";
    EXPECT_GT(answers[1][4].size(), 1u) << "the temperature's value";
    ASSERT_EQ(TestSupport::Requests(first), (std::vector<std::string>{"PHR", "MDR", "TMR"}));
    Core::QueueDeviceCommand(2, 2, 0, Variant(0), true);
    answers = RunToRecords({{2, 1}}, 500);
    EXPECT_EQ(answers[2][2], kRefused);
    EXPECT_EQ(refusing.requests.size(), 1u);
}

// Device 1's pH reading goes twice: the first send's text comes 1.1 s late,
// after the second send went, and is taken as the reading's; the second send
// owes its text, which comes 5.9 s after it (the instrument answers in
// order). Device 2's temperature, sent three times after the owed wait, is
// refused 500 ms after its first send, within the window of device 1's second
// send: that send can have given the refusal, so the temperature ends
// unanswered. Device 1's millivolt reading, queued then, waits behind the
// probe while that send's own text may still come: the pH text comes in the
// probe's wait and is placed on the open send, and the millivolt takes its
// own answer. (Taking the send refused for answered, the link went in step:
// the millivolt went without the probe and stored the pH text.)
TEST_P(OwedAnswers, ASendSettledByALoneCharacterKeepsItsLinkOutOfStep) {
    auto& late = NativeDevice(1, 1);
    late.answersInOrder = true;
    plans[&late] = {{Fault::Late, 1, 1100}, {Fault::Late, 1, 5900}};
    auto& refusing = NativeDevice<ScriptedInstrument>(2, 2);
    refusing.script = {kRefused, "", ""};
    plans[&refusing] = {{Fault::Late, 1, 500}};
    Core::QueueDeviceCommand(1, 2, 0, Variant(0), true);
    Core::QueueDeviceCommand(2, 4, 0, Variant(0), true);
    std::map<int, std::map<int, std::string>> answers;
    bool queued = false;
    const bool done = RunUntil([&] {
        Script();
        for (int d : {1, 2}) {
            QueuedCommand a;
            while (DeviceLinks[d].TakeReceived(a)) answers[d].emplace(a.ReqEntry, a.Text);
        }
        if (!queued && answers[2].count(4) != 0) {
            Core::QueueDeviceCommand(1, 3, 0, Variant(0), true);
            queued = true;
        }
        return answers[1].count(3) != 0 && !sim.bus().HasPending() && !DeviceLinks[1].Busy();
    }, 2000);
    ASSERT_TRUE(done) << "every record stored";
    EXPECT_EQ(answers[1][2], "7.00N");
    EXPECT_EQ(answers[2][4], kNone) << "device 1's owed send can have given the refusal";
    EXPECT_EQ(answers[1][3], "-12N") << "the millivolt reading's own answer";
    EXPECT_EQ(TestSupport::Requests(late), (std::vector<std::string>{"PHR", "PHR", "MDR", "MVR"}));
}

// Device 1's temperature is answered 1.1 s after its first send, after the
// second went: the text is the first send's, and the second owes its own,
// which is a refusal 100 ms after it. That refusal carries no address:
// another device may have given it, so the second send is held apart,
// settled by it, and its own text may still come: the link is not in step.
// The probe goes before its pH reading and is answered at once; the reading
// then goes and takes its own text.
TEST_P(OwedAnswers, ASendSettledByALoneCharacterGivesWayToTheCommandOnTheLineOfItsDevice) {
    auto& instrument = NativeDevice<ScriptedInstrument>(1, 1);
    instrument.script = {"25.0N", kRefused};
    plans[&instrument] = {{Fault::Late, 1, 1100}, {Fault::Late, 1, 100}};
    Core::QueueDeviceCommand(1, 4, 0, Variant(0), true);
    Core::QueueDeviceCommand(1, 2, 0, Variant(0), true);
    auto answers = RunToRecords({{1, 2}}, 500);
    EXPECT_EQ(answers[1][4], "25.0N");
    EXPECT_EQ(answers[1][2], "7.00N");
    EXPECT_EQ(TestSupport::Requests(instrument), (std::vector<std::string>{"TMR", "TMR", "MDR", "PHR"}));
}

// Device 1's temperature (time-out 1000 ms) is answered 1.1 s after its
// first send, during the second; the second send's own answer comes 1.5 s
// after it, 0.4 s later than the first came. The line waits for it as late
// after the second send as the first came and half a second more (until
// 2.6 s): it comes within that wait, the link is in step, and the pH reading
// goes next without a probe. (Waited for only as late as the first came, the
// reading went behind a probe.)
TEST_P(OwedAnswers, TheWaitForALaterSendsAnswerAllowsHalfASecondOfWobble) {
    auto& instrument = NativeDevice(1, 1);
    plans[&instrument] = {{Fault::Late, 1, 1100}, {Fault::Late, 1, 1500}};
    Core::QueueDeviceCommand(1, 4, 0, Variant(0), true);
    Core::QueueDeviceCommand(1, 2, 0, Variant(0), true);
    auto answers = RunToRecords({{1, 2}}, 500);
    EXPECT_EQ(answers[1][4], "25.0N");
    EXPECT_EQ(answers[1][2], "7.00N");
    EXPECT_EQ(TestSupport::Requests(instrument), (std::vector<std::string>{"TMR", "TMR", "PHR"}));
}

// One device answering in order. Its temperature is answered 1.1 s after its
// first send, after the second went; 100 ms after the second send a stray
// refusal comes (another device's, or noise: it carries no address), and the
// second send's own text 1 s after that. The stray closes nothing: the second
// send's text may still come, and comes in the line's wait for it; placed on
// it, the link is in step and the pH reading goes without a probe, storing
// its own value, never the temperature's.
TEST_P(OwedAnswers, AStrayLoneCharacterInAnOwedWaitClosesNoSend) {
    auto& instrument = NativeDevice(1, 1);
    instrument.answersInOrder = true;
    plans[&instrument] = {{Fault::Late, 1, 1100}, {Fault::Stray, 1, 1100, std::string(1, AnswerCode::Refused), 100}};
    Core::QueueDeviceCommand(1, 4, 0, Variant(0), true);
    Core::QueueDeviceCommand(1, 2, 0, Variant(0), true);
    auto answers = RunToRecords({{1, 2}}, 1000);
    EXPECT_EQ(answers[1][4], "25.0N");
    EXPECT_EQ(answers[1][2], "7.00N") << "the pH reading's own answer";
    EXPECT_EQ(TestSupport::Requests(instrument), (std::vector<std::string>{"TMR", "TMR", "PHR"}));
}

// Device 1's reading, sent once, goes unanswered in time, and the probe
// before its temperature is answered at once: the reading's send is owed
// only a lone answer from then on. Device 2's reading is refused 100 ms
// after its send: counted against device 1's send, which can have given it.
// Then device 1's reading's text comes, 1.6 s after its send, in device 2's
// wait: nothing owed takes it, and it settles device 1's send, which so gave
// no refusal. The refusal is counted again, no owed send is left for it, and
// it stands as device 2's own (lost with the send it was counted against,
// device 2's reading went three times and was stored as no answer).
TEST_P(OwedAnswers, ATextNothingTakesGivesUpTheRefusalCountedAgainstItsSend) {
    auto& first = NativeDevice(1, 1);
    auto& refusing = NativeDevice<ScriptedInstrument>(2, 2);
    DeviceLinks[1].OneSend = true;
    plans[&first] = {{Fault::Late, 1, 1600}};
    refusing.script = {kRefused, "", ""};
    plans[&refusing] = {{Fault::Late, 1, 100}};
    Core::QueueDeviceCommand(1, 2, 0, Variant(0), true);
    Core::QueueDeviceCommand(1, 4, 0, Variant(0), true);
    Core::QueueDeviceCommand(2, 2, 0, Variant(0), true);
    auto answers = RunToRecords({{1, 2}, {2, 1}}, 1000);
    EXPECT_EQ(answers[1][2], kNone) << "its text came after its time-out";
    EXPECT_EQ(answers[1][4], "25.0N");
    ASSERT_EQ(TestSupport::Requests(first), (std::vector<std::string>{"PHR", "MDR", "TMR"}));
    EXPECT_EQ(answers[2][2], kRefused);
    EXPECT_EQ(refusing.requests.size(), 1u);
}

// Before the program's first send a millivolt answer is already waiting in
// the input (another master asked for it, or the program before it was
// started again): no link has held the line, so nothing read it. Device 1's
// first reading drops it before its send and takes the instrument's answer
// to its own request.
TEST_P(OwedAnswers, InputWaitingBeforeASendIsNotTheSendsAnswer) {
    auto& instrument = NativeDevice<NumberedInstrument>(1, 1);
    Comm::Write("01MVR\r");
    ASSERT_TRUE(RunUntil([&] { return instrument.requests.size() == 1 && !sim.bus().HasPending(); }, 50));
    RunTicks(2);
    ASSERT_GT(Comm::InputCount(), 0) << "the answer waits in the input";
    Core::QueueDeviceCommand(1, 3, 0, Variant(0), true);
    auto answers = RunToRecords({{1, 1}}, 200);
    EXPECT_EQ(answers[1][3], "-1N") << "the answer to its own send";
}

// Device 1's special command (sent once) goes unanswered; it asks for no
// data, so a late text could be its answer. The probe before the reading
// that follows is answered at once: its text is the probe's own, of the kind
// it asks for, not the special command's late answer, and the reading goes.
TEST_P(OwedAnswers, ATextOfTheKindTheRequestOnTheLineAsksForIsItsOwn) {
    auto& instrument = NativeDevice(1, 1);
    DeviceLinks[1].OneSend = true;
    plans[&instrument] = {{Fault::Silent, 1}};
    Core::QueueDeviceCommand(1, 11, 0, Variant(0), true);
    auto answers = RunToRecords({{1, 1}}, 500);
    EXPECT_EQ(answers[1][11], kNone);
    Core::QueueDeviceCommand(1, 2, 0, Variant(0), true);
    answers = RunToRecords({{1, 1}}, 500);
    EXPECT_GT(answers[1][2].size(), 1u) << "the reading's value: " << answers[1][2];
    EXPECT_EQ(TestSupport::Requests(instrument), (std::vector<std::string>{"RST", "MDR", "PHR"}));
}

// Device 1 answers in part: its temperature request, left unanswered before,
// goes once and gets nothing (it owes its answer for 6 s), the probe after it
// is answered (the request's text is then in or lost: only a lone refusal can
// still be its), and a settings read follows at once. A one-character text
// with the device's address ("0", a setting of one digit) is no lone
// acknowledge, refusal or cancel: it is the read's own answer, taken as it
// comes, the read sent once.
TEST_P(OwedAnswers, AOneCharacterTextIsTheReadsOwnBesideItsDevicesOwedRequest) {
    for (const char* value : {"0", "7"}) {
        SCOPED_TRACE(testing::Message() << "the setting: " << value);
        FreshLine({1});
        auto& instrument = NativeDevice<ScriptedInstrument>(1, 1);
        instrument.script = {""};
        instrument.settings["16"] = value;
        CommandTable[1][50].CodeText = Variant("16");
        DeviceLinks[1].Unanswered.insert(3);
        const int64_t start = Platform::TickMs();
        Core::QueueDeviceCommand(1, 4, 0, Variant(0), true);
        Core::QueueDeviceCommand(1, 8, 50, Variant(0), true);
        auto answers = RunToRecords({{1, 2}}, 500);
        EXPECT_EQ(answers[1][4], kNone) << "the temperature, left unanswered";
        EXPECT_EQ(answers[1][8], value) << "the setting";
        EXPECT_EQ(TestSupport::Requests(instrument), (std::vector<std::string>{"TMR", "MDR", "GET16"}));
        // The temperature's time-out and the settle time, then two answers at once.
        EXPECT_LT(Platform::TickMs() - start, 1500) << "the read's answer waited for";
    }
}

// Device 1's get of a setting of one digit, sent once, goes unanswered: it
// owes its text for its window, three time-outs of 2000 ms after its time-out.
// The text, "0" with the device's address, comes 100 ms after that window,
// while the device's identification is on the line: a text of one character
// is neither an identification text nor a lone refusal. Nothing takes it, and
// the identification takes its own text when it comes, the device not taken
// for one that refused its identification.
TEST_P(OwedAnswers, AOneCharacterTextPastItsWindowIsNoRefusalOfTheIdentificationOnTheLine) {
    auto& instrument = NativeDevice(1, 1);
    instrument.settings["16"] = "0";
    CommandTable[1][50].CodeText = Variant("16");
    DeviceLinks[1].OneSend = true;
    plans[&instrument] = {{Fault::Late, 1, 8100}, {Fault::Late, 1, 1000}};
    const int64_t start = Platform::TickMs();
    Core::QueueDeviceCommand(1, 8, 50, Variant(0), true);
    std::map<int, std::string> answers;
    bool queued = false;
    const bool done = RunUntil([&] {
        Script();
        QueuedCommand a;
        while (DeviceLinks[1].TakeReceived(a)) answers.emplace(a.ReqEntry, a.Text);
        if (!queued && Platform::TickMs() - start >= 7500) {
            Core::QueueDeviceCommand(1, 1, 0, Variant(0), true);
            queued = true;
        }
        return answers.count(1) != 0 && !sim.bus().HasPending() && !DeviceLinks[1].Busy();
    }, 1000);
    ASSERT_TRUE(done) << "every record stored";
    EXPECT_EQ(answers[8], kNone) << "the get, its text past its window";
    EXPECT_GT(answers[1].size(), 1u) << "the identification's own text, not " << testing::PrintToString(answers[1]);
    EXPECT_EQ(TestSupport::Requests(instrument), (std::vector<std::string>{"GET16", "MDR"}));
}

// Device 1's identification (sent once) goes unanswered: an instrument may
// refuse an identification with a lone character, and it may still do so
// within its window. Device 2 refuses its reading once, at once, and then
// gives nothing: device 1's open identification can have given that refusal,
// so it proves nothing and the reading ends unanswered after all its sends.
TEST_P(OwedAnswers, AnOpenIdentificationMayHaveGivenARefusal) {
    NativeDevice(1, 1).fault = {Fault::Silent};
    auto& refusing = NativeDevice<ScriptedInstrument>(2, 2);
    refusing.script = {kRefused, "", ""};
    DeviceLinks[1].OneSend = true;
    Core::QueueDeviceCommand(1, 1, 0, Variant(0), true);
    Core::QueueDeviceCommand(2, 2, 0, Variant(0), true);
    auto answers = RunToRecords({{1, 1}, {2, 1}}, 500);
    EXPECT_EQ(answers[1][1], kNone);
    EXPECT_EQ(answers[2][2], kNone);
    EXPECT_EQ(refusing.requests.size(), 3u);
}

// Device 1's reading, sent once, goes unanswered: it may be answered up to
// its keep limit (3 s) after its send. Its refusal comes 1.5 s after its
// send, in the wait of device 2's reading, which is answered 500 ms after its
// only send. The refusal carries no address and may have been a stray: device
// 1's send may still give its own, and device 3's key, queued 2.5 s in, waits
// for its window (a refusal of device 1's taken by the key would be stored as
// the key's verdict).
TEST_P(OwedAnswers, AReadingAnsweredBesideARefusalLeavesTheOtherSendsWindowOwed) {
    auto& refusing = NativeDevice<ScriptedInstrument>(1, 1);
    refusing.script = {kRefused};
    plans[&refusing] = {{Fault::Late, 1, 1500}};
    plans[&NativeDevice(2, 2)] = {{Fault::Late, 1, 500}};
    auto& keyed = NativeDevice<KeyedInstrument>(3, 3);
    DeviceLinks[1].OneSend = true;
    const int64_t start = Platform::TickMs();
    const double instrumentStart = sim.NowMs();
    Core::QueueDeviceCommand(1, 2, 0, Variant(0), true);
    ASSERT_TRUE(RunUntil([&] {
        Script();
        return Platform::TickMs() >= start + 1200;
    }, 500));
    Core::QueueDeviceCommand(2, 2, 0, Variant(0), true);
    ASSERT_TRUE(RunUntil([&] {
        Script();
        return Platform::TickMs() >= start + 2500;
    }, 500));
    Core::QueueDeviceCommand(3, 9, 0, Variant(0), true);
    auto answers = RunToRecords({{1, 1}, {2, 1}, {3, 1}}, 1000);
    EXPECT_EQ(answers[1][2], kNone) << "its refusal came after its time-out";
    EXPECT_GT(answers[2][2].size(), 1u) << "device 2's value: " << answers[2][2];
    EXPECT_EQ(answers[3][9], std::string(1, AnswerCode::Acknowledged));
    ASSERT_EQ(keyed.requests.size(), 1u);
    EXPECT_GE(keyed.requestTimes[0] - instrumentStart, 3000.0) << "the key went before device 1's window ended";
}

// Device 1's key (sent once) is acknowledged 3.5 s after its send, after its
// time-out and past its window (its device's keep limit, 3 s). Device 2's
// reading (one send, a keep limit of 1 s), sent when the key ended, goes
// unanswered and may be refused until 3 s in. Device 3's key, queued after
// the reading went, waits until no send may still give a lone answer, then
// takes its own verdict; the acknowledge answers no data request.
TEST_P(OwedAnswers, ALoneAcknowledgeAnswersNoOwedDataRequest) {
    auto& keyed = NativeDevice<KeyedInstrument>(1, 1);
    keyed.fault = {Fault::Late, 1, 3500};
    NativeDevice(2, 2).fault = {Fault::Silent};
    auto& next = NativeDevice<KeyedInstrument>(3, 3);
    Devices[2].MaxAttemptDevice = 1;
    DeviceLinks[2].MaxAttemptDevice = 1;
    DeviceLinks[1].OneSend = true;
    const int64_t start = Platform::TickMs();
    const double simStart = sim.NowMs();
    Core::QueueDeviceCommand(1, 9, 0, Variant(0), true);
    Core::QueueDeviceCommand(2, 2, 0, Variant(0), true);
    ASSERT_TRUE(RunUntil([&] { return Platform::TickMs() >= start + 2200; }, 1000));
    Core::QueueDeviceCommand(3, 9, 0, Variant(0), true);
    auto answers = RunToRecords({{1, 1}, {2, 1}, {3, 1}}, 1000);
    EXPECT_EQ(answers[1][9], kNone) << "its acknowledge came after its time-out";
    EXPECT_EQ(answers[2][2], kNone) << "a data request is never acknowledged";
    EXPECT_EQ(answers[3][9], std::string(1, AnswerCode::Acknowledged));
    ASSERT_EQ(next.requestTimes.size(), 1u);
    EXPECT_GE(next.requestTimes[0] - simStart, 3000.0) << "device 3's key went before the windows ended";
}

// Devices 1 and 2 each owe a reading sent once, kept two and four readings'
// time-outs late (their attempts). Each refuses late: one refusal in the wait
// of device 3's reading, which is answered 900 ms late, the other in the first
// wait of device 4's reading, which never answers. The two refusals are
// weighed against every open send that can have given them, one each: devices
// 1 and 2 can have given both, so device 4 is not stored as refusing, whether
// the older send's window ends first or the newer one's (a refusal counted
// against the oldest send leaves the other to no one).
TEST_P(OwedAnswers, RefusalsAreWeighedAgainstEveryOpenSendThatCanHaveGivenThem) {
    struct Case {
        const char* name;
        int refusalLateMs[2];  // devices 1 and 2: their refusal after their send
        int attempts[2];       // devices 1 and 2: their keep limit in reading time-outs
        int deviceFourAtMs;    // device 4's reading queued then
    };
    const Case cases[] = {
        {"the older send's window ends first", {1500, 2600}, {2, 4}, 3500},
        {"the newer send's window ends first, though it went later", {3500, 1500}, {4, 2}, 3300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshLine({1, 2, 3, 4});
        plans.clear();
        for (int d : {1, 2}) {
            auto& refusing = NativeDevice<ScriptedInstrument>(d, d);
            refusing.script = {kRefused};
            plans[&refusing] = {{Fault::Late, 1, c.refusalLateMs[d - 1]}};
            DeviceLinks[d].OneSend = true;
            Devices[d].MaxAttemptDevice = static_cast<int16_t>(c.attempts[d - 1]);
            DeviceLinks[d].MaxAttemptDevice = Devices[d].MaxAttemptDevice;
        }
        plans[&NativeDevice(3, 3)] = {{Fault::Late, 1, 900}};
        kvsim::Instrument& silent = NativeDevice(4, 4);
        silent.fault = {Fault::Silent};
        const int64_t start = Platform::TickMs();
        for (int d : {1, 2, 3}) Core::QueueDeviceCommand(d, 2, 0, Variant(0), true);
        ASSERT_TRUE(RunUntil([&] {
            Script();
            return Platform::TickMs() >= start + c.deviceFourAtMs;
        }, 1000));
        Core::QueueDeviceCommand(4, 2, 0, Variant(0), true);
        auto answers = RunToRecords({{1, 1}, {2, 1}, {3, 1}, {4, 1}}, 1000);
        EXPECT_EQ(answers[1][2], kNone) << "its refusal came after its time-out";
        EXPECT_EQ(answers[2][2], kNone) << "its refusal came after its time-out";
        EXPECT_GT(answers[3][2].size(), 1u) << "device 3's value";
        EXPECT_EQ(answers[4][2], kNone) << "device 4 gave nothing";
        EXPECT_EQ(silent.requests.size(), 3u);
    }
}

// Device 1's key (sent once) goes unanswered; its identification, sent
// once after it, is answered 2.5 s late, after its time-out, within the
// window its send is owed an answer. A key is never answered with a text:
// the identification's text settles the identification's send, not the
// older key's, and is its answer (taken against the key, it left the
// identification unanswered, owed, and nothing of the device went out for
// its window); the reading queued 5 s in goes at once.
TEST_P(OwedAnswers, AKeyIsOwedNoText) {
    auto& instrument = NativeDevice<KeyedInstrument>(1, 1);
    DeviceLinks[1].OneSend = true;
    plans[&instrument] = {{Fault::Silent, 1}, {Fault::Late, 1, 2500}};
    const int64_t start = Platform::TickMs();
    Core::QueueDeviceCommand(1, 9, 0, Variant(0), true);
    Core::QueueDeviceCommand(1, 1, 0, Variant(0), true);
    auto answers = RunToRecords({{1, 2}}, 1000);
    EXPECT_EQ(answers[1][9], kNone);
    EXPECT_EQ(answers[1][1], instrument.identification) << "its text, come after its time-out";
    ASSERT_TRUE(RunUntil([&] { return Platform::TickMs() >= start + 5000; }, 1000));
    Core::QueueDeviceCommand(1, 2, 0, Variant(0), true);
    answers = RunToRecords({{1, 1}}, 1000);
    EXPECT_GT(answers[1][2].size(), 1u) << "the reading's value";
    EXPECT_LT(Platform::TickMs() - start, 6000) << "the reading waited for the identification's window";
}

// A device of unknown protocol is asked in Modbus first; its instrument
// speaks the own protocol and leaves the Modbus identification unanswered
// through its sends. The trial then asks in the own protocol: the Modbus
// sends owe nothing any more (an instrument answers in its own protocol), so
// the own identification goes at once and its answer is in within a second
// of the Modbus one's no-answer (still owed, its text would wait for their
// window).
TEST_P(OwedAnswers, TheProtocolTrialOwesNothingOfTheProtocolItLeaves) {
    kvsim::Instrument& instrument = NativeDevice(1, 1);
    Devices[1].Commtype = CommProtocol::Unknown;
    Trial::Prepare(1);
    Core::QueueDeviceCommand(1, 1, 0, Variant(0), true);
    int64_t modbusEnded = 0;
    std::vector<std::string> records;
    ASSERT_TRUE(RunUntil([&] {
        QueuedCommand a;
        while (DeviceLinks[1].TakeReceived(a)) {
            records.push_back(a.Text);
            // The dispatch's step for an identification's no-answer.
            if (records.size() == 1) {
                modbusEnded = Platform::TickMs();
                EXPECT_TRUE(Trial::OnNoAnswer(1));
            }
        }
        return records.size() == 2;
    }, 1000)) << "the own identification answered";
    EXPECT_EQ(records, (std::vector<std::string>{kNone, instrument.identification}));
    EXPECT_EQ(TestSupport::Requests(instrument), std::vector<std::string>{"MDR"});
    EXPECT_LT(Platform::TickMs() - modbusEnded, 1000);
}

// Device 1's identification goes unanswered through its sends; then the
// links read their settings again (the network settings were changed): they
// start again and owe nothing, so the identification queued next goes at
// once (still owed, the old sends would hold it for their window, 6 s).
TEST_P(OwedAnswers, LinksStartedAgainOweNothing) {
    kvsim::Instrument& instrument = NativeDevice(1, 1);
    const FaultPlan silent{Fault::Silent, 1};
    plans[&instrument] = {silent, silent, silent};
    Core::QueueDeviceCommand(1, 1, 0, Variant(0), true);
    auto answers = RunToRecords({{1, 1}}, 500);
    ASSERT_EQ(answers[1][1], kNone);
    DeviceLinks.InitAll();
    const int64_t restarted = Platform::TickMs();
    Core::QueueDeviceCommand(1, 1, 0, Variant(0), true);
    answers = RunToRecords({{1, 1}}, 500);
    EXPECT_EQ(answers[1][1], instrument.identification);
    EXPECT_LT(Platform::TickMs() - restarted, 1000);
}

// Device 1's get (sent once) goes unanswered and may be answered until its
// keep limit, 3 s after its send. Device 2's temperature, sent once with a
// keep limit of one time-out, is refused 100 ms after its send: device 1's
// get could have given that refusal, so it proves nothing and the
// temperature ends unanswered. Neither send is taken for answered: device
// 3's key, queued when the temperature ended, waits for the get's window (the
// get taken for answered, the key went when the temperature's short window
// ended, while the get's verdict could still come).
TEST_P(OwedAnswers, AnUnprovenRefusalLeavesEverySendThatMayHaveGivenItOpen) {
    NativeDevice(1, 1).fault = {Fault::Silent};
    auto& refusing = NativeDevice<ScriptedInstrument>(2, 2);
    refusing.script = {kRefused};
    refusing.fault = {Fault::Late, 1, 100};
    NativeDevice<KeyedInstrument>(3, 3);
    Devices[2].MaxAttemptDevice = 1;
    DeviceLinks[2].MaxAttemptDevice = 1;
    DeviceLinks[1].OneSend = true;
    CommandTable[1][60].CodeText = Variant("01");
    const int64_t start = Platform::TickMs();
    Core::QueueDeviceCommand(1, 8, 60, Variant(0), true);
    Core::QueueDeviceCommand(2, 4, 0, Variant(0), true);
    auto answers = RunToRecords({{1, 1}, {2, 1}}, 500);
    EXPECT_EQ(answers[1][8], kNone);
    EXPECT_EQ(answers[2][4], kNone) << "the refusal may have been the get's";
    Core::QueueDeviceCommand(3, 9, 0, Variant(0), true);
    answers = RunToRecords({{3, 1}}, 1000);
    EXPECT_EQ(answers[3][9], std::string(1, AnswerCode::Acknowledged));
    // The get went out about 20 ms in.
    EXPECT_GE(Platform::TickMs() - start, 3000) << "the key waited for the get's window";
}

// Device 3's reading, sent once (its device sends every command once), goes
// unanswered and may be answered up to its keep limit (three readings'
// time-outs, 3 s) after its send; its cancel comes 2.9 s after its send,
// about 100 ms before that window ends, while device 1's identification
// waits. The tick after it comes late, past the window's end (the program
// was busy; the read notifier is not used here). The cancel may have come
// while device 3's send still owed it, so it does not stand as the
// identification's outcome: device 1 gave nothing.
TEST_P(OwedAnswers, ALoneAnswerReadAtALateTickIsJudgedByWhenItMayHaveCome) {
    auto& cancelling = NativeDevice<ScriptedInstrument>(3, 3);
    cancelling.script = {std::string(1, AnswerCode::Cancelled)};
    plans[&cancelling] = {{Fault::Late, 1, 2900}};
    kvsim::Instrument& silent = NativeDevice(1, 1);
    silent.fault = {Fault::Silent};
    DeviceLinks[3].OneSend = true;
    Core::QueueDeviceCommand(3, 2, 0, Variant(0), true);
    QueuedCommand reading;
    ASSERT_TRUE(RunUntil([&] {
        Script();
        return DeviceLinks[3].TakeReceived(reading);
    }, 500));
    ASSERT_EQ(reading.Text, kNone);
    const int64_t windowEnd = reading.FirstSentAt + 3000;
    Core::QueueDeviceCommand(1, 1, 0, Variant(0), true);
    ASSERT_TRUE(RunUntil([&] {
        Script();
        return Platform::TickMs() >= windowEnd - 140;
    }, 500));
    ASSERT_EQ(silent.requests.size(), 1u) << "the identification waits";
    // One late tick: the line goes on, the program looks again only after
    // the window's end.
    while (Platform::TickMs() < windowEnd + 40) {
        TestSupport::MoveLine(sim);
        clock.Advance(20);
    }
    auto answers = RunToRecords({{1, 1}}, 1000);
    EXPECT_EQ(answers[1][1], kNone) << "the cancel may have been device 3's send's";
    EXPECT_EQ(silent.requests.size(), 3u);
}

// Device 1's key is broken off 500 ms after it went, its device still
// connected (the link gives up what it had on the line); its instrument
// refuses it 2.9 s after the send, within the send's window (its device's
// keep limit, 3 s, from the send, whatever became of the command). The
// refusal is the key's whichever command of device 2 comes next: its
// password and set wait for it and are acknowledged, and its
// identification, on the line when the refusal comes and never answered, is
// not stored as refused.
TEST_P(OwedAnswers, ARequestBrokenOffIsOwedAsLongAsAnOrdinarySend) {
    struct Case { const char* name; bool set; };
    const Case cases[] = {
        {"device 2's password and set, queued at the break", true},
        {"device 2's identification, queued 3 s after the key went", false},
    };
    const std::string ack(1, AnswerCode::Acknowledged);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshLine({1, 2});
        plans.clear();
        auto& keyed = NativeDevice<KeyedInstrument>(1, 1);
        keyed.keyAnswer = AnswerCode::Refused;
        keyed.fault = {Fault::Late, 1, 2900};
        kvsim::Instrument& other = NativeDevice(2, 2);
        other.password = 1234;
        if (!c.set) other.fault = {Fault::Silent};
        CommandTable[2][46].CodeText = Variant("01");
        Core::QueueDeviceCommand(1, 9, 0, Variant(0), true);
        ASSERT_TRUE(RunUntil([&] { return !keyed.requests.empty(); }, 100));
        const double sent = keyed.requestTimes[0];
        ASSERT_TRUE(RunUntil([&] { return Platform::TickMs() >= sent + 500; }, 100));
        DeviceLinks[1].Unconnect();
        if (c.set) {
            Core::QueueDeviceCommand(2, 6, 0, Variant(1234), true);
            Core::QueueDeviceCommand(2, 7, 46, Variant(46), true);
        } else {
            ASSERT_TRUE(RunUntil([&] { return Platform::TickMs() >= sent + 1500; }, 500));
            Core::QueueDeviceCommand(2, 1, 0, Variant(0), true);
        }
        auto answers = RunToRecords({{2, c.set ? 2u : 1u}}, 2000);
        if (c.set) {
            EXPECT_EQ(answers[2][6], ack) << "the password";
            EXPECT_EQ(answers[2][7], ack) << "the set";
            ASSERT_FALSE(other.requests.empty());
            EXPECT_GE(other.requestTimes[0], sent + 2900) << "the password went before the key's refusal came";
        } else {
            EXPECT_EQ(answers[2][1], kNone) << "device 2's identification gave nothing";
            EXPECT_EQ(other.requests.size(), 3u);
        }
    }
}

// Device 1's reading, sent once and answered in no time, may be answered up
// to its keep limit (3 s) after its send; its refusal comes 2.8 s after it
// went. Device 2's reading (one send, a keep limit of 1 s) is refused at once
// and broken off 500 ms after it went: that refusal may have been device 1's
// or its own. Device 1's refusal, heard in the wait of device 3's reading
// (never answered), may be device 1's too: the two refusals are weighed
// against the two sends that can have given them, and device 3's reading is
// not stored as refused.
TEST_P(OwedAnswers, ARequestBrokenOffSettlesWhatItHeardAsOneEndedUnanswered) {
    auto& late = NativeDevice<ScriptedInstrument>(1, 1);
    late.script = {kRefused};
    late.fault = {Fault::Late, 1, 2800};
    DeviceLinks[1].OneSend = true;
    auto& refusing = NativeDevice<ScriptedInstrument>(2, 2);
    refusing.script = {kRefused};
    refusing.fault = {Fault::Late, 1, 100};
    Devices[2].MaxAttemptDevice = 1;
    DeviceLinks[2].MaxAttemptDevice = 1;
    kvsim::Instrument& silent = NativeDevice(3, 3);
    silent.fault = {Fault::Silent};
    Core::QueueDeviceCommand(1, 2, 0, Variant(0), true);
    Core::QueueDeviceCommand(2, 2, 0, Variant(0), true);
    ASSERT_TRUE(RunUntil([&] { return !refusing.requests.empty(); }, 200));
    ASSERT_EQ(late.requests.size(), 1u);
    const double first = late.requestTimes[0];
    ASSERT_TRUE(RunUntil([&] { return Platform::TickMs() >= refusing.requestTimes[0] + 500; }, 100));
    DeviceLinks[2].Unconnect();
    ASSERT_TRUE(RunUntil([&] { return Platform::TickMs() >= first + 2300; }, 500));
    Core::QueueDeviceCommand(3, 2, 0, Variant(0), true);
    auto answers = RunToRecords({{1, 1}, {3, 1}}, 1000);
    EXPECT_EQ(answers[1][2], kNone) << "its refusal came after its time-out";
    EXPECT_EQ(answers[3][2], kNone) << "device 1's refusal stood as device 3's";
    EXPECT_EQ(silent.requests.size(), 3u);
}

// RS-232 is a serial line only; its answers carry no address.
class OwedAnswersRs232 : public OwedAnswers {
protected:
    void SetUp() override {
        OwedAnswers::SetUp();
        Comm::MSComm1().SetPortOpen(false);
        CommMode = CommModes::RS232;
        ASSERT_EQ(Init::OpenCommPort(), -1);
        sim.bus().rs232 = true;
    }
};

// A key, sent once, goes unanswered in its time-out (2000 ms); the instrument
// acknowledges it 2.8 s after it went, within its window (the keep limit,
// 3 s). A second key, queued once the first ended, waits for that verdict (it
// went out at once and took the first key's late acknowledge as its own), and
// is refused 1 s after it went.
TEST_P(OwedAnswersRs232, ALateVerdictHoldsTheNextKey) {
    auto& instrument = NativeDevice<ScriptedInstrument>(1, 1);
    DeviceLinks[1].SetRS232ForEC();
    DeviceLinks[1].OneSend = true;
    const std::string ack(1, AnswerCode::Acknowledged);
    instrument.script = {ack, kRefused};
    plans[&instrument] = {{Fault::Late, 1, 2800}, {Fault::Late, 1, 1000}};
    Core::QueueDeviceCommand(1, 9, 0, Variant(0), true);
    std::vector<std::string> records;
    ASSERT_TRUE(RunUntil([&] {
        Script();
        if (instrument.requests.size() == 1 && records.empty() && !DeviceLinks[1].HasQueued())
            Core::QueueDeviceCommand(1, 9, 0, Variant(0), true);
        QueuedCommand a;
        while (DeviceLinks[1].TakeReceived(a)) records.push_back(a.Text);
        return records.size() == 2 && !sim.bus().HasPending() && !DeviceLinks[1].Busy();
    }, 2000));
    EXPECT_EQ(records, (std::vector<std::string>{kNone, kRefused}));
    EXPECT_EQ(TestSupport::Requests(instrument), (std::vector<std::string>{"KUP", "KUP"}));
    ASSERT_EQ(instrument.requestTimes.size(), 2u);
    EXPECT_GE(instrument.requestTimes[1] - instrument.requestTimes[0], 2800.0) << "the second key waited for the verdict";
}

INSTANTIATE_TEST_SUITE_P(SerialLine, OwedAnswersRs232, ::testing::Values(Transport::Pty), Name);

INSTANTIATE_TEST_SUITE_P(Links, OwedAnswers, ::testing::Values(Transport::Pty, Transport::Tcp), Name);

// A data request hears two lone characters in its first wait, a cancel 100 ms
// after its send (noise, or another device's: nothing says) and its
// instrument's refusal 100 ms later. The two differ, so neither is proven the
// request's own, and it goes out again; then it ends unanswered at its second
// send's time-out, or is broken off during that send's wait (as closing an
// editor does), its device left connected. Either way the two characters
// settle the sends that can have given them: the request's first, and the
// reading of each device before it, sent once, unanswered in time, owed
// until about 7 s in. Those devices' texts come next, after their time-out:
// their sends gave no cancel or refusal, and the characters that settled them
// are handed on, each to a send out when it was heard, so not to the
// request's second send, which stays owed. Its instrument's refusal to it
// comes in a wait of device 4's reading, queued as the request ended, which
// never answers: device 4 is not stored as refusing. (Settled with the time
// the request ended instead of the time each was heard, a character handed
// on settled the request's second send, and its refusal stood as device 4's
// answer.)
TEST_P(OwedAnswers, ALoneCharacterCountedDuringARequestKeepsTheTimeItWasHeard) {
    struct Case {
        const char* name;
        std::vector<int> textsLateMs;   // the devices before the request: their texts' lateness
        int16_t sends;                  // the request's MaxAttemptDevice
        bool brokenOff;                 // broken off in its second send's wait
        int refusalLateMs;              // its instrument's refusal to its second send
    };
    const std::string cancel(1, AnswerCode::Cancelled);
    const Case cases[] = {
        {"ended unanswered", {3500}, 2, false, 1900},
        {"broken off", {3980, 3080}, 3, true, 2800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshLine({1, 2, 3, 4});
        plans.clear();
        const int request = static_cast<int>(c.textsLateMs.size()) + 1;
        std::vector<kvsim::Instrument*> late;
        for (int d = 1; d < request; ++d) {
            late.push_back(&NativeDevice(d, d));
            plans[late.back()] = {{Fault::Late, 1, c.textsLateMs[static_cast<size_t>(d - 1)]}};
            DeviceLinks[d].OneSend = true;
        }
        auto& refusing = NativeDevice<ScriptedInstrument>(request, request);
        refusing.script = {kRefused, kRefused};
        plans[&refusing] = {{Fault::Stray, 1, 200, cancel, 100}, {Fault::Late, 1, c.refusalLateMs}};
        Devices[request].MaxAttemptDevice = c.sends;
        DeviceLinks[request].MaxAttemptDevice = c.sends;
        kvsim::Instrument& silent = NativeDevice(4, 4);
        silent.fault = {Fault::Silent};
        for (int d = 1; d <= request; ++d) Core::QueueDeviceCommand(d, 2, 0, Variant(0), true);
        std::map<int, std::map<int, std::string>> answers;
        ASSERT_TRUE(RunUntil([&] {
            Script();
            QueuedCommand a;
            while (DeviceLinks[request].TakeReceived(a)) answers[request].emplace(a.ReqEntry, a.Text);
            return c.brokenOff ? refusing.requests.size() == 2 : !answers[request].empty();
        }, 1000));
        if (c.brokenOff) {
            RunTicks(15);
            DeviceLinks[request].Unconnect();
        } else {
            EXPECT_EQ(answers[request][2], kNone) << "the cancel and the refusal differ";
        }
        EXPECT_EQ(refusing.requests.size(), 2u);
        Core::QueueDeviceCommand(4, 2, 0, Variant(0), true);
        std::map<int, size_t> records{{4, 1}};
        for (int d = 1; d < request; ++d) records[d] = 1;
        answers = RunToRecords(records, 1000);
        for (int d = 1; d < request; ++d) {
            EXPECT_EQ(answers[d][2], kNone) << "device " << d << ": its text came after its time-out";
            EXPECT_EQ(late[static_cast<size_t>(d - 1)]->served.size(), 1u) << "device " << d;
        }
        EXPECT_EQ(answers[4][2], kNone) << "device 4 gave nothing";
        EXPECT_EQ(silent.requests.size(), 3u);
    }
}

// Device 1's reading is answered 1.1 s after its first send, in its second
// send's wait: taken as the first send's, and the line waits for the second
// send's answer as long after it, and the wobble a link's delay allows. The
// instrument answers the second send 1.9 s after it, 800 ms later than the
// first, after that wait: the line settles and the answer is still owed,
// the link out of step. The answer comes on the idle line, before the
// device's next command, the temperature: every send of the reading has had
// its answer, the link is in step, and the temperature goes without the
// probe (a probe before it cost the line an identification send for
// nothing).
TEST_P(OwedAnswers, LaterAnswersAllInAfterTheLinesWaitPutTheLinkInStep) {
    auto& instrument = NativeDevice(1, 1);
    plans[&instrument] = {{Fault::Late, 1, 1100}, {Fault::Late, 1, 1900}};
    Core::QueueDeviceCommand(1, 2, 0, Variant(0), true);
    auto answers = RunToRecords({{1, 1}}, 500);
    EXPECT_EQ(answers[1][2], "7.00N");
    ASSERT_EQ(instrument.requests.size(), 2u);
    bool settledOwed = false;
    ASSERT_TRUE(RunUntil([&] {
        settledOwed = settledOwed || (!DeviceLinks[1].Busy() && !DeviceLinks.Owed().Empty());
        return !sim.bus().HasPending();
    }, 500)) << "the second answer came";
    ASSERT_TRUE(settledOwed) << "the line settled before the second answer came";
    RunTicks(5);
    ASSERT_TRUE(DeviceLinks.Owed().Empty()) << "every send had its answer";
    Core::QueueDeviceCommand(1, 4, 0, Variant(0), true);
    answers = RunToRecords({{1, 1}}, 500);
    EXPECT_EQ(answers[1][4], "25.0N");
    EXPECT_EQ(TestSupport::Requests(instrument), (std::vector<std::string>{"PHR", "PHR", "TMR"}));
}

// Device 2 leaves its reading unanswered at its only send, which may still be
// answered up to its keep limit (3 s) after it. Device 3, of the own protocol, asked for its
// reading then, is refused at once at every send: a lone refusal carries no
// address. Where device 2 answers in registers (Modbus, every answer of it
// addressed), no send of it can have given the refusal: it is device 3's
// own and stands at its first send. Where device 2 speaks the own protocol,
// its owed send can have given the first refusal, which then proves nothing:
// device 3's reading goes out again, and the second refusal, which no owed
// send is left to cover, stands. (Owed as if its lone answers carried no
// address, a Modbus device's send took the first refusal, and the reading
// went out twice.)
TEST_P(OwedAnswers, ALoneRefusalIsOwedOnlyByDevicesWhoseLoneAnswersCarryNoAddress) {
    struct Case {
        const char* name;
        bool modbus;  // device 2 answers in registers
        size_t sends; // device 3's reading sent
    };
    const Case cases[] = {
        {"beside a Modbus device's owed reading", true, 1},
        {"beside an own-protocol device's owed reading", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshLine({2, 3});
        plans.clear();
        kvsim::Instrument& owing = c.modbus ? ModbusDevice(2, 2) : NativeDevice(2, 2);
        owing.fault = {Fault::Silent};
        DeviceLinks[2].OneSend = true;
        auto& refusing = NativeDevice<ScriptedInstrument>(3, 3);
        refusing.script = {kRefused, kRefused, kRefused};
        Core::QueueDeviceCommand(2, 2, 0, Variant(0), true);
        auto answers = RunToRecords({{2, 1}}, 1000);
        EXPECT_EQ(answers[2][2], kNone);
        ASSERT_FALSE(DeviceLinks.Owed().Empty()) << "device 2's sends owed";
        Core::QueueDeviceCommand(3, 2, 0, Variant(0), true);
        answers = RunToRecords({{3, 1}}, 1000);
        EXPECT_EQ(answers[3][2], kRefused);
        EXPECT_EQ(refusing.requests.size(), c.sends);
    }
}

}  // namespace
