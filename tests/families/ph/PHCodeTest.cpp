// The basic pH code module: engine set-up, model variants, answer checks,
// display texts, the letters a ZO642 sends (the letter, lamps and log row
// every basic family shares: tests/families/basic).
#include <gtest/gtest.h>

#include "PHFixture.h"
#include "TestSupport.h"
#include "engine/EngineState.h"
#include "engine/Init.h"
#include "families/ph/PHCode.h"
#include "services/Globals.h"

using namespace PHCode;

namespace {

// The one device slot the tests work on, used as the index into Devices, CommandTable,
// CommandTemplates and PollingStates.
constexpr int Dev = 5;

// Runs the code module without a window, simulator or line: a test sets the slot up, hands answer
// texts straight to Valid and reads the result back from the global tables. Those tables outlive a
// test, so each one starts from a fresh reset.
class PHCodeTest : public ::testing::Test {
protected:
    // LocaleDecimal has to be put back here because DisplayTexts switches it to a comma, which
    // would otherwise reach later tests. The clock is fixed so that the stamps of a reading can be
    // compared exactly, as 14/03/2026 and 09:26:53.
    void SetUp() override {
        Core::ResetDeviceTable();
        Init::InitCommandTable();
        Init::InitCommandTemplates();
        CommMode = 0;
        LocaleDecimal = ".";
        clock.SetNow({2026, 3, 14, 9, 26, 53, 0});
    }
    // InitDevEngine reads the type, variant and ParamReq flags from the device record, so they are
    // filled in first. It writes the slot's templates and command entries, and puts the entry
    // number of each setting into items, which Check needs later.
    void Setup(const std::string& type, const std::string& variant) {
        Devices[Dev].DeviceType = type;
        Devices[Dev].DeviceModel = variant;
        Devices[Dev].ParamReq1 = Devices[Dev].ParamReq2 = Devices[Dev].ParamReq3 = -1;
        InitDevEngine(Dev, items);
    }
    CommandEntry& E(int i) { return CommandTable[Dev][i]; }
    // Writes the entry directly, past Valid, so no range check, scaling or time stamp takes place.
    // Flags follow the -1 for true, 0 for false convention.
    void SetValid(int entry, double v) {
        E(entry).Value = Variant(v);
        E(entry).Valid = -1;
        E(entry).ErrorFlag = 0;
    }
    // With update false a setting is checked without being stored. Readings, the status letter and
    // the calibration answers are stored either way.
    bool Check(int code, std::string v, bool update = true) { return Valid(code, v, Dev, update, items); }

    TestSupport::ScopedManualClock clock;
    SettingItems items;
};

TEST_F(PHCodeTest, TemplatesAndEntriesOfTheCommandSet) {
    Setup("ZO642", "223");
    const auto& t = CommandTemplates[Dev];
    // Template entries and codes are numbered separately. PHR is template entry 2 but has code 1,
    // and code 1 is the command table entry in which the pH is held.
    struct Row { int entry; const char* mn; int type, timeout, len, code; };
    for (const Row& r : {Row{1, "MDR", 4, 2000, 25, 25}, Row{2, "PHR", 1, 1000, 16, 1}, Row{4, "TMR", 1, 1000, 16, 3},
                         Row{5, "CAR", 3, 7000, 50, 12}, Row{6, "PWD", 6, 1500, 16, 43}, Row{9, "KUP", 5, 2000, 7, 28},
                         Row{19, "K00", 5, 2000, 7, 38}}) {
        SCOPED_TRACE(r.mn);
        EXPECT_EQ(t[r.entry].Mnemonic, r.mn);
        EXPECT_EQ(t[r.entry].Type, r.type);
        EXPECT_EQ(t[r.entry].TimeoutMs, r.timeout);
        EXPECT_EQ(t[r.entry].AnswerLen, r.len);
        EXPECT_EQ(t[r.entry].Code, r.code);
    }
    EXPECT_EQ(t[7].Mnemonic, "SET");
    EXPECT_EQ(t[7].Type, TemplateType::SetSetting);
    EXPECT_EQ(t[8].Mnemonic, "GET");
    EXPECT_TRUE(t[20].Mnemonic.empty()) << "entries after 19 are not written";

    // One answer can fill several entries. The pH answer goes on to entry 9, the status letter,
    // and the CAR answer, code 12, carries eight extra values, the last of them for entry 20.
    EXPECT_EQ(E(1).FollowCodes[1], 9);
    EXPECT_EQ(E(2).MinValue.ToDouble(), -1999);
    EXPECT_EQ(E(12).ExtraValues, 8);
    EXPECT_EQ(E(12).FollowCodes[8], 20);
    EXPECT_EQ(E(25).ValueType, 4);
    EXPECT_EQ(E(19).MinValue.ToDouble(), -2);
}

TEST_F(PHCodeTest, VariantChoiceTable) {
    struct Case { const char* type; const char* variant; const char* procedure; };
    // An empty name means that no set-up procedure is chosen. Several variants share one, as 525
    // does with 523, and the match is exact: lower case or a leading space finds nothing, and 112
    // is known for ZI640 but not for UKV51.
    for (const Case& c : {Case{"ZI640", "112", "Init_PH640_112"}, Case{"ZO642", "525", "Init_PH642_523"},
                          Case{"ZO642", "225", "Init_PH642_223"}, Case{"ZI640", "423", "Init_PH642_423"},
                          Case{"ZI640", "213", "Init_PH642_213"}, Case{"ZO642", "224", ""},
                          Case{"UKV51", "222", "Init_KV51_222"}, Case{"UKV51", "112", ""},
                          Case{"UKV51", "525", ""}, Case{"zi640", "112", ""}, Case{"ZI640", " 112", ""},
                          Case{"DI671", "112", ""}}) {
        EXPECT_EQ(PHTest::ChosenName(c.type, c.variant), c.procedure) << c.type << "/" << c.variant;
    }
}

TEST_F(PHCodeTest, EveryVariantNumbersItsSettingsFrom46WithDateAndTimeLast) {
    struct Case { const char* procedure; int count; bool relay2; };
    for (const Case& c : {Case{"Init_PH640_112", 13, false}, Case{"Init_PH640_122", 15, false},
                          Case{"Init_PH640_212", 16, true}, Case{"Init_PH640_222", 19, true},
                          Case{"Init_PH642_113", 17, false}, Case{"Init_PH642_115", 17, false},
                          Case{"Init_PH642_123", 21, false}, Case{"Init_PH642_213", 20, true},
                          Case{"Init_PH642_223", 27, true}, Case{"Init_PH642_322", 18, false},
                          Case{"Init_PH642_323", 21, false}, Case{"Init_PH642_422", 24, true},
                          Case{"Init_PH642_423", 27, true}, Case{"Init_PH642_523", 16, false},
                          Case{"Init_KV51_222", 19, true}, Case{"Init_KV51_523", 16, false}}) {
        SCOPED_TRACE(c.procedure);
        // Without this reset a longer variant would leave its entries behind a shorter one.
        // Init_PH642_123 fills 46 to 66 and Init_PH642_213 ends at 65, so entry 66 would still
        // have State 3 in the check after the loop.
        Init::InitCommandTable();
        SettingItems it;
        ASSERT_TRUE(Basic::RunVariant(Rules(), PHTest::VariantNamed(c.procedure), Dev, it));
        // With 13 settings the last entry is 46 + 13 - 1 = 58, giving day 55, month 56, year 57
        // and time 58. The largest count, 27, ends at 72, the upper limit tested below.
        const int last = 46 + c.count - 1;
        EXPECT_EQ(it.CurrentTimeItem, last);
        EXPECT_EQ(it.CurrentYearItem, last - 1);
        EXPECT_EQ(it.CurrentMonthItem, last - 2);
        EXPECT_EQ(it.CurrentDayItem, last - 3);
        // Starting previous at -1 lets the first code be 0. The number of marked entries depends
        // on relay 2 alone: four with it, three without, however many settings the variant has.
        int marked = 0, previous = -1;
        for (int e = 46; e <= last; ++e) {
            EXPECT_EQ(E(e).State, 3);
            const int code = std::stoi(E(e).CodeText.ToText());
            EXPECT_GT(code, previous) << "ascending codes";
            previous = code;
            marked += E(e).RefreshMark != 0;
        }
        EXPECT_EQ(E(last + 1).State, 0) << "entries after the last stay as reset";
        EXPECT_EQ(marked, c.relay2 ? 4 : 3);
        EXPECT_EQ(it.SetCtrlState_RELAY2_SETPOINT_PARAM, c.relay2);
        // 255 marks a setting the chosen variant lacks. It differs from the 0 found in items when
        // no variant was chosen at all.
        for (int s = 0; s < SettingCount; ++s) {
            if (it.Present(s))
                EXPECT_TRUE(it.Item(s) >= 46 && it.Item(s) <= 72);
            else
                EXPECT_EQ(it.Item(s), 255);
        }
        // The maximum of 14 plays no part in checking a time. 2359 is accepted for this entry in
        // the setting rules test, so the time needs its own check of hours and minutes.
        EXPECT_EQ(E(it.CurrentTimeItem).Digits, 4);
        EXPECT_EQ(E(it.CurrentTimeItem).MaxValue.ToDouble(), 14) << "the time of day keeps the reset bounds";
    }
}

TEST_F(PHCodeTest, VariantDifferencesInWidthsScalesAndRanges) {
    // Width counts the digits sent, while lo and hi are in real units after division by the scale.
    // Four digits at scale 10 reach 9999 / 10 = 999.9, the upper limit of R1ResetTime.
    struct Case { const char* procedure; int setting; int width; int scale; double lo, hi; };
    for (const Case& c : {Case{"Init_PH640_222", ProcessID, 4, 1, 0, 9999}, Case{"Init_KV51_222", ProcessID, 2, 1, 0, 99},
                          Case{"Init_PH640_222", MaxRelayONTime, 4, 1, 10, 9999},
                          Case{"Init_KV51_222", MaxRelayONTime, 2, 1, 1, 60},
                          Case{"Init_PH642_113", AnalogOutputLow, 4, 100, 0, 13},
                          Case{"Init_PH642_115", AnalogOutputLow, 4, 100, 0, 14},
                          Case{"Init_PH642_523", R1Deviation, 4, 100, 0, 14},
                          Case{"Init_KV51_523", R1Deviation, 4, 100, 0.5, 14},
                          Case{"Init_PH640_212", R1Mode, 1, 1, 0, 2}, Case{"Init_PH642_223", R1Mode, 1, 1, 0, 4},
                          Case{"Init_PH642_223", R1ResetTime, 4, 10, 0.1, 999.9},
                          Case{"Init_PH642_223", CurrentYear, 4, 1, 1997, 2099}}) {
        SCOPED_TRACE(std::string(c.procedure) + " " + SettingCode(c.setting));
        Init::InitCommandTable();
        SettingItems it;
        Basic::RunVariant(Rules(), PHTest::VariantNamed(c.procedure), Dev, it);
        const CommandEntry& e = E(it.Item(c.setting));
        EXPECT_EQ(e.Digits, c.width);
        EXPECT_EQ(e.Scale, c.scale);
        EXPECT_DOUBLE_EQ(e.MinValue.ToDouble(), c.lo);
        EXPECT_DOUBLE_EQ(e.MaxValue.ToDouble(), c.hi);
    }
}

TEST_F(PHCodeTest, ExampleOf213AndTheSharedSetUps) {
    // This variant has 20 settings, so they run from 46 to 65. Its missing R1Deviation shows as
    // 255 and takes up no number, so the settings after it move down.
    Setup("ZI640", "213");
    EXPECT_EQ(items.FactoryIDItem, 46);
    EXPECT_EQ(items.R2ModeItem, 52);
    EXPECT_EQ(items.AnalogOutputSelectionItem, 59);
    EXPECT_EQ(items.AnalogOutputHighItem, 61);
    EXPECT_EQ(items.CurrentTimeItem, 65);
    EXPECT_EQ(items.R1DeviationItem, 255);
    EXPECT_FALSE(items.SetCtrlState_PROP_CONTROL_MODE_PARAM);

    // Both runs write to the same slot without a reset between them, which does no harm here
    // because the comparison is of the item numbers held in a and b.
    SettingItems a, b;
    Basic::RunVariant(Rules(), PHTest::VariantNamed("Init_PH642_223"), Dev, a);
    Basic::RunVariant(Rules(), PHTest::VariantNamed("Init_PH642_423"), Dev, b);
    for (int s = 0; s < SettingCount; ++s) EXPECT_EQ(a.Item(s), b.Item(s));
    EXPECT_EQ(b.AnalogOutputSelectionItem, 66);
    EXPECT_TRUE(b.SetCtrlState_ANALOG_OUTPUT_HIGH_PARAM);
}

TEST_F(PHCodeTest, UnknownVariantLeavesSettingsAloneButReadingsWork) {
    // No procedure runs for 224, so the entries from 46 on stay as reset and items keeps its
    // initial zeros. Readings don't depend on the variant, so pH is still accepted.
    Setup("ZO642", "224");
    EXPECT_EQ(E(46).State, 0);
    EXPECT_EQ(items.MaxAlarmItem, 0);
    EXPECT_FALSE(items.SetCtrlState_RELAY3_MAX_ALARM_PARAM);
    EXPECT_EQ(CommandTemplates[Dev][2].Mnemonic, "PHR");
    EXPECT_TRUE(Check(1, "7.02"));
}

TEST_F(PHCodeTest, ReadingsRequestedAndPollingPeriods) {
    // The fields are filled by hand because Setup would turn all three readings on. Clearing
    // ParamReq2 leaves entry 2, the mV reading, unrequested while pH still is.
    Devices[Dev].ParamReq2 = 0;
    Devices[Dev].DeviceType = "ZI640";
    Devices[Dev].DeviceModel = "112";
    Devices[Dev].ParamReq1 = Devices[Dev].ParamReq3 = -1;
    Devices[Dev].DisplaySettingTime = 2;
    InitDevEngine(Dev, items);
    EXPECT_NE(E(1).Requested, 0);
    EXPECT_EQ(E(2).Requested, 0);
    // A display period of 2 is raised to 5, and the 10 set below is kept.
    EXPECT_EQ(Devices[Dev].DisplaySettingTime, 5);
    EXPECT_EQ(PollingStates[Dev].StatusPeriod, 3);

    Devices[Dev].DisplaySettingTime = 10;
    InitDevEngine(Dev, items);
    EXPECT_EQ(Devices[Dev].DisplaySettingTime, 10);
}

TEST_F(PHCodeTest, ReadingsAreRangeCheckedClampedAndStamped) {
    Setup("ZI640", "112");
    EXPECT_TRUE(Check(1, "7.02"));
    EXPECT_DOUBLE_EQ(E(1).Value.ToDouble(), 7.02);
    EXPECT_EQ(E(182).Value.ToText(), "14/03/2026");
    EXPECT_EQ(E(183).Value.ToText(), "09:26:53");
    EXPECT_NE(E(183).Valid, 0);

    // A marker in the date stamp shows afterwards whether any refused reading wrote to it.
    E(182).Value = Variant("old");
    struct Case { int entry; const char* value; double held; bool stored; };
    // A number out of range is stored at the nearest limit but still refused: 15.3 leaves 14 in
    // the entry with Valid 0 and ErrorFlag set. Text that is no number stores nothing, which is
    // why the value is emptied before each case.
    for (const Case& c : {Case{1, "15.3", 14, true}, Case{1, "-0.5", 0, true}, Case{2, "2500", 1999, true},
                          Case{3, "abc", 0, false}}) {
        SCOPED_TRACE(c.value);
        E(c.entry).Value = Variant();
        EXPECT_FALSE(Check(c.entry, c.value));
        EXPECT_EQ(E(c.entry).Valid, 0);
        EXPECT_NE(E(c.entry).ErrorFlag, 0);
        if (c.stored)
            EXPECT_DOUBLE_EQ(E(c.entry).Value.ToDouble(), c.held);
        else
            EXPECT_TRUE(E(c.entry).Value.IsEmpty());
    }
    EXPECT_EQ(E(182).Value.ToText(), "old") << "a refused reading stamps nothing";
    EXPECT_TRUE(Check(2, "-12", false)) << "readings are stored whatever the caller asks";
    EXPECT_DOUBLE_EQ(E(2).Value.ToDouble(), -12);
}

TEST_F(PHCodeTest, StatusLetterCalibrationDateTimeAndBuffers) {
    Setup("ZO642", "523");
    struct Case { int code; const char* value; bool ok; const char* stored; };
    // Code 13 takes day, month and two-digit year, and the century is 2000: 150698 becomes
    // 15/06/2098, while year 99 is refused. 29 February passes for 24 and fails for 23. Code 14
    // takes hours and minutes, so 2400 and 1260 both fail.
    for (const Case& c : {Case{9, "A", true, "A"}, Case{9, "NA", true, "NA"}, Case{9, "X", false, nullptr},
                          Case{9, "", false, nullptr}, Case{13, "290224", true, "29/02/2024"},
                          Case{13, "290223", false, nullptr}, Case{13, "010199", false, nullptr},
                          Case{13, "150698", true, "15/06/2098"}, Case{13, "3a0624", false, nullptr},
                          Case{14, "2359", true, "23:59"}, Case{14, "2400", false, nullptr},
                          Case{14, "1260", false, nullptr}, Case{19, "N", true, "N"}, Case{18, "101", false, nullptr},
                          Case{18, "-2", true, "-2"}, Case{16, "59.5", true, "59.5"}}) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.value);
        E(c.code).Value = Variant();
        EXPECT_EQ(Check(c.code, c.value, false), c.ok) << "stored even without update";
        if (c.stored) {
            EXPECT_EQ(E(c.code).Value.ToText(), c.stored);
            EXPECT_NE(E(c.code).Valid, 0);
        }
    }
}

TEST_F(PHCodeTest, SettingRulesOfMaskTimeYearAndTime) {
    Setup("ZO642", "223");
    const int mask = items.AlarmMaskItem, year = items.CurrentYearItem, time = items.CurrentTimeItem;
    const int prop = items.PropControlModeItem;
    // The year is checked together with the day and month already held, so these must be in place
    // first. With 29 February, 2024 passes and 2023 fails; 1996 was a leap year too and fails on
    // the lower limit of 1997.
    E(year - 2).Value = Variant(29);
    E(year - 1).Value = Variant(2);
    struct Case { int code; const char* value; bool ok; };
    // The last two digits of the mask have a limit of their own: 1575 fails where 1530 passes, and
    // 3100 fails although it ends in 00. A time may come without leading zeros, so 0 is midnight.
    // A setpoint of 1500 means 15.00, above 14.
    for (const Case& c : {Case{mask, "1530", true}, Case{mask, "1575", false}, Case{mask, "3100", false},
                          Case{prop, "30", true}, Case{prop, "0", false}, Case{year, "2024", true},
                          Case{year, "2023", false}, Case{year, "1996", false}, Case{time, "2360", false},
                          Case{time, "0", true}, Case{time, "2359", true}, Case{time, "x", false},
                          Case{items.R1SetPointItem, "725", true}, Case{items.R1SetPointItem, "1500", false}}) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.value);
        // The marker and the cleared flag would both give away a write made by a check that should
        // store nothing.
        E(c.code).Value = Variant("kept");
        E(c.code).Valid = 0;
        EXPECT_EQ(Check(c.code, c.value, false), c.ok);
        EXPECT_EQ(E(c.code).Value.ToText(), "kept") << "checking only stores nothing";
        EXPECT_EQ(E(c.code).Valid, 0);
    }
    // An accepted year validates the whole date, so day and month become valid along with it. With
    // the day changed to 30 February the same year is refused.
    E(year - 2).Valid = E(year - 1).Valid = 0;
    EXPECT_TRUE(Check(year, "2024"));
    EXPECT_EQ(E(year).Value.ToText(), "2024");
    EXPECT_NE(E(year - 2).Valid, 0);
    EXPECT_NE(E(year - 1).Valid, 0);
    E(year - 2).Value = Variant(30);
    EXPECT_FALSE(Check(year, "2024"));
    EXPECT_TRUE(Check(items.R1SetPointItem, "725"));
    EXPECT_DOUBLE_EQ(E(items.R1SetPointItem).Value.ToDouble(), 7.25) << "divided by the scale";
    // Codes outside the table must be refused before they are used as an index.
    EXPECT_FALSE(Check(432, "1"));
    EXPECT_FALSE(Check(-1, "1"));
}

TEST_F(PHCodeTest, DisplayTexts) {
    Setup("ZI640", "112");
    SetValid(1, 7.0);
    SetValid(2, -5);
    SetValid(3, 25);
    DisplayTexts d = ComposeDisplay(Dev, 0);
    EXPECT_EQ(d.pH.text, "7.00");
    EXPECT_EQ(d.mV.text, "-5.0");
    EXPECT_EQ(d.temperature.text, "25.0");
    EXPECT_EQ(*d.temperature.unit, "\u00B0C");
    // Unit 1 converts to Fahrenheit, 25 * 9 / 5 + 32 = 77. Unit 2 falls back to Celsius, as 0
    // does.
    d = ComposeDisplay(Dev, 1);
    EXPECT_EQ(d.temperature.text, "77.0");
    EXPECT_EQ(*d.temperature.unit, "\u00B0F");
    EXPECT_EQ(ComposeDisplay(Dev, 2).temperature.text, "25.0");

    // An invalid entry shows arrows when its error flag is set and dashes when it isn't. A reading
    // that isn't requested is hidden, even though its last value is still valid.
    E(1).Valid = 0;
    E(1).ErrorFlag = -1;
    E(3).Valid = 0;
    E(3).ErrorFlag = -1;
    E(2).Requested = 0;
    d = ComposeDisplay(Dev, 0);
    EXPECT_EQ(d.pH.text, ">>>>");
    EXPECT_EQ(d.temperature.text, ">>>");
    EXPECT_FALSE(d.temperature.unit) << "the unit keeps its caption";
    EXPECT_FALSE(d.mV.visible);
    E(1).ErrorFlag = 0;
    EXPECT_EQ(ComposeDisplay(Dev, 0).pH.text, "----");

    // Rounding to two decimals comes with the locale's separator, so 6.996 is shown as 7,00.
    LocaleDecimal = ",";
    SetValid(1, 6.996);
    EXPECT_EQ(ComposeDisplay(Dev, 0).pH.text, "7,00");
}

TEST_F(PHCodeTest, LettersOfAZO642ComeOnlyFromItsAnswers) {
    Setup("ZO642", "223");
    Devices[Dev].Answering = -1;
    PanelColours c;
    // The panel is given a recognisable colour before the first call, to show that UpdateLeds
    // leaves it alone while entry 9 holds no letter. Once C is accepted, the same colours object
    // gets its lamps set, and the letter in entry 9 is left as it was received.
    c.panel = Colour::TransferGrey;
    bool blink = false;
    Basic::UpdateLeds(Dev, items, Rules().lamps, false, c, blink);
    EXPECT_EQ(c.panel, Colour::TransferGrey) << "no letter yet: the colours stay";
    EXPECT_EQ(c.text, Colour::TextGreen);
    EXPECT_TRUE(Check(9, "C"));
    Basic::UpdateLeds(Dev, items, Rules().lamps, false, c, blink);
    EXPECT_EQ(c.controlLamp, Colour::Green);
    EXPECT_EQ(c.alarmLamp, Colour::DarkGrey);
    EXPECT_EQ(E(9).Value.ToText(), "C");
}

}  // namespace
