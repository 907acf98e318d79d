// The settings editor offscreen against the simulated instrument: model set-up,
// loading, field checks, Set with its read-back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTimer>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "../PHFixture.h"
#include "EngineReset.h"
#include "WindowChecks.h"
#include "registry/NetworkTree.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "families/ph/SetPHForm.h"
#include "platform/MessageBox.h"
#include "registry/DeviceRecord.h"
#include "services/FormatMessage.h"
#include "services/Help.h"
#include "services/LanguageTexts.h"

#include <memory>

using namespace PHTest;

namespace {

std::string T(const QLineEdit* e) { return e->text().toStdString(); }

// Leaves the field after typing text into it, as the operator does.
void Type(SetPHForm& f, QLineEdit* e, const std::string& text) {
    f.FieldFocusIn(e);
    e->setText(QString::fromStdString(text));
    f.FieldFocusOut(e);
}

class SetPHFormOnline : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }
    void TearDown() override {
        ResetEngine();
        LanguageTexts.Clear();
    }
};

}  // namespace

TEST_F(SetPHFormOnline, LoadsAModelRefusesOutOfRangeAndSendsTwoEdits) {
    struct Model {
        const char *type, *variant;
        TestSupport::SimLine line;
    } models[] = {{"ZI640", "222", TestSupport::SimLine::PseudoTerminal},
                  {"ZO642", "523", TestSupport::SimLine::LoopbackTcp}};
    for (const auto& m : models) {
        SCOPED_TRACE(std::string(m.type) + m.variant +
                     (m.line == TestSupport::SimLine::LoopbackTcp ? " over TCP" : " on a serial line"));
        ResetEngine();
        Wire wire(m.line);
        TestSupport::LoadEnglishTexts();
        AddDevice(4, 9, m.type, m.variant);
        kvsim::PHInstrument& inst = wire.AddInstrument(9, m.type, m.variant);
        ASSERT_NE(wire.Open(4), nullptr);
        Registry::SelectedDevice = 4;
        SetPHForm form(4);
        EXPECT_EQ(Devices[4].SettingsWindow, &form);
        const int sp = SetPHForm::Tag(form.TextSetPoint[0]);
        const int maxA = SetPHForm::Tag(form.TextMaxAlarm);
        ASSERT_GT(sp, 0);
        ASSERT_TRUE(wire.RunUntil([&] { return CommandTable[4][sp].Valid && CommandTable[4][maxA].Valid &&
                                               !T(form.TextSetPoint[0]).empty(); },
                                  20));
        // A setting the model lacks is disabled.
        if (std::string(m.variant) == "523") {
            EXPECT_FALSE(form.TextHysteresis[0]->isEnabled());
            EXPECT_FALSE(form.TextRelayOnTime->isEnabled());
            EXPECT_FALSE(form.FrameRelay2->isEnabled());
        } else {
            EXPECT_FALSE(form.TextResetTime[0]->isEnabled());
            EXPECT_TRUE(form.ComboRelay[1]->isEnabled());
            EXPECT_FALSE(form.LabelAnalogOutputCapability->isHidden());
            EXPECT_FALSE(form.TextMinOutputValue->isEnabled());
        }
        EXPECT_NE(form.LabelType->text().toStdString(), "-");
        // Pictures of the pages for the record of the run.
        for (int page = 0; page < form.SSTabDevice->count(); ++page) {
            form.SSTabDevice->setCurrentIndex(page);
            form.grab().save(QString::fromStdString(ScreenshotFolder() + "ph-settings-" + m.type + m.variant + "-" +
                                                    std::to_string(page) + ".png"));
        }

        // Out of range: refused, the old value returns, nothing is marked.
        const std::string before = T(form.TextSetPoint[0]);
        Type(form, form.TextSetPoint[0], "999");
        EXPECT_EQ(T(form.TextSetPoint[0]), before);
        EXPECT_NE(CommandTable[4][sp].State, 2);

        // A minimum alarm equal to the maximum: refused with its message, old value back.
        const std::string minBefore = T(form.TextMinAlarm);
        wire.boxes.shown.clear();
        Type(form, form.TextMinAlarm, T(form.TextMaxAlarm));
        ASSERT_EQ(wire.boxes.shown.size(), 1u);
        EXPECT_EQ(wire.boxes.shown[0].prompt, LanguageTexts(753));
        EXPECT_EQ(form.SSTabDevice->currentIndex(), 1);
        EXPECT_EQ(T(form.TextMinAlarm), minBefore);

        // Two valid edits: the max alarm up to its top, the setpoint to a value within it.
        Type(form, form.TextMaxAlarm, "13.5");
        EXPECT_EQ(T(form.TextMaxAlarm), "13.50");
        Type(form, form.TextSetPoint[0], "7,25");
        EXPECT_EQ(T(form.TextSetPoint[0]), "7.25");
        EXPECT_EQ(CommandTable[4][sp].State, 2);
        EXPECT_EQ(CommandTable[4][maxA].State, 2);
        // A refresh from the engine keeps the edits not yet sent.
        form.LoadInformation();
        EXPECT_EQ(T(form.TextSetPoint[0]), "7.25");

        inst.requests.clear();
        form.CmdSet();
        ASSERT_TRUE(wire.RunUntil([&] { return CommandTable[4][sp].State != 2 && CommandTable[4][maxA].State != 2 &&
                                               !SettingsTransferPending; },
                                  30));
        // The engine gives Set back once the read-back is complete (its
        // settings status step, once a second).
        EXPECT_TRUE(wire.RunUntil([&] { return form.CmdInstrumentID[0]->isEnabled(); }, 10));
        EXPECT_EQ(form.StatusBarSSPanel->text().toStdString(), "   " + LanguageTexts(1702));
        std::vector<std::string> kinds;
        for (const auto& r : inst.requests) {
            if (r.find("PWD") != std::string::npos) kinds.push_back("PWD");
            else if (r.find("SET") != std::string::npos) kinds.push_back("SET");
            else if (r.find("GET") != std::string::npos && !kinds.empty() && kinds.back() != "GET") kinds.push_back("GET");
        }
        // The password first, one SET per changed entry, then the read-back.
        ASSERT_FALSE(kinds.empty());
        EXPECT_EQ(kinds.front(), "PWD") << ::testing::PrintToString(inst.requests);
        const auto sets = std::count(kinds.begin(), kinds.end(), "SET");
        EXPECT_EQ(sets, 2) << ::testing::PrintToString(inst.requests);
        const auto lastSet = std::find(kinds.rbegin(), kinds.rend(), "SET");
        const auto firstGet = std::find(kinds.begin(), kinds.end(), "GET");
        ASSERT_NE(firstGet, kinds.end());
        EXPECT_GT(firstGet - kinds.begin(), kinds.rend() - lastSet - 1);
        form.LoadInformation();
        EXPECT_EQ(T(form.TextSetPoint[0]), "7.25");
        EXPECT_EQ(T(form.TextMaxAlarm), "13.50");
        // The instrument took both: each SET came right after its password.
        EXPECT_EQ(inst.refusedSets, 0);
        EXPECT_EQ(inst.values["12"], 725);
        EXPECT_EQ(inst.values["30"], 1350);

        // Set with nothing changed sends nothing and leaves Set disabled until the
        // engine's next status tick.
        inst.requests.clear();
        form.CmdSet();
        EXPECT_EQ(SettingsTransferPending, 0);
        EXPECT_FALSE(form.CmdInstrumentID[0]->isEnabled());
        wire.RunSeconds(2);
        for (const auto& r : inst.requests)
            EXPECT_TRUE(r.find("PWD") == std::string::npos && r.find("SET") == std::string::npos) << r;

        // Request after an edit drops the mark and reads every setting again.
        Type(form, form.TextSetPoint[0], "6.5");
        ASSERT_EQ(CommandTable[4][sp].State, 2);
        inst.requests.clear();
        form.CmdRequest();
        EXPECT_NE(CommandTable[4][sp].State, 2);
        EXPECT_EQ(SettingsTransferPending, -1);
        wire.RunSeconds(3);
        EXPECT_TRUE(std::any_of(inst.requests.begin(), inst.requests.end(),
                                [](const std::string& r) { return r.find("GET12") != std::string::npos; }))
            << ::testing::PrintToString(inst.requests);
        // The answers bring the instrument's value back into the field.
        EXPECT_EQ(T(form.TextSetPoint[0]), "7.25");
        form.close();
        EXPECT_EQ(Devices[4].SettingsWindowOpen, 0);
    }
}

namespace {
// A "ZO642 423" device with its engine tables but no live view.
class SetPHFormOffline : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngine();
        wire = std::make_unique<Wire>();
        AddDevice(4, 9, "ZO642", "423");
        P_items = PHCode::SettingItems{};
        Basic::RunVariant(PHCode::Rules(), VariantNamed("Init_PH642_423"), 4, P_items);
        LanguageTexts[749] = "max first";
        LanguageTexts[753] = "min below max";
        LanguageTexts[767] = "bad max alarm";
        LanguageTexts[723] = "try again";
    }
    void TearDown() override {
        wire.reset();
        ResetEngine();
    }
    std::unique_ptr<Wire> wire;
    PHCode::SettingItems P_items;
};
}  // namespace

TEST_F(SetPHFormOffline, PartnerRulesAndTheDateField) {
    SetPHForm form(4);
    auto& boxes = wire->boxes;
    form.TextMaxAlarm->setText("8.00");
    form.TextMinAlarm->setText("6.00");
    const int minTag = SetPHForm::Tag(form.TextMinAlarm);
    // Equal to the maximum: refused from the minimum's side with its message.
    Devices[4].DeviceWindowOpen = 0;  // the device window cannot check: partner rules still need numbers
    form.FieldFocusIn(form.TextMinAlarm);
    form.TextMinAlarm->setText("8.00");
    form.FieldFocusOut(form.TextMinAlarm);
    EXPECT_EQ(form.TextMinAlarm->text().toStdString(), "8");  // unchecked: general form, unmarked
    EXPECT_NE(CommandTable[4][minTag].State, 2);

    // The maximum empty: touching the minimum sends the operator to the maximum.
    form.TextMaxAlarm->clear();
    form.FieldFocusIn(form.TextMinAlarm);
    form.TextMinAlarm->setText("5");
    form.MinFieldTouched(form.TextMinAlarm);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().prompt, "max first");
    EXPECT_EQ(form.TextMinAlarm->text().toStdString(), "8");

    // The date works without the device window: refused dates come back, a
    // changed accepted date marks day, month and year.
    const int day = SetPHForm::Tag(form.MaskEdBoxDate);
    form.MaskEdBoxDate->setText("01/01/2024");
    form.FieldFocusIn(form.MaskEdBoxDate);
    form.MaskEdBoxDate->setText("29/02/2023");
    form.FieldFocusOut(form.MaskEdBoxDate);
    EXPECT_EQ(form.MaskEdBoxDate->text().toStdString(), "01/01/2024");
    EXPECT_NE(CommandTable[4][day].State, 2);
    form.FieldFocusIn(form.MaskEdBoxDate);
    form.MaskEdBoxDate->setText("29/02/2024");
    form.FieldFocusOut(form.MaskEdBoxDate);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(CommandTable[4][day + k].State, 2);
}

TEST_F(SetPHFormOffline, SaveRefusesABadFieldAndStoresNothing) {
    SetPHForm form(4);
    auto& boxes = wire->boxes;
    form.ComboRelay[0]->setCurrentIndex(1);
    form.ComboRelay[1]->setCurrentIndex(0);
    form.ComboAnalogOutput->setCurrentIndex(2);
    for (QLineEdit* e : {form.TextSetPoint[0], form.TextHysteresis[0], form.TextDeviation[0], form.TextResetTime[0],
                         form.TextRateTime[0], form.TextSetPoint[1], form.TextHysteresis[1], form.TextDeviation[1],
                         form.TextResetTime[1], form.TextRateTime[1], form.TextPropControl, form.TextRelayOnTime,
                         form.TextMinOutputValue, form.TextMaxOutputValue, form.TextMinAlarm})
        e->setText("1");
    form.MaskEdBoxAlarm->setText("01:30");
    form.MaskEdBoxDate->setText("01/02/2024");
    form.MaskEdBoxTime->setText("12:00");
    form.TextMaxAlarm->setText("");
    const int sp = SetPHForm::Tag(form.TextSetPoint[0]);
    CommandTable[4][sp].Value = Variant(7.0);
    EXPECT_FALSE(form.SaveInformation());
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().prompt, "bad max alarm\rtry again");
    EXPECT_EQ(form.SSTabDevice->currentIndex(), 1);
    EXPECT_EQ(CommandTable[4][sp].Value.ToDouble(), 7.0);  // nothing stored
    // All fields fine but no live view: the relay check cannot run, nothing stored.
    form.TextMaxAlarm->setText("14");
    EXPECT_FALSE(form.SaveInformation());
    EXPECT_EQ(CommandTable[4][sp].Value.ToDouble(), 7.0);
}

TEST_F(SetPHFormOnline, RelayModeTheListLacksShowsAsNumberAndLoadingGoesOn) {
    // A "ZI640 212" accepts relay-2 modes 0-4 while its list offers three.
    Wire wire;
    AddDevice(4, 9, "ZI640", "212");
    kvsim::PHInstrument& inst = wire.AddInstrument(9, "ZI640", "212");
    inst.values["21"] = 4;
    ASSERT_NE(wire.Open(4), nullptr);
    Registry::SelectedDevice = 4;
    SetPHForm form(4);
    const int r2 = SetPHForm::Tag(form.ComboRelay[1]);
    const int maxA = SetPHForm::Tag(form.TextMaxAlarm);
    ASSERT_EQ(form.ComboRelay[1]->count(), 3);
    ASSERT_TRUE(wire.RunUntil([&] { return CommandTable[4][r2].Valid && CommandTable[4][maxA].Valid &&
                                           !T(form.TextMaxAlarm).empty() && form.MaskEdBoxTime->hasAcceptableInput(); },
                              20));
    EXPECT_EQ(form.ComboRelay[1]->currentIndex(), -1);
    EXPECT_EQ(form.ComboRelay[1]->placeholderText().toStdString(), "4");
    // The controls after the list are still filled.
    EXPECT_FALSE(T(form.TextRelayOnTime).empty());
    // Set asks for a mode first and sends nothing.
    wire.boxes.shown.clear();
    inst.requests.clear();
    form.CmdSet();
    ASSERT_GE(wire.boxes.shown.size(), 1u);
    EXPECT_EQ(wire.boxes.shown[0].prompt.rfind(LanguageTexts(770), 0), 0u) << wire.boxes.shown[0].prompt;
    wire.RunSeconds(1);
    for (const auto& r : inst.requests) EXPECT_EQ(r.find("SET"), std::string::npos) << r;
    EXPECT_EQ(inst.values["21"], 4);
}

namespace {
std::vector<QWidget*> TabWalk(SetPHForm& form) { return TestSupport::TabWalk(form.SSTabDevice, form.SSTabDevice); }
}  // namespace

TEST_F(SetPHFormOffline, TabKeyCyclesThroughTheShownPage) {
    SetPHForm form(4);
    form.TextMaxAlarm->setText("8.00");
    ASSERT_TRUE(TestSupport::ShowActive(form));
    std::vector<QWidget*> buttons;
    for (int i : {5, 0, 1, 6, 2, 3, 4}) buttons.push_back(form.CmdInstrumentID[i]);
    const auto expected = [&](std::vector<QWidget*> fields) {
        fields.insert(fields.begin(), form.SSTabDevice->tabBar());
        fields.insert(fields.end(), buttons.begin(), buttons.end());
        return fields;
    };
    struct Case {
        int tab;
        std::vector<QWidget*> fields;
    };
    const auto W = [](auto*... w) { return std::vector<QWidget*>{static_cast<QWidget*>(w)...}; };
    const Case cases[] = {
        {1,
         W(form.CheckCtrlEnabled, form.TextMaxAlarm, form.TextMinAlarm, form.ComboRelay[0], form.TextSetPoint[0],
          form.TextHysteresis[0], form.TextDeviation[0], form.TextResetTime[0], form.TextRateTime[0],
          form.ComboRelay[1], form.TextSetPoint[1], form.TextHysteresis[1], form.TextDeviation[1],
          form.TextResetTime[1], form.TextRateTime[1], form.TextPropControl, form.MaskEdBoxAlarm,
          form.TextRelayOnTime)},
        {2, W(form.ComboAnalogOutput, form.TextMaxOutputValue, form.TextMinOutputValue)},
        {3, W(form.MaskEdBoxDate, form.MaskEdBoxTime)},
        {0, {}},
        {4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        form.SSTabDevice->setCurrentIndex(c.tab);
        QApplication::processEvents();
        const std::vector<QWidget*> walk = TabWalk(form);
        std::vector<std::string> names, wanted;
        for (QWidget* w : walk) names.push_back(w->objectName().toStdString());
        for (QWidget* w : expected(c.fields)) wanted.push_back(w->objectName().toStdString());
        EXPECT_EQ(names, wanted);
    }

    // Help and F1 open the help file at the editor's topic.
    wire->folder.WriteFile("help/kv41700.html", "<html></html>");
    LanguageTexts[970] = "help/kv41700.html";
    Global::SetHelpFilePath();
    form.CmdInstrumentID[4]->click();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&form, &f1);
    ASSERT_EQ(wire->urls.size(), 2u);
    for (const std::string& url : wire->urls) EXPECT_EQ(url.substr(url.size() - 8), "#topic17") << url;
    form.close();
}

namespace {

// The program's own message boxes, each read and closed a moment after it shows,
// as the operator does; their focus and activation changes are real. A box is
// closed only once it has the activation: one shown and closed before the window
// system has handled its showing gets the activation after it is gone, which no
// operator can do and which leaves the dialog with no field to return to.
class OperatorClosesBoxes {
public:
    OperatorClosesBoxes() {
        Platform::SetMessageBoxService(nullptr);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* b = qobject_cast<QMessageBox*>(top); b && b->isVisible() && b->isActiveWindow()) {
                    told.push_back(b->text().toStdString());
                    b->button(QMessageBox::Ok)->click();
                }
        });
        timer_.start(30);
    }
    ~OperatorClosesBoxes() { Platform::SetMessageBoxService(previous_); }
    void Restore(Platform::MessageBoxService* service) { previous_ = service; }
    std::vector<std::string> told;

private:
    QTimer timer_;
    Platform::MessageBoxService* previous_ = nullptr;
};

// Runs the event loop until done() holds; false when it does not within 5 s.
bool PumpUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(5000);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

bool MessageBoxShown() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(top) && top->isVisible()) return true;
    return false;
}

}  // namespace

// A maximum alarm typed below the minimum and left with Tab: one refusal, and
// both fields keep their own values; the same for a minimum typed above the
// maximum. Each field returns to what it held, whichever field was entered last.
TEST_F(SetPHFormOnline, APartnerRefusalIsToldOnceAndBothFieldsKeepTheirValues) {
    Wire wire;
    TestSupport::LoadEnglishTexts();
    AddDevice(4, 9, "ZO642", "423");
    wire.AddInstrument(9, "ZO642", "423");
    ASSERT_NE(wire.Open(4), nullptr);
    Registry::SelectedDevice = 4;
    SetPHForm form(4);
    const int maxA = SetPHForm::Tag(form.TextMaxAlarm), minA = SetPHForm::Tag(form.TextMinAlarm);
    ASSERT_TRUE(wire.RunUntil([&] { return CommandTable[4][maxA].Valid && CommandTable[4][minA].Valid &&
                                           !T(form.TextMinAlarm).empty(); }, 20));
    form.show();
    form.activateWindow();
    ASSERT_TRUE(PumpUntil([&] { return form.isActiveWindow(); }));
    form.SSTabDevice->setCurrentIndex(1);
    const std::string maxBefore = T(form.TextMaxAlarm), minBefore = T(form.TextMinAlarm);
    ASSERT_EQ(maxBefore, "8.50");
    ASSERT_EQ(minBefore, "6.00");

    struct Case { QLineEdit* field; const char* typed; int message; };
    for (const Case& c : {Case{form.TextMaxAlarm, "5.00", 754}, Case{form.TextMinAlarm, "9.00", 753}}) {
        SCOPED_TRACE(c.typed);
        OperatorClosesBoxes operatorAtTheScreen;
        operatorAtTheScreen.Restore(&wire.boxes);
        c.field->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(PumpUntil([&] { return c.field->hasFocus(); }));
        c.field->setText(c.typed);
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(c.field, &tab);
        EXPECT_TRUE(PumpUntil([&] { return !operatorAtTheScreen.told.empty() && !MessageBoxShown(); }))
            << "the refusal is told and read";
        // The operator is back in the dialog (without a window manager nothing
        // hands the activation back); a second refusal would show by then.
        form.activateWindow();
        EXPECT_TRUE(PumpUntil([&] { return form.isActiveWindow() && form.focusWidget() == c.field; }))
            << "the refused field has the focus back";
        QApplication::processEvents();
        EXPECT_FALSE(MessageBoxShown());
        EXPECT_EQ(operatorAtTheScreen.told, std::vector<std::string>{LanguageTexts(c.message)});
        EXPECT_EQ(T(form.TextMaxAlarm), maxBefore);
        EXPECT_EQ(T(form.TextMinAlarm), minBefore);
        EXPECT_NE(CommandTable[4][maxA].State, 2);
        EXPECT_NE(CommandTable[4][minA].State, 2);
    }
    form.close();
}

// The instrument refuses a SET (the setting is locked at the instrument): once
// the settings are read back, the operator is told which setting was refused and
// that it was not changed, the status line says so instead of "Settings are up
// to date.", and the field shows the value the instrument kept. The next Set
// that the instrument takes clears the report.
TEST_F(SetPHFormOnline, ASetTheInstrumentRefusesIsReportedByName) {
    Wire wire;
    TestSupport::LoadEnglishTexts();
    AddDevice(4, 9, "ZO642", "423");
    kvsim::PHInstrument& inst = wire.AddInstrument(9, "ZO642", "423");
    inst.locked = {"30"};
    ASSERT_NE(wire.Open(4), nullptr);
    Registry::SelectedDevice = 4;
    SetPHForm form(4);
    const int maxA = SetPHForm::Tag(form.TextMaxAlarm), sp = SetPHForm::Tag(form.TextSetPoint[0]);
    ASSERT_TRUE(wire.RunUntil([&] { return CommandTable[4][maxA].Valid && !T(form.TextMaxAlarm).empty(); }, 20));
    EXPECT_EQ(form.SettingCaption(maxA), "Alarm: Max. alarm");
    EXPECT_EQ(form.SettingCaption(sp), "Relay 1: Setpoint");

    Type(form, form.TextMaxAlarm, "9");
    Type(form, form.TextSetPoint[0], "7.2");
    wire.boxes.shown.clear();
    form.CmdSet();
    ASSERT_TRUE(wire.RunUntil([&] { return !wire.boxes.shown.empty(); }, 30));
    EXPECT_EQ(inst.refusedSets, 1);
    EXPECT_EQ(inst.values["30"], 850) << "the instrument kept its value";
    EXPECT_EQ(inst.values["12"], 720) << "the other setting was taken";
    ASSERT_EQ(wire.boxes.shown.size(), 1u);
    EXPECT_EQ(wire.boxes.shown[0].prompt, Set671::FormatMessage(LanguageTexts(7951), {"\"Alarm: Max. alarm\""}));
    const std::string status = form.StatusBarSSPanel->text().toStdString();
    EXPECT_EQ(status, "   " + Set671::FormatMessage(LanguageTexts(7953), {"\"Alarm: Max. alarm\""}));
    form.LoadInformation();
    EXPECT_EQ(T(form.TextMaxAlarm), "8.50");
    EXPECT_EQ(T(form.TextSetPoint[0]), "7.20");
    wire.RunSeconds(3);
    EXPECT_EQ(wire.boxes.shown.size(), 1u) << "told once";

    // Unlocked, the next Set goes through and the report is gone.
    inst.locked.clear();
    Type(form, form.TextMaxAlarm, "9");
    form.CmdSet();
    ASSERT_TRUE(wire.RunUntil([&] { return inst.values["30"] == 900 && !SettingsTransferPending; }, 30));
    wire.RunSeconds(3);
    EXPECT_EQ(form.StatusBarSSPanel->text().toStdString(), "   " + LanguageTexts(1702));
    EXPECT_EQ(wire.boxes.shown.size(), 1u);
    form.close();
}

// The operator is typing a minimum alarm, the cursor still in the field, when
// the periodic settings read brings the instrument's own new value (changed at
// its keys): the field keeps what was typed. How the edit ends decides what
// the field shows after the next read: left or Set, the typed value (Set sends
// it); Request or Refresh, the instrument's.
TEST_F(SetPHFormOnline, ATypedValueOutlastsTheSettingsReadsUntilItsEditEnds) {
    struct Case {
        const char* end;
        std::function<void(SetPHForm&)> ends;
        const char* shown;  // after the next read
        long atInstrument;
    };
    const Case cases[] = {
        {"left", [](SetPHForm& f) { f.TextMaxAlarm->setFocus(Qt::TabFocusReason); }, "6.55", 660},
        {"Set from its key", [](SetPHForm& f) { f.CmdSet(); }, "6.55", 655},
        {"Request from its key", [](SetPHForm& f) { f.CmdRequest(); }, "6.60", 660},
        {"Refresh from its key", [](SetPHForm& f) { f.CmdRefresh(); }, "6.60", 660},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        ResetEngine();
        Wire wire;
        TestSupport::LoadEnglishTexts();
        AddDevice(4, 9, "ZO642", "423");
        kvsim::PHInstrument& inst = wire.AddInstrument(9, "ZO642", "423");
        ASSERT_NE(wire.Open(4), nullptr);
        // The settings are read again every minute.
        Devices[4].ReqInstrSetting = -1;
        Devices[4].InstrSettingTime = 1;
        Registry::SelectedDevice = 4;
        SetPHForm form(4);
        QLineEdit* field = form.TextMinAlarm;
        const int minA = SetPHForm::Tag(field);
        ASSERT_TRUE(wire.RunUntil([&] { return T(field) == "6.00" && !SettingsTransferPending; }, 20));
        form.show();
        form.activateWindow();
        ASSERT_TRUE(PumpUntil([&] { return form.isActiveWindow(); }));
        form.SSTabDevice->setCurrentIndex(1);
        field->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(PumpUntil([&] { return field->hasFocus(); }));
        field->selectAll();
        field->insert("6.55");

        // A settings read brings a new value of the field's own setting.
        const auto readsOfIt = [&] {
            return std::count_if(inst.requests.begin(), inst.requests.end(),
                                 [](const std::string& r) { return r.find("GET31") != std::string::npos; });
        };
        inst.values["31"] = 660;
        ASSERT_TRUE(wire.RunUntil([&] { return CommandTable[4][minA].Value.ToDouble() == 6.6; }, 90));
        wire.RunSeconds(2);
        EXPECT_EQ(T(field), "6.55") << "the typed value gave way to the read";
        EXPECT_TRUE(field->hasFocus());

        c.ends(form);
        wire.RunUntil([&] { return !SettingsTransferPending; }, 30);
        const auto reads = readsOfIt();
        ASSERT_TRUE(wire.RunUntil([&] { return readsOfIt() > reads && !SettingsTransferPending; }, 90));
        wire.RunSeconds(2);
        EXPECT_EQ(T(field), c.shown);
        EXPECT_EQ(inst.values["31"], c.atInstrument);
        form.close();
    }
}
