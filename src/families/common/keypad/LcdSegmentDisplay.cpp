/*
 * Draws the 80 display segments as small labels that are shown or hidden. Layout computes the
 * designed places once, ScaleSegmentImages puts the labels there at reduced size, and
 * DrawNextImage alternates between the two images in LCD::Images. The ShowSecond flag lives in
 * that shared store, so two displays open together would take turns from each other.
 */
#include "families/common/keypad/LcdSegmentDisplay.h"

#include <QLabel>

#include <algorithm>
#include <vector>

#include "platform/Twips.h"

namespace {

int Px(int twips) { return Platform::TwipsToPixels(twips); }

// One digit of seven segments and its point, from its top-left corner.
constexpr int DigitWidth = 1500, DigitHeight = 2600, Stroke = 240;
constexpr int DigitLefts[4] = {700, 2900, 5100, 7300};
constexpr int RowTops[2] = {300, 3300};
constexpr int BarTop = 6150, BarLeft = 700, BarStep = 570, BarWidth = 450, BarHeight = 200;

std::vector<LCD::SegmentPlace> Layout() {
    std::vector<LCD::SegmentPlace> places;
    const int w = DigitWidth, h = DigitHeight, t = Stroke, half = DigitHeight / 2;
    const LCD::SegmentPlace digit[8] = {
        {t, 0, w - 2 * t, t},             // a
        {w - t, t, t, half - t},          // b
        {w - t, half, t, half - t},       // c
        {t, h - t, w - 2 * t, t},         // d
        {0, half, t, half - t},           // e
        {0, t, t, half - t},              // f
        {t, half - t / 2, w - 2 * t, t},  // g
        {w + 120, h - t, t, t},           // the point
    };
    // The order of adding is the segment number: 32 per row, then 16 bars from 64 on. Segment 35
    // is row 1, first digit, fourth stroke, at left 700 + 240 = 940 and top 3300 + 2360 = 5660.
    for (int row = 0; row < 2; ++row)
        for (int left : DigitLefts)
            for (const LCD::SegmentPlace& s : digit)
                places.push_back({left + s.left, RowTops[row] + s.top, s.width, s.height});
    for (int k = 0; k < 16; ++k) places.push_back({BarLeft + k * BarStep, BarTop, BarWidth, BarHeight});
    return places;
}

}  // namespace

const LCD::SegmentPlace& DesignedSegmentPlace(int segment) {
    static const std::vector<LCD::SegmentPlace> places = Layout();
    // An index outside 0..79 throws; a negative one becomes a huge size_t and fails the same
    // check.
    return places.at(static_cast<size_t>(segment));
}

LcdSegmentDisplay::LcdSegmentDisplay(QWidget* parent) : RemoteDisplay(parent) {
    setObjectName("Picture1");
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);
    setStyleSheet("QFrame#Picture1 { background: #c9d4b4; }");
    for (int n = 0; n < LCD::Segments; ++n) {
        auto* s = new QLabel(this);
        s->setObjectName(QString("Image1_%1").arg(n));
        s->setStyleSheet("background: #1e261a;");
        Image1[static_cast<size_t>(n)] = s;
    }
    ScaleSegmentImages();
}

void LcdSegmentDisplay::ScaleSegmentImages() {
    for (int n = 0; n < LCD::Segments; ++n) {
        const LCD::SegmentPlace p = LCD::ScaleSegmentPlace(DesignedSegmentPlace(n));
        QLabel* s = Image1[static_cast<size_t>(n)];
        // At least one pixel each way, so that a thin stroke does not vanish when scaled.
        s->setGeometry(Px(p.left), Px(p.top), std::max(1, Px(p.width)), std::max(1, Px(p.height)));
        s->show();
    }
    LCD::Images().ShowSecond = false;
}

void LcdSegmentDisplay::DrawNextImage() {
    LCD::SegmentImages& images = LCD::Images();
    if (!images.ImageReady) return;
    const std::string& image = images.ShowSecond ? images.SecondImage : images.FirstImage;
    // Opening a keypad session empties the images but leaves ImageReady set, so this test keeps
    // all segments lit until a new answer is stored.
    if (image.empty()) return;
    for (int n = 0; n < LCD::Segments; ++n) Image1[static_cast<size_t>(n)]->setVisible(LCD::SegmentLit(image, n));
    images.ShowSecond = !images.ShowSecond;
}

bool LcdSegmentDisplay::Lit(int segment) const {
    // isHidden reads the label's own state, so the result holds even while the window around it is
    // not shown.
    return segment >= 0 && segment < LCD::Segments && !Image1[static_cast<size_t>(segment)]->isHidden();
}
