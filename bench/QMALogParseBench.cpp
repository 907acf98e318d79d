// An analyzer's whole log memory as the entire-log download leaves it: 32 000
// bytes written round (4000 records, about 100 lots over ten days), cut into
// lots, grouped into days and decoded into readings. Goal: under 20 ms.
#include <benchmark/benchmark.h>

#include "families/qma/QMA2XX/QMALogParser.h"
#include "families/qma/QMA2XX/QMAState.h"
#include "sim/QMAAnalyzer.h"

namespace {

void ParseWrappedMemory(benchmark::State& state) {
    kvsim::QMAAnalyzer analyzer(1, "QMA28", 0);
    // 10 days x 10 lots x (1 + 41) records = 4200 records: written round.
    analyzer.GenerateLog(2021, 3, 5, 10, 10, 41);
    const std::string image = analyzer.MemoryHex();
    QMA2XX::DeviceSnapshot device;
    device.DeviceType = "QMA28";
    device.DevSubType = "0";
    device.WrapFlagValid = device.WritePositionValid = true;
    device.WrapFlag = static_cast<long>(analyzer.RegisterValue(0x015F));
    device.WritePosition = static_cast<long>(analyzer.RegisterValue(0x1405));
    device.Year = 2021;
    device.Month = 3;
    device.Day = 5;
    int readings = 0, lots = 0;
    for (auto _ : state) {
        QMA2XX::ParseEntireLog(device, image);
        QMA2XX::DecodeLogReadings(1, QMA2XX::Current().QMALogDownload.DayCount, device);
        lots = QMA2XX::Current().QMALogDownload.LotCount;
        readings = 0;
        while (readings < QMA2XX::MaxLogReadings && QMA2XX::Current().QMALogReadings[readings + 1].Valid) ++readings;
        benchmark::DoNotOptimize(readings);
    }
    state.counters["lots"] = lots;
    state.counters["readings"] = readings;
    QMA2XX::ResetState();
}
BENCHMARK(ParseWrappedMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
