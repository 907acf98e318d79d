/*
 * Selects list entries so that their change handler runs, and colours a line edit by the outcome
 * of its range check, leaving that outcome in the box's "refused" property for MarkedRefused to
 * read.
 */
#include "families/common/editor/EditorControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPalette>

namespace EditorControls {

namespace {
const QColor LightRed(255, 192, 192);
}

void Reselect(QComboBox* box, int index) {
    // Qt signals an index change only when the index differs, so going through -1 makes an already
    // selected index count as new.
    box->setCurrentIndex(-1);
    box->setCurrentIndex(index);
}

void ShowRangeCheck(QLineEdit* box, const FieldRules::RangeCheck& check) {
    QPalette p = box->palette();
    if (check.accepted) {
        box->setText(QString::fromStdString(check.text));
        p.setColor(QPalette::Base, box->style() ? QPalette().color(QPalette::Base) : Qt::white);
        box->setPalette(p);
        box->setToolTip({});
        box->setProperty("refused", false);
        return;
    }
    p.setColor(QPalette::Base, LightRed);
    box->setPalette(p);
    box->setToolTip(QString::fromStdString(check.tip));
    box->setProperty("refused", true);
    box->selectAll();
}

bool MarkedRefused(const QLineEdit* box) { return box->property("refused").toBool(); }

}  // namespace EditorControls
