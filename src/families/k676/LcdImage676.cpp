/*
 * Builds a one-bit-per-pixel bitmap file in memory by writing header fields at fixed offsets into
 * a zero-filled buffer and copying the image behind them.
 */
#include "families/k676/LcdImage676.h"

#include <cstdint>
#include <stdexcept>

namespace pH676Code {

namespace {

// Writes the low byte first, as the bitmap format requires: 1086 (43Eh) becomes 3E 04 00 00.
void Put(std::string& out, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFFu);
}

}  // namespace

std::string BuildLCDBitmap(const std::string& image) {
    // A shorter image would make the replace below shrink the file under its declared size.
    if (image.size() < static_cast<size_t>(ImageBytes)) throw std::invalid_argument("display image too short");
    std::string out(BitmapBytes, '\0');
    out[0] = 'B';
    out[1] = 'M';
    Put(out, 2, BitmapBytes, 4);
    Put(out, 10, 62, 4);
    Put(out, 14, 40, 4);
    Put(out, 18, ImageWidth, 4);
    Put(out, 22, static_cast<uint32_t>(-ImageHeight), 4);  // rows stored top-down
    Put(out, 26, 1, 2);
    Put(out, 28, 1, 2);
    Put(out, 34, ImageBytes, 4);
    Put(out, 38, 3780, 4);
    Put(out, 42, 3780, 4);
    Put(out, 46, 2, 4);
    Put(out, 58, 0x00AFE366u, 4);  // colour 1: blue 102, green 227, red 175
    out.replace(62, ImageBytes, image, 0, ImageBytes);
    return out;
}

}  // namespace pH676Code
