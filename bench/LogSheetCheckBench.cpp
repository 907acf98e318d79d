// What the check that a log sheet reads whole costs the logging, for a basic
// pH workbook of N records:
//  - the choice of the workbook (Connect All, or logging ticked in the
//    options): every row of every sheet read once;
//  - a sample appended as the device window stores it, with the check (a look
//    at the file, the version found whole or written by the program since)
//    and without;
//  - the first sample after another program wrote the file: the sheet read
//    whole again.
//   bench_LogSheetCheckBench [rounds per point]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "SampleWorkbook.h"
#include "TestSupport.h"
#include "logs/LogCells.h"
#include "logs/LogSheetCheck.h"
#include "platform/Workbook.h"

using namespace Platform;
namespace fs = std::filesystem;

namespace {

double Median(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

template <class F>
double Timed(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One sample stored as the device window stores it, the check first when asked.
void Append(const std::string& path, bool checked, int i) {
    LogSheetCheck::ProgramWrite write(path);
    WorkbookBinding data;
    data.DatabaseName = path;
    data.RecordSource = "PH640$";
    data.Refresh();
    if (checked) LogSheetCheck::RequireWhole(data);
    data.AddNew();
    char time[16];
    std::snprintf(time, sizeof time, "13:%02d:%02d", i / 60 % 60, i % 60);
    const auto cells = LogCells::SampleRow(
        {"01/01/2026", std::string(time), "7.00", "-5.0", "25.0", "8.50", "6.50", "7.20", " -- "});
    for (std::size_t c = 0; c < cells.size(); ++c) data.SetField(c, cells[c]);
    data.Update();
    if (checked) write.Saved();
    data.Close();
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::string templ = TestSupport::BuiltProgramFolder() + "template.xlsx";
    const fs::path dir = fs::temp_directory_path() / ("kv41700-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "D01_0101.xlsx").string();
    std::printf("records  choice ms  sample ms checked  unchecked  after another write ms  (medians of %d)\n", rounds);
    for (int n : {0, 5000, 20000}) {
        Bench::WritePHSampleWorkbook(templ, path, n);
        std::vector<double> choice, checked, unchecked, foreign;
        for (int r = 0; r < rounds; ++r) {
            choice.push_back(Timed([&] { LogSheetCheck::RequireWholeWorkbook(path); }));
            checked.push_back(Timed([&] { Append(path, true, r); }));
            // Another program's write: the next sample reads the sheet whole.
            Workbook::Open(path).Save();
            foreign.push_back(Timed([&] { Append(path, true, r); }));
            unchecked.push_back(Timed([&] { Append(path, false, r); }));
        }
        std::printf("%7d  %9.2f  %17.2f  %9.2f  %22.2f\n", n, Median(choice), Median(checked), Median(unchecked),
                    Median(foreign));
        std::fflush(stdout);
    }
    fs::remove_all(dir);
    return 0;
}
