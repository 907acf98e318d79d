// The status and alarm words of the KV 671 and KV 880 controllers: their
// decoders, the active alarm list and the display's three message lines.
#include "K671Fixture.h"

#include "families/common/status/StatusDecoding671.h"

using namespace K671Test;
using namespace pH671Code;

namespace {

// Status and Alarms write a whole word as decimal text into entries 7 and 8, and the decoders then
// need no more than the device number. NumberTexts lets an expected line name its text by number,
// as in T4165, so the tests do not depend on a language.
class StatusDecoding671Test : public K671Fixture {
protected:
    void SetUp() override {
        K671Fixture::SetUp();
        NumberTexts();
    }
    void Status(int word) { Store(7, std::to_string(word)); }
    void Alarms(int word) { Store(8, std::to_string(word)); }
};

TEST_F(StatusDecoding671Test, StatusWordBits) {
    // The int16_t flags use -1 for on and 0 for off. red and setup have three states, 0, 1 and 2,
    // because two bits decide each of them.
    struct Case {
        int word;
        int16_t green;
        int red, setup;
        std::array<int16_t, 4> relays;
        int16_t hold, holdOutput, calibration, setupUpdate, calibrationRequest;
    };
    // Bit 2 switches the red LED on and bit 1 modifies it: 0x0004 gives 1, 0x0006 gives 2. Bits 10
    // and 9 work the same way for setup. Relay n is bit n + 3, so 0x0028, bits 3 and 5, means
    // relays 0 and 2.
    const Case cases[] = {
        {0x0000, 0, 0, 0, {0, 0, 0, 0}, 0, 0, 0, 0, 0},
        {0x0001, -1, 0, 0, {0, 0, 0, 0}, 0, 0, 0, 0, 0},
        {0x0002, 0, 0, 0, {0, 0, 0, 0}, 0, 0, 0, 0, 0},      // bit 1 alone: red LED off
        {0x0004, 0, 1, 0, {0, 0, 0, 0}, 0, 0, 0, 0, 0},
        {0x0006, 0, 2, 0, {0, 0, 0, 0}, 0, 0, 0, 0, 0},
        {0x0028, 0, 0, 0, {-1, 0, -1, 0}, 0, 0, 0, 0, 0},
        {0x0050, 0, 0, 0, {0, -1, 0, -1}, 0, 0, 0, 0, 0},
        {0x0200, 0, 0, 0, {0, 0, 0, 0}, 0, 0, 0, 0, 0},      // bit 9 alone: setup inactive
        {0x0400, 0, 0, 1, {0, 0, 0, 0}, 0, 0, 0, 0, 0},
        {0x0600, 0, 0, 2, {0, 0, 0, 0}, 0, 0, 0, 0, 0},
        {0x4880, 0, 0, 0, {0, 0, 0, 0}, -1, -1, -1, 0, 0},
        {0x3100, 0, 0, 0, {0, 0, 0, 0}, 0, 0, 0, -1, -1},
        {0xFFFF, -1, 2, 2, {-1, -1, -1, -1}, -1, -1, -1, -1, -1},
    };
    Make("DI671", "224");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        Status(c.word);
        EXPECT_EQ(IsGreenLedOn(Dev), c.green);
        EXPECT_EQ(GetRedLedState(Dev), c.red);
        EXPECT_EQ(GetSetupMode(Dev), c.setup);
        for (int n = 0; n < 4; ++n) EXPECT_EQ(IsRelayOn(Dev, n), c.relays[static_cast<size_t>(n)]) << n;
        // Without a range check index 4 would read bit 7, which is set in 0x4880, and index -1
        // would read bit 2, set in 0x0004. Both must give 0 for those words too.
        EXPECT_EQ(IsRelayOn(Dev, 4), 0);
        EXPECT_EQ(IsRelayOn(Dev, -1), 0);
        EXPECT_EQ(IsHoldModeOn(Dev), c.hold);
        EXPECT_EQ(IsHoldOutputOn(Dev), c.holdOutput);
        EXPECT_EQ(IsCalibrationUnlocked(Dev), c.calibration);
        EXPECT_EQ(IsSetupUpdateNeeded(Dev), c.setupUpdate);
        EXPECT_EQ(IsCalibrationRequestNeeded(Dev), c.calibrationRequest);
    }
    EXPECT_THROW(IsGreenLedOn(32), std::out_of_range);
    // A stored text that is no number raises an exception; it is not read as a word with all bits
    // clear.
    Store(7, "not a number");
    EXPECT_THROW(IsGreenLedOn(Dev), std::invalid_argument);
}

TEST_F(StatusDecoding671Test, ActiveAlarmList) {
    struct Case {
        const char* variant;
        int word;
        std::vector<std::string> lines;
    };
    // Bit n up to 14 gives text 4150 + n, so bit 9 gives 4159. Bit 15 gives 4167, and its line
    // stands between those of bits 9 and 10: 0x8200 lists 4159 first, 0x8400 lists 4167 first. No
    // bit set gives 4165, and variant 910 has 4395 for bit 8.
    const Case cases[] = {
        {"224", 0x0000, {" ", "    T4165"}},
        {"224", 0x8200, {" ", "    T4159", "    T4167"}},
        {"224", 0x8400, {" ", "    T4167", "    T4160"}},
        {"224", 0x10000, {" ", "    T4167"}},  // bit 16 alone counts as bit 15
        {"224", 0x0101, {" ", "    T4150", "    T4158"}},
        {"910", 0x0100, {" ", "    T4395"}},
        {"224", 0x7FFF,
         {" ", "    T4150", "    T4151", "    T4152", "    T4153", "    T4154", "    T4155", "    T4156",
          "    T4157", "    T4158", "    T4159", "    T4160", "    T4161", "    T4162", "    T4163", "    T4164"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        // The variant changes between cases, so the device is built anew, and the numbered texts
        // are set again after the reset as in SetUp.
        ResetAll();
        NumberTexts();
        Make("DI671", c.variant);
        Alarms(c.word);
        EXPECT_EQ(ActiveAlarmLines(Dev), c.lines);
    }
    EXPECT_EQ(IsAlarmBitSet(Dev, 16), 0);
}

TEST_F(StatusDecoding671Test, DisplayMessageLines) {
    // Keeps the calls in order, so the test can check how many lines were reported and in which
    // sequence as well as their contents.
    struct Recorder : DisplayMessagesView {
        void ShowDisplayMessage(int line, const DisplayMessageLine& m) override { shown.push_back({line, m}); }
        std::vector<std::pair<int, DisplayMessageLine>> shown;
    };
    using L = DisplayMessageLine;
    struct Case {
        int word;
        std::array<L, 3> lines;
    };
    // Bit 10 opens the first line and bit 9 changes its text from T72 to T73; bit 9 alone shows
    // nothing. Bits 14 and 7 share the second line, joined by a blank with T75 in front. Bit 11
    // has the third line to itself.
    const Case cases[] = {
        {0x0000, {L{}, L{}, L{}}},
        {0x0400, {L{true, "T72"}, L{}, L{}}},
        {0x0600, {L{true, "T73"}, L{}, L{}}},
        {0x0200, {L{}, L{}, L{}}},
        {0x4080, {L{}, L{true, "T75 T71"}, L{}}},
        {0x4000, {L{}, L{true, "T75"}, L{}}},
        {0x0080, {L{}, L{true, "T71"}, L{}}},
        {0x0800, {L{}, L{}, L{true, "T74"}}},
    };
    Make("DI671", "224");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        Status(c.word);
        Recorder view;
        UpdateLcdMessages(Dev, view);
        // Empty lines are reported too, which lets a view take down a message that has ended.
        // ASSERT stops here because the loop indexes three elements.
        ASSERT_EQ(view.shown.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(view.shown[static_cast<size_t>(i)].first, i);
            EXPECT_EQ(view.shown[static_cast<size_t>(i)].second, c.lines[static_cast<size_t>(i)]) << "line " << i;
        }
    }
}

}  // namespace
