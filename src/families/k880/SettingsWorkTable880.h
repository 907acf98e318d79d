#pragma once
// The static columns of the KV 880 settings editor's work table (one row per
// setup item 46..161, EntryEditor::SettingsWorkTable): the kind of control
// that edits each item and the page it stands on.
#include <vector>

#include "families/common/editor/EntryWorkTable.h"

namespace SetKV880 {

// The kind of control and the page of every item (items 55, 68 and 125 have
// no control). Every item that stands on a page has its page, so that Set
// brings forward the page of any refused field.
const std::vector<EntryEditor::ItemColumns>& ItemTable880();

// Clears the Changed and Present (Enabled) flags of every row and writes the
// kinds and pages; the values stay.
void InitItemTable(EntryEditor::SettingsWorkTable& table);

}  // namespace SetKV880
