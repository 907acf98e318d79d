#include "sim/SegmentDisplay.h"

namespace kvsim {

std::string SegmentDisplay::Bytes() const {
    // Seven-segment digits (bits 0..6 segments a..g), bit 7 the point.
    static const unsigned char Digits[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    std::string first(10, '\0');
    first[2] = static_cast<char>(Digits[page / 10 % 10]);
    first[3] = static_cast<char>(Digits[page % 10]);
    first[8] = '\x11';  // two indicator bars
    std::string second = first;
    second[3] = static_cast<char>(static_cast<unsigned char>(second[3]) | 0x80);
    std::string bytes = first + second;
    // A byte or sum equal to STX or ETX would end the answer early on the line:
    // one more indicator bar then, until none is.
    auto framed = [](const std::string& b) {
        unsigned sum = 0;
        for (char c : b) {
            if (c == '\x02' || c == '\x03') return false;
            sum += static_cast<unsigned char>(c);
        }
        const unsigned checksum = (256 - sum % 256) % 256;
        return checksum != 2 && checksum != 3 && checksum + 1 != 2 && checksum + 1 != 3;
    };
    for (unsigned char bar = 0x21; !framed(bytes); bar = static_cast<unsigned char>(bar + 0x10)) bytes[19] = static_cast<char>(bar);
    return bytes;
}

std::string SegmentDisplay::Answer() {
    const std::string bytes = Bytes();
    unsigned sum = 0;
    for (char c : bytes) sum += static_cast<unsigned char>(c);
    char checksum = static_cast<char>((256 - sum % 256) % 256);
    if (badChecksums > 0) {
        --badChecksums;
        checksum = static_cast<char>(checksum + 1);
    }
    return bytes + checksum;
}

void SegmentDisplay::Key(const std::string& mnemonic, int index) {
    if (mnemonic == "KUP")
        page = (page + 1) % 100;
    else if (mnemonic == "KDW")
        page = (page + 99) % 100;
    else
        page = 10 * (index + 1) % 100 + index;
}

}  // namespace kvsim
