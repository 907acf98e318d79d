#include "platform/TextDecoding.h"

#include <algorithm>

#include "platform/AnsiText.h"

namespace Platform::TextDecoding {
namespace {

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 text (after its byte-order mark) as UTF-8; a lone surrogate or an odd
// last byte becomes U+FFFD.
std::string FromUtf16(const std::string& bytes, size_t from, bool bigEndian) {
    std::string out;
    auto unit = [&](size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    size_t i = from;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, (u >= 0xD800 && u < 0xE000) ? char32_t{0xFFFD} : u);
    }
    if (i < bytes.size()) AppendUtf8(out, 0xFFFD);
    return out;
}

}  // namespace

std::string WithoutLineMarks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool lineStart = true;
    for (size_t i = 0; i < text.size();) {
        if (lineStart && text.compare(i, 3, Utf8Mark) == 0) {
            i += 3;
            continue;
        }
        lineStart = text[i] == '\n' || text[i] == '\r';
        out += text[i++];
    }
    return out;
}

std::string Decode(const std::string& bytes, bool* utf8Mark) {
    const auto b = [&](size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0x100; };
    std::string text;
    bool decoded = true;
    if ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == 0xFE && b(1) == 0xFF)) {
        // A U+0000 in UTF-16 text is no character of a text: it is left out,
        // so an ini file written back (as UTF-8) reads the same again.
        text = FromUtf16(bytes, 2, b(0) == 0xFE);
        text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    } else if (bytes.size() >= 2 && ((b(0) != 0 && b(0) < 0x80 && b(1) == 0) || (b(0) == 0 && b(1) != 0 && b(1) < 0x80))) {
        // Without a byte-order mark the bytes are UTF-16 only when they make
        // text without NUL characters: such text is written back as UTF-8
        // without a NUL, which reads the same again.
        text = FromUtf16(bytes, 0, b(0) == 0);
        decoded = text.find('\0') == std::string::npos;
    } else {
        decoded = false;
    }
    // A UTF-8 byte-order mark is no text of the file, whatever the rest is (a
    // file saved as UTF-8 and then given an ANSI character is no UTF-8 as a
    // whole): the marks that start lines are set aside before the rest is
    // read. A UTF-16 mark inside the text has become the same.
    if (utf8Mark) *utf8Mark = !decoded && bytes.rfind(Utf8Mark, 0) == 0;
    return decoded ? WithoutLineMarks(text) : AnsiText::AsUtf8(WithoutLineMarks(bytes));
}

}  // namespace Platform::TextDecoding
