/*
 * Converts between Windows-1252 bytes and UTF-8, one character at a time. ToUtf8 maps a byte to
 * its character and lets Append encode it; FromUtf8 lets Decode read a character and ByteOf find
 * its byte, both directions sharing the table High. Length and AsUtf8 build on these conversions,
 * and IsUtf8 applies the same Decode as a test.
 */
#include "platform/AnsiText.h"

#include <array>
#include <cstdint>

namespace AnsiText {

namespace {

// The characters of bytes 80h..9Fh; the others of 80h..FFh are their own number.
constexpr std::array<char32_t, 32> High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are the longest form needed, since the largest character ToUtf8 passes in is 2122h.
void Append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The byte of a character, or '?' when the code page has none.
char ByteOf(char32_t c) {
    // These two ranges have the same number in both codes; 80h to 9Fh must go through the table.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (size_t i = 0; i < High.size(); ++i)
        if (High[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

// The length of the UTF-8 sequence at text[at] and its character; 0 when the
// bytes there make no well-formed character.
size_t Decode(const std::string& text, size_t at, char32_t& c) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b = byte(at);
    size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    // Zero covers a continuation byte or invalid lead byte as well as a sequence cut off by the
    // end of the text, so the loop below stays inside it.
    if (n == 0 || at + n > text.size()) return 0;
    if (n == 1) {
        c = b;
        return 1;
    }
    // Keeps the payload bits of the lead byte. For E2 82 AC, n is 3 and the mask 0Fh, so c goes
    // from 2 to 82h to 20ACh, the euro sign.
    c = b & (0xFF >> (n + 1));
    for (size_t i = 1; i < n; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms are no characters.
    static constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 would decode to 0, below the 80h that two bytes must reach, and is refused.
    return c >= Least[n] && c <= 0x10FFFF ? n : 0;
}

}  // namespace

std::string ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        Append(out, b < 0x80 || b >= 0xA0 ? char32_t{b} : High[b - 0x80]);
    }
    return out;
}

std::string FromUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const size_t n = Decode(text, at, c);
        if (n == 0) {
            // Moves on by a single byte, so that a valid character right after a stray byte is
            // still recognised.
            out.push_back(text[at++]);
            continue;
        }
        out.push_back(ByteOf(c));
        at += n;
    }
    return out;
}

size_t Length(const std::string& text) { return FromUtf8(text).size(); }

bool IsUtf8(const std::string& text) {
    char32_t c = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t n = Decode(text, at, c);
        if (n == 0) return false;
        at += n;
    }
    return true;
}

std::string AsUtf8(const std::string& text) { return IsUtf8(text) ? text : ToUtf8(text); }

}  // namespace AnsiText
