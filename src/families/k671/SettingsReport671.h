#pragma once
// The KV 671 settings report: the head lines (type, variant, firmware), one
// line per setting the model has with the value the instrument last reported,
// and the last calibration, written into Global::SettingsLines. The values are
// written as the editor shows them: its number formats, the texts of its lists
// and the captions of its unit labels, which the editor gives through
// ReportSource671.
#include <cstdint>
#include <optional>
#include <string>

namespace Set671 {

class ReportSource671 {
public:
    virtual ~ReportSource671() = default;
    // The control kind of the entry's work-table row (46..149).
    virtual int16_t ControlKind(int entry) const = 0;
    // The entry's number format ("" none).
    virtual std::string NumberFormat(int entry) const = 0;
    // The text of the entry's list item for the value; nothing when the list
    // has no such item (the report then prints the stored number).
    virtual std::optional<std::string> OptionText(int entry, int value) const = 0;
    // The caption of the entry's unit label; nothing when it has none.
    virtual std::optional<std::string> UnitCaption(int entry) const = 0;
    // The unit caption of the calibration offset (15) and slopes (16, 17).
    virtual std::string CalibrationUnit(int entry) const = 0;
};

// Fills the report of the device (1..31). The report is empty when the
// device's window is not open. A line that cannot be composed (a value that is
// no number) ends the fill: the result is the reason, and the report must not
// be printed or saved.
std::optional<std::string> PutPHSettings(int device, const ReportSource671& source);

// The placeholder of a value not read yet.
constexpr const char* NotRead671 = "   -   ";

}  // namespace Set671
