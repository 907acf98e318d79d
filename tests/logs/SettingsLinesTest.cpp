/*
 * Checks that clearing resets the global report lines and their count, and that captions are
 * padded with dots to a fixed width so the values line up.
 */
#include <gtest/gtest.h>

#include "logs/SettingsLines.h"

namespace {

TEST(SettingsLines, ClearEmptiesEveryLineAndTheCount)
{
    Global::SettingsLines[0] = "first";
    Global::SettingsLines[199] = "x";
    // The first line, one in the middle and index 10000 are filled, so a clear that stops early is
    // noticed.
    Global::SettingsLines[10000] = "last";
    Global::SettingsLineCount = 17;
    Global::ClearSettingsLines();
    for (const auto& line : Global::SettingsLines) ASSERT_EQ(line, "");
    EXPECT_EQ(Global::SettingsLineCount, 0);
}

struct LabelCase {
    std::string caption;
    bool shortForm;
    std::string expected;
};

// The long form has 45 minus the caption's length in dots, the short form 43 minus it. "Mode" gets
// 41 dots, and with one space before, two after the caption and two after the dots the label is 50
// characters wide. A caption that leaves no room for a dot, 45 or 43 characters, gives a single
// space instead. Only a colon at the end is dropped, so "hh:mm" keeps its own.
TEST(SettingsLines, DottedLabels)
{
    const std::string c4 = "Mode";
    const std::string c42(42, 'b');
    const std::string c43(43, 'c');
    const std::string c44(44, 'a');
    const std::string c45(45, 'd');
    const LabelCase cases[] = {
        {c4, false, " Mode  " + std::string(41, '.') + "  "},
        {c44, false, " " + c44 + "  .  "},
        {c45, false, " "},
        {"", false, "   " + std::string(45, '.') + "  "},
        {c4, true, " Mode  " + std::string(39, '.') + "  "},
        {c42, true, " " + c42 + "  .  "},
        {c43, true, " "},
        {c44, true, " "},
        // Characters, not bytes: "°" is two bytes and one character.
        {"Temp °C", false, " Temp °C  " + std::string(38, '.') + "  "},
        // A field label's colon is left out: the dots lead to the value.
        {"Instrument ID:", false, " Instrument ID  " + std::string(32, '.') + "  "},
        {"Time (hh:mm)", false, " Time (hh:mm)  " + std::string(33, '.') + "  "},
    };
    for (const auto& c : cases) {
        const std::string label =
            c.shortForm ? Global::PadSettingsLabelShort(c.caption) : Global::PadSettingsLabel(c.caption);
        EXPECT_EQ(label, c.expected) << "caption of " << c.caption.size() << " bytes, short " << c.shortForm;
    }
    EXPECT_EQ(Global::PadSettingsLabel(c4).size(), 50u);
    EXPECT_EQ(Global::PadSettingsLabelShort(c42).size(), 48u);
}

}  // namespace
