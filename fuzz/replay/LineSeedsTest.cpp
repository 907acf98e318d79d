// The line harness's committed seeds (fuzz/corpus/line), each run once
// through the harness's own entry point (fuzz/line.cpp) without libFuzzer,
// in the normal build: what each seed holds stays mended in every run of the
// suite, not only in CI's fuzzing step. The harness judges each input itself
// and stops the program at the first property that fails, naming the seed.
//
// The inputs of finds still open (fuzz/pending/line) run too, each as the
// failure it is known for: its file `<name>.property` holds the words of the
// property the harness stops at. Such a test passes only while the harness
// stops the input at that property, so that a change that mends the find (it
// then runs clean: the input becomes a seed) or makes it fail otherwise is
// seen at once.
#include <gmock/gmock.h>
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

const std::filesystem::path& Pending() {
    static const std::filesystem::path pending = std::filesystem::path(KV_SOURCE_DIR) / "fuzz" / "pending" / "line";
    return pending;
}

constexpr const char* kProperty = ".property";

// The inputs of a folder, by name (the files naming a property left out).
std::vector<std::string> InputsOf(const std::filesystem::path& folder) {
    std::vector<std::string> inputs;
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() != kProperty)
                inputs.push_back(entry.path().filename().string());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::vector<std::string> Seeds() { return InputsOf(Corpus()); }

void RunInput(const std::string& bytes) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

class LineSeeds : public ::testing::TestWithParam<std::string> {};

TEST_P(LineSeeds, RunsClean) {
    const std::string bytes = Fuzz::ReadFile((Corpus() / GetParam()).string());
    ASSERT_FALSE(bytes.empty()) << "the seed " << GetParam() << " could not be read";
    Fuzz::NameInput("fuzz/corpus/line/" + GetParam());
    RunInput(bytes);
    Fuzz::NameInput("");
}

INSTANTIATE_TEST_SUITE_P(Corpus, LineSeeds, ::testing::ValuesIn(Seeds()), TestName);

// The seeds are there to be replayed: a build without them replays nothing.
TEST(LineSeedsCorpus, HoldsTheSeeds) { EXPECT_FALSE(Seeds().empty()) << "no seed in " << Corpus(); }

class LinePending : public ::testing::TestWithParam<std::string> {};

TEST_P(LinePending, FailsItsProperty) {
    const std::string bytes = Fuzz::ReadFile((Pending() / GetParam()).string());
    ASSERT_FALSE(bytes.empty()) << "the input " << GetParam() << " could not be read";
    std::string property = Fuzz::ReadFile((Pending() / (GetParam() + kProperty)).string());
    while (!property.empty() && (property.back() == '\n' || property.back() == '\r')) property.pop_back();
    ASSERT_FALSE(property.empty()) << "no property named for " << GetParam() << " in " << GetParam() << kProperty;
    // The harness stops the program where a property fails: the run goes in
    // a process of its own, started afresh (the program's threads).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(RunInput(bytes), ::testing::AllOf(::testing::HasSubstr("*** property failed: "), ::testing::HasSubstr(property)))
        << "the open find " << GetParam() << " no longer fails as \"" << property
        << "\": mended (move it to fuzz/corpus/line as a seed) or failing otherwise";
}

// No open find at all is no failure: the suite is then empty.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LinePending);
INSTANTIATE_TEST_SUITE_P(Open, LinePending, ::testing::ValuesIn(InputsOf(Pending())), TestName);

}  // namespace
