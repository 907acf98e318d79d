#pragma once
// What the trend graph's drawing steps share (GraphDrawing.cpp, GraphSeries.cpp):
// the painter's objects put back when a step ends, the box GDI fills, and the
// pen of a series.
#include <QBrush>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QRect>

namespace Modulo3 {

// Restores the painter's pen, brush and font when a drawing step ends, as
// every step selects its own objects and puts the previous ones back.
class PainterState {
public:
    explicit PainterState(QPainter& dc) : dc_(dc), pen_(dc.pen()), brush_(dc.brush()), font_(dc.font()) {}
    ~PainterState() {
        dc_.setPen(pen_);
        dc_.setBrush(brush_);
        dc_.setFont(font_);
    }

private:
    QPainter& dc_;
    QPen pen_;
    QBrush brush_;
    QFont font_;
};

// Outline rectangle covering the pixels GDI covers for a box (l, t, r, b):
// the right and bottom edges are outside.
inline QRect GdiBox(int l, int t, int r, int b) { return QRect(l, t, r - l - 1, b - t - 1); }

// The pen of a series: its palette colour and pen style, one pixel wide.
QPen SeriesPen(int colour, int style);

}  // namespace Modulo3
