/*
 * Drives a settings editor from the network tree as an operator would and checks what it printed,
 * saved and sent. ConnectFromTree gives the network window that PrintAndSaveFromTree needs, and
 * the lines this one returns are what CheckReportFiles looks for in the text file and the PDF. The
 * dialogs are scripted, so each answer is queued before the click that asks for it. Most failures
 * are recorded as test failures rather than returned.
 */
#include "EditorReport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "PlantTree.h"
#include "WindowChecks.h"
#include "engine/EngineState.h"
#include "families/common/editor/SettingsEditorBase.h"
#include "registry/DeviceRecord.h"
#include "logs/SettingsLines.h"
#include "platform/ReportPreview.h"
#include "services/FormatMessage.h"
#include "services/LanguageTexts.h"

namespace TestSupport {

NetForm* ConnectFromTree(PlantTree& plant, ScriptedCommonDialogs& dialogs, const std::string& type,
                         const std::string& variant, int address, const std::string& workbook) {
    NetForm* net = plant.Start(type, variant, address);
    if (!net) return nullptr;
    dialogs.saveAnswers.push_back(workbook);
    if (!PlantTree::DoubleClick(*net, TreeNodeKind::Device, 1) || Devices[1].DeviceWindowOpen == 0) return nullptr;
    return net;
}

// Cuts off the two characters before the command; a shorter request throws std::out_of_range.
std::string RequestCommand(const std::string& request) { return request.substr(2); }

std::vector<std::string> SetsWithPassword(const std::vector<std::string>& log) {
    std::vector<std::string> sets;
    for (size_t i = 0; i < log.size(); ++i)
        if (RequestCommand(log[i]).rfind("SET", 0) == 0) {
            // The password has to be the entry directly before each SET, so two SETs in a row fail
            // on the second.
            EXPECT_TRUE(i > 0 && RequestCommand(log[i - 1]).rfind("PWD", 0) == 0)
                << log[i] << " without the password before it";
            // Keeps the two characters after the command: "SET05" gives "05".
            sets.push_back(RequestCommand(log[i]).substr(3, 2));
        }
    return sets;
}

std::vector<std::string> PrintAndSaveFromTree(SimWire& wire, ScriptedCommonDialogs& dialogs, NetForm& net, int device,
                                              const std::function<bool(SettingsEditorBase&)>& filled,
                                              const std::string& pdf, const std::string& txt) {
    struct {
        bool opened = false, filled = false;
        std::vector<std::string> lines;
    } out;
    // The double click below does not return while the modal editor is open, so this work is
    // queued beforehand and runs inside the editor's own event loop.
    QTimer::singleShot(0, [&] {
        auto* f = dynamic_cast<SettingsEditorBase*>(QApplication::activeModalWidget());
        if (!f) return;
        out.opened = true;
        // Both are awaited, for at most 40 s: the status line's closing text, with its three
        // leading spaces, and the caller's own check of the fields.
        out.filled = wire.RunUntil([&] { return f->StatusBarSSPanel->text().toStdString() == "   " + LanguageTexts(1702) &&
                                                filled(*f); },
                                   40);
        if (out.filled) {
            dialogs.printSetupAnswers.push_back(Platform::PrinterChoice::File(pdf));
            f->CmdInstrumentID[2]->click();
            // SettingsLinesLast is itself a valid index, and empty lines are left out of what is
            // compared later.
            for (int i = 0; i <= Global::SettingsLinesLast; ++i)
                if (!Global::SettingsLines[i].empty()) out.lines.push_back(Global::SettingsLines[i]);
            if (Platform::ReportPreview* preview = f->SettingCrystalReport.Preview()) {
                preview->printButton->click();
                preview->close();
            }
            dialogs.saveAnswers.push_back(txt);
            f->CmdInstrumentID[6]->click();
        }
        // Clicked even when the editor did not fill, since the double click returns only once the
        // editor has closed.
        f->CmdInstrumentID[3]->click();
    });
    EXPECT_TRUE(PlantTree::DoubleClick(net, TreeNodeKind::Settings, device)) << "no settings row";
    EXPECT_TRUE(out.opened) << "no settings editor from the settings row";
    EXPECT_TRUE(out.filled) << "the editor did not fill";
    // No message box is expected, so each one recorded on the wire counts as a failure.
    for (const auto& b : wire.boxes.shown) ADD_FAILURE() << "message: " << b.prompt;
    return out.lines;
}

void ExpectSetRefused(SimWire& wire, const std::vector<std::string>& requests, const std::function<void()>& set) {
    wire.boxes.shown.clear();
    // The log goes on growing during the call, so its length now marks where the new requests
    // begin.
    const size_t before = requests.size();
    set();
    ASSERT_EQ(wire.boxes.shown.size(), 1u);
    EXPECT_EQ(wire.boxes.shown[0].prompt, Set671::FormatMessage(LanguageTexts(1630)));
    EXPECT_EQ(wire.boxes.shown[0].title, LanguageTexts(1631));
    // Leaves time for a SET that is sent only after the message.
    wire.RunSeconds(2);
    const std::vector<std::string> after(requests.begin() + static_cast<long>(before), requests.end());
    EXPECT_TRUE(SetsWithPassword(after).empty()) << ::testing::PrintToString(after);
}

// False means only that the PDF's text could not be had; a missing PDF or line is recorded as a
// failure and still gives true.
bool CheckReportFiles(const std::vector<std::string>& lines, const std::string& text, const std::string& pdf,
                      const std::string& keptName) {
    for (const std::string& l : LinesNotIn(lines, text, false)) ADD_FAILURE() << "not in the text file: " << l;
    EXPECT_TRUE(std::ifstream(pdf).good()) << "printed into the file chosen";
    if (!std::ifstream(pdf).good()) return true;
    // Copied before the text is read, so the picture is kept even when PdfText gives nothing.
    std::filesystem::copy_file(pdf, ScreenshotFolder() + keptName, std::filesystem::copy_options::overwrite_existing);
    const auto printed = PdfText(pdf);
    if (!printed) return false;
    for (const std::string& l : LinesNotIn(lines, *printed, true)) ADD_FAILURE() << "not printed: " << l;
    return true;
}

}  // namespace TestSupport
