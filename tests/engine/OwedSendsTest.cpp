// The line's ledger alone, on sequences worked out by hand: each case is one
// consequence of its model (OwedSends.h), shown where the generated lines of
// the property test meet it rarely or where a fault once hid.
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineTypes.h"
#include "engine/OwedSends.h"

namespace {

constexpr int64_t kKeep = 3000;   // a device kept three readings' time-outs late

struct Ledger {
    OwedSends owed;
    uint64_t commands = 0;

    // A command of the device with its sends at these times; its number.
    uint64_t Command(int device, int type, std::initializer_list<int64_t> at, bool probe = false, int32_t timeoutMs = 1000) {
        const uint64_t command = ++commands;
        for (int64_t t : at) {
            OwedSends::Sent sent;
            sent.device = device;
            sent.command = command;
            sent.type = type;
            sent.probe = probe;
            sent.timeoutMs = timeoutMs;
            sent.keepMs = kKeep;
            sent.loneWithoutAddress = true;
            owed.Looked(t);
            owed.Send(sent, t);
        }
        return command;
    }
    uint64_t Reading(int device, std::initializer_list<int64_t> at) { return Command(device, TemplateType::Measurement, at); }
    uint64_t Probe(int device, int64_t at) { return Command(device, TemplateType::Identification, {at}, true, 2000); }
    uint64_t Key(int device, std::initializer_list<int64_t> at) { return Command(device, TemplateType::Key, at, false, 2000); }

    // (A lone character names its device where `tagged`: on a line of one.)
    OwedSends::Placed Hear(int device, const std::string& answer, int64_t at, bool identification = false,
                           bool tagged = false) {
        OwedSends::Heard heard;
        heard.device = device;
        heard.answer = answer;
        heard.tagged = tagged || !OwedSends::IsLone(answer);
        heard.identification = identification;
        heard.ownModel = identification;
        heard.heardAt = at;
        // The link looks at the line every tick.
        owed.Looked(at - 20);
        owed.Looked(at);
        return owed.Place(heard, at);
    }
};

const std::string kRefusal(1, AnswerCode::Refused);
const std::string kAck(1, AnswerCode::Acknowledged);

bool On(const OwedSends::Placed& p, uint64_t command) { return p.what == OwedSends::Placed::What::Send && p.command == command; }

// A device known to answer 26 s after its sends: its probe of 25 s in takes
// nothing 1.2 s after it went (its window opens 25 s after it); the text is
// the older probe's, whose window holds it.
TEST(OwedSendsCases, ATextOfADeviceLaterThanEveryWindowIsTheSendItsLatenessAllows) {
    Ledger l;
    const uint64_t reading = l.Reading(1, {0});
    ASSERT_TRUE(On(l.Hear(1, "7.00", 26000), reading)) << "the device shows itself 26 s late";
    EXPECT_GE(l.owed.LatenessOf(1).least, 25000);
    const uint64_t older = l.Probe(1, 30000);
    const uint64_t newer = l.Probe(1, 55000);
    const OwedSends::Placed placed = l.Hear(1, "ZI6401", 56200, true);
    EXPECT_TRUE(On(placed, older)) << "placed on the send of 30 s";
    EXPECT_GT(placed.newestSentAt, 0);
    EXPECT_LT(placed.newestSentAt, 55000) << "the newer probe is not among those that may have given it";
    EXPECT_TRUE(l.owed.Owes(newer, 56200)) << "its own text is still to come";
}

// A device that has shown nothing may answer up to the cap: its probe's
// text 20 s late is inside the probe's window, placed for certain, and shows
// how late the device answers.
TEST(OwedSendsCases, AFreshDeviceMayAnswerATextUpToTheCap) {
    Ledger l;
    const uint64_t probe = l.Probe(1, 0);
    EXPECT_TRUE(On(l.Hear(1, "ZI6401", 20000, true), probe));
    const OwedSends::Lateness shown = l.owed.LatenessOf(1);
    EXPECT_TRUE(shown.shown) << "an identification text inside its window shows the device's lateness";
    EXPECT_GE(shown.least, 19900);
    EXPECT_LE(shown.most, 20000);
}

// One text 20 s late, the device's sends otherwise answered at once: the
// lateness the ledger knows is the last the device showed, and its windows
// are a device's on time again once it answers on time.
TEST(OwedSendsCases, OneLateAnswerCostsNothingOnceOnTimeAgain) {
    Ledger l;
    const uint64_t first = l.Reading(1, {0});
    ASSERT_TRUE(On(l.Hear(1, "7.00", 20000), first)) << "placed on its command, outside every window";
    EXPECT_GE(l.owed.LatenessOf(1).most, 18000);
    const uint64_t next = l.Reading(1, {21000});
    EXPECT_TRUE(On(l.Hear(1, "7.01", 21050), next)) << "sooner than it showed, its own";
    EXPECT_LE(l.owed.LatenessOf(1).most, 100);
    EXPECT_EQ(l.owed.WindowEnd(1, 30000, 1000, kKeep), 30000 + kKeep) << "its windows end at its keep limit again";
    EXPECT_TRUE(l.owed.InStep(1, TemplateType::Measurement, false, 21100));
}

// A key sent three times (2 s time-out) is refused 2.2 s after its third
// send, within that send's window: the refusal is the key's, and the
// identification queued behind it takes nothing.
TEST(OwedSendsCases, AVerdictWithinItsSendsWindowIsItsCommands) {
    Ledger l;
    const uint64_t key = l.Key(1, {0, 2000, 4000});
    const uint64_t identification = l.Command(1, TemplateType::Identification, {6100}, false, 2000);
    const OwedSends::Placed placed = l.Hear(0, kRefusal, 6200);
    EXPECT_EQ(placed.what, OwedSends::Placed::What::Ambiguous) << "the key's third send or the identification";
    EXPECT_EQ(l.owed.Verdict(1, identification, 6100, 8100), 0) << "the key's send can have given it";
    EXPECT_TRUE(l.owed.Owes(key, 6200));
}

// A lone character shows nothing of its device's lateness: another device's
// refusal heard in a request's wait leaves every device's windows as they
// were, whoever's it may be.
TEST(OwedSendsCases, ALoneCharacterShowsNoDeviceLate) {
    Ledger l;
    const uint64_t late = l.Reading(1, {0});
    l.Key(2, {1000});
    l.Hear(0, kRefusal, 2500);
    EXPECT_FALSE(l.owed.LatenessOf(1).shown);
    EXPECT_FALSE(l.owed.LatenessOf(2).shown);
    EXPECT_TRUE(l.owed.Owes(late, 2500));
}

// Refusals are weighed against every open send whose window holds them, one
// each: the verdict is the request's when the others cannot have given them
// all, whatever order they came in, and the one left over is the one no other
// send can have given.
TEST(OwedSendsCases, ARefusalOnlyTheRequestCanHaveGivenIsItsOwn) {
    struct Case {
        const char* name;
        int64_t otherSentAt;     // device 1's open reading
        std::vector<std::pair<int64_t, char>> heard;   // in device 2's waits (sent at 3500)
        char verdict;
        // Device 1 answers its probe (sent at 2000) with its identification
        // at this time (0: it does not): it answers in order, so its open
        // reading gives nothing heard after that.
        int64_t laterTextAt = 0;
    };
    const char nak = AnswerCode::Refused, can = AnswerCode::Cancelled;
    const Case cases[] = {
        {"one refusal another send may have given", 1000, {{3600, nak}}, 0},
        {"two refusals, one other send", 1000, {{3600, nak}, {3700, nak}}, nak},
        {"a refusal past the other send's window", 0, {{3600, nak}}, nak},
        {"a cancel the other send may have given, then a refusal past its window", 1000, {{3600, can}, {4100, nak}}, nak},
        {"a refusal and a cancel the other may each have given", 1000, {{3600, can}, {3700, nak}}, 0},
        {"one refusal after the other device's later answer", 1000, {{3600, nak}}, nak, 2100},
        {"one refusal before the other device's later answer", 1000, {{3600, nak}}, 0, 3700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ledger l;
        l.Reading(1, {c.otherSentAt});
        if (c.laterTextAt != 0) l.Probe(1, 2000);
        if (c.laterTextAt != 0 && c.laterTextAt < 3500) l.Hear(1, "ZI6401", c.laterTextAt, true);
        const uint64_t request = l.Reading(2, {3500});
        for (const auto& [at, ch] : c.heard) l.Hear(0, std::string(1, ch), at);
        if (c.laterTextAt >= 3500) l.Hear(1, "ZI6401", c.laterTextAt, true);
        EXPECT_EQ(l.owed.Verdict(2, request, 3500, 4500), c.verdict);
    }
}

// A device that answered on time turns 3.1 s late: its earlier text, placed
// on the reading that gave it, still uses that reading up when a refusal
// heard since is weighed, though by the lateness shown now that reading's
// window begins after it. Its two readings gave its two texts; the refusal
// in device 2's wait is device 2's own.
TEST(OwedSendsCases, ATextUsesUpTheSendItsWindowHeldWhenItCame) {
    Ledger l;
    const uint64_t onTime = l.Reading(1, {0});
    ASSERT_TRUE(On(l.Hear(1, "7.00", 20), onTime));
    l.Reading(1, {1000});
    const uint64_t request = l.Reading(2, {1500});
    l.Hear(0, kRefusal, 1520);
    l.Hear(1, "7.01", 4100);
    ASSERT_GE(l.owed.LatenessOf(1).least, 3000) << "the device showed itself late";
    EXPECT_EQ(l.owed.Verdict(2, request, 1500, 4500), AnswerCode::Refused);
}

// The sends of one command are answered in order: a text taken during the
// third send is placed on the first, the later two stay open and the device
// is out of step for data until their texts come, in step once they have.
TEST(OwedSendsCases, ACommandsLaterSendsStayOpenUntilTheirTextsCome) {
    Ledger l;
    const uint64_t reading = l.Reading(1, {0, 1000, 2000});
    const OwedSends::Placed placed = l.Hear(1, "7.00", 2500);
    ASSERT_TRUE(On(placed, reading));
    EXPECT_EQ(placed.sentAt, 0);
    EXPECT_TRUE(l.owed.Owes(reading, 2500));
    EXPECT_FALSE(l.owed.InStep(1, TemplateType::Measurement, false, 2500));
    EXPECT_TRUE(On(l.Hear(1, "7.01", 3500), reading));
    EXPECT_TRUE(On(l.Hear(1, "7.02", 4500), reading));
    EXPECT_FALSE(l.owed.Owes(reading, 4500));
    EXPECT_TRUE(l.owed.InStep(1, TemplateType::Measurement, false, 4500));
}

// A probe's identification text closes every older send of its device: the
// data requests left open are in or lost, and the device is in step.
TEST(OwedSendsCases, TheProbesTextPutsItsDeviceInStep) {
    Ledger l;
    l.Reading(1, {0, 1000, 2000});
    EXPECT_FALSE(l.owed.InStep(1, TemplateType::Measurement, false, 3000));
    EXPECT_TRUE(l.owed.InStep(1, TemplateType::Identification, true, 3000)) << "the probe takes no data text";
    const uint64_t probe = l.Probe(1, 3050);
    EXPECT_TRUE(On(l.Hear(1, "ZI6401", 3100, true), probe));
    EXPECT_TRUE(l.owed.InStep(1, TemplateType::Measurement, false, 3100));
}

// Two data commands of a device can both have given a text (the older left
// open, its device later than it showed): nothing is placed, and the device
// stays out of step.
TEST(OwedSendsCases, ATextTwoCommandsCanHaveGivenIsPlacedOnNeither) {
    Ledger l;
    const uint64_t older = l.Reading(1, {0});
    const uint64_t newer = l.Command(1, TemplateType::GetSetting, {500}, false, 2000);
    const OwedSends::Placed placed = l.Hear(1, "+0070", 600);
    EXPECT_EQ(placed.what, OwedSends::Placed::What::Ambiguous);
    EXPECT_TRUE(l.owed.Owes(older, 600));
    EXPECT_TRUE(l.owed.Owes(newer, 600));
    EXPECT_FALSE(l.owed.InStep(1, TemplateType::Measurement, false, 600));
}

// An acknowledge answers no data request, and a lone verdict may come after
// its device's later answers: a text of the device leaves its key open.
TEST(OwedSendsCases, AVerdictMayComeAfterItsDevicesLaterAnswers) {
    Ledger l;
    const uint64_t key = l.Key(1, {0});
    const uint64_t reading = l.Reading(1, {2100});
    ASSERT_TRUE(On(l.Hear(1, "7.00", 2200), reading));
    EXPECT_TRUE(l.owed.Owes(key, 2200)) << "its verdict may still come";
    EXPECT_TRUE(On(l.Hear(0, kAck, 2300), key)) << "no data request takes an acknowledge";
    EXPECT_FALSE(l.owed.Owes(key, 2300));
}

// On a line of one device, a cancel taken as the probe's shows the second
// send of an older reading lost; a text of a later reading shows it again.
// When a text then comes outside every window, the sends a lone answer alone
// had shown lost are owed their texts again, but not that one: the next
// text is the reading's it came to.
TEST(OwedSendsCases, ASendATextShowedLostStaysLost) {
    const std::string kCancel(1, AnswerCode::Cancelled);
    Ledger l;
    const uint64_t first = l.Reading(1, {0, 1000});
    ASSERT_TRUE(On(l.Hear(1, "7.00", 1080), first)) << "its first send's, the second still owes its text";
    ASSERT_TRUE(l.owed.Owes(first, 1080));
    const uint64_t probe = l.Probe(1, 8000);
    ASSERT_TRUE(On(l.Hear(1, kCancel, 8500, false, true), probe));
    const uint64_t second = l.Reading(1, {10000});
    ASSERT_TRUE(On(l.Hear(1, "7.01", 10100), second));
    const uint64_t third = l.Reading(1, {20000});
    EXPECT_TRUE(On(l.Hear(1, "7.02", 35000), third)) << "the first reading's second send was shown lost by a text";
    EXPECT_FALSE(l.owed.Owes(first, 35000));
}

// A link started again: nothing it sent is open, and what its device showed
// is forgotten.
TEST(OwedSendsCases, ALinkStartedAgainLeavesNothingOpen) {
    Ledger l;
    const uint64_t reading = l.Reading(1, {0});
    l.Hear(1, "7.00", 9000);
    const uint64_t next = l.Reading(1, {10000});
    l.owed.Forget(1);
    EXPECT_FALSE(l.owed.Owes(next, 10000));
    EXPECT_FALSE(l.owed.Owes(reading, 10000));
    EXPECT_FALSE(l.owed.LatenessOf(1).shown);
    EXPECT_TRUE(l.owed.Empty());
}

}  // namespace
