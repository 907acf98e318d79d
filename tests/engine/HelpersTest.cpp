// The hex and text conversions shared with the device windows.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/Float.h"
#include "engine/HexHelpers.h"
#include "engine/Trace.h"
#include "engine/EngineState.h"
#include "TestSupport.h"
#include "engine/Variant.h"

namespace {

TEST(Helpers, HexConversions) {
    // The expected values fit a non-hex character counting as -1 in its place: "1G" is 16 - 1 =
    // 15.
    struct { std::string text; double number; std::string upper; } numbers[] = {
        {"1a2F", 6703, "1A2F"}, {"", 0, ""}, {"FFFF", 65535, "FFFF"}, {"G", -1, "G"}, {"1G", 15, "1G"},
    };
    for (auto& c : numbers) {
        std::string t = c.text;
        EXPECT_EQ(Global::HexToNumber(t), c.number) << c.text;
        EXPECT_EQ(t, c.upper) << "the caller's text is upper-cased";
    }
    // Exactly two hex digits are needed; anything else gives 0, the same as a true zero.
    struct { std::string text; int value; } bytes[] = {{"ff", 255}, {"0A", 10}, {"A", 0}, {"0G", 0}, {"123", 0}};
    for (auto& c : bytes) EXPECT_EQ(Global::HexByteToInt(c.text), c.value) << c.text;
    // The first reading is unsigned, the second swaps the bytes and is signed: "0180" becomes
    // 8001h, 32769 - 65536 = -32767. A text of the wrong length gives 999999 in both, and so does
    // a swapped 8000h in the second.
    struct { std::string text; long be, le; } words[] = {
        {"1234", 0x1234, 0x3412}, {"ffff", 65535, -1}, {"0080", 0x0080, 999999},
        {"0180", 0x0180, -32767}, {"0000", 0, 0}, {"123", 999999, 999999},
    };
    for (auto& c : words) {
        EXPECT_EQ(Global::HexWordToInt(c.text), c.be) << c.text;
        EXPECT_EQ(Global::HexWordLeToInt(c.text), c.le) << c.text;
    }
    EXPECT_EQ(Global::HexWordLeToInt("0080"), 999999) << "the marker of no value";
    EXPECT_EQ(Global::HexWordLeToInt("0081"), 33024 - 65536);
}

TEST(Helpers, ModbusHexAndLrc) {
    EXPECT_EQ(Float::ComputeLrc("010300000005"), "F7");
    EXPECT_EQ(Float::ComputeLrc("0110101600010100"), "C7");
    EXPECT_EQ(Float::ComputeLrc(""), "00");
    EXPECT_EQ(Float::ByteToHex(10), "0A");
    // A negative number is written as its 16-bit two's complement.
    EXPECT_EQ(Float::WordToHex(-1), "FFFF");
    EXPECT_EQ(Float::WordToHex(4660), "1234");
    EXPECT_EQ(Float::HexToBytes("41004243"), std::string("A\0BC", 4));
}

TEST(Helpers, TextFieldsAndNumbers) {
    EXPECT_EQ(Global::ToBinaryText(10), "1010");
    EXPECT_EQ(Global::ToBinaryText(0), "0");
    EXPECT_EQ(Global::ToBinaryText(-4), "0");
    // The literal is split after each \0 because digits behind it would be read as part of an
    // octal escape.
    const std::string id("QMA26\0" "01\0" "1.3e", 13);
    EXPECT_EQ(Global::GetNulSeparatedField(id, 0), "QMA26");
    // A negative index gives the first field; one past the last gives an empty text.
    EXPECT_EQ(Global::GetNulSeparatedField(id, -1), "QMA26");
    EXPECT_EQ(Global::GetNulSeparatedField(id, 2), "1.3e");
    EXPECT_EQ(Global::GetNulSeparatedField(id, 3), "");
    // 41200000h is 10 as an IEEE single, highest byte first. Fewer than four bytes give 0.
    EXPECT_FLOAT_EQ(CelvoxPI::BytesToSingle(std::string("\x41\x20\x00\x00", 4)), 10.0f);
    EXPECT_EQ(CelvoxPI::BytesToSingle("AB"), 0.0f);
    EXPECT_EQ(Variant("7,5").ToDouble(), 7.5);
    EXPECT_EQ(Variant(" -12 ").ToDouble(), -12);
    EXPECT_FALSE(Variant("1.2.3").ToNumber());
    EXPECT_FALSE(Variant("N").ToNumber());
    EXPECT_EQ(Variant(7.5).ToText(), "7.5");
    EXPECT_EQ(Variant(3.0).ToText(), "3");
}

TEST(Helpers, TraceShowsControlCharactersAsHex) {
    EXPECT_EQ(Trace::Printable(std::string("05\x02" "A\x03\r", 6)), "05<02>A<03><0D>");
}

TEST(Helpers, DebugTraceOnlyInDebugModeAndKeptSmall) {
    TestSupport::TempProgramFolder folder(false);
    TestSupport::ScopedManualClock clock;
    DebugMode = 0;
    Global::TraceSent("05MDR");
    EXPECT_FALSE(folder.Exists("debug.log"));
    DebugMode = -1;
    // One byte over the limit, so the next trace line replaces the old content.
    folder.WriteFile("debug.log", std::string(2000001, 'x'));
    Global::TraceSent("05MDR\r");
    // The 6 counts the bytes sent, with the carriage return as one although it is shown as <0D>.
    EXPECT_EQ(folder.ReadFile("debug.log"), "12:00:00.000 6 05MDR<0D>\n") << "a file over 2,000,000 bytes starts anew";
    Global::TraceSent("x---");
    Global::TraceSent("---");
    // A text that starts with dashes is written indented, without time or count.
    EXPECT_EQ(folder.ReadFile("debug.log"), "12:00:00.000 6 05MDR<0D>\n12:00:00.000 4 x---\n  ---\n");
    DebugMode = 0;
}

// A swallowed failure leaves a line a field engineer can read: the step given
// up and, for a std::exception, its text; nothing outside the debug mode.
TEST(Helpers, GivenUpStepTracedWithItsReasonInDebugModeOnly) {
    TestSupport::TempProgramFolder folder(false);
    TestSupport::ScopedManualClock clock;
    // GaveUp receives just the name of the step, so it must be called inside the catch block,
    // where the exception being handled can still be looked up.
    const auto giveUp = [](const std::function<void()>& fail) {
        try {
            fail();
        } catch (...) {
            Trace::GaveUp("reading the sheet");
        }
    };
    DebugMode = 0;
    giveUp([] { throw std::runtime_error("no such sheet"); });
    EXPECT_FALSE(folder.Exists("debug.log"));
    DebugMode = -1;
    giveUp([] { throw std::runtime_error("no such sheet"); });
    giveUp([] { throw 5; });
    // No exception is being handled here, and a bare rethrow would end the program; the step is
    // still logged, without a reason.
    Trace::GaveUp("outside any catch");
    DebugMode = 0;
    EXPECT_EQ(folder.ReadFile("debug.log"),
              "12:00:00.000 gave up reading the sheet: no such sheet\n"
              "12:00:00.000 gave up reading the sheet\n"
              "12:00:00.000 gave up outside any catch\n");
}

}  // namespace
