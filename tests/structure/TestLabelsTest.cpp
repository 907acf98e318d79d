// Every test that starts LibreOffice is in a suite that tests/test-labels
// labels office, so that ctest and the shuffled runs of scripts/test can leave
// it out (a spreadsheet program being installed or updated as the suite runs
// fails it). A test starts it where its body runs soffice with a file to
// open or convert; asking whether soffice is there starts nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SourceText.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> SuitesLabelled(const std::string& label) {
    std::ifstream in(fs::path(KV_SOURCE_DIR) / "tests" / "test-labels");
    std::set<std::string> suites;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string suite, its;
        if (words >> suite >> its && suite[0] != '#' && its == label) suites.insert(suite);
    }
    return suites;
}

struct Start {
    std::string file, suite, test;  // suite and test empty: outside every test
};

// Where the test sources run soffice, with the test whose body holds it.
std::vector<Start> LibreOfficeStarts() {
    static const std::regex testMacro(R"(\bTEST(?:_F|_P)?\s*\(\s*(\w+)\s*,\s*(\w+)\s*\))");
    static const std::regex start(R"(\bsoffice\b)"), presence(R"(command -v soffice)");
    std::vector<Start> starts;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(KV_SOURCE_DIR) / "tests")) {
        if (!e.is_regular_file() || e.path().extension() != ".cpp") continue;
        if (e.path().parent_path().filename() == "structure") continue;  // the rules, which name it
        const std::string text = SourceText::Read(e.path());
        if (text.find("soffice") == std::string::npos) continue;
        std::vector<std::pair<size_t, std::smatch>> tests;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), testMacro); it != std::sregex_iterator(); ++it)
            tests.emplace_back(static_cast<size_t>(it->position()), *it);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), start); it != std::sregex_iterator(); ++it) {
            const size_t at = static_cast<size_t>(it->position());
            const size_t lineStart = text.rfind('\n', at) + 1;
            const std::string line = text.substr(lineStart, text.find('\n', at) - lineStart);
            if (std::regex_search(line, presence) || line.find("//") < at - lineStart) continue;
            Start s{fs::relative(e.path(), KV_SOURCE_DIR).string(), "", ""};
            for (const auto& [pos, m] : tests)
                if (pos < at) s.suite = m[1], s.test = m[2];
            starts.push_back(s);
        }
    }
    return starts;
}

}  // namespace

TEST(TestLabels, EveryTestThatStartsLibreOfficeIsLabelledOffice) {
    const std::set<std::string> office = SuitesLabelled("office");
    ASSERT_FALSE(office.empty()) << "tests/test-labels labels no suite office";
    const std::vector<Start> starts = LibreOfficeStarts();
    ASSERT_FALSE(starts.empty()) << "no test starts soffice: the rule reads nothing";
    for (const Start& s : starts) {
        ASSERT_FALSE(s.suite.empty()) << s.file << " starts soffice outside a test";
        EXPECT_TRUE(office.count(s.suite)) << s.file << ": " << s.suite << "." << s.test
                                           << " starts LibreOffice, and its suite is not labelled office";
    }
}
