// The analyzer settings editor worked from the main window as the operator
// does it: a simulated QMA 27 chlorine analyzer at firmware 1.3 on a
// pseudo-terminal, connected from the network tree; the editor opened from the
// device pop-up menu and by keypad button 3; two settings edited and set (the
// analyzer sees the password before each write, the reset of its
// settings-changed register, then the reads); a high alarm at or below the low
// one refused; the analyzer's own change of its settings while a field is
// edited; the report printed to PDF and saved as text; a picture of each tab.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QAction>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "../QMAPlantFixture.h"
#include "WindowChecks.h"
#include "app/MDIDevFrame.h"
#include "app/MenuCommands.h"
#include "app/MenuPopups.h"
#include "app/NetForm.h"
#include "app/WindowArrange.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "families/common/window/StatusPanel.h"
#include "families/qma/DevQMA.h"
#include "families/qma/SetQMAForm.h"
#include "logs/ReportTables.h"
#include "logs/SettingsLines.h"
#include "platform/ReportPreview.h"
#include "platform/ReportRenderer.h"
#include "registry/ModelCatalogue.h"
#include "registry/NetworkTable.h"
#include "services/LanguageTexts.h"

namespace {

using kvsim::QMAAnalyzer;

constexpr int Slot = 1;

using TestSupport::ScreenshotFolder;

class QMAEditorFromTheTree : public QMATest::PlantFixture {
protected:
    // A chlorine analyzer (a QMA 27 unless told) at firmware 1.3 in slot 1 of
    // the location "Plant", the program's wiring, the main window and its
    // tree; connected.
    DevQMA* StartAndConnect(const char* model = "QMA27") {
        StartPlant({{model, 0, 7, "1.3a"}});
        qma = analyzers[0];
        if (!net) return nullptr;
        DoubleClick(TreeNodeKind::Device, Slot);
        EXPECT_TRUE(wire.RunUntil([&] { return Devices[Slot].IdentState == 1 && Window(); }, 15));
        return Window();
    }
    // The device pop-up menu's Settings item, as the menu shows it for the
    // device of the tree's selected row.
    void OpenFromPopup() {
        net->OutlineDevicesTree->SetListIndex(RowOf(TreeNodeKind::Device, Slot));
        Menu::PrepareDeviceMenu();
        QAction* item = Menu::PopupItem("popupDevSettings");
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
    }
    DevQMA* Window() { return PlantFixture::Window(Slot); }
    // Runs `act` inside the editor as soon as it is shown; false when none showed.
    bool WithEditor(const std::function<void()>& open, const std::function<void(SetQMAForm&)>& act) {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* form = dynamic_cast<SetQMAForm*>(QApplication::activeModalWidget());
            if (!form) return;
            shown = true;
            act(*form);
            form->CmdInstrumentID[3]->click();
        });
        open();
        return shown;
    }
    // Enters the field, types and leaves it, as the operator does.
    static void Type(SetQMAForm& f, QLineEdit* e, const std::string& text) {
        f.FieldFocusIn(e);
        e->setText(QString::fromStdString(text));
        f.FieldFocusOut(e);
    }
    static std::string Status(SetQMAForm& f) { return f.StatusBarSSPanel->text().trimmed().toStdString(); }
    bool Loaded(SetQMAForm& f) {
        return wire.RunUntil([&] { return Status(f) == LanguageTexts(1702); }, 30);
    }

    QMAAnalyzer* qma = nullptr;
};

}  // namespace

TEST_F(QMAEditorFromTheTree, SetSendsTheTwoEditsBehindThePasswordAndReadsThemBack) {
    DevQMA* w = StartAndConnect();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Devices[Slot].VersionClass, "1.3");
    std::vector<std::string> statuses;
    std::string caption;
    bool loaded = false, refused = false;
    const bool shown = WithEditor([this] { OpenFromPopup(); }, [&](SetQMAForm& f) {
        caption = f.windowTitle().toStdString();
        loaded = Loaded(f);
        if (!loaded) return;
        // Every tab, for the record of this run.
        for (int tab = 0; tab < 8; ++tab) {
            f.SSTabDevice->setCurrentIndex(tab);
            f.grab().save(QString::fromStdString(ScreenshotFolder() + "qma27-settings-tab" + std::to_string(tab) + ".png"));
        }
        f.SSTabDevice->setCurrentIndex(3);
        EXPECT_EQ(f.FloatTextBox.at(49)->text().toStdString(), "4.00");
        EXPECT_EQ(f.FloatTextBox.at(51)->text().toStdString(), "0.50");

        // The high alarm at the low one: refused and restored.
        Type(f, f.FloatTextBox.at(49), "0.50");
        refused = f.FloatTextBox.at(49)->text() == "4.00" && wire.boxes.shown.size() == 1 &&
                  wire.boxes.shown[0].title == LanguageTexts(1631);
        wire.boxes.shown.clear();

        // The dosing setpoint and the high alarm, then Set.
        Type(f, f.FloatTextBox.at(47), "1.5");
        Type(f, f.FloatTextBox.at(49), "3,75");
        qma->writes.clear();
        qma->passwordWrites = 0;
        qma->requests.clear();
        // Slow answers, so that the once-a-second status line sees the writes go out.
        qma->fault.kind = kvsim::Fault::Late;
        qma->fault.delayMs = 300;
        f.CmdInstrumentID[0]->click();
        EXPECT_FALSE(f.CmdInstrumentID[0]->isEnabled());
        std::string last;
        wire.RunUntil(
            [&] {
                const std::string s = Status(f);
                if (s != last && !s.empty()) statuses.push_back(last = s);
                if (s == LanguageTexts(1701)) qma->fault = {};
                return s == LanguageTexts(1702) && statuses.size() > 1;
            },
            30);
        EXPECT_TRUE(f.CmdInstrumentID[0]->isEnabled());
        EXPECT_EQ(f.FloatTextBox.at(47)->text().toStdString(), "1.50");
        EXPECT_EQ(f.FloatTextBox.at(49)->text().toStdString(), "3.75");
    });
    ASSERT_TRUE(shown) << "no settings editor from the pop-up menu";
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(refused);
    EXPECT_EQ(caption.rfind(LanguageTexts(4854) + " - ", 0), 0u) << caption;
    EXPECT_EQ(Devices[Slot].SettingsWindowOpen, 0);
    EXPECT_EQ(SettingsTransferPending, 0);

    // The analyzer took the two settings and the reset, each behind its password.
    EXPECT_EQ(qma->writes, (std::vector<std::string>{"0610=0096", "0600=0177", "1016=00"}));
    EXPECT_EQ(qma->passwordWrites, 4);
    EXPECT_EQ(qma->refusedWrites, 0);
    EXPECT_EQ(qma->RegisterValue(0x0610), 150u);
    EXPECT_EQ(qma->RegisterValue(0x0600), 375u);
    EXPECT_DOUBLE_EQ(CommandTable[Slot][47].Value.ToDouble(), 1.5) << "read back";
    // The read-back takes every entry kept in step, the password register
    // (entry 43) with the settings, each after the last write.
    const auto readOf = [&](const char* reg) {
        return std::find_if(qma->requests.begin(), qma->requests.end(), [&](const std::string& q) {
            return q.size() > 9 && q.compare(3, 6, std::string("03") + reg) == 0;
        });
    };
    const auto lastWrite = std::find_if(qma->requests.rbegin(), qma->requests.rend(), [](const std::string& q) {
        return q.size() > 9 && q.compare(3, 6, "100600") == 0;
    });
    ASSERT_NE(lastWrite, qma->requests.rend()) << ::testing::PrintToString(qma->requests);
    for (const char* reg : {"1E00", "0610", "0600", "0403"}) {
        const auto read = readOf(reg);
        ASSERT_NE(read, qma->requests.end()) << reg << " never read: " << ::testing::PrintToString(qma->requests);
        EXPECT_GT(read - qma->requests.begin(), qma->requests.rend() - lastWrite - 1) << reg;
    }
    EXPECT_EQ(CommandTable[Slot][43].Valid, -1);
    // The status line: sending, reading, in step.
    ASSERT_GE(statuses.size(), 3u);
    // (a read of the polling may be the first thing seen after the click)
    const auto sending = std::find(statuses.begin(), statuses.end(), LanguageTexts(1701));
    ASSERT_NE(sending, statuses.end());
    const auto reading = std::find_if(sending, statuses.end(), [](const std::string& s) {
        return s.rfind(LanguageTexts(1700), 0) == 0;  // with its count
    });
    EXPECT_NE(reading, statuses.end()) << "the read-back follows the writes";
    EXPECT_LT(reading - statuses.begin(), static_cast<long>(statuses.size()) - 1);
    EXPECT_EQ(statuses.back(), LanguageTexts(1702));
    for (const auto& b : wire.boxes.shown) ADD_FAILURE() << "message: " << b.prompt;
    ASSERT_NE(w, nullptr);
}

// A setting the analyzer answers outside the program's limits (a high alarm
// of 8 mg/L on a chlorine analyzer, whose limit is 5) is read again at most as
// often as a command is tried; then the field shows it out of range and the
// operator goes on: the editor is up to date, Set sends the other edits.
TEST_F(QMAEditorFromTheTree, ASettingAnsweredOutOfRangeIsShownSoAndTheEditorGoesOn) {
    ASSERT_NE(StartAndConnect(), nullptr);
    qma->SetRegister(0x0600, 800, 4);
    const auto reads = [this] {
        return std::count_if(qma->requests.begin(), qma->requests.end(),
                             [](const std::string& r) { return r.find("030600") == 3; });
    };
    bool loaded = false, setEnabled = false;
    std::string shownHigh, shownAfterSet;
    long readsWhenLoaded = 0, readsLater = 0;
    const bool shown = WithEditor([this] { OpenFromPopup(); }, [&](SetQMAForm& f) {
        loaded = Loaded(f);
        if (!loaded) return;
        shownHigh = f.FloatTextBox.at(49)->text().toStdString();
        setEnabled = f.CmdInstrumentID[0]->isEnabled();
        readsWhenLoaded = reads();
        wire.RunSeconds(10);
        readsLater = reads();
        Type(f, f.FloatTextBox.at(51), "0.60");
        qma->writes.clear();
        f.CmdInstrumentID[0]->click();
        wire.RunUntil([&] { return Status(f) == LanguageTexts(1702) && qma->writes.size() >= 2; }, 30);
        shownAfterSet = f.FloatTextBox.at(49)->text().toStdString();
    });
    ASSERT_TRUE(shown);
    ASSERT_TRUE(loaded) << "the editor never finished reading";
    EXPECT_EQ(shownHigh, ">>>>");
    EXPECT_TRUE(setEnabled);
    EXPECT_GE(readsWhenLoaded, 1);
    EXPECT_LE(readsWhenLoaded, 3) << "read again at most as often as a command is tried";
    EXPECT_EQ(readsLater, readsWhenLoaded) << "read no more on its own";
    EXPECT_EQ(qma->writes, (std::vector<std::string>{"0601=003C", "1016=00"}));
    EXPECT_EQ(shownAfterSet, ">>>>");
    EXPECT_EQ(qma->RegisterValue(0x0600), 800u) << "the value out of range is not written";
    for (const auto& b : wire.boxes.shown) ADD_FAILURE() << "message: " << b.prompt;
}

TEST_F(QMAEditorFromTheTree, KeypadButtonThreeOpensItAndTheAnalyzersOwnChangeKeepsTheEdit) {
    DevQMA* w = StartAndConnect();
    ASSERT_NE(w, nullptr);
    bool kept = false, reset = false;
    const bool shown = WithEditor([&] { w->SSCmdKeypad[3]->click(); }, [&](SetQMAForm& f) {
        if (!Loaded(f)) return;
        Type(f, f.FloatTextBox.at(47), "2");
        qma->writes.clear();
        // The operator changes a setting at the analyzer meanwhile.
        qma->SetRegister(0x0601, 80, 2);
        qma->SetSettingsChanged(true);
        reset = wire.RunUntil([&] { return qma->RegisterValue(0x1016) == 0 && f.FloatTextBox.at(51)->text() == "0.80"; }, 30);
        kept = f.FloatTextBox.at(47)->text() == "2.00" && CommandTable[Slot][47].State == 2;
    });
    ASSERT_TRUE(shown) << "no settings editor from keypad button 3";
    EXPECT_TRUE(reset) << "the settings-changed register reset and the settings read again";
    EXPECT_TRUE(kept) << "the edit not sent stays";
    EXPECT_NE(std::find(qma->writes.begin(), qma->writes.end(), "1016=00"), qma->writes.end());
    for (const auto& b : wire.boxes.shown) ADD_FAILURE() << "message: " << b.prompt;
}

TEST_F(QMAEditorFromTheTree, PrintAndSaveTheSettingsReport) {
    ASSERT_NE(StartAndConnect(), nullptr);
    const std::string pdf = ScreenshotFolder() + "qma27-settings-report.pdf";
    const std::string txt = wire.folder.File("Device01.txt");
    std::vector<std::string> lines;
    bool previewed = false;
    const bool shown = WithEditor([this] { OpenFromPopup(); }, [&](SetQMAForm& f) {
        if (!Loaded(f)) return;
        dialogs.printSetupAnswers.push_back(std::string("Printer B"));
        f.CmdInstrumentID[2]->click();
        EXPECT_EQ(dialogs.currentPrinter.name, "Printer B") << "the chosen printer stays";
        for (int i = 0; i <= Global::SettingsLinesLast; ++i)
            if (!Global::SettingsLines[i].empty()) lines.push_back(Global::SettingsLines[i]);
        if (Platform::ReportPreview* preview = f.SettingCrystalReport.Preview()) {
            previewed = preview->windowTitle().toStdString() == LanguageTexts(639);
            Platform::ReportRenderer(preview->Document()).WritePdf(pdf);
        }
        dialogs.saveAnswers.push_back(txt);
        f.CmdInstrumentID[6]->click();
    });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(previewed);
    for (const auto& b : wire.boxes.shown) ADD_FAILURE() << "message: " << b.prompt;
    ASSERT_GT(lines.size(), 60u);
    const std::string alarm = Global::PadSettingsLabel(LanguageTexts(4970) + " " + LanguageTexts(4864)) + "4.00 mg/L";
    EXPECT_NE(std::find(lines.begin(), lines.end(), alarm), lines.end());
    for (const std::string& l : TestSupport::LinesNotIn(lines, wire.folder.ReadFile("Device01.txt"), false))
        ADD_FAILURE() << "not in the text file: " << l;
    const auto printed = TestSupport::PdfText(pdf);
    if (!printed) GTEST_SKIP() << "pdftotext is not installed; the PDF text is not read back";
    for (const std::string& l : TestSupport::LinesNotIn(lines, *printed, true)) ADD_FAILURE() << "not printed: " << l;
}

// Every setting of a QMA 28 (its ORP lines too) is captioned by its
// quantity and its own name, no word said twice, as printed.
TEST_F(QMAEditorFromTheTree, TheQMA28ReportNamesEachSettingWithoutRepeatingAWord) {
    ASSERT_NE(StartAndConnect("QMA28"), nullptr);
    const std::string pdf = ScreenshotFolder() + "qma28-settings-report.pdf";
    std::vector<std::string> lines;
    const bool shown = WithEditor([this] { OpenFromPopup(); }, [&](SetQMAForm& f) {
        if (!Loaded(f)) return;
        dialogs.printSetupAnswers.push_back(std::string("Printer B"));
        f.CmdInstrumentID[2]->click();
        for (int i = 0; i <= Global::SettingsLinesLast; ++i)
            if (!Global::SettingsLines[i].empty()) lines.push_back(Global::SettingsLines[i]);
        if (Platform::ReportPreview* preview = f.SettingCrystalReport.Preview())
            Platform::ReportRenderer(preview->Document()).WritePdf(pdf);
    });
    ASSERT_TRUE(shown);
    for (const auto& b : wire.boxes.shown) ADD_FAILURE() << "message: " << b.prompt;
    ASSERT_GT(lines.size(), 60u);
    // A line's caption is what stands before the padding to its value.
    const auto caption = [](const std::string& line) {
        const std::string text = QString::fromStdString(line).trimmed().toStdString();
        return text.substr(0, text.find("  "));
    };
    int alarmStatuses = 0;
    for (const std::string& line : lines) {
        QStringList words = QString::fromStdString(caption(line)).toLower().split(' ', Qt::SkipEmptyParts);
        if (words.removeDuplicates() != 0) ADD_FAILURE() << "a word said twice: " << line;
        if (caption(line).find(LanguageTexts(4996)) != std::string::npos) ++alarmStatuses;
    }
    EXPECT_EQ(alarmStatuses, 4) << "chlorine, pH, temperature and ORP";
    const auto printed = TestSupport::PdfText(pdf);
    if (!printed) GTEST_SKIP() << "pdftotext is not installed; the PDF text is not read back";
    for (const std::string& l : TestSupport::LinesNotIn(lines, *printed, true)) ADD_FAILURE() << "not printed: " << l;
}

TEST_F(QMAEditorFromTheTree, PrintWithTheDeviceWindowClosedSaysSo) {
    DevQMA* w = StartAndConnect();
    ASSERT_NE(w, nullptr);
    const bool shown = WithEditor([this] { OpenFromPopup(); }, [&](SetQMAForm& f) {
        Devices[Slot].DeviceWindowOpen = 0;
        f.CmdInstrumentID[2]->click();
        f.CmdInstrumentID[6]->click();
        Devices[Slot].DeviceWindowOpen = -1;
    });
    ASSERT_TRUE(shown);
    ASSERT_EQ(wire.boxes.shown.size(), 2u);
    for (const auto& b : wire.boxes.shown) EXPECT_EQ(b.prompt, LanguageTexts(7780));
    EXPECT_TRUE(dialogs.requests.empty()) << "no file is asked for";
}
