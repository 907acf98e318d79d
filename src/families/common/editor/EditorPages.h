#pragma once
// The pieces a settings editor builds its pages of: a titled frame with a grid
// or a form, named labels and caption rows, a field of controls side by side,
// and the controls of its arrays, each named after its array and index (the
// name a test or a picture finds it by) and kept in the array as it is made.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "families/common/editor/EntryControls.h"

namespace EditorPages {

// A frame with its title and a grid to lay its rows in.
inline QGroupBox* Frame(const QString& title, QWidget* parent) {
    auto* g = new QGroupBox(title, parent);
    new QGridLayout(g);
    return g;
}

// The control under its object name.
template <class W>
W* Named(W* control, const QString& name) {
    control->setObjectName(name);
    return control;
}

// A frame with its name and title and a form to lay its rows in (a caption and
// its field a row).
inline QGroupBox* FormFrame(QWidget* parent, const QString& name, const QString& title = {}) {
    auto* g = Named(new QGroupBox(title, parent), name);
    new QFormLayout(g);
    return g;
}
inline QFormLayout* Form(QWidget* frame) { return static_cast<QFormLayout*>(frame->layout()); }

// A label with its name and text.
inline QLabel* Label(QWidget* parent, const QString& name, const QString& text = {}) {
    return Named(new QLabel(text, parent), name);
}

// One field of a form row made of controls side by side (a value and its
// unit), with no margins of its own; `first` (when given) stands first and
// takes the stretch.
inline QWidget* Line(QWidget* parent, QWidget* first = nullptr, int stretch = 0) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    if (first) row->addWidget(first, stretch);
    return line;
}
inline QHBoxLayout* LineOf(QWidget* line) { return static_cast<QHBoxLayout*>(line->layout()); }

// The control kept as element i of its array, named "<name>_<i>".
template <class W>
W* Keep(ControlArray<W>& array, int i, W* control, const char* name) {
    control->setObjectName(QString("%1_%2").arg(name).arg(i));
    array[i] = control;
    return control;
}
template <class W, std::size_t N>
W* Keep(std::array<W*, N>& array, int i, W* control, const char* name) {
    control->setObjectName(QString("%1_%2").arg(name).arg(i));
    array.at(static_cast<std::size_t>(i)) = control;
    return control;
}

inline QLineEdit* Box(ControlArray<QLineEdit>& a, int i, QWidget* parent, const char* name, const QString& text,
                      int maxWidth = 90) {
    auto* b = Keep(a, i, new QLineEdit(text, parent), name);
    b->setMaximumWidth(maxWidth);
    return b;
}
// The list's items replaced and the item at `chosen` chosen (-1 or past the
// end: nothing), without its reactions.
inline void SetItems(QComboBox* box, const std::vector<std::string>& items, int chosen = -1) {
    QSignalBlocker quiet(box);
    box->clear();
    for (const auto& t : items) box->addItem(QString::fromStdString(t));
    box->setCurrentIndex(chosen < box->count() ? chosen : -1);
}
// A list with its items and nothing chosen.
inline QComboBox* List(ControlArray<QComboBox>& a, int i, QWidget* parent, const char* name,
                       const std::vector<std::string>& items = {}) {
    auto* c = Keep(a, i, new QComboBox(parent), name);
    SetItems(c, items);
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

// The texts of the list's items, in their order.
inline std::vector<std::string> ItemTexts(const QComboBox* box) {
    std::vector<std::string> out;
    for (int i = 0; i < box->count(); ++i) out.push_back(box->itemText(i).toStdString());
    return out;
}

}  // namespace EditorPages
