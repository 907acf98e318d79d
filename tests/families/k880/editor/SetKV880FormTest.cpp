// The KV 880 settings editor offscreen, without an instrument: the controls
// and lists it offers per variant, the coded lists read and set, the values as
// it shows them, a change of the measure mode sent alone, a cross-field
// refusal and a second hold relay undone, the couple table's buttons, and the
// settings report of a fixture command table.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "EntryEditorDriver.h"
#include "engine/ChangeMarks.h"
#include "families/common/editor/EntryControls.h"
#include "families/k880/K880Fixture.h"
#include "families/k880/SetKV880Form.h"
#include "logs/SettingsLines.h"

using namespace K880Test;

namespace {

class SetKV880FormTest : public K880Fixture {
protected:
    void SetUp() override {
        K880Fixture::SetUp();
        RelayTexts();
    }
    // Numbered texts; the relay functions' texts carry the instrument's words.
    static void RelayTexts() {
        NumberTexts();
        for (const auto& [n, word] : {std::pair{4013, "SCLE"}, {4014, "HOLd"}, {4017, "SCLE"}, {4018, "ACLE"}, {4019, "HOLd"}})
            LanguageTexts[n] = word;
    }
    static void Store(int entry, const std::string& value) {
        E(entry).Value = Variant(value);
        E(entry).Valid = -1;
        E(entry).ErrorFlag = 0;
    }
    // Every item the model has, as read; a few with values of their own.
    void ReadDefaults(int mode = 0) {
        for (int e = 46; e <= 161; ++e)
            if (E(e).State != 0) Store(e, "0");
        AnswerMode(mode);
        Store(46, std::to_string(mode));
        Store(52, "10");
        Store(53, "7");
        Store(54, "5");
        Store(78, "1500");
        Store(94, "930");
        Store(103, "130");
        Store(113, "4");
        Store(114, "20");
        Store(116, "10");
        Store(129, "15");
        Store(130, "6");
        Store(131, "2026");
        Store(145, "47");
        Store(106, "1");
        Store(70, "1");
        Store(72, "1");
        Store(25, "DO880" + Devices[Dev].DeviceModel + "32");
        Store(162, "1234");
        Store(12, "0");
    }
    void Show(SetKV880Form& f) { TestSupport::ShowRead(f, Dev); }
    static void Type(SetKV880Form& f, int entry, const std::string& text) { TestSupport::TypeInto(f, entry, text); }
    static std::string Shown(const QLineEdit* e) { return TestSupport::ShownText(e); }
    bool Told(int text) const { return TestSupport::Told(boxes, text); }
};

}  // namespace

TEST_F(SetKV880FormTest, ControlsAndListsFollowTheVariant) {
    struct Case {
        const char* variant;
        std::vector<std::pair<int, std::vector<int>>> lists;  // item, the values its items carry
        bool sms;
    };
    const Case cases[] = {
        {"924", {{106, {0, 1, 2, 3, 4}}, {107, {0, 1, 2, 3, 4}}, {108, {0, 1, 2, 3}}, {140, {0, 1, 2, 3}}}, true},
        {"822", {{106, {0, 1, 3, 4}}, {107, {}}, {109, {0, 1, 2, 3}}, {140, {0, 1, 2, 3}}}, true},
        {"910", {{106, {0, 1, 3, 4}}, {107, {}}, {108, {}}, {140, {}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        ResetAll();
        NumberTexts();
        Make(c.variant);
        ReadDefaults();
        SetKV880Form f(Dev);
        Show(f);
        for (const auto& [item, values] : c.lists) EXPECT_EQ(EntryControls::ItemValues(f.Combo.at(item)), values) << item;
        EXPECT_EQ(f.SMSCheck.at(143)->isHidden(), !c.sms);
        EXPECT_EQ(f.CtrlLabel.at(153)->isHidden(), !c.sms);
        EXPECT_EQ(f.SSTabDevice->count(), 12);
        EXPECT_EQ(f.LabelModel->text().toStdString(), c.variant);
        EXPECT_EQ(f.LabelFirmware->text().toStdString(), "3.2");
        // Cells of actions an error does not offer stay disabled; row 159 holds.
        EXPECT_FALSE(f.HoldCheck.at(143)->isEnabled());
        EXPECT_FALSE(f.CleanCheck.at(150)->isEnabled());
        EXPECT_TRUE(f.HoldCheck.at(159)->isChecked());
        for (int e = 46; e <= 161; ++e) EXPECT_EQ(f.WorkTable.Row(e).Enabled != 0, E(e).Requested != 0) << e;
        EXPECT_FALSE(f.Text.at(124)->isEnabled()) << "the address of a transmitter, and the input is a probe";
    }
}

TEST_F(SetKV880FormTest, ValuesShownAndCodedListsReadBack) {
    Make("910");
    ReadDefaults();
    SetKV880Form f(Dev);
    Show(f);
    EXPECT_EQ(Shown(f.Text.at(52)), "10");
    EXPECT_EQ(Shown(f.Mask.at(94)), "09:30");
    EXPECT_EQ(Shown(f.Mask.at(103)), "00:01:30");
    EXPECT_EQ(Shown(f.Text.at(129)), "15");
    EXPECT_EQ(Shown(f.Text.at(131)), "2026");
    EXPECT_EQ(f.LabelFactoryID->text(), "0007");
    EXPECT_EQ(f.LabelInstrID->text(), "05");
    EXPECT_EQ(f.LabelSerialNoID->text(), "0001234");
    EXPECT_EQ(f.RelayActionCode(145), 47);
    EXPECT_FALSE(f.Cur22Check.at(145)->isChecked());
    for (int e = 46; e <= 161; ++e) EXPECT_EQ(f.WorkTable.Row(e).Changed, 0) << e;

    // Lists whose items carry their code, and lists by position. A value no
    // item stands for shows as an item of its own (its number), as every
    // entry-table editor shows an instrument's value outside its list.
    struct Case {
        int item, value;
        int position;  // the selection afterwards; -1: the value's own item
    };
    const Case cases[] = {
        {70, 3, 2}, {70, 0, -1}, {70, 4, 3}, {70, 5, -1},
        {106, 3, 2}, {106, 2, -1}, {106, 4, 3},  // the 910's relay 1 has no code 2
        {117, 1, 1}, {123, 0, 0}, {161, 1, 1},
    };
    for (const Case& c : cases) {
        f.setComboValue(c.item, c.value);
        QComboBox* box = f.Combo.at(c.item);
        if (c.position >= 0) EXPECT_EQ(box->currentIndex(), c.position) << c.item << "=" << c.value;
        else EXPECT_EQ(EntryControls::ShownValueWithoutItem(box), c.value) << c.item;
        EXPECT_EQ(f.getComboValue(c.item), c.value) << c.item << "=" << c.value;
    }
    EXPECT_EQ(f.Combo.at(106)->count(), 4) << "the value's own item goes with a listed value";
    f.Combo.at(72)->setCurrentIndex(-1);
    EXPECT_EQ(f.getComboValue(72), -1);
}

TEST_F(SetKV880FormTest, MeasureModeChangeSentAloneAndRefusalsUndone) {
    Make("924");
    ReadDefaults();
    SetKV880Form f(Dev);
    Show(f);
    // A typed level is checked as typed, its first digit no indicator; one
    // out of range goes back to the earlier text without a message box.
    boxes.shown.clear();
    Type(f, 78, "3000000");
    EXPECT_EQ(Shown(f.Text.at(78)), "1500");
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().prompt;
    Type(f, 78, "1999999");
    EXPECT_EQ(f.WorkTable.Row(78).EditedValue, 1999999);
    // A limit that crosses the hold value: told, the text back.
    Type(f, 114, "9");
    EXPECT_TRUE(Told(4073));
    EXPECT_EQ(Shown(f.Text.at(114)), "20.00") << "in the conductivity mode's divisor 100";
    EXPECT_EQ(f.WorkTable.Row(114).Changed, 0);
    Type(f, 114, "30");
    EXPECT_EQ(f.WorkTable.Row(114).Changed, -1);
    // The date: 29 February only in a leap year.
    Type(f, 130, "2");
    Type(f, 131, "2023");
    Type(f, 129, "29");
    EXPECT_EQ(Shown(f.Text.at(129)), "15");
    Type(f, 131, "2024");
    Type(f, 129, "29");
    EXPECT_EQ(f.WorkTable.Row(129).EditedValue, 29);

    // Another measure mode: noticed, and Set stores it alone.
    boxes.shown.clear();
    f.Combo_GotFocus(46);
    f.Combo.at(46)->setCurrentIndex(2);
    EXPECT_TRUE(Told(5512));
    f.Combo_LostFocus(46);
    ASSERT_TRUE(f.SaveInformation());
    EXPECT_EQ(E(46).State, 2);
    EXPECT_EQ(E(46).Value.ToDouble(), 2);
    EXPECT_NE(E(114).State, 2) << "the other edits wait";
    EXPECT_EQ(f.WorkTable.Row(114).Changed, -1);
}

// Set queues the SETs; closing before they are sent asks first rather than
// dropping them without a word.
TEST_F(SetKV880FormTest, ClosingWithSettingsStillQueuedAsksFirst) {
    Make("924");
    ReadDefaults();
    SetKV880Form f(Dev);
    Show(f);
    Type(f, 114, "30");
    f.CmdSet();
    ASSERT_FALSE(DeviceLinks[Dev].HighQueue().empty());
    boxes.shown.clear();
    boxes.Answer(Platform::IdNo);
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(Told(3773));
    EXPECT_FALSE(DeviceLinks[Dev].HighQueue().empty()) << "No keeps the window and the SETs";
    boxes.Answer(Platform::IdYes);
    EXPECT_TRUE(f.close());
    // The SETs and the password before them go with the editor; the device's
    // readings and status stay for its poll and its due sample.
    for (int type : {TemplateType::SetSetting, TemplateType::Password, TemplateType::GetSetting})
        EXPECT_FALSE(DeviceLinks[Dev].IsMsgInTxBuffer(type)) << type;
    for (const QueuedCommand& q : DeviceLinks[Dev].HighQueue())
        EXPECT_TRUE(q.Type == TemplateType::Measurement || q.Type == TemplateType::Status ||
                    q.Type == TemplateType::DeviceInfo)
            << q.Text;
}

TEST_F(SetKV880FormTest, SecondHoldRelayUndoneFromFirmware32) {
    for (const char* firmware : {"31", "32", "x1"}) {
        SCOPED_TRACE(firmware);
        ResetAll();
        RelayTexts();
        Make("924", firmware);
        ReadDefaults();
        Store(106, "4");  // relay 1 holds
        SetKV880Form f(Dev);
        Show(f);
        ASSERT_TRUE(f.SettingsLoaded(0));
        boxes.shown.clear();
        f.Combo_GotFocus(106);
        f.Combo_LostFocus(106);
        f.Combo_GotFocus(107);
        f.setComboValue(107, 4);
        f.Combo_LostFocus(107);
        const bool rules = std::string(firmware) == "32";
        EXPECT_EQ(Told(4091), rules);
        EXPECT_EQ(f.getComboValue(107), rules ? 0 : 4);
        EXPECT_EQ(f.getComboValue(106), 4);
    }
}

TEST_F(SetKV880FormTest, CoupleTableButtons) {
    Make("924");
    ReadDefaults();
    SetKV880Form f(Dev);
    Show(f);
    f.Text.at(64)->setText("150");
    f.Text.at(65)->setText("20");
    f.CmdUpdate_Click();
    EXPECT_EQ(SetKV880::TempTable().Row(1).Conductivity, 150);
    EXPECT_EQ(Shown(f.Text.at(64)), "0") << "the next couple's row";
    f.Text.at(64)->setText("300");
    f.Text.at(65)->setText("20.1");
    f.CmdUpdate_Click();
    ASSERT_FALSE(boxes.shown.empty()) << "20.1 is within 0.1 of 20";
    EXPECT_EQ(boxes.shown.back().title, "Error");
    EXPECT_EQ(SetKV880::TempTable().Row(2).Conductivity, 0);
    // Clean table answered No keeps the couple; Yes empties it.
    boxes.Answer(Platform::IdNo);
    f.EmptyCmd_Click();
    EXPECT_EQ(SetKV880::TempTable().Row(1).Conductivity, 150);
    boxes.Answer(Platform::IdYes);
    f.EmptyCmd_Click();
    EXPECT_EQ(SetKV880::TempTable().Row(1).Conductivity, 0);
    EXPECT_EQ(Shown(f.Text.at(64)), "0");
    EXPECT_TRUE(f.CmdUpdate->isEnabled());
    f.MoveCmd_Click(3);
    EXPECT_EQ(Shown(f.Text.at(64)), "");
    EXPECT_FALSE(f.CmdUpdate->isEnabled());
    EXPECT_FALSE(f.TempTableGrid->isVisible());
}

// In conductivity mode the level items show the decimals their answer came
// with (the range), and a number without a pattern shows as it is; the
// report writes them as the editor shows them.
TEST_F(SetKV880FormTest, LevelItemsAndUnpatternedNumbersKeepTheirDecimals) {
    Make("924");
    ReadDefaults(0);
    struct Case {
        int entry;
        const char* value;
        int16_t scale;
        const char* shown;
    };
    const Case cases[] = {{79, "0.05", 100, "0.05"}, {80, "0.2", 100, "0.20"}, {89, "1.8", 10, "1.8"},
                          {90, "1800", 1, "1800"},   {51, "0.65", 100, "0.65"}, {64, "1.41", 1, "1.41"},
                          {93, "0.05", 1, "0.05"}};
    for (const Case& c : cases) {
        Store(c.entry, c.value);
        E(c.entry).Scale = c.scale;
    }
    SetKV880Form f(Dev);
    Show(f);
    Devices[Dev].DeviceWindowOpen = -1;
    f.PutECSettings(Dev);
    Devices[Dev].DeviceWindowOpen = 0;
    std::vector<std::string> lines(Global::SettingsLines.begin(), Global::SettingsLines.begin() + Global::SettingsLineCount);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(Shown(f.Text.at(c.entry)), c.shown);
        const std::string label = Global::PadSettingsLabel("T" + std::to_string(5600 + c.entry));
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(label, 0) == 0; });
        ASSERT_NE(line, lines.end());
        EXPECT_EQ(line->substr(label.size(), line->find(' ', label.size()) - label.size()), c.shown);
    }
}

TEST_F(SetKV880FormTest, ReportLines) {
    for (const char* variant : {"924", "910"}) {
        SCOPED_TRACE(variant);
        ResetAll();
        NumberTexts();
        Make(variant);
        ReadDefaults();
        Store(12, "1");
        Store(13, "1");
        Store(14, "01/05/21");
        Store(15, "12:30");
        Store(16, "N");
        E(17).Valid = 0;
        const bool lacks = std::string(variant) == "910";
        if (lacks) E(107).Requested = 0;  // a model without relay 2
        SetKV880Form f(Dev);
        Show(f);
        Devices[Dev].DeviceWindowOpen = -1;
        f.PutECSettings(Dev);
        Devices[Dev].DeviceWindowOpen = 0;
        // One line per item the model has, none for the others.
        int items = 0;
        for (int e = 46; e <= 161; ++e) items += E(e).Requested != 0;
        ASSERT_EQ(Global::SettingsLineCount, 12 + items);
        EXPECT_EQ(Global::SettingsLines[0], "");
        EXPECT_EQ(Global::SettingsLines[4], Global::PadSettingsLabel("T550") + variant);
        EXPECT_EQ(Global::SettingsLines[5], Global::PadSettingsLabel("T551") + "3.2");
        std::map<int, std::string> lineOf;
        int line = 6;
        for (int e = 46; e <= 161; ++e)
            if (E(e).Requested != 0) lineOf[e] = Global::SettingsLines[line++];
        EXPECT_EQ(lineOf[53], Global::PadSettingsLabel("T5653") + "0007");
        EXPECT_EQ(lineOf[94], Global::PadSettingsLabel("T5694") + "09:30 T3512");
        EXPECT_EQ(lineOf[145], Global::PadSettingsLabel("T5745") + "47");
        EXPECT_EQ(lineOf[131], Global::PadSettingsLabel("T5731") + "2026");
        bool relay2 = false;
        for (int l = 0; l < line; ++l) relay2 = relay2 || Global::SettingsLines[l].find("T5707") != std::string::npos;
        EXPECT_EQ(relay2, !lacks);
        EXPECT_EQ(Global::SettingsLines[line], "T3515");
        EXPECT_EQ(Global::SettingsLines[line + 3], Global::PadSettingsLabel("T4769") + "12:30");
        EXPECT_EQ(Global::SettingsLines[line + 5], Global::PadSettingsLabel("T5521") + "   -   ");
    }
    // A value that is no number: the report is refused, nothing left to print.
    Devices[Dev].DeviceWindowOpen = -1;
    Store(52, "abc");
    SetKV880Form f(Dev);
    EXPECT_THROW(f.PutECSettings(Dev), std::runtime_error);
    Devices[Dev].DeviceWindowOpen = 0;
    EXPECT_EQ(Global::SettingsLineCount, 0);
}
