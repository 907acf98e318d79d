// The line harness's committed seeds (fuzz/corpus/line), each run once
// through the harness's own entry point (fuzz/line.cpp) without libFuzzer,
// in the normal build: what each seed holds stays mended in every run of the
// suite, not only in CI's fuzzing step. The harness judges each input itself
// and stops the program at the first property that fails, naming the seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

const std::filesystem::path& Corpus() {
    static const std::filesystem::path corpus = std::filesystem::path(KV_SOURCE_DIR) / "fuzz" / "corpus" / "line";
    return corpus;
}

std::vector<std::string> Seeds() {
    std::vector<std::string> seeds;
    if (std::filesystem::is_directory(Corpus()))
        for (const auto& entry : std::filesystem::directory_iterator(Corpus()))
            if (entry.is_regular_file()) seeds.push_back(entry.path().filename().string());
    std::sort(seeds.begin(), seeds.end());
    return seeds;
}

class LineSeeds : public ::testing::TestWithParam<std::string> {};

TEST_P(LineSeeds, RunsClean) {
    const std::string bytes = Fuzz::ReadFile((Corpus() / GetParam()).string());
    ASSERT_FALSE(bytes.empty()) << "the seed " << GetParam() << " could not be read";
    Fuzz::NameInput("fuzz/corpus/line/" + GetParam());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    Fuzz::NameInput("");
}

INSTANTIATE_TEST_SUITE_P(Corpus, LineSeeds, ::testing::ValuesIn(Seeds()), [](const auto& info) {
    std::string name = info.param;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

// The seeds are there to be replayed: a build without them replays nothing.
TEST(LineSeedsCorpus, HoldsTheSeeds) { EXPECT_FALSE(Seeds().empty()) << "no seed in " << Corpus(); }

}  // namespace
