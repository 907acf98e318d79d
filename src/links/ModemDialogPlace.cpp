/*
 * Works out a dialog's top left corner, choosing separately for each direction between the
 * reference window and the primary screen.
 */
#include "links/ModemDialogPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/Twips.h"

namespace ModemDialogPlace {

void Centre(QWidget& dialog, const QWidget* reference) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect ref = reference ? reference->frameGeometry() : area;
    const int w = dialog.width(), h = dialog.height();
    const bool fitsHigh = reference && h + Platform::TwipsToPixels(1000) < ref.height();
    const bool fitsWide = reference && ref.width() > w;
    const int top = fitsHigh ? ref.y() + (ref.height() - h) / 2 : area.y() + (area.height() - h) / 2;
    // A dialog 440 wide over a reference 600 wide at x 100 gets left 100 + 160 / 2 = 180.
    const int left = fitsWide ? ref.x() + (ref.width() - w) / 2 : area.x() + (area.width() - w) / 2;
    dialog.move(left, top);
}

}  // namespace ModemDialogPlace
