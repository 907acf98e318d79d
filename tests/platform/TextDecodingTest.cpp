// The ini files (and with them a provisioning input of `-C`) and the report
// layouts are text files an operator may open in any editor: whatever marks
// and encoding the editor saves, both read the same text, by one rule.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Ini.h"
#include "platform/ReportLayout.h"

namespace {

// These are the three UTF-8 bytes of U+FEFF, the byte order mark.
const std::string Mark = "\xEF\xBB\xBF";

// UTF-16 of text that is UTF-8 (the characters used below: ASCII and é).
std::string Utf16(const std::string& utf8, bool bigEndian) {
    // The result carries no mark, so a caller puts FF FE or FE FF in front of it.
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        unsigned code = static_cast<unsigned char>(utf8[i]);
        // The lead byte C3 stands for U+00C0 to U+00FF, and ++i takes its second byte along. For
        // é, C3 A9: A9 & 3F is 29, and C0 | 29 gives E9. Other multi-byte characters would come
        // out wrong, one unit per byte.
        if (code == 0xC3) code = 0xC0 | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
        const char high = static_cast<char>(code >> 8), low = static_cast<char>(code & 0xFF);
        if (bigEndian) (out += high) += low;
        else (out += low) += high;
    }
    return out;
}

// The lines joined by CR LF, a line's marks before it.
std::string Joined(const std::vector<std::string>& lines, const std::vector<int>& marks) {
    // marks is indexed by line number, so it needs at least as many entries as there are lines.
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        for (int m = 0; m < marks[i]; ++m) out += Mark;
        out += lines[i] + "\r\n";
    }
    return out;
}

}  // namespace

TEST(TextFiles, TheIniReaderAndTheReportLayoutsReadTheSameMarksAlike) {
    const std::string word = "Temp\xC3\xA9rature";  // UTF-8
    const std::vector<std::string> ini{"[Report]", "Title=" + word, "Rows=3"};
    const std::vector<std::string> layout{"title " + word, "detail Settings", "column #1 0"};
    struct Case {
        const char* what;
        std::function<std::string(const std::vector<std::string>&)> bytes;
    };
    // Each case is a function of the lines, so the ini file and the layout get exactly the same
    // treatment.
    const Case cases[] = {
        {"no mark", [](const auto& lines) { return Joined(lines, {0, 0, 0}); }},
        {"the file's mark", [](const auto& lines) { return Joined(lines, {1, 0, 0}); }},
        {"three marks in a row, an editor's on a file that had one",
         [](const auto& lines) { return Joined(lines, {3, 0, 0}); }},
        {"a mark before a later line, files joined together",
         [](const auto& lines) { return Joined(lines, {1, 1, 2}); }},
        {"UTF-8 with its mark and one ANSI byte",
         [](const auto& lines) {
             // The two bytes of é become the single byte E9, which is not valid UTF-8 there, while
             // the mark still claims UTF-8. Both readers must nevertheless return the word with
             // its é.
             std::string text = Joined(lines, {1, 0, 0});
             text.replace(text.find("\xC3\xA9"), 2, "\xE9");
             return text;
         }},
        {"UTF-16 little-endian with its mark",
         [](const auto& lines) { return "\xFF\xFE" + Utf16(Joined(lines, {0, 0, 0}), false); }},
        {"UTF-16 big-endian with its mark, and the mark again before a later line",
         [](const auto& lines) {
             // Each part is encoded on its own, so the second mark falls on a whole 16-bit unit,
             // directly before the second line.
             return "\xFE\xFF" + Utf16(lines[0] + "\r\n", true) + "\xFE\xFF" +
                    Utf16(Joined({lines[1], lines[2]}, {0, 0}), true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::TempProgramFolder folder(false);
        folder.WriteFile("site.ini", c.bytes(ini));
        folder.WriteFile("Setting.rpt", c.bytes(layout));
        std::string title, rows;
        Platform::ReadProfileString(folder.File("site.ini"), "Report", "Title", "", title, 255);
        // Rows stands on the last line, so it is found only if reading went on past the marks and
        // the é before it.
        Platform::ReadProfileString(folder.File("site.ini"), "Report", "Rows", "", rows, 255);
        EXPECT_EQ(title, word);
        EXPECT_EQ(rows, "3");
        try {
            const Platform::ReportLayout l = Platform::ReportLayout::Load(folder.File("Setting.rpt"));
            // ASSERT guards pieces[0] below, which must not be read from an empty list.
            ASSERT_EQ(l.title.pieces.size(), 1u);
            EXPECT_EQ(l.title.pieces[0].text, word);
            EXPECT_EQ(l.detailTable, "Settings");
            EXPECT_EQ(l.columns.size(), 1u);
        } catch (const std::exception& e) {
            // A refused layout becomes a failure of this case alone, and the remaining cases still
            // run.
            ADD_FAILURE() << "the layout was refused: " << e.what();
        }
    }
}
