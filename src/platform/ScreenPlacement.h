#pragma once
// Where a window opens: every window fits the screen it opens on, so that its
// buttons can be reached. A window keeps the place its layout asks for where it
// fits there; a window larger than the screen is cut to it (a window whose
// pages scroll can shrink to its minimum), and a window that would leave the
// screen is moved back onto it by the least distance.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace Platform {

// The rectangle, in screen coordinates, of a window of `size` (at least
// `minimum`, at most the area) placed at `wanted` and moved onto `area`: the
// wanted place is kept where the window fits there.
QRect FitOnArea(QSize size, QSize minimum, QPoint wanted, const QRect& area);

// The part of the screen at `at` (else the primary screen) that windows may
// take, without the desktop's panels.
QRect ScreenArea(QPoint at);

// Sizes the window to what its layout asks (its size hint, or its present size
// once shown), then places it at `wanted` (its top-left corner) within the
// screen there; the window's frame, once known, is counted in.
void PlaceOnScreen(QWidget& window, QPoint wanted);

// While one lives, ScreenArea answers this rectangle for every screen: a test
// opens its windows on a screen of the size it needs.
class ScopedScreenArea {
public:
    explicit ScopedScreenArea(const QRect& area);
    ~ScopedScreenArea();
    ScopedScreenArea(const ScopedScreenArea&) = delete;
    ScopedScreenArea& operator=(const ScopedScreenArea&) = delete;

private:
    QRect previous_;
};

}  // namespace Platform
