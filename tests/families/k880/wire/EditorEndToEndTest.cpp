// The KV 880 settings editor against the simulated controller on a
// pseudo-terminal, through the real engine: it fills for a DO880/924 and a
// DO880/910 (no SMS column); three edits reach the instrument as a password
// and a SET each, then the read-back shows them; a change of the measure mode
// is noticed, sent alone, and lays the editor out for the new mode; a second
// hold relay at firmware 32 and a cross-field refusal are undone; the report
// is printed to PDF and exported as text. Pictures of the twelve pages are
// kept in the screenshots folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <set>

#include "ConnectRun.h"
#include "EngineReset.h"
#include "EntryEditorDriver.h"
#include "SimWire.h"
#include "WindowChecks.h"
#include "engine/ConnectionLife.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "families/common/editor/EntryControls.h"
#include "families/k880/DevKV880.h"
#include "families/k880/SetKV880Form.h"
#include "logs/ReportTables.h"
#include "logs/SettingsExport.h"
#include "logs/SettingsLines.h"
#include "platform/ReportPreview.h"
#include "registry/DeviceWindowFactory.h"
#include "registry/StoredFields.h"
#include "registry/NetworkTable.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"
#include "sim/KV880Instrument.h"

namespace {

constexpr int Dev = 4;

void ResetEngine() {
    TestSupport::ResetForDeviceWindows();
    TestSupport::LoadEnglishTexts();
}

using TestSupport::ShownText;

class K880EditorEndToEnd : public ::testing::Test {
protected:
    void TearDown() override {
        delete editor;
        AppClosing = -1;
        if (Devices[Dev].DeviceWindow) Devices[Dev].DeviceWindow->Unload();
        AppClosing = 0;
        QApplication::processEvents();
    }
    // A controller of the variant and firmware at address 5, its device
    // window open and its identification and work mode read.
    bool Connect(const std::string& variant, const std::string& firmware) {
        inst = &static_cast<kvsim::KV880Instrument&>(
            wire.sim.bus().Add(std::make_unique<kvsim::KV880Instrument>(5, variant, firmware)));
        auto db = Registry::OpenNetworkDatabase();
        db->Execute("INSERT INTO Network (Location, configured, InstrumentID, DeviceType, DeviceModel, enabled) "
                    "VALUES ('Plant', -1, 3, 'DO880', '" + variant + "', -1)");
        DeviceRecord& d = Devices[Dev];
        d.Configured = d.Enabled = -1;
        d.Address = 5;
        d.Commtype = 0;
        d.DeviceType = "DO880";
        d.DeviceModel = variant;
        d.Location = "Plant";
        d.InstrumentID = 3;
        d.DisplaySettingTime = 5;
        d.ParamReq1 = d.ParamReq2 = -1;
        d.MaxSamples = 2000;
        CommandTemplates[Dev][1] = {TemplateType::Identification, 2000, 25, "MDR", 25};
        CommandTemplates[Dev][2] = {TemplateType::Password, 2000, 16, "PWD", 43};
        if (!TestSupport::ConnectDevice(Dev)) {
            ADD_FAILURE() << "not connected";
            return false;
        }
        if (Global::CreateDeviceWindow("DO880", Dev, 0) != WindowOpenDone) {
            ADD_FAILURE() << "no device window";
            return false;
        }
        return wire.RunUntil([] { return !Devices[Dev].Version.empty(); }, 30);
    }
    // The editor opened as the settings command does, and filled from the instrument.
    bool OpenEditor() {
        editor = new SetKV880Form(Dev);
        editor->show();
        return Filled();
    }
    bool Filled() {
        const bool ok = wire.RunUntil(
            [&] {
                return editor->StatusBarSSPanel->text().toStdString() == "   " + LanguageTexts(1702) &&
                       !editor->Text.at(52)->text().isEmpty();
            },
            60);
        if (!ok) {
            std::string missing;
            for (int e = 1; e <= MaxCommandEntry; ++e)
                if (CommandTable[Dev][e].Requested != 0 && CommandTable[Dev][e].Valid == 0) missing += " " + std::to_string(e);
            ADD_FAILURE() << "not read:" << missing << " serial " << editor->LabelSerialNoID->text().toStdString()
                          << " 52 " << editor->Text.at(52)->text().toStdString() << " transfer " << SettingsTransferPending;
        }
        return ok;
    }
    // The SETs the instrument took since `from` (it takes one only just
    // after the password), without the blanks that fill the field.
    std::vector<std::string> SetsSince(size_t from) const {
        std::vector<std::string> sets;
        for (size_t i = from; i < inst->sets.size(); ++i)
            sets.push_back(inst->sets[i].substr(0, inst->sets[i].find_last_not_of(' ') + 1));
        return sets;
    }
    // Set given and the read-back shown: the button enabled again.
    bool SentAndReadBack() {
        editor->CmdInstrumentID[0]->click();
        return !editor->CmdInstrumentID[0]->isEnabled() &&
               wire.RunUntil([&] { return editor->CmdInstrumentID[0]->isEnabled(); }, 60) && Filled();
    }

    TestSupport::SimWire wire{ResetEngine, true};
    TestSupport::ScriptedCommonDialogs dialogs;
    kvsim::KV880Instrument* inst = nullptr;
    SetKV880Form* editor = nullptr;
};

}  // namespace

TEST_F(K880EditorEndToEnd, FillsSendsThreeEditsAndReadsThemBack) {
    ASSERT_TRUE(Connect("924", "32"));
    inst->SetValue("G06", 10);
    inst->SetValue("L00", 20);
    ASSERT_TRUE(OpenEditor()) << editor->StatusBarSSPanel->text().toStdString();
    SetKV880Form& f = *editor;
    EXPECT_EQ(ShownText(f.Text.at(52)), "10");
    EXPECT_EQ(ShownText(f.Text.at(133)), "20");
    EXPECT_EQ(f.LabelType->text().toStdString(), "KV 880");
    EXPECT_FALSE(f.windowTitle().contains("671")) << "titled for another family: " << f.windowTitle().toStdString();
    EXPECT_EQ(f.LabelModel->text().toStdString(), "924");
    EXPECT_EQ(f.LabelFirmware->text().toStdString(), "3.2");
    EXPECT_FALSE(f.SMSCheck.at(143)->isHidden());
    EXPECT_EQ(f.Combo.at(46)->currentIndex(), 0);
    EXPECT_EQ(f.getComboValue(106), static_cast<int>(inst->Value("O01")));
    for (int page = 0; page < 12; ++page) {
        f.SSTabDevice->setCurrentIndex(page);
        f.grab().save(QString::fromStdString(TestSupport::ScreenshotFolder() + "k880-settings-page-" +
                                             (page < 10 ? "0" : "") + std::to_string(page) + ".png"));
    }

    TestSupport::TypeInto(f, 52, "12");
    TestSupport::TypeInto(f, 91, "30");
    TestSupport::TypeInto(f, 133, "25");
    const size_t before = inst->sets.size();
    ASSERT_TRUE(SentAndReadBack());
    EXPECT_EQ(SetsSince(before), (std::vector<std::string>{"G06=+012", "C32=+030", "L00=+025"}));
    EXPECT_EQ(inst->refusedSets, 0);
    EXPECT_EQ(inst->Value("G06"), 12);
    EXPECT_EQ(inst->Value("C32"), 30);
    EXPECT_EQ(inst->Value("L00"), 25);
    EXPECT_EQ(ShownText(f.Text.at(91)), "30");
    for (int item : {52, 91, 133}) EXPECT_EQ(f.WorkTable.Row(item).Changed, 0) << item;
    EXPECT_TRUE(f.CmdInstrumentID[0]->isEnabled());
    EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;
}

// A SET the instrument refuses is told naming the setting as the editor
// captions it, not by its code.
TEST_F(K880EditorEndToEnd, ARefusedSetNamesTheSettingByItsCaption) {
    ASSERT_TRUE(Connect("924", "32"));
    inst->SetValue("G06", 10);
    inst->locked = {"G06"};
    ASSERT_TRUE(OpenEditor()) << editor->StatusBarSSPanel->text().toStdString();
    SetKV880Form& f = *editor;
    TestSupport::TypeInto(f, 52, "12");
    f.CmdInstrumentID[0]->click();
    ASSERT_TRUE(wire.RunUntil([&] { return !wire.boxes.shown.empty(); }, 60));
    const std::string name = "\"" + LanguageTexts(5391) + "\"";
    EXPECT_EQ(wire.boxes.shown[0].prompt, Set671::FormatMessage(LanguageTexts(7951), {name}));
    EXPECT_EQ(f.StatusBarSSPanel->text().toStdString(), "   " + Set671::FormatMessage(LanguageTexts(7953), {name}));
    EXPECT_EQ(ShownText(f.Text.at(52)), "10") << "the value the instrument kept";
}

// Neither the SMS column nor the mobile-phone error row is ever shown for a
// 910: not at the window's load, not while the answers of the error-action
// items come in during the first read, not once it is filled.
TEST_F(K880EditorEndToEnd, AMeasuringOnly910HasNoSMSColumn) {
    ASSERT_TRUE(Connect("910", "32"));
    editor = new SetKV880Form(Dev);
    editor->show();
    std::set<std::string> seen;
    const auto look = [&] {
        SetKV880Form& f = *editor;
        if (!f.CtrlLabel.at(153)->isHidden()) seen.insert("mobile-phone error row caption");
        for (QCheckBox* box : {f.AlarmRelayCheck.at(153), f.Cur22Check.at(153), f.Cur3_6Check.at(153),
                               f.HoldCheck.at(153), f.CleanCheck.at(153)})
            if (!box->isHidden()) seen.insert("mobile-phone error row box");
        for (int row = 143; row <= 160; ++row)
            if (!f.SMSCheck.at(row)->isHidden()) seen.insert("SMS box of row " + std::to_string(row));
        if (auto* heading = f.findChild<QLabel*>("SMSLabel"); !heading || !heading->isHidden())
            seen.insert("SMS heading");
    };
    look();
    const bool noSecondRelayAtOpen = editor->Combo.at(107)->count() == 0;
    wire.onTick = look;
    const bool identified = wire.RunUntil([&] { return !editor->LabelModel->text().isEmpty(); }, 30);
    EXPECT_EQ(editor->LabelModel->text().toStdString(), "910");
    const bool filled = identified && Filled();
    wire.onTick = nullptr;
    ASSERT_TRUE(filled);
    look();
    EXPECT_TRUE(seen.empty()) << "shown: " << *seen.begin();
    // The second relay's list offers no function, before the read and once
    // read: at most the instrument's own value as a number.
    const QComboBox* second = editor->Combo.at(107);
    EXPECT_TRUE(noSecondRelayAtOpen) << "no second relay as the editor opens";
    EXPECT_TRUE(second->count() == 0 || (second->count() == 1 && EntryControls::ShownValueWithoutItem(second)))
        << "no second relay";
}

// The Input page of a 910 whose input is a probe: the transmitter's address
// the instrument holds (+01) stays in its greyed field once the read has
// ended, as it showed while the settings came in, and still seconds later
// (the editor lays itself out again every second while it is idle). Relays 2
// to 4, which a 910 lacks and whose lists offer nothing, show the numbers the
// instrument answered.
TEST_F(K880EditorEndToEnd, A910ShowsTheTransmitterAddressItHoldsAndItsRelaysNumbers) {
    ASSERT_TRUE(Connect("910", "32"));
    inst->SetValue("I00", 0);
    inst->SetValue("I03", 1);
    for (const auto& [code, value] : {std::pair{"O02", 2}, std::pair{"O03", 0}, std::pair{"O04", 3}})
        inst->SetValue(code, value);
    // The work mode known, as the device window reads it: the editor opens
    // with the number formats of its fields.
    ASSERT_TRUE(wire.RunUntil([] { return CommandTable[Dev][46].Valid != 0; }, 30));
    editor = new SetKV880Form(Dev);
    editor->show();
    SetKV880Form& f = *editor;
    std::set<std::string> shownWhileRead;
    wire.onTick = [&] { shownWhileRead.insert(ShownText(f.Text.at(124))); };
    const bool filled = Filled();
    wire.onTick = nullptr;
    ASSERT_TRUE(filled);
    // The tick that dispatches the last answers ends the read.
    shownWhileRead.insert(ShownText(f.Text.at(124)));
    EXPECT_TRUE(shownWhileRead.count("01")) << "shown while the settings came in";
    const auto expectInputPage = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(f.getComboValue(123), 0) << "the input is a probe";
        EXPECT_EQ(ShownText(f.Text.at(124)), "01");
        EXPECT_FALSE(f.Text.at(124)->isEnabled());
        EXPECT_FALSE(f.CtrlLabel.at(124)->isEnabled());
        for (const auto& [entry, number] : {std::pair{107, "2"}, std::pair{108, "0"}, std::pair{109, "3"}})
            EXPECT_EQ(f.Combo.at(entry)->currentText().toStdString(), number) << "relay " << entry - 105;
    };
    expectInputPage("once read");
    wire.RunSeconds(3);
    expectInputPage("three seconds later");
    EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;
}

TEST_F(K880EditorEndToEnd, MeasureModeSentAloneAndTheEditorLaidOutAgain) {
    ASSERT_TRUE(Connect("924", "32"));
    ASSERT_TRUE(OpenEditor()) << editor->StatusBarSSPanel->text().toStdString();
    SetKV880Form& f = *editor;
    EXPECT_EQ(SetKV880Rules::FormatOf(ItemFormats880(), 78), "###0.###");
    TestSupport::TypeInto(f, 52, "15");
    f.Combo_GotFocus(46);
    f.Combo.at(46)->setCurrentIndex(2);
    ASSERT_FALSE(wire.boxes.shown.empty());
    EXPECT_EQ(wire.boxes.shown.back().prompt, LanguageTexts(5512));
    f.Combo_LostFocus(46);
    const size_t before = inst->sets.size();
    ASSERT_TRUE(SentAndReadBack());
    EXPECT_EQ(inst->Mode(), 2);
    EXPECT_EQ(SetsSince(before), (std::vector<std::string>{"G00=+0*tdS"}));
    EXPECT_EQ(f.Combo.at(46)->currentIndex(), 2);
    EXPECT_EQ(f.WorkTable.Row(52).Changed, -1) << "the other edit waits for the next Set";
    EXPECT_EQ(SetKV880Rules::FormatOf(ItemFormats880(), 78), "#0.00") << "laid out for TDS";
}

TEST_F(K880EditorEndToEnd, ASecondHoldRelayAndACrossFieldRefusalAreUndone) {
    ASSERT_TRUE(Connect("924", "32"));
    inst->SetValue("O01", 4);  // relay 1 holds
    inst->SetValue("O13", 20);
    inst->SetValue("O15", 15);
    ASSERT_TRUE(OpenEditor()) << editor->StatusBarSSPanel->text().toStdString();
    SetKV880Form& f = *editor;
    ASSERT_EQ(f.getComboValue(106), 4);
    wire.boxes.shown.clear();
    f.Combo_GotFocus(107);
    f.setComboValue(107, 4);
    f.Combo_LostFocus(107);
    ASSERT_FALSE(wire.boxes.shown.empty());
    EXPECT_EQ(wire.boxes.shown.back().prompt, Set671::FormatMessage(LanguageTexts(4091)));
    EXPECT_EQ(f.getComboValue(107), static_cast<int>(inst->Value("O02"))) << "back to the relay function read";
    EXPECT_EQ(f.WorkTable.Row(107).Changed, 0);

    // The maximum of analog output 1 below its value upon hold: refused, the text back.
    const std::string shown = ShownText(f.Text.at(114));
    TestSupport::TypeInto(f, 114, "10");
    EXPECT_EQ(ShownText(f.Text.at(114)), shown);
    EXPECT_NE(wire.boxes.shown.back().prompt.find(LanguageTexts(5600 + 116)), std::string::npos)
        << wire.boxes.shown.back().prompt;
    EXPECT_EQ(f.WorkTable.Row(114).Changed, 0);
}

TEST_F(K880EditorEndToEnd, ReportPrintedToPdfAndExportedAsText) {
    ASSERT_TRUE(Connect("924", "32"));
    inst->SetValue("G06", 10);
    // Numbers with decimals: the TDS factor (no pattern), a setpoint, the
    // hysteresis and the high alarm in the mS range, the alarm hysteresis.
    const std::pair<int, const char*> decimals[] = {{51, "0.65"}, {64, "1.41"}, {79, "0.05"}, {90, "1.80"}, {93, "0.05"}};
    for (const auto& [code, value] : {std::pair{"G05", 0.65}, {"b33", 1.41}, {"C12", 0.05}, {"C31", 1.8}, {"C34", 0.05}})
        inst->SetValue(code, value);
    ASSERT_TRUE(OpenEditor()) << editor->StatusBarSSPanel->text().toStdString();
    SetKV880Form& f = *editor;
    Global::PutItemStringsIntoMDB();  // as the start-up does
    const std::string pdf = TestSupport::ScreenshotFolder() + "k880-settings-report.pdf";
    std::remove(pdf.c_str());
    dialogs.printSetupAnswers.push_back(Platform::PrinterChoice::File(pdf));
    f.CmdInstrumentID[2]->click();
    // The preview prints into the file chosen; the program's printer is again
    // the one from before the choice.
    EXPECT_EQ(dialogs.currentPrinter.name, "Printer A");
    std::vector<std::string> lines;
    for (int i = 0; i <= Global::SettingsLinesLast; ++i)
        if (!Global::SettingsLines[i].empty()) lines.push_back(Global::SettingsLines[i]);
    Platform::ReportPreview* preview = f.SettingCrystalReport.Preview();
    ASSERT_NE(preview, nullptr) << (wire.boxes.shown.empty() ? "" : wire.boxes.shown.back().prompt);
    preview->printButton->click();
    preview->close();
    ASSERT_GT(lines.size(), 100u);
    const std::string g06 = Global::PadSettingsLabel(LanguageTexts(5652)) + "10";
    EXPECT_NE(std::find(lines.begin(), lines.end(), g06), lines.end());
    std::vector<std::string> withDecimals;
    for (const auto& [entry, value] : decimals) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(ShownText(f.Text.at(entry)), value);
        const std::string start = Global::PadSettingsLabel(LanguageTexts(5600 + entry)) + value;
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.rfind(start, 0) == 0 && (l.size() == start.size() || l[start.size()] == ' ');
        });
        ASSERT_NE(line, lines.end()) << "no line " << start;
        withDecimals.push_back(*line);
    }

    const std::string txt = wire.folder.File("Device04.txt");
    dialogs.saveAnswers.push_back(txt);
    ASSERT_TRUE(Reports::SaveSettingsToFile(Dev));
    const std::string saved = wire.folder.ReadFile("Device04.txt");
    EXPECT_NE(saved.find(LanguageTexts(5652)), std::string::npos);
    EXPECT_NE(saved.find(LanguageTexts(3515)), std::string::npos) << "the calibration block";

    const std::optional<std::string> text = TestSupport::PdfText(pdf);
    if (!text) GTEST_SKIP() << "pdftotext is not installed; the PDF text is not read back";
    const size_t at = text->find(LanguageTexts(5652));
    ASSERT_NE(at, std::string::npos) << *text;
    const std::string printed = text->substr(at, text->find('\n', at) - at);
    EXPECT_EQ(printed.substr(printed.find_last_of(' ') + 1), "10") << printed;
    EXPECT_EQ(TestSupport::LinesNotIn(withDecimals, *text, true), std::vector<std::string>{}) << *text;
}
