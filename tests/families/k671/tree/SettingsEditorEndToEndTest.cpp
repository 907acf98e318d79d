// The KV 671 settings editor opened from the network tree's settings row, as
// the operator works it, with the real engine against simulated controllers on
// a pseudo-terminal: the editor fills for a DI671 in pH mode and an FKV55 in
// ORP mode; refused edits are undone; three edits reach the instrument as a
// password and a SET each, then the read-back; a change of the measure mode is
// sent alone and the other edits wait for the next Set; the settings report is
// printed and saved. Pictures of the twelve pages are kept in the build folder.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include "ConnectRun.h"
#include "K671TreeFixture.h"
#include "app/AppWiring.h"
#include "app/EngineEntry.h"
#include "app/GuardedTimer.h"
#include "families/k671/DevPH671.h"
#include "families/k671/SetPH671Form.h"
#include "logs/ReportTables.h"
#include "logs/SettingsLines.h"
#include "platform/MessageBox.h"
#include "platform/ReportPreview.h"
#include "platform/ReportRenderer.h"
#include "platform/ScreenPlacement.h"
#include "services/FormatMessage.h"
#include "sim/K671Instrument.h"
#include "WindowChecks.h"

using namespace K671Tree;

namespace {

std::string Shown(const QLineEdit* e) { return e->text().toStdString(); }

// The operator enters a text field, types and leaves it.
void Type(SetPH671Form& f, int entry, const std::string& text) {
    f.Text_GotFocus(entry);
    f.Text.at(entry)->setText(QString::fromStdString(text));
    f.Text_LostFocus(entry);
}

// The requests that set a code, each with the password just before it.
std::vector<std::string> SetsWithPassword(const std::vector<std::string>& log) {
    std::vector<std::string> sets;
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i].rfind("SET", 0) == 0) {
            EXPECT_TRUE(i > 0 && log[i - 1].rfind("PWD", 0) == 0) << log[i] << " without the password before it";
            sets.push_back(log[i].substr(3, 3));
        }
    return sets;
}

class SettingsEditorFromTheTree : public ::testing::Test {
protected:
    void TearDown() override { CloseAll(frame); }

    NetForm* Start(const std::vector<std::pair<std::string, int>>& controllers) {
        AddPlant(controllers);
        AppWiring::ConnectSubsystems();
        Global::PutItemStringsIntoMDB();
        NetForm* net = OpenNetwork(frame);
        frame->resize(1600, 1000);
        return net;
    }
    kvsim::K671Instrument& Controller(int address, const std::string& type, const std::string& variant,
                                      const std::string& firmware) {
        return static_cast<kvsim::K671Instrument&>(
            wire.sim.bus().Add(std::make_unique<kvsim::K671Instrument>(address, type, variant, firmware)));
    }
    // Connects the device from its tree row, then opens its settings row; `work`
    // runs in the open editor, which is closed afterwards.
    bool OpenEditor(NetForm& net, int device, const std::function<void(SetPH671Form&)>& work) {
        OutlineTree& tree = *net.OutlineDevicesTree;
        const int row = RowOf(tree, TreeNodeKind::Device, device);
        if (row < 0) return false;
        tree.SetListIndex(row);
        net.OutlineDevicesTree_DblClick(row);
        TestSupport::AwaitConnect();
        if (Devices[device].DeviceWindowOpen == 0) return false;
        if (!wire.RunUntil([&] { return CommandTable[device][46].Valid != 0 && Idle(device); }, 30)) return false;
        const int settingsRow = RowOf(tree, TreeNodeKind::Settings, device);
        if (settingsRow < 0) return false;
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* form = dynamic_cast<SetPH671Form*>(QApplication::activeModalWidget());
            if (!form) return;
            shown = true;
            work(*form);
            wire.RunUntil([&] { return Idle(device); }, 30);
            form->CmdInstrumentID[3]->click();
        });
        tree.SetListIndex(settingsRow);
        net.OutlineDevicesTree_DblClick(settingsRow);
        TestSupport::AwaitConnect();
        return shown;
    }
    // The editor filled from the instrument: every setting read and shown.
    bool Filled(SetPH671Form& f) {
        return wire.RunUntil(
            [&] {
                return f.StatusBarSSPanel->text().toStdString() == "   " + LanguageTexts(1702) &&
                       !f.LabelSerialNoID->text().isEmpty();
            },
            30);
    }

    Wire wire;
    TestSupport::ScriptedCommonDialogs dialogs;
    std::unique_ptr<MDIDevFrame> frame;
};

}  // namespace

TEST_F(SettingsEditorFromTheTree, EditsRefusedSentAndTheMeasureModeAlone) {
    auto& di = Controller(7, "DI671", "224", "32");
    NetForm* net = Start({{"DI671", 7}});
    ASSERT_NE(net, nullptr);
    bool filled = false;
    std::vector<std::string> afterThree, afterMode, afterNext;
    std::string c11Shown, c12Shown, unitInOrp, heldText;
    std::vector<double> taken;
    int heldChanged = 0;
    ASSERT_TRUE(OpenEditor(*net, 1, [&](SetPH671Form& f) {
        filled = Filled(f);
        if (!filled) return;
        EXPECT_EQ(Shown(f.Text.at(53)), "7.00");
        EXPECT_EQ(f.Combo.at(46)->currentIndex(), 0);
        EXPECT_EQ(f.LabelType->text(), "KV 671");
        EXPECT_EQ(f.LabelModel->text(), "224");
        EXPECT_EQ(f.LabelFirmware->text(), "3.2");
        EXPECT_EQ(f.LabelSerialNoID->text(), "1234567");
        EXPECT_EQ(f.LabelCalibDateTime->text(), "01/05/2021   12:30");
        EXPECT_FALSE(f.Combo.at(81)->isEnabled()) << "224 has no third relay";

        // Out of range: the old value back, without a message.
        const size_t boxesBefore = wire.boxes.shown.size();
        Type(f, 53, "17");
        EXPECT_EQ(Shown(f.Text.at(53)), "7.00");
        EXPECT_EQ(wire.boxes.shown.size(), boxesBefore) << wire.boxes.shown.back().prompt;
        // The alarm frame beyond the pH range: refused with its message, undone.
        Type(f, 64, "9.5");
        EXPECT_EQ(wire.boxes.shown.back().prompt,
                  Set671::FormatMessage(LanguageTexts(4085), {LanguageTexts(3853), LanguageTexts(3864), 16}));
        EXPECT_EQ(Shown(f.Text.at(64)), "0.50");
        // A second hold relay: 4091, the relay functions as read put back.
        for (int relay : {79, 80}) {
            f.Combo_GotFocus(relay);
            f.setComboValue(relay, 4);
            f.Combo_LostFocus(relay);
        }
        EXPECT_EQ(wire.boxes.shown.back().prompt, Set671::FormatMessage(LanguageTexts(4091)));
        EXPECT_EQ(f.getComboValue(79), 1);
        EXPECT_EQ(f.getComboValue(80), 2);
        for (int e = 46; e <= 149; ++e) EXPECT_EQ(f.WorkTable.Row(e).Changed, 0) << e;

        // Three edits, one Set: a password and a SET each, then the read-back.
        Type(f, 53, "7.25");
        Type(f, 54, "0,2");
        Type(f, 56, "12.5");
        const size_t before = di.requests.size();
        f.CmdInstrumentID[0]->click();
        wire.RunUntil([&] { return Idle(1) && f.WorkTable.Row(56).Changed == 0 && f.CmdInstrumentID[0]->isEnabled(); },
                      30);
        afterThree = Requests(di, before);
        c11Shown = Shown(f.Text.at(53));
        taken = {di.Value("C11"), di.Value("C12"), di.Value("C14")};
        c12Shown = Shown(f.Text.at(54));

        // The measure mode with another edit: the mode goes alone.
        Type(f, 57, "20");
        f.Combo_GotFocus(46);
        f.Combo.at(46)->setCurrentIndex(1);
        f.Combo_LostFocus(46);
        EXPECT_EQ(wire.boxes.shown.back().prompt, Set671::FormatMessage(LanguageTexts(4090)));
        const size_t beforeMode = di.requests.size();
        f.CmdInstrumentID[0]->click();
        wire.RunUntil([&] { return Idle(1) && f.Combo.at(46)->currentIndex() == 1 && f.WorkTable.Row(46).Changed == 0 &&
                                   f.StatusBarSSPanel->text().toStdString() == "   " + LanguageTexts(1702); },
                      30);
        afterMode = Requests(di, beforeMode);
        unitInOrp = f.UnitLabel.at(53)->text().toStdString();
        heldText = Shown(f.Text.at(57));
        heldChanged = f.WorkTable.Row(57).Changed;
        const size_t beforeNext = di.requests.size();
        f.CmdInstrumentID[0]->click();
        wire.RunUntil([&] { return Idle(1) && f.WorkTable.Row(57).Changed == 0; }, 30);
        afterNext = Requests(di, beforeNext);
    }));
    ASSERT_TRUE(filled) << "the editor did not fill";
    EXPECT_EQ(SetsWithPassword(afterThree), (std::vector<std::string>{"C11", "C12", "C14"}));
    // Then the read-back of every setting.
    const auto lastSet = std::find_if(afterThree.rbegin(), afterThree.rend(), [](const std::string& r) {
        return r.rfind("SET", 0) == 0;
    });
    ASSERT_NE(lastSet, afterThree.rend());
    EXPECT_NE(std::find(lastSet.base(), afterThree.end(), "GETG00"), afterThree.end()) << "no read-back after the SETs";
    EXPECT_EQ(afterThree.front(), "PWD0000");
    EXPECT_EQ(di.refusedSets, 0);
    EXPECT_EQ(taken, (std::vector<double>{7.25, 0.2, 12.5})) << "the instrument took the three values";
    EXPECT_EQ(c11Shown, "7.25");
    EXPECT_EQ(c12Shown, "0.20");

    EXPECT_EQ(SetsWithPassword(afterMode), std::vector<std::string>{"G00"}) << "the measure mode alone";
    EXPECT_EQ(di.Mode(), 1);
    EXPECT_EQ(unitInOrp, "mV") << "the editor laid itself out for ORP";
    EXPECT_EQ(heldText, "20.0");
    EXPECT_EQ(heldChanged, -1) << "the held edit stays marked";
    EXPECT_EQ(SetsWithPassword(afterNext), std::vector<std::string>{"C15"}) << "and goes with the next Set";
    EXPECT_EQ(di.Value("C15"), 20);
    EXPECT_EQ(Devices[1].SettingsWindowOpen, 0);
}

TEST_F(SettingsEditorFromTheTree, AnOrpControllerFilledPrintedAndSaved) {
    auto& kv = Controller(8, "FKV55", "124", "30");
    ASSERT_EQ(kv.AnswerNative("PWD0000"), std::string(1, '\x06'));
    ASSERT_EQ(kv.AnswerNative("SETG00+0OrP "), std::string(1, '\x06'));
    kv.SetValue("C11", 350);
    NetForm* net = Start({{"FKV55", 8}});
    ASSERT_NE(net, nullptr);
    const std::string pdf = ScreenshotFolder() + "k671-settings-report.pdf";
    const std::string txt = wire.folder.File("Device01.txt");
    bool filled = false, previewed = false;
    std::string status;
    std::vector<std::string> lines;
    ASSERT_TRUE(OpenEditor(*net, 1, [&](SetPH671Form& f) {
        filled = Filled(f);
        status = f.StatusBarSSPanel->text().toStdString() + " / " + f.LabelSerialNoID->text().toStdString();
        if (!filled) return;
        EXPECT_EQ(f.Combo.at(46)->currentIndex(), 1);
        EXPECT_EQ(Shown(f.Text.at(53)), "350");
        EXPECT_EQ(f.UnitLabel.at(53)->text(), "mV");
        EXPECT_EQ(f.LabelType->text(), "KV 55");
        EXPECT_FALSE(f.Combo.at(96)->isEnabled()) << "the KV 55 has no input selection";
        EXPECT_FALSE(f.Combo.at(58)->isEnabled()) << "124 has one setpoint";
        for (int page = 0; page < 12; ++page) {
            f.SSTabDevice->setCurrentIndex(page);
            f.grab().save(QString::fromStdString(ScreenshotFolder() + "k671-settings-page-" +
                                                 (page < 10 ? "0" : "") + std::to_string(page) + ".png"));
        }
        // Print: the printer chosen, the report in the report engine's window,
        // which keeps the chosen printer while the program's printer is again
        // the one from before the choice.
        dialogs.printSetupAnswers.push_back(std::string("Printer B"));
        f.CmdInstrumentID[2]->click();
        EXPECT_EQ(dialogs.currentPrinter.name, "Printer A");
        for (int i = 0; i <= Global::SettingsLinesLast; ++i)
            if (!Global::SettingsLines[i].empty()) lines.push_back(Global::SettingsLines[i]);
        if (Platform::ReportPreview* preview = f.SettingCrystalReport.Preview()) {
            previewed = true;
            EXPECT_EQ(preview->PrinterName().name, "Printer B");
            Platform::ReportRenderer(preview->Document()).WritePdf(pdf);
            preview->close();
        }
        // Save: the report as a text file of the operator's choice.
        dialogs.saveAnswers.push_back(txt);
        f.CmdInstrumentID[6]->click();
    }));
    ASSERT_TRUE(filled) << "the editor did not fill: " << status;
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;
    ASSERT_GT(lines.size(), 40u);
    EXPECT_NE(std::find(lines.begin(), lines.end(), Global::PadSettingsLabel(LanguageTexts(3853)) + "350 mV"), lines.end());
    const std::string saved = wire.folder.ReadFile("Device01.txt");
    for (const std::string& line : lines) {
        const std::string trimmed = line.substr(0, line.find_last_not_of(' ') + 1);
        if (!trimmed.empty()) {
            EXPECT_NE(saved.find(trimmed), std::string::npos) << trimmed;
        }
    }
    if (!HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed; the PDF text is not read back";
    ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + pdf + ".txt'").c_str()), 0);
    std::ifstream printedFile(pdf + ".txt");
    const std::string printed =
        Squeezed(std::string(std::istreambuf_iterator<char>(printedFile), std::istreambuf_iterator<char>()));
    for (const std::string& line : lines) {
        const size_t first = line.find_first_not_of(' ');
        const std::string squeezed = Squeezed(first == std::string::npos ? "" : line.substr(first));
        if (!squeezed.empty()) {
            EXPECT_NE(printed.find(squeezed), std::string::npos) << squeezed;
        }
    }
}

// A controller in ORP mode whose analog output 2 mode (O20) is 0, a value the
// ORP list has no item for (its two items stand for 2 and 3): the editor shows
// the number, and the settings report prints its line with it. No printer is
// set up: the report goes into the PDF file chosen in the print dialog.
TEST_F(SettingsEditorFromTheTree, AnOutputTwoModeWithoutListItemIsShownAndPrinted) {
    auto& di = Controller(7, "DI671", "924", "31");
    ASSERT_EQ(di.AnswerNative("PWD0000"), std::string(1, '\x06'));
    ASSERT_EQ(di.AnswerNative("SETG00+0OrP "), std::string(1, '\x06'));
    di.SetValue("O20", 0);
    NetForm* net = Start({{"DI671", 7}});
    ASSERT_NE(net, nullptr);
    dialogs.printers.clear();
    dialogs.currentPrinter = {};
    const std::string pdf = ScreenshotFolder() + "k671-settings-o20.pdf";
    std::remove(pdf.c_str());
    bool filled = false;
    std::string o20Shown, status;
    std::vector<std::string> lines;
    ASSERT_TRUE(OpenEditor(*net, 1, [&](SetPH671Form& f) {
        filled = Filled(f);
        status = f.StatusBarSSPanel->text().toStdString();
        if (!filled) return;
        o20Shown = f.Combo.at(90)->currentText().toStdString();
        dialogs.printSetupAnswers.push_back(Platform::PrinterChoice::File(pdf));
        f.CmdInstrumentID[2]->click();
        for (int i = 0; i <= Global::SettingsLinesLast; ++i)
            if (!Global::SettingsLines[i].empty()) lines.push_back(Global::SettingsLines[i]);
        if (Platform::ReportPreview* preview = f.SettingCrystalReport.Preview()) {
            preview->printButton->click();
            preview->close();
        }
    }));
    ASSERT_TRUE(filled) << "the editor did not fill: " << status;
    EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;
    EXPECT_EQ(CommandTable[1][46].Value.ToDouble(-1), 1) << "ORP mode";
    EXPECT_EQ(o20Shown, "0");
    const std::string o20Line = Global::PadSettingsLabel(LanguageTexts(3890)) + "0";
    EXPECT_NE(std::find(lines.begin(), lines.end(), o20Line), lines.end()) << "the line with the stored number";
    EXPECT_GT(lines.size(), 40u) << "and the whole report";
    ASSERT_TRUE(std::ifstream(pdf).good()) << "printed into the file chosen";
    const std::optional<std::string> text = TestSupport::PdfText(pdf);
    ASSERT_TRUE(text) << "pdftotext could not read the file";
    const size_t at = text->find(LanguageTexts(3890));
    ASSERT_NE(at, std::string::npos) << *text;
    const std::string printed = text->substr(at, text->find('\n', at) - at);
    EXPECT_EQ(printed.substr(printed.find_last_of(' ') + 1), "0") << printed;
}

// The measure mode chosen in its list with the list still holding the focus
// when Set is given (a click that takes no focus, or a window the desktop did
// not activate again after the notice): the mode reaches the instrument, alone,
// and an edit made before it waits for the next Set.
TEST_F(SettingsEditorFromTheTree, AModeChosenInItsListIsSentAloneWithTheFocusStillInIt) {
    auto& di = Controller(7, "DI671", "224", "32");
    NetForm* net = Start({{"DI671", 7}});
    ASSERT_NE(net, nullptr);
    bool filled = false, active = false;
    std::vector<std::vector<std::string>> sent;
    std::vector<int> modes;
    ASSERT_TRUE(OpenEditor(*net, 1, [&](SetPH671Form& f) {
        filled = Filled(f);
        active = TestSupport::ShowActive(f);
        if (!filled || !active) return;
        QComboBox* mode = f.Combo.at(46);
        // Set with the list still in focus: first the mode alone, then the mode
        // back with the alarm delay changed before it, then once more.
        const auto setAndRead = [&] {
            const size_t before = di.requests.size();
            f.CmdInstrumentID[0]->click();
            wire.RunUntil([&] { return Idle(1) && f.CmdInstrumentID[0]->isEnabled() &&
                                       f.StatusBarSSPanel->text().toStdString() == "   " + LanguageTexts(1702); },
                          30);
            sent.push_back(SetsWithPassword(Requests(di, before)));
            modes.push_back(di.Mode());
        };
        // The operator's clicks move the focus: each field is told it was
        // entered and left.
        const auto focusOn = [&](QWidget* w) {
            f.SSTabDevice->setCurrentIndex(f.WorkTable.Row(f.Tag(w)).TabPage);
            w->setFocus(Qt::MouseFocusReason);
            QApplication::processEvents();
        };
        for (int target : {1, 0}) {
            if (target == 0) {
                focusOn(f.Text.at(66));
                f.Text.at(66)->setText("30");
            }
            focusOn(mode);
            f.setComboValue(46, target);
            EXPECT_EQ(wire.boxes.shown.back().prompt, Set671::FormatMessage(LanguageTexts(4090)));
            setAndRead();
        }
        setAndRead();
    }));
    ASSERT_TRUE(filled) << "the editor did not fill";
    if (!active) GTEST_SKIP() << "the platform gives the editor no activation";
    const std::vector<std::vector<std::string>> expected{{"G00"}, {"G00"}, {"C32"}};
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(modes, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(di.Value("C32"), 30);
}

// On a screen of 1280 x 800 the editor opens whole on it, where the editor
// asks to be (a fifth down, a quarter across) when it fits there, with its
// buttons and status line on the screen; a picture of it is kept.
TEST_F(SettingsEditorFromTheTree, TheEditorFitsASmallScreenWithItsButtonsReachable) {
    Controller(7, "DI671", "224", "32");
    NetForm* net = Start({{"DI671", 7}});
    ASSERT_NE(net, nullptr);
    for (const QRect area : {QRect(0, 0, 1280, 800), QRect(0, 0, 2560, 1600)}) {
        const Platform::ScopedScreenArea screen(area);
        QRect frame, status;
        std::vector<QRect> buttons;
        ASSERT_TRUE(OpenEditor(*net, 1, [&](SetPH671Form& f) {
            Filled(f);
            QApplication::processEvents();
            frame = f.frameGeometry();
            for (QPushButton* b : f.CmdInstrumentID) buttons.push_back(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()));
            status = QRect(f.StatusBarSSPanel->mapToGlobal(QPoint(0, 0)), f.StatusBarSSPanel->size());
            if (area.width() == 1280)
                f.grab().save(QString::fromStdString(ScreenshotFolder() + "k671-settings-editor-1280x800.png"));
        })) << area.width();
        EXPECT_TRUE(area.contains(frame)) << area.width() << ": the editor lies at " << frame.x() << "," << frame.y()
                                          << " " << frame.width() << " x " << frame.height();
        for (const QRect& b : buttons) EXPECT_TRUE(area.contains(b)) << area.width();
        EXPECT_TRUE(area.contains(status)) << area.width();
        if (area.width() == 2560) {
            // There is room: the editor is where it asks to be.
            EXPECT_EQ(frame.top(), area.height() / 5);
            EXPECT_EQ(frame.left(), area.width() / 4);
        }
    }
}

// The program's own message boxes over the editor: one raised as the operator
// leaves a field (a value its partner refuses), one raised inside the
// program's one-second tick (shown without waiting, so that the tick goes
// on). Each is painted by the event loop before it is closed, shows its text,
// and gives the activation back to the editor. Pictures of both are kept.
TEST_F(SettingsEditorFromTheTree, BoxesOverTheEditorArePaintedAndHandTheEditorBack) {
    Controller(7, "DI671", "224", "32");
    NetForm* net = Start({{"DI671", 7}});
    ASSERT_NE(net, nullptr);
    // Paint events that reach a message box.
    struct PaintCount : QObject {
        std::map<const QObject*, int> paints;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint && qobject_cast<QMessageBox*>(o)) ++paints[o];
            return false;
        }
    } painted;
    qApp->installEventFilter(&painted);
    struct Seen {
        bool shown = false, painted = false, inked = false, editorActiveAfter = false;
    };
    // Closes the box once the event loop has run a while after it came up.
    const auto closeWhenShown = [&](Seen& seen, const std::string& picture) {
        QTimer::singleShot(300, [&seen, &painted, picture] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible()) continue;
                seen.shown = true;
                seen.painted = painted.paints[box] > 0;
                // Its text and button drawn: more than a few colours.
                const QImage image = box->grab().toImage();
                std::set<QRgb> colours;
                for (int y = 0; y < image.height(); y += 2)
                    for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
                seen.inked = colours.size() > 8;
                image.save(QString::fromStdString(ScreenshotFolder() + picture));
                box->button(QMessageBox::Ok)->click();
            }
        });
    };
    Seen left, ticked;
    bool tickReturnedFirst = false;
    bool filled = false, active = false;
    ASSERT_TRUE(OpenEditor(*net, 1, [&](SetPH671Form& f) {
        filled = Filled(f);
        active = TestSupport::ShowActive(f);
        if (!filled || !active) return;
        Platform::SetMessageBoxService(nullptr);  // the program's own boxes
        struct Scripted {
            TestSupport::ScriptedMessageBoxes& boxes;
            ~Scripted() { Platform::SetMessageBoxService(&boxes); }
        } scriptedAgain{wire.boxes};

        // The alarm frame beyond the pH range, as the operator leaves the field.
        f.SSTabDevice->setCurrentIndex(f.WorkTable.Row(64).TabPage);
        f.Text.at(64)->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        f.Text.at(64)->setText("9.5");
        closeWhenShown(left, "k671-settings-box-refusal.png");
        f.Text.at(53)->setFocus(Qt::MouseFocusReason);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        left.editorActiveAfter = QApplication::activeWindow() == &f;

        // A message of the tick, as a refused setting raises it.
        auto& engine = EngineEntry::engine();
        const auto second = engine.SecondTick;
        engine.SecondTick = [second] {
            second();
            Platform::MsgBox("The instrument did not take the settings.", Platform::MbCritical, "Settings Refused");
        };
        closeWhenShown(ticked, "k671-settings-box-tick.png");
        frame->MeasQueryTimer->Tick();
        engine.SecondTick = second;
        for (const QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<const QMessageBox*>(w) && w->isVisible()) tickReturnedFirst = true;
        QElapsedTimer wait;
        wait.start();
        while (!ticked.shown && wait.elapsed() < 3000) QApplication::processEvents(QEventLoop::AllEvents, 50);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        ticked.editorActiveAfter = QApplication::activeWindow() == &f;
    }));
    qApp->removeEventFilter(&painted);
    ASSERT_TRUE(filled);
    if (!active) GTEST_SKIP() << "the platform gives the editor no activation";
    for (const auto& [name, seen] : {std::pair<const char*, const Seen&>{"field", left}, {"tick", ticked}}) {
        EXPECT_TRUE(seen.shown) << name;
        EXPECT_TRUE(seen.painted) << name << ": never painted before it was closed";
        EXPECT_TRUE(seen.inked) << name << ": the box shows nothing";
        EXPECT_TRUE(seen.editorActiveAfter) << name << ": the editor did not get the activation back";
    }
    EXPECT_TRUE(tickReturnedFirst) << "the tick waited for the operator";
}
