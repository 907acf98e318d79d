// The language texts: every subsystem and family keeps its own file of
// data/lang/en/ (a family only the tests register, its data/lang/en/ beside
// its tests), and the build joins them all into one section of the program's
// language file. A number written in two files (or twice in one) is one text
// there, whichever came last: the other's owner shows a text not its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "SourceText.h"

namespace fs = std::filesystem;

namespace {

struct TextFile {
    std::string shown;
    std::string text;
};

// The numbers defined more than once, one line each naming every place.
std::vector<std::string> DefinedTwice(const std::vector<TextFile>& files) {
    static const std::regex entry(R"(^\s*(\d+)\s*=)");
    std::map<long, std::vector<std::string>> places;
    for (const TextFile& f : files) {
        std::istringstream in(f.text);
        size_t line = 0;
        for (std::string text; std::getline(in, text);) {
            ++line;
            std::smatch m;
            if (std::regex_search(text, m, entry))
                places[std::stol(m[1].str())].push_back(f.shown + ":" + std::to_string(line));
        }
    }
    std::vector<std::string> out;
    for (const auto& [number, where] : places) {
        if (where.size() < 2) continue;
        std::string shown = std::to_string(number) + " is defined at";
        for (const std::string& w : where) shown += " " + w;
        out.push_back(shown);
    }
    return out;
}

// Every file of English texts: the program's and those of the families only
// the tests register.
std::vector<TextFile> EnglishTextFiles() {
    const fs::path root(KV_SOURCE_DIR);
    std::vector<fs::path> folders{root / "data" / "lang" / "en"};
    for (const auto& e : fs::directory_iterator(root / "tests" / "families"))
        if (fs::is_directory(e.path() / "data" / "lang" / "en")) folders.push_back(e.path() / "data" / "lang" / "en");
    std::vector<TextFile> files;
    for (const fs::path& folder : folders)
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().extension() == ".ini")
                files.push_back({fs::relative(e.path(), root).string(), SourceText::Read(e.path())});
    return files;
}

}  // namespace

TEST(LanguageTexts, FindsANumberDefinedTwice) {
    const std::vector<TextFile> files{
        {"a.ini", "10=Open\n11=Close\nthe window?\n012=Twelve\n"},
        {"b.ini", "; 10=a comment\n20=Start\n 11 =Close\n12=Again\n"},
    };
    EXPECT_EQ(DefinedTwice(files), (std::vector<std::string>{"11 is defined at a.ini:2 b.ini:3",
                                                             "12 is defined at a.ini:4 b.ini:4"}));
    EXPECT_EQ(DefinedTwice({{"a.ini", "1=One\n2=Two\n1=Once more\n"}}),
              std::vector<std::string>{"1 is defined at a.ini:1 a.ini:3"});
}

TEST(LanguageTexts, NoNumberIsDefinedTwice) {
    const std::vector<TextFile> files = EnglishTextFiles();
    // The program's texts are read at all.
    ASSERT_GT(files.size(), 10u);
    std::string shown;
    for (const std::string& d : DefinedTwice(files)) shown += d + "\n";
    EXPECT_TRUE(shown.empty()) << "give each text a number of its own:\n" << shown;
}

// The program reads a text as an ini value into a buffer of 255 characters
// (Global::ReadIniString): a longer text is cut, and the operator reads half
// a sentence (a notice of 262 characters lost its last words so).
TEST(LanguageTexts, NoTextIsLongerThanTheProgramReads) {
    static const std::regex entry(R"(^\s*(\d+)\s*=\s*(.*?)\s*$)");
    std::string shown;
    for (const TextFile& f : EnglishTextFiles()) {
        std::istringstream in(f.text);
        size_t line = 0;
        for (std::string text; std::getline(in, text);) {
            ++line;
            std::smatch m;
            if (!std::regex_search(text, m, entry)) continue;
            const std::string value = m[2].str();
            // Characters, not bytes: a UTF-8 continuation byte starts none.
            const auto characters = std::count_if(value.begin(), value.end(),
                                                  [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
            if (characters > 254)
                shown += f.shown + ":" + std::to_string(line) + ": " + m[1].str() + " has " + std::to_string(characters) +
                         " characters\n";
        }
    }
    EXPECT_TRUE(shown.empty()) << "say it in at most 254 characters:\n" << shown;
}
