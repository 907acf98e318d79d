// The KV 671 windows offscreen: the device window (keys, pop-up menu, display
// by measure mode, logged samples), the options dialog, the special-options
// dialog and the remote keypad, driven through their methods and controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "EngineReset.h"
#include "SheetRows.h"
#include "TestSupport.h"
#include "WindowChecks.h"
#include "engine/ChangeMarks.h"
#include "engine/Core.h"
#include "engine/EngineState.h"
#include "engine/LifeHooks.h"
#include "engine/LifeState.h"
#include "engine/SerialClass.h"
#include "families/common/logs/EventLog.h"
#include "families/common/keypad/LCD.h"
#include "families/common/keypad/LcdSegmentDisplay.h"
#include "families/common/keypad/Remote.h"
#include "families/common/window/StatusPanel.h"
#include "families/k671/DevPH671.h"
#include "families/k671/MeasureMode671.h"
#include "families/k671/OptionPH671Form.h"
#include "families/k671/PH671Family.h"
#include "families/k671/ExtraOptions671Form.h"
#include "logs/DeviceLogFiles.h"
#include "logs/ReportTables.h"
#include "logs/SettingsLines.h"
#include "platform/Database.h"
#include "platform/Grid.h"
#include "platform/Workbook.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/NetConfig.h"
#include "registry/StoredFields.h"
#include "registry/WindowRegistry.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

using TestSupport::SheetRows;

namespace {

// The number shows up in several expected values below: the address is 4 + 10 = 14, the
// InstrumentID in the database is 3 and the proposed report file ends in 04.
constexpr int Dev = 4;

// Lists the high-priority queue before the low one, so the result is not the order of the calls
// when both are in use. Nothing is taken out; tests clear the buffers themselves when they want to
// see one step alone.
std::vector<std::string> Queued(int device = Dev) {
    std::vector<std::string> out;
    for (const auto& q : DeviceLinks[device].HighQueue()) out.push_back(q.Text);
    for (const auto& q : DeviceLinks[device].LowQueue()) out.push_back(q.Text);
    return out;
}

std::string Shown(const QLabel* l) { return l->text().toStdString(); }

// Runs the real windows against engine state that is filled by hand. Add prepares a device, Open
// creates its window through the registry, and Answer passes a reply through the window's own
// checks. What the windows send is read back from the queues, and message boxes are answered and
// recorded by boxes, so a test does not wait for a user.
class K671Windows : public ::testing::Test {
protected:
    // The reset comes first because the texts and the device added afterwards would otherwise be
    // wiped. The default device is a two-relay variant with firmware 31, so its table is nearly
    // complete.
    void SetUp() override {
        TestSupport::ResetForDeviceWindows();
        TestSupport::LoadEnglishTexts();
        WorkOnline = -1;
        Add(Dev, "DI671", "224");
    }
    // Windows go first, while the services and device records they use are still in place.
    // Clearing the services also drops handlers that refer to a test's local variables.
    void TearDown() override {
        TestSupport::CloseDeviceWindows();
        Registry::Services() = {};
        TestSupport::ResetEngineState();
    }
    // Sets up what the windows look for in three places: the device record, two command templates
    // and a row in the Network table. The display flags are switched on here, so a column that is
    // off in a test was switched off by the test or by the variant.
    static void Add(int device, const std::string& type, const std::string& variant, const std::string& version = "31") {
        DeviceRecord& d = Devices[device];
        d.Configured = d.Enabled = -1;
        d.Commtype = CommProtocol::Native;
        d.Address = static_cast<int16_t>(device + 10);
        d.DeviceType = type;
        d.DeviceModel = variant;
        d.Version = version;
        d.Location = "Plant";
        d.ParamReq1 = d.ParamReq2 = d.ParamReq3 = -1;
        d.DateShow = d.TimeShow = d.ParamReqShow1 = d.ParamReqShow2 = d.ParamReqShow3 = -1;
        d.MaxAlarmShow = d.MinAlarmShow = d.R1SetPointShow = d.R2SetPointShow = -1;
        d.DisplaySettingTime = 5;
        d.MaxSamples = 2000;
        d.LogTime = 30;
        d.EnableKeypad = d.SpecialKeypad = -1;
        WindowEntries[device].Title = LanguageTexts(6) + "  " + std::to_string(device);  // as the tree names it
        CommandTemplates[device][1] = {TemplateType::Identification, 2000, 25, "MDR", 25};
        // Without a password template the tests could not expect the PWD command that precedes
        // protected commands.
        CommandTemplates[device][2] = {TemplateType::Password, 2000, 16, "PWD", 43};
        auto db = Registry::OpenNetworkDatabase();
        db->Execute("INSERT INTO Network (Location, configured, InstrumentID, DeviceType, DeviceModel, enabled) "
                    "VALUES ('Plant', -1, ?, ?, ?, -1)",
                    {Platform::DbValue(device - 1), Platform::DbValue(type), Platform::DbValue(variant)});
    }
    // Returns null when the registry created another kind of window, so callers assert before
    // using it. The device record keeps the window; the pointer is good only until the window
    // closes.
    DevPH671* Open(int device = Dev) {
        EXPECT_EQ(Global::CreateDeviceWindow(Devices[device].DeviceType, static_cast<int16_t>(device), 0),
                  WindowOpenDone);
        return dynamic_cast<DevPH671*>(Devices[device].DeviceWindow.get());
    }
    // An answer as the engine hands it to the window, then marked changed.
    static bool Answer(DevPH671& w, int entry, const std::string& value) {
        // Works on a copy, so whatever valid does to the text stays out of the caller's string.
        // The entry is marked changed only when the answer is accepted.
        std::string v = value;
        const bool ok = w.valid(entry, v, w.NrOfDevice, true);
        if (ok) Core::MarkEntryChanged(w.NrOfDevice, entry);
        return ok;
    }
    static CommandEntry& E(int entry, int device = Dev) { return CommandTable[device][entry]; }

    // gtest builds a new fixture object for each test, so the folder, the clock and the recorded
    // boxes start out fresh and are released after TearDown.
    TestSupport::TempProgramFolder folder;
    TestSupport::ScopedManualClock clock;
    TestSupport::ScriptedMessageBoxes boxes;
};

// ---------------------------------------------------------------- device window

TEST_F(K671Windows, KeypadSendsTheInstrumentsKeys) {
    DevPH671* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Width(), 4400);
    EXPECT_EQ(w->Height(), 2700);
    // Button 10 is hidden, yet its command is still checked below: KeypadClick works by index and
    // does not ask whether the button can be seen.
    EXPECT_TRUE(w->SSCmdKeypad[10]->isHidden());
    struct Case {
        int button;
        const char* sent;  // nothing for ""
    };
    // Button 8 sends nothing. Button 11 is left out because it closes the window, which would end
    // the loop's use of w.
    for (const Case& c : {Case{0, "KDS"}, Case{1, "KCD"}, Case{2, "KUP"}, Case{3, "KRG"}, Case{4, "KST"},
                          Case{5, "KCL"}, Case{6, "KDW"}, Case{7, "KCF"}, Case{8, ""}, Case{9, "K02"},
                          Case{10, "K&%"}}) {
        // Cleared for each key, so the comparison sees one command and not the keys before it.
        DeviceLinks[Dev].ClearTxBuffers();
        w->KeypadClick(c.button);
        EXPECT_EQ(Queued(), c.sent[0] ? std::vector<std::string>{c.sent} : std::vector<std::string>{}) << c.button;
    }
    // w must not be used once the window is gone. QPointer turns null when the object is
    // destroyed, which makes the closing testable.
    QPointer<DevPH671> alive = w;
    w->KeypadClick(11);
    // Lets pending events run, so that a closing carried out through the event loop is finished
    // before the pointer is checked.
    QApplication::processEvents();
    EXPECT_FALSE(alive) << "the last key closes the window";
    EXPECT_EQ(Devices[Dev].DeviceWindowOpen, 0);
}

TEST_F(K671Windows, WindowsTakeTheNextCascadePlaceAndWrapAfterTheLast) {
    DevPH671* a = Open();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->IndexLoad, 1);
    Add(5, "FKV55", "124");
    DevPH671* b = Open(5);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->IndexLoad, 2);
    // With 31 held by the open window b, the next window gets 1 and not 32, although window a
    // still has place 1. Places may be shared; they decide a position and do not identify a
    // window.
    b->IndexLoad = 31;  // many windows were opened and closed meanwhile
    Add(6, "DI671", "212");
    DevPH671* c = Open(6);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->IndexLoad, 1) << "past the last place: the first again";
}

TEST_F(K671Windows, PopupMenuFollowsTheDeviceState) {
    DevPH671* w = Open();
    ASSERT_NE(w, nullptr);
    // The handler copies the menu state into this local by reference. It runs synchronously during
    // sendEvent, so the checks read the state of the current case.
    DevMenuState shown;
    Registry::Services().PopupDevMenu = [&](int16_t, const DevMenuState& m) { shown = m; };
    struct Case {
        // The first five values are what the test sets, the rest what the menu must show. There is
        // no column for Disable, since it simply follows enabled.
        int16_t online, enabled, connected, logs;
        bool full;
        bool connect, disconnect, enable, options, deviceLog, checked;
        bool dialogs, instrumentLog;
    };
    // The first two rows differ only in online and expect the same menu. Connect needs an enabled
    // device without a connection; options, dialogs and the instrument log need a connection; the
    // device log needs logging as well. The tick on it depends on the window being at its full
    // width.
    const Case cases[] = {
        {-1, 0, 0, -1, false, false, false, true, false, false, false, false, false},
        {0, 0, 0, -1, false, false, false, true, false, false, false, false, false},
        {-1, -1, 0, -1, false, true, false, false, false, false, false, false, false},
        {0, -1, 0, 0, false, true, false, false, false, false, false, false, false},
        {-1, -1, -1, 0, false, false, true, false, true, false, false, true, true},
        {-1, -1, -1, -1, true, false, true, false, true, true, true, true, true},
        {0, -1, -1, -1, false, false, true, false, true, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.online << c.enabled << c.connected << c.logs << c.full);
        WorkOnline = c.online;
        Devices[Dev].Enabled = c.enabled;
        Devices[Dev].Connected = c.connected;
        Devices[Dev].LogRequest = c.logs;
        // 9500 is the width with the log shown, 4400 the width the window opens with.
        w->SetWidth(c.full ? 9500 : 4400);
        QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        // The click goes to a label lying on the window, which shows that the menu opens from the
        // child controls too.
        QApplication::sendEvent(w->LCDMessagesLabel[0], &right);
        EXPECT_EQ(shown.connectEnabled, c.connect);
        EXPECT_EQ(shown.disconnectEnabled, c.disconnect);
        EXPECT_EQ(shown.enableEnabled, c.enable);
        EXPECT_EQ(shown.disableEnabled, c.enabled != 0);
        EXPECT_EQ(shown.optionsEnabled, c.options);
        EXPECT_EQ(shown.settingsEnabled, c.options);
        EXPECT_EQ(shown.deviceLogEnabled, c.deviceLog);
        EXPECT_EQ(shown.graphicLogEnabled, c.deviceLog);
        EXPECT_EQ(shown.deviceLogChecked, c.checked);
        EXPECT_EQ(shown.specialOptionsShown, c.dialogs);
        EXPECT_EQ(shown.remoteControlShown, c.dialogs);
        EXPECT_EQ(shown.instrumentLogShown, c.instrumentLog);
    }
}

TEST_F(K671Windows, DisplayFollowsTheMeasureModeAndPhComesBack) {
    DevPH671* w = Open();
    ASSERT_NE(w, nullptr);
    // Set by hand, as the answers below do not arrive over the serial line.
    Devices[Dev].Answering = -1;
    // The mode goes first because it fixes the scales and the number format with which the
    // readings after it are handled.
    ASSERT_TRUE(Answer(*w, 46, "0"));
    ASSERT_TRUE(Answer(*w, 1, "6.85"));
    ASSERT_TRUE(Answer(*w, 3, "21.5"));
    w->UpdateLCD();
    EXPECT_EQ(Shown(w->LabelsArray[0]), "6.85");
    EXPECT_EQ(Shown(w->LabelsArray[4]), "21.5");
    EXPECT_EQ(w->MeasureUnitFormat, "##0.00");

    // ORP: the mV reading becomes the main one; the pH and temperature hide.
    ASSERT_TRUE(Answer(*w, 46, "1"));
    ASSERT_TRUE(Answer(*w, 2, "-150"));
    w->UpdateLCD();
    EXPECT_EQ(w->MeasureUnitFormat, "####0");
    EXPECT_TRUE(w->LabelsArray[0]->isHidden());
    EXPECT_FALSE(w->LabelsArray[2]->isHidden());
    EXPECT_EQ(Shown(w->LabelsArray[2]), "-150");
    // In ORP mode the pH and temperature entries are taken out of polling, not just hidden. The
    // way back to pH has to restore both flags, or the labels would return with old readings.
    EXPECT_EQ(E(1).Requested, 0);
    EXPECT_EQ(E(3).Requested, 0);

    // Back in pH mode the pH and temperature are polled and shown again.
    ASSERT_TRUE(Answer(*w, 46, "0"));
    EXPECT_EQ(E(1).Requested, -1);
    EXPECT_EQ(E(3).Requested, -1);
    EXPECT_EQ(w->MeasureUnitFormat, "##0.00");
    // Checked without another UpdateLCD: the mode answer itself has to bring the label back.
    EXPECT_FALSE(w->LabelsArray[0]->isHidden());

    // The status word's message lines and the lamps.
    ASSERT_TRUE(Answer(*w, 7, "4405"));  // control on, alarm, setup view, hold mode
    w->UpdateLCD();
    w->UpdateLedsStatus();
    EXPECT_FALSE(w->LCDMessagesLabel[0]->isHidden());
    EXPECT_EQ(Shown(w->LCDMessagesLabel[0]), LanguageTexts(72));
    EXPECT_EQ(Shown(w->LCDMessagesLabel[1]), LanguageTexts(75));
    EXPECT_TRUE(w->LCDMessagesLabel[2]->isHidden());
    // indexOf returns -1 when the colour is not in the style sheet, so any other result means the
    // lamp has it. Bit 0 lights the control lamp and bit 2 the alarm lamp.
    EXPECT_NE(w->ControlRelayShape->styleSheet().indexOf("#00c000"), -1);
    EXPECT_NE(w->AlarmRelayShape->styleSheet().indexOf("#ff0000"), -1);
}


TEST_F(K671Windows, SamplesGoToTheSheetOfTheMeasureModeAndToTheGrid) {
    // Must be set before Open, since the window starts logging while it is created.
    Devices[Dev].LogRequest = -1;
    DevPH671* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(DeviceLogFiles[Dev].Logging, -1);
    EXPECT_EQ(DeviceLogFiles[Dev].SheetName, "") << "the measure mode is not known yet";
    w->NewLogRecord();
    // An empty grid has two heading rows, so the first sample lands in row 2 and one sample makes
    // three rows.
    EXPECT_EQ(w->LogGrid().Rows(), 2) << "no sheet: no sample";

    ASSERT_TRUE(Answer(*w, 46, "0"));
    EXPECT_EQ(DeviceLogFiles[Dev].SheetName, "PH671$");
    ASSERT_TRUE(Answer(*w, 1, "7.04"));
    ASSERT_TRUE(Answer(*w, 2, "-20.5"));
    ASSERT_TRUE(Answer(*w, 3, "25"));
    // The values are written in display units and multiplied by the scale to give what the
    // instrument sends: 0.5 at scale 100 becomes 50. The mode answer above must come first,
    // because it sets that scale. The cast cuts off fractions, which does no harm as these
    // products are whole numbers.
    for (const auto& [entry, value] : {std::pair<int, const char*>{52, "2"}, {53, "7"}, {64, "0.5"}, {58, "1"},
                                       {59, "8"}, {65, "0.75"}})
        ASSERT_TRUE(Answer(*w, entry, std::to_string(static_cast<int>(std::stod(value) * E(entry).Scale)))) << entry;
    w->NewLogRecord();
    auto rows = SheetRows(DeviceLogFiles[Dev].FileName, "PH671$", 9);
    ASSERT_EQ(rows.size(), 1u);
    // The first two columns, date and time, are skipped. The alarm columns are calculated from
    // setpoint and distance: 7 - 0.5 = 6.50 for the low alarm and 8 + 0.75 = 8.75 for the high
    // one. The setpoints 7.00 and 8.00 follow.
    EXPECT_EQ(std::vector<std::string>(rows[0].begin() + 2, rows[0].end()),
              (std::vector<std::string>{"7.04", "-20.5", "25.0", "6.50", "8.75", "7.00", "8.00"}));
    ASSERT_EQ(w->LogGrid().Rows(), 3);
    EXPECT_EQ(w->LogGrid().TextMatrix(2, 2), "7.04");
    EXPECT_EQ(w->LogGrid().TextMatrix(2, 8), "8.00");

    // ORP: its own sheet, with blanks in the grid's pH and temperature columns.
    ASSERT_TRUE(Answer(*w, 46, "1"));
    // The mode answer alone changes the sheet and reloads the grid. The ORP sheet is still empty,
    // so the grid drops to its two heading rows.
    EXPECT_EQ(DeviceLogFiles[Dev].SheetName, "ORP671$");
    EXPECT_EQ(w->LogGrid().Rows(), 2) << "the grid shows the ORP sheet";
    ASSERT_TRUE(Answer(*w, 2, "-150"));
    ASSERT_TRUE(Answer(*w, 53, "250"));
    w->NewLogRecord();
    rows = SheetRows(DeviceLogFiles[Dev].FileName, "ORP671$", 7);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][2], "-150");
    // The ORP sheet has seven columns, without pH and temperature, so the first setpoint is in
    // column 5 and not in column 7 as on the pH sheet.
    EXPECT_EQ(rows[0][5], "250");
    // The grid keeps its nine columns in both modes; the missing readings are filled with a blank
    // so that the others stay under their headings.
    EXPECT_EQ(w->LogGrid().TextMatrix(2, 2), " ");
    EXPECT_EQ(w->LogGrid().TextMatrix(2, 3), "-150");
    EXPECT_EQ(w->LogGrid().TextMatrix(2, 4), " ");

    // Back to pH: the grid shows the pH sheet's row again; columns by the options.
    ASSERT_TRUE(Answer(*w, 46, "0"));
    // Two heading rows plus the pH sample taken earlier, which was read back from its sheet.
    EXPECT_EQ(w->LogGrid().Rows(), 3);
    EXPECT_EQ(w->LogGrid().TextMatrix(2, 2), "7.04");
    // The column is narrowed to width 1 and not removed, so the column numbers used above stay the
    // same.
    EXPECT_EQ(w->LogGrid().ColWidth(3), 1) << "no mV column without NeedmVOnLog";
    EXPECT_EQ(w->LogGrid().TextMatrix(0, 4), LanguageTexts(4139) + " (\u00B0C)");

    // A full grid drops the sample and says so.
    Devices[Dev].MaxSamples = 1;
    w->NewLogRecord();
    EXPECT_FALSE(w->LabelFullLog->isHidden());
    EXPECT_EQ(SheetRows(DeviceLogFiles[Dev].FileName, "PH671$", 3).size(), 1u);
}

// ---------------------------------------------------------------- options

TEST_F(K671Windows, OptionsFollowTheVariantAndTheMeasureMode) {
    Add(6, "DI671", "910", "20");
    Add(7, "FKV55", "112");
    Add(8, "DI671", "212");
    struct Case {
        int device;
        std::vector<int> disabled;
    };
    // Variant 910 has no alarm or relay columns, so boxes 5 to 8 are off. 112 has one relay and
    // loses box 6, the minimum alarm, and box 8, the relay-2 setpoint. 212 keeps them all.
    for (const Case& c : {Case{6, {5, 6, 7, 8}}, Case{7, {6, 8}}, Case{8, {}}}) {
        SCOPED_TRACE(c.device);
        OptionPH671Form dlg(static_cast<int16_t>(c.device), Devices[c.device].DeviceType);
        for (int i = 0; i < 9; ++i) {
            const bool lacking = std::find(c.disabled.begin(), c.disabled.end(), i) != c.disabled.end();
            EXPECT_EQ(dlg.CheckSheetParameter[static_cast<size_t>(i)]->isEnabled(), !lacking) << i;
            // Being disabled is not enough: Add switched these columns on, and a box left ticked
            // would carry that setting on although the user could not change it.
            if (lacking) EXPECT_FALSE(dlg.CheckSheetParameter[static_cast<size_t>(i)]->isChecked()) << i;
        }
        EXPECT_FALSE(dlg.CheckSheetParameter[9]->isChecked()) << "remarks";
        EXPECT_TRUE(dlg.InstrSetReqFrame->isHidden());
    }

    // While open, a change of the measure mode switches the pH and temperature boxes.
    pH671Code::InitDevEngine(Dev);
    // The mode must be known and valid before the dialog is built, or there would be no defined pH
    // state from which to change.
    E(46).Value = Variant(0);
    E(46).Valid = -1;
    OptionPH671Form dlg(Dev, "DI671");
    EXPECT_EQ(Devices[Dev].OptionsWindowOpen, -1);
    EXPECT_TRUE(dlg.DisplayCheck[0]->isEnabled());
    E(46).Value = Variant(1);
    // Applies the change while the dialog is open; its boxes must follow at once, without being
    // opened again.
    pH671Code::ApplyMeasureModeChange(Dev);
    EXPECT_FALSE(dlg.DisplayCheck[0]->isEnabled());
    EXPECT_FALSE(dlg.CheckSheetParameter[4]->isEnabled());
    // The mV reading exists in both modes, so its box stays available.
    EXPECT_TRUE(dlg.DisplayCheck[1]->isEnabled());
}

TEST_F(K671Windows, OptionsKeepOneLogColumnAndCheckTheSamplesBeforeOk) {
    DeviceRecord& r = Devices[Dev];
    // Clears the columns one by one and leaves R2SetPointShow at the -1 from Add. That makes box 8
    // the only column ticked, the state in which it may not be unticked.
    r.DateShow = r.TimeShow = r.ParamReqShow1 = r.ParamReqShow2 = r.ParamReqShow3 = 0;
    r.MaxAlarmShow = r.MinAlarmShow = r.R1SetPointShow = 0;
    OptionPH671Form dlg(Dev, "DI671");
    ASSERT_TRUE(dlg.CheckSheetParameter[8]->isChecked());
    // Unticking raises the signal that shows the message and ticks the box again, so the effect
    // can be checked right after this call.
    dlg.CheckSheetParameter[8]->setChecked(false);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, LanguageTexts(4205));
    EXPECT_TRUE(dlg.CheckSheetParameter[8]->isChecked()) << "the last column stays ticked";

    // A samples box that is no number: a message and the dialog stays open.
    boxes.shown.clear();
    // The dialog has to be visible first, or the check that it stays open would prove nothing.
    dlg.show();
    dlg.TextLogSamples->setText("abc");
    dlg.CmdProgSetClick(0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    // rfind with position 0 tests whether the message begins with the text; something may follow
    // it.
    EXPECT_EQ(boxes.shown[0].prompt.rfind(LanguageTexts(688), 0), 0u);
    EXPECT_TRUE(dlg.isVisible());
    // 2000 is the value from Add: a refused OK must not change the record.
    EXPECT_EQ(r.MaxSamples, 2000);

    // OK writes the family's own flags and lays out the display.
    dlg.TextLogSamples->setText("500");
    dlg.CheckSpecialKeypad->setChecked(false);
    dlg.DisplayCheck[1]->setChecked(true);
    dlg.CheckSheetParameter[3]->setChecked(true);
    dlg.CmdProgSetClick(0);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(r.MaxSamples, 500);
    EXPECT_EQ(r.SpecialKeypad, 0);
    EXPECT_EQ(r.NeedmVOnLCD, -1);
    // Box 3 on the sheet sets two fields, this one and ParamReqShow2, while the display box sets
    // NeedmVOnLCD. The mV column therefore needs both fields to agree.
    EXPECT_EQ(r.NeedmVOnLog, -1);
    EXPECT_EQ(r.ParamReqShow2, -1);
}

// ---------------------------------------------------------------- special options

TEST_F(K671Windows, AlarmListInItsOrder) {
    pH671Code::InitDevEngine(Dev);
    Special671Form dlg(Dev, "224");
    EXPECT_EQ(Devices[Dev].SpecialWindowOpen, -1);
    // The constructor queues this request, so tests that look at later commands clear the buffers
    // first.
    EXPECT_EQ(Queued(), std::vector<std::string>{"GETC00"}) << "control asked for at once";
    struct Case {
        int word;
        std::string model;
        std::vector<int> texts;
    };
    const Case cases[] = {
        {0, "224", {4165}},
        {0x8000, "224", {4167}},
        {0x0100, "910", {4395}},
        {0x0600, "224", {4159, 4160}},
        {0x8400, "224", {4167, 4160}},
    };
    for (const Case& c : cases) {
        // The model is changed while the dialog built for 224 is open. The list must therefore
        // take the variant from the device record and not from the constructor's argument.
        Devices[Dev].DeviceModel = c.model;
        E(8).Value = Variant(c.word);
        // LoadInformation goes by the Changed flag, so a new value has to be marked or the list
        // would keep the previous alarms.
        E(8).Changed = -1;
        dlg.LoadInformation();
        // One more than the alarms, for the blank line at the top. The assertion stops before item
        // is called for lines that do not exist.
        ASSERT_EQ(dlg.AlarmList->count(), static_cast<int>(c.texts.size()) + 1) << c.word;
        EXPECT_EQ(dlg.AlarmList->item(0)->text(), " ");
        for (size_t i = 0; i < c.texts.size(); ++i)
            EXPECT_EQ(dlg.AlarmList->item(static_cast<int>(i) + 1)->text().toStdString(),
                      "    " + LanguageTexts(c.texts[i]));
    }
}

TEST_F(K671Windows, ManualCommandsOfTheSpecialOptions) {
    pH671Code::InitDevEngine(Dev);
    // The password is sent with four digits, so 7 becomes PWD0007.
    Devices[Dev].Password = 7;
    Special671Form dlg(Dev, "224");
    DeviceLinks[Dev].ClearTxBuffers();
    // HOLD twice before the next status word queues one HLD.
    dlg.Special671CmdClick(0);
    // Calls the method directly, so the second request gets through although the button is already
    // disabled. The pending flag has to stop it, not the button.
    dlg.Special671CmdClick(0);
    EXPECT_EQ(Queued(), (std::vector<std::string>{"PWD0007", "HLD"}));
    EXPECT_FALSE(dlg.Special671Cmd[0]->isEnabled());
    EXPECT_EQ(dlg.StatusBarSSPanel->ForeColour(), StatusColour::Red);
    // A new status word ends the wait: the flag is cleared and the button comes back. Without that
    // HOLD could be sent once per dialog.
    E(7).Changed = -1;
    dlg.LoadInformation();
    EXPECT_TRUE(dlg.Special671Cmd[0]->isEnabled());
    EXPECT_EQ(dlg.HoldRequestPending, 0);
    DeviceLinks[Dev].ClearTxBuffers();
    for (int i : {1, 2, 7}) dlg.Special671CmdClick(i);
    // The queue holds the three commands alone, with no second PWD in front of them.
    EXPECT_EQ(Queued(), (std::vector<std::string>{"CLS", "CLP", "RST"}));

    // Without the special keypad allowed, the keys are off.
    Devices[Dev].SpecialKeypad = 0;
    Special671Form locked(Dev, "224");
    for (int i : {0, 1, 2, 7}) EXPECT_FALSE(locked.Special671Cmd[static_cast<size_t>(i)]->isEnabled()) << i;
    EXPECT_EQ(locked.SpecialKeypadFrame->title().toStdString(), LanguageTexts(4201));

    // A 910 before firmware 20 keeps no event log.
    Add(6, "DI671", "910", "19");
    // 19 and 20 stand on either side of the level from which a 910 has an event log, the same one
    // that adds r00 to r03 to its setup codes.
    Special671Form old910(6, "910");
    EXPECT_FALSE(old910.AM671NoEventsLabel->isHidden());
    EXPECT_TRUE(old910.SpecialCmd[0]->isHidden());
    Devices[6].Version = "20";
    Special671Form new910(6, "910");
    EXPECT_TRUE(new910.AM671NoEventsLabel->isHidden());
}

TEST_F(K671Windows, PrivilegedCommandsNeedTheDebugMode) {
    pH671Code::InitDevEngine(Dev);
    {
        // Built while DebugMode is off and destroyed at the end of the block, before the mode
        // changes; the second dialog is created with it on.
        Special671Form plain(Dev, "224");
        EXPECT_TRUE(plain.PrivilegedFrame->isHidden());
        EXPECT_FALSE(plain.Special671Cmd[3]->isEnabled());
        EXPECT_FALSE(plain.Special671Cmd[4]->isEnabled());
    }
    DebugMode = -1;
    Special671Form dlg(Dev, "224");
    dlg.show();
    EXPECT_FALSE(dlg.PrivilegedFrame->isHidden());
    EXPECT_FALSE(dlg.Special671Cmd[3]->isEnabled()) << "no serial number typed";
    // Six characters are one too few, so Write stays off; the seventh enables it. This keeps an
    // incomplete serial number from being sent.
    dlg.SerNoMaskEdBox->setText("123456");
    EXPECT_FALSE(dlg.Special671Cmd[3]->isEnabled());
    dlg.SerNoMaskEdBox->setText("1234567");
    EXPECT_TRUE(dlg.Special671Cmd[3]->isEnabled());

    // Write and Clear Log go out at once, each after the device password.
    DeviceLinks[Dev].ClearTxBuffers();
    dlg.Special671CmdClick(3);
    // Three steps in a fixed order: the password opens the write, the number is written, and SNR
    // asks for it so that the display shows what the instrument really stored.
    EXPECT_EQ(Queued(), (std::vector<std::string>{"PWD0000", "C*!1234567", "SNR"})) << "the serial number read back";
    DeviceLinks[Dev].ClearTxBuffers();
    dlg.Special671CmdClick(4);
    EXPECT_EQ(Queued(), (std::vector<std::string>{"PWD0000", "K&%"}));

    // A typed command goes out as it is, its answer shown once; control
    // characters are refused.
    DeviceLinks[Dev].ClearTxBuffers();
    EXPECT_FALSE(dlg.Special671Cmd[5]->isEnabled());
    // A carriage return inside the text would make two commands out of one. The whole text is
    // refused and nothing is queued, not even the part before it.
    dlg.MnemonicText->setText("RST\rHLD");
    dlg.Special671CmdClick(5);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(boxes.shown.back().prompt, LanguageTexts(4396));
    dlg.MnemonicText->setText("RST");
    EXPECT_TRUE(dlg.Special671Cmd[5]->isEnabled());
    dlg.Special671CmdClick(5);
    ASSERT_EQ(DeviceLinks[Dev].HighQueue().size(), 1u);
    EXPECT_EQ(DeviceLinks[Dev].HighQueue().front().Text, "RST");
    // The code links the command to entry 161, where its answer is stored and from where the
    // dialog picks it up. The test fills that entry by hand.
    EXPECT_EQ(DeviceLinks[Dev].HighQueue().front().Code, 161);
    E(161).Value = Variant("12.3");
    E(161).Valid = -1;
    Devices[Dev].Address = 5;
    dlg.LoadInformation();
    // The answer is shown as a telegram: a two-digit address, a start character, the text and an
    // end character. The expected text is built from two literals because a hexadecimal escape
    // takes as many digits as follow: "\x0212.3" would swallow the 12.
    EXPECT_EQ(dlg.ResponseText->toPlainText().toStdString(), std::string("05\x02") + "12.3\x03");
    // Clearing Valid is what makes the answer appear once; otherwise the next LoadInformation
    // would show it again.
    EXPECT_EQ(E(161).Valid, 0);
    DebugMode = 0;
}

TEST_F(K671Windows, EventsLogRequestSwitchesControlOffFirst) {
    pH671Code::InitDevEngine(Dev);
    Special671Form dlg(Dev, "224");
    // The dialog opens on the event log, tab 1. Tab 0 holds the alarms and tab 2 the manual
    // commands, and the meaning of the three buttons depends on the tab in front.
    EXPECT_EQ(dlg.SpecialSSTab->currentIndex(), 1);
    EXPECT_FALSE(dlg.SpecialCmd[1]->isEnabled()) << "Save waits for an event log";
    EXPECT_FALSE(dlg.SpecialCmd[2]->isEnabled());

    // Control off (or not known): only the request.
    DeviceLinks[Dev].ClearTxBuffers();
    dlg.SpecialCmdClick(0);
    // Entry 51 has no valid value yet, and an unknown control state is treated like control off:
    // no question and no SET command.
    EXPECT_EQ(Queued(), std::vector<std::string>{"EVF"});
    EXPECT_TRUE(boxes.shown.empty());

    // Control on: asked; No sends nothing, Yes switches it off around the request.
    E(51).Value = Variant(1);
    // Value and Valid are both needed; with Valid at 0 the 1 would be ignored and the question
    // would not appear.
    E(51).Valid = -1;
    DeviceLinks[Dev].ClearTxBuffers();
    // The reply must be scripted before the click, because the box is answered within the call.
    boxes.Answer(Platform::IdNo);
    dlg.SpecialCmdClick(0);
    EXPECT_TRUE(Queued().empty());
    // The second button, No, is the default, so pressing Enter does not switch the control off.
    EXPECT_EQ(boxes.shown.back().style, Platform::MbYesNo | Platform::MbExclamation | Platform::MbDefaultButton2);
    boxes.Answer(Platform::IdYes);
    dlg.SpecialCmdClick(0);
    // Control goes off before the event log is requested, and GETC00 in between refreshes the
    // known state. The order counts: with EVF first the request would reach the instrument while
    // it is still controlling.
    EXPECT_EQ(Queued(), (std::vector<std::string>{"PWD0000", "SETC00+0OFF ", "GETC00", "EVF"}));
    // Remembers that control was switched off for the log. The remote keypad test below shows the
    // other half: closing the keypad switches control on again and clears this flag.
    EXPECT_EQ(Special::EventLogRequest(Dev).EventLogControlOff, -1);
    EXPECT_EQ(Special::EventLogRequest(Dev).ControlOnNoticePending, -1);

    // The answer lists the events and offers Save and Print; the tabs decide after.
    Special::EventLogCount = 2;
    Global::SettingsLines[0] = "second";
    Global::SettingsLines[1] = "first";
    dlg.DisplayLogRecords();
    ASSERT_EQ(dlg.LoggingRecList->count(), 2);
    EXPECT_EQ(dlg.LoggingRecList->item(0)->text(), "second");
    EXPECT_TRUE(dlg.SpecialCmd[1]->isEnabled());
    // On the manual commands there is nothing to request, save or print.
    dlg.TabClick(2);
    EXPECT_FALSE(dlg.SpecialCmd[1]->isEnabled());
    EXPECT_FALSE(dlg.SpecialCmd[0]->isEnabled());
    // The alarm list can be saved and printed but not requested, so button 0 stays off here.
    dlg.TabClick(0);
    EXPECT_TRUE(dlg.SpecialCmd[2]->isEnabled());
    EXPECT_FALSE(dlg.SpecialCmd[0]->isEnabled());
    dlg.TabClick(1);
    // Back on the event log, Save is on because events have been listed; at the start of the test
    // the same tab had it off.
    EXPECT_TRUE(dlg.SpecialCmd[1]->isEnabled());
}

TEST_F(K671Windows, AlarmReportSavedAsText) {
    pH671Code::InitDevEngine(Dev);
    Global::PutItemStringsIntoMDB();
    TestSupport::ScriptedCommonDialogs dialogs;
    Special671Form dlg(Dev, "224");
    // The value 1 sets bit 0, which lists the single alarm text 4150 that the file and the table
    // are checked for.
    E(8).Value = Variant(1);
    E(8).Changed = -1;
    dlg.LoadInformation();
    dlg.SpecialSSTab->setCurrentIndex(0);
    dlg.TabClick(0);

    // Save: the name proposed, a chosen name with another extension written as text.
    dialogs.saveAnswers.push_back(folder.File("list.doc"));
    dlg.SpecialCmdClick(1);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    const std::string proposed = dialogs.requests[0].fileName;
    // The proposed name carries the device number with two digits, 04 for device 4.
    EXPECT_EQ(proposed, QDir::currentPath().toStdString() + "/Alarms04.txt") << "in the current folder";
    const std::string saved = folder.ReadFile("list.txt");
    EXPECT_NE(saved.find("    " + LanguageTexts(4150)), std::string::npos) << saved;
    EXPECT_NE(saved.find(LanguageTexts(4061)), std::string::npos) << "the report's caption";
    const auto rows = Platform::Database::Open(folder.File("Network.mdb"))->Query("SELECT LineNo, Line FROM Settings");
    ASSERT_EQ(rows.size(), 3u) << "the dated line, the blank line and the alarm";
    // The dated line has no line number, which sets it apart from the lines of the list.
    EXPECT_TRUE(rows[0][0].IsNull());
    EXPECT_EQ(rows[1][1].ToText(), " ");
    EXPECT_EQ(rows[2][1].ToText(), "    " + LanguageTexts(4150));
    EXPECT_TRUE(boxes.shown.empty());

    // Print with the printer choice cancelled shows nothing.
    dialogs.printSetupAnswers.push_back(std::nullopt);
    dlg.SpecialCmdClick(2);
    EXPECT_EQ(dlg.EventsCrystalReport.Preview(), nullptr);
    // On the manual-commands tab neither does anything.
    dlg.SpecialSSTab->setCurrentIndex(2);
    // Tab 2 has nothing to save, so the number of file dialogs asked for stays at the one from
    // before.
    dlg.SpecialCmdClick(1);
    EXPECT_EQ(dialogs.requests.size(), 1u);
}

TEST_F(K671Windows, ExportFileNameChangesOnlyTheFileNamesExtension) {
    struct Case {
        const char* chosen;
        const char* used;
    };
    for (const Case& c : {Case{"/tmp/Reports/list.doc", "/tmp/Reports/list.txt"},
                          Case{"/tmp/My.Reports/list.doc", "/tmp/My.Reports/list.txt"},
                          Case{"/tmp/ALARMS03.TXT", "/tmp/ALARMS03.TXT"},
                          Case{"C:\\My.Reports\\list.doc", "C:\\My.Reports\\list.txt"},
                          Case{"/tmp/My.Reports/list", "/tmp/My.Reports/list.txt"}})
        EXPECT_EQ(Special671Form::ExportFileName(c.chosen), c.used) << c.chosen;
}

// ---------------------------------------------------------------- remote keypad

TEST_F(K671Windows, RemoteKeypadSessionAndItsEnd) {
    DevPH671* w = Open();
    ASSERT_NE(w, nullptr);
    Devices[Dev].Answering = -1;
    std::vector<std::vector<int>> timers;
    // The hook records its calls in a local list. It holds a reference to that list, so it has to
    // be removed before the test returns, as the last lines do.
    LifeHooks::SetTimerIntervals = [&](int a, int b, int c) { timers.push_back({a, b, c}); };
    LifeHooks::SerialManagerInterval = [] { return 20; };
    E(46).Value = Variant(0);
    Devices[Dev].NeedmVOnLCD = 0;
    // Stands for the ordinary polling that a session has to pause and then restore. The value is
    // set before the keypad is created, because that is when the flags are saved.
    E(60).Requested = -1;
    // A status left over from an earlier session, 3, which is shown as text 4199 at the first
    // refresh.
    KeypadStates[Dev].RemoteControlLCDStatus = 3;
    DeviceLinks[Dev].ClearTxBuffers();
    {
        // The inner block is the session: the constructor starts it, and everything checked after
        // the block must hold once the keypad object is destroyed.
        RemoteControl keypad(Dev, "224", PH671Family::RemoteKeypad());
        EXPECT_EQ(Devices[Dev].KeypadWindowOpen, -1);
        // Only the second interval is given a value, 300, which speeds up the display polling; the
        // other two are passed as -1.
        EXPECT_EQ(timers, (std::vector<std::vector<int>>{{-1, 300, -1}}));
        EXPECT_EQ(Queued(), std::vector<std::string>{"LCD"});
        EXPECT_EQ(E(60).Requested, 0);
        // The status word and the display image stay in polling while the rest pauses, so the line
        // is free for the keypad.
        EXPECT_EQ(E(7).Requested, -1);
        EXPECT_EQ(E(10).Requested, -1);
        EXPECT_EQ(E(1).Requested, 0);
        EXPECT_TRUE(KeypadStates[Dev].WaitForLCDResponse);
        EXPECT_EQ(keypad.windowTitle().toStdString(), Set671::FormatMessage(" " + LanguageTexts(4211), {Dev}));

        // The status carried over shows at once; good answers bring the display back.
        keypad.LoadInformation();
        EXPECT_FALSE(keypad.VirtualLCDText->isHidden());
        EXPECT_EQ(keypad.VirtualLCDText->text().toStdString(), LanguageTexts(4199));
        // The display not answering: text 4198 shows whole, wrapped in the box
        // over the display (a picture of the window is kept in the build folder).
        keypad.SetVirtualLCDStatus(2);
        const QLabel* status = keypad.VirtualLCDText;
        EXPECT_EQ(status->text().toStdString(), LanguageTexts(4198));
        // Calculates the space the wrapped text needs in the label's font and compares it with the
        // label's inside, so a longer translation or a smaller box fails here.
        const QRect needed = status->fontMetrics().boundingRect(status->contentsRect(), Qt::AlignCenter | Qt::TextWordWrap,
                                                                status->text());
        EXPECT_TRUE(status->contentsRect().contains(needed))
            << needed.width() << "x" << needed.height() << " in " << status->contentsRect().width() << "x"
            << status->contentsRect().height();
        keypad.grab().save(QString::fromStdString(TestSupport::ScreenshotFolder() + "remote-keypad-4198.png"));
        // Goes back to the status carried over, so that the good answers below have something to
        // clear.
        keypad.SetVirtualLCDStatus(3);
        auto* display = dynamic_cast<LcdSegmentDisplay*>(keypad.Picture1);
        ASSERT_NE(display, nullptr);
        for (int n = 0; n < LCD::Segments; ++n) EXPECT_TRUE(display->Lit(n)) << "all lit before the first image";
        // The image is 20 bytes with one bit per segment, lowest bit first: 0x05 lights segments 0
        // and 2 and leaves 1 dark. The string is built by length because it is full of zero bytes,
        // at which a literal would end.
        std::string segments(20, '\0');
        segments[0] = 0x05;  // segments 0 and 2
        // The checksum goes behind the 20 bytes; valid checks the answer with it, so an image
        // changed here needs the sum worked out again.
        const std::string answer = segments + static_cast<char>(LCD::Checksum(segments));
        // Several good answers arrive before the text over the display is expected to go.
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(Answer(*w, 10, answer));
        keypad.LoadInformation();
        EXPECT_TRUE(keypad.VirtualLCDText->isHidden());
        // An accepted image is not drawn by itself; the display still has its previous picture
        // until this call.
        display->DrawNextImage();
        EXPECT_TRUE(display->Lit(0));
        EXPECT_FALSE(display->Lit(1));
        EXPECT_TRUE(display->Lit(2));

        // While open the device window shows dashes on grey.
        w->UpdateLCD();
        w->UpdateLedsStatus();
        // Readings are not polled during a session, so the device window shows dashes and not
        // values that have gone stale.
        EXPECT_EQ(Shown(w->LabelsArray[0]), "----");

        // A key: sent, and the status line waits for the display.
        DeviceLinks[Dev].ClearTxBuffers();
        keypad.KeyClick(2);
        EXPECT_EQ(Queued(), std::vector<std::string>{"KUP"});
        EXPECT_EQ(keypad.StatusBarSSPanel->text().toStdString(), " " + LanguageTexts(4172));
        // A key press makes the shown image out of date, so the keypad waits for a new one before
        // the status line may change.
        EXPECT_TRUE(KeypadStates[Dev].WaitForLCDResponse);

        // Closing with button 8 after an event-log request switched control off.
        Special::EventLogRequest(Dev).EventLogControlOff = -1;
        DeviceLinks[Dev].ClearTxBuffers();
        keypad.KeyClick(8);
        // KeyClick(8) ends the session itself, before the object leaves the block; the destructor
        // that follows must cope with a session already closed.
        EXPECT_EQ(Devices[Dev].KeypadWindowOpen, 0);
    }
    // The first interval comes from the hook above, which returns 20; the other two go back to
    // 1000.
    EXPECT_EQ(timers.back(), (std::vector<int>{20, 1000, 1000}));
    EXPECT_EQ(E(60).Requested, -1) << "the flags come back";
    // In pH mode the mV reading is polled only when the display wants it, and NeedmVOnLCD was set
    // to 0 before the session.
    EXPECT_EQ(E(2).Requested, 0) << "pH mode without the mV on the display";
    EXPECT_EQ(E(10).Requested, 0);
    EXPECT_EQ(Special::EventLogRequest(Dev).EventLogControlOff, 0);
    const auto queued = Queued();
    ASSERT_GE(queued.size(), 4u);
    EXPECT_EQ(queued[0], "PWD0000");
    // Switches control on again, after the password, and the GETC00 at the end of the queue reads
    // the state back. Other requests may lie between them, which is why the length is checked as a
    // minimum.
    EXPECT_EQ(queued[1], "SETC00+0*On ");
    EXPECT_EQ(queued.back(), "GETC00");
    // The queue was cleared before the closing key, so a KUP here would mean that the earlier key
    // had been sent a second time.
    EXPECT_EQ(std::count(queued.begin(), queued.end(), "KUP"), 0);
    LifeHooks::SetTimerIntervals = nullptr;
    LifeHooks::SerialManagerInterval = nullptr;
}

}  // namespace
