// Time for the log viewer's Graphic Log to load a KV 880 conductivity sheet of
// 16384 samples from its workbook into the graph model: the opener's
// preparation with the family's captions, then the family's loader of work
// mode 0 reading the .xlsx sheet (date, time, reading, temperature, alarms,
// setpoints). Goal: under 300 ms.
//   bench_K880GraphLoadBench [runs]
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "families/Families.h"
#include "graphs/GraphEnvironment.h"
#include "graphs/GraphLoaders.h"
#include "graphs/GraphModel.h"
#include "graphs/GraphOpeners.h"
#include "graphs/WorkbookSheetSource.h"
#include "logs/LogCells.h"
#include "platform/Workbook.h"
#include "services/LanguageTexts.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    Families::RegisterAll();
    TestSupport::TempProgramFolder folder;
    LanguageFile = folder.File(EnglishLanguageFileName);
    LanguageSection = EnglishLanguageSection;
    Global::LoadLanguageTexts();

    // Samples 5 s apart over several days, the relay 2 setpoint absent in
    // every seventh.
    constexpr int Rows = 16384;
    const std::string path = folder.File("D04_0101.xlsx");
    Platform::CopyWorkbookFile(folder.File("template.xlsx"), path);
    {
        Platform::Workbook book = Platform::Workbook::Open(path);
        auto& sheet = book.Sheet("KV880EC$");
        for (int i = 0; i < Rows; ++i) {
            const int s = i * 5;
            char date[16], time[16], reading[16];
            std::snprintf(date, sizeof date, "%02d/12/2026", 1 + s / 86400);
            std::snprintf(time, sizeof time, "%02d:%02d:%02d", s / 3600 % 24, s / 60 % 60, s % 60);
            std::snprintf(reading, sizeof reading, "%.3f", 1.0 + (i % 500) / 1000.0);
            sheet.AppendRecord(LogCells::SampleRow(
                {date, time, reading, "25.0", "2.000", "0.100", "1.500", i % 7 ? "0.500" : " -- "}));
        }
        book.Save();
    }

    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        Modulo3::GraphSubject subject;
        subject.DeviceNo = 4;
        subject.DeviceType = "DO880";
        subject.DeviceModel = "924";
        subject.WorkMode = 0;
        Modulo3::PrepareGraph(subject);
        Modulo3::ApplyFamilyGraphCaptions("DO880", "924", 0);
        Modulo3::WorkbookSheetSource sheet(path, "KV880EC$");
        const bool loaded = Modulo3::LoadViewerSheet("DO880", 0, &sheet, nullptr);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!loaded || Modulo3::Graph().GraphPointCount != Rows) {
            std::printf("load failed: %d points\n", Modulo3::Graph().GraphPointCount);
            return 1;
        }
        Modulo3::ClearGraphData();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("load a 16384-row KV 880 sheet: median %.0f ms (best %.0f, worst %.0f; goal under 300)\n",
                ms[ms.size() / 2], ms.front(), ms.back());
    return 0;
}
