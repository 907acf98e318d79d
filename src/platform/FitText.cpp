#include "platform/FitText.h"

#include <QFont>
#include <QVariant>
#include <QWidget>

namespace Platform {

bool FitCaption(QWidget& control, double minimumPointSize) {
    // The size the control had before any caption was fitted.
    QVariant design = control.property("designPointSize");
    if (!design.isValid()) {
        design = control.font().pointSizeF();
        control.setProperty("designPointSize", design);
    }
    QFont font = control.font();
    double size = design.toDouble();
    if (size <= 0) return control.sizeHint().width() <= control.width();
    font.setPointSizeF(size);
    control.setFont(font);
    while (control.sizeHint().width() > control.width() && size - 0.5 >= minimumPointSize) {
        size -= 0.5;
        font.setPointSizeF(size);
        control.setFont(font);
    }
    return control.sizeHint().width() <= control.width();
}

}  // namespace Platform
