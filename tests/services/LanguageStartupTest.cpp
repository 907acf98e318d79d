// The language start-up against real files in a temporary program folder:
// Language.ini, the chosen language file, the English fallback and the menu.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/ProgramState.h"
#include "TestSupport.h"
#include "services/Globals.h"
#include "services/IniFiles.h"
#include "services/LanguageTexts.h"

using TestSupport::ScriptedMessageBoxes;
using TestSupport::TempProgramFolder;

namespace {

// A language keeps the same number in the first three sections: 2 is French, with its texts in
// section Fren of 41700fr.ini. CrtLang goes by the name instead and decides whether the menu
// offers the language.
const char* const kLanguageIni =
    "[Languages]\n0=Dutch\n1=English\n2=French\n"
    "[Items]\n0=Dutc\n1=Engl\n2=Fren\n"
    "[FileName]\n0=41700nl.ini\n1=41700en.ini\n2=41700fr.ini\n"
    "[CrtLang]\nDutch=1\nEnglish=1\nFrench=1\n";

// Value=77 under Control is what makes a language file valid; the texts follow in the section that
// Items names.
const char* const kEnglish = "[Control]\nValue=77\n[Engl]\n1=Device\n2=Location\n";
const char* const kFrench = "[Control]\nValue=77\n[Fren]\n1=Appareil\n2=Site\n";

// Stands in for the main window's menu and keeps the last state set for each item. Reading
// visible[i] for an item that was never set adds it as false, so such a check cannot tell hidden
// from untouched.
struct FakeMenu : LanguageMenu {
    std::map<int, bool> visible, checked;
    void SetLanguageItemVisible(int i, bool v) override { visible[i] = v; }
    void SetLanguageItemChecked(int i, bool c) override { checked[i] = c; }
    // Numbers of the checked items in ascending order, as the map is sorted by key. Comparing the
    // whole list shows that no other item is checked.
    std::vector<int> Checked() const {
        std::vector<int> r;
        for (auto [i, c] : checked)
            if (c) r.push_back(i);
        return r;
    }
};

class LanguageStartup : public ::testing::Test {
protected:
    void SetUp() override {
        // Language.ini also names 41700nl.ini, which is not written here, so Dutch is a listed
        // language without a file.
        folder.WriteFile("Language.ini", kLanguageIni);
        folder.WriteFile("41700en.ini", kEnglish);
        folder.WriteFile("41700fr.ini", kFrench);
    }

    // The start-up steps of the language, as the main window runs them.
    bool StartUp(const std::string& dictionary) {
        // Written anew on each call, so a test chooses its language through the argument and not
        // by writing this file beforehand.
        folder.WriteFile("kv41700.ini", "[General]\nDictionary=" + dictionary + "\n");
        // The order matters. Without Language.ini the start ends before the product ini is read.
        // The product ini gives the language number, LoadLanguageList uses it to settle on a valid
        // file or the English one, and only then can the texts be loaded from that file.
        if (!Global::CheckLanguageIniExists()) return false;
        Global::ReadProductIniSettings();
        if (!Menu::LoadLanguageList()) return false;
        Global::LoadLanguageTexts();
        return true;
    }

    TempProgramFolder folder{false};
    ScriptedMessageBoxes boxes;
};

// Follows number 2 from the product ini through Language.ini to the file, the section, the texts
// and the check mark in the menu.
TEST_F(LanguageStartup, ValidChosenFileGivesItsTextsAndChecksItsItemAlone) {
    ASSERT_TRUE(StartUp("2"));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(LanguageFile, folder.File("41700fr.ini"));
    EXPECT_EQ(LanguageSection, "Fren");
    EXPECT_EQ(LanguageTexts(1), "Appareil");
    EXPECT_EQ(LanguageTexts(2), "Site");
    EXPECT_EQ(CurrentLanguage[0], 2);
    EXPECT_EQ(CurrentLanguage[1], 2);

    FakeMenu menu;
    Menu::ShowLanguageMenuItems(menu);
    EXPECT_FALSE(menu.visible[0]);  // offered, but Dutch has no file
    EXPECT_TRUE(menu.visible[1]);
    EXPECT_TRUE(menu.visible[2]);
    EXPECT_FALSE(menu.visible[3]);  // no slot
    EXPECT_EQ(menu.Checked(), std::vector<int>{2});
}

// Whatever is wrong with the chosen file, the start goes on in English after a single message, and
// the current language changes with it.
TEST_F(LanguageStartup, BrokenChosenFileFallsBackToEnglishWithOneMessage) {
    const std::vector<std::pair<const char*, std::string>> broken = {
        {"control value 78", "[Control]\nValue=78\n[Fren]\n1=Appareil\n"},
        {"no control section", "[Fren]\n1=Appareil\n"},
        {"file missing", ""},
    };
    for (const auto& [name, content] : broken) {
        SCOPED_TRACE(name);
        // The language settings are globals, so without the reset a case could pass on what the
        // case before it had loaded.
        ProgramState::Reset();
        boxes.shown.clear();
        // Empty content stands for a file that is not there.
        if (content.empty())
            folder.Remove("41700fr.ini");
        else
            folder.WriteFile("41700fr.ini", content);

        // The fallback counts as a successful start; StartUp gives false only when the program has
        // to end.
        ASSERT_TRUE(StartUp("2"));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, "Multi-language support error");
        EXPECT_EQ(boxes.shown[0].prompt,
                  "The .ini file is missing or corrupted !\rWill be used the default english language !");
        EXPECT_EQ(boxes.shown[0].style, 16);
        EXPECT_EQ(LanguageFile, folder.File("41700en.ini"));
        EXPECT_EQ(LanguageSection, "Engl");
        EXPECT_EQ(LanguageTexts(1), "Device");
        EXPECT_EQ(CurrentLanguage[0], 1);  // the slot named "English", also saved at exit
        EXPECT_EQ(CurrentLanguage[1], 1);
    }
}

TEST_F(LanguageStartup, FallbackTakesTheEnglishSectionWhateverItemsSays) {
    // Items gives the English slot the section Other, which 41700en.ini does not have. The
    // fallback must use Engl all the same, or the texts would be empty.
    folder.WriteFile("Language.ini",
                     "[Languages]\n1=English\n2=French\n[Items]\n1=Other\n2=Fren\n"
                     "[FileName]\n1=41700en.ini\n2=41700fr.ini\n");
    // A wrong control number forces the fallback.
    folder.WriteFile("41700fr.ini", "[Control]\nValue=7\n");
    ASSERT_TRUE(StartUp("2"));
    EXPECT_EQ(LanguageSection, "Engl");
    EXPECT_EQ(LanguageTexts(2), "Location");
}

TEST_F(LanguageStartup, BothFilesBrokenEndsTheProgram) {
    folder.WriteFile("41700fr.ini", "[Control]\nValue=78\n");
    folder.WriteFile("41700en.ini", "[Engl]\n1=Device\n");
    // Language.ini is there, so it is LoadLanguageList that ends the start, once the English file
    // has failed as well.
    EXPECT_FALSE(StartUp("2"));
    // Only the critical message appears; the one announcing the English fallback is not shown
    // before it.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Multi-language support error");
    EXPECT_EQ(boxes.shown[0].prompt, "Critical error on language .ini files !\rPlease reinstall the application !");
    EXPECT_EQ(boxes.shown[0].style, 16);
}

TEST_F(LanguageStartup, MissingLanguageIniNamesTheFullPathAndEndsBeforeTheProductIni) {
    folder.Remove("Language.ini");
    // 5 is neither the number StartUp writes to the product ini nor that of a listed language, so
    // finding it afterwards proves that nothing was read.
    CurrentLanguage = {5, 5};
    EXPECT_FALSE(StartUp("2"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt,
              "The file " + folder.File("Language.ini") + " cannot be found !\rPlease reinstall the application !");
    EXPECT_EQ(boxes.shown[0].style, 16);
    EXPECT_EQ(boxes.shown[0].title, "");
    EXPECT_EQ(CurrentLanguage[0], 5);  // the product ini was not read

    // The list loader tells the same when the file has gone in between.
    boxes.shown.clear();
    EXPECT_FALSE(Menu::LoadLanguageList());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt.rfind("The file " + folder.File("Language.ini"), 0), 0u);
}

TEST_F(LanguageStartup, LanguageIniAsAFolderCountsAsMissing) {
    folder.Remove("Language.ini");
    // Writing a file below that name makes Language.ini a folder. The check must therefore look
    // for a regular file and not just for an existing name.
    folder.WriteFile("Language.ini/x", "");
    EXPECT_EQ(Global::CheckLanguageIniExists(), 0);
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// A number outside the slots 0 to 20 is no broken file: English is taken without any message. 21
// is the first number past the end, and also what FindEnglishLanguage gives when it finds nothing.
TEST_F(LanguageStartup, IndexWithoutASlotIsTakenAsTheEnglishSlot) {
    for (const char* dictionary : {"21", "25", "-1"}) {
        SCOPED_TRACE(dictionary);
        ProgramState::Reset();
        ASSERT_TRUE(StartUp(dictionary));
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(LanguageFile, folder.File("41700en.ini"));
        EXPECT_EQ(LanguageTexts(1), "Device");
        EXPECT_EQ(CurrentLanguage[0], 1);
        EXPECT_EQ(CurrentLanguage[1], 1);
    }
    // Without a slot named "English" the English file is read all the same.
    ProgramState::Reset();
    // Now no slot is named "English", so the language has no number of its own in the list.
    folder.WriteFile("Language.ini", "[Languages]\n2=French\n[Items]\n2=Fren\n[FileName]\n2=41700fr.ini\n");
    ASSERT_TRUE(StartUp("21"));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(LanguageTexts(2), "Location");
    FakeMenu menu;
    // With no slot to point to, no item gets a check mark.
    Menu::CheckCurrentLanguageItem(menu);
    EXPECT_TRUE(menu.Checked().empty());
}

// The result is -1 for a valid file and 0 for any other. Only the number at the start of the value
// counts, and it must be exactly 77: "77 texts" and 77.0 pass, while 77.5 is not rounded and
// fails.
TEST_F(LanguageStartup, ValidityOfALanguageFileIsItsLeadingControlNumber) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"Value=77", -1}, {"Value=  77", -1}, {"Value=77.0", -1}, {"Value=77 texts", -1},
        {"Value=78", 0},  {"Value=7", 0},     {"Value=77.5", 0},  {"Value=", 0},
        {"Value=abc", 0}, {"Other=77", 0},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        folder.WriteFile("x.ini", "[Control]\n" + line + "\n");
        EXPECT_EQ(Global::IsValidLanguageFile(folder.File("x.ini")), expected);
    }
    // A missing file is simply not valid; it needs no separate check by the caller.
    EXPECT_EQ(Global::IsValidLanguageFile(folder.File("none.ini")), 0);
}

// Texts are numbered 1 to 8000. A number outside that range, or one without a key, gives an empty
// text, so callers need not check the number first.
TEST_F(LanguageStartup, TextsByNumber) {
    std::string file = "[Control]\nValue=77\n[Engl]\n7=Seven\n8000=Last\n";
    // Longer than the 254 characters the ini reader returns, so the expected text is cut there.
    file += "300=" + std::string(300, 'x') + "\n";
    // Quotes do not save the blanks at the end: they are trimmed when the text is loaded.
    file += "301=\"Blanks at the end   \"\n";
    file += "302=Line one\\nLine two %v\n";
    file += "0=Never loaded\n";
    folder.WriteFile("41700en.ini", file);
    ASSERT_TRUE(StartUp("1"));
    EXPECT_EQ(LanguageTexts(7), "Seven");
    EXPECT_EQ(LanguageTexts(8000), "Last");
    EXPECT_EQ(LanguageTexts(123), "");  // no key
    EXPECT_EQ(LanguageTexts(0), "");
    EXPECT_EQ(LanguageTexts(300), std::string(254, 'x'));
    EXPECT_EQ(LanguageTexts(301), "Blanks at the end");
    EXPECT_EQ(LanguageTexts(302), "Line one\\nLine two %v");  // kept for the formatter
    EXPECT_EQ(LanguageTexts(8001), "");
    EXPECT_EQ(LanguageTexts(-1), "");
    // Reads the same entry through the single-text reader, which must agree with the loaded table.
    EXPECT_EQ(Global::ReadLanguageText(7), "Seven");
}

// The name must match exactly, capitals included, and the lowest matching slot wins: with
// "English" in 3 and 5 the answer is 3. 21, one past the last slot, means that there is none.
TEST_F(LanguageStartup, FindEnglishLanguage) {
    struct Case {
        std::vector<std::pair<int, std::string>> names;
        int expected;
    };
    const std::vector<Case> cases = {
        {{{1, "English"}}, 1},
        {{{3, "English"}, {5, "English"}}, 3},
        {{{0, "english"}, {4, "ENGLISH"}}, 21},
        {{{20, "English"}}, 20},
        {{}, 21},
    };
    for (const auto& c : cases) {
        // Emptied for each case, or a name set by the case before would still be found.
        LanguageList = {};
        for (const auto& [slot, name] : c.names) LanguageList[static_cast<size_t>(slot)].Name = name;
        EXPECT_EQ(Global::FindEnglishLanguage(), c.expected);
    }
}

// The value counts by its leading number, and anything but 0 offers the language: "2 yes" and -1
// do, while an empty value, "no" or a missing key do not.
TEST_F(LanguageStartup, MenuOffersALanguageByItsLeadingCrtLangNumberAndValidFile) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"French=1\n", true}, {"French=-1\n", true}, {"French=2 yes\n", true},
        {"French=0\n", false}, {"French=\n", false}, {"", false}, {"French=no\n", false},
    };
    for (const auto& [crtLang, shown] : cases) {
        SCOPED_TRACE(crtLang);
        // Slot 3 has a section and a valid file but no name, so only the missing name can keep it
        // out of the menu.
        folder.WriteFile("Language.ini",
                         "[Languages]\n1=English\n2=French\n3=\n[Items]\n1=Engl\n2=Fren\n3=Xx\n"
                         "[FileName]\n1=41700en.ini\n2=41700fr.ini\n3=41700fr.ini\n[CrtLang]\n" + crtLang);
        ProgramState::Reset();
        ASSERT_TRUE(StartUp("1"));
        FakeMenu menu;
        Menu::ShowLanguageMenuItems(menu);
        EXPECT_EQ(menu.visible[2], shown);
        EXPECT_FALSE(menu.visible[1]);  // English not offered in these files
        EXPECT_FALSE(menu.visible[3]);  // a slot without a name
        // Twenty items are told their state, also those without a language, so that none keeps an
        // old one.
        EXPECT_EQ(menu.visible.size(), 20u);
    }
    // Offered, but its file is not a valid language file.
    folder.WriteFile("41700fr.ini", "[Control]\nValue=78\n");
    FakeMenu menu;
    Menu::ShowLanguageMenuItems(menu);
    EXPECT_FALSE(menu.visible[2]);
}

// The path is the program folder plus the file name, so an empty name leaves the bare folder. That
// is no valid language file, and slot 2 ends in the usual fallback with its one message.
TEST_F(LanguageStartup, MissingFileNameLeavesTheProgramFolderAsPath) {
    folder.WriteFile("Language.ini", "[Languages]\n1=English\n2=French\n[Items]\n1=Engl\n[FileName]\n1=41700en.ini\n");
    ASSERT_TRUE(StartUp("2"));  // slot 2 has no file: the English fallback
    EXPECT_EQ(LanguageList[2].FilePath, folder.Path());
    EXPECT_EQ(LanguageList[2].Section, "");
    EXPECT_EQ(boxes.shown.size(), 1u);
}

}  // namespace

// The program's ini files as other editors save them: CR line ends (an old Mac
// editor), UTF-16 (Notepad's "Unicode"), the ANSI code page. Each is read for
// what it says; none falls back to English with "missing or corrupted".
TEST_F(LanguageStartup, IniFilesSavedByOtherEditorsAreReadAsWritten) {
    // Puts the little-endian byte order mark FF FE in front and a zero byte after each character.
    // This is right for plain ASCII only, which is all that the texts passed to it contain.
    const auto utf16 = [](const std::string& ascii) {
        std::string out = "\xFF\xFE";
        for (char c : ascii) out += std::string{c, '\0'};
        return out;
    };
    // E9 is the accented e in Latin-1. The literal is split after it because a hex escape takes in
    // every hex digit that follows, and the next letter, e, is one.
    const std::string frenchLatin1 = "[Control]\nValue=77\n[Fren]\n1=Appareil\n2=Entr\xE9" "e\n";
    struct Case {
        const char* what;
        std::string productIni, languageIni, french;
    } cases[] = {
        {"kv41700.ini with CR line ends", "[General]\rDictionary=2\r", kLanguageIni, frenchLatin1},
        {"kv41700.ini with CR LF line ends", "[General]\r\nDictionary=2\r\n", kLanguageIni, frenchLatin1},
        {"kv41700.ini and Language.ini in UTF-16", utf16("[General]\r\nDictionary=2\r\n"), utf16(kLanguageIni),
         frenchLatin1},
        {"the language file in UTF-8", "[General]\nDictionary=2\n", kLanguageIni,
         "[Control]\nValue=77\n[Fren]\n1=Appareil\n2=Entr\xC3\xA9" "e\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramState::Reset();
        boxes.shown.clear();
        // The files are written and the steps called one by one here, because StartUp would
        // overwrite kv41700.ini with its own plain version.
        folder.WriteFile("kv41700.ini", c.productIni);
        folder.WriteFile("Language.ini", c.languageIni);
        folder.WriteFile("41700fr.ini", c.french);
        ASSERT_TRUE(Global::CheckLanguageIniExists());
        Global::ReadProductIniSettings();
        ASSERT_TRUE(Menu::LoadLanguageList());
        Global::LoadLanguageTexts();
        EXPECT_TRUE(boxes.shown.empty()) << (boxes.shown.empty() ? "" : boxes.shown[0].prompt);
        EXPECT_EQ(CurrentLanguage[0], 2);
        EXPECT_EQ(LanguageFile, folder.File("41700fr.ini"));
        // The text comes out in UTF-8 whichever way the file was stored: the single byte E9
        // becomes C3 A9, and a file already in UTF-8 is not converted a second time.
        EXPECT_EQ(LanguageTexts(2), "Entr\xC3\xA9" "e");
    }
}
