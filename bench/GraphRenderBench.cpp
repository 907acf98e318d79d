// Drawing a graph of four full series (16384 points each, lines and markers)
// into a 1600 x 1000 image, as the graph window paints its picture; goal
// under 50 ms. The same recorded into a metafile (the gr1.tmp copy and the
// print) and played. Loading a log of 16384 rows into the model; goal under
// 300 ms.
#include <benchmark/benchmark.h>

#include "families/Families.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <cmath>
#include <cstdlib>

#include "graphs/Frmgraph.h"
#include "graphs/GraphDrawing.h"
#include "graphs/GraphEnvironment.h"
#include "graphs/GraphLoaders.h"
#include "graphs/GraphModel.h"
#include "TestSupport.h"
#include "graphs/WorkbookSheetSource.h"
#include "platform/Workbook.h"

using namespace Modulo3;

namespace {

void FillFourSeries() {
    ClearGraphData();
    GraphModel& g = Graph();
    g.GraphQuantityCount = 4;
    const char* names[] = {"", "pH", "mV", "Temp", "ORP"};
    for (int k = 1; k <= 4; ++k) {
        g.GraphQuantityNames[k] = names[k];
        g.GraphSeriesFlags[k] = 1;
        g.GraphSeriesRange[k] = {1.0, 10.0};
    }
    for (int i = 1; i <= MaxGraphPoints; ++i) {
        g.GraphTime[i] = (i - 1) * 10.0;
        g.GraphY1[i] = 7 + std::sin(i / 50.0);
        g.GraphY2[i] = -50 + 30 * std::cos(i / 70.0);
        g.GraphY3[i] = 25 + 3 * std::sin(i / 300.0);
        g.GraphY4[i] = 300 + 40 * std::sin(i / 90.0);
        UpdateGraphScale(i);
    }
    g.GraphPointCount = MaxGraphPoints;
    g.GraphDataSpan = g.GraphTime[MaxGraphPoints];
    g.GraphWindowStart = 0;
    g.GraphWindowLength = g.GraphDataSpan;
    g.GraphWindowEnd = g.GraphDataSpan;
    g.GraphDrawLines = 1;
    g.GraphDrawPoints = 1;
    GraphDevice().DeviceType = "QMA28";
    GraphDevice().InfoString = " benchmark";
    InitGraphFont();
}

void RenderFourFullSeries(benchmark::State& state) {
    FillFourSeries();
    QImage image(1600, 1000, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setBrush(Qt::white);
        int left = 220, top = 30, right = 1600 - 40, bottom = 1000 - 85;
        DrawGraph(painter, left, top, right, bottom, 1);
        painter.end();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(RenderFourFullSeries)->Unit(benchmark::kMillisecond);

void RenderFourFullSeriesThroughMetafile(benchmark::State& state) {
    FillFourSeries();
    QImage image(1600, 1000, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPicture metafile;
        {
            QPainter recorder(&metafile);
            recorder.setBrush(Qt::white);
            int left = 220, top = 30, right = 1600 - 40, bottom = 1000 - 85;
            DrawGraph(recorder, left, top, right, bottom, 1);
        }
        QPainter player(&image);
        player.drawPicture(0, 0, metafile);
        player.end();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(RenderFourFullSeriesThroughMetafile)->Unit(benchmark::kMillisecond);

// One paint of the graph window with four full series, as the window's thread
// pays for it: the picture drawn, the gr1.tmp copy asked for, and the window's
// pending events run. With the argument 1 the window's thread also waits until
// the copy is written, as it did when the copy was recorded on that thread.
void PaintGraphWindowFourFullSeries(benchmark::State& state) {
    TestSupport::TempProgramFolder folder(false);
    Host().Text = [](int) { return std::string(); };
    FillFourSeries();
    const bool waitForCopy = state.range(0) != 0;
    {
        Frmgraph window;
        Graph().GraphDrawLines = 1;
        Graph().GraphDrawPoints = 1;
        window.RefreshGraph();
        window.WaitForFileCopy();
        for (auto _ : state) {
            window.RefreshGraph();
            QCoreApplication::processEvents();
            if (waitForCopy) window.WaitForFileCopy();
        }
        state.SetLabel(std::to_string(window.Picture1->width()) + "x" + std::to_string(window.Picture1->height()));
    }
    Host() = GraphHost{};
}
BENCHMARK(PaintGraphWindowFourFullSeries)->Arg(0)->Arg(1)->ArgName("copy_waited")->Unit(benchmark::kMillisecond)->UseRealTime();

// A basic pH log of 16384 rows as a workbook sheet hands its cells over.
class LogSheet : public LogSheetSource {
public:
    LogSheet() {
        rows.reserve(MaxGraphPoints);
        for (int r = 0; r < MaxGraphPoints; ++r) {
            long s = 8 * 3600 + r * 60L;
            char date[16], time[16];
            std::snprintf(date, sizeof date, "2024/05/%02ld", 1 + s / 86400);
            s %= 86400;
            std::snprintf(time, sizeof time, "%02ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
            rows.push_back({date, time, std::to_string(7 + (r % 100) / 100.0), std::to_string(-(r % 50)), "25.0",
                            "8.50", "6.50", " -- ", "7.20"});
        }
    }
    bool Refresh() override { return true; }
    int ShownRows() override { return static_cast<int>(rows.size()); }
    std::optional<std::string> Cell(int row, int column) override { return rows[row - 1][column]; }
    std::vector<std::vector<std::string>> rows;
};

void LoadFullLog(benchmark::State& state) {
    LogSheet sheet;
    SetPointLimitNotice([](const std::string&, const std::string&) {});
    Host().Text = [](int) { return std::string(); };
    for (auto _ : state) {
        ClearGraphData();
        Graph().GraphQuantityCount = 3;
        GraphDevice().DeviceType = "ZI640";
        GraphDevice().DeviceModel = "222";
        SetDefaultGraphSeries();
        benchmark::DoNotOptimize(LoadGraphFromDeviceWindow(&sheet));
    }
}
BENCHMARK(LoadFullLog)->Unit(benchmark::kMillisecond);

// The same log as a workbook on disk, opened and read by the loader.
void LoadFullLogWorkbook(benchmark::State& state) {
    TestSupport::TempProgramFolder folder(false);
    const std::string path = folder.File("log.xlsx");
    {
        LogSheet rows;
        Platform::Workbook book = Platform::Workbook::Create();
        book.AddSheet("Device", {"DeviceNo", "DeviceModel", "DeviceType", "tempUnit", "CurrentMode"})
            .AppendRecord({Platform::CellValue::Number(1), Platform::CellValue::Text("222"),
                           Platform::CellValue::Text("ZI640"), Platform::CellValue::Number(0),
                           Platform::CellValue::Number(0)});
        Platform::WorkSheet& data = book.AddSheet(
            "PH640", {"Date", "Time", "pH", "mV", "Temp", "MaxAlarm", "MinAlarm", "R1SetPoint", "R2SetPoint"});
        for (const auto& r : rows.rows) {
            std::vector<Platform::CellValue> cells;
            for (const auto& c : r) cells.push_back(Platform::CellValue::Text(c));
            data.AppendRecord(cells);
        }
        book.SaveAs(path);
    }
    SetPointLimitNotice([](const std::string&, const std::string&) {});
    Host().Text = [](int) { return std::string(); };
    for (auto _ : state) {
        ClearGraphData();
        Graph().GraphQuantityCount = 3;
        GraphDevice().DeviceType = "ZI640";
        GraphDevice().DeviceModel = "222";
        SetDefaultGraphSeries();
        WorkbookSheetSource sheet(path, "PH640$");
        benchmark::DoNotOptimize(LoadGraphFromDeviceWindow(&sheet));
    }
}
BENCHMARK(LoadFullLogWorkbook)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    Families::RegisterAll();  // the graphs ask the families how their logs are drawn
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
