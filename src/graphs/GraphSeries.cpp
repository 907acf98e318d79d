// The series of the trend graph: their lines, thinned where a full log runs
// up and down one pixel column, and their markers.
#include "graphs/GraphDrawing.h"

#include <QImage>
#include <QLine>
#include <QPaintDevice>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "graphs/GraphPainting.h"

namespace Modulo3 {

namespace {

struct Mapper {
    int left, top, right, bottom;
    double timeMin, valueMin, timeMax, valueMax;
    double X(double t) const { return left + (t - timeMin) * (right - left) / (timeMax - timeMin); }
    double Y(double v) const { return bottom - (v - valueMin) * (bottom - top) / (valueMax - valueMin); }
    bool Usable() const { return timeMax != timeMin && valueMax != valueMin; }
};

// The first dash of a pen style in pixels (a piece no longer than it is
// drawn whole); 0 for a solid pen.
int DashLength(int penStyle) {
    switch (QtPenStyle(penStyle)) {
        case Qt::DashLine:
        case Qt::DashDotLine:
        case Qt::DashDotDotLine: return 4;
        case Qt::DotLine: return 1;
        default: return 0;
    }
}

}  // namespace

QPen SeriesPen(int colour, int style) {
    QPen pen(PaletteColour(colour));
    pen.setWidth(0);
    pen.setCosmetic(true);
    pen.setStyle(QtPenStyle(style));
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void ThinVerticalRuns(std::vector<QLine>& pieces, int dash) {
    // A full log has many more points than the plot has pixel columns, so
    // most pieces run up or down one column, each starting where the last
    // ended. A piece from row a to row b draws rows min(a, b) to max(a, b)
    // less the last one (a piece of no length its one pixel); such a chain
    // therefore draws the rows from its lowest to its highest point less the
    // highest, which one piece draws as well, and the highest only where a
    // piece of no length lies on it. With a dashed pen each piece starts the
    // pattern anew: only pieces shorter than the first dash, which draw
    // whole, are joined, and what is drawn in their place is cut into pieces
    // shorter than the dash.
    std::vector<QLine> out;
    out.reserve(pieces.size());
    const int longest = dash == 0 ? std::numeric_limits<int>::max() : dash - 1;
    auto chainable = [longest](const QLine& l) { return l.x1() == l.x2() && std::abs(l.y2() - l.y1()) <= longest; };
    size_t i = 0;
    while (i < pieces.size()) {
        if (!chainable(pieces[i])) {
            out.push_back(pieces[i++]);
            continue;
        }
        // The chain pieces[i..j): one column, each starting at the last's end.
        const int x = pieces[i].x1();
        size_t j = i + 1;
        while (j < pieces.size() && chainable(pieces[j]) && pieces[j].x1() == x && pieces[j].p1() == pieces[j - 1].p2())
            ++j;
        if (j - i < 3) {
            out.insert(out.end(), pieces.begin() + static_cast<long>(i), pieces.begin() + static_cast<long>(j));
            i = j;
            continue;
        }
        int low = pieces[i].y1(), high = low;
        bool dotOnHigh = false;
        for (size_t k = i; k < j; ++k) {
            low = std::min({low, pieces[k].y1(), pieces[k].y2()});
            high = std::max({high, pieces[k].y1(), pieces[k].y2()});
        }
        for (size_t k = i; k < j; ++k)
            if (pieces[k].y1() == high && pieces[k].y2() == high) dotOnHigh = true;
        for (int y = low; y < high;) {
            const int next = high - y <= longest ? high : y + longest;
            out.emplace_back(x, y, x, next);
            y = next;
        }
        if (dotOnHigh) out.emplace_back(x, high, x, high);
        i = j;
    }
    pieces.swap(out);
}

namespace {

// Draws the shape of a marker type with the pen already selected; the
// centre pixels of the even types are collected by the caller.
void MarkerShape(QPainter& dc, int x, int y, int markerType, std::vector<QRect>* rects) {
    switch (markerType) {
        case 1:
            if (rects) rects->push_back(GdiBox(x - 2, y - 2, x + 2, y + 2));
            else dc.drawRect(GdiBox(x - 2, y - 2, x + 2, y + 2));
            break;
        case 2:
            if (rects) rects->push_back(GdiBox(x - 1, y - 1, x + 1, y + 1));
            else dc.drawRect(GdiBox(x - 1, y - 1, x + 1, y + 1));
            break;
        case 3: dc.drawEllipse(GdiBox(x - 2, y - 2, x + 2, y + 2)); break;
        case 4: dc.drawEllipse(GdiBox(x - 1, y - 1, x + 1, y + 1)); break;
        // Pies: counter-clockwise from the lower-left radial to the
        // lower-right one, the lower quarter of the circle.
        case 5: dc.drawPie(GdiBox(x - 4, y - 4, x + 4, y + 4), 225 * 16, 90 * 16); break;
        case 6: dc.drawPie(GdiBox(x - 3, y - 3, x + 3, y + 3), 225 * 16, 90 * 16); break;
        // Chords: the lower half.
        case 7: dc.drawChord(GdiBox(x - 3, y - 3, x + 3, y + 3), 180 * 16, 180 * 16); break;
        case 8: dc.drawChord(GdiBox(x - 2, y - 2, x + 2, y + 2), 180 * 16, 180 * 16); break;
        default: break;
    }
}

QPen MarkerPen(int colour) {
    QPen pen(PaletteColour(colour));
    pen.setWidth(0);
    pen.setCosmetic(true);
    return pen;
}

// Markers are drawn as paths and outlined boxes, which costs far more than
// setting their pixels. Drawn straight into an image (the window's picture),
// unscaled, unclipped and without smoothing, a marker's pixels are the same
// wherever it lies: one marker is drawn once into a small transparent image
// and its pixels are set at every position, in the order the markers come.
// Recorded pictures, printers and vector copies draw every marker.
class MarkerStamp {
public:
    // Empty unless the painter draws into an image as described.
    MarkerStamp(const QPainter& dc, int colour, int markerType) {
        QPaintDevice* device = dc.device();
        if (!device || device->devType() != QInternal::Image) return;
        QImage* image = static_cast<QImage*>(device);
        const QImage::Format format = image->format();
        if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
            format != QImage::Format_ARGB32_Premultiplied)
            return;
        if (image->devicePixelRatio() != 1.0 || dc.hasClipping()) return;
        if (dc.testRenderHint(QPainter::Antialiasing) || dc.compositionMode() != QPainter::CompositionMode_SourceOver)
            return;
        const QTransform& t = dc.worldTransform();
        if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
            return;
        const QBrush& brush = dc.brush();
        if (brush.style() != Qt::NoBrush && !(brush.style() == Qt::SolidPattern && brush.color().alpha() == 255))
            return;
        constexpr int half = 8;
        QImage stamp(2 * half, 2 * half, QImage::Format_ARGB32_Premultiplied);
        stamp.fill(Qt::transparent);
        {
            QPainter p(&stamp);
            p.setPen(MarkerPen(colour));
            p.setBrush(brush);
            MarkerShape(p, half, half, markerType, nullptr);
        }
        for (int y = 0; y < stamp.height(); ++y)
            for (int x = 0; x < stamp.width(); ++x) {
                const QRgb pixel = stamp.pixel(x, y);
                if (qAlpha(pixel) == 255) pixels_.push_back({x - half, y - half, pixel});
            }
        target_ = image;
        dx_ = static_cast<int>(t.dx());
        dy_ = static_cast<int>(t.dy());
    }
    bool Usable() const { return target_ != nullptr; }
    // The marker at (x, y); a pixel outside the image is left out, as the
    // painter leaves it out.
    void Put(int x, int y) const {
        for (const Pixel& p : pixels_) Set(x + p.dx, y + p.dy, p.rgb);
    }
    void Set(int x, int y, QRgb rgb) const {
        x += dx_;
        y += dy_;
        if (x < 0 || y < 0 || x >= target_->width() || y >= target_->height()) return;
        // The painter writes straight into the image's memory as it draws;
        // the constant scan line keeps the image from being copied.
        auto* line = reinterpret_cast<QRgb*>(const_cast<uchar*>(std::as_const(*target_).constScanLine(y)));
        line[x] = rgb;
    }

private:
    struct Pixel {
        int dx, dy;
        QRgb rgb;
    };
    std::vector<Pixel> pixels_;
    QImage* target_ = nullptr;
    int dx_ = 0, dy_ = 0;
};

}  // namespace

void DrawMarker(QPainter& dc, int x, int y, int colour, int markerType) {
    if (markerType < 1 || markerType > 8) return;
    PainterState keep(dc);
    dc.setPen(MarkerPen(colour));
    MarkerShape(dc, x, y, markerType, nullptr);
    if (markerType % 2 == 0) {
        dc.setPen(MarkerPen(0));
        dc.drawPoint(x, y);
    }
}

void DrawSeriesMarkers(QPainter& dc, int left, int top, int right, int bottom, int count,
                       const GraphBuffer& times, const GraphBuffer& values, double timeMin,
                       double valueMin, double timeMax, double valueMax, int colour,
                       int markerType) {
    Mapper map{left, top, right, bottom, timeMin, valueMin, timeMax, valueMax};
    if (!map.Usable() || markerType < 1 || markerType > 8) return;
    PainterState keep(dc);
    dc.setPen(MarkerPen(colour));
    count = std::min(count, MaxGraphPoints);
    // One pen for the whole series; rectangles and centre pixels go out in
    // one call each.
    std::vector<QRect> rects;
    std::vector<QPoint> centres;
    const bool boxes = markerType <= 2;
    const bool centred = markerType % 2 == 0;
    // The rows of the current pixel column that hold a marker already.
    int column = std::numeric_limits<int>::min();
    std::vector<int> occupied;
    const MarkerStamp stamp(dc, colour, markerType);
    for (int i = 1; i <= count; ++i) {
        const double t = times[i];
        const double v = values[i];
        if (t < timeMin || t > timeMax) continue;
        if (v == NoValue || v < valueMin || v > valueMax) continue;
        const int x = RoundPixel(map.X(t));
        const int y = RoundPixel(map.Y(v));
        // A marker drawn again on a pixel that already has one changes
        // nothing: each occupied pixel is drawn once.
        if (x != column) {
            column = x;
            occupied.clear();
        }
        if (std::find(occupied.begin(), occupied.end(), y) != occupied.end()) continue;
        occupied.push_back(y);
        if (stamp.Usable()) stamp.Put(x, y);
        else MarkerShape(dc, x, y, markerType, boxes ? &rects : nullptr);
        if (centred) centres.emplace_back(x, y);
    }
    if (!rects.empty()) dc.drawRects(rects.data(), static_cast<int>(rects.size()));
    if (centres.empty()) return;
    if (stamp.Usable()) {
        const QRgb black = PaletteColour(0).rgb();
        for (const QPoint& c : centres) stamp.Set(c.x(), c.y(), black);
    } else {
        dc.setPen(MarkerPen(0));
        dc.drawPoints(centres.data(), static_cast<int>(centres.size()));
    }
}

void DrawSeriesLines(QPainter& dc, int left, int top, int right, int bottom, int count,
                     const GraphBuffer& times, const GraphBuffer& values, double timeMin,
                     double valueMin, double timeMax, double valueMax, int colour, int penStyle) {
    Mapper map{left, top, right, bottom, timeMin, valueMin, timeMax, valueMax};
    if (!map.Usable()) return;
    PainterState keep(dc);
    dc.setPen(SeriesPen(colour, penStyle));
    count = std::min(count, MaxGraphPoints);
    std::vector<QLine> pieces;
    pieces.reserve(static_cast<size_t>(std::max(count, 1)));
    const double mn = valueMin;
    const double mx = valueMax;
    for (int i = 1; i <= count - 1; ++i) {
        const double t1 = times[i];
        const double v1 = values[i];
        const double v2 = values[i + 1];
        if (t1 < timeMin || t1 > timeMax) continue;
        if (v1 == NoValue || v2 == NoValue) continue;
        const int x1 = RoundPixel(map.X(t1));
        const int y1 = RoundPixel(map.Y(v1));
        const int x2 = RoundPixel(map.X(times[i + 1]));
        const int y2 = RoundPixel(map.Y(v2));
        auto crossX = [&](int edge) {
            if (y2 == y1) return x1;
            return RoundPixel(x1 + static_cast<double>(x2 - x1) * (edge - y1) / (y2 - y1));
        };
        const bool in1 = v1 >= mn && v1 <= mx;
        const bool in2 = v2 >= mn && v2 <= mx;
        const bool strict1 = v1 > mn && v1 < mx;
        const bool strict2 = v2 > mn && v2 < mx;
        if (in1 && in2) {
            if (x2 <= right) pieces.emplace_back(x1, y1, x2, y2);
        } else if ((v1 < mn && v2 < mn) || (v1 > mx && v2 > mx)) {
            // wholly outside
        } else if (strict1 && v2 > mx) {
            int cx = crossX(top);
            if (cx <= right) pieces.emplace_back(x1, y1, cx, top);
        } else if (v1 > mx && strict2) {
            if (x2 <= right) pieces.emplace_back(crossX(top), top, x2, y2);
        } else if (strict1 && v2 < mn) {
            int cx = crossX(bottom);
            if (cx <= right) pieces.emplace_back(x1, y1, cx, bottom);
        } else if (v1 < mn && strict2) {
            if (x2 <= right) pieces.emplace_back(crossX(bottom), bottom, x2, y2);
        } else if (v1 > mx && v2 < mn) {
            int cb = crossX(bottom);
            if (cb <= right) pieces.emplace_back(crossX(top), top, cb, bottom);
        } else if (v1 < mn && v2 > mx) {
            int ct = crossX(top);
            if (ct <= right) pieces.emplace_back(crossX(bottom), bottom, ct, top);
        }
    }
    ThinVerticalRuns(pieces, DashLength(penStyle));
    if (!pieces.empty()) dc.drawLines(pieces.data(), static_cast<int>(pieces.size()));
}

}  // namespace Modulo3
