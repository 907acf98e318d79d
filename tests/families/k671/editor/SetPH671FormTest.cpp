// The KV 671 settings editor offscreen, without an instrument: the controls it
// offers per variant, measure mode and firmware; the instrument's values as it
// shows them; each field's edit taken, rounded or refused; Set checking every
// changed row before storing any and sending a change of the measure mode
// alone; the read-back that keeps edits not yet sent; and closing while SETs
// wait.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "EntryEditorDriver.h"
#include "engine/ChangeMarks.h"
#include "families/common/editor/EntryControls.h"
#include "families/k671/Set671.h"
#include "logs/SettingsLines.h"
#include "families/k671/K671Fixture.h"
#include "families/k671/SetPH671Form.h"
#include "families/k671/SetupCodes671.h"

using namespace K671Test;

namespace {

class SetPH671FormTest : public K671Fixture {
protected:
    void SetUp() override {
        K671Fixture::SetUp();
        NumberTexts();
    }
    // The settings as read, then the editor's first showing of them.
    void ReadDefaults() {
        for (int e = 46; e <= 149; ++e)
            if (E(e).State != 0) Store(e, "0");
        Store(46, "0");
        Store(53, "7");
        Store(54, "0.1");
        Store(56, "10");
        Store(57, "0");
        Store(64, "0.5");
        Store(52, "1");
        Store(100, "1");
        Store(107, "15");
        Store(108, "6");
        Store(109, "2026");
        Store(110, "930");
        Store(49, "7");
        Store(50, "5");
        Store(133, "30");
        Store(135, "47");
        Store(143, "7");
        Store(166, "1234");
        Store(181, "pH");
        Store(12, "0");  // no calibration since the last reset
    }
    void Show(SetPH671Form& f) { TestSupport::ShowRead(f, Dev); }
    static void Type(SetPH671Form& f, int entry, const std::string& text) { TestSupport::TypeInto(f, entry, text); }
    static std::string Shown(QLineEdit* e) { return TestSupport::ShownText(e); }
    bool Told(int text) const { return TestSupport::Told(boxes, text); }
};

}  // namespace

TEST_F(SetPH671FormTest, ControlsFollowVariantModeAndFirmware) {
    struct Case {
        const char *type, *variant, *firmware;
        int mode;
        std::vector<std::pair<int, bool>> texts, lists;  // entry, enabled
        std::vector<std::pair<int, int>> listItems;       // entry, items
        bool sms;
    };
    const Case cases[] = {
        {"DI671", "224", "31", 0, {{53, true}, {59, true}, {148, true}, {97, false}}, {{58, true}, {81, false}, {90, true}},
         {{52, 5}, {58, 5}, {79, 5}, {81, 0}, {90, 2}}, true},
        {"DI671", "224", "31", 1, {{53, true}, {148, false}}, {{46, true}}, {{90, 2}}, true},
        {"DI671", "910", "20", 0, {{53, false}, {107, true}}, {{52, false}, {79, false}, {58, false}},
         {{52, 3}, {79, 4}, {58, 0}, {80, 0}}, false},
        // A variant of no row: every entry there, the lists it lacks filled from the setup codes.
        {"DI671", "523", "31", 0, {{53, true}, {59, true}}, {{58, true}, {80, true}, {81, true}, {127, true}},
         {{52, 3}, {58, 5}, {80, 5}, {81, 4}, {127, 4}}, true},
        {"FKV55", "124", "30", 1, {{53, true}, {99, false}}, {{96, false}, {58, false}}, {{58, 0}, {52, 5}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.variant + " mode " + std::to_string(c.mode));
        ResetAll();
        NumberTexts();
        Make(c.type, c.variant, c.firmware);
        AnswerMode(c.mode);
        ReadDefaults();
        Store(46, std::to_string(c.mode));
        SetPH671Form f(Dev);
        Show(f);
        for (auto [entry, on] : c.texts) {
            EXPECT_EQ(f.Text.at(entry)->isEnabled(), on) << entry;
            EXPECT_EQ(f.WorkTable.Row(entry).Enabled != 0, E(entry).Requested != 0) << entry;
            if (!f.Text.at(entry)->isEnabledTo(&f)) {
                EXPECT_EQ(Shown(f.Text.at(entry)), "") << entry;
            }
        }
        for (auto [entry, on] : c.lists) EXPECT_EQ(f.Combo.at(entry)->isEnabled(), on) << entry;
        for (auto [entry, items] : c.listItems)
            EXPECT_EQ(EntryControls::ItemValues(f.Combo.at(entry)).size(), static_cast<size_t>(items)) << entry;
        EXPECT_EQ(f.SMSCheck.at(130)->isHidden(), !c.sms);
        EXPECT_EQ(f.CtrlLabel.at(145)->isHidden(), !c.sms);
        EXPECT_FALSE(f.CleanCheck.at(130)->isEnabled()) << "only row 135 has a cleaning box";
        EXPECT_FALSE(f.HoldCheck.at(131)->isEnabled());
        EXPECT_EQ(f.UnitLabel.at(53)->text().toStdString(), E(181).Value.ToText());
        EXPECT_EQ(f.SSTabDevice->count(), 12);
    }
}

TEST_F(SetPH671FormTest, ValuesShownAndFieldsEdited) {
    Make("DI671", "224", "31");
    AnswerMode(0);
    ReadDefaults();
    SetPH671Form f(Dev);
    Show(f);
    EXPECT_EQ(Shown(f.Text.at(53)), "7.00");
    EXPECT_EQ(Shown(f.Mask.at(110)), "09:30");
    EXPECT_EQ(f.LabelFactoryID->text(), "0007");
    EXPECT_EQ(f.LabelInstrID->text(), "05");
    EXPECT_EQ(f.LabelSerialNoID->text(), "0001234");
    EXPECT_TRUE(f.HoldCheck.at(133)->isChecked());
    EXPECT_TRUE(f.SMSCheck.at(133)->isChecked());
    EXPECT_FALSE(f.AlarmRelayCheck.at(133)->isChecked());
    EXPECT_EQ(f.RelayActionCode(135), 47);
    EXPECT_FALSE(f.Cur22Check.at(135)->isChecked());
    EXPECT_EQ(f.LabelCalibDateTime->text().toStdString(), "T3560") << "no calibration record";
    for (int e = 46; e <= 149; ++e) EXPECT_EQ(f.WorkTable.Row(e).Changed, 0) << e;
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().prompt;

    // Either decimal mark; the value kept is the one shown.
    Type(f, 53, "7,456");
    EXPECT_EQ(Shown(f.Text.at(53)), "7.46");
    EXPECT_EQ(f.WorkTable.Row(53).EditedValue, 7.46);
    EXPECT_EQ(f.WorkTable.Row(53).Changed, -1);
    Type(f, 53, "7.00");
    EXPECT_EQ(f.WorkTable.Row(53).Changed, 0) << "back at the instrument's value";

    // Out of range, or no number: the old text back, nothing marked, no message.
    for (const char* refused : {"17", "abc"}) {
        Type(f, 53, refused);
        EXPECT_EQ(Shown(f.Text.at(53)), "7.00") << refused;
        EXPECT_EQ(f.WorkTable.Row(53).Changed, 0) << refused;
    }
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().prompt;

    // A setpoint whose alarm frame leaves the pH range: 4085, undone.
    boxes.shown.clear();
    Type(f, 64, "9.5");
    EXPECT_TRUE(Told(4085));
    EXPECT_EQ(Shown(f.Text.at(64)), "0.50");
    EXPECT_EQ(f.WorkTable.Row(64).EditedValue, 0.5);
    EXPECT_EQ(f.WorkTable.Row(64).Changed, 0);

    // The day within its month and year; the month against the day held;
    // refused without a message.
    boxes.shown.clear();
    Type(f, 108, "4");
    EXPECT_EQ(f.WorkTable.Row(108).EditedValue, 4);
    Type(f, 107, "31");
    EXPECT_EQ(Shown(f.Text.at(107)), "15");
    Type(f, 107, "30");
    Type(f, 108, "2");
    EXPECT_EQ(Shown(f.Text.at(108)), "04") << "30 February is refused";
    EXPECT_EQ(f.WorkTable.Row(108).EditedValue, 4);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().prompt;

    // Times: unchanged marks nothing, another time marks the row.
    f.Mask_GotFocus(110);
    f.Mask_LostFocus(110);
    EXPECT_EQ(f.WorkTable.Row(110).Changed, 0);
    f.Mask_GotFocus(110);
    f.Mask.at(110)->setText("12:45");
    f.Mask_LostFocus(110);
    EXPECT_EQ(f.WorkTable.Row(110).Changed, -1);
    f.Mask_GotFocus(110);
    f.Mask.at(110)->setText("25:00");
    boxes.shown.clear();
    f.Mask_LostFocus(110);
    EXPECT_EQ(Shown(f.Mask.at(110)), "12:45");
    EXPECT_TRUE(boxes.shown.empty()) << "a time out of range goes back silently: " << boxes.shown.front().prompt;

    // Alarm rows: 22 mA and 3.6 mA exclude each other; row 143 keeps its hold.
    f.Cur22Check.at(134)->setChecked(true);
    f.Cur3_6Check.at(134)->setChecked(true);
    EXPECT_FALSE(f.Cur22Check.at(134)->isChecked());
    EXPECT_EQ(f.WorkTable.Row(134).EditedValue, 4);
    f.HoldCheck.at(143)->setChecked(false);
    EXPECT_TRUE(f.HoldCheck.at(143)->isChecked());

    // The input alarm switched off by the operator is warned of; shown values are not.
    boxes.shown.clear();
    f.LoadInformation();
    f.Check.at(100)->setChecked(false);
    EXPECT_TRUE(boxes.shown.empty());
    f.Check.at(100)->setChecked(true);
    f.CheckClickedByUser = true;
    f.Check.at(100)->setChecked(false);
    EXPECT_TRUE(Told(4209));

    // Automatic temperature compensation enables the temperature offset.
    f.Combo.at(47)->setCurrentIndex(1);
    EXPECT_FALSE(f.Text.at(114)->isEnabled());
    f.Combo.at(47)->setCurrentIndex(0);
    EXPECT_EQ(f.WorkTable.Row(114).Enabled, -1);

    // Another measure mode is announced at each selection.
    boxes.shown.clear();
    f.Combo.at(46)->setCurrentIndex(1);
    EXPECT_TRUE(Told(4090));
}

TEST_F(SetPH671FormTest, SetChecksEveryRowAndSendsTheMeasureModeAlone) {
    Make("DI671", "224", "31");
    AnswerMode(0);
    ReadDefaults();
    SetPH671Form f(Dev);
    Show(f);
    Type(f, 53, "7.25");
    Type(f, 56, "20");
    ASSERT_EQ(f.WorkTable.Row(56).Changed, -1);
    // A changed field that no longer holds a number refuses the whole Set.
    f.Text.at(56)->setText("");
    EXPECT_FALSE(f.SaveInformation());
    EXPECT_TRUE(Told(3856)) << "the message names the field";
    EXPECT_EQ(f.SSTabDevice->currentIndex(), 1);
    EXPECT_EQ(E(53).State, 3) << "nothing stored for an earlier row";
    EXPECT_EQ(E(56).State, 3);
    f.Text.at(56)->setText("20.0");
    EXPECT_TRUE(f.SaveInformation());
    EXPECT_EQ(E(53).State, 2);
    EXPECT_EQ(E(53).Value.ToDouble(), 7.25);
    EXPECT_EQ(E(56).State, 2);
    E(53).State = E(56).State = 3;

    // The measure mode changed as well: it goes alone, the rest waits.
    f.Combo_GotFocus(46);
    f.Combo.at(46)->setCurrentIndex(1);
    f.Combo_LostFocus(46);
    DeviceLinks[Dev].Unconnect();  // the editor's first read, sent long ago
    f.CmdSet();
    const auto queued = Queued();
    ASSERT_GE(queued.size(), 3u);
    EXPECT_EQ(queued[0], "PWD0000");
    EXPECT_EQ(queued[1].rfind("SETG00", 0), 0u) << queued[1];
    for (const auto& q : queued) EXPECT_EQ(q.rfind("SETC", 0), std::string::npos) << q;
    EXPECT_EQ(f.WorkTable.Row(53).Changed, -1);
    EXPECT_EQ(f.WorkTable.Row(56).Changed, -1);
    EXPECT_FALSE(f.CmdInstrumentID[0]->isEnabled());

    // The read-back: the new mode shown, the held edits kept and still marked,
    // and the field the operator is in left alone.
    f.Text_GotFocus(57);
    f.Text.at(57)->setText("3");
    Store(46, "1");
    Store(56, "10");
    Store(57, "0");
    for (int e : {46, 56, 57}) Core::MarkEntryChanged(Dev, e);
    f.LoadInformation();
    EXPECT_EQ(f.Combo.at(46)->currentIndex(), 1);
    EXPECT_EQ(f.WorkTable.Row(46).Changed, 0);
    EXPECT_EQ(Shown(f.Text.at(56)), "20.0");
    EXPECT_EQ(f.WorkTable.Row(56).Changed, -1);
    EXPECT_EQ(Shown(f.Text.at(57)), "3");
    f.Text_LostFocus(57);
    EXPECT_EQ(f.WorkTable.Row(57).Changed, -1);

    // Closing while SETs still wait asks first; No keeps the window.
    boxes.Answer(Platform::IdNo);
    EXPECT_FALSE(f.close());
    EXPECT_FALSE(DeviceLinks[Dev].HighQueue().empty());
    boxes.Answer(Platform::IdYes);
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(DeviceLinks[Dev].HighQueue().empty());
    EXPECT_EQ(Devices[Dev].SettingsWindowOpen, 0);
}

// An edit of a setting the instrument stopped using since it was made (a new
// measure mode: the entry is read no more) cannot be sent: Set tells the
// operator, stores the other edits, and the field shows the instrument's value.
TEST_F(SetPH671FormTest, AnEditOfASettingNoLongerUsedIsToldAtSet) {
    Make("DI671", "224", "31");
    AnswerMode(0);
    ReadDefaults();
    SetPH671Form f(Dev);
    Show(f);
    Type(f, 53, "7.25");
    Type(f, 56, "20");
    E(56).Requested = 0;
    Core::MarkEntryChanged(Dev, 56);
    f.LoadInformation();
    ASSERT_EQ(f.WorkTable.Row(56).Enabled, 0);
    ASSERT_EQ(f.WorkTable.Row(56).Changed, -1);
    boxes.shown.clear();
    EXPECT_TRUE(f.SaveInformation());
    EXPECT_TRUE(Told(7955)) << "the edit left out without a word";
    EXPECT_EQ(E(53).State, 2);
    EXPECT_EQ(E(53).Value.ToDouble(), 7.25);
    EXPECT_NE(E(56).State, 2);
    EXPECT_EQ(Shown(f.Text.at(56)), "10.0");
    EXPECT_EQ(f.WorkTable.Row(56).Changed, 0);
    boxes.shown.clear();
    EXPECT_TRUE(f.SaveInformation());
    EXPECT_FALSE(Told(7955)) << "told once";
}

TEST_F(SetPH671FormTest, ARelayFunctionRuleUndoesASecondHoldRelay) {
    Make("DI671", "224", "32");
    AnswerMode(0);
    ReadDefaults();
    Store(79, "1");
    Store(80, "2");
    LanguageTexts[4014] = "HOLd - hold";
    pH671Code::CacheRelayFunctions(Dev);
    SetPH671Form f(Dev);
    Show(f);
    for (int relay : {79, 80}) {
        f.Combo_GotFocus(relay);
        f.setComboValue(relay, 4);
        f.Combo_LostFocus(relay);
    }
    EXPECT_TRUE(Told(4091));
    EXPECT_EQ(f.getComboValue(79), 1);
    EXPECT_EQ(f.getComboValue(80), 2);
    EXPECT_EQ(f.WorkTable.Row(79).Changed, 0);
    EXPECT_EQ(f.WorkTable.Row(80).Changed, 0);
}

// A stored value no list item stands for shows as its number, in the box and
// in the report; a value that is no number cannot be printed: the report is
// refused.
TEST_F(SetPH671FormTest, AListValueWithoutItemIsShownAndPrintedAndAReportThatCannotBeFilledIsRefused) {
    Make("DI671", "224", "31");
    AnswerMode(0);
    ReadDefaults();
    Store(84, "7");  // no item of the list stands for it
    Devices[Dev].DeviceWindowOpen = -1;
    SetPH671Form f(Dev);
    Show(f);
    QComboBox* box = f.Combo.at(84);
    EXPECT_EQ(box->currentText().toStdString(), "7");
    EXPECT_EQ(f.getComboValue(84), 7);
    EXPECT_NO_THROW(f.FillSettingsReport());
    EXPECT_GT(Global::SettingsLineCount, 50);
    const std::string line = Global::PadSettingsLabel(Set671::GetParamNameText(84)) + "7";
    EXPECT_NE(std::find(Global::SettingsLines.begin(), Global::SettingsLines.end(), line), Global::SettingsLines.end());
    // A listed value selects its item, and the number's own item goes.
    const int listed = box->count() - 1;
    f.setComboValue(84, 1);
    EXPECT_EQ(f.getComboValue(84), 1);
    EXPECT_EQ(box->count(), listed);

    Store(53, "abc");
    EXPECT_THROW(f.FillSettingsReport(), std::runtime_error);
    EXPECT_EQ(Global::SettingsLineCount, 0);
}
