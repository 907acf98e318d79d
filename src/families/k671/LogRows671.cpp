/*
 * Turns a device's command entries into the texts of one log row, then into grid items and column
 * captions. ComposeSampleRow builds the row and GridItems pads it; each reads the measure mode
 * from G00 itself, so the mode must not change between the two calls. The code reads the command
 * table and device records without changing them.
 */
#include "families/k671/LogRows671.h"

#include "engine/EngineState.h"
#include "families/common/logs/LogColumnTable.h"
#include "families/common/window/ReadingText.h"
#include "families/k671/SetupCodes671.h"
#include "families/k671/pH671Code.h"
#include "logs/LogGrid.h"
#include "registry/DeviceRecord.h"
#include "services/LanguageTexts.h"
#include "services/Utilities.h"

namespace pH671Code {

namespace {

constexpr const char* Unavailable = " -- ";

// Both lookups are range-checked: a bad device or entry number throws instead of reading past the
// table.
CommandEntry& At(int device, int entry) { return CommandTable.at(static_cast<size_t>(device)).at(static_cast<size_t>(entry)); }

// A reading of the row: requested, not refused, valid.
std::string Reading(int device, int entry, int decimals, bool fahrenheit) {
    const CommandEntry& e = At(device, entry);
    if (e.Requested == 0 || e.ErrorFlag != 0 || e.Valid == 0) return Unavailable;
    double v = e.Value.ToNumber().value();  // a value that is no number ends the sample
    // Converted before formatting, so the rounding applies to the Fahrenheit figure.
    if (fahrenheit) v = Global::CelsiusToFahrenheit(v);
    return ReadingText::FormatFixed(v, decimals);
}

// A relay's threshold from its offset, setpoint and mode as the instrument
// holds them (one of them not read leaves it unknown); absent for a relay the
// variant lacks (its offset has state 0).
std::optional<std::string> Threshold(int device, int offset, int setpoint, int mode, int decimals) {
    const CommandEntry& o = At(device, offset);
    // State is tested before Valid, so a relay the variant lacks gives an absent cell and not the
    // " -- " of an unread one.
    if (o.State == 0) return std::nullopt;
    for (int entry : {offset, setpoint, mode})
        if (At(device, entry).Valid == 0) return Unavailable;
    const std::string t = ComputeRelayThreshold(o.Value, At(device, setpoint).Value, At(device, mode).Value,
                                                At(device, Entry::G00).Value);
    return ReadingText::FormatFixed(ParseNumber(t).value(), decimals);
}

// Unlike Reading, this ignores Requested and ErrorFlag: a setpoint once read is still shown when
// it is no longer polled.
std::optional<std::string> Setpoint(int device, int entry, int decimals) {
    const CommandEntry& e = At(device, entry);
    if (e.State == 0) return std::nullopt;
    if (e.Valid == 0) return Unavailable;
    return ReadingText::FormatFixed(e.Value.ToNumber().value(), decimals);
}

}  // namespace

const std::vector<Registry::LogOptionColumn>& LogOptionColumns671() {
    static const std::vector<Registry::LogOptionColumn> columns = LogColumnTable::PHController();
    return columns;
}

// "##0.00" has 6 characters with the dot at index 3, giving 6 - 3 - 1 = 2; "####0" has no dot and
// gives 0.
int DecimalsOf(const std::string& format) {
    const size_t dot = format.find('.');
    return dot == std::string::npos ? 0 : static_cast<int>(format.size() - dot - 1);
}

std::vector<std::optional<std::string>> ComposeSampleRow(int device, const std::string& unitFormat,
                                                         int16_t tempUnit) {
    const double mode = At(device, Entry::G00).Value.ToDouble(-1);
    if (mode != 0 && mode != 1) return {};
    const int d = DecimalsOf(unitFormat);
    // The push order below is the column order. A pH row ends with 10 cells, an ORP row with 8,
    // and GridItems relies on that 8.
    std::vector<std::optional<std::string>> row{At(device, 182).Value.ToText(), At(device, 183).Value.ToText()};
    if (mode == 0) {
        row.push_back(Reading(device, Entry::PH, d, false));
        row.push_back(Reading(device, Entry::MV, 1, false));
        row.push_back(Reading(device, Entry::Temperature, 1, tempUnit == 1));
    } else {
        // ORP fixes 0 decimals here, while the thresholds and setpoints below still follow
        // unitFormat.
        row.push_back(Reading(device, Entry::MV, 0, false));
    }
    row.push_back(Threshold(device, Entry::C30, Entry::C11, Entry::C10, d));
    row.push_back(Threshold(device, Entry::C31, Entry::C21, Entry::C20, d));
    row.push_back(Setpoint(device, Entry::C11, d));
    row.push_back(Setpoint(device, Entry::C21, d));
    row.push_back(std::nullopt);  // remarks: the log file viewer's
    return row;
}

std::vector<std::string> GridItems(int device, const std::vector<std::optional<std::string>>& row) {
    std::vector<std::string> items;
    for (const auto& cell : row) items.push_back(cell.value_or(""));
    if (At(device, Entry::G00).Value.ToDouble(-1) == 1 && items.size() == 8) {
        // The first blank moves the ORP reading from index 2 to 3, under mV; the second then lands
        // at index 4, the temperature column, making ten items.
        items.insert(items.begin() + 2, " ");
        items.insert(items.begin() + 4, " ");
    }
    return items;
}

std::vector<LogColumn671> LogColumns(int device, int16_t tempUnit) {
    const DeviceRecord& r = Devices.at(static_cast<size_t>(device));
    const bool pH = At(device, Entry::G00).Value.ToDouble(-1) == 0;
    const auto& table = LogOptionColumns671();
    // The mV column of a pH log only with the mV reading logged.
    bool shown[9];
    // The table holds pointers to members of DeviceRecord, so each flag is read from this device's
    // record.
    for (size_t c = 0; c < 9; ++c) shown[c] = r.*table[c].Shown != 0;
    shown[3] = shown[3] && (!pH || r.NeedmVOnLog != 0);
    int n = 0;
    for (bool s : shown) n += s ? 1 : 0;
    // Up to seven shown columns share 8800 twips: 5 give 1760 each. Eight or nine take 1200 each,
    // and the lower bound avoids dividing by zero.
    const int width = n >= 1 && n <= 7 ? 8800 / n : 1200;
    std::vector<LogColumn671> columns;
    for (int c = 0; c < 9; ++c) {
        LogColumn671 column{LanguageTexts(table[static_cast<size_t>(c)].GridCaption), shown[c] ? width : 1};
        if (c == 4 && shown[c]) column.caption += std::string(" (") + (tempUnit == 1 ? "\u00B0F" : "\u00B0C") + ")";
        columns.push_back(column);
    }
    return columns;
}

}  // namespace pH671Code
