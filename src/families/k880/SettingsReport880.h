#pragma once
// The KV 880 settings report: the head lines (type, variant, firmware), one
// line per setup item the model has with the value the instrument last
// reported, and the last calibration, written into Global::SettingsLines. The
// values are written as the editor shows them: its number formats, the texts
// of its lists and the captions of its unit labels, which the editor gives
// through ReportSource880.
#include <cstdint>
#include <optional>
#include <string>

namespace SetKV880 {

class ReportSource880 {
public:
    virtual ~ReportSource880() = default;
    // The control kind of the item's work-table row (46..161).
    virtual int16_t ControlKind(int entry) const = 0;
    // The item's number format ("" none).
    virtual std::string NumberFormat(int entry) const = 0;
    // The text of the item's list item for the value; nothing when the list
    // has no such item (the report then prints the stored number).
    virtual std::optional<std::string> OptionText(int entry, int value) const = 0;
    // The caption of the item's unit label; nothing when it has none.
    virtual std::optional<std::string> UnitCaption(int entry) const = 0;
};

// The label of an item's line: language text 5600 + item.
std::string GetReportLabelText(int entry);

// Fills the report of the device (1..31). The report is empty when the
// device's window is not open. A line that cannot be composed (a value that is
// no number) ends the fill: the result is the reason, the lines are emptied,
// and the report must not be printed or saved.
std::optional<std::string> PutECSettings(int device, const ReportSource880& source);

}  // namespace SetKV880
