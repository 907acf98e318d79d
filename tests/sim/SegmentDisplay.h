#pragma once
// The display answer ("LCD") of the simulated KV 671 and KV 880 controllers:
// 20 segment bytes showing a page number in two images (the second blinks the
// last digit's point) and the checksum that makes them add up to 0 modulo 256.
// The keys move the page.
#include <string>

namespace kvsim {

struct SegmentDisplay {
    int page = 7;
    // So many coming answers carry a wrong checksum.
    int badChecksums = 0;

    // The 20 segment bytes of the page shown.
    std::string Bytes() const;
    // The bytes and their checksum.
    std::string Answer();
    // A key of the instrument's ten: up and down step the page, the others
    // jump to a page of their own (key index 0..9 of KDS..K02).
    void Key(const std::string& mnemonic, int index);
};

}  // namespace kvsim
