// The KV 880 settings editor's rules without a window: the item kinds and
// pages, the comparisons of single fields in each measure mode, the relay
// consistency check's range by work mode, the number formats, the unit
// captions by indicator, the focus order of the pages, and the couple table
// of the compensation page.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "FakeWorkView.h"
#include "TestSupport.h"
#include "families/common/editor/FieldRules.h"
#include "families/k880/CurveTable880.h"
#include "families/k880/SetKV880Rules.h"
#include "families/k880/SettingsWorkTable880.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"

namespace R = SetKV880Rules;
using SetKV880::CurveTable880;
namespace CK = EntryEditor::ControlKind;

namespace {

// Only the rows given a value are there.
struct Table : TestSupport::FakeWorkView {
    Table() { onlyValued = true; }
};

class EditorRules880 : public ::testing::Test {
protected:
    void SetUp() override {
        LanguageTexts.Clear();
        for (int n : {4071, 4072, 4073, 4080, 4081, 4084, 4085, 4086, 4087, 4088}) LanguageTexts[n] = "T" + std::to_string(n);
        LocaleDecimal = ".";
    }
    void TearDown() override { LanguageTexts.Clear(); }
    // The message shown, by its text number; 0 none.
    int Told() const {
        if (boxes.shown.empty()) return 0;
        return std::stoi(boxes.shown.back().prompt.substr(1));
    }
    TestSupport::ScriptedMessageBoxes boxes;
};

}  // namespace

TEST_F(EditorRules880, ItemKindsAndPages) {
    EntryEditor::SettingsWorkTable t(R::FirstEntry, R::LastEntry);
    t.Row(51).Changed = t.Row(51).Enabled = -1;
    SetKV880::InitItemTable(t);
    struct Case {
        int item;
        int16_t kind, page;
    };
    const Case cases[] = {
        {46, CK::List, 0},    {51, CK::TextBox, 0},   {53, CK::Identification, 0}, {55, CK::None, 0},
        {57, CK::TextBox, 11}, {62, CK::TextBox, 2},  {68, CK::None, 0},           {69, CK::TextBox, 11},
        {71, CK::TextBox, 7}, {73, CK::TextBox, 7},   {76, CK::CheckBox, 1},       {92, CK::Time, 1},
        {96, CK::CheckBox, 1}, {103, CK::Time, 1},    {106, CK::List, 10},         {113, CK::TextBox, 5},
        {119, CK::TextBox, 6}, {124, CK::TextBox, 10}, {125, CK::None, 0},         {129, CK::TextBox, 3},
        {132, CK::Time, 3},   {133, CK::TextBox, 8},  {143, CK::AlarmAction, 9},   {160, CK::AlarmAction, 9},
        {161, CK::List, 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t.Row(c.item).ControlKind, c.kind) << c.item;
        EXPECT_EQ(t.Row(c.item).TabPage, c.page) << c.item;
    }
    EXPECT_EQ(t.Row(51).Changed, 0);
    EXPECT_EQ(t.Row(51).Enabled, 0);
    // Every item with a field has an element of the array its kind names.
    const std::map<int16_t, EntryEditor::Array> arrayOf{{CK::List, R::Array::Combo},  {CK::TextBox, R::Array::Text},
                                                        {CK::Time, R::Array::Mask},   {CK::CheckBox, R::Array::Check},
                                                        {CK::AlarmAction, R::Array::HoldCheck}};
    for (int e = R::FirstEntry; e <= R::LastEntry; ++e) {
        const auto it = arrayOf.find(t.Row(e).ControlKind);
        if (it != arrayOf.end()) EXPECT_TRUE(R::Tables().HasElement(it->second, e)) << e;
    }
}

TEST_F(EditorRules880, FieldComparisonsInEachMeasureMode) {
    struct Case {
        double mode;
        int item;
        double value;
        std::map<int, double> others;
        int told;  // 0 accepted
    };
    const Case cases[] = {
        // Analog output 1: the span is 1 in conductivity, 50 in the other modes.
        {0, 113, 19.5, {{114, 20}}, 4071},
        {0, 113, 19, {{114, 20}}, 0},
        {1, 113, 19, {{114, 20}}, 4071},
        {2, 113, 10, {{114, 60}}, 0},
        {0, 113, 21, {{114, 20}}, 4072},
        {0, 113, 5, {{114, 20}, {116, 4}}, 4072},
        {0, 114, 20, {{113, 4}, {116, 25}}, 4073},
        {1, 114, 40, {{113, 4}}, 4071},
        {0, 114, 4.5, {{113, 4}}, 4071},
        {0, 114, 5, {{113, 4}}, 0},
        {0, 116, 3, {{113, 4}, {114, 20}}, 4073},
        {1, 116, 21, {{113, 4}, {114, 20}}, 4072},
        {2, 116, 20, {{113, 4}, {114, 20}}, 0},
        // Analog output 2: a span of 10 whatever the mode.
        {0, 119, 15, {{120, 20}}, 4071},
        {2, 119, 10, {{120, 20}}, 0},
        {1, 120, 25, {{119, 20}}, 4071},
        {0, 120, 30, {{119, 20}, {122, 35}}, 4073},
        {2, 122, 19, {{119, 20}, {120, 40}}, 4073},
        {0, 122, 41, {{119, 20}, {120, 40}}, 4072},
        // Cleaning pauses.
        {0, 138, 20, {{139, 30}}, 4073},
        {1, 138, 30, {{139, 30}}, 0},
        {2, 139, 40, {{138, 30}}, 4072},
        {0, 139, 30, {{138, 30}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " item " + std::to_string(c.item) + " = " + std::to_string(c.value));
        boxes.shown.clear();
        Table t;
        t.values = c.others;
        t.values[c.item] = 0;
        EXPECT_EQ(RelayChecks::CheckFieldLimits(t, R::FieldComparisons880(), c.item, c.value, c.mode), c.told != 0);
        EXPECT_EQ(Told(), c.told);
    }
    // An item the model lacks blocks nothing.
    Table t;
    t.values = {{113, 0}, {114, 20}, {116, 25}};
    t.disabled = {116};
    EXPECT_FALSE(RelayChecks::CheckFieldLimits(t, R::FieldComparisons880(), 114, 21, 0));
}

TEST_F(EditorRules880, RelayConsistencyOfTheFamilysItems) {
    // Relay modes (C10 77, C20 83), setpoints and hysteresis (78, 79, 84, 85),
    // alarm levels (89, 90), relay functions (106, 107), output modes (111, 117).
    struct Case {
        const char* what;
        std::map<int, double> values;
        int told;
    };
    const Case cases[] = {
        {"the instrument's defaults", {{77, 1}, {78, 15}, {79, 0.5}, {83, 2}, {84, 5}, {85, 0.5}, {89, 2}, {90, 18}}, 0},
        {"alarm levels frame no setpoint", {{77, 1}, {78, 1999000}, {89, 1000}, {90, 1999999}}, 0},
        {"on/off high with output 1 on its setpoint", {{77, 1}, {78, 50}, {111, 1}}, 4084},
        {"relay 1 on setpoint 1 with output 1 on it", {{106, 1}, {111, 1}}, 4080},
        {"relay 2 on setpoint 2 with output 2 on it", {{107, 2}, {117, 1}}, 4081},
        {"the low band reaches into the high one", {{77, 1}, {78, 10}, {79, 2}, {83, 2}, {84, 9}, {85, 0.5}}, 4088},
        {"both bands apart", {{77, 1}, {78, 10}, {79, 2}, {83, 2}, {84, 5}, {85, 0.5}}, 0},
    };
    for (const Case& c : cases) {
        boxes.shown.clear();
        Table t;
        t.values = c.values;
        EXPECT_EQ(RelayChecks::CheckRelaySettingsConsistency(t, R::RelayCheckRules880()), c.told != 0) << c.what;
        EXPECT_EQ(Told(), c.told) << c.what;
    }
    EXPECT_EQ(R::MeasureRange880(0), (std::pair<double, double>{0, 2000000}));
    EXPECT_EQ(R::MeasureRange880(2), (std::pair<double, double>{0, 1000000}));
}

TEST_F(EditorRules880, NumberFormatsPerMeasureMode) {
    struct Case {
        std::optional<int> mode;
        std::map<int, std::string> expected;
    };
    const Case cases[] = {
        {0, {{78, "###0.###"}, {79, "####0"}, {116, "####0"}, {81, "##0.0"}, {131, "0000"}, {75, "#0.000"}, {51, ""}}},
        {1, {{78, "#0.00"}, {89, "#0.00"}, {113, "#0.00"}, {104, "00"}, {134, "##00"}}},
        {2, {{84, "#0.00"}, {91, "#0"}, {129, "00"}}},
    };
    for (const Case& c : cases) {
        R::ItemFormats880 f{};
        R::InitMaskFormats(f, c.mode);
        R::ApplyMeasureModeFormats(f, *c.mode);
        for (const auto& [item, pattern] : c.expected) EXPECT_EQ(R::FormatOf(f, item), pattern) << *c.mode << " " << item;
    }
    // Decimals written "#" show only when significant.
    for (const auto& [value, shown] : {std::pair{1500.0, "1500"}, {1.25, "1.25"}, {0.1234, "0.123"}, {-2.5, "-2.5"}})
        EXPECT_EQ(FieldRules::FormatPattern(value, "###0.###"), shown) << value;
    EXPECT_EQ(FieldRules::FormatPattern(2, "#0.00"), "2.00");
    // A mode not read, or another mode, leaves what an earlier one wrote.
    R::ItemFormats880 f{};
    R::InitMaskFormats(f, std::nullopt);
    R::ApplyMeasureModeFormats(f, 3);
    EXPECT_EQ(R::FormatOf(f, 81), "");
    EXPECT_EQ(R::FormatOf(f, 78), "");
    R::ApplyMeasureModeFormats(f, 0);
    R::InitMaskFormats(f, 3);
    R::ApplyMeasureModeFormats(f, 3);
    EXPECT_EQ(R::FormatOf(f, 78), "###0.###");
    EXPECT_EQ(R::FormatOf(f, 81), "");
}

TEST_F(EditorRules880, UnitCaptionByIndicatorAndWorkMode) {
    struct Case {
        int mode;
        const char* indicator;
        std::optional<int> text;
    };
    const Case cases[] = {
        {0, "0", 5363}, {0, "1", 5364}, {0, "3", 5364}, {0, "x", std::nullopt}, {1, "0", 5508}, {1, "1", 5509},
        {1, "2", std::nullopt}, {2, "2", 5509}, {2, "0", 5508}, {3, "0", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(R::UnitTextByIndicator(c.mode, c.indicator), c.text) << c.mode << c.indicator;
    EXPECT_TRUE(R::UnitFollowsIndicator(64));
    EXPECT_FALSE(R::UnitFollowsIndicator(65));
}

TEST_F(EditorRules880, FocusOrderOfThePages) {
    using A = EntryEditor::Array;
    using F = EntryEditor::FocusItem;
    EXPECT_EQ(R::PageFocusOrder(0), (std::vector<F>{{A::Combo, 46}, {A::Combo, 47}, {A::Combo, 48}}));
    EXPECT_TRUE(R::PageFocusOrder(4).empty()) << "only the buttons";
    const std::vector<F> errors = R::PageFocusOrder(9);
    ASSERT_EQ(errors.size(), 18u * 6 + 1);
    EXPECT_EQ(errors[0], (F{A::AlarmRelayCheck, 143}));
    EXPECT_EQ(errors[5], (F{A::SMSCheck, 143}));
    // Positions 61..66 (after the tab strip) hold row 151, behind row 153.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(errors[static_cast<size_t>(60 + i)], (F{EntryEditor::AlarmColumns[static_cast<size_t>(i)], 151}));
    EXPECT_EQ(errors[48], (F{A::AlarmRelayCheck, 152}));
    EXPECT_EQ(errors.back(), (F{A::Combo, 161}));
    const std::vector<F> io = R::PageFocusOrder(10);
    EXPECT_EQ(io.front(), (F{A::Combo, 106}));
    EXPECT_EQ(io.back(), (F{A::Check, 128}));
    EXPECT_EQ(R::PageFocusOrder(2), (std::vector<F>{{A::Text, 62}, {A::Text, 63}, {A::Text, 64}, {A::Text, 65}}));
    // Every field placed stands on the page whose order places it.
    EntryEditor::SettingsWorkTable t(R::FirstEntry, R::LastEntry);
    SetKV880::InitItemTable(t);
    for (int page = 0; page < R::PageCount; ++page)
        for (const F& f : R::PageFocusOrder(page)) EXPECT_EQ(t.Row(f.entry).TabPage, page) << f.entry;
}

TEST_F(EditorRules880, CoupleTableUpdateDeleteCleanMove) {
    using O = CurveTable880::UpdateOutcome;
    CurveTable880 t;
    // The first Update of a run, with no row selected, fills row 1.
    EXPECT_EQ(t.Update("100", "20"), O::Stored);
    EXPECT_EQ(t.Row(1), (SetKV880::CurveRow880{1, 100, 20}));
    EXPECT_EQ(t.CurrentRow, 2);
    EXPECT_EQ(t.FilledRows, 1);
    EXPECT_EQ(t.Shown(), (std::pair<std::string, std::string>{"0", "0"})) << "the free row after the last";
    // A temperature another couple holds (within 0.1) is refused; a new one taken.
    EXPECT_EQ(t.Update("200", "20.05"), O::TemperatureTaken);
    EXPECT_EQ(t.CurrentRow, 2);
    EXPECT_EQ(t.Update("200", "30"), O::Stored);
    // The same conductivity in another row: nothing stored, the selection moves on.
    EXPECT_EQ(t.Update("100", "40"), O::SameConductivity);
    EXPECT_EQ(t.Row(3).Conductivity, 0);
    EXPECT_EQ(t.CurrentRow, 3);
    for (int i = 3; i <= 5; ++i) EXPECT_EQ(t.Update(std::to_string(i * 100), std::to_string(i * 10 + 5)), O::Stored);
    EXPECT_EQ(t.GridLines(), (std::vector<std::string>{"1\t100\t20\t", "2\t200\t30\t", "3\t300\t35\t", "4\t400\t45\t",
                                                       "5\t500\t55\t", "0\t\t\t"}));

    // Deleting row 3 of five: rows 4 and 5 move up; the count stays until
    // the next Update or Clean.
    t.CurrentRow = 3;
    t.Delete();
    EXPECT_EQ(t.Row(3), (SetKV880::CurveRow880{3, 400, 45}));
    EXPECT_EQ(t.Row(4), (SetKV880::CurveRow880{4, 500, 55}));
    EXPECT_EQ(t.Row(5).Conductivity, 0);
    EXPECT_EQ(t.FilledRows, 5);
    t.Move(2);
    t.Move(2);
    t.Move(2);
    EXPECT_EQ(t.CurrentRow, 6) << "the stale count lets > reach the old count + 1";
    t.Move(3);
    EXPECT_EQ(t.CurrentRow, 4) << ">> selects the last filled row";
    t.Move(1);
    EXPECT_EQ(t.CurrentRow, 3);
    t.Move(0);
    EXPECT_EQ(t.CurrentRow, 1);
    t.Move(1);
    EXPECT_EQ(t.CurrentRow, 1);

    // A 0 conductivity stored in a middle row ends the listing there.
    t.CurrentRow = 2;
    EXPECT_EQ(t.Update("0", "99"), O::Stored);
    EXPECT_EQ(t.GridLines().size(), 2u);
    EXPECT_EQ(t.FilledRows, 1);

    // Clean, then ">>" on the empty table selects nothing and disables editing.
    t.Clean();
    EXPECT_EQ(t.CurrentRow, 1);
    EXPECT_EQ(t.FilledRows, 0);
    EXPECT_TRUE(t.EditingEnabled("0"));
    t.Move(3);
    EXPECT_EQ(t.CurrentRow, 0);
    EXPECT_EQ(t.Shown(), (std::pair<std::string, std::string>{"0", "0"})) << "row 1's couple";
    EXPECT_FALSE(t.EditingEnabled("5"));
    t.Move(2);
    EXPECT_EQ(t.CurrentRow, 1);

    // A full table: ">>" and ">" stop at row 10, an Update replaces the
    // selected couple, and a new couple with no row selected is refused.
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(t.Update(std::to_string(i), std::to_string(i)), O::Stored) << i;
    EXPECT_EQ(t.FilledRows, 10);
    EXPECT_EQ(t.GetFirstEmptyRow(), -1);
    t.Move(3);
    EXPECT_EQ(t.CurrentRow, 10);
    t.Move(2);
    EXPECT_EQ(t.CurrentRow, 10);
    EXPECT_EQ(t.Update("77", "77"), O::Stored);
    EXPECT_EQ(t.Row(10), (SetKV880::CurveRow880{10, 77, 77}));
    EXPECT_EQ(t.CurrentRow, 10);
    t.CurrentRow = 0;
    EXPECT_EQ(t.Update("88", "88"), O::Full);
    // Deleting a row of the full table leaves nine and row 10 empty.
    t.CurrentRow = 4;
    t.Delete();
    EXPECT_EQ(t.Row(4).Conductivity, 5);
    EXPECT_EQ(t.Row(9).Conductivity, 77);
    EXPECT_EQ(t.Row(10).Conductivity, 0);
    // Delete with no row selected: the rows after the first empty one move up
    // (here the hidden couples after an emptied row 2 come back into view).
    t.CurrentRow = 2;
    EXPECT_EQ(t.Update("0", "0"), O::Stored);
    ASSERT_EQ(t.FilledRows, 1);
    t.CurrentRow = 0;
    t.Delete();
    EXPECT_EQ(t.Row(2), (SetKV880::CurveRow880{2, 3, 3}));
    EXPECT_EQ(t.Row(8).Conductivity, 77);
    EXPECT_EQ(t.Row(9).Conductivity, 0);
    EXPECT_EQ(t.CurrentRow, 0);
    EXPECT_EQ(t.Shown(), (std::pair<std::string, std::string>{"1", "1"})) << "row 1's couple";
    // A text that is no number leaves that value of the row as it was.
    t.CurrentRow = 1;
    EXPECT_EQ(t.Update("abc", "-5"), O::Stored);
    EXPECT_EQ(t.Row(1), (SetKV880::CurveRow880{1, 1, -5}));
}
