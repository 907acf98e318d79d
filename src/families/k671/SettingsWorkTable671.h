#pragma once
// The KV 671 settings editor's work table: one row per setup entry 46..149
// with the value read from the instrument, the value the editor's control
// holds, how the entry is shown (kind of control, tab page, caption control)
// and the changed and enabled flags. The cross-field checks read it through
// SettingsWorkView; the static columns are the item table below.
#include <vector>

#include "families/common/editor/EntryWorkTable.h"

namespace Set671 {

using SettingsWorkRow671 = EntryEditor::WorkRow;

class SettingsWorkTable671 : public EntryEditor::SettingsWorkTable {
public:
    static constexpr int First = 46, Last = 149;
    SettingsWorkTable671() : SettingsWorkTable(First, Last) {}
};

// The static columns of every entry: kind of control, tab page, caption kind.
const std::vector<EntryEditor::ItemColumns>& ItemTable671();

// Clears the Changed and Enabled flags of every row and writes the static
// columns (control kind, tab page, caption kind); the values stay.
void InitSettingsWorkTable(EntryEditor::SettingsWorkTable& table);

}  // namespace Set671
