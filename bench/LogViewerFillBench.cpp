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

#include "TestSupport.h"
#include "families/Families.h"
#include "logs/LogCells.h"
#include "logs/LogFile.h"
#include "platform/Workbook.h"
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
    Platform::CopyWorkbookFile(folder.File("template.xlsx"), path);
    {
        Platform::Workbook book = Platform::Workbook::Open(path);
        // The template's one Device record names the device.
        auto& dev = book.Sheet("Device$");
        dev.SetCell(0, 0, Platform::CellValue::Number(2));
        dev.SetCell(0, 1, Platform::CellValue::Text("122"));
        dev.SetCell(0, 2, Platform::CellValue::Text("ZI640"));
        auto& sheet = book.Sheet("PH640$");
        for (int i = 0; i < 32767; ++i) {
            char time[16];
            std::snprintf(time, sizeof time, "%02d:%02d:%02d", i / 3600 % 24, i / 60 % 60, i % 60);
            sheet.AppendRecord(LogCells::SampleRow(
                {"01/01/2026", std::string(time), "7.00", "-5.0", "25.0", "8.50", "6.50", "7.20", " -- "}));
        }
        book.Save();
    }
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
