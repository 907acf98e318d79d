/*
 * Turns numbers and raw bytes into upper-case hex digits and back, and computes the LRC over hex
 * text. The encoders all go through Hex with a value already cut to its width; the two readers
 * walk the text in pairs through Nibble and leave out an odd last digit.
 */
#include "engine/Float.h"

#include <cstdio>

namespace Float {
namespace {

int Nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string Hex(unsigned value, int width) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%0*X", width, value);
    return buf;
}

}  // namespace

std::string ComputeLrc(const std::string& hexText) {
    unsigned sum = 0;
    for (size_t i = 0; i + 1 < hexText.size(); i += 2) {
        int hi = Nibble(hexText[i]), lo = Nibble(hexText[i + 1]);
        if (hi < 0 || lo < 0) continue;
        sum += static_cast<unsigned>(hi * 16 + lo);
    }
    // The outer mask matters when the sum is 0, since 0x100 would print as three digits. Bytes 01
    // and 03 sum to 4 and give FC.
    return Hex((0x100 - (sum & 0xFF)) & 0xFF, 2);
}

std::string ByteToHex(int value) { return Hex(static_cast<unsigned>(value) & 0xFFu, 2); }

std::string WordToHex(int value) {
    if (value < 0) value += 65536;
    return Hex(static_cast<unsigned>(value) & 0xFFFFu, 4);
}

std::string LongToHex(long long value) { return Hex(static_cast<unsigned>(value & 0xFFFFFFFFLL), 8); }

std::string BytesToHex(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) out += Hex(c, 2);
    return out;
}

std::string HexToBytes(const std::string& hexText) {
    std::string out;
    out.reserve(hexText.size() / 2);
    for (size_t i = 0; i + 1 < hexText.size(); i += 2) {
        int hi = Nibble(hexText[i]), lo = Nibble(hexText[i + 1]);
        // A bad pair still yields character 0, so later bytes keep their positions.
        if (hi < 0 || lo < 0) hi = lo = 0;
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

}  // namespace Float
