/*
 * Checks the settings editor's rules as plain functions, with no window open and no instrument
 * answering. Type and variant first select a procedure, and the entry numbers it gives settle
 * which fields, frames and lists the editor has, 0 meaning that the model lacks the setting. Then
 * come the checks on a single text and on a field against its partner. Last is saving, which walks
 * the enabled controls, turns their contents into stored texts and gives up all of them at the
 * first refusal.
 */
#include <gtest/gtest.h>

#include "../PHFixture.h"
#include "families/ph/PHCode.h"
#include "families/ph/PHEditorRules.h"
#include "services/Globals.h"

using namespace PHEditorRules;
namespace P = PHCode;

// Runs the rules for the procedure the editor chose and expects the same entry number for each
// setting, so a change to the rules that the editor does not follow fails here. Two types with
// sixteen variants each and two UKV51 models make 34 set-ups.
TEST(EditorSetup, EveryModelBindsTheEntriesTheLiveViewGives) {
    const char* variants[] = {"112", "122", "212", "222", "113", "115", "123", "213", "223", "225",
                              "322", "323", "422", "423", "523", "525"};
    std::vector<std::pair<std::string, std::string>> models;
    for (const char* type : {"ZI640", "ZO642"})
        for (const char* v : variants) models.emplace_back(type, v);
    models.emplace_back("UKV51", "222");
    models.emplace_back("UKV51", "523");
    for (const auto& [type, variant] : models) {
        const EditorSetup s = SetupFor(type, variant);
        ASSERT_FALSE(s.procedure.empty()) << type << variant;
        EXPECT_EQ(s.procedure, PHTest::ChosenName(type, variant));
        P::SettingItems items;
        ASSERT_TRUE(Basic::RunVariant(P::Rules(), PHTest::VariantNamed(s.procedure), 3, items));
        for (int k = 0; k < P::SettingCount; ++k) {
            // The rules mark a missing setting with AbsentItem, the editor with 0, so the marker
            // is translated before the two are compared.
            const int expected = items.Item(k) == P::AbsentItem ? 0 : items.Item(k);
            EXPECT_EQ(s.entry[k], expected) << s.procedure << " setting " << P::SettingCode(k);
        }
        // Day, month and year take three consecutive entries ahead of the time: a day at 58 puts
        // the time at 61. Saving the date depends on this, as it fills three entries from the one
        // tag of the date field.
        EXPECT_EQ(s.entry[P::CurrentDay] + 3, s.entry[P::CurrentTime]);
    }
}

// Pins literal numbers, where the test above only compares two sources that could be wrong
// together. In these rows the analog list goes with a nonzero analog type entry, and the notice is
// shown exactly where that entry is 0.
TEST(EditorSetup, EntriesListsAndNoticeOfTheModelTable) {
    struct Row {
        const char *type, *variant;
        int r2Mode, maxAlarm, analogType, day, time;
        // A letter names the set of texts a relay list offers; 0 means that relay has no list, as
        // in the rows whose r2Mode is 0.
        char list1, list2;
        bool analogList, notice;
    } rows[] = {
        {"ZI640", "423", 55, 61, 66, 69, 72, 'C', 'C', true, false},
        {"ZO642", "112", 0, 52, 0, 55, 58, 'A', 0, false, true},
        {"ZI640", "212", 52, 55, 0, 58, 61, 'B', 'B', false, true},
        {"ZO642", "523", 0, 54, 57, 58, 61, 'D', 0, true, false},
        {"ZI640", "422", 55, 61, 0, 66, 69, 'C', 'C', false, true},
        {"UKV51", "222", 53, 57, 0, 61, 64, 'A', 'A', false, true},
        {"UKV51", "523", 0, 54, 57, 58, 61, 'D', 0, true, false},
    };
    for (const auto& r : rows) {
        const EditorSetup s = SetupFor(r.type, r.variant);
        SCOPED_TRACE(std::string(r.type) + r.variant);
        EXPECT_EQ(s.entry[P::ControlEnable], 48);
        EXPECT_EQ(s.entry[P::R2Mode], r.r2Mode);
        EXPECT_EQ(s.relay2Frame, r.r2Mode != 0);
        EXPECT_EQ(s.entry[P::MaxAlarm], r.maxAlarm);
        EXPECT_EQ(s.entry[P::AnalogOutputSelection], r.analogType);
        EXPECT_EQ(s.entry[P::CurrentDay], r.day);
        EXPECT_EQ(s.entry[P::CurrentTime], r.time);
        EXPECT_EQ(s.relay1List, r.list1);
        EXPECT_EQ(s.relay2List, r.list2);
        EXPECT_EQ(s.analogList, r.analogList);
        EXPECT_EQ(s.noticeShown, r.notice);
    }
    // 523: no hysteresis, no relay ON time, analog type but no output range.
    const EditorSetup s = SetupFor("ZI640", "523");
    EXPECT_EQ(s.entry[P::R1Hysteresis], 0);
    // Entries close up when a setting is missing: without hysteresis, the deviation directly
    // follows the setpoint at 50.
    EXPECT_EQ(s.entry[P::R1Deviation], 51);
    EXPECT_EQ(s.entry[P::MaxRelayONTime], 0);
    EXPECT_EQ(s.entry[P::AnalogOutputLow], 0);
    EXPECT_TRUE(s.analogFrame);
}

TEST(EditorSetup, UnknownModelsAndInexactTextsGetNoSetUp) {
    // The match is exact. A blank before or after the variant, or a type in lower case, is as
    // unknown as a model that does not exist, and leaves the procedure empty and the entries at 0.
    for (const auto& [type, variant] : std::vector<std::pair<const char*, const char*>>{
             {"UKV51", "525"}, {"UKV51", "223"}, {"ZI640", " 112"}, {"ZI640", "112 "}, {"zi640", "112"},
             {"XX000", "112"}}) {
        const EditorSetup s = SetupFor(type, variant);
        EXPECT_TRUE(s.procedure.empty()) << type << "/" << variant;
        EXPECT_EQ(s.entry[P::FactoryID], 0);
        EXPECT_EQ(s.relay1List, 0);
    }
    EXPECT_EQ(RelayListTexts('D'), (std::vector<int>{409, 410, 411}));
    EXPECT_EQ(RelayListTexts('C').size(), 5u);
    for (const char* item : AnalogOutputItems()) EXPECT_EQ(std::string(item).size(), 14u);
}

// Both ends of the accepted span are tried, 01/01/1997 and 31/12/2099, with the day just outside
// each. 2000 is a leap year because 400 divides it; 29/02/1900 fails as a date and by its year. An
// underscore is a place the operator has not filled, so one is enough to refuse the text.
TEST(FieldChecks, DeviceDateCalendar) {
    struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {"29/02/2024", true}, {"29/02/2000", true}, {"31/12/2099", true}, {"01/01/1997", true},
        {"29/02/2023", false}, {"31/04/2020", false}, {"00/05/2020", false}, {"15/13/2020", false},
        {"31/12/1996", false}, {"01/01/2100", false}, {"1_/05/2020", false}, {"__/__/____", false},
        {"29/02/1900", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(DateAccepted(c.text), c.accepted) << c.text;
}

TEST(FieldChecks, NumbersFormatsAndTimeFields) {
    // The decimal sign is global state shared with the other tests, so it is put back before the
    // time checks below.
    const std::string saved = LocaleDecimal;
    EXPECT_TRUE(IsNumeric("-7.5"));
    EXPECT_TRUE(IsNumeric(" 7 "));
    for (const char* bad : {"", "7.5x", "1e3", "abc", "inf", "0x10", "--1"}) EXPECT_FALSE(IsNumeric(bad)) << bad;
    EXPECT_EQ(FormatPattern(7.5, "#0.00"), "7.50");
    EXPECT_EQ(FormatPattern(12.7, "#0"), "13");
    EXPECT_EQ(FormatPattern(0.04, "##0.0"), "0.0");
    // A value that rounds to zero must lose its minus sign, or the field would show "-0.00".
    EXPECT_EQ(FormatPattern(-0.001, "#0.00"), "0.00");
    EXPECT_EQ(FormatPattern(42, "0000"), "0042");
    // The zeros set a minimum width only; a longer number keeps all its digits.
    EXPECT_EQ(FormatPattern(12345, "0000"), "12345");
    EXPECT_EQ(FormatPattern(7, "##00"), "07");
    // The last two digits are the minutes, so 130 reads as 1 hour 30, not as 130 minutes.
    EXPECT_EQ(FormatPattern(130, "00:00"), "01:30");
    EXPECT_EQ(FormatPattern(1405, "00:00"), "14:05");
    LocaleDecimal = ",";
    EXPECT_EQ(FormatPattern(7.5, "#0.00"), "7,50");
    EXPECT_TRUE(IsNumeric("7,5"));
    EXPECT_DOUBLE_EQ(*ToNumber("7,5"), 7.5);
    LocaleDecimal = saved;

    // The stored form has no colon. A time with an unfilled place gives no value at all, rather
    // than a shortened number.
    EXPECT_EQ(TimeFieldValue("12:30"), std::optional<std::string>("1230"));
    EXPECT_EQ(TimeFieldValue("1_:30"), std::nullopt);
    EXPECT_EQ(TimeFieldValue("__:__"), std::nullopt);
}

TEST(FieldChecks, PartnerRulesOfAlarmsAndAnalogRange) {
    // Equal alarms are refused from both sides. An empty partner is treated differently: the
    // maximum may be entered first, the minimum may not. The output limits need a distance of at
    // least 1 in these cases, so 5 over 4 passes while 4.5 over 4 and 4.01 under 5 do not.
    struct {
        bool (*rule)(const std::string&, const std::string&);
        const char *own, *partner;
        bool accepted;
    } cases[] = {
        {MaxAlarmAccepted, "8.00", "6.00", true},  {MaxAlarmAccepted, "6.00", "6.00", false},
        {MaxAlarmAccepted, "5.00", "6.00", false}, {MaxAlarmAccepted, "5.00", "", true},
        {MinAlarmAccepted, "6.00", "8.00", true},  {MinAlarmAccepted, "8.00", "8.00", false},
        {MinAlarmAccepted, "6.00", "", false},
        {MaxOutputAccepted, "5", "4", true},       {MaxOutputAccepted, "4.5", "4", false},
        {MaxOutputAccepted, "1", "", true},
        {MinOutputAccepted, "4", "5", true},       {MinOutputAccepted, "4.01", "5", false},
        {MinOutputAccepted, "4", "x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.rule(c.own, c.partner), c.accepted) << c.own << " vs " << c.partner;
}

TEST(FieldChecks, SpinButtonStaysWithinTheRange) {
    // A text that is no number counts as the top of the range: up gives 99, down 98. A fraction is
    // rounded to the even neighbour before the step, so 10.5 becomes 10 and then 11, while 11.5
    // becomes 12 and then 13.
    struct {
        const char* text;
        bool up;
        const char* result;
    } cases[] = {
        {"10", true, "11"}, {"10", false, "9"}, {"99", true, "99"}, {"1", false, "1"},
        {"", true, "99"},   {"", false, "98"},  {"abc", false, "98"}, {"10.5", true, "11"},
        {"11.5", true, "13"}, {"500", true, "99"}, {"500", false, "499"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpinStep(c.text, 1, 99, c.up), c.result) << c.text << (c.up ? " up" : " down");
}

namespace {
using Controls = std::array<ControlContent, static_cast<int>(SaveControl::Count)>;
// Returns a reference into the array, so callers change the dialog's content in place.
ControlContent& At(Controls& c, SaveControl k) { return c[static_cast<int>(k)]; }

// A "523"-like dialog: some controls disabled, every enabled one filled.
Controls FilledDialog() {
    Controls c;
    // The tag is the entry number the value is stored under. A list index of -1 means nothing is
    // selected, which is refused for an enabled list.
    auto set = [&](SaveControl k, const char* tag, const char* text, int list = -1) {
        ControlContent& x = At(c, k);
        x.enabled = true;
        x.tag = tag;
        x.text = text;
        x.listIndex = list;
    };
    set(SaveControl::CheckCtrlEnabled, "48", "");
    At(c, SaveControl::CheckCtrlEnabled).checked = true;
    set(SaveControl::ComboRelay0, "49", "", 2);
    set(SaveControl::TextSetPoint0, "50", "7.00");
    set(SaveControl::TextDeviation0, "51", "0.50");
    set(SaveControl::TextMaxAlarm, "54", "9.00");
    set(SaveControl::TextMinAlarm, "55", "5.00");
    set(SaveControl::MaskEdBoxAlarm, "56", "01:30");
    set(SaveControl::ComboAnalogOutput, "57", "", 2);
    set(SaveControl::MaskEdBoxDate, "58", "29/02/2024");
    set(SaveControl::MaskEdBoxTime, "61", "09:05");
    return c;
}
}  // namespace

TEST(SaveValues, EnabledControlsGiveTheirEntriesInStoredForm) {
    const SaveOutcome out = CollectValues(FilledDialog());
    ASSERT_TRUE(out.ok);
    // The order is that of the walk, not of the tags: both alarms come before relay 1. Lists store
    // their index, the check box "1", and the date is split over 58, 59 and 60 with its leading
    // zeros kept.
    const std::vector<std::pair<int, std::string>> expected{
        {48, "1"},  {54, "9.00"}, {55, "5.00"}, {49, "2"},  {50, "7.00"}, {51, "0.50"}, {56, "0130"},
        {57, "2"},  {58, "29"},   {59, "02"},   {60, "2024"}, {61, "0905"}};
    EXPECT_EQ(out.stores, expected);
}

TEST(SaveValues, ARefusedControlStopsTheWalkAndStoresNothing) {
    // Each case spoils one control of a dialog that is otherwise accepted, so the message and the
    // tab can only come from that control.
    struct {
        SaveControl control;
        const char* text;
        int list;
        int message, tab;
    } cases[] = {
        {SaveControl::TextMaxAlarm, "", -1, 767, 1},
        {SaveControl::TextSetPoint0, "7.0x", -1, 737, 1},
        {SaveControl::ComboRelay0, "", -1, 769, 1},
        {SaveControl::MaskEdBoxAlarm, "0_:30", -1, 728, 1},
        {SaveControl::ComboAnalogOutput, "", -1, 782, 2},
        {SaveControl::MaskEdBoxDate, "29/0_/2024", -1, 731, 3},
        {SaveControl::MaskEdBoxTime, "__:__", -1, 732, 3},
    };
    for (const auto& k : cases) {
        Controls c = FilledDialog();
        At(c, k.control).text = k.text;
        At(c, k.control).listIndex = k.list;
        const SaveOutcome out = CollectValues(c);
        EXPECT_FALSE(out.ok);
        // A negative step would index outside SaveSteps() below, so the test has to stop here.
        ASSERT_GE(out.failedStep, 0);
        EXPECT_EQ(SaveSteps()[out.failedStep].control, k.control);
        EXPECT_EQ(SaveSteps()[out.failedStep].messageText, k.message);
        EXPECT_EQ(SaveSteps()[out.failedStep].tab, k.tab);
        // Values accepted before the refusal are dropped too: a bad time comes after eleven good
        // values, and none of them remains.
        EXPECT_TRUE(out.stores.empty());
    }
    // A disabled control is skipped whatever it holds.
    Controls c = FilledDialog();
    At(c, SaveControl::TextHysteresis0).text = "garbage";
    EXPECT_TRUE(CollectValues(c).ok);
}
