// Time to stage a basic pH log sheet of 16384 records into LogData for
// printing or export, read through the workbook binding as the log viewer
// reads it. Goal: under 1 s.
//   bench_LogStagingBench [runs]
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
#include "logs/LogStaging.h"
#include "platform/Database.h"
#include "platform/Workbook.h"
#include "services/LanguageTexts.h"

namespace {
// The gauge calls do nothing, so the measured time holds no drawing or event handling of a
// progress window.
struct NoProgress : LogStaging::Progress {
    void SetMaximum(int) override {}
    void SetValue(int) override {}
    void RepaintGauge() override {}
    void ShowText(const std::string&) override {}
};
}  // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is built, which reads it then; the 0 leaves a platform already
    // chosen in the environment in force.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // A text that is no number gives 0 and is raised to 1, so the list of times is never empty
    // when the median is taken.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    Families::RegisterAll();
    TestSupport::TempProgramFolder folder;
    const std::string path = folder.File("D02_0101.xlsx");
    Platform::CopyWorkbookFile(folder.File("template.xlsx"), path);
    {
        Platform::Workbook book = Platform::Workbook::Open(path);
        auto& sheet = book.Sheet("PH640$");
        for (int i = 0; i < 16384; ++i) {
            char time[16];
            // One record a second from midnight: the last, i = 16383, gives 04:33:03.
            std::snprintf(time, sizeof time, "%02d:%02d:%02d", i / 3600 % 24, i / 60 % 60, i % 60);
            sheet.AppendRecord(LogCells::SampleRow(
                {"01/01/2026", std::string(time), "7.00", "-5.0", "25.0", "8.50", "6.50", "7.20", " -- "}));
        }
        book.Save();
    }
    // One database serves every run, so a later run starts with LogData as the run before left it.
    auto db = Platform::Database::Open(folder.File("Network.mdb"));
    LogStaging::Subject subject;
    subject.DeviceNo = 2;
    subject.TypeOfDevice = "ZI640";
    subject.ModelOfDevice = "122";
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        Platform::WorkbookBinding data;
        data.DatabaseName = path;
        data.RecordSource = "PH640$";
        data.Refresh();
        LogStaging::BindingRows rows(data);
        NoProgress progress;
        // The clock starts once the binding has been refreshed, so opening the workbook is not
        // counted.
        const auto start = std::chrono::steady_clock::now();
        LogStaging::LoadFromXLS(subject, rows, *db, progress);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        data.Close();
    }
    const auto staged = db->Query("SELECT COUNT(*) FROM LogData");
    // Sorting puts the best first and the worst last; 5 runs take index 2 as the median, 4 runs
    // the upper of the middle two.
    std::sort(ms.begin(), ms.end());
    std::printf("stage 16384 records (%lld staged): median %.0f ms (best %.0f, worst %.0f; goal under 1000)\n",
                static_cast<long long>(staged[0][0].ToInt()), ms[ms.size() / 2], ms.front(), ms.back());
    return 0;
}
