#include "platform/FitText.h"

#include <QFont>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace Platform {

namespace {

// The width the control needs to show its caption whole. A push button's size
// hint is never below the style's width of a dialog button (80 pixels), so it
// is measured by its text and margins.
int NeededWidth(const QWidget& control) {
    const auto* button = qobject_cast<const QPushButton*>(&control);
    if (!button) return control.sizeHint().width();
    QString text = button->text();
    text.replace("&&", QString(QChar(0x1)));
    text.remove('&');
    text.replace(QChar(0x1), "&");
    const QStyle* style = button->style();
    const int margins = 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                             style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
    return QFontMetrics(button->font()).horizontalAdvance(text) + margins;
}

}  // namespace

int CaptionWidth(const QWidget& control) { return NeededWidth(control); }

bool FitCaption(QWidget& control, double minimumPointSize) {
    // The size the control had before any caption was fitted.
    QVariant design = control.property("designPointSize");
    if (!design.isValid()) {
        design = control.font().pointSizeF();
        control.setProperty("designPointSize", design);
    }
    QFont font = control.font();
    double size = design.toDouble();
    if (size <= 0) return NeededWidth(control) <= control.width();
    font.setPointSizeF(size);
    control.setFont(font);
    while (NeededWidth(control) > control.width() && size - 0.5 >= minimumPointSize) {
        size -= 0.5;
        font.setPointSizeF(size);
        control.setFont(font);
    }
    return NeededWidth(control) <= control.width();
}

}  // namespace Platform
