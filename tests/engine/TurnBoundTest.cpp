// The bounds on the waits for the line, kept alone (TurnBound): sequences of
// turns worked out by hand, and what the bound says after each one. Four
// devices, numbered 1-4; a device waits when it has something queued that
// nothing holds and another device holds the line.
//
// A breach is reported where the host installed its report, at once: the
// tests' main fails the running test there, before a fixture's end resets
// the program (and the count with it). The last two tests show it on the
// simulator's wire.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "OwnBreachReport.h"
#include "SimWire.h"
#include "engine/TurnBound.h"

namespace {

class TurnBoundAlone : public EngineTest::OwnBreachReport {
protected:
    // The breaches reported while the test's own report is installed.
    std::vector<std::string>& reported = Told();
};

// "134": devices 1, 3 and 4.
TurnBound::DeviceSet Set(const std::string& devices) {
    TurnBound::DeviceSet set{};
    for (char c : devices) set[static_cast<size_t>(c - '0')] = true;
    return set;
}

// One turn that begins, and the bound right after it.
struct Turn {
    int begins;               // the device that gets the line
    std::string waiting;      // the others that wait as it begins
    std::string passedOver;   // PassedOver of devices 1-4 then
    std::string mayBegin;     // the devices whose turn would keep every bound next, all four waiting but the one on the line
    int breaches;             // in all so far
};

struct Sequence {
    const char* what;
    std::vector<Turn> turns;
};

TEST_F(TurnBoundAlone, EachWaitingDeviceIsPassedOverOnceAtMost) {
    const Sequence sequences[] = {
        {"every device has work: a second turn of one passes the waiting over once; a third device that "
         "begins a second turn too breaks the bound of each device that saw both",
         {
             // 1, 3 and 4 have seen 2 begin once.
             {2, "134", "0000", "1234", 0},
             {3, "124", "0000", "1234", 0},
             // 2's second turn: 1 and 4 passed over (not 3, whose wait began after 2's first turn).
             {2, "134", "1001", "14", 0},
             // Neither 2 nor 3 may begin again; 3 does: 1 and 4 passed over twice.
             {3, "124", "2002", "14", 2},
         }},
        {"the same device twice in a row while the others wait: once is allowed, a third turn is not",
         {
             {1, "234", "0000", "1234", 0},
             {1, "234", "0111", "234", 0},
             {1, "234", "0222", "234", 3},
         }},
        {"a device that stops waiting starts its count afresh, and one that keeps waiting keeps it",
         {
             {2, "13", "0000", "1234", 0},
             {2, "13", "1010", "134", 0},
             // 1 no longer waits (nothing of it queued, or its next command held).
             {3, "2", "0000", "1234", 0},
             {2, "13", "0000", "1234", 0},
             {2, "13", "1010", "134", 0},
         }},
        {"a device's own turn ends its wait; the others' waits go on",
         {
             {2, "14", "0000", "1234", 0},
             {2, "14", "1001", "134", 0},
             // 1 gets the line: its wait is over; 4 has now seen 2 twice and 1
             // once, so neither may begin again.
             {1, "24", "0001", "34", 0},
             // 4 gets the line at last.
             {4, "12", "0000", "1234", 0},
         }},
        {"devices that do not wait are never passed over, whatever goes on",
         {
             {2, "", "0000", "1234", 0},
             {2, "", "0000", "1234", 0},
             {3, "", "0000", "1234", 0},
             {2, "", "0000", "1234", 0},
         }},
    };
    for (const Sequence& s : sequences) {
        TurnBound::Reset();
        reported.clear();
        for (size_t i = 0; i < s.turns.size(); ++i) {
            const Turn& t = s.turns[i];
            SCOPED_TRACE(testing::Message() << s.what << "; turn " << i + 1 << " (device " << t.begins << ")");
            TurnBound::TurnBegins(t.begins, Set(t.waiting));
            std::string passedOver, mayBegin;
            for (int d = 1; d <= 4; ++d) {
                passedOver += std::to_string(TurnBound::PassedOver(d));
                TurnBound::DeviceSet all = Set("1234");
                all[static_cast<size_t>(t.begins)] = false;
                all[static_cast<size_t>(d)] = true;
                if (TurnBound::MayBegin(d, all)) mayBegin += std::to_string(d);
            }
            EXPECT_EQ(passedOver, t.passedOver);
            EXPECT_EQ(mayBegin, t.mayBegin);
            EXPECT_EQ(TurnBound::Breaches(), t.breaches);
            EXPECT_EQ(reported.size(), static_cast<size_t>(t.breaches)) << "each breach reported as it happens";
        }
    }
}

// MayBegin looks only at the devices that wait now: a device passed over once
// whose work is held no longer keeps another's turn from beginning, and the
// device that waited longest may always begin.
TEST_F(TurnBoundAlone, MayBeginAsksOnlyTheDevicesThatWait) {
    TurnBound::TurnBegins(2, Set("134"));
    TurnBound::TurnBegins(3, Set("124"));
    TurnBound::TurnBegins(2, Set("134"));
    // 1 and 4 were passed over once, 3 not.
    struct Case {
        int device;
        std::string waiting;
        bool may;
    } cases[] = {
        {2, "1234", false}, {3, "1234", false}, {1, "1234", true}, {4, "1234", true},
        // 1 and 4 no longer wait: 2 and 3 may go.
        {2, "23", true},    {3, "23", true},
        // 1 alone waits: still neither 2 nor 3.
        {2, "12", false},   {3, "13", false},
        // 4 alone waits: it saw 2 twice and 3 once, so neither.
        {3, "34", false},   {2, "24", false},
        // Not a device.
        {0, "1234", false}, {MaxDevices + 1, "1234", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TurnBound::MayBegin(c.device, Set(c.waiting)), c.may) << "device " << c.device << ", waiting " << c.waiting;
}

// A turn of the device: whether a reading or a status read went while a
// settings read was queued, whether a settings read went, whether one is
// still queued.
struct TurnEnd {
    bool readingPassedRead, readSent, readLeft;
    int behind;        // ReadTurnsBehind then
    bool readsFirst;   // its next turn sends the reads first
    int breaches;
};

TEST_F(TurnBoundAlone, ASettingsReadIsPassedInOneTurnAtMost) {
    const struct {
        const char* what;
        std::vector<TurnEnd> turns;
    } sequences[] = {
        {"passed once: the next turn sends the reads first, and once one went the count starts again",
         {{true, false, true, 1, true, 0}, {false, true, true, 0, false, 0}, {true, false, true, 1, true, 0}}},
        {"passed in two turns in a row breaks the bound", {{true, false, true, 1, true, 0}, {true, false, true, 2, true, 1}}},
        {"a turn with no reading keeps the count; one with a read and a reading clears it",
         {{true, false, true, 1, true, 0}, {false, false, true, 1, true, 0}, {true, true, true, 0, false, 0}}},
        {"no read left queued: nothing is behind", {{true, false, true, 1, true, 0}, {true, false, false, 0, false, 0}}},
        {"readings with no read queued pass nothing", {{false, false, false, 0, false, 0}, {true, false, false, 0, false, 0}}},
    };
    for (const auto& s : sequences) {
        TurnBound::Reset();
        reported.clear();
        for (size_t i = 0; i < s.turns.size(); ++i) {
            const TurnEnd& t = s.turns[i];
            SCOPED_TRACE(testing::Message() << s.what << "; turn " << i + 1);
            TurnBound::TurnEnds(3, t.readingPassedRead, t.readSent, t.readLeft);
            EXPECT_EQ(TurnBound::ReadTurnsBehind(3), t.behind);
            EXPECT_EQ(TurnBound::ReadsFirst(3), t.readsFirst);
            EXPECT_EQ(TurnBound::Breaches(), t.breaches);
            // The other devices keep their own counts.
            EXPECT_EQ(TurnBound::ReadTurnsBehind(2), 0);
            EXPECT_FALSE(TurnBound::ReadsFirst(2));
        }
    }
}

// Each breach is told at once, described; the first is kept; the program's
// reset clears the count and the waits, not where breaches are told.
TEST_F(TurnBoundAlone, BreachesAreToldAsTheyHappenAndSurviveNoReset) {
    TurnBound::TurnBegins(2, Set("1"));
    TurnBound::TurnBegins(2, Set("1"));
    ASSERT_TRUE(reported.empty());
    TurnBound::TurnBegins(2, Set("1"));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("device 1 passed over 2 times"), std::string::npos) << reported[0];
    EXPECT_EQ(TurnBound::FirstBreach(), reported[0]);
    TurnBound::TurnEnds(4, true, false, true);
    TurnBound::TurnEnds(4, true, false, true);
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_NE(reported[1].find("device 4 passed by its readings in 2 turns"), std::string::npos) << reported[1];
    EXPECT_EQ(TurnBound::FirstBreach(), reported[0]) << "the first one kept";
    EXPECT_EQ(TurnBound::Breaches(), 2);

    TurnBound::Reset();
    EXPECT_EQ(TurnBound::Breaches(), 0);
    EXPECT_EQ(TurnBound::FirstBreach(), "");
    EXPECT_EQ(TurnBound::PassedOver(1), 0);
    EXPECT_EQ(TurnBound::ReadTurnsBehind(4), 0);
    for (int i = 0; i < 3; ++i) TurnBound::TurnBegins(3, Set("2"));
    EXPECT_EQ(reported.size(), 3u) << "still told after the reset";
}

// The scheduler on the simulator's wire meets a turn that breaks a bound
// halfway through its run (as a faulty choice would give it); the wire's end
// resets the program before the test ends.
void MeetABreachOnTheWire() {
    TestSupport::SimWire wire(EngineTest::ResetEngine, true);
    wire.onTick = [&] {
        if (wire.ticks == 10)
            for (int i = 0; i < 3; ++i) TurnBound::TurnBegins(2, Set("1"));
    };
    wire.RunSeconds(1);
}

TEST(TurnBoundReport, ABreachOnTheWireFailsTheTestThatMetIt) {
    EXPECT_NONFATAL_FAILURE(MeetABreachOnTheWire(), "device 1 passed over 2 times");
    EXPECT_EQ(TurnBound::Breaches(), 0) << "the wire's end reset the count: a look at the test's end sees none";
}

}  // namespace
