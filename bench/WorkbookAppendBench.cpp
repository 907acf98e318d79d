// Time to log one sample as the device windows do it: open the workbook,
// append one record to the data sheet, save it (atomically), close it; for a
// sheet that already holds N records. Compared, when python3-openpyxl is
// installed, with the same appends done by openpyxl in the same run. Then one
// ORP sample (MV732$) and one conductivity sample (VU820$) stored in a sheet of
// 10 000 records and shown in a log grid of as many rows, as their windows log.
//   bench_WorkbookAppendBench [appends per point]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <QApplication>

#include "TestSupport.h"
#include "logs/LogCells.h"
#include "platform/Grid.h"
#include "platform/Workbook.h"

using namespace Platform;
namespace fs = std::filesystem;

namespace {

// A basic pH sample as the device window stores it: the date, the time, the
// readings and settings as numbers, an absent value as text.
std::vector<CellValue> sample(int i)
{
    char time[16];
    std::snprintf(time, sizeof time, "12:%02d:%02d", i / 60 % 60, i % 60);
    return LogCells::SampleRow({"01/01/2026", std::string(time), "7.00", "-5.0", "25.0", "8.50", "6.50", "7.20", " -- "});
}

// The texts of a basic controller's sample as its window composes them.
using SampleTexts = std::vector<std::optional<std::string>>;
std::vector<CellValue> timed(SampleTexts texts, int i)
{
    char time[16];
    std::snprintf(time, sizeof time, "12:%02d:%02d", i / 60 % 60, i % 60);
    texts[1] = std::string(time);
    return LogCells::SampleRow(texts);
}

// An ORP sample (MV732$) and a conductivity sample in uS and ppm (VU820$).
const SampleTexts OrpSample{"01/01/2026", "", "351", "25.0", "600", "200", "350"};
const SampleTexts ECSample{"01/01/2026", "", "1234", "617", "25.0", "18000", "2000", "10000", " -- "};

// One sample stored in a sheet of `records` rows and shown in the grid, as a
// basic controller's window logs it: the median milliseconds of `tries`.
double storedAndShown(const std::string& templ, const fs::path& dir, const std::string& sheet,
                      const SampleTexts& texts, std::size_t fieldsShown, int records, int tries)
{
    const std::string path = (dir / "D02_0101.xlsx").string();
    fs::copy_file(templ, path, fs::copy_options::overwrite_existing);
    Platform::Grid grid;
    grid.SetCols(10);
    grid.SetRows(2);
    {
        auto book = Workbook::Open(path);
        auto& s = book.Sheet(sheet);
        std::string shown;
        for (const auto& t : texts) shown += t.value_or("") + "\t";
        for (int i = 0; i < records; ++i) {
            s.AppendRecord(timed(texts, i));
            grid.AddItem(shown);
        }
        book.Save();
    }
    std::vector<double> ms;
    for (int t = 0; t < tries; ++t) {
        auto start = std::chrono::steady_clock::now();
        WorkbookBinding data;
        data.DatabaseName = path;
        data.RecordSource = sheet;
        data.Refresh();
        data.AddNew();
        auto cells = timed(texts, records + t);
        std::string row;
        for (std::size_t i = 0; i < cells.size(); ++i) data.SetField(i, cells[i]);
        data.Update();
        data.MoveLast();
        for (std::size_t i = 0; i < fieldsShown; ++i) row += LogCells::CellText(data.Field(i)) + "\t";
        data.Close();
        grid.AddItem(row);
        grid.SelectRange(grid.Rows() - 1, 0, grid.Rows() - 1, 8);
        grid.SetHighLight(true);
        grid.SetTopRow(grid.Rows() - 8);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int tries = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const std::vector<int> counts{0, 1000, 5000, 10000, 20000};
    const std::string templ = TestSupport::BuiltProgramFolder() + "template.xlsx";
    const fs::path dir = fs::temp_directory_path() / ("kv41700-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "D01_0101.xlsx").string();
    fs::copy_file(templ, path, fs::copy_options::overwrite_existing);

    std::map<int, double> ours;
    std::printf("records  ms per append (median of %d)\n", tries);
    int have = 0;
    for (int n : counts) {
        {
            auto book = Workbook::Open(path);
            auto& s = book.Sheet("PH640$");
            for (; have < n; ++have) s.AppendRecord(sample(have));
            book.Save();
        }
        std::vector<double> ms;
        for (int t = 0; t < tries; ++t, ++have) {
            auto start = std::chrono::steady_clock::now();
            WorkbookBinding data;
            data.DatabaseName = path;
            data.RecordSource = "PH640$";
            data.Refresh();
            data.AddNew();
            auto cells = sample(have);
            for (std::size_t i = 0; i < cells.size(); ++i) data.SetField(i, cells[i]);
            data.Update();
            data.MoveLast();
            data.Close();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(ms.begin(), ms.end());
        ours[n] = ms[ms.size() / 2];
        std::printf("%7d  %8.2f\n", n, ours[n]);
        std::fflush(stdout);
    }
    std::printf("workbook size at %d records: %.1f MB\n", have, fs::file_size(path) / 1e6);

    // The same with openpyxl, when it is there.
    const std::string script = (fs::path(KV_SOURCE_DIR) / "bench" / "workbook_append_openpyxl.py").string();
    std::string list;
    for (int n : counts) list += (list.empty() ? "" : ",") + std::to_string(n);
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const std::string cmd = python + " '" + script + "' '" + templ + "' " + list + " 3";
    FILE* p = ::popen(cmd.c_str(), "r");
    bool any = false;
    if (p) {
        int n;
        double ms;
        while (std::fscanf(p, "%d %lf", &n, &ms) == 2) {
            if (!any) std::printf("records  openpyxl ms  ours ms  ratio\n");
            any = true;
            std::printf("%7d  %11.1f  %7.2f  %5.0fx\n", n, ms, ours[n], ms / ours[n]);
            std::fflush(stdout);
        }
        ::pclose(p);
    }
    if (!any) std::printf("openpyxl comparison skipped: python3-openpyxl is not installed\n");
    std::printf("MV732$ at 10000 records, stored and shown: %.2f ms (median of %d)\n",
                storedAndShown(templ, dir, "MV732$", OrpSample, 9, 10000, tries), tries);
    std::printf("VU820$ at 10000 records, stored and shown: %.2f ms (median of %d)\n",
                storedAndShown(templ, dir, "VU820$", ECSample, 10, 10000, tries), tries);
    fs::remove_all(dir);
    return 0;
}
