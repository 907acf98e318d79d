// The instrument log of a KV 671 controller: a full 24 576-byte log image
// parsed into lots and joined (goal under 20 ms), and 10 000 samples stored in
// table MeasLogData in one transaction (goal under 200 ms).
//
// The images come from the simulated controller's log memory: one lot filling
// the memory, lots of 100 records written round the memory more than once, and
// the most lots the memory holds (one record each).
#include <benchmark/benchmark.h>

#include "TestSupport.h"
#include "families/common/logs/LogData.h"
#include "registry/StoredFields.h"
#include "sim/LogMemory.h"

namespace {

std::string ImageOf(kvsim::LogMemory& memory) {
    std::string image;
    for (int p = 1; p <= kvsim::LogMemory::Pages; ++p) image += memory.PageAnswer(p).substr(2, 2048);
    return image;
}

kvsim::LotScript LotEnding(long minute, int records, int interval) {
    kvsim::LotScript lot;
    lot.interval = interval;
    lot.orp = (minute / 1440) % 2 == 1;
    const long day = minute / 1440;
    lot.year = 2014, lot.month = 1 + static_cast<int>(day / 28) % 12, lot.day = 1 + static_cast<int>(day % 28);
    lot.hour = static_cast<int>(minute % 1440 / 60), lot.minute = static_cast<int>(minute % 60);
    lot.records = kvsim::LotScript::Ramp(records, 100, 1, 250);
    return lot;
}

std::string Image(int kind) {
    kvsim::LogMemory memory;
    if (kind == 0) {
        memory.Write(LotEnding(6000, 6141, 1));
    } else {
        const int records = kind == 1 ? 100 : 1;
        const int lots = kind == 1 ? 80 : 1536;
        for (int i = 0; i < lots; ++i) memory.Write(LotEnding(600L + i * (records * 10 + 30), records, 10));
    }
    return ImageOf(memory);
}

void ParseFullImage(benchmark::State& state) {
    const std::string image = Image(static_cast<int>(state.range(0)));
    int lots = 0;
    for (auto _ : state) {
        LogData::ResetLogDownload();
        if (LogData::ParseLogImage(1, image) != 0) state.SkipWithError("the image did not parse");
        LogData::MergeLogLots();
        lots = LogData::LogLotCount;
        benchmark::DoNotOptimize(LogData::LogLots.data());
    }
    state.counters["lots"] = lots;
}
BENCHMARK(ParseFullImage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void StoreTenThousandSamples(benchmark::State& state) {
    TestSupport::TempProgramFolder folder;
    LogData::ClearLogSamples();
    for (int i = 0; i < 10000; ++i) {
        LogImage::LogSample s;
        s.Date = "2014/03/05";
        s.Time = "10:00";
        s.pH = "7.00";
        s.mV = " - ";
        s.Temp = "25.0";
        s.Valid = -1;
        LogData::LogSamples.push_back(s);
    }
    for (auto _ : state) {
        if (!LogData::StoreLotSamples()) state.SkipWithError("not stored");
    }
    const auto rows = Registry::OpenNetworkDatabase()->Query("SELECT COUNT(*) FROM MeasLogData");
    state.counters["rows"] = static_cast<double>(rows[0][0].ToInt());
    LogData::ClearLogSamples();
}
BENCHMARK(StoreTenThousandSamples)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
