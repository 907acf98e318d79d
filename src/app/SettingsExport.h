#pragma once
// The settings report of the device of the tree's selected row, written to a
// file (the settings editors' Save button): text, or a spreadsheet for a name
// ending in ".xls"/".xlsx".
namespace Menu {

// Nothing unless the device's window and its settings window are open. The
// family's settings window fills the report lines; the operator chooses the file
// (proposed "DeviceNN.txt"); a cancel writes nothing. Returns true when written.
bool SaveSettingsToTXTFile();

}  // namespace Menu
