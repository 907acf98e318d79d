// Loading the 8000 language texts at start-up: the language file is read once
// and every text is then answered from memory.
#include <benchmark/benchmark.h>

#include <string>

#include "TestSupport.h"
#include "platform/Ini.h"
#include "services/LanguageTexts.h"

namespace {

// A program folder with a full English file: 8000 texts of typical length.
struct FullLanguageFolder {
    FullLanguageFolder() : folder(false) {
        std::string file = "[Control]\nValue=77\n\n[Engl]\n";
        for (int n = 1; n <= LanguageTextTable::Count; ++n)
            file += std::to_string(n) + "=Text number " + std::to_string(n) + " of the user interface, %v\\n\n";
        folder.WriteFile("41700en.ini", file);
        LanguageFile = folder.File("41700en.ini");
        LanguageSection = "Engl";
    }
    TestSupport::TempProgramFolder folder;
};

// From a cold start: the file is parsed, then the 8000 texts are looked up.
void LoadLanguageTextsCold(benchmark::State& state) {
    FullLanguageFolder f;
    for (auto _ : state) {
        Platform::ForgetCachedProfiles();
        Global::LoadLanguageTexts();
        benchmark::DoNotOptimize(LanguageTexts(8000));
    }
    if (LanguageTexts(8000).empty()) state.SkipWithError("texts not loaded");
}
BENCHMARK(LoadLanguageTextsCold)->Unit(benchmark::kMillisecond);

// With the file already parsed (a second load in the same run).
void LoadLanguageTextsWarm(benchmark::State& state) {
    FullLanguageFolder f;
    Global::LoadLanguageTexts();
    for (auto _ : state) {
        Global::LoadLanguageTexts();
        benchmark::DoNotOptimize(LanguageTexts(8000));
    }
}
BENCHMARK(LoadLanguageTextsWarm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
