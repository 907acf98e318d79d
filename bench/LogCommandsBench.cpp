// The log viewer's Print, Export and Graphic Log commands on a basic pH
// workbook of 16384 records, run as the operator runs them: the button clicked
// on the loaded viewer, its dialogs answered by script. Print is timed to the
// printer dialog (and, apart, from the dialog to the preview ready); each
// export kind to the file written; Graphic Log to the graph window shown and
// painted. Goal: under 1 s each.
//   bench_LogCommandsBench [runs]
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ModalScript.h"
#include "app/ProgramState.h"
#include "SampleWorkbook.h"
#include "TestSupport.h"
#include "families/Families.h"
#include "graphs/Frmgraph.h"
#include "graphs/GraphEnvironment.h"
#include "graphs/GraphLoaders.h"
#include "graphs/GraphModel.h"
#include "graphs/ViewerLogGraph.h"
#include "logs/ExportForm.h"
#include "logs/LogFile.h"
#include "platform/MessageBox.h"
#include "platform/ReportPreview.h"
#include "services/LanguageTexts.h"
#include "logs/ReportTables.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double, std::milli>(to - from).count(); }

// The printer dialog: notes when it is asked for, then prints to a PDF file or cancels.
class TimedDialogs : public TestSupport::ScriptedCommonDialogs {
public:
    bool PrintSetup() override
    {
        asked = Clock::now();
        return ScriptedCommonDialogs::PrintSetup();
    }
    Clock::time_point asked;
};

struct Figures {
    std::vector<double> toPrinterDialog, toPreview, workbookExport, textExport, toGraph;
};

void Report(const char* what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %5.0f ms (best %5.0f, worst %5.0f)\n", what, ms[ms.size() / 2], ms.front(), ms.back());
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    constexpr int Records = 16384;
    Families::RegisterAll();
    TestSupport::TempProgramFolder folder;
    TestSupport::ScriptedMessageBoxes boxes;  // a box would only mean a fault here
    TimedDialogs dialogs;
    LanguageFile = folder.File(EnglishLanguageFileName);
    LanguageSection = EnglishLanguageSection;
    Global::LoadLanguageTexts();
    Global::PutItemStringsIntoMDB();

    const std::string path = folder.File("D02_0101.xlsx");
    Bench::WritePHSampleWorkbook(folder.File("template.xlsx"), path, Records);

    // Graphic Log as the program wires it: the viewer opens the graph window,
    // a log longer than the graph holds is told in a box (answered by script).
    LogViewer::OpenGraph = Modulo3::OpenViewerLogGraph;
    Modulo3::SetPointLimitNotice([](const std::string& text, const std::string& title) {
        Platform::MsgBox(text, Platform::MbOkOnly, title);
    });

    LogFile& v = LogFile::Instance();
    v.LoggingFileName = path;
    LogViewer::OpenLogAtOnce = 0;
    v.ShowViewer();
    if (v.LogGrid.Rows() != Records + 2) {
        std::printf("the viewer shows %d rows, not %d\n", v.LogGrid.Rows() - 2, Records);
        return 1;
    }

    Figures f;
    for (int r = 0; r < runs; ++r) {
        // Print: the printer chosen, the preview built; printing from it is the operator's next step.
        const std::string pdf = folder.File("log" + std::to_string(r) + ".pdf");
        dialogs.printSetupAnswers.push_back(Platform::PrinterChoice::File(pdf));
        auto start = Clock::now();
        v.CmdLogFile_Click(LogFile::Print);
        const auto end = Clock::now();
        Platform::ReportPreview* preview = v.CrystalReport1.Preview();
        if (!preview || !boxes.shown.empty()) {
            std::printf("Print failed%s%s\n", boxes.shown.empty() ? "" : ": ",
                        boxes.shown.empty() ? "" : boxes.shown.front().prompt.c_str());
            return 1;
        }
        f.toPrinterDialog.push_back(Ms(start, dialogs.asked));
        f.toPreview.push_back(Ms(dialogs.asked, end));
        preview->close();

        for (const int kind : {1, 2}) {
            const std::string file = folder.File("export" + std::to_string(r) + (kind == 1 ? ".xlsx" : ".txt"));
            bool shown = false;
            TestSupport::WhenShown<ExportForm>(
                [kind](ExportForm& form) {
                    form.ExportOption[static_cast<size_t>(kind - 1)]->setChecked(true);
                    form.ExportCmd_Click();
                },
                &shown);
            dialogs.saveAnswers.push_back(file);
            start = Clock::now();
            v.CmdLogFile_Click(LogFile::Export);
            const double ms = Ms(start, Clock::now());
            if (!shown || !std::filesystem::exists(file) || !boxes.shown.empty()) {
                std::printf("Export %d failed\n", kind);
                return 1;
            }
            (kind == 1 ? f.workbookExport : f.textExport).push_back(ms);
        }

        // Graphic Log: the graph window is modal; once it is shown and has
        // painted its graph, it is closed.
        int points = -1;
        Clock::time_point shownAt{};
        QObject scope;
        QTimer::singleShot(0, &scope, [&] {
            Frmgraph* w = Frmgraph::Current();
            if (!w) return;
            w->repaint();
            shownAt = Clock::now();
            points = Modulo3::Graph().GraphPointCount;
            w->Command2->click();
        });
        start = Clock::now();
        v.CmdLogFile[LogFile::GraphicLog]->click();
        if (points != Records) {
            std::printf("Graphic Log failed: %d points\n", points);
            return 1;
        }
        f.toGraph.push_back(Ms(start, shownAt));
        boxes.shown.clear();  // the notice of the full log
    }
    std::printf("%d records, %d runs (goal under 1000 ms each)\n", Records, runs);
    Report("Print: click to the printer dialog", f.toPrinterDialog);
    Report("Print: printer dialog to the preview shown", f.toPreview);
    Report("Export: click to the workbook written", f.workbookExport);
    Report("Export: click to the text file written", f.textExport);
    Report("Graphic Log: click to the graph shown", f.toGraph);
    v.Unload();
    LogFile::ResetInstance();
    ProgramState::Reset();
    return 0;
}
