// The display answer of the KV 671 and KV 880 controllers: its framing and
// checksum, the two images, the counters that turn good, bad and missing
// answers into the remote keypad's display status, the scaling of the segment
// pictures, and the remote-keypad mode's snapshot of the poll flags.
#include <gtest/gtest.h>

#include <string>

#include "EngineReset.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "families/common/keypad/LCD.h"
#include "families/common/keypad/Remote.h"

namespace {

constexpr int Dev = 3;

// 20 segment bytes followed by the checksum that fits them (or another one).
std::string Answer(const std::string& segments, int sumShift = 0) {
    return segments + static_cast<char>(LCD::Checksum(segments) + sumShift);
}

std::string Bytes(unsigned char first, unsigned char rest = 0) {
    std::string s(20, static_cast<char>(rest));
    s[0] = static_cast<char>(first);
    return s;
}

class DisplayAnswer : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::ResetEngineState(); }
    void TearDown() override { TestSupport::ResetEngineState(); }
    static KeypadLineState& State() { return KeypadStates[Dev]; }
    static CommandEntry& Display() { return CommandTable[Dev][10]; }
};

TEST_F(DisplayAnswer, ChecksumAndFraming) {
    EXPECT_EQ(LCD::Checksum(std::string(20, '\0')), 0) << "a sum of 0 gives 0";
    std::string bytes(20, '\0');
    bytes[0] = static_cast<char>(0xFF);
    bytes[1] = static_cast<char>(0xFF);
    bytes[2] = 1;  // 0x1FF: the sum is 255 modulo 256
    EXPECT_EQ(LCD::Checksum(bytes), 1);

    const std::string good = Answer(Bytes(0x01));
    struct Case {
        std::string text;
        bool framed;
    };
    const Case cases[] = {
        {good, true},
        {good.substr(0, 20), false},
        {good + '\x03', true},   // a 22nd character that is ETX
        {good + 'x', false},
        {good + "\x03zz", true},
    };
    for (const Case& c : cases) EXPECT_EQ(LCD::IsLcdReplyFramed(c.text, Dev), c.framed) << c.text.size();
    EXPECT_EQ(LCD::RebuildLcdReply("ab", 7), std::string("07\x02" "ab\x03"));
}

TEST_F(DisplayAnswer, AcceptedImagesLightTheirSegments) {
    std::string segments(20, '\0');
    segments[0] = 0x01;                      // segment 0 of the first image
    segments[9] = static_cast<char>(0x80);   // segment 79
    segments[10] = 0x01;                     // segment 0 of the second image
    std::string text = Answer(segments);
    State().WaitForLCDResponse = true;
    EXPECT_TRUE(LCD::AcceptLcdReply(text, Dev));
    EXPECT_EQ(text.size(), 25u) << "the text becomes the frame";
    const LCD::SegmentImages& images = LCD::Images();
    EXPECT_TRUE(images.ImageReady);
    EXPECT_FALSE(State().WaitForLCDResponse);
    EXPECT_TRUE(LCD::SegmentLit(images.FirstImage, 0));
    EXPECT_TRUE(LCD::SegmentLit(images.FirstImage, 79));
    EXPECT_FALSE(LCD::SegmentLit(images.FirstImage, 1));
    EXPECT_TRUE(LCD::SegmentLit(images.SecondImage, 0));
    EXPECT_FALSE(LCD::SegmentLit(images.SecondImage, 79));

    // A wrong sum stores nothing.
    std::string bad = Answer(Bytes(0x7F), 1);
    State().WaitForLCDResponse = true;
    EXPECT_FALSE(LCD::AcceptLcdReply(bad, Dev));
    EXPECT_TRUE(LCD::SegmentLit(images.FirstImage, 0));
    EXPECT_FALSE(LCD::SegmentLit(images.FirstImage, 3));
    EXPECT_TRUE(State().WaitForLCDResponse);
}

TEST_F(DisplayAnswer, RunsOfAnswersBecomeTheKeypadsStatus) {
    Devices[Dev].KeypadWindowOpen = -1;
    const std::string good = Answer(Bytes(0x12)), bad = Answer(Bytes(0x12), 1);
    struct Step {
        std::string answer;
        int status;  // RemoteControlLCDStatus afterwards
    };
    State().RemoteControlLCDStatus = 3;  // carried over from the last opening
    LCD::StartKeypadSession(Dev);
    // Three good answers change nothing; the fourth reports good answers.
    for (const Step& s : {Step{good, 3}, Step{good, 3}, Step{good, 3}, Step{good, 1}, Step{good, 1}}) {
        EXPECT_TRUE(LCD::AcceptDisplayAnswer(Dev, s.answer));
        EXPECT_EQ(State().RemoteControlLCDStatus, s.status);
    }
    EXPECT_EQ(Display().Value.ToText(), good) << "stored while the keypad is open";
    // Three bad sums report bad answers (a framed answer is still taken).
    for (const Step& s : {Step{bad, 1}, Step{bad, 1}, Step{bad, 3}}) {
        EXPECT_TRUE(LCD::AcceptDisplayAnswer(Dev, s.answer));
        EXPECT_EQ(State().RemoteControlLCDStatus, s.status);
        EXPECT_EQ(Display().Valid, -1);
    }
    // Not when a request went unanswered meanwhile.
    LCD::StartKeypadSession(Dev);
    State().RemoteControlLCDStatus = 2;
    State().LcdAnswers.NoAnswerCount = 1;
    for (int i = 0; i < 3; ++i) LCD::AcceptDisplayAnswer(Dev, bad);
    EXPECT_EQ(State().RemoteControlLCDStatus, 2);

    // An answer not framed is refused and marked in error.
    EXPECT_FALSE(LCD::AcceptDisplayAnswer(Dev, good.substr(0, 15)));
    EXPECT_EQ(Display().Valid, 0);
    EXPECT_EQ(Display().ErrorFlag, -1);

    // With the keypad closed a framed answer is taken without being stored.
    Devices[Dev].KeypadWindowOpen = 0;
    Display().Value = Variant("kept");
    EXPECT_TRUE(LCD::AcceptDisplayAnswer(Dev, good));
    EXPECT_EQ(Display().Value.ToText(), "kept");
    EXPECT_EQ(Display().Valid, -1);

    // A counter above 100 starts again at 4.
    Devices[Dev].KeypadWindowOpen = -1;
    State().LcdAnswers = {};
    State().LcdAnswers.BadCount = 101;
    LCD::AcceptDisplayAnswer(Dev, bad);
    EXPECT_EQ(State().LcdAnswers.BadCount, 5);
}

TEST_F(DisplayAnswer, SegmentPicturesScaleIntoTheDisplay) {
    EXPECT_EQ(LCD::ScaleSegmentPlace({1000, 300, 1500, 240}), (LCD::SegmentPlace{340, 165, 825, 132}));
    EXPECT_EQ(LCD::ScaleSegmentPlace({10, 1, 1, 1}), (LCD::SegmentPlace{-204, 1, 1, 1})) << "halves go up";
}

TEST_F(DisplayAnswer, PollFlagsAreKeptAndPutBack) {
    DeviceRecord& r = Devices[Dev];
    auto& table = CommandTable[Dev];
    table[1].Requested = table[2].Requested = table[3].Requested = -1;
    table[60].Requested = -1;
    table[7].Requested = 0;
    r.ParamReq1 = r.ParamReq2 = r.ParamReq3 = -1;
    Remote::SaveParameterPollFlags(Dev);
    Remote::SuspendParameterPolling(Dev);
    Remote::EnableStatusAndLcdPolling(Dev);
    for (int e : {1, 2, 3, 60}) EXPECT_EQ(table[e].Requested, 0) << e;
    EXPECT_EQ(r.ParamReq2, 0);
    EXPECT_EQ(table[7].Requested, -1);
    EXPECT_EQ(table[10].Requested, -1);
    EXPECT_EQ(table[10].Supported, -1);

    // pH mode without the mV on the display: the mV reading is no longer polled.
    table[46].Value = Variant(0);
    r.NeedmVOnLCD = 0;
    Remote::RestoreParameterPollFlags(Dev);
    EXPECT_EQ(table[60].Requested, -1);
    EXPECT_EQ(table[7].Requested, 0) << "as it was";
    EXPECT_EQ(table[2].Requested, 0);
    EXPECT_EQ(r.ParamReq2, 0);
    EXPECT_EQ(r.ParamReq1, -1);
    EXPECT_EQ(r.ParamReq3, -1);

    // In ORP mode the mV reading is as it was kept.
    Remote::SaveParameterPollFlags(Dev);  // mV off now
    table[2].Requested = -1;
    Remote::SaveParameterPollFlags(Dev);
    table[46].Value = Variant(1);
    Remote::SuspendParameterPolling(Dev);
    Remote::RestoreParameterPollFlags(Dev);
    EXPECT_EQ(table[2].Requested, -1);
    EXPECT_EQ(r.ParamReq2, -1);
}

}  // namespace
