// A KV 676 display image answer turned into the keypad's picture: the answer
// check (checksum and complement into the stored image), the 1086-byte bitmap
// and its load into a picture in memory. The keypad does it up to twice a
// second. Goal: under 1 ms.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <string>

#include "engine/EngineState.h"
#include "families/k676/Answers676.h"
#include "families/k676/LcdImage676.h"
#include "registry/DeviceRecord.h"

namespace {

constexpr int Dev = 3;

std::string Answer() {
    std::string bytes;
    unsigned sum = 0;
    for (int i = 0; i < 1024; ++i) {
        const auto b = static_cast<unsigned char>((i * 37) ^ (i >> 3));
        bytes.push_back(static_cast<char>(b));
        sum = (sum + b) & 0xFFu;
    }
    return bytes + std::string(1, static_cast<char>((256 - sum) & 0xFFu));
}

void BM_ImageAnswerToPicture(benchmark::State& state) {
    Devices[Dev].KeypadWindowOpen = -1;
    const std::string answer = Answer();
    for (auto _ : state) {
        std::string text = answer;
        if (!pH676Code::CheckLCDImage(text, Dev, 10)) state.SkipWithError("image refused");
        const std::string bitmap = pH676Code::BuildLCDBitmap(CommandTable[Dev][10].Value.ToText());
        QImage picture;
        picture.loadFromData(reinterpret_cast<const uchar*>(bitmap.data()), static_cast<int>(bitmap.size()), "BMP");
        benchmark::DoNotOptimize(picture);
    }
    Devices[Dev].KeypadWindowOpen = 0;
}
BENCHMARK(BM_ImageAnswerToPicture)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
