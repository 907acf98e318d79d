// The ORP settings editor offscreen with the device's live view open but not
// connected: the model set-up of every variant against the live view's
// settings, the checks of a field when the operator leaves it, and Set's walk
// over the fields with the relay check.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <tuple>

#include "BasicEditorFixture.h"
#include "EditorReport.h"
#include "EngineReset.h"
#include "TestSupport.h"
#include "WindowChecks.h"
#include "engine/EngineState.h"
#include "families/orp/DevMV.h"
#include "families/orp/SetMVForm.h"
#include "registry/DeviceRecord.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/NetworkTree.h"
#include "services/Globals.h"
#include "services/LanguageTexts.h"

namespace {

using Basic::Field;

constexpr int Dev = 4;

std::string T(const QLineEdit* e) { return e->text().toStdString(); }

class MVEditorWindow : public TestSupport::BasicEditorFixture {
protected:
    void SetUp() override { Start("UM732", "323"); }
    // A device of the model with its live view open, not connected.
    DevMV* Start(const std::string& type, const std::string& variant) {
        return BasicEditorFixture::Start<DevMV>(Dev, type, variant);
    }
    // The operator enters the field, types and leaves it.
    static void Type(SetMVForm& f, QLineEdit* e, const std::string& text) { TestSupport::LeaveAfterTyping(f, e, text); }
};

}  // namespace

// Every variant: the Tag of each field is the entry the live view publishes for
// its setting, a setting the variant lacks leaves its field disabled, the
// relay-2 block is off, and the lists and the notice are the variant's.
TEST_F(MVEditorWindow, ModelSetUpOfEveryVariantFollowsTheLiveView) {
    struct Case {
        const char *type, *variant;
        std::vector<int> relayItems;
        bool analogList, notice, rangeFrame;
    } cases[] = {
        {"UM732", "113", {409, 420, 421}, true, false, true},
        {"UM732", "123", {409, 420, 421, 428, 429}, true, false, true},
        {"UM732", "325", {409, 420, 421, 428, 429}, true, false, true},
        {"UM732", "324", {409, 420, 421, 428, 429}, false, true, false},
        {"UM732", "523", {409, 410, 411}, true, false, false},
        {"UKV52", "122", {409, 420, 421, 428, 429}, false, true, false},
        {"UM730", "122", {409, 420, 421, 428, 429}, false, true, false},
        {"UM730", "112", {409, 420, 421}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.variant);
        DevMV* live = Start(c.type, c.variant);
        ASSERT_NE(live, nullptr);
        SetMVForm f(Dev);
        for (const Basic::FieldRow& r : Basic::Fields()) {
            QWidget* w = f.Control(r.field);
            SCOPED_TRACE(r.name);
            if (live->Present(r.setting)) {
                EXPECT_EQ(SetMVForm::Tag(w), live->Item(r.setting));
                EXPECT_TRUE(w->isEnabled());
            } else {
                EXPECT_FALSE(w->isEnabled());
            }
        }
        EXPECT_EQ(SetMVForm::Tag(f.MaskEdBoxDate) + 3, SetMVForm::Tag(f.MaskEdBoxTime));
        EXPECT_FALSE(f.FrameRelay2->isEnabled());
        EXPECT_EQ(f.ComboRelay[1]->count(), 0);
        std::vector<std::string> items;
        for (int t : c.relayItems) items.push_back(LanguageTexts(t));
        std::vector<std::string> shown;
        for (int i = 0; i < f.ComboRelay[0]->count(); ++i) shown.push_back(f.ComboRelay[0]->itemText(i).toStdString());
        EXPECT_EQ(shown, items);
        EXPECT_EQ(f.ComboAnalogOutput->count(), c.analogList ? 6 : 0);
        EXPECT_EQ(f.ComboAnalogOutput->isEnabled(), c.analogList);
        EXPECT_EQ(f.FrameMeasureRange->isEnabled(), c.rangeFrame);
        EXPECT_EQ(!f.LabelAnalogOutputCapability->isHidden(), c.notice);
        EXPECT_EQ(f.SpinUp->isEnabled(), f.TextRelayOnTime->isEnabled());
        EXPECT_EQ(f.windowTitle().toStdString(), LanguageTexts(183));
    }
    // A variant no row names: the design state.
    Start("UKV52", "123");
    SetMVForm f(Dev);
    EXPECT_TRUE(f.TextDeviation[0]->isEnabled());
    EXPECT_TRUE(f.FrameRelay2->isEnabled());
    EXPECT_EQ(f.ComboRelay[0]->count(), 0);
    EXPECT_EQ(SetMVForm::Tag(f.TextSetPoint[0]), 0);
    EXPECT_TRUE(f.LabelAnalogOutputCapability->isHidden());
}

// Leaving a field: the value cut, scaled or refused as the family does it,
// checked against its entry's range by the live view, shown in its pattern,
// and its entry marked only when the text changed.
TEST_F(MVEditorWindow, FieldChecksWhenTheOperatorLeavesAField) {
    SetMVForm f(Dev);
    struct Case {
        const char* what;
        QLineEdit* field;
        const char *before, *typed, *shown;
        bool marked;
        int message;
    } cases[] = {
        {"cut toward zero", f.TextSetPoint[0], "350", "12.7", "12", true, 0},
        {"negative cut toward zero", f.TextSetPoint[0], "350", "-12.7", "-12", true, 0},
        {"the same number again", f.TextSetPoint[0], "12", "12.0", "12", false, 0},
        {"cleared", f.TextSetPoint[0], "350", "", "350", false, 0},
        {"beyond the range", f.TextSetPoint[0], "350", "2500", "350", false, 0},
        {"band shown whole", f.TextHysteresis[0], "10", "15.9", "15", true, 0},
        {"deviation below its range", f.TextDeviation[0], "100", "20", "100", false, 0},
        {"reset time with a comma", f.TextResetTime[0], "10.0", "1,5", "1.5", true, 0},
        {"reset time below its range", f.TextResetTime[0], "10.0", "0.04", "10.0", false, 0},
        {"rate time to one decimal", f.TextRateTime[0], "0.0", "2", "2.0", true, 0},
        {"period as typed, shown whole", f.TextPropControl, "10", "2.4", "2", true, 0},
        {"relay ON time with a point", f.TextRelayOnTime, "30", "5.5", "30", false, 785},
        {"relay ON time beyond its range", f.TextRelayOnTime, "30", "61", "30", false, 0},
        {"relay ON time", f.TextRelayOnTime, "30", "45", "45", true, 0},
        {"alarm mask minutes past 59", f.MaskEdBoxAlarm, "01:30", "01:75", "01:30", false, 0},
        {"alarm mask", f.MaskEdBoxAlarm, "01:30", "02:30", "02:30", true, 0},
        {"clock hour past 23", f.MaskEdBoxTime, "09:30", "24:00", "09:30", false, 0},
        {"leap day", f.MaskEdBoxDate, "14/03/2026", "29/02/2000", "29/02/2000", true, 0},
        {"no leap day", f.MaskEdBoxDate, "14/03/2026", "29/02/2001", "14/03/2026", false, 0},
        {"no 31 April", f.MaskEdBoxDate, "14/03/2026", "31/04/2005", "14/03/2026", false, 0},
        {"past the last year", f.MaskEdBoxDate, "14/03/2026", "01/01/2100", "14/03/2026", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int tag = SetMVForm::Tag(c.field);
        ASSERT_GT(tag, 0);
        for (int e = 46; e <= 70; ++e) CommandTable[Dev][e].State = 3;
        boxes.shown.clear();
        c.field->setText(c.before);
        Type(f, c.field, c.typed);
        EXPECT_EQ(T(c.field), c.shown);
        EXPECT_EQ(CommandTable[Dev][tag].State == 2, c.marked);
        if (c.field == f.MaskEdBoxDate)
            for (int k = 1; k < 3; ++k) EXPECT_EQ(CommandTable[Dev][tag + k].State == 2, c.marked);
        if (c.message) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(c.message));
        } else {
            EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].prompt;
        }
    }
    // Under a decimal comma the point becomes a comma: 5,5 is checked as 5.5
    // and shown whole.
    LocaleDecimal = ",";
    f.TextRelayOnTime->setText("30");
    Type(f, f.TextRelayOnTime, "5.5");
    EXPECT_EQ(T(f.TextRelayOnTime), "6");
    LocaleDecimal = ".";
}

// The alarms keep their order and the analog output its 50 mV span; the
// minimum alarm waits for a maximum.
TEST_F(MVEditorWindow, PartnerRulesOfTheAlarmsAndTheOutputSpan) {
    SetMVForm f(Dev);
    f.TextMaxAlarm->setText("600");
    f.TextMinAlarm->setText("200");
    f.TextMaxOutputValue->setText("1000");
    f.TextMinOutputValue->setText("0");
    struct Case {
        QLineEdit* field;
        const char* typed;
        const char* shown;
        int message, page;
    } cases[] = {
        {f.TextMaxAlarm, "200", "600", 754, 1},          {f.TextMinAlarm, "600", "200", 753, 1},
        {f.TextMaxAlarm, "201", "201", 0, 0},            {f.TextMinAlarm, "150", "150", 0, 0},
        {f.TextMaxOutputValue, "49", "1000", 756, 2},    {f.TextMaxOutputValue, "50", "50", 0, 0},
        {f.TextMinOutputValue, "1", "0", 755, 2},        {f.TextMinOutputValue, "0", "0", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field->objectName().toStdString()) + " " + c.typed);
        boxes.shown.clear();
        f.SSTabDevice->setCurrentIndex(0);
        Type(f, c.field, c.typed);
        EXPECT_EQ(T(c.field), c.shown);
        if (c.message) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(c.message));
            EXPECT_EQ(f.SSTabDevice->currentIndex(), c.page);
            EXPECT_NE(CommandTable[Dev][SetMVForm::Tag(c.field)].State, 2);
        } else {
            EXPECT_TRUE(boxes.shown.empty());
        }
    }
    // The maximum alarm empty: the minimum stays as typed, unchecked and
    // unmarked, and a key in it sends the operator to the maximum (749).
    f.TextMaxAlarm->clear();
    CommandTable[Dev][SetMVForm::Tag(f.TextMinAlarm)].State = 3;
    Type(f, f.TextMinAlarm, "9999");
    EXPECT_EQ(T(f.TextMinAlarm), "9999");
    EXPECT_NE(CommandTable[Dev][SetMVForm::Tag(f.TextMinAlarm)].State, 2);
    boxes.shown.clear();
    f.FieldFocusIn(f.TextMinAlarm);
    f.MinFieldTouched(f.TextMinAlarm);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(749));
    // The minimum output has no such rule: it just waits for a maximum.
    f.TextMaxOutputValue->clear();
    boxes.shown.clear();
    Type(f, f.TextMinOutputValue, "20");
    EXPECT_EQ(T(f.TextMinOutputValue), "20");
    EXPECT_TRUE(boxes.shown.empty());
}

namespace {
// Every field of a UM732 323 filled as a consistent set of settings.
void Fill(SetMVForm& f) {
    f.CheckCtrlEnabled->setChecked(false);
    f.TextMaxAlarm->setText("600");
    f.TextMinAlarm->setText("200");
    f.ComboRelay[0]->setCurrentIndex(2);
    f.TextSetPoint[0]->setText("350");
    f.TextHysteresis[0]->setText("10");
    f.TextDeviation[0]->setText("100");
    f.TextResetTime[0]->setText("10.0");
    f.TextRateTime[0]->setText("0.0");
    f.TextPropControl->setText("10");
    f.MaskEdBoxAlarm->setText("01:30");
    f.TextRelayOnTime->setText("30");
    f.ComboAnalogOutput->setCurrentIndex(2);
    f.TextMaxOutputValue->setText("1000");
    f.TextMinOutputValue->setText("0");
    f.MaskEdBoxDate->setText("14/03/2026");
    f.MaskEdBoxTime->setText("09:30");
}
}  // namespace

// Set checks every field in order and the relay check before it stores
// anything: the first refused field is told on its page and nothing is stored.
TEST_F(MVEditorWindow, SaveChecksEveryFieldThenTheRelaysBeforeStoring) {
    SetMVForm f(Dev);
    const auto stored = [&](QWidget* w, int k = 0) { return CommandTable[Dev][SetMVForm::Tag(w) + k].Value.ToText(); };
    struct Case {
        const char* what;
        std::function<void()> spoil;
        int message, page;
    } cases[] = {
        {"both alarms not numbers: the maximum is told",
         [&] { f.TextMaxAlarm->setText("x"); f.TextMinAlarm->setText("y"); }, 767, 1},
        {"no relay mode chosen", [&] { f.ComboRelay[0]->setCurrentIndex(-1); }, 769, 1},
        {"the relay ON time empty", [&] { f.TextRelayOnTime->clear(); }, 726, 1},
        {"no analog output type", [&] { f.ComboAnalogOutput->setCurrentIndex(-1); }, 782, 2},
        {"a date whose year is not digits", [&] { f.MaskEdBoxDate->setText("14/03/20__"); }, 731, 3},
        {"a time with a prompt left", [&] { f.MaskEdBoxTime->setText("__:30"); }, 732, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int e = 46; e <= 70; ++e) CommandTable[Dev][e].Value = Variant("old");
        Fill(f);
        c.spoil();
        boxes.shown.clear();
        EXPECT_FALSE(f.SaveInformation());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(c.message) + "\r" + LanguageTexts(723));
        EXPECT_EQ(boxes.shown[0].title, LanguageTexts(7957));
        EXPECT_EQ(f.SSTabDevice->currentIndex(), c.page);
        EXPECT_EQ(stored(f.CheckCtrlEnabled), "old") << "nothing stored";
        EXPECT_EQ(stored(f.MaskEdBoxDate), "old");
    }

    // Relay 1 acting above its setpoint, its band (setpoint and hysteresis)
    // reaching past the maximum alarm: refused without a message
    // of its own, nothing stored.
    Fill(f);
    f.TextSetPoint[0]->setText("595");
    boxes.shown.clear();
    EXPECT_FALSE(f.SaveInformation());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(stored(f.TextSetPoint[0]), "old");

    // All well: every field stored as the operator sees it, none marked.
    Fill(f);
    for (int e = 46; e <= 70; ++e) CommandTable[Dev][e].State = 3;
    ASSERT_TRUE(f.SaveInformation());
    EXPECT_EQ(stored(f.CheckCtrlEnabled), "0");
    EXPECT_EQ(stored(f.ComboRelay[0]), "2");
    EXPECT_EQ(stored(f.TextResetTime[0]), "10.0");
    EXPECT_EQ(stored(f.MaskEdBoxAlarm), "0130");
    EXPECT_EQ(stored(f.MaskEdBoxTime), "0930");
    EXPECT_EQ(stored(f.MaskEdBoxDate, 0), "14");
    EXPECT_EQ(stored(f.MaskEdBoxDate, 1), "03");
    EXPECT_EQ(stored(f.MaskEdBoxDate, 2), "2026");
    for (int e = 46; e <= 70; ++e) EXPECT_EQ(CommandTable[Dev][e].State, 3) << e;
}

// The "523" variant's relay list starts at mode 2: its second item is the
// deviation mode, whose band the relay check holds within the alarms.
TEST_F(MVEditorWindow, TheRelayCheckCountsThe523ListFromModeTwo) {
    ASSERT_NE(Start("UM732", "523"), nullptr);
    SetMVForm f(Dev);
    f.CheckCtrlEnabled->setChecked(true);
    f.TextMaxAlarm->setText("600");
    f.TextMinAlarm->setText("200");
    f.TextSetPoint[0]->setText("500");
    f.TextDeviation[0]->setText("150");
    f.TextResetTime[0]->setText("10.0");
    f.TextRateTime[0]->setText("0.0");
    f.MaskEdBoxAlarm->setText("01:30");
    f.ComboAnalogOutput->setCurrentIndex(0);
    f.MaskEdBoxDate->setText("14/03/2026");
    f.MaskEdBoxTime->setText("09:30");
    struct {
        int position;
        bool accepted;
        int mode;
    } cases[] = {{0, true, 2}, {1, false, 3}, {2, true, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        f.ComboRelay[0]->setCurrentIndex(c.position);
        EXPECT_EQ(f.SaveInformation(), c.accepted);  // 500 + 150 passes the maximum alarm
        EXPECT_EQ(Checking::RelayCheckValues.R1Mode, c.mode);
    }
}

// A refresh from the engine leaves the field the operator is typing in, and
// an edit not yet sent; the other fields show the instrument's values.
TEST_F(MVEditorWindow, ARefreshKeepsTheFieldBeingEditedAndUnsentEdits) {
    SetMVForm f(Dev);
    ASSERT_TRUE(TestSupport::ShowActive(f));
    const auto put = [&](QLineEdit* e, double v) {
        CommandEntry& entry = CommandTable[Dev][SetMVForm::Tag(e)];
        entry.Value = Variant(v);
        entry.Valid = -1;
    };
    put(f.TextSetPoint[0], 350);
    put(f.TextMaxAlarm, 600);
    put(f.TextMinAlarm, 200);
    f.LoadInformation();
    ASSERT_EQ(T(f.TextSetPoint[0]), "350");
    f.SSTabDevice->setCurrentIndex(1);
    f.TextMaxAlarm->setFocus(Qt::TabFocusReason);
    Type(f, f.TextMaxAlarm, "650");  // left, marked, not sent
    ASSERT_EQ(CommandTable[Dev][SetMVForm::Tag(f.TextMaxAlarm)].State, 2);
    f.TextSetPoint[0]->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), f.TextSetPoint[0]);
    f.TextSetPoint[0]->setText("41");  // still typing
    put(f.TextSetPoint[0], 360);
    put(f.TextMaxAlarm, 610);
    put(f.TextMinAlarm, 210);
    f.LoadInformation();
    EXPECT_EQ(T(f.TextSetPoint[0]), "41");
    EXPECT_EQ(T(f.TextMaxAlarm), "650");
    EXPECT_EQ(T(f.TextMinAlarm), "210");
    // Refresh shows the instrument's values over both.
    f.CmdRefresh();
    EXPECT_EQ(T(f.TextSetPoint[0]), "360");
    EXPECT_EQ(T(f.TextMaxAlarm), "610");
}

// Set walks the fields in this order, each refused with its own text on its
// page (the date's day, month and year are one field).
TEST(MVEditorSaveOrder, FieldsTextsAndPagesOfSetsWalk) {
    using F = Field;
    const std::vector<std::tuple<Field, int, int>> expected{
        {F::CheckCtrlEnabled, 0, 1},   {F::TextMaxAlarm, 767, 1},     {F::TextMinAlarm, 768, 1},
        {F::ComboRelay0, 769, 1},      {F::TextSetPoint0, 737, 1},    {F::TextHysteresis0, 738, 1},
        {F::TextDeviation0, 739, 1},   {F::TextResetTime0, 740, 1},   {F::TextRateTime0, 741, 1},
        {F::ComboRelay1, 770, 1},      {F::TextSetPoint1, 742, 1},    {F::TextHysteresis1, 743, 1},
        {F::TextDeviation1, 744, 1},   {F::TextResetTime1, 745, 1},   {F::TextRateTime1, 746, 1},
        {F::TextPropControl, 781, 1},  {F::MaskEdBoxAlarm, 728, 1},   {F::TextRelayOnTime, 726, 1},
        {F::ComboAnalogOutput, 782, 2}, {F::TextMaxOutputValue, 783, 2}, {F::TextMinOutputValue, 784, 2},
        {F::MaskEdBoxDate, 731, 3},    {F::MaskEdBoxTime, 732, 3}};
    std::vector<std::tuple<Field, int, int>> walk;
    for (const Basic::FieldRow* r : Basic::SaveOrder()) walk.emplace_back(r->field, r->refusal, Basic::PageOf(*r));
    EXPECT_EQ(walk, expected);
}
