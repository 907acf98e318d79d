#pragma once
// The KV 880 settings editor's work table: one row per setup item 46..161
// with the value read from the instrument, the value the editor's control
// holds, the kind of control that edits it, the page it stands on and the
// changed and present flags. The cross-field checks read it through
// SettingsWorkView; the static columns are the item table below.
#include <vector>

#include "families/common/EntryWorkTable.h"

namespace SetKV880 {

using SettingsWorkRow880 = EntryEditor::WorkRow;

class SettingsWorkTable880 : public EntryEditor::SettingsWorkTable {
public:
    static constexpr int First = 46, Last = 161;
    SettingsWorkTable880() : SettingsWorkTable(First, Last) {}
};

// The kind of control and the page of every item (items 55, 68 and 125 have
// no control). Every item that stands on a page has its page, so that Set
// brings forward the page of any refused field.
const std::vector<EntryEditor::ItemColumns>& ItemTable880();

// Clears the Changed and Present (Enabled) flags of every row and writes the
// kinds and pages; the values stay.
void InitItemTable(EntryEditor::SettingsWorkTable& table);

}  // namespace SetKV880
