// The conductivity code module: command set, model set-ups, range adjustments,
// answer checks, display texts, lamps and log rows.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/Dispatch.h"
#include "engine/EngineState.h"
#include "engine/Init.h"
#include "families/ec/ECCode.h"
#include "families/ec/ECEditorRules.h"
#include "families/common/editor/SettingsReportWriter.h"
#include "families/ec/ECSettingsReport.h"
#include "logs/SettingsLines.h"
#include "services/LanguageTexts.h"
#include "registry/NetConfig.h"
#include "services/Globals.h"

using namespace ECCode;

namespace {

// The one device slot the tests work in. A test that also fills slot Dev + 1 has to clear that
// slot itself, because TearDown() empties only this one.
constexpr int Dev = 5;

// Drives the module through the global device, command and template tables. A test picks a model
// with Setup(), feeds raw answers through Check(), then reads the outcome back from the tables,
// from basic and items, or from the composing functions. Entries are addressed by number, and
// flags in the tables are -1 for true and 0 for false.
class ECCodeTest : public ::testing::Test {
protected:
    // Loops over several models call this again in mid-test, so that limits, scales and
    // switched-off entries of one model cannot carry over to the next.
    void SetUp() override {
        Core::ResetDeviceTable();
        Init::InitCommandTable();
        Init::InitCommandTemplates();
        CommMode = 0;
        // Fixes the decimal sign, so that texts such as "12.34" read and print alike whatever the
        // machine's locale.
        LocaleDecimal = ".";
        clock.SetNow({2026, 3, 14, 9, 26, 53, 0});
    }
    // Runs even when an ASSERT has ended the test early, so the slot does not stay filled for
    // other tests.
    void TearDown() override { Devices[Dev] = DeviceRecord{}; }
    // Makes slot Dev a device of the given type and variant. Not to be confused with SetUp(),
    // which resets the tables and has to run first.
    void Setup(const std::string& type, const std::string& variant) {
        Devices[Dev].DeviceType = type;
        Devices[Dev].DeviceModel = variant;
        // The request marks start at -1, so a 0 found afterwards was put there by InitDevEngine:
        // ParamReqShow1 for a model without the first reading, for example, or ReqInstrSetting.
        Devices[Dev].ParamReq1 = Devices[Dev].ParamReq2 = Devices[Dev].ParamReq3 = -1;
        Devices[Dev].ParamReqShow1 = Devices[Dev].ParamReqShow2 = -1;
        Devices[Dev].ReqInstrSetting = -1;
        layout = InitDevEngine(Dev, basic, items);
    }
    // Gives a reference into the table, so tests can also plant a Value or drop a Valid flag
    // directly, passing by the checks.
    CommandEntry& E(int i) { return CommandTable[Dev][i]; }
    // Feeds one answer to Valid as if the device had sent it. The text is taken by value, so
    // whatever Valid does to it stays away from the caller. With update false only the verdict
    // matters and nothing is stored.
    bool Check(int code, std::string v, bool update = true) { return Valid(code, v, Dev, update, items); }
    double Min(int i) { return E(i).MinValue.ToDouble(); }
    double Max(int i) { return E(i).MaxValue.ToDouble(); }

    TestSupport::ScopedManualClock clock;
    // Fresh for each test, since the framework builds a new fixture every time. A SetUp() repeated
    // inside a test leaves basic and items as they are; the Setup() after it hands them to
    // InitDevEngine again.
    Basic::SettingItems basic;
    ECItems items;
    Layout layout;
};

// DA820 223 serves as the full model: all 39 settings, entries 46 to 84, are present, so the fixed
// table can be checked without gaps.
TEST_F(ECCodeTest, CommandSetAndFixedParameterTable) {
    Setup("DA820", "223");
    const auto& t = CommandTemplates[Dev];
    struct Row { int slot; const char* mn; int type, len, code; };
    // The slot is the command's place in the template table, the code is the entry its answer goes
    // to, and the two differ: RNG in slot 2 answers into entry 4, CVR in slot 3 into entry 1.
    // Check() takes the entry, not the slot.
    for (const Row& r : {Row{1, "MDR", 4, 25, 25}, Row{2, "RNG", 1, 16, 4}, Row{3, "CVR", 1, 16, 1},
                         Row{5, "TMR", 1, 16, 3}, Row{6, "CAR", 3, 50, 12}, Row{7, "PWD", 6, 16, 43},
                         Row{10, "KUP", 5, 7, 28}, Row{20, "K00", 5, 7, 38}}) {
        SCOPED_TRACE(r.mn);
        EXPECT_EQ(t[r.slot].Mnemonic, r.mn);
        EXPECT_EQ(t[r.slot].Type, r.type);
        EXPECT_EQ(t[r.slot].TimeoutMs, 2000);
        EXPECT_EQ(t[r.slot].AnswerLen, r.len);
        EXPECT_EQ(t[r.slot].Code, r.code);
    }
    EXPECT_EQ(t[8].Mnemonic, "SET");
    EXPECT_EQ(t[9].Mnemonic, "GET");
    EXPECT_EQ(E(4).Requested, -1);
    EXPECT_EQ(E(12).ExtraValues, 8);
    // Follow codes are read from index 1 here. Entry 12 has 8 extra values and index 8 names entry
    // 20; index 1 of entry 1 names entry 9, the letter that drives the lamps.
    EXPECT_EQ(E(12).FollowCodes[8], 20);
    EXPECT_EQ(E(1).FollowCodes[1], 9);
    // Every setting present, in step, requested, at its fixed entry.
    for (int e = 46; e <= 84; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(E(e).State, 3);
        EXPECT_EQ(E(e).Requested, -1);
    }
    // Limits are in display units, while the device sends whole digits that are divided by the
    // scale: entry 59 has 4 digits and scale 10, so 9999 stands for its upper limit of 999.9.
    struct S { int entry; const char* code; int digits, scale; double lo, hi; int refresh; };
    for (const S& s : {S{46, "00", 4, 1, 0, 9999, 0}, S{49, "03", 1, 1, 1, 4, -1}, S{51, "05", 4, 100, 0, 10, 0},
                       S{54, "08", 3, 100, 0, 1, 0}, S{59, "15", 4, 10, 0.1, 999.9, 0}, S{70, "33", 2, 1, 1, 10, 0},
                       S{77, "62", 4, 1, 1998, 9999, 0}, S{84, "77", 5, 1, 0, 19999, 0}}) {
        SCOPED_TRACE(s.entry);
        EXPECT_EQ(E(s.entry).CodeText.ToText(), s.code);
        EXPECT_EQ(E(s.entry).Digits, s.digits);
        EXPECT_EQ(E(s.entry).Scale, s.scale);
        EXPECT_DOUBLE_EQ(Min(s.entry), s.lo);
        EXPECT_DOUBLE_EQ(Max(s.entry), s.hi);
        EXPECT_EQ(E(s.entry).RefreshMark, s.refresh);
    }
    EXPECT_EQ(E(56).RefreshMark, -1);
    EXPECT_EQ(basic.FactoryIDItem, 46);
    EXPECT_EQ(items.Range, 49);
    EXPECT_EQ(items.TemperatureCoeficient, 51);
    EXPECT_EQ(basic.R1SetPointItem, 56);
    EXPECT_EQ(basic.AnalogOutputHighItem, 74);
    EXPECT_EQ(items.CleaningONInterval, 84);
    EXPECT_EQ(Devices[Dev].ReqInstrSetting, 0) << "no periodic settings refresh";
}

// Each model is checked against the set-up it should choose, the settings that set-up takes away,
// the reading it switches off and the panel layout.
TEST_F(ECCodeTest, ModelSetUpsAndTheirChoice) {
    struct Case {
        const char* type;
        const char* variant;
        const char* procedure;  // "" none
        // 0 when both readings are on, otherwise the entry (1 or 2) of the reading the model
        // lacks.
        int readingOff;
        std::vector<int> absent;
        // Expected layout.movedValueLabel, -1 when no label moves. It goes with the type and not
        // with the set-up: VI815 212 chooses no set-up and still expects 2.
        int moved;
    };
    const std::vector<int> kv53{54, 58, 59, 60, 64, 65, 66, 69, 72, 73, 74};
    // Differs from kv54 only by entry 54. Its 11 entries match the 11 lines missing from the UE53_
    // 212 report in the last test.
    const std::vector<int> kv54{58, 59, 60, 64, 65, 66, 69, 72, 73, 74};
    const Case cases[] = {
        {"VI815", "222", "Init_DO815_222", 1, {54, 72, 73, 74}, 2},
        {"VI815", "225", "Init_DO815_223", 1, {54}, 2},
        {"ZI810", "224", "Init_RI810_222", 2, {54, 72, 73, 74}, 0},
        {"UE53_", "222", "Init_RI810_222", 2, {54, 72, 73, 74}, 0},
        {"UE53_", "223", "Init_RI810_223", 2, {54}, 0},
        {"ZI810", "212", "Init_KV53_212", 2, kv53, 0},
        {"DA820", "222", "Init_VU820_222", 0, {72, 73, 74}, -1},
        {"UE54_", "225", "Init_VU820_223", 0, {}, -1},
        {"DA820", "212", "Init_KV54__212", 0, kv54, -1},
        {"DA820", "221", "", 0, {}, -1},
        {"VI815", "212", "", 0, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.variant);
        // Without this a setting that one case switched off could be taken for an absence in the
        // next.
        SetUp();
        Setup(c.type, c.variant);
        // A negative row means that no set-up fits. The case then expects an empty name and all
        // settings present.
        const int row = ChooseSetUp(c.type, c.variant);
        EXPECT_EQ(row < 0 ? std::string() : std::string(SetUpOf(row).procedure), c.procedure);
        for (int e = 46; e <= 84; ++e) {
            const bool absent = std::find(c.absent.begin(), c.absent.end(), e) != c.absent.end();
            EXPECT_EQ(E(e).State, absent ? 0 : 3) << e;
        }
        // The relay check and the editor see the same presence.
        const bool deviation = std::find(c.absent.begin(), c.absent.end(), 58) == c.absent.end();
        EXPECT_EQ(basic.SetCtrlState_RELAY1_DEVIATION_PARAM, deviation);
        // The item number stays 58 even where the entry is absent. Presence has to be read from
        // the flag above, not from the number.
        EXPECT_EQ(basic.R1DeviationItem, 58);
        for (int k : {1, 2}) {
            const bool off = c.readingOff == k;
            EXPECT_EQ(E(k).Requested, off ? 0 : -1) << k;
            // The reading's command sits two slots further on: entry 1 is asked by slot 3, entry 2
            // by slot 4. A reading that is off must be off in the entry, in the template and in
            // the show mark together.
            EXPECT_EQ(CommandTemplates[Dev][k + 2].Type, off ? 0 : 1) << k;
            EXPECT_EQ(k == 1 ? Devices[Dev].ParamReqShow1 : Devices[Dev].ParamReqShow2, off ? 0 : -1) << k;
        }
        EXPECT_EQ(layout.movedValueLabel, c.moved);
        EXPECT_EQ(layout.hideConductivity, c.readingOff == 1);
    }
}

// Limits follow from the range's full scale F: set points run from 0.5 % to 99.5 % of F,
// hysteresis goes up to 5 % and deviation up to 10 %. For F = 199.9 that gives 0.9995, 198.9005,
// 9.995 and 19.99. The TDS model VI815 has round full scales, so F = 1000 gives 5, 995, 50 and
// 100. The scale matches the decimals of the format.
TEST_F(ECCodeTest, RangesSetFormatsScalesAndLimits) {
    struct Case {
        const char* type;
        int range;
        const char* format;
        const char* unit;
        int scale;
        double setMin, setMax, hystMax, devMax, outMax, readingMax;
    };
    const Case cases[] = {
        {"DA820", 1, "###0.0", "uS", 10, 0.9995, 198.9005, 9.995, 19.99, 199.9, 199.9},
        {"DA820", 2, "####0", "uS", 1, 9.995, 1989.005, 99.95, 199.9, 1999, 1999},
        {"DA820", 3, "###0.00", "mS", 100, 0.09995, 19.89005, 0.9995, 1.999, 19.99, 19.99},
        {"DA820", 4, "###0.0", "mS", 10, 0.9995, 198.9005, 9.995, 19.99, 199.9, 199.9},
        {"VI815", 2, "####0", "ppm", 1, 5, 995, 50, 100, 1000, 1000},
        {"VI815", 3, "###0.00", "ppt", 100, 0.05, 9.95, 0.5, 1, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " range " + std::to_string(c.range));
        SetUp();
        Setup(c.type, "223");
        // One range answer is enough to set the settings' limits too, because the range setting
        // (entry 49) is not yet valid here.
        ASSERT_TRUE(Check(4, std::to_string(c.range)));
        EXPECT_EQ(items.strLCDRangeFormat, c.format);
        EXPECT_DOUBLE_EQ(Max(1), c.readingMax);
        EXPECT_DOUBLE_EQ(Max(2), c.readingMax) << "both readings take the model's own full scale";
        const SettingsRange& s = SettingsRangeOf(Dev);
        EXPECT_EQ(s.unit, c.unit);
        EXPECT_EQ(s.format, c.format);
        for (int e : {56, 57, 58, 62, 63, 64, 67, 68, 73, 74}) EXPECT_EQ(E(e).Scale, c.scale) << e;
        for (int e : {56, 62, 67, 68}) {
            // Compared with a tolerance, since the limits are fractions of the full scale and need
            // not come out exact in binary.
            EXPECT_NEAR(Min(e), c.setMin, 1e-9) << e;
            EXPECT_NEAR(Max(e), c.setMax, 1e-9) << e;
        }
        EXPECT_NEAR(Max(57), c.hystMax, 1e-9);
        EXPECT_DOUBLE_EQ(Min(57), 0);
        EXPECT_NEAR(Min(58), c.setMin, 1e-9);
        EXPECT_NEAR(Max(64), c.devMax, 1e-9);
        EXPECT_NEAR(Max(74), c.outMax, 1e-9);
        EXPECT_DOUBLE_EQ(Min(73), 0);
    }
}

TEST_F(ECCodeTest, TheEditorsRangeChangeByListPositionAndKind) {
    Setup("DA820", "223");
    // Starts from range 3 with scale 100, so the scale of 1 after the change can only come from
    // ChangeRange.
    ASSERT_TRUE(Check(4, "3"));
    // The position counts from 0, so position 1 is range 2, full scale 1999.
    const SettingsRange* s = ChangeRange(Dev, 1);  // range 2
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->unit, "uS");
    EXPECT_EQ(E(56).Scale, 1);
    EXPECT_NEAR(Max(56), 1989.005, 1e-9);
    EXPECT_NEAR(Max(57), 99.95, 1e-9);
    EXPECT_NEAR(Max(58), 199.9, 1e-9);
    // No selection: scales, limits and units stay as they are.
    EXPECT_EQ(ChangeRange(Dev, -1), nullptr);
    // Still range 2's scale and unit: a null result means nothing was touched, and callers have to
    // test for it before using the pointer.
    EXPECT_EQ(E(56).Scale, 1);
    EXPECT_EQ(SettingsRangeOf(Dev).unit, "uS");

    SetUp();
    Setup("VI815", "223");
    // Here no range answer was checked first. The kind comes from the device type, so the same
    // list position that means mS on a DA820 means ppt on a VI815.
    s = ChangeRange(Dev, 2);  // range 3 of a TDS model
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->unit, "ppt");
    EXPECT_EQ(s->format, "###0.00");
    EXPECT_EQ(E(62).Scale, 100);
    EXPECT_NEAR(Min(62), 0.05, 1e-9);
    EXPECT_NEAR(Max(62), 9.95, 1e-9);
}

TEST_F(ECCodeTest, BeforeAnyRangeTheFourthRangeAndTheRangeSettingGovernsTheSettings) {
    Setup("DA820", "223");
    // Setup() alone already leaves a usable format and full scale, before any answer has arrived.
    EXPECT_EQ(items.strLCDRangeFormat, "###0.0");
    EXPECT_DOUBLE_EQ(Max(1), 199.9);
    // The range reading governs until the range setting is valid.
    ASSERT_TRUE(Check(4, "2"));
    EXPECT_EQ(E(56).Scale, 1);
    ASSERT_TRUE(Check(49, "3"));
    // The setting says range 3 while the reading still says range 2. The setting wins, so the
    // scale goes from 1 to 100.
    EXPECT_EQ(E(56).Scale, 100);
    EXPECT_EQ(SettingsRangeOf(Dev).unit, "mS");
    // With the settings editor open a range reading leaves the settings alone.
    Devices[Dev].SettingsWindowOpen = -1;
    // Dropping the range setting's validity leaves the open editor as the only reason for the
    // scale to stay at 100 when the reading changes to range 1.
    E(49).Valid = 0;
    ASSERT_TRUE(Check(4, "1"));
    EXPECT_EQ(E(56).Scale, 100);
    // The reading's own format and maximum follow the new range even while the settings are held.
    EXPECT_EQ(items.strLCDRangeFormat, "###0.0");
    EXPECT_DOUBLE_EQ(Max(1), 199.9);
}

// Two devices of different kinds answer different ranges in turn. The second must not overwrite
// the first one's unit and format.
TEST_F(ECCodeTest, EachDeviceKeepsItsOwnSettingsUnitAndFormat) {
    Setup("DA820", "223");
    ASSERT_TRUE(Check(4, "3"));
    Devices[Dev + 1].DeviceType = "VI815";
    Devices[Dev + 1].DeviceModel = "223";
    Basic::SettingItems otherBasic;
    ECItems other;
    InitDevEngine(Dev + 1, otherBasic, other);
    std::string two = "2";
    ASSERT_TRUE(Valid(4, two, Dev + 1, true, other));
    EXPECT_EQ(SettingsRangeOf(Dev).unit, "mS");
    EXPECT_EQ(SettingsRangeOf(Dev).format, "###0.00");
    EXPECT_EQ(SettingsRangeOf(Dev + 1).unit, "ppm");
    // TearDown() clears only slot Dev, so the neighbour is emptied here.
    Devices[Dev + 1] = DeviceRecord{};
}

TEST_F(ECCodeTest, AnswersAreCheckedByEntry) {
    Setup("DA820", "223");
    // Nothing but the range before the range is known.
    EXPECT_FALSE(Check(1, "123.4"));
    EXPECT_FALSE(Check(9, "N"));
    EXPECT_EQ(E(1).Valid, 0);
    EXPECT_EQ(E(9).Valid, 0);
    EXPECT_FALSE(Check(4, "5"));
    ASSERT_TRUE(Check(4, "2"));
    EXPECT_FALSE(Check(4, "5"));
    EXPECT_EQ(E(4).Valid, -1) << "a refused range leaves the last one";
    EXPECT_DOUBLE_EQ(E(4).Value.ToDouble(), 2);

    struct Case {
        int entry;
        const char* value;
        bool accepted;
        const char* stored;  // nullptr: not checked
    };
    // Checked with range 2 in force, so entry 56 takes 1000 but not 5, its minimum being 9.995.
    // Times need minutes below 60 and hours below 24, so 2360 and 2400 fail; entry 71 ends at
    // 3000. Dates are day, month, two-digit year: 290208 is a leap day, 290209 is not a date.
    // Entry 51 has scale 100, so 250 is stored as 2.5.
    const Case cases[] = {
        {1, "1234", true, "1234"},        {1, "2000", false, nullptr},   {3, "100.5", false, nullptr},
        {3, "-10", true, "-10"},          {9, "E", false, nullptr},      {9, "A", true, "A"},
        {13, "290208", true, "29/02/2008"}, {13, "290209", false, nullptr}, {13, "010199", false, nullptr},
        {14, "2360", false, nullptr},     {14, "0905", true, "09:05"},   {71, "1260", false, nullptr},
        {71, "3000", true, "3000"},       {71, "3001", false, nullptr},  {78, "2359", true, "2359"},
        {78, "2360", false, nullptr},     {83, "2400", false, nullptr},  {56, "1000", true, "1000"},
        {56, "5", false, nullptr},        {51, "250", true, "2.5"},      {432, "1", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entry) + " " + c.value);
        EXPECT_EQ(Check(c.entry, c.value), c.accepted);
        // Entry 432 is judged by its verdict alone; its table entry is not read.
        if (c.entry > 431) continue;
        if (c.accepted) {
            EXPECT_EQ(E(c.entry).Valid, -1);
            if (c.stored) {
                EXPECT_EQ(E(c.entry).Value.ToText(), c.stored);
            }
        } else {
            // A refusal clears an earlier acceptance: entry 1 took 1234 and loses its validity
            // with 2000. The range entry above behaves differently and keeps its last value.
            EXPECT_EQ(E(c.entry).Valid, 0);
            EXPECT_EQ(E(c.entry).ErrorFlag, -1);
        }
    }
    EXPECT_EQ(E(182).Valid, -1) << "an accepted reading is stamped";

    // The clock's year, with the day and month stored now.
    E(75).Value = Variant(29);
    E(76).Value = Variant(2);
    EXPECT_TRUE(Check(77, "2000"));
    // The test wrote only the day's Value, so its validity comes from the accepted year.
    EXPECT_EQ(E(75).Valid, -1);
    EXPECT_FALSE(Check(77, "1900"));
    EXPECT_FALSE(Check(77, "2100"));
    // The same rule for the second date, entries 80 to 82: 2001 has no 29 February, 2004 has.
    E(80).Value = Variant(29);
    E(81).Value = Variant(2);
    EXPECT_FALSE(Check(82, "2001"));
    EXPECT_TRUE(Check(82, "2004"));
}

TEST_F(ECCodeTest, LettersMDAndBAskForTheSettings) {
    Setup("DA820", "223");
    ASSERT_TRUE(Check(4, "2"));
    for (const char* letter : {"N", "A", "C", "M", "D", "B"}) {
        SCOPED_TRACE(letter);
        // Cleared for each letter, otherwise the request left by M would still stand when D is
        // tried.
        Devices[Dev].RefreshRequest = 0;
        EXPECT_TRUE(Check(9, letter));
        const bool asks = std::string("MDB").find(letter) != std::string::npos;
        EXPECT_EQ(Devices[Dev].RefreshRequest, asks ? -1 : 0);
    }
}

TEST_F(ECCodeTest, CheckingWithoutUpdateStoresNothing) {
    Setup("DA820", "223");
    ASSERT_TRUE(Check(4, "2"));
    ASSERT_TRUE(Check(56, "1000"));
    EXPECT_TRUE(Check(56, "1500", false));
    // Range 2 allows set points up to 1989.005, so 1995 is refused. Even so the stored value, its
    // validity and the error flag stay untouched.
    EXPECT_FALSE(Check(56, "1995", false));
    EXPECT_EQ(E(56).Value.ToText(), "1000");
    EXPECT_EQ(E(56).Valid, -1);
    EXPECT_EQ(E(56).ErrorFlag, 0);
    // With update on, readings are refused while the range is unknown; a check without update goes
    // through.
    E(4).Valid = 0;
    EXPECT_TRUE(Check(71, "130", false)) << "the editor's checks need no range";
}

// The last argument of ComposeDisplay chooses the temperature unit: 0 for Celsius, 1 for
// Fahrenheit.
TEST_F(ECCodeTest, DisplayTextsFollowTheRange) {
    Setup("DA820", "223");
    DisplayTexts d = ComposeDisplay(Dev, items, 0);
    EXPECT_EQ(d.conductivity.text, "----");
    EXPECT_EQ(*d.conductivity.unit, "uS");
    EXPECT_EQ(*d.tds.unit, "ppm");
    EXPECT_EQ(d.temperature.text, "---");
    struct Case { const char* range; const char* value; const char* shown; const char* unit; const char* tdsUnit; };
    for (const Case& c : {Case{"2", "1234", "1234", "uS", "ppm"}, Case{"3", "12.34", "12.34", "mS", "ppt"},
                          Case{"1", "150.5", "150.5", "uS", "ppm"}}) {
        SCOPED_TRACE(c.range);
        // The range goes first, since it sets the limit and the format for the reading that
        // follows: 12.34 needs range 3's two decimals.
        ASSERT_TRUE(Check(4, c.range));
        ASSERT_TRUE(Check(1, c.value));
        d = ComposeDisplay(Dev, items, 0);
        EXPECT_EQ(d.conductivity.text, c.shown);
        EXPECT_EQ(*d.conductivity.unit, c.unit);
        EXPECT_EQ(*d.tds.unit, c.tdsUnit);
    }
    EXPECT_FALSE(Check(1, "200.0")) << "above range 1's maximum";
    ASSERT_TRUE(Check(3, "25.0"));
    d = ComposeDisplay(Dev, items, 1);
    // The refused 200.0 shows as an overflow, not as the 150.5 accepted before it. The temperature
    // is converted: 25.0 * 9 / 5 + 32 = 77.0.
    EXPECT_EQ(d.conductivity.text, ">>>>");
    EXPECT_EQ(d.temperature.text, "77.0");
    EXPECT_EQ(*d.temperature.unit, "\u00B0F");
    E(2).Requested = 0;
    EXPECT_FALSE(ComposeDisplay(Dev, items, 0).tds.visible);
}

TEST_F(ECCodeTest, LampsByLetterPairAndTheBlink) {
    Setup("DA820", "223");
    // Both flags are needed for lit lamps; the end of the test drops them one at a time.
    Devices[Dev].Connected = -1;
    Devices[Dev].Answering = -1;
    using namespace Basic::Colour;
    struct Case { const char* letter; uint32_t control, alarm; };
    for (const Case& c : {Case{"N", Green, Red}, Case{"M", Green, Red}, Case{"C", Green, DarkGrey},
                          Case{"D", Green, DarkGrey}, Case{"X", DarkGrey, DarkGrey}}) {
        SCOPED_TRACE(c.letter);
        // Written straight into the entry. The lamps go by the stored letter and do not ask
        // whether it is valid.
        E(9).Value = Variant(std::string(c.letter));
        Basic::PanelColours p;
        // The blink's phase belongs to the caller and is handed back in on each call; UpdateLeds
        // flips it. Letters that do not blink have to leave it false.
        bool blink = false;
        Basic::UpdateLeds(Dev, basic, Rules().lamps, false, p, blink);
        EXPECT_EQ(p.controlLamp, c.control);
        EXPECT_EQ(p.alarmLamp, c.alarm);
        EXPECT_EQ(p.panel, Black);
        EXPECT_FALSE(blink);
    }
    for (const char* letter : {"A", "B"}) {
        SCOPED_TRACE(letter);
        E(9).Value = Variant(std::string(letter));
        Basic::PanelColours p;
        bool blink = false;
        // First phase: lamp red, panel black. The second call, with the same p and blink, swaps
        // them to a dark lamp on a red panel.
        Basic::UpdateLeds(Dev, basic, Rules().lamps, false, p, blink);
        EXPECT_EQ(p.alarmLamp, Red);
        EXPECT_EQ(p.panel, Black);
        Basic::UpdateLeds(Dev, basic, Rules().lamps, false, p, blink);
        EXPECT_EQ(p.alarmLamp, DarkGrey);
        EXPECT_EQ(p.panel, Red);
        EXPECT_EQ(p.controlLamp, DarkGrey);
        // "C" stops the blink whatever its phase.
        E(9).Value = Variant(std::string("C"));
        // The phase is at the red panel here, the harder case, and one call with C has to bring
        // the panel back to black.
        Basic::UpdateLeds(Dev, basic, Rules().lamps, false, p, blink);
        EXPECT_EQ(p.alarmLamp, DarkGrey);
        EXPECT_EQ(p.panel, Black);
    }
    Basic::PanelColours p;
    bool blink = false;
    // The true argument overrides the letter's colours with the grey look of a transfer.
    Basic::UpdateLeds(Dev, basic, Rules().lamps, true, p, blink);
    EXPECT_EQ(p.panel, TransferGrey);
    EXPECT_EQ(p.text, DarkGrey);
    // The letter stored last counts while a later answer is refused; the
    // lamps go dark when the device is not connected or not answering.
    E(9).Value = Variant(std::string("N"));
    E(9).Valid = 0;
    Basic::UpdateLeds(Dev, basic, Rules().lamps, false, p, blink);
    EXPECT_EQ(p.controlLamp, Green);
    Devices[Dev].Connected = 0;
    Basic::UpdateLeds(Dev, basic, Rules().lamps, false, p, blink);
    EXPECT_EQ(p.controlLamp, DarkGrey);
    Devices[Dev].Connected = -1;
    Devices[Dev].Answering = 0;
    Basic::UpdateLeds(Dev, basic, Rules().lamps, false, p, blink);
    EXPECT_EQ(p.controlLamp, DarkGrey);
    EXPECT_EQ(p.panel, Black);
}

// Readings and set points in mS are multiplied by 1000 for the log: 1.234 becomes 1234, and the
// raw 1800 is 18.00 at scale 100 and so 18000.
TEST_F(ECCodeTest, LogRowsInMicroSiemensAndPpmWhateverTheRange) {
    Setup("DA820", "223");
    ASSERT_TRUE(Check(4, "3"));
    ASSERT_TRUE(Check(49, "3"));
    ASSERT_TRUE(Check(1, "1.234"));
    ASSERT_TRUE(Check(3, "25.0"));
    ASSERT_TRUE(Check(67, "1800"));  // 18.00 mS
    ASSERT_TRUE(Check(56, "1000"));
    // Check() would refuse this value, so it is planted with its Valid flag set. The row has to
    // compare it with the limits itself and show dashes.
    E(68).Value = Variant(19.95);  // above its maximum (19.89005)
    E(68).Valid = -1;
    // Compares the range the device reports (entry 4) with the range setting (entry 49): 3 and 3
    // here, 1 and 3 further down.
    EXPECT_TRUE(RangesAgree(Dev));
    auto row = ComposeLogRow(Dev, 1);
    EXPECT_EQ(row[0], E(182).Value.ToText());
    EXPECT_EQ(row[2], "1234");
    EXPECT_EQ(row[3], " -- ") << "no TDS reading yet";
    // The second argument picks the unit: 1 logs 25.0 degrees as 77.0, 0 logs it as read.
    EXPECT_EQ(row[4], "77.0");
    EXPECT_EQ(row[5], "18000");
    EXPECT_EQ(row[6], " -- ");
    EXPECT_EQ(row[7], "10000");
    EXPECT_EQ(row[8], " -- ");

    ASSERT_TRUE(Check(4, "1"));
    EXPECT_FALSE(RangesAgree(Dev));
    ASSERT_TRUE(Check(1, "150.5"));
    row = ComposeLogRow(Dev, 0);
    // Range 1 is already in uS, so the value goes in unscaled and keeps its decimal.
    EXPECT_EQ(row[2], "150.5");
    EXPECT_EQ(row[4], "25.0");
}

}  // namespace

namespace {

// The value part of a report line (labels are padded to 50 columns).
std::string ValueOf(const std::string& line) { return line.size() > 50 ? line.substr(50) : std::string(); }

// Adds the settings report to the fixture. The report is written into a global line buffer, which
// therefore has to be emptied after each test.
class ECReportTest : public ECCodeTest {
protected:
    // Stores a value as it stands, without Valid: no scaling, no limit check, and none of the
    // effects an accepted range answer has on the other entries.
    void Store(int entry, const std::string& value) {
        E(entry).Value = Variant(value);
        E(entry).Valid = -1;
    }
    std::vector<std::string> Report() {
        Basic::ListOptions lists;
        for (const char* r : ECEditorRules::RangeItems(ECCode::IsTdsModel(Devices[Dev].DeviceType)))
            lists.range.push_back(r);
        // Relay modes are looked up by position from 0, so a stored 3 in entry 55 prints as " high
        // PID".
        lists.relay1 = lists.relay2 = {" off", " high", " low", " high PID", " low PID"};
        lists.analogOutput = ECEditorRules::AnalogOutputItems();
        // Goes before the settings are written: their decimals and unit depend on the range, and
        // Store() has put entry 49 in the table without applying it.
        ECSettingsReport::SetRangeOfReport(Dev, lists);
        ECSettingsReport::PutECSettings(Dev, basic, lists);
        std::vector<std::string> lines;
        for (int i = 0; i < Global::SettingsLineCount; ++i) lines.push_back(Global::SettingsLines[i]);
        return lines;
    }
    void TearDown() override {
        Global::ClearSettingsLines();
        ECCodeTest::TearDown();
    }
};

TEST_F(ECReportTest, EverySettingOfTheModelInItsRangesFormAndUnit) {
    Setup("DA820", "223");
    // The report stays empty while the device window is closed, as the last test shows.
    Devices[Dev].DeviceWindowOpen = -1;
    Devices[Dev].Address = 7;
    Store(25, "DA82022312");
    Store(46, "12");
    Store(48, "1");
    Store(49, "3");
    Store(50, "25");
    Store(52, "1");
    Store(55, "3");
    Store(56, "2.5");
    Store(73, "0");
    Store(80, "1");
    Store(81, "3");
    Store(82, "2026");
    Store(83, "930");
    Store(12, "1");
    Store(13, "14/03/2026");
    Store(14, "09:30");
    Store(15, "1250");
    const std::vector<std::string> lines = Report();
    // Six heading lines, 33 settings, the calibration block of four.
    ASSERT_EQ(lines.size(), 43u);
    const std::vector<std::string> values{
        "0012", "7", LanguageTexts(555) + " ", "3: 0.00 - 19.99 mS ", "25 \u00B0C", "   -   ",
        LanguageTexts(227), "   -   ", "   -   ", " high PID", "2.50 mS", "   -   "};
    for (size_t k = 0; k < values.size(); ++k) EXPECT_EQ(ValueOf(lines[6 + k]), values[k]) << 6 + k;
    EXPECT_EQ(ValueOf(lines[6 + 27]), "0.00") << "the analog output's low end: the range's form, no unit";
    // Built from three entries, 80 to 82 for day, month and year; the line after it turns the
    // stored 930 into 09:30.
    EXPECT_EQ(ValueOf(lines[6 + 30]), SettingsReportWriter::CalibrationDate("01/03/2026")) << "the cleaning date";
    EXPECT_EQ(ValueOf(lines[6 + 31]), "09:30");
    EXPECT_EQ(ValueOf(lines[41]), SettingsReportWriter::CalibrationDate("14/03/2026") + " - 09:30");
    EXPECT_EQ(ValueOf(lines[42]), "1.250");
}

TEST_F(ECReportTest, AModelLacksTheLinesOfItsAbsentSettings) {
    Setup("UE53_", "212");
    Devices[Dev].DeviceWindowOpen = -1;
    Store(49, "7");  // no range: values as stored
    Store(56, "12.5");
    const std::vector<std::string> lines = Report();
    ASSERT_EQ(lines.size(), 43u - 11u) << "no TDS factor, deviation, reset or rate time, period, analog output";
    // Entry 56 stands at 6 + 10 in the full report. Here the line for entry 54 before it is
    // missing, which moves it up by one.
    EXPECT_EQ(ValueOf(lines[6 + 9]), "12.5") << "relay 1 setpoint, unformatted";
    EXPECT_EQ(ValueOf(lines.back()), "   -   ") << "no cell constant read";
    EXPECT_EQ(ValueOf(lines[lines.size() - 2]), "Not calibrated !");

    // Same model and same stored values, so the window flag alone empties the report, including
    // the lines left from the call before.
    Devices[Dev].DeviceWindowOpen = 0;
    EXPECT_TRUE(Report().empty()) << "nothing with the device window closed";
}

}  // namespace
