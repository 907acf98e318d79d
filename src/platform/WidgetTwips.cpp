/*
 * Turns twip layouts into Qt geometry, rounding each of the four values to whole pixels by itself,
 * and makes fonts bold.
 */
#include "platform/WidgetTwips.h"

#include <QFont>
#include <QWidget>

#include "platform/Twips.h"

namespace Platform {

void PlaceTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

void SetBold(QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

}  // namespace Platform
