// The ORP settings editor end to end: the engine against the simulated
// controller on a pseudo-terminal. The editor loads a UM732 323 and a UM730
// 112; a value out of range is refused; a relay band past an alarm stops Set
// with nothing sent; two edits reach the instrument as a password and a SET
// each, then the read-back; a refresh keeps an edit not yet sent. From the
// network tree the report is printed into a PDF file and saved as text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../MVFixture.h"
#include "EditorReport.h"
#include "EngineReset.h"
#include "PlantTree.h"
#include "WindowChecks.h"
#include "engine/EngineState.h"
#include "engine/LifeState.h"
#include "families/orp/SetMVForm.h"
#include "logs/SettingsLines.h"
#include "platform/CommonDialog.h"
#include "platform/ReportControl.h"
#include "platform/ReportPreview.h"
#include "registry/NetworkTree.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

using namespace MVTest;

namespace {

std::string T(const QLineEdit* e) { return e->text().toStdString(); }

void Type(SetMVForm& f, QLineEdit* e, const std::string& text) {
    f.FieldFocusIn(e);
    e->setText(QString::fromStdString(text));
    f.FieldFocusOut(e);
}

std::string Command(const std::string& request) { return TestSupport::RequestCommand(request); }
using TestSupport::SetsWithPassword;

class MVEditorEndToEnd : public ::testing::Test {
protected:
    void TearDown() override {
        TestSupport::CloseDeviceWindows();
        LanguageTexts.Clear();
    }
};

}  // namespace

TEST_F(MVEditorEndToEnd, LoadsRefusesAndSendsTwoEdits) {
    struct Model {
        const char *type, *variant;
    } models[] = {{"UM732", "323"}, {"UM730", "112"}};
    for (const Model& m : models) {
        SCOPED_TRACE(std::string(m.type) + " " + m.variant);
        Wire wire;
        TestSupport::LoadEnglishTexts();
        TestSupport::AddBasicDevice(4, 7, m.type, m.variant);
        kvsim::MVInstrument& inst = wire.AddInstrument(7, m.type, m.variant);
        ASSERT_NE(wire.Open(4), nullptr);
        Registry::SelectedDevice = 4;
        SetMVForm form(4);
        const int sp = SetMVForm::Tag(form.TextSetPoint[0]);
        const int maxA = SetMVForm::Tag(form.TextMaxAlarm);
        ASSERT_TRUE(wire.RunUntil([&] { return !T(form.TextSetPoint[0]).empty() && !T(form.TextMinAlarm).empty() &&
                                               form.MaskEdBoxTime->hasAcceptableInput() &&
                                               form.LabelCalibBuffer[1]->text() != "-"; },
                                  20));
        EXPECT_EQ(T(form.TextSetPoint[0]), "350");
        EXPECT_EQ(T(form.TextHysteresis[0]), "10");
        EXPECT_EQ(T(form.TextMaxAlarm), "600");
        EXPECT_EQ(T(form.TextMinAlarm), "200");
        EXPECT_EQ(T(form.TextRelayOnTime), "30");
        EXPECT_EQ(T(form.MaskEdBoxDate), "14/03/2026");
        EXPECT_EQ(T(form.MaskEdBoxTime), "09:30");
        EXPECT_EQ(form.ComboRelay[0]->currentIndex(), 1);
        EXPECT_EQ(form.LabelModel->text().toStdString(), m.variant);
        EXPECT_EQ(form.LabelFirmware->text().toStdString(), "1.4");
        EXPECT_EQ(form.LabelCalibBuffer[0]->text().toStdString(), "200 mV");
        EXPECT_EQ(form.LabelCalibBuffer[1]->text().toStdString(), "470 mV");
        EXPECT_EQ(form.TextDeviation[0]->isEnabled(), std::string(m.variant) == "323");
        for (int page = 0; page < form.SSTabDevice->count(); ++page) {
            form.SSTabDevice->setCurrentIndex(page);
            form.grab().save(QString::fromStdString(TestSupport::ScreenshotFolder() + "orp-settings-" + m.type +
                                                    m.variant + "-" + std::to_string(page) + ".png"));
        }

        // Out of range: refused, the old text back, nothing marked.
        Type(form, form.TextSetPoint[0], "2500");
        EXPECT_EQ(T(form.TextSetPoint[0]), "350");
        EXPECT_NE(CommandTable[4][sp].State, 2);

        // Relay 1 acts below its setpoint: 205 less the hysteresis of 10 passes
        // the minimum alarm. Set refuses with 1630 and sends nothing.
        Type(form, form.TextSetPoint[0], "205");
        ASSERT_EQ(CommandTable[4][sp].State, 2);
        TestSupport::ExpectSetRefused(wire, inst.requests, [&] { form.CmdSet(); });
        EXPECT_EQ(inst.values["12"], 350);

        // Two valid edits; a refresh meanwhile keeps them.
        Type(form, form.TextSetPoint[0], "400.9");
        Type(form, form.TextMaxAlarm, "700");
        EXPECT_EQ(T(form.TextSetPoint[0]), "400");
        form.LoadInformation();
        EXPECT_EQ(T(form.TextSetPoint[0]), "400");
        EXPECT_EQ(T(form.TextMaxAlarm), "700");
        wire.boxes.shown.clear();
        inst.requests.clear();
        form.CmdSet();
        EXPECT_TRUE(wire.boxes.shown.empty()) << wire.boxes.shown[0].prompt;
        ASSERT_TRUE(wire.RunUntil([&] { return CommandTable[4][sp].State != 2 && CommandTable[4][maxA].State != 2 &&
                                               !SettingsTransferPending; },
                                  30));
        wire.RunSeconds(3);
        const std::vector<std::string> sets = SetsWithPassword(inst.requests);
        EXPECT_EQ(sets, (std::vector<std::string>{"12", "30"})) << ::testing::PrintToString(inst.requests);
        const auto lastSet = std::find_if(inst.requests.rbegin(), inst.requests.rend(),
                                          [](const std::string& r) { return Command(r).rfind("SET", 0) == 0; });
        EXPECT_TRUE(std::any_of(inst.requests.rbegin(), lastSet,
                                [](const std::string& r) { return Command(r).rfind("GET12", 0) == 0; }))
            << "the settings read back after the last SET";
        EXPECT_EQ(inst.refusedSets, 0);
        EXPECT_EQ(inst.values["12"], 400);
        EXPECT_EQ(inst.values["30"], 700);
        form.CmdRefresh();
        EXPECT_EQ(T(form.TextSetPoint[0]), "400");
        EXPECT_EQ(T(form.TextMaxAlarm), "700");
        form.close();
        EXPECT_EQ(Devices[4].SettingsWindowOpen, 0);
    }
}

// From the network tree, as the operator works: the device row connects the
// controller, the settings row opens the editor; Print goes into the PDF file
// chosen in the print dialog and Save writes the text report.
TEST_F(MVEditorEndToEnd, ReportPrintedAndSavedFromTheTree) {
    Wire wire;
    TestSupport::ScriptedCommonDialogs dialogs;
    wire.AddInstrument(7, "UM732", "323");
    TestSupport::PlantTree plant;
    NetForm* net = TestSupport::ConnectFromTree(plant, dialogs, "UM732", "323", 7, wire.folder.File("Plant ORP.xlsx"));
    ASSERT_NE(net, nullptr);
    ASSERT_TRUE(wire.RunUntil([&] { return CommandTable[1][2].Valid != 0; }, 30)) << "no mV reading";

    // Printed into the test's own folder (runs of the program at the same time
    // each print their own), and kept among the pictures of the run.
    const std::string pdf = wire.folder.File("orp-settings-report.pdf");
    const std::vector<std::string> lines = TestSupport::PrintAndSaveFromTree(
        wire, dialogs, *net, 1,
        [](SettingsEditorBase& f) {
            const auto* mv = dynamic_cast<SetMVForm*>(&f);
            return mv && !T(mv->MaskEdBoxDate).empty() && mv->LabelCalibBuffer[1]->text() != "-";
        },
        pdf, wire.folder.File("Device01.txt"));
    // Every setting of the variant and both calibration points.
    ASSERT_EQ(lines.size(), 27u) << ::testing::PrintToString(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), Global::PadSettingsLabel(LanguageTexts(568)) + "600 mV"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), Global::PadSettingsLabel(LanguageTexts(581)) + "470 mV"),
              lines.end());
    if (!TestSupport::CheckReportFiles(lines, wire.folder.ReadFile("Device01.txt"), pdf, "orp-settings-report.pdf"))
        GTEST_SKIP() << "pdftotext is not installed; the PDF text is not read back";
}
