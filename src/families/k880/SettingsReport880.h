#pragma once
// The KV 880 settings report: the head lines (type, variant, firmware), one
// line per setup item the model has with the value the instrument last
// reported, and the last calibration, written into Global::SettingsLines. The
// values are written as the editor shows them: its number formats, the texts
// of its lists and the captions of its unit labels.
#include <optional>
#include <string>

class EntryTableEditor;

namespace SetKV880 {

// The label of an item's line: language text 5600 + item.
std::string GetReportLabelText(int entry);

// Fills the report of the device (1..31) as `editor` shows its items. The
// report is empty when the device's window is not open. A line that cannot be
// composed (a value that is no number) ends the fill: the result is the
// reason, and the report must not be printed or saved.
std::optional<std::string> PutECSettings(int device, const EntryTableEditor& editor);

}  // namespace SetKV880
