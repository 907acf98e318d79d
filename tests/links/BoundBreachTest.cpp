// A turn that breaks one of the line's bounds fails the test that met it on
// the modem's line too, though the line's end resets the program (and the
// count of breaches with it) before the test ends.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "ModemFixture.h"
#include "engine/TurnBound.h"

namespace {

// The modem's line meets such a turn halfway through its run (as a faulty
// choice of the scheduler would give it).
void MeetABreachOnTheModemLine() {
    ModemTest::Line line;
    int looks = 0;
    line.onEvents = [&] {
        if (++looks != 20) return;
        TurnBound::DeviceSet waiting{};
        waiting[4] = true;
        for (int i = 0; i < 3; ++i) TurnBound::TurnBegins(2, waiting);
    };
    line.RunMs(1000);
    ASSERT_GE(looks, 20) << "the line ran";
}

TEST(LinkBoundReport, ABreachOnTheModemLineFailsTheTestThatMetIt) {
    EXPECT_NONFATAL_FAILURE(MeetABreachOnTheModemLine(), "device 4 passed over 2 times");
    EXPECT_EQ(TurnBound::Breaches(), 0) << "the line's end reset the count: a look at the test's end sees none";
}

}  // namespace
