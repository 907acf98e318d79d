/*
 * Checks display answers, keeps the two segment images of the last good one and derives the
 * keypad's display status from counters. AcceptDisplayAnswer tests the framing first, then, while
 * the keypad window is open, has AcceptLcdReply verify the checksum and store the images. The
 * images are shared by all devices, whereas counters and status are kept per device, so
 * StartKeypadSession must run before another device's keypad draws.
 */
#include "families/common/keypad/LCD.h"

#include <cmath>
#include <cstdio>

#include "platform/StateRegistry.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "platform/TextHelpers.h"

namespace LCD {

namespace {

constexpr int DisplayEntry = 10;
// Two device digits, STX, 20 segment bytes, the checksum and ETX: 2 + 1 + 20 + 1 + 1 = 25.
constexpr int FrameLength = 25;

SegmentImages images;  // the display images read from every device
KV_REGISTER_START_VALUE(images, {});

SegmentImages& Store() { return images; }

// A counter that stands above 100 starts again at 4 before it is increased.
void Count(int16_t& counter) {
    // Keeps the counter from overflowing while it stays above the threshold of 2: 101 becomes 4
    // and then 5.
    if (counter > 100) counter = 4;
    ++counter;
}

}  // namespace

std::string RebuildLcdReply(const std::string& text, int device) {
    return TextHelpers::TwoDigits(device) + STX + text + ETX;
}

bool IsLcdReplyFramed(const std::string& text, int device) {
    const std::string f = RebuildLcdReply(text, device);
    if (f.size() < FrameLength) return false;
    return f[2] == STX && f[FrameLength - 1] == ETX;
}

unsigned char Checksum(const std::string& segmentBytes) {
    unsigned s = 0;
    for (size_t i = 0; i < SegmentBytes && i < segmentBytes.size(); ++i)
        s = (s + static_cast<unsigned char>(segmentBytes[i])) % 256;
    // A sum of 300 is kept as 44 and gives 212; the outer modulo turns 256 into 0 when the sum is
    // 0.
    return static_cast<unsigned char>((256 - s) % 256);
}

bool AcceptLcdReply(std::string& text, int device) {
    text = RebuildLcdReply(text, device);
    if (text.size() < FrameLength) return false;
    if (Checksum(text.substr(3, SegmentBytes)) != static_cast<unsigned char>(text[23])) return false;
    SegmentImages& images = Store();
    images.FirstImage = text.substr(3, 10);
    images.SecondImage = text.substr(13, 10);
    images.ImageReady = true;
    if (device >= 1 && device <= MaxDevices) KeypadStates[static_cast<size_t>(device)].WaitForLCDResponse = false;
    return true;
}

SegmentImages& Images() { return Store(); }

bool SegmentLit(const std::string& image, int segment) {
    if (segment < 0 || segment >= Segments) return false;
    const size_t byte = static_cast<size_t>(segment / 8);
    if (byte >= image.size()) return false;
    return (static_cast<unsigned char>(image[byte]) >> (segment % 8) & 1) != 0;
}

bool AcceptDisplayAnswer(int device, const std::string& answer) {
    CommandEntry& e = CommandTable.at(static_cast<size_t>(device)).at(DisplayEntry);
    if (!IsLcdReplyFramed(answer, device)) {
        e.Valid = 0;
        e.ErrorFlag = -1;
        return false;
    }
    if (Devices.at(static_cast<size_t>(device)).KeypadWindowOpen != 0) {
        e.Value = Variant(answer);
        KeypadLineState& state = KeypadStates[static_cast<size_t>(device)];
        LcdAnswerCountersT& c = state.LcdAnswers;
        std::string frame = e.Value.ToText();
        if (AcceptLcdReply(frame, device)) {
            // The first three good answers only raise GoodCount to 3; the fourth sets status 1.
            // GoodCount is not reset by bad answers, so after a bad run a single good answer
            // restores status 1, while BadCount is cleared only once GoodRunCount reaches 3.
            if (c.GoodCount > 2 || c.GoodRunCount > 2) {
                Count(c.GoodRunCount);
                state.RemoteControlLCDStatus = 1;
                if (c.GoodRunCount > 2) c.BadCount = 0;
                if (c.GoodCount > 2) c.NoAnswerCount = 0;
            } else {
                Count(c.GoodCount);
            }
        } else {
            Count(c.BadCount);
            if (c.BadCount > 2) {
                c.GoodRunCount = 0;
                if (c.NoAnswerCount == 0) state.RemoteControlLCDStatus = 3;
            }
        }
    }
    // Framing alone decides the entry's validity; a wrong checksum only shows in the counters.
    e.Valid = -1;
    e.ErrorFlag = 0;
    return true;
}

void StartKeypadSession(int device) {
    SegmentImages& images = Store();
    images.FirstImage.clear();
    images.SecondImage.clear();
    if (device >= 1 && device <= MaxDevices) KeypadStates[static_cast<size_t>(device)].LcdAnswers = {};
}

SegmentPlace ScaleSegmentPlace(const SegmentPlace& d) {
    // A designed left of 700 becomes 385, then 175 after the shift.
    auto scaled = [](int v) { return static_cast<int>(std::trunc(v * 0.55 + 0.5)); };
    return {scaled(d.left) - 210, scaled(d.top), scaled(d.width), scaled(d.height)};
}

}  // namespace LCD

