#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Ini.h"

using Platform::ReadProfileString;
using Platform::WriteProfileString;

namespace {

std::string Read(const std::string& file, const std::string& section, const std::string& key, int size = 255,
                 const std::string& def = "") {
    std::string out;
    ReadProfileString(file, section, key, def, out, size);
    return out;
}

}  // namespace

TEST(Ini, ReadsWithProfileRules) {
    TestSupport::TempProgramFolder folder(false);
    folder.WriteFile("a.ini",
                     "\xEF\xBB\xBF; comment\n[General]\nDictionary = 7 \nQuoted=\"  spaced  \"\nEmpty=\n"
                     "Dup=first\nDup=second\n[general]\nLater=yes\n[Other]\nx=1\r\n");
    const std::string f = folder.File("a.ini");
    struct Case { const char* section; const char* key; const char* expected; } cases[] = {
        {"General", "Dictionary", "7"},    // blanks around the value are dropped
        {"GENERAL", "dictionary", "7"},    // sections and keys ignore case
        {"General", "Quoted", "  spaced  "},  // one pair of quotes is taken off
        {"General", "Empty", ""},
        {"General", "Dup", "first"},       // the first of two keys wins
        {"General", "Later", "yes"},       // a repeated section continues the first
        {"Other", "x", "1"},               // CR before the line end is not part of the value
        {"General", "Missing", ""},
        {"Nowhere", "x", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(f, c.section, c.key), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(Read(folder.File("none.ini"), "General", "Dictionary"), "");
    EXPECT_EQ(Read(f, "General", "Missing", 255, "fallback"), "fallback");
}

TEST(Ini, CutsToBufferAndCountsCharacters) {
    TestSupport::TempProgramFolder folder(false);
    folder.WriteFile("b.ini", "[S]\nlong=" + std::string(300, 'x') + "\nutf=\xC3\xA9\xC3\xA9\xC3\xA9\n");
    std::string out;
    EXPECT_EQ(ReadProfileString(folder.File("b.ini"), "S", "long", "", out, 255), 254);
    EXPECT_EQ(out.size(), 254u);
    // Characters, not bytes: a two-byte character is never split.
    EXPECT_EQ(ReadProfileString(folder.File("b.ini"), "S", "utf", "", out, 3), 2);
    EXPECT_EQ(out, "\xC3\xA9\xC3\xA9");
    EXPECT_EQ(ReadProfileString(folder.File("b.ini"), "S", "none", "", out, 255), 0);
}

TEST(Ini, WriteKeepsOtherLinesAndIsSeenAtOnce) {
    TestSupport::TempProgramFolder folder(false);
    folder.WriteFile("c.ini", "; keep me\n[General]\nDictionary=1\n\n[Graph]\nA=1\n");
    const std::string f = folder.File("c.ini");
    EXPECT_EQ(Read(f, "General", "Dictionary"), "1");
    ASSERT_TRUE(WriteProfileString(f, "general", "DICTIONARY", "4"));
    ASSERT_TRUE(WriteProfileString(f, "Graph", "B", "2"));
    ASSERT_TRUE(WriteProfileString(f, "Modem", "ModemLog", "1"));
    EXPECT_EQ(Read(f, "General", "Dictionary"), "4");
    EXPECT_EQ(Read(f, "Graph", "B"), "2");
    EXPECT_EQ(Read(f, "Modem", "ModemLog"), "1");
    EXPECT_EQ(folder.ReadFile("c.ini"), "; keep me\n[General]\nDICTIONARY=4\n\n[Graph]\nA=1\nB=2\n\n[Modem]\nModemLog=1\n");
    // A file changed behind the cache's back is read again.
    folder.WriteFile("c.ini", "[General]\nDictionary=9\n");
    EXPECT_EQ(Read(f, "General", "Dictionary"), "9");
    EXPECT_FALSE(WriteProfileString(folder.File("no/such/dir/x.ini"), "S", "k", "v"));
}

// The writer finds sections and keys where the reader finds them: after a
// byte-order mark, in a repeated section; the new value is read back and the
// file keeps one section of that name, everything else it held and its line ends.
TEST(Ini, WriterSeesTheFileAsTheReaderDoes) {
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        std::string before;
        const char *section, *key, *value;
        std::string after;
    } cases[] = {
        {bom + "[General]\nDictionary=1\n[Graph]\nA=1\n", "General", "Dictionary", "4",
         bom + "[General]\nDictionary=4\n[Graph]\nA=1\n"},
        {bom + "[Internet]\r\nPort=80\r\n", "internet", "GPRSCall", "1", bom + "[Internet]\r\nPort=80\r\nGPRSCall=1\r\n"},
        // A file with CR LF line ends keeps them, wherever the key goes.
        {"[General]\r\nDictionary=1\r\n\r\n[Graph]\r\nA=1\r\n", "General", "Dictionary", "4",
         "[General]\r\nDictionary=4\r\n\r\n[Graph]\r\nA=1\r\n"},
        {"[General]\r\nDictionary=1\r\n", "Modem", "ModemLog", "1", "[General]\r\nDictionary=1\r\n\r\n[Modem]\r\nModemLog=1\r\n"},
        {"[General]\nA=1\n[Other]\nx=1\n[general]\nLater=yes\n", "General", "Later", "no",
         "[General]\nA=1\n[Other]\nx=1\n[general]\nLater=no\n"},
        {"[S]\n; k=comment\nk = \"old\"\n", "S", "K", "new", "[S]\n; k=comment\nK=new\n"},
    };
    for (const auto& c : cases) {
        TestSupport::TempProgramFolder folder(false);
        folder.WriteFile("w.ini", c.before);
        const std::string f = folder.File("w.ini");
        ASSERT_TRUE(WriteProfileString(f, c.section, c.key, c.value)) << c.before;
        EXPECT_EQ(Read(f, c.section, c.key), c.value) << c.before;
        EXPECT_EQ(folder.ReadFile("w.ini"), c.after) << c.before;
    }
}

// A file of another editor is written back with its own line ends, in UTF-8,
// and every value reads as before: nothing of it is lost to the new key.
TEST(Ini, WritingAFileOfAnotherEditorKeepsWhatItSays) {
    struct Case {
        const char* what;
        std::string before, after;
    } cases[] = {
        {"CR line ends", "[General]\rName=North\r", "[General]\rName=North\rKey=1\r"},
        {"ANSI code page", "[General]\nName=S\xFC" "d\n", "[General]\nName=S\xC3\xBC" "d\nKey=1\n"},
        // Saved as UTF-8 with its mark, then given one ANSI byte: the mark is
        // no text of the first section's line.
        {"UTF-8 with its mark and an ANSI byte", "\xEF\xBB\xBF[General]\nName=S\xFC" "d\n",
         "\xEF\xBB\xBF[General]\nName=S\xC3\xBC" "d\nKey=1\n"},
        {"UTF-16 with its mark", std::string("\xFF\xFE[\0G\0e\0n\0e\0r\0a\0l\0]\0\r\0\n\0N\0a\0m\0e\0=\0S\0\xFC\0d\0", 40),
         "[General]\r\nName=S\xC3\xBC" "d\r\nKey=1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::TempProgramFolder folder(false);
        folder.WriteFile("e.ini", c.before);
        const std::string f = folder.File("e.ini");
        EXPECT_EQ(Read(f, "General", "Name"), c.what[0] == 'C' ? "North" : "S\xC3\xBC" "d");
        ASSERT_TRUE(WriteProfileString(f, "General", "Key", "1"));
        EXPECT_EQ(folder.ReadFile("e.ini"), c.after);
        EXPECT_EQ(Read(f, "General", "Key"), "1");
    }
}

// Two files joined into one (each saved with its byte-order mark) hold a mark
// before the second one's first section: that section reads as written, and a
// write finds it there rather than adding a second one; nothing of either part
// is lost.
TEST(Ini, AMarkStartingALaterLineHidesNoSection) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::string utf16Mark("\xFF\xFE", 2);
    auto utf16 = [](const std::string& ascii) {
        std::string out;
        for (char c : ascii) (out += c) += '\0';
        return out;
    };
    struct Case {
        const char* what;
        std::string before, after;
        const char* a = "1";  // the first part's value
    } cases[] = {
        {"UTF-8", bom + "[General]\nA=1\n" + bom + "[Graph]\nB=2\n", bom + "[General]\nA=1\n[Graph]\nB=2\nC=3\n"},
        {"UTF-8 with an ANSI byte, CR LF", bom + "[General]\r\nA=1\xB0\r\n" + bom + "[Graph]\r\nB=2\r\n",
         bom + "[General]\r\nA=1\xC2\xB0\r\n[Graph]\r\nB=2\r\nC=3\r\n", "1\xC2\xB0"},
        {"no mark first", "[General]\nA=1\n" + bom + "[Graph]\nB=2\n", "[General]\nA=1\n[Graph]\nB=2\nC=3\n"},
        {"UTF-16", utf16Mark + utf16("[General]\r\nA=1\r\n") + utf16Mark + utf16("[Graph]\r\nB=2\r\n"),
         "[General]\r\nA=1\r\n[Graph]\r\nB=2\r\nC=3\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::TempProgramFolder folder(false);
        folder.WriteFile("j.ini", c.before);
        const std::string f = folder.File("j.ini");
        EXPECT_EQ(Read(f, "Graph", "B"), "2");
        EXPECT_EQ(Read(f, "General", "B"), "") << "the second part's keys are no keys of the first's section";
        ASSERT_TRUE(WriteProfileString(f, "Graph", "C", "3"));
        EXPECT_EQ(folder.ReadFile("j.ini"), c.after);
        EXPECT_EQ(Read(f, "General", "A"), c.a);
        EXPECT_EQ(Read(f, "Graph", "B"), "2");
    }
}

// An editor that adds its mark to a file that already has one, or files joined
// together, leave several marks in a row: however many start the file or a
// later line, none hides the section behind it, and a write keeps the file's
// one mark.
TEST(Ini, SeveralMarksInARowHideNoSection) {
    const std::string bom = "\xEF\xBB\xBF";
    auto marks = [&](int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += bom;
        return out;
    };
    for (int n : {1, 2, 3}) {
        SCOPED_TRACE(std::to_string(n) + " marks");
        TestSupport::TempProgramFolder folder(false);
        folder.WriteFile("m.ini", marks(n) + "[General]\r\nA=1\r\n" + marks(n) + "[Graph]\r\nB=2\r\n");
        const std::string f = folder.File("m.ini");
        EXPECT_EQ(Read(f, "General", "A"), "1");
        EXPECT_EQ(Read(f, "Graph", "B"), "2");
        ASSERT_TRUE(WriteProfileString(f, "General", "C", "3"));
        EXPECT_EQ(folder.ReadFile("m.ini"), bom + "[General]\r\nA=1\r\nC=3\r\n[Graph]\r\nB=2\r\n");
    }
}
