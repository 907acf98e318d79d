// The conductivity settings editor end to end: the engine against the
// simulated controllers on a pseudo-terminal. A DA820 223 editor fills from
// what was read; two edits reach the instrument as a password and a SET each
// with no read after them; Request reads every setting again; a relay band
// past an alarm stops Set with nothing sent; another controller's range
// answers leave the editor's units alone; a range change empties the ten
// boxes and shows the output page. From the network tree the report is
// printed into a PDF file and saved as text; the pages are kept as pictures.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

#include "ECFixture.h"
#include "EditorReport.h"
#include "EngineReset.h"
#include "PlantTree.h"
#include "WindowChecks.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "engine/SerialClass.h"
#include "families/ec/SetECForm.h"
#include "logs/SettingsLines.h"
#include "platform/CommonDialog.h"
#include "registry/NetworkTree.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

using namespace ECTest;

namespace {

std::string T(const QLineEdit* e) { return e->text().toStdString(); }
const auto Type = TestSupport::LeaveAfterTyping<SetECForm>;

bool Is(const std::string& request, const char* mnemonic) {
    return TestSupport::RequestCommand(request).rfind(mnemonic, 0) == 0;
}
using TestSupport::SetsWithPassword;

bool Filled(const SetECForm& f) {
    return !T(f.FloatTextBox.at(56)).empty() && !T(f.FloatTextBox.at(68)).empty() &&
           f.MaskEdBoxTime->hasAcceptableInput() && f.LabelCalibration.at(15)->text() != "-";
}

class ECEditorEndToEnd : public ::testing::Test {
protected:
    void TearDown() override {
        TestSupport::CloseDeviceWindows();
        Registry::SelectedDevice = 0;
        LanguageTexts.Clear();
    }
};

}  // namespace

TEST_F(ECEditorEndToEnd, EditsSentWithoutReadBackRequestRelayRefusalAndRangeChange) {
    Wire wire;
    TestSupport::LoadEnglishTexts();
    kvsim::ECInstrument& inst = wire.AddInstrument(7, "DA820", "223");
    kvsim::ECInstrument& other = wire.AddInstrument(8, "DA820", "223");
    other.SetRange(3);  // mS
    AddDevice(2, 7, "DA820", "223");
    AddDevice(3, 8, "DA820", "223");
    ASSERT_NE(wire.Open(2), nullptr);
    ASSERT_NE(wire.Open(3), nullptr);
    Registry::SelectedDevice = 2;
    {
        // The first editor reads what was never read.
        SetECForm first(2);
        ASSERT_TRUE(wire.RunUntil([&] { return Filled(first); }, 30));
        first.close();
    }
    // Opened again, it fills from the command table within a second.
    SetECForm f(2);
    EXPECT_EQ(Devices[2].SettingsWindow, &f);
    ASSERT_TRUE(wire.RunUntil([&] { return Filled(f); }, 1.05));
    EXPECT_EQ(T(f.FloatTextBox.at(56)), "1000") << "range 2: whole uS";
    EXPECT_EQ(f.LabelUnits.at(56)->text().toStdString(), "uS");
    EXPECT_EQ(T(f.FloatTextBox.at(67)), "1800");
    EXPECT_EQ(T(f.FloatTextBox.at(51)), "2.00");
    EXPECT_EQ(T(f.MaskEdBoxTime), "09:30");
    EXPECT_EQ(T(f.MaskEdBoxDate), "14/03/2026");
    EXPECT_EQ(f.RangeCombo->currentIndex(), 1);
    EXPECT_EQ(f.LabelCalibration.at(15)->text().toStdString(), "1.000");
    for (int page = 0; page < f.SSTabDevice->count(); ++page) {
        f.SSTabDevice->setCurrentIndex(page);
        f.grab().save(QString::fromStdString(TestSupport::ScreenshotFolder() + "ec-settings-DA820223-" +
                                             std::to_string(page) + ".png"));
    }

    // The other controller's range answers leave this editor in its own range.
    ASSERT_TRUE(wire.RunUntil([&] { return CommandTable[3][49].Valid != 0; }, 30));
    wire.RunSeconds(3);
    f.LoadInformation();
    EXPECT_EQ(f.LabelUnits.at(67)->text().toStdString(), "uS");
    EXPECT_EQ(ECCode::SettingsRangeOf(3).unit, "mS");

    // Relay 1 (high, with hysteresis) set above the maximum alarm: Set says
    // the value is not valid and sends nothing.
    Type(f, f.FloatTextBox.at(56), "1900.4");
    ASSERT_EQ(T(f.FloatTextBox.at(56)), "1900");
    ASSERT_EQ(CommandTable[2][56].State, 2);
    TestSupport::ExpectSetRefused(wire, inst.requests, [&] { f.CmdSet(); });
    EXPECT_EQ(CommandTable[2][56].Value.ToDouble(), 1000) << "a refused Set stores nothing";

    // Two valid edits: a password and a SET each, and no settings read after them.
    Type(f, f.FloatTextBox.at(56), "1100");
    Type(f, f.FloatTextBox.at(67), "1850");
    wire.boxes.shown.clear();
    inst.requests.clear();
    f.CmdSet();
    EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;
    EXPECT_FALSE(f.CmdInstrumentID[0]->isEnabled());
    ASSERT_TRUE(wire.RunUntil([&] { return inst.values["12"] == 1100 && inst.values["30"] == 1850; }, 20));
    wire.RunSeconds(3);
    EXPECT_EQ(SetsWithPassword(inst.requests), (std::vector<std::string>{"12", "30"}))
        << ::testing::PrintToString(inst.requests);
    EXPECT_EQ(std::count_if(inst.requests.begin(), inst.requests.end(), [](const std::string& r) { return Is(r, "GET"); }),
              0)
        << ::testing::PrintToString(inst.requests);
    EXPECT_EQ(inst.refusedSets, 0);
    // Both acknowledged: the line says they were sent and Set is back.
    EXPECT_EQ(f.StatusBarSSPanel->text().toStdString(), "   " + LanguageTexts(7956));
    EXPECT_TRUE(f.CmdInstrumentID[0]->isEnabled());

    // Request reads every setting of the model again.
    inst.requests.clear();
    f.CmdRequest();
    ASSERT_TRUE(wire.RunUntil([&] { return !SettingsTransferPending && f.CmdInstrumentID[0]->isEnabled(); }, 40));
    EXPECT_EQ(f.StatusBarSSPanel->text().toStdString(), "   " + LanguageTexts(1702));
    const size_t gets =
        std::count_if(inst.requests.begin(), inst.requests.end(), [](const std::string& r) { return Is(r, "GET"); });
    EXPECT_GE(gets, 39u) << ::testing::PrintToString(inst.requests);
    EXPECT_EQ(T(f.FloatTextBox.at(56)), "1100");

    // A range change: the ten boxes empty, the range marked, the output page shown.
    wire.boxes.shown.clear();
    f.SSTabDevice->setCurrentIndex(1);
    f.FieldFocusIn(f.RangeCombo);
    f.RangeCombo->setCurrentIndex(2);
    f.FieldFocusOut(f.RangeCombo);
    EXPECT_EQ(CommandTable[2][49].State, 2);
    for (int e : SetECForm::RangeBoxes) EXPECT_EQ(T(f.FloatTextBox.at(e)), "") << e;
    EXPECT_EQ(f.LabelUnits.at(56)->text().toStdString(), "mS");
    EXPECT_EQ(f.SSTabDevice->currentIndex(), 2);
    ASSERT_EQ(wire.boxes.shown.size(), 1u);
    EXPECT_EQ(wire.boxes.shown[0].prompt, LanguageTexts(758));
    // The engine's refreshes keep the range chosen and the emptied boxes.
    wire.RunSeconds(3);
    EXPECT_EQ(f.RangeCombo->currentIndex(), 2);
    EXPECT_EQ(T(f.FloatTextBox.at(56)), "");
    f.close();
    EXPECT_EQ(Devices[2].SettingsWindowOpen, 0);
}

// A Set from each page of the editor: once every SET of it was acknowledged
// the status line says the settings were sent, Set is back, and the line
// stays so while the polling goes on (the last command sent being a SET
// until the next poll went out once turned it back to "sending").
TEST_F(ECEditorEndToEnd, EverySetPathEndsWithTheSettingsSent) {
    struct Edit {
        int entry;
        const char* text;
        const char* code;
        double sent;
    };
    struct Case {
        const char* page;
        int tab;
        std::vector<Edit> edits;
    };
    const std::vector<Case> cases{
        {"control", 1, {{51, "2.50", "05", 250}, {70, "7", "33", 7}}},
        {"analog output", 2, {{74, "1900", "42", 1900}}},
        {"date, time and cleaning", 3, {{79, "48", "72", 48}}},
        {"relays: both setpoints", 5, {{56, "990", "12", 990}, {62, "800", "22", 800}}},
        {"relays: setpoint and alarm", 5, {{56, "1100", "12", 1100}, {67, "1850", "30", 1850}}},
    };
    Wire wire;
    TestSupport::LoadEnglishTexts();
    kvsim::ECInstrument& inst = wire.AddInstrument(7, "DA820", "223");
    AddDevice(2, 7, "DA820", "223");
    ASSERT_NE(wire.Open(2), nullptr);
    Registry::SelectedDevice = 2;
    SetECForm f(2);
    ASSERT_TRUE(wire.RunUntil([&] { return Filled(f); }, 30));
    // The reads after the connect are over before the first edit.
    ASSERT_TRUE(wire.RunUntil([&] { return f.CmdInstrumentID[0]->isEnabled() && !DeviceLinks[2].HasQueued(); }, 20));
    const std::string sent = "   " + LanguageTexts(7956);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        f.SSTabDevice->setCurrentIndex(c.tab);
        for (const Edit& e : c.edits) {
            QLineEdit* box = f.FloatTextBox.count(e.entry) ? f.FloatTextBox.at(e.entry) : f.IntegerTextBox.at(e.entry);
            Type(f, box, e.text);
        }
        inst.requests.clear();
        f.CmdSet();
        EXPECT_FALSE(f.CmdInstrumentID[0]->isEnabled());
        ASSERT_TRUE(wire.RunUntil(
            [&] {
                return std::all_of(c.edits.begin(), c.edits.end(),
                                   [&](const Edit& e) { return inst.values[e.code] == e.sent; });
            },
            20))
            << ::testing::PrintToString(inst.requests);
        ASSERT_TRUE(wire.RunUntil([&] { return f.StatusBarSSPanel->text().toStdString() == sent; }, 10))
            << f.StatusBarSSPanel->text().toStdString();
        // Past the next polls of the readings, the line still says so.
        const size_t polled = inst.requests.size();
        ASSERT_TRUE(wire.RunUntil([&] { return inst.requests.size() >= polled + 8; }, 20));
        EXPECT_EQ(f.StatusBarSSPanel->text().toStdString(), sent) << ::testing::PrintToString(inst.requests);
        EXPECT_TRUE(f.CmdInstrumentID[0]->isEnabled());
    }
    f.close();
}

// The family reads nothing back after Set: a SET the instrument refuses is
// still told at once, the field showing the value the instrument kept, and a
// value it acknowledged is its value (the report and the log show it, not "-").
TEST_F(ECEditorEndToEnd, ARefusedSetIsToldAtOnceAndAnAcknowledgedValueStaysValid) {
    Wire wire;
    TestSupport::LoadEnglishTexts();
    kvsim::ECInstrument& inst = wire.AddInstrument(7, "DA820", "223");
    AddDevice(2, 7, "DA820", "223");
    ASSERT_NE(wire.Open(2), nullptr);
    Registry::SelectedDevice = 2;
    SetECForm f(2);
    ASSERT_TRUE(wire.RunUntil([&] { return Filled(f); }, 30));
    ASSERT_TRUE(f.PutECSettings(2));
    const std::vector<std::string> before(Global::SettingsLines.begin(), Global::SettingsLines.end());

    inst.locked = {"12"};  // relay 1's setpoint (1000) cannot be changed
    Type(f, f.FloatTextBox.at(56), "1100");
    Type(f, f.FloatTextBox.at(67), "1850");
    wire.boxes.shown.clear();
    f.CmdSet();
    ASSERT_TRUE(wire.RunUntil([&] { return !wire.boxes.shown.empty(); }, 10)) << "the refusal is not told";
    EXPECT_EQ(inst.refusedSets, 1);
    const std::string name = "\"" + f.SettingCaption(56) + "\"";
    EXPECT_EQ(wire.boxes.shown[0].prompt, Set671::FormatMessage(LanguageTexts(7951), {name}));
    EXPECT_EQ(T(f.FloatTextBox.at(56)), "1000") << "the field shows the value the instrument kept";
    EXPECT_EQ(f.StatusBarSSPanel->text().toStdString(), "   " + Set671::FormatMessage(LanguageTexts(7953), {name}));
    wire.RunSeconds(3);
    EXPECT_EQ(wire.boxes.shown.size(), 1u) << "told once";
    EXPECT_EQ(T(f.FloatTextBox.at(67)), "1850");

    // Both setpoints valid with the instrument's values: the report differs
    // from the one before only in relay 2's setpoint.
    EXPECT_EQ(CommandTable[2][56].Valid, -1);
    EXPECT_EQ(CommandTable[2][56].Value.ToDouble(), 1000);
    EXPECT_EQ(CommandTable[2][67].Valid, -1);
    ASSERT_TRUE(f.PutECSettings(2));
    std::vector<std::string> changed;
    for (size_t i = 0; i < before.size(); ++i)
        if (Global::SettingsLines[i] != before[i]) changed.push_back(Global::SettingsLines[i]);
    ASSERT_EQ(changed.size(), 1u) << ::testing::PrintToString(changed);
    EXPECT_NE(changed[0].find("1850"), std::string::npos) << changed[0];
    f.close();
}

// The report of a DA820 223 from the tree's settings row: printed into the
// PDF file chosen in the print dialog, saved as text, every line in both.
TEST_F(ECEditorEndToEnd, ReportPrintedAndSavedFromTheTree) {
    Wire wire;
    const std::string pdf = wire.folder.File("ec-settings-report.pdf");
    TestSupport::ScriptedCommonDialogs dialogs;
    TestSupport::PlantTree plant;
    wire.AddInstrument(7, "DA820", "223");
    NetForm* net = TestSupport::ConnectFromTree(plant, dialogs, "DA820", "223", 7, wire.folder.File("Plant EC.xlsx"));
    ASSERT_NE(net, nullptr);
    const std::vector<std::string> lines = TestSupport::PrintAndSaveFromTree(
        wire, dialogs, *net, 1, [](SettingsEditorBase& f) {
            const auto* ec = dynamic_cast<SetECForm*>(&f);
            return ec && Filled(*ec);
        }, pdf,
        wire.folder.File("Device01.txt"));
    // The heading, every setting of the variant and the calibration block (an
    // empty line of the heading not counted), values in the range's unit.
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    ASSERT_EQ(lines.size(), 42u) << all;
    for (const auto& [text, value] : {std::pair<int, const char*>{568, "1800 uS"}, {569, "200 uS"}, {611, "1.000"}})
        EXPECT_NE(all.find(Global::PadSettingsLabel(LanguageTexts(text)) + value), std::string::npos) << value;
    if (!TestSupport::CheckReportFiles(lines, wire.folder.ReadFile("Device01.txt"), pdf, "ec-settings-report.pdf"))
        GTEST_SKIP() << "pdftotext is not installed; the PDF text is not read back";
}
