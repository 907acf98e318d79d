#pragma once
// The pieces a settings editor builds its pages of: a titled frame with a grid,
// and the controls of its arrays, each named after its array and index (the
// name a test or a picture finds it by) and kept in the array as it is made.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTime>
#include <QTimeEdit>

#include <string>
#include <vector>

#include "families/common/EntryControls.h"

namespace EditorPages {

// A frame with its title and a grid to lay its rows in.
inline QGroupBox* Frame(const QString& title, QWidget* parent) {
    auto* g = new QGroupBox(title, parent);
    new QGridLayout(g);
    return g;
}
inline QGridLayout* Grid(QGroupBox* g) { return static_cast<QGridLayout*>(g->layout()); }

// The control kept as element i of its array, named "<name>_<i>".
template <class W>
W* Keep(ControlArray<W>& array, int i, W* control, const char* name) {
    control->setObjectName(QString("%1_%2").arg(name).arg(i));
    array[i] = control;
    return control;
}

inline QLineEdit* Box(ControlArray<QLineEdit>& a, int i, QWidget* parent, const char* name, const QString& text,
                      int maxWidth = 90) {
    auto* b = Keep(a, i, new QLineEdit(text, parent), name);
    b->setMaximumWidth(maxWidth);
    return b;
}
// A list with its items and nothing chosen.
inline QComboBox* List(ControlArray<QComboBox>& a, int i, QWidget* parent, const char* name,
                       const std::vector<std::string>& items = {}) {
    auto* c = Keep(a, i, new QComboBox(parent), name);
    for (const auto& t : items) c->addItem(QString::fromStdString(t));
    c->setCurrentIndex(-1);
    return c;
}
inline QCheckBox* Check(ControlArray<QCheckBox>& a, int i, QWidget* parent, const char* name, const QString& text) {
    return Keep(a, i, new QCheckBox(text, parent), name);
}
inline QLabel* Label(ControlArray<QLabel>& a, int i, QWidget* parent, const char* name, const QString& text) {
    return Keep(a, i, new QLabel(text, parent), name);
}
// A time field shown in the format, between the two times.
inline QTimeEdit* Picker(ControlArray<QTimeEdit>& a, int i, QWidget* parent, const char* name, const char* format,
                         QTime earliest, QTime latest) {
    auto* t = Keep(a, i, new QTimeEdit(parent), name);
    t->setDisplayFormat(format);
    t->setTimeRange(earliest, latest);
    return t;
}

// The list's items replaced, nothing chosen, without its reactions.
inline void SetItems(QComboBox* box, const std::vector<std::string>& items) {
    QSignalBlocker quiet(box);
    box->clear();
    for (const auto& t : items) box->addItem(QString::fromStdString(t));
    box->setCurrentIndex(-1);
}

}  // namespace EditorPages
