// The conductivity settings editor offscreen, its device windows opened
// against the simulator and its command table set by hand (the line is not
// run, so no answer changes what a test put there): the set-up per model, the
// loading, the range change, the field checks and Set's refusals.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "ECFixture.h"
#include "EditorReport.h"
#include "EngineReset.h"
#include "engine/EngineState.h"
#include "families/common/editor/Checking.h"
#include "families/ec/SetECForm.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/NetworkTree.h"
#include "platform/ReportControl.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

using namespace ECTest;

namespace {

// Widget text as a std::string, so that a failed comparison prints it readably.
std::string T(const QLineEdit* e) { return e->text().toStdString(); }
std::string T(const QLabel* l) { return l->text().toStdString(); }

// Types into a field and leaves it, which is when the form judges it: the tests read the box text
// and the entry's State right after.
const auto Type = TestSupport::LeaveAfterTyping<SetECForm>;

// The focus calls must stand around the index change: the form acts on a choice when the list is
// left, and the tests expect a range or relay mode left as it was not to be marked.
void Choose(SetECForm& f, QComboBox* list, int position) {
    f.FieldFocusIn(list);
    list->setCurrentIndex(position);
    f.FieldFocusOut(list);
}

// Shared ground of the editor tests. The selected device and the texts are globals that outlive a
// test, so TearDown puts them back. Entries are named by their number in CommandTable, and the
// form's boxes and unit labels go by the same numbers.
class SetECFormTest : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::LoadEnglishTexts(); }
    void TearDown() override {
        Registry::SelectedDevice = 0;
        LanguageTexts.Clear();
    }
    // A device whose window is open (not connected), its settings as the
    // model has them.
    void Add(int device, const char* type, const char* variant) {
        AddDevice(device, device + 10, type, variant);
        // An ASSERT in a helper leaves the helper alone; the calling test carries on, with the
        // failure recorded.
        ASSERT_EQ(Global::CreateDeviceWindow(type, static_cast<int16_t>(device), 0), WindowOpenDone);
    }
    // Sets the value and its valid flag (-1 is true) but not State. An entry already marked as
    // edited (State 2) therefore stays marked, which the refresh test relies on.
    void Store(int device, int entry, const Variant& value) {
        CommandTable[device][entry].Value = value;
        CommandTable[device][entry].Valid = -1;
    }
    std::string Box(const SetECForm& f, int entry) { return T(f.FloatTextBox.at(entry)); }
    int State(int device, int entry) { return CommandTable[device][entry].State; }
    // A reference to the live recording, so it grows as messages come. Tests that count messages
    // afresh clear wire.boxes.shown themselves.
    const std::vector<TestSupport::ShownMessage>& Shown() { return wire.boxes.shown; }

    // GoogleTest builds a new fixture for each test, so the message recording starts anew with it.
    Wire wire;
};

TEST_F(SetECFormTest, EachModelGetsItsListsAndOnlyTheControlsOfItsSettings) {
    struct Case {
        const char *type, *variant;
        int relayModes, analogItems;
        const char* rangeShown;
        bool tds, tuning, analog;  // the TDS factor, the tuning group and the analog output enabled
    };
    // Type and variant both matter. DA820 appears twice: with 223 it has five relay modes and six
    // analog items, with 212 three and none, yet its TDS factor stays enabled. ZI810 shows that
    // tuning can be there without the analog output.
    const Case cases[] = {
        {"DA820", "223", 5, 6, " 4: 0.0 - 199.9 mS  ", true, true, true},
        {"VI815", "224", 5, 6, " 4: 0.0 - 100.0 ppt ", false, true, false},
        {"ZI810", "222", 5, 0, " 4: 0.0 - 199.9 mS  ", false, true, false},
        // Its set-up disables nothing: the enabling pass alone does.
        {"UE53_", "212", 3, 0, " 4: 0.0 - 199.9 mS  ", false, false, false},
        {"UE54_", "225", 5, 6, " 4: 0.0 - 199.9 mS  ", true, true, true},
        {"DA820", "212", 3, 0, " 4: 0.0 - 199.9 mS  ", true, false, false},
    };
    int device = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.variant);
        // A device number of its own for each case keeps one model's command table and window from
        // reaching the next.
        ++device;
        Add(device, c.type, c.variant);
        // LoadInformation is not called here, so what follows is the work of the constructor
        // alone, the list positions included.
        SetECForm f(device);
        ASSERT_EQ(f.ComboRelay[0]->count(), c.relayModes);
        EXPECT_EQ(f.ComboRelay[1]->count(), c.relayModes);
        EXPECT_EQ(f.ComboRelay[0]->itemText(1).toStdString(), " " + LanguageTexts(420));
        EXPECT_EQ(f.ComboRelay[0]->currentIndex(), 0);
        EXPECT_EQ(f.ComboAnalogOutput->count(), c.analogItems);
        // Compared with its spaces, which are part of the item text. An empty list has no current
        // item, hence the condition.
        if (c.analogItems) EXPECT_EQ(f.ComboAnalogOutput->currentText().toStdString(), " 2:  4 - 20 mA ");
        EXPECT_EQ(f.RangeCombo->currentText().toStdString(), c.rangeShown);
        EXPECT_EQ(f.FloatTextBox.at(54)->isEnabled(), c.tds);
        EXPECT_EQ(f.FrameTDSFactor->isEnabled(), c.tds);
        // The casts give the braced list a single element type; without them the loop could not
        // deduce one from boxes and labels mixed.
        for (QWidget* w : {static_cast<QWidget*>(f.IntegerTextBox.at(69)), static_cast<QWidget*>(f.FloatTextBox.at(58)),
                           static_cast<QWidget*>(f.FloatTextBox.at(66)), static_cast<QWidget*>(f.RDeviationLabel[1]),
                           static_cast<QWidget*>(f.LabelUnits.at(2))})
            EXPECT_EQ(w->isEnabled(), c.tuning) << w->objectName().toStdString();
        for (QWidget* w : {static_cast<QWidget*>(f.ComboAnalogOutput), static_cast<QWidget*>(f.FloatTextBox.at(73)),
                           static_cast<QWidget*>(f.FrameMeasureRange), static_cast<QWidget*>(f.MaxAnalogLabel)})
            EXPECT_EQ(w->isEnabled(), c.analog) << w->objectName().toStdString();
        // isHidden tells whether the label itself was hidden. isVisible would be false for all of
        // them, as the form is never shown. The label stands in where the analog output is not
        // available.
        EXPECT_EQ(f.LabelAnalogOutputCapability->isHidden(), c.analog);
        EXPECT_TRUE(f.FloatTextBox.at(56)->isEnabled());
        EXPECT_TRUE(f.MaskEdBoxDate->isEnabled());
        // The relay check reads the flags of this editor, set as it opens.
        EXPECT_EQ(Checking::RelayCheckValues.R1DeviationEnabled, c.tuning ? -1 : 0);
        // Relay 2's setpoint counts for all the models here, while relay 1's deviation follows the
        // tuning group.
        EXPECT_EQ(Checking::RelayCheckValues.R2SetPointEnabled, -1);
        EXPECT_EQ(f.SSTabDevice->count(), 6);
        EXPECT_EQ(f.SSTabDevice->tabText(5).toStdString(), LanguageTexts(193));
    }
}

// Loads three times over one form: good values, values without a list item, then a table changed
// under an edit. The order matters, as the later steps start from what the earlier ones left.
TEST_F(SetECFormTest, LoadingShowsTheTableAndKeepsEditsNotSent) {
    Add(1, "DA820", "223");
    const int dev = 1;
    Registry::SelectedDevice = dev;
    // The model label takes the sixth to eighth characters, 123, and the firmware label the last
    // two, 10, shown as 1.0.
    Store(dev, 25, std::string("0000012310"));
    Store(dev, 46, 12);
    // Ranges count from 1 and list positions from 0, so range 3 is position 2. Relay modes need no
    // such shift: mode 2 in entry 55 is position 2.
    Store(dev, 49, 3);
    Store(dev, 50, 20);
    Store(dev, 51, 1.5);
    Store(dev, 52, 1);
    Store(dev, 55, 2);
    Store(dev, 56, 12.5);
    Store(dev, 59, 2);
    Store(dev, 67, 18);
    // Times of day are packed as hours times 100 plus minutes: 130 is 01:30 (not 130 minutes), 930
    // is 09:30 and 5 is 00:05.
    Store(dev, 71, 130);
    Store(dev, 78, 930);
    Store(dev, 83, 5);
    // Day, month and year are three entries behind one date box, 14/03/2026.
    Store(dev, 75, 14);
    Store(dev, 76, 3);
    Store(dev, 77, 2026);
    Store(dev, 70, 30);
    Store(dev, 12, 1);
    // Shown in thousandths: 1234 becomes 1.234.
    Store(dev, 15, 1234);
    Store(dev, 14, std::string("09:30"));
    SetECForm f(dev);
    f.LoadInformation();
    EXPECT_EQ(T(f.LabelModel), "123");
    EXPECT_EQ(T(f.LabelFirmware), "1.0");
    EXPECT_EQ(T(f.LabelFactoryID), "0012");
    EXPECT_EQ(f.RangeCombo->currentIndex(), 2);
    EXPECT_EQ(f.RefTempCombo->currentIndex(), 0);
    EXPECT_EQ(Box(f, 51), "1.50");
    EXPECT_TRUE(f.InputSelectionOption[1]->isChecked());
    EXPECT_EQ(f.ComboRelay[0]->currentIndex(), 2);
    EXPECT_EQ(Box(f, 56), "12.50") << "range 3: two decimals";
    EXPECT_EQ(T(f.LabelUnits.at(56)), "mS");
    EXPECT_EQ(Box(f, 59), "2.0");
    EXPECT_EQ(T(f.MaskEdBoxAlarm), "01:30");
    EXPECT_EQ(T(f.MaskEdBoxTime), "09:30");
    EXPECT_EQ(T(f.CleaningTimeMaskEdBox), "00:05");
    EXPECT_EQ(T(f.MaskEdBoxDate), "14/03/2026");
    EXPECT_EQ(T(f.IntegerTextBox.at(70)), "30");
    EXPECT_EQ(T(f.LabelCalibration.at(13)), "-") << "a calibration date not read";
    EXPECT_EQ(T(f.LabelCalibration.at(14)), "09:30");
    EXPECT_EQ(T(f.LabelCalibration.at(15)), "1.234");

    // Values a control has no item for leave it unselected; the loading goes on.
    Store(dev, 49, 5);
    Store(dev, 50, 27);
    Store(dev, 52, 2);
    Store(dev, 55, 7);
    Store(dev, 67, 19);
    // With entry 12 at 0 the calibration date gives way to a fixed text and the value of entry 15
    // to a dash, although 1234 is still in the table.
    Store(dev, 12, 0);
    f.LoadInformation();
    EXPECT_EQ(f.RangeCombo->currentIndex(), -1);
    EXPECT_EQ(f.RefTempCombo->currentIndex(), 0) << "any other temperature leaves the choice";
    EXPECT_FALSE(f.InputSelectionOption[0]->isChecked());
    EXPECT_FALSE(f.InputSelectionOption[1]->isChecked());
    EXPECT_EQ(f.ComboRelay[0]->currentIndex(), -1);
    EXPECT_EQ(Box(f, 67), "19.0") << "the boxes after them are still loaded (range 4 when none is known)";
    EXPECT_EQ(T(f.LabelCalibration.at(13)), LanguageTexts(720));
    EXPECT_EQ(T(f.LabelCalibration.at(15)), "-");

    // An edit not sent survives a refresh from the engine; Refresh shows the table.
    Store(dev, 49, 3);
    f.LoadInformation();
    Type(f, f.FloatTextBox.at(56), "3");
    ASSERT_EQ(State(dev, 56), 2);
    // The table now says 4 while the entry is still marked. LoadInformation must pass over the
    // box, and CmdRefresh must drop the edit and show 4.00.
    Store(dev, 56, 4);
    f.LoadInformation();
    EXPECT_EQ(Box(f, 56), "3.00");
    f.CmdRefresh();
    EXPECT_EQ(Box(f, 56), "4.00");
}

TEST_F(SetECFormTest, ARangeChangeSetsTheTenBoxesAnewAndSendsTheOperatorToThem) {
    struct Case {
        const char *type, *variant;
        int position;
        const char* unit;
        int scale;
        double setPointMin, setPointMax, hysteresisMax, outputMax;
        int page, message;
    };
    // The limits follow from the range's top. For 1999 the setpoint keeps 0.5 % (9.995) from both
    // ends, giving 9.995 to 1989.005, and the hysteresis may reach 5 %, 99.95. For 10 ppt the same
    // shares give 0.05, 9.95 and 0.5. Scale is 1, 10 or 100 for no, one or two decimals.
    const Case cases[] = {
        {"DA820", "223", 1, "uS", 1, 9.995, 1989.005, 99.95, 1999, 2, 758},
        {"DA820", "223", 0, "uS", 10, 0.9995, 198.9005, 9.995, 199.9, 2, 758},
        {"VI815", "224", 2, "ppt", 100, 0.05, 9.95, 0.5, 10, 5, 759},
    };
    int device = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " position " + std::to_string(c.position));
        ++device;
        Add(device, c.type, c.variant);
        Registry::SelectedDevice = static_cast<int16_t>(device);
        Store(device, 49, 4);
        Store(device, 56, 100);
        SetECForm f(device);
        f.LoadInformation();
        ASSERT_EQ(Box(f, 56), "100.0");
        // Left unchanged: nothing marked, nothing emptied.
        Choose(f, f.RangeCombo, 3);
        EXPECT_NE(State(device, 49), 2);
        EXPECT_EQ(Box(f, 56), "100.0");
        EXPECT_TRUE(Shown().empty());

        Choose(f, f.RangeCombo, c.position);
        EXPECT_EQ(State(device, 49), 2);
        // The boxes are emptied because their old numbers belong to another unit or scale.
        // Emptying is no edit: the range entry is marked, these are not until something is typed.
        for (int e : SetECForm::RangeBoxes) {
            EXPECT_EQ(Box(f, e), "") << e;
            EXPECT_EQ(T(f.LabelUnits.at(e)), c.unit) << e;
            EXPECT_EQ(CommandTable[device][e].Scale, c.scale) << e;
            EXPECT_NE(State(device, e), 2) << e;
        }
        const auto& table = CommandTable[device];
        EXPECT_DOUBLE_EQ(table[56].MinValue.ToDouble(), c.setPointMin);
        EXPECT_DOUBLE_EQ(table[62].MaxValue.ToDouble(), c.setPointMax);
        EXPECT_DOUBLE_EQ(table[57].MaxValue.ToDouble(), c.hysteresisMax);
        EXPECT_DOUBLE_EQ(table[74].MaxValue.ToDouble(), c.outputMax);
        ASSERT_EQ(Shown().size(), 1u);
        EXPECT_EQ(Shown()[0].prompt, LanguageTexts(c.message));
        // The page depends on the model: DA820/223 has an analog output and is sent to its maximum
        // on page 2, VI815/224 has none and goes to page 5 with another message.
        EXPECT_EQ(f.SSTabDevice->currentIndex(), c.page);
        if (c.page == 2) EXPECT_EQ(f.focusWidget(), f.FloatTextBox.at(74));
        // The range chosen stays in force while it is not sent.
        f.LoadInformation();
        EXPECT_EQ(CommandTable[device][56].Scale, c.scale);
        // The next case expects no message before its range change and exactly one after it.
        wire.boxes.shown.clear();
    }
}

TEST_F(SetECFormTest, FieldsAreCheckedWhenLeft) {
    Add(1, "DA820", "223");
    const int dev = 1;
    Registry::SelectedDevice = dev;
    Store(dev, 49, 2);  // 0 - 1999 uS, whole numbers
    SetECForm f(dev);
    f.LoadInformation();

    // Shown in the range's form and asked so: 1989.4 shows 1989, within the
    // setpoint's top of 1989.005.
    Type(f, f.FloatTextBox.at(56), "500.6");
    EXPECT_EQ(Box(f, 56), "501");
    EXPECT_EQ(State(dev, 56), 2);
    Type(f, f.FloatTextBox.at(62), "1989.4");
    EXPECT_EQ(Box(f, 62), "1989");
    EXPECT_EQ(State(dev, 62), 2);
    Type(f, f.FloatTextBox.at(62), "1990");
    EXPECT_EQ(Box(f, 62), "1989") << "above the top: the old text back";
    // A decimal comma is taken as a point.
    Type(f, f.FloatTextBox.at(51), "0,5");
    EXPECT_EQ(Box(f, 51), "0.50");
    EXPECT_EQ(State(dev, 51), 2);
    Type(f, f.FloatTextBox.at(59), "12a");
    EXPECT_EQ(Box(f, 59), "");
    // The same value in another form is accepted and not marked.
    Store(dev, 60, 5);
    f.LoadInformation();
    Type(f, f.FloatTextBox.at(60), "5");
    EXPECT_EQ(Box(f, 60), "5.0");
    EXPECT_NE(State(dev, 60), 2);

    // Whole numbers: digits only; an entry at scale 10 is asked with a zero after.
    Type(f, f.IntegerTextBox.at(70), "1a");
    EXPECT_EQ(T(f.IntegerTextBox.at(70)), "");
    Type(f, f.IntegerTextBox.at(70), "11");
    EXPECT_EQ(T(f.IntegerTextBox.at(70)), "") << "above 10 minutes";
    Type(f, f.IntegerTextBox.at(70), "8");
    EXPECT_EQ(State(dev, 70), 2);
    Type(f, f.IntegerTextBox.at(70), "");
    EXPECT_EQ(T(f.IntegerTextBox.at(70)), "8") << "an empty box is refused by the check";
    // A reference into the live table, so the changed scale and top are what the check reads. The
    // copy is by value and puts the whole entry back afterwards.
    CommandEntry& onTime = CommandTable[dev][70];
    const CommandEntry kept = onTime;
    onTime.Scale = 10;
    onTime.MaxValue = Variant(2.0);
    Type(f, f.IntegerTextBox.at(70), "9");
    EXPECT_EQ(T(f.IntegerTextBox.at(70)), "8") << "asked as 90, 9 at scale 10: above 2";
    onTime = kept;
    onTime.State = 2;

    // Dates and times.
    Type(f, f.MaskEdBoxDate, "29/02/2024");
    for (int e : {75, 76, 77}) EXPECT_EQ(State(dev, e), 2) << e;
    // No leap year, a month of 30 days, and a real date whose year is too early. A refused date
    // falls back to the bare separators of the empty mask.
    for (const char* refused : {"29/02/2023", "31/04/2024", "01/01/1996"}) {
        Type(f, f.CleaningDateMaskEdBox, refused);
        EXPECT_EQ(T(f.CleaningDateMaskEdBox), "//") << refused;
    }
    Type(f, f.MaskEdBoxTime, "24:00");
    EXPECT_EQ(T(f.MaskEdBoxTime), ":");
    Type(f, f.MaskEdBoxTime, "23:59");
    EXPECT_EQ(State(dev, 78), 2);

    // Lists, options and the check box.
    Choose(f, f.RefTempCombo, 0);
    EXPECT_EQ(State(dev, 50), 2);
    Choose(f, f.ComboRelay[1], 0);
    EXPECT_NE(State(dev, 61), 2) << "the mode it had";
    Choose(f, f.ComboRelay[1], 3);
    EXPECT_EQ(State(dev, 61), 2);
    // click() acts as the operator does and emits clicked, which setChecked would not.
    f.TempCompensationOption[1]->click();
    EXPECT_EQ(State(dev, 53), 2);
    // Refusals of single fields are silent: the text goes back and no message box opens.
    EXPECT_TRUE(Shown().empty());
}

// Each pair must be filled from its maximum: 67 before 68 for the alarms, 74 before 73 for the
// output. EntryOrderGuard returns true when it has turned the operator away, and the check on
// leaving compares the two values.
TEST_F(SetECFormTest, AlarmsAndOutputEndsKeepTheirOrder) {
    Add(1, "DA820", "223");
    const int dev = 1;
    Registry::SelectedDevice = dev;
    Store(dev, 49, 2);
    SetECForm f(dev);
    f.LoadInformation();
    // The minimum alarm before the maximum: told and sent to the maximum.
    f.FieldFocusIn(f.FloatTextBox.at(68));
    EXPECT_TRUE(f.EntryOrderGuard(68));
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].prompt, LanguageTexts(749));
    EXPECT_EQ(f.focusWidget(), f.FloatTextBox.at(67));
    EXPECT_TRUE(f.EntryOrderGuard(73));
    EXPECT_EQ(Shown().back().prompt, LanguageTexts(750));
    EXPECT_EQ(f.focusWidget(), f.FloatTextBox.at(74));

    Type(f, f.FloatTextBox.at(67), "1000");
    EXPECT_FALSE(f.EntryOrderGuard(68));
    Type(f, f.FloatTextBox.at(68), "100");
    wire.boxes.shown.clear();
    // Another page first, so that arriving on page 5 is the doing of the refusal.
    f.SSTabDevice->setCurrentIndex(0);
    // Equal to the minimum of 100 is already out of order: maximum and minimum must differ. The
    // box takes its 1000 back.
    Type(f, f.FloatTextBox.at(67), "100");
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].prompt, LanguageTexts(754));
    EXPECT_EQ(f.SSTabDevice->currentIndex(), 5);
    EXPECT_EQ(Box(f, 67), "1000");
    Type(f, f.FloatTextBox.at(74), "1500");
    // The same rule from the other side, 1500 against 1500. This box had no earlier text, so it
    // ends empty.
    Type(f, f.FloatTextBox.at(73), "1500");
    EXPECT_EQ(Shown().back().prompt, LanguageTexts(755));
    EXPECT_EQ(f.SSTabDevice->currentIndex(), 2);
    EXPECT_EQ(Box(f, 73), "");
}

TEST_F(SetECFormTest, WithTheDeviceWindowClosedBoxesAreShapedButNotMarked) {
    Add(1, "DA820", "223");
    const int dev = 1;
    Registry::SelectedDevice = dev;
    SetECForm f(dev);
    // Lowered after the form is built, so the set-up has run as usual. Just the flag changes, not
    // the window, and it is raised again at the end.
    Devices[dev].DeviceWindowOpen = 0;
    Type(f, f.FloatTextBox.at(59), "7");
    EXPECT_EQ(Box(f, 59), "7.0");
    EXPECT_NE(State(dev, 59), 2);
    Type(f, f.MaskEdBoxDate, "01/01/2099");
    EXPECT_EQ(State(dev, 77), 2) << "the dates need no device window";
    Devices[dev].DeviceWindowOpen = -1;
}

TEST_F(SetECFormTest, SetRefusesAnEmptyBoxWithItsMessageAndStoresNothing) {
    Add(1, "DA820", "223");
    const int dev = 1;
    Registry::SelectedDevice = dev;
    Store(dev, 49, 4);
    SetECForm f(dev);
    f.LoadInformation();
    // Position 1 is range 2 against the stored 4, a change that Set would have to carry over. Set
    // directly, without the focus calls, so the range-change message does not add to the count
    // below.
    f.RangeCombo->setCurrentIndex(1);
    const Variant before = CommandTable[dev][49].Value;
    f.CmdSet();
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[0].prompt, LanguageTexts(722) + "\r" + LanguageTexts(723));
    EXPECT_EQ(Shown()[0].title, LanguageTexts(667));
    EXPECT_EQ(Shown()[1].prompt, Set671::FormatMessage(LanguageTexts(1630)));
    EXPECT_EQ(f.SSTabDevice->currentIndex(), 1);
    // Entry 51 was given no value, so its box is the empty one that Set stops at; the page is
    // turned to it as well.
    EXPECT_EQ(f.focusWidget(), f.FloatTextBox.at(51));
    EXPECT_EQ(CommandTable[dev][49].Value, before) << "a refused Set changes nothing";
}

TEST_F(SetECFormTest, TheRelayCheckReadsTheBoxesWithTheFlagsTheEditorWrote) {
    Add(1, "DA820", "223");
    SetECForm f(1);
    struct Case {
        int r1Mode, r2Mode;
        const char *sp1, *hys1, *dev1, *sp2, *hys2;
        bool consistent;
    };
    // Alarms 1800 and 200; list position k is relay mode k.
    const Case cases[] = {
        {1, 0, "300", "20", "50", "1500", "20", true},
        {1, 0, "210", "20", "50", "1500", "20", false},   // the band below the minimum alarm
        {2, 0, "1790", "20", "50", "1500", "20", false},  // above the maximum
        {3, 0, "1760", "20", "50", "1500", "20", false},  // the deviation past the maximum
        {1, 2, "1000", "20", "50", "990", "20", false},   // the two bands overlap
        {0, 0, "1900", "20", "50", "1900", "20", true},   // relays off: nothing to check
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.r1Mode) + "/" + std::to_string(c.r2Mode) + " " + c.sp1);
        f.ComboRelay[0]->setCurrentIndex(c.r1Mode);
        f.ComboRelay[1]->setCurrentIndex(c.r2Mode);
        // All eight boxes are written on each pass, so no case inherits a value. setText does not
        // leave the field, so the relay check alone judges the numbers.
        const std::pair<int, const char*> texts[] = {{56, c.sp1}, {57, c.hys1}, {58, c.dev1}, {62, c.sp2},
                                                     {63, c.hys2}, {64, "50"}, {67, "1800"}, {68, "200"}};
        for (const auto& [e, t] : texts) f.FloatTextBox.at(e)->setText(t);
        EXPECT_EQ(Checking::CheckECRelaysConfiguration(1), c.consistent);
    }
}

TEST_F(SetECFormTest, AReportThatCannotBeMadeIsToldAndNotPrinted) {
    Add(1, "DA820", "223");
    Store(1, 49, 2);
    Store(1, 56, 1000);
    SetECForm f(1);
    // It succeeds first with the same table, so the refusal below comes from the one entry changed
    // in between.
    ASSERT_TRUE(f.PutECSettings(1));
    Store(1, 55, std::string("x"));  // a relay mode that is no number
    EXPECT_FALSE(f.PutECSettings(1));
    f.CmdPrint();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].prompt, LanguageTexts(7781));
    // The successful filling above opened no preview either, so a null here shows that CmdPrint
    // stopped at its message.
    EXPECT_EQ(f.SettingCrystalReport.Preview(), nullptr) << "nothing printed";
}

}  // namespace
