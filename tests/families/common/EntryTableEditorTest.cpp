// The entry-table settings editor base with a small family of its own: a work
// table whose entries are given at run time (and a family row with more
// columns), pages built from the tables with every control kept where it was
// built (a name or element the pages lack fails at once), every caption noted
// where its control is made and given again when the texts load anew, a field's edit
// recorded in the work table, Set storing only the changed rows (the
// sent-alone entry by itself), and ViewOf finding a device's open window by
// the view it implements.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "EngineReset.h"
#include "TestSupport.h"
#include "engine/EngineState.h"
#include "families/common/editor/EntryTableEditor.h"
#include "families/common/window/DeviceViews.h"
#include "registry/DeviceRecord.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"

using namespace EntryEditor;

namespace {

constexpr int Dev = 5;

// A family row with columns of its own over a run of entries the family gives.
struct TransferRow {
    std::string ControllerValue;
    int SetResult = 0;
};

TEST(EntryWorkTableTest, EntriesGivenAtRunTimeAndStaticColumnsFromTheItemTable) {
    WorkTable<TransferRow> wide(46, 431);
    wide.Row(431).SetResult = 2;
    wide.Row(46).ControllerValue = "7.00";
    EXPECT_EQ(wide.Row(431).SetResult, 2);
    EXPECT_EQ(wide.Row(46).ControllerValue, "7.00");
    EXPECT_EQ(wide.Row(47).SetResult, 0);
    for (int outside : {45, 432}) EXPECT_THROW(wide.Row(outside), std::out_of_range) << outside;

    SettingsWorkTable t(46, 161);
    t.Row(160).Changed = t.Row(160).Enabled = -1;
    t.Row(160).ControllerValue = 47;
    t.Row(55).ControlKind = ControlKind::TextBox;  // left from another family's table
    t.InitStaticColumns({{143, 160, ControlKind::AlarmAction, 9, CaptionKind::AlarmRowLabel},
                         {161, 161, ControlKind::List, 9, CaptionKind::Label}});
    EXPECT_EQ(t.Row(143).ControlKind, ControlKind::AlarmAction);
    EXPECT_EQ(t.Row(161).TabPage, 9);
    EXPECT_EQ(t.Row(55).ControlKind, ControlKind::None) << "an entry the table lacks has no control";
    EXPECT_EQ(t.Row(160).Changed, 0);
    EXPECT_FALSE(t.Enabled(160));
    EXPECT_EQ(t.Row(160).ControllerValue, 47) << "values stay";
    EXPECT_FALSE(t.Enabled(162));
    EXPECT_EQ(t.EditedValue(30), 0);
}

// Entries 10..17: a list sent alone, two numbers in a frame inside an open
// frame, a time, a box, two alarm rows and a block of the family's own on the
// second page.
EditorTables SmallTables() {
    EditorTables t;
    t.firstEntry = 10;
    t.lastEntry = 17;
    t.items = {{10, 10, ControlKind::List, 0, CaptionKind::Frame},
               {11, 12, ControlKind::TextBox, 0, CaptionKind::Label},
               {13, 13, ControlKind::Time, 0, CaptionKind::Label},
               {14, 14, ControlKind::CheckBox, 0, CaptionKind::CheckBox},
               {16, 17, ControlKind::AlarmAction, 1, CaptionKind::AlarmRowLabel}};
    t.arrays = {{Array::Combo, {10}},       {Array::Text, {11, 12}},        {Array::Mask, {13}},
                {Array::Check, {14}},       {Array::CtrlLabel, {11, 12, 13, 16, 17}},
                {Array::Frames, {10}},      {Array::StaticUnitLabel, {12}}, {Array::HoldCheck, {16, 17}}};
    t.pages = {{EntryFrame(10, {10}), Open("OuterFrame", 80), Frame("InnerFrame", 81, {11, 12}), Rows({13}), Close(),
                Rows({14}),
                Labels("InfoFrame", 82,
                       {{.captionName = "InfoCaption", .text = 83, .valueName = "InfoValue", .unitName = "InfoUnit",
                         .unitText = 84}})},
               {AlarmTable(16, 17), Block("GridBlock")}};
    t.sentAloneEntry = 10;
    t.holdAlwaysRow = 17;
    t.entryCaptionText = 100;
    t.pageTitles = {90, 91};
    return t;
}

class SmallEditor : public EntryTableEditor {
public:
    explicit SmallEditor(const EditorTables& tables) : EntryTableEditor(Dev, "Small", 1, tables) {}
    using EntryTableEditor::BuildControls;
    using EntryTableEditor::InitControlTags;
    using EntryTableEditor::InitWorkTable;
    void FillSettingsReport() override {}
    bool refuseTwelve = false;

protected:
    void LoadValues(bool) override { ShowChangedSettings(); }
    std::string NumberFormat(int entry) const override { return entry == 11 ? "0.0" : ""; }
    bool ListByItemData(int) const override { return false; }
    std::vector<FocusItem> PageFocusOrder(int) const override { return {}; }
    bool TextRefused(int entry, double) override { return refuseTwelve && entry == 12; }
    QWidget* BuildBlock(const char*, QWidget* parent) override { return new QWidget(parent); }
};

class EntryTableEditorTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        for (CommandEntry& e : CommandTable[Dev]) e = CommandEntry{};
        TestSupport::ResetEngineState();
        LanguageTexts.Clear();
        LocaleDecimal = ".";
    }
    // An editor of the small tables, open, with every entry there and read.
    std::unique_ptr<SmallEditor> Open(const EditorTables& tables) {
        for (int e = 10; e <= 17; ++e) {
            CommandTable[Dev][e].Requested = -1;
            CommandTable[Dev][e].Scale = 1;
            CommandTable[Dev][e].Value = Variant(int64_t{0});
            CommandTable[Dev][e].State = 3;
        }
        auto f = std::make_unique<SmallEditor>(tables);
        f->BuildControls();
        f->InitWorkTable();
        f->InitControlTags({{"OuterFrame", "en"}});
        for (int e = 10; e <= 17; ++e) f->updateParam(e);
        return f;
    }
    static void Type(SmallEditor& f, int entry, const char* text) {
        f.Text_GotFocus(entry);
        f.Text.at(entry)->setText(text);
        f.Text_LostFocus(entry);
    }
    TestSupport::ScriptedMessageBoxes boxes;
};

TEST_F(EntryTableEditorTest, PagesFromTheTablesWithEveryControlKeptWhereItIsBuilt) {
    const EditorTables tables = SmallTables();
    auto f = Open(tables);
    EXPECT_EQ(f->SSTabDevice->count(), 2);
    ASSERT_NE(f->Element(Array::Mask, 13), nullptr);
    EXPECT_TRUE(f->Control(Named("InnerFrame"))->isAncestorOf(f->Element(Array::StaticUnitLabel, 12)));
    EXPECT_TRUE(f->Control(Named("OuterFrame"))->isAncestorOf(f->Control(Named("InnerFrame"))));
    EXPECT_TRUE(f->Control(Named("OuterFrame"))->isAncestorOf(f->Mask.at(13)));
    EXPECT_FALSE(f->Control(Named("OuterFrame"))->isAncestorOf(f->Check.at(14))) << "after the frame's Close";
    EXPECT_EQ(f->Text.at(11)->property("Tag").toString(), "11");
    EXPECT_EQ(f->Control(Named("OuterFrame"))->property("Tag").toString(), "en");
    EXPECT_TRUE(f->Control(Named("InfoFrame"))->isAncestorOf(f->NamedLabel("InfoUnit")));
    EXPECT_NE(f->CmdInstrumentID[6], nullptr);
    EXPECT_NE(f->HoldCheck.at(17), nullptr);
    EXPECT_TRUE(f->SSTabDevice->widget(1)->isAncestorOf(f->Control(Named("GridBlock")))) << "the family's own block";

    // A name or element the pages lack is told at once, not passed over.
    EXPECT_THROW(f->Control(Named("OuterFrme")), std::out_of_range);
    EXPECT_THROW(f->Control(Element(Array::Text, 13)), std::out_of_range);
    EXPECT_THROW(f->InitControlTags({{"InerFrame", "en"}}), std::out_of_range);
    EXPECT_THROW(f->NamedLabel("InnerFrame"), std::out_of_range) << "a frame is no label";
    EditorTables unplaced = SmallTables();
    unplaced.arrays[Array::Text].push_back(15);
    SmallEditor g(unplaced);
    EXPECT_THROW(g.BuildControls(), std::logic_error);
}

// The text a control shows: a frame's title, a label's or a button's text.
std::string CaptionOf(const QWidget* w) {
    if (const auto* frame = qobject_cast<const QGroupBox*>(w)) return frame->title().toStdString();
    if (const auto* label = qobject_cast<const QLabel*>(w)) return label->text().toStdString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text().toStdString();
    return "(no caption)";
}

// Every caption is noted where its control is made (frames, caption labels,
// check boxes, unit labels, fixed lines, the alarm headings, the tabs and the
// command buttons) and given in one pass; loading the texts anew captions them
// all again through the same pass.
TEST_F(EntryTableEditorTest, EveryCaptionNotedWhereItsControlIsMadeAndGivenAgainWhenTheTextsLoadAnew) {
    EditorTables tables = SmallTables();
    tables.commandTexts = {70, 71, 0, 0, 0, 0, 76};
    tables.elementCaptions = {{Array::CtrlLabel, 12, 60}};
    tables.staticUnitCaption = [](int) { return UnitCaption{.fixed = "%/", .suffixText = 61}; };
    const auto load = [](const std::string& mark) {
        for (int n : {60, 61, 70, 71, 76, 80, 81, 82, 83, 84, 90, 91, 110, 111, 113, 114, 116, 117, 3592, 3770})
            LanguageTexts[n] = "t" + std::to_string(n) + mark;
    };
    load("");
    auto f = Open(tables);
    f->LoadCaptions();
    const auto shown = [&f] {
        return std::vector<std::pair<std::string, std::string>>{
            {"tab 0", f->SSTabDevice->tabText(0).toStdString()},
            {"tab 1", f->SSTabDevice->tabText(1).toStdString()},
            {"Set", CaptionOf(f->CmdInstrumentID[0])},
            {"Request", CaptionOf(f->CmdInstrumentID[1])},
            {"Save", CaptionOf(f->CmdInstrumentID[6])},
            {"frame of entry 10", CaptionOf(f->Frames.at(10))},
            {"OuterFrame", CaptionOf(f->Control(Named("OuterFrame")))},
            {"InnerFrame", CaptionOf(f->Control(Named("InnerFrame")))},
            {"InfoFrame", CaptionOf(f->Control(Named("InfoFrame")))},
            {"InfoCaption", CaptionOf(f->NamedLabel("InfoCaption"))},
            {"InfoUnit", CaptionOf(f->NamedLabel("InfoUnit"))},
            {"caption of 11", CaptionOf(f->CtrlLabel.at(11))},
            {"caption of 12", CaptionOf(f->CtrlLabel.at(12))},
            {"caption of 13", CaptionOf(f->CtrlLabel.at(13))},
            {"box of 14", CaptionOf(f->Check.at(14))},
            {"alarm row 16", CaptionOf(f->CtrlLabel.at(16))},
            {"alarm row 17", CaptionOf(f->CtrlLabel.at(17))},
            {"unit of 12", CaptionOf(f->StaticUnitLabel.at(12))},
            {"action heading", CaptionOf(f->NamedLabel(AlarmActionHeading))},
            {"SMS heading", CaptionOf(f->NamedLabel(AlarmColumnHeadings.back()))},
        };
    };
    const std::vector<std::pair<std::string, std::string>> expected{
        {"tab 0", "t90"},          {"tab 1", "t91"},
        {"Set", "t70"},            {"Request", "t71"},
        {"Save", "t76"},           {"frame of entry 10", "t110"},
        {"OuterFrame", "t80"},     {"InnerFrame", "t81"},
        {"InfoFrame", "t82"},      {"InfoCaption", "t83"},
        {"InfoUnit", "t84"},       {"caption of 11", "t111"},
        {"caption of 12", "t60"},  {"caption of 13", "t113"},
        {"box of 14", "t114"},     {"alarm row 16", "t116"},
        {"alarm row 17", "t117"},  {"unit of 12", "%/t61"},
        {"action heading", "t3592"}, {"SMS heading", "t3770"},
    };
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(CaptionOf(f->CmdInstrumentID[2]), "&Print") << "a button without a text keeps its design caption";

    load("'");
    f->LoadCaptions();
    std::vector<std::pair<std::string, std::string>> again = expected;
    for (auto& [what, text] : again) text += "'";
    EXPECT_EQ(shown(), again);
}

TEST_F(EntryTableEditorTest, EditsRecordedAndSetStoresOnlyTheChangedRows) {
    const EditorTables tables = SmallTables();
    auto f = Open(tables);
    Type(*f, 11, "2,46");
    EXPECT_EQ(f->Text.at(11)->text(), "2.5") << "shown and kept in the entry's format";
    EXPECT_EQ(f->WorkTable.Row(11).EditedValue, 2.5);
    EXPECT_EQ(f->WorkTable.Row(11).Changed, -1);
    Type(*f, 12, "abc");
    EXPECT_EQ(f->Text.at(12)->text(), "0");
    f->refuseTwelve = true;
    Type(*f, 12, "5");
    EXPECT_EQ(f->Text.at(12)->text(), "0") << "the family's rule refused it";
    EXPECT_EQ(f->WorkTable.Row(12).Changed, 0);
    // The alarm row that always holds keeps its hold box.
    CommandTable[Dev][17].Value = Variant(int64_t{6});
    f->updateParam(17);
    f->HoldCheck.at(17)->setChecked(false);
    EXPECT_TRUE(f->HoldCheck.at(17)->isChecked());
    f->HoldCheck.at(16)->setChecked(true);
    EXPECT_EQ(f->WorkTable.Row(16).EditedValue, 6);

    ASSERT_TRUE(f->SaveInformation());
    for (int e : {11, 16}) EXPECT_EQ(CommandTable[Dev][e].State, 2) << e;
    for (int e : {10, 12, 13, 14, 17}) EXPECT_EQ(CommandTable[Dev][e].State, 3) << e;
    EXPECT_EQ(CommandTable[Dev][11].Value.ToDouble(), 2.5);
    EXPECT_EQ(CommandTable[Dev][16].Value.ToDouble(), 6);

    // A change of the sent-alone entry goes by itself.
    CommandTable[Dev][11].State = CommandTable[Dev][16].State = 3;
    f->Combo.at(10)->addItem("a");
    f->Combo.at(10)->addItem("b");
    f->Combo_GotFocus(10);
    f->Combo.at(10)->setCurrentIndex(1);
    f->Combo_LostFocus(10);
    ASSERT_TRUE(f->SaveInformation());
    EXPECT_EQ(CommandTable[Dev][10].State, 2);
    EXPECT_EQ(CommandTable[Dev][10].Value.ToDouble(), 1);
    for (int e : {11, 16}) EXPECT_EQ(CommandTable[Dev][e].State, 3) << e;
}

// ---------------------------------------------------------------- ViewOf

class SpecialView {
public:
    virtual ~SpecialView() = default;
};
class OtherView {
public:
    virtual ~OtherView() = default;
};
class SpecialStandIn : public QWidget, public SpecialWindow, public SpecialView {
public:
    QWidget* Widget() override { return this; }
    void SetStatus(const std::string&, int) override {}
    void LoadInformation() override {}
};

TEST_F(EntryTableEditorTest, ViewOfFindsTheOpenWindowThatImplementsTheView) {
    DeviceRecord& r = Devices[Dev];
    auto special = std::make_unique<SpecialStandIn>();
    r.SpecialWindow = special.get();
    r.SpecialWindowOpen = -1;
    EXPECT_EQ(ViewOf<SpecialView>(Dev), special.get());
    EXPECT_EQ(ViewOf<OtherView>(Dev), nullptr);
    for (int outside : {0, 32}) EXPECT_EQ(ViewOf<SpecialView>(outside), nullptr);
    r.SpecialWindowOpen = 0;
    EXPECT_EQ(ViewOf<SpecialView>(Dev), nullptr) << "a window not open";
    r.SpecialWindowOpen = -1;
    special.reset();
    EXPECT_EQ(ViewOf<SpecialView>(Dev), nullptr) << "a window gone";
}

}  // namespace
