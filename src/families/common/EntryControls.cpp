/*
 * Links Qt widgets to plain values: a text tag is kept in the dynamic property "Tag", and combo
 * box items are reduced to a list of integers on which EntryControlRules decides.
 */
#include "families/common/EntryControls.h"

#include <QVariant>

#include "families/common/EntryControlRules.h"

namespace EntryControls {

std::string TagText(const QWidget* w) { return w->property("Tag").toString().toStdString(); }

void SetTagText(QWidget* w, const std::string& tag) { w->setProperty("Tag", QString::fromStdString(tag)); }

bool HasTag(const QWidget* w) { return w->property("Tag").isValid(); }

void AddItem(QComboBox* box, const std::string& text, int value) { box->addItem(QString::fromStdString(text), value); }

std::vector<int> ItemValues(const QComboBox* box) {
    std::vector<int> values;
    for (int i = 0; i < box->count(); ++i) {
        const QVariant data = box->itemData(i);
        // An item without data counts as its own position, so a list filled with text alone yields
        // 0, 1, 2.
        values.push_back(data.isValid() ? data.toInt() : i);
    }
    return values;
}

int ComboValue(const QComboBox* box, bool byData) {
    return EntryControlRules::ListValue(ItemValues(box), box->currentIndex(), byData);
}

void SetComboValue(QComboBox* box, int value, bool byData) {
    // When the rules find no position for the value, the current choice stays as it was.
    if (const auto position = EntryControlRules::ListPosition(ItemValues(box), value, byData))
        box->setCurrentIndex(*position);
}

void ApplyFocusOrder(const std::vector<QWidget*>& order) {
    QWidget* before = nullptr;
    for (QWidget* w : order) {
        if (!w) continue;
        // Null controls are skipped without breaking the chain: A, null, B links A directly to B.
        if (before) QWidget::setTabOrder(before, w);
        before = w;
    }
}

}  // namespace EntryControls
