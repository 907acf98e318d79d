/*
 * Keeps a control's Tag as a dynamic property and reads or sets a combo box by value instead of by
 * index. SetComboValue adds a marked extra item when the list has no match, and the reading
 * functions look for that mark before they apply the rules of EntryControlRules.
 */
#include "families/common/editor/EntryControls.h"

#include <QVariant>

#include "families/common/editor/EntryControlRules.h"

namespace EntryControls {

std::string TagText(const QWidget* w) { return w->property("Tag").toString().toStdString(); }

void SetTagText(QWidget* w, const std::string& tag) { w->setProperty("Tag", QString::fromStdString(tag)); }

// TagText gives the same empty text for a missing Tag and an empty one; the validity of the
// property tells them apart.
bool HasTag(const QWidget* w) { return w->property("Tag").isValid(); }

namespace {

// Marks the item that shows a value the list has no item for.
constexpr int ValueOnlyRole = Qt::UserRole + 1;

bool IsValueOnly(const QComboBox* box, int index) {
    return index >= 0 && index < box->count() && box->itemData(index, ValueOnlyRole).toBool();
}

}  // namespace

void AddItem(QComboBox* box, const std::string& text, int value) { box->addItem(QString::fromStdString(text), value); }

std::vector<int> ItemValues(const QComboBox* box) {
    std::vector<int> values;
    for (int i = 0; i < box->count(); ++i) {
        if (IsValueOnly(box, i)) continue;
        const QVariant data = box->itemData(i);
        values.push_back(data.isValid() ? data.toInt() : i);
    }
    return values;
}

int ComboValue(const QComboBox* box, bool byData) {
    // The extra item is left out of ItemValues, so its value must come from its own data, even for
    // a list that goes by position.
    if (IsValueOnly(box, box->currentIndex())) return box->currentData().toInt();
    return EntryControlRules::ListValue(ItemValues(box), box->currentIndex(), byData);
}

void SetComboValue(QComboBox* box, int value, bool byData) {
    // The old extra item goes before the search, and the loop runs backwards so that a removal
    // does not shift the indexes still to be visited. With three items by position, 7 adds an item
    // "7" at index 3; setting 1 later removes it and selects index 1.
    for (int i = box->count() - 1; i >= 0; --i)
        if (IsValueOnly(box, i)) box->removeItem(i);
    if (const auto position = EntryControlRules::ListPosition(ItemValues(box), value, byData)) {
        box->setCurrentIndex(*position);
        return;
    }
    box->addItem(QString::number(value), value);
    box->setItemData(box->count() - 1, true, ValueOnlyRole);
    box->setCurrentIndex(box->count() - 1);
}

std::optional<int> ShownValueWithoutItem(const QComboBox* box) {
    if (!IsValueOnly(box, box->currentIndex())) return std::nullopt;
    return box->currentData().toInt();
}

void ApplyFocusOrder(const std::vector<QWidget*>& order) {
    QWidget* before = nullptr;
    for (QWidget* w : order) {
        // A null is bridged, not a break in the chain: a, null, b still puts b after a.
        if (!w) continue;
        if (before) QWidget::setTabOrder(before, w);
        before = w;
    }
}

}  // namespace EntryControls
