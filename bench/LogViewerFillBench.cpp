// Time for the log viewer to open a basic pH workbook whose sheet holds 32767
// records and show them all in its grid: identification, sheet choice, header
// and fill, as the log pop-up's load does it. Goal: under 2 s.
//   bench_LogViewerFillBench [runs]
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "SampleWorkbook.h"
#include "TestSupport.h"
#include "families/Families.h"
#include "logs/LogFile.h"
#include "services/LanguageTexts.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    Families::RegisterAll();
    TestSupport::TempProgramFolder folder;
    TestSupport::ScriptedMessageBoxes boxes;  // a box would only mean a fault here: none waits
    LanguageFile = folder.File(EnglishLanguageFileName);
    LanguageSection = EnglishLanguageSection;
    Global::LoadLanguageTexts();

    const std::string path = folder.File("D02_0101.xlsx");
    Bench::WritePHSampleWorkbook(folder.File("template.xlsx"), path, 32767);
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        LogFile& v = LogFile::Instance();
        const auto start = std::chrono::steady_clock::now();
        v.LoggingFileName = path;
        LogViewer::OpenLogAtOnce = 0;
        v.ShowViewer();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (v.LogGrid.Rows() != 32767 + 2 || !boxes.shown.empty()) {
            std::printf("wrong row count %d (%s)\n", v.LogGrid.Rows(),
                        boxes.shown.empty() ? "" : boxes.shown.front().prompt.c_str());
            return 1;
        }
        v.Unload();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("open and fill 32767 records: median %.0f ms (best %.0f, worst %.0f; goal under 2000)\n",
                ms[ms.size() / 2], ms.front(), ms.back());
    LogFile::ResetInstance();
    return 0;
}
