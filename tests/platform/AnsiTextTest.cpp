/*
 * Checks the conversion between Windows-1252 bytes and the program's UTF-8 text, with Length
 * giving the byte count a text takes in the code page. One test runs a table through both
 * directions and then all 256 byte values; the other covers input that has no clean conversion.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/AnsiText.h"

TEST(AnsiText, CodePageBytesAndUtf8BothWays) {
    struct Case {
        const char* name;
        // Explicit lengths keep the embedded NUL: K, V, NUL and B0 are 4 bytes, but 5 in UTF-8,
        // where the degree sign takes two.
        std::string bytes;  // on the line
        std::string text;   // in the program
    } cases[] = {
        {"plain ASCII", "+0*****pH", "+0*****pH"},
        {"degree sign", "+0*****\xB0" "C", "+0*****\u00B0C"},
        {"euro sign and quotes", "\x80 \x93x\x94", "\u20AC \u201Cx\u201D"},
        {"letters of the upper half", "\xE9\xFC\xFF", "\u00E9\u00FC\u00FF"},
        {"a free byte keeps its number", "\x81\x9D", "\u0081\u009D"},
        {"NUL-separated fields", std::string("KV\0\xB0", 4), std::string("KV\0\u00B0", 5)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnsiText::ToUtf8(c.bytes), c.text) << c.name;
        EXPECT_EQ(AnsiText::FromUtf8(c.text), c.bytes) << c.name;
        EXPECT_EQ(AnsiText::Length(c.text), c.bytes.size()) << c.name;
    }
    // Every byte comes back as it went.
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(AnsiText::FromUtf8(AnsiText::ToUtf8(all)), all);
}

TEST(AnsiText, WhatTheCodePageCannotHoldOrUtf8DoesNotForm) {
    // A character beyond the code page is "?"; a stray byte goes as it is.
    EXPECT_EQ(AnsiText::FromUtf8("\u25B2x"), "?x");
    EXPECT_EQ(AnsiText::FromUtf8("\xB0" "C"), "\xB0" "C");
    EXPECT_EQ(AnsiText::FromUtf8("\xC2"), "\xC2") << "cut sequence";
    // C0 B0 would decode to 0x30, the digit 0, which UTF-8 allows only as one byte.
    EXPECT_EQ(AnsiText::FromUtf8("\xC0\xB0"), "\xC0\xB0") << "overlong form";
    EXPECT_EQ(AnsiText::Length("\xC2"), 1u);
}
