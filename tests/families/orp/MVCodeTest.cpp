// The ORP code module: command set and engine set-up, the eight model layouts,
// answer checks, display texts, where its lamps differ (the letter, lamps and
// log row every basic family shares: tests/families/basic).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "TestSupport.h"
#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/Init.h"
#include "families/orp/MVCode.h"
#include "services/Globals.h"

using namespace MVCode;

namespace {

// Row of the global device, command and template tables that these tests work on. The tables
// outlive a single test, so SetUp has to reset them.
constexpr int Dev = 6;

class MVCodeTest : public ::testing::Test {
protected:
    // Brings the global tables and settings back to a known state. The layout test also calls it
    // by hand between models, so it must stay repeatable within one test.
    void SetUp() override {
        Core::ResetDeviceTable();
        Init::InitCommandTable();
        Init::InitCommandTemplates();
        CommMode = 0;
        // The expected texts, such as "2.5" and "77.0", are written with a decimal point.
        LocaleDecimal = ".";
        clock.SetNow({2026, 3, 14, 9, 26, 53, 0});
    }
    // Writes the type and variant into the device row first, because the engine set-up chooses the
    // layout from them, then lets InitDevEngine fill the items. The items are cleared beforehand,
    // so a combination without a set-up leaves them at 0 instead of keeping an earlier model's
    // entries.
    void Setup(const std::string& type, const std::string& variant) {
        Devices[Dev].DeviceType = type;
        Devices[Dev].DeviceModel = variant;
        // Flags use -1 for true. With these set, readings 2 and 3 are both requested; clearing
        // ParamReq2 drops reading 2 alone.
        Devices[Dev].ParamReq2 = Devices[Dev].ParamReq3 = -1;
        items = {};
        Basic::InitDevEngine(Rules(), Dev, items);
    }
    CommandEntry& E(int i) { return CommandTable[Dev][i]; }
    // Puts a value in the table as if the instrument had answered with it. It bypasses the answer
    // checks, so a test can store any number, in range or not.
    void SetValid(int entry, double v) {
        E(entry).Value = Variant(v);
        E(entry).Valid = -1;
        E(entry).ErrorFlag = 0;
    }
    // Runs the family's answer check on one entry. With update false the value is only judged and
    // the stored one is left alone, which is how an editor uses it.
    bool Check(int code, std::string v, bool update = true) {
        return Basic::Valid(code, v, Dev, update, items, Rules().answers);
    }
    // The name of the set-up the codes choose; empty when none.
    static std::string Chosen(const std::string& type, const std::string& variant) {
        // A pure lookup that leaves the device tables alone, so dispatch can be tested without a
        // set-up. No matching row gives a null pointer, turned here into an empty name.
        const Basic::VariantRow* row = Basic::ChosenRow(Family(), type, variant);
        return row ? row->procedure : "";
    }

    TestSupport::ScopedManualClock clock;
    SettingItems items;
};

TEST_F(MVCodeTest, CommandSetAndEngineEntries) {
    // The marker has to be written before the set-up runs: if slot 19 still holds it afterwards,
    // the set-up did not touch that slot.
    for (int k = 19; k <= 40; ++k) CommandTemplates[Dev][k].Mnemonic = "XYZ";
    Setup("UM732", "323");
    const auto& t = CommandTemplates[Dev];
    struct Row { int slot; const char* mn; int type, timeout, len, code; };
    // The key commands take the code slot + 20, for example slot 8 gives 28 and slot 18 gives 38.
    // The other commands follow no such rule, so their codes are spelled out.
    for (const Row& r : {Row{1, "MDR", 4, 2000, 25, 25}, Row{2, "MVR", 1, 1000, 16, 2}, Row{3, "TMR", 1, 1000, 16, 3},
                         Row{4, "CAR", 3, 7000, 50, 12}, Row{5, "PWD", 6, 1500, 16, 43}, Row{8, "KUP", 5, 2000, 7, 28},
                         Row{15, "KCD", 5, 2000, 7, 35}, Row{18, "K00", 5, 2000, 7, 38}}) {
        SCOPED_TRACE(r.mn);
        EXPECT_EQ(t[r.slot].Mnemonic, r.mn);
        EXPECT_EQ(t[r.slot].Type, r.type);
        EXPECT_EQ(t[r.slot].TimeoutMs, r.timeout);
        EXPECT_EQ(t[r.slot].AnswerLen, r.len);
        EXPECT_EQ(t[r.slot].Code, r.code);
    }
    EXPECT_EQ(t[6].Mnemonic, "SET");
    EXPECT_EQ(t[7].Mnemonic, "GET");
    EXPECT_EQ(t[19].Mnemonic, "XYZ") << "slots 19..40 are not the family's";

    struct EntryRow { int entry, valueType, extra; double lo, hi; };
    // The limits of entry 2 matter again in AnswerChecks, where a reading of 2100 is held at 1999.
    for (const EntryRow& r : {EntryRow{1, 3, 1, -2, 14}, EntryRow{2, 3, 1, -1999, 1999}, EntryRow{3, 3, 1, -10, 100},
                              EntryRow{12, 3, 5, 0, 1}, EntryRow{15, 3, 0, -2000, 2000}, EntryRow{17, 4, 0, -2000, 2000}}) {
        SCOPED_TRACE(r.entry);
        EXPECT_EQ(E(r.entry).ValueType, r.valueType);
        EXPECT_EQ(E(r.entry).ExtraValues, r.extra);
        EXPECT_EQ(E(r.entry).MinValue.ToDouble(), r.lo);
        EXPECT_EQ(E(r.entry).MaxValue.ToDouble(), r.hi);
    }
    // The last follow code sits at the index given by ExtraValues: entry 2 has one extra value,
    // which goes to entry 9, the status letter, and entry 12 has five, the fifth going to 17.
    EXPECT_EQ(E(2).FollowCodes[1], 9);
    EXPECT_EQ(E(12).FollowCodes[5], 17);
    EXPECT_EQ(E(13).ValueType, 1);
    EXPECT_EQ(E(14).ValueType, 2);
    EXPECT_EQ(E(25).ValueType, 4);
    EXPECT_EQ(E(1).Requested, 0) << "the family never polls reading 1";

    Devices[Dev].ParamReq2 = 0;
    Devices[Dev].DisplaySettingTime = 3;
    // Called directly because Setup would set ParamReq2 back to -1 and undo the change under test.
    Basic::InitDevEngine(Rules(), Dev, items);
    EXPECT_EQ(E(2).Requested, 0);
    EXPECT_EQ(E(3).Requested, -1);
    EXPECT_EQ(Devices[Dev].DisplaySettingTime, 5) << "raised to the engine's minimum";
}

// The entries of each model's settings, by code ("-": the model lacks it).
struct Layout {
    // Name of the set-up as the variant row gives it. A setting the model lacks has no key in the
    // map below, so a lookup ends at end().
    const char* procedure;
    std::map<std::string, int> entries;
};
const std::vector<Layout>& Layouts() {
    // Row c of the table belongs to codes[c], and 0 means the model lacks the setting. Present
    // settings are numbered from 46 without gaps, so a missing one moves up those after it:
    // Init_MV732_523 has no "13", and "14" takes 51 where Init_MV732_123 has 52. Adding a setting
    // to a model therefore shifts the rest of its column.
    static const char* codes[] = {"00", "01", "02", "11", "12", "13", "14", "15", "16", "30", "31",
                                  "32", "33", "34", "40", "41", "42", "60", "61", "62", "63"};
    // Columns: MV730_112, MV730_122, KV52_122, MV732_113, MV732_123, MV732_322, MV732_323, MV732_523.
    static const int table[21][8] = {
        {46, 46, 46, 46, 46, 46, 46, 46}, {47, 47, 47, 47, 47, 47, 47, 47}, {48, 48, 48, 48, 48, 48, 48, 48},
        {49, 49, 49, 49, 49, 49, 49, 49}, {50, 50, 50, 50, 50, 50, 50, 50}, {51, 51, 51, 51, 51, 51, 51, 0},
        {0, 52, 52, 0, 52, 52, 52, 51},   {0, 0, 0, 0, 53, 53, 53, 52},     {0, 0, 0, 0, 54, 54, 54, 53},
        {52, 53, 53, 52, 55, 55, 55, 54}, {53, 54, 54, 53, 56, 56, 56, 55}, {0, 55, 55, 0, 57, 57, 57, 0},
        {54, 56, 56, 54, 58, 58, 58, 0},  {0, 0, 0, 55, 59, 59, 59, 56},     {0, 0, 0, 56, 60, 0, 60, 57},
        {0, 0, 0, 57, 61, 0, 61, 0},      {0, 0, 0, 58, 62, 0, 62, 0},       {55, 57, 57, 59, 63, 60, 63, 58},
        {56, 58, 58, 60, 64, 61, 64, 59}, {57, 59, 59, 61, 65, 62, 65, 60}, {58, 60, 60, 62, 66, 63, 66, 61}};
    static const char* names[8] = {"Init_MV730_112", "Init_MV730_122", "Init_KV52_122",  "Init_MV732_113",
                                   "Init_MV732_123", "Init_MV732_322", "Init_MV732_323", "Init_MV732_523"};
    static std::vector<Layout> layouts;
    // Filled on the first call only; later calls return the same vector, so references into it
    // stay valid.
    if (layouts.empty())
        for (int m = 0; m < 8; ++m) {
            Layout l{names[m], {}};
            for (int c = 0; c < 21; ++c)
                if (table[c][m]) l.entries[codes[c]] = table[c][m];
            layouts.push_back(l);
        }
    return layouts;
}

// Width class, scale and range of a setting in a model.
struct SettingShape { int digits, scale; double lo, hi; };
// Starts from the shape most models share and overrides it where a model differs. A code missing
// from the base table makes at() throw, which fails the test.
SettingShape Expected(const std::string& procedure, const std::string& code) {
    // Limits are in displayed units, after scaling: "15" has scale 10 and runs from 0.1 to 999.9,
    // so the raw answer 1 means 0.1. The zeros for "63" are never compared.
    static const std::map<std::string, SettingShape> base = {
        {"00", {4, 1, 0, 9999}},    {"01", {2, 1, 0, 99}},         {"02", {1, 1, 0, 1}},
        {"11", {1, 1, 0, 4}},       {"12", {4, 1, -2000, 2000}},   {"13", {4, 1, 0, 4000}},
        {"14", {4, 1, 25, 4000}},   {"15", {4, 10, 0.1, 999.9}},   {"16", {4, 10, 0, 999.9}},
        {"30", {4, 1, -2000, 2000}}, {"31", {4, 1, -2000, 2000}},  {"32", {2, 1, 1, 30}},
        {"33", {4, 1, 10, 9999}},   {"34", {4, 1, 0, 3000}},       {"40", {1, 1, 0, 5}},
        {"41", {4, 1, -2000, 2000}}, {"42", {4, 1, -2000, 2000}},  {"60", {2, 1, 1, 31}},
        {"61", {2, 1, 1, 12}},      {"62", {4, 1, 1997, 2099}},    {"63", {4, 1, 0, 0}}};
    auto in = [&](std::initializer_list<const char*> list) {
        for (const char* p : list)
            if (procedure == p) return true;
        return false;
    };
    // Init_KV52_122 is left out on purpose: it shares its entry numbers with Init_MV730_122 but
    // keeps the two-digit range 0 to 99 here.
    if (code == "01" && in({"Init_MV730_112", "Init_MV730_122"})) return {4, 1, 0, 9999};
    if (code == "11" && in({"Init_MV730_112", "Init_MV732_113", "Init_MV732_523"})) return {1, 1, 0, 2};
    // This is the range by which AnswerChecks refuses 61 and accepts 60 in entry 54 of
    // Init_MV732_113. The models not listed that have the setting keep 10 to 9999.
    if (code == "33" && in({"Init_MV732_113", "Init_MV732_123", "Init_MV732_322", "Init_MV732_323"}))
        return {2, 1, 1, 60};
    return base.at(code);
}

TEST_F(MVCodeTest, EightLayoutsAsTheirTableHasThem) {
    struct Pick { const char* type; const char* variant; };
    // The types deliberately disagree with some set-up names: a UM732 with variant 122 gets
    // Init_MV730_122, and a UM730 with 113 gets Init_MV732_113. The variants 324, 325 and 525
    // stand beside 322, 323 and 523 and share their layouts.
    const Pick picks[8] = {{"UM730", "112"}, {"UM732", "122"}, {"UKV52", "122"}, {"UM730", "113"},
                           {"UM732", "123"}, {"UM732", "324"}, {"UM730", "325"}, {"UM732", "525"}};
    for (int m = 0; m < 8; ++m) {
        const Layout& l = Layouts()[static_cast<size_t>(m)];
        SCOPED_TRACE(l.procedure);
        // Removes the previous model's entries. Init_MV732_123 ends at 66 and the next model at
        // 63, so without the reset a leftover in entry 64 could upset the check past the last
        // entry.
        SetUp();
        // Set after the reset and before the set-up, so a 0 found at the end must have been
        // written by the set-up. Only Init_KV52_122 ends with -1.
        Devices[Dev].R2SetPointShow = -1;
        Setup(picks[m].type, picks[m].variant);
        EXPECT_EQ(Chosen(picks[m].type, picks[m].variant), l.procedure);
        int last = 0;
        for (int s = 0; s < Basic::SettingCount; ++s) {
            const std::string code = Basic::SettingCode(s);
            auto it = l.entries.find(code);
            SCOPED_TRACE(code);
            if (it == l.entries.end()) {
                EXPECT_EQ(items.Item(s), Basic::AbsentItem);
                EXPECT_FALSE(items.Present(s));
                continue;
            }
            const int entry = it->second;
            last = std::max(last, entry);
            EXPECT_EQ(items.Item(s), entry);
            EXPECT_TRUE(items.Present(s));
            const CommandEntry& e = E(entry);
            const SettingShape want = Expected(l.procedure, code);
            EXPECT_EQ(e.CodeText.ToText(), code);
            EXPECT_EQ(e.Digits, want.digits);
            EXPECT_EQ(e.Scale, want.scale);
            EXPECT_EQ(e.State, 3);
            EXPECT_EQ(e.Requested, -1);
            // The table holds no real limits for "63"; its values are tested as clock times in
            // AnswerChecks, where 2359 passes and 2400 does not.
            if (code != "63") {
                EXPECT_DOUBLE_EQ(e.MinValue.ToDouble(), want.lo);
                EXPECT_DOUBLE_EQ(e.MaxValue.ToDouble(), want.hi);
            }
            const bool refresh = code == "12" || code == "30" || code == "31";
            EXPECT_EQ(e.RefreshMark != 0, refresh);
        }
        // Entries are contiguous, so the one after the highest must be unused: for Init_MV730_112
        // the last is 58 and 59 has to be empty.
        EXPECT_EQ(E(last + 1).State, 0) << "nothing past the model's last entry";
        EXPECT_EQ(E(last + 1).Requested, 0);
        for (int s : {Basic::ControlEnable, Basic::R1Mode, Basic::R1SetPoint, Basic::MaxAlarm, Basic::MinAlarm,
                      Basic::CurrentDay, Basic::CurrentTime})
            EXPECT_TRUE(items.Present(s)) << "every model has it";
        for (int s = Basic::R2Mode; s <= Basic::R2RateTime; ++s) EXPECT_FALSE(items.Present(s));
        EXPECT_EQ(Devices[Dev].R2SetPointShow, l.procedure == std::string("Init_KV52_122") ? -1 : 0);
    }
}

TEST_F(MVCodeTest, DispatchByTypeAndVariant) {
    struct Case { const char* type; const char* variant; const char* procedure; };
    // Type and variant are compared exactly: a leading or trailing space or a lower-case letter
    // finds no row. UKV52 is known with 122 but not with 112.
    for (const Case& c : {Case{"UM732", "324", "Init_MV732_322"}, Case{"UM732", "325", "Init_MV732_323"},
                          Case{"UM730", "525", "Init_MV732_523"}, Case{"UM730", "523", "Init_MV732_523"},
                          Case{"UM732", "112", "Init_MV730_112"}, Case{"UKV52", "122", "Init_KV52_122"},
                          Case{"UKV52", "112", ""}, Case{"UM732", " 323", ""}, Case{"UM732", "323 ", ""},
                          Case{"um732", "323", ""}, Case{"ZO642", "323", ""}}) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.variant);
        EXPECT_EQ(Chosen(c.type, c.variant), c.procedure);
    }
    Setup("UKV52", "112");
    EXPECT_EQ(items.R1SetPointItem, 0) << "no set-up: the items keep 0";
    EXPECT_EQ(E(46).State, 0);
}

TEST_F(MVCodeTest, AnswerChecks) {
    Setup("UM732", "113");  // alarm mask 55, relay ON time 54
    const int year = items.CurrentYearItem, time = items.CurrentTimeItem;
    struct Case { int entry; const char* value; bool ok; const char* stored; };
    // A null stored text means the old value must survive. A reading beyond its limits is refused
    // yet stored as the nearest limit, so 2100 leaves 1999. Dates come as ddmmyy and must exist:
    // 290224 passes, 290223 does not. Entry 55 is hours and minutes up to 3000, so 1260 fails on
    // its minutes although it is below the limit. Numeric settings lose leading zeros.
    for (const Case& c : {
             Case{2, "150", true, "150"}, Case{2, "2100", false, "1999"}, Case{2, "-2500", false, "-1999"},
             Case{13, "290224", true, "29/02/2024"}, Case{13, "290223", false, nullptr},
             Case{13, "311299", false, nullptr}, Case{13, "000124", false, nullptr}, Case{13, "310424", false, nullptr},
             Case{14, "0930", true, "09:30"}, Case{14, "2360", false, nullptr},
             Case{15, "N", true, "N"}, Case{15, "-1500", true, "-1500"}, Case{16, "2500", false, nullptr},
             Case{55, "1259", true, "1259"}, Case{55, "1260", false, nullptr}, Case{55, "3001", false, nullptr},
             Case{55, "0059", true, "59"}, Case{time, "2359", true, "2359"}, Case{time, "0005", true, "5"},
             Case{time, "2400", false, nullptr}, Case{54, "61", false, nullptr}, Case{54, "60", true, "60"},
             Case{9, "C", true, "C"}, Case{9, "E", true, "E"}, Case{9, "X", false, nullptr},
             Case{9, "NA", false, nullptr}, Case{9, "", false, nullptr}}) {
        SCOPED_TRACE(std::to_string(c.entry) + " " + c.value);
        // A marker that no answer can produce, so keeping the old value can be told from storing a
        // new one. The Valid flag is not reset: entry 2 is valid after 150, so its 0 after 2100
        // shows that a refusal clears it.
        E(c.entry).Value = Variant(std::string("before"));
        EXPECT_EQ(Check(c.entry, c.value), c.ok);
        EXPECT_EQ(E(c.entry).Valid != 0, c.ok);
        if (c.stored) EXPECT_EQ(E(c.entry).Value.ToText(), c.stored);
        else EXPECT_EQ(E(c.entry).Value.ToText(), "before");
    }
    EXPECT_FALSE(Check(2, "abc"));
    EXPECT_FALSE(Check(432, "1"));

    // The clock's year against the day and month already stored.
    SetValid(year - 2, 29);
    SetValid(year - 1, 2);
    EXPECT_TRUE(Check(year, "2024"));
    for (const char* y : {"2023", "1996", "2100"}) EXPECT_FALSE(Check(year, y)) << y;

    // The editor's check stores nothing.
    SetValid(items.R1SetPointItem, 100);
    EXPECT_TRUE(Check(items.R1SetPointItem, "250", false));
    EXPECT_EQ(E(items.R1SetPointItem).Value.ToText(), "100");
    EXPECT_FALSE(Check(items.R1SetPointItem, "2001", false));
}

TEST_F(MVCodeTest, ResetTimeScaleTenBothWays) {
    Setup("UM732", "323");
    // The instrument sends tenths, so 25 is stored as 2.5. Sending reverses it: 2.5 times 10 gives
    // 25, written as a sign and five digits.
    EXPECT_TRUE(Check(items.R1ResetTimeItem, "25"));
    EXPECT_EQ(E(items.R1ResetTimeItem).Value.ToText(), "2.5");
    EXPECT_TRUE(Check(items.R1ResetTimeItem, "25", false)) << "checked as 2.5 against 0.1 .. 999.9";
    EXPECT_EQ(Core::FormatSetValue(Dev, items.R1ResetTimeItem, Variant(2.5)), "+00025");
}

TEST_F(MVCodeTest, DisplayTexts) {
    Setup("UM730", "112");
    SetValid(2, 123.6);
    SetValid(3, 25);
    // The second argument selects Fahrenheit when 1 and Celsius when 0: 25 becomes 25 * 9 / 5 + 32
    // = 77.0. The mV reading is rounded to a whole number, 123.6 to 124.
    DisplayTexts d = ComposeDisplay(Dev, 1);
    EXPECT_EQ(d.mV.text, "124");
    EXPECT_EQ(*d.mV.unit, "mV");
    EXPECT_EQ(d.temperature.text, "77.0");
    EXPECT_EQ(*d.temperature.unit, "\u00B0F");
    SetValid(2, -5);
    d = ComposeDisplay(Dev, 0);
    EXPECT_EQ(d.mV.text, "-5");
    EXPECT_EQ(d.temperature.text, "25.0");
    EXPECT_EQ(*d.temperature.unit, "\u00B0C");
    // Two ways of having no value: an invalid entry with its error flag set shows ">>>>", one
    // without the flag shows "---".
    E(2).Valid = 0;
    E(2).ErrorFlag = -1;
    E(3).Valid = 0;
    E(3).ErrorFlag = 0;
    d = ComposeDisplay(Dev, 0);
    EXPECT_EQ(d.mV.text, ">>>>");
    EXPECT_EQ(d.temperature.text, "---");
    EXPECT_FALSE(d.temperature.unit) << "the unit label keeps its caption";
    // A reading that is not requested is hidden altogether, whatever its flags say.
    E(2).Requested = 0;
    EXPECT_FALSE(ComposeDisplay(Dev, 0).mV.visible);
}

// Where ORP's lamps differ from the other basic families (the shared letter
// and lamps: tests/families/basic): "N" lights them only while control enable
// reads 0, and a device not connected shows none.
TEST_F(MVCodeTest, LampsOfControlNotEnabledAndOfADeviceNotConnected) {
    const Basic::LampRules& lamps = Rules().lamps;
    Setup("UM730", "112");
    Devices[Dev].Connected = -1;
    Devices[Dev].Answering = -1;
    SetValid(items.ControlEnableItem, 1);
    SetValid(items.MinAlarmItem, 200);
    SetValid(items.MaxAlarmItem, 600);
    // 400 lies between the alarms at 200 and 600, so no alarm letter can arise and the control
    // setting alone decides the letter.
    SetValid(2, 400);
    using namespace Basic::Colour;
    struct Case { double control; uint32_t controlLamp, alarm; };
    // Both values give the letter "N", but only 0 lights the lamps. The 2 is outside the setting's
    // range of 0 to 1 and is stored past the checks to reach "N" without a 0.
    for (const Case& c : {Case{0, Green, Red}, Case{2, DarkGrey, DarkGrey}}) {
        SCOPED_TRACE(c.control);
        E(items.ControlEnableItem).Value = Variant(c.control);
        Basic::PanelColours colours;
        bool blink = false;
        // For a UM730 this also derives the letter and writes it to entry 9, so the entry has to
        // be read after the call.
        Basic::UpdateLeds(Dev, items, lamps, false, colours, blink);
        EXPECT_EQ(E(9).Value.ToText(), "N");
        EXPECT_EQ(colours.controlLamp, c.controlLamp);
        EXPECT_EQ(colours.alarmLamp, c.alarm);
    }
    // With control enabled and the reading between the alarms a connected device would show green,
    // so a dark lamp below can only come from Connected being 0.
    E(items.ControlEnableItem).Value = Variant(1);
    Basic::PanelColours c;
    bool blink = false;
    Devices[Dev].Connected = 0;
    Basic::UpdateLeds(Dev, items, lamps, false, c, blink);
    EXPECT_EQ(c.controlLamp, DarkGrey);
    EXPECT_EQ(c.panel, Black) << "a device not connected shows no lamps";
}

TEST_F(MVCodeTest, AUM732sLetterComesFromItsAnswers) {
    const Basic::LampRules& lamps = Rules().lamps;
    Setup("UM732", "323");
    Devices[Dev].Connected = Devices[Dev].Answering = -1;
    SetValid(items.ControlEnableItem, 1);
    SetValid(items.MinAlarmItem, 200);
    SetValid(items.MaxAlarmItem, 600);
    // A UM730 would derive "A" from a reading above its maximum alarm of 600. For a UM732 the
    // letter stored by the answer check must survive UpdateLeds, so the check has to come first.
    SetValid(2, 900);  // outside the alarms, yet the instrument says C
    Basic::PanelColours c;
    bool blink = false;
    EXPECT_TRUE(Check(9, "C"));
    Basic::UpdateLeds(Dev, items, lamps, false, c, blink);
    EXPECT_EQ(E(9).Value.ToText(), "C");
    EXPECT_EQ(c.controlLamp, Colour::Green);
}

}  // namespace
