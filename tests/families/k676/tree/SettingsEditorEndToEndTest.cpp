// The KV 676 settings editor opened from the main window against the simulated
// controller on a pseudo-terminal: the settings read and shown on every page
// for the probe plugged in and the variant, the remote mode on while the editor
// is open, a refused box, the probe-mode question, and a probe swapped while
// the editor is open. Pictures of every page are kept in the build folder.
#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QTimeEdit>

#include "K676TreeFixture.h"
#include "families/common/editor/EditorControls.h"
#include "logs/ReportTables.h"
#include "logs/SettingsLines.h"
#include "platform/CommonDialog.h"
#include "platform/ReportPreview.h"
#include "families/k676/SetPH676Form.h"
#include "families/k676/SettingsWorkTable676.h"
#include "platform/MessageBox.h"

namespace {

using namespace K676Tree;

// Pictures of the shown pages (the second channel's page is hidden).
void KeepPages(SetPH676Form& dlg, const std::string& probe) {
    const char* names[] = {"general", "channel", "", "hold", "outputs", "inputs", "cleaning"};
    for (int page = 0; page < 7; ++page) {
        if (page == 2) continue;
        dlg.SSTabDevice->setCurrentIndex(page);
        QApplication::processEvents();
        Keep(dlg, "k676-settings-" + probe + "-" + names[page] + ".png");
    }
    dlg.SSTabDevice->setCurrentIndex(0);
}

bool Sent(const kvsim::Instrument& kv, const std::string& request, size_t from = 0) {
    const auto log = Requests(kv, from);
    return std::find(log.begin(), log.end(), request) != log.end();
}

std::string Status(const SetPH676Form& dlg) { return dlg.StatusBarSSPanel->text().toStdString(); }

// Set, Refresh, Print, Save and Load: the buttons that wait for the settings.
bool CommandsEnabled(const SetPH676Form& dlg, bool enabled) {
    for (int i : {0, 1, 2, 5, 6})
        if (dlg.CmdInstrumentID[static_cast<size_t>(i)]->isEnabled() != enabled) return false;
    return true;
}

class K676SettingsEditor : public K676FromTheTree {
protected:
    kvsim::Instrument* sim = nullptr;
    // Opens the editor of slot 1 from the menu and runs `act` in it.
    void OpenEditor(NetForm& net, std::function<void(SetPH676Form&)> act) {
        bool shown = false;
        WhenShown<SetPH676Form>(
            [act](SetPH676Form& dlg) {
                act(dlg);
                if (dlg.isVisible()) dlg.close();  // also after a failed assertion
            },
            &shown);
        Select(net, 1);
        frame->MenuItem("smnuSettings")->trigger();
        EXPECT_TRUE(shown);
    }
    bool Filled(SetPH676Form& dlg, double seconds = 60) {
        const bool filled = wire.RunUntil([&] { return dlg.settingsShown; }, seconds);
        if (!filled) {
            // What kept the editor from filling: the status and the settings never read.
            std::string missing;
            for (int e = pH676Code::FirstSetupEntry; e <= pH676Code::LastSetupEntry; ++e) {
                const CommandEntry& c = CommandTable[1][e];
                if (c.State != 0 && c.Valid == 0) missing += " " + c.CodeText.ToText();
            }
            std::string tail;
            if (sim) {
                const auto log = Requests(*sim);
                for (size_t i = log.size() > 30 ? log.size() - 30 : 0; i < log.size(); ++i) tail += " " + log[i];
            }
            ADD_FAILURE() << Status(dlg) << "; not read:" << missing << "; last requests:" << tail;
            dlg.close();
        }
        return filled;
    }
    // The KV676/0540 at address 5 with a pH probe and setpoint 1 ON/OFF low on
    // pH at 7, its hysteresis inside the editor's range (one outside would be
    // corrected as a pending edit and sent too), connected from the tree.
    NetForm* ConnectWithSetpoint(kvsim::KV676Instrument& kv) {
        kv.wordB = 0x0400u;
        kv.Put("C10", "+0***OOLO");
        kv.Put("C11", "+0000007");
        kv.Put("C12", "+000000.5");
        NetForm* net = Start("0540", 5);
        if (!net || !Connect(*net, 1)) return nullptr;
        return wire.RunUntil([] { return State(1).probeParamsLoaded; }, 30) ? net : nullptr;
    }
    // That controller connected and its editor open, the settings shown and
    // the commands enabled; `act` runs in the editor.
    void InTheShownEditor(const std::function<void(kvsim::KV676Instrument&, SetPH676Form&)>& act) {
        auto& kv = Controller(5, "0540");
        sim = &kv;
        NetForm* net = ConnectWithSetpoint(kv);
        ASSERT_NE(net, nullptr);
        OpenEditor(*net, [&](SetPH676Form& dlg) {
            ASSERT_TRUE(Filled(dlg));
            ASSERT_TRUE(wire.RunUntil([&] { return CommandsEnabled(dlg, true); }, 10)) << Status(dlg);
            act(kv, dlg);
        });
    }
};

TEST_F(K676SettingsEditor, APHProbeOnTheLargerVariant) {
    auto& kv = Controller(5, "0540");
    sim = &kv;
    kv.wordB = 0x0400u;  // remote control enabled: with remote mode on the status reads 0
    NetForm* net = Start("0540", 5);
    ASSERT_NE(net, nullptr);
    ASSERT_NE(Connect(*net, 1), nullptr);
    ASSERT_TRUE(wire.RunUntil([] { return State(1).probeParamsLoaded; }, 30));
    const int password = kv.password;
    size_t opened = 0;
    OpenEditor(*net, [&](SetPH676Form& dlg) {
        opened = kv.requests.size();
        EXPECT_NE(Status(dlg).find(LanguageTexts(1700)), std::string::npos) << Status(dlg);
        EXPECT_FALSE(dlg.CmdInstrumentID[0]->isEnabled());
        ASSERT_TRUE(Filled(dlg));
        ASSERT_TRUE(wire.RunUntil([&] { return Status(dlg).find(LanguageTexts(1702)) != std::string::npos; }, 5))
            << Status(dlg);
        std::string rem;
        for (const auto& r : Requests(kv))
            if (r.rfind("REM", 0) == 0) rem += " " + r;
        EXPECT_TRUE(kv.remote) << "remote mode on while the editor is open:" << rem << " password " << Devices[1].Password;
        ASSERT_TRUE(wire.RunUntil([&] { return dlg.CmdInstrumentID[0]->isEnabled(); }, 10)) << "Set once remote";
        EXPECT_EQ(dlg.GCheckBox[1]->checkState(), Qt::Checked);
        EXPECT_EQ(dlg.windowTitle().indexOf("671"), -1) << dlg.windowTitle().toStdString();
        EXPECT_NE(dlg.windowTitle().indexOf("KV676"), -1) << dlg.windowTitle().toStdString();
        EXPECT_NE(dlg.G_Picker[0]->text().indexOf(QString::number(dlg.G_Picker[0]->date().year())), -1)
            << "the year in four digits: " << dlg.G_Picker[0]->text().toStdString();

        // The pH frame with the probe's constants, the probe's names and the variant's outputs.
        EXPECT_FALSE(dlg.Ch1Frames[17]->isHidden());
        EXPECT_TRUE(dlg.Ch1Frames[0]->isHidden());
        EXPECT_TRUE(dlg.Ch1Frames[16]->isHidden());
        EXPECT_EQ(dlg.mainParamName, "pH");
        EXPECT_EQ(dlg.mainParamFormat, "###0.00");
        EXPECT_EQ(dlg.tempParamFormat, "###0.0");
        EXPECT_EQ(dlg.Ch1Values[0]->text().toStdString(), "30") << "calibration timeout";
        EXPECT_TRUE(dlg.Ch1CheckBox[0]->isChecked());
        EXPECT_EQ(dlg.Ch1Values[1]->text().toStdString(), "0.5") << "temperature offset";
        EXPECT_FALSE(dlg.Ch1Combo[3]->isHidden()) << "buffer group";
        EXPECT_EQ(dlg.Ch1ProbeInfo[5]->text().toStdString(), kv.Field("F01"));
        EXPECT_EQ(dlg.Ch1Labels[10]->text().toStdString(), "CAL LINE 1");
        EXPECT_TRUE(dlg.OCombo[0]->isEnabled()) << "four analog outputs";
        EXPECT_FALSE(dlg.OCombo[5]->isHidden()) << "five relays";
        EXPECT_TRUE(dlg.OCombo[6]->isEnabled());
        EXPECT_TRUE(dlg.OCombo[21]->isEnabled()) << "output 4 filled";
        EXPECT_EQ(dlg.Ch1Combo[4]->count(), 2) << "pH and temperature";
        EXPECT_EQ(dlg.Ch1Labels[49]->text().toStdString(), "N/A");

        // A refused box turns red with its range and keeps the focus.
        dlg.SSTabDevice->setCurrentIndex(3);
        QApplication::processEvents();
        dlg.HValue->setFocus();
        dlg.HValue->setText("150");
        dlg.CmdInstrumentID[4]->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(EditorControls::MarkedRefused(dlg.HValue));
        EXPECT_EQ(dlg.HValue->toolTip().toStdString(), "Please enter a numeric value between 0 and 99");
        EXPECT_EQ(QApplication::focusWidget(), dlg.HValue);
        EXPECT_TRUE(wire.boxes.shown.empty()) << "no message box";
        dlg.HValue->setText("98.6");
        dlg.CmdInstrumentID[4]->setFocus();
        QApplication::processEvents();
        EXPECT_FALSE(EditorControls::MarkedRefused(dlg.HValue));
        EXPECT_EQ(dlg.HValue->text().toStdString(), "99");
        EXPECT_EQ(pH676Code::SettingsWorkTable(1).Row(423).EditedValue.ToText(), "99");

        // Nothing changed but that: Set goes on; an unchanged editor says there is nothing to set.
        EXPECT_TRUE(dlg.HasChangedSettings());
        KeepPages(dlg, "ph");
        dlg.CmdInstrumentID[3]->click();
    });
    EXPECT_TRUE(Sent(kv, "REM" + std::string(5 - std::to_string(password).size(), '0') + std::to_string(password) + "Onn"));
    ASSERT_TRUE(wire.RunUntil([&] { return !kv.remote; }, 10)) << "remote mode off after the editor closed";
    EXPECT_GT(opened, 0u);
}

TEST_F(K676SettingsEditor, ConductivityProbesThenOxygenOnTheSmallerVariant) {
    auto& kv = Controller(3, "0320", kvsim::Probe676::EC20);
    kv.wordB = 0x0400u;
    NetForm* net = Start("0320", 3);
    ASSERT_NE(net, nullptr);
    ASSERT_NE(Connect(*net, 1), nullptr);
    ASSERT_TRUE(wire.RunUntil([] { return State(1).probeParamsLoaded; }, 30));
    OpenEditor(*net, [&](SetPH676Form& dlg) {
        ASSERT_TRUE(Filled(dlg));
        // Conductivity with the salinity modes: the EC frame and the compact information tabs.
        EXPECT_FALSE(dlg.Ch1Frames[0]->isHidden());
        EXPECT_FALSE(dlg.probeInfoTab->isHidden());
        EXPECT_TRUE(dlg.Ch1Frames[1]->isHidden());
        EXPECT_EQ(dlg.Ch1Combo[26]->count(), 6);
        EXPECT_EQ(dlg.Ch1Combo[25]->count(), 7) << "the conductivity resolutions";
        EXPECT_EQ(dlg.Ch1Values[85]->text().toStdString(), "1") << "K cell";
        EXPECT_FALSE(dlg.OCombo[0]->isEnabled()) << "two analog outputs";
        EXPECT_TRUE(dlg.OCombo[4]->isHidden()) << "three relays";
        EXPECT_FALSE(dlg.OCombo[16]->isEnabled()) << "output 3 not filled";
        KeepPages(dlg, "ec");

        // The probe swapped while the editor is open: the pages blank and reload.
        kv.Plug(kvsim::Probe676::EC22);
        ASSERT_TRUE(wire.RunUntil([&] { return !dlg.settingsShown; }, 15));
        EXPECT_EQ(dlg.Ch1Values[85]->text().toStdString(), "-----");
        ASSERT_TRUE(Filled(dlg));
        EXPECT_EQ(dlg.Ch1Combo[26]->count(), 3) << "no salinity modes";

        kv.Plug(kvsim::Probe676::DO);
        ASSERT_TRUE(wire.RunUntil([&] { return !dlg.settingsShown; }, 15));
        ASSERT_TRUE(Filled(dlg));
        EXPECT_FALSE(dlg.Ch1Frames[16]->isHidden());
        EXPECT_TRUE(dlg.Ch1Frames[0]->isHidden());
        EXPECT_EQ(dlg.Ch1Combo[20]->currentIndex(), 1) << "measure mode DO_Conc";
        EXPECT_EQ(dlg.Ch1Combo[21]->count(), 2) << "mg/L and ppm";
        EXPECT_EQ(dlg.mainParamFormat, "###0.00");
        EXPECT_EQ(dlg.Ch1Values[73]->text().toStdString(), "5") << "average samples";
        EXPECT_TRUE(dlg.Ch1Values[70]->text() == "-----" && !dlg.Ch1CheckBox[9]->isChecked())
            << "a calibration timeout of 0 is off";

        // A measure-mode change asks; No puts the selector back and sends nothing.
        const size_t before = kv.requests.size();
        wire.boxes.Answer(Platform::IdNo);
        dlg.Ch1Combo[20]->setCurrentIndex(0);
        ASSERT_EQ(wire.boxes.shown.size(), 1u);
        EXPECT_EQ(wire.boxes.shown[0].title, "Are you sure you want to continue ?");
        EXPECT_EQ(wire.boxes.shown[0].prompt.rfind("You are trying to change the measure mode of the probe.", 0), 0u);
        EXPECT_EQ(dlg.Ch1Combo[20]->currentIndex(), 1);
        EXPECT_TRUE(dlg.settingsShown);
        wire.RunUntil([] { return false; }, 1);
        EXPECT_FALSE(Sent(kv, "UPD", before));
        KeepPages(dlg, "do");
        dlg.CmdInstrumentID[3]->click();
    });
}

// The commands of the controller's edit transactions, without values and checksums.
std::vector<std::string> TransactionMnemonics(const kvsim::KV676Instrument& kv) {
    std::vector<std::string> out;
    for (const std::string& c : kv.transaction) out.push_back(c.substr(0, c.rfind("SET", 0) == 0 ? 6 : 3));
    return out;
}

// A value typed into a page's box, and the box left.
void Type(SetPH676Form& dlg, int page, QLineEdit* box, const char* text) {
    dlg.SSTabDevice->setCurrentIndex(page);
    QApplication::processEvents();
    box->setFocus();
    box->setText(text);
    dlg.CmdInstrumentID[4]->setFocus();
    QApplication::processEvents();
}

TEST_F(K676SettingsEditor, ASetpointTypedInTheEditorIsWrittenSavedAndShown) {
    auto& kv = Controller(5, "0540");
    sim = &kv;
    NetForm* net = ConnectWithSetpoint(kv);
    ASSERT_NE(net, nullptr);
    OpenEditor(*net, [&](SetPH676Form& dlg) {
        ASSERT_TRUE(Filled(dlg));
        ASSERT_TRUE(wire.RunUntil([&] { return dlg.CmdInstrumentID[0]->isEnabled(); }, 10)) << "Set once remote";
        QLineEdit* value = dlg.Ch1Values[10];
        ASSERT_TRUE(value->isEnabled());
        EXPECT_EQ(value->text().toStdString(), "7.00");

        Type(dlg, 1, value, "7.5");
        ASSERT_FALSE(EditorControls::MarkedRefused(value));
        ASSERT_TRUE(dlg.HasChangedSettings());

        dlg.CmdInstrumentID[0]->click();
        EXPECT_FALSE(dlg.CmdInstrumentID[0]->isEnabled()) << "Set waits for the transaction";
        EXPECT_TRUE(dlg.isSetting());
        ASSERT_TRUE(wire.RunUntil([&] { return kv.saves == 1 && !dlg.isSetting(); }, 30)) << Status(dlg);
        EXPECT_EQ(TransactionMnemonics(kv), (std::vector<std::string>{"UPD", "SETC11", "SAV"}));
        ASSERT_EQ(kv.sets.size(), 1u);
        EXPECT_EQ(kv.sets[0].substr(0, 15), "SETC11+000007.5");
        EXPECT_EQ(kv.Field("C11"), "+000007.5");

        // The value is the controller's now, and Set is offered again with nothing new to set.
        ASSERT_TRUE(wire.RunUntil([&] { return dlg.CmdInstrumentID[0]->isEnabled(); }, 10)) << Status(dlg);
        EXPECT_EQ(pH676Code::SettingsWorkTable(1).Row(73).ControllerValue.ToDouble(), 7.5);
        EXPECT_EQ(value->text().toStdString(), "7.50");
        EXPECT_FALSE(dlg.HasChangedSettings());
        EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;
        dlg.CmdInstrumentID[3]->click();
    });
    ASSERT_TRUE(wire.RunUntil([&] { return !kv.remote; }, 10)) << "remote mode off after the editor closed";
}

// Closing the editor while its write is on the line does not cut the write
// short: the edit transaction runs to its SAV and the editor closes after it.
TEST_F(K676SettingsEditor, ClosedDuringAWriteTheEditorClosesOnceTheSaveIsAnswered) {
    InTheShownEditor([&](kvsim::KV676Instrument& kv, SetPH676Form& dlg) {
        Type(dlg, 1, dlg.Ch1Values[10], "7.5");
        ASSERT_TRUE(dlg.HasChangedSettings());
        dlg.CmdInstrumentID[0]->click();
        dlg.close();
        EXPECT_TRUE(dlg.isVisible()) << "the write under way keeps the editor";
        ASSERT_TRUE(wire.RunUntil([&] { return !dlg.isVisible(); }, 30)) << Status(dlg);
        EXPECT_EQ(kv.saves, 1);
        EXPECT_EQ(TransactionMnemonics(kv), (std::vector<std::string>{"UPD", "SETC11", "SAV"}));
        EXPECT_EQ(kv.Field("C11"), "+000007.5");
    });
}

// An analog output that tracks a parameter its list does not hold (the
// controller's code 5) has no option text to send: Set refuses it and sends
// nothing.
TEST_F(K676SettingsEditor, SetRefusesAnOutputTrackingAParameterItsListLacks) {
    InTheShownEditor([&](kvsim::KV676Instrument& kv, SetPH676Form& dlg) {
        const size_t before = kv.requests.size();
        Set676::Edited(1, Set676::OutputEntry(1, 0)) = Variant(1);
        Set676::Edited(1, Set676::OutputEntry(1, 2)) = Variant(5);
        ASSERT_TRUE(dlg.HasChangedSettings());
        dlg.CmdInstrumentID[0]->click();
        ASSERT_EQ(wire.boxes.shown.size(), 1u);
        EXPECT_EQ(wire.boxes.shown[0].title, "We can not SET this values !");
        EXPECT_EQ(wire.boxes.shown[0].prompt.substr(0, 16), "Analog Output 1:");
        EXPECT_EQ(dlg.SSTabDevice->currentIndex(), 4) << "the outputs page in front";
        EXPECT_FALSE(dlg.isSetting());
        EXPECT_TRUE(dlg.CmdInstrumentID[0]->isEnabled());
        wire.RunSeconds(3);
        EXPECT_FALSE(Sent(kv, "UPD", before));
    });
}

// Each analog output's mode, chosen by the operator, opens that output's own
// parameter, range and hold lists, its two end boxes and its 22 mA check box,
// and closes them again with their values and units blanked; the other
// outputs keep what they show.
TEST_F(K676SettingsEditor, AnAnalogOutputsModeOpensAndClosesItsOwnControls) {
    struct Output {
        int mode, param, range, hold, zero, full, fixed, onAlarm;
        std::array<int, 3> units;
    };
    const Output outputs[] = {{6, 8, 9, 10, 0, 1, 2, 0, {0, 1, 2}},
                              {11, 13, 14, 15, 5, 6, 7, 5, {3, 4, 5}},
                              {16, 18, 19, 20, 10, 11, 12, 10, {6, 7, 8}},
                              {21, 23, 24, 25, 15, 16, 17, 15, {9, 10, 11}}};
    InTheShownEditor([&](kvsim::KV676Instrument&, SetPH676Form& dlg) {
        dlg.SSTabDevice->setCurrentIndex(4);
        for (const Output& o : outputs) {
            // The other outputs' lists as they stand before this one changes.
            std::vector<std::pair<QComboBox*, bool>> others;
            for (const Output& other : outputs)
                if (&other != &o)
                    for (int list : {other.param, other.range, other.hold})
                        others.emplace_back(dlg.OCombo[list], dlg.OCombo[list]->isEnabled());
            const auto opened = [&] {
                std::vector<QWidget*> controls{dlg.OCombo[o.param], dlg.OCombo[o.range], dlg.OCombo[o.hold],
                                               dlg.OValues[o.zero], dlg.OValues[o.full], dlg.OCheckBox[o.onAlarm]};
                return std::ranges::all_of(controls, [](QWidget* w) { return w->isEnabled(); });
            };
            dlg.OCombo[o.mode]->setCurrentIndex(1);
            EXPECT_TRUE(opened()) << "output of mode list " << o.mode;
            dlg.OCombo[o.mode]->setCurrentIndex(0);
            EXPECT_FALSE(dlg.OCombo[o.param]->isEnabled()) << o.mode;
            EXPECT_FALSE(dlg.OCheckBox[o.onAlarm]->isEnabled()) << o.mode;
            for (int box : {o.zero, o.full, o.fixed}) {
                EXPECT_FALSE(dlg.OValues[box]->isEnabled()) << o.mode << " box " << box;
                EXPECT_EQ(dlg.OValues[box]->text().toStdString(), "-----") << o.mode << " box " << box;
            }
            for (int unit : o.units) EXPECT_EQ(dlg.OParamUnitLabel[unit]->text().toStdString(), "--") << o.mode;
            for (const auto& [list, enabled] : others)
                EXPECT_EQ(list->isEnabled(), enabled) << list->objectName().toStdString();
        }
        dlg.CmdInstrumentID[3]->click();
    });
}

// An alarm's check box shows or blanks its own value box; the mask and delay
// times of its parameter stay shown while either of the parameter's two
// alarms is on.
TEST_F(K676SettingsEditor, AnAlarmsCheckBoxShowsItsValueAndItsParametersTimes) {
    struct Alarm {
        int check, value, other, mask, delay;
    };
    const Alarm alarms[] = {{3, 21, 4, 23, 24}, {4, 22, 3, 23, 24}, {5, 25, 6, 27, 28}, {6, 26, 5, 27, 28}};
    InTheShownEditor([&](kvsim::KV676Instrument&, SetPH676Form& dlg) {
        const auto shown = [&](int box) {
            return dlg.Ch1Values[box]->isEnabled() && dlg.Ch1Values[box]->text() != "-----";
        };
        for (const Alarm& a : alarms) {
            dlg.Ch1CheckBox[a.other]->setChecked(false);
            dlg.Ch1CheckBox[a.check]->setChecked(true);
            EXPECT_TRUE(shown(a.value)) << "alarm " << a.check;
            EXPECT_TRUE(shown(a.mask) && shown(a.delay)) << "alarm " << a.check;
            dlg.Ch1CheckBox[a.other]->setChecked(true);
            dlg.Ch1CheckBox[a.check]->setChecked(false);
            EXPECT_FALSE(shown(a.value)) << "alarm " << a.check;
            EXPECT_TRUE(shown(a.mask) && shown(a.delay)) << "alarm " << a.check << ": the other alarm is on";
            dlg.Ch1CheckBox[a.other]->setChecked(false);
            EXPECT_FALSE(shown(a.mask) || shown(a.delay)) << "alarm " << a.check << ": both off";
        }
        dlg.CmdInstrumentID[3]->click();
    });
}

TEST_F(K676SettingsEditor, SettingsFileSavedAndLoadedThroughTheButtons) {
    auto& kv = Controller(5, "0540");
    sim = &kv;
    NetForm* net = ConnectWithSetpoint(kv);
    ASSERT_NE(net, nullptr);
    const std::string path = wire.folder.Path() + "editor.k6s";
    OpenEditor(*net, [&](SetPH676Form& dlg) {
        ASSERT_TRUE(Filled(dlg));
        ASSERT_TRUE(wire.RunUntil([&] { return dlg.CmdInstrumentID[5]->isEnabled(); }, 10));
        ASSERT_FALSE(dlg.HasChangedSettings());
        dialogs.saveAnswers.push_back(path);
        dlg.CmdInstrumentID[5]->click();
        EXPECT_EQ(dialogs.requests.back().fileName, "KV676_0540.k6s");
        std::ifstream in(path, std::ios::binary);
        std::stringstream saved;
        saved << in.rdbuf();
        EXPECT_NE(saved.str().find("\"C11\",\"+00000007\"\r\n"), std::string::npos);

        // A typed setpoint, then the file loaded: the pages show the file's value again.
        QLineEdit* value = dlg.Ch1Values[10];
        Type(dlg, 1, value, "8");
        ASSERT_TRUE(dlg.HasChangedSettings());
        dialogs.openAnswers.push_back(path);
        dlg.CmdInstrumentID[6]->click();
        EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;
        EXPECT_EQ(value->text().toStdString(), "7.00");
        EXPECT_TRUE(dlg.settingsShown);
        EXPECT_FALSE(dlg.HasChangedSettings()) << "the file holds the controller's values";
        dlg.CmdInstrumentID[3]->click();
    });
}

TEST_F(K676SettingsEditor, APulledProbeKeepsTheCommandsDisabledUntilTheNewProbesSettingsAreRead) {
    InTheShownEditor([&](kvsim::KV676Instrument& kv, SetPH676Form& dlg) {
        kv.Pull();
        ASSERT_TRUE(wire.RunUntil([&] { return !dlg.settingsShown; }, 15));
        // Status answers keep coming meanwhile (remote mode on): none gives the buttons back.
        const size_t before = kv.requests.size();
        const auto statusAnswers = [&] {
            const auto log = Requests(kv, before);
            return std::count(log.begin(), log.end(), "STS");
        };
        // Once the next status request went out, the answers before it were handled.
        wire.RunUntil([&] { return !CommandsEnabled(dlg, false) || statusAnswers() > 3; }, 30);
        EXPECT_TRUE(CommandsEnabled(dlg, false)) << "Set, Refresh, Print, Save and Load disabled";
        EXPECT_EQ(dlg.Ch1Values[10]->text().toStdString(), "-----");
        kv.Plug(kvsim::Probe676::DO);
        ASSERT_TRUE(Filled(dlg));
        EXPECT_FALSE(dlg.Ch1Frames[16]->isHidden()) << "the new probe's page";
        EXPECT_TRUE(wire.RunUntil([&] { return CommandsEnabled(dlg, true); }, 10)) << Status(dlg);
        dlg.CmdInstrumentID[3]->click();
    });
}

// A save the controller never confirms: the status line claims no more than
// the settings read back show, and the outcome goes with a full reload and
// with the probe.
TEST_F(K676SettingsEditor, AnUnconfirmedSaveIsToldByTheReadBackUntilReloadOrProbeChange) {
    InTheShownEditor([&](kvsim::KV676Instrument& kv, SetPH676Form& dlg) {
        const auto says = [&](int text) { return Status(dlg).find(LanguageTexts(text)) != std::string::npos; };
        const auto setAndLoseTheSave = [&](const char* value, bool commits) {
            kv.savSilent = 1;
            kv.savSilentCommits = commits;
            Type(dlg, 1, dlg.Ch1Values[10], value);
            wire.boxes.shown.clear();
            dlg.CmdInstrumentID[0]->click();
            ASSERT_TRUE(wire.RunUntil([&] { return !wire.boxes.shown.empty(); }, 60)) << Status(dlg);
            EXPECT_NE(wire.boxes.shown[0].prompt.find("may not be saved"), std::string::npos) << wire.boxes.shown[0].prompt;
        };

        // The controller saved although its answer was lost: the read-back shows it.
        setAndLoseTheSave("7.5", true);
        ASSERT_TRUE(wire.RunUntil([&] { return says(7942); }, 60)) << Status(dlg);
        EXPECT_FALSE(says(7940)) << Status(dlg);
        EXPECT_EQ(dlg.Ch1Values[10]->text().toStdString(), "7.50");
        EXPECT_TRUE(CommandsEnabled(dlg, true));

        // It did not save: the line says the new settings are not all held.
        setAndLoseTheSave("8", false);
        ASSERT_TRUE(wire.RunUntil([&] { return says(7941); }, 60)) << Status(dlg);
        EXPECT_EQ(dlg.Ch1Values[10]->text().toStdString(), "7.50") << "the value the controller kept";

        // A full reload reads everything anew: no outcome is left to tell.
        dlg.CmdInstrumentID[1]->click();
        ASSERT_TRUE(Filled(dlg));
        ASSERT_TRUE(wire.RunUntil([&] { return says(1702); }, 10)) << Status(dlg);

        // So does a probe change after another unconfirmed save.
        setAndLoseTheSave("8", false);
        ASSERT_TRUE(wire.RunUntil([&] { return says(7941); }, 60)) << Status(dlg);
        kv.Plug(kvsim::Probe676::ORP);
        ASSERT_TRUE(wire.RunUntil([&] { return dlg.Ch1ProbeInfo[1]->text().contains("ORP") && dlg.settingsShown; }, 60))
            << Status(dlg);
        ASSERT_TRUE(wire.RunUntil([&] { return says(1702); }, 10)) << Status(dlg);
        EXPECT_FALSE(says(7941) || says(7942) || says(7940)) << Status(dlg);
        dlg.CmdInstrumentID[3]->click();
    });
}

// A controller that restarted is out of remote mode until the editor's next
// request is taken: the status line does not blame the password meanwhile,
// and Set comes back.
TEST_F(K676SettingsEditor, AControllerRestartIsNoPasswordFault) {
    InTheShownEditor([&](kvsim::KV676Instrument& kv, SetPH676Form& dlg) {
        const size_t before = kv.requests.size();
        const auto count = [&](const char* mnemonic) {
            const auto log = Requests(kv, before);
            return std::count_if(log.begin(), log.end(), [&](const std::string& r) { return r.rfind(mnemonic, 0) == 0; });
        };
        // Started again just after it took remote mode: its next status says local mode.
        bool restarted = false, seenLocal = false;
        wire.onTick = [&] {
            if (!restarted && count("REM") > 0) restarted = true, kv.remote = false;
        };
        std::vector<std::string> lines;
        wire.RunUntil([&] {
            lines.push_back(Status(dlg));
            seenLocal = seenLocal || State(1).RemoteStatus == 1;
            return seenLocal && kv.remote && count("STS") > 4;
        }, 60);
        wire.onTick = nullptr;
        ASSERT_TRUE(seenLocal) << "the status word never said local mode";
        const auto blamed = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find(SetPH676Form::RemoteRefusedNote) != std::string::npos;
        });
        EXPECT_TRUE(blamed == lines.end()) << *blamed;
        EXPECT_TRUE(kv.remote) << "remote mode asked again";
        EXPECT_TRUE(wire.RunUntil([&] { return CommandsEnabled(dlg, true); }, 10)) << Status(dlg);
        dlg.CmdInstrumentID[3]->click();
    });
}

// The controller falls silent and comes back with a probe of another kind,
// without reporting the change: the open editor fills with the new probe's
// settings and its commands come back.
TEST_F(K676SettingsEditor, BackFromASilenceWithAnotherProbeTheEditorRefills) {
    auto& kv = Controller(3, "0320", kvsim::Probe676::PH);
    sim = &kv;
    kv.wordB = 0x0400u;
    NetForm* net = Start("0320", 3);
    ASSERT_NE(net, nullptr);
    ASSERT_NE(Connect(*net, 1), nullptr);
    ASSERT_TRUE(wire.RunUntil([] { return State(1).probeParamsLoaded; }, 30));
    OpenEditor(*net, [&](SetPH676Form& dlg) {
        ASSERT_TRUE(Filled(dlg));
        ASSERT_TRUE(wire.RunUntil([&] { return CommandsEnabled(dlg, true); }, 10)) << Status(dlg);
        EXPECT_TRUE(dlg.Ch1Frames[0]->isHidden());
        kv.fault = {kvsim::Fault::Silent};
        ASSERT_TRUE(wire.RunUntil([&] { return Devices[1].Answering == 0 && !dlg.settingsShown; }, 30));
        kv.Plug(kvsim::Probe676::EC20, false);
        kv.fault = {};
        ASSERT_TRUE(Filled(dlg, 120));
        EXPECT_FALSE(dlg.Ch1Frames[0]->isHidden()) << "the conductivity probe's page";
        EXPECT_EQ(dlg.Ch1Values[85]->text().toStdString(), "1") << "K cell";
        EXPECT_TRUE(wire.RunUntil([&] { return CommandsEnabled(dlg, true); }, 10)) << Status(dlg);
        dlg.CmdInstrumentID[3]->click();
    });
}

// The preview of the report belongs to the modal editor: the operator works it
// with the mouse and with the keyboard, and Print writes the PDF file chosen
// in the print dialog.
TEST_F(K676SettingsEditor, TheReportPreviewTakesTheMouseAndTheKeyboard) {
    auto& kv = Controller(5, "0540");
    sim = &kv;
    NetForm* net = ConnectWithSetpoint(kv);
    ASSERT_NE(net, nullptr);
    dialogs.printers.clear();
    dialogs.currentPrinter = {};
    Global::PutItemStringsIntoMDB();  // as the start-up does
    const std::string byMouse = wire.folder.Path() + "k676-report-mouse.pdf";
    const std::string byKeys = wire.folder.Path() + "k676-report-keys.pdf";
    std::vector<std::string> lines;
    OpenEditor(*net, [&](SetPH676Form& dlg) {
        ASSERT_TRUE(Filled(dlg));
        ASSERT_TRUE(wire.RunUntil([&] { return dlg.CmdInstrumentID[2]->isEnabled(); }, 10));
        auto preview = [&](const std::string& pdf) {
            dialogs.printSetupAnswers.push_back(Platform::PrinterChoice::File(pdf));
            dlg.CmdInstrumentID[2]->click();
            Platform::ReportPreview* shown = dlg.SettingCrystalReport.Preview();
            if (shown) TestSupport::ShowActive(*shown);
            return shown;
        };
        Platform::ReportPreview* first = preview(byMouse);
        ASSERT_NE(first, nullptr) << (wire.boxes.shown.empty() ? "no preview" : wire.boxes.shown[0].prompt);
        for (int i = 0; i <= Global::SettingsLinesLast; ++i)
            if (!Global::SettingsLines[i].empty()) lines.push_back(Global::SettingsLines[i]);
        TestSupport::UserClick(first->printButton);
        EXPECT_TRUE(std::ifstream(byMouse).good()) << "Print clicked";
        TestSupport::UserClick(first->closeButton);
        EXPECT_EQ(dlg.SettingCrystalReport.Preview(), nullptr) << "Close clicked";

        Platform::ReportPreview* second = preview(byKeys);
        ASSERT_NE(second, nullptr) << "no preview";
        // Alt+P presses Print the way a click does, and the button clicks once
        // its pressed look has shown (a real-time moment later).
        TestSupport::UserKey(second, Qt::Key_P, Qt::AltModifier);
        QElapsedTimer waited;
        waited.start();
        while (!std::ifstream(byKeys).good() && waited.elapsed() < 3000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        EXPECT_TRUE(std::ifstream(byKeys).good()) << "Alt+P";
        EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;
        if (dlg.SettingCrystalReport.Preview()) dlg.SettingCrystalReport.Preview()->close();
        dlg.CmdInstrumentID[3]->click();
    });
    ASSERT_GT(lines.size(), 40u) << "the whole report";
    if (!TestSupport::HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed; the PDFs are not read back";
    for (const std::string& pdf : {byMouse, byKeys}) {
        const std::optional<std::string> text = TestSupport::PdfText(pdf);
        ASSERT_TRUE(text) << pdf << " cannot be read";
        const auto missing = TestSupport::LinesNotIn(lines, *text, true);
        EXPECT_TRUE(missing.empty()) << pdf << " lacks: " << missing.front();
    }
}

// Print on a printer chosen in the print dialog: the preview prints there,
// and the program's printer is again the one from before the choice.
TEST_F(K676SettingsEditor, PrintedOnAChosenPrinterTheProgramsPrinterComesBack) {
    Global::PutItemStringsIntoMDB();  // as the start-up does
    const std::string pdf = wire.folder.Path() + "k676-report-chosen.pdf";
    InTheShownEditor([&](kvsim::KV676Instrument&, SetPH676Form& dlg) {
        ASSERT_EQ(dialogs.currentPrinter.name, "Printer A");
        dialogs.printSetupAnswers.push_back(Platform::PrinterChoice::File(pdf));
        dlg.CmdInstrumentID[2]->click();
        Platform::ReportPreview* shown = dlg.SettingCrystalReport.Preview();
        ASSERT_NE(shown, nullptr) << (wire.boxes.shown.empty() ? "no preview" : wire.boxes.shown[0].prompt);
        EXPECT_EQ(dialogs.currentPrinter.name, "Printer A");
        shown->printButton->click();
        EXPECT_TRUE(std::ifstream(pdf).good()) << "printed on the chosen printer";
        shown->close();
    });
}

// The program's own file loaded into the editor of a conductivity probe: the
// probe's mode and unit lists are filled from it, which is no change the
// operator asked for: no question, nothing sent, Set offered again.
TEST_F(K676SettingsEditor, ItsOwnFileLoadedIntoTheConductivityEditorAsksAndSendsNothing) {
    auto& kv = Controller(3, "0320", kvsim::Probe676::EC20);
    sim = &kv;
    kv.wordB = 0x0400u;
    NetForm* net = Start("0320", 3);
    ASSERT_NE(net, nullptr);
    ASSERT_NE(Connect(*net, 1), nullptr);
    ASSERT_TRUE(wire.RunUntil([] { return State(1).probeParamsLoaded; }, 30));
    const std::string path = wire.folder.Path() + "ec.k6s";
    OpenEditor(*net, [&](SetPH676Form& dlg) {
        ASSERT_TRUE(Filled(dlg));
        ASSERT_TRUE(wire.RunUntil([&] { return CommandsEnabled(dlg, true); }, 10)) << Status(dlg);
        const int mode = dlg.Ch1Combo[26]->currentIndex();
        ASSERT_GE(mode, 0);
        dialogs.saveAnswers.push_back(path);
        dlg.CmdInstrumentID[5]->click();
        const size_t before = kv.requests.size();
        dialogs.openAnswers.push_back(path);
        dlg.CmdInstrumentID[6]->click();
        EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;
        EXPECT_EQ(dlg.Ch1Combo[26]->currentIndex(), mode);
        EXPECT_TRUE(dlg.settingsShown);
        EXPECT_FALSE(dlg.HasChangedSettings()) << "the file holds the controller's values";
        wire.RunUntil([&] { return Requests(kv, before).size() > 12; }, 10);
        for (const std::string& r : Requests(kv, before))
            EXPECT_TRUE(r.rfind("UPD", 0) != 0 && r.rfind("SET", 0) != 0 && r.rfind("SAV", 0) != 0) << r;
        EXPECT_TRUE(wire.RunUntil([&] { return CommandsEnabled(dlg, true); }, 5)) << Status(dlg);
        dlg.CmdInstrumentID[3]->click();
    });
}

// Remote mode is asked only of a controller that allows it; where it is not
// taken, the status line says why Set stays disabled.
class K676RemoteRefused : public K676SettingsEditor {
protected:
    void Expect(unsigned wordB, int password, const char* note, bool remoteAsked) {
        auto& kv = Controller(5, "0540");
        sim = &kv;
        kv.wordB = wordB;
        kv.password = password;
        NetForm* net = Start("0540", 5);
        ASSERT_NE(net, nullptr);
        ASSERT_NE(Connect(*net, 1), nullptr);
        ASSERT_TRUE(wire.RunUntil([] { return State(1).probeParamsLoaded; }, 30));
        const size_t before = kv.requests.size();
        OpenEditor(*net, [&](SetPH676Form& dlg) {
            ASSERT_TRUE(Filled(dlg));
            EXPECT_TRUE(wire.RunUntil([&] { return Status(dlg).find(note) != std::string::npos; }, 5)) << Status(dlg);
            EXPECT_NE(Status(dlg).find(LanguageTexts(1702)), std::string::npos) << Status(dlg);
            EXPECT_FALSE(dlg.CmdInstrumentID[0]->isEnabled());
            EXPECT_TRUE(dlg.CmdInstrumentID[1]->isEnabled()) << "the settings can be read again";
            dlg.CmdInstrumentID[3]->click();
        });
        bool asked = false;
        for (const std::string& r : Requests(kv, before)) asked = asked || r.rfind("REM", 0) == 0 && r.find("Onn") != std::string::npos;
        EXPECT_EQ(asked, remoteAsked);
        EXPECT_FALSE(kv.remote);
    }
};

TEST_F(K676RemoteRefused, RemoteControlDisabledAtTheController) {
    Expect(0, 0, SetPH676Form::RemoteDisabledNote, false);
}

TEST_F(K676RemoteRefused, AWrongDevicePassword) {
    Expect(0x0400u, 4321, SetPH676Form::RemoteRefusedNote, true);
}

}  // namespace
