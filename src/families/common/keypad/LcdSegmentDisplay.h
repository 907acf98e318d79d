#pragma once
// The instrument's display of a KV 671 or KV 880 controller as the remote
// keypad mirrors it: 80 segment pictures, segment (j - 1) x 8 + b lit when bit b
// of byte j of the image is set. The instruments' own segment shapes are not
// known to the program; the pictures are our own drawing, kept as a layout
// table: eight seven-segment digits with their decimal points in two rows
// (bytes 1..8, bits 0..6 the segments a..g, bit 7 the point) and sixteen
// indicator bars along the foot (bytes 9 and 10). The table holds the designed
// places at full size; the display scales them into its smaller area when it
// opens. Every 500 ms it draws the next of the two images of the last accepted
// display answer (LCD::Images), so that a segment lit in one image only blinks.
#include <array>
#include <string>

#include "families/common/keypad/LCD.h"
#include "families/common/keypad/RemoteControl.h"

class QLabel;

// The designed place of segment n (twips, at full size).
const LCD::SegmentPlace& DesignedSegmentPlace(int segment);

class LcdSegmentDisplay : public RemoteDisplay {
public:
    explicit LcdSegmentDisplay(QWidget* parent = nullptr);

    // The keypad's opening: every segment back to its designed place scaled to
    // the display, all lit (until the first image is drawn), the first image next.
    void ScaleSegmentImages() override;
    // One tick of the 500 ms timer.
    void DrawNextImage() override;
    // Segment n is shown lit.
    bool Lit(int segment) const;

    std::array<QLabel*, LCD::Segments> Image1{};
};
