/*
 * Reads numbers, bit patterns and fields out of answer texts. The hex readers look digits up
 * through Place; a text of the wrong length gives 0 for a byte and 999999, beyond any 16-bit
 * value, for a word. No state is shared between calls.
 */
#include "engine/HexHelpers.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "platform/TextHelpers.h"

namespace {

int Place(char c) {
    static const char digits[] = "0123456789ABCDEF";
    const char* p = std::strchr(digits, std::toupper(static_cast<unsigned char>(c)));
    // strchr also finds the terminating zero, so without the second test character 0 would count
    // as digit 16.
    return (p && c != '\0') ? static_cast<int>(p - digits) : -1;
}

}  // namespace

namespace Global {

double HexToNumber(std::string& text) {
    text = TextHelpers::Upper(text);
    double sum = 0, weight = 1;
    for (size_t i = text.size(); i-- > 0;) {
        sum += Place(text[i]) * weight;
        weight *= 16;
    }
    return sum;
}

int HexByteToInt(const std::string& text) {
    if (text.size() != 2) return 0;
    int hi = Place(text[0]), lo = Place(text[1]);
    if (hi < 0 || lo < 0) return 0;
    return hi * 16 + lo;
}

long HexWordToInt(const std::string& text) {
    if (text.size() != 4) return 999999;
    long v = 0;
    for (char c : text) {
        int d = Place(c);
        if (d < 0) return 999999;
        v = v * 16 + d;
    }
    return v;
}

long HexWordLeToInt(const std::string& text) {
    if (text.size() != 4 || text == "0080") return 999999;
    long low = Place(text[0]) * 16 + Place(text[1]);
    long high = Place(text[2]) * 16 + Place(text[3]);
    long v = high * 256 + low;
    // FEFF has low byte 254 and high byte 255, makes 65534, and so gives -2.
    if (v > 32768) v -= 65536;
    return v;
}

std::string ToBinaryText(long n) {
    if (n <= 0) return "0";
    std::string out;
    while (n > 0) {
        out.insert(out.begin(), static_cast<char>('0' + (n & 1)));
        n >>= 1;
    }
    return out;
}

std::string GetNulSeparatedField(const std::string& text, int n) {
    size_t start = 0;
    for (int k = 0; k < n; ++k) {
        size_t p = text.find('\0', start);
        if (p == std::string::npos) return {};
        start = p + 1;
    }
    size_t end = text.find('\0', start);
    // The last field has no separator after it and runs to the end of the text.
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace Global

namespace CelvoxPI {

float BytesToSingle(const std::string& text) {
    if (text.size() < 4) return 0.0f;
    uint32_t bits = 0;
    // The unsigned char cast stops bytes from 0x80 up from spreading sign bits over those already
    // shifted in. Bytes 3F 80 00 00 give 1.0.
    for (int i = 0; i < 4; ++i) bits = (bits << 8) | static_cast<unsigned char>(text[i]);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

}  // namespace CelvoxPI
