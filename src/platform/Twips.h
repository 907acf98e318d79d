#pragma once
// Sizes and positions of windows and controls are kept in twips: 1440 to the
// inch, so 15 to a pixel at 96 dots per inch.
namespace Platform {

constexpr int TwipsPerPixel = 15;
constexpr int TwipsToPixels(int twips) { return (twips + (twips >= 0 ? TwipsPerPixel / 2 : -TwipsPerPixel / 2)) / TwipsPerPixel; }
constexpr int PixelsToTwips(int pixels) { return pixels * TwipsPerPixel; }

}  // namespace Platform
