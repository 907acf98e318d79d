// The KV 676 command set and engine set-up: the set command's checksummed
// value, the lookup by code, the dictionary's states, the variant rules and
// the decoders of the status and alarm words.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>

#include "K676Fixture.h"
#include "families/k676/LcdImage676.h"
#include "families/k676/RemoteKV676.h"
#include "platform/Twips.h"
#include "engine/Core.h"

using namespace K676Test;
using namespace pH676Code;

namespace {

// Checks the engine side of the device against literal expected values: the commands it queues,
// the command table it fills, and the readings it takes out of raw answers. Most tests call Make,
// which writes the device record of slot Dev and runs InitDevEngine, then place a value in the
// slot's table row or queue a command and compare the result. Table, record and queues are shared
// globals, so the fixture resets them around each test, and loops that call Make again clear what
// the next case depends on. The last tests follow the display image from its raw bytes through a
// bitmap to the drawn picture.
class K676Code : public K676Fixture {};

// The last two characters are FFh minus the low byte of the character sum over address, "SET",
// code and value, in hex. For address 1, "01" gives 97, "SET" 236, "G27" 176 and "+00000005" 432;
// together 941 = 3ADh, and FFh - ADh = 52h. The address takes part in the sum but does not appear
// in the queued text, so only the checksum differs between the first four cases.
TEST_F(K676Code, SetCommandCarriesTheChecksumOfAddressMnemonicCodeAndValue) {
    struct Case {
        const char* what;
        int address;
        int entry;
        Variant value;
        const char* queued;
    } cases[] = {
        {"the worked example", 1, 59, Variant(5), "SETG27+0000000552"},
        {"address 0 sums \"00\"", 0, 59, Variant(5), "SETG27+0000000553"},
        {"address 12", 12, 59, Variant(5), "SETG27+0000000550"},
        {"no address sums \"100\"", 100, 59, Variant(5), "SETG27+0000000522"},
        {"a checksum below 10h keeps its leading zero", 7, 148, Variant(1), "SETO18+0*****On0A"},
    };
    for (const Case& c : cases) {
        Make("0540", c.address);
        // Emptied after Make and before the command, so that the size check and Queued()[0] see
        // this case's command alone, whatever set-up or an earlier case left behind.
        ClearQueues();
        Core::QueueDeviceCommand(Dev, Template::Set, c.entry, c.value, true);
        ASSERT_EQ(Queued().size(), 1u) << c.what;
        EXPECT_EQ(Queued()[0], c.queued) << c.what;
    }
}

TEST_F(K676Code, ANumberWithADecimalCommaIsSentAndKeptWithAPoint) {
    Make("0540", 1);
    std::string value = "+0000012,5";
    // A global setting; the fixture's ResetAll puts the point back, so later tests do not inherit
    // the comma.
    LocaleDecimal = ",";
    EXPECT_EQ(BuildSetPayload(Dev, Template::Set, 53, value), "+0000012.527");
    // The payload builder takes the value by reference and rewrites it, so the caller keeps the
    // text that was sent, without the checksum.
    EXPECT_EQ(value, "+0000012.5");
    std::string list = "+0****MTC";
    // Only the nine value characters are compared; the checksum follows them in the payload.
    EXPECT_EQ(BuildSetPayload(Dev, Template::Set, 47, list).substr(0, 9), "+0****MTC");
}

// Case is significant because F01 and f01 are two different rows, 205 and 352. A code that exists
// only in the other case, such as g00, is not found and gives -1.
TEST_F(K676Code, FindEntryByCodeRespectsLetterCase) {
    Make();
    const std::pair<const char*, int> cases[] = {{"G00", 46},  {"F01", 205}, {"f01", 352}, {"f67", 418},
                                                 {"f70", 421}, {"H00", 422}, {"C93", 431}, {"X99", -1},
                                                 {"g00", -1}};
    for (const auto& [code, entry] : cases) EXPECT_EQ(FindEntryByCode(Dev, code), entry) << code;
}

TEST_F(K676Code, DictionaryHas268UniqueCodesAndItsStates) {
    ASSERT_EQ(SetupCodes676().size(), 268u);
    std::set<std::string> codes;
    for (const SetupCode676& row : SetupCodes676()) codes.insert(row.code);
    EXPECT_EQ(codes.size(), 268u);
    // Read before Make so that the later comparison shows set-up leaves row 300, which lies
    // between dictionary rows, as it was.
    const std::string untouched = E(300).CodeText.ToText();
    Make("XXXX");  // no variant rules beyond the dictionary's
    EXPECT_EQ(E(46).State, 0);
    EXPECT_EQ(E(46).Requested, -1);
    EXPECT_EQ(E(46).Group, 3);
    EXPECT_EQ(E(47).Value.ToDouble(), 2);
    EXPECT_EQ(E(352).State, 0);
    EXPECT_EQ(E(352).Requested, 0);
    EXPECT_EQ(E(424).State, 3);
    EXPECT_EQ(E(424).Group, 3);
    EXPECT_EQ(E(424).Requested, 0);
    EXPECT_EQ(E(422).Requested, -1);
    EXPECT_EQ(E(300).CodeText.ToText(), untouched);
    EXPECT_EQ(E(300).State, 0);
    EXPECT_EQ(E(374).Digits, 9);
    EXPECT_EQ(E(52).Options[10], "180m");
    EXPECT_EQ(E(98).MinValue.ToDouble(), 0.1);
    // Counts the marks over the whole range, so together with the check of row 233 it proves that
    // no other row is marked.
    int marked = 0;
    for (int i = 46; i <= 431; ++i) marked += E(i).RefreshMark != 0 ? 1 : 0;
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(E(233).RefreshMark, -1);
    int notExchanged = 0;
    for (int i = 46; i <= 233; ++i) notExchanged += E(i).State == 0 ? 1 : 0;
    EXPECT_EQ(notExchanged, 1 + 1 + 5 + 20 + 12 + 2);  // 46, 50, 66..70, 91..110, 123..134, 231, 232
}

TEST_F(K676Code, VariantRules) {
    struct Case {
        const char* variant;
        int relays, outputs;
        int16_t maxCmd;
    } cases[] = {{"0540", 5, 4, 5}, {"0320", 3, 2, 5}, {"0999", 0, 0, 9}};
    for (const Case& c : cases) {
        // Make runs once per variant on the same slot, so rows, capabilities and limit are cleared
        // first; otherwise the unknown "0999" would show what "0320" left.
        for (CommandEntry& e : CommandTable[Dev]) e = CommandEntry{};
        Devices[Dev].Capabilities = {};
        // A preset that differs from the 5 of the known variants: a 9 afterwards means set-up did
        // not touch the limit.
        Devices[Dev].MaxCmdSent = 9;
        Make(c.variant);
        const DeviceRecord& r = Devices[Dev];
        EXPECT_EQ(r.Capabilities[Capability::Relays], c.relays) << c.variant;
        EXPECT_EQ(r.Capabilities[Capability::AnalogOutputs], c.outputs) << c.variant;
        EXPECT_EQ(r.MaxCmdSent, c.maxCmd) << c.variant;
        // Make sets this request flag to -1 just before the engine set-up, so 0 shows that the
        // set-up cleared it.
        EXPECT_EQ(r.ReqInstrSetting, 0) << c.variant;
        const bool known = c.relays != 0;
        EXPECT_EQ(E(92).State, 0) << c.variant;
        EXPECT_EQ(E(92).Requested, known ? 0 : -1) << c.variant;
        EXPECT_EQ(E(210).RefreshMark, known ? -1 : 0) << c.variant;
        EXPECT_EQ(E(58).RefreshMark, known ? -1 : 0) << c.variant;
    }
}

// The status is hex text: the first four digits are word A, the next up to four word B. In A, bit
// 15 is relay 0, bit 12 the alarm relay, and bits 13 and 14 form the control state: 6000h gives 3,
// 2000h gives 1, and 5000h gives 2 with the alarm relay on. Flags are -1 for on and 0 for off. The
// words fail separately, so an unreadable A still leaves B decoded.
TEST_F(K676Code, StatusWordDecoders) {
    Make();
    struct Case {
        const char* status;
        int16_t relay0, relay1, relay4, alarmRelay, hold, probeChanged, setup, b0or7, b12, b15;
        uint8_t control, remote, b14;
    } cases[] = {
        {"0000000000", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0},
        {"80000000", -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0},
        {"0F000000", 0, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0},
        {"60000000", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 2, 0},
        {"20000000", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0},
        {"50000000", 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 2, 2, 0},
        {"0000FFFF", 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, 0, 0, 2},
        {"0000ffff", 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, 0, 0, 2},
        {"00000400", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0},
        {"00000800", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0},
        {"0000", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // no word B: the neutral status
        {"00000", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0},
        {"80XY0400", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0},  // word A unreadable
        {"8000zz", -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},   // word B unreadable: the neutral status
    };
    for (const Case& c : cases) {
        E(7).Value = Variant(std::string(c.status));
        EXPECT_EQ(IsRelayOn(Dev, 0), c.relay0) << c.status;
        EXPECT_EQ(IsRelayOn(Dev, 1), c.relay1) << c.status;
        EXPECT_EQ(IsRelayOn(Dev, 4), c.relay4) << c.status;
        // Relay indexes run from 0 to 4; an index past them reads as off, even with other bits
        // set.
        EXPECT_EQ(IsRelayOn(Dev, 5), 0) << c.status;
        EXPECT_EQ(IsAlarmRelayOn(Dev), c.alarmRelay) << c.status;
        EXPECT_EQ(IsHoldOn(Dev), c.hold) << c.status;
        EXPECT_EQ(IsProbeChanged(Dev), c.probeChanged) << c.status;
        EXPECT_EQ(IsSetupUpdateNeeded(Dev), c.setup) << c.status;
        EXPECT_EQ(PH676Family::IsSetupUpdateNeeded(Dev), c.setup != 0) << c.status;
        EXPECT_EQ(IsStatusB0Or7Set(Dev), c.b0or7) << c.status;
        EXPECT_EQ(IsStatusB12Set(Dev), c.b12) << c.status;
        EXPECT_EQ(IsStatusB15Set(Dev), c.b15) << c.status;
        EXPECT_EQ(GetControlRelayState(Dev), c.control) << c.status;
        EXPECT_EQ(GetRemoteStatus(Dev), c.remote) << c.status;
        EXPECT_EQ(GetStatusB14Code(Dev), c.b14) << c.status;
    }
}

// The word is a decimal number tested bit by bit: 524288 is 2 to the power 19, so bit 19 is set
// and bit 18 is not. An empty value or a text that is no number counts as no alarm.
TEST_F(K676Code, AlarmWordBits) {
    Make();
    struct Case {
        Variant word;
        int bit;
        int16_t set;
    } cases[] = {{Variant(524288), 19, -1}, {Variant(524288), 18, 0}, {Variant(16384), 14, -1},
                 {Variant(), 19, 0},        {Variant("abc"), 0, 0},   {Variant(2147483647), 30, -1}};
    for (const Case& c : cases) {
        E(8).Value = c.word;
        EXPECT_EQ(IsAlarmBitSet(Dev, c.bit), c.set) << c.word.ToText() << " bit " << c.bit;
    }
}

// Resolution rows lie six apart, from 214 to 232. A resolution without a format, such as 0.001,
// gives an empty string rather than a default format.
TEST_F(K676Code, ResolutionAndItsFormat) {
    EXPECT_EQ(ResolutionEntry(Reading::Primary), 214);
    EXPECT_EQ(ResolutionEntry(Reading::Temperature), 220);
    EXPECT_EQ(ResolutionEntry(Reading::Aux1), 226);
    EXPECT_EQ(ResolutionEntry(Reading::Aux2), 232);
    EXPECT_EQ(ReadingEntry(Reading::Aux1), 2);
    EXPECT_EQ(FormatOfResolution(1), "###0");
    EXPECT_EQ(FormatOfResolution(0.1), "###0.0");
    EXPECT_EQ(FormatOfResolution(0.01), "###0.00");
    EXPECT_EQ(FormatOfResolution(0.001), "");
}

TEST_F(K676Code, BitmapOfTheDisplayImage) {
    std::string image(1024, '\0');
    // Sixteen different bytes in the second row of 16, so a reversed, inverted or shifted row
    // would fail the comparison below.
    for (int x = 0; x < 16; ++x) image[static_cast<size_t>(16 + x)] = static_cast<char>(0xA5 ^ x);  // row 1
    const std::string bmp = BuildLCDBitmap(image + "extra bytes are ignored");
    // 14 bytes of file header, 40 of info header and 8 for two colours make 62; 128 x 64 pixels at
    // one bit each add 1024.
    ASSERT_EQ(bmp.size(), 1086u);
    // Bitmap fields are little-endian, so the bytes are joined from the highest down. The cast to
    // unsigned char keeps bytes of 80h and above from being sign-extended.
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bmp[at + static_cast<size_t>(i)]);
        return v;
    };
    auto u16 = [&](size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(bmp[at]) | (static_cast<unsigned char>(bmp[at + 1]) << 8)); };
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    const std::pair<size_t, uint32_t> fields[] = {{2, 1086}, {6, 0},    {10, 62},   {14, 40},   {18, 128},
                                                  {22, 0xFFFFFFC0u},     {30, 0},    {34, 1024}, {38, 3780},
                                                  {42, 3780},            {46, 2},    {50, 0},    {54, 0},
                                                  {58, 0x00AFE366u}};
    // The height at offset 22 is -64 in two's complement, which marks the rows as stored top-down.
    // That is why image rows can be copied in order, and 16 bytes per row need no padding.
    for (const auto& [at, value] : fields) EXPECT_EQ(u32(at), value) << "offset " << at;
    EXPECT_EQ(u16(26), 1u);
    EXPECT_EQ(u16(28), 1u);
    EXPECT_EQ(bmp.substr(62 + 16, 16), image.substr(16, 16)) << "row 1 as given, top-down";
    // Surplus bytes are dropped, but an image even one byte short is refused.
    EXPECT_THROW(BuildLCDBitmap(std::string(1023, '\0')), std::invalid_argument);
}

// The keypad's picture area is not twice as wide as high: the controller's
// display is drawn at its own proportions, every pixel square, not stretched.
TEST_F(K676Code, TheDisplayPictureKeepsTheDisplaysProportions) {
    Make();
    E(Entry::Image).Value = Variant(std::string(1024, '\xFF'));  // every pixel lit
    E(Entry::Image).Valid = -1;
    LcdImageDisplay display(Dev, nullptr);
    // The area is about 1.46 times as wide as high, so a picture stretched to fill it would miss
    // the 2:1 of a 128 x 64 display.
    display.resize(Platform::TwipsToPixels(5295), Platform::TwipsToPixels(3615));
    display.DrawNextImage();
    ASSERT_FALSE(display.Picture().isNull());
    const QImage shot = display.grab().toImage();
    // The box starts inside out; if no pixel has the lit colour, right stays below left and the
    // check after the loop reports it.
    int left = shot.width(), right = -1, top = shot.height(), bottom = -1;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) == qRgb(175, 227, 102)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left) << "nothing drawn";
    const int width = right - left + 1, height = bottom - top + 1;
    // The tolerance leaves room for rounding to whole pixels.
    EXPECT_NEAR(static_cast<double>(width) / height, 2.0, 0.05) << width << " x " << height;
    // One side must fill the area, so a picture with the right proportions that is drawn too small
    // also fails.
    EXPECT_TRUE(width == shot.width() || height == shot.height()) << "as large as the area takes it";
}

}  // namespace
