// Ini reading and writing, the regional separators, the product-ini start-up
// keys and the decimal-mark conversions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "services/Globals.h"
#include "services/IniFiles.h"

using TestSupport::ScriptedMessageBoxes;
using TestSupport::TempProgramFolder;

namespace {

// Each test gets its own folder and an empty list of message boxes; the ini files it needs are
// written by the test itself.
class IniFiles : public ::testing::Test {
protected:
    TempProgramFolder folder{false};
    ScriptedMessageBoxes boxes;
};

// Both readers drop the quotes and cut the value at 254 characters; ReadIniString then also trims
// blanks at the end. The order matters: 250 letters, ten blanks and a "b" are cut to 250 letters
// and four blanks. GetIniValue returns those four blanks, ReadIniString does not.
TEST_F(IniFiles, TheTwoReadersCutAndTrimAsTheyShould) {
    struct Case {
        const char* name;
        std::string line;       // the line under [Sec]
        const char* section;
        const char* key;
        std::string readIni;    // Global::ReadIniString
        std::string getValue;   // Black::GetIniValue
    };
    // With 250 letters the cut at 254 falls among the ten blanks that follow them.
    const std::string a250(250, 'a');
    const std::vector<Case> cases = {
        {"plain", "Key=value", "Sec", "Key", "value", "value"},
        {"other case", "Key=value", "sEC", "KEY", "value", "value"},
        {"300 characters", "Key=" + std::string(300, 'z'), "Sec", "Key", std::string(254, 'z'), std::string(254, 'z')},
        {"300 two-byte characters", "Key=" + [] { std::string s; for (int i = 0; i < 300; ++i) s += "\xC3\xA9"; return s; }(),
         "Sec", "Key", [] { std::string s; for (int i = 0; i < 254; ++i) s += "\xC3\xA9"; return s; }(),
         [] { std::string s; for (int i = 0; i < 254; ++i) s += "\xC3\xA9"; return s; }()},
        {"quoted trailing blanks", "Key=\"abc   \"", "Sec", "Key", "abc", "abc   "},
        {"quoted leading blanks", "Key=\"  abc\"", "Sec", "Key", "  abc", "  abc"},
        {"blanks inside the cut", "Key=\"" + a250 + "          b\"", "Sec", "Key", a250, a250 + "    "},
        {"empty value", "Key=", "Sec", "Key", "", ""},
        {"missing key", "Key=value", "Sec", "Other", "", ""},
        {"missing section", "Key=value", "None", "Key", "", ""},
    };
    for (const auto& c : cases) {
        // Names the failing row, since all rows share the same two checks.
        SCOPED_TRACE(c.name);
        folder.WriteFile("t.ini", "[Sec]\n" + c.line + "\n");
        // The two readers take their arguments in different orders: the file comes first here and
        // last in GetIniValue.
        EXPECT_EQ(Global::ReadIniString(folder.File("t.ini"), c.section, c.key), c.readIni);
        EXPECT_EQ(Black::GetIniValue(c.section, c.key, folder.File("t.ini")), c.getValue);
    }
    // A missing file reads like a missing key: an empty value and no message box.
    EXPECT_EQ(Global::ReadIniString(folder.File("missing.ini"), "Sec", "Key"), "");
    EXPECT_EQ(Black::GetIniValue("Sec", "Key", folder.File("missing.ini")), "");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(IniFiles, CutAtNul) {
    // The lengths are given because a string built from a plain literal would end at the first
    // NUL, and the bytes behind it would never reach CutAtNul.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {std::string("abc\0def", 7), "abc"},
        {std::string("\0abc", 4), ""},
        {"abc", "abc"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Global::CutAtNul(in), out);
}

TEST_F(IniFiles, WriteIniValueStoresOrTellsTheOperator) {
    const std::string file = folder.File("kv41700.ini");
    Black::WriteIniValue("Graph", "Colour1", "255", file);
    // Section and key are matched without regard to case, so this replaces the 255 written above
    // instead of adding a second entry.
    Black::WriteIniValue("graph", "colour1", "128", file);
    EXPECT_EQ(Black::GetIniValue("Graph", "Colour1", file), "128");
    EXPECT_TRUE(boxes.shown.empty());

    // The folder does not exist, so the write fails. The call still returns normally, and the
    // operator learns of the failure from one message box.
    Black::WriteIniValue("Graph", "Colour1", "1", folder.File("no/such/folder/x.ini"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "Error writing parameter");
    EXPECT_EQ(boxes.shown[0].style, 0);
    EXPECT_EQ(boxes.shown[0].title, "");
}

// The length decides how much of the buffer counts: "/etc/xyz" with length 4 gives "/etc". Blanks
// around it are trimmed and a slash is added only where none ends the text, so "/etc/   " with
// length 5 stays "/etc/". Length 0 and a length of 146 give an empty folder and a message each.
TEST_F(IniFiles, WindowsFolderFromThePlatformAnswer) {
    struct Case {
        std::string buffer;
        int length;
        std::string folder;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"  /etc  ", 8, "/etc/", ""},
        {"/etc/   ", 5, "/etc/", ""},
        {"/etc/xyz", 4, "/etc/", ""},
        {"", 0, "", "Windows directory not found"},
        {"/etc", 146, "", "Buffer is too small"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buffer);
        boxes.shown.clear();
        EXPECT_EQ(Black::WindowsFolderFromAnswer(c.buffer, c.length), c.folder);
        if (c.message.empty()) {
            EXPECT_TRUE(boxes.shown.empty());
        } else {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].prompt, c.message);
            EXPECT_EQ(boxes.shown[0].style, 48);
        }
    }
    // The full call, with the platform's own answer in place of a made-up buffer.
    EXPECT_EQ(Black::GetWindowsFolder(), "/etc/");
}

TEST_F(IniFiles, RegionalSeparatorsComeFromTheLocale) {
    const char* old = std::getenv("LC_ALL");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    setenv("LC_ALL", "C", 1);
    // Both separators start with values the C locale does not have, so the checks pass only if
    // they were really read.
    LocaleDecimal = ",";
    LocaleTimeSep = "x";
    Global::ReadRegionalSettings();
    EXPECT_EQ(LocaleDecimal, ".");
    EXPECT_EQ(LocaleTimeSep, ":");
    // The environment belongs to the whole process, so the variable is put back, or removed if it
    // was not set before.
    if (old) setenv("LC_ALL", saved.c_str(), 1); else unsetenv("LC_ALL");
}

// A flag is -1 when set and 0 when clear, and only the number 1 sets ModemLog. The keys are read
// in order, and some faults end the reading: without ModemLog, ModemInfo=0 is not looked at and
// its flag stays -1. Dictionary=99999 does not fit 16 bits, so the language stays 4 and both flags
// stay set. Halves go to the even number: 2.5 gives 2, 3.5 gives 4.
TEST_F(IniFiles, ProductIniStartUpKeys) {
    struct Case {
        const char* name;
        std::string ini;  // empty: no product ini at all
        int16_t language;
        int16_t modemLog;
        int16_t modemInfo;
    };
    // Every case starts from entries 4 and both flags set, to show what is left alone.
    const std::vector<Case> cases = {
        {"all on", "[General]\nDictionary=3\n[Modem]\nModemLog=1\nModemInfo=1\n", 3, -1, -1},
        {"log 2, info 1", "[General]\nDictionary=3\n[Modem]\nModemLog=2\nModemInfo=1\n", 3, 0, -1},
        {"log missing ends the reading", "[General]\nDictionary=3\n[Modem]\nModemInfo=0\n", 3, -1, -1},
        {"info not a number", "[General]\nDictionary=3\n[Modem]\nModemLog=0\nModemInfo=on\n", 3, 0, -1},
        {"dictionary missing", "[Modem]\nModemLog=0\nModemInfo=0\n", 0, 0, 0},
        {"dictionary 7", "[General]\nDictionary=7\n[Modem]\nModemLog=0\nModemInfo=0\n", 7, 0, 0},
        {"dictionary out of range", "[General]\nDictionary=99999\n[Modem]\nModemLog=0\nModemInfo=0\n", 4, -1, -1},
        {"dictionary leading number", "[General]\nDictionary=  2 (French)\n[Modem]\nModemLog=0\nModemInfo=0\n", 2, 0, 0},
        {"half to even, down", "[General]\nDictionary=2.5\n[Modem]\nModemLog=0\nModemInfo=0\n", 2, 0, 0},
        {"half to even, up", "[General]\nDictionary=3.5\n[Modem]\nModemLog=0\nModemInfo=0\n", 4, 0, 0},
        {"no product ini", "", 0, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentLanguage = {4, 4};
        ModemLogOn = ModemInfoOn = -1;
        // An empty text stands for no file at all, which a file without content would not test.
        if (c.ini.empty())
            folder.Remove("kv41700.ini");
        else
            folder.WriteFile("kv41700.ini", c.ini);
        Global::ReadProductIniSettings();
        EXPECT_EQ(CurrentLanguage[0], c.language);
        EXPECT_EQ(CurrentLanguage[1], c.language);
        EXPECT_EQ(ModemLogOn, c.modemLog);
        EXPECT_EQ(ModemInfoOn, c.modemInfo);
    }
    // From program start (both flags clear) a missing ModemLog leaves both clear.
    CurrentLanguage = {0, 0};
    // The table starts with the flags set, so it cannot tell "left alone" from "set"; starting
    // from clear does.
    ModemLogOn = ModemInfoOn = 0;
    folder.WriteFile("kv41700.ini", "[Modem]\nModemInfo=1\n");
    Global::ReadProductIniSettings();
    EXPECT_EQ(ModemLogOn, 0);
    EXPECT_EQ(ModemInfoOn, 0);
}

// Only the first mark found is replaced. With a decimal comma, "1.234.5" becomes "1,234.5" on the
// way to the locale, and "1,234,5" becomes "1.234,5" on the way back. With a decimal point, a
// comma is turned into a point, and with an empty mark the text stays as it is.
TEST_F(IniFiles, DecimalMarkConversions) {
    struct Case {
        std::string decimal;
        bool toLocale;  // else ToDotDecimal
        std::string in, out;
    };
    const std::vector<Case> cases = {
        {",", true, "12.5", "12,5"},
        {",", true, "12,5", "12,5"},
        {",", true, "1,234.5", "1,234,5"},
        {",", true, "1.234.5", "1,234.5"},
        {",", false, "12,5", "12.5"},
        {",", false, "1,234,5", "1.234,5"},
        {",", false, "12.5", "12.5"},
        {".", true, "12,5", "12.5"},
        {".", false, "12.5", "12.5"},
        {".", true, "", ""},
        {".", false, "", ""},
        {"", true, "12,5", "12,5"},
        {"", false, "12.5", "12.5"},
        {",,", false, "12,,5", "12,,5"},  // more than one character matches nothing
        {",,", true, "12.5", "12,5"},      // its first character is written
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decimal + (c.toLocale ? " to locale " : " to dot ") + c.in);
        LocaleDecimal = c.decimal;
        // A named copy, because both functions change the string they are given and return the
        // result as well.
        std::string text = c.in;
        std::string result = c.toLocale ? Global::ToLocaleDecimal(text) : Global::ToDotDecimal(text);
        EXPECT_EQ(result, c.out);
        EXPECT_EQ(text, c.out);  // the given text is changed as well
    }
}

}  // namespace
