#pragma once
// The KV 676 display image as a picture: the 1024 stored bytes (64 rows of 16
// bytes, the most significant bit the leftmost pixel, a 0 bit black) become a
// Windows bitmap file of exactly 1086 bytes, made and loaded in memory.
#include <string>

namespace pH676Code {

constexpr int BitmapBytes = 1086, ImageBytes = 1024, ImageWidth = 128, ImageHeight = 64;

// The bitmap file of an image of at least 1024 bytes (only the first 1024 are
// used): headers, the two colours (black, and the display's 175/227/102) and
// the rows top-down.
std::string BuildLCDBitmap(const std::string& image);

}  // namespace pH676Code
