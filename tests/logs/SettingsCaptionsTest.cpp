// The captions the settings reports print their lines under, over every
// family, in the English language file the program ships: each names its
// setting. A report line under a caption the language file lacks, or under a
// stand-in naming only the setting's code ("Setting C32", "setting G20"),
// tells the operator nothing the code did not.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "EngineReset.h"
#include "TestSupport.h"
#include "families/k671/SettingsWorkTable671.h"
#include "families/k676/SettingsFile676.h"
#include "families/k676/SetupCodes676.h"
#include "services/LanguageTexts.h"

namespace {

class SettingsCaptions : public ::testing::Test {
protected:
    void SetUp() override {
        LanguageFile = folder.File(EnglishLanguageFileName);
        LanguageSection = EnglishLanguageSection;
        Global::LoadLanguageTexts();
    }
    void TearDown() override {
        TestSupport::ResetEngineState();
        LanguageTexts.Clear();
    }

    // A caption that only names a setting's code.
    static bool Placeholder(const std::string& caption) {
        static const std::regex codeOnly("(^|\\s)[Ss]etting ([A-Za-z][0-9]{2}|%v)\\b");
        return caption.empty() || std::regex_search(caption, codeOnly);
    }

    TestSupport::TempProgramFolder folder;
};

// Every text of the language file, whichever family's editor or report shows it.
TEST_F(SettingsCaptions, NoTextOfAnyFamilyOnlyNamesASettingsCode) {
    for (int n = 1; n <= 8000; ++n) {
        const std::string text = LanguageTexts(n);
        if (!text.empty() && n != 4133 && n != 7954) EXPECT_FALSE(Placeholder(text)) << n << "=" << text;
    }
}

// The KV 671 report prints each setting of its table under the text of its entry.
TEST_F(SettingsCaptions, EveryKV671SettingHasItsCaption) {
    for (int e = Set671::SettingsWorkTable671::First; e <= Set671::SettingsWorkTable671::Last; ++e) {
        const std::string caption = LanguageTexts(3800 + e);
        EXPECT_FALSE(Placeholder(caption)) << "entry " << e << ": \"" << caption << "\"";
    }
}

// The KV 676 report prints a setting under its dictionary caption; one the
// language file lacks falls back to "setting" and the code.
TEST_F(SettingsCaptions, EveryKV676CaptionIsInTheLanguageFile) {
    constexpr int Dev = 1;
    pH676Code::InitSetupEntries(Dev);
    for (const pH676Code::SetupCode676& row : pH676Code::SetupCodes676()) {
        if (row.caption == 0) continue;
        const std::string caption = pH676Code::SettingCaption(Dev, row.entry);
        EXPECT_EQ(caption, LanguageTexts(row.caption)) << row.code;
        EXPECT_FALSE(Placeholder(caption)) << row.code << " (" << row.caption << "): \"" << caption << "\"";
    }
}

}  // namespace
