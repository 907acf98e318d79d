/*
 * Places a window, frame included, within the usable area of a screen, making it smaller where
 * needed but not below its minimum. PlaceOnScreen gets the area, adds the frame to the sizes, lets
 * FitOnArea compute the outer rectangle and applies it. A ScopedScreenArea replaces the real
 * screen area while it lives, through one variable shared by this code.
 */
#include "platform/ScreenPlacement.h"

#include "platform/StateRegistry.h"

#include <QApplication>
#include <QMargins>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace Platform {
namespace {

// An invalid rectangle, the default, means that the real screen is used.
QRect screenOverride;

// The minimum wins over the room: 900 in a room of 800 gives 800, but with a minimum of 850 it
// gives 850.
int Fit(int length, int minimum, int room) { return std::max(std::min(length, room), minimum); }

// Starts at `wanted`, moved back so that `length` ends within [first, first + room).
int Place(int wanted, int length, int first, int room) {
    // Wanted 900 with length 300 in 0 to 1024 moves back to 724. A length greater than the room
    // starts at first, so the top left corner stays in view.
    int at = wanted;
    if (at + length > first + room) at = first + room - length;
    return std::max(at, first);
}

// The frame the window manager puts around the window: known once the window
// was shown, else what a title bar and a border usually take.
QMargins FrameOf(const QWidget& window) {
    if (window.windowFlags() & Qt::FramelessWindowHint) return {};
    if (const QWindow* handle = window.windowHandle(); handle && window.isVisible()) return handle->frameMargins();
    const QStyle* style = window.style();
    const int border = style ? style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth) : 4;
    const int title = style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 24;
    return {border, title + border, border, border};
}

}  // namespace

QRect FitOnArea(QSize size, QSize minimum, QPoint wanted, const QRect& area) {
    const int w = Fit(size.width(), minimum.width(), area.width());
    const int h = Fit(size.height(), minimum.height(), area.height());
    return {Place(wanted.x(), w, area.left(), area.width()), Place(wanted.y(), h, area.top(), area.height()), w, h};
}

QRect ScreenArea(QPoint at) {
    if (screenOverride.isValid()) return screenOverride;
    QScreen* screen = QGuiApplication::screenAt(at);
    // screenAt finds nothing for a point outside all screens.
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void PlaceOnScreen(QWidget& window, QPoint wanted) {
    const QRect area = ScreenArea(wanted);
    const QMargins frame = FrameOf(window);
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    // A visible window keeps its present size; a hidden one takes the size its contents ask for.
    QSize size = window.isVisible() ? window.size() : window.sizeHint();
    if (!size.isValid()) size = window.size();
    size = size.expandedTo(window.minimumSize()).boundedTo(window.maximumSize());
    QSize minimum = window.minimumSizeHint();
    if (!minimum.isValid()) minimum = QSize(0, 0);
    minimum = minimum.expandedTo(window.minimumSize());
    const QRect outer = FitOnArea(size + extra, minimum + extra, wanted, area);
    // resize() counts without the frame and move() with it, so the frame is taken off the size
    // only.
    window.resize(outer.size() - extra);
    window.move(outer.topLeft());
}

// Keeps the earlier area, so nested scopes restore one another in reverse order.
ScopedScreenArea::ScopedScreenArea(const QRect& area) : previous_(screenOverride) { screenOverride = area; }
ScopedScreenArea::~ScopedScreenArea() { screenOverride = previous_; }

}  // namespace Platform

KV_REGISTER_START_VALUE(Platform::screenOverride, {});
