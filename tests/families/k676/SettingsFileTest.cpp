// The check line of the KV 676 settings file: the sums of the worked examples,
// and a file refused when one byte changed on its way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "families/k676/SettingsFile676.h"

using namespace pH676Code;

namespace {

TEST(K676SettingsFile, CheckText) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"abc"}, "BE3"},
        {{FileLine("ver", "1.0")}, "F95C"},
    };
    for (const auto& [lines, text] : cases) {
        FileCheck check;
        for (const std::string& l : lines) check.Add(l);
        EXPECT_EQ(check.Text(), text) << lines.front();
    }
}

TEST(K676SettingsFile, ADamagedFileIsRefused) {
    FileCheck check;
    std::string text;
    for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{
             {"ver", "1.0"}, {"DeviceType", "KV676"}, {"DeviceModel", "0540"}, {"G27", "+00000005"}}) {
        check.Add(FileLine(k, v));
        text += FileLine(k, v) + "\r\n";
    }
    text += FileLine(check.Text(), "") + "\r\n";
    EXPECT_TRUE(CheckLineMatches(FileLines(text)));
    std::string flipped = text;
    flipped[text.find("0540") + 3] = '1';
    EXPECT_FALSE(CheckLineMatches(FileLines(flipped)));
    EXPECT_FALSE(CheckLineMatches(FileLines(FileLine("ver", "1.0") + "\r\n")));
}

}  // namespace
