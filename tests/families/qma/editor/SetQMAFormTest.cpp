// The analyzer settings editor offscreen on a command table set up as the
// device window sets it up: model set-up and enabling by group, sub type and
// firmware, the values shown, the checks of a field as it is left, Set and
// Request without an analyzer, and the Tab order of the tabs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include <string>
#include <vector>

#include "../QMAFixture.h"
#include "TestSupport.h"
#include "WindowChecks.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "engine/SerialClass.h"
#include "families/qma/QMA2XX/RegisterMapQMA.h"
#include "families/qma/SetQMAForm.h"
#include "registry/DeviceRecord.h"
#include "registry/NetConfig.h"
#include "registry/NetworkTree.h"
#include "services/LanguageTexts.h"

namespace {

using QMATest::Dev;

std::string T(const QLineEdit* e) { return e->text().toStdString(); }
std::string T(const QLabel* l) { return l->text().toStdString(); }

class SetQMAFormTest : public QMATest::Fixture {
protected:
    void SetUp() override {
        QMATest::Fixture::SetUp();
        WorkOnline = -1;
    }
    // An analyzer's command table as its device window sets it up, the device
    // the main window's commands act on.
    void Analyzer(const std::string& type, const std::string& subType, const std::string& version = "1.3a",
                  const std::string& versionClass = "1.3") {
        QMATest::Fixture::Analyzer(type, subType, version, versionClass);
        Devices[Dev].DeviceModel = "01";
        ASSERT_TRUE(QMA2XX::RegisterMapQMA(Dev));
        Registry::SelectedDevice = Dev;
    }
    // The operator enters a field, types and leaves it.
    static void Type(SetQMAForm& f, QLineEdit* e, const std::string& text) {
        f.FieldFocusIn(e);
        e->setText(QString::fromStdString(text));
        f.FieldFocusOut(e);
    }
    static void Pick(SetQMAForm& f, QComboBox* c, int index) {
        f.FieldFocusIn(c);
        c->setCurrentIndex(index);
        f.FieldFocusOut(c);
    }
    int State(int entry) const { return CommandTable[Dev][entry].State; }
};

}  // namespace

TEST_F(SetQMAFormTest, ModelSetUpListsAndEnablingByGroupSubTypeAndFirmware) {
    struct Case {
        const char *type, *sub, *version, *cls;
        bool ph, orp, second;
        int quantities, deltas;
        bool onTime, status, phOnTime, phStatus;
        int halogenText;
    } cases[] = {
        {"QMA26", "1", "1.3a", "1.3", false, false, false, 1, 12, true, true, false, false, 4969},
        {"QMA27", "0", "1.0b", "1.0b", true, false, false, 3, 15, false, false, false, false, 4970},
        {"QMA27", "2", "1.2e", "1.2x", true, false, false, 3, 12, true, false, true, false, 4968},
        {"QMA28", "0", "1.1A", "1.1A", true, true, false, 4, 15, true, true, true, true, 4970},
        {"QMA29", "0", "1.3a", "1.3", true, false, true, 3, 15, true, true, true, true, 4970},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + c.sub + " " + c.version);
        TestSupport::ResetEngineState();
        // The captions by sub type are checked against the English texts: with
        // none loaded every caption would read empty and prove nothing.
        TestSupport::LoadEnglishTexts();
        Analyzer(c.type, c.sub, c.version, c.cls);
        SetQMAForm f(Dev);
        EXPECT_EQ(f.Combo.at(108 + 1)->isEnabled(), c.ph);
        EXPECT_EQ(f.FloatTextBox.at(105)->isEnabled(), c.ph);
        EXPECT_EQ(f.Frames.at("AlarmsFrame_2")->isEnabled(), c.ph);
        EXPECT_EQ(f.Combo.at(99)->isEnabled(), c.ph);
        EXPECT_EQ(f.Combo.at(94)->isEnabled(), c.ph);
        EXPECT_EQ(f.Combo.at(95)->isEnabled(), c.orp);
        EXPECT_EQ(f.IntegerTextBox.at(118)->isEnabled(), c.orp);
        EXPECT_EQ(f.Frames.at("FrameAnalogOutput2")->isVisibleTo(&f), c.second);
        EXPECT_EQ(f.Combo.at(92)->count(), c.quantities);
        EXPECT_EQ(f.Combo.at(53)->count(), c.second ? 3 : 6);
        EXPECT_EQ(f.Combo.at(48)->count(), c.deltas);
        EXPECT_EQ(f.Combo.at(48)->currentIndex(), 0);
        EXPECT_EQ(f.Combo.at(131)->currentIndex(), 1) << "alarm statuses first show position 1";
        EXPECT_EQ(f.IntegerTextBox.at(135)->isEnabled(), c.onTime);
        EXPECT_EQ(f.Combo.at(136)->isEnabled(), c.status);
        EXPECT_EQ(f.IntegerTextBox.at(137)->isEnabled(), c.phOnTime);
        EXPECT_EQ(f.Combo.at(138)->isEnabled(), c.phStatus);
        // The gate's rows are neither read nor sent from now on.
        if (!c.status) {
            EXPECT_EQ(State(136), 0);
        }
        // Everything on the general, working-mode and GSM tabs stays enabled.
        for (int e : {53, 92, 76, 83, 62, 97}) EXPECT_TRUE(f.Combo.at(e)->isEnabled()) << e;
        // Captions by sub type.
        EXPECT_EQ(f.SSTabDevice->tabText(3).toStdString(), LanguageTexts(c.halogenText));
        const int s = 4970 - c.halogenText;
        EXPECT_EQ(T(f.SetLabel.at(47)), LanguageTexts(4960 - s));
        EXPECT_EQ(T(f.SetLabel.at(78)), LanguageTexts(4940 + s));
        EXPECT_EQ(T(f.SetLabel.at(93)), LanguageTexts(4997 + s) + " " + LanguageTexts(4987));
        EXPECT_EQ(f.Frames.at("FrameAnalogOutput")->title().toStdString(),
                  LanguageTexts(4867) + (c.second ? " 1" : ""));
        EXPECT_EQ(f.SSTabDevice->currentIndex(), 1);
        EXPECT_TRUE(f.CmdInstrumentID[5]->isHidden()) << "no Refresh button";
    }
}

TEST_F(SetQMAFormTest, LoadShowsTimesDatesDeltaFahrenheitAndWarnings) {
    Analyzer("QMA27", "0", "1.0b", "1.0b");
    SetValid(56, 7), SetValid(57, 5);
    SetValid(58, 2021), SetValid(59, 3), SetValid(60, 9);
    SetValid(87, 5), SetValid(88, 12), SetValid(89, 1);
    SetValid(90, 1.0);
    SetValid(106, 9);
    SetValid(124, 1);
    SetValid(125, 25.0);
    SetValid(127, 5.0);
    SetValid(49, 4.0);
    SetValid(9, std::string("10"));
    SetValid(53, 5);
    SetValid(115, 21), SetValid(116, 3), SetValid(117, 4);
    SetQMAForm f(Dev);
    EXPECT_EQ(T(f.MaskEdBoxTime), "07:05");
    EXPECT_EQ(T(f.MaskEdBoxDate), "09/03/2021");
    EXPECT_EQ(T(f.LabelCalibration[0]), "01/12/05");
    EXPECT_EQ(T(f.LabelCalibration[1]), "1.000");
    EXPECT_EQ(T(f.FloatTextBox.at(106)), "1.0");
    EXPECT_EQ(T(f.FloatTextBox.at(125)), "77.0");
    EXPECT_EQ(T(f.FloatTextBox.at(127)), "41.0");
    EXPECT_EQ(T(f.LabelUnits.at(125)), Registry::TemperatureUnitText(1));
    EXPECT_EQ(T(f.FloatTextBox.at(49)), "4.00");
    EXPECT_EQ(T(f.LabelCalibration[2]), LanguageTexts(4796) + "!");
    EXPECT_EQ(T(f.LabelCalibration[4]), "04/03/21");
    EXPECT_EQ(f.Combo.at(53)->currentIndex(), 5);
    EXPECT_EQ(T(f.LabelType), "QMA 270");
    // Firmware below 1.1a hides the maximum on-times.
    EXPECT_TRUE(f.IntegerTextBox.at(137)->isHidden());
    EXPECT_TRUE(f.Combo.at(138)->isHidden());
    EXPECT_TRUE(f.IntegerTextBox.at(135)->isHidden());

    // A code the list has no option for keeps the selection; a code outside
    // the delta table empties the box; bit 0 alone clears the warning; bit 11
    // replaces the pH calibration date.
    SetValid(53, 9);
    SetValid(106, 12);
    SetValid(9, std::string("100000000001"));
    f.LoadInformation();
    EXPECT_EQ(f.Combo.at(53)->currentIndex(), 5);
    EXPECT_EQ(T(f.FloatTextBox.at(106)), "");
    EXPECT_EQ(T(f.LabelCalibration[2]), "");
    EXPECT_EQ(T(f.LabelCalibration[4]), LanguageTexts(4796) + "!");

    // An edit not yet sent survives the engine's reload.
    Type(f, f.FloatTextBox.at(49), "3.5");
    EXPECT_EQ(State(49), 2);
    SetValid(49, 4.5);
    f.LoadInformation();
    EXPECT_EQ(T(f.FloatTextBox.at(49)), "3.50");
}

// The dosing-delta list offers the positions the analyzer's firmware holds:
// 0..14 chlorine, 0..11 bromine, 0..12 iodine, and 0..11 for every halogen on
// the firmware family "1.2x". Its last item, picked and left, is taken and
// stored as the setting, and lies within the register map's limit.
TEST_F(SetQMAFormTest, DosingDeltasOfferedAreThoseTheFirmwareHolds) {
    struct Case {
        const char *sub, *version, *cls;
        int items;
        const char* last;
    } cases[] = {
        {"0", "1.3a", "1.3", 15, "5.0"},  {"1", "1.3a", "1.3", 12, "4.0"},  {"2", "1.3a", "1.3", 13, "5.0"},
        {"2", "1.2b", "1.2b", 13, "5.0"}, {"0", "1.1a", "1.1a", 15, "5.0"}, {"0", "1.2e", "1.2x", 12, "2.0"},
        {"1", "1.2e", "1.2x", 12, "4.0"}, {"2", "1.2f", "1.2x", 12, "4.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("sub type ") + c.sub + ", firmware " + c.version);
        TestSupport::ResetEngineState();
        Analyzer("QMA27", c.sub, c.version, c.cls);
        // What stops Set's storing when it is shown empty: the pH delta, the dates and the time.
        SetValid(106, 0);
        for (const auto& [entry, value] : {std::pair{56, 7}, {57, 5}, {58, 2021}, {59, 3}, {60, 9}, {69, 2030},
                                           {70, 1}, {71, 31}})
            SetValid(entry, value);
        SetQMAForm f(Dev);
        QComboBox* delta = f.Combo.at(48);
        ASSERT_EQ(delta->count(), c.items);
        EXPECT_EQ(delta->itemText(c.items - 1).toStdString(), c.last);
        EXPECT_EQ(CommandTable[Dev][48].MaxValue.ToDouble(0), c.items - 1) << "a position the analyzer refuses";
        Pick(f, delta, c.items - 1);
        EXPECT_EQ(State(48), 2);
        ASSERT_TRUE(f.SaveInformation());
        EXPECT_EQ(CommandTable[Dev][48].Value.ToDouble(-1), c.items - 1);
    }
}

TEST_F(SetQMAFormTest, VersionClass12xShowsTheStatusesAsTheirSecondItem) {
    Analyzer("QMA27", "1", "1.2e", "1.2x");
    SetValid(47, 2.5);
    SetQMAForm f(Dev);
    EXPECT_EQ(f.Combo.at(136)->currentIndex(), 1);
    EXPECT_FALSE(f.Combo.at(136)->isEnabled());
    EXPECT_FALSE(f.IntegerTextBox.at(137)->isHidden());
    EXPECT_EQ(T(f.FloatTextBox.at(47)), "2.5") << "a bromine halogen value shows one decimal";
}

TEST_F(SetQMAFormTest, FieldsAreCheckedAsTheyAreLeft) {
    Analyzer("QMA28", "0");
    SetValid(49, 4.0), SetValid(51, 0.5), SetValid(124, 0), SetValid(125, 20.0), SetValid(127, 10.0);
    SetValid(53, 0), SetValid(92, 2);
    SetQMAForm f(Dev);
    // The high alarm at or below the low one: refused, restored, told.
    Type(f, f.FloatTextBox.at(49), "0.50");
    EXPECT_EQ(T(f.FloatTextBox.at(49)), "4.00");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, LanguageTexts(1631));
    EXPECT_NE(State(49), 2);
    Type(f, f.FloatTextBox.at(49), "0,51");
    EXPECT_EQ(T(f.FloatTextBox.at(49)), "0.51");
    EXPECT_EQ(State(49), 2);
    // Leaving unchanged marks nothing.
    Type(f, f.FloatTextBox.at(51), "0.5");
    EXPECT_NE(State(51), 2);

    // The unit switch converts the four boxes and marks the unit alone.
    Pick(f, f.Combo.at(124), 1);
    EXPECT_EQ(T(f.FloatTextBox.at(125)), "68.0");
    EXPECT_EQ(T(f.LabelUnits.at(127)), Registry::TemperatureUnitText(1));
    EXPECT_EQ(State(124), 2);
    EXPECT_NE(State(125), 2);
    Pick(f, f.Combo.at(124), 0);
    EXPECT_EQ(T(f.FloatTextBox.at(125)), "20.0");

    // The third range with the ORP is refused; with the pH it is taken.
    boxes.shown.clear();
    Pick(f, f.Combo.at(53), 5);
    EXPECT_EQ(f.Combo.at(53)->currentIndex(), 0);
    EXPECT_EQ(boxes.shown.size(), 1u);
    f.Combo.at(92)->setCurrentIndex(1);
    Pick(f, f.Combo.at(53), 5);
    EXPECT_EQ(f.Combo.at(53)->currentIndex(), 5);
    EXPECT_EQ(State(53), 2);

    // GSM numbers are padded; dates are restored without a message.
    boxes.shown.clear();
    Type(f, f.IntegerTextBox.at(65), "12345");
    EXPECT_EQ(T(f.IntegerTextBox.at(65)), "12345----------");
    EXPECT_EQ(State(65), 2);
    f.MaskEdBoxDate->setText("05/03/2021");
    Type(f, f.MaskEdBoxDate, "29/02/2023");
    EXPECT_EQ(T(f.MaskEdBoxDate), "05/03/2021");
    Type(f, f.MaskEdBoxDate, "29/02/2024");
    EXPECT_EQ(State(58), 2);
    EXPECT_EQ(State(59), 2);
    EXPECT_EQ(State(60), 2);
    EXPECT_TRUE(boxes.shown.empty());
}

// A loading that throws part way (here a box it writes is missing) leaves the
// fields checked as the operator leaves them.
TEST_F(SetQMAFormTest, FieldsAreCheckedAfterALoadingThatThrew) {
    Analyzer("QMA28", "0");
    SetValid(49, 4.0), SetValid(51, 0.5);
    SetQMAForm f(Dev);
    QLineEdit* const dosing = f.FloatTextBox.at(54);
    f.FloatTextBox.erase(54);
    EXPECT_THROW(f.LoadInformation(), std::out_of_range);
    f.FloatTextBox[54] = dosing;
    Type(f, f.FloatTextBox.at(49), "0.50");
    EXPECT_EQ(T(f.FloatTextBox.at(49)), "4.00") << "the high alarm at the low one is refused";
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(State(49), 2);
}

namespace {
// Every setting of the analyzer read, so that each box shows a value.
void ReadEverySetting(int16_t dev, const std::function<void(int, const Variant&)>& setValid) {
    for (int e = 46; e <= 141; ++e)
        if (CommandTable[dev][e].State != 0) setValid(e, 1);
    setValid(58, 2021), setValid(59, 3), setValid(60, 9), setValid(56, 7), setValid(57, 5);
    setValid(69, 2024), setValid(70, 12), setValid(71, 31);
    setValid(46, 10);
    setValid(65, std::string("12345"));
    setValid(124, 0);  // temperatures in Celsius
}
}  // namespace

TEST_F(SetQMAFormTest, SetTellsEachEmptyBoxAndSendsTheChangedRows) {
    Analyzer("QMA27", "0");
    ReadEverySetting(Dev, [this](int e, const Variant& v) { SetValid(e, v); });
    SetQMAForm f(Dev);
    ASSERT_TRUE(TestSupport::ShowActive(f));
    // Nothing changed: nothing queued, the transfer flag 0, the shown values taken over.
    const size_t queued = DeviceLinks[Dev].HighQueue().size();
    f.CmdSet();
    EXPECT_EQ(DeviceLinks[Dev].HighQueue().size(), queued);
    EXPECT_EQ(SettingsTransferPending, 0);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].prompt;
    EXPECT_EQ(CommandTable[Dev][47].Value.ToText(), "1.00");

    // A changed row and two empty boxes: each box is told in turn, its row
    // keeps its value, and Set goes on to send the changed row.
    f.CmdInstrumentID[0]->setEnabled(true);
    SetValid(100, 7);
    SetValid(125, 30);
    Type(f, f.IntegerTextBox.at(46), "20");
    ASSERT_EQ(State(46), 2);
    ASSERT_TRUE(f.FloatTextBox.at(100)->isEnabled());
    ASSERT_TRUE(f.FloatTextBox.at(125)->isEnabled());
    f.FloatTextBox.at(100)->setText("");
    f.FloatTextBox.at(125)->setText("");
    f.CmdSet();
    ASSERT_EQ(boxes.shown.size(), 2u);
    for (const auto& b : boxes.shown) {
        EXPECT_EQ(b.prompt, LanguageTexts(4840) + "\r" + LanguageTexts(723));
        // Titled as a settings box, not as the graph's point-limit box.
        EXPECT_EQ(b.title, LanguageTexts(7957));
        EXPECT_NE(b.title, LanguageTexts(667));
    }
    EXPECT_EQ(f.SSTabDevice->currentIndex(), 5) << "the later box's tab";
    EXPECT_TRUE(f.FloatTextBox.at(125)->hasFocus()) << "the focus ends on the later box";
    EXPECT_EQ(CommandTable[Dev][100].Value, Variant(7));
    EXPECT_EQ(CommandTable[Dev][125].Value, Variant(30));
    EXPECT_EQ(CommandTable[Dev][46].Value.ToText(), "20");
    EXPECT_GT(DeviceLinks[Dev].HighQueue().size(), queued) << "the changed row is sent";
    EXPECT_EQ(SettingsTransferPending, -1);
}

// What Set does with what the boxes show, case by case: the temperature
// boxes in Fahrenheit and a pH dosing delta that is none of its texts.
TEST_F(SetQMAFormTest, SetOutcomesOfTheTemperatureAndDeltaBoxes) {
    struct Case {
        const char* what;
        bool fahrenheit;
        int box;
        const char* text;
        bool sent;         // Set went on and queued the changed row
        int invalidBoxes;  // invalid-value messages (the delta's own, then Set's)
        int tab;           // -1: the tab stays where it was
        std::vector<int> takenOver, notTaken;
    } cases[] = {
        {"empty temperature in Fahrenheit", true, 125, "", true, 0, -1, {127, 129}, {125}},
        {"Fahrenheit text that is no number", true, 129, "x", false, 1, -1, {127}, {129, 130, 126}},
        {"delta that is none of its texts", false, 106, "2.5", false, 2, 4, {105}, {106, 107, 104}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::ResetEngineState();
        boxes.shown.clear();
        Analyzer("QMA27", "0");
        ReadEverySetting(Dev, [this](int e, const Variant& v) { SetValid(e, v); });
        SetValid(106, 4);
        for (int e : c.takenOver) SetValid(e, 3);
        for (int e : c.notTaken) SetValid(e, 3);
        SetQMAForm f(Dev);
        f.SSTabDevice->setCurrentIndex(2);
        if (c.fahrenheit) f.Combo.at(124)->setCurrentIndex(1);
        Type(f, f.IntegerTextBox.at(46), "20");
        ASSERT_EQ(State(46), 2);
        const size_t queued = DeviceLinks[Dev].HighQueue().size();
        ASSERT_TRUE(f.FloatTextBox.at(c.box)->isEnabled());
        f.FloatTextBox.at(c.box)->setText(c.text);
        f.CmdSet();

        EXPECT_EQ(DeviceLinks[Dev].HighQueue().size() > queued, c.sent);
        ASSERT_EQ(boxes.shown.size(), static_cast<size_t>(c.invalidBoxes));
        if (c.invalidBoxes) EXPECT_EQ(boxes.shown.back().title, LanguageTexts(1631));
        EXPECT_EQ(f.SSTabDevice->currentIndex(), c.tab < 0 ? 2 : c.tab);
        for (int e : c.takenOver) EXPECT_FALSE(CommandTable[Dev][e].Value == Variant(3)) << e << " taken over";
        for (int e : c.notTaken) EXPECT_EQ(CommandTable[Dev][e].Value, Variant(3)) << e << " left as it was";
        EXPECT_EQ(CommandTable[Dev][46].Value.ToText(), "20") << "taken over before anything refused";
    }
}

TEST_F(SetQMAFormTest, OfflineDisablesTheCommandsThatTalkToTheAnalyzer) {
    Analyzer("QMA27", "0");
    WorkOnline = 0;
    SetQMAForm f(Dev);
    for (int i : {0, 1, 2, 6}) EXPECT_FALSE(f.CmdInstrumentID[i]->isEnabled()) << i;
    for (int i : {3, 4}) EXPECT_TRUE(f.CmdInstrumentID[i]->isEnabled()) << i;
    for (QWidget* w : std::initializer_list<QWidget*>{f.pHCalPointLabel, f.LabelCalibration[5], f.CalibrPointLabel,
                                                      f.LanguageLabel, f.SetLabel.at(84)})
        EXPECT_TRUE(w->isHidden());
}

namespace {
std::vector<QWidget*> TabWalk(SetQMAForm& form) { return TestSupport::TabWalk(form.SSTabDevice, form.SSTabDevice); }
}  // namespace

TEST_F(SetQMAFormTest, TabKeyVisitsEachTabsFieldsThenTheButtons) {
    for (const char* model : {"QMA28", "QMA29"}) {
        SCOPED_TRACE(model);
        Analyzer(model, "0");
        SetQMAForm form(Dev);
        ASSERT_TRUE(TestSupport::ShowActive(form));
        std::vector<QWidget*> buttons;
        for (int i : {0, 1, 6, 2, 3, 4}) buttons.push_back(form.CmdInstrumentID[static_cast<size_t>(i)]);
        for (int tab = 0; tab < 8; ++tab) {
            SCOPED_TRACE(tab);
            form.SSTabDevice->setCurrentIndex(tab);
            QApplication::processEvents();
            std::vector<QWidget*> expected{form.SSTabDevice->tabBar()};
            for (QWidget* w : form.PageFields(tab))
                if (w->isVisibleTo(&form)) expected.push_back(w);
            expected.insert(expected.end(), buttons.begin(), buttons.end());
            EXPECT_EQ(TabWalk(form), expected);
        }
        // Tab 1: the date, the time, the first analog output's two lists and
        // the buttons; the QMA 29's second output is shown and reached with
        // the mouse alone.
        form.SSTabDevice->setCurrentIndex(1);
        QApplication::processEvents();
        std::vector<QWidget*> tab1{form.SSTabDevice->tabBar(), form.MaskEdBoxDate, form.MaskEdBoxTime,
                                   form.Combo.at(53), form.Combo.at(92)};
        tab1.insert(tab1.end(), buttons.begin(), buttons.end());
        const std::vector<QWidget*> seen = TabWalk(form);
        EXPECT_EQ(seen, tab1);
        for (int entry : {140, 141}) {
            const QWidget* list = form.Combo.at(entry);
            EXPECT_EQ(list->isVisibleTo(&form) && list->isEnabled(), std::string(model) == "QMA29") << entry;
            EXPECT_EQ(std::find(seen.begin(), seen.end(), form.Combo.at(entry)), seen.end()) << entry;
        }
        // Tab 3 reaches neither the alarm status nor the maximum on-time.
        form.SSTabDevice->setCurrentIndex(3);
        const std::vector<QWidget*> seen3 = TabWalk(form);
        for (QWidget* w :
             std::initializer_list<QWidget*>{form.Combo.at(131), form.IntegerTextBox.at(135), form.Combo.at(136)})
            EXPECT_EQ(std::find(seen3.begin(), seen3.end(), w), seen3.end());
        form.close();
    }
}
