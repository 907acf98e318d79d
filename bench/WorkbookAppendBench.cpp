// Time to log one sample as the device windows do it: open the workbook,
// append one record to the data sheet, save it (atomically), close it; for a
// sheet that already holds N records. Compared, when python3-openpyxl is
// installed, with the same appends done by openpyxl in the same run. Then one
// ORP sample stored in an MV732$ sheet of 10 000 records and shown in a log
// grid of as many rows, as the ORP window logs it.
//   bench_WorkbookAppendBench [appends per point]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <optional>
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

// The texts of a basic controller's sample as its window composes them, at
// sample i: an ORP sample (date, time, mV, temperature, the alarms and the
// relay-1 setpoint) and a conductivity sample (date, time, conductivity and TDS
// in uS and ppm, temperature, the alarms, the relay-1 setpoint, a mark).
using SampleTexts = std::vector<std::optional<std::string>>;
const SampleTexts OrpSample{"01/01/2026", "", "351", "25.0", "600", "200", "350"};
const SampleTexts ECSample{"01/01/2026", "", "1234", "617", "25.0", "18000", "2000", "10000", " -- "};
SampleTexts timed(SampleTexts texts, int i)
{
    char time[16];
    std::snprintf(time, sizeof time, "12:%02d:%02d", i / 60 % 60, i % 60);
    texts[1] = std::string(time);
    return texts;
}

struct Figures {
    double total, grid;  // median milliseconds: the whole, and the grid's part
};

// One sample stored in a sheet of `records` rows and shown in the grid, as the
// device window logs it (the grid shows the composed texts once the workbook
// holds them): the medians of `tries`.
Figures storedAndShown(const std::string& templ, const fs::path& dir, const std::string& sheet,
                       const SampleTexts& sample, int records, int tries)
{
    const std::string path = (dir / "D02_0101.xlsx").string();
    fs::copy_file(templ, path, fs::copy_options::overwrite_existing);
    Platform::Grid grid;
    grid.SetCols(8);
    grid.SetRows(2);
    {
        auto book = Workbook::Open(path);
        auto& s = book.Sheet(sheet);
        std::string shown;
        for (const auto& t : timed(sample, 0)) shown += t.value_or("") + "\t";
        for (int i = 0; i < records; ++i) {
            s.AppendRecord(LogCells::SampleRow(timed(sample, i)));
            grid.AddItem(shown);
        }
        book.Save();
    }
    std::vector<double> ms, gridMs;
    for (int t = 0; t < tries; ++t) {
        auto start = std::chrono::steady_clock::now();
        WorkbookBinding data;
        data.DatabaseName = path;
        data.RecordSource = sheet;
        data.Refresh();
        data.AddNew();
        const auto texts = timed(sample, records + t);
        const auto cells = LogCells::SampleRow(texts);
        for (std::size_t i = 0; i < cells.size(); ++i) data.SetField(i, cells[i]);
        data.Update();
        data.MoveLast();
        auto stored = std::chrono::steady_clock::now();
        std::string row;
        for (const auto& text : texts) row += text.value_or("") + "\t";
        grid.AddItem(row);
        grid.SelectRange(grid.Rows() - 1, 0, grid.Rows() - 1, 7);
        grid.SetHighLight(true);
        grid.SetTopRow(grid.Rows() - 8);
        auto shown = std::chrono::steady_clock::now();
        data.Close();
        auto end = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        gridMs.push_back(std::chrono::duration<double, std::milli>(shown - stored).count());
    }
    std::sort(ms.begin(), ms.end());
    std::sort(gridMs.begin(), gridMs.end());
    return {ms[ms.size() / 2], gridMs[gridMs.size() / 2]};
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
    for (const auto& [sheet, sample] : {std::pair{std::string("MV732$"), OrpSample}, {std::string("VU820$"), ECSample}}) {
        const Figures f = storedAndShown(templ, dir, sheet, sample, 10000, tries);
        std::printf("%s at 10000 records, stored and shown: %.2f ms, of which the grid %.2f ms (medians of %d)\n",
                    sheet.c_str(), f.total, f.grid, tries);
    }
    fs::remove_all(dir);
    return 0;
}
