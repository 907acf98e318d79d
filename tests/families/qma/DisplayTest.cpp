// The analyzer's front panel as its rules compute it: the firmware's redraw,
// the readings' formats, the controller-mode and measuring-state lines, and the
// lamps with their blink.
#include "QMAFixture.h"
#include "families/qma/QMADisplay.h"
#include "registry/NetConfig.h"
#include "services/LanguageTexts.h"

using namespace QMADisplay;
using QMATest::Dev;

namespace {

// Drives the display rules directly: a test writes raw command entries for one analyzer, calls a
// rule function and compares the texts or colours it returns. Entries 1 to 4 hold halogen, pH,
// temperature and mV, entries 175 and 177 can hold back pH and temperature, and entries 6, 7, 8
// and 76 feed the lamps. State flags follow the -1 for true, 0 for false convention. Tests that
// loop over device set-ups call Fresh first, so that no entry of one case leaks into the next.
class DisplayTest : public QMATest::Fixture {
protected:
    // A new case: the tables back to start, the texts loaded again.
    void Fresh() {
        TestSupport::ResetEngineState();
        TestSupport::LoadEnglishTexts();
    }
    // Sets both conditions a shown reading needs: the entry is requested and its value is valid.
    // SetValid alone would not do, because a reading that is not requested is hidden even when it
    // holds a valid value.
    void Reading(int entry, const Variant& v) {
        E(entry).Requested = -1;
        SetValid(entry, v);
    }
};

TEST_F(DisplayTest, TheFirmwareChoosesTheRedraw) {
    struct Case { const char* version; const char* cls; FirmwareRule rule; };
    for (const Case& c : {Case{"1.1a", "1.1a", FirmwareRule::WithoutFlags}, Case{"1.2a", "1.2a", FirmwareRule::WithFlags},
                          Case{"1.2b", "1.2b", FirmwareRule::WithFlags}, Case{"1.2e", "1.2x", FirmwareRule::WithFlags},
                          Case{"1.2g", "1.2x", FirmwareRule::WithFlags}, Case{"1.3c", "1.3", FirmwareRule::WithFlags},
                          Case{"1.2e", "1.2e", FirmwareRule::WithFlags}, Case{"1.2c", "1.2c", FirmwareRule::None},
                          Case{"1.1b", "1.1b", FirmwareRule::None}, Case{"1.1A", "1.1A", FirmwareRule::None},
                          Case{"1.0", "1.0", FirmwareRule::None}, Case{"", "", FirmwareRule::None}}) {
        EXPECT_EQ(RuleOf(c.version, c.cls), c.rule) << c.version << " " << c.cls;
    }
}

TEST_F(DisplayTest, ReadingsInTheirFormatsUnitsAndFlags) {
    struct Case {
        const char* subType;
        FirmwareRule rule;
        int16_t tempUnit;
        const char* pHFlag;  // nullptr: the flag was never read
        const char* halogen;
        const char* pH;
        const char* temperature;
        const char* unit;  // "": the unit label keeps its caption
    };
    // Sub types "1" and "2" show halogen with one decimal, "0" and an empty one with two. Only
    // unit 1 converts: 25.0 x 9 / 5 + 32 = 77.0; unit 2 stays in Celsius like unit 0. Under
    // WithFlags a pH flag of "1", or one never read, turns the pH into dashes, while WithoutFlags
    // shows the pH despite the same "1".
    const Case cases[] = {
        {"0", FirmwareRule::WithoutFlags, 0, "1", "1.50", "7.20", "25.0", "\u00B0C"},
        {"1", FirmwareRule::WithoutFlags, 1, "1", "1.5", "7.20", "77.0", "\u00B0F"},
        {"2", FirmwareRule::WithFlags, 2, "0", "1.5", "7.20", "25.0", "\u00B0C"},
        {"", FirmwareRule::WithFlags, 0, "1", "1.50", "----", "25.0", "\u00B0C"},
        {"0", FirmwareRule::WithFlags, 0, nullptr, "1.50", "----", "25.0", "\u00B0C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.subType) + " " + std::to_string(static_cast<int>(c.rule)));
        Fresh();
        Analyzer("QMA27", c.subType);
        Reading(1, Variant(1.5));
        Reading(2, Variant(7.2));
        Reading(3, Variant(25.0));
        if (c.pHFlag) SetValid(175, Variant(c.pHFlag));
        // A temperature flag of "0" lets the reading through, so the WithFlags cases differ in
        // their pH flag alone.
        SetValid(177, Variant("0"));
        const Readings d = ComposeReadings(Dev, c.rule, c.tempUnit);
        EXPECT_EQ(d.halogen.text, c.halogen);
        EXPECT_EQ(d.pH.text, c.pH);
        EXPECT_TRUE(d.pH.visible) << "a reading kept back by its flag stays on the display";
        EXPECT_EQ(d.temperature.text, c.temperature);
        EXPECT_EQ(d.temperature.unit.value_or(""), c.unit);
        EXPECT_FALSE(d.mV.visible) << "a QMA27 has no mV reading";
    }

    // Refused, never answered, not requested; mV unformatted; a temperature
    // kept back by its flag leaves the unit as it was.
    Fresh();
    Analyzer("QMA28");
    // Reading first makes the entry requested and valid; clearing Valid and raising ErrorFlag then
    // turns it into a refused command. That must give ">>>>", distinct from the dashes of a
    // command that has no answer yet.
    Reading(1, Variant(0));
    E(1).Valid = 0;
    E(1).ErrorFlag = -1;
    E(2).Requested = -1;
    Reading(4, Variant("650"));
    Reading(3, Variant(25.0));
    SetValid(176, Variant("0"));
    SetValid(177, Variant("10"));
    const Readings d = ComposeReadings(Dev, FirmwareRule::WithFlags, 0);
    EXPECT_EQ(d.halogen.text, ">>>>");
    EXPECT_EQ(d.pH.text, "----");
    EXPECT_EQ(d.mV.text, "650");
    EXPECT_EQ(d.temperature.text, "----");
    EXPECT_FALSE(d.temperature.unit);
    // The entry still holds its valid "650", so the reading disappears because of the request flag
    // and not for want of a value.
    E(4).Requested = 0;
    EXPECT_FALSE(ComposeReadings(Dev, FirmwareRule::WithFlags, 0).mV.visible);
}

// The line functions have three outcomes: no value keeps the text on the display, an empty string
// clears it, and a text replaces it. Text number 0 stands for a state without a text, as for 28,
// -1 and 255, and leads to the empty string.
TEST_F(DisplayTest, MeasuringStateAndControllerModeLines) {
    const std::map<int, int> table = {
        {0, 4823},  {5, 4823},  {9, 4823},  {10, 4822}, {11, 4823}, {12, 4827}, {13, 4828}, {14, 4816},
        {15, 4818}, {16, 4818}, {17, 4821}, {18, 4820}, {19, 4827}, {20, 4828}, {21, 4817}, {22, 4819},
        {23, 4819}, {24, 4823}, {25, 4823}, {26, 4824}, {27, 4824}, {28, 0},    {-1, 0},    {255, 0}};
    for (const auto& [value, text] : table) EXPECT_EQ(MeasuringStateTextNumber(value), text) << value;

    Analyzer("QMA26");
    EXPECT_FALSE(MeasuringStateText(Dev)) << "not read yet: the line keeps its text";
    SetValid(10, Variant(16));
    // The "?" fallback keeps a missing result apart from an empty string; with "" as fallback the
    // checks below would pass for both.
    EXPECT_EQ(MeasuringStateText(Dev).value_or("?"), LanguageTexts(4818));
    SetValid(10, Variant(28));
    EXPECT_EQ(MeasuringStateText(Dev).value_or("?"), "");
    Devices[Dev].Answering = 0;
    // The state goes back to 16, which has a text, so the empty line can come only from the lost
    // answer and not from the unknown state 28 set before.
    SetValid(10, Variant(16));
    EXPECT_EQ(MeasuringStateText(Dev).value_or("?"), "") << "a lost analyzer empties the line";

    // A default entry is not valid and gives no text at all. Once valid, 0 and 2 have their texts,
    // and other values such as 1 and 7 clear the line.
    CommandEntry mode;
    EXPECT_FALSE(ControllerModeText(mode));
    mode.Valid = -1;
    struct Case { int value; std::string text; };
    for (const Case& c : {Case{0, LanguageTexts(4836)}, Case{2, LanguageTexts(4835)}, Case{1, ""}, Case{7, ""}}) {
        mode.Value = Variant(c.value);
        EXPECT_EQ(ControllerModeText(mode).value_or("?"), c.text) << c.value;
    }
}

// One lamp state: error lamp, alarm lamp, panel.
struct Step {
    uint32_t sysErr, alarm, panel;
};
constexpr uint32_t R = Colour::Red, O = Colour::Off, B = Colour::Black;

TEST_F(DisplayTest, LampsAndTheBlinkByControllerMode) {
    struct Case {
        const char* name;
        int mode;
        const char *errors, *alarms;
        std::vector<Step> steps;
    };
    // Each step is the result of one UpdateLeds call. In mode 0 only the error lamp lights
    // although both words are set; in mode 2 the alarm lamp lights although the alarm word is "0".
    // In modes 1 and 5 lamp and panel alternate, so the panel is red while the lamps are dark. An
    // error starts with its lamp lit, an alarm alone starts with the red panel, and with both the
    // two lamps light together.
    const Case cases[] = {
        {"mode 0: the error lamp steady", 0, "101", "1", {{R, O, B}, {R, O, B}, {R, O, B}}},
        {"mode 2: the alarm lamp steady", 2, "101", "0", {{O, R, B}, {O, R, B}}},
        {"error", 1, "1", "0", {{R, O, B}, {O, O, R}, {R, O, B}}},
        {"alarm", 1, "0", "10", {{O, O, R}, {O, R, B}, {O, O, R}}},
        {"both in step", 1, "1", "1", {{R, R, B}, {O, O, R}, {R, R, B}}},
        {"neither", 1, "0", "0", {{O, O, B}, {O, O, B}}},
        {"another mode blinks alike", 5, "1", "0", {{R, O, B}, {O, O, R}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Analyzer("QMA27");
        // The halogen entry must be requested and valid here, because without a halogen request
        // the error and alarm words do not drive the lamps.
        E(1).Requested = -1;
        SetValid(1, Variant(1.0));
        SetValid(76, Variant(c.mode));
        SetValid(7, Variant(c.errors));
        SetValid(8, Variant(c.alarms));
        SetValid(6, Variant("0"));
        // Lamps and blink state live outside the step loop: the device data stay the same between
        // calls, so the alternation depends on what the previous call left behind.
        Lamps lamps;
        bool blinking = false;
        for (size_t k = 0; k < c.steps.size(); ++k) {
            UpdateLeds(Dev, false, lamps, blinking);
            EXPECT_EQ(lamps.sysErr, c.steps[k].sysErr) << "step " << k;
            EXPECT_EQ(lamps.alarm, c.steps[k].alarm) << "step " << k;
            EXPECT_EQ(lamps.panel, c.steps[k].panel) << "step " << k;
            EXPECT_EQ(lamps.text, Colour::TextGreen);
        }
    }
}

TEST_F(DisplayTest, DosingLampsNoAnswerTransferAndMissingValues) {
    Analyzer("QMA28");
    E(1).Requested = -1;
    SetValid(1, Variant(1.0));
    SetValid(76, Variant(1));
    SetValid(7, Variant("0"));
    SetValid(8, Variant("0"));
    struct Case { const char* status; uint32_t dosing, dosingAB; };
    // The status is a string of binary digits, read from the right: "10000" has its fifth digit
    // set and lights dosingAB, "1000000" its seventh and lights dosing. The four lowest digits
    // light neither lamp.
    for (const Case& c : {Case{"10000", Colour::Off, Colour::LampGreen}, Case{"1000000", Colour::LampGreen, Colour::Off},
                          Case{"1010000", Colour::LampGreen, Colour::LampGreen}, Case{"1111", Colour::Off, Colour::Off}}) {
        SetValid(6, Variant(c.status));
        Lamps lamps;
        bool blinking = false;
        UpdateLeds(Dev, false, lamps, blinking);
        EXPECT_EQ(lamps.dosing, c.dosing) << c.status;
        EXPECT_EQ(lamps.dosingAB, c.dosingAB) << c.status;
    }

    // An alarm word not read: the error and alarm lamps keep what they showed.
    SetValid(6, Variant("1010000"));
    // The lamps start red and the blink state true, values a fresh Lamps would not show by itself,
    // so a redraw that resets them is noticed.
    Lamps lamps;
    lamps.sysErr = Colour::Red;
    lamps.panel = Colour::Red;
    bool blinking = true;
    E(8).Valid = 0;
    UpdateLeds(Dev, false, lamps, blinking);
    EXPECT_EQ(lamps.sysErr, Colour::Red);
    EXPECT_EQ(lamps.panel, Colour::Red);
    EXPECT_TRUE(blinking);
    EXPECT_EQ(lamps.dosing, Colour::LampGreen) << "the status byte still counts";

    // A log transfer: every lamp dark on a light grey panel, grey texts.
    UpdateLeds(Dev, true, lamps, blinking);
    for (uint32_t l : {lamps.sysErr, lamps.alarm, lamps.dosing, lamps.dosingAB}) EXPECT_EQ(l, Colour::Off);
    EXPECT_EQ(lamps.panel, Colour::TransferGrey);
    EXPECT_EQ(lamps.text, Colour::Off);

    // No answer: every lamp dark on a black panel.
    Devices[Dev].Answering = 0;
    // The same lamps object is used on after the transfer, so this also shows that the text colour
    // returns from grey to green.
    UpdateLeds(Dev, false, lamps, blinking);
    for (uint32_t l : {lamps.sysErr, lamps.alarm, lamps.dosing, lamps.dosingAB}) EXPECT_EQ(l, Colour::Off);
    EXPECT_EQ(lamps.panel, Colour::Black);
    EXPECT_EQ(lamps.text, Colour::TextGreen);

    // No halogen requested: only the second dosing lamp follows the status byte.
    Devices[Dev].Answering = -1;
    // The status is still "1010000" with both dosing digits set, so the dark first lamp is due to
    // the missing halogen request.
    E(1).Requested = 0;
    UpdateLeds(Dev, false, lamps, blinking);
    EXPECT_EQ(lamps.dosing, Colour::Off);
    EXPECT_EQ(lamps.dosingAB, Colour::LampGreen);
    EXPECT_EQ(lamps.panel, Colour::Black);
}

}  // namespace
