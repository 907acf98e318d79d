/*
 * Checks trimming, case conversion and the reading and writing of two-digit numbers against tables
 * of inputs and expected results; the tests share no state.
 */
#include <gtest/gtest.h>

#include "platform/TextHelpers.h"

using namespace TextHelpers;

TEST(TextHelpers, TrimTakesOnlyTheGivenBlanksAtTheEnds) {
    // both is what Trim must give and left what TrimLeft must give, which keeps the blanks at the
    // end.
    struct Case {
        const char *text, *blanks, *both, *left;
    } cases[] = {
        {"  a b \t\r\n", " \t\n\v\f\r", "a b", "a b \t\r\n"},
        {"\t a \t", " ", "\t a \t", "\t a \t"},
        {" \t a \t ", " \t", "a", "a \t "},
        {"   ", " ", "", ""},
        {"", " ", "", ""},
        {"x", " ", "x", "x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Trim(c.text, c.blanks), c.both) << '"' << c.text << '"';
        EXPECT_EQ(TrimLeft(c.text, c.blanks), c.left) << '"' << c.text << '"';
    }
    EXPECT_EQ(Trim(" \f a\v"), "a") << "the default is every white-space character";
}

// The two bytes of é lie outside ASCII and must pass through unchanged.
TEST(TextHelpers, CaseChangesOnlyTheLettersAToZ) {
    const std::string mixed = "aZ09-_\xC3\xA9 kV";
    EXPECT_EQ(Lower(mixed), "az09-_\xC3\xA9 kv");
    EXPECT_EQ(Upper(mixed), "AZ09-_\xC3\xA9 KV");
}

TEST(TextHelpers, TwoDigitsBothWays) {
    EXPECT_EQ(TwoDigits(0), "00");
    EXPECT_EQ(TwoDigits(7), "07");
    EXPECT_EQ(TwoDigits(59), "59");
    // Two digits is a least width: longer numbers are not cut.
    EXPECT_EQ(TwoDigits(123), "123");
    EXPECT_EQ(TwoDigits(-5), "-5");

    // A pair needs two digits from pos on: position 5 of "311299" has only one left, and a blank
    // or a sign does not count.
    struct Case {
        const char* text;
        size_t pos;
        std::optional<int> pair;
    } cases[] = {
        {"311299", 0, 31}, {"311299", 4, 99}, {"311299", 5, std::nullopt}, {"3a1299", 0, std::nullopt},
        {" 7", 0, std::nullopt}, {"-1", 0, std::nullopt}, {"", 0, std::nullopt}, {"07", 0, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(DigitPair(c.text, c.pos), c.pair) << c.text << "@" << c.pos;
}
