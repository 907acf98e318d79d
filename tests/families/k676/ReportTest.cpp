// The KV 676 settings report: its fixed lines, a setpoint that is off, the
// overtime and schedule forms, the smaller variant's relays and outputs, and a
// value that cannot be printed ending the report.
#include <gtest/gtest.h>

#include <string>

#include "K676Fixture.h"
#include "families/k676/SettingsFile676.h"
#include "families/k676/SettingsReport676.h"
#include "logs/SettingsLines.h"

using namespace K676Test;
using namespace pH676Code;

namespace {

class K676Report : public K676Fixture {
protected:
    void SetUp() override {
        K676Fixture::SetUp();
        Make();
        State(Dev).Of(Reading::Primary) = {"pH", "pH", "###0.00"};
        State(Dev).Of(Reading::Temperature) = {"Temp", "\u00B0C", "###0.0"};
        E(213).Value = 0.01;
        E(219).Value = 0.1;
    }
    static std::string Line(int n) { return Global::SettingsLines[static_cast<size_t>(n)]; }
    // The index of the first line from `from` on that equals the text or, for a
    // setting, whose label is the caption of the entry.
    static int Find(const std::string& text, int from = 1) {
        for (int i = from; i < 200; ++i)
            if (Line(i) == text) return i;
        return -1;
    }
    static int FindSetting(int entry, int from = 1) {
        const std::string label = Global::PadSettingsLabel(" " + SettingCaption(Dev, entry));
        for (int i = from; i < 200; ++i)
            if (Line(i).rfind(label, 0) == 0) return i;
        return -1;
    }
    static std::string ValueOf(int line) { return Line(line).substr(50); }
};

TEST_F(K676Report, FixedLinesAndSetpoints) {
    E(233).Value = 0;
    E(72).Value = 0;                       // setpoint 1 off
    E(82).Value = 5;                       // setpoint 2 PID low on the temperature
    E(81).Value = 1;
    E(83).Value = 25.26;
    E(88).Value = 125;                     // control period
    E(86).Value = 3725;                    // reset time
    E(89).Value = 9;                       // overtime below 10: disabled
    E(137).Value = 2;                      // relay 3 controls setpoint 2
    PutPHSettings(Dev);
    EXPECT_EQ(Line(0), "");
    EXPECT_EQ(Line(1), "   ");
    EXPECT_EQ(Line(4), Global::PadSettingsLabel(LanguageTexts(550)) + "0540");
    EXPECT_EQ(Line(8), "General Settings");
    EXPECT_EQ(Line(19), Global::PadSettingsLabel(" Controller ID") + "0000");
    EXPECT_EQ(Line(35), "Probe Setup");
    EXPECT_EQ(Line(36), "Probe Calibration Data") << "no constants";

    const int sp1 = Find("Setpoint 1");
    ASSERT_GT(sp1, 0);
    int na = 0;
    for (int i = sp1 + 1; i <= sp1 + 7; ++i) na += ValueOf(i) == "N/A";
    EXPECT_EQ(na, 5);
    EXPECT_EQ(Line(sp1 + 8), "   ");
    EXPECT_EQ(Line(sp1 + 9), "Setpoint 2");
    const int sp2 = sp1 + 9;
    EXPECT_EQ(ValueOf(FindSetting(83, sp2)), "25.3\u00B0C");
    EXPECT_EQ(ValueOf(FindSetting(88, sp2)), "2min 5sec");
    EXPECT_EQ(ValueOf(FindSetting(86, sp2)), "1h 2min 5sec");
    EXPECT_EQ(ValueOf(FindSetting(89, sp2)), "Disabled");
    EXPECT_EQ(ValueOf(Find(Global::PadSettingsLabel(" Set point 2 Control Output") + "R3")), "R3");
    E(89).Value = 10;
    PutPHSettings(Dev);
    EXPECT_EQ(ValueOf(FindSetting(89, sp2)), "10 min");
}

TEST_F(K676Report, ScheduleAndTheEnd) {
    E(184).Value = 1;     // cleaning on
    E(185).Value = 1;     // advanced
    E(186).Value = 2;     // on its schedule
    E(187).Value = 2500;
    E(188).Value = 830;
    E(189).Value = 2359;
    PutPHSettings(Dev);
    EXPECT_EQ(ValueOf(FindSetting(187)), "N/A");
    EXPECT_EQ(ValueOf(FindSetting(188)), "08:30");
    EXPECT_EQ(ValueOf(FindSetting(189)), "23:59");
    EXPECT_EQ(Line(Global::SettingsLineCount - 1), Global::PadSettingsLabel(" Wash relay") + "None");
    E(185).Value = 0;
    PutPHSettings(Dev);
    EXPECT_EQ(Line(Global::SettingsLineCount - 1), Global::PadSettingsLabel(" Rinse relay") + "None");
}

TEST_F(K676Report, TheSmallerVariantListsThreeRelaysAndTwoOutputs) {
    ResetAll();
    Make("0320");
    E(72).Value = 1;
    for (int e : {135, 137, 138, 139}) E(e).Value = 1;
    PutPHSettings(Dev);
    EXPECT_EQ(ValueOf(Find(Global::PadSettingsLabel(" Set point 1 Control Output") + "R1, R3")), "R1, R3");
    EXPECT_EQ(FindSetting(138), -1);
    EXPECT_GT(Find("  Analog Ouptput 2"), 0);
    EXPECT_EQ(Find("  Analog Ouptput 3"), -1);
}

TEST_F(K676Report, AValueThatCannotBePrintedEndsTheReport) {
    E(61).Value = "abc";  // the controller ID, printed as a number
    try {
        PutPHSettings(Dev);
        FAIL() << "no failure";
    } catch (const ReportFailure& e) {
        EXPECT_EQ(e.Number(), 13);
        EXPECT_EQ(std::string(e.what()).rfind("PutPHSettings - Error code: 13\r\n", 0), 0u) << e.what();
    }
    EXPECT_NE(Line(18), "") << "the lines before stay";
    EXPECT_EQ(Line(19), "");
}

}  // namespace
