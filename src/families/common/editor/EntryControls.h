#pragma once
// A settings editor's controls as arrays indexed by the command-table entry
// they edit, with the Tag each control carries, the value a list stands for,
// and the focus order of a page. Shared by the editors built this way; no
// family's entry numbers live here.
#include <QComboBox>
#include <QWidget>

#include <map>
#include <optional>
#include <string>
#include <vector>

template <class W>
using ControlArray = std::map<int, W*>;

namespace EntryControls {

// The element of an array, or null when the array has none with that index.
template <class W>
W* At(const ControlArray<W>& array, int index) {
    const auto it = array.find(index);
    return it == array.end() ? nullptr : it->second;
}

// The Tag text of a control ("" when it has none) and its setting.
std::string TagText(const QWidget* w);
void SetTagText(QWidget* w, const std::string& tag);
// Whether the control carries a Tag at all (the controls the enabling walks).
bool HasTag(const QWidget* w);

// A list item carrying a value (its item data).
void AddItem(QComboBox* box, const std::string& text, int value);
// The values the items carry (their positions when they carry none); the
// item that only shows a value without an item of its own is not counted.
std::vector<int> ItemValues(const QComboBox* box);
// The value the list stands for (see EntryControlRules::ListValue).
int ComboValue(const QComboBox* box, bool byData);
// Selects the item that stands for the value. A value no item stands for (an
// instrument's stored value outside the list of the mode) is shown as an item
// of its own, its number, selected; that item goes once a listed value is set.
void SetComboValue(QComboBox* box, int value, bool byData);
// The value the box shows as an item of its own, when that item is selected.
std::optional<int> ShownValueWithoutItem(const QComboBox* box);

// The focus order: each control after the one before it.
void ApplyFocusOrder(const std::vector<QWidget*>& order);

}  // namespace EntryControls
