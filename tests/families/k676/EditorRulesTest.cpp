// The rules of the KV 676 settings editor that need no window: the reset and
// rate time stepping, the alarm values brought into the probe's range, the
// range check of a numeric box, the dead band after a deviation, the setpoint
// defaults and limits per controlled parameter, the assignment labels, and
// whether anything the Set path sends was changed.
#include <set>

#include "K676Fixture.h"

#include "families/common/editor/FieldRules.h"
#include "families/k676/SetPH676Rules.h"
#include "families/k676/SettingsTransfer676.h"
#include "families/k676/SettingsWorkTable676.h"
#include "registry/DeviceRecord.h"

using namespace K676Test;
using namespace Set676;

namespace {

TEST(K676EditorRules, ResetAndRateTimesStepByTenSecondsOrAMinute) {
    struct Case {
        int old, picked, stored;
        const char* what;
    } cases[] = {
        {120, 179, 110, "0:02:00, seconds down (0:02:59) gives 0:01:50"},
        {120, 121, 130, "0:02:00, seconds up gives 0:02:10"},
        {3590, 3591, 3600, "0:59:50 up gives 1:00:00"},
        {3600, 3659, 3590, "1:00:00, seconds down (1:00:59) gives 0:59:50"},
        {3660, 3661, 3720, "1:01:00 up gives 1:02:00"},
        {0, 754, 750, "typed 0:12:34 rounds down"},
        {0, 755, 760, "typed 0:12:35 rounds up"},
        {0, 3723, 3723, "typed 1:02:03 stays"},
        {3720, 3721, 3780, "one second away counts as a step"},
        {600, 600, 600, "no change"},
    };
    for (const Case& c : cases) EXPECT_EQ(SteppedTime(c.old, c.picked), c.stored) << c.what;
}

TEST(K676EditorRules, AlarmValuesComeIntoTheProbeRange) {
    struct Case {
        bool high;
        double value, stored;
    } cases[] = {
        {true, 20, 14}, {true, -1, 0.01}, {true, 0, 0.01}, {true, 7, 7},
        {false, -3, 0}, {false, 14, 13.99}, {false, 15, 13.99}, {false, 7, 7},
    };
    for (const Case& c : cases) {
        const double v = c.high ? ClampAlarmHigh(c.value, 0, 14, 0.01) : ClampAlarmLow(c.value, 0, 14, 0.01);
        EXPECT_NEAR(v, c.stored, 1e-9) << (c.high ? "high " : "low ") << c.value;
    }
}

TEST(K676EditorRules, RangeCheckPerBoxKind) {
    const std::string saved = LocaleDecimal;
    LocaleDecimal = ".";
    const std::string hold = FieldRules::RangePattern(true, 0, "");
    const std::string offset = FieldRules::RangePattern(false, 1, "");
    const std::string output = "#0.0";
    struct Case {
        std::string text;
        double lo, hi;
        std::string pattern;
        bool accepted;
        std::string shown;
    } cases[] = {
        {"98.6", 0, 99, hold, true, "99"},
        {"99.4", 0, 99, hold, false, "99.4"},
        {"-0.4", 0, 99, hold, false, "-0.4"},
        {"", 0, 99, hold, false, ""},
        {"-----", 0, 99, hold, false, "-----"},
        {"abc", 0, 99, hold, false, "abc"},
        {"2.25", -5, 5, offset, true, "2.3"},
        {"-2.25", -5, 5, offset, true, "-2.3"},
        {"2.675", 0, 14, "###0.00", true, "2.68"},
        {"1", 1, 999, hold, true, "1"},
        {"0", 1, 999, hold, false, "0"},
        {"150", -100, 200, output, true, "150.0"},
    };
    for (const Case& c : cases) {
        const auto r = FieldRules::CheckRange(c.text, c.lo, c.hi, c.pattern);
        EXPECT_EQ(r.accepted, c.accepted) << c.text;
        EXPECT_EQ(r.text, c.shown) << c.text;
        EXPECT_EQ(r.tip.empty(), c.accepted) << c.text;
    }
    EXPECT_EQ(FieldRules::CheckRange("x", 0, 99, hold).tip, "Please enter a numeric value between 0 and 99");
    EXPECT_EQ(FieldRules::CheckRange("x", -100, 200, output).tip,
              "Please enter a numeric value between -100.0 and 200.0");
    LocaleDecimal = saved;
}

TEST(K676EditorRules, TheDeadBandFollowsTheDeviation) {
    auto lowered = DeadBandFor(1.50, 0.50, "###0.00");
    EXPECT_DOUBLE_EQ(lowered.maximum, 0.3);
    ASSERT_TRUE(lowered.lowered);
    EXPECT_DOUBLE_EQ(*lowered.lowered, 0.3);
    EXPECT_FALSE(DeadBandFor(1.50, 0.10, "###0.00").lowered);
    EXPECT_FALSE(DeadBandFor(1.50, 0.30, "###0.00").lowered) << "a dead band at its maximum stays";
}

TEST(K676EditorRules, AssignmentLabels) {
    EXPECT_EQ(RelayAssignmentLabel({7, 0, 7}, 7), "Relay 1, Relay 3");
    EXPECT_EQ(RelayAssignmentLabel({1, -1, 2}, 7), "N/A");
    EXPECT_EQ(RelayAssignmentLabel({5, 5, 6, 5, 0}, 5), "Relay 1, Relay 2, Relay 4");
    struct Case {
        std::vector<int> relays;
        std::vector<OutputSelection> outputs;
        int setpoint;
        std::string text, tip;
    } cases[] = {
        {{1, 0, 1}, {{0, 0, 0}, {1, 0, 0}}, 1, "R1, R3, AO2", "Relay 1, Relay 3, Analog Output 2"},
        {{1, 0, 1}, {{0, 0, 0}, {1, 0, 0}}, 2, "N/A", ""},
        {{2, -1, 0, 2, 2}, {{1, 0, 1}, {1, 0, 1}, {1, 1, 1}, {-1, -1, -1}}, 2, "R1, R4, R5, AO1, AO2",
         "Relay 1, Relay 4, Relay 5, Analog Output 1, Analog Output 2"},
    };
    for (const Case& c : cases) {
        const auto [text, tip] = ControlOutputLabel(c.relays, c.outputs, 1, c.setpoint);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(tip, c.tip);
    }
    EXPECT_EQ(HoldInputsLabel(2, 2), "N/A");
    EXPECT_EQ(ExternalTriggerLabel(2, 2), "Input 1, Input 2");
    EXPECT_EQ(HoldInputsLabel(1, 2), "Input 1");
    EXPECT_EQ(ExternalTriggerLabel(1, 2), "Input 2");
    EXPECT_EQ(ExternalTriggerLabel(0, -1), "No external trigger");
}

class K676EditorTable : public K676Fixture {
protected:
    void SetUp() override {
        K676Fixture::SetUp();
        Make("0540");
        pH676Code::ResetSettingsWorkTable(Dev, false);
    }
    static void Row(int entry, const Variant& controller, const Variant& edited) {
        Controller(Dev, entry) = controller;
        Edited(Dev, entry) = edited;
    }
    static void Same(int entry, const Variant& v) { Row(entry, v, v); }
    static double Named(int entry, const std::string& key) { return pH676Code::NamedValue(Dev, entry, key).ToDouble(); }
    // A pH probe: 0..14 at 0.01, the temperature -10..110 at 0.1.
    static ProbeRanges PH(int type = ProbePH) {
        ProbeRanges r;
        r.probeType = type;
        r.main = {0, 14, 0.01, "###0.00"};
        r.temperature = {-10, 110, 0.1, "###0.0"};
        return r;
    }
};

TEST_F(K676EditorTable, SetpointDefaultsPerParameter) {
    struct Case {
        int probe;
        double mainSp, mainHyst, mainDev, mainBand, tempSp, tempHyst, tempDev, tempBand;
    } cases[] = {
        {ProbePH, 8, 1, 1, 0.2, 25, 3, 3, 0.6},
        {ProbeORP, 500, 50, 50, 10, 25, 3, 3, 0.3},
        {ProbeDO, 0, 0, 0, 0, 0, 0, 0, 0},
        {ProbeEC, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        pH676Code::ResetSettingsWorkTable(Dev, false);
        Same(72, Variant(0));  // setpoint off: every value its default
        PrepareSetpointValues(Dev, 1, PH(c.probe));
        EXPECT_EQ(Named(72, "modeVal"), 0);
        EXPECT_EQ(Named(72, "modeType"), 0);
        EXPECT_EQ(Named(73, "mainSp"), c.mainSp) << c.probe;
        EXPECT_EQ(Named(74, "mainVal"), c.mainHyst) << c.probe;
        EXPECT_EQ(Named(75, "mainVal"), c.mainDev) << c.probe;
        EXPECT_EQ(Named(428, "mainVal"), c.mainBand) << c.probe;
        EXPECT_EQ(Named(73, "tempSp"), c.tempSp) << c.probe;
        EXPECT_EQ(Named(74, "tempVal"), c.tempHyst) << c.probe;
        EXPECT_EQ(Named(75, "tempVal"), c.tempDev) << c.probe;
        EXPECT_EQ(Named(428, "tempVal"), c.tempBand) << c.probe;
        // The limits follow the probe's ranges whatever the probe kind.
        EXPECT_DOUBLE_EQ(Named(74, "mainMin"), 0.02);
        EXPECT_DOUBLE_EQ(Named(74, "mainMax"), 1.4);
        EXPECT_DOUBLE_EQ(Named(75, "tempMax"), 60);
    }
}

TEST_F(K676EditorTable, LoadedValuesComeIntoTheirLimits) {
    // ON/OFF low on the main parameter, a hysteresis below two resolution steps.
    Same(72, Variant(1));
    Same(71, Variant(0));
    Same(73, Variant(6.5));
    Same(74, Variant(0.01));
    PrepareSetpointValues(Dev, 1, PH());
    EXPECT_DOUBLE_EQ(Edited(Dev, 74).ToDouble(), 0.02);
    EXPECT_DOUBLE_EQ(Named(74, "mainVal"), 0.02);
    EXPECT_EQ(Named(74, "tempVal"), 3);
    EXPECT_EQ(Named(73, "mainSp"), 6.5);
    EXPECT_EQ(Named(72, "modeType"), 0);

    // PID high on setpoint 2: a deviation above half the range and a dead band above a fifth of it.
    Same(82, Variant(6));
    Same(81, Variant(0));
    Same(85, Variant(9));
    Same(429, Variant(3));
    PrepareSetpointValues(Dev, 2, PH());
    EXPECT_DOUBLE_EQ(Edited(Dev, 85).ToDouble(), 7);
    EXPECT_DOUBLE_EQ(Named(429, "mainMax"), 1.4);
    EXPECT_DOUBLE_EQ(Edited(Dev, 429).ToDouble(), 1.4);
    EXPECT_EQ(Named(82, "modeVal"), 2);
    EXPECT_EQ(Named(82, "modeType"), 1);

    // Adding the values twice without a reset is refused.
    EXPECT_THROW(PrepareSetpointValues(Dev, 2, PH()), std::invalid_argument);
}

// The window's side of the transfer as far as the change test asks it: which
// start-time boxes of the cleaning schedule are ticked.
class ScheduleBoxes : public pH676Code::EditorHooks676 {
public:
    explicit ScheduleBoxes(std::set<int> ticked = {}) : ticked_(std::move(ticked)) {}
    void disableControls(bool) override {}
    void EnableCommandButtons(bool) override {}
    void ShowParamValue(int, bool) override {}
    void ShowLoadedSettings(bool) override {}
    void SetNeedSettings(bool) override {}
    void SetSettingsShown(bool) override {}
    bool ScheduleTimeTicked(int entry) const override { return ticked_.count(entry) != 0; }

private:
    std::set<int> ticked_;
};

// Whether Set finds anything to send, with the variant's two analog outputs.
bool Changed(std::set<int> ticked = {}) {
    Devices[Dev].Capabilities[pH676Code::Capability::AnalogOutputs] = 2;
    ScheduleBoxes boxes(std::move(ticked));
    return pH676Code::SettingsTransfer676(Dev, boxes).HasChangedSettings();
}

TEST_F(K676EditorTable, HasChangedSettingsFindsWhatSetSends) {
    // Every row the change test reads holds the same value on both sides.
    for (int e = pH676Code::FirstSetupEntry; e <= pH676Code::LastSetupEntry; ++e) Same(e, Variant(0));
    for (int e : {187, 188, 189}) Same(e, Variant(2500));
    EXPECT_FALSE(Changed());

    Row(59, Variant(5), Variant(6));
    EXPECT_TRUE(Changed()) << "start-up control delay";
    Same(59, Variant(5));
    Row(59, Variant(5), Variant("5"));
    EXPECT_FALSE(Changed()) << "the same number as text";

    // Output 3 differs, but the variant has two outputs; output 2 on "main" with its low end typed.
    Row(OutputEntry(3, 0), Variant(0), Variant(1));
    EXPECT_FALSE(Changed());
    Same(OutputEntry(2, 2), Variant(2));
    pH676Code::AddNamedValue(Dev, OutputEntry(2, 4), "mainMin", Variant(0));
    EXPECT_FALSE(Changed());
    pH676Code::SetNamedValue(Dev, OutputEntry(2, 4), "mainMin", Variant("2.5"));
    EXPECT_TRUE(Changed());
    pH676Code::SetNamedValue(Dev, OutputEntry(2, 4), "mainMin", Variant(0));

    // The schedule: a cleared start-time box sends 2500 unless the controller holds it.
    Same(186, Variant(2));
    EXPECT_FALSE(Changed());
    Same(188, Variant(830));
    EXPECT_TRUE(Changed());
    EXPECT_FALSE(Changed({188}));

    // A setpoint switched off compares its mode only.
    Same(188, Variant(2500));
    Row(80, Variant(1), Variant(5));
    EXPECT_FALSE(Changed());
    Same(72, Variant(1));
    EXPECT_TRUE(Changed()) << "minimum ON time of a setpoint in use";

    // A row holding a text that is no number differs from every number, so Set
    // tries it (and the send marks it not taken).
    Row(52, Variant(0), Variant("abc"));
    EXPECT_TRUE(Changed());
}

TEST_F(K676EditorTable, OutputValueSetsPerParameter) {
    CommandTable[Dev][210].Value = Variant(0.0);
    CommandTable[Dev][211].Value = Variant(14.0);
    CommandTable[Dev][216].Value = Variant(-10.0);
    CommandTable[Dev][217].Value = Variant(110.0);
    Same(206, Variant(2));
    Same(OutputEntry(1, 0), Variant(1));
    Same(OutputEntry(1, 2), Variant(2));
    Same(OutputEntry(1, 4), Variant(-1.0));
    Same(OutputEntry(1, 5), Variant(20.0));
    Same(OutputEntry(1, 6), Variant(7.0));
    Same(210, Variant(0.0));
    Same(211, Variant(14.0));
    // The range correction keeps the instrument's values and edits the corrected ones.
    CorrectOutputRange(Dev, 1);
    EXPECT_EQ(Edited(Dev, OutputEntry(1, 4)).ToDouble(), 0);
    EXPECT_EQ(Controller(Dev, OutputEntry(1, 4)).ToDouble(), -1);
    EXPECT_EQ(Edited(Dev, OutputEntry(1, 5)).ToDouble(), 14);
    EXPECT_EQ(Edited(Dev, OutputEntry(1, 6)).ToDouble(), 7);
    BuildOutputValueSets(Dev, 1);
    EXPECT_EQ(Named(OutputEntry(1, 4), "mainMin"), 0);
    EXPECT_EQ(Named(OutputEntry(1, 5), "mainMax"), 14);
    EXPECT_EQ(Named(OutputEntry(1, 4), "sp1Min"), -100);
    EXPECT_EQ(Named(OutputEntry(1, 6), "sp2HoldVal"), 100);
    EXPECT_EQ(Named(OutputEntry(1, 6), "tempHoldVal"), 50);
    EXPECT_THROW(pH676Code::NamedValue(Dev, OutputEntry(1, 4), "aux1Min"), std::invalid_argument)
        << "a probe of two parameters has no auxiliary set";
    ScheduleBoxes boxes;
    EXPECT_TRUE(pH676Code::SettingsTransfer676(Dev, boxes).HasChangedAnalogOutput(1)) << "the corrected low end is sent";
}

TEST(K676EditorRules, ProbeLists) {
    EXPECT_EQ(ECModeItems(ProbeEC).size(), 6u);
    EXPECT_EQ(ECModeItems(ProbeECPlain), (std::vector<std::string>{"EC", "TDS", "RES"}));
    EXPECT_EQ(ECUnitItems(1), (std::vector<std::string>{"mg/L", "ppm"}));
    EXPECT_EQ(ECCompensationItems(0), (std::vector<std::string>{"ATC"}));
    EXPECT_EQ(ECResolutionItems(4), (std::vector<std::string>{"Auto"}));
    EXPECT_EQ(DOUnitItems(0), (std::vector<std::string>{"%DO"}));
    EXPECT_TRUE(DOUnitItems(7).empty());
}

}  // namespace
