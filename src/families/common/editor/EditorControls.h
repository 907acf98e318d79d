#pragma once
// Small helpers the entry-by-entry settings editors share: a list selected
// from code so that its change handler runs for the index even when it was
// selected already, and a numeric box that shows the outcome of its range check
// (light red with the allowed range as tool tip while refused).
#include <string>

#include "families/common/editor/FieldRules.h"

class QComboBox;
class QLineEdit;

namespace EditorControls {

// The list cleared (its handler runs for no selection when it had one), then
// set to `index`, so that the handler runs for the index.
void Reselect(QComboBox* box, int index);

// The box after its range check: accepted, the formatted text, the window
// colour and no tip; refused, the text as typed, selected, light red, the tip.
void ShowRangeCheck(QLineEdit* box, const FieldRules::RangeCheck& check);
// Whether the box is marked refused.
bool MarkedRefused(const QLineEdit* box);

}  // namespace EditorControls
