// A full analyzer log memory (4000 records: 3960 QMA28 readings) stored in table MeasLogData of a
// fresh Network.mdb as the log data window stores it: the table emptied and
// every reading inserted in one transaction. Goal: under 200 ms.
#include <benchmark/benchmark.h>

#include "TestSupport.h"
#include "families/qma/QMA2XX/QMALogParser.h"
#include "families/qma/QMA2XX/QMAState.h"
#include "families/qma/QMAMeasLog.h"
#include "platform/Database.h"
#include "sim/QMAAnalyzer.h"

namespace {

void StoreFullLog(benchmark::State& state) {
    TestSupport::TempProgramFolder folder;
    kvsim::QMAAnalyzer analyzer(1, "QMA28", 0);
    // 10 days x 4 lots x (1 + 99) records = 4000 records, none written round.
    analyzer.GenerateLog(2021, 3, 5, 10, 4, 99);
    QMA2XX::DeviceSnapshot device;
    device.DeviceType = "QMA28";
    device.DevSubType = "0";
    device.WrapFlagValid = device.WritePositionValid = true;
    device.WrapFlag = 0;
    device.WritePosition = 4000;
    QMA2XX::ParseEntireLog(device, analyzer.MemoryHex());
    QMA2XX::DecodeLogReadings(1, QMA2XX::Current().QMALogDownload.DayCount, device);
    const int readings = QMAMeasLog::ReadingsOfDays(1, QMA2XX::Current().QMALogDownload.DayCount);
    auto db = Platform::Database::Open(folder.File("Network.mdb"));
    int stored = 0;
    for (auto _ : state) {
        stored = QMAMeasLog::StoreReadings(*db, QMAMeasLog::Layout::HalogenPHMVTemp, readings).stored;
        benchmark::DoNotOptimize(stored);
    }
    state.counters["readings"] = stored;
    QMA2XX::ResetState();
}
BENCHMARK(StoreFullLog)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
